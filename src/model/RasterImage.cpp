#include "model/RasterImage.h"

#include "model/TxObject.h"

#include <cmath>

void CRasterImage::ConvertToGrey()
{
    if (!HasPicture())
        return;
    for (std::size_t p = 0; p + 3 < m_pixels.size(); p += 4) {
        const auto grey = static_cast<std::uint8_t>((m_pixels[p] + m_pixels[p + 1] + m_pixels[p + 2]) / 3);
        m_pixels[p] = m_pixels[p + 1] = m_pixels[p + 2] = grey;
    }
}

CRasterImage ScaleBitmap(const CRasterImage& image, int cx, int cy)
{
    CRasterImage scaled;
    if (!image.HasPicture() || cx < 1 || cy < 1)
        return scaled;
    scaled.m_nBitmapWidth = cx;
    scaled.m_nBitmapHeight = cy;
    scaled.m_pixels.resize(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy) * 4);
    const auto width = static_cast<std::int64_t>(image.m_nBitmapWidth);
    const auto height = static_cast<std::int64_t>(image.m_nBitmapHeight);
    for (std::int64_t y = 0; y < cy; ++y) {
        // Target pixel (x, y) takes source pixel (x * width / cx, y * height / cy): rows and
        // columns are dropped when shrinking and repeated when enlarging.
        const std::int64_t sy = y * height / cy;
        for (std::int64_t x = 0; x < cx; ++x) {
            const std::int64_t sx = x * width / cx;
            const auto from = static_cast<std::size_t>((sy * width + sx) * 4);
            const auto to = static_cast<std::size_t>((y * cx + x) * 4);
            for (int c = 0; c < 4; ++c)
                scaled.m_pixels[to + static_cast<std::size_t>(c)] = image.m_pixels[from + static_cast<std::size_t>(c)];
        }
    }
    return scaled;
}

namespace {

// The raster seed's current pixels as a picture; none unless they form a square.
CRasterImage CurrentPixels(const std::vector<std::uint8_t>& bits)
{
    CRasterImage image;
    auto side = static_cast<std::size_t>(std::sqrt(static_cast<double>(bits.size() / 4)));
    while (side * side * 4 > bits.size())
        --side;
    if (side == 0 || side * side * 4 != bits.size())
        return image;
    image.m_nBitmapWidth = image.m_nBitmapHeight = static_cast<int>(side);
    image.m_pixels = bits;
    return image;
}

} // namespace

void CTxObject::BuildImageBits()
{
    const int n = std::max(m_nImageSize, 0);
    const auto bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4;
    const CRasterImage colour = ScaleBitmap(*m_pColorImage, n, n);
    const CRasterImage alpha = ScaleBitmap(*m_pAlphaImage, n, n);
    // Colour from the colour picture, with its own alpha (opaque for a JPEG, its
    // transparency for a PNG); without one, the seed's current pixels; without those,
    // white. A mask's grey level then gives the alpha.
    if (colour.HasPicture()) {
        m_pImageBits = colour.m_pixels;
    } else if (CRasterImage kept = ScaleBitmap(CurrentPixels(m_pImageBits), n, n); kept.HasPicture()) {
        m_pImageBits = std::move(kept.m_pixels);
    } else {
        m_pImageBits.assign(bytes, 255);
    }
    if (alpha.HasPicture()) {
        for (std::size_t p = 0; p < bytes; p += 4)
            m_pImageBits[p + 3] = alpha.m_pixels[p + 2];
    }
}

void CTxObject::SetSeedPictures(const CSeedPictures& pictures)
{
    m_pColorImage = pictures.color ? pictures.color : std::make_shared<CRasterImage>();
    m_pAlphaImage = pictures.alpha ? pictures.alpha : std::make_shared<CRasterImage>();
}
