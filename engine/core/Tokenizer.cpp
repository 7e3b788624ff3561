/*
 * Turns a block of bytes into typed values through one cursor, m_position, kept between m_start
 * and m_end. The numeric readers go through ReadNumber or ReadExpression to Evaluate, and points
 * and rectangles are a brace followed by 16-bit numbers read the same way. The skips and AfterTerm
 * are virtual, so a subclass changes the syntax while these readers stay as they are. Evaluate
 * leaves m_stoppedAtGreater behind for ReadExpression and ReadRange, so it must be looked at
 * before the next number is read. The last rectangle is shared by all tokenizers.
 */
#include "engine/core/Tokenizer.h"

#include "engine/core/ResourceBlock.h"
#include "engine/core/String.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// The program-wide last rectangle of ReadRect; main thread only.
Rect g_lastRect;

// Stands in for a missing text, so that the pointers are not null and comparing or subtracting
// them stays valid.
const uint8_t kEmptyText[1] = {0};

bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// There is no division: SkipSpace passes a "/" as a comment start or a blank, so "8/2" is two
// terms without an operator, a syntax error here.
bool IsOperator(uint8_t c)
{
    return c == '+' || c == '-' || c == '*' || c == '%' || c == '&' || c == '|' || c == '^';
}

// 32-bit arithmetic that wraps as the machine would, without undefined behaviour.
int32_t Wrap(int64_t value)
{
    // Keeps the low 32 bits: 2147483647 + 1 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t Apply(int32_t accumulator, uint8_t op, int32_t term)
{
    // In 64 bits the product of two 32-bit values fits, and the lowest value % -1 does not
    // overflow.
    int64_t a = accumulator, t = term;
    switch (op) {
    case '+': return Wrap(a + t);
    case '-': return Wrap(a - t);
    case '*': return Wrap(a * t);
    // Evaluate does not apply a term of 0, so the divisor is not 0 here.
    case '%': return Wrap(a % t);
    case '&': return Wrap(a & t);
    case '|': return Wrap(a | t);
    case '^': return Wrap(a ^ t);
    default: return accumulator;
    }
}

} // namespace

void CopyToBuffer(const String& text, char* buffer, size_t bufferSize)
{
    if (!buffer || !bufferSize)
        return;
    // One byte is kept for the terminator: "hello" in a buffer of 4 becomes "hel".
    size_t count = std::min<size_t>(text.Length(), bufferSize - 1);
    std::memcpy(buffer, text.CStr(), count);
    buffer[count] = '\0';
}

// A null text counts as empty whatever length is given. m_end and m_position are computed from
// m_start, so m_start must stay declared before them.
Tokenizer::Tokenizer(const char* text, uint32_t length)
    : m_start(text ? reinterpret_cast<const uint8_t*>(text) : kEmptyText),
      m_end(m_start + (text ? length : 0)),
      m_position(m_start),
      m_length(text ? length : 0)
{
}

Tokenizer::Tokenizer(TypeCode type, const char* name) : Tokenizer(nullptr, 0)
{
    // The delegated constructor has already set up an empty text, which is what remains when Load
    // finds nothing.
    Load(type, name);
}

Tokenizer::~Tokenizer()
{
    ReleaseResource(m_ownedBlock);
}

uint32_t Tokenizer::NextValueOffset(uint32_t offset) const
{
    const uint8_t* at = m_start + std::min(offset, m_length);
    for (;;) {
        while (at < m_end && *at <= ' ')
            ++at;
        // The first test also keeps at[1] inside the text. A comment is passed up to its LF, which
        // the blank loop then takes, and the search goes on behind it.
        if (at + 1 >= m_end || at[0] != '/' || at[1] != '/')
            break;
        while (at < m_end && *at != '\n')
            ++at;
    }
    return static_cast<uint32_t>(at - m_start);
}

uint32_t Tokenizer::LineAt(uint32_t offset) const
{
    const uint8_t* end = m_start + NextValueOffset(offset);
    // Counts the line feeds before the next value, not before the offset: in "1,\n2" offset 2 is
    // the LF itself, but the value there is the 2, so the answer is 2.
    return 1 + static_cast<uint32_t>(std::count(m_start, end, '\n'));
}

void Tokenizer::Load(TypeCode type, const char* name)
{
    void* data = nullptr;
    if (LoadResource(type, name, &data) != kNoError) {
        Trace("%s not found.", name);
        return;
    }
    m_ownedBlock = data;
    m_start = static_cast<const uint8_t*>(data);
    m_length = ResourceSize(data);
    m_end = m_start + m_length;
    m_position = m_start;
}

Rect Tokenizer::LastRect()
{
    return g_lastRect;
}

void Tokenizer::SetLastRect(const Rect& rect)
{
    g_lastRect = rect;
}

