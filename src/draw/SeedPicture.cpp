/*
 * Turns an object's square RGBA picture into texture pixels for its seeds. SeedPicturePixels
 * either hands back the object's own buffer or writes a padded, optionally premultiplied copy into
 * the caller's scratch vector. PrepareSmoothPicture then halves that picture with HalvePicture as
 * often as the drawn size allows and surrounds it with a one-pixel transparent border. Both swap
 * the caller's scratch with the picture, so afterwards scratch holds the old buffer.
 */
#include "draw/SeedPicture.h"

#include "model/TxObject.h"

#include <algorithm>

namespace {

// Each pixel of `rgba` (side x side) the mean of a 2 x 2 block of the picture before.
void HalvePicture(std::vector<std::uint8_t>& rgba, int& side, std::vector<std::uint8_t>& scratch)
{
    // Rounding up keeps an odd last row and column: side 5 gives half 3, and `at` clamps so the
    // third output pixel reads the last column and row twice.
    const int half = (side + 1) / 2;
    scratch.assign(static_cast<std::size_t>(half) * half * 4, 0);
    const auto at = [&](int x, int y, int c) {
        return rgba[(static_cast<std::size_t>(std::min(y, side - 1)) * side + std::min(x, side - 1)) * 4 + c];
    };
    // Adding 2 before dividing by 4 rounds the mean to the nearest value: samples 10, 11, 11, 11
    // give (43 + 2) / 4 = 11.
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c)
                scratch[(static_cast<std::size_t>(y) * half + x) * 4 + c] = static_cast<std::uint8_t>(
                    (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
    rgba.swap(scratch);
    side = half;
}

} // namespace

const std::uint8_t* SeedPicturePixels(const CTxObject& object, bool bPremultiplied, std::vector<std::uint8_t>& scratch)
{
    const int side = std::max(object.m_nImageSize, 0);
    const std::size_t bytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
    // The object's bytes are returned uncopied only when no premultiplying is asked for and they
    // cover side x side pixels.
    if (!bPremultiplied && object.m_pImageBits.size() >= bytes)
        return object.m_pImageBits.data();
    scratch.assign(bytes, 0);
    const std::size_t available = std::min(bytes, object.m_pImageBits.size());
    // Only whole pixels inside the buffer are copied; any bytes beyond it keep the zeros from
    // assign, so a short picture pads out transparent.
    for (std::size_t p = 0; p + 3 < available; p += 4) {
        const std::uint8_t* in = &object.m_pImageBits[p];
        const unsigned alpha = bPremultiplied ? in[3] : 255;
        for (int c = 0; c < 3; ++c)
            scratch[p + c] = static_cast<std::uint8_t>((in[c] * alpha + 127) / 255);
        scratch[p + 3] = in[3];
    }
    return scratch.data();
}

void PrepareSmoothPicture(std::vector<std::uint8_t>& rgba, int& side, double drawnPixels,
                          std::vector<std::uint8_t>& scratch)
{
    // Halving stops once half the side would fall below the drawn size: side 256 drawn at 60
    // halves to 128, then to 64, and stops because 32 < 60.
    while (side >= 2 && side / 2 >= drawnPixels)
        HalvePicture(rgba, side, scratch);
    // Each row is copied to offset (y + 1) * stride + 1, so the first and last rows and columns
    // stay zero.
    const std::size_t stride = static_cast<std::size_t>(side) + 2;
    scratch.assign(stride * stride * 4, 0);
    for (int y = 0; y < side; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(y) * side * 4], static_cast<std::size_t>(side) * 4,
                    &scratch[((y + 1) * stride + 1) * 4]);
    rgba.swap(scratch);
    side += 2;
}
