#include "stage/TalvexView.h"

#include "model/TalvexDoc.h"
#include "stage/Playback.h"
#include "stage/ToolCommands.h"
#include "stage/ToolCursors.h"
#include "toolkit/CommandTable.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/Selection.h"
#include "toolkit/UserPrompts.h"

#include "stage/StageSurface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

CTalvexView::CTalvexView(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history, CUserPrompts& prompts,
                         QWidget* parent)
    : QWidget(parent), m_doc(doc), m_selection(selection), m_history(history), m_prompts(prompts),
      m_pSurface(new CStageSurface), m_pTool(CreateStageTool(m_view.m_nTool))
{
    // A frame goes from the surface to the display directly: a GL widget would have the
    // whole main window composed and swapped for every frame of playback.
    m_pSurface->m_initialize = [] {
        CStageRenderer::BuildGlyphLists();
        CStageRenderer::InitGlState();
    };
    m_pSurface->m_paint = [this] { PaintStage(); };
    connect(m_pSurface, &CStageSurface::FrameShown, this, &CTalvexView::FrameShown);
    m_pSurfaceHolder = QWidget::createWindowContainer(m_pSurface, this);
    m_pSurfaceHolder->setFocusPolicy(Qt::NoFocus);
    m_pSurfaceHolder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pSurfaceHolder->setAccessibleName("Stage picture");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName("Stage");
    // Shown by the view over an empty scene, never stored; clicks go through it. Only a
    // window of its own can lie over the native surface, and it must not make the
    // widgets around it native too (each would then be flushed on its own).
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    m_pEmptyHint = new QLabel(kEmptySceneHint, this);
    m_pEmptyHint->setObjectName("emptySceneHint");
    m_pEmptyHint->setAlignment(Qt::AlignCenter);
    m_pEmptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pEmptyHint->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_pEmptyHint->setAttribute(Qt::WA_NativeWindow);
    m_pEmptyHint->setStyleSheet("color: #40506a; background: #f4f6f9; padding: 6px 12px;");
    m_pEmptyHint->adjustSize();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(CursorForTool(m_view.m_nTool));
    connect(&m_selection, &CSelection::Changed, this, &CTalvexView::ShowSelection);
}

void CTalvexView::ShowSelection()
{
    // The picked key's object shows its path in red until the key is dropped.
    m_view.m_nSelObject = m_selection.Key() >= 0 ? m_selection.ObjectIndex() : -1;
    RequestFrame();
}

CTalvexView::~CTalvexView()
{
    ReleaseStage();
}

void CTalvexView::ReleaseStage()
{
    m_playbackTimer.stop();
    if (m_pSurface->Context() && m_pSurface->MakeCurrent()) {
        m_reducedFrame.Release();
        CStageRenderer::ReleaseGlResources();
        m_pSurface->DoneCurrent();
    }
}

void CTalvexView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The surface gets its native window when the view is first shown, and the context
    // with it; say so once if the context could not be made.
    QTimer::singleShot(0, this, &CTalvexView::CheckContext);
}

void CTalvexView::CheckContext()
{
    if (m_bContextChecked || !isVisible())
        return;
    m_bContextChecked = true;
    const bool bCurrent = m_pSurface->MakeCurrent();
    if (!m_pSurface->Context() || !m_pSurface->Context()->isValid())
        m_prompts.Notify("ChoosePixelFormat failed");
    else if (!bCurrent)
        m_prompts.Notify("SetPixelFormat failed");
}

void CTalvexView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pSurfaceHolder->setGeometry(rect());
    const int width = this->width(), height = this->height();
    m_view.m_transform.m_nOuterWidth = m_view.m_transform.m_nClientWidth = width;
    m_view.m_transform.m_nOuterHeight = m_view.m_transform.m_nClientHeight = height;
    switch (m_sizeTracker.OnSize(width, height)) {
    case CViewSizeTracker::EAction::ResetAndRender:
        ShowWholeMovie();
        break;
    case CViewSizeTracker::EAction::RepaintAndRender:
    case CViewSizeTracker::EAction::Render:
    case CViewSizeTracker::EAction::Ignore:
        break;
    }
    RequestFrame();
}

