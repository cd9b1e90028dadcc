/*
 * A native QWindow that owns an OpenGL context, paints through owner-supplied callbacks and
 * presents by swapping buffers. MakeCurrent creates the context on first use and runs m_initialize
 * only when creation and the first makeCurrent both succeed. RequestRender sets a flag and asks Qt
 * for an UpdateRequest, which renders only while the flag is set. Because Render clears the flag,
 * a direct Render in between absorbs the pending request. Grab paints the same picture but reads
 * it back instead of swapping.
 */
#include "stage/StageSurface.h"

#include <GL/gl.h>

namespace {

// Double-buffered RGBA with a depth buffer, compatibility profile: the stage draws with
// fixed-function OpenGL.
QSurfaceFormat StageFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    return format;
}

} // namespace

CStageSurface::CStageSurface()
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(StageFormat());
    setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

CStageSurface::~CStageSurface() = default;

bool CStageSurface::MakeCurrent()
{
    // handle() is null until the native window exists, so no context can be bound before then.
    if (!handle())
        return false;
    if (!m_pContext) {
        m_pContext = std::make_unique<QOpenGLContext>();
        m_pContext->setFormat(requestedFormat());
        if (m_pContext->create() && m_pContext->makeCurrent(this)) {
            if (m_initialize)
                m_initialize();
            return true;
        }
        // A context whose create() failed stays stored, so later calls return false through
        // isValid without trying again.
        return false;
    }
    return m_pContext->isValid() && m_pContext->makeCurrent(this);
}

void CStageSurface::DoneCurrent()
{
    if (m_pContext)
        m_pContext->doneCurrent();
}

void CStageSurface::PaintNow()
{
    if (m_paint)
        m_paint();
}

void CStageSurface::RequestRender()
{
    m_bRenderRequested = true;
    requestUpdate();
}

void CStageSurface::Render()
{
    m_bRenderRequested = false;
    if (!isExposed() || !MakeCurrent())
        return;
    PaintNow();
    m_pContext->swapBuffers(this);
    emit FrameShown();
}

QImage CStageSurface::Grab()
{
    if (!MakeCurrent())
        return {};
    PaintNow();
    const qreal ratio = devicePixelRatio();
    QImage picture(qRound(width() * ratio), qRound(height() * ratio), QImage::Format_RGBX8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The back buffer holds the picture just painted, because nothing was swapped.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    // glReadPixels fills rows from the bottom up, so the image is flipped to put the top row
    // first.
    return picture.mirrored();
}

void CStageSurface::exposeEvent(QExposeEvent*)
{
    Render();
}

bool CStageSurface::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        if (m_bRenderRequested)
            Render();
        return true;
    }
    return QWindow::event(event);
}
