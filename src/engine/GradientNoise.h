#pragma once
// Smooth noise for motion that must be a pure function of place and time: gradient
// noise (Perlin's, with the quintic fade) over a lattice whose gradients a seed chooses,
// with its derivatives across, so that a field's curl costs one evaluation.
#include <array>
#include <cstdint>

struct CNoiseSample
{
    double value = 0;      // about -1..1
    double dx = 0, dy = 0; // its derivatives across (a field's curl needs no more)
};

class CNoisePlane;

class CGradientNoise
{
public:
    // The lattice of one seed: a permutation of 256 drawn from it.
    explicit CGradientNoise(std::uint32_t seed);

    // In one dimension, the value alone: a smooth wobble, lane by lane (each lane a
    // different curve).
    double At(double t, int lane) const;

private:
    friend class CNoisePlane;

    int Hash(std::int64_t i) const { return m_perm[static_cast<std::size_t>(i & 255)]; }

    std::array<std::uint8_t, 256> m_perm {};
};

// The three-dimensional noise across x and y at one depth z (time, for a field that
// moves), repeating every 256 units each way. The depth's share of every lattice point is
// folded into a table once: a point then costs four corners, not eight (a frame asks for
// many).
class CNoisePlane
{
public:
    CNoisePlane(const CGradientNoise& noise, double z);

    CNoiseSample At(double x, double y) const;

private:
    // A lattice point's value near it, a x + b y + e, the two depths blended.
    struct CCorner
    {
        double a, b, e;
    };

    const CGradientNoise& m_noise;
    std::array<CCorner, 256> m_corners {}; // by the hash of the point across
};
