#include "model/MaskOutline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>

namespace {

// An edge between a set pixel and an unset one (or the border), walked with the set pixel
// on its right (y downward): outlines turn clockwise on the screen, holes the other way.
struct CEdge
{
    CGridPoint from, to;
    std::size_t pixel; // the set pixel beside it
    bool bUsed = false;
};

// Pieces of 4-connected set pixels: a label per pixel, -1 where unset.
std::vector<int> LabelPieces(const std::vector<std::uint8_t>& mask, int width, int height)
{
    std::vector<int> label(mask.size(), -1);
    std::vector<std::size_t> stack;
    int pieces = 0;
    for (std::size_t start = 0; start < mask.size(); ++start) {
        if (!mask[start] || label[start] >= 0)
            continue;
        label[start] = pieces;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t p = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(p % static_cast<std::size_t>(width)), y = static_cast<int>(p / static_cast<std::size_t>(width));
            const auto visit = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    return;
                const std::size_t q = static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) + static_cast<std::size_t>(nx);
                if (mask[q] && label[q] < 0) {
                    label[q] = pieces;
                    stack.push_back(q);
                }
            };
            visit(x - 1, y), visit(x + 1, y), visit(x, y - 1), visit(x, y + 1);
        }
        ++pieces;
    }
    return label;
}

// Which way an edge runs: 0 right, 1 down, 2 left, 3 up.
int Heading(const CEdge& edge)
{
    if (edge.to.x > edge.from.x)
        return 0;
    if (edge.to.y > edge.from.y)
        return 1;
    return edge.to.x < edge.from.x ? 2 : 3;
}

long long TwiceArea(const std::vector<CGridPoint>& ring)
{
    long long area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const CGridPoint& a = ring[i];
        const CGridPoint& b = ring[(i + 1) % ring.size()];
        area += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
    }
    return area;
}

// Every edge with the set pixels right of it or below it one pixel further out: left and
// up. (A ring alternates vertical and horizontal edges; walked with the set pixels on the
// right, a left edge runs up and a top edge runs right.)
void MoveLeftAndTopEdgesOut(std::vector<CGridPoint>& ring)
{
    const std::size_t n = ring.size();
    std::vector<CGridPoint> moved(ring);
    for (std::size_t i = 0; i < n; ++i) {
        const CGridPoint& previous = ring[(i + n - 1) % n];
        const CGridPoint& corner = ring[i];
        const CGridPoint& next = ring[(i + 1) % n];
        const bool bInVertical = previous.x == corner.x;
        const int verticalRun = bInVertical ? corner.y - previous.y : next.y - corner.y;
        const int horizontalRun = bInVertical ? next.x - corner.x : corner.x - previous.x;
        moved[i].x -= verticalRun < 0;
        moved[i].y -= horizontalRun > 0;
    }
    ring.swap(moved);
}

// The corners of a ring in buckets of a grid, for the corner nearest a point in about
// constant time: a piece with thousands of holes stays near linear.
class CCornerGrid
{
public:
    explicit CCornerGrid(const std::vector<CGridPoint>& corners) : m_corners(corners)
    {
        m_left = m_right = corners.front().x;
        m_top = m_bottom = corners.front().y;
        for (const CGridPoint& p : corners) {
            m_left = std::min(m_left, p.x), m_right = std::max(m_right, p.x);
            m_top = std::min(m_top, p.y), m_bottom = std::max(m_bottom, p.y);
        }
        const auto side = static_cast<long long>(std::max(m_right - m_left, m_bottom - m_top)) + 1;
        const auto cells = static_cast<long long>(std::sqrt(static_cast<double>(corners.size()))) + 1;
        m_nCell = static_cast<int>(std::max<long long>(1, (side + cells - 1) / cells));
        m_nColumns = (m_right - m_left) / m_nCell + 1;
        m_nRows = (m_bottom - m_top) / m_nCell + 1;
        m_buckets.resize(static_cast<std::size_t>(m_nColumns) * static_cast<std::size_t>(m_nRows));
        for (std::size_t i = 0; i < corners.size(); ++i)
            m_buckets[Bucket(Column(corners[i].x), Row(corners[i].y))].push_back(i);
    }

    // The nearest corner to p; of corners as near, the first in the ring.
    std::size_t Nearest(CGridPoint p) const
    {
        const int column = Column(p.x), row = Row(p.y);
        std::size_t nearest = 0;
        long long best = std::numeric_limits<long long>::max();
        for (int r = 0; r <= std::max(m_nColumns, m_nRows); ++r) {
            // Corners r + 1 cells away or more lie at least r cells away.
            const long long reach = static_cast<long long>(r - 1) * m_nCell;
            if (r > 0 && best != std::numeric_limits<long long>::max() && reach > 0 && reach * reach > best)
                break;
            for (int y = row - r; y <= row + r; ++y) {
                for (int x = column - r; x <= column + r; ++x) {
                    const bool bOnRing = y == row - r || y == row + r || x == column - r || x == column + r;
                    if (!bOnRing || x < 0 || y < 0 || x >= m_nColumns || y >= m_nRows)
                        continue;
                    for (const std::size_t i : m_buckets[Bucket(x, y)]) {
                        const long long dx = m_corners[i].x - p.x, dy = m_corners[i].y - p.y;
                        const long long d = dx * dx + dy * dy;
                        if (d < best || (d == best && i < nearest))
                            best = d, nearest = i;
                    }
                }
            }
        }
        return nearest;
    }

private:
    int Column(int x) const { return std::clamp((x - m_left) / m_nCell, 0, m_nColumns - 1); }
    int Row(int y) const { return std::clamp((y - m_top) / m_nCell, 0, m_nRows - 1); }
    std::size_t Bucket(int column, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_nColumns) + static_cast<std::size_t>(column);
    }

    const std::vector<CGridPoint>& m_corners;
    int m_left, m_right, m_top, m_bottom;
    int m_nCell = 1, m_nColumns = 1, m_nRows = 1;
    std::vector<std::vector<std::size_t>> m_buckets;
};

