#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

class PackOutput;

// A hand-written text (UTF-8, any line ends) as the game reads it: Windows-1252 with
// CR LF line ends and a final CR LF.
std::string GameText(const std::string& utf8);

// A string-list source (quoted items, see CompileStringListBlock) compiled into its
// 'STR#' block.
std::vector<uint8_t> CompiledStringList(const std::string& utf8);

// Every file of <sources>/<archive>/<TYPE>/ for the four archives: 'STR#' sources named
// "<name>.txt" are compiled and stored as "<name>", every other file is stored as its
// game text under its own name.
bool BuildTexts(const std::filesystem::path& sources, PackOutput& output, std::string& problem);

} // namespace content
