#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Makes `window` the application's active window without asking the X server for the
// keyboard focus. Tests run side by side under one display: a window that takes the
// server's focus takes it from another test's window, whose focus widget then loses its
// focus in the middle of that test.
inline bool MakeActive(QWidget& window)
{
    QApplication::setActiveWindow(&window);
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 5000);
}
