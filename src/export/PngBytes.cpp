#include "export/PngBytes.h"

#include "export/TemporaryTarget.h"

#include <QBuffer>
#include <QByteArray>

bool WritePng(const QImage& picture, const std::string& path, std::string& error)
{
    // Encoded in memory and written by the system: Qt takes names as text, and its PNG
    // writer knows no reason for a failed write.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        error = "the picture cannot be encoded as PNG";
        return false;
    }
    return WriteWholeFile(path, png.constData(), static_cast<std::size_t>(png.size()), error);
}
