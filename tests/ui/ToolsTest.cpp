/*
 * UI tests drive the stage editor through simulated clicks, drags, keys, wheel notches and menu
 * commands, then check the document, the shared editor state, the view transform and what the
 * scripted prompts recorded. Answers queued in m_prompts->m_answers are used up by the questions a
 * tool asks, while m_questions and m_menuEnabledItems keep what was asked and offered. Tool tests
 * give points through At, which places scene positions in the view, so key positions read back
 * near the clicked values; zoom and pan tests use raw window points. Two tests ask the X server
 * for window stacking through xcb.
 */
#include "stage/StageSurface.h"
#include "stage/StageTools.h"
#include "support/EditorTest.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QWheelEvent>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

using EAnswer = CUserPrompts::EAnswer;

class Tools : public CEditorTest
{
};

} // namespace

// The cases pin a strict box offset below the key: a hit needs -6 < dx < 6 and -3 < dy < 9, so
// points exactly on an edge (dx of 6 or -6, dy of -3 or 9) miss.
TEST(KeyPick, StrictShiftedBox)
{
    struct Case { double x, y; bool bHit; };
    for (const Case c : {Case {-5, 8, true}, Case {0, 0, true}, Case {5.9, -2.9, true}, Case {0, -3, false},
                         Case {6, 0, false}, Case {-6, 0, false}, Case {0, 9, false}})
        EXPECT_EQ(KeyHit(100, 200, 100 + c.x, 200 + c.y), c.bHit) << c.x << "," << c.y;
}

TEST_F(Tools, DrawPathMakesObjectsAndAsksAboutTheLength)
{
    // Each left click only stores a pending point; nothing reaches the document until the right
    // click.
    for (int x : {-150, -50, 50, 150})
        Click(At(x, 20));
    EXPECT_EQ(State().m_newPathX.size(), 4u);
    Press(At(0, 0), Qt::RightButton);
    ASSERT_EQ(Doc().m_objects.size(), 1u);
    const CTxObject& object = *Doc().m_objects[0];
    // The expectations trace a 300-unit path (-150 to 150) to 151 frames and, further down, a
    // 400-unit path to 201 frames: half the length plus one. Three spans give 10 keys, with a
    // closing one-frame segment counted as the fourth.
    EXPECT_EQ(object.GetKeyCount(), 10);
    EXPECT_EQ(object.GetSegmentCount(), 4);
    EXPECT_EQ(object.m_segments.back()->m_nFrames, 1);
    EXPECT_EQ(object.GetFrameCount(), 151);
    EXPECT_NEAR(object.GetKeyX(0), -150, 1);
    // 151 frames still fit the scene, so no length question is asked here.
    EXPECT_TRUE(m_prompts->m_questions.isEmpty());
    EXPECT_TRUE(State().m_newPathX.empty());
    EXPECT_TRUE(Doc().IsModified());

    for (int x : {-200, -100, 0, 100, 200})
        Click(At(x, -50));
    // The 201-frame path is longer than the scene; the queued Yes accepts the offer, and the scene
    // length grows to match.
    m_prompts->m_answers = {EAnswer::Yes};
    Press(At(0, 0), Qt::RightButton);
    EXPECT_EQ(Doc().m_objects.back()->GetFrameCount(), 201);
    EXPECT_EQ(m_prompts->m_questions, QStringList {"The playing-time of new object is longer than the length of "
                                                   "scene,do you want to increase the length of the scene?"});
    EXPECT_EQ(Doc().m_nLength, 201);

    // One point makes nothing, and the document is as it was.
    const bool bModified = Doc().IsModified();
    // A single pending point is discarded on the right click rather than kept for the next path.
    Click(At(10, 10));
    Press(At(0, 0), Qt::RightButton);
    EXPECT_EQ(Doc().m_objects.size(), 2u);
    EXPECT_EQ(Doc().IsModified(), bModified);
    EXPECT_TRUE(State().m_newPathX.empty());
}

