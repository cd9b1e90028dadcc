/*
 * Implements the stage's mouse tools and the view geometry helpers they share. CreateStageTool
 * maps each StageTool value to a tool object, and the view calls its handlers with itself as host.
 * The tools change the host's document, view state and selection, and ask for a frame after each
 * change. Key picking goes through SearchKeys, which turns the window point into scene coordinates
 * and tests KeyHit on the keys of each visible, unlocked object. PanTo and ZoomAround change the
 * view transform in place and clamp both pan components to ±kPanLimit.
 */
#include "stage/StageTools.h"

#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"
#include "toolkit/Selection.h"
#include "toolkit/UserPrompts.h"

#include <algorithm>
#include <cmath>

namespace {

// kZoomPerPixel is the zoom change per window pixel of vertical drag, so a 20-pixel drag adds 1.0.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 20.0;
constexpr double kZoomPerPixel = 0.05;
constexpr double kPanLimit = 10000.0;

struct CScenePoint
{
    double x, y;
};

CScenePoint ToScene(const CStageViewState& view, CWindowPoint p)
{
    CScenePoint scene {};
    view.m_transform.WindowToScene(p.x, p.y, scene.x, scene.y);
    return scene;
}

// Searches the keys under p in document order, then in key order. `visit` gets the
// object's index and the key, with the key already picked, and says whether to stop.
// Hidden objects are not there to pick, locked ones refuse it.
template <typename Visit> bool SearchKeys(CStageToolHost& host, CWindowPoint p, Visit visit)
{
    CTalvexDoc& doc = host.Document();
    const CScenePoint at = ToScene(host.State(), p);
    // Objects are tried in index order, so an earlier object wins over a later one under the same
    // point.
    for (std::size_t i = 0; i < doc.m_objects.size(); ++i) {
        const CTxObject& object = *doc.m_objects[i];
        if (IsObjectHidden(object) || IsObjectLocked(object))
            continue;
        for (int k = 0; k < object.GetKeyCount(); ++k) {
            if (!KeyHit(object.GetKeyX(k), object.GetKeyY(k), at.x, at.y))
                continue;
            // The key is picked and drawn before visit runs, so a callback that asks a question
            // shows the key in question.
            host.Selection().Pick(static_cast<int>(i), k);
            host.RenderFrame();
            if (visit(static_cast<int>(i), k))
                return true;
        }
    }
    // Reached when nothing stopped the search, because no key was hit or visit declined each one,
    // so any pick made along the way is dropped.
    host.Selection().DropKey();
    return false;
}

// The first key under p: selects it and its object.
bool Pick(CStageToolHost& host, CWindowPoint p, int* pKey = nullptr)
{
    // The callback stops at the first hit, so Pick returns true exactly when a key is under p, and
    // stores its index in *pKey.
    return SearchKeys(host, p, [pKey](int, int k) {
        if (pKey)
            *pKey = k;
        return true;
    });
}

class CDrawPathTool : public CStageTool
{
public:
    bool OnLeftDown(CStageToolHost& host, CWindowPoint p) override
    {
        // Each left click appends one scene point. Returning false leaves the press unconsumed.
        const CScenePoint at = ToScene(host.State(), p);
        host.State().m_newPathX.push_back(at.x);
        host.State().m_newPathY.push_back(at.y);
        return false;
    }

    void OnRightDown(CStageToolHost& host, CWindowPoint) override
    {
        CStageViewState& view = host.State();
        if (view.m_newPathX.empty())
            return;
        // A single point only gets a status-bar message here. CommitNewPath refuses it, and the
        // point is still cleared below.
        if (view.m_newPathX.size() < 2)
            host.Tell(kTooFewPointsMessage);
        // The new object is the one worked on next, as after a click on its key.
        if (CommitNewPath(host.Document(), view.m_newPathX, view.m_newPathY, host.Prompts()))
            host.Selection().Pick(static_cast<int>(host.Document().m_objects.size()) - 1, 0);
        // The pending points are cleared whether or not an object was made, so the next click
        // starts a new path.
        view.m_newPathX.clear();
        view.m_newPathY.clear();
        host.RenderFrame();
    }
};

class CPanTool : public CStageTool
{
public:
    bool DragsUntilRelease() const override { return true; }

