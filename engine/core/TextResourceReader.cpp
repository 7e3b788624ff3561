/*
 * Changes where the tokenizer's skips and numbers end, so that blanks and CR line ends separate
 * values. The inherited readers stay in charge: they call these overrides, which move the
 * inherited position and report the end of the text as an error.
 */
#include "engine/core/TextResourceReader.h"

TextResourceReader::TextResourceReader(TypeCode type, const char* name) : LineTokenizer(type, name)
{
    m_lineEnd = 0;
}

TextResourceReader::TextResourceReader(const char* text, uint32_t length) : LineTokenizer(text, length)
{
    m_lineEnd = 0;
}

bool TextResourceReader::EndsSpace(ErrorCode& result)
{
    if (*m_position == m_separator || LineTokenizer::EndsSpace(result))
        return true;
    // CR LF is left to SkipSpace, which passes both bytes as blanks; a CR as the last byte counts
    // as a lone one because Peek gives 0 there.
    if (*m_position != '\r' || Peek(1) == '\n')
        return false;
    // A lone CR: the skip ends right behind it unless a comment follows.
    ++m_position;
    if (AtEnd()) {
        result = kErrEndOfText;
        return true;
    }
    return *m_position != '/' || EndsSpace(result);
}

bool TextResourceReader::EndsBare(uint8_t byte) const
{
    return byte == m_separator || byte == 0 || byte == '\r' || (m_wordMode && byte == ' ');
}

ErrorCode TextResourceReader::SkipField()
{
    m_lineEnded = false;
    while (!AtEnd()) {
        uint8_t c = *m_position;
        if (c == m_separator) {
            ++m_position;
            return kNoError;
        }
        if (c == '\r') {
            ++m_position;
            if (!AtEnd() && *m_position == '\n')
                ++m_position;
            return kNoError;
        }
        // In "1  2" the first space is passed as a blank and the second one ends the field,
        // landing on the 2.
        if (c == ' ' && Has(2) && m_position[1] > ' ') {
            ++m_position;
            return kNoError;
        }
        if (c == '/' && Peek(1) == '/') {
            SkipLineComment('\r');
            continue;
        }
        if (c == '/' && Peek(1) == '*') {
            SkipBlockComment();
            continue;
        }
        if (c <= ' ') {
            if (c == m_lineEnd)
                m_lineEnded = true;
            ++m_position;
            continue;
        }
        return kNoError;
    }
    return kErrEndOfText;
}

ErrorCode TextResourceReader::SkipLine()
{
    while (!AtEnd()) {
        uint8_t c = *m_position++;
        if (c == '\r') {
            if (!AtEnd() && *m_position == '\n')
                ++m_position;
            return AtEnd() ? kErrEndOfText : kNoError;
        }
    }
    return kErrEndOfText;
}

ErrorCode TextResourceReader::AfterTerm(bool operatorSeen, bool& stop)
{
    // "1+2 3" is a syntax error, while "3 4" stops with 3 and leaves the 4 for the next read.
    if (operatorSeen && Peek() >= '0' && Peek() <= '9')
        return kErrSyntax;
    stop = true;
    return kNoError;
}