TEST_F(Tools, PendingPointsStayOnlyForDrawPath)
{
    Click(At(0, 0));
    Click(At(50, 0));
    // Choosing Draw path again keeps the pending points; any other tool clears them.
    Command(ID_TOOL_DRAW_PATH);
    EXPECT_EQ(State().m_newPathX.size(), 2u);
    Command(ID_TOOL_PAN);
    EXPECT_TRUE(State().m_newPathX.empty());
    EXPECT_EQ(View()->cursor().hotSpot(), QPoint(12, 1));
    Command(ID_TOOL_EDIT_OBJECT);
    EXPECT_EQ(View()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Tools, EditObjectPicksTheFirstKeyAndOffersTheMenu)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});   // keys at 0, 30, 60, 90
    Doc().AddObjectFromPoints({{30, 0}, {120, 0}}); // its anchor lies on the first object's control key
    Command(ID_TOOL_EDIT_OBJECT);
    // Both objects have a key at x=30; the first object wins, and its key 1 is a control key, so
    // the menu lacks Set Segment Property. Each shown menu appends one entry of its enabled items.
    Press(At(30, 0), Qt::RightButton);
    EXPECT_EQ(State().m_nSelObject, 0);
    EXPECT_EQ(Selection().Key(), 1);
    EXPECT_EQ(Doc().m_objects[0]->GetSelectedKey(), 1);
    ASSERT_EQ(m_prompts->m_menuEnabledItems.size(), 1);
    EXPECT_EQ(m_prompts->m_menuEnabledItems[0],
              "Set Object Property|Set Seed Shape|Set All Segment Color|Set Seed Distribution");

    // A left press and release on the end key also opens the menu, at the pointer's global
    // position, now with the segment item enabled.
    Press(At(90, 0));
    Release(At(90, 0));
    EXPECT_EQ(Selection().Key(), 3);
    EXPECT_EQ(m_prompts->m_menuEnabledItems.last(),
              "Set Object Property|Set Seed Shape|Set All Segment Color|Set Seed Distribution|Set Segment Property");
    EXPECT_EQ(m_prompts->m_menuPositions.last(), View()->mapToGlobal(At(90, 0)));

    // A right click on empty space clears the selection and shows no menu, so the count stays at
    // 2.
    Press(At(-100, -100), Qt::RightButton);
    EXPECT_EQ(State().m_nSelObject, -1);
    EXPECT_EQ(m_prompts->m_menuEnabledItems.size(), 2);
}

TEST_F(Tools, DeleteSegmentThenObject)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    // Both deletions ask the same segment question: the first click removes the only segment,
    // leaving the anchor key and one frame, and the second removes that last key and with it the
    // object.
    Command(ID_TOOL_DELETE_KEY);
    m_prompts->m_answers = {EAnswer::Yes, EAnswer::Yes};
    Click(At(90, 0));
    ASSERT_EQ(Doc().m_objects.size(), 1u);
    EXPECT_EQ(Doc().m_objects[0]->GetKeyCount(), 1);
    EXPECT_EQ(Doc().m_objects[0]->GetFrameCount(), 1);
    EXPECT_TRUE(Doc().IsModified());
    Click(At(0, 0));
    EXPECT_TRUE(Doc().m_objects.empty());
    EXPECT_EQ(m_prompts->m_questions,
              (QStringList {"Really want to delete this path segment?", "Really want to delete this path segment?"}));
}

TEST_F(Tools, NoOverOverlappingKeysAsksForEachObject)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    Doc().AddObjectFromPoints({{0, 0}, {0, 90}});
    Command(ID_TOOL_DELETE_OBJECT);
    // Both objects have a key at the origin; each is asked about in turn, and two No answers leave
    // the document untouched.
    m_prompts->m_answers = {EAnswer::No, EAnswer::No};
    Click(At(0, 0));
    EXPECT_EQ(m_prompts->m_questions,
              (QStringList {"Really want to delete this object?", "Really want to delete this object?"}));
    EXPECT_EQ(Doc().m_objects.size(), 2u);
    EXPECT_EQ(State().m_nSelObject, -1);
    EXPECT_FALSE(Doc().IsModified());

    // Only the second object is removed, so the survivor's end key still lies at x=90.
    m_prompts->m_answers = {EAnswer::No, EAnswer::Yes};
    Click(At(0, 0));
    ASSERT_EQ(Doc().m_objects.size(), 1u);
    EXPECT_EQ(Doc().m_objects[0]->GetKeyX(3), 90.0); // the second object went
}

