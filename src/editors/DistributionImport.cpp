#include "editors/DistributionImport.h"

#include "editors/ImageFile.h"
#include "model/MaskOutline.h"
#include "model/RasterImage.h"
#include "model/ShapeGeometry.h"
#include "toolkit/UserPrompts.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The canvas draws on all but a pixel at its edges.
constexpr int kCanvasMargin = 1;

bool IsSvg(const QString& path)
{
    return QFileInfo(path).suffix().compare("svg", Qt::CaseInsensitive) == 0;
}

// Larger than any drawing a user sprays into; the whole file is read into memory.
constexpr qint64 kMaxSvgBytes = 64 * 1024 * 1024;

// The drawing with every picture it refers to outside itself left out: an <image> whose
// link is not embedded data would make the renderer read another file (any path, relative
// to the drawing or not). Embedded pictures stay. Empty for a file that cannot be read.
QByteArray SelfContainedSvg(const QString& path)
{
    QFile file(path);
    if (file.size() > kMaxSvgBytes || !file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(file.readAll());
    QByteArray out;
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("image")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            QStringView link = attributes.value("http://www.w3.org/1999/xlink", "href");
            if (link.isEmpty())
                link = attributes.value("href");
            if (!link.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
                reader.skipCurrentElement();
                continue;
            }
        }
        // The document type goes: the reader has expanded its entities already.
        if (reader.tokenType() != QXmlStreamReader::DTD)
            writer.writeCurrentToken(reader);
    }
    return reader.hasError() ? QByteArray() : out;
}

// The drawing rendered at the largest size that fits, transparent around its paths.
QImage RenderSvg(const QString& path, QSize room, CUserPrompts& prompts)
{
    QSvgRenderer renderer(SelfContainedSvg(path));
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
        prompts.Notify(("Cannot load the SVG drawing:\n " + path).toStdString());
        return {};
    }
    QImage picture(renderer.defaultSize().scaled(room, Qt::KeepAspectRatio), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

QImage LoadPicture(const QString& path, QSize room, CUserPrompts& prompts)
{
    CRasterImage image;
    if (!LoadRasterImage(image, path, prompts))
        return {};
    // A copy: the holder's pixels go with it.
    const QImage picture = QImage(image.m_pixels.data(), image.m_nBitmapWidth, image.m_nBitmapHeight,
                                  image.m_nBitmapWidth * 4, QImage::Format_RGBA8888)
                               .copy();
    return picture.scaled(picture.size().scaled(room, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

// The area of a picture fitted into the canvas's drawing area at (left, top); nothing when
// the user stopped the outlining (a long one shows its progress with Cancel).
std::optional<std::vector<CTxShapePolygon>> AreaPolygons(const QImage& fitted, int left, int top, int outerWidth,
                                                         int outerHeight, CUserPrompts& prompts)
{
    const QImage picture = fitted.convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width(), height = picture.height();
    bool bOpaque = true;
    for (int y = 0; y < height && bOpaque; ++y)
        for (int x = 0; x < width && bOpaque; ++x)
            bOpaque = qAlpha(picture.pixel(x, y)) == 255;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]
                = bOpaque ? qGray(pixel) < 128 : qAlpha(pixel) >= 128;
        }
    const auto progress = prompts.BeginProgress("Outlining the picture...");
    bool bStopped = false;
    // The canvas outlines each polygon with a pen right of and below its edges: the fill
    // inside covers the picture's pixels, thin strokes too.
    const auto outlines = OutlineMask(mask, width, height, EOutlineFit::PenOnRightAndBottom, [&](int done, int total) {
        bStopped = progress && !progress->Step(done, total);
        return !bStopped;
    });
    if (bStopped)
        return std::nullopt;
    std::vector<CTxShapePolygon> polygons;
    for (const auto& outline : outlines) {
        CTxShapePolygon polygon;
        for (const CGridPoint& corner : outline) {
            const CSeedPoint stored = CanvasToStored({left + corner.x, top + corner.y}, outerWidth, outerHeight);
            polygon.AddVertex(stored.x, stored.y);
        }
        polygons.push_back(std::move(polygon));
    }
    return polygons;
}

} // namespace

QString DistributionImportFilter()
{
    QString filter = ImageFileFilter();
    // "Pictures (*.bmp ...);;All files (*)": SVG drawings among the pictures.
    return filter.replace("Pictures (", "Pictures and SVG drawings (*.svg ");
}

std::optional<std::vector<CTxShapePolygon>> ImportDistributionArea(const QString& path, int outerWidth, int outerHeight,
                                                                   CUserPrompts& prompts)
{
    const QSize room(outerWidth - 2 - 2 * kCanvasMargin, outerHeight - 2 - 2 * kCanvasMargin);
    if (room.isEmpty())
        return std::nullopt;
    const QImage fitted = IsSvg(path) ? RenderSvg(path, room, prompts) : LoadPicture(path, room, prompts);
    if (fitted.isNull())
        return std::nullopt;
    // Centred in the drawing area.
    const int left = kCanvasMargin + (room.width() - fitted.width()) / 2;
    const int top = kCanvasMargin + (room.height() - fitted.height()) / 2;
    auto polygons = AreaPolygons(fitted, left, top, outerWidth, outerHeight, prompts);
    if (!polygons)
        return std::nullopt;
    if (polygons->empty()) {
        prompts.Notify(("The picture has no opaque or dark area to spray seeds into:\n " + path).toStdString());
        return std::nullopt;
    }
    return polygons;
}
