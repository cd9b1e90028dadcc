#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class CArchive;

// One polygon element of a shape: a free polygon, a regular N-polygon or a star.
class CTxShapePolygon
{
public:
    std::vector<std::uint32_t> m_x;
    std::vector<std::uint32_t> m_y;
    std::int32_t m_bStar = 0;
    double m_dCenterX = 0.0; // star centre, offset from the shape origin
    double m_dCenterY = 0.0;

    // Only complete vertices count.
    int GetVertexCount() const { return static_cast<int>(std::min(m_x.size(), m_y.size())); }
    void AddVertex(std::uint32_t x, std::uint32_t y)
    {
        m_x.push_back(x);
        m_y.push_back(y);
    }

    void Serialize(CArchive& ar);

    bool operator==(const CTxShapePolygon&) const = default;
};
