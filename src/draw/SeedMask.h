#pragma once

#include <cstdint>
#include <vector>

struct CSeedTriangles;

// A seed shape's triangles as an anti-aliased coverage picture at one frame's scale and
// the view's pixel size: every seed of an object shows it, as one textured quad, so a
// smooth seed costs two triangles however many its shape has.
class CSeedMask
{
public:
    // The largest side drawn; a larger seed is drawn from this many pixels, magnified.
    static constexpr int kMaxSide = 256;

    // pixelsX and pixelsY are device pixels per scene unit. Leaves the mask empty when
    // the shape covers nothing or its size is not a finite number.
    void Build(const CSeedTriangles& shape, double pixelsX, double pixelsY);

    bool IsEmpty() const { return m_nSide == 0; }
    int Side() const { return m_nSide; }
    // A square of coverage 0..255 around the shape's middle, rows from the bottom (scene
    // y up), with at least one pixel of nothing around the shape.
    const std::vector<std::uint8_t>& Coverage() const { return m_coverage; }
    // The mask's square around a seed at the origin, in scene units.
    double Left() const { return m_dLeft; }
    double Bottom() const { return m_dBottom; }
    double Right() const { return m_dRight; }
    double Top() const { return m_dTop; }

private:
    int m_nSide = 0;
    double m_dLeft = 0, m_dBottom = 0, m_dRight = 0, m_dTop = 0;
    std::vector<std::uint8_t> m_coverage;
    std::vector<std::uint8_t> m_samples; // kept between frames
};
