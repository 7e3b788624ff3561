#pragma once

#include <cstdint>

// The engine's own number texts. The integer routines work in 32 bits and do not
// detect overflow: digits past the range wrap round.

// The longest grouped text: "-2,147,483,648".
inline constexpr uint32_t kGroupedTextMax = 14;

// Decimal digits with a leading "-" for negatives; at most `maximum` characters, the
// sign included, then a terminator (so the buffer holds maximum + 1 bytes). The
// length out (may be null) is the number of characters written.
void IntToText(int32_t value, char* buffer, uint32_t* lengthOut, uint32_t maximum);
// A "-" for negatives, the integer part, a "." (always, even for no decimals) and the
// decimals, each cut off rather than rounded, while fewer than `maximum` characters
// are written; then a terminator. An integer part beyond 32 bits is held at the
// nearest 32-bit value.
void FloatToText(float value, int32_t decimals, char* buffer, uint32_t* lengthOut, uint32_t maximum);
// Plain digits for -999 to 999, otherwise with a "," before each group of three from
// the right. No terminator: the buffer holds kGroupedTextMax bytes.
void IntToTextGrouped(int32_t value, char* buffer, uint32_t* lengthOut);

// A signed decimal integer: an optional leading "-", digits, and "," anywhere (skipped).
// False, with 0 out, for no bytes, a lone "-" or any other byte.
bool ParseInt(const char* bytes, uint32_t count, int32_t* valueOut);
// As ParseInt, and a "." starts the decimals: from there every byte divides by 10.
bool ParseFloat(const char* bytes, uint32_t count, float* valueOut);
