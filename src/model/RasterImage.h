#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A decoded picture (colour picture or alpha mask of a raster seed). The editors decode
// files into it; the core keeps it as plain pixels, 4 bytes each (red, green, blue,
// alpha), rows from the top. It is never stored in documents.
class CRasterImage
{
public:
    int m_nBitmapWidth = 0;  // 0 until a picture is loaded
    int m_nBitmapHeight = 0;
    std::vector<std::uint8_t> m_pixels;

    bool HasPicture() const { return m_nBitmapWidth > 0 && m_nBitmapHeight > 0; }

    // Every pixel's red, green and blue become (r + g + b) / 3; alpha stays.
    void ConvertToGrey();

    bool operator==(const CRasterImage&) const = default;
};

// An object's two picture holders. Pictures are shared and never changed in place: a new
// picture replaces the holder's pointer, so undo states keep them at the cost of a pointer.
struct CSeedPictures
{
    std::shared_ptr<const CRasterImage> color, alpha;

    bool operator==(const CSeedPictures&) const = default;
};

// The picture stretched to cx x cy pixels with whole source pixels, no blending and no
// kept aspect ratio. Without a picture, or for a size below 1, an empty holder.
CRasterImage ScaleBitmap(const CRasterImage& image, int cx, int cy);
