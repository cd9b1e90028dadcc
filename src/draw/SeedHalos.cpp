/*
 * Places and builds soft halos behind seeds. CHaloPlace::Of finds the middle and radius of an
 * object's seed at scale 1. Add then writes one square per seed into the shared arrays and marks
 * that run of quads as a Halo batch. BuildProfile makes the radial fade texture those squares use,
 * and rebuilds it only when the glow changes.
 */
#include "draw/SeedHalos.h"

#include "draw/SeedTriangles.h"
#include "model/ObjectLook.h"
#include "model/SeedStates.h"
#include "model/TxObject.h"

#include <algorithm>
#include <cmath>

CHaloPlace CHaloPlace::Of(const CTxObject& object, CSeedTriangles& scratch)
{
    // A picture hangs below its position, 20 units square at scale 1.
    if (!object.m_bVectorSeed)
        return {10, -10, 10, true};
    // A shape's bounds at scale 1, from its triangles: x = ax + bx, y = -c.
    scratch.Build(object.m_seedShape, 1, 1);
    // An empty shape gives radius 0, which Add turns away.
    if (scratch.VertexCount() == 0)
        return {};
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (std::size_t v = 0; v < scratch.VertexCount(); ++v) {
        const double x = scratch.m_ax[v] + scratch.m_bx[v], y = -scratch.m_c[v];
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
    // Box x −4..6, y −2..2 gives middle (1, 0) and radius 5, half the larger side.
    return {(left + right) / 2, (bottom + top) / 2, std::max(right - left, top - bottom) / 2, false};
}

void CSeedHalos::BuildProfile(double glow)
{
    // The texture depends only on glow, so an unchanged glow reuses it.
    if (glow == m_profileGlow && !m_profile.texels.empty())
        return;
    m_profileGlow = glow;
    m_profile.side = kProfileSide;
    m_profile.texels.assign(static_cast<std::size_t>(kProfileSide) * kProfileSide * 4, 0);
    // Distances run from 0 at the centre to 1 at the middle of a side; glow 2 puts the seed's edge
    // at 0.5.
    const double edge = 1 / glow, half = kProfileSide / 2.0;
    for (int y = 0; y < kProfileSide; ++y) {
        for (int x = 0; x < kProfileSide; ++x) {
            const double r = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
            // Full at the seed's edge (and under the seed), then a soft quadratic fall.
            const double s = std::clamp((r - edge) / (1 - edge), 0.0, 1.0);
            const auto value = static_cast<std::uint8_t>(std::lround(255 * (1 - s) * (1 - s)));
            // All four channels equal: white premultiplied by the fade.
            std::fill_n(&m_profile.texels[(static_cast<std::size_t>(y) * kProfileSide + x) * 4], 4, value);
        }
    }
}

bool CSeedHalos::Add(const CSeedStates& states, const CObjectLook& look, const CHaloPlace& place,
                     CSquareArrays& arrays, CSquareBatch& batch)
{
    // Written as !(radius > 0) so a NaN radius is refused too.
    if (!look.HasHalo() || states.Count() == 0 || !(place.radius > 0))
        return false;
    BuildProfile(look.glow);
    batch.fill = ESquareFill::Halo;
    batch.blend = look.blend;
    batch.bVertexColors = true;
    // The batch covers the quads added from here on.
    batch.firstQuad = arrays.QuadCount();
    // Half the square's side at scale 1: the seed radius widened by glow.
    const double reach = place.radius * look.glow;
    for (std::size_t k = 0; k < states.Count(); ++k) {
        const double sx = states.ScaleX(k), sy = states.ScaleY(k);
        const double halfX = reach * std::abs(sx), halfY = reach * std::abs(sy);
        // Rejects zero or mirrored-to-zero scales, NaN and sizes too large to draw.
        if (!(halfX > 0 && halfY > 0 && halfX + halfY < 1e12))
            continue; // nothing to see, or not a number
        double cosA = 1, sinA = 0;
        states.Turn(k, cosA, sinA);
        const double mx = place.middleX * sx, my = place.middleY * sy;
        // The middle, turned with the seed about its position unless it turns about it.
        const double cx = states.m_x[k] + (place.bTurnsAboutMiddle ? mx : mx * cosA - my * sinA);
        const double cy = states.m_y[k] + (place.bTurnsAboutMiddle ? my : mx * sinA + my * cosA);
        const auto& color = states.Color(k);
        const double alpha = color[3] / 255.0 * look.glowAlpha;
        std::array<float, 4> rgba {};
        for (int c = 0; c < 3; ++c)
            rgba[static_cast<std::size_t>(c)] = static_cast<float>(color[static_cast<std::size_t>(c)] / 255.0 * alpha);
        rgba[3] = static_cast<float>(alpha);
        // Corners in order around the square, each with texture coordinates from 0 to 1.
        constexpr double kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : kCorners)
            arrays.AddCorner(cx + corner[0] * halfX, cy + corner[1] * halfY, 0.5 + 0.5 * corner[0],
                             0.5 + 0.5 * corner[1], rgba);
    }
    batch.quads = arrays.QuadCount() - batch.firstQuad;
    // false when every seed was skipped, even though the profile was built.
    return batch.quads > 0;
}
