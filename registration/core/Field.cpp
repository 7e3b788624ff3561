/*
 * Turns a field's code and value into the bytes of its written forms, and tells from the code
 * whether the field is internal. Codes go out as four counted bytes, because they carry no
 * terminator.
 */
#include "registration/core/Field.h"

#include <cstring>
#include <ostream>

namespace {

// The value on one line: each CR LF, CR or LF becomes one blank.
void WriteOnOneLine(std::ostream& out, std::string_view value)
{
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\r' || c == '\n') {
            // Skipping the LF makes a CR LF pair one blank: "a\r\nb" becomes "a b".
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            c = ' ';
        }
        out.put(c);
    }
}

} // namespace

void Field::SetFromPascal(const FieldCode& code, const uint8_t* pascal)
{
    m_code = code;
    // The first byte is the length, so the text starts one byte later.
    m_value.Assign(pascal + 1, pascal[0]);
}

bool IsInternalCode(const FieldCode& code)
{
    const char first = code.CharAt(0);
    return first == ';' || first == '_' || (first >= 'a' && first <= 'z');
}

bool IsProgramOwnCode(const FieldCode& code)
{
    // "CmDv" begins with a capital, so the internal test alone would miss it.
    return IsInternalCode(code) || code == FieldCode("CmDv");
}

bool Field::IsInternal() const
{
    return IsInternalCode(m_code);
}

void Field::WriteToStream(std::ostream& out) const
{
    out.write(m_code.Data(), 4);
    out.put(':');
    out << m_value.View();
    out.put('\0');
}

void Field::WriteToPacket(std::string& packetBody) const
{
    packetBody.append(m_code.Data(), 4);
    packetBody += ':';
    packetBody += m_value.View();
    // Appended as a character, since a string literal holding only a zero byte would add nothing.
    packetBody += '\0';
}

void Field::CopyOut(char* buffer) const
{
    std::memcpy(buffer, m_value.Content(), m_value.Length());
    // A value of 255 bytes puts the terminator at index 255, the last byte of the required 256.
    buffer[m_value.Length()] = '\0';
}

void Field::WriteValueTab(std::ostream& out) const
{
    out << m_value.View();
    out.put('\t');
}

void Field::WriteWithEnd(std::ostream& out, char end) const
{
    out.write(m_code.Data(), 4);
    out.put(':');
    WriteOnOneLine(out, m_value.View());
    out.put(end);
}

void Field::WriteCodeTab(std::ostream& out) const
{
    out.write(m_code.Data(), 4);
    out.put('\t');
}
