#include "stage/render/StageRenderer.h"

#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kFrameZ = 2.0;   // outline, grid, zoom box, markers
constexpr double kNewPathZ = 3.0; // behind everything
// Software GL holds a frame's binned triangles until it rasterises them: sent in slices
// of this many indices, each flushed, a busy frame needs some 20 MB less, as fast.
constexpr std::size_t kSliceIndices = 1u << 16;

// How the seed texture repeats and is sampled: the exact drawing's nearest texel of a
// repeating picture, or the filtered, clamped texels of smooth seeds.
void SetTextureSampling(GLint wrap, GLint filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// A render reached again while one is in progress (for example from a nested event
// loop) leaves the picture to the render under way.
bool g_bRendering = false;

// The movie frame a time falls in, as the seeds' visibility counts it.
int WholeFrame(double time)
{
    return static_cast<int>(std::clamp(std::floor(time), -1.0, static_cast<double>(INT_MAX)));
}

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

    SetTextureSampling(GL_REPEAT, GL_NEAREST);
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
    DrawStageGrid(doc, view.m_transform, view.m_bShowGrid);
    if (view.m_bDragging && view.m_nTool == ToolWindowZoom)
        DrawZoomBox(view);
    DrawPaths(doc, view);
    if (view.m_bClipToMovie)
        ScissorToMovie(doc);
    DrawSeeds(doc, view.m_nCurFrame);
    glDisable(GL_SCISSOR_TEST);
    if (view.m_nTool == ToolDrawPath && !view.m_newPathX.empty())
        DrawNewPath(view);
    DrawFrameCounter(doc, view);
    glFinish(); // the host shows the finished picture
}

void CStageRenderer::RenderMovieFrame(const CTalvexDoc& doc, double time, bool bTransparent, const CLoopPasses& loop)
{
    const CRenderGuard guard;
    if (!guard.Entered())
        return;
    m_bTransparent = bTransparent;
    if (!bTransparent) {
        ClearStage(doc);
        DrawClippedSeeds(doc, time, loop);
        glFinish();
        return;
    }
    // Seeds over nothing: the alpha channel adds up coverage ("over"), so the picture
    // holds premultiplied colours that composite over any footage.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RestoreBlend();
    DrawClippedSeeds(doc, time, loop);
    m_bTransparent = false;
    RestoreBlend();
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
    const auto clamp = [](double v) { return static_cast<GLint>(std::clamp(std::lround(v), -(1L << 24), 1L << 24)); };
    glScissor(clamp(left), clamp(bottom), std::max(clamp(right) - clamp(left), 0), std::max(clamp(top) - clamp(bottom), 0));
    glEnable(GL_SCISSOR_TEST);
}

