/*
 * Reads text field by field and line by line. SkipSpace moves to a word, ReadBare or ReadQuoted
 * marks it out, and SkipField then moves past the byte that ends the field. The reads that return
 * a String, a buffer or a bool end with that skip even when the word itself failed, so a bad field
 * does not hold up the next call. The methods share m_position, and m_lineEnded tells the caller
 * whether the skip met a line end. NextLine drops the rest of a line.
 */
#include "engine/core/LineTokenizer.h"

#include "engine/core/String.h"
#include "engine/core/TextCompare.h"

#include <algorithm>

LineTokenizer::LineTokenizer(const char* text, uint32_t length) : Tokenizer(text, length) {}

LineTokenizer::LineTokenizer(TypeCode type, const char* name) : Tokenizer(type, name) {}

bool LineTokenizer::IsSeparator(uint8_t byte) const
{
    return byte == m_separator || byte == m_lineEnd;
}

bool LineTokenizer::EndsSpace(ErrorCode& result)
{
    // Tested before the base class rule, so a line end stops the skip whatever the base would
    // answer. The byte stays in place for SkipField to pass.
    if (*m_position == m_lineEnd) {
        m_lineEnded = true;
        return true;
    }
    return Tokenizer::EndsSpace(result);
}

// SkipField and NextLine compare the bytes themselves, so a subclass that overrides this moves the
// end of bare words but not the end of fields.
bool LineTokenizer::EndsBare(uint8_t byte) const
{
    return byte == m_separator || byte == m_lineEnd;
}

ErrorCode LineTokenizer::SkipField()
{
    m_lineEnded = false;
    while (!AtEnd()) {
        uint8_t c = *m_position;
        if (c == '/' && Peek(1) == '/') {
            SkipLineComment(m_lineEnd);
            continue;
        }
        if (c == '/' && Peek(1) == '*') {
            // Both opening bytes are passed first, so the opening star cannot also count as the
            // start of the closing pair.
            m_position += 2;
            while (!AtEnd() && !(*m_position == '*' && Peek(1) == '/')) {
                if (*m_position == m_lineEnd)
                    m_lineEnded = true;
                ++m_position;
            }
            // Without a closing pair the loop stops at m_end, and the two-byte step is cut back to
            // it.
            m_position = std::min(m_position + 2, m_end);
            continue;
        }
        ++m_position;
        // Tested before the separator, so the flag is set even when both are the same byte.
        if (c == m_lineEnd) {
            m_lineEnded = true;
            return kNoError;
        }
        if (c == m_separator)
            return kNoError;
    }
    return kErrEndOfText;
}

bool LineTokenizer::PassCommentToLineEnd()
{
    bool block = Peek(1) == '*';
    m_position += 2;
    while (!AtEnd()) {
        uint8_t c = *m_position;
        if (c == m_lineEnd) {
            ++m_position;
            m_lineEnded = true;
            // CR LF inside a comment counts as one line end; otherwise the LF would open the next
            // line.
            if (m_lineEnd == '\r' && Peek() == '\n' && !AtEnd())
                ++m_position;
            return true;
        }
        if (block ? (c == '*' && Peek(1) == '/') : c == '\n') {
            m_position += block ? 2 : 0;
            return false;
        }
        ++m_position;
    }
    return false;
}

ErrorCode LineTokenizer::NextLine()
{
    m_lineEnded = false;
    while (!AtEnd()) {
        uint8_t c = *m_position;
        if (c == '/' && (Peek(1) == '/' || Peek(1) == '*')) {
            if (PassCommentToLineEnd())
                return AtEnd() ? kErrEndOfText : kNoError;
            continue;
        }
        ++m_position;
        if (c == m_lineEnd) {
            m_lineEnded = true;
            return kNoError;
        }
    }
    return kErrEndOfText;
}

ErrorCode LineTokenizer::ReadBare(const char*& text, uint32_t& length)
{
    text = "";
    length = 0;
    if (ErrorCode err = SkipSpace())
        return err;
    const uint8_t* start = m_position;
    while (!AtEnd() && !EndsBare(*m_position))
        ++m_position;
    if (AtEnd())
        return kErrEndOfText;
    // Blanks before the separator belong to the word.
    text = reinterpret_cast<const char*>(start);
    // With a comma as separator, "ab,c" gives length 2 here. The "c" after it meets no end byte,
    // so it yields kErrEndOfText and an empty word.
    length = static_cast<uint32_t>(m_position - start);
    return kNoError;
}

ErrorCode LineTokenizer::ReadAnyWord(const char*& text, uint32_t& length)
{
    text = "";
    length = 0;
    if (ErrorCode err = SkipSpace())
        return err;
    uint8_t c = *m_position;
    return c == '"' || c == '\'' ? ReadQuoted(text, length) : ReadBare(text, length);
}

ErrorCode LineTokenizer::ReadWord(String& out)
{
    const char* text = nullptr;
    uint32_t length = 0;
    ErrorCode err = ReadAnyWord(text, length);
    out.Assign(text, length);
    // The skip's result is dropped, so reaching the end of the text after a good quoted word is no
    // error.
    SkipField();
    return err;
}

ErrorCode LineTokenizer::ReadWord(char* buffer, size_t bufferSize)
{
    String word;
    ErrorCode err = ReadWord(word);
    CopyToBuffer(word, buffer, bufferSize);
    return err;
}

ErrorCode LineTokenizer::ReadQuotedString(String& out)
{
    const char* text = nullptr;
    uint32_t length = 0;
    ErrorCode err = ReadQuoted(text, length);
    out.Assign(text, length);
    SkipField();
    return err;
}

ErrorCode LineTokenizer::ReadQuotedString(char* buffer, size_t bufferSize)
{
    String word;
    ErrorCode err = ReadQuotedString(word);
    CopyToBuffer(word, buffer, bufferSize);
    return err;
}

ErrorCode LineTokenizer::ReadLetterWord(size_t maxLength, char yes, char no, bool& out)
{
    out = false;
    const char* text = nullptr;
    uint32_t length = 0;
    ErrorCode err = ReadAnyWord(text, length);
    SkipField();
    // Beyond the length, just the first letter counts: with a limit of 3, "Yes" gives true, "nah"
    // gives false and "yeah" is kErrSyntax.
    if (err || length == 0 || length > maxLength)
        return kErrSyntax;
    uint8_t first = LowerCaseByte(static_cast<uint8_t>(text[0]));
    if (first == static_cast<uint8_t>(yes)) {
        out = true;
        return kNoError;
    }
    return first == static_cast<uint8_t>(no) ? kNoError : kErrSyntax;
}

ErrorCode LineTokenizer::ReadYesNo(bool& out)
{
    return ReadLetterWord(3, 'y', 'n', out);
}

ErrorCode LineTokenizer::ReadTrueFalse(bool& out)
{
    return ReadLetterWord(5, 't', 'f', out);
}
