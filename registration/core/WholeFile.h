#pragma once

#include <cstddef>
#include <string>

// Writes the bytes as the whole file at the path (Windows-1252, as the file layer takes
// it), replacing an existing file in one step: the bytes go into a temporary file of a
// name of its own beside it ("<path>.tmp" and six letters), which is closed and then
// moved over the target. True only when every byte was written and the file closed and
// moved; otherwise the target is as it was and no temporary file stays. A file of
// personal data is made readable and writable by its owner only.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, bool personal = false);

// The most any file the registration program reads whole may hold.
inline constexpr size_t kMaxWholeFile = size_t{256} << 20;

// Reads the whole plain file at the path into text, its bytes as they are; false when
// it cannot be opened, is not a plain file (a FIFO is refused, never waited on) or is
// larger than kMaxWholeFile.
bool ReadWholeTextFile(const std::string& path, std::string& text);
