#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Small helpers shared across the registration program.

// The program's string resources, by number. The program fills them from its content at
// start-up; tests set their own.
void SetStringResource(int stringId, std::string_view text);
void ClearStringResources();
// The whole text of a string resource; false when the program has none of the number.
bool FindStringResource(int stringId, std::string& text);

inline constexpr size_t kLineBufferSize = 256;

// Line `line` (from 1) of string resource stringId, the resource split at LF: the text
// up to the next LF after the first line - 1 LF-ended pieces (the skipping stops at the
// last piece when there are fewer). Copied into buffer (kLineBufferSize bytes), cut to
// 255 characters and terminated. A missing resource shows "GetCStringInd is missing
// resources" and reads as an empty text. Returns buffer.
char* GetCStringInd(char* buffer, int stringId, int line);

// The index of the first of count words equal to word (exactly, case included); -1 when
// none is or count is not positive.
int IndexInList(const char* const* words, int count, const char* word);

// Removes trailing CR, LF and blanks in place (tabs stay). Returns text.
char* TrimTrailing(char* text);

// Decodes "\xHH" (or "\XHH") escapes in place: the backslash, the x and the next two
// characters become one byte, the value of the hexadecimal digits they begin with (0
// when none). An escape at the end of the text takes only the characters there are.
// Everything else, a backslash that starts no escape included, is copied unchanged. The
// result is terminated; count, when given, receives its length (it may hold zero bytes).
// Returns text.
char* UnescapeHex(char* text, int* count = nullptr);

// Reverse the byte order of the 16- or 32-bit number at the place, in place.
void SwapShort(void* place);
void SwapLong(void* place);

// The system family the bitmap code asks about: 2, the family with the modern drawing
// interface, which is what this system has.
int PlatformId();

// Shows the system's message for the error code (the last error of this thread for 0)
// under "An Error Occurred"; returns the code shown.
int ErrorBox(int code);

// The rename section of a WININIT.INI text with the line "NUL=" + path added as its last
// entry: after the section's last entry line, ahead of the empty line or section that
// follows it (kept byte for byte); or, when the text has no "[rename]" section, the
// section and the entry appended. New lines end CR LF.
std::string AddRenameEntry(std::string_view iniText, std::string_view path);

// Arranges that the program's own file is removed when the program ends. This happens
// only when the user setting "DeleteSelfOnExit" of the registration profile is "1"
// (off unless set); returns whether it was arranged.
bool DeleteSelfAtRestart();
