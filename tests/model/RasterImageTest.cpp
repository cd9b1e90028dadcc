#include "model/TxObject.h"

#include <gtest/gtest.h>

namespace {

// A picture whose pixel (x, y) is (x, y, x + y, alpha).
CRasterImage Picture(int width, int height, std::uint8_t alpha = 255)
{
    CRasterImage image;
    image.m_nBitmapWidth = width;
    image.m_nBitmapHeight = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (const int value : {x, y, x + y, static_cast<int>(alpha)})
                image.m_pixels.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return image;
}

std::vector<std::uint8_t> Pixel(const std::vector<std::uint8_t>& bytes, int n, int x, int y)
{
    const auto p = static_cast<std::size_t>(4 * (n * y + x));
    return {bytes.begin() + static_cast<std::ptrdiff_t>(p), bytes.begin() + static_cast<std::ptrdiff_t>(p + 4)};
}

} // namespace

TEST(RasterImage, ConvertToGrey)
{
    CRasterImage image;
    image.m_nBitmapWidth = 2;
    image.m_nBitmapHeight = 1;
    image.m_pixels = {200, 100, 0, 7, 10, 11, 13, 255};
    image.ConvertToGrey();
    EXPECT_EQ(image.m_pixels, (std::vector<std::uint8_t> {100, 100, 100, 7, 11, 11, 11, 255}));
    const CRasterImage grey = image;
    image.ConvertToGrey();
    EXPECT_EQ(image, grey);
    CRasterImage empty;
    empty.ConvertToGrey();
    EXPECT_EQ(empty, CRasterImage());
}

TEST(RasterImage, ScaleTakesWholePixels)
{
    // 300 x 200 squeezed to 4 x 4: target (x, y) takes source (75x, 50y).
    const CRasterImage scaled = ScaleBitmap(Picture(300, 200), 4, 4);
    ASSERT_EQ(scaled.m_nBitmapWidth, 4);
    ASSERT_EQ(scaled.m_pixels.size(), 64u);
    EXPECT_EQ(Pixel(scaled.m_pixels, 4, 3, 2), (std::vector<std::uint8_t> {225, 100, 69, 255})); // 325 wraps to 69
    // Enlarging repeats pixels.
    const CRasterImage grown = ScaleBitmap(Picture(2, 1), 4, 2);
    EXPECT_EQ(Pixel(grown.m_pixels, 4, 1, 1), Pixel(grown.m_pixels, 4, 0, 0));
    EXPECT_EQ(Pixel(grown.m_pixels, 4, 2, 0), (std::vector<std::uint8_t> {1, 0, 1, 255}));
    EXPECT_FALSE(ScaleBitmap(CRasterImage(), 4, 4).HasPicture());
}

TEST(RasterImage, BuildImageBits)
{
    struct Case { bool bColour, bMask; std::vector<std::uint8_t> pixel11; };
    const Case cases[] = {
        {true, true, {1, 1, 2, 100}},    // the mask's grey gives alpha
        {true, false, {1, 1, 2, 37}},    // no mask: the picture's own alpha (a PNG's transparency)
        {false, true, {255, 255, 255, 100}}, // no colour picture: white
        {false, false, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        CTxObject object;
        object.m_nImageSize = 2;
        if (c.bColour)
            *object.m_pColorImage = Picture(2, 2, 37);
        if (c.bMask) {
            object.m_pAlphaImage->m_nBitmapWidth = object.m_pAlphaImage->m_nBitmapHeight = 1;
            object.m_pAlphaImage->m_pixels = {200, 100, 0, 255};
            object.m_pAlphaImage->ConvertToGrey();
        }
        object.BuildImageBits();
        ASSERT_EQ(object.m_pImageBits.size(), 16u);
        EXPECT_EQ(Pixel(object.m_pImageBits, 2, 1, 1), c.pixel11) << c.bColour << c.bMask;
    }
    CTxObject large;
    large.m_nImageSize = 128;
    *large.m_pColorImage = Picture(50, 60);
    *large.m_pAlphaImage = Picture(7, 7);
    large.BuildImageBits();
    EXPECT_EQ(large.m_pImageBits.size(), 65536u);
}
