#include "PngSequenceSink.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

bool CPngSequenceSink::Open(const std::string& path, const CSinkSettings&)
{
    m_folder = QString::fromStdString(path);
    if (!QDir(m_folder).mkpath("."))
        return Fail("cannot create the folder");
    return true;
}

bool CPngSequenceSink::Add(const QImage& picture, int frame)
{
    const QString path = QDir(m_folder).filePath(QString("frame_%1.png").arg(frame, 5, 10, QChar('0')));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        return Fail("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    m_written.append(path);
    return true;
}

void CPngSequenceSink::Discard()
{
    for (const QString& path : m_written)
        QFile::remove(path);
    m_written.clear();
}
