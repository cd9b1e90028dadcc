// The editor under a (virtual) display: time from start-up to the first painted frame,
// the playback rate of a heavy scene against the 60 ms tick, the timeline's refresh
// after every redraw while it marks the anchors of a selected object of 100,000 records,
// and a value changed in the Properties panel until the stage shows it, against a plain
// redraw of the same frame (the change should cost no more than 1.3 redraws, and at most
// one 60 ms tick), and a scene of 200 objects opened until the Objects panel lists them
// (within 100 ms).
#include "app/MainFrame.h"
#include "app/TalvexApp.h"
#include "model/DocumentFile.h"
#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"
#include "panels/ObjectList.h"
#include "panels/ObjectsPanel.h"
#include "panels/PropertiesPanel.h"
#include "PlaybackScene.h"
#include "stage/TalvexView.h"
#include "stage/Timeline.h"
#include "toolkit/CommandActions.h"
#include "toolkit/DocumentController.h"
#include "toolkit/Selection.h"
#include "toolkit/ValueField.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include "stage/render/FrameMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <benchmark/benchmark.h>


namespace {

// Runs the event loop until the view has shown a frame.
// The next frame the stage shows. It listens from its making, so that a frame shown
// before Wait (a fast render) is not waited for in vain.
class CFrameWaiter
{
public:
    explicit CFrameWaiter(CTalvexView* view)
    {
        QObject::connect(view, &CTalvexView::FrameShown, &m_loop, [this] {
            m_bShown = true;
            m_loop.quit();
        });
    }

    void Wait()
    {
        if (m_bShown)
            return;
        QTimer::singleShot(10000, &m_loop, &QEventLoop::quit);
        m_loop.exec();
    }

private:
    QEventLoop m_loop;
    bool m_bShown = false;
};

void WaitForFrame(CTalvexView* view)
{
    CFrameWaiter(view).Wait();
}

void StartupToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CTalvexApp app;
        app.InitInstance({});
        WaitForFrame(app.Frame().View());
        state.SetIterationTime(clock.nsecsElapsed() * 1e-9);
    }
}

// Starts the editor on the heavy scene (objects of 1,000 seeds each) with the stage at
// 1280 x 720, shown.
CTalvexView* ShowHeavyStage(CTalvexApp& app, int objects = 20)
{
    app.InitInstance({});
    FillPlaybackScene(app.Document(), objects);
    CTalvexView* view = app.Frame().View();
    app.Frame().resize(1280 + app.Frame().width() - view->width(), 720 + app.Frame().height() - view->height());
    WaitForFrame(view);
    return view;
}

// Splits each tick's main-thread time: the stage's render (timer to Drawn), its
// presentation (Drawn to the swapped frame) and all the loop did for the tick until it
// was free again (timeline, counters, other repaints).
class CTickClock : public QObject
{
public:
    explicit CTickClock(CTalvexView* view) : m_pView(view)
    {
        view->installEventFilter(this);
        connect(view, &CTalvexView::Drawn, this, [this] { m_drawn = m_clock.nsecsElapsed(); });
        connect(view, &CTalvexView::FrameShown, this, [this] {
            if (m_tickStart < 0)
                return;
            m_renderNs += m_drawn - m_tickStart;
            m_presentNs += m_clock.nsecsElapsed() - m_drawn;
            m_tickStart = -1;
        });
        connect(view, &CTalvexView::FrameShown, this, [this] { ++m_swaps; });
        m_clock.start();
    }
    qint64 m_renderNs = 0, m_presentNs = 0, m_busyNs = 0;
    int m_swaps = 0;
    QElapsedTimer m_clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pView && event->type() == QEvent::Timer) {
            const qint64 start = m_clock.nsecsElapsed();
            m_tickStart = start;
            // Runs once the loop has done what the tick set off, such as repaints.
            QTimer::singleShot(0, this, [this, start] { m_busyNs += m_clock.nsecsElapsed() - start; });
        }
        return false;
    }

private:
    CTalvexView* m_pView;
    qint64 m_tickStart = -1, m_drawn = 0;
};

