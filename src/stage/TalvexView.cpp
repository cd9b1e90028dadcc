#include "TalvexView.h"

#include "Playback.h"
#include "model/TalvexDoc.h"
#include "toolkit/UserPrompts.h"

#include <QMouseEvent>

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QTimer>

CTalvexView::CTalvexView(CTalvexDoc& doc, CUserPrompts& prompts, QWidget* parent)
    : QOpenGLWidget(parent), m_doc(doc), m_prompts(prompts)
{
    // Double-buffered RGBA with depth, and the compatibility profile: the stage draws
    // with fixed-function OpenGL.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    setFormat(format);
    setMouseTracking(true);
    setAccessibleName("Stage");
    setFocusPolicy(Qt::StrongFocus);
}

CTalvexView::~CTalvexView()
{
    ReleaseStage();
}

void CTalvexView::ReleaseStage()
{
    m_playbackTimer.stop();
    if (context() && context()->isValid()) {
        makeCurrent();
        glDeleteLists(CStageRenderer::FONT_LIST_BASE, 255);
        doneCurrent();
    }
}

void CTalvexView::initializeGL()
{
    CStageRenderer::BuildGlyphLists();
    CStageRenderer::InitGlState();
}

void CTalvexView::showEvent(QShowEvent* event)
{
    QOpenGLWidget::showEvent(event);
    // The context is made when the view is first shown; say so once if it could not be.
    QTimer::singleShot(0, this, &CTalvexView::CheckContext);
}

void CTalvexView::CheckContext()
{
    if (m_bContextChecked || !isVisible())
        return;
    m_bContextChecked = true;
    if (!context())
        m_prompts.Notify("ChoosePixelFormat failed");
    else if (!context()->isValid())
        m_prompts.Notify("SetPixelFormat failed");
}

void CTalvexView::resizeGL(int width, int height)
{
    m_view.m_transform.m_nOuterWidth = m_view.m_transform.m_nClientWidth = width;
    m_view.m_transform.m_nOuterHeight = m_view.m_transform.m_nClientHeight = height;
    switch (m_sizeTracker.OnSize(width, height)) {
    case CViewSizeTracker::EAction::ResetAndRender:
        m_view.m_transform.Reset();
        break;
    case CViewSizeTracker::EAction::RepaintAndRender:
    case CViewSizeTracker::EAction::Render:
    case CViewSizeTracker::EAction::Ignore:
        break;
    }
    // The widget repaints itself after every resize.
}

void CTalvexView::paintGL()
{
    CStageRenderer::UpdateProjection(m_view.m_transform, devicePixelRatioF());
    m_renderer.RenderFrame(m_doc, m_view);
}

void CTalvexView::RenderFrame()
{
    // Synchronous, so the picture shows the state of this moment (playback advances
    // the frame right after drawing it).
    repaint();
}

void CTalvexView::ResetView()
{
    m_view.m_transform.Reset();
    RenderFrame();
}

void CTalvexView::SetTool(StageTool tool)
{
    m_view.m_nTool = tool;
    emit ToolChanged(tool);
}

void CTalvexView::OnPlay()
{
    m_view.m_bPlaying = !m_view.m_bPlaying;
    if (m_view.m_bPlaying)
        m_playbackTimer.start(kPlaybackPeriodMs, this);
    else
        m_playbackTimer.stop();
    emit PlayingChanged(m_view.m_bPlaying);
}

void CTalvexView::StopPlayback()
{
    if (!m_view.m_bPlaying)
        return;
    m_view.m_bPlaying = false;
    m_playbackTimer.stop();
    emit PlayingChanged(false);
}

void CTalvexView::timerEvent(QTimerEvent* event)
{
    RenderFrame();
    Playback::Advance(m_view, m_doc.m_nLength);
    QOpenGLWidget::timerEvent(event);
}

void CTalvexView::OnRewind()
{
    m_view.m_nCurFrame = 0;
    RenderFrame();
}

void CTalvexView::OnForward()
{
    if (Playback::Forward(m_view, m_doc.m_nLength))
        RenderFrame();
}

void CTalvexView::OnBackward()
{
    if (Playback::Backward(m_view, m_doc.m_nLength))
        RenderFrame();
}

void CTalvexView::OnDocumentReplaced()
{
    m_view.m_nSelObject = -1;
    m_nSelKey = -1;
    RenderFrame();
}

void CTalvexView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        StopPlayback();
    QOpenGLWidget::mousePressEvent(event);
}

void CTalvexView::mouseMoveEvent(QMouseEvent* event)
{
    m_view.m_ptLast = {event->position().toPoint().x(), event->position().toPoint().y()};
    QOpenGLWidget::mouseMoveEvent(event);
}