void CStageRenderer::DrawStageGrid(const CTalvexDoc& doc, const CViewTransform& transform, bool bGrid)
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
        if (IsObjectHidden(object))
            continue;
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

    // Keys: the key polygon, then anchors as diamonds and control points as squares; a
    // locked object's keys are grey, as no tool picks them.
    for (const auto& pObject : doc.m_objects) {
        const CTxObject& object = *pObject;
        if (IsObjectHidden(object))
            continue;
        const bool bLocked = IsObjectLocked(object);
        m_lines.SetColor(0, 0, 0);
        m_lines.SetWidth(1.0f);
        for (int k = 0; k + 1 < object.GetKeyCount(); ++k)
            m_lines.AddSegment(object.GetKeyX(k), object.GetKeyY(k), object.GetKeyX(k + 1), object.GetKeyY(k + 1), kFrameZ);
        for (int k = 0; k < object.GetKeyCount(); ++k) {
            const double x = object.GetKeyX(k);
            const double y = object.GetKeyY(k);
            const bool bAnchor = k % 3 == 0;
            if (bLocked)
                m_lines.SetColor(0.6, 0.6, 0.6);
            else if (bAnchor)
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

void CStageRenderer::DrawClippedSeeds(const CTalvexDoc& doc, double time, const CLoopPasses& loop)
{
    // Within the scissor box that the movie projection set.
    glEnable(GL_SCISSOR_TEST);
    if (loop.length <= 0) {
        DrawSeeds(doc, time);
    } else {
        // The earlier moments in front: drawn first where the depth test keeps the first,
        // last where smooth seeds lie over what was drawn before.
        const int passes = time > loop.last ? 1 : static_cast<int>((loop.last - time) / loop.length) + 1;
        std::size_t leftOut = 0;
        for (int n = 0; n < passes; ++n) {
            DrawSeeds(doc, time + (m_edges == EEdges::Exact ? n : passes - 1 - n) * loop.length);
            leftOut += m_nLeftOutSeeds;
        }
        m_nLeftOutSeeds = leftOut;
    }
    glDisable(GL_SCISSOR_TEST);
}

void CStageRenderer::DrawSeeds(const CTalvexDoc& doc, double time)
{
    m_seedMesh.Clear();
    m_nFrameVertices = 0;
    m_nLeftOutSeeds = 0;
    if (m_edges == EEdges::Smooth) {
        DrawSmoothSeeds(doc, time);
        return;
    }
    // Vector seeds of consecutive objects go out in one draw call; the order of objects,
    // and so the stacking, stays.
    m_clouds.Build(doc, time);
    for (const CDrawnCloud& cloud : m_clouds.Clouds()) {
        const CTxObject& object = *cloud.object;
        // An object without a path or records has nothing to show.
        if (!object.HasTimeline() || object.GetDrawnSeedCount() == 0)
            continue;
        const CObjectLook look = CObjectLook::Of(object);
        if (!look.ShowsSeeds(object, WholeFrame(cloud.LocalTime(time))))
            continue;
        // The halos first, writing no depth, so that the object's seeds (even where a
        // picture is clear) lie over them; then the first drawn lies in front: the
        // seeds, then their trail from the newest copy back.
        cloud.GetSeedStates(time, m_states, m_nextStates);
        if (look.HasHalo()) {
            DrawSeedMesh();
            DrawExactHalos(object, look);
        }
        DrawExactSeeds(object, look);
        for (int copy = 1; copy <= look.trailCopies; ++copy) {
            cloud.GetTrailStates(time, copy, look, m_states, m_nextStates);
            DrawExactSeeds(object, look);
        }
    }
    DrawSeedMesh();
}

void CStageRenderer::DrawExactSeeds(const CTxObject& object, const CObjectLook& look)
{
    if (!object.m_bVectorSeed) {
        DrawSeedMesh();
        DrawTexturedSeeds(object, look);
    } else if (look.blend == ESeedBlend::Normal) {
        AddVectorSeeds(object, look);
    } else {
        // Seeds that add up must not hide each other: no depth written.
        DrawSeedMesh();
        AddVectorSeeds(object, look);
        glDepthMask(GL_FALSE);
        SetBlend(look.blend, look.blend == ESeedBlend::Screen);
        DrawSeedMesh();
        RestoreBlend();
        glDepthMask(GL_TRUE);
    }
}

void CStageRenderer::DrawExactHalos(const CTxObject& object, const CObjectLook& look)
{
    // Behind what is drawn (the depth test) and hiding nothing drawn later; a halo is
    // smooth in both modes.
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    SetTextureSampling(GL_CLAMP_TO_EDGE, GL_LINEAR);
    SetBlend(look.blend, true);
    m_halos.Draw(m_states, look, HaloPlace(object));
    RestoreBlend();
    glDepthMask(GL_TRUE);
    SetTextureSampling(GL_REPEAT, GL_NEAREST);
    glDisable(GL_TEXTURE_2D);
}

CHaloPlace CStageRenderer::HaloPlace(const CTxObject& object)
{
    // A picture hangs below its position, 20 units square at scale 1.
    if (!object.m_bVectorSeed)
        return {10, -10, 10, true};
    // A shape's bounds at scale 1, from its triangles: x = ax + bx, y = -c.
    m_haloTriangles.Build(object.m_seedShape, 1, 1);
    if (m_haloTriangles.VertexCount() == 0)
        return {};
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (std::size_t v = 0; v < m_haloTriangles.VertexCount(); ++v) {
        const double x = m_haloTriangles.m_ax[v] + m_haloTriangles.m_bx[v], y = -m_haloTriangles.m_c[v];
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
    return {(left + right) / 2, (bottom + top) / 2, std::max(right - left, top - bottom) / 2, false};
}

void CStageRenderer::FitSeedsInFrame(std::size_t verticesPerSeed)
{
    if (verticesPerSeed == 0)
        return;
    const std::size_t fit = (kMaxSeedVerticesPerFrame - m_nFrameVertices) / verticesPerSeed;
    if (fit < m_states.Count()) {
        m_nLeftOutSeeds += m_states.Count() - fit;
        m_states.Truncate(fit);
    }
    m_nFrameVertices += m_states.Count() * verticesPerSeed;
}

void CStageRenderer::AddVectorSeeds(const CTxObject& object, const CObjectLook& look)
{
    // Seeds of their own scale and turn place the shape at scale 1 each.
    if (m_states.IsUniform())
        m_shapeTriangles.Build(object.m_seedShape, m_states.m_frameScaleX, m_states.m_frameScaleY);
    else
        m_shapeTriangles.Build(object.m_seedShape, 1, 1);
    FitSeedsInFrame(m_shapeTriangles.VertexCount());
    m_seedMesh.Append(m_shapeTriangles, m_states, look.blend == ESeedBlend::Screen);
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

std::string CStageRenderer::LeftOutMessage() const
{
    std::string message = m_nLeftOutSeeds > 0 ? LeftOutSeedsMessage(m_nLeftOutSeeds) : std::string();
    if (const std::size_t spawned = m_clouds.LeftOutSpawnedSeeds()) {
        if (!message.empty())
            message += ' ';
        message += CDrawnClouds::LeftOutSpawnedSeedsMessage(spawned);
    }
    return message;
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

void CStageRenderer::SetBlend(ESeedBlend blend, bool bPremultiplied) const
{
    const GLenum source = bPremultiplied ? GL_ONE : GL_SRC_ALPHA;
    GLenum colorSource = source, colorTarget = GL_ONE_MINUS_SRC_ALPHA;
    if (blend == ESeedBlend::Add)
        colorTarget = GL_ONE;
    else if (blend == ESeedBlend::Screen) // c = s + d - s d, s premultiplied
        colorSource = GL_ONE_MINUS_DST_COLOR, colorTarget = GL_ONE;
    // Over nothing, the alpha channel adds up coverage ("over") in every mode.
    if (m_bTransparent)
        glBlendFuncSeparate(colorSource, colorTarget, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(colorSource, colorTarget, source, colorTarget);
}

void CStageRenderer::RestoreBlend() const
{
    SetBlend(ESeedBlend::Normal, false);
}

const unsigned char* CStageRenderer::SeedPicture(const CTxObject& object, bool bPremultiplied)
{
    // A buffer shorter than its size announces (an image size changed without a rebuilt
    // picture) is padded with transparent pixels.
    const int side = std::max(object.m_nImageSize, 0);
    const std::size_t bytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
    if (!bPremultiplied && object.m_pImageBits.size() >= bytes)
        return object.m_pImageBits.data();
    m_texture.assign(bytes, 0);
    const std::size_t available = std::min(bytes, object.m_pImageBits.size());
    for (std::size_t p = 0; p + 3 < available; p += 4) {
        const unsigned char* in = &object.m_pImageBits[p];
        const unsigned alpha = bPremultiplied ? in[3] : 255;
        for (int c = 0; c < 3; ++c)
            m_texture[p + c] = static_cast<unsigned char>((in[c] * alpha + 127) / 255);
        m_texture[p + 3] = in[3];
    }
    return m_texture.data();
}

namespace {

// Each pixel of `rgba` (side x side) the mean of a 2 x 2 block of the picture before.
void HalvePicture(std::vector<unsigned char>& rgba, int& side, std::vector<unsigned char>& scratch)
{
    const int half = (side + 1) / 2;
    scratch.assign(static_cast<std::size_t>(half) * half * 4, 0);
    const auto at = [&](int x, int y, int c) {
        return rgba[(static_cast<std::size_t>(std::min(y, side - 1)) * side + std::min(x, side - 1)) * 4 + c];
    };
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c)
                scratch[(static_cast<std::size_t>(y) * half + x) * 4 + c] = static_cast<unsigned char>(
                    (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
    rgba.swap(scratch);
    side = half;
}

// The picture with a border of one transparent pixel around it.
void PadPicture(const std::vector<unsigned char>& rgba, int side, std::vector<unsigned char>& padded)
{
    const std::size_t stride = static_cast<std::size_t>(side) + 2;
    padded.assign(stride * stride * 4, 0);
    for (int y = 0; y < side; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(y) * side * 4], static_cast<std::size_t>(side) * 4,
                    &padded[((y + 1) * stride + 1) * 4]);
}

} // namespace

void CStageRenderer::DrawTexturedSeeds(const CTxObject& object, const CObjectLook& look)
{
    // One upload per object and frame; every seed of the object shows the same picture.
    const bool bPremultiplied = look.blend == ESeedBlend::Screen;
    const int side = std::max(object.m_nImageSize, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, SeedPicture(object, bPremultiplied));

    // One quad per seed, hanging below its position (turned about its middle); later
    // seeds lie nearer.
    FitSeedsInFrame(4);
    const std::size_t count = m_states.Count();
    const bool bSeedColors = look.bTint && !m_states.IsUniform();
    constexpr float kCorners[4][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}};
    m_quadVertices.resize(count * 4 * 3);
    m_quadTexCoords.resize(count * 4 * 2);
    m_quadColors.resize(bSeedColors ? count * 4 * 4 : 0);
    float* vertex = m_quadVertices.data();
    float* texCoord = m_quadTexCoords.data();
    float* seedColor = m_quadColors.data();
    for (std::size_t k = 0; k < count; ++k) {
        const double px = m_states.m_x[k];
        const double py = m_states.m_y[k];
        // The corners about the picture's middle, which a turn keeps in place: unturned,
        // the picture hangs below its position as the format places it.
        const double halfW = 10 * m_states.ScaleX(k), halfH = 10 * m_states.ScaleY(k);
        const float z = -static_cast<float>(k) * 0.1f;
        const double xs[4] = {-halfW, -halfW, halfW, halfW};
        const double ys[4] = {-halfH, halfH, halfH, -halfH};
        double cosA = 1, sinA = 0;
        m_states.Turn(k, cosA, sinA);
        // A colour of its own only where the seeds each have one.
        const auto shown = !bSeedColors ? m_states.m_frameColor
                           : bPremultiplied ? PremultipliedColor(m_states.m_color[k])
                                            : m_states.m_color[k];
        for (int c = 0; c < 4; ++c) {
            *vertex++ = static_cast<float>(px + (halfW + (xs[c] * cosA - ys[c] * sinA)));
            *vertex++ = static_cast<float>(py + (-halfH + (xs[c] * sinA + ys[c] * cosA)));
            *vertex++ = z;
            *texCoord++ = kCorners[c][0];
            *texCoord++ = kCorners[c][1];
            for (int i = 0; bSeedColors && i < 4; ++i)
                *seedColor++ = shown[i] / 255.0f;
        }
    }

    // Untinted, the light makes the quad opaque white: the picture shows its own colours.
    if (bSeedColors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, m_quadColors.data());
    } else if (look.bTint) {
        const auto shown = bPremultiplied ? PremultipliedColor(m_states.m_frameColor) : m_states.m_frameColor;
        glColor4ub(shown[0], shown[1], shown[2], shown[3]);
    } else {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
    const bool bBlended = look.blend != ESeedBlend::Normal;
    if (bBlended) {
        glDepthMask(GL_FALSE);
        SetBlend(look.blend, bPremultiplied);
    }
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_quadVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_quadTexCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(count * 4));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    if (bBlended) {
        RestoreBlend();
        glDepthMask(GL_TRUE);
    }
}

void CStageRenderer::DrawSmoothSeeds(const CTalvexDoc& doc, double time)
{
    // Device pixels per scene unit, for masks as sharp as the view.
    GLfloat projection[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_dPixelsX = projection[0] * viewport[2] / 2.0;
    m_dPixelsY = projection[5] * viewport[3] / 2.0;

    // The seeds that fit, chosen in document order as the exact drawing does; each
    // smooth seed is one square (four vertices at most), and so is each of its trail
    // copies and its halo.
    m_drawnObjects.clear();
    m_clouds.Build(doc, time);
    for (const CDrawnCloud& cloud : m_clouds.Clouds()) {
        const CTxObject& object = *cloud.object;
        if (!object.HasTimeline() || object.GetDrawnSeedCount() == 0)
            continue;
        // Read once a frame; a hidden object takes no share of the seeds that fit.
        const CObjectLook look = CObjectLook::Of(object);
        if (look.bHidden)
            continue;
        const auto seeds = static_cast<std::size_t>(object.GetDrawnSeedCount());
        const auto squares = static_cast<std::size_t>(1 + look.trailCopies + look.HasHalo());
        const std::size_t fit = std::min(seeds, (kMaxSeedVerticesPerFrame - m_nFrameVertices) / (4 * squares));
        m_nLeftOutSeeds += seeds - fit;
        m_nFrameVertices += fit * 4 * squares;
        m_drawnObjects.push_back({cloud, fit, look});
    }

    // Back to front: in the exact drawing an earlier object covers a later one, and
    // picture seeds lie nearer than vector seeds.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    SetTextureSampling(GL_CLAMP_TO_EDGE, GL_LINEAR);
    m_visibleLeft = (-1 - projection[12]) / projection[0];
    m_visibleRight = (1 - projection[12]) / projection[0];
    m_visibleBottom = (-1 - projection[13]) / projection[5];
    m_visibleTop = (1 - projection[13]) / projection[5];
    GLfloat pointSizes[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
    m_dMaxPointSize = pointSizes[1];
    // Point sprites take texture coordinates 0 to 1 across, as quads do.
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    for (const bool bVector : {true, false}) {
        // Without the program, smooth vector seeds cannot be drawn.
        if (bVector && !m_spriteProgram.Prepare())
            continue;
        for (auto drawn = m_drawnObjects.rbegin(); drawn != m_drawnObjects.rend(); ++drawn) {
            const CTxObject& object = *drawn->cloud.object;
            if (static_cast<bool>(object.m_bVectorSeed) != bVector)
                continue;
            const CObjectLook& look = drawn->look;
            if (!look.ShowsSeeds(object, WholeFrame(drawn->cloud.LocalTime(time))))
                continue;
            SetBlend(look.blend, true);
            const auto drawSeeds = [&] {
                m_states.Truncate(drawn->seeds);
                if (bVector)
                    DrawSmoothVectorSeeds(object);
                else
                    DrawSmoothTexturedSeeds(object, look);
            };
            // Back to front: the halos, the trail from its oldest copy on, the seeds (the
            // seeds' states held aside while the trail is drawn).
            drawn->cloud.GetSeedStates(time, m_states, m_nextStates);
            if (look.HasHalo()) {
                m_states.Truncate(drawn->seeds);
                CSeedSpriteProgram::Release();
                m_halos.Draw(m_states, look, HaloPlace(object));
            }
            if (look.trailCopies > 0) {
                std::swap(m_states, m_heldStates);
                for (int copy = look.trailCopies; copy >= 1; --copy) {
                    drawn->cloud.GetTrailStates(time, copy, look, m_states, m_nextStates);
                    drawSeeds();
                }
                std::swap(m_states, m_heldStates);
            }
            drawSeeds();
        }
        CSeedSpriteProgram::Release();
    }
    RestoreBlend();
    SetTextureSampling(GL_REPEAT, GL_NEAREST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

namespace {

// A colour of bytes as GL's floats, times its alpha.
std::array<float, 4> PremultipliedFloats(const std::array<std::uint8_t, 4>& rgba)
{
    const float alpha = rgba[3] / 255.0f;
    return {rgba[0] / 255.0f * alpha, rgba[1] / 255.0f * alpha, rgba[2] / 255.0f * alpha, alpha};
}

void SetPremultipliedColor(const std::array<std::uint8_t, 4>& rgba)
{
    glColor4fv(PremultipliedFloats(rgba).data());
}

} // namespace

void CStageRenderer::DrawSeedSquares(const CSeedSquare& square, bool bFirstInFront, bool bSeedColors)
{
    if (!m_states.IsUniform()) {
        DrawTurnedSeedSquares(square, bFirstInFront, bSeedColors);
        return;
    }
    const std::size_t count = m_states.Count();
    const auto seed = [&](std::size_t n) { return bFirstInFront ? count - 1 - n : n; };
    const double pixels = 2 * std::abs(square.halfX) * m_dPixelsX;
    const bool bPoints = square.halfX * m_dPixelsX == std::abs(square.halfY) * m_dPixelsY && pixels <= m_dMaxPointSize;
    // Points are the cheapest squares, but GL drops a point whose centre lies outside the
    // view: such seeds are quads.
    m_pointVertices.clear();
    m_quadVertices.clear();
    m_quadTexCoords.clear();
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = seed(n);
        const double x = m_states.m_x[k] + square.middleX, y = m_states.m_y[k] + square.middleY;
        if (bPoints && x >= m_visibleLeft && x <= m_visibleRight && y >= m_visibleBottom && y <= m_visibleTop) {
            m_pointVertices.push_back(static_cast<float>(x));
            m_pointVertices.push_back(static_cast<float>(y));
            continue;
        }
        // Texture coordinates 0 to 1 from the corner at (-halfX, -halfY).
        constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : kCorners) {
            m_quadVertices.push_back(static_cast<float>(x + (2 * corner[0] - 1) * square.halfX));
            m_quadVertices.push_back(static_cast<float>(y + (2 * corner[1] - 1) * square.halfY));
            m_quadTexCoords.push_back(corner[0]);
            m_quadTexCoords.push_back(corner[1]);
        }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    if (!m_quadVertices.empty()) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, m_quadVertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, m_quadTexCoords.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_quadVertices.size() / 2));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (!m_pointVertices.empty()) {
        // Point sprites count texture rows as the quads do: from the corner at -halfY.
        glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, square.halfY > 0 ? GL_LOWER_LEFT : GL_UPPER_LEFT);
        glPointSize(static_cast<GLfloat>(pixels));
        glEnable(GL_POINT_SPRITE);
        glVertexPointer(2, GL_FLOAT, 0, m_pointVertices.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(m_pointVertices.size() / 2));
        glDisable(GL_POINT_SPRITE);
        glPointSize(1);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void CStageRenderer::DrawTurnedSeedSquares(const CSeedSquare& square, bool bFirstInFront, bool bSeedColors)
{
    const std::size_t count = m_states.Count();
    // A pixel more on every side, so that a smaller seed keeps its soft edge; the texture
    // coordinates run on beyond 0 and 1 into what clamps to nothing.
    const double margin = std::max(1 / m_dPixelsX, 1 / m_dPixelsY);
    m_quadVertices.clear();
    m_quadTexCoords.clear();
    m_quadColors.clear();
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = bFirstInFront ? count - 1 - n : n;
        const double ratioX = m_states.m_scaleX[k] / square.scaleX, ratioY = m_states.m_scaleY[k] / square.scaleY;
        const double halfX = square.halfX * ratioX, halfY = square.halfY * ratioY;
        if (!(std::abs(halfX) > 0 && std::abs(halfY) > 0 && std::abs(halfX) + std::abs(halfY) < 1e12))
            continue; // nothing to see, or not a number
        const double growX = 1 + margin / std::abs(halfX), growY = 1 + margin / std::abs(halfY);
        const double middleX = square.middleX * ratioX, middleY = square.middleY * ratioY;
        double cosA = 1, sinA = 0;
        m_states.Turn(k, cosA, sinA);
        // The point the turn keeps in place: the seed's position, or the middle.
        const double pivotX = square.bTurnsAboutMiddle ? middleX : 0, pivotY = square.bTurnsAboutMiddle ? middleY : 0;
        constexpr double kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : kCorners) {
            const double x = middleX - pivotX + corner[0] * halfX * growX;
            const double y = middleY - pivotY + corner[1] * halfY * growY;
            const double baseX = m_states.m_x[k] + pivotX, baseY = m_states.m_y[k] + pivotY;
            m_quadVertices.push_back(static_cast<float>(baseX + x * cosA - y * sinA));
            m_quadVertices.push_back(static_cast<float>(baseY + x * sinA + y * cosA));
            m_quadTexCoords.push_back(static_cast<float>(0.5 + 0.5 * corner[0] * growX));
            m_quadTexCoords.push_back(static_cast<float>(0.5 + 0.5 * corner[1] * growY));
            if (!bSeedColors)
                continue;
            const auto premultiplied = PremultipliedFloats(m_states.m_color[k]);
            m_quadColors.insert(m_quadColors.end(), premultiplied.begin(), premultiplied.end());
        }
    }
    if (m_quadVertices.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (bSeedColors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, m_quadColors.data());
    }
    glVertexPointer(2, GL_FLOAT, 0, m_quadVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_quadTexCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_quadVertices.size() / 2));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void CStageRenderer::LargestSeedScale(double& sx, double& sy) const
{
    sx = std::abs(m_states.m_frameScaleX);
    sy = std::abs(m_states.m_frameScaleY);
    if (m_states.IsUniform())
        return;
    sx = sy = 0;
    for (std::size_t k = 0; k < m_states.Count(); ++k) {
        sx = std::max(sx, std::abs(m_states.m_scaleX[k]));
        sy = std::max(sy, std::abs(m_states.m_scaleY[k]));
    }
}

namespace {

// The one ellipse of a shape that holds nothing else that is drawn: most seeds are one
// circle, and the sprite program draws an ellipse without a mask.
const CTxShape* SingleEllipse(const CTxShape& shape)
{
    const bool bSingle = shape.GetElementCount(EShapeElement::Ellipse) == 1
                         && shape.GetElementCount(EShapeElement::Rectangle) == 0 && shape.m_polygons.empty();
    return bSingle ? &shape : nullptr;
}

} // namespace

void CStageRenderer::DrawSmoothVectorSeeds(const CTxObject& object)
{
    // Uniform seeds at the frame's scale; varied ones from the square of the largest.
    double sx = m_states.m_frameScaleX, sy = m_states.m_frameScaleY;
    if (!m_states.IsUniform())
        LargestSeedScale(sx, sy);
    double middleX = 0, middleY = 0, side = 0; // the square's middle and side, in scene units
    if (const CTxShape* ellipse = SingleEllipse(object.m_seedShape)) {
        const double x1 = ellipse->m_ellipseX1[0], x2 = ellipse->m_ellipseX2[0];
        const double y1 = ellipse->m_ellipseY1[0], y2 = ellipse->m_ellipseY2[0];
        const double rx = std::abs((x2 - x1) * sx) * 0.5 * m_dPixelsX, ry = std::abs((y2 - y1) * sy) * 0.5 * m_dPixelsY;
        const double pixels = std::ceil(2 * std::max(rx, ry)) + 2;
        if (!(pixels < 1e7) || rx == 0 || ry == 0) // nothing to see, not a number, or beyond any view
            return;
        middleX = (x1 + x2 - 2.0 * SHAPE_BIAS) * sx * 0.5;
        middleY = -(y1 + y2 - 2.0 * SHAPE_BIAS) * sy * 0.5;
        side = pixels / m_dPixelsX;
        m_spriteProgram.UseEllipse(static_cast<float>(pixels / rx), static_cast<float>(pixels / ry));
    } else {
        m_shapeTriangles.Build(object.m_seedShape, sx, sy);
        m_mask.Build(m_shapeTriangles, m_dPixelsX, m_dPixelsY);
        if (m_mask.IsEmpty())
            return;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, m_mask.Side(), m_mask.Side(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     m_mask.Coverage().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        middleX = (m_mask.Left() + m_mask.Right()) / 2;
        middleY = (m_mask.Bottom() + m_mask.Top()) / 2;
        side = m_mask.Right() - m_mask.Left();
        m_spriteProgram.UseMask();
    }
    SetPremultipliedColor(m_states.m_frameColor);
    // The first seed lies in front: drawn last.
    DrawSeedSquares({middleX, middleY, side / 2, side / 2, sx, sy}, true, true);
}

void CStageRenderer::DrawSmoothTexturedSeeds(const CTxObject& object, const CObjectLook& look)
{
    int side = std::max(object.m_nImageSize, 0);
    if (side == 0)
        return;
    double sx = m_states.m_frameScaleX, sy = m_states.m_frameScaleY;
    if (!m_states.IsUniform())
        LargestSeedScale(sx, sy);
    // Premultiplied, so that filtering mixes no colour of transparent pixels in; halved
    // while it stays at least as large as drawn, so that a shrunken picture does not
    // flicker; and with a border of nothing, so that its edges fade over a pixel.
    SeedPicture(object, true); // into m_texture: a premultiplied picture is always a copy
    const double drawn = 20 * std::max(std::abs(sx * m_dPixelsX), std::abs(sy * m_dPixelsY));
    while (side >= 2 && side / 2 >= drawn)
        HalvePicture(m_texture, side, m_scratch);
    PadPicture(m_texture, side, m_scratch);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side + 2, side + 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_scratch.data());
    const double texelX = 20 * sx / side, texelY = 20 * sy / side;
    if (look.bTint)
        SetPremultipliedColor(m_states.m_frameColor);
    else
        glColor4f(1, 1, 1, 1);
    // Later seeds lie in front. The picture's first row lies along the top edge.
    const double halfX = 10 * sx + texelX, halfY = 10 * sy + texelY;
    DrawSeedSquares({10 * sx, -10 * sy, halfX, -halfY, sx, sy, true}, false, look.bTint);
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
