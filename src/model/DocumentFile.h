#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CReporter;
class CTalvexDoc;
class CTxShape;

// Reading and writing documents and shape files, as bytes and as files on disk.
// Messages for the user go to the reporter.

enum class ELoadResult
{
    Loaded,      // read
    NotADocument, // a wrong magic: the document is left as a new, empty scene
    CannotOpen,  // the file could not be read; the target is unchanged
    BadFormat,   // truncated or malformed; a document is left as a new default document,
                 // a shape unchanged
    NotAShape,   // a shape file with a wrong magic; the shape is unchanged
};

inline constexpr const char* kUnexpectedFormatMessage = "Unexpected file format.";
inline constexpr const char* kFailedToOpenMessage = "Failed to open document.";
inline constexpr const char* kFailedToSaveMessage = "Failed to save document.";

ELoadResult ReadDocumentBytes(CTalvexDoc& doc, const std::vector<std::uint8_t>& bytes, CReporter& reporter);
std::vector<std::uint8_t> WriteDocumentBytes(CTalvexDoc& doc);
ELoadResult LoadDocumentFile(CTalvexDoc& doc, const std::string& path, CReporter& reporter);
bool SaveDocumentFile(CTalvexDoc& doc, const std::string& path, CReporter& reporter);

// Shape files (".ssf", ".sdf") hold one shape record. Their messages for files that
// cannot be read or written belong to the dialogs that use them; a wrong magic is
// reported here.
ELoadResult ReadShapeBytes(CTxShape& shape, const std::vector<std::uint8_t>& bytes, CReporter& reporter);
std::vector<std::uint8_t> WriteShapeBytes(CTxShape& shape);
ELoadResult LoadShapeFile(CTxShape& shape, const std::string& path, CReporter& reporter);
bool SaveShapeFile(CTxShape& shape, const std::string& path);

// Whole-file helpers. Writing goes to a temporary file in the same folder that then
// replaces the target, so a failed write never leaves a half-written file behind.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
