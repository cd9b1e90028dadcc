/*
 * Prepares a scene for the vector exporters so that they draw what the stage draws. It flattens
 * spawned bursts into ordinary objects, picks the objects that show seeds, and orders them for
 * stacking. It also finds the scale at which a seed shape is defined, and it turns that shape into
 * outlines. Every outline goes through AddOutline, which uses TwiceArea to drop flat outlines and
 * to reverse counter-clockwise ones. Polygons and stars reach it through AddFan, which merges a
 * fan into one outline only when FanCoversPolygon shows its triangles cannot overlap. HaloOf and
 * HaloStops give a halo's circle and its fade.
 */
#include "export/VectorPlan.h"

#include "engine/DrawnClouds.h"
#include "model/ObjectArrangement.h"
#include "model/ObjectMotion.h"
#include "model/ShapeGeometry.h"
#include "model/TalvexDoc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

// Keeps an outline that encloses an area, turned the way the fill expects.
void AddOutline(std::vector<CVectorOutline>& outlines, CVectorOutline outline)
{
    const double area = TwiceArea(outline);
    if (!(area != 0)) // also NaN
        return;
    if (area < 0)
        std::reverse(outline.begin() + 1, outline.end()); // from the same first point
    outlines.push_back(std::move(outline));
}

// Whether the fan of triangles (apex, p[n], p[n+1]) turns one way, once at most: its
// triangles then tile the polygon through the apex and the points without overlapping.
bool FanCoversPolygon(CVectorPoint apex, const CVectorOutline& points, bool bClosed)
{
    const std::size_t n = points.size();
    // An open fan of n points has n-1 triangles; a closed one adds the triangle back to p[0].
    const std::size_t count = bClosed ? n : n - 1;
    int sign = 0;
    double sweep = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CVectorPoint& a = points[i];
        const CVectorPoint& b = points[(i + 1) % n];
        const double ax = a.x - apex.x, ay = a.y - apex.y;
        const double bx = b.x - apex.x, by = b.y - apex.y;
        const double cross = ax * by - ay * bx;
        // A triangle flat against the apex (cross 0) keeps the direction seen so far, so collinear
        // points do not break the fan.
        const int s = (cross > 0) - (cross < 0);
        if (s != 0 && sign != 0 && s != sign)
            return false;
        sign = s != 0 ? s : sign;
        // atan2(cross, dot) is the signed angle from a to b seen from the apex. The sum is 2π for
        // a star going once round its centre, and more when the fan wraps over itself.
        sweep += std::atan2(cross, ax * bx + ay * by);
    }
    return std::abs(sweep) < 2 * std::numbers::pi + 1e-6;
}

// The triangles (apex, p[n], p[n+1]), closing back to p[0] when `bClosed`, as the stage
// fills them: as one outline when they tile it, else one by one.
void AddFan(std::vector<CVectorOutline>& outlines, CVectorPoint apex, const CVectorOutline& points, bool bClosed)
{
    const std::size_t n = points.size();
    if (n < 2)
        return;
    if (FanCoversPolygon(apex, points, bClosed)) {
        CVectorOutline polygon;
        // An open fan's apex is one of the polygon's corners, so it leads the outline. A closed
        // fan's apex is the centre, which is not on the outline.
        if (!bClosed)
            polygon.push_back(apex);
        polygon.insert(polygon.end(), points.begin(), points.end());
        AddOutline(outlines, std::move(polygon));
        return;
    }
    const std::size_t count = bClosed ? n : n - 1;
    // The triangles are added one by one; their union is still the area the stage fills.
    for (std::size_t i = 0; i < count; ++i)
        AddOutline(outlines, {apex, points[i], points[(i + 1) % n]});
}

} // namespace

