#pragma once

#include "stage/render/StageViewState.h"

#include <QString>

#include <memory>

class CSelection;
class CTalvexDoc;
class CUserPrompts;

// What the mouse tools need of the view they work in.
class CStageToolHost
{
public:
    virtual ~CStageToolHost() = default;
    virtual CTalvexDoc& Document() = 0;
    virtual CStageViewState& State() = 0;
    virtual CUserPrompts& Prompts() = 0;
    // The picked object and key; panels follow it.
    virtual CSelection& Selection() = 0;
    virtual void RenderFrame() = 0;
    // A short word for the status bar.
    virtual void Tell(const QString& text) = 0;
    // The object context menu at window point p; Set Segment Property only for anchors.
    virtual void ShowContextMenu(CWindowPoint p, bool bAnchorKey) = 0;
};

// One mouse tool. The view does what every left press shares (stop playback, start the
// drag, drop the picked key) and then hands the event to the active tool. What a tool
// changes in the document is one step of the history, which the view opens and closes.
class CStageTool
{
public:
    virtual ~CStageTool() = default;
    // Returns true when the press was consumed (a move tool picked a key).
    virtual bool OnLeftDown(CStageToolHost& host, CWindowPoint p);
    // Only for movements with exactly the left button down, no Shift or Ctrl.
    virtual void OnLeftDrag(CStageToolHost& host, CWindowPoint p);
    virtual void OnLeftUp(CStageToolHost& host);
    virtual void OnRightDown(CStageToolHost& host, CWindowPoint p);
    // Whether a left gesture goes on to the release (a drag). Without one the press is the
    // whole gesture, and whatever it opened (a question, the object's menu, a dialog) has
    // ended when it returns: the release may never reach the view.
    virtual bool DragsUntilRelease() const { return false; }
};

std::unique_ptr<CStageTool> CreateStageTool(StageTool tool);

// What the tool does and how to finish it, for the status bar; Draw path counts the points
// placed so far.
QString ToolHint(StageTool tool, std::size_t pendingPoints);
inline const QString kDeleteObjectQuestion = "Really want to delete this object?";
inline const QString kTooFewPointsMessage = "Nothing was made: a path needs at least two points.";

// The key pick box: 12 x 12 scene units around the key, shifted 3 units upward.
bool KeyHit(double keyX, double keyY, double x, double y);

// The object built from the clicked points (at least two), appended to the document;
// asks to lengthen the movie when the object plays longer. Nothing for a single point
// (false).
bool CommitNewPath(CTalvexDoc& doc, const std::vector<double>& xs, const std::vector<double>& ys,
                   CUserPrompts& prompts);

// Zooms to the window rectangle from m_ptZoomStart to m_ptZoomEnd: its centre moves to
// the view's centre and its larger relative side fills the view.
void ApplyWindowZoom(CStageViewState& view);
// Moves the scene with the pointer from m_ptLast to p (the Pan tool, a middle drag).
void PanTo(CStageViewState& view, CWindowPoint p);
// Zooms by `factor` (below 1 zooms in) keeping the scene point under p in place, within
// the zoom tool's limits.
void ZoomAround(CStageViewState& view, CWindowPoint p, double factor);
