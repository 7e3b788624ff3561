#include "engine/core/TextResourceReader.h"

TextResourceReader::TextResourceReader(TypeCode type, const char* name) : LineTokenizer(type, name)
{
    m_lineEnd = 0;
}

TextResourceReader::TextResourceReader(const char* text, uint32_t length) : LineTokenizer(text, length)
{
    m_lineEnd = 0;
}

ErrorCode TextResourceReader::SkipSpace()
{
    for (;;) {
        if (AtEnd())
            return kErrEndOfText;
        uint8_t c = *m_position;
        if (c == m_separator)
            return kNoError;
        if (c == m_lineEnd) {
            m_lineEnded = true;
            return kNoError;
        }
        if (c == '\r' && Peek(1) != '\n') {
            ++m_position;
            if (AtEnd())
                return kErrEndOfText;
            if (*m_position != '/')
                return kNoError;
            continue;
        }
        if (c == '/') {
            if (Peek(1) == '/') {
                SkipLineComment(true);
            } else if (Peek(1) == '*') {
                if (!SkipBlockComment())
                    return kErrEndOfText;
            } else {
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
        if (c == ' ' && Has(2) && m_position[1] > ' ') {
            ++m_position;
            return kNoError;
        }
        if (c == '/' && Peek(1) == '/') {
            SkipLineComment(true);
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

ErrorCode TextResourceReader::ReadBare(const char*& text, uint32_t& length)
{
    text = "";
    length = 0;
    if (ErrorCode err = SkipSpace())
        return err;
    const uint8_t* start = m_position;
    while (!AtEnd()) {
        uint8_t c = *m_position;
        if (c == m_separator || c == 0 || c == '\r' || (m_wordMode && c == ' '))
            break;
        ++m_position;
    }
    if (AtEnd())
        return kErrEndOfText;
    const uint8_t* stop = m_position;
    while (stop > start && stop[-1] <= ' ')
        --stop;
    text = reinterpret_cast<const char*>(start);
    length = static_cast<uint32_t>(stop - start);
    return kNoError;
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
    if (operatorSeen && Peek() >= '0' && Peek() <= '9')
        return kErrSyntax;
    stop = true;
    return kNoError;
}
