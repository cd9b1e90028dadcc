#include "model/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535898;

// Truncated toward zero, then stored as an unsigned 32-bit value.
std::uint32_t StoredVertex(double v)
{
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
}

double Radius(CCanvasPoint a, CCanvasPoint b)
{
    const std::int64_t dx = a.x - b.x;
    const std::int64_t dy = a.y - b.y;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy)); // squares summed as integers
}

// The angle of the first vertex: asin keeps it between -90 and 90 degrees, so the first
// vertex lies right of the centre, mirrored in the horizontal line through it.
double StartAngle(CCanvasPoint c, CCanvasPoint p, double radius)
{
    return std::asin((c.y - p.y) / radius);
}

// Vertices on circles around a canvas point, in stored form.
struct CRing
{
    double xc, yc; // the centre, stored

    CRing(CCanvasPoint c, int outerWidth, int outerHeight)
        : xc(static_cast<double>(c.x) - outerWidth / 2 + SHAPE_BIAS), yc(static_cast<double>(c.y) - outerHeight / 2 + SHAPE_BIAS)
    {
    }

    void AddVertex(CTxShapePolygon& polygon, double radius, double angle) const
    {
        polygon.AddVertex(StoredVertex(xc + radius * std::cos(angle)), StoredVertex(yc + radius * std::sin(angle)));
    }
};

} // namespace

std::uint32_t CanvasToStored(int v, int outerSize)
{
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v) - outerSize / 2 + SHAPE_BIAS);
}

CSeedPoint CanvasToStored(CCanvasPoint p, int outerWidth, int outerHeight)
{
    return {CanvasToStored(p.x, outerWidth), CanvasToStored(p.y, outerHeight)};
}

int StoredToCanvas(double stored, int outerSize)
{
    // A file may place a point anywhere in 32 bits: far beyond the canvas it still lies
    // beyond it, and stays an int.
    return static_cast<int>(std::clamp(stored - SHAPE_BIAS + outerSize / 2, -kFarCanvas, kFarCanvas));
}

std::optional<CTxShapePolygon> BuildStar(CCanvasPoint c, CCanvasPoint o, CCanvasPoint i, int outerWidth,
                                         int outerHeight, int n)
{
    const double r1 = Radius(c, o);
    if (r1 == 0 || n <= 0)
        return std::nullopt;
    const double r2 = Radius(c, i);
    const double a0 = StartAngle(c, o, r1);
    const double step = 2 * kPi / n;
    const CRing ring(c, outerWidth, outerHeight);
    CTxShapePolygon star;
    for (int k = 0; k < n; ++k) {
        ring.AddVertex(star, r1, a0 + k * step);
        ring.AddVertex(star, r2, a0 + (k + 0.5) * step);
    }
    star.m_bStar = 1;
    // The centre is recorded without the bias.
    star.m_dCenterX = static_cast<double>(c.x) - outerWidth / 2;
    star.m_dCenterY = static_cast<double>(c.y) - outerHeight / 2;
    return star;
}

std::optional<CTxShapePolygon> BuildNPolygon(CCanvasPoint c, CCanvasPoint r, int outerWidth, int outerHeight, int n)
{
    const double radius = Radius(c, r);
    if (radius == 0 || n <= 0)
        return std::nullopt;
    const double a0 = StartAngle(c, r, radius);
    const double step = 2 * kPi / n;
    const CRing ring(c, outerWidth, outerHeight);
    CTxShapePolygon polygon;
    for (int k = 0; k < n; ++k)
        ring.AddVertex(polygon, radius, a0 + k * step);
    return polygon;
}

const std::array<CUnitPoint, 16>& EllipseDirections()
{
    static const std::array<CUnitPoint, 16> points = [] {
        std::array<CUnitPoint, 16> table {};
        for (int u = 0; u < 16; ++u) {
            const double a = u * kPi / 8;
            table[static_cast<std::size_t>(u)] = {std::cos(a), std::sin(a)};
        }
        return table;
    }();
    return points;
}
