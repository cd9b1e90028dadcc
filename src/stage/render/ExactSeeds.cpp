// The exact drawing: seeds as the document format's own drawing fixes every pixel, vector
// seeds as one mesh of the shapes' triangles, pictures as textured squares.
#include "stage/render/StageRenderer.h"

#include "draw/SeedPicture.h"
#include "model/TxObject.h"
#include "stage/render/RenderSupport.h"

#include <algorithm>
#include <cmath>

namespace {

// Software GL holds a frame's binned triangles until it rasterises them: sent in slices
// of this many indices, each flushed, a busy frame needs some 20 MB less, as fast.
constexpr std::size_t kSliceIndices = 1u << 16;

} // namespace

void CStageRenderer::DrawExactSeeds(const CTxObject& object, const CObjectLook& look)
{
    if (!object.m_bVectorSeed) {
        DrawSeedMesh();
        DrawTexturedSeeds(object, look);
    } else if (look.blend == ESeedBlend::Normal) {
        AddVectorSeeds(object, look);
    } else {
        // Seeds that add up must not hide each other: no depth written.
        DrawSeedMesh();
        AddVectorSeeds(object, look);
        glDepthMask(GL_FALSE);
        SetBlend(look.blend, look.blend == ESeedBlend::Screen);
        DrawSeedMesh();
        RestoreBlend();
        glDepthMask(GL_TRUE);
    }
}

void CStageRenderer::DrawExactHalos(const CTxObject& object, const CObjectLook& look)
{
    // Behind what is drawn (the depth test) and hiding nothing drawn later; a halo is
    // smooth in both modes.
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    SetTextureSampling(GL_CLAMP_TO_EDGE, GL_LINEAR);
    m_haloArrays.Clear();
    CSquareBatch batch;
    if (m_halos.Add(m_states, look, CHaloPlace::Of(object, m_haloTriangles), m_haloArrays, batch))
        DrawSquareBatch(m_haloArrays, batch, &m_halos.Profile());
    RestoreBlend();
    glDepthMask(GL_TRUE);
    SetTextureSampling(GL_REPEAT, GL_NEAREST);
    glDisable(GL_TEXTURE_2D);
}

void CStageRenderer::FitSeedsInFrame(std::size_t verticesPerSeed)
{
    if (verticesPerSeed == 0)
        return;
    const std::size_t fit = (kMaxSeedVerticesPerFrame - m_nFrameVertices) / verticesPerSeed;
    if (fit < m_states.Count()) {
        m_nLeftOutSeeds += m_states.Count() - fit;
        m_states.Truncate(fit);
    }
    m_nFrameVertices += m_states.Count() * verticesPerSeed;
}

void CStageRenderer::AddVectorSeeds(const CTxObject& object, const CObjectLook& look)
{
    // Seeds of their own scale and turn place the shape at scale 1 each.
    if (m_states.IsUniform())
        m_shapeTriangles.Build(object.m_seedShape, m_states.m_frameScaleX, m_states.m_frameScaleY);
    else
        m_shapeTriangles.Build(object.m_seedShape, 1, 1);
    FitSeedsInFrame(m_shapeTriangles.VertexCount());
    m_seedMesh.Append(m_shapeTriangles, m_states, look.blend == ESeedBlend::Screen);
    if (m_seedMesh.m_indices.size() > kSliceIndices) {
        DrawSeedMesh();
        glFlush();
    }
}

void CStageRenderer::DrawSeedMesh()
{
    if (m_seedMesh.m_indices.empty())
        return;
    // Software GL pays for every draw call: one for the whole mesh.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_seedMesh.m_vertices.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_seedMesh.m_colors.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_seedMesh.m_indices.size()), GL_UNSIGNED_INT,
                   m_seedMesh.m_indices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    m_seedMesh.Clear();
}

void CStageRenderer::DrawTexturedSeeds(const CTxObject& object, const CObjectLook& look)
{
    // One upload per object and frame; every seed of the object shows the same picture.
    const bool bPremultiplied = look.blend == ESeedBlend::Screen;
    const int side = std::max(object.m_nImageSize, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 SeedPicturePixels(object, bPremultiplied, m_texture));

    // One quad per seed, hanging below its position (turned about its middle); later
    // seeds lie nearer.
    FitSeedsInFrame(4);
    const std::size_t count = m_states.Count();
    const bool bSeedColors = look.bTint && !m_states.IsUniform();
    constexpr float kCorners[4][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}};
    m_quadVertices.resize(count * 4 * 3);
    m_quadTexCoords.resize(count * 4 * 2);
    m_quadColors.resize(bSeedColors ? count * 4 * 4 : 0);
    float* vertex = m_quadVertices.data();
    float* texCoord = m_quadTexCoords.data();
    float* seedColor = m_quadColors.data();
    for (std::size_t k = 0; k < count; ++k) {
        const double px = m_states.m_x[k];
        const double py = m_states.m_y[k];
        // The corners about the picture's middle, which a turn keeps in place: unturned,
        // the picture hangs below its position as the format places it.
        const double halfW = 10 * m_states.ScaleX(k), halfH = 10 * m_states.ScaleY(k);
        const float z = -static_cast<float>(k) * 0.1f;
        const double xs[4] = {-halfW, -halfW, halfW, halfW};
        const double ys[4] = {-halfH, halfH, halfH, -halfH};
        double cosA = 1, sinA = 0;
        m_states.Turn(k, cosA, sinA);
        // A colour of its own only where the seeds each have one.
        const auto shown = !bSeedColors ? m_states.m_frameColor
                           : bPremultiplied ? PremultipliedColor(m_states.m_color[k])
                                            : m_states.m_color[k];
        for (int c = 0; c < 4; ++c) {
            *vertex++ = static_cast<float>(px + (halfW + (xs[c] * cosA - ys[c] * sinA)));
            *vertex++ = static_cast<float>(py + (-halfH + (xs[c] * sinA + ys[c] * cosA)));
            *vertex++ = z;
            *texCoord++ = kCorners[c][0];
            *texCoord++ = kCorners[c][1];
            for (int i = 0; bSeedColors && i < 4; ++i)
                *seedColor++ = shown[i] / 255.0f;
        }
    }

    // Untinted, the light makes the quad opaque white: the picture shows its own colours.
    if (bSeedColors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, m_quadColors.data());
    } else if (look.bTint) {
        const auto shown = bPremultiplied ? PremultipliedColor(m_states.m_frameColor) : m_states.m_frameColor;
        glColor4ub(shown[0], shown[1], shown[2], shown[3]);
    } else {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
    const bool bBlended = look.blend != ESeedBlend::Normal;
    if (bBlended) {
        glDepthMask(GL_FALSE);
        SetBlend(look.blend, bPremultiplied);
    }
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_quadVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_quadTexCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(count * 4));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    if (bBlended) {
        RestoreBlend();
        glDepthMask(GL_TRUE);
    }
}
