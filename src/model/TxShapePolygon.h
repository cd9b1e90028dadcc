#pragma once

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

    void Serialize(CArchive& ar);

    bool operator==(const CTxShapePolygon&) const = default;
};
