#pragma once

#include "toolkit/RecentFileList.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class CTalvexDoc;
class CUserPrompts;

// The desktop document flow around the one document: New, Open, Save, Save As, the
// question before a modified document is dropped, the title and the recent files.
class CDocumentController : public QObject
{
    Q_OBJECT

public:
    CDocumentController(CTalvexDoc& doc, CUserPrompts& prompts, QObject* parent = nullptr);

    CTalvexDoc& Document() const { return m_doc; }
    const QString& PathName() const { return m_strPathName; }
    QString Title() const;       // the file's name, or "Untitled"
    QString WindowTitle() const; // "Untitled[*] - Talvex": shown as "Untitled - Talvex"
    CRecentFileList& RecentFiles() { return m_recentFiles; }

    // Each returns false when nothing happened (cancelled or failed).
    bool OnFileNew();
    bool OnFileOpen();
    bool OpenDocumentFile(const QString& path);
    // A new, untitled document with the content of the scene in `bytes` (a sample):
    // saving it asks for a name, so the sample is never written over.
    bool NewFromBytes(const std::vector<std::uint8_t>& bytes);
    bool OnFileSave();
    bool OnFileSaveAs();
    // Asks "Save changes to ...?" for a modified document; false means: keep it, stop.
    bool SaveModified();

    static const QString kFilter;

signals:
    // The document was replaced (new or opened): views redraw and drop their selection.
    void DocumentReplaced();
    void TitleChanged(const QString& title);
    void RecentFilesChanged();
    // The document was written under its path.
    void Saved();

private:
    bool DoSave(const QString& path);
    // Puts a document read aside in place, under `path` (empty: untitled).
    void Replace(CTalvexDoc&& read, const QString& path);
    void AddRecentFile(const QString& path);
    void SetPathName(const QString& path);

    CTalvexDoc& m_doc;
    CUserPrompts& m_prompts;
    QString m_strPathName;
    CRecentFileList m_recentFiles;
};
