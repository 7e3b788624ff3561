/*
 * Checks the credits roll in two ways: by ticking whole rolls to follow their length, page turns
 * and start height, and by calling the static fade and line layout functions with chosen values.
 * The fixture supplies page lists and pages as string list blocks, and three block fonts with
 * letters 10 pixels wide, so every position can be worked out by hand. A list names the pages, and
 * each page line starts with a style digit and a format character.
 */
#include "shell/scenes/CreditsRoll.h"

#include "engine/core/StringList.h"
#include "support/BlockFont.h"
#include "engine/media/graphics/ImageArchiveTest.h"
#include "shell/app/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes each entry in quotes with a carriage return after it and compiles the text into the block
// form the archive holds.
std::string StringListBlock(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& e : entries)
        text += "\"" + e + "\"\r";
    std::vector<uint8_t> block;
    CompileStringListBlock(text.data(), static_cast<uint32_t>(text.size()), block);
    return std::string(block.begin(), block.end());
}

// 460 pixels wide and 480 high. Centring, right alignment and stretching are all worked out from
// the edges 90 and 550.
const Rect kBounds(90, 0, 550, 480);

class CreditsRollTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        // Forty lines of style 2 at 21 pixels each make 840, well over the 480 of the box.
        std::vector<std::string> tall(40, "2!Name");
        ASSERT_NO_FATAL_FAILURE(UseArchive({
            {"STR#", "CR_FileList.str", StringListBlock({"CR_Page1.str"})},
            {"STR#", "Two.str", StringListBlock({"CR_Page1.str", "CR_Tall.str"})},
            {"STR#", "Missing.str", StringListBlock({"CR_Nowhere.str"})},
            {"STR#", "CR_Page1.str", StringListBlock({"1!a", "2!b", "3$"})},
            {"STR#", "CR_Tall.str", StringListBlock(tall)},
        }));
        app = std::make_unique<Application>();
        app->AddFont(BlockFont(62, 16).release());
        app->AddFont(BlockFont(63, 20).release());
        app->AddFont(BlockFont(64, 12).release());
        // Styles 1, 2 and 3 in this order. A line is one pixel higher than its font, giving 17, 21
        // and 13. The application owns the fonts, so these pointers end with it.
        fonts = {app->FindFont(62), app->FindFont(63), app->FindFont(64)};
    }
    void TearDown() override
    {
        app.reset();
        ImageArchiveTest::TearDown();
    }

    std::unique_ptr<Application> app;
    std::array<Font*, 3> fonts{};
};

TEST_F(CreditsRollTest, AOnePageRollLasts89Frames)
{
    CreditsRoll roll(kBounds, "CR_FileList.str");
    EXPECT_EQ(roll.PageCount(), 1);
    EXPECT_EQ(roll.TotalFrames(), 89);
    int32_t frames = 0;
    // The limit of 1000 only ends the loop if the roll never finishes; the count check then fails
    // instead of the test hanging.
    while (!roll.IsFinished() && frames < 1000) {
        roll.Tick();
        ++frames;
    }
    EXPECT_EQ(frames, 89);
    // At the end the frame stays on the page's last, 88, and doesn't wrap to 0, so the last page
    // remains the current one.
    EXPECT_EQ(roll.FrameInPage(), 88);
    EXPECT_EQ(roll.CurrentPage(), 0);
    // The roll stops counting at its total.
    roll.Tick();
    EXPECT_EQ(roll.RollCounter(), 89);
    EXPECT_EQ(roll.FrameInPage(), 88);
}

TEST_F(CreditsRollTest, TheFadeRampRisesHoldsAndFalls)
{
    // Frame f gives 1 + 4f, up to 25 at frame 6. Frame 7 goes straight to the full 32.
    const int32_t rising[] = {1, 5, 9, 13, 17, 21, 25};
    for (int32_t f = 0; f < 7; ++f)
        EXPECT_EQ(CreditsRoll::FadeLevel(f), rising[f]) << f;
    int32_t full = 0;
    for (int32_t f = 7; f <= 81; ++f)
        full += CreditsRoll::FadeLevel(f) == 32;
    EXPECT_EQ(full, 75);
    // Frame 82 is still full, then each frame takes off 4. The page ends at 8, not at 0.
    const int32_t falling[] = {32, 28, 24, 20, 16, 12, 8};
    for (int32_t f = 82; f <= 88; ++f)
        EXPECT_EQ(CreditsRoll::FadeLevel(f), falling[f - 82]) << f;
}

