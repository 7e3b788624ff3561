/*
 * Draws run-length coded images through StandardBlitter onto memory surfaces and checks the pixels
 * that come out. The first tests use short rows written by hand, with the expected bytes beside
 * them, for single codes, clipping, mirroring, damaged data and scaling. The property test then
 * makes random images, reads them with a simple decoder into cells, and builds the expected
 * surface pixel by pixel from those cells. Both surfaces start from the same random bytes, so a
 * pixel that should have been left alone shows up as well as a wrong one.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/DrawRandom.h"
#include "engine/media/graphics/RleTestSource.h"
#include "engine/media/graphics/ScopedColorTable.h"

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/ConvertedRows.h"
#include "engine/media/graphics/RawRows.h"
#include "engine/media/graphics/ScaleSteps.h"
#include "engine/media/graphics/StandardBlitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

// A clip so wide that the surface's own edges are the only limit.
constexpr Rect kEverywhere(-32000, -32000, 32000, 32000);
// None of the row cases draws this index, so a byte that still holds it was not written.
constexpr uint8_t kUntouched = 0xEE;

using Codes = std::vector<uint8_t>;

// One row drawn into an 8-bit row of `destWidth` pixels that starts as kUntouched.
struct RowCase {
    const char* name;
    uint8_t kind;
    uint32_t firstColumn;  // kinds 4 and 7
    uint32_t width;
    Codes codes;
    uint16_t flags;
    int32_t x;
    Rect clip;
    // Its size is also the width of the surface in DrawRow, so clipped cases list their untouched
    // pixels too.
    std::vector<uint8_t> expected;
};

std::vector<uint8_t> DrawRow(const RowCase& c)
{
    RleTestSource rle(c.kind, c.width, {c.codes}, {c.firstColumn});
    BufferSurface dest(static_cast<uint16_t>(c.expected.size()), 1, 8, 6, false, false);
    std::fill(dest.Bytes().begin(), dest.Bytes().end(), kUntouched);
    StandardBlitter blitter;
    EXPECT_TRUE(blitter.DrawAt(&rle.source, c.flags, dest.Target(), c.x, 0, c.clip));
    return dest.Bytes();
}

TEST(StandardBlitterTest, RowCodes)
{
    const uint8_t U = kUntouched;
    // A literal code stands for code - 127 pixels. 254 gives 127, the longest literal, because 255
    // is the end code.
    Codes literal127{254};
    std::vector<uint8_t> literal127Row;
    for (int i = 0; i < 127; ++i) {
        literal127.push_back(static_cast<uint8_t>(i + 1));
        literal127Row.push_back(static_cast<uint8_t>(i + 1));
    }
    literal127.push_back(255);
    literal127.push_back(9);  // never read: 255 ends the row
    literal127Row.push_back(U);
    // A packed row's first column takes the entry's top ten bits: up to 1023.
    std::vector<uint8_t> packedFarRow(700, 0);
    // The codes {1, 5} are a run of 1 + 1 = 2 pixels of index 5, which brings the row to 702
    // pixels.
    packedFarRow.insert(packedFarRow.end(), {5, 5});
    // A code below 64 repeats the next byte code + 1 times, 64 to 95 draw nothing and take no
    // byte, and 96 to 127 draw the next byte once. In the run of 40, {39, 4} fills columns 0 to 39
    // and the clip starts at 37, so three 4s remain, then the literal 1, 2, 3 lands on columns 40
    // to 42, and column 43 has no code and stays untouched.
    const RowCase cases[] = {
        {"packed row starting at column 700", 4, 700, 702, {1, 5}, 0, 0, kEverywhere, packedFarRow},
        {"packed row's gap is a run of index 0", 4, 10, 12, {1, 5}, 0, 0, kEverywhere,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5}},
        {"packed row's gap is transparent when keyed", 4, 10, 12, {1, 5}, kBlitKeyed, 0, kEverywhere,
         {U, U, U, U, U, U, U, U, U, U, 5, 5}},
        {"packed row starting after the drawn columns draws nothing", 4, 6, 8, {1, 5}, 0, 0, Rect(0, 0, 6, 1),
         {U, U, U, U, U, U, U, U}},
        {"literal index 0 is drawn even when keyed", 2, 0, 4, {131, 1, 0, 2, 0}, kBlitKeyed, 0, kEverywhere,
         {1, 0, 2, 0}},
        {"run of index 0 is transparent when keyed", 2, 0, 4, {0, 1, 1, 0, 0, 2}, kBlitKeyed, 0, kEverywhere,
         {1, U, U, 2}},
        {"run of index 0 is drawn without the key", 2, 0, 4, {0, 1, 1, 0, 0, 2}, 0, 0, kEverywhere, {1, 0, 0, 2}},
        {"literal of 127 and the end code", 2, 0, 128, literal127, 0, 0, kEverywhere, literal127Row},
        {"level codes", 2, 0, 4, {64, 95, 96, 7, 127, 8, 64, 1, 3}, 0, 0, kEverywhere, {7, 8, 3, 3}},
        {"first column inside a run of 40", 2, 0, 44, {39, 4, 130, 1, 2, 3}, 0, 0, Rect(37, 0, 44, 1),
         {U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U,
          U, 4, 4, 4, 1, 2, 3, U}},
        {"first column inside a literal", 2, 0, 6, {133, 1, 2, 3, 4, 5, 6}, 0, 0, Rect(2, 0, 5, 1),
         {U, U, 3, 4, 5, U}},
        {"mirrored", 2, 0, 5, {130, 1, 2, 3, 1, 4}, kBlitMirrorX, 0, kEverywhere, {4, 4, 3, 2, 1}},
        {"mirrored and clipped on the left", 2, 0, 5, {130, 1, 2, 3, 1, 4}, kBlitMirrorX, 0, Rect(2, 0, 5, 1),
         {U, U, 3, 2, 1}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawRow(c), c.expected);
    }
}

TEST(StandardBlitterTest, RowsAreReadNoFurtherThanTheSourceEnd)
{
    // A literal of 5 with two bytes left, and a table entry past the codes.
    RleTestSource rle(2, 6, {{0, 9, 132, 1, 2}});
    // The row table begins right after the image header. Its one entry is 0 here and becomes 100
    // below, far beyond the five bytes of codes.
    WriteLE32(rle.bytes.data() + ImageHeader::kSize, 0);
    BufferSurface dest(6, 1, 8, 6, false, false);
    std::fill(dest.Bytes().begin(), dest.Bytes().end(), kUntouched);
    StandardBlitter blitter;
    EXPECT_TRUE(blitter.DrawAt(&rle.source, 0, dest.Target(), 0, 0, kEverywhere));
    // {0, 9} draws one pixel. 132 then promises 132 - 127 = 5 pixels with two bytes left, and the
    // whole literal is dropped rather than drawn in part.
    EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{9, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}));
    WriteLE32(rle.bytes.data() + ImageHeader::kSize, 100);
    // A row whose entry points past the codes must not make the draw report failure.
    EXPECT_TRUE(blitter.DrawAt(&rle.source, 0, dest.Target(), 0, 0, kEverywhere));
}

// Pins the rounding of the scale steps. Doubling 10 columns shows column 0 three times, columns 1
// to 8 twice and column 9 once, which makes 20; halving 20 columns takes the even ones. A change
// in how the error term starts would shift these rows.
TEST(StandardBlitterTest, ScaledColumns)
{
    Codes ten{137, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Codes twenty{147};
    for (int i = 0; i < 20; ++i)
        twenty.push_back(static_cast<uint8_t>(i));
    struct Case {
        const char* name;
        Codes codes;
        int16_t sourceWidth;
        int16_t destWidth;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"10 to 20", ten, 10, 20, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9}},
        {"20 to 10", twenty, 20, 10, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RleTestSource rle(2, static_cast<uint32_t>(c.sourceWidth), {c.codes});
        BufferSurface dest(static_cast<uint16_t>(c.destWidth), 1, 8, 6, false, false);
        // d serves as destination, visible part and scaling rectangle at once, so nothing is
        // clipped and the whole source row is spread over the surface.
        Rect d(0, 0, c.destWidth, 1);
        StandardBlitter blitter;
        EXPECT_TRUE(blitter.DrawScaled(&rle.source, 0, dest.Target(), d, d, d, Rect(0, 0, c.sourceWidth, 1), Point()));
        EXPECT_EQ(dest.Bytes(), c.expected);
    }
}

TEST(StandardBlitterTest, ScaledDrawReachesTheSurfacesLastColumn)
{
    // {9, 3} is a run of 10 pixels of index 3, so the drawn columns share one colour whatever the
    // rounding does.
    RleTestSource rle(2, 10, {{9, 3}});
    BufferSurface dest(640, 1, 16);
    ScopedColorTable table;
    Rect d(620, 0, 640, 1);
    StandardBlitter blitter;
    EXPECT_TRUE(blitter.DrawScaled(&rle.source, 0, dest.Target(), d, d, d, Rect(620, 0, 630, 1), Point()));
    EXPECT_EQ(dest.Get(639, 0), table[3]);
    // Column 619 lies just left of the destination and has to keep its starting 0.
    EXPECT_EQ(dest.Get(619, 0), 0u);
    EXPECT_EQ(blitter.FormatCode(), 6);
}

// ---- Drawing against a reference decoder, over random rows, clips, mirrors and scales ----

// What one source column shows: a literal pixel, a run pixel (skipped under the key
// when 0), or nothing (after the end code).
struct Cell {
    enum Kind { kNone, kLiteral, kRun } kind = kNone;
    uint8_t index = 0;
};

// The plain reading of a row's codes, column by column.
std::vector<Cell> ReferenceRow(const Codes& codes, uint32_t firstColumn, uint32_t width)
{
    std::vector<Cell> cells;
    // The gap before a packed row's first column reads as a run of index 0, which makes it
    // transparent under the key.
    for (uint32_t c = 0; c < firstColumn; ++c)
        cells.push_back({Cell::kRun, 0});
    // There is no check for codes that stop short: each code that needs data must be followed by
    // it, as RandomRow makes sure.
    for (size_t i = 0; i < codes.size();) {
        uint8_t code = codes[i++];
        if (code == 255)
            break;
        if (code >= 128) {
            // The low seven bits hold the count less one, so 128 is one pixel and 254 is 127.
            for (int n = 0; n <= (code & 127); ++n)
                cells.push_back({Cell::kLiteral, codes[i++]});
        } else if (code >= 96) {
            // One pixel, but of the run kind, so index 0 is skipped under the key, unlike a
            // literal 0. Codes 64 to 95 match no branch and add no cell.
            cells.push_back({Cell::kRun, codes[i++]});
        } else if (code < 64) {
            uint8_t v = codes[i++];
            for (int n = 0; n <= code; ++n)
                cells.push_back({Cell::kRun, v});
        }
    }
    // Columns without a code become kNone cells, so the test can index any column below width. A
    // row that runs past width keeps its extra cells.
    cells.resize(std::max<size_t>(cells.size(), width));
    return cells;
}

// A row of every kind of code, reaching at least `width` columns from `start` unless
// an end code stops it early.
Codes RandomRow(DrawRandom& random, uint32_t start, uint32_t width)
{
    Codes codes;
    // About a quarter of the pixels are forced to 0, so that the key has something to skip in many
    // rows.
    auto pixel = [&] { return static_cast<uint8_t>(random.In(0, 3) == 0 ? 0 : random.In(0, 255)); };
    for (uint32_t column = start; column < width;) {
        int choice = random.In(0, 29);
        if (choice == 0) {
            codes.push_back(255);
            return codes;
        }
        if (choice == 1) {
            // This code shows no pixel, so column stays where it is.
            codes.push_back(static_cast<uint8_t>(random.In(64, 95)));
        } else if (choice <= 3) {
            codes.push_back(static_cast<uint8_t>(random.In(96, 127)));
            codes.push_back(pixel());
            ++column;
        } else if (choice <= 15) {
            int n = random.In(1, 20);
            // Lengths 1 to 20 become the codes 128 to 147.
            codes.push_back(static_cast<uint8_t>(127 + n));
            for (int i = 0; i < n; ++i)
                codes.push_back(pixel());
            column += static_cast<uint32_t>(n);
        } else {
            // Runs are mostly short, with some of up to 64 pixels, the longest that a code below
            // 64 can state.
            int n = random.In(1, random.In(0, 5) == 0 ? 64 : 8);
            codes.push_back(static_cast<uint8_t>(n - 1));
            codes.push_back(pixel());
            column += static_cast<uint32_t>(n);
        }
    }
    // A row may stop with an end code or simply run out of codes, and the blitter has to handle
    // both.
    if (random.In(0, 1))
        codes.push_back(255);
    return codes;
}

// A pixel format under test. greenBits is 0 where the depth leaves no choice, and the surfaces are
// then created with 6.
struct Format {
    const char* name;
    uint8_t depth;
    uint8_t greenBits;
};

// The value that Get should return for a drawn cell, or nullopt where the destination must keep
// its old pixel. Index 0 is skipped under the key for runs alone; a literal 0 is drawn.
std::optional<uint32_t> Expected(const Format& f, const Cell& cell, bool keyed, const ScopedColorTable& table)
{
    if (cell.kind == Cell::kNone || (cell.kind == Cell::kRun && keyed && cell.index == 0))
        return std::nullopt;
    if (f.depth == 8)
        return cell.index;
    uint16_t color = table[cell.index];
    if (f.depth == 16)
        return color;
    uint8_t r, g, b;
    // The table's colours are 16-bit values in the screen's layout, so they must be split with the
    // screen's green bits, not with those of f.
    if (ScreenGreenBits() == 6)
        rawrows::Split16<6>(color, r, g, b);
    else
        rawrows::Split16<5>(color, r, g, b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// Each iteration builds one random image, works out the expected surface by hand and draws the
// image once, either at its own size through DrawAt or through DrawScaled. The formats take turns,
// and the trace names the format and iteration of a failure.
TEST(StandardBlitterPropertyTest, DrawsMatchAReferenceDecoder)
{
    ScopedColorTable table;
    const Format formats[] = {{"8", 8, 0}, {"5-6-5", 16, 6}, {"5-5-5", 16, 5}, {"24", 24, 0}, {"32", 32, 0}};
    constexpr int kDestWidth = 37;
    constexpr int kDestHeight = 19;
    constexpr int kIterations = 3000;
    // A constant seed, so that a failing iteration can be run again.
    DrawRandom random(19970402);
    StandardBlitter blitter;
    int drawn = 0;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        const Format& f = formats[iteration % std::size(formats)];
        SCOPED_TRACE(testing::Message() << f.name << ", iteration " << iteration);
        uint8_t kind = random.In(0, 1) ? 2 : 4;
        uint32_t width = static_cast<uint32_t>(random.In(1, 40));
        uint32_t height = static_cast<uint32_t>(random.In(1, 12));
        std::vector<Codes> rows;
        std::vector<uint32_t> firstColumns;
        std::vector<std::vector<Cell>> cells;
        for (uint32_t r = 0; r < height; ++r) {
            // A packed row may begin up to two columns past the image's width. RandomRow then adds
            // no pixels, and the row is all gap.
            uint32_t first = kind == 4 ? static_cast<uint32_t>(random.In(0, static_cast<int32_t>(width) + 2)) : 0;
            rows.push_back(RandomRow(random, first, width));
            firstColumns.push_back(first);
            cells.push_back(ReferenceRow(rows.back(), first, width));
        }
        RleTestSource rle(kind, width, rows, firstColumns);
        BufferSurface dest(kDestWidth, kDestHeight, f.depth, f.greenBits ? f.greenBits : 6);
        for (uint8_t& byte : dest.Bytes())
            byte = static_cast<uint8_t>(random.In(0, 255));
        BufferSurface expected(kDestWidth, kDestHeight, f.depth, f.greenBits ? f.greenBits : 6);
        expected.Bytes() = dest.Bytes();
        const std::vector<uint8_t> original = dest.Bytes();
        uint16_t flags = static_cast<uint16_t>(random.In(0, 7));
        bool keyed = flags & kBlitKeyed;
        bool mirrorX = flags & kBlitMirrorX;
        bool mirrorY = flags & kBlitMirrorY;
        // Puts the cell at (col, row) of the image on the expected surface at (dx, dy); a
        // transparent or missing cell leaves the random background there.
        auto expect = [&](int32_t col, int32_t row, int32_t dx, int32_t dy) {
            if (auto value = Expected(f, cells[static_cast<size_t>(row)][static_cast<size_t>(col)], keyed, table))
                expected.Put(dx, dy, *value);
        };
        if (random.In(0, 1) == 0) {
            int32_t x = random.In(-10, 25);
            int32_t y = random.In(-6, 14);
            Rect clip = random.RectIn(-6, 16, 8, 40);
            Rect visible;
            Rect placed(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width),
                        static_cast<int16_t>(y + height));
            if (IntersectRects(placed, clip, visible) &&
                IntersectRects(visible, Rect(0, 0, kDestWidth, kDestHeight), visible)) {
                // The drawn source columns; a packed row beginning after them draws nothing.
                int32_t first = mirrorX ? x + static_cast<int32_t>(width) - visible.right : visible.left - x;
                // last is exclusive. With x = -4, width 10 and columns 0 to 5 visible, an
                // unmirrored draw uses source columns 4 to 9, and a mirrored one starts at -4 + 10
                // - 6 = 0 and uses 0 to 5.
                int32_t last = first + visible.Width();
                for (int dy = visible.top; dy < visible.bottom; ++dy) {
                    int32_t row = mirrorY ? static_cast<int32_t>(height) - 1 - (dy - y) : dy - y;
                    // Such a row leaves even its gap undrawn, although its cells are runs of 0
                    // that would show without the key.
                    if (static_cast<int32_t>(firstColumns[static_cast<size_t>(row)]) >= last && kind == 4)
                        continue;
                    for (int dx = visible.left; dx < visible.right; ++dx)
                        expect(mirrorX ? static_cast<int32_t>(width) - 1 - (dx - x) : dx - x, row, dx, dy);
                }
            }
            // Every other 16-bit draw copies from converted rows.
            ConvertedRows converted;
            if (f.depth == 16 && (iteration / std::size(formats)) % 2 == 0) {
                // The source keeps a pointer to converted, which is declared outside this block so
                // that it is still alive during the draw.
                rle.source.converted = &converted;
                // The first result is ignored; the second call, with the same table and key, has
                // to report that the rows are ready.
                converted.Prepare(rle.source, CurrentColorTable, keyed);
                ASSERT_TRUE(converted.Prepare(rle.source, CurrentColorTable, keyed));
            }
            ASSERT_TRUE(blitter.DrawAt(&rle.source, flags, dest.Target(), x, y, clip));
        } else {
            Rect d = random.RectIn(-10, 30, 1, 40);
            Rect visible;
            // DrawScaled is handed a visible part already cut to the surface. When nothing is
            // left, the iteration ends without a draw.
            if (!IntersectRects(d, Rect(0, 0, kDestWidth, kDestHeight), visible) ||
                !IntersectRects(visible, random.RectIn(-4, 20, 4, 40), visible))
                continue;
            // About two draws in three map the whole image onto d; the others use unrelated
            // rectangles, which can step outside the image.
            bool natural = random.In(0, 2) != 0;
            Rect s = natural ? d : random.RectIn(-10, 30, 1, 40);
            Rect a = natural ? Rect(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height))
                             : random.RectIn(-3, 3, 1, 40);
            Point offset(static_cast<int16_t>(random.In(-4, 4)), static_cast<int16_t>(random.In(-4, 4)));
            ScaleSteps steps;
            // The source positions come from SetUpScaleSteps itself, so this branch tests
            // decoding, clipping and mirroring along the steps. The scale arithmetic is held by
            // the hand-written rows of ScaledColumns.
            SetUpScaleSteps(steps, static_cast<int32_t>(width), static_cast<int32_t>(height),
                            static_cast<int32_t>(width), flags, dest.Target(), d, visible, s, a, offset);
            int32_t row = steps.rows.first, rowError = steps.rows.error;
            for (int32_t k = 0; k < steps.rows.count; ++k, steps.rows.Advance(row, rowError)) {
                // A mirrored draw keeps the order of the steps and fills from the far edge: with
                // top 3 and 5 rows, step 0 lands on row 7.
                int32_t dy = mirrorY ? visible.top + steps.rows.count - 1 - k : visible.top + k;
                int32_t col = steps.columns.first, colError = steps.columns.error;
                for (int32_t j = 0; j < steps.columns.count; ++j, steps.columns.Advance(col, colError)) {
                    int32_t dx = mirrorX ? visible.left + steps.columns.count - 1 - j : visible.left + j;
                    // Steps outside the image draw nothing, and they would index past the cells if
                    // they were let through.
                    if (row >= 0 && row < static_cast<int32_t>(height) && col >= 0 &&
                        col < static_cast<int32_t>(width) && PointInRect(Point(dx, dy), visible))
                        expect(col, row, dx, dy);
                }
            }
            ASSERT_TRUE(blitter.DrawScaled(&rle.source, flags, dest.Target(), d, visible, s, a, offset));
        }
        // Whole buffers are compared first because it is quick; the loop then names the first
        // pixel that differs.
        if (dest.Bytes() != expected.Bytes()) {
            for (int dy = 0; dy < kDestHeight; ++dy)
                for (int dx = 0; dx < kDestWidth; ++dx)
                    ASSERT_EQ(dest.Get(dx, dy), expected.Get(dx, dy)) << "at " << dx << "," << dy;
        }
        drawn += dest.Bytes() != original;
    }
    // Guards against passing with hardly anything drawn: more than 750 of the 3000 iterations must
    // change the surface.
    EXPECT_GT(drawn, kIterations / 4);
}

} // namespace