// Plays the heavy scene of 20,000 or 50,000 seeds for 3 s with the stage at 1280 x 720:
// the ticks a second the editor holds (16.7 at its 60 ms tick).
void PlaybackRate(benchmark::State& state)
{
    CTalvexApp app;
    CTalvexView* view = ShowHeavyStage(app, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const int first = view->ViewState().m_nCurFrame;
        CTickClock ticks(view);
        app.Frame().Actions().Action(ID_PLAY)->trigger();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        app.Frame().Actions().Action(ID_PLAY)->trigger();
        const double frames = std::max(view->ViewState().m_nCurFrame - first, 1);
        const double elapsed = ticks.m_clock.nsecsElapsed();
        state.counters["ticks_per_second"] = frames / (elapsed * 1e-9);
        state.counters["ms_per_tick"] = elapsed * 1e-6 / frames;
        state.counters["ms_busy_per_tick"] = ticks.m_busyNs * 1e-6 / frames;
        state.counters["swaps_per_tick"] = ticks.m_swaps / frames;
        state.counters["ms_render"] = ticks.m_renderNs * 1e-6 / frames;
        state.counters["ms_present"] = ticks.m_presentNs * 1e-6 / frames;
        state.counters["stage_width"] = view->width();
        state.counters["stage_height"] = view->height();
    }
}

void TimelineRefreshWithManyAnchors(benchmark::State& state)
{
    CTalvexApp app;
    app.InitInstance({});
    std::vector<CTxPoint> points;
    for (int i = 0; i < 100000; ++i)
        points.push_back({i * 0.001, (i % 2) * 0.001});
    app.Document().AddObjectFromPoints(points);
    app.Frame().Actions().Action(ID_TOOL_MOVE_KEY)->trigger();
    CTalvexView* view = app.Frame().View();
    WaitForFrame(view);
    // Select the object as a press on its first key does.
    const CViewTransform& t = view->ViewState().m_transform;
    const QPointF key(t.m_dPanX / t.m_dZoom + t.m_nOuterWidth / 2.0, t.m_nOuterHeight / 2.0 - t.m_dPanY / t.m_dZoom);
    QMouseEvent press(QEvent::MouseButtonPress, key, view->mapToGlobal(key), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    if (view->ViewState().m_nSelObject != 0)
        state.SkipWithError("the object is not selected");
    for (auto _ : state)
        app.Frame().Timeline()->Refresh();
}

// The stage at 1280 x 720 with the panel beside it; bChange: Up on the panel's Gravity
// field of the first object, else a plain redraw.
void PanelChangeToFrame(benchmark::State& state, bool bChange)
{
    CTalvexApp app;
    CTalvexView* view = ShowHeavyStage(app);
    app.Frame().Selection().Pick(0, 0);
    auto* gravity = app.Frame().Properties()->findChild<CValueField*>("Gravity");
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CFrameWaiter shown(view);
        if (bChange) {
            QKeyEvent up(QEvent::KeyPress, app.Document().m_objects[0]->m_nGravity < 100 ? Qt::Key_Up : Qt::Key_Down,
                         Qt::NoModifier);
            QApplication::sendEvent(gravity, &up);
        } else {
            view->RequestFrame();
        }
        shown.Wait();
        state.SetIterationTime(clock.nsecsElapsed() * 1e-9);
    }
}

void PanelChangeToRedrawnFrame(benchmark::State& state) { PanelChangeToFrame(state, true); }
void PlainRedrawOfTheSameFrame(benchmark::State& state) { PanelChangeToFrame(state, false); }

// A scene of 200 objects (every other one named) opened in the editor, from its bytes to
// the Objects panel listing every object: the load, and every view following it.
void OpenSceneOfManyObjectsToObjectsListed(benchmark::State& state)
{
    CTalvexDoc scene;
    for (int i = 0; i < 200; ++i) {
        CTxObject& object = *scene.AddObjectFromPoints({{i * 2.0, -100}, {i * 2.0 + 50, 100}, {i * 2.0, 150}});
        if (i % 2 == 0)
            SetObjectName(object, "Spark " + std::to_string(i));
    }
    const std::vector<std::uint8_t> bytes = WriteDocumentBytes(scene);
    CTalvexDoc empty;
    const std::vector<std::uint8_t> emptyBytes = WriteDocumentBytes(empty);
    CTalvexApp app;
    app.InitInstance({});
    app.Frame().show();
    WaitForFrame(app.Frame().View());
    QTreeWidget* list = app.Frame().Objects()->List();
    for (auto _ : state) {
        app.Frame().Controller().NewFromBytes(emptyBytes);
        QElapsedTimer clock;
        clock.start();
        app.Frame().Controller().NewFromBytes(bytes);
        state.SetIterationTime(clock.nsecsElapsed() * 1e-9);
        if (list->topLevelItemCount() != 200 || list->topLevelItem(199)->text(2) != "Object 200")
            state.SkipWithError("the panel does not list every object");
    }
}

} // namespace

BENCHMARK(OpenSceneOfManyObjectsToObjectsListed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlaybackRate)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TimelineRefreshWithManyAnchors)->Unit(benchmark::kMillisecond);
BENCHMARK(PanelChangeToRedrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(PlainRedrawOfTheSameFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char* argv[])
{
    KeepFrameMemoryBetweenFrames();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
