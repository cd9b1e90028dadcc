/*
 * Writes a PNG sequence through Open, one Add per frame, then Finish or Discard. Each Add encodes
 * a frame into its own temporary file and keeps its holder. Finish gives every file its real name,
 * and Discard drops the holders so that the uncommitted files go.
 */
#include "export/PngSequenceSink.h"

#include "export/PngBytes.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

bool CPngSequenceSink::Open(const std::string& path, const CSinkSettings&)
{
    std::error_code reason;
    // This is noted before creating, so that Discard removes only a folder this export made. The
    // is_directory test catches a path that is a file.
    m_bMadeFolder = !fs::exists(path, reason);
    fs::create_directories(path, reason);
    if (reason || !fs::is_directory(path, reason))
        return Fail("cannot create the folder: " + (reason ? reason : std::make_error_code(std::errc::not_a_directory)).message());
    m_folder = path;
    return true;
}

bool CPngSequenceSink::Add(const QImage& picture, int frame)
{
    char name[32];
    // The file is named by the movie frame passed in, padded to five digits: frame 42 gives
    // frame_00042.png.
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    const std::string path = (fs::path(m_folder) / name).string();
    auto temporary = std::make_unique<CTemporaryTarget>();
    std::string error;
    if (!temporary->Create(path, error) || !WritePng(picture, temporary->Path(), error))
        return Fail("cannot write " + path + ": " + error);
    m_frames.push_back(std::move(temporary));
    return true;
}

bool CPngSequenceSink::Finish()
{
    std::string error;
    // After a failed commit, the rest stay uncommitted in m_frames for Discard to remove.
    for (const auto& frame : m_frames) {
        if (!frame->Commit(error))
            return Fail("cannot name a frame: " + error);
    }
    m_frames.clear();
    return true;
}

void CPngSequenceSink::Discard()
{
    m_frames.clear(); // removes what was not committed
    // A folder this export made goes too, if nothing else came into it meanwhile.
    std::error_code ignored;
    // fs::remove deletes only an empty folder, so a folder that gained other files stays.
    if (m_bMadeFolder)
        fs::remove(m_folder, ignored);
}
