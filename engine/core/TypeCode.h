#pragma once

#include <array>
#include <cstdint>

// Four characters in one 32-bit value, the first in the most significant byte:
// 'STR#' is 0x53545223. Names resource types, record types, file types and creators.
using TypeCode = uint32_t;

constexpr TypeCode MakeTypeCode(const char (&letters)[5])
{
    return (static_cast<TypeCode>(static_cast<uint8_t>(letters[0])) << 24) |
           (static_cast<TypeCode>(static_cast<uint8_t>(letters[1])) << 16) |
           (static_cast<TypeCode>(static_cast<uint8_t>(letters[2])) << 8) |
           static_cast<TypeCode>(static_cast<uint8_t>(letters[3]));
}

// Four bytes, the first becoming the most significant.
constexpr TypeCode ReadTypeCode(const uint8_t* bytes)
{
    return (static_cast<TypeCode>(bytes[0]) << 24) | (static_cast<TypeCode>(bytes[1]) << 16) |
           (static_cast<TypeCode>(bytes[2]) << 8) | static_cast<TypeCode>(bytes[3]);
}

constexpr void WriteTypeCode(TypeCode code, uint8_t* out)
{
    out[0] = static_cast<uint8_t>(code >> 24);
    out[1] = static_cast<uint8_t>(code >> 16);
    out[2] = static_cast<uint8_t>(code >> 8);
    out[3] = static_cast<uint8_t>(code);
}

// The four letters and a terminating NUL, for messages and tools.
constexpr std::array<char, 5> TypeCodeText(TypeCode code)
{
    return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
            static_cast<char>(code), '\0'};
}
