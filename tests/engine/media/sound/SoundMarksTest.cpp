#include "engine/core/Random.h"
#include "engine/media/sound/SoundMarks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

enum Form { kNoMark, kVolume, kPan };

struct MarkCase {
    const char* name;
    Form form;       // what the name's form alone says
    bool parses;     // the value can be read
    int16_t value;   // the value, or the default out value when it cannot
};

const MarkCase kMarkCases[] = {
    {"VOL:", kNoMark, false, 100},       // 4 characters: no mark at all
    {"VOL", kNoMark, false, 100},
    {"Intro", kNoMark, false, 100},
    {"VOL: ", kVolume, false, 100},      // blank only: not applied
    {"VOL:\t \r", kVolume, false, 100},
    {"VOLUME:70", kVolume, true, 70},
    {"VOLUME: 70", kVolume, true, 70},
    {"vol:5x", kVolume, true, 5},
    {"vol: 80", kVolume, true, 80},
    {"VOL80", kVolume, false, 100},      // no colon
    {"Volcano", kVolume, false, 100},
    {"VOL:x5", kVolume, false, 100},
    {"VOL:250", kVolume, true, 100},     // held to 0..100
    {"PAN:7", kPan, true, 7},            // the shortest pan mark
    {"PAN:30", kPan, true, 30},
    {"pan:-40", kPan, true, -40},
    {"PAN:-300", kPan, true, -100},      // held to -100..100
    {"PAN:500|900", kPan, true, 100},
    {"PAN: x", kPan, false, 0},
    {"Panorama", kPan, false, 0},
};

TEST(SoundMarksTest, GrammarTable)
{
    MersenneTwister random;
    for (const MarkCase& c : kMarkCases) {
        SCOPED_TRACE(c.name);
        uint32_t length = static_cast<uint32_t>(std::strlen(c.name));
        EXPECT_EQ(ParseVolumeMark(c.name, length, nullptr), c.form == kVolume);
        EXPECT_EQ(ParsePanMark(c.name, length, nullptr, random), c.form == kPan);
        if (c.form == kNoMark)
            continue;
        int16_t value = 12345;
        bool parsed = c.form == kVolume ? ParseVolumeMark(c.name, length, &value)
                                        : ParsePanMark(c.name, length, &value, random);
        EXPECT_EQ(parsed, c.parses);
        EXPECT_EQ(value, c.value);
    }
}

TEST(SoundMarksTest, PanRangeIsDrawnAnewWithinItsBoundsEitherWayRound)
{
    MersenneTwister random;
    for (const char* name : {"PAN:-20|20", "PAN: -20 20", "PAN:20|-20"}) {
        bool seen[41] = {};
        for (int i = 0; i < 2000; ++i) {
            int16_t pan = 0;
            ASSERT_TRUE(ParsePanMark(name, static_cast<uint32_t>(std::strlen(name)), &pan, random));
            ASSERT_GE(pan, -20);
            ASSERT_LE(pan, 20);
            seen[pan + 20] = true;
        }
        for (bool s : seen)
            EXPECT_TRUE(s) << name;
    }
}

// Pan ranges are parsed on the sound timer thread; they once drew from the game's
// own generator, which belongs to the main thread.
TEST(SoundMarksTest, PanRangeLeavesTheGameGeneratorAlone)
{
    MersenneTwister before = GameRandom();
    MersenneTwister sounds(99);
    int16_t pan = 0;
    ASSERT_TRUE(ParsePanMark("PAN:-50|50", 10, &pan, sounds));
    EXPECT_EQ(GameRandom().Next(), before.Next());
}

TEST(SoundMarksTest, MarkerTableParsesAndStopsAtTheChunkEnd)
{
    std::vector<SoundMarkerTable::Record> records = {{3, 10, "Intro"}, {4, 20, "VOL:80"}, {5, 30, "PAN:-20"}};
    std::vector<uint8_t> chunk = SoundMarkerTable::Serialize(records);
    SoundMarkerTable table;
    table.Parse(chunk.data(), static_cast<uint32_t>(chunk.size()));
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Records()[2].name, "PAN:-20");
    uint32_t frame = 0;
    EXPECT_TRUE(table.FindName("intro", &frame));
    EXPECT_EQ(frame, 10u);
    // A count larger than the records, and a cut name: the walk stops at the end.
    chunk[1] = 200;
    table.Parse(chunk.data(), static_cast<uint32_t>(chunk.size()) - 3);
    EXPECT_EQ(table.Count(), 2);
}

TEST(SoundMarksTest, ExtendedRateReadsAnyRateExactly)
{
    for (uint32_t rate : {8000u, 11025u, 16000u, 22050u, 32000u, 44100u, 48000u}) {
        uint8_t bytes[10];
        WriteExtendedRate(bytes, rate);
        EXPECT_EQ(ReadExtendedRate(bytes), rate);
    }
    // 16,000 Hz has the exponent 0x400C, like 11,025 Hz: the old rule, reading that
    // byte alone, played it at 11,025 Hz.
    uint8_t bytes[10];
    WriteExtendedRate(bytes, 16000);
    EXPECT_EQ(bytes[1], 12);
    uint8_t zero[10] = {};
    EXPECT_EQ(ReadExtendedRate(zero), 0u);
}

} // namespace
