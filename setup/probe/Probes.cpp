/*
 * Answers the three probes from what the platform reports; the two name probes gather a list and
 * share NameInList, and a list that cannot be had counts as no match.
 */
#include "setup/probe/Probes.h"

#include "platform/DesktopWindows.h"
#include "platform/MovieSupport.h"
#include "platform/RunningPrograms.h"
#include "platform/TextEncoding.h"

namespace setup {

bool NameInList(std::string_view wantedCp1252, const std::vector<std::string>& namesUtf8, size_t maxLength)
{
    // An empty text never matches, not even a window with an empty title.
    if (wantedCp1252.empty())
        return false;
    std::string wanted = platform::Cp1252ToUtf8(wantedCp1252);
    for (const std::string& name : namesUtf8) {
        if (maxLength == std::string::npos) {
            if (platform::Utf8NamesEqualNoCase(name, wanted))
                return true;
            continue;
        }
        // The length counts the system's Windows-1252 characters.
        std::string text = platform::Utf8ToCp1252(name);
        // Cut while each character is one byte, so no UTF-8 sequence is split. A title of 300
        // characters is compared by its first 259; the wanted text is not cut, so one of 260
        // cannot match.
        if (text.size() > maxLength)
            text.resize(maxLength);
        if (platform::Utf8NamesEqualNoCase(platform::Cp1252ToUtf8(text), wanted))
            return true;
    }
    return false;
}

bool IsProgramRunning(std::string_view fileNameCp1252)
{
    // Process entries carry bare file names, so a name with a folder cannot match.
    if (fileNameCp1252.find('/') != std::string_view::npos)
        return false;
    std::vector<std::string> names;
    return platform::RunningProgramNames(names) && NameInList(fileNameCp1252, names);
}

bool IsWindowTitleShown(std::string_view titleCp1252)
{
    std::vector<std::string> titles;
    if (!platform::VisibleWindowTitles(titles))
        return false;
    return NameInList(titleCp1252, titles, kMaxTitleLength);
}

bool IsMoviePlayerInstalled()
{
    return platform::IsMoviePlayerAvailable();
}

} // namespace setup
