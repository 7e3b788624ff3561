#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncodingTest, RoundTripsEveryByte)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(all)), all);
}

TEST(TextEncodingTest, KnownCharacters)
{
    EXPECT_EQ(platform::Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");   // euro sign
    EXPECT_EQ(platform::Cp1252ToUtf8("\xE9"), "\xC3\xA9");       // e acute
    EXPECT_EQ(platform::Utf8ToCp1252("\xC5\x93"), "\x9C");       // oe ligature
    EXPECT_EQ(platform::Utf8ToCp1252("\xE4\xB8\xAD"), "?");      // not in the code page
    EXPECT_EQ(platform::Utf8ToCp1252("a\xC3"), "a?");            // cut-off sequence
}

// Folder names in other scripts used to become "?" on their way into the engine, so
// that a home folder "/home/дмитрий" could not be opened again.
TEST(TextEncodingTest, EscapedNamesComeBackUnchanged)
{
    const std::string names[] = {
        "/home/\xD0\xB4\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9/",  // Cyrillic
        "/srv/\xE6\x95\xB0\xE6\x8D\xAE/Data",                                     // Chinese
        "caf\xC3\xA9 \xE2\x82\xAC",                                             // in the code page
        "\xC2\x81 \xF0\x9F\x8E\xB2",                                           // U+0081, a four-byte character
    };
    for (const std::string& name : names)
        EXPECT_EQ(platform::Cp1252ToUtf8(platform::Utf8ToCp1252Escaped(name)), name) << name;
    EXPECT_EQ(platform::Utf8ToCp1252Escaped("caf\xC3\xA9"), "caf\xE9") << "what the code page holds stays as it is";
    EXPECT_EQ(platform::Utf8ToCp1252Escaped("\xD0\xB4"), "\x81" "000434");
    EXPECT_EQ(platform::Cp1252ToUtf8("\x81" "00043g"), "\xC2\x81" "00043g") << "not an escape";
    EXPECT_EQ(platform::Cp1252ToUtf8("\x81" "110000"), "\xC2\x81" "110000") << "beyond Unicode";
    EXPECT_FALSE(platform::FitsCp1252("\xD0\xB4"));
    EXPECT_TRUE(platform::FitsCp1252("caf\xC3\xA9"));
}

TEST(TextEncodingTest, NamesCompareWithoutLetterCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Click.WAV", "click.wav", true},
        {"\xC3\x9C" "ber", "\xC3\xBC" "BER", true},             // U with diaeresis
        {"\xC5\x92\xC5\xA0\xC5\xBD\xC5\xB8", "\xC5\x93\xC5\xA1\xC5\xBE\xC3\xBF", true},  // OE, S, Z caron, Y diaeresis
        {"\xC3\x97", "\xC3\xB7", false},                         // multiplication and division signs
        {"\xC3\xA9", "e", false},                                  // accents count
        {"\xCE\xA9", "\xCF\x89", false},                         // omega: not a Windows-1252 letter
        {"a\xFF", "A\xFE", false},                                 // malformed bytes equal only themselves
        {"a\xFF", "A\xFF", true},
        {"ab", "abc", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Utf8NamesEqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(platform::Utf8NamesEqualNoCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

} // namespace
