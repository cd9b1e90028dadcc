// The smooth drawing: each seed one anti-aliased square (a point sprite where it can be),
// a vector shape as a disc or a coverage mask, a picture filtered; back to front, with
// halos and trail copies as they come.
#include "stage/render/StageRenderer.h"

#include "model/TalvexDoc.h"
#include "stage/render/RenderSupport.h"

#include <array>

namespace {

// Each pixel of `rgba` (side x side) the mean of a 2 x 2 block of the picture before.
void HalvePicture(std::vector<unsigned char>& rgba, int& side, std::vector<unsigned char>& scratch)
{
    const int half = (side + 1) / 2;
    scratch.assign(static_cast<std::size_t>(half) * half * 4, 0);
    const auto at = [&](int x, int y, int c) {
        return rgba[(static_cast<std::size_t>(std::min(y, side - 1)) * side + std::min(x, side - 1)) * 4 + c];
    };
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c)
                scratch[(static_cast<std::size_t>(y) * half + x) * 4 + c] = static_cast<unsigned char>(
                    (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
    rgba.swap(scratch);
    side = half;
}

// The picture with a border of one transparent pixel around it.
void PadPicture(const std::vector<unsigned char>& rgba, int side, std::vector<unsigned char>& padded)
{
    const std::size_t stride = static_cast<std::size_t>(side) + 2;
    padded.assign(stride * stride * 4, 0);
    for (int y = 0; y < side; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(y) * side * 4], static_cast<std::size_t>(side) * 4,
                    &padded[((y + 1) * stride + 1) * 4]);
}

} // namespace

