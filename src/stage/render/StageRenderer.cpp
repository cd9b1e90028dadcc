// The frame driver: GL state and projections, a frame's order of drawing, blending and
// the seeds' pictures. The drawings themselves: ExactSeeds.cpp, SmoothSeeds.cpp and
// StageOverlay.cpp.
#include "stage/render/StageRenderer.h"

#include "model/TalvexDoc.h"
#include "stage/render/RenderSupport.h"

#include <algorithm>
#include <string>

namespace {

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
    UpdateProjection(CViewTransform::OfMovieFit(fit));
    // Seeds outside the movie stay out of the margins.
    const auto box = fit.MovieBox();
    glScissor(box[0], box[1], box[2], box[3]);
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
        if (!look.ShowsSeedsAt(object, cloud.LocalTime(time)))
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

std::string CStageRenderer::LeftOutSeedsMessage(std::size_t seeds)
{
    return "Some seeds are not drawn: one frame would need more than " + std::to_string(kMaxSeedVerticesPerFrame)
           + " vertices (too many seeds, or seed shapes of many elements), so " + std::to_string(seeds)
           + " seeds are left out; the scene itself is kept as it is.";
}

std::string CStageRenderer::LeftOutMessage() const
{
    std::string message = m_nLeftOutSeeds > 0 ? LeftOutSeedsMessage(m_nLeftOutSeeds) : std::string();
    const CDrawnClouds& clouds = m_edges == EEdges::Smooth ? m_smooth.Clouds() : m_clouds;
    if (const std::size_t spawned = clouds.LeftOutSpawnedSeeds()) {
        if (!message.empty())
            message += ' ';
        message += CDrawnClouds::LeftOutSpawnedSeedsMessage(spawned);
    }
    return message;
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