TEST_F(Tools, MoveKeyAndMoveObject)
{
    CTxObject* object = Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    Command(ID_TOOL_MOVE_KEY);
    Click(At(90, 0));
    // A press and release without movement must not mark the document modified.
    EXPECT_FALSE(Doc().IsModified()); // a click that moves nothing changes nothing

    Press(At(90, 0));
    Drag(At(90, 60));
    EXPECT_NEAR(object->GetKeyY(3), 60, 1);
    EXPECT_NEAR(object->GetFrameY(50), 0, 1e-9); // rebuilt only at release
    Release(At(90, 60));
    EXPECT_NEAR(object->GetFrameY(50), object->GetKeyY(3), 1e-9);

    Command(ID_TOOL_MOVE_OBJECT);
    const double x0 = object->GetKeyX(0);
    Press(At(0, 0));
    // A move with Shift held is ignored, so the object stays where it was until a plain left drag.
    Send(QEvent::MouseMove, At(40, 0), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier); // not the left button alone
    EXPECT_EQ(object->GetKeyX(0), x0);
    Drag(At(40, 0));
    Release(At(40, 0));
    EXPECT_NEAR(object->GetKeyX(0), x0 + 40, 1);
    // Moving the object shifts all keys together, keeping the 90-unit spacing, and rebuilds the
    // frames.
    EXPECT_NEAR(object->GetKeyX(3) - object->GetKeyX(0), 90, 1e-9);
    EXPECT_NEAR(object->GetFrameX(0), object->GetKeyX(0), 1e-9);
}

TEST_F(Tools, ZoomAndPanLimits)
{
    Command(ID_TOOL_ZOOM);
    // A 500-pixel drag down hits the upper limit of 20 and a 600-pixel drag up the lower limit of
    // 0.1; each drag starts from the already clamped value.
    DragFromTo(QPoint(100, 100), QPoint(100, 600));
    EXPECT_EQ(State().m_transform.m_dZoom, 20.0);
    DragFromTo(QPoint(100, 600), QPoint(100, 0));
    EXPECT_EQ(State().m_transform.m_dZoom, 0.1);
    DragFromTo(QPoint(100, 100), QPoint(100, 120));
    EXPECT_NEAR(State().m_transform.m_dZoom, 1.1, 1e-12);

    // Back to zoom 20, so each pixel pans 20 units: the pan clamps at plus and minus 10000, and 50
    // pixels back gives 10000 - 1000 = 9000.
    DragFromTo(QPoint(100, 100), QPoint(100, 600));
    Command(ID_TOOL_PAN);
    DragFromTo(QPoint(100, 100), QPoint(700, 600));
    EXPECT_EQ(State().m_transform.m_dPanX, 10000.0);
    EXPECT_EQ(State().m_transform.m_dPanY, -10000.0);
    DragFromTo(QPoint(700, 600), QPoint(650, 600));
    EXPECT_EQ(State().m_transform.m_dPanX, 9000.0);
}

TEST_F(Tools, WindowZoomFitsTheRectangle)
{
    Command(ID_TOOL_WINDOW_ZOOM);
    const CViewTransform& t = State().m_transform;
    const int w = t.m_nClientWidth, h = t.m_nClientHeight;
    const QPoint from(w / 8, h / 8), to(w / 8 + w / 2, h / 8 + h / 4);
    double cx = 0, cy = 0;
    // The rectangle's centre is taken in scene coordinates before the drag, since the drag changes
    // the transform.
    t.WindowToScene((from.x() + to.x()) / 2, (from.y() + to.y()) / 2, cx, cy);
    DragFromTo(from, to);
    // A rectangle half the client width scales the zoom by that fraction, and the pan centres the
    // view on the rectangle's centre.
    EXPECT_DOUBLE_EQ(t.m_dZoom, (w / 2) / double(w)); // half the width: 0.5
    EXPECT_DOUBLE_EQ(t.m_dPanX, -cx);
    EXPECT_DOUBLE_EQ(t.m_dPanY, -cy);

    // No movement, or no extent: nothing changes; reversed: as its normalised form.
    const double zoom = t.m_dZoom;
    Click(QPoint(50, 50));
    EXPECT_EQ(t.m_dZoom, zoom);
    DragFromTo(QPoint(50, 50), QPoint(50, 50));
    EXPECT_EQ(t.m_dZoom, zoom);
    // Dragging from the far corner back gives the same rectangle width, so the zoom is scaled by
    // the same fraction again.
    DragFromTo(to, from);
    EXPECT_GT(t.m_dZoom, 0);
    EXPECT_DOUBLE_EQ(t.m_dZoom, zoom * (std::abs(to.x() - from.x()) / double(w)));

    // Beyond the wheel's limits (a tiny rectangle), a notch never zooms the wrong way.
    DragFromTo(QPoint(50, 50), QPoint(52, 51));
    const double deep = t.m_dZoom;
    ASSERT_LT(deep, 0.1);
    const auto notch = [this](int delta) {
        QWheelEvent wheel(QPointF(60, 60), View()->mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View(), &wheel);
    };
    notch(120); // in
    EXPECT_LE(t.m_dZoom, deep);
    notch(-120); // out
    EXPECT_GT(t.m_dZoom, deep);
}

