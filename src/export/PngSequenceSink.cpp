#include "export/PngSequenceSink.h"

#include <QDir>

#include <filesystem>

bool CPngSequenceSink::Open(const std::string& path, const CSinkSettings&)
{
    m_folder = QString::fromStdString(path);
    m_bMadeFolder = !QDir(m_folder).exists();
    if (!QDir(m_folder).mkpath(".")) {
        // Qt does not say why; the system does.
        std::error_code reason;
        std::filesystem::create_directories(path, reason);
        return Fail("cannot create the folder: " + reason.message());
    }
    return true;
}

bool CPngSequenceSink::Add(const QImage& picture, int frame)
{
    const QString path = QDir(m_folder).filePath(QString("frame_%1.png").arg(frame, 5, 10, QChar('0')));
    auto temporary = std::make_unique<CTemporaryTarget>();
    std::string error;
    if (!temporary->Create(path.toStdString(), error))
        return Fail("cannot write " + path.toStdString() + ": " + error);
    if (!picture.save(QString::fromStdString(temporary->Path()), "PNG"))
        return Fail("cannot write " + path.toStdString());
    m_frames.push_back(std::move(temporary));
    return true;
}

bool CPngSequenceSink::Finish()
{
    std::string error;
    for (const auto& frame : m_frames) {
        if (!frame->Commit(error))
            return Fail("cannot name a frame: " + error);
    }
    m_frames.clear();
    return true;
}

void CPngSequenceSink::Discard()
{
    m_frames.clear(); // removes what was not committed
    // A folder this export made goes too, if nothing else came into it meanwhile.
    if (m_bMadeFolder)
        QDir().rmdir(m_folder);
}
