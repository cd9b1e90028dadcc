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

CNoisePlane::CNoisePlane(const CGradientNoise& noise, double z) : m_noise(noise)
{
    // Perlin's chained hash takes the depth last: a point's two gradients depend only on
    // the hash of its place across.
    const std::int64_t iz = Floor(z);
    const double pz = z - static_cast<double>(iz), uz = Fade(pz);
    for (std::size_t h = 0; h < m_corners.size(); ++h) {
        const auto hash = static_cast<std::int64_t>(h) + iz;
        const double* near = kDirections[noise.Hash(hash) & 15];
        const double* far = kDirections[noise.Hash(hash + 1) & 15];
        m_corners[h] = {near[0] + uz * (far[0] - near[0]), near[1] + uz * (far[1] - near[1]),
                        near[2] * pz + uz * (far[2] * (pz - 1) - near[2] * pz)};
    }
}

CNoiseSample CNoisePlane::At(double x, double y) const
{
    const std::int64_t ix = Floor(x), iy = Floor(y);
    const double px = x - static_cast<double>(ix), py = y - static_cast<double>(iy);
    const double ux = Fade(px), uy = Fade(py);
    const int hx[2] = {m_noise.Hash(ix), m_noise.Hash(ix + 1)};
    const CCorner* c[4] = {&m_corners[static_cast<std::size_t>(m_noise.Hash(hx[0] + iy))],
                           &m_corners[static_cast<std::size_t>(m_noise.Hash(hx[1] + iy))],
                           &m_corners[static_cast<std::size_t>(m_noise.Hash(hx[0] + iy + 1))],
                           &m_corners[static_cast<std::size_t>(m_noise.Hash(hx[1] + iy + 1))]};
    double v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = c[k]->a * (px - (k & 1)) + c[k]->b * (py - (k >> 1)) + c[k]->e;
    // Bilinear blend by the faded offsets, written out so that it derives term by term.
    const auto blend = [ux, uy](double a0, double a1, double a2, double a3) {
        return a0 + ux * (a1 - a0) + uy * (a2 - a0) + ux * uy * (a0 - a1 - a2 + a3);
    };
    const double k1 = v[1] - v[0], k2 = v[2] - v[0], k3 = v[0] - v[1] - v[2] + v[3];
    CNoiseSample sample;
    sample.value = blend(v[0], v[1], v[2], v[3]);
    // The derivatives: the blended slopes, and the fades' own change.
    sample.dx = blend(c[0]->a, c[1]->a, c[2]->a, c[3]->a) + FadeRate(px) * (k1 + k3 * uy);
    sample.dy = blend(c[0]->b, c[1]->b, c[2]->b, c[3]->b) + FadeRate(py) * (k2 + k3 * ux);
    return sample;
}

double CGradientNoise::At(double t, int lane) const
{
    const std::int64_t it = Floor(t);
    const double p = t - static_cast<double>(it);
    // A slope of -1..1 at each whole t, the lane's own.
    const auto slope = [this, lane](std::int64_t i) { return (Hash(Hash(i) + lane) - 127.5) * (1 / 127.5); };
    const double a = slope(it) * p, b = slope(it + 1) * (p - 1);
    return 2 * (a + Fade(p) * (b - a));
}
