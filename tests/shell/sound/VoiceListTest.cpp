/*
 * Feeds short texts to VoiceList and checks the voice names and captions it finds. Most tests pass
 * the text from memory through FromText. The last one stores it in a temporary library and has the
 * list fetch it by resource name through the application's loader.
 */
#include "shell/sound/VoiceList.h"

#include "engine/core/AppServices.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/TypeCode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

VoiceList FromText(const std::string& text)
{
    // Callers often pass a temporary string that is gone before they query the list, so the list
    // cannot rely on this buffer after construction.
    return VoiceList(text.data(), static_cast<uint32_t>(text.size()));
}

TEST(VoiceListTest, PairsWithQuotedCaptions)
{
    // Quotes keep blanks and commas inside a caption, while a single word needs none.
    VoiceList list = FromText("MEME012 \"Count the stars with me!\"\r\n"
                              "MEME013 Hello\r\n"
                              "MEME014 \"Two  spaces, and a comma\"\r\n");
    ASSERT_EQ(list.Count(), 3u);
    ASSERT_NE(list.Find("MEME012"), nullptr);
    EXPECT_STREQ(list.Find("MEME012")->CStr(), "Count the stars with me!");
    EXPECT_STREQ(list.Find("MEME013")->CStr(), "Hello");
    EXPECT_STREQ(list.Find("MEME014")->CStr(), "Two  spaces, and a comma");
}

TEST(VoiceListTest, LookUpIgnoresLetterCase)
{
    // Both names are the same once case is ignored, and the earlier entry wins.
    VoiceList list = FromText("MEME012 \"First\"\r\nmeme012 \"Second\"\r\n");
    ASSERT_NE(list.Find("meme012"), nullptr);
    EXPECT_STREQ(list.Find("meme012")->CStr(), "First");
    EXPECT_STREQ(list.Find("Meme012")->CStr(), "First");
    // The start of a name is no match, and a null name finds nothing.
    EXPECT_EQ(list.Find("MEME01"), nullptr);
    EXPECT_EQ(list.Find(nullptr), nullptr);
}

TEST(VoiceListTest, ReadingStopsAtAVoiceNameThatCannotBeRead)
{
    EXPECT_EQ(FromText("").Count(), 0u);
    EXPECT_EQ(FromText("A \"one\"\r\nB \"two\"\r\n\r\n").Count(), 2u);
    // A line of blanks where the third name should be.
    VoiceList list = FromText("A \"one\"\r\nB \"two\"\r\n,\r\nC \"three\"\r\n");
    EXPECT_EQ(list.Count(), 2u);
    // The lone comma counts as a blank, so no third name is read and the valid line after it is
    // never reached.
    EXPECT_EQ(list.Find("C"), nullptr);
}

TEST(VoiceListTest, ReadsTheVoiceResource)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zm-voices-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name from here on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path folder = pattern;
    Library library((folder / "Voices.dat").string().c_str());
    ASSERT_EQ(library.Create(0), 0);
    ASSERT_EQ(library.Open(), 0);
    const std::string text = "MEME012 \"Well done!\"\r\n";
    ASSERT_EQ(library.Add(MakeTypeCode("VLST"), "Voice.txt", static_cast<uint32_t>(text.size()), text.data()), 0);
    ASSERT_EQ(library.Close(), 0);
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(library), 0);
    // The list constructor that takes a name has no loader argument, so the loader must be
    // published before the lists are made.
    GetAppServices().loader = &loader;
    {
        VoiceList list("Voice.txt");
        ASSERT_EQ(list.Count(), 1u);
        EXPECT_STREQ(list.Find("meme012")->CStr(), "Well done!");
        // A missing resource leaves an empty list.
        VoiceList none("Missing.txt");
        EXPECT_EQ(none.Count(), 0u);
    }
    GetAppServices().loader = nullptr;
    // The library is detached from the loader before its file is deleted.
    loader.RemoveLibrary(library);
    std::filesystem::remove_all(folder);
}

} // namespace
