#pragma once

#include "StageRenderer.h"
#include "StageViewState.h"

#include <QBasicTimer>
#include <QOpenGLWidget>

class CTalvexDoc;
class CUserPrompts;

// The stage: an OpenGL view of the document at any zoom and pan, with playback.
class CTalvexView : public QOpenGLWidget
{
    Q_OBJECT

public:
    static constexpr int kPlaybackPeriodMs = 60;

    CTalvexView(CTalvexDoc& doc, CUserPrompts& prompts, QWidget* parent = nullptr);
    ~CTalvexView() override;

    const CStageViewState& ViewState() const { return m_view; }
    int m_nSelKey = -1; // key picked for the context menu

    // Draws the current frame now.
    void RenderFrame();
    void ResetView();
    void SetTool(StageTool tool);
    StageTool Tool() const { return m_view.m_nTool; }

    void OnPlay();
    void OnRewind();
    void OnForward();
    void OnBackward();
    void StopPlayback();
    bool IsPlaying() const { return m_view.m_bPlaying; }

    // The document was replaced: zoom, pan, frame and tool stay; the selection goes.
    void OnDocumentReplaced();

signals:
    void PlayingChanged(bool bPlaying);
    void ToolChanged(StageTool tool);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ReleaseStage();
    void CheckContext();

    CTalvexDoc& m_doc;
    CUserPrompts& m_prompts;
    CStageViewState m_view;
    CViewSizeTracker m_sizeTracker;
    CStageRenderer m_renderer;
    QBasicTimer m_playbackTimer;
    bool m_bContextChecked = false;
};
