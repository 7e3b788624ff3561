#pragma once

#include "engine/core/File.h"

#include <cstdarg>

// A text file kept open for appending formatted lines. The game itself never opens
// one. Its Write takes a printf format and hides File::Write on purpose: a format and
// an int argument would otherwise pick the raw byte write.
class TextLogFile : public File {
public:
    // Opens the file for reading and writing when it exists, else creates it, and
    // moves to its end. Writes do nothing while the file could not be opened.
    explicit TextLogFile(const char* path);

    // Appends the formatted text without a terminator; a text of any length is
    // written whole.
    [[gnu::format(printf, 2, 0)]] void WriteV(const char* format, va_list arguments);
    [[gnu::format(printf, 2, 3)]] void Write(const char* format, ...);
    // The same followed by a line feed (byte 10).
    [[gnu::format(printf, 2, 3)]] void WriteLine(const char* format, ...);
    // The same, then the (empty) debug trace.
    [[gnu::format(printf, 2, 3)]] void WriteTraced(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void WriteLineTraced(const char* format, ...);

private:
    void AppendLineFeed();
};
