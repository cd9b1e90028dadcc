#pragma once

#include <QSize>

#include <functional>
#include <memory>

class QOpenGLFramebufferObject;

// A picture drawn at fewer pixels than the window has, then stretched over the window's
// framebuffer (filtered): playback that keeps its pace on a busy stage.
class CReducedFrame
{
public:
    CReducedFrame();
    ~CReducedFrame();

    // Paints into a framebuffer of `size` pixels and stretches it over `target` pixels of
    // the current context's own framebuffer. False when no framebuffer could be made.
    bool Draw(QSize size, QSize target, const std::function<void()>& paint);
    // Gives back the framebuffer while its context is current.
    void Release();

private:
    std::unique_ptr<QOpenGLFramebufferObject> m_pFramebuffer;
};
