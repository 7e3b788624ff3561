#pragma once

#include <cstdint>
#include <iosfwd>

// Four raw bytes naming a field, a control, a page, a string group or a language
// ("FNAM", "-CAP", "CNST", "ENGL"). Any byte may appear; codes compare all four bytes
// exactly, case included, and have no order. A code made without a value is "????".
class FieldCode {
public:
    FieldCode() = default;
    explicit FieldCode(const char* text) { Set(text); }

    // The first four bytes of the text. A text shorter than four characters gives its
    // characters followed by zero bytes; nothing past its terminator is read.
    void Set(const char* text);
    // The four bytes behind the length byte of a length-prefixed text (zero bytes for
    // what the length does not cover).
    void SetFromPascal(const uint8_t* pascal);
    void Assign(const FieldCode& other) { *this = other; }
    // Exactly four bytes from a record.
    static FieldCode FromBytes(const void* fourBytes);
    // The four bytes of a 32-bit number in little-endian memory order.
    static FieldCode FromNumber(uint32_t number);

    // The next four characters as they stand, blanks included, then any white space
    // after them, so that the stream stands at the next word. At the end of the stream
    // the code keeps what it held.
    void Read(std::istream& in);

    bool Equals(const FieldCode& other) const;
    bool operator==(const FieldCode& other) const { return Equals(other); }
    char CharAt(int position) const { return m_bytes[position & 3]; }
    // The four bytes without a terminator.
    void CopyTo(char* out) const;
    // The four bytes and a zero byte: five bytes.
    void ToCString(char* out) const;
    const char* Data() const { return m_bytes; }

private:
    char m_bytes[4] = {'?', '?', '?', '?'};
};

// Compare and copy exactly four bytes between two places.
bool CodesEqual(const char* a, const char* b);
void CopyCode(const char* from, char* to);

// Header fields that several parts of the program name.
inline const FieldCode kProductCode{"PROD"};
inline const FieldCode kProductIdCode{"PrID"};
