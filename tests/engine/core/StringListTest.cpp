/*
 * Checks the string list block from both ends: text compiled into bytes, and entries read back out
 * of a library. The fixture builds an archive with one good block, several damaged ones and one of
 * another type, adds it to a loader and publishes that loader through GetAppServices, where
 * StringList looks it up. A block is a little-endian 32-bit count, then one 32-bit offset per
 * entry counted from the start of the block, then the NUL-terminated texts.
 */
#include "ArchiveFixture.h"

#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/Loader.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "engine/core/SystemUtils.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Compile(const std::string& text)
{
    std::vector<uint8_t> block;
    CompileStringListBlock(text.data(), static_cast<uint32_t>(text.size()), block);
    return std::string(block.begin(), block.end());
}

TEST(CompileStringListTest, CommaFormAndLineFormGiveTheSameBlock)
{
    // Two entries put the first text at 4 + 2 x 4 = 12 (0x0c), and One with its NUL takes four
    // bytes, so Two starts at 16 (0x10). The explicit length of 20 is needed because the literal
    // holds NUL bytes.
    const std::string expected("\x02\0\0\0\x0c\0\0\0\x10\0\0\0One\0Two\0", 20);
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"commas", "\"One\", \"Two\""},
        {"commas over lines", "\"One\",\r\n\"Two\"\r\n"},
        {"lines", "\"One\"\r\"Two\"\r"},
        {"lines with CR LF", "\"One\"\r\n\"Two\"\r\n"},
        {"lines with comments", "\"One\" // first\r/* second */ \"Two\"\r"},
        {"pieces joined within an item", "\"O\" 'ne', \"Tw\"\r\n\"o\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compile(c.text), expected) << c.what;
}

TEST(CompileStringListTest, VerticalTabBecomesLineFeedAndEmptyItemsStay)
{
    std::string block = Compile("\"a\vb\", \"\", \"it's, fine\"");
    ASSERT_EQ(ReadLE32(reinterpret_cast<const uint8_t*>(block.data())), 3u);
    // Three entries make the header 4 + 3 x 4 = 16 bytes, so the texts start there. The empty item
    // is a lone NUL, and a comma inside quotes does not split its item.
    EXPECT_EQ(block.substr(16), std::string("a\nb\0\0it's, fine\0", 16));
    EXPECT_EQ(Compile(""), std::string("\0\0\0\0", 4));
    EXPECT_EQ(Compile("no quotes at all\r"), std::string("\0\0\0\0", 4));
}

class StringListTest : public ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        std::vector<uint8_t> block;
        std::string text = "\"First\", \"\", \"Last one\"";
        CompileStringListBlock(text.data(), static_cast<uint32_t>(text.size()), block);
        // Each of these blocks breaks one rule: a count of 0x0fffffff whose offsets cannot fit in
        // 10 bytes, an offset of 64 past the end, and a text that reaches the end of the block
        // with no NUL. Short.str is smaller than the count field itself.
        std::string damagedCount("\xff\xff\xff\x0f\x08\0\0\0x\0", 10);
        std::string damagedOffset("\x01\0\0\0\x40\0\0\0x\0", 10);
        std::string noTerminator("\x01\0\0\0\x08\0\0\0xy", 10);
        MakeArchive("s.dat", {{"STR#", "Three.str", std::string(block.begin(), block.end())},
                              {"STR#", "Count.str", damagedCount},
                              {"STR#", "Offset.str", damagedOffset},
                              {"STR#", "Open.str", noTerminator},
                              {"STR#", "Short.str", "\x01\0"},
                              {"TEXT", "Other.str", std::string("\x01\0\0\0\x08\0\0\0T\0", 10)}});
        library = std::make_unique<Library>(PathOf("s.dat").c_str());
        ASSERT_EQ(loader.AddLibrary(*library), kNoError);
        GetAppServices().loader = &loader;
    }
    void TearDown() override
    {
        // Cleared before the fixture's members are destroyed, so the global services do not keep a
        // pointer to a dead loader.
        GetAppServices().loader = nullptr;
        ArchiveFolderTest::TearDown();
    }
    std::unique_ptr<Library> library;  // outlives the loader, which closes it
    Loader loader;
};

