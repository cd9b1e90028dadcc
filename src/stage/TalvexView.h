#pragma once

#include "stage/PlaybackQuality.h"
#include "stage/ReducedFrame.h"
#include "stage/render/StageRenderer.h"
#include "stage/render/StageViewState.h"
#include "stage/StageTools.h"
#include "toolkit/CommandIds.h"

#include <QBasicTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CDocumentHistory;
class CSelection;
class CStageSurface;
class CTalvexDoc;
class QLabel;
class CUserPrompts;
struct CDocumentChange;

inline const QString kEmptySceneHint = "Draw a path, or start from File > New from Sample";

// The stage: an OpenGL view of the document at any zoom and pan, with playback. Focused,
// it takes the keys of kStageKeys and End; the wheel zooms around the pointer and a
// middle drag pans, whatever the tool. The picture is drawn in a native surface that
// covers the view and lets its input through. Every gesture that may change the document
// is one step of the history; the view redraws when the history says the document
// changed, and shows the selection.
class CTalvexView : public QWidget, private CStageToolHost
{
    Q_OBJECT

public:
    static constexpr int kPlaybackPeriodMs = 60;

    // The stage's keys of playback commands; menus and tooltips name them.
    struct CStageKey
    {
        Qt::Key key;
        ECommandId command;
        void (CTalvexView::*handler)();
    };
    static const std::vector<CStageKey>& StageKeys();

    CTalvexView(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history, CUserPrompts& prompts,
                QWidget* parent = nullptr);
    ~CTalvexView() override;

    const CStageViewState& ViewState() const { return m_view; }

    // Shows the object context menu at a screen position; Set Segment Property is
    // usable only for anchor keys. Set by the main window, which owns the commands.
    std::function<void(const QPoint& globalPos, bool bAnchorKey)> m_showContextMenu;

    // Draws the current frame now.
    void RenderFrame() override;
    // Draws the current frame when the loop is next free: many requests, one picture (while
    // playing, the next tick's).
    void RequestFrame();
    // The surface the stage is drawn in; its context also serves the editor's exports.
    CStageSurface& Surface() { return *m_pSurface; }
    // Shows frame f (held within the movie) at the next repaint: seeking many frames in a
    // row draws once, never a backlog.
    void SeekFrame(int f);
    int CurrentFrame() const { return m_view.m_nCurFrame; }
    void ResetView();
    // How seed edges are drawn on the stage and in the editor's exports.
    EEdges Edges() const { return m_renderer.Edges(); }
    void SetEdges(EEdges edges);
    // The grid over the movie, and seeds kept within the movie's rectangle.
    void SetGridShown(bool bShown);
    void SetClipToMovie(bool bClip);
    // A tool command: every tool but Draw path drops the pending points.
    void OnToolCommand(StageTool tool);
    StageTool Tool() const { return m_view.m_nTool; }
    // What the active tool does now, for the status bar.
    QString Hint() const { return ToolHint(m_view.m_nTool, m_view.m_newPathX.size()); }
    void ClearNewPath();

    void OnPlay();
    void OnRewind();
    void OnForward();
    void OnBackward();
    void StopPlayback();
    bool IsPlaying() const { return m_view.m_bPlaying; }
    // Ends a drag now, as its release would (before a save, a command, a new document).
    void FinishGesture();

    // The document changed: the stage redraws; a new or opened one shows frame 0 and the
    // whole movie (the tool stays), and a shorter movie shows its last frame at most.
    void OnDocumentChanged(const CDocumentChange& change);

signals:
    void PlayingChanged(bool bPlaying);
    void ToolChanged(StageTool tool);
    // The current frame changed (playback, stepping, seeking).
    void FrameChanged(int frame);
    // A picture was drawn: whatever shows the document's state may refresh.
    void Drawn();
    // The drawn picture reached the display.
    void FrameShown();
    // A word for the status bar (why a right click made nothing).
    void Told(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ReleaseStage();
    void PaintStage();
    void EndGestureStep();
    void ShowSelection();
    void ShowWholeMovie();
    void CheckContext();

    // CStageToolHost
    CTalvexDoc& Document() override { return m_doc; }
    CStageViewState& State() override { return m_view; }
    CUserPrompts& Prompts() override { return m_prompts; }
    CSelection& Selection() override { return m_selection; }
    void Tell(const QString& text) override { emit Told(text); }
    void ShowContextMenu(CWindowPoint p, bool bAnchorKey) override;

    CTalvexDoc& m_doc;
    CSelection& m_selection;
    CDocumentHistory& m_history;
    CUserPrompts& m_prompts;
    CStageViewState m_view;
    CViewSizeTracker m_sizeTracker;
    CStageRenderer m_renderer;
    CStageSurface* m_pSurface;   // owned by its container, a child of the view
    QWidget* m_pSurfaceHolder;
    std::unique_ptr<CStageTool> m_pTool;
    QBasicTimer m_playbackTimer;
    CPlaybackQuality m_playbackQuality {kPlaybackPeriodMs};
    CReducedFrame m_reducedFrame;
    bool m_bGestureStep = false; // a left press began a step that its release ends
    bool m_bMiddlePan = false;   // a middle drag pans
    QLabel* m_pEmptyHint;        // over an empty scene: how to begin
    bool m_bContextChecked = false;
    bool m_bToldLeftOutSeeds = false; // said once a document
};
