// The stage's bitmap font: one display list per character code 0 to 254, rasterised
// from a bold sans font of the size of a classic system font. A glyph is drawn as one
// point per set pixel, in window pixels from the text's origin, and then moves the
// origin by its advance. Points, not glBitmap: software GL rebuilds its pipeline after
// every bitmap, which made the next frame's seeds cost a third more.
#include "stage/render/StageRenderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <GL/gl.h>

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

        // Rows count from the bottom; each point lies on its pixel's centre.
        glNewList(FONT_LIST_BASE + static_cast<GLuint>(code), GL_COMPILE);
        glBegin(GL_POINTS);
        for (int y = 0; y < height; ++y) {
            const uchar* row = image.constScanLine(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                if (row[x] > 127)
                    glVertex2f(static_cast<GLfloat>(x) + 0.5f, static_cast<GLfloat>(y) + 0.5f);
            }
        }
        glEnd();
        glTranslatef(static_cast<GLfloat>(advance), 0, 0);
        glEndList();
    }
    glListBase(FONT_LIST_BASE);
}

int CStageRenderer::GlyphDescent()
{
    return QFontMetrics(StageFont()).descent();
}
