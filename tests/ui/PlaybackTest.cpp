#include "MainFrame.h"
#include "Playback.h"
#include "TalvexApp.h"
#include "TalvexView.h"
#include "Timeline.h"
#include "model/TalvexDoc.h"
#include "support/ScriptedPrompts.h"
#include "toolkit/CommandActions.h"

#include <QAction>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

TEST(Playback, SteppingLoopsOverTheMovie)
{
    struct Case { int length; int from; bool bPlaying; int advanced; int forward; int backward; };
    const Case cases[] = {
        {200, 0, false, 1, 1, 199},
        {200, 198, false, 199, 199, 197},
        {200, 199, false, 0, 0, 198},
        {1, 0, false, 0, 0, 0},
        {200, 5, true, 6, 5, 5},    // stepping while playing changes nothing
        {200, 250, false, 0, 0, 249}, // a frame beyond a shortened movie wraps forward
        {0, 0, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CStageViewState view;
        view.m_bPlaying = c.bPlaying;
        view.m_nCurFrame = c.from;
        Playback::Advance(view, c.length);
        EXPECT_EQ(view.m_nCurFrame, c.advanced) << c.length << " " << c.from;
        view.m_nCurFrame = c.from;
        EXPECT_EQ(Playback::Forward(view, c.length), !c.bPlaying);
        EXPECT_EQ(view.m_nCurFrame, c.forward) << c.length << " " << c.from;
        view.m_nCurFrame = c.from;
        EXPECT_EQ(Playback::Backward(view, c.length), !c.bPlaying);
        EXPECT_EQ(view.m_nCurFrame, c.backward) << c.length << " " << c.from;
    }

    CStageViewState view;
    for (int tick = 0; tick < 401; ++tick)
        Playback::Advance(view, 200);
    EXPECT_EQ(view.m_nCurFrame, 1);
}

TEST(Playback, PlayButtonTimerAndStops)
{
    CTalvexApp app(std::make_unique<CScriptedPrompts>());
    ASSERT_TRUE(app.InitInstance({}));
    CTalvexView* view = app.Frame().View();
    QAction* play = app.Frame().Actions().Action(ID_PLAY);

    play->trigger();
    EXPECT_TRUE(view->IsPlaying());
    EXPECT_TRUE(play->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(view->ViewState().m_nCurFrame >= 2, 30000);

    app.Frame().Actions().Action(ID_REWIND)->trigger();
    EXPECT_EQ(view->ViewState().m_nCurFrame, 0);
    EXPECT_TRUE(view->IsPlaying());
    const int frame = view->ViewState().m_nCurFrame;
    app.Frame().Actions().Action(ID_FORWARD)->trigger();
    EXPECT_EQ(view->ViewState().m_nCurFrame, frame);

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(view->IsPlaying());
    EXPECT_FALSE(play->isChecked());
    const int stopped = view->ViewState().m_nCurFrame;
    QTest::qWait(200);
    EXPECT_EQ(view->ViewState().m_nCurFrame, stopped);

    app.Frame().Actions().Action(ID_BACKWARD)->trigger();
    EXPECT_EQ(view->ViewState().m_nCurFrame, stopped == 0 ? 199 : stopped - 1);
    play->trigger();
    play->trigger();
    EXPECT_FALSE(view->IsPlaying());
}

// A tick draws the stage once and repaints, beside it, only what changed (the timeline)
// in the same flush: a window holding a GL view is composed whole on every flush.
TEST(Playback, ATickRepaintsTheStageAndTheTimelineOnce)
{
    CTalvexApp app(std::make_unique<CScriptedPrompts>());
    ASSERT_TRUE(app.InitInstance({}));
    app.Frame().show();
    CTalvexView* view = app.Frame().View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.Frame()));

    struct CPaintCounter : QObject
    {
        std::map<QObject*, int> paints;
        std::vector<std::pair<QWidget*, QRegion>> regions; // painted, in global coordinates
        int windowUpdates = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++paints[watched];
                if (auto* widget = qobject_cast<QWidget*>(watched))
                    regions.emplace_back(widget, static_cast<QPaintEvent*>(event)->region().translated(
                                                     widget->mapToGlobal(QPoint())));
            } else if (event->type() == QEvent::UpdateRequest)
                ++windowUpdates;
            return false;
        }
    } counter;
    int ticks = 0;
    QObject::connect(view, &CTalvexView::FrameChanged, view, [&ticks] { ++ticks; });
    QTest::qWait(200); // let the first show settle
    qApp->installEventFilter(&counter);
    app.Frame().Actions().Action(ID_PLAY)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 8, 30000);
    app.Frame().Actions().Action(ID_PLAY)->trigger();
    qApp->removeEventFilter(&counter);

    // The stop shows its frame: one more of each. Outside the stage and the timeline,
    // paints come from the start and the stop (the Play button), not from the ticks.
    EXPECT_LE(counter.paints[view], ticks + 1);
    EXPECT_LE(counter.windowUpdates, ticks + 1);
    const auto globalRect = [](const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint()), widget->size()); };
    const QRegion everyTick = QRegion(globalRect(view)) + globalRect(app.Frame().Timeline());
    std::map<QWidget*, int> elsewhere;
    for (const auto& [widget, region] : counter.regions)
        elsewhere[widget] += !(region - everyTick).isEmpty();
    for (const auto& [widget, count] : elsewhere)
        EXPECT_LE(count, 2) << widget->metaObject()->className();
}