// The ring with its holes joined, each at the ring's corner nearest the hole's first:
// there and back along the same bridge, which even-odd filling leaves out (whatever the
// bridge crosses, it crosses twice).
void JoinHoles(std::vector<CGridPoint>& ring, const std::vector<std::vector<CGridPoint>>& holes)
{
    if (holes.empty())
        return;
    const CCornerGrid grid(ring);
    std::vector<std::pair<std::size_t, std::size_t>> joins; // (ring corner, hole)
    std::size_t size = ring.size();
    for (std::size_t h = 0; h < holes.size(); ++h) {
        joins.emplace_back(grid.Nearest(holes[h].front()), h);
        size += holes[h].size() + 2;
    }
    std::sort(joins.begin(), joins.end());
    std::vector<CGridPoint> joined;
    joined.reserve(size);
    auto join = joins.begin();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        joined.push_back(ring[i]);
        for (; join != joins.end() && join->first == i; ++join) {
            const auto& hole = holes[join->second];
            joined.insert(joined.end(), hole.begin(), hole.end());
            joined.push_back(hole.front());
            joined.push_back(ring[i]);
        }
    }
    ring.swap(joined);
}

} // namespace

std::vector<std::vector<CGridPoint>> OutlineMask(const std::vector<std::uint8_t>& mask, int width, int height,
                                                 EOutlineFit fit, const FOutlineProgress& progress)
{
    // Rows scanned, then the edges walked, told as rows' worth of work.
    const auto goOn = [&progress, height](int done) { return !progress || progress(done, 2 * height); };
    if (width <= 0 || height <= 0 || mask.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    const auto set = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height
               && mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    };
    std::vector<CEdge> edges;
    std::map<std::pair<int, int>, std::vector<std::size_t>> leaving; // edges by their start corner
    for (int y = 0; y < height; ++y) {
        if (!goOn(y))
            return {};
        for (int x = 0; x < width; ++x) {
            if (!set(x, y))
                continue;
            const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            const auto add = [&](CGridPoint from, CGridPoint to) {
                leaving[{from.x, from.y}].push_back(edges.size());
                edges.push_back({from, to, pixel});
            };
            if (!set(x, y - 1))
                add({x, y}, {x + 1, y});
            if (!set(x + 1, y))
                add({x + 1, y}, {x + 1, y + 1});
            if (!set(x, y + 1))
                add({x + 1, y + 1}, {x, y + 1});
            if (!set(x - 1, y))
                add({x, y + 1}, {x, y});
        }
    }

    // Rings: from each unused edge, on to the edge that turns right where two leave one
    // corner (pixels that touch only at a corner are pieces apart).
    const std::vector<int> label = LabelPieces(mask, width, height);
    std::map<int, std::vector<CGridPoint>> outlines;
    std::map<int, std::vector<std::vector<CGridPoint>>> holes;
    constexpr std::size_t kEdgesPerReport = 4096;
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (first % kEdgesPerReport == 0
            && !goOn(height + static_cast<int>(static_cast<double>(height) * first / edges.size())))
            return {};
        if (edges[first].bUsed)
            continue;
        std::vector<CGridPoint> ring;
        std::size_t at = first;
        for (;;) {
            CEdge& edge = edges[at];
            edge.bUsed = true;
            const int heading = Heading(edge);
            std::size_t next = at;
            int bestRank = 4;
            for (const std::size_t candidate : leaving[{edge.to.x, edge.to.y}]) {
                const int turn = (Heading(edges[candidate]) - heading + 4) % 4; // 1 right, 0 straight, 3 left
                const int rank = turn == 1 ? 0 : turn == 0 ? 1 : 2;
                if (rank < bestRank)
                    bestRank = rank, next = candidate;
            }
            // A corner only where the heading changes.
            if (Heading(edges[next]) != heading)
                ring.push_back(edge.to);
            if (edges[next].bUsed) // back at the start
                break;
            at = next;
        }
        if (ring.size() < 4)
            continue;
        const int piece = label[edges[first].pixel];
        const bool bOutline = TwiceArea(ring) > 0;
        if (fit == EOutlineFit::PenOnRightAndBottom)
            MoveLeftAndTopEdgesOut(ring);
        if (bOutline)
            outlines[piece] = std::move(ring);
        else
            holes[piece].push_back(std::move(ring));
    }

    std::vector<std::vector<CGridPoint>> polygons;
    for (auto& [piece, ring] : outlines) {
        JoinHoles(ring, holes[piece]);
        polygons.push_back(std::move(ring));
    }
    return polygons;
}
