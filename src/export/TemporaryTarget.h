#pragma once

#include <cstddef>
#include <string>

// A file written under a temporary name beside its target and renamed over the target
// once complete: a failed or cancelled export leaves nothing under the target's name,
// and an older file there stays whole until the new one replaces it, then keeps its
// permissions. A target that is a symbolic link stays one: its file is replaced.
class CTemporaryTarget
{
public:
    CTemporaryTarget() = default;
    CTemporaryTarget(const CTemporaryTarget&) = delete;
    CTemporaryTarget& operator=(const CTemporaryTarget&) = delete;
    // Removes the temporary file unless it was committed.
    ~CTemporaryTarget();

    // Creates an empty temporary file (".talvex-XXXXXX.part") in the target's folder;
    // false with a reason when the folder cannot take it.
    bool Create(const std::string& target, std::string& error);
    const std::string& Path() const { return m_path; }
    // Renames the temporary file over the target.
    bool Commit(std::string& error);

private:
    std::string m_target;
    std::string m_path;
};

// Writes `size` bytes as the whole content of the file at `path`; false with the
// system's reason ("cannot write the file: No space left on device").
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error);
