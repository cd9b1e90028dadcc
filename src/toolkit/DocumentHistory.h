#pragma once

#include "model/UndoHistory.h"

#include <QObject>
#include <QString>

class CReporter;
class CTalvexDoc;

// What a change of the document touched, for whatever shows it.
struct CDocumentChange
{
    enum class EScope
    {
        Replaced,   // a new or opened document: nothing of the old one stays
        Everything, // undo or redo put another state in place
        Scene,      // the movie's own values
        Object,     // object `object` (its keys, values, seeds; added or removed)
        Objects,    // the list of objects: added, removed or reordered, each keeping itself
        Segment,    // segment `segment` of object `object`
        Saved,      // nothing but the modified mark: the document was saved as it is
    };
    EScope scope = EScope::Everything;
    int object = -1;
    int segment = -1;

    static CDocumentChange Scene() { return {EScope::Scene}; }
    static CDocumentChange Objects() { return {EScope::Objects}; }
    static CDocumentChange Object(int object) { return {EScope::Object, object}; }
    static CDocumentChange Segment(int object, int segment) { return {EScope::Segment, object, segment}; }
};

// The one door of every edit of the document. A step is the document's state before and
// after one gesture or command: whatever happens between the outermost BeginStep and its
// EndStep. Each finished step, undo, redo and new document is announced once, by
// DocumentChanged; whatever shows the document follows that signal. The modified mark
// follows the steps: back at the saved state the document is as on disk.
class CDocumentHistory : public QObject
{
    Q_OBJECT

public:
    CDocumentHistory(CTalvexDoc& doc, CReporter& reporter, QObject* parent = nullptr);

    // Steps nest: an inner step only names the outer one ("Set Object Property" inside
    // the right click that opened the menu). Consecutive steps of one merge key are one
    // (see CUndoHistory::Push). The outermost step's change is announced at its end.
    void BeginStep(const QString& name, const QString& mergeKey = {}, CDocumentChange change = {});
    void EndStep();
    // The document changed inside the open step (a dialog's value as it is edited): shown
    // at once, undone with the step.
    void Edited(const CDocumentChange& change);
    bool IsRecording() const { return m_nDepth > 0; }

    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    QString UndoText() const; // "Undo Move path key", or "Undo" with nothing to undo
    QString RedoText() const;
    void Undo();
    void Redo();

    // A new or opened document starts a new history, without any step left open.
    void Reset();
    // The document as it is now was saved. A step still open ends here and goes on as a
    // new one, so that the saved mark lies exactly where the file's content is.
    void MarkSaved();

    const CUndoHistory& Steps() const { return m_history; }

    // The document's bytes as the history compares them: the key selection, which files
    // carry but which is no edit, is left out.
    std::vector<std::uint8_t> Snapshot() const;

    // Runs a step for the lifetime of the scope.
    class CScope
    {
    public:
        CScope(CDocumentHistory& history, const QString& name, const QString& mergeKey = {},
               CDocumentChange change = {})
            : m_history(history)
        {
            m_history.BeginStep(name, mergeKey, change);
        }
        ~CScope() { m_history.EndStep(); }
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CDocumentHistory& m_history;
    };

signals:
    // After every change of the document, and of the steps that undo and redo name.
    void DocumentChanged(const CDocumentChange& change);

private:
    CUndoState State() const;
    // False, with the document kept and a notice, if the state cannot be read back.
    bool Restore(const CUndoState& state);
    void Announce(const CDocumentChange& change);

    CTalvexDoc& m_doc;
    CReporter& m_reporter;
    CUndoHistory m_history;
    int m_nDepth = 0;
    QString m_strName;
    QString m_strMergeKey;
    CDocumentChange m_change;
    CUndoState m_before;
};
