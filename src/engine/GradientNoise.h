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

class CGradientNoise
{
public:
    // The lattice of one seed: a permutation of 256 drawn from it.
    explicit CGradientNoise(std::uint32_t seed);

    // In three dimensions, with the derivatives in x and y; repeats every 256 units each
    // way.
    CNoiseSample At(double x, double y, double z) const;
    // In one dimension, the value alone: a smooth wobble, lane by lane (each lane a
    // different curve).
    double At(double t, int lane) const;

private:
    int Hash(std::int64_t i) const { return m_perm[static_cast<std::size_t>(i & 255)]; }

    std::array<std::uint8_t, 256> m_perm {};
};
