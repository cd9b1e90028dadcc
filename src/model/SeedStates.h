#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A burst's one place: an object drawn as if its whole path lay on this point.
struct CPathPin
{
    double x = 0, y = 0;
};

// The drawn seeds of an object in one frame: where each stands and, when the object's
// motion varies them, each one's own scale, turn and colour.
struct CSeedStates
{
    using CColor = std::array<std::uint8_t, 4>; // r, g, b, a

    std::vector<double> m_x, m_y; // scene position
    // The frame's values, which every seed of a uniform object shows.
    double m_frameScaleX = 1, m_frameScaleY = 1;
    CColor m_frameColor {};
    // Empty for a uniform object; otherwise one per seed. The turn is in degrees,
    // counter-clockwise on the stage, about the seed's position.
    std::vector<double> m_scaleX, m_scaleY, m_angle;
    std::vector<CColor> m_color;

    // Working space of the evaluation: each aligned seed's direction of flight.
    std::vector<double> m_flightX, m_flightY;

    std::size_t Count() const { return m_x.size(); }
    bool IsUniform() const { return m_angle.empty(); }
    double ScaleX(std::size_t k) const { return IsUniform() ? m_frameScaleX : m_scaleX[k]; }
    double ScaleY(std::size_t k) const { return IsUniform() ? m_frameScaleY : m_scaleY[k]; }
    double Angle(std::size_t k) const { return IsUniform() ? 0.0 : m_angle[k]; }
    const CColor& Color(std::size_t k) const { return IsUniform() ? m_frameColor : m_color[k]; }
    // The cosine and sine of seed k's turn.
    void Turn(std::size_t k, double& cosA, double& sinA) const;
    // Gives every seed its own scale, turn and colour arrays (the frame's values).
    void Vary();
    // Each value `share` of the way to `later`'s (the same seeds), colours rounded and
    // turns the shorter way round.
    void MoveTowards(CSeedStates& later, double share);
    // Keeps the first `count` seeds.
    void Truncate(std::size_t count);
    // Keeps the seeds whose `keep` is true, in their order.
    void Keep(const std::vector<bool>& keep);
};
