/*
 * Converts between stored bytes and shown text, reading UTF-8 first and falling back to Latin-1.
 */
#include "toolkit/TextEncoding.h"

#include <QStringDecoder>

QString TextFromStored(const std::string& bytes)
{
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    // A single invalid sequence rejects the whole UTF-8 reading.
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(view);
}

std::string StoredFromText(const QString& text)
{
    return text.toStdString();
}
