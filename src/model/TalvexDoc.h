#pragma once

#include "model/TxObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;

// The one movie: its size, length, background and objects in drawing and file order.
class CTalvexDoc
{
public:
    CTalvexDoc() = default;
    CTalvexDoc(const CTalvexDoc&) = delete;
    CTalvexDoc& operator=(const CTalvexDoc&) = delete;
    // A document read aside replaces the current one's content in one move.
    CTalvexDoc(CTalvexDoc&&) = default;
    CTalvexDoc& operator=(CTalvexDoc&&) = default;

    std::vector<std::unique_ptr<CTxObject>> m_objects;
    std::int32_t m_nWidth = 550;
    std::int32_t m_nHeight = 400;
    std::uint8_t m_byBgRed = 255; // held and stored red, blue, green
    std::uint8_t m_byBgBlue = 255;
    std::uint8_t m_byBgGreen = 255;
    std::int32_t m_nLength = 200;

    // The frame positions that the objects' paths may hold in all, far above any scene a
    // user makes (the editors allow 500 frames a segment). A file whose records ask for
    // more is malformed: rebuilding its paths would exhaust memory.
    static constexpr std::int64_t kMaxFramePositions = 10'000'000;
    std::int64_t CountFramePositions() const;
    // Whether a file of this scene reads back: the limits the reader holds files to.
    bool FitsFileLimits() const;

    // Back to a new scene: default size, length and background, no objects.
    bool OnNewDocument();
    void DeleteAllObjects();
    void ClearKeySelection();

    // Gives the object the next object number (TxObject.h). Objects read from a file are
    // numbered 1, 2, 3... in file order.
    void NumberObject(CTxObject& object) { object.m_nObjectNumber = m_nNextObjectNumber++; }
    // The position of the object with that number, or -1.
    int FindObject(std::uint32_t number) const;
    // Puts the numbers of another state of this document (an undo state) back on its
    // objects; later numbers stay new.
    void RestoreObjectNumbers(const std::vector<std::uint32_t>& numbers, std::uint32_t nextNumber);
    std::uint32_t NextObjectNumber() const { return m_nNextObjectNumber; }

    // Appends an object whose path runs through the points (at least two).
    CTxObject* AddObjectFromPoints(const std::vector<CTxPoint>& points);

    // Storing writes the document. Loading first resets it; a wrong magic is reported
    // and leaves it empty (false); a truncated or malformed stream throws
    // CArchiveException. (DocumentFile.h reads aside, so that a failure keeps the scene.)
    bool Serialize(CArchive& ar);

    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }
    bool IsModified() const { return m_bModified; }

private:
    bool m_bModified = false;
    std::uint32_t m_nNextObjectNumber = 1;
};

// The last frame of a movie of `length` frames; 0 for a movie without frames (whatever
// length a file holds, INT_MIN too).
inline int LastMovieFrame(int length)
{
    return length > 0 ? length - 1 : 0;
}

inline constexpr const char* kNotTalvexFileMessage = "This is not a valid Talvex file.";
inline constexpr const char* kPropertiesTooLongMessage =
    "This scene cannot be saved: the properties of an object (its name) take more than 65,533 bytes, "
    "more than a Talvex file can hold. Shorten them, then save again.";
inline constexpr const char* kTooLargeToSaveMessage =
    "This scene cannot be saved: its paths hold more than 10,000,000 frames in all, more than "
    "a Talvex file can hold. Shorten some segments, then save again.";
