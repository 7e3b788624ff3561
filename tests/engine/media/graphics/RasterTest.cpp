/*
 * Draws frames, fills, shaded rectangles, lines, thick strokes and glows into small memory
 * surfaces and compares the resulting pixels. Colours are given as indices and looked up in the
 * current colour table, which the fixture points at its own array. Solid shapes are checked as
 * sets of non-zero coordinates, blended ones by the exact value for a level from 0 to 32.
 * Rectangles, clips and surfaces exclude their right and bottom edges throughout.
 */
#include "engine/media/graphics/BufferSurface.h"

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

namespace {

// Must not be 0, since a pixel of 0 counts as not drawn.
constexpr uint8_t kColour = 7;

using Pixels = std::set<std::pair<int32_t, int32_t>>;

// The pixels that are not 0.
Pixels SetPixels(const BufferSurface& surface)
{
    Pixels set;
    for (int32_t y = 0; y < surface.Height(); ++y)
        for (int32_t x = 0; x < surface.Width(); ++x)
            if (surface.Get(x, y) != 0)
                set.insert({x, y});
    return set;
}

// A colour table of the test's own, made current: entry kColour is white in the
// format asked for.
class RasterTest : public ::testing::Test {
protected:
    void UseTable(uint16_t white)
    {
        // Every other index maps to 0, so drawing with a wrong index on a 16-bit surface leaves no
        // visible pixel.
        m_table.fill(0);
        m_table[kColour] = white;
        CurrentColorTable = m_table.data();
    }
    void SetUp() override { UseTable(0x7FFF); }
    // The table is a member of the fixture, so the global pointer must not outlive it.
    void TearDown() override { CurrentColorTable = nullptr; }

