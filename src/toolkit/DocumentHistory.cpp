#include "DocumentHistory.h"

#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"

#include <utility>

namespace {

// States the history wrote itself read back without a word.
class CSilentReporter : public CReporter
{
public:
    void Notify(const std::string&) override {}
};

} // namespace

CDocumentHistory::CDocumentHistory(CTalvexDoc& doc, QObject* parent) : QObject(parent), m_doc(doc) {}

std::vector<std::uint8_t> CDocumentHistory::Snapshot() const
{
    std::vector<std::int32_t> selected;
    for (const auto& object : m_doc.m_objects) {
        selected.push_back(object->m_nSelectedKey);
        object->m_nSelectedKey = -1;
    }
    auto bytes = WriteDocumentBytes(m_doc);
    for (std::size_t i = 0; i < selected.size(); ++i)
        m_doc.m_objects[i]->m_nSelectedKey = selected[i];
    return bytes;
}

void CDocumentHistory::BeginStep(const QString& name)
{
    if (m_nDepth++ == 0) {
        m_strName = name;
        m_before = Snapshot();
    } else if (!name.isEmpty()) {
        m_strName = name;
    }
}

void CDocumentHistory::EndStep()
{
    if (m_nDepth == 0 || --m_nDepth > 0)
        return;
    if (m_history.Push(m_strName.toStdString(), std::exchange(m_before, {}), Snapshot()))
        emit Changed();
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
    if (!CanUndo() || IsRecording())
        return;
    Restore(m_history.Undo());
}

void CDocumentHistory::Redo()
{
    if (!CanRedo() || IsRecording())
        return;
    Restore(m_history.Redo());
}

void CDocumentHistory::Restore(const std::vector<std::uint8_t>& bytes)
{
    CSilentReporter reporter;
    ReadDocumentBytes(m_doc, bytes, reporter);
    // Back at the saved state the document is as on disk again.
    m_doc.SetModifiedFlag(!m_history.IsAtSavedState());
    emit Restored();
    emit Changed();
}

void CDocumentHistory::Clear()
{
    m_history.Clear();
    emit Changed();
}

void CDocumentHistory::MarkSaved()
{
    m_history.MarkSaved();
}
