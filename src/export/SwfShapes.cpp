#include "SwfShapes.h"

#include "model/ShapeGeometry.h"
#include "model/TxShape.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr std::int32_t kMaxTwips = (1 << 30) - 1;
constexpr std::int64_t kMaxEdgeDelta = 65535; // 17 signed bits

std::int64_t TwiceArea(const CSwfOutline& outline)
{
    std::int64_t area = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const CSwfPoint& a = outline[i];
        const CSwfPoint& b = outline[(i + 1) % outline.size()];
        area += static_cast<std::int64_t>(a.x) * b.y - static_cast<std::int64_t>(b.x) * a.y;
    }
    return area;
}

// Keeps an outline that encloses an area, turned the way the fill expects.
void AddOutline(std::vector<CSwfOutline>& outlines, CSwfOutline outline)
{
    const std::int64_t area = TwiceArea(outline);
    if (area == 0)
        return;
    if (area < 0)
        std::reverse(outline.begin() + 1, outline.end()); // from the same first point
    outlines.push_back(std::move(outline));
}

// Whether the fan of triangles (apex, p[n], p[n+1]) turns one way, once at most: its
// triangles then tile the polygon through the apex and the points without overlapping.
bool FanCoversPolygon(CSwfPoint apex, const CSwfOutline& points, bool bClosed)
{
    const std::size_t n = points.size();
    const std::size_t count = bClosed ? n : n - 1;
    int sign = 0;
    double sweep = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CSwfPoint& a = points[i];
        const CSwfPoint& b = points[(i + 1) % n];
        const double ax = static_cast<double>(a.x) - apex.x, ay = static_cast<double>(a.y) - apex.y;
        const double bx = static_cast<double>(b.x) - apex.x, by = static_cast<double>(b.y) - apex.y;
        const double cross = ax * by - ay * bx;
        const int s = (cross > 0) - (cross < 0);
        if (s != 0 && sign != 0 && s != sign)
            return false;
        sign = s != 0 ? s : sign;
        sweep += std::atan2(cross, ax * bx + ay * by);
    }
    return std::abs(sweep) < 2 * 3.14159265358979 + 1e-6;
}

// The triangles (apex, p[n], p[n+1]), closing back to p[0] when `bClosed`, as the stage
// fills them: as one outline when they tile it, else one by one.
void AddFan(std::vector<CSwfOutline>& outlines, CSwfPoint apex, const CSwfOutline& points, bool bClosed)
{
    const std::size_t n = points.size();
    if (n < 2)
        return;
    if (FanCoversPolygon(apex, points, bClosed)) {
        CSwfOutline polygon;
        if (!bClosed)
            polygon.push_back(apex);
        polygon.insert(polygon.end(), points.begin(), points.end());
        AddOutline(outlines, std::move(polygon));
        return;
    }
    const std::size_t count = bClosed ? n : n - 1;
    for (std::size_t i = 0; i < count; ++i)
        AddOutline(outlines, {apex, points[i], points[(i + 1) % n]});
}

void WriteEdges(CSwfRecords& out, const CSwfOutline& outline)
{
    const std::size_t n = outline.size();
    for (std::size_t i = 1; i <= n; ++i) {
        const CSwfPoint& a = outline[i - 1];
        const CSwfPoint& b = outline[i % n];
        const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
        const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
        // An edge longer than a record holds goes in pieces.
        const std::int64_t pieces = std::max<std::int64_t>(1, (std::max(std::abs(dx), std::abs(dy)) + kMaxEdgeDelta - 1) / kMaxEdgeDelta);
        std::int64_t doneX = 0, doneY = 0;
        for (std::int64_t p = 1; p <= pieces; ++p) {
            const auto stepX = static_cast<std::int32_t>(dx * p / pieces - doneX);
            const auto stepY = static_cast<std::int32_t>(dy * p / pieces - doneY);
            doneX += stepX;
            doneY += stepY;
            if (stepX == 0 && stepY == 0)
                continue;
            const int bits = std::max(2, CSwfRecords::SignedBits({stepX, stepY}));
            out.UB(1, 1); // edge
            out.UB(1, 1); // straight
            out.UB(static_cast<std::uint32_t>(bits - 2), 4);
            out.UB(1, 1); // general line: both deltas
            out.SB(stepX, bits);
            out.SB(stepY, bits);
        }
    }
}

} // namespace

std::int32_t SwfTwips(double pixels)
{
    const double twips = std::round(pixels * 20);
    if (!(twips > -kMaxTwips)) // also NaN
        return twips > 0 ? kMaxTwips : -kMaxTwips;
    return static_cast<std::int32_t>(std::min<double>(twips, kMaxTwips));
}

