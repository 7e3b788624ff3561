/*
 * Draws small in-memory surfaces through the raw pixel blitters and reads the destination back.
 * The early tests pin single behaviours with hand-worked values: mirroring, format conversion,
 * transparent pixels and refused draws. The scale-step tests check how columns and rows are
 * stepped without drawing anything. The random test at the end compares whole draws with a
 * per-pixel loop, in which Expected supplies the colour and ReferenceSourcePosition the source
 * pixel. Drawing 8-bit pixels into 16 bits needs a current colour table while the refusal test
 * needs none, so a ScopedColorTable must not outlive its test.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/DrawRandom.h"
#include "engine/media/graphics/ScopedColorTable.h"

#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raw16Blitter.h"
#include "engine/media/graphics/Raw32Blitter.h"
#include "engine/media/graphics/Raw8Blitter.h"
#include "engine/media/graphics/ScaleSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

namespace {

// A clip far larger than the surfaces used here, so the destination's own edges are the limit. Its
// corners still fit in signed sixteen-bit coordinates.
const Rect kEverywhere(-32000, -32000, 32000, 32000);

// Source pixel x must land in column 9 - x: the value 100 ends in column 9 and 109 in column 0.
// Ten pixels are one group of eight with two left over.
TEST(RawBlitterTest, MirroredRowOfTenPixelsIsReversed)
{
    BufferSurface source(10, 1, 16);
    BufferSurface dest(10, 1, 16);
    for (int x = 0; x < 10; ++x)
        source.Put(x, 0, 100 + x);
    Raw565Blitter blitter;
    ASSERT_TRUE(blitter.DrawAt(source.Source(), kBlitMirrorX, dest.Target(), 0, 0, kEverywhere));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(dest.Get(9 - x, 0), 100u + x) << x;
}

// The mirrored copy moves pixels eight or sixteen at a time and the rest in smaller
// steps: every length reverses its row exactly and writes nothing beside it.
TEST(RawBlitterTest, MirroredRowsOfEveryLengthAreReversedInPlace)
{
    // Three columns on either side of the row hold a marker that no source pixel uses (they run
    // from 100 to 139), so a write that overshoots either end shows up.
    constexpr int kMargin = 3;
    constexpr uint32_t kBeside = 0xBEEF;
    // Widths 1 to 40 give rows shorter than one group of eight, exact multiples of eight and
    // sixteen, and the remainders between them.
    for (int width = 1; width <= 40; ++width) {
        BufferSurface source(width, 1, 16);
        BufferSurface dest(width + 2 * kMargin, 1, 16);
        for (int x = 0; x < width + 2 * kMargin; ++x)
            dest.Put(x, 0, kBeside);
        for (int x = 0; x < width; ++x)
            source.Put(x, 0, 100 + x);
        Raw565Blitter blitter;
        ASSERT_TRUE(blitter.DrawAt(source.Source(), kBlitMirrorX, dest.Target(), kMargin, 0, kEverywhere));
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(dest.Get(kMargin + width - 1 - x, 0), 100u + x) << "width " << width << ", pixel " << x;
        for (int x = 0; x < kMargin; ++x) {
            EXPECT_EQ(dest.Get(x, 0), kBeside) << "width " << width;
            EXPECT_EQ(dest.Get(kMargin + width + x, 0), kBeside) << "width " << width;
        }
    }
}

// Each case converts one pixel, with the expected value worked out by hand. For example 0x00FF8040
// into 5-5-5 keeps the top five bits of each channel, 31, 16 and 8, which pack to 0x7C00 + 0x0200
// + 0x0008 = 0x7E08. Into 5-6-5 green keeps six bits, 32, giving 0xFC08.
TEST(RawBlitterTest, PixelConversions)
{
    Raw555Blitter from555;
    Raw565Blitter from565;
    Raw32Blitter from32;
    struct Case {
        const char* name;
        Blitter* blitter;
        uint8_t sourceDepth;
        uint32_t pixel;
        uint8_t destDepth;
        uint8_t destGreen;
        uint32_t expected;
    } const cases[] = {
        {"555 to 565", &from555, 16, 0x7FFF, 16, 6, 0xFFDF},
        {"555 to 565 drops the top bit", &from555, 16, 0xFFFF, 16, 6, 0xFFDF},
        {"555 to 555 copies", &from555, 16, 0xFFFF, 16, 5, 0xFFFF},
        {"565 to 555", &from565, 16, 0xFFFF, 16, 5, 0x7FFF},
        {"565 to 555 drops the low green bit", &from565, 16, 0x0020, 16, 5, 0x0000},
        {"32 to 555", &from32, 32, 0x00FF8040, 16, 5, 0x7E08},
        {"32 to 565", &from32, 32, 0x00FF8040, 16, 6, 0xFC08},
        {"24 to 565", &from32, 24, 0xFF8040, 16, 6, 0xFC08},
        {"32 to 32 copies", &from32, 32, 0xAB123456, 32, 8, 0xAB123456},
        {"24 to 32", &from32, 24, 0x123456, 32, 8, 0x00123456},
        {"555 white to 24", &from555, 16, 0x7FFF, 24, 8, 0xFFFFFF},
        {"555 channel 16 widens to 132", &from555, 16, 16 << 10, 32, 8, 0x00840000},
        {"565 green 32 widens to 130", &from565, 16, 32 << 5, 24, 8, 0x008200},
        {"565 to 32", &from565, 16, 0xF800 | 0x001F, 32, 8, 0x00FF00FF},
    };
    for (const Case& c : cases) {
        // The source is built from its depth alone, so whether a 16-bit pixel is read as 5-5-5 or
        // 5-6-5 follows from the blitter in the case. The destination does need its green width,
        // because that selects between the two 16-bit layouts.
        BufferSurface source(1, 1, c.sourceDepth);
        source.Put(0, 0, c.pixel);
        BufferSurface dest(1, 1, c.destDepth, c.destGreen);
        ASSERT_TRUE(c.blitter->DrawAt(source.Source(), 0, dest.Target(), 0, 0, kEverywhere)) << c.name;
        EXPECT_EQ(dest.Get(0, 0), c.expected) << c.name;
    }
}

TEST(RawBlitterTest, NamedRowOperationsAnswerOnlyForTheirDepth)
{
    // The first two calls write the same destination pixel in turn. DrawTo16 converts 0x7FFF to
    // 0xFFDF for the 5-6-5 target, then CopyRows16 overwrites it with the unconverted 0x7FFF, so
    // their order matters to the expectations.
    BufferSurface source(2, 1, 16, 5);
    source.Put(0, 0, 0x7FFF);
    BufferSurface dest16(2, 1, 16, 6);
    BufferSurface dest32(2, 1, 32);
    Raw555Blitter blitter;
    EXPECT_TRUE(blitter.DrawTo16(source.Source(), 0, dest16.Target(), 0, 0, kEverywhere));
    EXPECT_EQ(dest16.Get(0, 0), 0xFFDFu);
    EXPECT_TRUE(blitter.CopyRows16(source.Source(), 0, dest16.Target(), 0, 0, kEverywhere));
    EXPECT_EQ(dest16.Get(0, 0), 0x7FFFu);
    // A row operation named for 24 bits must answer false on a 32-bit target instead of writing
    // pixels of the wrong size.
    EXPECT_FALSE(blitter.DrawTo24(source.Source(), 0, dest32.Target(), 0, 0, kEverywhere));
    EXPECT_TRUE(blitter.DrawTo32(source.Source(), 0, dest32.Target(), 0, 0, kEverywhere));
    EXPECT_EQ(dest32.Get(0, 0), 0x00FFFFFFu);
}

TEST(RawBlitterTest, Keyed16SkipsExactly0x8000)
{
    // The transparent value is compared whole. 0x8001 also has the top bit set and is still drawn,
    // and so is 0x0000, which means neither the top bit nor black counts as transparent.
    BufferSurface source(3, 1, 16);
    source.Put(0, 0, 0x8000);
    source.Put(1, 0, 0x8001);
    source.Put(2, 0, 0x0000);
    // The background differs from the source pixels, so a skipped pixel can be told from a written
    // one.
    BufferSurface dest(3, 1, 16);
    for (int x = 0; x < 3; ++x)
        dest.Put(x, 0, 0x1234);
    Raw16KeyedBlitter blitter;
    ASSERT_TRUE(blitter.DrawAt(source.Source(), 0, dest.Target(), 0, 0, kEverywhere));
    EXPECT_EQ(dest.Get(0, 0), 0x1234u);
    EXPECT_EQ(dest.Get(1, 0), 0x8001u);
    EXPECT_EQ(dest.Get(2, 0), 0x0000u);
}

TEST(RawBlitterTest, Keyed8IntoSixteenBitsUsesTheColorTable)
{
    // Must be alive during both draws: the 16-bit colour of each index comes from it.
    ScopedColorTable table;
    BufferSurface source(3, 1, 8);
    source.Put(0, 0, 0);
    source.Put(1, 0, 1);
    source.Put(2, 0, 255);
    BufferSurface dest(3, 1, 16);
    for (int x = 0; x < 3; ++x)
        dest.Put(x, 0, 0x4321);
    Raw8KeyedBlitter keyed;
    ASSERT_TRUE(keyed.DrawAt(source.Source(), 0, dest.Target(), 0, 0, kEverywhere));
    EXPECT_EQ(dest.Get(0, 0), 0x4321u);
    EXPECT_EQ(dest.Get(1, 0), table[1]);
    EXPECT_EQ(dest.Get(2, 0), table[255]);
    // Drawn over the result of the keyed blitter. Index 0 is an ordinary colour here, so the
    // background that survived in column 0 is now replaced by table[0].
    Raw8Blitter plain;
    ASSERT_TRUE(plain.DrawAt(source.Source(), 0, dest.Target(), 0, 0, kEverywhere));
    EXPECT_EQ(dest.Get(0, 0), table[0]);
}

// A refused draw has to return false and leave the destination untouched, for the one-to-one and
// the scaled entry point alike. The cases cover destination depths a blitter has no conversion
// for, source depths it cannot read, and a missing colour table.
TEST(RawBlitterTest, DrawsThatCannotBeDoneAreRefused)
{
    Raw555Blitter raw555;
    Raw32Blitter raw32;
    Raw8Blitter raw8;
    Raw16KeyedBlitter keyed16;
    BufferSurface source16(4, 4, 16, 5);
    BufferSurface source8(4, 4, 8);
    BufferSurface source32(4, 4, 32);
    BufferSurface dest8(4, 4, 8);
    BufferSurface dest16(4, 4, 16);
    BufferSurface dest24(4, 4, 24);
    Rect all(0, 0, 4, 4);
    struct Case {
        const char* name;
        Blitter* blitter;
        const RawSource* source;
        BufferSurface* dest;
    } const cases[] = {
        {"5-5-5 into 8 bits", &raw555, source16.Source(), &dest8},
        {"32 into 24 bits", &raw32, source32.Source(), &dest24},
        {"keyed 16 into 8 bits", &keyed16, source16.Source(), &dest8},
        {"8 bits into 24 bits", &raw8, source8.Source(), &dest24},
        {"8 bits into 16 bits without a colour table", &raw8, source8.Source(), &dest16},
        {"a 16-bit blitter given 8-bit pixels", &raw555, source8.Source(), &dest16},
        {"a 32-bit blitter given 16-bit pixels", &raw32, source16.Source(), &dest16},
    };
    // The case without a colour table depends on this. A table left current by an earlier test
    // would let that draw succeed, so the test stops here with a clear cause.
    ASSERT_EQ(CurrentColorTable, nullptr);
    for (const Case& c : cases) {
        // Taken afresh for each case because several cases share a destination surface.
        std::vector<uint8_t> before = c.dest->Bytes();
        EXPECT_FALSE(c.blitter->DrawAt(c.source, 0, c.dest->Target(), 0, 0, kEverywhere)) << c.name;
        EXPECT_FALSE(c.blitter->DrawScaled(c.source, 0, c.dest->Target(), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), all,
                                           all, Point()))
            << c.name;
        EXPECT_EQ(c.dest->Bytes(), before) << c.name;
    }
}

// Drawing nothing is a success, unlike a format that cannot be drawn. The first draw starts at
// column 10 of a surface 8 wide; the second has a clip whose left and right are both 4, so it has
// no width.
TEST(RawBlitterTest, NothingVisibleAnswersTrue)
{
    BufferSurface source(4, 4, 16);
    BufferSurface dest(8, 8, 16);
    Raw565Blitter blitter;
    EXPECT_TRUE(blitter.DrawAt(source.Source(), 0, dest.Target(), 10, 0, kEverywhere));
    EXPECT_TRUE(blitter.DrawAt(source.Source(), 0, dest.Target(), 0, 0, Rect(4, 4, 4, 8)));
}

// Regression: 24-bit pixels were read four bytes at a time, past the end of the row.
TEST(RawBlitterTest, TwentyFourBitSourceIsReadInThreeByteSteps)
{
    // Values differ in every pixel, so a wrong step shows as a wrong colour. With the rows
    // mirrored, destination pixel (2, 0) comes from source pixel (2, 1) and must be 0x306090 + 1 =
    // 0x306091.
    BufferSurface source(3, 2, 24, 6, false, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.Put(x, y, 0x102030u * (x + 1) + y);
    // The 32-bit destination is compared whole, so the byte above the three colour bytes has to
    // come out as zero and not as part of the next pixel.
    BufferSurface dest(3, 2, 32);
    Raw32Blitter blitter;
    ASSERT_TRUE(blitter.DrawAt(source.Source(), kBlitMirrorY, dest.Target(), 0, 0, kEverywhere));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dest.Get(x, y), 0x102030u * (x + 1) + (1 - y));
}

// Regression: a scaled draw whose first source column or row came out negative read
// before the source's pixels.
TEST(RawBlitterTest, ScaledDrawWithNegativeFirstColumnDrawsOnlyTheSource)
{
    // Source values run from 1 to 16 and are never 0, so 0 in the destination means that nothing
    // was drawn there.
    BufferSurface source(4, 4, 16, 6, false, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.Put(x, y, 1 + x + 4 * y);
    BufferSurface dest(8, 8, 16);
    Raw565Blitter blitter;
    Rect d(0, 0, 8, 8);
    // One to one, with the source's own offset of (2, 3) subtracted from the first
    // column and row: the picture lands at (2, 3) and nothing left of or above it.
    ASSERT_TRUE(blitter.DrawScaled(source.Source(), 0, dest.Target(), d, d, d, d, Point(2, 3)));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The 4 by 4 picture covers columns 2 to 5 and rows 3 to 6. Its last pixel, at (5, 6),
            // must be 1 + 3 + 4 * 3 = 16.
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
            EXPECT_EQ(dest.Get(x, y), inside ? 1u + (x - 2) + 4 * (y - 3) : 0u) << x << "," << y;
        }
}

// Stepping keeps a whole step and a remainder per destination pixel, as in long division. For 10
// columns onto 20 with 5 cut at the left, the run starts at 5 * 10 / 20 = 2 with 10 left over,
// which becomes the starting error, and 15 pixels remain to be drawn.
TEST(ScaleStepsTest, StepsOfReductionsAndEnlargements)
{
    BufferSurface dest(640, 480, 16);
    DrawTarget target = dest.Target();
    // A mirrored draw starts at the far edge, so what is cut there is skipped.
    struct Case {
        int16_t sourceWidth;
        int16_t destWidth;
        int16_t visibleLeft;
        int16_t visibleRight;  // 0: the destination's right edge
        uint16_t flags;
        int32_t step, remainder, first, error, count;
    } const cases[] = {
        {100, 50, 0, 0, 0, 2, 0, 0, 0, 50},
        {100, 300, 0, 0, 0, 0, 100, 0, 0, 300},
        {100, 50, 10, 0, 0, 2, 0, 20, 0, 40},
        {10, 20, 5, 0, 0, 0, 10, 2, 10, 15},
        {100, 50, 10, 0, kBlitMirrorX, 2, 0, 0, 0, 40},
        {100, 50, 0, 40, kBlitMirrorX, 2, 0, 20, 0, 40},
        {10, 20, 0, 15, kBlitMirrorX, 0, 10, 2, 10, 15},
        {10, 20, 3, 15, kBlitMirrorX | kBlitMirrorY, 0, 10, 2, 10, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "->" << c.destWidth << " visible " << c.visibleLeft
                                        << ".." << c.visibleRight << " flags " << c.flags);
        ScaleSteps steps;
        // The full destination also serves as the scale rectangle, while v is the part left after
        // clipping. Cutting v changes first, error and count but leaves the step, remainder and
        // denominator alone.
        Rect d(0, 0, c.destWidth, 10);
        Rect v(c.visibleLeft, 0, c.visibleRight ? c.visibleRight : c.destWidth, 10);
        SetUpScaleSteps(steps, c.sourceWidth, 10, c.sourceWidth * 2, c.flags, target, d, v, d,
                        Rect(0, 0, c.sourceWidth, 10), Point());
        EXPECT_EQ(steps.columns.step, c.step);
        EXPECT_EQ(steps.columns.remainder, c.remainder);
        EXPECT_EQ(steps.columns.first, c.first);
        EXPECT_EQ(steps.columns.error, c.error);
        EXPECT_EQ(steps.columns.count, c.count);
        EXPECT_EQ(steps.columns.denominator, c.destWidth);
        EXPECT_EQ(steps.destDepth, 16);
        EXPECT_EQ(steps.mirrorY, (c.flags & kBlitMirrorY) ? 1 : 0);
    }
    // Rows the same way: mirrored, the rows cut at the bottom are skipped.
    ScaleSteps steps;
    // Forty rows onto 20 is a step of 2. With the rows mirrored, the 5 cut between 15 and 20 are
    // skipped first, so the start is 5 * 2 = 10, and 15 - 2 = 13 rows are visible.
    Rect d(0, 0, 10, 20);
    SetUpScaleSteps(steps, 10, 40, 20, kBlitMirrorY, target, d, Rect(0, 2, 10, 15), d, Rect(0, 0, 10, 40), Point());
    EXPECT_EQ(steps.rows.first, 10);
    EXPECT_EQ(steps.rows.count, 13);
}

TEST(ScaleStepsTest, TenColumnsToTwentyAndTwentyToTen)
{
    // Collects the source column used for each destination pixel. Advance moves the local column
    // and error, so the axis itself stays unchanged and can be walked again.
    auto columnsOf = [](const ScaleAxis& axis) {
        std::vector<int32_t> out;
        int32_t column = axis.first, error = axis.error;
        for (int32_t i = 0; i < axis.count; ++i, axis.Advance(column, error))
            out.push_back(column);
        return out;
    };
    // The error grows by 10 per pixel and carries only once it is above 20. It reads 0, 10, 20 for
    // the first three pixels and then 30, which becomes column 1 with error 10. Column 0 therefore
    // appears three times and column 9 once.
    ScaleAxis enlarge{20, 0, 0, 10, 10, 20, 0};
    EXPECT_EQ(columnsOf(enlarge),
              (std::vector<int32_t>{0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9}));
    ScaleAxis reduce{10, 0, 2, 0, 20, 10, 0};
    EXPECT_EQ(columnsOf(reduce), (std::vector<int32_t>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
}

// With left and right both 3 the scale width is zero, which cannot be a divisor. The columns must
// come out as an empty run, while the rows keep their normal count of 8.
TEST(ScaleStepsTest, ScaleRectangleWithoutWidthDrawsNothing)
{
    BufferSurface dest(8, 8, 16);
    ScaleSteps steps;
    Rect d(0, 0, 8, 8);
    SetUpScaleSteps(steps, 4, 4, 8, 0, dest.Target(), d, d, Rect(3, 0, 3, 8), d, Point());
    EXPECT_EQ(steps.columns.count, 0);
    EXPECT_EQ(steps.rows.count, 8);
}

// ---- Clipped, mirrored and scaled draws against a plain reference loop ----

uint32_t Widen(uint32_t c, int bits)
{
    // Repeats the top bits of the channel in the low bits, so that full intensity stays full: 31
    // gives 248 + 7 = 255 and 63 gives 252 + 3 = 255. A five-bit 16 gives 128 + 4 = 132.
    return bits == 5 ? c * 8 + c / 4 : c * 4 + c / 16;
}

// One pairing of blitter, source format and destination format. Green widths matter at 16 bits,
// where they tell 5-5-5 from 5-6-5; the table of cases gives 0 for other sources. Several cases
// share one blitter object.
struct FormatCase {
    // More than a label: Expected looks for "keyed" in it to decide whether a pixel can be
    // transparent, so renaming a case can change what is expected of it.
    const char* name;
    std::shared_ptr<Blitter> blitter;
    uint8_t sourceDepth;
    uint8_t sourceGreen;
    uint8_t destDepth;
    uint8_t destGreen;
};

// What the destination pixel becomes under a source pixel; nothing when transparent.
std::optional<uint32_t> Expected(const FormatCase& c, uint32_t p, const ScopedColorTable& table)
{
    const char* name = c.name;
    if (c.sourceDepth == 8) {
        // Transparency is decided on the index, before the table lookup, so a colour that merely
        // looks the same as entry 0 is still drawn.
        if (std::strstr(name, "keyed") && p == 0)
            return std::nullopt;
        return c.destDepth == 8 ? p : table[p];
    }
    uint32_t r, g, b;
    if (c.sourceDepth == 16) {
        if (std::strstr(name, "keyed"))
            return p == 0x8000 ? std::nullopt : std::optional<uint32_t>(p);
        // Equal layouts are copied bit for bit. A 5-5-5 pixel of 0xFFFF keeps its top bit here,
        // whereas the conversions below mask that bit away.
        if (c.destDepth == 16 && c.destGreen == c.sourceGreen)
            return p;
        int greenBits = c.sourceGreen;
        r = (p >> (greenBits == 6 ? 11 : 10)) & 31;
        g = (p >> 5) & (greenBits == 6 ? 63 : 31);
        b = p & 31;
        if (c.destDepth == 16) {
            // Going to 5-6-5 the green moves up with its new low bit left at 0, so 31 becomes 62
            // and not 63. Going to 5-5-5 the low green bit is dropped, so 63 becomes 31.
            return greenBits == 5 ? (r << 11) | (g << 6) | b : (r << 10) | ((g >> 1) << 5) | b;
        }
        return (Widen(r, 5) << 16) | (Widen(g, greenBits) << 8) | Widen(b, 5);
    }
    r = (p >> 16) & 255;
    g = (p >> 8) & 255;
    b = p & 255;
    // Returned whole, so whatever a 32-bit source holds above its three colour bytes must survive
    // the copy.
    if (c.destDepth == 32)
        return p;
    return c.destGreen == 6 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3) : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

void ExpectPixel(const FormatCase& c, const BufferSurface& source, int32_t sx, int32_t sy, BufferSurface& expected,
                 int32_t x, int32_t y, const ScopedColorTable& table)
{
    // A transparent pixel leaves expected as it is, which is the background copied from the
    // destination before the draw.
    if (std::optional<uint32_t> value = Expected(c, source.Get(sx, sy), table))
        expected.Put(x, y, *value);
}

// The source position that pixel k of a scaled draw's visible run reads along one
// axis, from the rectangles alone. The run starts `skip` pixels past the scale
// destination's edge it is drawn from (the far edge when mirrored); pixel n of the
// scale destination lies at n x span / extent in the source. The first pixel of the
// run takes that rounded down; a later one lands on an exact multiple only when the
// ratio is whole, else it takes the position just short of it (the stepping carries
// once its error exceeds the extent, not when it reaches it).
int32_t ReferenceSourcePosition(int32_t k, int32_t skip, int32_t span, int32_t extent)
{
    // Widened before multiplying so that the product is formed in 64 bits.
    int64_t at = static_cast<int64_t>(skip + k) * span;
    // For 10 onto 20 with nothing skipped, k = 2 gives 19 / 20 = 0 and k = 3 gives 29 / 20 = 1.
    // With 5 skipped, k = 0 gives 50 / 20 = 2. For 20 onto 10 the ratio is whole, so k = 1 gives
    // exactly 2.
    if (span % extent == 0 || k == 0)
        return static_cast<int32_t>(at / extent);
    return static_cast<int32_t>((at - 1) / extent);
}

// Rows too long for the table of source columns step through the columns instead,
// with the same result; an enlarged row drawn again is the same too.
TEST(RawBlitterTest, ScaledRowsLongerThanTheColumnTableMatchTheReference)
{
    // Derived from the blitter's own limit, so the row stays too long for the table if that limit
    // is changed.
    constexpr int kWidth = RawBlitter::kMaxTabledColumns + 77;
    BufferSurface source(13, 2, 16, 6, false, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 13; ++x)
            source.Put(x, y, 1 + x + 100 * y);
    for (uint16_t flags : {uint16_t{0}, uint16_t{kBlitMirrorX}}) {
        SCOPED_TRACE(flags);
        BufferSurface dest(kWidth, 4, 16);
        Raw565Blitter blitter;
        Rect d(0, 0, kWidth, 4);
        ASSERT_TRUE(blitter.DrawScaled(source.Source(), flags, dest.Target(), d, d, d, Rect(0, 0, 13, 2), Point()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // A mirrored run starts at the right edge, so the rightmost destination pixel is k
                // = 0 and reads source column 0.
                int k = flags ? kWidth - 1 - x : x;
                int32_t column = ReferenceSourcePosition(k, 0, 13, kWidth);
                // Two source rows onto four give rows 0, 0, 0, 1. Rows 1 and 2 therefore repeat
                // row 0, which exercises the drawing of an enlarged row again.
                int32_t row = ReferenceSourcePosition(y, 0, 2, 4);
                ASSERT_EQ(dest.Get(x, y), 1u + column + 100 * row) << x << "," << y;
            }
    }
}

// Each iteration builds a random source and background, works out the expected surface pixel by
// pixel, draws once and compares. The 18 format cases are taken in turn, so each comes up at least
// 166 times in 3000 iterations, though some iterations are dropped when nothing is visible.
TEST(RawBlitterPropertyTest, ClippedMirroredAndScaledDrawsMatchAReferenceLoop)
{
    ScopedColorTable table;
    auto raw8 = std::make_shared<Raw8Blitter>();
    auto keyed8 = std::make_shared<Raw8KeyedBlitter>();
    auto raw555 = std::make_shared<Raw555Blitter>();
    auto raw565 = std::make_shared<Raw565Blitter>();
    auto keyed16 = std::make_shared<Raw16KeyedBlitter>();
    auto raw32 = std::make_shared<Raw32Blitter>();
    const FormatCase cases[] = {
        {"8 to 8", raw8, 8, 0, 8, 0},           {"8 to 16", raw8, 8, 0, 16, 6},
        {"keyed 8 to 8", keyed8, 8, 0, 8, 0},   {"keyed 8 to 16", keyed8, 8, 0, 16, 5},
        {"555 to 555", raw555, 16, 5, 16, 5},   {"555 to 565", raw555, 16, 5, 16, 6},
        {"555 to 24", raw555, 16, 5, 24, 0},    {"555 to 32", raw555, 16, 5, 32, 0},
        {"565 to 565", raw565, 16, 6, 16, 6},   {"565 to 555", raw565, 16, 6, 16, 5},
        {"565 to 24", raw565, 16, 6, 24, 0},    {"565 to 32", raw565, 16, 6, 32, 0},
        {"keyed 16", keyed16, 16, 6, 16, 6},    {"32 to 555", raw32, 32, 0, 16, 5},
        {"32 to 565", raw32, 32, 0, 16, 6},     {"32 to 32", raw32, 32, 0, 32, 0},
        {"24 to 565", raw32, 24, 0, 16, 6},     {"24 to 32", raw32, 24, 0, 32, 0},
    };
    constexpr int kDestWidth = 23;
    constexpr int kDestHeight = 17;
    // All random choices come from this one sequence, so adding or removing a call to it changes
    // the inputs of the iterations that follow.
    DrawRandom random(20240611);
    int drawn = 0;
    constexpr int kIterations = 3000;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        const FormatCase& c = cases[iteration % std::size(cases)];
        SCOPED_TRACE(testing::Message() << c.name << ", iteration " << iteration);
        uint16_t width = static_cast<uint16_t>(random.In(1, 12));
        uint16_t height = static_cast<uint16_t>(random.In(1, 12));
        BufferSurface source(width, height, c.sourceDepth, c.sourceGreen, random.In(0, 1) == 1, random.In(0, 1) == 1);
        for (uint8_t& byte : source.Bytes())
            byte = static_cast<uint8_t>(random.In(0, 255));
        // About one pixel in four is set to the transparent value, 0x8000 at 16 bits and 0
        // otherwise. Random bytes alone would hardly ever produce 0x8000.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (random.In(0, 3) == 0)
                    source.Put(x, y, c.sourceDepth == 16 ? 0x8000 : 0);
        BufferSurface dest(kDestWidth, kDestHeight, c.destDepth, c.destGreen);
        for (uint8_t& byte : dest.Bytes())
            byte = static_cast<uint8_t>(random.In(0, 255));
        // Starts as an exact copy of the random background, so a pixel the draw should leave alone
        // is checked as well as those it should write.
        BufferSurface expected(kDestWidth, kDestHeight, c.destDepth, c.destGreen);
        expected.Bytes() = dest.Bytes();
        const std::vector<uint8_t> original = dest.Bytes();

        // The reference looks at the two mirror flags alone, so any other bit set by a value up to
        // 7 is expected to make no difference.
        uint16_t flags = static_cast<uint16_t>(random.In(0, 7));
        bool mirrorX = flags & kBlitMirrorX;
        bool mirrorY = flags & kBlitMirrorY;
        bool ok;
        if (random.In(0, 1) == 0) {
            // Positions reach past each edge: a picture 12 wide at column 16 would end at 28 on a
            // surface of 23, and -6 cuts off its left side.
            int32_t x = random.In(-6, 16);
            int32_t y = random.In(-6, 12);
            Rect clip = random.RectIn(-6, 8, 6, 30);
            for (int dy = 0; dy < kDestHeight; ++dy)
                for (int dx = 0; dx < kDestWidth; ++dx) {
                    if (!PointInRect(Point(dx, dy), clip) || dx < x || dx >= x + width || dy < y || dy >= y + height)
                        continue;
                    // Mirroring turns the picture within its own bounds, not within the clip. For
                    // a width of 5, the leftmost destination column reads source column 4.
                    int32_t sx = mirrorX ? width - 1 - (dx - x) : dx - x;
                    int32_t sy = mirrorY ? height - 1 - (dy - y) : dy - y;
                    ExpectPixel(c, source, sx, sy, expected, dx, dy, table);
                }
            ok = c.blitter->DrawAt(source.Source(), flags, dest.Target(), x, y, clip);
        } else {
            // Mostly the image's own size onto the destination, as Image::Draw asks,
            // else any ratio and reference area.
            Rect d = random.RectIn(-10, 18, 1, 30);
            Rect visible;
            // DrawScaled gets a visible rectangle that lies inside both d and the surface. When
            // nothing is left, the iteration ends without a draw.
            if (!IntersectRects(d, Rect(0, 0, kDestWidth, kDestHeight), visible) ||
                !IntersectRects(visible, random.RectIn(-4, 12, 4, 30), visible))
                continue;
            // Two times in three the scale rectangle is the destination itself and the reference
            // area is the whole image. Otherwise both are random, which also gives scale
            // rectangles that do not cover the visible part.
            bool natural = random.In(0, 2) != 0;
            Rect s = natural ? d : random.RectIn(-10, 18, 1, 30);
            Rect a = natural ? Rect(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height))
                             : random.RectIn(-3, 3, 1, 30);
            Point offset(static_cast<int16_t>(random.In(-4, 4)), static_cast<int16_t>(random.In(-4, 4)));
            // Sources of 24 and 32 bits are expected at their own size from the top left of d,
            // whatever s, a and offset say. Destination pixels beyond the picture's width or
            // height keep the background.
            if (c.sourceDepth >= 24) {
                for (int dy = visible.top; dy < visible.bottom; ++dy)
                    for (int dx = visible.left; dx < visible.right; ++dx) {
                        int32_t col = dx - d.left, row = dy - d.top;
                        if (col < width && row < height)
                            ExpectPixel(c, source, mirrorX ? width - 1 - col : col, mirrorY ? height - 1 - row : row,
                                        expected, dx, dy, table);
                    }
            } else {
                for (int dy = visible.top; dy < visible.bottom; ++dy)
                    for (int dx = visible.left; dx < visible.right; ++dx) {
                        // The run is counted from the visible edge it starts at, and the skip is
                        // the distance from the scale rectangle's edge, or 0 when that edge lies
                        // inside the visible part. Only the width of a matters, not its position.
                        // With 10 onto 20, 3 columns skipped and k = 2, the column is (50 - 1) /
                        // 20 = 2, less offset.x.
                        int32_t col = ReferenceSourcePosition(
                                          mirrorX ? visible.right - 1 - dx : dx - visible.left,
                                          std::max(0, mirrorX ? s.right - visible.right : visible.left - s.left),
                                          a.Width(), s.Width()) -
                                      offset.x;
                        int32_t row = ReferenceSourcePosition(
                                          mirrorY ? visible.bottom - 1 - dy : dy - visible.top,
                                          std::max(0, mirrorY ? s.bottom - visible.bottom : visible.top - s.top),
                                          a.Height(), s.Height()) -
                                      offset.y;
                        // Subtracting the offset, or a reference area larger than the picture, can
                        // give positions outside the source. Those pixels must stay as they were.
                        if (row >= 0 && row < height && col >= 0 && col < width)
                            ExpectPixel(c, source, col, row, expected, dx, dy, table);
                    }
            }
            ok = c.blitter->DrawScaled(source.Source(), flags, dest.Target(), d, visible, s, a, offset);
        }
        ASSERT_TRUE(ok);
        // The buffers are compared at once, and the slower walk over the pixels runs only on a
        // difference, to report where it is and both values.
        if (dest.Bytes() != expected.Bytes()) {
            for (int dy = 0; dy < kDestHeight; ++dy)
                for (int dx = 0; dx < kDestWidth; ++dx)
                    ASSERT_EQ(dest.Get(dx, dy), expected.Get(dx, dy)) << "at " << dx << "," << dy;
        }
        // Adds one when the draw changed at least one byte.
        drawn += dest.Bytes() != original;
    }
    // Keeps the test from passing emptily: if nearly all draws were clipped away, the comparisons
    // would hold without checking anything. More than 1000 of the 3000 iterations must have
    // changed the destination.
    EXPECT_GT(drawn, kIterations / 3);
}

} // namespace
