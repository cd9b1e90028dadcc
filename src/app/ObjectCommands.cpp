/*
 * Puts the selected object on the shared clipboard as a one-object document (serialized by
 * WriteObjectDocument), together with this document's id and a line naming the object's number,
 * row, whether it was named, and any cut token. Pasting reads that document back and compares the
 * id to tell whether it came from this document. A matching cut token restores the cut object
 * exactly; any other paste or duplicate goes through Place. Each change to the object list runs
 * inside a CDocumentHistory scope, so it becomes one undo step.
 */
#include "app/ObjectCommands.h"

#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"
#include "stage/StageTools.h"
#include "toolkit/Clipboard.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/ObjectEditGuard.h"
#include "toolkit/Selection.h"
#include "toolkit/UserPrompts.h"

#include <QMimeData>
#include <QUuid>

const QString CObjectCommands::kMimeType = "application/x-talvex-object";

namespace {

// Which document the object on the clipboard came from; and which object: its number,
// its row, whether it had a name of its own, and for a cut the cut's token.
const QString kSourceMimeType = "application/x-talvex-object-source";
const QString kOriginMimeType = "application/x-talvex-object-origin";

std::vector<std::uint8_t> ToBytes(const QByteArray& data)
{
    return {data.begin(), data.end()};
}

// The origin line parsed back; a copy from another document uses these defaults.
struct COrigin
{
    std::uint32_t number = 0;
    int row = 0;
    bool bNamed = false;
    QString cut;

    // Splits "number row named cut" on spaces. "7 2 1 {id}" gives number 7, row 2, named, cut
    // "{id}". A copy writes an empty cut, so "7 2 1 " yields an empty fourth part. Fewer than
    // three parts leaves every default.
    static COrigin Of(const QMimeData& mime)
    {
        const QStringList parts = QString::fromUtf8(mime.data(kOriginMimeType)).split(' ');
        COrigin origin;
        if (parts.size() >= 3) {
            origin.number = parts[0].toUInt();
            origin.row = parts[1].toInt();
            origin.bNamed = parts[2] == "1";
            origin.cut = parts.value(3);
        }
        return origin;
    }
};

} // namespace

CObjectCommands::CObjectCommands(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history,
                                 CUserPrompts& prompts, QObject* parent)
    : QObject(parent), m_doc(doc), m_selection(selection), m_history(history), m_prompts(prompts)
{
    // Each instance starts with a fresh document id and no pastes counted.
    OnDocumentReplaced();
    connect(&CClipboard::Instance(), &CClipboard::Changed, this, &CObjectCommands::ClipboardChanged);
}

void CObjectCommands::OnDocumentReplaced()
{
    // A new id means copies made from the previous document no longer match, so their pastes keep
    // their place instead of stacking offsets.
    m_strDocumentId = QUuid::createUuid().toString();
    m_nPastes = 0;
}

