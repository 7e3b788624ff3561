#include "platform/ProgramFile.h"

#include "platform/TextEncoding.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string ProgramFilePath()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return {};
    return Utf8ToCp1252Escaped(std::string(buffer, static_cast<size_t>(n)));
}

} // namespace platform
