#pragma once

#include "StageRenderer.h"
#include "StageTools.h"
#include "StageViewState.h"
#include "toolkit/CommandIds.h"

#include <QBasicTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CDocumentHistory;
class CStageSurface;
class CTalvexDoc;
class CTxObject;
class QDialog;
class QLabel;
class CUserPrompts;

inline const QString kEmptySceneHint = "Draw a path, or start from File > New from Sample";

// The stage: an OpenGL view of the document at any zoom and pan, with playback. Focused,
// it takes the keys of kStageKeys and End; the wheel zooms around the pointer and a
// middle drag pans, whatever the tool. The picture is drawn in a native surface that
// covers the view and lets its input through.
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

    CTalvexView(CTalvexDoc& doc, CUserPrompts& prompts, QWidget* parent = nullptr);
    ~CTalvexView() override;

    const CStageViewState& ViewState() const { return m_view; }
    int m_nSelKey = -1; // key picked for the context menu

    // Shows the object context menu at a screen position; Set Segment Property is
    // usable only for anchor keys. Set by the main window, which owns the commands.
    std::function<void(const QPoint& globalPos, bool bAnchorKey)> m_showContextMenu;

    // Every gesture and command that may change the document becomes one step of it.
    void SetHistory(CDocumentHistory* history) { m_pHistory = history; }

    // Draws the current frame now.
    void RenderFrame() override;
    // Draws the current frame when the loop is next free: many requests, one picture.
    void RequestFrame();
    // The surface the stage is drawn in; its context also serves the editor's exports.
    CStageSurface& Surface() { return *m_pSurface; }
    // Shows frame f (held within the movie) at the next repaint: seeking many frames in a
    // row draws once, never a backlog.
    void SeekFrame(int f);
    int CurrentFrame() const { return m_view.m_nCurFrame; }
    void ResetView();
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

    // The scene commands: both stop playback and drop the pending points first.
    void OnSetBackgroundColor();
    void OnSetMovieParameter();

    // The context menu's dialogs on the selected object; nothing without a selection.
    // They edit in place, so after OK and Cancel alike the object is deselected, the
    // document marked modified and the stage redrawn. Playback goes on behind them.
    void OnSetObjectProperty();
    void OnSetAllSegmentColor();
    void OnSetSeedShape();
    void OnSetSeedDistribution();
    // Also rebuilds the path; with no picked key it says that the first segment cannot
    // be edited.
    void OnSetSegmentProperty();

    // A new or opened document: zoom, pan and tool stay; the selection goes and the
    // stage shows frame 0.
    void OnDocumentReplaced();
    // Undo or redo replaced the document: as above, but the frame stays.
    void OnDocumentRestored();

signals:
    void PlayingChanged(bool bPlaying);
    void ToolChanged(StageTool tool);
    // The current frame changed (playback, stepping, seeking).
    void FrameChanged(int frame);
    // A picture was drawn: whatever shows the document's state may refresh.
    void Drawn();
    // The drawn picture reached the display.
    void FrameShown();
    // The user picked key `key` of object `object` with a tool.
    void KeyPicked(int object, int key);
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
    CTxObject* SelectedObject() const;
    // Runs an object dialog modally, then deselects, marks modified and redraws; what
    // else the command does afterwards comes before the redraw.
    // The run is one step of the history, named after the command.
    void RunObjectDialog(QDialog& dialog, ECommandId command, const std::function<void()>& afterwards = {});
    // Runs a dialog of the object context menu on the selected object, if there is one.
    template <typename TDialog> void RunOnSelectedObject(ECommandId command);
    void CheckContext();

    // CStageToolHost
    CTalvexDoc& Document() override { return m_doc; }
    CStageViewState& State() override { return m_view; }
    CUserPrompts& Prompts() override { return m_prompts; }
    int& SelectedKeyForMenu() override { return m_nSelKey; }
    void OnKeyPicked(int object, int key) override { emit KeyPicked(object, key); }
    void Tell(const QString& text) override { emit Told(text); }
    void ShowContextMenu(CWindowPoint p, bool bAnchorKey) override;

    CTalvexDoc& m_doc;
    CUserPrompts& m_prompts;
    CStageViewState m_view;
    CViewSizeTracker m_sizeTracker;
    CStageRenderer m_renderer;
    CStageSurface* m_pSurface;   // owned by its container, a child of the view
    QWidget* m_pSurfaceHolder;
    std::unique_ptr<CStageTool> m_pTool;
    QBasicTimer m_playbackTimer;
    CDocumentHistory* m_pHistory = nullptr;
    bool m_bGestureStep = false; // a left press began a step that its release ends
    bool m_bMiddlePan = false;   // a middle drag pans
    QLabel* m_pEmptyHint;        // over an empty scene: how to begin
    bool m_bContextChecked = false;
};
