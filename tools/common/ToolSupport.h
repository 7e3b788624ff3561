#pragma once

// Helpers shared by the command-line tools.

#include "engine/core/TypeCode.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tools {

// A type or record id of one to four letters as a code; a shorter one is filled with
// blanks.
inline bool ParseTypeCode(const std::string& text, TypeCode& out)
{
    if (text.empty() || text.size() > 4)
        return false;
    std::string padded = text;
    padded.resize(4, ' ');
    out = ReadTypeCode(reinterpret_cast<const uint8_t*>(padded.data()));
    return true;
}

// The file's bytes; false when it cannot be opened.
inline bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace tools