void CStageRenderer::DrawSmoothSeeds(const CTalvexDoc& doc, double time)
{
    // Device pixels per scene unit, for masks as sharp as the view.
    GLfloat projection[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_dPixelsX = projection[0] * viewport[2] / 2.0;
    m_dPixelsY = projection[5] * viewport[3] / 2.0;

    // The seeds that fit, chosen in document order as the exact drawing does; each
    // smooth seed is one square (four vertices at most), and so is each of its trail
    // copies and its halo.
    m_drawnObjects.clear();
    m_clouds.Build(doc, time);
    for (const CDrawnCloud& cloud : m_clouds.Clouds()) {
        const CTxObject& object = *cloud.object;
        if (!object.HasTimeline() || object.GetDrawnSeedCount() == 0)
            continue;
        // Read once a frame; a hidden object takes no share of the seeds that fit.
        const CObjectLook look = CObjectLook::Of(object);
        if (look.bHidden)
            continue;
        const auto seeds = static_cast<std::size_t>(object.GetDrawnSeedCount());
        const auto squares = static_cast<std::size_t>(1 + look.trailCopies + look.HasHalo());
        const std::size_t fit = std::min(seeds, (kMaxSeedVerticesPerFrame - m_nFrameVertices) / (4 * squares));
        m_nLeftOutSeeds += seeds - fit;
        m_nFrameVertices += fit * 4 * squares;
        m_drawnObjects.push_back({cloud, fit, look});
    }

    // Back to front: in the exact drawing an earlier object covers a later one, and
    // picture seeds lie nearer than vector seeds.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    SetTextureSampling(GL_CLAMP_TO_EDGE, GL_LINEAR);
    m_visibleLeft = (-1 - projection[12]) / projection[0];
    m_visibleRight = (1 - projection[12]) / projection[0];
    m_visibleBottom = (-1 - projection[13]) / projection[5];
    m_visibleTop = (1 - projection[13]) / projection[5];
    GLfloat pointSizes[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
    m_dMaxPointSize = pointSizes[1];
    // Point sprites take texture coordinates 0 to 1 across, as quads do.
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    for (const bool bVector : {true, false}) {
        // Without the program, smooth vector seeds cannot be drawn.
        if (bVector && !m_spriteProgram.Prepare())
            continue;
        for (auto drawn = m_drawnObjects.rbegin(); drawn != m_drawnObjects.rend(); ++drawn) {
            const CTxObject& object = *drawn->cloud.object;
            if (static_cast<bool>(object.m_bVectorSeed) != bVector)
                continue;
            const CObjectLook& look = drawn->look;
            if (!look.ShowsSeeds(object, WholeFrame(drawn->cloud.LocalTime(time))))
                continue;
            SetBlend(look.blend, true);
            const auto drawSeeds = [&] {
                m_states.Truncate(drawn->seeds);
                if (bVector)
                    DrawSmoothVectorSeeds(object);
                else
                    DrawSmoothTexturedSeeds(object, look);
            };
            // Back to front: the halos, the trail from its oldest copy on, the seeds (the
            // seeds' states held aside while the trail is drawn).
            drawn->cloud.GetSeedStates(time, m_states, m_nextStates);
            if (look.HasHalo()) {
                m_states.Truncate(drawn->seeds);
                CSeedSpriteProgram::Release();
                m_halos.Draw(m_states, look, HaloPlace(object));
            }
            if (look.trailCopies > 0) {
                std::swap(m_states, m_heldStates);
                for (int copy = look.trailCopies; copy >= 1; --copy) {
                    drawn->cloud.GetTrailStates(time, copy, look, m_states, m_nextStates);
                    drawSeeds();
                }
                std::swap(m_states, m_heldStates);
            }
            drawSeeds();
        }
        CSeedSpriteProgram::Release();
    }
    RestoreBlend();
    SetTextureSampling(GL_REPEAT, GL_NEAREST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

namespace {

// A colour of bytes as GL's floats, times its alpha.
std::array<float, 4> PremultipliedFloats(const std::array<std::uint8_t, 4>& rgba)
{
    const float alpha = rgba[3] / 255.0f;
    return {rgba[0] / 255.0f * alpha, rgba[1] / 255.0f * alpha, rgba[2] / 255.0f * alpha, alpha};
}

void SetPremultipliedColor(const std::array<std::uint8_t, 4>& rgba)
{
    glColor4fv(PremultipliedFloats(rgba).data());
}

} // namespace

void CStageRenderer::DrawSeedSquares(const CSeedSquare& square, bool bFirstInFront, bool bSeedColors)
{
    if (!m_states.IsUniform()) {
        DrawTurnedSeedSquares(square, bFirstInFront, bSeedColors);
        return;
    }
    const std::size_t count = m_states.Count();
    const auto seed = [&](std::size_t n) { return bFirstInFront ? count - 1 - n : n; };
    const double pixels = 2 * std::abs(square.halfX) * m_dPixelsX;
    const bool bPoints = square.halfX * m_dPixelsX == std::abs(square.halfY) * m_dPixelsY && pixels <= m_dMaxPointSize;
    // Points are the cheapest squares, but GL drops a point whose centre lies outside the
    // view: such seeds are quads.
    m_pointVertices.clear();
    m_quadVertices.clear();
    m_quadTexCoords.clear();
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = seed(n);
        const double x = m_states.m_x[k] + square.middleX, y = m_states.m_y[k] + square.middleY;
        if (bPoints && x >= m_visibleLeft && x <= m_visibleRight && y >= m_visibleBottom && y <= m_visibleTop) {
            m_pointVertices.push_back(static_cast<float>(x));
            m_pointVertices.push_back(static_cast<float>(y));
            continue;
        }
        // Texture coordinates 0 to 1 from the corner at (-halfX, -halfY).
        constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : kCorners) {
            m_quadVertices.push_back(static_cast<float>(x + (2 * corner[0] - 1) * square.halfX));
            m_quadVertices.push_back(static_cast<float>(y + (2 * corner[1] - 1) * square.halfY));
            m_quadTexCoords.push_back(corner[0]);
            m_quadTexCoords.push_back(corner[1]);
        }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    if (!m_quadVertices.empty()) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, m_quadVertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, m_quadTexCoords.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_quadVertices.size() / 2));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (!m_pointVertices.empty()) {
        // Point sprites count texture rows as the quads do: from the corner at -halfY.
        glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, square.halfY > 0 ? GL_LOWER_LEFT : GL_UPPER_LEFT);
        glPointSize(static_cast<GLfloat>(pixels));
        glEnable(GL_POINT_SPRITE);
        glVertexPointer(2, GL_FLOAT, 0, m_pointVertices.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(m_pointVertices.size() / 2));
        glDisable(GL_POINT_SPRITE);
        glPointSize(1);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void CStageRenderer::DrawTurnedSeedSquares(const CSeedSquare& square, bool bFirstInFront, bool bSeedColors)
{
    const std::size_t count = m_states.Count();
    // A pixel more on every side, so that a smaller seed keeps its soft edge; the texture
    // coordinates run on beyond 0 and 1 into what clamps to nothing.
    const double margin = std::max(1 / m_dPixelsX, 1 / m_dPixelsY);
    m_quadVertices.clear();
    m_quadTexCoords.clear();
    m_quadColors.clear();
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = bFirstInFront ? count - 1 - n : n;
        const double ratioX = m_states.m_scaleX[k] / square.scaleX, ratioY = m_states.m_scaleY[k] / square.scaleY;
        const double halfX = square.halfX * ratioX, halfY = square.halfY * ratioY;
        if (!(std::abs(halfX) > 0 && std::abs(halfY) > 0 && std::abs(halfX) + std::abs(halfY) < 1e12))
            continue; // nothing to see, or not a number
        const double growX = 1 + margin / std::abs(halfX), growY = 1 + margin / std::abs(halfY);
        const double middleX = square.middleX * ratioX, middleY = square.middleY * ratioY;
        double cosA = 1, sinA = 0;
        m_states.Turn(k, cosA, sinA);
        // The point the turn keeps in place: the seed's position, or the middle.
        const double pivotX = square.bTurnsAboutMiddle ? middleX : 0, pivotY = square.bTurnsAboutMiddle ? middleY : 0;
        constexpr double kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : kCorners) {
            const double x = middleX - pivotX + corner[0] * halfX * growX;
            const double y = middleY - pivotY + corner[1] * halfY * growY;
            const double baseX = m_states.m_x[k] + pivotX, baseY = m_states.m_y[k] + pivotY;
            m_quadVertices.push_back(static_cast<float>(baseX + x * cosA - y * sinA));
            m_quadVertices.push_back(static_cast<float>(baseY + x * sinA + y * cosA));
            m_quadTexCoords.push_back(static_cast<float>(0.5 + 0.5 * corner[0] * growX));
            m_quadTexCoords.push_back(static_cast<float>(0.5 + 0.5 * corner[1] * growY));
            if (!bSeedColors)
                continue;
            const auto premultiplied = PremultipliedFloats(m_states.m_color[k]);
            m_quadColors.insert(m_quadColors.end(), premultiplied.begin(), premultiplied.end());
        }
    }
    if (m_quadVertices.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (bSeedColors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, m_quadColors.data());
    }
    glVertexPointer(2, GL_FLOAT, 0, m_quadVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_quadTexCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_quadVertices.size() / 2));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void CStageRenderer::LargestSeedScale(double& sx, double& sy) const
{
    sx = std::abs(m_states.m_frameScaleX);
    sy = std::abs(m_states.m_frameScaleY);
    if (m_states.IsUniform())
        return;
    sx = sy = 0;
    for (std::size_t k = 0; k < m_states.Count(); ++k) {
        sx = std::max(sx, std::abs(m_states.m_scaleX[k]));
        sy = std::max(sy, std::abs(m_states.m_scaleY[k]));
    }
}

