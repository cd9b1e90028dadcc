#pragma once

#include <QImage>
#include <QOpenGLContext>
#include <QWindow>

#include <functional>

// The native window the stage is drawn into and presented from, with its own GL
// context: a frame is swapped straight to the display, never composed into the main
// window's picture. It takes no input and never focus; the pointer and the keys reach
// the widget it lies in.
class CStageSurface : public QWindow
{
    Q_OBJECT

public:
    CStageSurface();
    ~CStageSurface() override;

    // Set by the owner: once on the fresh context, and for every picture; both with the
    // context current.
    std::function<void()> m_initialize;
    std::function<void()> m_paint;

    // Draws and presents a picture now, when the window shows.
    void Render();
    // Draws a picture when the event loop is next free, unless Render has drawn one by
    // then: many requests, one picture, never one after a newer.
    void RequestRender();
    // The picture that Render would present, read back instead.
    QImage Grab();

    // Makes the context current on this window, creating it first; false when the
    // window has no native handle yet or the context cannot be made or used.
    bool MakeCurrent();
    void DoneCurrent();
    // Null until the first MakeCurrent; invalid when it could not be created.
    const QOpenGLContext* Context() const { return m_pContext.get(); }

signals:
    // A picture reached the display.
    void FrameShown();

protected:
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PaintNow();

    std::unique_ptr<QOpenGLContext> m_pContext;
    bool m_bRenderRequested = false;
};
