/*
 * Orders, matches, searches, case-maps and copies byte texts. CollateCompare and the functions
 * that ignore case by weight look bytes up in the table g_table points to, so selecting another
 * table changes their results at once. UpperCaseByte, LowerCaseByte and EndsWithNoCase work from
 * fixed byte ranges and do not depend on that table. A collating compare runs both texts through
 * cursors that split ligatures, decides on the first primary difference, and falls back on length
 * and then on the optional tie-break.
 */
#include "engine/core/TextCompare.h"

#include <array>
#include <cstring>

namespace {

using WeightTable = std::array<uint16_t, 256>;

// Codes 128 to 255; some entries are deliberately not the obvious ones (135, 151 and
// 167 weigh as 142, 158 and 174; the inverted question mark as the o with stroke).
constexpr uint16_t kHighWeights[128] = {
    0x8000, 0x8100, 0x8200, 0x8300, 0x8400, 0x8500, 0x8600, 0x8e00, 0x8800, 0x8900, 0x5303, 0x8b00, 0xdf00, 0x8d00, 0x8e00, 0x8f00,
    0x9000, 0x2700, 0x2700, 0x2200, 0x2200, 0x9500, 0x9600, 0x9e00, 0x9800, 0x9900, 0x530b, 0x9b00, 0xdf00, 0x9d00, 0x9e00, 0x5904,
    0xa000, 0xa100, 0xa200, 0xa300, 0xa400, 0xa500, 0xa600, 0xae00, 0xa800, 0xa900, 0xaa00, 0x2200, 0xac00, 0xad00, 0xae00, 0xaf00,
    0xb000, 0xb100, 0xb200, 0xb300, 0xb400, 0xb500, 0xb600, 0xb700, 0xb800, 0xb900, 0xba00, 0x2200, 0xbc00, 0xbd00, 0xbe00, 0x4f0f,
    0x4102, 0x4101, 0x4103, 0x4105, 0x4104, 0x4106, 0xdf00, 0x4301, 0x4502, 0x4501, 0x4503, 0x4504, 0x4902, 0x4901, 0x4903, 0x4904,
    0xd000, 0x4e05, 0x4f02, 0x4f01, 0x4f03, 0x4f05, 0x4f04, 0xde00, 0x4f07, 0x5502, 0x5501, 0x5503, 0x5504, 0x5901, 0xde00, 0xdf00,
    0x410a, 0x4109, 0x410b, 0x410d, 0x410c, 0x410e, 0xdf00, 0x4309, 0x450a, 0x4509, 0x450b, 0x450c, 0x490a, 0x4909, 0x490b, 0x490c,
    0xf000, 0x4e0d, 0x4f0a, 0x4f09, 0x4f0b, 0x4f0d, 0x4f0c, 0xfe00, 0x4f0f, 0x550a, 0x5509, 0x550b, 0x550c, 0x5909, 0xfe00, 0x590c,
};

// Codes below 128 weigh their code in the high byte; small letters then take their capital's high
// byte plus the case bit. So A weighs 0x4100 and a weighs (97 - 32) * 256 + 8 = 0x4108. The second
// loop must follow the first, whose values it overwrites.
constexpr WeightTable MakeDefaultTable()
{
    WeightTable table{};
    for (int code = 0; code < 128; ++code)
        table[code] = static_cast<uint16_t>(code * 256);
    for (int code = 'a'; code <= 'z'; ++code)
        table[code] = static_cast<uint16_t>((code - 32) * 256 + 8);
    for (int code = 128; code < 256; ++code)
        table[code] = kHighWeights[code - 128];
    return table;
}

struct Override {
    uint8_t code;
    uint16_t weight;
};

// Entries 217, 219, 220 and 252 of this table are kept as they are, odd as they look
// (U with grave weighs as U with circumflex and the other way about; U with
// diaeresis as Y with acute).
constexpr Override kLanguage6Overrides[46] = {
    {43, 0x2a40},  {44, 0x2a80},  {45, 0x2ac0},  {46, 0x2b00},  {47, 0x2b40},  {58, 0x2c00},  {59, 0x2c40},
    {60, 0x2c80},  {61, 0x2cc0},  {62, 0x2d00},  {63, 0x2d40},  {91, 0x2840},  {92, 0x2b80},  {93, 0x2940},
    {94, 0x2dc0},  {95, 0x2e00},  {96, 0x2780},  {123, 0x2880}, {124, 0x2bc0}, {125, 0x2980}, {126, 0x2e40},
    {128, 0x4640}, {129, 0x4680}, {135, 0xa040}, {137, 0x2540}, {162, 0x2440}, {163, 0x2340}, {165, 0x2480},
    {180, 0x2740}, {191, 0x2d80}, {196, 0x5a80}, {197, 0x5a40}, {198, 0x5a81}, {214, 0x5ac0}, {216, 0x5ac1},
    {217, 0x5503}, {219, 0x5502}, {220, 0x5901}, {223, 0x5340}, {228, 0x5a82}, {229, 0x5a40}, {230, 0x5a83},
    {248, 0x5ac3}, {249, 0x550b}, {251, 0x550a}, {252, 0x5909},
};

// Bytes without an override keep their default weight. Bytes 198, 223 and 230 lose the ligature
// weight here and so compare as single characters, while 140 and 156 are still split into two
// letters. Byte 197 at 0x5a40 and byte 196 at 0x5a80 follow Z at 0x5a00.
constexpr WeightTable MakeLanguage6Table()
{
    WeightTable table = MakeDefaultTable();
    for (const Override& o : kLanguage6Overrides)
        table[o.code] = o.weight;
    return table;
}

constexpr WeightTable kDefaultTable = MakeDefaultTable();
constexpr WeightTable kLanguage6Table = MakeLanguage6Table();

// The table in use, never null: SetCharTable puts the default table in place of a null pointer.
const uint16_t* g_table = kDefaultTable.data();

// Clearing this bit alone ignores case but keeps accents: in the default table byte 225 goes from
// 0x4109 to 0x4101, the weight of byte 193, and still differs from A at 0x4100.
constexpr uint16_t kCaseBit = 0x0008;
// The bits left after masking these off decide the order first. They include bits 4 to 7, which
// the language-6 table uses to place several characters under one high byte.
constexpr uint16_t kVariantBits = 0x000F;

// The two letters a ligature byte stands for; 0 for a byte that is none of the five.
struct Expansion {
    char first;
    char second;
};

Expansion LigatureLetters(uint8_t c)
{
    switch (c) {
    case 140: return {'O', 'E'};
    case 156: return {'o', 'e'};
    case 198: return {'A', 'E'};
    case 230: return {'a', 'e'};
    case 223: return {'s', 's'};
    default: return {0, 0};
    }
}

// One side of a compare: its bytes and the second letter of a ligature still to come.
class CollationCursor {
public:
    CollationCursor(const char* text, uint32_t length, uint32_t start) : m_text(text), m_length(length), m_pos(start) {}

