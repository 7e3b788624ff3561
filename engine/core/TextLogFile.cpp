/*
 * Appends printf-style text to a file that is opened or created on construction. The public
 * writing functions pass their arguments to WriteV, which formats and writes them; the line
 * variants add a line feed and the traced ones also call Trace. While the file is not open,
 * nothing is written and no error is reported.
 */
#include "engine/core/TextLogFile.h"

#include "engine/core/Trace.h"

#include <cstdio>
#include <string>

TextLogFile::TextLogFile(const char* path) : File(path)
{
    ErrorCode err = Exists() ? Open(kReadWrite) : Create(kReadWrite, MakeTypeCode("TEXT"), MakeTypeCode("CWIE"));
    if (err == kNoError)
        Seek(0, kFromEnd);
}

void TextLogFile::WriteV(const char* format, va_list arguments)
{
    if (!IsOpen())
        return;
    // Formatted into a buffer of its own size, so that no text is cut.
    char small[1024];
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass gets a copy and the arguments stay
    // fresh for the second.
    va_copy(copy, arguments);
    int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length <= 0)
        return;
    // The returned length leaves out the terminator: 1023 characters still fit, 1024 need the
    // larger buffer.
    if (static_cast<size_t>(length) < sizeof small) {
        // The qualifier is needed because plain Write names this class's formatting function.
        File::Write(small, static_cast<uint32_t>(length));
        return;
    }
    std::string large(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, arguments);
    File::Write(large.data(), static_cast<uint32_t>(length));
}

void TextLogFile::AppendLineFeed()
{
    if (IsOpen())
        WriteByte(10);
}

void TextLogFile::Write(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteV(format, arguments);
    va_end(arguments);
}

void TextLogFile::WriteLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteV(format, arguments);
    va_end(arguments);
    AppendLineFeed();
}

void TextLogFile::WriteTraced(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteV(format, arguments);
    va_end(arguments);
    // Behind "%s" the percent signs in the format are not taken as conversions, for which no
    // arguments are passed.
    Trace("%s", format);
}

void TextLogFile::WriteLineTraced(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteV(format, arguments);
    va_end(arguments);
    AppendLineFeed();
    Trace("%s", format);
}
