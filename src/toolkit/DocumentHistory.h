#pragma once

#include "model/UndoHistory.h"

#include <QObject>
#include <QString>

class CReporter;
class CTalvexDoc;

// Undo and redo for every edit of the document. A step is the document's state before
// and after one gesture or command: whatever happens between the outermost BeginStep and
// its EndStep. Restoring a state reloads the document in place.
class CDocumentHistory : public QObject
{
    Q_OBJECT

public:
    CDocumentHistory(CTalvexDoc& doc, CReporter& reporter, QObject* parent = nullptr);

    // Steps nest: an inner step only names the outer one ("Set Object Property" inside
    // the right click that opened the menu). Consecutive steps of one merge key are one
    // (see CUndoHistory::Push).
    void BeginStep(const QString& name, const QString& mergeKey = {});
    void EndStep();
    bool IsRecording() const { return m_nDepth > 0; }

    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    QString UndoText() const; // "Undo Move path key", or "Undo" with nothing to undo
    QString RedoText() const;
    void Undo();
    void Redo();

    // A new or opened document starts a new history, without any step left open.
    void Clear();
    // The document as it is now was saved. A step still open ends here and goes on as a
    // new one, so that the saved mark lies exactly where the file's content is.
    void MarkSaved();

    const CUndoHistory& Steps() const { return m_history; }

    // The document's bytes as the history compares them: the key selection, which files
    // carry but which is no edit, is left out.
    std::vector<std::uint8_t> Snapshot() const;

    // Runs a step for the lifetime of the scope; nothing without a history.
    class CScope
    {
    public:
        CScope(CDocumentHistory* history, const QString& name, const QString& mergeKey = {}) : m_pHistory(history)
        {
            if (m_pHistory)
                m_pHistory->BeginStep(name, mergeKey);
        }
        ~CScope()
        {
            if (m_pHistory)
                m_pHistory->EndStep();
        }
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CDocumentHistory* m_pHistory;
    };

signals:
    // The steps changed: menus update their texts.
    void Changed();
    // The document was replaced by an earlier or later state: views redraw.
    void Restored();

private:
    CUndoState State() const;
    // False, with the document kept and a notice, if the state cannot be read back.
    bool Restore(const CUndoState& state);

    CTalvexDoc& m_doc;
    CReporter& m_reporter;
    CUndoHistory m_history;
    int m_nDepth = 0;
    QString m_strName;
    QString m_strMergeKey;
    CUndoState m_before;
};
