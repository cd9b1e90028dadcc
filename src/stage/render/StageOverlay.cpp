// The stage overlay: the movie's outline and grid, the zoom box, paths with their
// markers, the path being drawn and the frame counter.
#include "stage/render/StageRenderer.h"

#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"
#include "stage/render/RenderSupport.h"

#include <cstdio>

namespace {

constexpr double kFrameZ = 2.0;   // outline, grid, zoom box, markers
constexpr double kNewPathZ = 3.0; // behind everything

} // namespace

CGridSpan VisibleGridLines(int count, double lo, double hi)
{
    constexpr double kSpacing = 25.0;
    const double first = std::max(1.0, std::ceil((lo - 1) / kSpacing));
    const double last = std::min(static_cast<double>(count), std::floor((hi + 1) / kSpacing));
    // An empty result is {1, 0}, on which a loop from first to last runs no times.
    if (!(first <= last)) // also when the bounds are not numbers
        return {1, 0};
    return {static_cast<int>(first), static_cast<int>(last)};
}

// Limits drawing to the movie's rectangle on screen, and leaves GL_SCISSOR_TEST on when it
// returns. The pixel lambda uses only the projection's scale and offset for the axis (entries 0
// and 12 for x, 5 and 13 for y), then maps -1..1 onto the viewport's span.
void CStageRenderer::ScissorToMovie(const CTalvexDoc& doc)
{
    // The movie's corners in the view's pixels (GL counts rows from the bottom).
    GLfloat projection[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const auto pixel = [&](double scene, int axis) {
        const double ndc = projection[axis * 5] * scene + projection[12 + axis];
        return viewport[axis] + (ndc + 1) / 2 * viewport[2 + axis];
    };
    const double left = pixel(-doc.m_nWidth / 2.0, 0), right = pixel(doc.m_nWidth / 2.0, 0);
    const double bottom = pixel(-doc.m_nHeight / 2.0, 1), top = pixel(doc.m_nHeight / 2.0, 1);
    // Rounded pixels are held within ±2^24 so that a far zoom cannot overflow GLint.
    const auto clamp = [](double v) { return static_cast<GLint>(std::clamp(std::lround(v), -(1L << 24), 1L << 24)); };
    // A movie flipped or collapsed on screen gets a width or height of 0 instead of a negative
    // size, which glScissor refuses.
    glScissor(clamp(left), clamp(bottom), std::max(clamp(right) - clamp(left), 0), std::max(clamp(top) - clamp(bottom), 0));
    glEnable(GL_SCISSOR_TEST);
}

// Draws the movie's outline in grey and, with bGrid, its two axes and a line every 25 units,
// limited to those the projection shows.
void CStageRenderer::DrawStageGrid(const CTalvexDoc& doc, const CViewTransform& transform, bool bGrid)
{
    // Integer halves: an odd width such as 201 gives 100.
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
    if (!bGrid)
        return;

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
    // A width of 200 gives count 4, with lines at ±25 to ±100, the last on the outline.
    drawBothSides(doc.m_nWidth / 50, projection.left, projection.right, vertical);
    drawBothSides(doc.m_nHeight / 50, projection.bottom, projection.top, horizontal);
    glEnd();
}

// Draws with whatever colour is current; both corners go from window to scene coordinates, so the
// box follows the zoom drag.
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

// Everything goes through m_lines, so only width changes cost a draw call; colours travel per
// vertex.
void CStageRenderer::DrawPaths(const CTalvexDoc& doc, const CStageViewState& view)
{
    // Frame markers: the current frame's square is larger and drawn wider.
    for (std::size_t i = 0; i < doc.m_objects.size(); ++i) {
        const CTxObject& object = *doc.m_objects[i];
        if (IsObjectHidden(object))
            continue;
        if (static_cast<int>(i) == view.m_nSelObject)
            m_lines.SetColor(0.9, 0.2, 0.2);
        else
            m_lines.SetColor(0.2, 0.2, 0.9);
        // A current frame before the object's start gives a negative value that matches no marker.
        const std::int64_t current = static_cast<std::int64_t>(view.m_nCurFrame) - object.m_nStartFrame;
        for (int j = 0; j < object.GetFrameCount(); ++j) {
            const bool bCurrent = current == j;
            // Width 2 for the current marker flushes the batch both before and after it.
            m_lines.SetWidth(bCurrent ? 2.0f : 1.0f);
            AddSquare(object.GetFrameX(j), object.GetFrameY(j), bCurrent ? 3 : 2);
        }
    }

    // Keys: the key polygon, then anchors as diamonds and control points as squares; a
    // locked object's keys are grey, as no tool picks them.
    for (const auto& pObject : doc.m_objects) {
        const CTxObject& object = *pObject;
        if (IsObjectHidden(object))
            continue;
        const bool bLocked = IsObjectLocked(object);
        m_lines.SetColor(0, 0, 0);
        m_lines.SetWidth(1.0f);
        // Consecutive keys are joined: n keys give n - 1 segments, and a single key gives none.
        for (int k = 0; k + 1 < object.GetKeyCount(); ++k)
            m_lines.AddSegment(object.GetKeyX(k), object.GetKeyY(k), object.GetKeyX(k + 1), object.GetKeyY(k + 1), kFrameZ);
        for (int k = 0; k < object.GetKeyCount(); ++k) {
            const double x = object.GetKeyX(k);
            const double y = object.GetKeyY(k);
            // Keys 0, 3, 6 and so on are anchors; the rest are control points.
            const bool bAnchor = k % 3 == 0;
            if (bLocked)
                m_lines.SetColor(0.6, 0.6, 0.6);
            else if (bAnchor)
                m_lines.SetColor(0.2, 0.3, 0.8);
            else
                m_lines.SetColor(0.8, 0.3, 0.2);
            m_lines.SetWidth(k == object.GetSelectedKey() ? 2.0f : 1.0f);
            if (bAnchor) {
                // Two nested diamonds, with half-diagonals 7 and 9, mark an anchor.
                AddDiamond(x, y, 7);
                AddDiamond(x, y, 9);
            } else {
                AddSquare(x, y, 5);
            }
        }
    }
    // Draws what is left and sets the width back to 1.
    m_lines.Flush();
}

// d is the half side, so AddClosed gets a square of side 2d as four segments.
void CStageRenderer::AddSquare(double x, double y, double d)
{
    const double corners[4][2] = {{x - d, y - d}, {x - d, y + d}, {x + d, y + d}, {x + d, y - d}};
    m_lines.AddClosed(corners, 4, kFrameZ);
}

void CStageRenderer::AddDiamond(double x, double y, double r)
{
    const double corners[4][2] = {{x - r, y}, {x, y + r}, {x + r, y}, {x, y - r}};
    m_lines.AddClosed(corners, 4, kFrameZ);
}


// Draws the path being drawn as one strip, from its stored scene points to the pointer's last
// window point converted to scene coordinates, so its last piece follows the mouse.
void CStageRenderer::DrawNewPath(const CStageViewState& view)
{
    glColor3d(0.1, 0.75, 0.1);
    // Sets this strip's stipple pattern and restores the solid 0xFFFF after it; the pattern shows
    // only where line stippling is enabled.
    glLineStipple(1, 0x0F0F);
    glBegin(GL_LINE_STRIP);
    // Stops at the shorter of the two coordinate arrays.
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
    // The text's origin is the raster position of the scene point, as a bitmap would be
    // placed: its pixel, less the font's descent. Nothing shows when it lies outside.
    glColor3d(0.5, 0.5, 0.5);
    // The anchor is the movie's top-left corner, raised by ten units times the zoom.
    glRasterPos3d(-(doc.m_nWidth / 2), doc.m_nHeight / 2 + view.m_transform.m_dZoom * 10, 0);
    GLboolean bValid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &bValid);
    if (!bValid)
        return;
    GLfloat origin[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, origin);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Measured on the first call and kept for later calls.
    static const int descent = GlyphDescent();

    // Window pixels, with the depth of the raster position.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Under this ortho, a raster depth d maps back to z = 1 - 2d, so the text keeps the scene
    // point's depth; d 0.25 gives z 0.5.
    glTranslatef(std::floor(origin[0]), std::floor(origin[1]) - static_cast<GLfloat>(descent), 1 - 2 * origin[2]);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "Total:%d Current:%d", doc.m_nLength, view.m_nCurFrame);
    // Each byte of the text names a display list offset by the current list base, so the glyph
    // lists and base must be set up before this call.
    glCallLists(length, GL_UNSIGNED_BYTE, text);
    // Restores both matrices and ends in modelview mode.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
