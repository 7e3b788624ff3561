/*
 * Tests the small helpers for strings, bytes, error codes and profile texts. Many of them work in
 * the caller's buffer, so the tests fill it with a known character first and check what lies at or
 * behind the end of the result. String resources are shared between tests and are cleared after
 * use. The last fixture moves the settings folder into a temporary one, so that the user's own
 * settings are neither read nor changed.
 */
#include "registration/core/Profile.h"
#include "registration/core/Utilities.h"

#include "platform/Settings.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(UtilitiesTest, GetCStringIndPicksLines)
{
    SetStringResource(100, "NUI\nx");
    SetStringResource(101, "one\ntwo\n");
    SetStringResource(102, std::string(300, 'w'));
    struct Case {
        int id;
        int line;
        std::string expected;
    } cases[] = {
        {100, 1, "NUI"},
        {100, 2, "x"},
        {100, 5, "x"},  // fewer pieces: the skipping stops at the last one
        {101, 3, ""},
        {101, 0, "one"},
        {102, 1, std::string(255, 'w')},
        {999, 1, ""},  // missing: a message, then an empty text
    };
    for (const Case& c : cases) {
        // Four bytes more than the function may use; the one directly behind its limit must still
        // be 'x' afterwards.
        char buffer[kLineBufferSize + 4];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetCStringInd(buffer, c.id, c.line), buffer);
        EXPECT_EQ(std::string(buffer), c.expected) << c.id << " line " << c.line;
        EXPECT_EQ(buffer[kLineBufferSize], 'x');
    }
    ClearStringResources();
}

TEST(UtilitiesTest, IndexInListIsExact)
{
    const char* words[] = {"LIST", "PAGE", "page", "FONT"};
    // "PAGE" and "page" are separate words, so case decides between 1 and 2. A count of zero or
    // below searches nothing and gives -1.
    EXPECT_EQ(IndexInList(words, 4, "PAGE"), 1);
    EXPECT_EQ(IndexInList(words, 4, "page"), 2);
    EXPECT_EQ(IndexInList(words, 4, "Font"), -1);
    EXPECT_EQ(IndexInList(words, 0, "LIST"), -1);
    EXPECT_EQ(IndexInList(words, -3, "LIST"), -1);
}

TEST(UtilitiesTest, TrimTrailingDropsLineBreaksAndBlanksButNotTabs)
{
    // Trimming goes backwards and ends at the first other character. In "text\t \r" the return and
    // the blank go, and the tab stops it.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"text \r\n", "text"},
        {"text\t", "text\t"},
        {"text\t \r", "text\t"},
        {"  \r\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_STREQ(TrimTrailing(buffer), c.expected) << c.text;
    }
}

TEST(UtilitiesTest, UnescapeHexDecodesEscapesInPlace)
{
    // An escape is a backslash, an x or X, and up to two characters. "\x41B" therefore gives "AB",
    // not a longer number. In "\\x41" the first backslash is followed by another one and stays,
    // while the second starts the escape, giving "\A".
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"A\\x41B", "AAB"},
        {"C:\\dir", "C:\\dir"},
        {"\\X7e\\x7E", "~~"},
        {"\\x4G!", "\x04!"},           // reading stops at a non-digit; both characters are taken
        {"\\xZZ", std::string(1, '\0')},  // no digit gives 0
        {"end\\x4", "end\x04"},        // at the end only the characters there are
        {"end\\x", std::string("end\0", 4)},
        {"\\", "\\"},
        {"\\\\x41", "\\A"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, 'z', sizeof buffer);
        std::strcpy(buffer, c.text);
        // Decoded text may contain zero bytes, so its length comes back through count; strlen
        // would stop early at "\xZZ" or "end\x".
        int count = -1;
        UnescapeHex(buffer, &count);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), c.expected) << c.text;
        EXPECT_EQ(buffer[count], '\0') << c.text;
    }
    char path[] = "C:\\dir";
    int count = 0;
    UnescapeHex(path, &count);
    EXPECT_EQ(count, 6);
}

TEST(UtilitiesTest, SwapsReverseBytesInPlace)
{
    uint8_t four[] = {0x00, 0x00, 0x00, 0x10};
    SwapLong(four);
    EXPECT_EQ(four[0], 0x10);
    EXPECT_EQ(four[3], 0x00);
    uint8_t two[] = {0x12, 0x34};
    SwapShort(two);
    EXPECT_EQ(two[0], 0x34);
    EXPECT_EQ(two[1], 0x12);
}

TEST(UtilitiesTest, ErrorBoxAnswersTheCodeItShows)
{
    EXPECT_EQ(ErrorBox(2), 2);
    // Code 0 stands for the current errno, while any other code is shown and returned as it was
    // passed.
    errno = 13;
    EXPECT_EQ(ErrorBox(0), 13);
}

TEST(UtilitiesTest, RenameEntryGoesAfterTheSectionsLastEntry)
{
    // The new line goes directly behind the last entry of [rename], before the empty line that
    // separates the next section. If the text does not end with a line break, one is added first
    // so that the entry does not run into the last line. The new line ends in "\r\n" even where
    // the rest of the text has line feeds alone.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"entry, empty line and another section",
         "[rename]\r\nNUL=C:\\OLD.EXE\r\n\r\n[other]\r\nkey=1\r\n",
         "[rename]\r\nNUL=C:\\OLD.EXE\r\nNUL=C:\\WINDOWS\\DWEN.EXE\r\n\r\n[other]\r\nkey=1\r\n"},
        {"no rename section", "[other]\r\nkey=1\r\n",
         "[other]\r\nkey=1\r\n[rename]\r\nNUL=C:\\WINDOWS\\DWEN.EXE\r\n"},
        {"no rename section, no final line break", "[other]",
         "[other]\r\n[rename]\r\nNUL=C:\\WINDOWS\\DWEN.EXE\r\n"},
        {"empty file", "", "[rename]\r\nNUL=C:\\WINDOWS\\DWEN.EXE\r\n"},
        {"section last, entry without line break", "[rename]\r\nNUL=A",
         "[rename]\r\nNUL=A\r\nNUL=C:\\WINDOWS\\DWEN.EXE\r\n"},
        {"empty section followed by another", "[rename]\r\n[next]\r\n",
         "[rename]\r\nNUL=C:\\WINDOWS\\DWEN.EXE\r\n[next]\r\n"},
        {"line feeds only", "[rename]\nNUL=A\n[x]\n", "[rename]\nNUL=A\nNUL=C:\\WINDOWS\\DWEN.EXE\r\n[x]\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddRenameEntry(c.text, "C:\\WINDOWS\\DWEN.EXE"), c.expected) << c.name;
}

class DeleteSelfTest : public TempFolderTest {
protected:
    DeleteSelfTest() : TempFolderTest("zm-deleteself-") {}
    void SetUp() override
    {
        // The base has to run first because it provides the folder used below, and if it fails the
        // variable is left alone.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }

    // Built with the fixture, before SetUp changes the variable.
    SavedEnvironment environment{"XDG_CONFIG_HOME"};
};

TEST_F(DeleteSelfTest, RemovalAtTheEndIsOffUnlessSet)
{
    // No setting has been written yet, so this is the default. The stored "0" below must give the
    // same answer.
    EXPECT_FALSE(DeleteSelfAtRestart());
    ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, kProfileKey, "DeleteSelfOnExit", "0"),
              platform::SettingsResult::Ok);
    EXPECT_FALSE(DeleteSelfAtRestart());
}

} // namespace
