/*
 * Converts text between Windows-1252 and UTF-8 and compares UTF-8 names without regard to case.
 * Conversions go one character at a time through a code point, with NextCodePoint and AppendUtf8
 * on the UTF-8 side and a table for the bytes 0x80 to 0x9F on the other. Characters outside the
 * code page can travel as an escape, which Utf8ToCp1252Escaped writes and Cp1252ToUtf8 reads back,
 * so the two must agree on its form.
 */
#include "platform/TextEncoding.h"

namespace platform {

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The lead byte tells the length and each following byte carries six bits: 0x20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one code point at pos and advances pos; returns U+FFFD for malformed input.
char32_t NextCodePoint(std::string_view s, size_t& pos)
{
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t lead = byte(pos++);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    // A byte that does not continue the sequence is not consumed, so decoding resumes with it: E2
    // 41 gives U+FFFD and then "A".
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
    }
    return cp;
}

// The capital of a letter that Windows-1252 holds; any other code point unchanged.
char32_t FoldCodePoint(char32_t cp)
{
    // Small and capital letters lie 0x20 apart here. 0xF7 is the division sign, whose counterpart
    // 0xD7 is the multiplication sign, so it must not be folded.
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
        return cp - 0x20;
    switch (cp) {
    case 0x0161: return 0x0160;  // s with caron
    case 0x0153: return 0x0152;  // oe ligature
    case 0x017E: return 0x017D;  // z with caron
    case 0x00FF: return 0x0178;  // y with diaeresis
    default: return cp;
    }
}

// The escape of a character that Windows-1252 cannot hold: this byte, unassigned in the
// code page, then the code point in six hexadecimal digits.
constexpr uint8_t kEscapeByte = 0x81;
// Six digits hold the highest code point, 10FFFF. The fixed length shows where the escape ends,
// even when the next character is a digit too.
constexpr int kEscapeDigits = 6;

// The code point of the digits that follow an escape byte; false when they are not six
// hexadecimal digits of a code point.
bool ReadEscape(std::string_view digits, char32_t& out)
{
    if (digits.size() < static_cast<size_t>(kEscapeDigits))
        return false;
    char32_t value = 0;
    for (int i = 0; i < kEscapeDigits; ++i) {
        char c = digits[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    // Six digits can reach FFFFFF, beyond the last code point.
    if (value > 0x10FFFF)
        return false;
    out = value;
    return true;
}

} // namespace

char32_t Cp1252ToCodePoint(uint8_t byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// 0 stands both for U+0000 and for "not in the code page"; callers tell them apart by testing cp
// == 0.
uint8_t CodePointToCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == cp)
            return static_cast<uint8_t>(0x80 + i);
    }
    return 0;
}

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (size_t i = 0; i < cp1252.size(); ++i) {
        auto byte = static_cast<uint8_t>(cp1252[i]);
        char32_t escaped = 0;
        // Without six valid digits after it, the escape byte is an ordinary byte and becomes
        // U+0081.
        if (byte == kEscapeByte && ReadEscape(cp1252.substr(i + 1), escaped)) {
            AppendUtf8(out, escaped);
            // Skips the digits; the loop's own step skips the escape byte.
            i += kEscapeDigits;
            continue;
        }
        AppendUtf8(out, Cp1252ToCodePoint(byte));
    }
    return out;
}

std::string Utf8ToCp1252Escaped(std::string_view utf8)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = NextCodePoint(utf8, pos);
        uint8_t b = CodePointToCp1252(cp);
        // U+0081 maps to the escape byte itself, so it is escaped as well; otherwise digits that
        // follow it could be read as an escape.
        if ((b || cp == 0) && b != kEscapeByte) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        // U+263A becomes the byte 0x81 and then "00263A"; the shift runs from 20 down to 0, one
        // digit for every four bits.
        out.push_back(static_cast<char>(kEscapeByte));
        for (int shift = 4 * (kEscapeDigits - 1); shift >= 0; shift -= 4)
            out.push_back(kHex[(cp >> shift) & 15]);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = NextCodePoint(utf8, pos);
        uint8_t b = CodePointToCp1252(cp);
        // Unlike the escaped form this loses the character, which cannot be recovered from the
        // "?".
        out.push_back(b || cp == 0 ? static_cast<char>(b) : '?');
    }
    return out;
}

bool Utf8NamesEqualNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0, k = 0;
    while (i < a.size() && k < b.size()) {
        size_t startA = i, startB = k;
        char32_t x = NextCodePoint(a, i), y = NextCodePoint(b, k);
        if (FoldCodePoint(x) != FoldCodePoint(y))
            return false;
        // Different malformed sequences all decode to U+FFFD, so their bytes are compared too;
        // otherwise two different broken names would count as equal.
        if (x == 0xFFFD && a.substr(startA, i - startA) != b.substr(startB, k - startB))
            return false;
    }
    // Both must be used up, or a name would equal a longer one that starts with it.
    return i == a.size() && k == b.size();
}

bool FitsCp1252(std::string_view utf8)
{
    // Tests by a round trip: a character that became "?" comes back different. U+0081 followed by
    // six hexadecimal digits of a code point fails too, as it would be read back as an escape.
    return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8;
}

} // namespace platform
