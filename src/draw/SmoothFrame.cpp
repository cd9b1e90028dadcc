#include "draw/SmoothFrame.h"

#include "draw/SeedPicture.h"
#include "model/TalvexDoc.h"

#include <algorithm>
#include <cmath>

void CSmoothFrame::Build(const CTalvexDoc& doc, double time, const CSmoothView& view)
{
    m_view = view;
    m_batches.clear();
    m_arrays.Clear();
    m_nTextures = 0;
    m_nLeftOutSeeds = 0;

    // The seeds that fit, chosen in document order as the exact drawing does; each
    // smooth seed is one square (four vertices at most), and so is each of its trail
    // copies and its halo.
    std::size_t vertices = 0;
    m_objects.clear();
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
        const std::size_t fit = std::min(seeds, (kMaxSeedVertices - vertices) / (4 * squares));
        m_nLeftOutSeeds += seeds - fit;
        vertices += fit * 4 * squares;
        m_objects.push_back({cloud, fit, look});
    }

    // Back to front: in the exact drawing an earlier object covers a later one, and
    // picture seeds lie nearer than vector seeds.
    for (const bool bVector : {true, false}) {
        for (auto laid = m_objects.rbegin(); laid != m_objects.rend(); ++laid) {
            const CTxObject& object = *laid->cloud.object;
            if (static_cast<bool>(object.m_bVectorSeed) != bVector)
                continue;
            const CObjectLook& look = laid->look;
            if (!look.ShowsSeedsAt(object, laid->cloud.LocalTime(time)))
                continue;
            const auto addSeeds = [&] {
                m_states.Truncate(laid->seeds);
                if (bVector)
                    AddVectorSeeds(object, look.blend);
                else
                    AddPictureSeeds(object, look);
            };
            // Back to front: the halos, the trail from its oldest copy on, the seeds (the
            // seeds' states held aside while the trail is laid out).
            laid->cloud.GetSeedStates(time, m_states, m_nextStates);
            m_states.Truncate(laid->seeds);
            AddHalos(object, look);
            if (look.trailCopies > 0) {
                std::swap(m_states, m_heldStates);
                for (int copy = look.trailCopies; copy >= 1; --copy) {
                    laid->cloud.GetTrailStates(time, copy, look, m_states, m_nextStates);
                    addSeeds();
                }
                std::swap(m_states, m_heldStates);
            }
            addSeeds();
        }
    }
}

CSquareTexture& CSmoothFrame::NewTexture(int& index)
{
    if (m_nTextures == m_textures.size())
        m_textures.emplace_back();
    index = static_cast<int>(m_nTextures);
    return m_textures[m_nTextures++];
}

void CSmoothFrame::AddHalos(const CTxObject& object, const CObjectLook& look)
{
    if (!look.HasHalo())
        return;
    CSquareBatch batch;
    if (!m_halos.Add(m_states, look, CHaloPlace::Of(object, m_haloTriangles), m_arrays, batch))
        return;
    NewTexture(batch.texture) = m_halos.Profile();
    m_batches.push_back(batch);
}

void CSmoothFrame::AddSeedSquares(CSquareBatch batch, const CSeedSquare& square, bool bFirstInFront, bool bSeedColors)
{
    if (!m_states.IsUniform()) {
        AddTurnedSeedSquares(batch, square, bFirstInFront, bSeedColors);
        return;
    }
    const std::size_t count = m_states.Count();
    const double pixels = 2 * std::abs(square.halfX) * m_view.pixelsX;
    const bool bPoints = square.halfX * m_view.pixelsX == std::abs(square.halfY) * m_view.pixelsY
                         && pixels <= m_view.maxPointSize;
    batch.firstQuad = m_arrays.QuadCount();
    batch.firstPoint = m_arrays.PointCount();
    batch.pointSize = static_cast<float>(pixels);
    batch.bPointRowsDown = square.halfY < 0;
    // Points are the cheapest squares, but GL drops a point whose centre lies outside the
    // view: such seeds are quads.
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = bFirstInFront ? count - 1 - n : n;
        const double x = m_states.m_x[k] + square.middleX, y = m_states.m_y[k] + square.middleY;
        if (bPoints && x >= m_view.left && x <= m_view.right && y >= m_view.bottom && y <= m_view.top) {
            m_arrays.pointVertices.insert(m_arrays.pointVertices.end(), {static_cast<float>(x), static_cast<float>(y)});
            continue;
        }
        // Texture coordinates 0 to 1 from the corner at (-halfX, -halfY).
        constexpr double kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : kCorners)
            m_arrays.AddCorner(x + (2 * corner[0] - 1) * square.halfX, y + (2 * corner[1] - 1) * square.halfY,
                               corner[0], corner[1], batch.color);
    }
    batch.quads = m_arrays.QuadCount() - batch.firstQuad;
    batch.points = m_arrays.PointCount() - batch.firstPoint;
    if (batch.quads + batch.points > 0)
        m_batches.push_back(batch);
}

