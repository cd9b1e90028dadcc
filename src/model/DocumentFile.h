#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CReporter;
class CTalvexDoc;
class CTxShape;

// Reading and writing documents and shape files, as bytes and as files on disk.
// Messages for the user go to the reporter.

// A read that fails leaves the document or shape as it was.
enum class ELoadResult
{
    Loaded,       // read
    NotADocument, // a document with a wrong magic
    CannotOpen,   // the file could not be read
    BadFormat,    // truncated or malformed
    NotAShape,    // a shape file with a wrong magic
};

inline constexpr const char* kUnexpectedFormatMessage = "Unexpected file format.";
inline constexpr const char* kFailedToOpenMessage = "Failed to open document.";
inline constexpr const char* kFailedToSaveMessage = "Failed to save document.";

ELoadResult ReadDocumentBytes(CTalvexDoc& doc, const std::vector<std::uint8_t>& bytes, CReporter& reporter);
// Reads bytes that WriteDocumentBytes made in this run (an undo state), without the limits
// that keep hostile files from exhausting memory.
ELoadResult RestoreDocumentBytes(CTalvexDoc& doc, const std::vector<std::uint8_t>& bytes, CReporter& reporter);
std::vector<std::uint8_t> WriteDocumentBytes(CTalvexDoc& doc);
// The document as an undo state: as a file, with no key selected.
std::vector<std::uint8_t> WriteDocumentState(CTalvexDoc& doc);
ELoadResult LoadDocumentFile(CTalvexDoc& doc, const std::string& path, CReporter& reporter);
// A scene beyond the reader's limits is not written (the file on disk stays as it was).
bool SaveDocumentFile(CTalvexDoc& doc, const std::string& path, CReporter& reporter);

// Shape files (".ssf", ".sdf") hold one shape record. Their messages for files that
// cannot be read or written belong to the dialogs that use them; a wrong magic is
// reported here.
ELoadResult ReadShapeBytes(CTxShape& shape, const std::vector<std::uint8_t>& bytes, CReporter& reporter);
std::vector<std::uint8_t> WriteShapeBytes(CTxShape& shape);
ELoadResult LoadShapeFile(CTxShape& shape, const std::string& path, CReporter& reporter);
bool SaveShapeFile(CTxShape& shape, const std::string& path);

// Whole-file helpers. Writing goes to a temporary file in the same folder that then
// replaces the target, so a failed write never leaves a half-written file behind; the
// replaced file's permissions stay, and a symbolic link stays a link to the new content.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The file that writing to `path` replaces: the end of its chain of symbolic links.
std::string ReplacedFile(const std::string& path);
// Gives `written` the permissions of the file it is to replace, if there is one.
void KeepPermissions(const std::string& written, const std::string& replaced);
