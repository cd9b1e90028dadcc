#include "app/MainFrame.h"
#include "app/TalvexApp.h"
#include "model/TalvexDoc.h"
#include "stage/Playback.h"
#include "stage/PlaybackQuality.h"
#include "stage/StageSurface.h"
#include "stage/TalvexView.h"
#include "stage/Timeline.h"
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
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->ViewState().m_nCurFrame >= 2; }, 30000));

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

// A tick draws and shows the stage once, straight from its surface, and repaints beside
// it only what changed: the timeline.
TEST(Playback, ATickDrawsTheStageOnceAndRepaintsOnlyTheTimeline)
{
    CTalvexApp app(std::make_unique<CScriptedPrompts>());
    ASSERT_TRUE(app.InitInstance({}));
    app.Frame().show();
    CTalvexView* view = app.Frame().View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.Frame()));

    // Other windows on the display (tests run side by side) may expose parts of the
    // editor: each such expose may repaint once what it uncovered.
    struct CPaintCounter : QObject
    {
        std::map<QWidget*, int> paintsBesideTimeline;
        std::map<QObject*, int> exposes;
        QRect timeline; // in global coordinates
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && event->type() == QEvent::Paint) {
                const QRegion region = static_cast<QPaintEvent*>(event)->region();
                paintsBesideTimeline[widget] += !(region.translated(widget->mapToGlobal(QPoint())) - timeline).isEmpty();
            } else if (event->type() == QEvent::Expose) {
                ++exposes[watched];
            }
            return false;
        }
    } counter;
    counter.timeline = QRect(app.Frame().Timeline()->mapToGlobal(QPoint()), app.Frame().Timeline()->size());
    int ticks = 0, drawn = 0, shown = 0;
    QObject::connect(view, &CTalvexView::FrameChanged, view, [&ticks] { ++ticks; });
    QObject::connect(view, &CTalvexView::Drawn, view, [&drawn] { ++drawn; });
    QObject::connect(view, &CTalvexView::FrameShown, view, [&shown] { ++shown; });
    app.Frame().Actions().Action(ID_PLAY)->trigger();
    // Counted from the first tick on, once the Play button has shown its new state: under
    // load its repaint may still be pending at the first tick, so every pending repaint
    // of the window is done now.
    ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 1; }, 30000));
    app.Frame().repaint();
    ticks = drawn = shown = 0;
    qApp->installEventFilter(&counter);
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 8; }, 30000));
    qApp->removeEventFilter(&counter);
    EXPECT_GE(drawn, ticks);
    EXPECT_LE(drawn, ticks + counter.exposes[&view->Surface()]);
    EXPECT_EQ(shown, drawn);
    app.Frame().Actions().Action(ID_PLAY)->trigger();
    // Nothing paints but the timeline; the widget under the surface never does.
    for (const auto& [widget, paints] : counter.paintsBesideTimeline)
        EXPECT_LE(paints, counter.exposes[app.Frame().windowHandle()]) << widget->metaObject()->className();
}

TEST(Playback, ALateTickLowersTheQualityAndRoomRaisesItAgain)
{
    // Ticks of 60 ms: (drawing time of the tick, scale after it).
    CPlaybackQuality quality(60);
    const std::pair<double, double> ticks[] = {
        {40, 1.0},   // in time
        {58, 0.75},  // late: a step down
        {55, 0.5},   // still late
        {30, 0.5},   // 0.75 would take some 68 ms
        {14, 0.75},  // 0.75 would take some 32: room
        {25, 0.75},  // 1 would take some 44: not room enough
        {90, 0.5},
        {90, 0.35},
        {90, 0.35},  // the coarsest
    };
    for (const auto& [ms, scale] : ticks) {
        quality.OnTick(ms);
        EXPECT_EQ(quality.Scale(), scale) << ms;
    }
    EXPECT_TRUE(quality.IsReduced());
    quality.Reset();
    EXPECT_EQ(quality.Scale(), 1.0);
}
