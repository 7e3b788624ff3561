/*
 * Checks the random generator, the CRC-32 checksum and the angle between two points. The generator
 * is compared draw by draw with the standard library's Mersenne Twister, loaded with the same
 * starting state because the seeding differs. Draws from a range use a shared generator, so
 * RandomSeed has to come first and the order of calls matters. Angles come from a table indexed by
 * the offset after its larger part is scaled to 30.
 */
#include "engine/core/Crc32.h"
#include "engine/core/DirectionAngle.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// std::mt19937 with its state loaded from our seeding: its next draw regenerates the
// whole state, exactly as ours does after a seed.
std::mt19937 ReferenceGenerator(uint32_t seed)
{
    uint32_t state[MersenneTwister::kStateWords];
    MersenneTwister::SeededState(seed, state);
    std::stringstream text;
    // std::mt19937 reads its state from a stream as numbers separated by spaces, which gets round
    // its own seeding.
    for (uint32_t word : state)
        text << word << ' ';
    std::mt19937 reference;
    text >> reference;
    return reference;
}

TEST(RandomTest, MatchesReferenceGeneratorAcrossRegenerations)
{
    for (uint32_t seed : {4357u, 4356u, 0u, 0xFFFFFFFFu}) {
        MersenneTwister ours(seed);
        std::mt19937 reference = ReferenceGenerator(seed);
        // The state has 624 words, so 2000 draws use it up three times and go on into a fourth.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(ours.Next(), reference()) << "seed " << seed << " draw " << i;
    }
}

TEST(RandomTest, SeedZeroAndOneGiveTheSameSequence)
{
    // Word 0 is seed | 1.
    MersenneTwister a(0), b(1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.Next(), b.Next());
}

TEST(RandomTest, ReseedRepeatsTheSequence)
{
    MersenneTwister g(4357);
    EXPECT_EQ(g.FirstSeed(), 4357u);
    uint32_t first[5];
    for (uint32_t& v : first)
        v = g.Next();
    // Other draws from another seed lie in between, so the last seeding has to replace the whole
    // state to repeat the sequence.
    g.Seed(99);
    g.Next();
    g.Seed(4357);
    for (uint32_t v : first)
        EXPECT_EQ(g.Next(), v);
    EXPECT_EQ(g.FirstSeed(), 4357u);
}

TEST(RandomTest, RandomInRangeBounds)
{
    // Both generators start from the same seed, so one extra or missing draw would put them out of
    // step.
    RandomSeed(4357);
    std::mt19937 reference = ReferenceGenerator(4357);
    // lo == hi draws nothing: the next value still matches the reference's first.
    EXPECT_EQ(RandomInRange(5, 5), 5);
    EXPECT_EQ(RandomInRange(-8, -8), -8);
    // A draw is the raw 32-bit value modulo the width of the range, added to lo.
    EXPECT_EQ(static_cast<uint32_t>(RandomInRange(0, 1 << 30)), reference() % (1u << 30));

    // The low end can come up and the high end can't: {10, 13} gives 10, 11 or 12. The last case
    // has a width of 2^32 - 1, more than an int32_t can hold.
    struct Case {
        int32_t lo, hi;
    } cases[] = {{0, 1}, {-3, 3}, {10, 13}, {-2147483647 - 1, 2147483647}};
    for (const Case& c : cases) {
        bool sawLo = false, sawTop = false;
        for (int i = 0; i < 2000; ++i) {
            int32_t v = RandomInRange(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            sawLo |= v == c.lo;
            sawTop |= v == c.hi - 1;
        }
        // Subtracted in 64 bits because the widest case would overflow. Both ends can be expected
        // to turn up only when the range is narrow.
        if (int64_t(c.hi) - c.lo < 100) {
            EXPECT_TRUE(sawLo) << c.lo;
            EXPECT_TRUE(sawTop) << c.hi;
        }
    }
}

TEST(Crc32Test, CheckValues)
{
    struct Case {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0},
        {"abc", 0x352441C2u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crc32(c.text, std::char_traits<char>::length(c.text)), c.crc) << c.text;
    // The third byte changes the result although a zero byte precedes it, so the length decides
    // where the data ends.
    const uint8_t high[] = {0xFF, 0x00, 0x80};
    EXPECT_NE(Crc32(high, 3), Crc32(high, 2));
}

// Entries are radians, the angle whose tangent is r over c, signs included: (1, 1) is an eighth of
// a turn and (0, -1) a half.
TEST(DirectionAngleTest, TableEntries)
{
    struct Case {
        int r, c;
        double angle;
    } cases[] = {
        {0, 0, 0.0}, {1, 0, 1.5708}, {1, 1, 0.7854}, {0, -1, 3.14159}, {30, 1, 1.53748}, {30, 10, 1.24905},
        {-30, 0, -1.5708},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AngleTableEntry(c.r, c.c), c.angle) << c.r << "," << c.c;
}

// Degrees run clockwise from straight up, with y growing downward. For (103, 101) the offset (3,
// 1) scales to (30, 10), whose entry 1.24905 is 71.565 degrees, and 180 - 71.565 = 108.435.
TEST(DirectionAngleTest, Examples)
{
    struct Case {
        Point a;
        float degrees;
    } cases[] = {
        {{110, 100}, 89.9998f},  // right
        {{100, 110}, 180.0f},    // below
        {{90, 100}, 270.0002f},  // left
        {{100, 90}, 0.0002f},    // above
        {{103, 101}, 108.43f},   // scaled to (30, 10)
        {{101, 103}, 161.565f},
    };
    const Point b{100, 100};
    for (const Case& c : cases)
        EXPECT_NEAR(DirectionAngle(c.a, b), c.degrees, 0.005f) << c.a.x << "," << c.a.y;
    // Equal points have no direction, and the answer lies far outside 0 to 360.
    EXPECT_EQ(DirectionAngle(b, b), 32768.0f);
    EXPECT_EQ(DirectionAngle({-32768, 7}, {-32768, 7}), kNoDirection);
}

TEST(DirectionAngleTest, HalvesRoundTowardZero)
{
    // (15, 60) scales to exactly (7.5, 30): 7.5 goes to 7, not 8.
    EXPECT_DOUBLE_EQ(LookupAngle(15, 60), AngleTableEntry(7, 30));
    EXPECT_DOUBLE_EQ(LookupAngle(-15, 60), AngleTableEntry(-7, 30));
    // 17 * 30 / 60 is 8.5 and goes to 8, while -16 scales to exactly -8.
    EXPECT_DOUBLE_EQ(LookupAngle(17, 60), AngleTableEntry(8, 30));
    EXPECT_DOUBLE_EQ(LookupAngle(-16, 60), AngleTableEntry(-8, 30));
    // Far vectors: the larger component becomes 30.
    EXPECT_DOUBLE_EQ(LookupAngle(30000, -2), AngleTableEntry(30, 0));
}

} // namespace
