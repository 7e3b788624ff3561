#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The engine's text is Windows-1252 bytes; the system around it speaks UTF-8.
// Conversions happen only where text crosses into the system (file names, window
// titles, message boxes, typed text).
namespace platform {

// Also reads back the escapes of Utf8ToCp1252Escaped.
std::string Cp1252ToUtf8(std::string_view cp1252);
// Characters that Windows-1252 cannot hold become '?'; malformed UTF-8 bytes too.
std::string Utf8ToCp1252(std::string_view utf8);
// For names the system gives the engine (folders, files, paths), which must reach the
// system again unchanged whatever their script: a character that Windows-1252 cannot
// hold becomes the byte 0x81 (which that code page leaves unassigned) followed by its
// code point in six hexadecimal digits, "/home/\x81000434..." for "/home/д...".
// Cp1252ToUtf8 turns such an escape back into the character. Malformed UTF-8 bytes
// become U+FFFD.
std::string Utf8ToCp1252Escaped(std::string_view utf8);

// Whether Utf8ToCp1252 keeps every character of the text (and the text is well-formed
// UTF-8), so that the text comes back unchanged through Cp1252ToUtf8.
bool FitsCp1252(std::string_view utf8);

// The Unicode code point of one Windows-1252 byte (the five unassigned bytes map to
// the C1 controls of the same value, as Windows does).
char32_t Cp1252ToCodePoint(uint8_t byte);
// The Windows-1252 byte of a code point, or 0 when there is none (U+0000 aside).
uint8_t CodePointToCp1252(char32_t codePoint);

// UTF-8 names (files, settings keys) compared as Windows compares them, letter case
// aside: the letters that Windows-1252 holds match their capitals (a to z, a grave to
// thorn but the division sign, s and z with caron, the oe ligature, y with diaeresis).
// A malformed byte equals only the same byte.
bool Utf8NamesEqualNoCase(std::string_view a, std::string_view b);

} // namespace platform