std::unique_ptr<CTalvexDoc> BurstsAsObjects(const CTalvexDoc& doc, int last)
{
    const bool bSpawns = std::any_of(doc.m_objects.begin(), doc.m_objects.end(),
                                     [&doc](const auto& object) { return FindSpawnTemplate(doc, *object) != nullptr; });
    if (!bSpawns)
        return nullptr;
    CDrawnClouds clouds;
    clouds.Build(doc, last);
    // Only the size, background colour and length are copied; other fields keep their defaults.
    auto flat = std::make_unique<CTalvexDoc>();
    flat->m_nWidth = doc.m_nWidth;
    flat->m_nHeight = doc.m_nHeight;
    flat->m_byBgRed = doc.m_byBgRed;
    flat->m_byBgGreen = doc.m_byBgGreen;
    flat->m_byBgBlue = doc.m_byBgBlue;
    flat->m_nLength = doc.m_nLength;
    for (const CDrawnCloud& cloud : clouds.Clouds()) {
        std::unique_ptr<CTxObject> object = cloud.object->Clone();
        CObjectExtensions extensions = object->GetExtensions();
        extensions.Set("spawn", "");
        if (cloud.pin) {
            // The burst's timeline starts where the frame's time meets the template's start.
            object->m_nStartFrame = static_cast<std::int32_t>(
                std::clamp(std::round(object->m_nStartFrame - cloud.timeShift), double(INT_MIN), double(INT_MAX)));
            extensions.Set("before", "hide");
            // Every key moves to the pin, so the burst stays on one point. RebuildFramePath must
            // follow the new keys.
            for (int i = 0; i < object->GetKeyCount(); ++i)
                object->SetKey(i, cloud.pin->x, cloud.pin->y);
            object->RebuildFramePath();
        }
        object->SetExtensions(extensions);
        flat->m_objects.push_back(std::move(object));
    }
    return flat;
}

CHaloShape HaloOf(const std::vector<CVectorOutline>& outlines, double glow)
{
    // With no points the bounds stay at ±infinity, so left < right fails and no halo is returned.
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const CVectorOutline& outline : outlines) {
        for (const CVectorPoint& p : outline) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
    }
    // The check !(glow > 1) also rejects NaN. Bounds with no width give no halo even when they
    // have height.
    if (!(glow > 1) || !(left < right))
        return {};
    // Bounds 10 wide and 4 tall give radius 5.
    return {(left + right) / 2, (top + bottom) / 2, std::max(right - left, bottom - top) / 2};
}

std::vector<CHaloStop> HaloStops(double glow)
{
    // edge is the seed's share of the halo's reach. With glow 4 the stops are 0 and 0.25 at alpha
    // 1, then 0.4375, 0.625, 0.8125 and 1 at alpha 0.5625, 0.25, 0.0625 and 0.
    const double edge = 1 / glow;
    std::vector<CHaloStop> stops {{0, 1}};
    for (const double s : {0.0, 0.25, 0.5, 0.75, 1.0})
        stops.push_back({edge + (1 - edge) * s, (1 - s) * (1 - s)});
    return stops;
}

std::vector<const CTxObject*> DrawnObjects(const CTalvexDoc& doc)
{
    std::vector<const CTxObject*> objects;
    for (const auto& pObject : doc.m_objects) {
        if (pObject->HasTimeline() && pObject->GetDrawnSeedCount() > 0 && !IsObjectHidden(*pObject))
            objects.push_back(pObject.get());
    }
    return objects;
}

std::vector<std::size_t> StackFromBottom(const std::vector<const CTxObject*>& objects)
{
    std::vector<std::size_t> stack;
    // Vector seeds are pushed first, so they lie lowest. Each pass runs backwards, so the first
    // object ends up on top. For [A raster, B vector, C vector] the stack is [2, 1, 0].
    for (const bool bVector : {true, false}) {
        for (std::size_t o = objects.size(); o-- > 0;) {
            if (objects[o]->m_bVectorSeed == bVector)
                stack.push_back(o);
        }
    }
    return stack;
}

bool LaterSeedsNearer(const CTxObject& object)
{
    return !object.m_bVectorSeed;
}

namespace {

// The frames whose scale and colour the seeds show in frames first..last: those frames,
// or for seeds that age on their own, any age along the path. Counted in 64 bits: a
// crafted start frame puts the path's end at the last int.
std::pair<std::int64_t, std::int64_t> ValueFrames(const CTxObject& object, const CObjectMotion& motion, int first,
                                                  int last)
{
    if (!motion.bLifeByAge)
        return {first, last};
    // Clamping to INT32_MAX keeps the int cast in the loop defined.
    return {object.m_nStartFrame, std::min<std::int64_t>(object.GetPathEndFrame(), INT32_MAX)};
}

} // namespace

