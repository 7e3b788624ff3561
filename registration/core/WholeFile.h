#pragma once

#include <cstddef>
#include <string>

// Writes the bytes as the whole file at the path (Windows-1252, as the file layer takes
// it), replacing an existing file in one step: the bytes go into "<path>.tmp", which is
// closed and then moved over the target. True only when every byte was written and the
// file closed and moved; otherwise the target is as it was and no temporary file stays.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t size);

// Reads the whole file at the path into text, its bytes as they are; false when it
// cannot be opened.
bool ReadWholeTextFile(const std::string& path, std::string& text);
