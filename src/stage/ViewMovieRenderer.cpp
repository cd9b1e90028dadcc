/*
 * Draws export frames offscreen with the stage surface's GL context: each Render makes that
 * context current, builds the framebuffer on first use at the fit's size, draws the document at
 * the given time and reads the pixels back into the picture. The destructor frees the GL objects
 * under the same context.
 */
#include "stage/ViewMovieRenderer.h"

#include "model/TalvexDoc.h"
#include "stage/render/MoviePicture.h"
#include "stage/StageSurface.h"

#include <QOpenGLFramebufferObject>

CViewMovieRenderer::CViewMovieRenderer(CStageSurface& surface, const CTalvexDoc& doc, bool bTransparent,
                                       const CMovieFit& fit, EEdges edges, const CLoopPasses& loop)
    : m_surface(surface), m_doc(doc), m_bTransparent(bTransparent), m_loop(loop), m_fit(fit)
{
    m_renderer.SetEdges(edges);
}

CViewMovieRenderer::~CViewMovieRenderer()
{
    // Nothing was ever drawn, so there are no GL objects to free and no context to make current.
    if (!m_framebuffer)
        return;
    m_surface.MakeCurrent();
    m_framebuffer.reset();
    m_renderer.ReleasePrograms(); // the view's context outlives this export
    m_surface.DoneCurrent();
}

bool CViewMovieRenderer::Render(double time, QImage& picture)
{
    // The view may have painted since the last frame: bind and project every time.
    if (!m_surface.MakeCurrent())
        return false;
    if (!m_framebuffer) {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        format.setInternalTextureFormat(0x8058); // GL_RGBA8
        m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(m_fit.width, m_fit.height, format);
    }
    // An invalid or unbindable framebuffer skips drawing, but the context is still released and
    // false is returned.
    bool bRendered = m_framebuffer->isValid() && m_framebuffer->bind();
    if (bRendered) {
        CStageRenderer::UpdateMovieProjection(m_fit);
        m_renderer.RenderMovieFrame(m_doc, time, m_bTransparent, m_loop);
        bRendered = ReadMoviePicture(m_fit.width, m_fit.height, m_bTransparent, m_readBack, picture);
        m_framebuffer->release();
    }
    m_surface.DoneCurrent();
    return bRendered;
}
