#include "stage/render/StageRenderer.h"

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
// Software GL holds a frame's binned triangles until it rasterises them: sent in slices
// of this many indices, each flushed, a busy frame needs some 20 MB less, as fast.
constexpr std::size_t kSliceIndices = 1u << 16;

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
    UpdateMovieProjection(CMovieFit::Whole(width, height));
}

void CStageRenderer::UpdateMovieProjection(const CMovieFit& fit)
{
    CViewTransform transform = CViewTransform::OfSize(fit.width, fit.height);
    transform.m_dZoom = 1 / fit.Scale();
    UpdateProjection(transform);
    // Seeds outside the movie stay out of the margins (GL counts rows from the bottom).
    const auto left = std::lround(fit.OffsetX()), bottom = std::lround(fit.OffsetY());
    glScissor(static_cast<GLint>(left), static_cast<GLint>(bottom), static_cast<GLsizei>(fit.width - 2 * left),
              static_cast<GLsizei>(fit.height - 2 * bottom));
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
        DrawClippedSeeds(doc, frame);
        glFinish();
        return;
    }
    // Seeds over nothing: the alpha channel adds up coverage ("over"), so the picture
    // holds premultiplied colours that composite over any footage.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawClippedSeeds(doc, frame);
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
            m_lines.SetColor(0.9, 0.2, 0.2);
        else
            m_lines.SetColor(0.2, 0.2, 0.9);
        const std::int64_t current = static_cast<std::int64_t>(view.m_nCurFrame) - object.m_nStartFrame;
        for (int j = 0; j < object.GetFrameCount(); ++j) {
            const bool bCurrent = current == j;
            m_lines.SetWidth(bCurrent ? 2.0f : 1.0f);
            AddSquare(object.GetFrameX(j), object.GetFrameY(j), bCurrent ? 3 : 2);
        }
    }

    // Keys: the key polygon, then anchors as diamonds and control points as squares.
    for (const auto& pObject : doc.m_objects) {
        const CTxObject& object = *pObject;
        m_lines.SetColor(0, 0, 0);
        m_lines.SetWidth(1.0f);
        for (int k = 0; k + 1 < object.GetKeyCount(); ++k)
            m_lines.AddSegment(object.GetKeyX(k), object.GetKeyY(k), object.GetKeyX(k + 1), object.GetKeyY(k + 1), kFrameZ);
        for (int k = 0; k < object.GetKeyCount(); ++k) {
            const double x = object.GetKeyX(k);
            const double y = object.GetKeyY(k);
            const bool bAnchor = k % 3 == 0;
            if (bAnchor)
                m_lines.SetColor(0.2, 0.3, 0.8);
            else
                m_lines.SetColor(0.8, 0.3, 0.2);
            m_lines.SetWidth(k == object.GetSelectedKey() ? 2.0f : 1.0f);
            if (bAnchor) {
                AddDiamond(x, y, 7);
                AddDiamond(x, y, 9);
            } else {
                AddSquare(x, y, 5);
            }
        }
    }
    m_lines.Flush();
}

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

void CStageRenderer::DrawClippedSeeds(const CTalvexDoc& doc, int frame)
{
    // Within the scissor box that the movie projection set.
    glEnable(GL_SCISSOR_TEST);
    DrawSeeds(doc, frame);
    glDisable(GL_SCISSOR_TEST);
}

void CStageRenderer::DrawSeeds(const CTalvexDoc& doc, int frame)
{
    // Vector seeds of consecutive objects go out in one draw call; the order of objects,
    // and so the stacking, stays.
    m_seedMesh.Clear();
    m_nFrameVertices = 0;
    m_nLeftOutSeeds = 0;
    for (const auto& pObject : doc.m_objects) {
        const CTxObject& object = *pObject;
        // An object without a path or records has nothing to show.
        if (!object.HasTimeline() || object.GetDrawnSeedCount() == 0)
            continue;
        object.GetSeedPositions(frame, m_seedX, m_seedY);
        if (object.m_bVectorSeed) {
            AddVectorSeeds(object, frame);
        } else {
            DrawSeedMesh();
            DrawTexturedSeeds(object, frame);
        }
    }
    DrawSeedMesh();
}

