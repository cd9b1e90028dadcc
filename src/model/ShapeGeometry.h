#pragma once

#include "model/TxShape.h"

#include <array>
#include <optional>

// Where the shape canvas and stored seed space meet. Canvas pixels count from the top
// left of the drawing area, y downward; W x H is the canvas's outer size, its 1-pixel
// edge included, and the shape origin lies at canvas pixel (W/2, H/2).
struct CCanvasPoint
{
    int x = 0;
    int y = 0;

    bool operator==(const CCanvasPoint&) const = default;
};

// A canvas coordinate in stored form, v - size/2 + 10000, and back.
std::uint32_t CanvasToStored(int v, int outerSize);
CSeedPoint CanvasToStored(CCanvasPoint p, int outerWidth, int outerHeight);
// Truncated toward zero, and held within +-kFarCanvas.
int StoredToCanvas(double stored, int outerSize);
inline constexpr double kFarCanvas = 1 << 20;

// A star of n points around centre c, its first outer vertex from the outer point o and
// its inner radius from the point i, alternating outer and inner vertices. Nothing when
// the outer point lies on the centre: its start angle would be undefined.
std::optional<CTxShapePolygon> BuildStar(CCanvasPoint c, CCanvasPoint o, CCanvasPoint i, int outerWidth,
                                         int outerHeight, int n);
// A regular polygon of n corners around c, its first corner at r. Nothing when r is c.
std::optional<CTxShapePolygon> BuildNPolygon(CCanvasPoint c, CCanvasPoint r, int outerWidth, int outerHeight, int n);

// The 16 directions of an ellipse's outline, a = u * pi / 8: seeds draw ellipses as
// polygons through these points.
struct CUnitPoint
{
    double cos, sin;
};
const std::array<CUnitPoint, 16>& EllipseDirections();