    // Each drag event pans by the movement since m_ptLast, which the view set at the press and
    // PanTo then advances.
    void OnLeftDrag(CStageToolHost& host, CWindowPoint p) override
    {
        PanTo(host.State(), p);
        host.RenderFrame();
    }
};

class CZoomTool : public CStageTool
{
public:
    bool DragsUntilRelease() const override { return true; }

    void OnLeftDrag(CStageToolHost& host, CWindowPoint p) override
    {
        CStageViewState& view = host.State();
        double& zoom = view.m_transform.m_dZoom;
        // Vertical movement since the last event changes zoom linearly. From 1.0, a 10-pixel move
        // down gives 1.5 and a move up gives 0.5; the result stays within 0.1..20.
        zoom = std::clamp(zoom + (p.y - view.m_ptLast.y) * kZoomPerPixel, kMinZoom, kMaxZoom);
        // Advancing m_ptLast makes the next event measure only new movement.
        view.m_ptLast = p;
        host.RenderFrame();
    }
};

class CWindowZoomTool : public CStageTool
{
public:
    bool DragsUntilRelease() const override { return true; }

    void OnLeftDrag(CStageToolHost& host, CWindowPoint p) override
    {
        // Only the rectangle's end follows the pointer; the view set m_ptZoomStart at the press,
        // and the rectangle is applied on release.
        host.State().m_ptZoomEnd = p;
        host.State().m_ptLast = p;
        host.RenderFrame();
    }

    void OnLeftUp(CStageToolHost& host) override
    {
        ApplyWindowZoom(host.State());
        host.RenderFrame();
    }
};

// Move key and Move object: a press picks a key, drags move it, the release rebuilds.
class CMoveTool : public CStageTool
{
public:
    explicit CMoveTool(bool bWholeObject) : m_bWholeObject(bWholeObject) {}

    bool DragsUntilRelease() const override { return true; }

    // The view drops the key before this call, and a miss drops it again, so drags after a miss
    // find no key and only redraw.
    bool OnLeftDown(CStageToolHost& host, CWindowPoint p) override { return Pick(host, p); }

    void OnLeftDrag(CStageToolHost& host, CWindowPoint p) override
    {
        CStageViewState& view = host.State();
        const CScenePoint at = ToScene(view, p);
        CTxObject* picked = host.Selection().Object();
        const int key = host.Selection().Key();
        if (picked && key >= 0) {
            CTxObject& object = *picked;
            if (!m_bWholeObject) {
                object.SetKey(key, at.x, at.y);
            } else {
                // Every key shifts by the offset that brings the picked key to the pointer. A key
                // at (10, 5) and the pointer at (14, 2) give dx 4 and dy -3 for all keys.
                const double dx = at.x - object.GetKeyX(key);
                const double dy = at.y - object.GetKeyY(key);
                for (int k = 0; k < object.GetKeyCount(); ++k) {
                    object.OffsetKeyX(k, dx);
                    object.OffsetKeyY(k, dy);
                }
            }
        }
        host.RenderFrame();
        view.m_ptLast = p;
    }

    void OnLeftUp(CStageToolHost& host) override
    {
        // The frame path follows the keys only once the drag ends.
        if (CTxObject* object = host.Selection().Object(); object && host.Selection().Key() >= 0)
            object->RebuildFramePath();
    }

private:
    bool m_bWholeObject;
};

// Delete path key and Delete object: every key under the pointer is offered in turn.
class CDeleteTool : public CStageTool
{
public:
    explicit CDeleteTool(bool bWholeObject) : m_bWholeObject(bWholeObject) {}

