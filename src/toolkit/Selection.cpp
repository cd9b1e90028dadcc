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
    Set(object, key, key / 3);
}

void CSelection::DropKey()
{
    Set(m_nObject, -1, m_nSegment);
}

void CSelection::ShowSegment(int segment)
{
    Set(m_nObject, m_nKey, segment);
}

void CSelection::Clear()
{
    Set(-1, -1, -1);
}

void CSelection::Mend(const CDocumentChange& change)
{
    using EScope = CDocumentChange::EScope;
    if (change.scope == EScope::Replaced) {
        Clear();
        return;
    }
    int object = m_nObject;
    if (change.scope == EScope::Everything) {
        // Another state of the document: its objects are new, in the same places.
        m_pObject = nullptr;
    } else if (m_pObject) {
        const auto& objects = m_doc.m_objects;
        const auto found = std::find_if(objects.begin(), objects.end(),
                                        [this](const auto& candidate) { return candidate.get() == m_pObject; });
        object = found == objects.end() ? -1 : static_cast<int>(found - objects.begin());
    }
    if (object < 0)
        Clear();
    else
        Set(object, m_nKey, m_nSegment);
}

void CSelection::Set(int object, int key, int segment)
{
    const CTxObject* pObject = nullptr;
    if (object >= 0 && object < static_cast<int>(m_doc.m_objects.size())) {
        CTxObject& chosen = *m_doc.m_objects[static_cast<std::size_t>(object)];
        pObject = &chosen;
        key = key < chosen.GetKeyCount() ? key : -1;
        segment = std::clamp(segment, 0, std::max(chosen.GetSegmentCount() - 1, 0));
    } else {
        object = key = segment = -1;
    }
    // The picked key is marked on its object alone: the stage draws it, files keep it.
    m_doc.ClearKeySelection();
    if (pObject && key >= 0)
        m_doc.m_objects[static_cast<std::size_t>(object)]->SelectKey(key);
    const bool bChanged = object != m_nObject || key != m_nKey || segment != m_nSegment || pObject != m_pObject;
    m_nObject = object;
    m_nKey = key;
    m_nSegment = segment;
    m_pObject = pObject;
    if (bChanged)
        emit Changed();
}