TEST_F(Tools, DoubleClickAddsOnePoint)
{
    // Qt turns the second click of a double-click into a double-click event only.
    Click(At(30, 30));
    // The double-click event must not add a second point to the one the first click made.
    Send(QEvent::MouseButtonDblClick, At(30, 30), Qt::LeftButton, Qt::LeftButton);
    Release(At(30, 30));
    EXPECT_EQ(State().m_newPathX.size(), 1u);
}

TEST_F(Tools, ResizingTheWindowKeepsZoomAndPan)
{
    // Rendering once lets the window reach its real size before the transform is compared.
    View()->RenderFrame(); // the window has appeared
    Command(ID_TOOL_ZOOM);
    DragFromTo(QPoint(100, 100), QPoint(100, 120));
    Command(ID_TOOL_PAN);
    DragFromTo(QPoint(100, 100), QPoint(110, 100));
    const CViewTransform before = State().m_transform;
    for (const QSize size : {QSize(1000, 760), QSize(800, 600)}) {
        m_app->Frame().resize(size);
        QApplication::processEvents();
        EXPECT_EQ(State().m_transform.m_dZoom, before.m_dZoom);
        EXPECT_EQ(State().m_transform.m_dPanX, before.m_dPanX);
    }
    // The outer size does follow the resize; only zoom and pan are kept.
    EXPECT_NE(State().m_transform.m_nOuterWidth, before.m_nOuterWidth);
}

