#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class CTalvexDoc;
class CTxObject;
class CTxShape;

// What the vector formats (SWF, Lottie) draw of a scene and how it stacks, so that both
// show what the stage shows: each object's seed shape defined once, its seeds placed per
// frame, a vector object flattened before its alpha applies.

// A point in pixels, y downward (movie pixels, or seed-local ones from the seed's position).
struct CVectorPoint
{
    double x, y;
};
// A closed outline turning so that its inside lies on the right of its edges (clockwise
// on the screen).
using CVectorOutline = std::vector<CVectorPoint>;

// The scene as the vector formats draw it up to frame `last`: each burst spawned from a
// template (engine/DrawnClouds.h) an object of its own, started at its moment on its
// one point and hidden before it, and nothing spawning any more. Null when nothing
// spawns: the scene is drawn as it is.
std::unique_ptr<CTalvexDoc> BurstsAsObjects(const CTalvexDoc& doc, int last);

// The objects that show seeds, in the scene's order.
std::vector<const CTxObject*> DrawnObjects(const CTalvexDoc& doc);

// Indexes into `objects`, from the bottom, as the stage's depth test stacks them: raster
// seeds lie nearer than vector seeds, and between objects the first drawn stays in front.
std::vector<std::size_t> StackFromBottom(const std::vector<const CTxObject*>& objects);

// Within one object: a vector object's first seeds stay in front, a raster object's later
// seeds lie nearer.
bool LaterSeedsNearer(const CTxObject& object);

// The largest seed scale of the frames first..last, of any seed: a shape defined at it is placed at a
// scale of at most 1, which keeps the precision of fixed-point and rounded records.
double LargestSeedScale(const CTxObject& object, int first, int last);

// The area a vector seed covers, as outlines in seed-local pixels at `scale` pixels per
// shape unit: rectangles, ellipses as 16-point polygons, and polygons and stars as the
// triangle fans the stage draws (as one outline where the fan tiles it). Their union is
// the seed; outlines that enclose no area are left out.
std::vector<CVectorOutline> SeedOutlines(const CTxShape& shape, double scale);

// A halo as the stage draws it about a seed of these outlines: about the middle of their
// bounds, from the seed's radius (half the bounds' longer side) out to `glow` times it.
struct CHaloShape
{
    double middleX = 0, middleY = 0, radius = 0; // in the outlines' pixels; radius 0: none
};
CHaloShape HaloOf(const std::vector<CVectorOutline>& outlines, double glow);
// The halo's fade as gradient stops from its middle (0) to its reach (1): the share of
// the halo's alpha at each, full within the seed, then as the stage's square of the
// distance left.
struct CHaloStop
{
    double offset, alpha;
};
std::vector<CHaloStop> HaloStops(double glow);

// Twice the signed area of an outline: positive when it turns clockwise on the screen.
double TwiceArea(const CVectorOutline& outline);
