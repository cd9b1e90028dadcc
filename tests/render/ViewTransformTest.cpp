/*
 * Checks how the view transform maps window pixels to scene points, its projection box and Reset,
 * and what the size tracker does on each resize. The window centre, at half the outer size, maps
 * to minus the pan. Scene y grows upwards, and the zoom counts scene units per window pixel.
 */
#include "draw/ViewTransform.h"

#include <gtest/gtest.h>

namespace {

// An 804 by 604 window puts the centre pixel at (402, 302).
CViewTransform Transform(double zoom, double panX, double panY)
{
    CViewTransform transform;
    transform.m_nOuterWidth = 804;
    transform.m_nOuterHeight = 604;
    transform.m_dZoom = zoom;
    transform.m_dPanX = panX;
    transform.m_dPanY = panY;
    return transform;
}

} // namespace

TEST(ViewTransform, WindowToScene)
{
    struct Case { double zoom, panX, panY; int x, y; double sx, sy; };
    // Scene x is (x - 402) * zoom - panX and scene y is (302 - y) * zoom - panY. In the last case,
    // (0 - 402) * 0.5 - 50 = -251 and (302 - 0) * 0.5 + 30 = 181.
    const Case cases[] = {
        {1, 0, 0, 402, 302, 0, 0},
        {1, 0, 0, 412, 292, 10, 10},
        {2, 0, 0, 412, 312, 20, -20},
        {1, 50, -30, 402, 302, -50, 30},
        {0.5, 50, -30, 0, 0, -251, 181},
    };
    for (const auto& c : cases) {
        double sx = 0, sy = 0;
        Transform(c.zoom, c.panX, c.panY).WindowToScene(c.x, c.y, sx, sy);
        EXPECT_DOUBLE_EQ(sx, c.sx);
        EXPECT_DOUBLE_EQ(sy, c.sy);
    }
}

TEST(ViewTransform, ProjectionCentresOnThePan)
{
    // Half-width 402 times zoom 2 gives 804 on each side of -panX, and half-height 302 times 2
    // gives 604 about -panY.
    const auto projection = Transform(2, 50, -30).GetProjection();
    EXPECT_DOUBLE_EQ(projection.left, -50 - 804);
    EXPECT_DOUBLE_EQ(projection.right, -50 + 804);
    EXPECT_DOUBLE_EQ(projection.bottom, 30 - 604);
    EXPECT_DOUBLE_EQ(projection.top, 30 + 604);
    CViewTransform transform = Transform(5, 1, 2);
    transform.Reset();
    EXPECT_EQ(transform.m_dZoom, 1.0);
    EXPECT_EQ(transform.m_dPanX, 0.0);
    EXPECT_EQ(transform.m_dPanY, 0.0);
}

TEST(ViewTransform, ResizeRule)
{
    using EAction = CViewSizeTracker::EAction;
    CViewSizeTracker tracker;
    EXPECT_EQ(tracker.OnSize(100, 0), EAction::ResetAndRender);
    EXPECT_EQ(tracker.OnSize(800, 600), EAction::ResetAndRender);
    EXPECT_EQ(tracker.OnSize(900, 700), EAction::ResetAndRender);
    EXPECT_EQ(tracker.OnSize(900, 700), EAction::ResetAndRender); // as many as come first
    // Before OnAppeared every size asks for a reset, even a zero or repeated one. After it, a zero
    // height is ignored and the remembered height is kept. Growth only renders, and a narrower or
    // lower size also repaints.
    tracker.OnAppeared();
    EXPECT_EQ(tracker.OnSize(950, 700), EAction::Render);     // grew
    EXPECT_EQ(tracker.OnSize(950, 0), EAction::Ignore);       // minimised
    EXPECT_EQ(tracker.m_nLastHeight, 700);
    EXPECT_EQ(tracker.OnSize(940, 700), EAction::RepaintAndRender); // narrower
    EXPECT_EQ(tracker.OnSize(940, 690), EAction::RepaintAndRender); // lower
    EXPECT_EQ(tracker.m_nLastWidth, 940);
    EXPECT_EQ(tracker.m_nLastHeight, 690);
}
