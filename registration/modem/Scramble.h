#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The repeating XOR of the logon script's secret lines: each byte XOR the next letter
// of the key, the key starting again after its last letter. Its own inverse. The key is a
// deployment setting (eight lowercase letters); with no key the bytes stay as they are.
//
// The bytes are taken by their stored length, never up to a 0: a byte equal to its key
// letter scrambles to 0 and must come back.
void XorUnscramble(uint8_t* bytes, size_t length);
void SetScrambleKey(std::string_view key);

// The scrambled form of a text written as \xHH escapes, the way a secret line is kept in
// the logon script.
std::string ScrambleToEscapes(std::string_view text);
