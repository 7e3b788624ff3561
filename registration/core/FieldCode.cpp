/*
 * Fills, compares and copies codes as exactly four raw bytes, padding short texts with zeros.
 */
#include "registration/core/FieldCode.h"

#include <cstring>
#include <istream>

void FieldCode::Set(const char* text)
{
    size_t i = 0;
    for (; i < 4 && text[i] != '\0'; ++i)
        m_bytes[i] = text[i];
    for (; i < 4; ++i)
        m_bytes[i] = '\0';
}

void FieldCode::SetFromPascal(const uint8_t* pascal)
{
    // A length of 2 with "AB" gives 'A', 'B' and two zero bytes; bytes past the fourth are
    // ignored.
    for (size_t i = 0; i < 4; ++i)
        m_bytes[i] = i < pascal[0] ? static_cast<char>(pascal[1 + i]) : '\0';
}

FieldCode FieldCode::FromBytes(const void* fourBytes)
{
    FieldCode code;
    std::memcpy(code.m_bytes, fourBytes, 4);
    return code;
}

FieldCode FieldCode::FromNumber(uint32_t number)
{
    FieldCode code;
    // The lowest byte comes first on any machine: 0x44434241 gives "ABCD".
    for (int i = 0; i < 4; ++i)
        code.m_bytes[i] = static_cast<char>(number >> (8 * i));
    return code;
}

void FieldCode::Read(std::istream& in)
{
    // Read into a local buffer, so a stream ending after two characters leaves the old code whole.
    char bytes[4];
    if (!in.read(bytes, 4))
        return;
    std::memcpy(m_bytes, bytes, 4);
    in >> std::ws;
}

bool FieldCode::Equals(const FieldCode& other) const
{
    return CodesEqual(m_bytes, other.m_bytes);
}

void FieldCode::CopyTo(char* out) const
{
    CopyCode(m_bytes, out);
}

void FieldCode::ToCString(char* out) const
{
    CopyCode(m_bytes, out);
    out[4] = '\0';
}

bool CodesEqual(const char* a, const char* b)
{
    return std::memcmp(a, b, 4) == 0;
}

void CopyCode(const char* from, char* to)
{
    std::memmove(to, from, 4);
}
