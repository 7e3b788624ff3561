/*
 * Parses a mask pattern into a list of positions and checks text against it one byte at a time.
 * All parsing happens in the constructor; the list and the template stay unchanged afterwards, so
 * the checks can be called in any order. Whole texts are judged position by position, while
 * FilterChar judges one character already written into the text and may rearrange the text around
 * a dash.
 */
#include "registration/constraints/KeyFilter.h"

bool IsDigitCp1252(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetterCp1252(char c)
{
    // Where char is signed, a byte such as 0xE9 would be negative and fail the range tests below
    // without this cast.
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
        return true;
    switch (b) {
    case 0x83:  // f with hook
    case 0x8A: case 0x8C: case 0x8E:  // S, OE, Z with caron
    case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:  // ordinal indicators, micro sign
        return true;
    default:
        // The Latin-1 letters, less the multiplication and division signs.
        return b >= 0xC0 && b != 0xD7 && b != 0xF7;
    }
}

bool KeyClass::Accepts(char c) const
{
    switch (letter) {
    case 'N': return IsDigitCp1252(c);
    case 'A': return IsLetterCp1252(c);
    case '&': return IsLetterCp1252(c) || IsDigitCp1252(c);
    case 'D': return c == '-';
    case 'S': return set.find(c) != std::string::npos;
    default: return false;
    }
}

KeyFilter::KeyFilter(const std::string& pattern, const std::string& templateText) : m_template(templateText)
{
    for (size_t i = 0; i < pattern.size() && m_positions.size() < kMaxPositions; ++i) {
        KeyClass position;
        switch (pattern[i]) {
        case '{': {
            size_t close = pattern.find('}', i + 1);
            // An unclosed brace takes the rest of the pattern as its set and ends the loop: "{ab"
            // makes one position that takes a or b.
            size_t end = close == std::string::npos ? pattern.size() : close;
            position.letter = 'S';
            position.set = pattern.substr(i + 1, end - i - 1);
            i = close == std::string::npos ? pattern.size() : close;
            break;
        }
        case '0': position.letter = 'N'; break;
        case 'A': position.letter = 'A'; break;
        case '&': position.letter = '&'; break;
        case '-': position.letter = 'D'; break;
        default: break;
        }
        // Pattern characters without a class are added too, so that later positions keep their
        // index.
        m_positions.push_back(position);
    }
}

bool KeyFilter::Accepts(int position, char c) const
{
    return position >= 0 && position < PositionCount() && m_positions[static_cast<size_t>(position)].Accepts(c);
}

bool KeyFilter::Matches(const std::string& text) const
{
    size_t n = std::min(text.size(), m_positions.size());
    for (size_t i = 0; i < n; ++i) {
        if (!m_positions[i].Accepts(text[i]))
            return false;
    }
    return true;
}

bool KeyFilter::Fills(const std::string& text) const
{
    return !m_positions.empty() && text.size() == m_positions.size() && Matches(text);
}

bool KeyFilter::FilterChar(std::string& text, int p, int n, int& caret) const
{
    if (p < 0 || static_cast<size_t>(p) >= text.size())
        return false;
    char c = text[static_cast<size_t>(p)];
    // Accepts goes first because it proves p + 1 is in range before Position indexes without a
    // check. With pattern "0-0", p = 1 and text "15_", the text becomes "1-5" and the caret goes
    // from 1 to 3, then back to 2 by the limit below.
    if (Accepts(p + 1, c) && Position(p).letter == 'D') {
        std::string rest = static_cast<size_t>(p) + 2 <= text.size() ? text.substr(static_cast<size_t>(p) + 2) : "";
        text = text.substr(0, static_cast<size_t>(p)) + "-" + c + rest;
        caret += 2;
    } else if (Accepts(p, c)) {
        caret += 1;
    } else {
        return false;
    }
    if (caret >= n)
        caret = n - 1;
    return true;
}
