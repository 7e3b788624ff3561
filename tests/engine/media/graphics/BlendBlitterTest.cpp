/*
 * Tests the blitters that mix a picture into a 16-bit surface at a level from 0 to 32, one reading
 * run-length data and two reading raw 16-bit pixels. Run-length pixels are indexes, so the colour
 * tables must be set up before such a draw, while raw pixels carry their own colour. Expected
 * values are written out, computed with the single-pixel blend functions, or drawn by the standard
 * blitter. The last tests cover surfaces of other depths and how the current blend table is found.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/RleTestSource.h"
#include "engine/media/graphics/ScopedBlendTables.h"

#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Far larger than the surfaces used here, so this clip cuts nothing off.
constexpr Rect kEverywhere(-32000, -32000, 32000, 32000);

// One pixel of colour `picture` blended onto one of colour `dest` by the run-length
// blend blitter (as index 1 of the tables) and by the raw blend blitter of the format.
struct OnePixel {
    uint16_t rle;
    uint16_t raw;
};

// Makes the same mix twice: from a one-pixel run whose index 1 is looked up in the tables, and
// from a 16-bit source that holds the colour itself.
OnePixel BlendOnePixel(uint8_t greenBits, uint16_t dest, uint16_t picture, uint8_t level)
{
    OnePixel out{};
    ScopedBlendTables tables(greenBits);
    tables.Set(1, picture);
    RleTestSource rle(2, 1, {{0, 1, 255}});
    BufferSurface target(1, 1, 16, greenBits, false, false);
    target.Put(0, 0, dest);
    BlendBlitter blend;
    blend.SetLevel(level);
    // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and this
    // function has a result.
    EXPECT_TRUE(blend.DrawAt(&rle.source, 0, target.Target(), 0, 0, kEverywhere));
    out.rle = static_cast<uint16_t>(target.Get(0, 0));

    BufferSurface source(1, 1, 16, greenBits, false, false);
    source.Put(0, 0, picture);
    // The first draw changed this pixel, so the background is put back before the second.
    target.Put(0, 0, dest);
    RawBlend555Blitter raw555;
    RawBlend565Blitter raw565;
    raw555.SetLevel(level);
    raw565.SetLevel(level);
    // The cast gives both branches the common type Blitter, so the draw below is written once.
    Blitter& raw = greenBits == 6 ? static_cast<Blitter&>(raw565) : raw555;
    EXPECT_TRUE(raw.DrawAt(source.Source(), 0, target.Target(), 0, 0, kEverywhere));
    out.raw = static_cast<uint16_t>(target.Get(0, 0));
    return out;
}

// Each channel becomes (picture * level + dest * (32 - level)) / 32, rounded down. White on black
// at 16 gives 31 * 16 / 32 = 15.5, so 15; black on white at 1 gives 31 * 31 / 32, so 30.
TEST(BlendBlitterTest, LevelsMixEachChannel)
{
    // Green in 5-6-5 is mixed with five bits as well and then doubled: 63 counts as 31, which at
    // level 16 gives 15 and so 30, and at level 8 gives 7 and so 14. This is also why level 0
    // turns 63 into 62.
    struct Case {
        const char* name;
        uint8_t green;
        uint16_t dest, picture;
        uint8_t level;
        uint16_t expected;
    } const cases[] = {
        {"5-5-5 white on black at 16", 5, 0, 0x7FFF, 16, Rgb(5, 15, 15, 15)},
        {"5-5-5 white on black at 32", 5, 0, 0x7FFF, 32, 0x7FFF},
        {"5-5-5 white on black at 0", 5, 0, 0x7FFF, 0, 0},
        {"5-5-5 black on white at 1", 5, 0x7FFF, 0, 1, Rgb(5, 30, 30, 30)},
        {"5-6-5 white on black at 16", 6, 0, 0xFFFF, 16, Rgb(6, 15, 30, 15)},
        {"5-6-5 level 0 drops white's lowest green bit", 6, 0xFFFF, 0, 0, Rgb(6, 31, 62, 31)},
        {"5-6-5 green only", 6, 0, Rgb(6, 0, 63, 0), 8, Rgb(6, 0, 14, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePixel got = BlendOnePixel(c.green, c.dest, c.picture, c.level);
        EXPECT_EQ(got.rle, c.expected);
        EXPECT_EQ(got.raw, c.expected);
    }
    // At level 32 the run-length blend draws the exact table colour; the raw blend goes
    // through the spread form even then.
    OnePixel white565 = BlendOnePixel(6, 0, 0xFFFF, 32);
    EXPECT_EQ(white565.rle, 0xFFFF);
    EXPECT_EQ(white565.raw, Rgb(6, 31, 62, 31));
}

// Rows long enough for the eight-pixel steps and a remainder, plain and mirrored, in
// every pair of formats, against the spread-form blend of each pixel.
TEST(BlendBlitterTest, RawRowsMatchThePixelBlend)
{
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(11);
    // Two steps of eight pixels and a remainder of five.
    constexpr int32_t kWidth = 21;
    for (uint8_t sourceGreen : {5, 6}) {
        for (uint8_t destGreen : {5, 6}) {
            for (uint16_t flags : {uint16_t{0}, kBlitMirrorX}) {
                for (uint8_t level : {0, 1, 16, 31, 32}) {
                    SCOPED_TRACE(testing::Message() << int(sourceGreen) << " into " << int(destGreen) << " flags "
                                                    << flags << " level " << int(level));
                    BufferSurface source(kWidth, 1, 16, sourceGreen, false, false);
                    BufferSurface dest(kWidth, 1, 16, destGreen, false, false);
                    std::vector<uint16_t> before(kWidth);
                    for (int32_t x = 0; x < kWidth; ++x) {
                        // The cast keeps the low 16 bits, so a 5-5-5 pixel may be given with its
                        // unused top bit set.
                        source.Put(x, 0, static_cast<uint16_t>(random()));
                        // The draw overwrites the surface, and the expected mix needs the old
                        // pixel.
                        before[x] = static_cast<uint16_t>(random());
                        dest.Put(x, 0, before[x]);
                    }
                    RawBlend555Blitter raw555;
                    RawBlend565Blitter raw565;
                    raw555.SetLevel(level);
                    raw565.SetLevel(level);
                    Blitter& raw = sourceGreen == 6 ? static_cast<Blitter&>(raw565) : raw555;
                    ASSERT_TRUE(raw.DrawAt(source.Source(), flags, dest.Target(), 0, 0, kEverywhere));
                    for (int32_t x = 0; x < kWidth; ++x) {
                        // Mirrored, column 0 shows source column 20 and column 20 shows column 0.
                        const int32_t from = flags ? kWidth - 1 - x : x;
                        uint16_t picture = static_cast<uint16_t>(source.Get(from, 0));
                        // Brings the picture into the destination's format, in which the mix is
                        // made. From 5-5-5, red and green move up one bit and the new lowest green
                        // bit is 0, so 0x7FFF becomes 0xFFDF. From 5-6-5 they move down, and the
                        // mask drops the lowest green bit, which would otherwise land in blue.
                        if (sourceGreen == 5 && destGreen == 6)
                            picture = static_cast<uint16_t>(((picture & 0x7FE0) << 1) | (picture & 0x1F));
                        else if (sourceGreen == 6 && destGreen == 5)
                            picture = static_cast<uint16_t>(((picture >> 1) & 0x7FE0) | (picture & 0x1F));
                        EXPECT_EQ(dest.Get(x, 0), BlendSpread(SpreadColor(picture, destGreen), before[x], level,
                                                              destGreen))
                            << "column " << x;
                    }
                }
            }
        }
    }
}

// A row of 6 pixels of white index 1 on black: codes 79 (level 16 from here), a run of
// 3, 95 (level 32, no pixel), a run of 2, then 111 (level 16) with one pixel.
TEST(BlendBlitterTest, LevelCodesHoldForTheRestOfTheRow)
{
    ScopedBlendTables tables(5);
    tables.Set(1, 0x7FFF);
    // A run code is the length less one, followed by the index: 2, 1 is three pixels of index 1.
    RleTestSource rle(6, 6, {{79, 2, 1, 95, 1, 1, 111, 1, 255}});
    const uint16_t half = Rgb(5, 15, 15, 15);
    // The level in a code is scaled by the blitter's own. At 20, code 79 gives 20 * 16 / 32 = 10
    // and white becomes 31 * 10 / 32, so 9; code 95 gives the full 20 and so 19.
    struct Case {
        const char* name;
        uint8_t level;
        Rect clip;
        std::vector<uint16_t> expected;
    } const cases[] = {
        {"at level 32", 32, kEverywhere, {half, half, half, 0x7FFF, 0x7FFF, half}},
        {"at level 20, code 79 gives 10", 20, kEverywhere,
         {Rgb(5, 9, 9, 9), Rgb(5, 9, 9, 9), Rgb(5, 9, 9, 9), Rgb(5, 19, 19, 19), Rgb(5, 19, 19, 19), Rgb(5, 9, 9, 9)}},
        // The codes before the clip still set the level.
        {"clipped from column 4", 32, Rect(4, 0, 6, 1), {0, 0, 0, 0, 0x7FFF, half}},
    };
    // In the clipped case column 4 is the second pixel of the run after code 95. It comes out
    // white only if the codes are read from the start of the row, not just from the clip on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new target for each case, as the expected colours are mixed with black.
        BufferSurface target(6, 1, 16, 5, false, false);
        BlendBlitter blend;
        blend.SetLevel(c.level);
        ASSERT_TRUE(blend.DrawAt(&rle.source, 0, target.Target(), 0, 0, c.clip));
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(target.Get(x, 0), c.expected[static_cast<size_t>(x)]) << "column " << x;
    }
}

TEST(BlendBlitterTest, LevelThirtyTwoDrawsLikeTheStandardBlitterWithTransparency)
{
    ScopedBlendTables tables(6);
    RleTestSource rle(4, 12, {{2, 0, 131, 0, 5, 6, 7, 1, 9, 0, 3, 255}, {0, 4, 255}}, {2, 0});
    for (uint16_t mirror : {uint16_t{0}, kBlitMirrorX}) {
        SCOPED_TRACE(mirror ? "mirrored" : "plain");
        BufferSurface expected(14, 2, 16, 6, false, false);
        BufferSurface got(14, 2, 16, 6, false, false);
        for (int32_t y = 0; y < 2; ++y) {
            for (int32_t x = 0; x < 14; ++x) {
                // The background differs from column to column, so a transparent pixel that was
                // written or shifted would show.
                expected.Put(x, y, 0x1234 + x);
                got.Put(x, y, 0x1234 + x);
            }
        }
        StandardBlitter standard;
        ASSERT_TRUE(standard.DrawAt(&rle.source, kBlitKeyed | mirror, expected.Target(), 1, 0, kEverywhere));
        // Runs of index 0 stay transparent without the keyed flag.
        BlendBlitter blend;
        // No level is set here: the match with the standard blitter relies on a new blend blitter
        // starting at 32.
        ASSERT_TRUE(blend.DrawAt(&rle.source, mirror, got.Target(), 1, 0, kEverywhere));
        EXPECT_EQ(got.Bytes(), expected.Bytes());
    }
}

TEST(BlendBlitterTest, ScaledDrawsBlendToo)
{
    ScopedBlendTables tables(5);
    tables.Set(1, 0x7FFF);
    RleTestSource rle(2, 2, {{1, 1, 255}});
    BufferSurface target(4, 1, 16, 5, false, false);
    BlendBlitter blend;
    blend.SetLevel(16);
    Rect dest(0, 0, 4, 1);
    // Two pixels are stretched to four, and the loop below checks that each of the four was
    // blended.
    ASSERT_TRUE(blend.DrawScaled(&rle.source, 0, target.Target(), dest, dest, dest, Rect(0, 0, 2, 1), Point()));
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(target.Get(x, 0), Rgb(5, 15, 15, 15)) << x;
}

TEST(BlendBlitterTest, OtherDepthsDrawWithoutBlending)
{
    ScopedBlendTables tables(5);
    RleTestSource rle(2, 2, {{1, 7, 255}});
    BufferSurface eight(2, 1, 8, 5, false, false);
    BlendBlitter blend;
    blend.SetLevel(4);
    ASSERT_TRUE(blend.DrawAt(&rle.source, 0, eight.Target(), 0, 0, kEverywhere));
    // An 8-bit surface holds indexes, which cannot be mixed as colours, so 7 is written as it is.
    EXPECT_EQ(eight.Bytes(), (std::vector<uint8_t>{7, 7}));

    BufferSurface source(1, 1, 16, 5, false, false);
    source.Put(0, 0, 0x7FFF);
    BufferSurface wide(1, 1, 32, 5, false, false);
    RawBlend555Blitter raw;
    raw.SetLevel(4);
    ASSERT_TRUE(raw.DrawAt(source.Source(), 0, wide.Target(), 0, 0, kEverywhere));
    // The white is only widened to eight bits a channel. Had level 4 been applied over black,
    // about an eighth of it would be left.
    EXPECT_EQ(wide.Get(0, 0), 0x00FFFFFFu);
}

TEST(BlendBlitterTest, TheCurrentSlotGetsItsBlendTableOnce)
{
    PaletteTable table(4);
    // SetColorTable takes no arguments, so the palette table has to be reachable through the
    // application before it is called.
    SetAppPaletteTable(&table);
    std::vector<ColorEntry> entries(256);
    entries[1] = ColorEntry{255, 255, 255, 0};
    ASSERT_TRUE(table.SetPalette(2, 0, 256, entries.data()));
    table.Select(2);
    // Kept to compare with later, so that the test can tell the slot's existing table from a newly
    // built one.
    const uint32_t* built = table.GetPalette(2)->BlendTable();
    ASSERT_NE(built, nullptr);

    // With no blend table current, the slot is selected again and its table found.
    CurrentBlendTable = nullptr;
    BlendBlitter::SetColorTable();
    // The same address as before: the slot's table is used again, not built a second time.
    EXPECT_EQ(CurrentBlendTable, built);
    EXPECT_EQ(CurrentColorTable, table.GetPalette(2)->ColorTable());
    EXPECT_EQ(table.CurrentSlot(), 2);

    // A table already current is left alone.
    uint32_t own[256] = {};
    CurrentBlendTable = own;
    BlendBlitter::SetColorTable();
    // Selecting the slot again would have replaced own with the slot's table.
    EXPECT_EQ(CurrentBlendTable, own);
    // The palette table is a local of this test, so the application must not keep its address.
    SetAppPaletteTable(nullptr);
}

} // namespace
