#pragma once

#include <QObject>

#include <cstdint>

class CTalvexDoc;
class CTxObject;
class CTxSegInfo;
struct CDocumentChange;

// What the user works on: an object, the key picked on it and the segment shown. The
// stage, the panels, the timeline and the dialogs read this one selection. A key the user
// picks is also marked on its object, where files keep it; a key marked in an opened file
// stays marked until the user picks or drops one. The selection follows its object by
// its number through moves, undo and redo, and is dropped when the object goes away.
class CSelection : public QObject
{
    Q_OBJECT

public:
    explicit CSelection(CTalvexDoc& doc, QObject* parent = nullptr);

    int ObjectIndex() const { return m_nObject; } // -1 for none
    int Key() const { return m_nKey; }            // -1 when no key is picked
    int SegmentIndex() const { return m_nSegment; }
    CTxObject* Object() const;
    CTxSegInfo* Segment() const;

    // Key `key` of object `object` was picked: the object and the key's segment.
    void Pick(int object, int key);
    // No key is picked any more; the object stays the one worked on.
    void DropKey();
    void ShowSegment(int segment);
    void Clear();
    // Follows a change of the document: keeps the object where it went, drops it when gone.
    void Mend(const CDocumentChange& change);

signals:
    void Changed();

private:
    // bMarkKey: the user chose, and the document's marked keys follow.
    void Set(int object, int key, int segment, bool bMarkKey);

    CTalvexDoc& m_doc;
    int m_nObject = -1;
    int m_nKey = -1;
    int m_nSegment = -1;
    std::uint32_t m_nNumber = 0; // the object's number, to find it again
};