void CTalvexView::PaintStage()
{
    const double ratio = m_pSurface->devicePixelRatio();
    const auto paint = [this](double pixelRatio) {
        CStageRenderer::UpdateProjection(m_view.m_transform, pixelRatio);
        m_renderer.RenderFrame(m_doc, m_view);
    };
    const double scale = m_view.m_bPlaying ? m_playbackQuality.Scale() : 1.0;
    const CViewTransform& transform = m_view.m_transform;
    const QSize full(static_cast<int>(std::lround(transform.m_nOuterWidth * ratio)),
                     static_cast<int>(std::lround(transform.m_nOuterHeight * ratio)));
    const QSize reduced(std::max(1, static_cast<int>(std::lround(full.width() * scale))),
                        std::max(1, static_cast<int>(std::lround(full.height() * scale))));
    if (scale == 1.0 || !m_reducedFrame.Draw(reduced, full, [&] { paint(ratio * scale); }))
        paint(ratio);
    if (const std::string message = m_renderer.LeftOutMessage(); !message.empty() && !std::exchange(m_bToldLeftOutSeeds, true))
        emit Told(QString::fromStdString(message));
    m_sizeTracker.OnAppeared();
    const bool bEmpty = m_doc.m_objects.empty() && m_view.m_newPathX.empty();
    m_pEmptyHint->move((width() - m_pEmptyHint->width()) / 2, (height() - m_pEmptyHint->height()) / 2);
    m_pEmptyHint->setVisible(bEmpty);
    if (bEmpty)
        m_pSurface->lower(); // under the hint: the surface comes up when shown or resized
    emit Drawn();
}

void CTalvexView::RenderFrame()
{
    // Synchronous, so the picture shows the state of this moment (playback advances
    // the frame right after drawing it).
    m_pSurface->Render();
}

void CTalvexView::RequestFrame()
{
    // While playing, the next tick draws: a picture drawn between ticks would show the
    // frame after the one the timeline names.
    if (!m_view.m_bPlaying)
        m_pSurface->RequestRender();
}

void CTalvexView::SeekFrame(int f)
{
    const int frame = std::clamp(f, 0, LastMovieFrame(m_doc.m_nLength));
    if (frame == m_view.m_nCurFrame)
        return;
    m_view.m_nCurFrame = frame;
    RequestFrame();
    emit FrameChanged(frame);
}

void CTalvexView::ShowWholeMovie()
{
    // Centred, at zoom 1 when the movie fits, else zoomed out just enough.
    constexpr double kMargin = 8;
    CViewTransform& transform = m_view.m_transform;
    transform.Reset();
    const double across = transform.m_nClientWidth - 2 * kMargin, down = transform.m_nClientHeight - 2 * kMargin;
    if (across > 0 && down > 0)
        transform.m_dZoom = std::max({1.0, m_doc.m_nWidth / across, m_doc.m_nHeight / down});
}

void CTalvexView::ResetView()
{
    m_view.m_transform.Reset();
    RenderFrame();
}

void CTalvexView::SetEdges(EEdges edges)
{
    m_renderer.SetEdges(edges);
    RequestFrame();
}

void CTalvexView::SetGridShown(bool bShown)
{
    m_view.m_bShowGrid = bShown;
    RequestFrame();
}

void CTalvexView::SetClipToMovie(bool bClip)
{
    m_view.m_bClipToMovie = bClip;
    RequestFrame();
}

void CTalvexView::OnToolCommand(StageTool tool)
{
    m_view.m_nTool = tool;
    m_pTool = CreateStageTool(tool);
    setCursor(CursorForTool(tool));
    emit ToolChanged(tool);
    // Draw path keeps the points clicked so far; every other tool drops them.
    if (tool == ToolDrawPath)
        return;
    ClearNewPath();
    RenderFrame();
}

