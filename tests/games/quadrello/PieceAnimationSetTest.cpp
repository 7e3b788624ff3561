/*
 * Feeds short texts to the frame range parser and printf-like patterns to the name formatter, and
 * compares what comes back with tables of expected results. Each test walks its cases and puts the
 * case's name or pattern into any failure message. No game content is loaded, so the inputs stand
 * here in full.
 */
#include "games/quadrello/PieceAnimationSet.h"

#include "engine/core/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies just the first length entries, so anything behind them in the frame table is not
// compared. An empty result means a length of 0.
std::vector<int16_t> Frames(const PieceAnimationSet::Sequence& s)
{
    return std::vector<int16_t>(s.frames.begin(), s.frames.begin() + s.length);
}

TEST(PieceAnimationSetTest, FrameRanges)
{
    // Frames 0 to 126 and the closing -1 make 128 entries, the most that must fit. The case
    // "0>127, -1" would need 129 and is refused.
    std::vector<int16_t> upTo127;
    for (int16_t f = 0; f <= 126; ++f)
        upTo127.push_back(f);
    upTo127.push_back(-1);
    struct Case {
        const char* name;
        std::string text;
        int32_t lastFrame;
        ErrorCode expected;
        std::vector<int16_t> frames;
    };
    const Case cases[] = {
        {"up, single and down", "0>3, 5, 2>0, -1", 10, kNoError, {0, 1, 2, 3, 5, 2, 1, 0, -1}},
        {"clamped to the last frame", "0>20, 9, -1", 4, kNoError, {0, 1, 2, 3, 4, 4, -1}},
        {"backwards and clamped", "9>6, -1", 7, kNoError, {7, 6, -1}},
        {"ends after the first -1", "1, -1, 2, 3", 5, kNoError, {1, -1}},
        {"without an animation every range ends it", "4>6, 1", -1, kNoError, {-1}},
        {"without an end", "1>2", 5, kNoError, {1, 2}},
        {"exactly the table", "0>126, -1", 200, kNoError, upTo127},
        {"one frame past the table", "0>127, -1", 200, kErrBufferTooSmall, {}},
        {"ranges adding up past the table", "0>100, 100>50, -1", 200, kErrBufferTooSmall, {}},
        {"a frame below -1", "1, -3, -1", 5, kErrSyntax, {}},
        {"a range down to -1", "2>-1", 5, kErrSyntax, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tokenizer reader(c.text.data(), static_cast<uint32_t>(c.text.size()));
        PieceAnimationSet::Sequence sequence;
        // A leftover length shows that the parser starts afresh: a success must not append behind
        // three old entries, and a failure must leave 0.
        sequence.length = 3;
        EXPECT_EQ(ReadFrameRanges(reader, c.lastFrame, sequence), c.expected);
        EXPECT_EQ(Frames(sequence), c.frames);
        EXPECT_EQ(sequence.playMode, 2);
    }
}

TEST(PieceAnimationSetTest, DirectionNames)
{
    struct Case {
        const char* pattern;
        bool ok;
        const char* name;
    };
    // A pattern needs exactly one decimal conversion, with optional flags and width; "%%" is plain
    // text and does not count as one.
    const Case cases[] = {
        {"HO_ogre_stand_%d.amc", true, "HO_ogre_stand_3.amc"},
        {"HO_worm_%02d.amc", true, "HO_worm_03.amc"},
        {"w%-3i|", true, "w3  |"},
        {"w%3u", true, "w  3"},
        {"100%%_%d", true, "100%_3"},
        {"plain", false, ""},
        {"%d%d", false, ""},
        {"%s", false, ""},
        {"%n", false, ""},
        {"%x", false, ""},
        {"%100d", false, ""},
        {"%", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        char out[64] = {};
        EXPECT_EQ(FormatDirectionName(c.pattern, 3, out, sizeof out), c.ok);
        if (c.ok) {
            EXPECT_STREQ(out, c.name);
        }
    }
    // "abcde3" takes six characters and its terminator a seventh, so it is refused; "abcd3" fills
    // the six bytes exactly.
    char small[6];
    EXPECT_FALSE(FormatDirectionName("abcde%d", 3, small, sizeof small)) << "a name that does not fit";
    EXPECT_TRUE(FormatDirectionName("abcd%d", 3, small, sizeof small));
}

} // namespace
