/*
 * Turns a lock name into a file path, creates the file there and holds an exclusive flock on it
 * through an open descriptor, whose number is the sole record that the lock is held. Acquire lets
 * go of an earlier lock before it tries for the new one, and the destructor ends in the same
 * Release. The file stays on disk afterwards; its presence alone does not mean the lock is taken.
 */
#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

std::string InstanceLock::LockPath(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/" + name + ".lock";
    std::string folder;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
        folder = cache;
    } else {
        const char* home = std::getenv("HOME");
        if ((!home || !*home) && getpwuid(getuid()))
            home = getpwuid(getuid())->pw_dir;
        folder = std::string(home ? home : "") + "/.cache";
    }
    return folder + "/" + name + ".lock";
}

InstanceLock::~InstanceLock()
{
    Release();
}

bool InstanceLock::Acquire(const std::string& name)
{
    Release();
    m_problem.clear();
    const std::string path = LockPath(name);
    // The user's own folder may not exist yet: made for the user alone.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_problem = path + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB answers at once instead of waiting for the holder. m_problem stays empty here,
    // unlike after a failed open.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void InstanceLock::Release()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}

bool InstanceLock::IsTaken(const std::string& name)
{
    // The probe opens the file anew, so it also conflicts with a lock this same process holds; its
    // destructor gives back a lock it did get.
    InstanceLock probe;
    return !probe.Acquire(name);
}

} // namespace platform
