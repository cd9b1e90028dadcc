/*
 * Records edits as before-and-after snapshots of the document and pushes them to CUndoHistory when
 * the outermost step ends. On undo and redo it moves the document between those snapshots. A
 * snapshot holds the document bytes plus, for each object in list order, its seed pictures and
 * object number. Every change goes out through Announce, which also sets the modified flag from
 * whether the history sits at its saved state.
 */
#include "toolkit/DocumentHistory.h"

#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"

#include <utility>

CDocumentHistory::CDocumentHistory(CTalvexDoc& doc, CReporter& reporter, QObject* parent)
    : QObject(parent), m_doc(doc), m_reporter(reporter)
{
}

std::vector<std::uint8_t> CDocumentHistory::Snapshot() const
{
    return WriteDocumentState(m_doc);
}

CUndoState CDocumentHistory::State() const
{
    CUndoState state {Snapshot(), {}, {}};
    for (const auto& object : m_doc.m_objects) {
        state.pictures.push_back(object->GetSeedPictures());
        state.numbers.push_back(object->m_nObjectNumber);
    }
    return state;
}

void CDocumentHistory::BeginStep(const QString& name, const QString& mergeKey, CDocumentChange change)
{
    // Only the outermost BeginStep captures the before state, merge key and change; the depth
    // counts the nesting so that EndStep pushes only once.
    if (m_nDepth++ == 0) {
        m_strName = name;
        m_strMergeKey = mergeKey;
        m_change = change;
        m_before = State();
    } else if (!name.isEmpty()) {
        m_strName = name;
    }
}

void CDocumentHistory::EndStep()
{
    // An EndStep without a matching BeginStep does nothing, and inner ones only count down.
    if (m_nDepth == 0 || --m_nDepth > 0)
        return;
    if (m_history.Push(m_strName.toStdString(), std::exchange(m_before, {}), State(), m_strMergeKey.toStdString()))
        Announce(m_change);
}

void CDocumentHistory::Edited(const CDocumentChange& change)
{
    emit DocumentChanged(change);
}

void CDocumentHistory::Announce(const CDocumentChange& change)
{
    // Back at the saved state the document is as on disk again.
    m_doc.SetModifiedFlag(!m_history.IsAtSavedState());
    emit DocumentChanged(change);
}

QString CDocumentHistory::UndoText() const
{
    return CanUndo() ? "Undo " + QString::fromStdString(m_history.UndoName()) : QString("Undo");
}

QString CDocumentHistory::RedoText() const
{
    return CanRedo() ? "Redo " + QString::fromStdString(m_history.RedoName()) : QString("Redo");
}

void CDocumentHistory::Undo()
{
    // Refused while a step is open, since EndStep would otherwise push the restored document as
    // that step's after state.
    if (!CanUndo() || IsRecording())
        return;
    // A failed restore moves the history back with Redo, so its position keeps matching the
    // unchanged document.
    if (!Restore(m_history.Undo()))
        m_history.Redo();
}

void CDocumentHistory::Redo()
{
    if (!CanRedo() || IsRecording())
        return;
    if (!Restore(m_history.Redo()))
        m_history.Undo();
}

bool CDocumentHistory::Restore(const CUndoState& state)
{
    // The states leave the picked keys out (no edit): each object keeps the one it has,
    // as a file gave it.
    std::vector<std::pair<std::uint32_t, std::int32_t>> pickedKeys;
    for (const auto& object : m_doc.m_objects)
        pickedKeys.emplace_back(object->m_nObjectNumber, object->m_nSelectedKey);
    const std::uint32_t nextNumber = m_doc.NextObjectNumber();
    // A state's own messages are not the user's business; a failure is reported once.
    CSilentReporter silent;
    if (RestoreDocumentBytes(m_doc, state.bytes, silent) != ELoadResult::Loaded) {
        m_reporter.Notify("The scene could not be restored to that state; it stays as it is.");
        return false;
    }
    m_doc.RestoreObjectNumbers(state.numbers, nextNumber);
    // Object numbers are restored first and seed pictures are then matched to objects by index;
    // selected keys are matched by object number, so an object absent from the state simply loses
    // its entry.
    for (std::size_t i = 0; i < m_doc.m_objects.size() && i < state.pictures.size(); ++i)
        m_doc.m_objects[i]->SetSeedPictures(state.pictures[i]);
    for (const auto& [number, key] : pickedKeys) {
        if (const int index = m_doc.FindObject(number); index >= 0)
            m_doc.m_objects[static_cast<std::size_t>(index)]->m_nSelectedKey = key;
    }
    Announce({});
    return true;
}

void CDocumentHistory::Reset()
{
    m_history.Clear();
    m_nDepth = 0;
    m_before = {};
    Announce({CDocumentChange::EScope::Replaced});
}

void CDocumentHistory::MarkSaved()
{
    if (IsRecording()) {
        // The step so far is pushed as ending here, and the open step restarts from the saved
        // state, so later edits form a separate step after the saved mark.
        CUndoState before = std::exchange(m_before, State());
        m_history.Push(m_strName.toStdString(), std::move(before), m_before);
    }
    m_history.MarkSaved();
    Announce({CDocumentChange::EScope::Saved});
}
