/*
 * Tests CRasterImage pixel work and CTxObject::BuildImageBits on RGBA arrays of four bytes per
 * pixel, row by row. Picture fills pixel (x, y) with x, y, x + y and a chosen alpha, so every
 * output pixel shows which source pixel it came from. Pixel reads the four bytes at (x, y) of an
 * n-wide array.
 */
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
            // Narrowing to a byte makes x + y above 255 wrap.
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
    // Grey is the channel mean, truncated: (200 + 100 + 0) / 3 = 100 and (10 + 11 + 13) / 3 = 11;
    // alpha is kept.
    EXPECT_EQ(image.m_pixels, (std::vector<std::uint8_t> {100, 100, 100, 7, 11, 11, 11, 255}));
    const CRasterImage grey = image;
    image.ConvertToGrey();
    // A second pass changes nothing, because equal channels average to themselves.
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
    // Doubling width 2 to 4 sends target x 2 to source x 1, giving (1, 0, 1).
    EXPECT_EQ(Pixel(grown.m_pixels, 4, 2, 0), (std::vector<std::uint8_t> {1, 0, 1, 255}));
    // An empty source gives an image with no picture rather than a 4 x 4 one.
    EXPECT_FALSE(ScaleBitmap(CRasterImage(), 4, 4).HasPicture());
}

TEST(RasterImage, BuildImageBits)
{
    // The seed's current pixels: 2 x 2, pixel (1, 1) = {9, 8, 7, 6}.
    const std::vector<std::uint8_t> current = Picture(2, 2, 200).m_pixels;
    std::vector<std::uint8_t> kept = current;
    const std::uint8_t mark[] = {9, 8, 7, 6};
    // Byte 12 starts pixel (1, 1) of a 2 x 2 image: 4 * (2 * 1 + 1).
    std::copy(std::begin(mark), std::end(mark), kept.begin() + 12);
    struct Case { bool bColour, bMask; int size; std::vector<std::uint8_t> pixel11; };
    const Case cases[] = {
        {true, true, 2, {1, 1, 2, 100}},  // the mask's grey gives alpha
        {true, false, 2, {1, 1, 2, 37}},  // no mask: the picture's own alpha (a PNG's transparency)
        {false, true, 2, {9, 8, 7, 100}}, // no colour picture: the seed's own colours
        {false, false, 2, {9, 8, 7, 6}},  // nothing loaded (a reopened file, an undo): kept
        {false, false, 4, Pixel(current, 2, 0, 0)}, // ... and scaled: (1, 1) of 4 is (0, 0) of 2
    };
    for (const Case& c : cases) {
        CTxObject object;
        // Every case starts from the marked pixels, so a case that keeps them shows 9, 8, 7, 6.
        object.m_pImageBits = kept;
        object.m_nImageSize = c.size;
        if (c.bColour)
            object.m_pColorImage = std::make_shared<CRasterImage>(Picture(2, 2, 37));
        if (c.bMask) {
            CRasterImage mask;
            mask.m_nBitmapWidth = mask.m_nBitmapHeight = 1;
            // The grey of (200, 100, 0) is 100, the alpha expected wherever a mask is given.
            mask.m_pixels = {200, 100, 0, 255};
            mask.ConvertToGrey();
            object.m_pAlphaImage = std::make_shared<CRasterImage>(mask);
        }
        object.BuildImageBits();
        ASSERT_EQ(object.m_pImageBits.size(), static_cast<std::size_t>(c.size * c.size * 4));
        EXPECT_EQ(Pixel(object.m_pImageBits, c.size, 1, 1), c.pixel11) << c.bColour << c.bMask << c.size;
    }
    // Without pictures or pixels, white.
    CTxObject bare;
    bare.m_pImageBits.clear();
    bare.m_nImageSize = 2;
    bare.BuildImageBits();
    // 16 bytes: 2 x 2 pixels of four channels, all 255.
    EXPECT_EQ(bare.m_pImageBits, std::vector<std::uint8_t>(16, 255));

    CTxObject large;
    large.m_nImageSize = 128;
    large.m_pColorImage = std::make_shared<CRasterImage>(Picture(50, 60));
    large.m_pAlphaImage = std::make_shared<CRasterImage>(Picture(7, 7));
    large.BuildImageBits();
    // 128 * 128 * 4 = 65536: pictures of other sizes are scaled to m_nImageSize.
    EXPECT_EQ(large.m_pImageBits.size(), 65536u);
}
