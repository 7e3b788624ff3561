/*
 * Pins down how text is ordered, matched and copied in a one-byte Western code page. Ordering
 * reads 16-bit entries from a character table: the high byte is the primary key, which A, a and A
 * umlaut share in the default table, and the low byte separates them only when a tie-break is
 * asked for. SelectCharTable switches the table that CompareText uses, so the language test has to
 * go back to table 0 or later comparisons would change.
 */
#include "engine/core/TextCompare.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t Len(const char* s)
{
    return static_cast<uint32_t>(std::strlen(s));
}

// Byte values of the Western code page used below.
#define A_UMLAUT "\xC4"
// A hex escape takes in as many hex digits as follow it, so writing the b of ble straight after E6
// would make it part of the escape. A macro ends the literal first, and neighbouring literals are
// joined only afterwards.
#define AE_SMALL "\xE6"
#define AE_CAPITAL "\xC6"
#define OE_CAPITAL "\x8C"
#define SHARP_S "\xDF"
#define E_ACUTE "\xE9"
#define E_ACUTE_CAPITAL "\xC9"

TEST(TextCompareTest, CompareTable)
{
    // The tie-break counts only when the primary keys of the whole texts are equal: a1 against A2
    // gives -1 since 1 sorts before 2, although a alone weighs more than A. Sharp s is compared as
    // two letters, so against strasze it meets sz as ss and comes out lower.
    struct Case {
        const char* a;
        const char* b;
        int plain;     // without tie-break
        int tieBroken; // with tie-break
    } cases[] = {
        {"abc", "ABD", -1, -1},                  // primary keys of c and D decide
        {A_UMLAUT "pfel", "apfel", 0, -1},       // 4104 below 4108
        {"apfel", A_UMLAUT "pfel", 0, 1},
        {"Hello", "hello", 0, -1},
        {E_ACUTE, "e", 0, 1},
        {AE_SMALL "ble", "aeble", 0, 0},         // ligature as its two letters
        {AE_CAPITAL, "AE", 0, 0},
        {AE_CAPITAL, "AF", -1, -1},
        {OE_CAPITAL "uvre", "oeuvre", 0, -1},    // expanded letters still carry their case
        {"stra" SHARP_S "e", "strasse", 0, 0},
        {"stra" SHARP_S "e", "strasze", -1, -1},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"", "\x01", -1, -1},
        {"a", "", 1, 1},
        {"ab", "abc", -1, -1},
        {"abc", "ab", 1, 1},
        {"\x92", "'", 0, 0},                     // curly apostrophe weighs as the plain one
        {"\x87", "\x8E", 0, 0},                  // 135 weighs as 142
        {"z", A_UMLAUT, 1, 1},
        {"a1", "A2", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareText(c.a, c.b, false), c.plain) << c.a << " / " << c.b;
        EXPECT_EQ(CompareText(c.a, c.b, true), c.tieBroken) << c.a << " / " << c.b << " tie-break";
    }
}

TEST(TextCompareTest, CollatedEqualNeedsEqualLengths)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {A_UMLAUT "pfel", "apfel", true},
        {AE_SMALL "ble", "aeble", false},   // compares 0, but the lengths differ
        {SHARP_S, "ss", false},
        {"abc", "abd", false},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollatedEqual(c.a, Len(c.a), c.b, Len(c.b)), c.equal) << c.a << " / " << c.b;
}

TEST(TextCompareTest, EqualityForms)
{
    struct Case {
        const char* a;
        const char* b;
        bool noCase;
    } cases[] = {
        {"Hello", "hELLO", true},
        {E_ACUTE, "e", false},               // accents count
        {E_ACUTE_CAPITAL, E_ACUTE, true},
        {"ab", "abc", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextEqualNoCase(c.a, c.b), c.noCase) << c.a << " / " << c.b;
        // These strings keep their length in the first byte and have no closing NUL, so 16 bytes
        // take texts of up to 15 characters.
        uint8_t p[16], q[16];
        p[0] = static_cast<uint8_t>(Len(c.a));
        q[0] = static_cast<uint8_t>(Len(c.b));
        std::memcpy(p + 1, c.a, p[0]);
        std::memcpy(q + 1, c.b, q[0]);
        EXPECT_EQ(PStringEqualNoCase(p, q), c.noCase) << c.a << " / " << c.b;
        bool exact = std::strcmp(c.a, c.b) == 0;
        EXPECT_EQ(PStringEqual(p, q), exact);
        EXPECT_EQ(TextEqual(c.a, c.b), exact);
    }
    EXPECT_TRUE(BytesEqual("a\0b", 3, "a\0b", 3));
    EXPECT_FALSE(BytesEqual("a\0b", 3, "a\0c", 3));
    EXPECT_FALSE(BytesEqual("ab", 2, "abc", 3));
}

