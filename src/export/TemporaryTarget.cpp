#include "TemporaryTarget.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    m_target = target;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%06x.part", random() & 0xFFFFFF);
        const std::string path = target + suffix;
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
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    m_path.clear();
    return true;
}