void CTalvexView::ClearNewPath()
{
    m_view.m_newPathX.clear();
    m_view.m_newPathY.clear();
}

void CTalvexView::OnPlay()
{
    if (m_view.m_bPlaying) {
        StopPlayback();
        return;
    }
    m_view.m_bPlaying = true;
    m_playbackQuality.Reset();
    m_playbackTimer.start(kPlaybackPeriodMs, Qt::PreciseTimer, this);
    emit PlayingChanged(true);
}

void CTalvexView::StopPlayback()
{
    if (!m_view.m_bPlaying)
        return;
    m_view.m_bPlaying = false;
    m_playbackTimer.stop();
    // A tick drew its frame, then advanced to the next: show the frame stopped at.
    RequestFrame();
    emit FrameChanged(m_view.m_nCurFrame);
    emit PlayingChanged(false);
}

void CTalvexView::timerEvent(QTimerEvent* event)
{
    // The timeline names the frame on the stage; the counter is a step ahead until the
    // next tick draws it, or until a stop shows it.
    emit FrameChanged(m_view.m_nCurFrame);
    QElapsedTimer drawing;
    drawing.start();
    RenderFrame();
    const bool bWasReduced = m_playbackQuality.IsReduced();
    m_playbackQuality.OnTick(static_cast<double>(drawing.nsecsElapsed()) * 1e-6);
    if (m_playbackQuality.IsReduced() && !bWasReduced)
        emit Told("Playback is drawn at reduced quality to keep its pace; a still frame is drawn in full.");
    Playback::Advance(m_view, m_doc.m_nLength);
    QWidget::timerEvent(event);
}

void CTalvexView::OnRewind()
{
    m_view.m_nCurFrame = 0;
    RenderFrame();
    emit FrameChanged(0);
}

void CTalvexView::OnForward()
{
    if (Playback::Forward(m_view, m_doc.m_nLength)) {
        RenderFrame();
        emit FrameChanged(m_view.m_nCurFrame);
    }
}

void CTalvexView::OnBackward()
{
    if (Playback::Backward(m_view, m_doc.m_nLength)) {
        RenderFrame();
        emit FrameChanged(m_view.m_nCurFrame);
    }
}

void CTalvexView::FinishGesture()
{
    if (!std::exchange(m_view.m_bDragging, false))
        return;
    m_pTool->OnLeftUp(*this);
    EndGestureStep();
    RenderFrame();
}

void CTalvexView::OnDocumentChanged(const CDocumentChange& change)
{
    if (change.scope == CDocumentChange::EScope::Saved)
        return;
    int frame = m_view.m_nCurFrame;
    if (change.scope == CDocumentChange::EScope::Replaced) {
        // The history starts over: a gesture still open belongs to the previous document.
        m_bGestureStep = false;
        m_view.m_bDragging = false;
        m_bToldLeftOutSeeds = false;
        frame = 0;
        ShowWholeMovie();
    }
    frame = std::clamp(frame, 0, LastMovieFrame(m_doc.m_nLength));
    RequestFrame();
    if (std::exchange(m_view.m_nCurFrame, frame) != frame || change.scope == CDocumentChange::EScope::Replaced)
        emit FrameChanged(frame);
}

