#include "toolkit/Selection.h"

#include "model/TalvexDoc.h"
#include "toolkit/DocumentHistory.h"

#include <algorithm>

CSelection::CSelection(CTalvexDoc& doc, QObject* parent) : QObject(parent), m_doc(doc) {}

CTxObject* CSelection::Object() const
{
    if (m_nObject < 0 || m_nObject >= static_cast<int>(m_doc.m_objects.size()))
        return nullptr;
    return m_doc.m_objects[static_cast<std::size_t>(m_nObject)].get();
}

CTxSegInfo* CSelection::Segment() const
{
    const CTxObject* object = Object();
    return object ? object->GetSegment(m_nSegment) : nullptr;
}

void CSelection::Pick(int object, int key)
{
    Set(object, key, key / 3, true);
}

void CSelection::DropKey()
{
    Set(m_nObject, -1, m_nSegment, true);
}

void CSelection::ShowSegment(int segment)
{
    Set(m_nObject, m_nKey, segment, false);
}

void CSelection::Clear()
{
    Set(-1, -1, -1, true);
}

void CSelection::Mend(const CDocumentChange& change)
{
    using EScope = CDocumentChange::EScope;
    // A new document's objects are none of the old ones; an undone or redone state holds
    // the same objects under the same numbers, wherever they stand now. Either way the
    // keys marked in the document stay as they are: a file keeps its own.
    const int object = change.scope == EScope::Replaced ? -1 : m_doc.FindObject(m_nNumber);
    Set(object, m_nKey, m_nSegment, false);
}

void CSelection::Set(int object, int key, int segment, bool bMarkKey)
{
    std::uint32_t number = 0;
    if (object >= 0 && object < static_cast<int>(m_doc.m_objects.size())) {
        CTxObject& chosen = *m_doc.m_objects[static_cast<std::size_t>(object)];
        number = chosen.m_nObjectNumber;
        key = key < chosen.GetKeyCount() ? key : -1;
        segment = std::clamp(segment, 0, std::max(chosen.GetSegmentCount() - 1, 0));
    } else {
        object = key = segment = -1;
    }
    // A key the user picks is marked on its object alone: the stage draws it, files keep it.
    if (bMarkKey) {
        m_doc.ClearKeySelection();
        if (object >= 0 && key >= 0)
            m_doc.m_objects[static_cast<std::size_t>(object)]->SelectKey(key);
    }
    const bool bChanged = object != m_nObject || key != m_nKey || segment != m_nSegment || number != m_nNumber;
    m_nObject = object;
    m_nKey = key;
    m_nSegment = segment;
    m_nNumber = number;
    if (bChanged)
        emit Changed();
}