void CStageRenderer::AddVectorSeeds(const CTxObject& object, int frame)
{
    m_shapeTriangles.Build(object.m_seedShape, object.GetSeedScaleX(frame), object.GetSeedScaleY(frame));
    const std::size_t vertices = m_shapeTriangles.VertexCount();
    if (vertices > 0) {
        const std::size_t fit = (kMaxSeedVerticesPerFrame - m_nFrameVertices) / vertices;
        if (fit < m_seedX.size()) {
            m_nLeftOutSeeds += m_seedX.size() - fit;
            m_seedX.resize(fit);
            m_seedY.resize(fit);
        }
        m_nFrameVertices += m_seedX.size() * vertices;
    }
    m_seedMesh.Append(m_shapeTriangles, m_seedX, m_seedY,
                      {object.GetSeedRed(frame), object.GetSeedGreen(frame), object.GetSeedBlue(frame),
                       object.GetSeedAlpha(frame)});
    if (m_seedMesh.m_indices.size() > kSliceIndices) {
        DrawSeedMesh();
        glFlush();
    }
}

std::string CStageRenderer::LeftOutSeedsMessage(std::size_t seeds)
{
    return "Some seeds are not drawn: their seed shapes hold too many elements. " + std::to_string(seeds)
           + " seeds would need more than " + std::to_string(kMaxSeedVerticesPerFrame)
           + " vertices in one frame; the scene itself is kept as it is.";
}

void CStageRenderer::DrawSeedMesh()
{
    if (m_seedMesh.m_indices.empty())
        return;
    // Software GL pays for every draw call: one for the whole mesh.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_seedMesh.m_vertices.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_seedMesh.m_colors.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_seedMesh.m_indices.size()), GL_UNSIGNED_INT,
                   m_seedMesh.m_indices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    m_seedMesh.Clear();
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

    // One quad per seed, hanging below its position; later seeds lie deeper.
    constexpr float kCorners[4][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}};
    m_quadVertices.resize(m_seedX.size() * 4 * 3);
    m_quadTexCoords.resize(m_seedX.size() * 4 * 2);
    float* vertex = m_quadVertices.data();
    float* texCoord = m_quadTexCoords.data();
    for (std::size_t k = 0; k < m_seedX.size(); ++k) {
        const double px = m_seedX[k];
        const double py = m_seedY[k];
        const float z = -static_cast<float>(k) * 0.1f;
        const double xs[4] = {px, px, px + 20 * sx, px + 20 * sx};
        const double ys[4] = {py - 20 * sy, py, py, py - 20 * sy};
        for (int c = 0; c < 4; ++c) {
            *vertex++ = static_cast<float>(xs[c]);
            *vertex++ = static_cast<float>(ys[c]);
            *vertex++ = z;
            *texCoord++ = kCorners[c][0];
            *texCoord++ = kCorners[c][1];
        }
    }

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_quadVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_quadTexCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_seedX.size() * 4));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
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
    // The text's origin is the raster position of the scene point, as a bitmap would be
    // placed: its pixel, less the font's descent. Nothing shows when it lies outside.
    glColor3d(0.5, 0.5, 0.5);
    glRasterPos3d(-(doc.m_nWidth / 2), doc.m_nHeight / 2 + view.m_transform.m_dZoom * 10, 0);
    GLboolean bValid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &bValid);
    if (!bValid)
        return;
    GLfloat origin[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, origin);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    static const int descent = GlyphDescent();

    // Window pixels, with the depth of the raster position.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(std::floor(origin[0]), std::floor(origin[1]) - static_cast<GLfloat>(descent), 1 - 2 * origin[2]);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "Total:%d Current:%d", doc.m_nLength, view.m_nCurFrame);
    glCallLists(length, GL_UNSIGNED_BYTE, text);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
