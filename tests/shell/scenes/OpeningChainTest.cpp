/*
 * Pins down three pieces of the opening: movie quality to file name, voice clip name to the next
 * cue, and the bob's offsets frame by frame. The first two are plain lookups, tried with inputs
 * inside and outside their tables. The bob keeps state between calls, so its test walks one whole
 * period.
 */
#include "shell/scenes/OpeningChain.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(OpeningChainTest, MovieByQuality)
{
    EXPECT_EQ(OpeningMovieFile(0), nullptr);
    EXPECT_STREQ(OpeningMovieFile(1), "Best.dat");
    EXPECT_STREQ(OpeningMovieFile(2), "Good.dat");
    EXPECT_STREQ(OpeningMovieFile(3), "Better.dat");
    EXPECT_EQ(OpeningMovieFile(4), nullptr);
    EXPECT_EQ(OpeningMovieFile(-1), nullptr);
}

TEST(OpeningChainTest, EveryStepOfTheVoiceChain)
{
    struct Case {
        const char* clip;
        OpeningCue cue;
    };
    // The rows vary letter case, extension and a trailing _b, so a clip is recognised in spite of
    // these. A cut-off name, an empty one and null give no cue.
    const Case cases[] = {
        {"MEOP002.afc", OpeningCue::kShopkeeperGestures},
        {"meop006", OpeningCue::kPresentStrip},
        {"MEOP008_b", OpeningCue::kHelperEnters},
        {"TvOp010.aif", OpeningCue::kShowMap},
        {"MEOP018", OpeningCue::kFinish},
        {"MEOP004", OpeningCue::kNothing},
        {"MEOP00", OpeningCue::kNothing},
        {"", OpeningCue::kNothing},
        {nullptr, OpeningCue::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip ? c.clip : "(null)");
        EXPECT_EQ(OpeningCueForClip(c.clip), c.cue);
    }
}

TEST(OpeningChainTest, TheBobIsAFigureOfEightBackHomeAfter45Frames)
{
    OpeningBob bob;
    int32_t x = 0;
    int32_t y = 0;
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int frame = 1; frame <= OpeningBob::kPeriod; ++frame) {
        // The last offset is read before Next replaces it. The summed differences must land on the
        // new offset, so offsets count from home and not from the previous frame.
        OpeningBob::Offset last = bob.LastOffset();
        OpeningBob::Offset next = bob.Next();
        x += next.dx - last.dx;
        y += next.dy - last.dy;
        EXPECT_EQ(x, next.dx);
        EXPECT_EQ(y, next.dy);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_EQ(bob.LastOffset(), (OpeningBob::Offset{0, 0}));
    EXPECT_EQ(maxX - minX, 6);  // cut toward zero: -3 .. 3
    EXPECT_EQ(maxY - minY, 14); // -7 .. 7
    OpeningBob::Offset first = bob.Next();
    EXPECT_EQ(first, (OpeningBob::Offset{1, 1}));
}

}  // namespace
