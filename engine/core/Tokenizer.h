#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Geometry.h"
#include "engine/core/TypeCode.h"

#include <cstddef>
#include <cstdint>

class String;

// Reads values from a block of text: fields end at the separator (","); blanks (bytes 0
// to 32), "//" comments to the line end and "/*" comments to "*/" come between values;
// numbers are small expressions evaluated strictly left to right; texts are quoted with
// " or ' (no escapes). Reads never run past the end of the text. Failures:
// kErrEndOfText, kErrSyntax, kErrNumberRange; a failed read leaves 0 or an empty text in
// its output, and most readers then skip the field so the next read starts at the
// next one.
class Tokenizer {
public:
    // Reads the caller's text, which must outlive the tokenizer.
    Tokenizer(const char* text, uint32_t length);
    // Loads the text resource through the application's loader and owns it; a missing
    // resource leaves an empty text, whose first read gives kErrEndOfText.
    Tokenizer(TypeCode type, const char* name);
    virtual ~Tokenizer();
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // "{x, y}".
    virtual ErrorCode ReadPoint(Point& out);
    // "{l, t, r, b}", or "{{dx, dy}}": the last rectangle read by any tokenizer moved by
    // (dx, dy). Either way the result becomes the new last rectangle.
    virtual ErrorCode ReadRect(Rect& out);
    virtual ErrorCode ReadInt8(int8_t& out);
    virtual ErrorCode ReadUInt8(uint8_t& out);
    virtual ErrorCode ReadInt16(int16_t& out);
    virtual ErrorCode ReadUInt16(uint16_t& out);
    virtual ErrorCode ReadInt32(int32_t& out);
    virtual ErrorCode ReadUInt32(uint32_t& out);
    // An expression; true when it is not 0.
    virtual ErrorCode ReadBool(bool& out);
    // 'c'; two quotes alone give 0.
    virtual ErrorCode ReadChar(char& out);
    // Moves just past the next separator; separators inside a "//" comment (to LF) do
    // not count.
    virtual ErrorCode SkipField();
    virtual bool IsSeparator(uint8_t byte) const;
    // An optional "-", which negates the whole expression after it, then an expression.
    virtual ErrorCode ReadNumber(int32_t& out);
    // Terms of decimal digits joined by + - * % & | ^, left to right without
    // precedence; a term of 0 (or a missing one) leaves the value as it was. Ends at the
    // separator, "}" or ">" (the field is skipped unless it ended at ">").
    virtual ErrorCode ReadExpression(int32_t& out);
    // The text between matching quotes: its address inside the text and its length.
    // The field is not skipped.
    virtual ErrorCode ReadQuoted(const char*& text, uint32_t& length);
    // Passes blanks and comments; stops where EndsSpace says (at the separator here) or
    // at a printable byte.
    virtual ErrorCode SkipSpace();

    uint32_t Position() const { return static_cast<uint32_t>(m_position - m_start); }
    // The offset of the first byte at or after that offset that is neither a blank nor in
    // a "//" comment (the length when there is none): where a read from there starts.
    uint32_t NextValueOffset(uint32_t offset) const;
    // The line (from 1) of NextValueOffset.
    uint32_t LineAt(uint32_t offset) const;
    // Clamped to the end of the text.
    void SetPosition(uint32_t offset);
    void Rewind() { m_position = m_start; }
    // Moves back to the last separator behind the position and answers its offset; -1
    // (and no move) when there is none.
    int32_t LastSeparatorOffset();
    uint32_t Length() const { return m_length; }
    const char* Text() const { return reinterpret_cast<const char*>(m_start); }

    // Quoted pieces with only blanks, line ends and comments between them are joined;
    // then the field is skipped. The result is the first piece's.
    ErrorCode ReadString(String& out);
    // The same into a buffer of bufferSize bytes, cut to fit with its terminator.
    ErrorCode ReadString(char* buffer, size_t bufferSize);
    // After the blanks, the bytes up to the delimiter, LF, CR or the end of the text.
    // The field is not skipped.
    ErrorCode ReadUntil(String& out, char delimiter);
    // 'ABCD' as a code whose first letter is the most significant byte.
    ErrorCode ReadTypeCode(TypeCode& out);
    // "n" (second = first) or "n>m"; with ordered set, m above n is a syntax error.
    ErrorCode ReadRange(int32_t& first, int32_t& second, bool ordered);

    // The program-wide last rectangle of ReadRect.
    static Rect LastRect();
    static void SetLastRect(const Rect& rect);

protected:
    bool AtEnd() const { return m_position >= m_end; }
    // The byte at offset from the position, 0 past the end.
    uint8_t Peek(size_t offset = 0) const { return m_position + offset < m_end ? m_position[offset] : 0; }
    bool Has(size_t count) const { return static_cast<size_t>(m_end - m_position) >= count; }
    // Passes a "//" comment up to (not past) the next LF or otherEnd byte.
    void SkipLineComment(uint8_t otherEnd);
    // Passes a "/*" comment and its "*/"; false when it runs to the end of the text.
    bool SkipBlockComment();
    // Asked by SkipSpace at each byte before it passes blanks and comments: true ends the
    // skip there with result (kNoError unless set). The tokenizer stops at the separator.
    virtual bool EndsSpace(ErrorCode& result);
    // SkipSpace; when it fails, the field is skipped as well.
    ErrorCode SkipSpaceOrField();
    // Whether the byte may follow a term in this reader's expressions; the text
    // resource reader answers differently.
    virtual ErrorCode AfterTerm(bool operatorSeen, bool& stop);
    // The body of ReadExpression without its field skip; sets m_stoppedAtGreater.
    ErrorCode Evaluate(int32_t& out);

    const uint8_t* m_start;
    const uint8_t* m_end;
    const uint8_t* m_position;
    uint32_t m_length;
    uint8_t m_separator = ',';
    void* m_ownedBlock = nullptr;  // a resource block this tokenizer loaded and releases
    bool m_stoppedAtGreater = false;

private:
    void Load(TypeCode type, const char* name);
    ErrorCode ReadNumberInRange(int32_t& out, int32_t low, int32_t high, bool signedForm);
    // ReadNumberInRange over the range of T, signed forms for signed T.
    template <class T>
    ErrorCode ReadNarrow(T& out);
    // Passes the blanks and a "{"; anything else skips the field.
    ErrorCode OpenBrace();
    ErrorCode ReadBraced(int16_t* values, int count);
};

// Copies a text into a buffer of bufferSize bytes, cut to fit with its terminator.
void CopyToBuffer(const String& text, char* buffer, size_t bufferSize);
