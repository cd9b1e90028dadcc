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

// Decodes into a picture filled beforehand with `fill`, where the format's reader writes
// into the picture it is given.
QImage DecodeFilled(const QString& path, uint fill)
{
    QImageReader reader(path);
    reader.setAllocationLimit(kMaxPictureMegabytes);
    QImage picture;
    if (reader.size().isValid() && reader.imageFormat() != QImage::Format_Invalid) {
        picture = QImage(reader.size(), reader.imageFormat());
        picture.fill(fill);
    }
    return reader.read(&picture) ? picture : QImage();
}

// The whole picture of a file. Some readers (BMP) stop at the end of a short file
// without a word and leave the rows they did not read as they were: decoded over two
// different fills, such a picture differs, and is not complete.
QImage DecodeWhole(const QString& path, bool& bComplete)
{
    QImage first = DecodeFilled(path, 0);
    bComplete = first.isNull() || DecodeFilled(path, ~0u) == first;
    return first;
}

} // namespace

QString ImageFileFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append("*." + QString::fromLatin1(format));
    return "Pictures (" + patterns.join(' ') + ");;All files (*)";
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
    bool bComplete = true;
    {
        // Large pictures take a while to decode.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        decoded = DecodeWhole(path, bComplete);
    }
    if (decoded.isNull() || !bComplete) {
        prompts.Notify((bComplete ? cannotLoad : cannotLoad + "\nThe file is damaged or incomplete.").toStdString());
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
