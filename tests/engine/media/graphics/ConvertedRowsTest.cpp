/*
 * Checks that drawing run-length pictures through ConvertedRows, a prepared copy tied to one set
 * of colours and one keyed setting, gives the same pixels as decoding the codes directly. The copy
 * is reached through the source's converted pointer, and StandardBlitter prepares and uses it
 * while drawing. It is made on the second request with unchanged colours and setting, and any
 * change starts that count again. The tests follow this through Prepare, IsReadyFor and the drawn
 * bytes.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/RleTestSource.h"
#include "engine/media/graphics/ScopedColorTable.h"

#include "engine/media/graphics/ConvertedRows.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StandardBlitter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Codes = std::vector<uint8_t>;

struct Fixture {
    const char* name;
    uint8_t kind;
    uint32_t width;
    std::vector<Codes> rows;
    std::vector<uint32_t> firstColumns;  // kind 4
    ptrdiff_t cutFromEnd = 0;            // bytes of the codes beyond the source's end
};

// In the first row, 1, 0 is a run of two zeros and 130 announces 130 - 127 = 3 literal indices.
// The row's codes cover 2 + 3 + 2 + 1 + 2 + 2 = 12 columns, the picture's width.
const Fixture kFixtures[] = {
    {"runs, literals and gaps of index 0",
     2,
     12,
     {{1, 0, 130, 1, 2, 3, 1, 5, 0, 0, 129, 0, 7, 1, 9},
      {129, 4, 5, 2, 0, 133, 6, 0, 7, 8, 9, 10, 0, 11},
      {11, 0}},
     {},
     0},
    {"an end code early and level codes", 2, 10, {{130, 1, 2, 3, 255, 5}, {64, 96, 4, 95, 127, 0, 3, 6, 255}}, {}, 0},
    {"codes reaching past the width", 2, 6, {{9, 3, 131, 1, 2, 3, 4}, {132, 1, 2, 3, 4, 5, 3, 0, 2, 8}}, {}, 0},
    {"packed rows, one starting past the width",
     4,
     9,
     {{1, 5, 129, 0, 6}, {3, 7}, {130, 1, 2, 3}, {0, 4}},
     {3, 0, 6, 12},
     0},
    {"a literal cut by the source's end", 2, 8, {{0, 3, 135, 1, 2, 3, 4, 5}}, {}, 3},
};

// x, y and clip of each draw.
struct Placement {
    int32_t x;
    int32_t y;
    Rect clip;
};

// With the 12-wide picture, x = 10 runs to 22, past the right edge at 20; x = -3 hides three
// columns; and Rect(5, 0, 6, 6) leaves a single column. Rows must therefore start and stop inside
// a code.
const Placement kPlacements[] = {
    {2, 1, Rect(0, 0, 20, 6)},  {-3, 0, Rect(0, 0, 20, 6)}, {10, 2, Rect(0, 0, 20, 6)},
    {1, 0, Rect(4, 1, 8, 5)},   {0, -1, Rect(5, 0, 6, 6)},  {3, 1, Rect(0, 0, 9, 6)},
};

std::vector<uint8_t> Draw(const RleSource& source, uint16_t flags, const Placement& p)
{
    BufferSurface dest(20, 6, 16);
    // A varying background reveals pixels wrongly written or skipped, including those in gaps and
    // outside the clip.
    for (size_t i = 0; i < dest.Bytes().size(); ++i)
        dest.Bytes()[i] = static_cast<uint8_t>(i * 37 + 11);
    StandardBlitter blitter;
    EXPECT_TRUE(blitter.DrawAt(&source, flags, dest.Target(), p.x, p.y, p.clip));
    return dest.Bytes();
}

TEST(ConvertedRowsTest, DrawsTheSamePixelsAsTheBlittersRows)
{
    ScopedColorTable table;
    for (const Fixture& f : kFixtures) {
        RleTestSource rle(f.kind, f.width, f.rows, f.firstColumns);
        // In the last fixture, 135 announces eight indices but only 1 and 2 remain before the
        // moved end, so both ways of drawing must stop at the same place.
        rle.source.end -= f.cutFromEnd;
        for (uint16_t flags = 0; flags < 8; ++flags) {
            for (const Placement& p : kPlacements) {
                SCOPED_TRACE(testing::Message() << f.name << ", flags " << flags << ", at " << p.x << "," << p.y);
                ConvertedRows converted;
                RleSource withCopy = rle.source;
                withCopy.converted = &converted;
                // The first call only notes the colours and the setting; the second makes the
                // rows. Only the keyed flag is passed, so the other flags must take effect at draw
                // time. The plain source is not given the copy and serves as the reference.
                ASSERT_FALSE(converted.Prepare(withCopy, CurrentColorTable, flags & kBlitKeyed));
                ASSERT_TRUE(converted.Prepare(withCopy, CurrentColorTable, flags & kBlitKeyed));
                EXPECT_EQ(Draw(withCopy, flags, p), Draw(rle.source, flags, p));
            }
        }
    }
}

TEST(ConvertedRowsTest, MadeOnTheSecondDrawWithTheSameColours)
{
    ScopedColorTable table;
    RleTestSource rle(2, 4, {{131, 1, 2, 3, 4}});
    ConvertedRows converted;
    rle.source.converted = &converted;
    const Placement p{0, 0, Rect(0, 0, 20, 6)};
    Draw(rle.source, 0, p);
    EXPECT_FALSE(converted.IsReadyFor(CurrentColorTable, false));
    Draw(rle.source, kBlitKeyed, p);  // other flags: a first draw again
    EXPECT_FALSE(converted.IsReadyFor(CurrentColorTable, true));
    Draw(rle.source, kBlitKeyed, p);
    EXPECT_TRUE(converted.IsReadyFor(CurrentColorTable, true));
    // One object holds one version, so the keyed rows have displaced any unkeyed state.
    EXPECT_FALSE(converted.IsReadyFor(CurrentColorTable, false));
}

TEST(ConvertedRowsTest, ChangedColoursAreDrawnAtOnce)
{
    std::vector<uint16_t> colors(256, 0x1234);
    // The global must not keep pointing into the local vector after the test, so the old table is
    // put back at the end.
    const uint16_t* saved = CurrentColorTable;
    CurrentColorTable = colors.data();
    RleTestSource rle(2, 2, {{129, 1, 2}});
    ConvertedRows converted;
    rle.source.converted = &converted;
    BufferSurface dest(2, 1, 16);
    StandardBlitter blitter;
    for (uint16_t color : {0x1111, 0x1111, 0x1111, 0x2222, 0x3333, 0x3333}) {
        // The table is edited in place and its address stays the same, so a change can only be
        // noticed by its contents. By the third 0x1111 the copy is in use; 0x2222 must bypass it
        // at once, and the second 0x3333 makes it anew.
        colors[2] = color;
        blitter.DrawAt(&rle.source, 0, dest.Target(), 0, 0, Rect(0, 0, 2, 1));
        EXPECT_EQ(dest.Get(0, 0), 0x1234u);
        EXPECT_EQ(dest.Get(1, 0), color);
    }
    EXPECT_TRUE(converted.IsReadyFor(colors.data(), false));
    CurrentColorTable = saved;
}

TEST(ConvertedRowsTest, ResImageKeepsConvertedRowsForItsDraws)
{
    ScopedColorTable table;
    IndexedPicture picture;
    picture.width = 6;
    picture.height = 2;
    picture.pixels = {0, 0, 1, 2, 3, 0, 4, 4, 4, 4, 0, 5};
    std::vector<uint8_t> bytes = WritePicture(picture, PictureLayout{});
    ResImage image(bytes.data(), bytes.size());
    ASSERT_TRUE(image.IsValid());
    ASSERT_NE(image.Source().converted, nullptr);
    StandardBlitter blitter;
    RleSource plain = image.Source();
    plain.converted = nullptr;
    BufferSurface expected(6, 2, 16);
    blitter.DrawAt(&plain, kBlitKeyed, expected.Target(), 0, 0, Rect(0, 0, 6, 2));
    // The first pass decodes the codes and the second can use the converted rows; both must match
    // the plain source.
    for (int draw = 0; draw < 2; ++draw) {
        BufferSurface dest(6, 2, 16);
        blitter.DrawAt(&image.Source(), kBlitKeyed, dest.Target(), 0, 0, Rect(0, 0, 6, 2));
        EXPECT_EQ(dest.Bytes(), expected.Bytes());
    }
    EXPECT_TRUE(image.Source().converted->IsReadyFor(CurrentColorTable, true));
    // Column 3 of the top row holds index 2, which proves that the reference itself was drawn and
    // not left blank.
    EXPECT_EQ(expected.Get(3, 0), table[2]);
}

} // namespace