TEST_F(Tools, StageKeysWheelZoomAndMiddleDrag)
{
    // Playback keys on the focused stage; tooltips name them.
    const auto key = [this](Qt::Key k) { QTest::keyClick(View(), k); };
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(View()->CurrentFrame(), 2);
    key(Qt::Key_Left);
    EXPECT_EQ(View()->CurrentFrame(), 1);
    key(Qt::Key_End);
    EXPECT_EQ(View()->CurrentFrame(), Doc().m_nLength - 1);
    key(Qt::Key_Home);
    EXPECT_EQ(View()->CurrentFrame(), 0);
    key(Qt::Key_Space);
    EXPECT_TRUE(View()->IsPlaying());
    key(Qt::Key_Space);
    EXPECT_FALSE(View()->IsPlaying());
    EXPECT_EQ(m_app->Frame().Actions().Action(ID_PLAY)->toolTip(), "Play movie (Space)");

    // The wheel zooms around the pointer, whatever the tool: the scene point under it stays.
    const QPoint pointer(200, 150);
    double beforeX = 0, beforeY = 0, afterX = 0, afterY = 0;
    State().m_transform.WindowToScene(pointer.x(), pointer.y(), beforeX, beforeY);
    QWheelEvent wheel(QPointF(pointer), View()->mapToGlobal(QPointF(pointer)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &wheel);
    // One notch of 120 takes the zoom to 0.8, and the pan is adjusted so the scene point under the
    // pointer stays put.
    EXPECT_NEAR(State().m_transform.m_dZoom, 0.8, 1e-12);
    State().m_transform.WindowToScene(pointer.x(), pointer.y(), afterX, afterY);
    EXPECT_NEAR(afterX, beforeX, 1e-9);
    EXPECT_NEAR(afterY, beforeY, 1e-9);

    // A middle drag pans, and draws no path point with Draw path active.
    const double panX = State().m_transform.m_dPanX;
    Send(QEvent::MouseButtonPress, pointer, Qt::MiddleButton, Qt::MiddleButton);
    Send(QEvent::MouseMove, pointer + QPoint(10, 0), Qt::NoButton, Qt::MiddleButton);
    Send(QEvent::MouseButtonRelease, pointer + QPoint(10, 0), Qt::MiddleButton, Qt::NoButton);
    // The middle drag pans by window pixels times the zoom: 10 pixels at 0.8 gives 8 units.
    EXPECT_NEAR(State().m_transform.m_dPanX, panX + 10 * 0.8, 1e-9);
    EXPECT_TRUE(State().m_newPathX.empty());
}

TEST_F(Tools, TheStatusBarSaysWhatTheToolDoes)
{
    auto* hint = m_app->Frame().findChild<QLabel*>("toolHint");
    ASSERT_NE(hint, nullptr);
    const auto shows = [this, hint](const QString& text) {
        // The hint text may update after the event returns, so each check waits for it instead of
        // reading it once.
        return QTest::qWaitFor([hint, text] { return hint->text() == text; }, 20000);
    };
    EXPECT_TRUE(shows("Draw path: click to place points, right-click to finish"));
    Click(At(0, 0));
    EXPECT_TRUE(shows("1 point: click at least one more, then right-click"));
    // One point and a right click make nothing, and say why.
    Press(At(0, 0), Qt::RightButton);
    EXPECT_TRUE(Doc().m_objects.empty());
    // Too few points leave the hint as it was and put kTooFewPointsMessage in the status bar.
    EXPECT_EQ(m_app->Frame().statusBar()->currentMessage(), kTooFewPointsMessage);
    for (const int x : {-50, 0, 50})
        Click(At(x, 0));
    EXPECT_TRUE(shows("3 points: right-click to make the object"));
    Command(ID_TOOL_MOVE_KEY);
    EXPECT_TRUE(shows("Move path key: drag a key"));
}

namespace {

// Where a native window lies among the main window's native children, from the bottom (-1
// when it is not one of them), as the display stacks them.
int StackingIndex(QWidget& frame, WId window)
{
    // Off X11 there is no native interface, and the index is -1.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return -1;
    xcb_connection_t* connection = x11->connection();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, frame.winId()), nullptr);
    if (!tree)
        return -1;
    // The query tree reply lists the children from bottom to top of the stacking order, so a
    // larger index lies higher.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    const int index = static_cast<int>(std::find(children, children + count, window) - children);
    // The reply is allocated by xcb and freed with free; the index is found before it is freed,
    // since children points into it.
    std::free(tree);
    return index < count ? index : -1;
}

} // namespace

TEST_F(Tools, AnEmptySceneSaysHowToBegin)
{
    auto* hint = View()->findChild<QLabel*>("emptySceneHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Draw a path, or start from File > New from Sample");
    // The hint shows only while the scene is empty and the Draw path tool has no points.
    EXPECT_TRUE(QTest::qWaitFor([hint] { return hint->isVisible(); }, 20000));
    // Stacked above the stage's surface, also once the window was resized.
    const auto onTop = [this, hint] {
        // Asking for winId gives both widgets native windows, whose stacking the display reports.
        return StackingIndex(m_app->Frame(), hint->winId()) > StackingIndex(m_app->Frame(), View()->Surface().winId());
    };
    EXPECT_TRUE(QTest::qWaitFor(onTop, 20000));
    // A resize must not leave the surface stacked over the hint.
    m_app->Frame().resize(m_app->Frame().size() + QSize(40, 30));
    EXPECT_TRUE(QTest::qWaitFor(onTop, 20000));
    Click(At(-50, 0));
    EXPECT_TRUE(QTest::qWaitFor([hint] { return !hint->isVisible(); }, 20000)); // drawing has begun
    Click(At(50, 0));
    Press(At(0, 0), Qt::RightButton);
    // A frame is requested and given time to render, so the hint stays hidden once the scene has
    // an object, not only while drawing.
    View()->RequestFrame();
    QTest::qWait(100);
    EXPECT_FALSE(hint->isVisible());
}