    bool OnLeftDown(CStageToolHost& host, CWindowPoint p) override
    {
        const QString question =
            m_bWholeObject ? kDeleteObjectQuestion : "Really want to delete this path segment?";
        CTalvexDoc& doc = host.Document();
        // Each key under the pointer is picked, shown and asked about in turn. No moves on to the
        // next key; Yes deletes and ends the search.
        return SearchKeys(host, p, [&](int i, int k) {
            if (!host.Prompts().AskYesNo(question))
                return false;
            CTxObject& object = *doc.m_objects[static_cast<std::size_t>(i)];
            // With fewer than four keys, deleting one key removes the whole object: a three-key
            // path is erased, not left with two keys.
            if (m_bWholeObject || object.GetKeyCount() < 4) {
                // The selection is cleared before the erase, so it holds no index of the removed
                // object.
                host.Selection().Clear();
                doc.m_objects.erase(doc.m_objects.begin() + i);
            } else {
                // The key is dropped before DeleteKey so the selection names no removed key. The
                // frame path is then rebuilt from the keys that remain.
                host.Selection().DropKey();
                object.DeleteKey(k);
                object.RebuildFramePath();
            }
            host.RenderFrame();
            return true;
        });
    }

private:
    bool m_bWholeObject;
};

class CEditObjectTool : public CStageTool
{
public:
    bool OnLeftDown(CStageToolHost& host, CWindowPoint p) override
    {
        // The press never counts as consumed, even when a menu opened.
        PickForMenu(host, p);
        return false;
    }

    void OnRightDown(CStageToolHost& host, CWindowPoint p) override
    {
        host.Selection().DropKey();
        PickForMenu(host, p);
    }

private:
    static void PickForMenu(CStageToolHost& host, CWindowPoint p)
    {
        int key = -1;
        if (!Pick(host, p, &key))
            return;
        // Key indices 0, 3, 6 and so on count as anchors; keys 1, 2 and 4 do not.
        host.ShowContextMenu(p, key % 3 == 0);
    }
};

} // namespace

// The default handlers do nothing, so a tool overrides only the events it uses, and the default
// press is never consumed.
bool CStageTool::OnLeftDown(CStageToolHost&, CWindowPoint)
{
    return false;
}

void CStageTool::OnLeftDrag(CStageToolHost&, CWindowPoint) {}
void CStageTool::OnLeftUp(CStageToolHost&) {}
void CStageTool::OnRightDown(CStageToolHost&, CWindowPoint) {}

std::unique_ptr<CStageTool> CreateStageTool(StageTool tool)
{
    // The Move and Delete classes each serve two tools, told apart by the whole-object flag.
    switch (tool) {
    case ToolDrawPath:
        return std::make_unique<CDrawPathTool>();
    case ToolPan:
        return std::make_unique<CPanTool>();
    case ToolZoom:
        return std::make_unique<CZoomTool>();
    case ToolWindowZoom:
        return std::make_unique<CWindowZoomTool>();
    case ToolMoveKey:
        return std::make_unique<CMoveTool>(false);
    case ToolMoveObject:
        return std::make_unique<CMoveTool>(true);
    case ToolDeleteKey:
        return std::make_unique<CDeleteTool>(false);
    case ToolDeleteObject:
        return std::make_unique<CDeleteTool>(true);
    case ToolEditObject:
        return std::make_unique<CEditObjectTool>();
    }
    // A value outside the enumeration gets a base tool that ignores every event.
    return std::make_unique<CStageTool>();
}

QString ToolHint(StageTool tool, std::size_t pendingPoints)
{
    switch (tool) {
    case ToolDrawPath:
        // The hint follows the point count: 0 gives the instructions, 1 asks for another point,
        // and 3 reads "3 points: right-click to make the object".
        if (pendingPoints == 0)
            return "Draw path: click to place points, right-click to finish";
        return pendingPoints == 1 ? QString("1 point: click at least one more, then right-click")
                                  : QString("%1 points: right-click to make the object").arg(pendingPoints);
    case ToolPan:
        return "Pan: drag to move the view";
    case ToolZoom:
        return "Zoom: drag up or down";
    case ToolWindowZoom:
        return "Window zoom: drag a rectangle to fill the view with";
    case ToolMoveKey:
        return "Move path key: drag a key";
    case ToolMoveObject:
        return "Move object: drag any key of a path to move the whole path";
    case ToolDeleteKey:
        return "Delete path key: click a key to delete it";
    case ToolDeleteObject:
        return "Delete object: click a key to delete its object";
    case ToolEditObject:
        return "Edit object: click a key for the object's menu";
    }
    // Empty for a value outside the enumeration.
    return {};
}

bool KeyHit(double keyX, double keyY, double x, double y)
{
    // The bounds are strict. A key at (100, 50) is hit by (104, 57) but not by (106, 50), since x
    // must stay below 106.
    return keyX - 6 < x && x < keyX + 6 && keyY - 3 < y && y < keyY + 9;
}

