#pragma once

#include "export/SwfRecords.h"
#include "export/VectorPlan.h"

#include <cstdint>
#include <vector>

// A closed outline in twips, turning so that its inside lies on the right of its edges
// (clockwise on the screen, y downward).
struct CSwfPoint
{
    std::int32_t x, y;
};
using CSwfOutline = std::vector<CSwfPoint>;

// Pixels to twips, clamped to what SWF records hold.
std::int32_t SwfTwips(double pixels);

// Seed outlines in twips; those that rounding leaves without an area are dropped.
std::vector<CSwfOutline> SwfOutlines(const std::vector<CVectorOutline>& outlines);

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
