#include "export/TemporaryTarget.h"

#include "model/DocumentFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

CTemporaryTarget::~CTemporaryTarget()
{
    if (!m_path.empty())
        std::remove(m_path.c_str());
}

bool CTemporaryTarget::Create(const std::string& target, std::string& error)
{
    // Through a symbolic link: the link stays, its file is replaced.
    m_target = ReplacedFile(target);
    // A short name of its own in the target's folder: a name near the system's limit
    // must not become too long by a suffix.
    const std::filesystem::path folder = std::filesystem::path(m_target).parent_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".talvex-%06x.part", random() & 0xFFFFFF);
        const std::string path = (folder / name).string();
        // 0666 before the umask: the finished file gets the permissions of any new file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_path = path;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = std::strerror(errno);
    return false;
}

bool CTemporaryTarget::Commit(std::string& error)
{
    KeepPermissions(m_path, m_target);
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    m_path.clear();
    return true;
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    bool bWritten = file && std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
    const int reason = errno;
    if (file && std::fclose(file) != 0)
        bWritten = false;
    if (!bWritten)
        error = std::string("cannot write the file: ") + std::strerror(bWritten ? errno : reason);
    return bWritten;
}
