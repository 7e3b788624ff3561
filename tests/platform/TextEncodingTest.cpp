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

} // namespace
