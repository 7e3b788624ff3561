/*
 * Splits the NUL-separated text of /proc/self/cmdline into strings, keeping empty arguments.
 */
#include "platform/ProcessInfo.h"

#include <fstream>
#include <iterator>

namespace platform {

std::vector<std::string> ProcessArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        arguments.push_back(text.substr(start, end - start));
        // Steps past the NUL: "a\0\0b\0" gives "a", "" and "b", and the closing NUL adds no fourth
        // entry.
        start = end + 1;
    }
    return arguments;
}

} // namespace platform