void Tokenizer::SetPosition(uint32_t offset)
{
    m_position = m_start + std::min(offset, m_length);
}

int32_t Tokenizer::LastSeparatorOffset()
{
    // The search starts one byte before the position, so repeated calls step back one separator at
    // a time. Separators within comments and quotes count too.
    for (const uint8_t* p = m_position; p > m_start;) {
        --p;
        if (IsSeparator(*p)) {
            m_position = p;
            return static_cast<int32_t>(p - m_start);
        }
    }
    return -1;
}

bool Tokenizer::IsSeparator(uint8_t byte) const
{
    return byte == m_separator;
}

void Tokenizer::SkipLineComment(uint8_t otherEnd)
{
    // The caller has seen both slashes, so this step stays within the text.
    m_position += 2;
    while (!AtEnd() && *m_position != '\n' && *m_position != otherEnd)
        ++m_position;
}

bool Tokenizer::SkipBlockComment()
{
    for (const uint8_t* p = m_position + 2; p + 1 < m_end; ++p) {
        if (p[0] == '*' && p[1] == '/') {
            m_position = p + 2;
            return true;
        }
    }
    m_position = m_end;
    return false;
}

bool Tokenizer::EndsSpace(ErrorCode&)
{
    return *m_position == m_separator;
}

ErrorCode Tokenizer::SkipSpace()
{
    for (;;) {
        if (AtEnd())
            return kErrEndOfText;
        ErrorCode result = kNoError;
        // Asked before the byte is fetched, because a subclass may move the position in EndsSpace.
        // Success can therefore mean a separator as well as a printable byte.
        if (EndsSpace(result))
            return result;
        uint8_t c = *m_position;
        if (c == '/') {
            if (Peek(1) == '/') {
                SkipLineComment('\r');
            } else if (Peek(1) == '*') {
                if (!SkipBlockComment())
                    return kErrEndOfText;
            } else {
                // A "/" that opens no comment is passed like a blank.
                ++m_position;
            }
            continue;
        }
        if (c <= ' ') {
            ++m_position;
            continue;
        }
        return kNoError;
    }
}

ErrorCode Tokenizer::SkipSpaceOrField()
{
    ErrorCode err = SkipSpace();
    if (err)
        SkipField();
    return err;
}

// Quotes and braces mean nothing here: a separator inside them ends the skip. ReadString therefore
// moves behind the closing quote first.
ErrorCode Tokenizer::SkipField()
{
    while (!AtEnd()) {
        uint8_t c = *m_position;
        if (c == '/' && Peek(1) == '/') {
            SkipLineComment('\n');
            continue;
        }
        ++m_position;
        if (c == m_separator)
            return kNoError;
    }
    return kErrEndOfText;
}

ErrorCode Tokenizer::AfterTerm(bool, bool&)
{
    return kErrSyntax;
}

// Keeps a running value and the operator waiting for its term, so "2+3*4" is (2+3)*4 = 20. An
// empty field gives 0 without error.
ErrorCode Tokenizer::Evaluate(int32_t& out)
{
    out = 0;
    // Cleared before the first return, so that a ">" from an earlier number is not taken for this
    // one's.
    m_stoppedAtGreater = false;
    if (ErrorCode err = SkipSpace())
        return err;
    int32_t accumulator = 0;
    // The first term is added to 0.
    uint8_t pending = '+';
    bool operatorSeen = false;
    for (;;) {
        if (SkipSpace())
            break;  // the end of the text ends an expression without error
        bool digits = false;
        uint32_t term = 0;
        while (!AtEnd() && IsDigit(*m_position)) {
            // Wraps modulo 2^32: 4294967295 becomes -1 in the signed value, and ReadUInt32 turns
            // it back into 4294967295.
            term = term * 10 + (*m_position - '0');
            ++m_position;
            digits = true;
        }
        // A term of 0 also stands for a missing one, which makes a leading sign work: in "-5" no
        // term comes before the "-", then 0 - 5 gives -5. It also keeps 0 away from "%".
        if (term != 0)
            accumulator = Apply(accumulator, pending, static_cast<int32_t>(term));
        if (SkipSpace())
            break;
        uint8_t c = *m_position;
        if (IsOperator(c)) {
            pending = c;
            operatorSeen = true;
            ++m_position;
            continue;
        }
        if (c == '>') {
            m_stoppedAtGreater = true;
            break;
        }
        // The "}" stays unread; the field skip in ReadExpression passes it together with the
        // separator behind it. A blank is seen here when a subclass's EndsSpace stopped on it.
        if (IsSeparator(c) || c == '}' || c <= ' ')
            break;
        if (digits) {
            bool stop = false;
            if (ErrorCode err = AfterTerm(operatorSeen, stop))
                return err;
            if (stop)
                break;
        }
        return kErrSyntax;
    }
    out = accumulator;
    return kNoError;
}

