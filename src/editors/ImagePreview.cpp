#include "editors/ImagePreview.h"

#include "model/RasterImage.h"

#include <QPainter>

void CImagePreview::DrawPicture(QImage& picture)
{
    picture.fill(palette().color(QPalette::Window));
    if (!m_pImage || !m_pImage->HasPicture())
        return;
    const QImage image(m_pImage->m_pixels.data(), m_pImage->m_nBitmapWidth, m_pImage->m_nBitmapHeight,
                       m_pImage->m_nBitmapWidth * 4, QImage::Format_RGBA8888);
    QPainter painter(&picture);
    // Whole pixels, no smoothing; a picture shows its colours, not its transparency.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(picture.rect(), image.convertToFormat(QImage::Format_RGB32));
}
