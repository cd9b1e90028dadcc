#pragma once

#include "SwfRecords.h"

#include <cstdint>
#include <vector>

class CTxShape;

// A closed outline in twips, turning so that its inside lies on the right of its edges
// (clockwise on the screen, y downward).
struct CSwfPoint
{
    std::int32_t x, y;
};
using CSwfOutline = std::vector<CSwfPoint>;

// Pixels to twips, clamped to what SWF records hold.
std::int32_t SwfTwips(double pixels);

// The area a vector seed covers, as outlines in seed-local twips at `scale` pixels per
// shape unit: rectangles, ellipses as 16-point polygons, and polygons and stars as the
// triangle fans the stage draws (as one outline where the fan tiles it). Their union is
// the seed.
std::vector<CSwfOutline> SeedOutlines(const CTxShape& shape, double scale);

// A DefineShape3 tag of the outlines, each on a layer of its own, filled by one style
// given as its bytes in a fill style array (solid colour or bitmap).
void WriteShapeTag(CSwfRecords& out, std::uint16_t id, const std::vector<CSwfOutline>& outlines,
                   const std::vector<std::uint8_t>& fillStyle);
// Fill styles: a solid colour; a bitmap, not smoothed, clipped, at `twipsPerTexel`.
std::vector<std::uint8_t> SolidFill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
std::vector<std::uint8_t> BitmapFill(std::uint16_t bitmapId, double twipsPerTexel);
// A DefineBitsLossless2 tag of side x side straight RGBA pixels (short buffers are
// padded with transparent pixels).
void WriteBitmapTag(CSwfRecords& out, std::uint16_t id, const std::vector<std::uint8_t>& rgba, int side);
// An axis-aligned rectangle from (0, 0) to (width, height) twips.
CSwfOutline RectangleOutline(std::int32_t width, std::int32_t height);
