#pragma once

#include <QWidget>

class QTextBrowser;
class QUrl;

// The manual in a window of our own, so that Help works where no browser can start.
// Links within the manual follow in place; links elsewhere go to the desktop.
class CHelpWindow : public QWidget
{
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    void ShowPage(const QUrl& page);
    QTextBrowser* Browser() const { return m_pBrowser; }

private:
    QTextBrowser* m_pBrowser;
};
