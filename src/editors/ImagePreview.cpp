/*
 * Paints a raster holder's picture over the whole control with whole pixels. When m_pImage has no
 * picture, it shows the alpha channel of m_pAlphaOf as grey levels instead. With neither picture,
 * only the window colour remains.
 */
#include "editors/ImagePreview.h"

#include "model/RasterImage.h"

#include <QPainter>

void CImagePreview::DrawPicture(QImage& picture)
{
    picture.fill(palette().color(QPalette::Window));
    const bool bOwn = m_pImage && m_pImage->HasPicture();
    const CRasterImage* shown = bOwn ? m_pImage : m_pAlphaOf;
    if (!shown || !shown->HasPicture())
        return;
    // Wraps the holder's RGBA bytes without copying them, then converts them to RGB32, which drops
    // the transparency.
    QImage image = QImage(shown->m_pixels.data(), shown->m_nBitmapWidth, shown->m_nBitmapHeight,
                          shown->m_nBitmapWidth * 4, QImage::Format_RGBA8888)
                       .convertToFormat(QImage::Format_RGB32);
    if (!bOwn) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Reads the fourth byte of each pixel straight from the holder's tightly packed
                // RGBA rows, which are width × 4 bytes long.
                const int alpha = shown->m_pixels[(static_cast<std::size_t>(y) * image.width() + x) * 4 + 3];
                image.setPixel(x, y, qRgb(alpha, alpha, alpha));
            }
        }
    }
    QPainter painter(&picture);
    // Whole pixels, no smoothing; a picture shows its colours, not its transparency.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(picture.rect(), image);
}
