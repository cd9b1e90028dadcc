#include "editors/ImageFile.h"

#include "model/RasterImage.h"
#include "toolkit/UserPrompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>

namespace {

// Pictures larger than this are refused instead of exhausting memory.
constexpr int kMaxPictureMegabytes = 256;

} // namespace

QString ImageFileFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append("*." + QString::fromLatin1(format));
    return "Jpeg files (*.jpg);;Images (" + patterns.join(' ') + ")";
}

bool LoadRasterImage(CRasterImage& image, const QString& path, CUserPrompts& prompts)
{
    if (!QFileInfo(path).isFile()) {
        prompts.Notify("Can not find image data.");
        return false;
    }
    QImageReader reader(path);
    reader.setAllocationLimit(kMaxPictureMegabytes);
    const QSize size = reader.size();
    const bool bTooLarge = size.isValid() && static_cast<qint64>(size.width()) * size.height() * 4
                                                 > static_cast<qint64>(kMaxPictureMegabytes) * 1024 * 1024;
    const QString cannotLoad = "Cannot load jpg file:\n " + path;
    if (bTooLarge) {
        prompts.Notify(QString("%1\nThe picture is %2 x %3 pixels, larger than the limit of %4 MB of pixels "
                               "(8192 x 8192).")
                           .arg(cannotLoad)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kMaxPictureMegabytes)
                           .toStdString());
        return false;
    }
    QImage decoded;
    {
        // Large pictures take a while to decode.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        decoded = reader.read();
    }
    if (decoded.isNull()) {
        prompts.Notify(cannotLoad.toStdString());
        return false;
    }
    decoded.convertTo(QImage::Format_RGBA8888);
    image.m_nBitmapWidth = decoded.width();
    image.m_nBitmapHeight = decoded.height();
    image.m_pixels.resize(static_cast<std::size_t>(decoded.width()) * static_cast<std::size_t>(decoded.height()) * 4);
    const auto rowBytes = static_cast<std::size_t>(decoded.width()) * 4;
    for (int y = 0; y < decoded.height(); ++y)
        std::copy_n(decoded.constScanLine(y), rowBytes, image.m_pixels.data() + static_cast<std::size_t>(y) * rowBytes);
    return true;
}
