#include "platform/ProgramFile.h"

#include "platform/TextEncoding.h"

#include <climits>
#include <unistd.h>

namespace platform {

namespace {

// The program's file as the system names it; "" when it does not say.
std::string NativeProgramFilePath()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace

std::string ProgramFilePath()
{
    return Utf8ToCp1252Escaped(NativeProgramFilePath());
}

std::string ProgramFolder()
{
    std::string path = NativeProgramFilePath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace platform