    // A second ligature letter still waiting counts as text, even when the bytes are used up. Take
    // may be called only while this is true.
    bool More() const { return m_waiting != 0 || m_pos < m_length; }
    uint8_t Take()
    {
        if (m_waiting) {
            uint8_t c = m_waiting;
            m_waiting = 0;
            return c;
        }
        return static_cast<uint8_t>(m_text[m_pos++]);
    }
    // Replaces a ligature by its first letter and keeps the second for the next take.
    uint8_t Expand(uint8_t c)
    {
        Expansion e = LigatureLetters(c);
        // An installed table may give the ligature weight to a byte that has no letter pair; such
        // a byte is compared as it is.
        if (!e.first)
            return c;
        // Nothing is overwritten here: the byte being expanded has just come from Take, which
        // leaves m_waiting at 0.
        m_waiting = static_cast<uint8_t>(e.second);
        return static_cast<uint8_t>(e.first);
    }

private:
    const char* m_text;
    uint32_t m_length;
    uint32_t m_pos;
    uint8_t m_waiting = 0;
};

uint16_t NoCaseWeight(uint8_t c)
{
    return static_cast<uint16_t>(g_table[c] & ~kCaseBit);
}

} // namespace

const uint16_t* DefaultCharTable()
{
    return kDefaultTable.data();
}