ErrorCode Tokenizer::ReadExpression(int32_t& out)
{
    if (ErrorCode err = Evaluate(out))
        return err;
    // The ">" is left for ReadRange to pass. The skip's result is ignored because the last field
    // of a text has no separator after it.
    if (!m_stoppedAtGreater)
        SkipField();
    return kNoError;
}

ErrorCode Tokenizer::ReadNumber(int32_t& out)
{
    out = 0;
    if (ErrorCode err = SkipSpaceOrField())
        return err;
    bool negative = false;
    // The sign is taken before the expression, so "-2+3" gives -(2+3) = -5, while ReadExpression
    // alone reads it as 0-2+3 = 1.
    if (*m_position == '-') {
        negative = true;
        ++m_position;
        if (AtEnd())
            return kErrEndOfText;
    }
    int32_t value = 0;
    if (ErrorCode err = ReadExpression(value)) {
        // Evaluate failed before ReadExpression reached its own field skip.
        SkipField();
        return err;
    }
    out = negative ? Wrap(-static_cast<int64_t>(value)) : value;
    return kNoError;
}

ErrorCode Tokenizer::ReadNumberInRange(int32_t& out, int32_t low, int32_t high, bool signedForm)
{
    ErrorCode err = kNoError;
    if (signedForm) {
        // ReadNumber skips the field itself when it fails; ReadExpression does not, hence the skip
        // in the other branch.
        err = ReadNumber(out);
    } else if ((err = ReadExpression(out)) != kNoError) {
        SkipField();
    }
    if (err)
        return err;
    // The number has been read whole by now, so the next read continues behind it: "300" for a
    // uint8_t gives 0 and kErrNumberRange.
    if (out < low || out > high) {
        out = 0;
        return kErrNumberRange;
    }
    return kNoError;
}

// The limits of T must fit in int32_t, which is why ReadUInt32 does not come through here.
template <class T>
ErrorCode Tokenizer::ReadNarrow(T& out)
{
    int32_t value = 0;
    ErrorCode err = ReadNumberInRange(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                      std::is_signed_v<T>);
    out = static_cast<T>(value);
    return err;
}

ErrorCode Tokenizer::ReadInt8(int8_t& out)
{
    return ReadNarrow(out);
}

ErrorCode Tokenizer::ReadUInt8(uint8_t& out)
{
    return ReadNarrow(out);
}

ErrorCode Tokenizer::ReadInt16(int16_t& out)
{
    return ReadNarrow(out);
}

ErrorCode Tokenizer::ReadUInt16(uint16_t& out)
{
    return ReadNarrow(out);
}

ErrorCode Tokenizer::ReadInt32(int32_t& out)
{
    return ReadNumber(out);
}

ErrorCode Tokenizer::ReadUInt32(uint32_t& out)
{
    // The full int32_t range lets every value pass; the bits are then taken as unsigned.
    int32_t value = 0;
    ErrorCode err = ReadNumberInRange(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                      false);
    out = static_cast<uint32_t>(value);
    return err;
}

ErrorCode Tokenizer::ReadBool(bool& out)
{
    int32_t value = 0;
    ErrorCode err = ReadNumberInRange(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                      false);
    out = value != 0;
    return err;
}

// Expects the "{" to be passed already. The read of the last value skips its field and so passes
// the "}" too. After a failure all values are 0, including those read before it.
ErrorCode Tokenizer::ReadBraced(int16_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    for (int i = 0; i < count; ++i) {
        if (ErrorCode err = ReadInt16(values[i])) {
            for (int k = 0; k < count; ++k)
                values[k] = 0;
            return err;
        }
    }
    return kNoError;
}

ErrorCode Tokenizer::OpenBrace()
{
    if (ErrorCode err = SkipSpaceOrField())
        return err;
    if (*m_position != '{') {
        SkipField();
        return kErrSyntax;
    }
    ++m_position;
    return kNoError;
}

ErrorCode Tokenizer::ReadPoint(Point& out)
{
    out = Point();
    if (ErrorCode err = OpenBrace())
        return err;
    int16_t values[2];
    if (ErrorCode err = ReadBraced(values, 2))
        return err;
    out = Point(values[0], values[1]);
    return kNoError;
}