TEST_F(CreditsRollTest, PagesTurnAfter89FramesAndPlaceTheirTop)
{
    CreditsRoll roll(kBounds, "Two.str");
    EXPECT_EQ(roll.TotalFrames(), 178);
    // Lines of 17, 21 and 13: ((480 - 51) / 6) x 3.
    EXPECT_EQ(roll.TopOffset(), 213);
    for (int i = 0; i < 89; ++i)
        roll.Tick();
    EXPECT_EQ(roll.CurrentPage(), 1);
    EXPECT_EQ(roll.FrameInPage(), 0);
    // A page taller than the box starts at style 2's line height + 1.
    EXPECT_EQ(roll.TopOffset(), 21);
}

TEST_F(CreditsRollTest, APageThatCannotBeLoadedShowsNoLines)
{
    CreditsRoll roll(kBounds, "Missing.str");
    // The page still counts and keeps its 89 frames although it has no lines. A list that is
    // missing itself gives no pages, so that roll is finished before its first tick.
    EXPECT_EQ(roll.PageCount(), 1);
    EXPECT_TRUE(roll.PagePieces().empty());
    CreditsRoll none(kBounds, "NoSuchList.str");
    EXPECT_EQ(none.TotalFrames(), 0);
    EXPECT_TRUE(none.IsFinished());
}

TEST_F(CreditsRollTest, EachFormatLaysItsLineOut)
{
    using Pieces = std::vector<CreditsRoll::Piece>;
    Pieces dots = {{90, 112, "ab"}};
    // The dots fill the gap between the two texts, from x 110 to 520: 42 of them, the last ending
    // where "cd" starts.
    for (int32_t x = 110; x + 10 <= 530; x += 10)
        dots.push_back({x, 112, "."});
    dots.push_back({530, 112, "cd"});
    struct Case {
        const char* line;
        Pieces pieces;
        int32_t height;
    };
    // The top of 100 puts the text at y 112 in every style. Centred "abc" starts at 90 + (460 -
    // 30) / 2 = 305. An unknown format such as x sets the text at the left, while an unknown style
    // such as 9 gives no text and no height.
    const Case cases[] = {
        {"1!abc", {{305, 112, "abc"}}, 17},
        {"2^ab1cd2ef", {{90, 112, "ab"}, {310, 112, "cd"}, {530, 112, "ef"}}, 21},
        {"1-ab_cd", {{90, 112, "ab"}, {530, 112, "cd"}}, 17},
        {"1>ab_cd", dots, 17},
        {"1$", {}, 17},
        {"3$anything", {}, 13},
        // 440 free pixels over two characters: 220 after each.
        {"1*ab", {{90, 112, "a"}, {320, 112, "b"}}, 17},
        // 430 over three: 143 after each and the one left over after the third.
        {"1*abc", {{90, 112, "a"}, {243, 112, "b"}, {396, 112, "c"}}, 17},
        {"1xhello", {{90, 112, "hello"}}, 17},
        {"9!abc", {}, 0},
    };
    for (const Case& c : cases) {
        // No line has this height, so a layout that forgets to set it fails the check, also where
        // 0 is expected.
        int32_t height = -1;
        const Pieces pieces = CreditsRoll::LayoutLine(c.line, fonts, kBounds, 100, height);
        EXPECT_EQ(pieces, c.pieces) << c.line;
        EXPECT_EQ(height, c.height) << c.line;
    }
    // A long stretched line spreads over the whole 460 pixels: 20 characters take 200,
    // and 260 are shared out 13 after each.
    int32_t height = 0;
    const Pieces wide = CreditsRoll::LayoutLine("1*abcdefghijklmnopqrst", fonts, kBounds, 0, height);
    ASSERT_EQ(wide.size(), 20u);
    EXPECT_EQ(wide.back().x + 10 + 13, 550);
}

} // namespace