void CSmoothFrame::AddTurnedSeedSquares(CSquareBatch& batch, const CSeedSquare& square, bool bFirstInFront,
                                        bool bSeedColors)
{
    const std::size_t count = m_states.Count();
    // A pixel more on every side, so that a smaller seed keeps its soft edge; the texture
    // coordinates run on beyond 0 and 1 into what clamps to nothing.
    const double margin = std::max(1 / m_view.pixelsX, 1 / m_view.pixelsY);
    batch.firstQuad = m_arrays.QuadCount();
    batch.bVertexColors = bSeedColors;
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
        const auto color = bSeedColors ? PremultipliedFloats(m_states.m_color[k]) : batch.color;
        constexpr double kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : kCorners) {
            const double x = middleX - pivotX + corner[0] * halfX * growX;
            const double y = middleY - pivotY + corner[1] * halfY * growY;
            const double baseX = m_states.m_x[k] + pivotX, baseY = m_states.m_y[k] + pivotY;
            m_arrays.AddCorner(baseX + x * cosA - y * sinA, baseY + x * sinA + y * cosA, 0.5 + 0.5 * corner[0] * growX,
                               0.5 + 0.5 * corner[1] * growY, color);
        }
    }
    batch.quads = m_arrays.QuadCount() - batch.firstQuad;
    if (batch.quads > 0)
        m_batches.push_back(batch);
}

void CSmoothFrame::LargestSeedScale(double& sx, double& sy) const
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
// circle, and an ellipse needs no mask.
const CTxShape* SingleEllipse(const CTxShape& shape)
{
    const bool bSingle = shape.GetElementCount(EShapeElement::Ellipse) == 1
                         && shape.GetElementCount(EShapeElement::Rectangle) == 0 && shape.m_polygons.empty();
    return bSingle ? &shape : nullptr;
}

} // namespace

void CSmoothFrame::AddVectorSeeds(const CTxObject& object, ESeedBlend blend)
{
    // Uniform seeds at the frame's scale; varied ones from the square of the largest.
    double sx = m_states.m_frameScaleX, sy = m_states.m_frameScaleY;
    if (!m_states.IsUniform())
        LargestSeedScale(sx, sy);
    CSquareBatch batch;
    batch.blend = blend;
    batch.color = PremultipliedFloats(m_states.m_frameColor);
    double middleX = 0, middleY = 0, side = 0; // the square's middle and side, in scene units
    if (const CTxShape* ellipse = SingleEllipse(object.m_seedShape)) {
        const double x1 = ellipse->m_ellipseX1[0], x2 = ellipse->m_ellipseX2[0];
        const double y1 = ellipse->m_ellipseY1[0], y2 = ellipse->m_ellipseY2[0];
        const double rx = std::abs((x2 - x1) * sx) * 0.5 * m_view.pixelsX;
        const double ry = std::abs((y2 - y1) * sy) * 0.5 * m_view.pixelsY;
        const double pixels = std::ceil(2 * std::max(rx, ry)) + 2;
        if (!(pixels < 1e7) || rx == 0 || ry == 0) // nothing to see, not a number, or beyond any view
            return;
        middleX = (x1 + x2 - 2.0 * SHAPE_BIAS) * sx * 0.5;
        middleY = -(y1 + y2 - 2.0 * SHAPE_BIAS) * sy * 0.5;
        side = pixels / m_view.pixelsX;
        if (rx == ry && m_view.pixelsX == m_view.pixelsY && m_states.IsUniform()) {
            batch.fill = ESquareFill::Disc;
            batch.stretchX = batch.stretchY = static_cast<float>(pixels / rx);
            batch.pixel = static_cast<float>(1 / rx);
        } else {
            batch.fill = ESquareFill::Ellipse;
            batch.stretchX = static_cast<float>(pixels / rx);
            batch.stretchY = static_cast<float>(pixels / ry);
        }
    } else {
        m_shapeTriangles.Build(object.m_seedShape, sx, sy);
        m_mask.Build(m_shapeTriangles, m_view.pixelsX, m_view.pixelsY);
        if (m_mask.IsEmpty())
            return;
        CSquareTexture& texture = NewTexture(batch.texture);
        texture.side = m_mask.Side();
        texture.bCoverage = true;
        texture.texels = m_mask.Coverage();
        middleX = (m_mask.Left() + m_mask.Right()) / 2;
        middleY = (m_mask.Bottom() + m_mask.Top()) / 2;
        side = m_mask.Right() - m_mask.Left();
        batch.fill = ESquareFill::Mask;
    }
    // The first seed lies in front: laid out last.
    AddSeedSquares(batch, {middleX, middleY, side / 2, side / 2, sx, sy}, true, true);
}

void CSmoothFrame::AddPictureSeeds(const CTxObject& object, const CObjectLook& look)
{
    int side = std::max(object.m_nImageSize, 0);
    if (side == 0)
        return;
    double sx = m_states.m_frameScaleX, sy = m_states.m_frameScaleY;
    if (!m_states.IsUniform())
        LargestSeedScale(sx, sy);
    // Premultiplied, so that filtering mixes no colour of transparent pixels in.
    CSquareBatch batch;
    batch.fill = ESquareFill::Picture;
    batch.blend = look.blend;
    CSquareTexture& texture = NewTexture(batch.texture);
    SeedPicturePixels(object, true, texture.texels); // a premultiplied picture is always a copy
    const double drawn = 20 * std::max(std::abs(sx * m_view.pixelsX), std::abs(sy * m_view.pixelsY));
    PrepareSmoothPicture(texture.texels, side, drawn, m_scratch);
    texture.side = side;
    texture.bCoverage = false;
    const double texelX = 20 * sx / (side - 2), texelY = 20 * sy / (side - 2);
    if (look.bTint)
        batch.color = PremultipliedFloats(m_states.m_frameColor);
    // Later seeds lie in front. The picture's first row lies along the top edge.
    const double halfX = 10 * sx + texelX, halfY = 10 * sy + texelY;
    AddSeedSquares(batch, {10 * sx, -10 * sy, halfX, -halfY, sx, sy, true}, false, look.bTint);
}
