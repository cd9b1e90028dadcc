#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct CSeedStates;

class CTxShape;

// A vector seed shape as triangles at one frame's scale, placed at a seed by
//   x = (px + m_ax) + m_bx,  y = py - m_c,
// sums in a fixed order (an ellipse adds its centre, then its outline), so that every
// picture of a seed is the same to the last bit. Element e of a kind lies at depth
// m_z = 0.12 e; elements and their triangles keep the order of the shape.
struct CSeedTriangles
{
    std::vector<double> m_ax, m_bx, m_c;
    std::vector<float> m_z;
    std::vector<std::uint32_t> m_indices; // three per triangle, into the vertices above

    void Build(const CTxShape& shape, double sx, double sy);
    std::size_t VertexCount() const { return m_z.size(); }

private:
    void AddVertex(double ax, double bx, double c, float z);
    // Triangles fanned around vertex `first` through the `count` vertices after it.
    void AddFan(std::uint32_t first, std::uint32_t count);
};

// A colour times its alpha, rounded.
std::array<std::uint8_t, 4> PremultipliedColor(std::array<std::uint8_t, 4> rgba);

// The triangles of many seeds, of one or more objects, with each seed's colour at its
// vertices: one draw call shows them all.
class CSeedMesh
{
public:
    std::vector<float> m_vertices;         // x, y, z
    std::vector<std::uint8_t> m_colors;    // r, g, b, a
    std::vector<std::uint32_t> m_indices;  // three per triangle

    void Clear();
    // The shape at every seed: built at the frame's scale for uniform seeds, at scale 1
    // for seeds that each have their own scale and turn.
    void Append(const CSeedTriangles& shape, const CSeedStates& seeds, bool bPremultiplied);
    std::size_t VertexCount() const { return m_vertices.size() / 3; }
};
