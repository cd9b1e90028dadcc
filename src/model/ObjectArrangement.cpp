/*
 * Functions that treat a document's m_objects vector as a list the user arranges. Names and the
 * hidden and locked switches are read from an object's extensions only when its reserved text is
 * non-empty, and are written by copying the extensions, setting one key and storing them back.
 * Order changes rotate the owning pointers in place. Copies go out through the document writer and
 * come back through the reader: WriteObjectDocument lends the object to a one-object document, and
 * CloneObject and ReadObjectDocument read such bytes back.
 */
#include "model/ObjectArrangement.h"

#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"

#include <algorithm>

std::string DefaultObjectName(std::uint32_t number)
{
    return "Object " + std::to_string(number);
}

std::string DefaultObjectName(const CTalvexDoc& doc, std::size_t index)
{
    const std::uint32_t number = doc.m_objects.at(index)->m_nObjectNumber;
    // A stored number of 0 falls back to the place counting from 1: index 2 with number 0 gives
    // "Object 3".
    return DefaultObjectName(number != 0 ? number : static_cast<std::uint32_t>(index + 1));
}

std::string ObjectName(const CTalvexDoc& doc, std::size_t index)
{
    const CTxObject& object = *doc.m_objects.at(index);
    // An unset or empty name gives the default name. Extensions() is only called when there is a
    // reserved text.
    std::string name = object.m_strReserved.empty() ? std::string() : object.Extensions()->Get("name");
    return name.empty() ? DefaultObjectName(doc, index) : name;
}

void SetObjectName(CTxObject& object, const std::string& name)
{
    // When Set refuses, as it does for a foreign text, the extensions stored back are the ones
    // just read.
    CObjectExtensions extensions = object.GetExtensions();
    extensions.Set("name", name);
    object.SetExtensions(extensions);
}

bool IsObjectHidden(const CTxObject& object)
{
    return !object.m_strReserved.empty() && object.Extensions()->Flag("hidden");
}

bool IsObjectLocked(const CTxObject& object)
{
    return !object.m_strReserved.empty() && object.Extensions()->Flag("locked");
}

void SetObjectFlag(CTxObject& object, const char* key, bool bOn)
{
    CObjectExtensions extensions = object.GetExtensions();
    // Setting "0" equals the table default, so Set drops the pair rather than writing it.
    extensions.Set(key, bOn ? "1" : "0");
    object.SetExtensions(extensions);
}

void MoveObject(CTalvexDoc& doc, std::size_t from, std::size_t to)
{
    auto& objects = doc.m_objects;
    // Indices out of range, or a move onto itself, leave the order unchanged.
    if (from >= objects.size() || to >= objects.size() || from == to)
        return;
    const auto first = objects.begin();
    // On [A,B,C,D], moving 1 to 3 rotates [B,C,D] left, giving [A,C,D,B]; moving 3 to 1 rotates it
    // right, giving [A,D,B,C].
    if (from < to)
        std::rotate(first + static_cast<std::ptrdiff_t>(from), first + static_cast<std::ptrdiff_t>(from) + 1,
                    first + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(first + static_cast<std::ptrdiff_t>(to), first + static_cast<std::ptrdiff_t>(from),
                    first + static_cast<std::ptrdiff_t>(from) + 1);
}

void InsertObject(CTalvexDoc& doc, std::size_t at, std::unique_ptr<CTxObject> object)
{
    // An index past the end appends.
    at = std::min(at, doc.m_objects.size());
    doc.NumberObject(*object);
    doc.m_objects.insert(doc.m_objects.begin() + static_cast<std::ptrdiff_t>(at), std::move(object));
}

void OffsetObject(CTxObject& object, double dx, double dy)
{
    for (int k = 0; k < object.GetKeyCount(); ++k) {
        object.OffsetKeyX(k, dx);
        object.OffsetKeyY(k, dy);
    }
    // The frame path is rebuilt once, after every key has moved.
    object.RebuildFramePath();
}

std::vector<std::uint8_t> WriteObjectDocument(CTalvexDoc& doc, std::size_t index)
{
    CTalvexDoc one;
    one.m_nWidth = doc.m_nWidth;
    one.m_nHeight = doc.m_nHeight;
    one.m_byBgRed = doc.m_byBgRed;
    one.m_byBgGreen = doc.m_byBgGreen;
    one.m_byBgBlue = doc.m_byBgBlue;
    one.m_nLength = doc.m_nLength;
    // Lent for the writing, named as it shows (a foreign text stays as it is), and back as
    // it was before anyone looks.
    auto& slot = doc.m_objects.at(index);
    // The name is computed against `doc` while the slot still holds the object. The slot is empty
    // until the pointer is moved back.
    const std::string reserved = slot->m_strReserved;
    SetObjectName(*slot, ObjectName(doc, index));
    one.m_objects.push_back(std::move(slot));
    std::vector<std::uint8_t> bytes = WriteDocumentState(one);
    slot = std::move(one.m_objects.front());
    slot->m_strReserved = reserved;
    return bytes;
}

std::unique_ptr<CTxObject> ReadObjectDocument(const std::vector<std::uint8_t>& bytes, CReporter& reporter)
{
    CTalvexDoc read;
    CSilentReporter silent;
    // Reader messages are swallowed. Every failure, including a document with zero or several
    // objects, shows only the clipboard message.
    if (ReadDocumentBytes(read, bytes, silent) != ELoadResult::Loaded || read.m_objects.size() != 1) {
        reporter.Notify(kNotAnObjectMessage);
        return nullptr;
    }
    return std::move(read.m_objects.front());
}

std::unique_ptr<CTxObject> CloneObject(CTalvexDoc& doc, std::size_t index)
{
    CTalvexDoc read;
    CSilentReporter silent;
    // The unchecked read fits here because the bytes were just written in this run. A failed read
    // gives nullptr.
    if (RestoreDocumentBytes(read, WriteObjectDocument(doc, index), silent) != ELoadResult::Loaded)
        return nullptr;
    std::unique_ptr<CTxObject> clone = std::move(read.m_objects.front());
    // The seed pictures are taken from the original after the read.
    clone->SetSeedPictures(doc.m_objects[index]->GetSeedPictures());
    return clone;
}
