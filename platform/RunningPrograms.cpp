#include "platform/RunningPrograms.h"

#include <cctype>
#include <dirent.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kDeletedSuffix[] = " (deleted)";

std::string LeafOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// A process can end while its files are read, and a read of its files then fails
// (ESRCH); the stream library would throw from inside the read, so read plainly and
// treat a failure as an empty file.
std::string ReadProcessFile(const std::string& path)
{
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                text.clear();
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

namespace {

// The executable's name; the link of a program replaced since it started carries a
// " (deleted)" mark, which is not part of the name.
std::string ExecutableName(const std::string& processFolder)
{
    std::string target(4096, '\0');
    ssize_t length = ::readlink((processFolder + "/exe").c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<size_t>(length));
    constexpr size_t kSuffixLength = sizeof(kDeletedSuffix) - 1;
    if (target.size() > kSuffixLength && target.compare(target.size() - kSuffixLength, kSuffixLength, kDeletedSuffix) == 0)
        target.resize(target.size() - kSuffixLength);
    return LeafOf(target);
}

std::string CommandName(const std::string& processFolder)
{
    std::string line = ReadProcessFile(processFolder + "/cmdline");
    std::string first = line.substr(0, line.find('\0'));
    if (!first.empty())
        return LeafOf(first);
    std::string comm = ReadProcessFile(processFolder + "/comm");
    while (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    return comm;
}

bool IsProcessId(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    }
    return true;
}

} // namespace

bool RunningProgramNames(std::vector<std::string>& names)
{
    names.clear();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    while (dirent* entry = ::readdir(proc)) {
        if (!IsProcessId(entry->d_name))
            continue;
        std::string folder = std::string("/proc/") + entry->d_name;
        std::string name = ExecutableName(folder);
        if (name.empty())
            name = CommandName(folder);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    ::closedir(proc);
    return true;
}

} // namespace platform