namespace {

CWindowPoint WindowPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

const std::vector<CTalvexView::CStageKey>& CTalvexView::StageKeys()
{
    static const std::vector<CStageKey> keys {
        {Qt::Key_Space, ID_PLAY, &CTalvexView::OnPlay},
        {Qt::Key_Right, ID_FORWARD, &CTalvexView::OnForward},
        {Qt::Key_Left, ID_BACKWARD, &CTalvexView::OnBackward},
        {Qt::Key_Home, ID_REWIND, &CTalvexView::OnRewind},
    };
    return keys;
}

void CTalvexView::keyPressEvent(QKeyEvent* event)
{
    for (const CStageKey& key : StageKeys()) {
        if (event->key() == key.key && event->modifiers() == Qt::NoModifier) {
            (this->*key.handler)();
            return;
        }
    }
    if (event->key() == Qt::Key_End && event->modifiers() == Qt::NoModifier) {
        StopPlayback();
        SeekFrame(LastMovieFrame(m_doc.m_nLength));
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTalvexView::wheelEvent(QWheelEvent* event)
{
    // One notch of a common wheel zooms by a quarter, in when rolled away from the user.
    constexpr double kNotchFactor = 1.25;
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    const QPoint p = event->position().toPoint();
    ZoomAround(m_view, {p.x(), p.y()}, std::pow(kNotchFactor, -notches));
    RenderFrame();
    event->accept();
}

void CTalvexView::mousePressEvent(QMouseEvent* event)
{
    const CWindowPoint p = WindowPoint(event);
    if (event->button() == Qt::MiddleButton) {
        m_bMiddlePan = true;
        m_view.m_ptLast = p;
        return;
    }
    const QString toolName = FindCommand(CommandOfTool(m_view.m_nTool)).menuText;
    if (event->button() == Qt::LeftButton) {
        // A left gesture is one step: a drag from press to release, any other press on
        // its own, with whatever it opened.
        EndGestureStep();
        m_history.BeginStep(toolName);
        m_bGestureStep = true;
        StopPlayback();
        m_view.m_ptLast = m_view.m_ptZoomStart = m_view.m_ptZoomEnd = p;
        m_view.m_bDragging = true;
        m_selection.DropKey();
        const bool bDrags = m_pTool->DragsUntilRelease();
        const bool bConsumed = m_pTool->OnLeftDown(*this, p);
        if (!bDrags)
            EndGestureStep();
        if (bConsumed)
            return;
    } else if (event->button() == Qt::RightButton) {
        // A command of the context menu opened here names the step.
        const CDocumentHistory::CScope step(m_history, toolName);
        m_pTool->OnRightDown(*this, p);
    }
    QWidget::mousePressEvent(event);
}

void CTalvexView::mouseMoveEvent(QMouseEvent* event)
{
    const CWindowPoint p = WindowPoint(event);
    if (m_bMiddlePan && (event->buttons() & Qt::MiddleButton)) {
        PanTo(m_view, p);
        RenderFrame();
        return;
    }
    if (m_view.m_nTool == ToolDrawPath) {
        // The dashed line to the pointer follows it.
        m_view.m_ptLast = p;
        RenderFrame();
    }
    // Only a drag that began here and has not been finished moves anything.
    const bool bLeftAlone = m_view.m_bDragging && event->buttons() == Qt::LeftButton
                            && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (bLeftAlone)
        m_pTool->OnLeftDrag(*this, p);
    QWidget::mouseMoveEvent(event);
}

void CTalvexView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        m_bMiddlePan = false;
    // Only the release of a press on this document ends a gesture (not one that comes
    // after New or Open replaced it).
    if (event->button() == Qt::LeftButton && std::exchange(m_view.m_bDragging, false)) {
        m_pTool->OnLeftUp(*this);
        EndGestureStep();
        RenderFrame();
    }
    QWidget::mouseReleaseEvent(event);
}

void CTalvexView::EndGestureStep()
{
    if (std::exchange(m_bGestureStep, false))
        m_history.EndStep();
}

void CTalvexView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default turns the second press of a double-click into a press, which would
    // add the same path point twice; the stage has no double-click action.
    event->accept();
}

void CTalvexView::ShowContextMenu(CWindowPoint p, bool bAnchorKey)
{
    if (m_showContextMenu)
        m_showContextMenu(mapToGlobal(QPoint(p.x, p.y)), bAnchorKey);
}
