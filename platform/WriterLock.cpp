/*
 * Locks the folder of a file with flock, in short non-blocking tries so that the wait has an end.
 * The open descriptor stands for the lock: Acquire stores it only after success, and -1 means
 * nothing is held.
 */
#include "platform/WriterLock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

std::string FolderOf(const std::string& native)
{
    size_t slash = native.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : native.substr(0, slash);
}

} // namespace

WriterLock::~WriterLock()
{
    Release();
}

FileError WriterLock::Acquire(std::string_view filePath, int waitMilliseconds)
{
    // A flock belongs to its open descriptor, so a lock still held here on the same folder would
    // block this object's own new try.
    Release();
    int fd = ::open(FolderOf(NativePath(filePath)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileError::PathNotFound : FileError::AccessDenied;
    constexpr int kStepMilliseconds = 5;
    // The wait counts steps, not clock time: a limit of 12 allows tries at 0, 5, 10 and 15.
    for (int waited = 0;; waited += kStepMilliseconds) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waited >= waitMilliseconds) {
            ::close(fd);
            return FileError::SharingViolation;
        }
        timespec step{0, kStepMilliseconds * 1000000L};
        ::nanosleep(&step, nullptr);
    }
    m_fd = fd;
    return FileError::None;
}

void WriterLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
