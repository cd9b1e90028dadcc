#pragma once
// Smooth noise for motion that must be a pure function of place and time: gradient
// noise in three dimensions (Perlin's, with the quintic fade), seeded, with its
// derivatives, so that a field's curl costs one evaluation.
#include <cstdint>

struct CNoiseSample
{
    double value = 0;         // about -1..1
    double dx = 0, dy = 0, dz = 0; // its derivatives
};

CNoiseSample GradientNoise(double x, double y, double z, std::uint32_t seed);
