#include "engine/GradientNoise.h"

#include <cmath>
#include <numeric>

namespace {

// The twelve edge directions of a cube, and four repeated so that a hash of 16 picks one.
constexpr double kDirections[16][3] = {{1, 1, 0},  {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                       {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1}, {0, 1, -1}, {0, -1, -1},
                                       {1, 1, 0},  {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}};

double Fade(double t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double FadeRate(double t)
{
    return 30 * t * t * (t * (t - 2) + 1);
}

// The whole part below v (the library's floor is a call where the point is cheap), for
// the coordinates a scene holds.
std::int64_t Floor(double v)
{
    const auto i = static_cast<std::int64_t>(v);
    return i - (v < static_cast<double>(i));
}

} // namespace

CGradientNoise::CGradientNoise(std::uint32_t seed)
{
    std::iota(m_perm.begin(), m_perm.end(), 0);
    // Fisher-Yates, drawn with SplitMix64 from the seed.
    std::uint64_t state = seed;
    for (std::size_t i = m_perm.size() - 1; i > 0; --i) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        std::swap(m_perm[i], m_perm[static_cast<std::size_t>(z % (i + 1))]);
    }
}

CNoiseSample CGradientNoise::At(double x, double y, double z) const
{
    const std::int64_t ix = Floor(x), iy = Floor(y), iz = Floor(z);
    const double px = x - static_cast<double>(ix), py = y - static_cast<double>(iy), pz = z - static_cast<double>(iz);
    const double ux = Fade(px), uy = Fade(py), uz = Fade(pz);

    // The corners' gradients, and their values at the point.
    // Perlin's chained hash, each level shared by the corners below it.
    const int hx[2] = {Hash(ix), Hash(ix + 1)};
    const int hxy[4] = {Hash(hx[0] + iy), Hash(hx[1] + iy), Hash(hx[0] + iy + 1), Hash(hx[1] + iy + 1)};
    const double* g[8];
    double v[8];
    for (int c = 0; c < 8; ++c) {
        const int cx = c & 1, cy = (c >> 1) & 1, cz = (c >> 2) & 1;
        g[c] = kDirections[Hash(hxy[c & 3] + iz + cz) & 15];
        v[c] = g[c][0] * (px - cx) + g[c][1] * (py - cy) + g[c][2] * (pz - cz);
    }
    // Trilinear blend by the faded offsets, written out so that it derives term by term.
    const auto blend = [&](const double* a) {
        return a[0] + ux * (a[1] - a[0]) + uy * (a[2] - a[0]) + uz * (a[4] - a[0])
               + ux * uy * (a[0] - a[1] - a[2] + a[3]) + uy * uz * (a[0] - a[2] - a[4] + a[6])
               + uz * ux * (a[0] - a[1] - a[4] + a[5])
               + ux * uy * uz * (-a[0] + a[1] + a[2] - a[3] + a[4] - a[5] - a[6] + a[7]);
    };
    const double k1 = v[1] - v[0], k2 = v[2] - v[0];
    const double k4 = v[0] - v[1] - v[2] + v[3], k5 = v[0] - v[2] - v[4] + v[6], k6 = v[0] - v[1] - v[4] + v[5];
    const double k7 = -v[0] + v[1] + v[2] - v[3] + v[4] - v[5] - v[6] + v[7];
    CNoiseSample sample;
    sample.value = blend(v);
    // The derivatives: the blended gradients, and the fades' own change.
    double axis[2][8];
    for (int c = 0; c < 8; ++c)
        axis[0][c] = g[c][0], axis[1][c] = g[c][1];
    sample.dx = blend(axis[0]) + FadeRate(px) * (k1 + k4 * uy + k6 * uz + k7 * uy * uz);
    sample.dy = blend(axis[1]) + FadeRate(py) * (k2 + k5 * uz + k4 * ux + k7 * uz * ux);
    return sample;
}

double CGradientNoise::At(double t, int lane) const
{
    const std::int64_t it = Floor(t);
    const double p = t - static_cast<double>(it);
    // A slope of -1..1 at each whole t, the lane's own.
    const auto slope = [this, lane](std::int64_t i) { return (Hash(Hash(i) + lane) - 127.5) / 127.5; };
    const double a = slope(it) * p, b = slope(it + 1) * (p - 1);
    return 2 * (a + Fade(p) * (b - a));
}