TEST(TextCompareTest, Finders)
{
    const char* text = "one Two three two";
    // A finder moves the pointer it is given: to the match on success, to the closing NUL on
    // failure. The pointer is therefore set back to the start before a search that must cover the
    // whole text.
    const char* at = text;
    EXPECT_TRUE(FindText(at, "two"));
    EXPECT_EQ(at - text, 14);
    at = text;
    EXPECT_TRUE(FindTextNoCase(at, "two"));
    EXPECT_EQ(at - text, 4);
    at = text;
    EXPECT_FALSE(FindText(at, "four"));
    EXPECT_EQ(*at, 0);
    at = text;
    EXPECT_FALSE(FindTextNoCase(at, "seven"));
    EXPECT_EQ(*at, 0);

    // Accents count in the first letter only; a word that ends flush with the text is
    // found, and the text is never read past its end.
    at = "xx" A_UMLAUT "b";
    EXPECT_FALSE(FindTextNoCase(at, "ab"));
    at = "xxA" A_UMLAUT;
    EXPECT_TRUE(FindTextNoCase(at, "aa"));
    EXPECT_STREQ(at, "A" A_UMLAUT);

    at = text;
    EXPECT_TRUE(SkipToChar(at, 'T'));
    EXPECT_EQ(at - text, 4);
    // This search goes on from the T found above, not from the start of the text.
    EXPECT_FALSE(SkipToChar(at, 'z'));
    EXPECT_EQ(*at, 0);
}

TEST(TextCompareTest, CopyTextFitsTheDestination)
{
    char small[4] = {'x', 'x', 'x', 'x'};
    // The size counts the closing NUL, so four bytes keep three characters.
    CopyText("abcdef", small, sizeof small);
    EXPECT_STREQ(small, "abc");
    char same[] = "keep";
    // Source and destination are the same buffer here, and the text must come through unchanged.
    CopyText(same, same, sizeof same);
    EXPECT_STREQ(same, "keep");
}

TEST(TextCompareTest, EndsWithIgnoresCaseButNotAccents)
{
    struct Case {
        const char* text;
        const char* ending;
        bool ends;
    } cases[] = {
        {"Pimsy.str.TXT", ".txt", true},
        {"caf\xC9.\xE0", "\xC9.\xC0", true},  // e acute, a grave in both cases
        {"cafe.dat", "\xE9.dat", false},
        {"dat", ".dat", false},
        {"x.oe\x9C", "\x8C", true},  // oe ligature
    };
    // Lengths are passed in, and an ending longer than the text, such as .dat against dat, has to
    // be refused.
    for (const Case& c : cases)
        EXPECT_EQ(EndsWithNoCase(c.text, std::strlen(c.text), c.ending, std::strlen(c.ending)), c.ends) << c.text;
}

TEST(TextCompareTest, Language6TablePutsUmlautAfterZ)
{
    SelectCharTable(6);
    EXPECT_EQ(CurrentCharTable(), Language6CharTable());
    EXPECT_EQ(CompareText(A_UMLAUT, "z", false), 1);
    EXPECT_EQ(CompareText(":", "0", false), -1);  // punctuation before the digits
    EXPECT_EQ(CompareText(AE_SMALL, "ae", false), 1); // no longer a ligature here
    SelectCharTable(0);
    EXPECT_EQ(CurrentCharTable(), DefaultCharTable());
    EXPECT_EQ(CompareText(A_UMLAUT, "z", false), -1);
    EXPECT_EQ(CompareText(":", "0", false), 1);
}

TEST(TextCompareTest, TableEntries)
{
    const uint16_t* t = DefaultCharTable();
    // A, A umlaut and a share the high byte 0x41; their low bytes 00, 04 and 08 set the tie-break
    // order, capital first and small letter last.
    EXPECT_EQ(t['A'], 0x4100);
    EXPECT_EQ(t['a'], 0x4108);
    EXPECT_EQ(t['{'], 0x7B00);
    EXPECT_EQ(t[0xC4], 0x4104);
    EXPECT_EQ(t[0xBF], 0x4F0F);
    EXPECT_EQ(t[0xFF], 0x590C);
    const uint16_t* six = Language6CharTable();
    // Counting over all 256 entries catches a change to one table at a place where the two agreed.
    int differ = 0;
    for (int i = 0; i < 256; ++i)
        differ += t[i] != six[i];
    EXPECT_EQ(differ, 46);
    EXPECT_EQ(six[220], 0x5901);
}

} // namespace