    std::array<uint16_t, 256> m_table{};
};

TEST_F(RasterTest, FrameCutByTheClipLeavesThatSideOut)
{
    BufferSurface surface(640, 480, 8);
    const Rect clip(0, 0, 40, 100);
    // The bottom row is 29, as 30 is excluded. The right column would be at 49, beyond the clip's
    // edge at 40, and must not be redrawn at 39.
    FrameRect(surface.Target(), Rect(10, 10, 50, 30), kColour, &clip);
    Pixels expected;
    for (int32_t x = 10; x < 40; ++x) {
        expected.insert({x, 10});
        expected.insert({x, 29});
    }
    for (int32_t y = 10; y < 30; ++y)
        expected.insert({10, y});
    EXPECT_EQ(SetPixels(surface), expected) << "top, bottom and left; no right column at the clip";
}

TEST_F(RasterTest, FrameOfOneColumnAndFrameOutside)
{
    BufferSurface surface(20, 20, 16, 5);
    // With a width of 1 the left and right columns are the same one, and the frame is just the
    // pixels of rows 5 to 8.
    FrameRect(surface.Target(), Rect(5, 5, 6, 9), kColour, nullptr);
    EXPECT_EQ(SetPixels(surface), (Pixels{{5, 5}, {5, 6}, {5, 7}, {5, 8}}));
    EXPECT_EQ(surface.Get(5, 5), 0x7FFFu);

    BufferSurface outside(20, 20, 8);
    FrameRect(outside.Target(), Rect(25, 2, 30, 8), kColour, nullptr);
    FrameRect(outside.Target(), Rect(-9, -9, -2, -2), kColour, nullptr);
    EXPECT_TRUE(SetPixels(outside).empty());
}

TEST_F(RasterTest, FillStaysInsideClipAndTarget)
{
    BufferSurface surface(12, 8, 16, 5, false, false);
    const Rect far(20, 20, 30, 30);
    // The clip lies wholly off the 12 x 8 surface and does not meet the rectangle either, so the
    // intersection is empty.
    FillRect(surface.Target(), Rect(0, 0, 10, 10), kColour, &far);
    EXPECT_TRUE(SetPixels(surface).empty());

    FillRect(surface.Target(), Rect(9, 5, 40, 40), kColour, nullptr);
    Pixels expected;
    for (int32_t y = 5; y < 8; ++y)
        for (int32_t x = 9; x < 12; ++x)
            expected.insert({x, y});
    EXPECT_EQ(SetPixels(surface), expected);
    EXPECT_EQ(surface.Get(11, 7), 0x7FFFu);
}

TEST(DarkenRectTest, EachFieldAtAQuarterInTheSurfacesFormat)
{
    struct Case {
        uint8_t greenBits;
        uint16_t pixel;
        uint16_t dark;
    };
    // Each field is divided by 4 on its own and rounded down, as in 31 / 4 = 7. Shifting the whole
    // pixel without masking would push the low bits of one field into the top of the next.
    const Case cases[] = {
        {5, 0x7FFF, 0x1CE7},  // 31,31,31 -> 7,7,7
        {5, 0xFFFF, 0x1CE7},  // the top bit becomes 0
        {5, 0x5294, 0x14A5},  // 20,20,20 -> 5,5,5
        {6, 0xFFFF, 0x39E7},  // 31,63,31 -> 7,15,7
        {6, 0x8410, 0x2104},  // 16,32,16 -> 4,8,4
        {6, 0x07E0, 0x01E0},  // green alone
        {6, 0x0003, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        BufferSurface surface(6, 5, 16, c.greenBits);
        surface.FillWords(c.pixel);
        const Rect clip(0, 0, 4, 5);
        // The clip cuts the rectangle at x = 4 and the rectangle itself ends at y = 3, leaving
        // columns 1 to 3 of rows 1 and 2.
        DarkenRect(surface.Target(), Rect(1, 1, 10, 3), &clip);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
                ASSERT_EQ(surface.Get(x, y), inside ? c.dark : c.pixel) << x << "," << y;
            }
    }
}

TEST_F(RasterTest, LinesByRunLengthSlices)
{
    // The second case swaps the ends of the first and expects the same pixels. The runs of 1, 2
    // and 2 are not symmetrical, so the result must not depend on which end is given first.
    struct Case {
        Point from, to;
        Pixels pixels;
    } cases[] = {
        {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{4, 2}, {0, 0}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{5, 5}, {5, 5}, {{5, 5}}},
        {{9, 3}, {2, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}}},
        {{1, 1}, {1, 3}, {{1, 1}, {1, 2}, {1, 3}}},
        {{3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {{0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    };
    for (const Case& c : cases) {
        BufferSurface surface(12, 8, 8);
        DrawLine(surface.Target(), c.from, c.to, kColour, nullptr);
        EXPECT_EQ(SetPixels(surface), c.pixels) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
}

TEST_F(RasterTest, LongLinesHaveNoGapsAndKeepTheirEnds)
{
    // The offsets cover every direction and the single point, and keep x within 2 to 28 and y
    // within 3 to 21, so nothing is clipped.
    for (int32_t dx = -13; dx <= 13; ++dx) {
        for (int32_t dy = -9; dy <= 9; ++dy) {
            BufferSurface surface(40, 30, 8);
            Point from(15, 12), to(static_cast<int16_t>(15 + dx), static_cast<int16_t>(12 + dy));
            DrawLine(surface.Target(), from, to, kColour, nullptr);
            Pixels pixels = SetPixels(surface);
            // One pixel for each step along the longer axis plus the start: an offset of (13, 9)
            // gives 14. Fewer would mean a gap, more a doubled step.
            EXPECT_EQ(static_cast<int32_t>(pixels.size()), std::max(std::abs(dx), std::abs(dy)) + 1) << dx << "," << dy;
            EXPECT_TRUE(pixels.count({from.x, from.y}) && pixels.count({to.x, to.y})) << dx << "," << dy;
        }
    }
}

TEST(ClipLineTest, Cases)
{
    // The last inside column and row are 7. For (-4, 0) to (12, 8) the slope is 1/2, so x = 0
    // gives y = 2 and x = 7 gives 5.5, rounded to 6.
    struct Case {
        Point from, to;
        bool inside;
        Point clippedFrom, clippedTo;
    } cases[] = {
        {{-10, 5}, {10, 5}, true, {0, 5}, {7, 5}},
        {{3, -4}, {3, 20}, true, {3, 0}, {3, 7}},
        {{1, 1}, {6, 6}, true, {1, 1}, {6, 6}},
        {{-5, 2}, {2, -5}, false, {-1, 0}, {-2, 0}},  // passes outside the corner
        {{-5, 1}, {-1, 6}, false, {-5, 1}, {-1, 6}},  // wholly left
        {{10, 10}, {20, 30}, false, {10, 10}, {20, 30}},
        {{-4, 0}, {12, 8}, true, {0, 2}, {7, 6}},
    };
    const Rect area(0, 0, 8, 8);
    for (const Case& c : cases) {
        // The ends are clipped in place, and a rejected line may have had them moved already, so
        // the call works on copies.
        Point from = c.from, to = c.to;
        EXPECT_EQ(ClipLine(area, from, to), c.inside) << c.from.x << "," << c.from.y;
        // Rejected lines whose expected start equals the original are checked for the answer
        // alone.
        if (c.inside || c.clippedFrom != c.from) {
            EXPECT_EQ(from, c.clippedFrom) << c.from.x << "," << c.from.y;
            EXPECT_EQ(to, c.clippedTo) << c.from.x << "," << c.from.y;
        }
    }
}

TEST_F(RasterTest, LineOutsideDrawsNothing)
{
    BufferSurface surface(8, 8, 8, 5, false, false);
    DrawLine(surface.Target(), Point(-5, 2), Point(2, -5), kColour, nullptr);
    DrawLine(surface.Target(), Point(9, 0), Point(20, 7), kColour, nullptr);
    // The third line lies on the surface but ends at (3, 3), just short of the clip, so only the
    // clip can keep it out.
    const Rect clip(4, 4, 8, 8);
    DrawLine(surface.Target(), Point(0, 0), Point(3, 3), kColour, &clip);
    EXPECT_TRUE(SetPixels(surface).empty());
}

TEST_F(RasterTest, StrokeOn565ClearsTheLowestGreenBit)
{
    UseTable(0xFFFF);
    BufferSurface surface(8, 8, 16, 6);
    // The result does not say whether anything was drawn: a mostly horizontal line is drawn and
    // gives false, as does one wholly outside, while steep and diagonal lines give true.
    EXPECT_FALSE(DrawLineStroke(surface.Target(), Point(0, 3), Point(7, 3), kColour, 32, nullptr));
    // This is 0xFFFF without bit 5. Even at the full level of 32 the colour passes through the
    // spread form, which has no place for the lowest green bit.
    EXPECT_EQ(surface.Get(0, 3), 0xFFDFu);
    EXPECT_EQ(surface.Get(7, 3), 0xFFDFu);
    EXPECT_TRUE(DrawLineStroke(surface.Target(), Point(2, 0), Point(3, 7), kColour, 32, nullptr)) << "y-major";
    EXPECT_TRUE(DrawLineStroke(surface.Target(), Point(0, 0), Point(5, 5), kColour, 32, nullptr)) << "diagonal";
    EXPECT_FALSE(DrawLineStroke(surface.Target(), Point(20, 0), Point(30, 5), kColour, 32, nullptr)) << "outside";
}

// The expected pixel for white over black at a level out of 32. It assumes five green bits, so it
// suits only the 5-5-5 surfaces.
uint32_t WhiteAt(uint32_t level)
{
    return BlendSpread(SpreadColor(0x7FFF, 5), 0, level, 5);
}

TEST_F(RasterTest, ThickLineLevels)
{
    BufferSurface surface(12, 14, 16, 5);
    DrawThickLine(surface.Target(), Point(0, 10), Point(9, 10), kColour, 32, nullptr);
    // The line's own row takes the full level, the row above half of it, 32 / 2 = 16, and the row
    // below a third, 32 / 3 = 10.
    for (int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(surface.Get(x, 9), WhiteAt(16)) << x;
        EXPECT_EQ(surface.Get(x, 10), WhiteAt(32)) << x;
        EXPECT_EQ(surface.Get(x, 11), WhiteAt(10)) << x;
    }
    EXPECT_EQ(SetPixels(surface).size(), 30u);
}

TEST_F(RasterTest, EdgeStrokeWeightsAlongEachRun)
{
    // (0, 0) to (7, 1): two runs of 4. Falling: 0.9, 0.7125, 0.525, 0.3375 of 32, rounded.
    BufferSurface falling(10, 4, 16, 5), rising(10, 4, 16, 5);
    DrawFallingEdgeStroke(falling.Target(), Point(0, 0), Point(7, 1), kColour, 32, nullptr);
    DrawRisingEdgeStroke(rising.Target(), Point(0, 0), Point(7, 1), kColour, 32, nullptr);
    const uint32_t fallingLevels[] = {29, 23, 17, 11};
    // The same step of 0.1875 upwards from 0.15 gives 4.8, 10.8, 16.8 and 22.8 of 32, rounded.
    const uint32_t risingLevels[] = {5, 11, 17, 23};
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(falling.Get(k, 0), WhiteAt(fallingLevels[k])) << k;
        // The weights start again with each run, so the second run, at x = 4 on row 1, repeats the
        // levels of the first.
        EXPECT_EQ(falling.Get(4 + k, 1), WhiteAt(fallingLevels[k])) << k;
        EXPECT_EQ(rising.Get(k, 0), WhiteAt(risingLevels[k])) << k;
    }
    BufferSurface straight(10, 4, 16, 5);
    // On a diagonal each run is a single pixel, which leaves no length for a gradient.
    DrawRisingEdgeStroke(straight.Target(), Point(0, 0), Point(3, 3), kColour, 32, nullptr);
    EXPECT_EQ(straight.Get(2, 2), WhiteAt(16)) << "diagonal edges take half the level";
}

TEST_F(RasterTest, GlowCopiesFadeOutward)
{
    BufferSurface glow(16, 22, 16, 5), stroke(16, 22, 16, 5);
    DrawGlowLine(glow.Target(), Point(2, 10), Point(12, 10), kColour, 0, 32, nullptr, 0);
    DrawLineStroke(stroke.Target(), Point(2, 10), Point(12, 10), kColour, 32, nullptr);
    EXPECT_EQ(glow.Bytes(), stroke.Bytes()) << "no copies: the stroke alone";

    // Four copies at 19, 15, 11 and 7: the last copy of each pass lies 3 rows out, and
    // only its outer edge reaches the row beyond (7 / 2 above, 7 / 3 below).
    BufferSurface four(16, 22, 16, 5);
    DrawGlowLine(four.Target(), Point(2, 10), Point(12, 10), kColour, 4, 32, nullptr, 0);
    // The line is on row 10, so the outermost copies lie on rows 7 and 13, and their edges reach
    // rows 6 and 14. Rows 5 and 15 must stay blank.
    EXPECT_EQ(four.Get(5, 6), WhiteAt(3));
    EXPECT_EQ(four.Get(5, 14), WhiteAt(2));
    EXPECT_EQ(four.Get(5, 5), 0u);
    EXPECT_EQ(four.Get(5, 15), 0u);

    // Any other mode draws every copy on the line itself.
    BufferSurface inPlace(16, 22, 16, 5);
    DrawGlowLine(inPlace.Target(), Point(2, 10), Point(12, 10), kColour, 4, 32, nullptr, 7);
    // Setting x to 0 folds the picture into the list of rows touched: the line and one edge row on
    // each side.
    Pixels rows;
    for (auto [x, y] : SetPixels(inPlace))
        rows.insert({0, y});
    EXPECT_EQ(rows, (Pixels{{0, 9}, {0, 10}, {0, 11}}));
}

TEST_F(RasterTest, GlowFansAroundOneEnd)
{
    // Mode 1 moves only the first point: the copies meet at `to`.
    BufferSurface fan(20, 24, 16, 5);
    DrawGlowLine(fan.Target(), Point(2, 12), Point(17, 12), kColour, 4, 32, nullptr, 1);
    // Row 8 is four rows above the line; a stroke on the line itself reaches only one row to each
    // side, so this pixel must come from a moved copy.
    EXPECT_NE(fan.Get(2, 8), 0u) << "the first end spreads";
    EXPECT_EQ(fan.Get(17, 7), 0u) << "the second end stays";
}

} // namespace
