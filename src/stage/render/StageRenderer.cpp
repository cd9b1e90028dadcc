#include "StageRenderer.h"

#include "model/ShapeGeometry.h"
#include "model/TalvexDoc.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kFrameZ = 2.0;   // outline, grid, zoom box, markers
constexpr double kNewPathZ = 3.0; // behind everything
constexpr double kElementZ = 0.12;

// A render reached again while one is in progress (for example from a nested event
// loop) leaves the picture to the render under way.
bool g_bRendering = false;

// Marks a render in progress for its lifetime, unless one already is.
class CRenderGuard
{
public:
    CRenderGuard() : m_bEntered(!g_bRendering) { g_bRendering = true; }
    ~CRenderGuard()
    {
        if (m_bEntered)
            g_bRendering = false;
    }
    CRenderGuard(const CRenderGuard&) = delete;
    CRenderGuard& operator=(const CRenderGuard&) = delete;
    bool Entered() const { return m_bEntered; }

private:
    bool m_bEntered;
};

void ClosedSquare(double x, double y, double d, double z)
{
    glBegin(GL_LINE_STRIP);
    glVertex3d(x - d, y - d, z);
    glVertex3d(x - d, y + d, z);
    glVertex3d(x + d, y + d, z);
    glVertex3d(x + d, y - d, z);
    glVertex3d(x - d, y - d, z);
    glEnd();
}

void ClosedDiamond(double x, double y, double r, double z)
{
    glBegin(GL_LINE_STRIP);
    glVertex3d(x - r, y, z);
    glVertex3d(x, y + r, z);
    glVertex3d(x + r, y, z);
    glVertex3d(x, y - r, z);
    glVertex3d(x - r, y, z);
    glEnd();
}

} // namespace

void CStageRenderer::InitGlState()
{
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    const GLfloat black[] = {0, 0, 0, 1};
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat lightPosition[] = {0, 0, 500, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xFFFF);
}