const uint16_t* Language6CharTable()
{
    return kLanguage6Table.data();
}

const uint16_t* CurrentCharTable()
{
    return g_table;
}

void SetCharTable(const uint16_t* table)
{
    g_table = table ? table : kDefaultTable.data();
}

void SelectCharTable(int32_t languageId)
{
    g_table = languageId == 6 ? kLanguage6Table.data() : kDefaultTable.data();
}

int CollateCompare(const char* a, uint32_t lengthA, const char* b, uint32_t lengthB, bool tieBreak)
{
    if (lengthA == 0)
        return lengthB == 0 ? 0 : -1;
    if (lengthB == 0)
        return 1;
    // Skipping the equal start is a shortcut: the loop below passes over equal bytes in the same
    // way.
    uint32_t common = 0;
    while (common < lengthA && common < lengthB && a[common] == b[common])
        ++common;

    CollationCursor left(a, lengthA, common);
    CollationCursor right(b, lengthB, common);
    bool remembered = false;
    uint16_t firstLeft = 0;
    uint16_t firstRight = 0;
    while (left.More() && right.More()) {
        uint8_t ca = left.Take();
        uint8_t cb = right.Take();
        if (ca == cb)
            continue;
        // Byte 198 against AE: the left side becomes A with E waiting, both A's match, then E
        // meets E and the texts compare equal. Under the language-6 table the byte is not split.
        if (g_table[ca] == kLigatureWeight)
            ca = left.Expand(ca);
        if (g_table[cb] == kLigatureWeight)
            cb = right.Expand(cb);
        uint16_t wa = g_table[ca];
        uint16_t wb = g_table[cb];
        if (wa == wb)
            continue;
        // Only the first difference in weight is kept for the tie-break. The loop goes on, because
        // a primary difference further along outranks a difference of case or accent here.
        if (!remembered) {
            remembered = true;
            firstLeft = wa;
            firstRight = wb;
        }
        uint16_t pa = wa & ~kVariantBits;
        uint16_t pb = wb & ~kVariantBits;
        if (pa != pb)
            return pa < pb ? -1 : 1;
    }
    // Length outranks the remembered difference: a is less than AB, although a weighs more than A.
    if (left.More())
        return 1;
    if (right.More())
        return -1;
    if (!tieBreak || !remembered)
        return 0;
    // The two weights are known to differ, so 0 is not possible. A against a gives 0x4100 < 0x4108
    // and thus -1.
    return firstLeft < firstRight ? -1 : 1;
}

int CompareText(const char* a, const char* b, bool tieBreak)
{
    return CollateCompare(a, static_cast<uint32_t>(std::strlen(a)), b, static_cast<uint32_t>(std::strlen(b)),
                          tieBreak);
}

bool CollatedEqual(const char* a, uint32_t lengthA, const char* b, uint32_t lengthB)
{
    return lengthA == lengthB && CollateCompare(a, lengthA, b, lengthB, false) == 0;
}

uint8_t UpperCaseByte(uint8_t c)
{
    // 0xF7, the division sign, is left out because subtracting 0x20 would turn it into 0xD7, the
    // multiplication sign.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<uint8_t>(c - 0x20);
    if (c == 0x9A || c == 0x9C)  // s with caron, oe ligature
        return static_cast<uint8_t>(c - 0x10);
    // The general step of 0x20 would give 0xDF, the sharp s, so this letter needs its own case.
    if (c == 0xFF)  // y with diaeresis
        return 0x9F;
    return c;
}

