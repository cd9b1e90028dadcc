#include "engine/GradientNoise.h"

#include <cmath>

namespace {

// One of the twelve edge directions of a cube, fixed by the lattice point and the seed.
struct CGradient
{
    double x, y, z;
};

CGradient LatticeGradient(std::int64_t ix, std::int64_t iy, std::int64_t iz, std::uint32_t seed)
{
    static constexpr CGradient kDirections[12] = {{1, 1, 0},  {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                                  {1, 0, 1},  {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                                  {0, 1, 1},  {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
    // SplitMix64's finaliser over the point and the seed.
    std::uint64_t h = static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full
                      ^ static_cast<std::uint64_t>(iz) * 0x165667B19E3779F9ull ^ seed;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return kDirections[h % 12];
}

} // namespace

CNoiseSample GradientNoise(double x, double y, double z, std::uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy), iz = static_cast<std::int64_t>(fz);
    const double px = x - fx, py = y - fy, pz = z - fz;
    const auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const auto fadeRate = [](double t) { return 30 * t * t * (t * (t - 2) + 1); };
    const double ux = fade(px), uy = fade(py), uz = fade(pz);
    const double dux = fadeRate(px), duy = fadeRate(py), duz = fadeRate(pz);

    // The corners' gradients and their values at the point.
    CGradient g[8];
    double v[8];
    for (int c = 0; c < 8; ++c) {
        const int cx = c & 1, cy = (c >> 1) & 1, cz = (c >> 2) & 1;
        g[c] = LatticeGradient(ix + cx, iy + cy, iz + cz, seed);
        v[c] = g[c].x * (px - cx) + g[c].y * (py - cy) + g[c].z * (pz - cz);
    }
    // Trilinear blend by the faded offsets, written out so that it derives term by term.
    const double k0 = v[0], k1 = v[1] - v[0], k2 = v[2] - v[0], k3 = v[4] - v[0];
    const double k4 = v[0] - v[1] - v[2] + v[3], k5 = v[0] - v[2] - v[4] + v[6], k6 = v[0] - v[1] - v[4] + v[5];
    const double k7 = -v[0] + v[1] + v[2] - v[3] + v[4] - v[5] - v[6] + v[7];
    const auto blend = [&](double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7) {
        return a0 + ux * a1 + uy * a2 + uz * a3 + ux * uy * a4 + uy * uz * a5 + uz * ux * a6 + ux * uy * uz * a7;
    };
    CNoiseSample sample;
    sample.value = blend(k0, k1, k2, k3, k4, k5, k6, k7);
    // The derivatives: the blended gradients, and the fades' own change.
    const auto blendOf = [&](double CGradient::*axis) {
        double c[8];
        for (int i = 0; i < 8; ++i)
            c[i] = g[i].*axis;
        return blend(c[0], c[1] - c[0], c[2] - c[0], c[4] - c[0], c[0] - c[1] - c[2] + c[3], c[0] - c[2] - c[4] + c[6],
                     c[0] - c[1] - c[4] + c[5], -c[0] + c[1] + c[2] - c[3] + c[4] - c[5] - c[6] + c[7]);
    };
    sample.dx = blendOf(&CGradient::x) + dux * (k1 + k4 * uy + k6 * uz + k7 * uy * uz);
    sample.dy = blendOf(&CGradient::y) + duy * (k2 + k5 * uz + k4 * ux + k7 * uz * ux);
    sample.dz = blendOf(&CGradient::z) + duz * (k3 + k6 * ux + k5 * uy + k7 * ux * uy);
    return sample;
}