QMimeData* CObjectCommands::ObjectMimeData(int index, const QString& cut)
{
    const auto i = static_cast<std::size_t>(index);
    const std::vector<std::uint8_t> bytes = WriteObjectDocument(m_doc, i);
    const CTxObject& object = *m_doc.m_objects[i];
    auto* mime = new QMimeData;
    mime->setData(kMimeType, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    mime->setData(kSourceMimeType, m_strDocumentId.toUtf8());
    // Counts as named only when m_strReserved is non-empty and the "name" extension is set.
    const bool bNamed = !object.m_strReserved.empty() && !object.Extensions()->Get("name").empty();
    mime->setData(kOriginMimeType,
                  QString("%1 %2 %3 %4").arg(object.m_nObjectNumber).arg(index).arg(bNamed ? 1 : 0).arg(cut).toUtf8());
    mime->setText(QString("Talvex object \"%1\": %2 keys, %3 %4 seeds, from frame %5")
                      .arg(QString::fromStdString(ObjectName(m_doc, i)))
                      .arg(object.GetKeyCount())
                      .arg(object.m_nSeedNumber)
                      .arg(object.m_bVectorSeed ? "vector" : "picture")
                      .arg(object.m_nStartFrame));
    return mime;
}

void CObjectCommands::OnCopy()
{
    if (m_selection.ObjectIndex() < 0)
        return;
    CClipboard::Instance().SetMimeData(ObjectMimeData(m_selection.ObjectIndex()));
    // A new copy restarts the offset count and forgets a pending cut, so the next paste is an
    // offset copy rather than a restore.
    m_nPastes = 0;
    m_strCut.clear();
}

void CObjectCommands::OnCut()
{
    const int index = m_selection.ObjectIndex();
    if (index < 0 || RefusesLockedObject(*m_selection.Object(), m_prompts))
        return;
    // The clipboard is filled before the erase, because ObjectMimeData reads the object from the
    // document.
    m_strCut = QUuid::createUuid().toString();
    CClipboard::Instance().SetMimeData(ObjectMimeData(index, m_strCut));
    m_nPastes = 0;
    const CDocumentHistory::CScope step(m_history, "Cut", {}, CDocumentChange::Objects());
    m_doc.m_objects.erase(m_doc.m_objects.begin() + index);
}

bool CObjectCommands::CanPaste() const
{
    const QMimeData* mime = CClipboard::Instance().MimeData();
    return mime && mime->hasFormat(kMimeType);
}

void CObjectCommands::OnPaste(bool bInPlace)
{
    const QMimeData* mime = CClipboard::Instance().MimeData();
    if (!mime || !mime->hasFormat(kMimeType))
        return;
    // What another program put there is read as any file is.
    std::unique_ptr<CTxObject> object = ReadObjectDocument(ToBytes(mime->data(kMimeType)), m_prompts);
    if (!object)
        return;
    const bool bSameDocument = mime->data(kSourceMimeType) == m_strDocumentId.toUtf8();
    const COrigin origin = bSameDocument ? COrigin::Of(*mime) : COrigin {};
    const CDocumentHistory::CScope step(m_history, bInPlace ? "Paste in Place" : "Paste", {}, CDocumentChange::Objects());
    // Only the first paste after this instance's own cut restores. Clearing the token makes a
    // second paste an ordinary one: FindObject finds the restored number and the copy lies one
    // offset away.
    if (!m_strCut.isEmpty() && origin.cut == m_strCut) {
        // The cut object back: its number (and so its shown name), its name, its row.
        m_strCut.clear();
        if (!origin.bNamed)
            SetObjectName(*object, "");
        // The row is clamped to the current list, e.g. row 5 with 3 objects inserts at 3.
        const auto at = std::min(static_cast<std::size_t>(std::max(origin.row, 0)), m_doc.m_objects.size());
        InsertObject(m_doc, at, std::move(object));
        // The number is set after insertion, so the restored object keeps the number it had.
        m_doc.m_objects[at]->m_nObjectNumber = origin.number;
        m_selection.Pick(static_cast<int>(at), 0);
        return;
    }
    // In front of its original where that is here, else of the picked object.
    int at = bSameDocument ? m_doc.FindObject(origin.number) : -1;
    if (at < 0)
        at = std::max(m_selection.ObjectIndex(), 0);
    // With the offset at 20, the third paste since a copy moves 60 each way; in place or from
    // another document it does not move.
    Place(std::move(object), at, bSameDocument && !bInPlace ? m_dOffset * ++m_nPastes : 0);
}

void CObjectCommands::OnDuplicate()
{
    const int index = m_selection.ObjectIndex();
    if (index < 0)
        return;
    const CDocumentHistory::CScope step(m_history, "Duplicate", {}, CDocumentChange::Objects());
    // The step is open even when CloneObject gives nothing and nothing is placed.
    if (std::unique_ptr<CTxObject> copy = CloneObject(m_doc, static_cast<std::size_t>(index)))
        Place(std::move(copy), index, m_dOffset);
}

void CObjectCommands::Place(std::unique_ptr<CTxObject> object, int at, double offset)
{
    // The copy is named after the name its original showed (one from another program may
    // have none: it was the first object of its document).
    const std::string name = object->GetExtensions().Get("name");
    // "Tree" becomes "Tree copy"; an object with no name gets DefaultObjectName(1u) followed by "
    // copy".
    SetObjectName(*object, (name.empty() ? DefaultObjectName(1u) : name) + " copy");
    if (offset != 0)
        OffsetObject(*object, offset, -offset);
    InsertObject(m_doc, static_cast<std::size_t>(at), std::move(object));
    m_selection.Pick(at, 0);
}

void CObjectCommands::OnDelete()
{
    const int index = m_selection.ObjectIndex();
    // A locked object is refused before the question is asked.
    if (index < 0 || RefusesLockedObject(*m_selection.Object(), m_prompts) || !m_prompts.AskYesNo(kDeleteObjectQuestion))
        return;
    const CDocumentHistory::CScope step(m_history, "Delete object", {}, CDocumentChange::Objects());
    m_doc.m_objects.erase(m_doc.m_objects.begin() + index);
}

void CObjectCommands::MoveSelected(int by)
{
    const int index = m_selection.ObjectIndex();
    const int to = index + by;
    // Moving the front object forward or the back one backward does nothing and records no step.
    if (index < 0 || to < 0 || to >= static_cast<int>(m_doc.m_objects.size()))
        return;
    const CDocumentHistory::CScope step(m_history, by < 0 ? "Bring Forward" : "Send Backward", {},
                                        CDocumentChange::Objects());
    MoveObject(m_doc, static_cast<std::size_t>(index), static_cast<std::size_t>(to));
}

void CObjectCommands::OnBringForward()
{
    MoveSelected(-1);
}

void CObjectCommands::OnSendBackward()
{
    MoveSelected(+1);
}
