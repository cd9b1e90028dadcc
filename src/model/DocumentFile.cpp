/*
 * Loads and saves documents and shapes through CArchive and files. Loading serializes into a
 * separate object and moves it into the caller's only on success, so a failed read leaves the
 * caller's object as it was; a CArchiveException becomes BadFormat with a message. Saving
 * serializes to bytes and hands them to WriteFileAtomically, which writes a temporary file beside
 * the real target, copies the target's permissions and renames it over.
 */
#include "model/DocumentFile.h"

#include "model/Archive.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"
#include "model/TxShape.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Reads into a document aside, which replaces `doc` only once it loaded.
ELoadResult ReadDocumentAside(CTalvexDoc& doc, const std::vector<std::uint8_t>& bytes, CReporter& reporter,
                              bool bOwnBytes)
{
    CArchive ar(bytes);
    ar.SetReporter(&reporter);
    ar.SetOwnBytes(bOwnBytes);
    CTalvexDoc read;
    try {
        // Serialize returning false gives NotADocument without a message. Only CArchiveException
        // is caught here; any other exception reaches the caller.
        if (!read.Serialize(ar))
            return ELoadResult::NotADocument;
    } catch (const CArchiveException&) {
        reporter.Notify(kUnexpectedFormatMessage);
        return ELoadResult::BadFormat;
    }
    doc = std::move(read);
    // The loaded document starts out unmodified.
    doc.SetModifiedFlag(false);
    return ELoadResult::Loaded;
}

} // namespace

ELoadResult ReadDocumentBytes(CTalvexDoc& doc, const std::vector<std::uint8_t>& bytes, CReporter& reporter)
{
    return ReadDocumentAside(doc, bytes, reporter, false);
}

ELoadResult RestoreDocumentBytes(CTalvexDoc& doc, const std::vector<std::uint8_t>& bytes, CReporter& reporter)
{
    // Marks the bytes as the program's own, as when restoring an undo state.
    return ReadDocumentAside(doc, bytes, reporter, true);
}

namespace {

std::vector<std::uint8_t> WriteDocument(CTalvexDoc& doc, bool bEditState)
{
    CArchive ar;
    ar.SetEditState(bEditState);
    doc.Serialize(ar);
    return ar.GetBuffer();
}

} // namespace

std::vector<std::uint8_t> WriteDocumentBytes(CTalvexDoc& doc)
{
    return WriteDocument(doc, false);
}

std::vector<std::uint8_t> WriteDocumentState(CTalvexDoc& doc)
{
    return WriteDocument(doc, true);
}

ELoadResult LoadDocumentFile(CTalvexDoc& doc, const std::string& path, CReporter& reporter)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        reporter.Notify(kFailedToOpenMessage);
        return ELoadResult::CannotOpen;
    }
    return ReadDocumentBytes(doc, bytes, reporter);
}

bool SaveDocumentFile(CTalvexDoc& doc, const std::string& path, CReporter& reporter)
{
    // Both limits are checked before anything is written, so a refused save leaves the file on
    // disk untouched.
    if (!doc.FitsFileLimits()) {
        reporter.Notify(kTooLargeToSaveMessage);
        return false;
    }
    for (const auto& object : doc.m_objects) {
        if (object->m_strReserved.size() > CObjectExtensions::kMaxTextBytes) {
            reporter.Notify(kPropertiesTooLongMessage);
            return false;
        }
    }
    if (!WriteFileAtomically(path, WriteDocumentBytes(doc))) {
        reporter.Notify(kFailedToSaveMessage);
        return false;
    }
    // The flag is cleared only after the rename has succeeded.
    doc.SetModifiedFlag(false);
    return true;
}

ELoadResult ReadShapeBytes(CTxShape& shape, const std::vector<std::uint8_t>& bytes, CReporter& reporter)
{
    CArchive ar(bytes);
    ar.SetReporter(&reporter);
    // Read into a copy: a file that ends early must not leave the user's shape half gone.
    CTxShape read = shape;
    try {
        if (!read.Serialize(ar))
            return ELoadResult::NotAShape;
    } catch (const CArchiveException&) {
        reporter.Notify(kUnexpectedFormatMessage);
        return ELoadResult::BadFormat;
    }
    shape = std::move(read);
    return ELoadResult::Loaded;
}

std::vector<std::uint8_t> WriteShapeBytes(CTxShape& shape)
{
    CArchive ar;
    shape.Serialize(ar);
    return ar.GetBuffer();
}

ELoadResult LoadShapeFile(CTxShape& shape, const std::string& path, CReporter& reporter)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return ELoadResult::CannotOpen;
    return ReadShapeBytes(shape, bytes, reporter);
}

bool SaveShapeFile(CTxShape& shape, const std::string& path)
{
    // No limits are checked for shapes before writing.
    return WriteFileAtomically(path, WriteShapeBytes(shape));
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::error_code error;
    // Rejects missing paths, folders and other non-regular files. Errors arrive through the error
    // code rather than as exceptions.
    if (!fs::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
        return false;
    // One sized read: no growing buffer, no byte-by-byte iteration.
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A file that shrank meanwhile holds what was read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A short read sets eof and fail but not bad, so only a hard read error returns false.
    return !in.bad();
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The temporary file is made beside the link's final target, so the rename replaces that file
    // and leaves the link in place.
    const fs::path target(ReplacedFile(path));
    std::random_device random;
    // The random suffix makes it unlikely that two writers share a temporary file. Building the
    // name from the target keeps it in the same folder, so the rename stays within one file
    // system.
    const fs::path temp = target.string() + ".tmp" + std::to_string(random());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check makes a failed flush count as a failed write.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    KeepPermissions(temp.string(), target.string());
    std::error_code error;
    // If the rename fails, the temporary file is removed and the target keeps its old contents.
    fs::rename(temp, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

std::string ReplacedFile(const std::string& path)
{
    // As the system follows links: at most 40 of them, relative ones from their folder.
    fs::path file(path);
    std::error_code error;
    // Stops after 40 links or at a link that cannot be read, returning the path reached so far,
    // which may still be a link.
    for (int depth = 0; depth < 40 && fs::is_symlink(file, error); ++depth) {
        const fs::path link = fs::read_symlink(file, error);
        if (error)
            break;
        // A relative link is resolved from its own folder: link "c" at "a/b" leads to "a/c".
        file = link.is_absolute() ? link : file.parent_path() / link;
    }
    return file.string();
}

void KeepPermissions(const std::string& written, const std::string& replaced)
{
    std::error_code error;
    const auto status = fs::status(replaced, error);
    // When the replaced file does not exist yet, the new file keeps the permissions it was created
    // with. Errors are ignored.
    if (!error && fs::exists(status))
        fs::permissions(written, status.permissions(), error);
}
