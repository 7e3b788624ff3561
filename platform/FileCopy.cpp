/*
 * Streams a plain file into a ReplacingFile in blocks of up to 64 KiB. The source is opened and
 * checked before the target is touched, so a refused source changes nothing there. After Begin an
 * early return leaves the cleaning up to the destructors: one closes the source, the other deletes
 * the temporary file.
 */
#include "platform/FileCopy.h"

#include "platform/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

int CopyFileReplacing(const std::string& fromUtf8, const std::string& toUtf8)
{
    // Without blocking, so that a FIFO is refused rather than waited on; only a plain
    // file is copied.
    Descriptor source(::open(fromUtf8.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (source.Get() < 0)
        return errno;
    // Asked of the descriptor, not the path, so that type and bits belong to the file being read.
    struct stat st;
    if (::fstat(source.Get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;

    std::string problem;
    ReplacingFile target;
    if (!target.Begin(toUtf8, FileAccessFor::AsBefore, problem))
        return target.LastError();
    // Must follow Begin, which sets bits of its own; Commit applies these. Setuid, setgid and
    // sticky are masked off.
    target.SetPermissions(st.st_mode & 0777);
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(source.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        if (!target.Write(buffer, static_cast<size_t>(got), problem))
            return target.LastError();
    }
    return target.Commit(problem) ? 0 : target.LastError();
}

} // namespace platform
