/*
 * Renders a picture into an offscreen framebuffer with depth, kept between calls and remade only
 * when the size changes, then stretches it with linear filtering onto the current context's
 * default framebuffer.
 */
#include "stage/ReducedFrame.h"

#include <QOpenGLFramebufferObject>

CReducedFrame::CReducedFrame() = default;

CReducedFrame::~CReducedFrame() = default;

bool CReducedFrame::Draw(QSize size, QSize target, const std::function<void()>& paint)
{
    if (!m_pFramebuffer || m_pFramebuffer->size() != size)
        m_pFramebuffer = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
    if (!m_pFramebuffer->isValid() || !m_pFramebuffer->bind())
        return false;
    paint();
    m_pFramebuffer->release();
    // A null target means the context's default framebuffer. Release comes first so painting does
    // not read from the framebuffer it writes.
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, QRect(QPoint(), target), m_pFramebuffer.get(),
                                              QRect(QPoint(), size), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    return true;
}

void CReducedFrame::Release()
{
    m_pFramebuffer.reset();
}
