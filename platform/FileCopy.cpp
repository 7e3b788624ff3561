#include "platform/FileCopy.h"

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
    // Closes now, reporting the errno of a failed close (a write that could not land).
    int Close()
    {
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int CopyContent(int from, int to)
{
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
        }
    }
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int CopyFileReplacing(const std::string& fromUtf8, const std::string& toUtf8)
{
    Descriptor source(::open(fromUtf8.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0)
        return errno;
    struct stat st;
    if (::fstat(source.Get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;

    std::string temporary = FolderOf(toUtf8) + "/.copy-XXXXXX";
    Descriptor target(::mkostemp(temporary.data(), O_CLOEXEC));
    if (target.Get() < 0)
        return errno;
    int error = CopyContent(source.Get(), target.Get());
    if (error == 0 && ::fchmod(target.Get(), st.st_mode & 0777) != 0)
        error = errno;
    if (error == 0 && ::fsync(target.Get()) != 0)
        error = errno;
    if (int closeError = target.Close(); error == 0)
        error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), toUtf8.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

} // namespace platform
