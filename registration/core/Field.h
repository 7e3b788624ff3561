#pragma once

#include "registration/core/FieldCode.h"
#include "registration/core/LString.h"

#include <iosfwd>
#include <string>

// One registration field: a code and a value of up to 255 bytes. Its written forms:
//
//   packet item   code ':' value 0     WriteToPacket
//   stream item   code ':' value 0     WriteToStream
//   line          code ':' value end   WriteWithEnd
//   value column  value TAB            WriteValueTab
//   code column   code TAB             WriteCodeTab
//
// The packet and stream items keep the value's bytes as they are. A line must stay one
// line, so there each line break in the value (CR LF, CR or LF) is written as one blank.
// The internal codes (beginning with ';', '_' or a lowercase letter): the method, the
// number dialled, the dial prefix and the like, which are never sent.
bool IsInternalCode(const FieldCode& code);
// The fields the program keeps for itself, which text from the registration service may
// neither set nor make controls for: the internal codes and the modem's device ("CmDv").
bool IsProgramOwnCode(const FieldCode& code);

class Field {
public:
    Field() = default;
    Field(const FieldCode& code, const void* bytes, size_t length) : m_value(bytes, length), m_code(code) {}

    // The value from a length-prefixed text.
    void SetFromPascal(const FieldCode& code, const uint8_t* pascal);
    void SetValue(const void* bytes, size_t length) { m_value.Assign(bytes, length); }

    FieldCode GetCode() const { return m_code; }
    const LStr255& Value() const { return m_value; }
    // The wizard's own state (";MTH", "_CAL", "dlpr"): a code beginning with ';', '_' or
    // a lowercase letter. The field block leaves such fields out.
    bool IsInternal() const;

    void WriteToStream(std::ostream& out) const;
    void WriteToPacket(std::string& packetBody) const;
    // The value and a terminator into buffer (at least 256 bytes).
    void CopyOut(char* buffer) const;
    void WriteValueTab(std::ostream& out) const;
    void WriteWithEnd(std::ostream& out, char end) const;
    void WriteCodeTab(std::ostream& out) const;

private:
    LStr255 m_value;
    FieldCode m_code;
};