TEST_F(StringListTest, EntriesByIndex)
{
    StringList list("three.STR");
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.Count(), 3u);
    String s;
    ASSERT_EQ(list.Get(2, s), kNoError);
    EXPECT_STREQ(s.CStr(), "Last one");
    EXPECT_EQ(list.Get(3, s), kErrStringIndex);
    EXPECT_TRUE(s.IsEmpty());

    char buffer[8];
    // Preset to a wrong value, so the 0 below proves that GetText writes the length.
    uint32_t length = 9;
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(list.GetText(1, buffer, sizeof buffer, &length), kNoError);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[0], '#') << "an empty entry copies nothing";
    ASSERT_EQ(list.GetText(0, buffer, sizeof buffer, &length), kNoError);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::string(buffer, 5), "First");
    // Eight bytes hold seven characters and the NUL, so the last letter of the entry is lost.
    ASSERT_EQ(list.GetCString(2, buffer, sizeof buffer), kNoError);
    EXPECT_STREQ(buffer, "Last on") << "cut to the buffer";
    ASSERT_EQ(list.GetCString(1, buffer, sizeof buffer), kNoError);
    EXPECT_STREQ(buffer, "");
    const char* entry = nullptr;
    ASSERT_EQ(list.GetEntry(0, entry), kNoError);
    EXPECT_STREQ(entry, "First");
    EXPECT_EQ(list.GetText(60000, buffer, sizeof buffer, &length), kErrStringIndex);

    StringList typed(MakeTypeCode("TEXT"), "Other.str");
    ASSERT_EQ(typed.Get(0, s), kNoError);
    EXPECT_STREQ(s.CStr(), "T");
}

TEST_F(StringListTest, MissingListAnswersTheLoadersErrorEachTime)
{
    StringList list("Missing.str");
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.Count(), 0u);
    String s("x");
    EXPECT_EQ(list.Get(0, s), kErrNoSuchEntry);
    EXPECT_TRUE(s.IsEmpty());
    char buffer[4] = "abc";
    EXPECT_EQ(list.GetCString(0, buffer, sizeof buffer), kErrNoSuchEntry);
    EXPECT_STREQ(buffer, "abc");
    // The same list asks for the loader again on the next call, so its error changes from a
    // missing entry to a missing library.
    GetAppServices().loader = nullptr;
    EXPECT_EQ(list.Get(0, s), kErrNoLibrary);
    StringList empty;
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.Get(0, s), kErrNoLibrary);
}

TEST_F(StringListTest, DamagedBlocksAreRefused)
{
    for (const char* name : {"Count.str", "Offset.str", "Open.str", "Short.str"}) {
        StringList list(name);
        String s;
        EXPECT_EQ(list.Get(0, s), kErrStringListDamaged) << name;
        EXPECT_EQ(list.Count(), 0u) << name;
    }
}

TEST_F(StringListTest, CompileToAFileReplacesIt)
{
    // These are 43 bytes against a block of 20: if the file were not cut, the old tail would show
    // up in the comparison.
    WriteBytes("out.str", "an older file that is longer than the block");
    File out(PathOf("out.str").c_str());
    std::string text = "\"One\"\r\n\"Two\"\r\n";
    ASSERT_EQ(CompileStringList(out, text.data(), static_cast<uint32_t>(text.size())), kNoError);
    EXPECT_EQ(ReadBytes("out.str"), std::string("\x02\0\0\0\x0c\0\0\0\x10\0\0\0One\0Two\0", 20));
}

TEST_F(StringListTest, FatalErrorFromList)
{
    testing::internal::CaptureStderr();
    ShowFatalErrorFromList("Three.str", 2);
    // An index past the end and a missing list both fall back to the default text, hence the
    // second search from first + 1 below.
    ShowFatalErrorFromList("Three.str", 9);
    ShowFatalErrorFromList("Missing.str", 0);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Last one\n"), std::string::npos) << shown;
    size_t first = shown.find(kFatalErrorText);
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_NE(shown.find(kFatalErrorText, first + 1), std::string::npos) << shown;
}

} // namespace