double LargestSeedScale(const CTxObject& object, int first, int last)
{
    const CObjectMotion motion = CObjectMotion::Of(object);
    const auto [from, to] = ValueFrames(object, motion, first, last);
    double largest = 0;
    // Every frame of the span is visited, so the cost grows with its length.
    for (std::int64_t f = from; f <= to; ++f)
        largest = std::max({largest, std::abs(object.GetSeedScaleX(static_cast<int>(f))),
                            std::abs(object.GetSeedScaleY(static_cast<int>(f)))});
    // For example, a largest scale of 2 with sizeVariation 0.5 gives 3.
    largest *= 1 + motion.sizeVariation;
    // Zero, NaN or infinity fall back to 1, so callers can divide by the result.
    return largest > 0 && std::isfinite(largest) ? largest : 1.0;
}

std::vector<CVectorOutline> SeedOutlines(const CTxShape& shape, double scale)
{
    const auto point = [scale](double x, double y) { return CVectorPoint {x * scale, y * scale}; };
    // Rectangle and polygon coordinates are shifted by the bias. For ellipses only the centre is
    // shifted, because the radii are differences.
    const double bias = SHAPE_BIAS;
    std::vector<CVectorOutline> outlines;
    const int rectangles = shape.GetElementCount(EShapeElement::Rectangle);
    for (std::size_t e = 0; e < static_cast<std::size_t>(rectangles); ++e) {
        const double x1 = shape.m_rectX1[e] - bias, x2 = shape.m_rectX2[e] - bias;
        const double y1 = shape.m_rectY1[e] - bias, y2 = shape.m_rectY2[e] - bias;
        // These corners turn clockwise only when x1 < x2 and y1 < y2. AddOutline reverses the
        // other cases and drops rectangles with no width or height.
        AddOutline(outlines, {point(x1, y1), point(x2, y1), point(x2, y2), point(x1, y2)});
    }
    const int ellipses = shape.GetElementCount(EShapeElement::Ellipse);
    for (std::size_t e = 0; e < static_cast<std::size_t>(ellipses); ++e) {
        const double x1 = shape.m_ellipseX1[e], x2 = shape.m_ellipseX2[e];
        const double y1 = shape.m_ellipseY1[e], y2 = shape.m_ellipseY2[e];
        // abs gives positive radii when the corners are given in reverse.
        const double rx = std::abs(x2 - x1) * 0.5, ry = std::abs(y2 - y1) * 0.5;
        const double cx = (x1 + x2 - 2 * bias) * 0.5, cy = (y1 + y2 - 2 * bias) * 0.5;
        CVectorOutline outline;
        for (const CUnitPoint& direction : EllipseDirections())
            outline.push_back(point(cx + rx * direction.cos, cy + ry * direction.sin));
        AddOutline(outlines, std::move(outline));
    }
    for (const CTxShapePolygon& polygon : shape.m_polygons) {
        CVectorOutline points;
        for (int n = 0; n < polygon.GetVertexCount(); ++n)
            points.push_back(point(polygon.m_x[static_cast<std::size_t>(n)] - bias,
                                   polygon.m_y[static_cast<std::size_t>(n)] - bias));
        // A star is a closed fan about its centre. Any other polygon is an open fan from its first
        // corner over the rest.
        if (polygon.m_bStar)
            AddFan(outlines, point(polygon.m_dCenterX, polygon.m_dCenterY), points, true);
        else if (!points.empty()) // the stage fills a polygon as a fan from its first corner
            AddFan(outlines, points.front(), CVectorOutline(points.begin() + 1, points.end()), false);
    }
    return outlines;
}

double TwiceArea(const CVectorOutline& outline)
{
    double area = 0;
    // The shoelace sum wraps to the first point. The square (0,0), (1,0), (1,1), (0,1) gives the
    // terms 0, 1, 1, 0, so the result is 2, which is positive: that square turns clockwise when y
    // points down. An empty outline gives 0.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const CVectorPoint& a = outline[i];
        const CVectorPoint& b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}
