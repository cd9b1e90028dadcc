/*
 * Keeps the recent-document list in memory and writes it back to the settings after each change,
 * one key per slot under a single section.
 */
#include "toolkit/RecentFileList.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kSection = "Recent File List";

QString Key(int index)
{
    // Keys count from 1: index 0 gives "Recent File List/File1".
    return QString("%1/File%2").arg(kSection).arg(index + 1);
}

QString Canonical(const QString& path)
{
    // Relative and absolute forms of a path become one entry.
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

CRecentFileList::CRecentFileList()
{
    const QSettings settings;
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString path = settings.value(Key(i)).toString();
        if (!path.isEmpty())
            m_files.append(path);
    }
}

void CRecentFileList::Add(const QString& path)
{
    const QString entry = Canonical(path);
    // Removing before prepending keeps each file once, so re-adding an existing entry moves it to
    // the front.
    m_files.removeAll(entry);
    m_files.prepend(entry);
    while (m_files.size() > kMaxEntries)
        m_files.removeLast();
    Save();
}

void CRecentFileList::Remove(const QString& path)
{
    m_files.removeAll(Canonical(path));
    Save();
}

void CRecentFileList::Save() const
{
    QSettings settings;
    // Slots beyond the list's end are removed, so a shortened list leaves no old entries behind in
    // the settings.
    for (int i = 0; i < kMaxEntries; ++i) {
        if (i < m_files.size())
            settings.setValue(Key(i), m_files[i]);
        else
            settings.remove(Key(i));
    }
}