std::vector<CSwfOutline> SeedOutlines(const CTxShape& shape, double scale)
{
    const auto point = [scale](double x, double y) { return CSwfPoint {SwfTwips(x * scale), SwfTwips(y * scale)}; };
    const double bias = SHAPE_BIAS;
    std::vector<CSwfOutline> outlines;
    const int rectangles = shape.GetElementCount(EShapeElement::Rectangle);
    for (std::size_t e = 0; e < static_cast<std::size_t>(rectangles); ++e) {
        const double x1 = shape.m_rectX1[e] - bias, x2 = shape.m_rectX2[e] - bias;
        const double y1 = shape.m_rectY1[e] - bias, y2 = shape.m_rectY2[e] - bias;
        AddOutline(outlines, {point(x1, y1), point(x2, y1), point(x2, y2), point(x1, y2)});
    }
    const int ellipses = shape.GetElementCount(EShapeElement::Ellipse);
    for (std::size_t e = 0; e < static_cast<std::size_t>(ellipses); ++e) {
        const double x1 = shape.m_ellipseX1[e], x2 = shape.m_ellipseX2[e];
        const double y1 = shape.m_ellipseY1[e], y2 = shape.m_ellipseY2[e];
        const double rx = std::abs(x2 - x1) * 0.5, ry = std::abs(y2 - y1) * 0.5;
        const double cx = (x1 + x2 - 2 * bias) * 0.5, cy = (y1 + y2 - 2 * bias) * 0.5;
        CSwfOutline outline;
        for (const CUnitPoint& direction : EllipseDirections())
            outline.push_back(point(cx + rx * direction.cos, cy + ry * direction.sin));
        AddOutline(outlines, std::move(outline));
    }
    for (const CTxShapePolygon& polygon : shape.m_polygons) {
        CSwfOutline points;
        for (int n = 0; n < polygon.GetVertexCount(); ++n)
            points.push_back(point(polygon.m_x[static_cast<std::size_t>(n)] - bias,
                                   polygon.m_y[static_cast<std::size_t>(n)] - bias));
        if (polygon.m_bStar)
            AddFan(outlines, point(polygon.m_dCenterX, polygon.m_dCenterY), points, true);
        else if (!points.empty()) // the stage fills a polygon as a fan from its first corner
            AddFan(outlines, points.front(), CSwfOutline(points.begin() + 1, points.end()), false);
    }
    return outlines;
}

void WriteShapeTag(CSwfRecords& out, std::uint16_t id, const std::vector<CSwfOutline>& outlines,
                   const std::vector<std::uint8_t>& fillStyle)
{
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool bFirst = true;
    for (const auto& outline : outlines) {
        for (const CSwfPoint& p : outline) {
            xMin = bFirst ? p.x : std::min(xMin, p.x);
            xMax = bFirst ? p.x : std::max(xMax, p.x);
            yMin = bFirst ? p.y : std::min(yMin, p.y);
            yMax = bFirst ? p.y : std::max(yMax, p.y);
            bFirst = false;
        }
    }
    CSwfRecords body;
    body.U16(id);
    body.Rect(xMin, xMax, yMin, yMax);
    const auto writeStyles = [&body, &fillStyle] {
        body.U8(1); // one fill style
        body.Data().insert(body.Data().end(), fillStyle.begin(), fillStyle.end());
        body.U8(0);    // no line styles
        body.UB(1, 4); // fill index bits
        body.UB(0, 4); // line index bits
    };
    writeStyles();
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const CSwfOutline& outline = outlines[i];
        if (i > 0) {
            // Each outline on a layer of its own: players fill overlapping outlines of one
            // layer by the even-odd rule, which would cut holes where elements overlap.
            body.UB(0x10, 6); // style change: new styles
            writeStyles();
        }
        body.UB(0, 1); // style change
        body.UB(0, 1); // no new styles
        body.UB(0, 1); // line style unchanged
        body.UB(1, 1); // fill on the right
        body.UB(0, 1); // nothing on the left
        body.UB(1, 1); // move to
        const int bits = CSwfRecords::SignedBits({outline[0].x, outline[0].y});
        body.UB(static_cast<std::uint32_t>(bits), 5);
        body.SB(outline[0].x, bits);
        body.SB(outline[0].y, bits);
        body.UB(1, 1); // fill style 1
        WriteEdges(body, outline);
    }
    body.UB(0, 6); // end of shape
    body.Align();
    out.Tag(SWF_DEFINE_SHAPE3, body.Data());
}

std::vector<std::uint8_t> SolidFill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return {0x00, r, g, b, a};
}

std::vector<std::uint8_t> BitmapFill(std::uint16_t bitmapId, double twipsPerTexel)
{
    CSwfRecords style;
    style.U8(0x43); // clipped, not smoothed: the stage samples the nearest texel
    style.U16(bitmapId);
    const auto scale = static_cast<std::int32_t>(std::lround(std::min(twipsPerTexel, 32767.0) * 65536.0));
    style.Matrix(scale, scale, 0, 0);
    return style.Data();
}

void WriteBitmapTag(CSwfRecords& out, std::uint16_t id, const std::vector<std::uint8_t>& rgba, int side)
{
    // Alpha first, colours premultiplied by it.
    const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    std::vector<std::uint8_t> argb(count * 4, 0);
    for (std::size_t i = 0; i < count && 4 * i + 3 < rgba.size(); ++i) {
        const unsigned a = rgba[4 * i + 3];
        argb[4 * i] = static_cast<std::uint8_t>(a);
        for (int c = 0; c < 3; ++c)
            argb[4 * i + 1 + c] = static_cast<std::uint8_t>((rgba[4 * i + c] * a + 127) / 255);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(argb.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, argb.data(), static_cast<uLong>(argb.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    packed.resize(packedSize);
    CSwfRecords body;
    body.U16(id);
    body.U8(5); // 32-bit ARGB
    body.U16(static_cast<std::uint32_t>(side));
    body.U16(static_cast<std::uint32_t>(side));
    body.Append(packed);
    out.Tag(SWF_DEFINE_BITS_LOSSLESS2, body.Data());
}

CSwfOutline RectangleOutline(std::int32_t width, std::int32_t height)
{
    return {{0, 0}, {width, 0}, {width, height}, {0, height}};
}
