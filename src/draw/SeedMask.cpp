#include "draw/SeedMask.h"

#include "draw/SeedTriangles.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per pixel along each axis: 16 levels of coverage, enough for a one-pixel edge.
constexpr int kSamples = 4;
// Samples tested for one mask at most: some 20 ms of work.
constexpr double kMaxSampleTests = 1 << 24;

// Marks the samples whose centres lie inside the triangle (either winding) in a grid of
// `columns` samples a row.
void MarkTriangle(const double (&p)[3][2], int columns, int rows, std::vector<std::uint8_t>& samples)
{
    const double area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
    if (area == 0)
        return;
    const double sign = area > 0 ? 1.0 : -1.0;
    const auto lo = [](double a, double b, double c) { return std::min({a, b, c}); };
    const auto hi = [](double a, double b, double c) { return std::max({a, b, c}); };
    const int x0 = std::max(0, static_cast<int>(std::floor(lo(p[0][0], p[1][0], p[2][0]))));
    const int x1 = std::min(columns - 1, static_cast<int>(std::ceil(hi(p[0][0], p[1][0], p[2][0]))));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo(p[0][1], p[1][1], p[2][1]))));
    const int y1 = std::min(rows - 1, static_cast<int>(std::ceil(hi(p[0][1], p[1][1], p[2][1]))));
    const auto edge = [&](int a, int b, double x, double y) {
        return sign * ((p[b][0] - p[a][0]) * (y - p[a][1]) - (p[b][1] - p[a][1]) * (x - p[a][0]));
    };
    for (int y = y0; y <= y1; ++y) {
        const double cy = y + 0.5;
        std::uint8_t* row = samples.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(columns);
        for (int x = x0; x <= x1; ++x) {
            const double cx = x + 0.5;
            if (edge(0, 1, cx, cy) >= 0 && edge(1, 2, cx, cy) >= 0 && edge(2, 0, cx, cy) >= 0)
                row[x] = 1;
        }
    }
}

} // namespace

void CSeedMask::Build(const CSeedTriangles& shape, double pixelsX, double pixelsY)
{
    m_nSide = 0;
    m_coverage.clear();
    const std::size_t vertices = shape.VertexCount();
    if (vertices == 0 || shape.m_indices.empty())
        return;
    // Vertices relative to the seed, in scene units with y up.
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    for (std::size_t v = 0; v < vertices; ++v) {
        const double x = shape.m_ax[v] + shape.m_bx[v];
        const double y = -shape.m_c[v];
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    double sx = std::abs(pixelsX), sy = std::abs(pixelsY);
    const double spanX = (right - left) * sx, spanY = (top - bottom) * sy;
    if (!std::isfinite(spanX) || !std::isfinite(spanY) || sx == 0 || sy == 0)
        return;
    // A seed larger than the largest side is drawn from fewer pixels; so is a shape of
    // so many large elements that the samples of their boxes would pass the bound.
    double shrink = std::min(1.0, (kMaxSide - 2) / std::max({spanX, spanY, 1.0}));
    double boxes = 0; // pixels, at the shrunk scale
    for (std::size_t i = 0; i + 2 < shape.m_indices.size(); i += 3) {
        double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t v = shape.m_indices[i + c];
            const double point[2] = {(shape.m_ax[v] + shape.m_bx[v]) * sx, -shape.m_c[v] * sy};
            for (int axis = 0; axis < 2; ++axis) {
                lo[axis] = std::min(lo[axis], point[axis]);
                hi[axis] = std::max(hi[axis], point[axis]);
            }
        }
        boxes += ((hi[0] - lo[0]) * shrink + 1) * ((hi[1] - lo[1]) * shrink + 1);
    }
    if (boxes * kSamples * kSamples > kMaxSampleTests)
        shrink *= std::sqrt(kMaxSampleTests / (boxes * kSamples * kSamples));
    sx *= shrink;
    sy *= shrink;
    // Whole mask pixels around the shape's middle, one of them empty on each side.
    m_nSide = static_cast<int>(std::ceil(std::max(spanX, spanY) * shrink)) + 2;
    const double middleX = (left + right) / 2 * sx, middleY = (bottom + top) / 2 * sy;
    const double firstX = middleX - m_nSide / 2.0, firstY = middleY - m_nSide / 2.0;
    m_dLeft = firstX / sx;
    m_dBottom = firstY / sy;
    m_dRight = (firstX + m_nSide) / sx;
    m_dTop = (firstY + m_nSide) / sy;

    const int columns = m_nSide * kSamples, rows = columns;
    m_samples.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    const auto sample = [&](std::uint32_t v, double (&point)[2]) {
        point[0] = ((shape.m_ax[v] + shape.m_bx[v]) * sx - firstX) * kSamples;
        point[1] = (-shape.m_c[v] * sy - firstY) * kSamples;
    };
    for (std::size_t i = 0; i + 2 < shape.m_indices.size(); i += 3) {
        double triangle[3][2];
        for (int c = 0; c < 3; ++c)
            sample(shape.m_indices[i + c], triangle[c]);
        MarkTriangle(triangle, columns, rows, m_samples);
    }

    m_coverage.assign(static_cast<std::size_t>(m_nSide) * static_cast<std::size_t>(m_nSide), 0);
    for (int y = 0; y < m_nSide; ++y) {
        for (int x = 0; x < m_nSide; ++x) {
            int count = 0;
            for (int j = 0; j < kSamples; ++j) {
                const std::uint8_t* row = m_samples.data() + static_cast<std::size_t>(y * kSamples + j) * columns;
                for (int i = 0; i < kSamples; ++i)
                    count += row[x * kSamples + i];
            }
            m_coverage[static_cast<std::size_t>(y) * m_nSide + x] =
                static_cast<std::uint8_t>((count * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
}
