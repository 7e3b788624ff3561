#include "platform/FolderSweep.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FolderSweepReport DeleteFilesInFolder(const std::string& folderUtf8,
                                      const std::function<bool(std::string_view nameUtf8)>& wanted)
{
    FolderSweepReport report;
    int fd = ::open(folderUtf8.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        report.folderError = errno;
        return report;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        report.folderError = errno;
        ::close(fd);
        return report;
    }
    report.folderOpened = true;
    // The names are read first so that deleting does not disturb the reading.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != ".." && wanted(name))
            names.emplace_back(name);
    }
    for (const std::string& name : names) {
        // Entries are looked at and removed relative to the open folder, so a folder
        // swapped on the way cannot redirect them; unlinking never follows a link.
        struct stat st;
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(fd, name.c_str(), 0) == 0)
            report.removed.push_back(name);
        else
            report.failed.push_back(name);
    }
    ::closedir(dir);
    return report;
}

} // namespace platform
