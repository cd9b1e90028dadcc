#pragma once

#include <QStringList>

// The most recently opened or saved documents, newest first, kept in the settings so
// that they survive a restart.
class CRecentFileList
{
public:
    static constexpr int kMaxEntries = 4;

    CRecentFileList(); // loads the list from the settings

    const QStringList& Files() const { return m_files; }
    void Add(const QString& path);
    void Remove(const QString& path);

private:
    void Save() const;

    QStringList m_files;
};
