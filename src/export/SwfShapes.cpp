/*
 * Turns pixel outlines into SWF shape and bitmap tags. SwfOutlines rounds outlines to twips, drops
 * those with no area and gives the rest one orientation. WriteShapeTag then writes them as
 * straight edges under a fill style built by SolidFill or BitmapFill. A bitmap fill refers to an
 * id that WriteBitmapTag defines, using premultiplied ARGB compressed with zlib. All output goes
 * through CSwfRecords.
 */
#include "export/SwfShapes.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

// Clamping to ±(2^30−1) keeps SignedBits at 31 or below, the most a five-bit width field can
// count.
constexpr std::int32_t kMaxTwips = (1 << 30) - 1;
// An edge record stores its width minus 2 in four bits, so at most 17 bits, which hold deltas up
// to 65535.
constexpr std::int64_t kMaxEdgeDelta = 65535; // 17 signed bits

// Shoelace sum, giving twice the signed area; 64-bit products keep 30-bit coordinates from
// overflowing. The unit square (0,0),(1,0),(1,1),(0,1) gives 2.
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

void WriteEdges(CSwfRecords& out, const CSwfOutline& outline)
{
    const std::size_t n = outline.size();
    // i runs up to n so the last edge goes from the final point back to the first, closing the
    // outline.
    for (std::size_t i = 1; i <= n; ++i) {
        const CSwfPoint& a = outline[i - 1];
        const CSwfPoint& b = outline[i % n];
        const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
        const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
        // An edge longer than a record holds goes in pieces.
        const std::int64_t pieces = std::max<std::int64_t>(1, (std::max(std::abs(dx), std::abs(dy)) + kMaxEdgeDelta - 1) / kMaxEdgeDelta);
        // The piece count is the longest delta divided by 65535, rounded up. Each step is the
        // cumulative share minus what is already written, so the steps add up exactly: dx 100000
        // gives 2 pieces of 50000.
        std::int64_t doneX = 0, doneY = 0;
        for (std::int64_t p = 1; p <= pieces; ++p) {
            const auto stepX = static_cast<std::int32_t>(dx * p / pieces - doneX);
            const auto stepY = static_cast<std::int32_t>(dy * p / pieces - doneY);
            doneX += stepX;
            doneY += stepY;
            // Repeated consecutive points give zero steps, and no record is written for those.
            if (stepX == 0 && stepY == 0)
                continue;
            // At least 2, since the width is stored minus 2.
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
    // 20 twips per pixel: 1.234 px is 24.68, which rounds to 25.
    const double twips = std::round(pixels * 20);
    // NaN fails this comparison and is not above 0, so it becomes -kMaxTwips.
    if (!(twips > -kMaxTwips)) // also NaN
        return twips > 0 ? kMaxTwips : -kMaxTwips;
    return static_cast<std::int32_t>(std::min<double>(twips, kMaxTwips));
}

std::vector<CSwfOutline> SwfOutlines(const std::vector<CVectorOutline>& outlines)
{
    std::vector<CSwfOutline> twips;
    for (const CVectorOutline& outline : outlines) {
        CSwfOutline rounded;
        for (const CVectorPoint& p : outline)
            rounded.push_back({SwfTwips(p.x), SwfTwips(p.y)});
        // Rounding may collapse a sliver, or turn it over.
        const std::int64_t area = TwiceArea(rounded);
        // Zero area covers outlines collapsed onto a line and those with fewer than three points,
        // so every outline kept has points.
        if (area == 0)
            continue;
        // Reversing all but the first point flips the orientation, so every outline kept has
        // positive area, matching RectangleOutline's corners.
        if (area < 0)
            std::reverse(rounded.begin() + 1, rounded.end());
        twips.push_back(std::move(rounded));
    }
    return twips;
}

void WriteShapeTag(CSwfRecords& out, std::uint16_t id, const std::vector<CSwfOutline>& outlines,
                   const std::vector<std::uint8_t>& fillStyle)
{
    // Bounds of every point in every outline; with no outlines the rectangle stays all zero.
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
        // One bit per fill index is enough for the single style, numbered 1.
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
        // outline[0] exists because SwfOutlines drops outlines without area.
        const int bits = CSwfRecords::SignedBits({outline[0].x, outline[0].y});
        body.UB(static_cast<std::uint32_t>(bits), 5);
        body.SB(outline[0].x, bits);
        body.SB(outline[0].y, bits);
        body.UB(1, 1); // fill style 1
        WriteEdges(body, outline);
    }
    // Six zero bits, a non-edge record with no flags, end the shape.
    body.UB(0, 6); // end of shape
    body.Align();
    out.Tag(SWF_DEFINE_SHAPE3, body.Data());
}

std::vector<std::uint8_t> SolidFill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    // Type 0 is a solid fill; its colour carries alpha, as DefineShape3 takes RGBA.
    return {0x00, r, g, b, a};
}

std::vector<std::uint8_t> BitmapFill(std::uint16_t bitmapId, double twipsPerTexel)
{
    CSwfRecords style;
    style.U8(0x41); // clipped and smoothed, as the stage filters a picture
    style.U16(bitmapId);
    // Texel size in 16.16; the cap at 32767 keeps the product below 2^31. One texel per pixel is
    // 20 twips, which gives 1310720.
    const auto scale = static_cast<std::int32_t>(std::lround(std::min(twipsPerTexel, 32767.0) * 65536.0));
    style.Matrix(scale, scale, 0, 0);
    return style.Data();
}

void WriteBitmapTag(CSwfRecords& out, std::uint16_t id, const std::vector<std::uint8_t>& rgba, int side)
{
    // Alpha first, colours premultiplied by it.
    const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    std::vector<std::uint8_t> argb(count * 4, 0);
    // Pixels past the end of rgba stay zero, which is fully transparent.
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
    // Width and height are both side, because these bitmaps are square.
    body.U16(static_cast<std::uint32_t>(side));
    body.U16(static_cast<std::uint32_t>(side));
    body.Append(packed);
    out.Tag(SWF_DEFINE_BITS_LOSSLESS2, body.Data());
}

CSwfOutline RectangleOutline(std::int32_t width, std::int32_t height)
{
    // The corners run so that TwiceArea is positive (2·width·height), the orientation SwfOutlines
    // gives its outlines.
    return {{0, 0}, {width, 0}, {width, height}, {0, height}};
}
