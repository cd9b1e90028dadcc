/*
 * Turns a vector seed shape's rectangles, ellipses and polygons into triangles, then copies those
 * triangles to every seed of a set. CSeedTriangles::Build clears and refills its arrays at one
 * scale, keeping each vertex as three terms (m_ax, m_bx, m_c) that are summed only when placed.
 * CSeedMesh::Append places, turns and colours one copy per seed and offsets the copy's indices.
 * Append grows the mesh in place, so several shapes and seed sets share one mesh until Clear.
 */
#include "draw/SeedTriangles.h"

#include "model/SeedStates.h"
#include "model/ShapeGeometry.h"
#include "model/TxShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Depth step per element index within a kind: element 3 lies at 0.36.
constexpr double kElementZ = 0.12;
}

void CSeedTriangles::AddVertex(double ax, double bx, double c, float z)
{
    m_ax.push_back(ax);
    m_bx.push_back(bx);
    m_c.push_back(c);
    m_z.push_back(z);
}

void CSeedTriangles::AddFan(std::uint32_t first, std::uint32_t count)
{
    // A fan over `count` vertices after `first` makes count - 1 triangles: count 3 from vertex 0
    // gives (0, 1, 2) and (0, 2, 3), a rectangle's four corners.
    for (std::uint32_t n = 1; n < count; ++n) {
        m_indices.push_back(first);
        m_indices.push_back(first + n);
        m_indices.push_back(first + n + 1);
    }
}

void CSeedTriangles::Build(const CTxShape& shape, double sx, double sy)
{
    m_ax.clear();
    m_bx.clear();
    m_c.clear();
    m_z.clear();
    m_indices.clear();
    // Shifting by SHAPE_BIAS before scaling puts the shape's origin at zero.
    const auto X = [&](double v) { return (v - SHAPE_BIAS) * sx; };
    const auto Y = [&](double v) { return (v - SHAPE_BIAS) * sy; };
    const auto first = [&] { return static_cast<std::uint32_t>(m_z.size()); };

    // Complete elements only: the arrays of a kind may be uneven in a file.
    const auto rectangles = static_cast<std::size_t>(shape.GetElementCount(EShapeElement::Rectangle));
    for (std::size_t e = 0; e < rectangles; ++e) {
        // Depth restarts at 0 for each kind, so the first rectangle, ellipse and polygon share one
        // depth.
        const auto z = static_cast<float>(kElementZ * static_cast<double>(e));
        const std::uint32_t start = first();
        AddVertex(0, X(shape.m_rectX2[e]), Y(shape.m_rectY2[e]), z);
        AddVertex(0, X(shape.m_rectX2[e]), Y(shape.m_rectY1[e]), z);
        AddVertex(0, X(shape.m_rectX1[e]), Y(shape.m_rectY1[e]), z);
        AddVertex(0, X(shape.m_rectX1[e]), Y(shape.m_rectY2[e]), z);
        AddFan(start, 3);
    }

    const auto ellipses = static_cast<std::size_t>(shape.GetElementCount(EShapeElement::Ellipse));
    for (std::size_t e = 0; e < ellipses; ++e) {
        const int x1 = shape.m_ellipseX1[e], x2 = shape.m_ellipseX2[e];
        const int y1 = shape.m_ellipseY1[e], y2 = shape.m_ellipseY2[e];
        const double rx = std::abs(x2 - x1) * sx * 0.5;
        const double ry = std::abs(y2 - y1) * sy * 0.5;
        const double cx = (x1 + x2 - 20000) * sx * 0.5;
        const double cy = (y1 + y2 - 20000) * sy * 0.5;
        const auto z = static_cast<float>(kElementZ * static_cast<double>(e));
        // Each ellipse vertex keeps its centre x in m_ax and the outline's offset in m_bx, so a
        // seed adds them in a fixed order; y is summed here already.
        const std::uint32_t start = first();
        for (const CUnitPoint& point : EllipseDirections())
            AddVertex(cx, rx * point.cos, cy + ry * point.sin, z);
        // Fans around the first outline point over all the others, giving size - 2 triangles.
        AddFan(start, static_cast<std::uint32_t>(EllipseDirections().size()) - 1);
    }

    for (std::size_t e = 0; e < shape.m_polygons.size(); ++e) {
        const CTxShapePolygon& polygon = shape.m_polygons[e];
        const auto count = static_cast<std::uint32_t>(polygon.GetVertexCount());
        const auto z = static_cast<float>(kElementZ * static_cast<double>(e));
        const std::uint32_t start = first();
        // Stars are not convex: a fan around their centre, closed on the first vertex.
        if (polygon.m_bStar)
            AddVertex(polygon.m_dCenterX * sx, 0, polygon.m_dCenterY * sy, z);
        for (std::uint32_t n = 0; n < count; ++n)
            AddVertex(0, X(polygon.m_x[n]), Y(polygon.m_y[n]), z);
        // A star's centre is vertex `start`, and its first outline vertex is repeated at the end,
        // so the fan closes the ring: count 10 gives 10 triangles.
        if (polygon.m_bStar && count > 0) {
            AddVertex(0, X(polygon.m_x[0]), Y(polygon.m_y[0]), z);
            AddFan(start, count + 1);
        } else if (count > 0) {
            // A plain polygon fans around its first vertex, making count - 2 triangles; one or two
            // vertices make none.
            AddFan(start, count - 1);
        }
    }
}