namespace {

// The one ellipse of a shape that holds nothing else that is drawn: most seeds are one
// circle, and the sprite program draws an ellipse without a mask.
const CTxShape* SingleEllipse(const CTxShape& shape)
{
    const bool bSingle = shape.GetElementCount(EShapeElement::Ellipse) == 1
                         && shape.GetElementCount(EShapeElement::Rectangle) == 0 && shape.m_polygons.empty();
    return bSingle ? &shape : nullptr;
}

} // namespace

void CStageRenderer::DrawSmoothVectorSeeds(const CTxObject& object)
{
    // Uniform seeds at the frame's scale; varied ones from the square of the largest.
    double sx = m_states.m_frameScaleX, sy = m_states.m_frameScaleY;
    if (!m_states.IsUniform())
        LargestSeedScale(sx, sy);
    double middleX = 0, middleY = 0, side = 0; // the square's middle and side, in scene units
    if (const CTxShape* ellipse = SingleEllipse(object.m_seedShape)) {
        const double x1 = ellipse->m_ellipseX1[0], x2 = ellipse->m_ellipseX2[0];
        const double y1 = ellipse->m_ellipseY1[0], y2 = ellipse->m_ellipseY2[0];
        const double rx = std::abs((x2 - x1) * sx) * 0.5 * m_dPixelsX, ry = std::abs((y2 - y1) * sy) * 0.5 * m_dPixelsY;
        const double pixels = std::ceil(2 * std::max(rx, ry)) + 2;
        if (!(pixels < 1e7) || rx == 0 || ry == 0) // nothing to see, not a number, or beyond any view
            return;
        middleX = (x1 + x2 - 2.0 * SHAPE_BIAS) * sx * 0.5;
        middleY = -(y1 + y2 - 2.0 * SHAPE_BIAS) * sy * 0.5;
        side = pixels / m_dPixelsX;
        if (rx == ry && m_dPixelsX == m_dPixelsY && m_states.IsUniform())
            m_spriteProgram.UseDisc(static_cast<float>(pixels / rx), static_cast<float>(1 / rx));
        else
            m_spriteProgram.UseEllipse(static_cast<float>(pixels / rx), static_cast<float>(pixels / ry));
    } else {
        m_shapeTriangles.Build(object.m_seedShape, sx, sy);
        m_mask.Build(m_shapeTriangles, m_dPixelsX, m_dPixelsY);
        if (m_mask.IsEmpty())
            return;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, m_mask.Side(), m_mask.Side(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     m_mask.Coverage().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        middleX = (m_mask.Left() + m_mask.Right()) / 2;
        middleY = (m_mask.Bottom() + m_mask.Top()) / 2;
        side = m_mask.Right() - m_mask.Left();
        m_spriteProgram.UseMask();
    }
    SetPremultipliedColor(m_states.m_frameColor);
    // The first seed lies in front: drawn last.
    DrawSeedSquares({middleX, middleY, side / 2, side / 2, sx, sy}, true, true);
}

void CStageRenderer::DrawSmoothTexturedSeeds(const CTxObject& object, const CObjectLook& look)
{
    int side = std::max(object.m_nImageSize, 0);
    if (side == 0)
        return;
    double sx = m_states.m_frameScaleX, sy = m_states.m_frameScaleY;
    if (!m_states.IsUniform())
        LargestSeedScale(sx, sy);
    // Premultiplied, so that filtering mixes no colour of transparent pixels in; halved
    // while it stays at least as large as drawn, so that a shrunken picture does not
    // flicker; and with a border of nothing, so that its edges fade over a pixel.
    SeedPicture(object, true); // into m_texture: a premultiplied picture is always a copy
    const double drawn = 20 * std::max(std::abs(sx * m_dPixelsX), std::abs(sy * m_dPixelsY));
    while (side >= 2 && side / 2 >= drawn)
        HalvePicture(m_texture, side, m_scratch);
    PadPicture(m_texture, side, m_scratch);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side + 2, side + 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_scratch.data());
    const double texelX = 20 * sx / side, texelY = 20 * sy / side;
    if (look.bTint)
        SetPremultipliedColor(m_states.m_frameColor);
    else
        glColor4f(1, 1, 1, 1);
    // Later seeds lie in front. The picture's first row lies along the top edge.
    const double halfX = 10 * sx + texelX, halfY = 10 * sy + texelY;
    DrawSeedSquares({10 * sx, -10 * sy, halfX, -halfY, sx, sy, true}, false, look.bTint);
}
