/*
 * Copies the current framebuffer into a QImage. glReadPixels fills the scratch buffer bottom row
 * first, and the rows are copied in reverse order into the picture. Each row is copied byte for
 * byte when transparency is kept, or repacked as opaque RGB32 otherwise.
 */
#include "stage/render/MoviePicture.h"

#include <GL/gl.h>

#include <cstring>

bool ReadMoviePicture(int width, int height, bool bTransparent, std::vector<unsigned char>& buffer, QImage& picture)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    buffer.resize(rowBytes * static_cast<std::size_t>(height));
    // Rows are packed tightly at width × 4 bytes, which the row offsets below rely on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    const auto format = bTransparent ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGB32;
    if (picture.size() != QSize(width, height) || picture.format() != format)
        picture = QImage(width, height, format);
    if (picture.isNull())
        return false;
    for (int y = 0; y < height; ++y) {
        // Picture row y comes from GL row height-1-y: with height 3, picture row 0 is the buffer's
        // last row.
        const unsigned char* source = buffer.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        if (bTransparent) {
            std::memcpy(picture.scanLine(y), source, rowBytes);
            continue;
        }
        auto* target = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            target[x] = qRgb(source[4 * x], source[4 * x + 1], source[4 * x + 2]);
    }
    return true;
}