void CStageRenderer::ReleaseGlResources()
{
    glDeleteLists(FONT_LIST_BASE, 255);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void CStageRenderer::UpdateProjection(const CViewTransform& transform, double devicePixelRatio)
{
    glViewport(0, 0, static_cast<GLsizei>(std::lround(transform.m_nOuterWidth * devicePixelRatio)),
               static_cast<GLsizei>(std::lround(transform.m_nOuterHeight * devicePixelRatio)));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const auto projection = transform.GetProjection();
    // Near +100, far -100: a smaller scene z lies nearer.
    glOrtho(projection.left, projection.right, projection.bottom, projection.top, 100, -100);
    glMatrixMode(GL_MODELVIEW);
}

void CStageRenderer::UpdateMovieProjection(int width, int height)
{
    UpdateProjection(CViewTransform::OfSize(width, height));
}

void CStageRenderer::ClearStage(const CTalvexDoc& doc)
{
    glClearColor(doc.m_byBgRed / 255.0f, doc.m_byBgGreen / 255.0f, doc.m_byBgBlue / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CStageRenderer::RenderFrame(const CTalvexDoc& doc, const CStageViewState& view)
{
    const CRenderGuard guard;
    if (!guard.Entered())
        return;
    ClearStage(doc);
    DrawStageGrid(doc, view.m_transform);
    if (view.m_bDragging && view.m_nTool == ToolWindowZoom)
        DrawZoomBox(view);
    DrawPaths(doc, view);
    DrawSeeds(doc, view.m_nCurFrame);
    if (view.m_nTool == ToolDrawPath && !view.m_newPathX.empty())
        DrawNewPath(view);
    DrawFrameCounter(doc, view);
    glFinish(); // the host shows the finished picture
}

void CStageRenderer::RenderMovieFrame(const CTalvexDoc& doc, int frame, bool bTransparent)
{
    const CRenderGuard guard;
    if (!guard.Entered())
        return;
    if (!bTransparent) {
        ClearStage(doc);
        DrawSeeds(doc, frame);
        glFinish();
        return;
    }
    // Seeds over nothing: the alpha channel adds up coverage ("over"), so the picture
    // holds premultiplied colours that composite over any footage.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawSeeds(doc, frame);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glFinish();
}

CGridSpan VisibleGridLines(int count, double lo, double hi)
{
    constexpr double kSpacing = 25.0;
    const double first = std::max(1.0, std::ceil((lo - 1) / kSpacing));
    const double last = std::min(static_cast<double>(count), std::floor((hi + 1) / kSpacing));
    if (!(first <= last)) // also when the bounds are not numbers
        return {1, 0};
    return {static_cast<int>(first), static_cast<int>(last)};
}

void CStageRenderer::DrawStageGrid(const CTalvexDoc& doc, const CViewTransform& transform)
{
    const int hw = doc.m_nWidth / 2;
    const int hh = doc.m_nHeight / 2;
    const int z = static_cast<int>(kFrameZ);

    glColor3d(0.5, 0.5, 0.5);
    glBegin(GL_LINE_STRIP);
    glVertex3i(hw, hh, z);
    glVertex3i(hw, -hh, z);
    glVertex3i(-hw, -hh, z);
    glVertex3i(-hw, hh, z);
    glVertex3i(hw, hh, z);
    glEnd();

    glColor3d(0.5, 0.5, 0.8);
    glBegin(GL_LINES);
    glVertex3i(hw, 0, z);
    glVertex3i(-hw, 0, z);
    glVertex3i(0, hh, z);
    glVertex3i(0, -hh, z);
    glEnd();

    glColor3d(0.8, 0.8, 0.8);
    glBegin(GL_LINES);
    const auto projection = transform.GetProjection();
    const auto vertical = [&](int x) {
        glVertex3i(x, -hh, z);
        glVertex3i(x, hh, z);
    };
    const auto horizontal = [&](int y) {
        glVertex3i(-hw, y, z);
        glVertex3i(hw, y, z);
    };
    // A line at -25i shows where 25i lies within -hi..-lo.
    const auto drawBothSides = [](int count, double lo, double hi, const auto& line) {
        const CGridSpan positive = VisibleGridLines(count, lo, hi);
        for (int i = positive.first; i <= positive.last; ++i)
            line(25 * i);
        const CGridSpan negative = VisibleGridLines(count, -hi, -lo);
        for (int i = negative.first; i <= negative.last; ++i)
            line(-25 * i);
    };
    drawBothSides(doc.m_nWidth / 50, projection.left, projection.right, vertical);
    drawBothSides(doc.m_nHeight / 50, projection.bottom, projection.top, horizontal);
    glEnd();
}

void CStageRenderer::DrawZoomBox(const CStageViewState& view)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.m_transform.WindowToScene(view.m_ptZoomStart.x, view.m_ptZoomStart.y, x1, y1);
    view.m_transform.WindowToScene(view.m_ptZoomEnd.x, view.m_ptZoomEnd.y, x2, y2);
    glBegin(GL_LINE_STRIP);
    glVertex3d(x1, y1, kFrameZ);
    glVertex3d(x1, y2, kFrameZ);
    glVertex3d(x2, y2, kFrameZ);
    glVertex3d(x2, y1, kFrameZ);
    glVertex3d(x1, y1, kFrameZ);
    glEnd();
}

void CStageRenderer::DrawPaths(const CTalvexDoc& doc, const CStageViewState& view)
{
    // Frame markers: the current frame's square is larger and drawn wider.
    for (std::size_t i = 0; i < doc.m_objects.size(); ++i) {
        const CTxObject& object = *doc.m_objects[i];
        if (static_cast<int>(i) == view.m_nSelObject)
            glColor3d(0.9, 0.2, 0.2);
        else
            glColor3d(0.2, 0.2, 0.9);
        const std::int64_t current = static_cast<std::int64_t>(view.m_nCurFrame) - object.m_nStartFrame;
        for (int j = 0; j < object.GetFrameCount(); ++j) {
            const bool bCurrent = current == j;
            glLineWidth(bCurrent ? 2.0f : 1.0f);
            ClosedSquare(object.GetFrameX(j), object.GetFrameY(j), bCurrent ? 3 : 2, kFrameZ);
        }
        glLineWidth(1.0f);
    }

    // Keys: the key polygon, then anchors as diamonds and control points as squares.
    for (const auto& pObject : doc.m_objects) {
        const CTxObject& object = *pObject;
        glColor3d(0, 0, 0);
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < object.GetKeyCount(); ++k)
            glVertex3d(object.GetKeyX(k), object.GetKeyY(k), kFrameZ);
        glEnd();
        for (int k = 0; k < object.GetKeyCount(); ++k) {
            const double x = object.GetKeyX(k);
            const double y = object.GetKeyY(k);
            const bool bAnchor = k % 3 == 0;
            if (bAnchor)
                glColor3d(0.2, 0.3, 0.8);
            else
                glColor3d(0.8, 0.3, 0.2);
            glLineWidth(k == object.GetSelectedKey() ? 2.0f : 1.0f);
            if (bAnchor) {
                ClosedDiamond(x, y, 7, kFrameZ);
                ClosedDiamond(x, y, 9, kFrameZ);
            } else {
                ClosedSquare(x, y, 5, kFrameZ);
            }
            glLineWidth(1.0f);
        }
    }
}

void CStageRenderer::DrawSeeds(const CTalvexDoc& doc, int frame)
{
    for (const auto& pObject : doc.m_objects) {
        const CTxObject& object = *pObject;
        // An object without a path or records has nothing to show.
        if (!object.HasTimeline() || object.GetDrawnSeedCount() == 0)
            continue;
        object.GetSeedPositions(frame, m_seedX, m_seedY);
        if (object.m_bVectorSeed)
            DrawVectorSeeds(object, frame);
        else
            DrawTexturedSeeds(object, frame);
    }
}

void CStageRenderer::DrawVectorSeeds(const CTxObject& object, int frame)
{
    const double sx = object.GetSeedScaleX(frame);
    const double sy = object.GetSeedScaleY(frame);
    const CTxShape& shape = object.m_seedShape;
    // Complete elements only: the arrays of a kind may be uneven in a file.
    const auto rectangles = static_cast<std::size_t>(shape.GetElementCount(EShapeElement::Rectangle));
    const auto ellipses = static_cast<std::size_t>(shape.GetElementCount(EShapeElement::Ellipse));
    glColor4ub(object.GetSeedRed(frame), object.GetSeedGreen(frame), object.GetSeedBlue(frame),
               object.GetSeedAlpha(frame));

    for (std::size_t k = 0; k < m_seedX.size(); ++k) {
        const double px = m_seedX[k];
        const double py = m_seedY[k];
        const auto X = [&](double v) { return px + (v - SHAPE_BIAS) * sx; };
        const auto Y = [&](double v) { return py - (v - SHAPE_BIAS) * sy; };

        for (std::size_t e = 0; e < rectangles; ++e) {
            const double z = kElementZ * static_cast<double>(e);
            glBegin(GL_QUADS);
            glVertex3d(X(shape.m_rectX2[e]), Y(shape.m_rectY2[e]), z);
            glVertex3d(X(shape.m_rectX2[e]), Y(shape.m_rectY1[e]), z);
            glVertex3d(X(shape.m_rectX1[e]), Y(shape.m_rectY1[e]), z);
            glVertex3d(X(shape.m_rectX1[e]), Y(shape.m_rectY2[e]), z);
            glEnd();
        }

        for (std::size_t e = 0; e < ellipses; ++e) {
            const int x1 = shape.m_ellipseX1[e], x2 = shape.m_ellipseX2[e];
            const int y1 = shape.m_ellipseY1[e], y2 = shape.m_ellipseY2[e];
            const double rx = std::abs(x2 - x1) * sx * 0.5;
            const double ry = std::abs(y2 - y1) * sy * 0.5;
            const double cx = (x1 + x2 - 20000) * sx * 0.5;
            const double cy = (y1 + y2 - 20000) * sy * 0.5;
            const double z = kElementZ * static_cast<double>(e);
            glBegin(GL_POLYGON);
            for (const CUnitPoint& point : EllipseDirections())
                glVertex3d(px + cx + rx * point.cos, py - (cy + ry * point.sin), z);
            glEnd();
        }

        for (std::size_t e = 0; e < shape.m_polygons.size(); ++e) {
            const CTxShapePolygon& polygon = shape.m_polygons[e];
            const auto count = static_cast<std::size_t>(polygon.GetVertexCount());
            const double z = kElementZ * static_cast<double>(e);
            if (polygon.m_bStar) {
                // Stars are not convex: a fan around their centre.
                glBegin(GL_TRIANGLE_FAN);
                glVertex3d(px + polygon.m_dCenterX * sx, py - polygon.m_dCenterY * sy, z);
            } else {
                glBegin(GL_POLYGON);
            }
            for (std::size_t n = 0; n < count; ++n)
                glVertex3d(X(polygon.m_x[n]), Y(polygon.m_y[n]), z);
            if (polygon.m_bStar && count > 0)
                glVertex3d(X(polygon.m_x[0]), Y(polygon.m_y[0]), z);
            glEnd();
        }
    }
}

void CStageRenderer::DrawTexturedSeeds(const CTxObject& object, int frame)
{
    const double sx = object.GetSeedScaleX(frame);
    const double sy = object.GetSeedScaleY(frame);
    // One upload per object and frame; every seed of the object shows the same picture.
    // A buffer shorter than its size announces (an image size changed without a rebuilt
    // picture) is padded with transparent pixels.
    const int side = std::max(object.m_nImageSize, 0);
    const std::size_t bytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
    const unsigned char* pixels = object.m_pImageBits.data();
    if (object.m_pImageBits.size() < bytes) {
        // std::copy, not memcpy: an empty buffer has no data pointer to copy from.
        m_texture.assign(bytes, 0);
        std::copy(object.m_pImageBits.begin(), object.m_pImageBits.end(), m_texture.begin());
        pixels = m_texture.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, 4, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (std::size_t k = 0; k < m_seedX.size(); ++k) {
        const double px = m_seedX[k];
        const double py = m_seedY[k];
        const float z = -static_cast<float>(k) * 0.1f;
        glTexCoord2d(0, 0);
        glVertex3d(px, py - 20 * sy, z);
        glTexCoord2d(0, -1);
        glVertex3d(px, py, z);
        glTexCoord2d(1, -1);
        glVertex3d(px + 20 * sx, py, z);
        glTexCoord2d(1, 0);
        glVertex3d(px + 20 * sx, py - 20 * sy, z);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
}

void CStageRenderer::DrawNewPath(const CStageViewState& view)
{
    glColor3d(0.1, 0.75, 0.1);
    glLineStipple(1, 0x0F0F);
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < view.m_newPathX.size() && i < view.m_newPathY.size(); ++i)
        glVertex3d(view.m_newPathX[i], view.m_newPathY[i], kNewPathZ);
    double x = 0, y = 0;
    view.m_transform.WindowToScene(view.m_ptLast.x, view.m_ptLast.y, x, y);
    glVertex3d(x, y, kNewPathZ);
    glEnd();
    glLineStipple(1, 0xFFFF);
}

void CStageRenderer::DrawFrameCounter(const CTalvexDoc& doc, const CStageViewState& view)
{
    glColor3d(0.5, 0.5, 0.5);
    glRasterPos3d(-(doc.m_nWidth / 2), doc.m_nHeight / 2 + view.m_transform.m_dZoom * 10, 0);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "Total:%d Current:%d", doc.m_nLength, view.m_nCurFrame);
    glCallLists(length, GL_UNSIGNED_BYTE, text);
}
