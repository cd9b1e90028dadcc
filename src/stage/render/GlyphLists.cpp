// The stage's bitmap font: one display list per character code 0 to 254, rasterised
// from a bold sans font of the size of a classic system font.
#include "StageRenderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <GL/gl.h>

#include <vector>

namespace {

QFont StageFont()
{
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

void CStageRenderer::BuildGlyphLists()
{
    const QFont font = StageFont();
    const QFontMetrics metrics(font);
    const int height = metrics.height();
    const int descent = metrics.descent();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    for (int code = 0; code < 255; ++code) {
        const QChar character = QChar::fromLatin1(static_cast<char>(code));
        const bool bPrintable = character.isPrint();
        const int advance = bPrintable ? metrics.horizontalAdvance(character) : 0;
        const int width = std::max(advance, 1);

        QImage image(width, height, QImage::Format_Grayscale8);
        image.fill(0);
        if (bPrintable) {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(0, metrics.ascent(), QString(character));
        }

        // glBitmap wants rows from the bottom, 8 pixels per byte, most significant first.
        // An empty glyph still gets a real buffer: some drivers reject a null one.
        const int rowBytes = (width + 7) / 8;
        std::vector<GLubyte> bits(static_cast<std::size_t>(rowBytes * height), 0);
        for (int y = 0; y < height; ++y) {
            const uchar* row = image.constScanLine(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                if (row[x] > 127)
                    bits[static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<GLubyte>(0x80 >> (x % 8));
            }
        }
        glNewList(FONT_LIST_BASE + static_cast<GLuint>(code), GL_COMPILE);
        glBitmap(bPrintable ? width : 0, bPrintable ? height : 0, 0, static_cast<GLfloat>(descent),
                 static_cast<GLfloat>(advance), 0, bits.data());
        glEndList();
    }
    glListBase(FONT_LIST_BASE);
}
