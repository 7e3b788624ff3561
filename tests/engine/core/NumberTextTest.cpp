/*
 * Checks the conversion of numbers to text and back, first through the free functions and then
 * through the String methods built for the same purpose. The tables pair an input with the exact
 * text or value expected, with the edges of the 32-bit range among them. Text length limits count
 * characters without the terminator, decimals are cut off rather than rounded, and a failed parse
 * leaves zero in the output.
 */
#include "engine/core/NumberText.h"
#include "engine/core/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// The sign uses up one of the allowed characters: -305 with a maximum of 3 becomes "-30". A
// maximum of 0 still gives a terminated, empty text. INT_MIN is listed because its magnitude
// doesn't fit a positive int32_t.
TEST(NumberTextTest, IntToTextMaximumIncludesTheSign)
{
    struct Case {
        int32_t value;
        uint32_t maximum;
        const char* expected;
    } cases[] = {
        {-305, 3, "-30"},
        {-305, 4, "-305"},
        {-305, 999, "-305"},
        {12345, 3, "123"},
        {0, 5, "0"},
        {7, 0, ""},
        {INT_MIN, 20, "-2147483648"},
        {INT_MAX, 20, "2147483647"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        // The filler makes a stray write visible. For "-30" the terminator is at index 3, so index
        // 4 must still hold 'x'.
        std::memset(buffer, 'x', sizeof buffer);
        uint32_t length = 99;
        IntToText(c.value, buffer, &length, c.maximum);
        EXPECT_STREQ(buffer, c.expected) << c.value << " max " << c.maximum;
        EXPECT_EQ(length, std::strlen(c.expected));
        EXPECT_EQ(buffer[std::strlen(c.expected) + 1], 'x') << "wrote past the terminator";
    }
}

// The maximum counts sign, digits and point together. 3.14159 with three decimals would be
// "3.141", and a maximum of 4 leaves "3.14". The point appears whenever there is room for it.
TEST(NumberTextTest, FloatToTextTruncates)
{
    struct Case {
        float value;
        int32_t decimals;
        uint32_t maximum;
        const char* expected;
    } cases[] = {
        {2.5f, 1, 999, "2.5"},
        {-0.25f, 2, 999, "-0.25"},
        {7.0f, 0, 999, "7."},       // the point even without decimals
        {1.99f, 1, 999, "1.9"},     // cut off, not rounded
        {3.14159f, 3, 4, "3.14"},   // decimals stop at the maximum
        {12.5f, 2, 3, "12."},       // cut short right behind the point
        {12.5f, 2, 2, "12"},
        {-3.5f, 1, 2, "-3"},
        {0.0f, 2, 999, "0.00"},
        {5e9f, 0, 999, "2147483647."}, // held at the 32-bit range
    };
    for (const Case& c : cases) {
        char buffer[32];
        uint32_t length = 99;
        FloatToText(c.value, c.decimals, buffer, &length, c.maximum);
        EXPECT_STREQ(buffer, c.expected) << c.value << " decimals " << c.decimals << " max " << c.maximum;
        EXPECT_EQ(length, std::strlen(c.expected));
    }
}

// Groups of three are counted from the right and the sign stays outside them, so -999 gets no
// comma while -1000 becomes "-1,000".
TEST(NumberTextTest, GroupedText)
{
    struct Case {
        int32_t value;
        const char* expected;
    } cases[] = {
        {999, "999"},
        {-999, "-999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-1234567, "-1,234,567"},
        {100000, "100,000"},
        {0, "0"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        // The longest text is that of INT_MIN: a sign, ten digits and three commas, 14 characters.
        char buffer[kGroupedTextMax];
        uint32_t length = 0;
        IntToTextGrouped(c.value, buffer, &length);
        // Built from the reported length, so a wrong length fails even if the characters are
        // right.
        EXPECT_EQ(std::string(buffer, length), c.expected) << c.value;
    }
}

// Commas are skipped wherever they stand, but a minus counts only in front and needs a digit after
// it. 4294967297 is 2^32 + 1, which wraps to 1.
TEST(NumberTextTest, ParseInt)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"1,000", true, 1000},
        {"12a", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"-42", true, -42},
        {",5,", true, 5},
        {"4-2", false, 0},
        {" 1", false, 0},
        {"4294967297", true, 1},   // 32-bit arithmetic wraps round
    };
    for (const Case& c : cases) {
        // Starts at 77 so the rows that fail prove that 0 was written, not left over.
        int32_t value = 77;
        EXPECT_EQ(ParseInt(c.text, static_cast<uint32_t>(std::strlen(c.text)), &value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

// In "1.2,5" the digits gather to 125 and three bytes follow the point, giving 125 / 1000 = 0.125.
// A comma before the point is skipped without dividing, so "1,000.5" stays 1000.5.
TEST(NumberTextTest, ParseFloat)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"3.25", true, 3.25f},
        {"-0.5", true, -0.5f},
        {"1,000.5", true, 1000.5f},
        {"2.x", false, 0.0f},
        {"7", true, 7.0f},
        {"", false, 0.0f},
        {"1.2,5", true, 1.25f / 10.0f}, // every byte after the point divides, the comma too
    };
    for (const Case& c : cases) {
        float value = 77.0f;
        EXPECT_EQ(ParseFloat(c.text, static_cast<uint32_t>(std::strlen(c.text)), &value), c.ok) << '"' << c.text << '"';
        // Compared with a small tolerance, as tenths have no exact binary form.
        EXPECT_FLOAT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(NumberTextTest, StringNumberMethods)
{
    String s;
    s.SetInt(-42);
    EXPECT_STREQ(s.CStr(), "-42");
    int32_t i = 5;
    EXPECT_TRUE(s.ToInt(i));
    EXPECT_EQ(i, -42);
    s.SetFloat(2.5f, 2);
    EXPECT_STREQ(s.CStr(), "2.50");
    float f = 0;
    EXPECT_TRUE(s.ToFloat(f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    s.SetIntGrouped(-1234567);
    EXPECT_STREQ(s.CStr(), "-1,234,567");
    EXPECT_EQ(s.Length(), 10u);
    // ToInt reads back the grouped text, commas included.
    EXPECT_TRUE(s.ToInt(i));
    EXPECT_EQ(i, -1234567);
    s = "12a";
    // Failure overwrites the earlier -1234567 with 0.
    EXPECT_FALSE(s.ToInt(i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(s.ToFloat(f));
    EXPECT_EQ(f, 0.0f);
}

// A caret followed by the given character is replaced wherever it occurs, and the return value is
// the number of replacements.
TEST(NumberTextTest, StringSubstitutesNumbers)
{
    String s("Player^0.dat");
    EXPECT_EQ(s.SubstituteInt(12, '0'), 1);
    EXPECT_STREQ(s.CStr(), "Player12.dat");
    s = "^0 / ^0";
    EXPECT_EQ(s.SubstituteInt(-7, '0'), 2);
    EXPECT_STREQ(s.CStr(), "-7 / -7");
    s = "speed ^0";
    // The float goes in with one decimal, cut off: 2.56 becomes "2.5".
    EXPECT_EQ(s.SubstituteFloat(2.56f, '0'), 1);
    EXPECT_STREQ(s.CStr(), "speed 2.5");
}

} // namespace