std::array<std::uint8_t, 4> PremultipliedColor(std::array<std::uint8_t, 4> rgba)
{
    // Rounds to the nearest value as the picture does; alpha 0 zeroes all three channels.
    for (int c = 0; c < 3; ++c)
        rgba[c] = static_cast<std::uint8_t>((rgba[c] * rgba[3] + 127) / 255);
    return rgba;
}

void CSeedMesh::Clear()
{
    m_vertices.clear();
    m_colors.clear();
    m_indices.clear();
}

void CSeedMesh::Append(const CSeedTriangles& shape, const CSeedStates& seeds, bool bPremultiplied)
{
    const std::size_t vertices = shape.VertexCount();
    const std::size_t first = VertexCount();
    const std::size_t count = seeds.Count();
    // Indices are 32 bits: a mesh that would outgrow them takes no more seeds.
    if (first + count * vertices > std::numeric_limits<std::uint32_t>::max())
        return;
    // The vertex array is grown once for all the seeds, and `out` then walks three floats per
    // vertex.
    m_vertices.resize((first + count * vertices) * 3);
    float* out = m_vertices.data() + first * 3;
    for (std::size_t k = 0; k < count; ++k) {
        const double px = seeds.m_x[k];
        const double py = seeds.m_y[k];
        // Uniform seeds were built at the frame's scale, so they only move; y is subtracted from
        // py, which flips the shape's y.
        if (seeds.IsUniform()) {
            for (std::size_t v = 0; v < vertices; ++v) {
                *out++ = static_cast<float>(px + shape.m_ax[v] + shape.m_bx[v]);
                *out++ = static_cast<float>(py - shape.m_c[v]);
                *out++ = shape.m_z[v];
            }
            continue;
        }
        // A varied seed scales the local vertex by its own scale, then turns it about its position
        // by the angle Turn gives.
        const double sx = seeds.m_scaleX[k], sy = seeds.m_scaleY[k];
        double cosA = 1, sinA = 0;
        seeds.Turn(k, cosA, sinA);
        for (std::size_t v = 0; v < vertices; ++v) {
            const double x = (shape.m_ax[v] + shape.m_bx[v]) * sx, y = -shape.m_c[v] * sy;
            *out++ = static_cast<float>(px + x * cosA - y * sinA);
            *out++ = static_cast<float>(py + x * sinA + y * cosA);
            *out++ = shape.m_z[v];
        }
    }
    // Sized after the vertices grew, so each new vertex gets four bytes of its seed's colour.
    m_colors.resize(VertexCount() * 4);
    std::uint8_t* color = m_colors.data() + first * 4;
    for (std::size_t k = 0; k < count; ++k) {
        const auto rgba = bPremultiplied ? PremultipliedColor(seeds.Color(k)) : seeds.Color(k);
        for (std::size_t v = 0; v < vertices; ++v, color += 4)
            std::copy(rgba.begin(), rgba.end(), color);
    }
    const std::size_t start = m_indices.size();
    m_indices.resize(start + count * shape.m_indices.size());
    std::uint32_t* index = m_indices.data() + start;
    for (std::size_t k = 0; k < count; ++k) {
        // Offsets the shape's indices to this seed's copy: seed 2 of a 4-vertex shape appended
        // after 10 vertices gets base 18.
        const auto base = static_cast<std::uint32_t>(first + k * vertices);
        for (const std::uint32_t i : shape.m_indices)
            *index++ = base + i;
    }
}
