/*
 * Writes an animated GIF through giflib. Open checks the size limit, writes the screen descriptor
 * and the looping extension, and sizes four per-pixel buffers. Each Add splits a picture into
 * channels, quantizes it to its own palette, refines that palette and writes it with a timing
 * extension. Finish closes the file. The destructor closes a file left open by a failed or
 * abandoned export.
 */
#include "export/GifSink.h"

#include "export/MovieTiming.h"

#include <gif_lib.h>

CGifSink::~CGifSink()
{
    if (m_gif)
        EGifCloseFile(m_gif, nullptr);
}

bool CGifSink::FailGif(int code)
{
    const char* text = GifErrorString(code);
    return Fail(text ? text : "GIF error " + std::to_string(code));
}

bool CGifSink::Open(const std::string& path, const CSinkSettings& settings)
{
    // GIF stores width and height in 16-bit fields.
    if (settings.width > 65535 || settings.height > 65535)
        return Fail("a GIF is at most 65535 pixels wide and high");
    m_nWidth = settings.width;
    m_nHeight = settings.height;
    m_rate = settings.rate;
    int error = 0;
    m_gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!m_gif)
        return FailGif(error);
    EGifSetGifVersion(m_gif, true);
    // No global colour map is written: every frame carries its own local palette.
    if (EGifPutScreenDesc(m_gif, m_nWidth, m_nHeight, 8, 0, nullptr) == GIF_ERROR)
        return FailGif(m_gif->Error);
    // Loops forever.
    const GifByteType loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(m_gif, 11, "NETSCAPE2.0") == GIF_ERROR
        || EGifPutExtensionBlock(m_gif, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(m_gif) == GIF_ERROR)
        return FailGif(m_gif->Error);
    // The product is taken in size_t because 65535 × 65535 would overflow an int.
    const std::size_t pixels = static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight);
    m_red.resize(pixels);
    m_green.resize(pixels);
    m_blue.resize(pixels);
    m_indices.resize(pixels);
    return true;
}

bool CGifSink::Add(const QImage& source, int)
{
    // The picture is copied only when it is not already RGB32; no alpha is kept, since frames are
    // written with no transparent colour.
    const QImage picture = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    std::size_t i = 0;
    // The loop reads m_nWidth × m_nHeight pixels, so pictures must have the size given to Open.
    for (int y = 0; y < m_nHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < m_nWidth; ++x, ++i) {
            m_red[i] = static_cast<std::uint8_t>(qRed(line[x]));
            m_green[i] = static_cast<std::uint8_t>(qGreen(line[x]));
            m_blue[i] = static_cast<std::uint8_t>(qBlue(line[x]));
        }
    }
    ColorMapObject* palette = GifMakeMapObject(256, nullptr);
    if (!palette)
        return Fail("out of memory");
    // The quantizer takes this as the palette size and may lower it.
    int colors = 256;
    bool bWritten = GifQuantizeBuffer(static_cast<unsigned>(m_nWidth), static_cast<unsigned>(m_nHeight), &colors,
                                      m_red.data(), m_green.data(), m_blue.data(), m_indices.data(), palette->Colors)
                    != GIF_ERROR;
    // The quantizer keeps 5 bits a channel: give each palette colour the exact mean of
    // the pixels it stands for, so that the background and flat seeds keep their colours.
    if (bWritten)
        RefinePalette(palette->Colors);
    GraphicsControlBlock timing {};
    timing.DisposalMode = DISPOSE_DO_NOT;
    // Hundredths of a second: 6 at the movie's own rate; at other rates the delays of
    // neighbouring frames differ by one where the rate does not divide into them.
    timing.DelayTime = static_cast<int>(m_rate.StartOf(m_nAdded + 1, 100) - m_rate.StartOf(m_nAdded, 100));
    // The delay is the difference of cumulative start times, so rounding never adds up over the
    // movie.
    ++m_nAdded;
    timing.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&timing, extension);
    // Short-circuiting skips the remaining writes once a step fails, but the palette is still
    // freed below.
    bWritten = bWritten && EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_ERROR
               && EGifPutImageDesc(m_gif, 0, 0, m_nWidth, m_nHeight, false, palette) != GIF_ERROR;
    for (int y = 0; bWritten && y < m_nHeight; ++y)
        bWritten = EGifPutLine(m_gif, m_indices.data() + static_cast<std::size_t>(y) * m_nWidth, m_nWidth) != GIF_ERROR;
    GifFreeMapObject(palette);
    return bWritten || FailGif(m_gif->Error);
}

void CGifSink::RefinePalette(GifColorType* colors) const
{
    // This holds red, green and blue sums and a pixel count per palette index, in 64 bits so even
    // a 65535 × 65535 frame cannot overflow.
    std::uint64_t sums[256][4] = {};
    for (std::size_t i = 0; i < m_indices.size(); ++i) {
        std::uint64_t* sum = sums[m_indices[i]];
        sum[0] += m_red[i];
        sum[1] += m_green[i];
        sum[2] += m_blue[i];
        ++sum[3];
    }
    for (int c = 0; c < 256; ++c) {
        const std::uint64_t* sum = sums[c];
        // Entries no pixel uses keep the quantizer's colour.
        if (sum[3] == 0)
            continue;
        // This is a rounded mean: half the count is added before dividing. For example, a red sum
        // of 5 over 2 pixels gives (5 + 1) / 2 = 3.
        colors[c].Red = static_cast<GifByteType>((sum[0] + sum[3] / 2) / sum[3]);
        colors[c].Green = static_cast<GifByteType>((sum[1] + sum[3] / 2) / sum[3]);
        colors[c].Blue = static_cast<GifByteType>((sum[2] + sum[3] / 2) / sum[3]);
    }
}

bool CGifSink::Finish()
{
    int error = 0;
    GifFileType* gif = m_gif;
    // The handle is cleared before closing, so the destructor never closes it a second time.
    m_gif = nullptr;
    return EGifCloseFile(gif, &error) != GIF_ERROR || FailGif(error);
}
