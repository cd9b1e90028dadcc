#pragma once

#include "app/MainFrame.h"
#include "app/TalvexApp.h"
#include "model/TalvexDoc.h"
#include "stage/TalvexView.h"
#include "support/ScriptedPrompts.h"
#include "toolkit/CommandActions.h"
#include "toolkit/Selection.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

// Counts the paint requests a widget receives while it lives.
class CPaintCounter : public QObject
{
public:
    CPaintCounter(QWidget& widget, int& paints) : m_paints(paints) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    int& m_paints;
};

// The editor's main window, shown with scripted prompts, and the mouse on its stage.
class CEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from no settings: nothing remembered by an earlier one.
        QSettings("Talvex", "Talvex").clear();
        auto prompts = std::make_unique<CScriptedPrompts>();
        m_prompts = prompts.get();
        m_app = std::make_unique<CTalvexApp>(std::move(prompts));
        ASSERT_TRUE(m_app->InitInstance({}));
        m_app->Frame().resize(900, 700);
        // Until the window is exposed the stage draws nothing, however it is asked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_app->Frame(), 20000));
        QApplication::processEvents();
        m_prompts->m_notices.clear();
    }

    CTalvexDoc& Doc() { return m_app->Document(); }
    CTalvexView* View() { return m_app->Frame().View(); }
    const CStageViewState& State() { return View()->ViewState(); }
    CSelection& Selection() { return m_app->Frame().Selection(); }
    void Command(ECommandId id) { m_app->Frame().Actions().Action(id)->trigger(); }

    // The window pixel showing scene point (x, y) in the current transform.
    QPoint At(double x, double y)
    {
        const CViewTransform& t = State().m_transform;
        return QPoint(static_cast<int>(std::lround((x + t.m_dPanX) / t.m_dZoom + t.m_nOuterWidth / 2)),
                      static_cast<int>(std::lround(t.m_nOuterHeight / 2 - (y + t.m_dPanY) / t.m_dZoom)));
    }

    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(p), QPointF(View()->mapToGlobal(p)), button, buttons, modifiers);
        QApplication::sendEvent(View(), &event);
    }
    void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton) { Send(QEvent::MouseButtonPress, p, button, button); }
    void Release(QPoint p) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void Drag(QPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Click(QPoint p) { Press(p); Release(p); }
    void DragFromTo(QPoint from, QPoint to)
    {
        Press(from);
        Drag(to);
        Release(to);
    }

    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CTalvexApp> m_app;
};