ErrorCode Tokenizer::ReadRect(Rect& out)
{
    out = Rect();
    if (ErrorCode err = OpenBrace())
        return err;
    if (ErrorCode err = SkipSpaceOrField())
        return err;
    // A second brace means an offset: with (10, 10, 20, 20) as the last rectangle, "{{3, -2}}"
    // gives (13, 8, 23, 18). The shared rectangle changes after all numbers are read, so a failed
    // read leaves it as it was.
    if (*m_position == '{') {
        ++m_position;
        int16_t offset[2];
        if (ErrorCode err = ReadBraced(offset, 2))
            return err;
        g_lastRect.Offset(offset[0], offset[1]);
        out = g_lastRect;
        return kNoError;
    }
    int16_t values[4];
    if (ErrorCode err = ReadBraced(values, 4))
        return err;
    out = Rect(values[0], values[1], values[2], values[3]);
    g_lastRect = out;
    return kNoError;
}

ErrorCode Tokenizer::ReadChar(char& out)
{
    out = 0;
    ErrorCode err = SkipSpace();
    if (!err) {
        // Tested before the three-byte form, so three quotes in a row give 0 and not a quote
        // character.
        if (Peek() == '\'' && Has(2) && m_position[1] == '\'') {
            m_position += 2;
        } else if (Peek() == '\'' && Has(3) && m_position[2] == '\'') {
            out = static_cast<char>(m_position[1]);
            m_position += 3;
        } else {
            err = kErrSyntax;
        }
    }
    SkipField();
    return err;
}

ErrorCode Tokenizer::ReadTypeCode(TypeCode& out)
{
    out = 0;
    ErrorCode err = SkipSpace();
    if (!err) {
        if (Peek() != '\'')
            err = kErrSyntax;
        else if (!Has(6))
            err = kErrEndOfText;
        else if (m_position[5] != '\'')
            err = kErrSyntax;
        else {
            out = ::ReadTypeCode(m_position + 1);
            m_position += 6;
        }
    }
    SkipField();
    return err;
}

ErrorCode Tokenizer::ReadQuoted(const char*& text, uint32_t& length)
{
    text = reinterpret_cast<const char*>(kEmptyText);
    length = 0;
    if (ErrorCode err = SkipSpace())
        return err;
    uint8_t quote = *m_position;
    if (quote != '"' && quote != '\'')
        return kErrSyntax;
    if (!Has(2))
        return kErrEndOfText;
    // The closing quote must be the same character as the opening one, so "it's" in double quotes
    // is one text. The result points into the tokenizer's text and has no terminator of its own.
    const uint8_t* close = static_cast<const uint8_t*>(std::memchr(m_position + 1, quote, m_end - m_position - 1));
    if (!close)
        return kErrEndOfText;
    text = reinterpret_cast<const char*>(m_position + 1);
    length = static_cast<uint32_t>(close - m_position - 1);
    m_position = close + 1;
    return kNoError;
}

ErrorCode Tokenizer::ReadString(String& out)
{
    out = String();
    const char* piece = nullptr;
    uint32_t length = 0;
    if (ErrorCode err = ReadQuoted(piece, length)) {
        SkipField();
        return err;
    }
    out.Assign(piece, length);
    for (;;) {
        if (SkipSpace())
            break;
        uint8_t c = *m_position;
        if (c != '"' && c != '\'')
            break;
        // A later piece that is not closed ends the joining without an error; the pieces before it
        // are kept.
        if (ReadQuoted(piece, length))
            break;
        out.Append(piece, length);
    }
    SkipField();
    return kNoError;
}

ErrorCode Tokenizer::ReadString(char* buffer, size_t bufferSize)
{
    String text;
    ErrorCode err = ReadString(text);
    CopyToBuffer(text, buffer, bufferSize);
    return err;
}

ErrorCode Tokenizer::ReadUntil(String& out, char delimiter)
{
    out = String();
    if (ErrorCode err = SkipSpace())
        return err;
    const uint8_t* start = m_position;
    while (!AtEnd() && *m_position != static_cast<uint8_t>(delimiter) && *m_position != '\n' &&
           *m_position != '\r')
        ++m_position;
    out.Assign(start, static_cast<uint32_t>(m_position - start));
    return kNoError;
}

ErrorCode Tokenizer::ReadRange(int32_t& first, int32_t& second, bool ordered)
{
    first = 0;
    second = 0;
    if (ErrorCode err = SkipSpace())
        return err;
    // Refuses a field that is not a number before ReadNumber could skip it, so the position stays
    // on its first byte.
    if (!IsDigit(*m_position) && *m_position != '-')
        return kErrSyntax;
    int32_t a = 0;
    if (ErrorCode err = ReadNumber(a))
        return err;
    int32_t b = a;
    // The flag belongs to the number just read, and the position is still on the ">". With ordered
    // set "5>3" passes and "3>5" does not.
    if (m_stoppedAtGreater) {
        ++m_position;
        if (ErrorCode err = ReadNumber(b))
            return err;
        if (ordered && b > a)
            return kErrSyntax;
    }
    first = a;
    second = b;
    return kNoError;
}
