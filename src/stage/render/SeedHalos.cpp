/*
 * Draws a glow square behind each seed. BuildProfile keeps one 64×64 RGBA fade texture for the
 * current glow and rebuilds it only when the glow changes. Draw fills quad vertices, texture
 * coordinates and premultiplied colours for each seed that passes its checks, then uploads the
 * profile into the bound texture and draws all the quads in one call. The arrays are members, so
 * their memory is reused from frame to frame.
 */
#include "stage/render/SeedHalos.h"

#include "model/SeedStates.h"
#include "model/ObjectLook.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

void CSeedHalos::BuildProfile(double glow)
{
    // The empty test makes the first call build the profile even when the glow equals the initial
    // 0.
    if (glow == m_profileGlow && !m_profile.empty())
        return;
    m_profileGlow = glow;
    m_profile.assign(static_cast<std::size_t>(kProfileSide) * kProfileSide * 4, 0);
    // edge is the seed's radius as a fraction of the half side: with glow 2 the seed reaches
    // halfway out.
    const double edge = 1 / glow, half = kProfileSide / 2.0;
    for (int y = 0; y < kProfileSide; ++y) {
        for (int x = 0; x < kProfileSide; ++x) {
            const double r = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
            // Full at the seed's edge (and under the seed), then a soft quadratic fall.
            const double s = std::clamp((r - edge) / (1 - edge), 0.0, 1.0);
            // Worked example: glow 2 and r 0.75 give s 0.5 and a value of 255 × 0.25, rounded to
            // 64. All four channels hold it, so the texture scales the premultiplied colour
            // evenly.
            const auto value = static_cast<unsigned char>(std::lround(255 * (1 - s) * (1 - s)));
            std::fill_n(&m_profile[(static_cast<std::size_t>(y) * kProfileSide + x) * 4], 4, value);
        }
    }
}

void CSeedHalos::Draw(const CSeedStates& states, const CObjectLook& look, const CHaloPlace& place)
{
    // !(radius > 0) also rejects a radius that is not a number.
    if (!look.HasHalo() || states.Count() == 0 || !(place.radius > 0))
        return;
    BuildProfile(look.glow);
    m_vertices.clear();
    m_texCoords.clear();
    m_colors.clear();
    // The square's half side at scale 1 is the radius times the glow, so the seed's edge falls at
    // 1 / glow of it, where the profile is still full.
    const double reach = place.radius * look.glow;
    for (std::size_t k = 0; k < states.Count(); ++k) {
        const double sx = states.ScaleX(k), sy = states.ScaleY(k);
        const double halfX = reach * std::abs(sx), halfY = reach * std::abs(sy);
        if (!(halfX > 0 && halfY > 0 && halfX + halfY < 1e12))
            continue; // nothing to see, or not a number
        double cosA = 1, sinA = 0;
        states.Turn(k, cosA, sinA);
        // The middle offset scales with the seed before it turns; the square itself stays
        // axis-aligned, and only its centre follows the turn.
        const double mx = place.middleX * sx, my = place.middleY * sy;
        // The middle, turned with the seed about its position unless it turns about it.
        const double cx = states.m_x[k] + (place.bTurnsAboutMiddle ? mx : mx * cosA - my * sinA);
        const double cy = states.m_y[k] + (place.bTurnsAboutMiddle ? my : mx * sinA + my * cosA);
        const auto& color = states.Color(k);
        // Premultiplied: a seed of alpha 255 with glowAlpha 0.5 gets alpha 0.5, and a red of 200
        // becomes about 0.39.
        const double alpha = color[3] / 255.0 * look.glowAlpha;
        constexpr double kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : kCorners) {
            m_vertices.push_back(static_cast<float>(cx + corner[0] * halfX));
            m_vertices.push_back(static_cast<float>(cy + corner[1] * halfY));
            m_texCoords.push_back(static_cast<float>(0.5 + 0.5 * corner[0]));
            m_texCoords.push_back(static_cast<float>(0.5 + 0.5 * corner[1]));
            for (int c = 0; c < 3; ++c)
                m_colors.push_back(static_cast<float>(color[static_cast<std::size_t>(c)] / 255.0 * alpha));
            m_colors.push_back(static_cast<float>(alpha));
        }
    }
    if (m_vertices.empty())
        return;
    // The profile is uploaded into whichever texture is bound, on each call that has a halo to
    // draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kProfileSide, kProfileSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_profile.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, m_vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_texCoords.data());
    glColorPointer(4, GL_FLOAT, 0, m_colors.data());
    // Four vertices for each seed that passed the checks.
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_vertices.size() / 2));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
