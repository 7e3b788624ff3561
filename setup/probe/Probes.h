#pragma once

#include <string>
#include <string_view>
#include <vector>

// What libVistrel.so answers, over the platform's process list, desktop windows and
// movie support. Names and titles given are Windows-1252; the system's are UTF-8 and
// are converted before they are compared.
namespace setup {

// Titles longer than this are cut before they are compared, as the probe reads them.
inline constexpr size_t kMaxTitleLength = 259;

// Whether `wantedCp1252` equals one of `namesUtf8` but for letter case, each name cut
// to `maxLength` characters first.
bool NameInList(std::string_view wantedCp1252, const std::vector<std::string>& namesUtf8,
                size_t maxLength = std::string::npos);

bool IsProgramRunning(std::string_view fileNameCp1252);
bool IsWindowTitleShown(std::string_view titleCp1252);
bool IsMoviePlayerInstalled();

} // namespace setup