uint8_t LowerCaseByte(uint8_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<uint8_t>(c + 0x20);
    if (c == 0x8A || c == 0x8C)
        return static_cast<uint8_t>(c + 0x10);
    if (c == 0x9F)
        return 0xFF;
    return c;
}

bool EndsWithNoCase(const char* text, size_t length, const char* ending, size_t endingLength)
{
    if (length < endingLength)
        return false;
    // The length test above keeps this pointer inside the text. An empty ending matches every
    // text.
    const char* tail = text + length - endingLength;
    for (size_t i = 0; i < endingLength; ++i) {
        if (UpperCaseByte(static_cast<uint8_t>(tail[i])) != UpperCaseByte(static_cast<uint8_t>(ending[i])))
            return false;
    }
    return true;
}

bool TextEqual(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

bool TextEqualNoCase(const char* a, const char* b)
{
    size_t length = std::strlen(a);
    if (length != std::strlen(b))
        return false;
    // Byte by byte, without splitting ligatures, so texts of different length can be refused up
    // front.
    for (size_t i = 0; i < length; ++i) {
        if (NoCaseWeight(static_cast<uint8_t>(a[i])) != NoCaseWeight(static_cast<uint8_t>(b[i])))
            return false;
    }
    return true;
}

bool PStringEqual(const uint8_t* p, const uint8_t* q)
{
    // The length bytes are compared first, so memcmp reads no further than either text reaches.
    return p[0] == q[0] && std::memcmp(p + 1, q + 1, p[0]) == 0;
}

bool PStringEqualNoCase(const uint8_t* p, const uint8_t* q)
{
    if (p[0] != q[0])
        return false;
    // The counter is an int because a length of 255 would make an 8-bit one wrap and never pass
    // the end.
    for (int i = 1; i <= p[0]; ++i) {
        if (NoCaseWeight(p[i]) != NoCaseWeight(q[i]))
            return false;
    }
    return true;
}

bool BytesEqual(const void* a, uint32_t lengthA, const void* b, uint32_t lengthB)
{
    // With length 0 memcmp is not called, so null pointers are allowed for empty data.
    return lengthA == lengthB && (lengthA == 0 || std::memcmp(a, b, lengthA) == 0);
}

bool FindText(const char*& text, const char* word)
{
    // An empty word is found at once and leaves the pointer where it is.
    const char* found = std::strstr(text, word);
    if (!found) {
        text += std::strlen(text);
        return false;
    }
    text = found;
    return true;
}

bool FindTextNoCase(const char*& text, const char* word)
{
    uint32_t wordLength = static_cast<uint32_t>(std::strlen(word));
    size_t remaining = std::strlen(text);
    if (wordLength == 0)
        return true;
    uint16_t firstWeight = NoCaseWeight(static_cast<uint8_t>(word[0]));
    // remaining is the number of bytes from at to the terminator; stopping when it falls below the
    // word's length keeps the compare inside the text.
    for (const char* at = text; remaining >= wordLength; ++at, --remaining) {
        // The first letter must agree in its accent, the later ones need not. With the default
        // table the word ete matches e, t, byte 233, but not a text beginning with byte 233.
        if (NoCaseWeight(static_cast<uint8_t>(*at)) == firstWeight && CollatedEqual(at, wordLength, word, wordLength)) {
            text = at;
            return true;
        }
    }
    text += std::strlen(text);
    return false;
}

bool SkipToChar(const char*& text, char c)
{
    while (*text && *text != c)
        ++text;
    // Asking for the 0 byte moves to the terminator but still answers false.
    return *text == c && c != 0;
}

void CopyText(const char* source, char* destination, uint32_t destinationSize)
{
    if (source == destination || destinationSize == 0)
        return;
    size_t length = std::strlen(source);
    // One byte is kept for the terminator: with a size of 4, hello is stored as hel and a 0.
    if (length >= destinationSize)
        length = destinationSize - 1;
    // memmove allows the source and destination to overlap.
    std::memmove(destination, source, length);
    destination[length] = 0;
}
