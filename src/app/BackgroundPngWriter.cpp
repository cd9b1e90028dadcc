/*
 * Keeps at most one PNG save running on an async task: each Write first waits out the previous one
 * through Finish, and a failed save's path is recorded.
 */
#include "BackgroundPngWriter.h"

CBackgroundPngWriter::~CBackgroundPngWriter()
{
    Finish();
}

bool CBackgroundPngWriter::Finish()
{
    if (m_pending.valid()) {
        const bool bWritten = m_pending.get();
        // Releasing the finished task also releases its share of the image.
        m_pending = {};
        if (!bWritten)
            m_failedPath = m_pendingPath;
    }
    return m_failedPath.isEmpty();
}

bool CBackgroundPngWriter::Write(const QImage& image, const QString& path)
{
    if (!Finish())
        return false;
    m_pendingPath = path;
    m_pending = std::async(std::launch::async, [image, path] { return image.save(path, "PNG"); });
    return true;
}
