#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A point on the corners of a pixel grid: pixel (x, y) spans (x, y) to (x + 1, y + 1).
struct CGridPoint
{
    std::int32_t x = 0, y = 0;
    bool operator==(const CGridPoint&) const = default;
};

// The area of a mask (width x height pixels, row by row, y downward) as polygons along the
// pixels' edges: one per 4-connected piece, whose holes are joined to its outline by a
// bridge walked there and back. Filled with the even-odd rule, each polygon covers
// exactly its piece's pixels; a polygon's corners are kept, its straight runs are not.
// `progress` hears how far the work is (done of total) now and then; when it answers
// false the work stops and nothing is returned.
// With EOutlineFit::PenOnRightAndBottom the polygons are for a painter that fills them and
// draws their edges with a one-pixel pen on the pixels right of and below each edge (as
// Qt's aliased painting does): every left and top edge lies one pixel further out, so that
// the fill inside the pen covers exactly the piece's pixels, one pixel wide strokes too.
enum class EOutlineFit
{
    PixelEdges,
    PenOnRightAndBottom,
};
using FOutlineProgress = std::function<bool(int done, int total)>;
std::vector<std::vector<CGridPoint>> OutlineMask(const std::vector<std::uint8_t>& mask, int width, int height,
                                                 EOutlineFit fit = EOutlineFit::PixelEdges,
                                                 const FOutlineProgress& progress = {});
