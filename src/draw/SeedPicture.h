#pragma once

#include <cstdint>
#include <vector>

class CTxObject;

// The object's picture as its seeds' texture: padded with transparent pixels to its
// announced size (a buffer shorter than that, from an image size changed without a
// rebuilt picture), premultiplied when asked. Returns the pixels: the object's own where
// nothing needs changing, else `scratch`.
const std::uint8_t* SeedPicturePixels(const CTxObject& object, bool bPremultiplied, std::vector<std::uint8_t>& scratch);

// The premultiplied picture as a smooth seed of `drawnPixels` on its longer side shows
// it: halved while it stays at least as large as drawn (a shrunken picture does not
// flicker), then given a border of one transparent pixel (its edges fade over a pixel).
// `side` becomes the side of the result.
void PrepareSmoothPicture(std::vector<std::uint8_t>& rgba, int& side, double drawnPixels,
                          std::vector<std::uint8_t>& scratch);
