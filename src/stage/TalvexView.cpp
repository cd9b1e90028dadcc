#include "TalvexView.h"

#include "Playback.h"
#include "dialogs/ObjectPropertyDlg.h"
#include "dialogs/SceneParameterDlg.h"
#include "dialogs/SegmentColorDlg.h"
#include "dialogs/SegmentPropertyDlg.h"
#include "editors/SeedDistributionDlg.h"
#include "editors/SeedShapeDlg.h"
#include "ToolCursors.h"
#include "ToolCommands.h"
#include "model/TalvexDoc.h"
#include "toolkit/CommandTable.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/TxDialog.h"
#include "toolkit/UserPrompts.h"

#include "StageSurface.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <tuple>
#include <utility>

CTalvexView::CTalvexView(CTalvexDoc& doc, CUserPrompts& prompts, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_prompts(prompts), m_pSurface(new CStageSurface),
      m_pTool(CreateStageTool(m_view.m_nTool))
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
}

CTalvexView::~CTalvexView()
{
    ReleaseStage();
}

void CTalvexView::ReleaseStage()
{
    m_playbackTimer.stop();
    if (m_pSurface->Context() && m_pSurface->MakeCurrent()) {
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
        m_view.m_transform.Reset();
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
    CStageRenderer::UpdateProjection(m_view.m_transform, m_pSurface->devicePixelRatio());
    m_renderer.RenderFrame(m_doc, m_view);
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
    m_pSurface->requestUpdate();
}

void CTalvexView::SeekFrame(int f)
{
    const int frame = std::clamp(f, 0, std::max(m_doc.m_nLength - 1, 0));
    if (frame == m_view.m_nCurFrame)
        return;
    m_view.m_nCurFrame = frame;
    RequestFrame();
    emit FrameChanged(frame);
}

void CTalvexView::ResetView()
{
    m_view.m_transform.Reset();
    RenderFrame();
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
    RenderFrame();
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

void CTalvexView::OnSetBackgroundColor()
{
    const CDocumentHistory::CScope step(m_pHistory, FindCommand(ID_SET_BG_COLOR).menuText);
    StopPlayback();
    ClearNewPath();
    const auto color = m_prompts.ChooseColor(QColor(m_doc.m_byBgRed, m_doc.m_byBgGreen, m_doc.m_byBgBlue));
    if (!color)
        return;
    m_doc.m_byBgRed = static_cast<std::uint8_t>(color->red());
    m_doc.m_byBgGreen = static_cast<std::uint8_t>(color->green());
    m_doc.m_byBgBlue = static_cast<std::uint8_t>(color->blue());
    m_doc.SetModifiedFlag();
    RenderFrame();
}

void CTalvexView::OnSetMovieParameter()
{
    const CDocumentHistory::CScope step(m_pHistory, FindCommand(ID_SET_MOVIE_PARAMETER).menuText);
    StopPlayback();
    ClearNewPath();
    CSceneParameterDlg dialog(m_prompts);
    dialog.m_pDoc = &m_doc;
    const auto background = std::tuple(m_doc.m_byBgRed, m_doc.m_byBgGreen, m_doc.m_byBgBlue);
    const bool bAccepted = m_prompts.RunDialog(dialog) == QDialog::Accepted;
    // The dialog's colour button stores its colour at once, so Cancel may have changed
    // the document as well.
    if (!bAccepted && background == std::tuple(m_doc.m_byBgRed, m_doc.m_byBgGreen, m_doc.m_byBgBlue))
        return;
    m_doc.SetModifiedFlag();
    RenderFrame();
}

CTxObject* CTalvexView::SelectedObject() const
{
    const int i = m_view.m_nSelObject;
    if (i < 0 || i >= static_cast<int>(m_doc.m_objects.size()))
        return nullptr;
    return m_doc.m_objects[static_cast<std::size_t>(i)].get();
}

void CTalvexView::RunObjectDialog(QDialog& dialog, ECommandId command, const std::function<void()>& afterwards)
{
    // The whole run is one step, however it ended: the dialogs edit in place.
    const CDocumentHistory::CScope step(m_pHistory, FindCommand(command).menuText);
    // The stage follows the values as they change in the dialog.
    if (auto* txDialog = qobject_cast<CTxDialog*>(&dialog))
        connect(txDialog, &CTxDialog::ValueEdited, this, &CTalvexView::RequestFrame);
    m_prompts.RunDialog(dialog);
    if (afterwards)
        afterwards();
    m_view.m_nSelObject = -1;
    m_doc.SetModifiedFlag();
    RenderFrame();
}

template <typename TDialog> void CTalvexView::RunOnSelectedObject(ECommandId command)
{
    CTxObject* object = SelectedObject();
    if (!object)
        return;
    TDialog dialog(m_prompts);
    dialog.m_pObject = object;
    if constexpr (requires { dialog.m_pDoc; })
        dialog.m_pDoc = &m_doc;
    RunObjectDialog(dialog, command);
}

void CTalvexView::OnSetObjectProperty()
{
    RunOnSelectedObject<CObjectPropertyDlg>(ID_SET_OBJECT_PROPERTY);
}

void CTalvexView::OnSetSeedShape()
{
    RunOnSelectedObject<CSeedShapeDlg>(ID_SET_SEED_SHAPE);
}

void CTalvexView::OnSetSeedDistribution()
{
    RunOnSelectedObject<CSeedDistributionDlg>(ID_SET_SEED_DISTRIBUTION);
}

void CTalvexView::OnSetAllSegmentColor()
{
    RunOnSelectedObject<CSegmentColorDlg>(ID_SET_ALL_SEGMENT_COLOR);
}

void CTalvexView::OnSetSegmentProperty()
{
    CTxObject* object = SelectedObject();
    if (!object)
        return;
    if (m_nSelKey == -1) {
        m_prompts.Notify("Cannot edit the first segment information of the selected path.");
        return;
    }
    const int segment = m_nSelKey / 3;
    CSegmentPropertyDlg dialog(m_prompts);
    dialog.m_pSegment = object->GetSegment(segment);
    dialog.m_nFirstFrame = object->GetSegmentStartFrame(segment);
    RunObjectDialog(dialog, ID_SET_SEGMENT_PROPERTY, [this, object] {
        m_nSelKey = -1;
        object->RebuildFramePath();
    });
}

void CTalvexView::OnDocumentReplaced()
{
    // The history starts over: a gesture still open belongs to the previous document.
    m_bGestureStep = false;
    m_view.m_bDragging = false;
    m_view.m_nCurFrame = 0;
    OnDocumentRestored();
    emit FrameChanged(0);
}

void CTalvexView::OnDocumentRestored()
{
    m_view.m_nSelObject = -1;
    m_nSelKey = -1;
    RenderFrame();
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
        SeekFrame(m_doc.m_nLength - 1);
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
        if (m_pHistory) {
            m_pHistory->BeginStep(toolName);
            m_bGestureStep = true;
        }
        StopPlayback();
        m_view.m_ptLast = m_view.m_ptZoomStart = m_view.m_ptZoomEnd = p;
        m_view.m_bDragging = true;
        m_doc.ClearKeySelection();
        m_view.m_nSelObject = -1;
        const bool bDrags = m_pTool->DragsUntilRelease();
        const bool bConsumed = m_pTool->OnLeftDown(*this, p);
        if (!bDrags)
            EndGestureStep();
        if (bConsumed)
            return;
    } else if (event->button() == Qt::RightButton) {
        // A command of the context menu opened here names the step.
        const CDocumentHistory::CScope step(m_pHistory, toolName);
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
    const bool bLeftAlone = event->buttons() == Qt::LeftButton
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
    if (m_bGestureStep && m_pHistory)
        m_pHistory->EndStep();
    m_bGestureStep = false;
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
