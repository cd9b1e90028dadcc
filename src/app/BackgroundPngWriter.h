#pragma once

#include <QImage>
#include <QString>

#include <future>

// Writes PNG files one at a time on a second thread, so that the next frame renders
// while the last one is encoded.
class CBackgroundPngWriter
{
public:
    ~CBackgroundPngWriter();

    // Waits for the previous file, then starts writing `image` (which is shared, not
    // copied: change it only after the next Write or Finish). False when the previous
    // file could not be written; FailedPath names it.
    bool Write(const QImage& image, const QString& path);
    // Waits for the last file; false when any file could not be written.
    bool Finish();
    const QString& FailedPath() const { return m_failedPath; }

private:
    std::future<bool> m_pending;
    QString m_pendingPath;
    QString m_failedPath;
};