bool CommitNewPath(CTalvexDoc& doc, const std::vector<double>& xs, const std::vector<double>& ys,
                   CUserPrompts& prompts)
{
    // Extra coordinates in the longer vector are ignored, so mismatched inputs make a path of the
    // shorter length.
    const std::size_t count = std::min(xs.size(), ys.size());
    if (count < 2)
        return false;
    std::vector<CTxPoint> points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({xs[i], ys[i]});
    // The object goes last in the document, which is the index Draw path selects afterwards.
    const CTxObject* object = doc.AddObjectFromPoints(points);
    // The scene length changes only when the object plays longer and the user answers Yes. With
    // No, the object is still kept.
    if (object->GetFrameCount() > doc.m_nLength
        && prompts.AskYesNo("The playing-time of new object is longer than the length of scene,do you want to "
                            "increase the length of the scene?"))
        doc.m_nLength = object->GetFrameCount();
    return true;
}

void ApplyWindowZoom(CStageViewState& view)
{
    CViewTransform& transform = view.m_transform;
    const CWindowPoint start = view.m_ptZoomStart;
    const CWindowPoint end = view.m_ptZoomEnd;
    // A reversed rectangle zooms like its normalised form; one without extent, or a
    // client area without size, changes nothing.
    const double rx = transform.m_nClientWidth > 0 ? std::abs(end.x - start.x) / double(transform.m_nClientWidth) : 0;
    const double ry = transform.m_nClientHeight > 0 ? std::abs(end.y - start.y) / double(transform.m_nClientHeight) : 0;
    // The larger share of the client size wins, so the whole rectangle fits. A 200 × 50 drag in an
    // 800 × 600 client gives 0.25 and about 0.083, so zoom is multiplied by 0.25.
    const double factor = rx > ry ? rx : ry;
    if (factor <= 0)
        return;
    double cx = 0, cy = 0;
    // The centre is converted before the zoom changes, since WindowToScene uses the current zoom
    // and pan.
    transform.WindowToScene((start.x + end.x) / 2, (start.y + end.y) / 2, cx, cy);
    transform.m_dZoom *= factor;
    transform.m_dPanX = -cx;
    transform.m_dPanY = -cy;
}

void PanTo(CStageViewState& view, CWindowPoint p)
{
    CViewTransform& transform = view.m_transform;
    // Pan moves by the pointer's movement times the zoom, with the y term subtracted. At zoom 2, a
    // 5-pixel move right adds 10 to the pan X.
    transform.m_dPanX =
        std::clamp(transform.m_dPanX + (p.x - view.m_ptLast.x) * transform.m_dZoom, -kPanLimit, kPanLimit);
    transform.m_dPanY =
        std::clamp(transform.m_dPanY - (p.y - view.m_ptLast.y) * transform.m_dZoom, -kPanLimit, kPanLimit);
    // Advancing m_ptLast makes the next call pan only by new movement.
    view.m_ptLast = p;
}

void ZoomAround(CStageViewState& view, CWindowPoint p, double factor)
{
    CViewTransform& transform = view.m_transform;
    CScenePoint under {};
    // The scene point under p is taken with the old zoom and pan, before either changes.
    transform.WindowToScene(p.x, p.y, under.x, under.y);
    // Within the limits, never the wrong way: a window zoom may have gone beyond them.
    const double zoom = transform.m_dZoom;
    // Zoom 1 with factor 0.8 gives 0.8. At 0.05, already below the minimum after a window zoom,
    // factor 0.8 keeps 0.05 rather than raising it to 0.1.
    transform.m_dZoom = factor < 1 ? std::max(zoom * factor, std::min(zoom, kMinZoom))
                                   : std::min(zoom * factor, std::max(zoom, kMaxZoom));
    // The pan that puts the same scene point under p again.
    transform.m_dPanX =
        std::clamp((p.x - transform.m_nOuterWidth / 2) * transform.m_dZoom - under.x, -kPanLimit, kPanLimit);
    // The pan is the pointer's offset from the view centre, scaled by the new zoom, less the scene
    // point. For p at the view centre the offset is zero, so the pan becomes −under.x and
    // −under.y.
    transform.m_dPanY =
        std::clamp(-(p.y - transform.m_nOuterHeight / 2) * transform.m_dZoom - under.y, -kPanLimit, kPanLimit);
}
