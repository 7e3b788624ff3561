/*
 * Holds one key for the whole program and applies it to byte runs. SetScrambleKey must come first;
 * without a key ScrambleToEscapes writes the plain bytes as escapes.
 */
#include "registration/modem/Scramble.h"

#include <cstdio>

namespace {

std::string g_key;

} // namespace

void SetScrambleKey(std::string_view key)
{
    g_key.assign(key);
}

void XorUnscramble(uint8_t* bytes, size_t length)
{
    if (g_key.empty())
        return;
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(bytes[i] ^ static_cast<uint8_t>(g_key[i % g_key.size()]));
}

std::string ScrambleToEscapes(std::string_view text)
{
    std::string bytes(text);
    XorUnscramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    std::string escaped;
    for (unsigned char c : bytes) {
        // Room for a backslash, x, two digits and the closing 0. 'A' under the key letter 'a'
        // gives 0x41 ^ 0x61, written \x20.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        escaped += hex;
    }
    return escaped;
}
