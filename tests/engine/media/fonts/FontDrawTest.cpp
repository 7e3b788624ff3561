#include "engine/media/fonts/TinyFont.h"

#include "engine/media/fonts/BlendFont.h"
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/PaletteTable.h"
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kColour = 9;

// An 8-bit picture as text: '.' for 0, '#' for the text colour, 'o' for anything else.
std::string Picture(const BufferSurface& surface)
{
    std::string text;
    for (int32_t y = 0; y < surface.Height(); ++y) {
        for (int32_t x = 0; x < surface.Width(); ++x) {
            uint32_t v = surface.Get(x, y);
            text += v == 0 ? '.' : v == kColour ? '#' : 'o';
        }
        text += '\n';
    }
    return text;
}

// 16-bit colour and blend tables of the test's own, in 1-5-5-5, made current.
class CurrentTables {
public:
    CurrentTables()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            m_colours[i] = static_cast<uint16_t>((i * 0x0421u) & 0x7FFF);
            m_blends[i] = SpreadColor(m_colours[i], 5);
        }
        CurrentColorTable = m_colours.data();
        CurrentBlendTable = m_blends.data();
    }
    ~CurrentTables()
    {
        CurrentColorTable = nullptr;
        CurrentBlendTable = nullptr;
    }
    uint16_t Colour(uint8_t i) const { return m_colours[i]; }
    uint32_t Blend(uint8_t i) const { return m_blends[i]; }

private:
    std::array<uint16_t, 256> m_colours{};
    std::array<uint32_t, 256> m_blends{};
};

struct BlockCase {
    int32_t rotation;
    int32_t justification;
};

class TextBlockGoldenTest : public TinyFontTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(TextBlockGoldenTest, MatchesItsGoldenPicture)
{
    const BlockCase c = GetParam();
    BufferSurface surface(34, 34, 8);
    const Rect rect(2, 2, 32, 32);
    font.DrawTextInRect(c.rotation, surface.Target(), rect, "Ab Cd WWWWW\nxy z", kColour, 32, c.justification,
                        nullptr, 90000000);
    std::string name = "text_block_" + std::to_string(c.rotation) + "_" + std::to_string(c.justification);
    ExpectGoldenPicture("engine/media/fonts", name, Picture(surface));
}

INSTANTIATE_TEST_SUITE_P(RotationsAndJustifications, TextBlockGoldenTest,
                         ::testing::Values(BlockCase{0, 0}, BlockCase{0, 1}, BlockCase{0, 2}, BlockCase{90, 0},
                                           BlockCase{90, 1}, BlockCase{90, 2}, BlockCase{180, 0},
                                           BlockCase{180, 1}, BlockCase{180, 2}, BlockCase{270, 0},
                                           BlockCase{270, 1}, BlockCase{270, 2}),
                         [](const auto& info) {
                             return "Rotation" + std::to_string(info.param.rotation) + "Justify" +
                                    std::to_string(info.param.justification);
                         });

class StringGoldenTest : public TinyFontTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(StringGoldenTest, MatchesItsGoldenPictureAndMovesThePen)
{
    const int32_t rotation = GetParam();
    BufferSurface surface(24, 24, 8);
    Point pen(12, 12);
    font.DrawString(rotation, surface.Target(), pen, "Ab\nc", kColour, 32, nullptr, 100);
    ExpectGoldenPicture("engine/media/fonts", "string_" + std::to_string(rotation), Picture(surface));
    // After the newline the pen is back at the line's start, one line across, and 'c'
    // moved it by 4 along the text.
    const Point expected[] = {{16, 19}, {5, 16}, {8, 5}, {19, 8}};
    EXPECT_EQ(pen, expected[rotation / 90]);
}

INSTANTIATE_TEST_SUITE_P(Rotations, StringGoldenTest, ::testing::Values(0, 90, 180, 270));

TEST_F(TinyFontTest, CentredTextStartsHalfTheSpareWidthIn)
{
    BufferSurface surface(24, 12, 8);
    font.DrawTextInRect(0, surface.Target(), Rect(0, 0, 20, 12), "AB", kColour, 32, Font::kJustifyCentre, nullptr,
                        90000000);
    // "AB" is 8 wide: it starts at (20 - 8) / 2 = 6; the glyphs' top row is the
    // baseline (5 + 1) minus 5.
    EXPECT_EQ(surface.Get(5, 1), 0u);
    EXPECT_EQ(surface.Get(6, 1), kColour);
    EXPECT_EQ(surface.Get(8, 1), kColour);
}

// Centred in every rotation: the line moves along by half the spare length, rounded
// down (13 / 2 = 6 here), from where the rotation's first line starts.
TEST_F(TinyFontTest, CentredLinesMoveHalfTheSpareLengthInEveryRotation)
{
    const Rect rect(2, 3, 23, 24);  // 21 x 21; first baseline part 6
    struct Case {
        int32_t rotation;
        Point pen;
    } const cases[] = {{0, Point(8, 9)}, {90, Point(16, 9)}, {180, Point(16, 17)}, {270, Point(8, 17)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        BufferSurface block(30, 30, 8), string(30, 30, 8);
        font.DrawTextInRect(c.rotation, block.Target(), rect, "AB", kColour, 32, Font::kJustifyCentre, nullptr,
                            90000000);
        Point pen = c.pen;
        font.DrawString(c.rotation, string.Target(), pen, "AB", kColour, 32, nullptr, 100);
        EXPECT_EQ(Picture(block), Picture(string));
    }
}

// After a line break the blanks that start the next line stay in left-justified text
// only; centred and right-justified lines start at their first character.
TEST_F(TinyFontTest, BlanksAfterALineBreakStayOnlyWhenLeftJustified)
{
    struct Case {
        int32_t justification;
        int16_t firstColumn;  // of "CD" on line 2
    } const cases[] = {
        {Font::kJustifyLeft, 4},     // two blanks of 2
        {Font::kJustifyCentre, 6},   // (20 - 8) / 2
        {Font::kJustifyRight, 11},   // 20 - 8 - 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.justification);
        BufferSurface surface(24, 20, 8);
        font.DrawTextInRect(0, surface.Target(), Rect(0, 0, 20, 20), "AB\n  CD", kColour, 32, c.justification,
                            nullptr, 90000000);
        // Line 2's glyphs have their full top row at 1 + 7.
        EXPECT_EQ(surface.Get(c.firstColumn - 1, 8), 0u);
        EXPECT_EQ(surface.Get(c.firstColumn, 8), kColour);
    }
}

// A line is drawn while its offset less the first baseline part A lies within the
// depth: with A = 1 the third line (offset 14) of a 13-high block still shows its top.
TEST_F(TinyFontTest, ALineIsDrawnWhileItsOffsetLessPartAIsWithinTheDepth)
{
    FontHeader shallow = tinyfont::Header();
    shallow.baselineA = 1;
    FontWriter writer(shallow);
    for (int32_t c = tinyfont::kFirst; c <= tinyfont::kLast; ++c)
        writer.AddGlyph(tinyfont::MakeGlyph(c));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.Build(bytes));
    Font tall{3, "none"};
    ASSERT_EQ(tall.Load(bytes.data(), kFontHeaderSize, bytes.data(), bytes.size()), kNoError);
    BufferSurface surface(8, 20, 8);
    tall.DrawTextInRect(0, surface.Target(), Rect(0, 0, 8, 13), "A\nA\nA\nA", kColour, 32, 0, nullptr, 90000000);
    // Baselines at 2, 9 and 16: the third glyph's rows 11 to 15, cut at 13.
    EXPECT_EQ(surface.Get(0, 11), kColour);
    EXPECT_EQ(surface.Get(0, 12), kColour);
    EXPECT_EQ(surface.Get(0, 13), 0u);
}

TEST_F(TinyFontTest, StringCountLimitsTheCharacters)
{
    BufferSurface counted(30, 10, 8), shorter(30, 10, 8);
    Point pen(1, 7), shorterPen(1, 7);
    font.DrawString(0, counted.Target(), pen, "ABCDEF", kColour, 32, nullptr, 3);
    font.DrawString(0, shorter.Target(), shorterPen, "ABC", kColour, 32, nullptr, 100);
    EXPECT_EQ(Picture(counted), Picture(shorter));
    EXPECT_EQ(pen, Point(13, 7));
}

TEST_F(TinyFontTest, NothingDrawnAtLevelZeroOrAnOddRotationOrOutOfRange)
{
    BufferSurface surface(20, 10, 8);
    const std::string blank = Picture(surface);
    Point pen(1, 7);
    font.DrawString(0, surface.Target(), pen, "AB", kColour, 0, nullptr, 100);
    font.DrawString(45, surface.Target(), pen, "AB", kColour, 32, nullptr, 100);
    font.DrawTextInRect(0, surface.Target(), Rect(0, 0, 20, 10), "AB", kColour, 0, 0, nullptr, 100);
    const Rect empty(5, 5, 5, 5);
    font.DrawChar(0, surface.Target(), pen, 'A', kColour, 32, &empty);
    EXPECT_EQ(Picture(surface), blank);
    EXPECT_EQ(pen, Point(1, 7));
    font.DrawChar(0, surface.Target(), pen, 20, kColour, 32, nullptr);
    EXPECT_EQ(pen, Point(1, 7)) << "a character outside the font leaves the pen";
    EXPECT_EQ(Picture(surface), blank);
}

// Regression: a character wider than the rectangle was dropped undrawn while
// Font::BreakLines counted it on a line; it now takes its line alone, clipped to the
// rectangle, and the text goes on below, in the lines BreakLines counts.
TEST_F(TinyFontTest, CharacterWiderThanTheRectangleTakesItsLineAloneClipped)
{
    BufferSurface surface(10, 20, 8);
    font.DrawTextInRect(0, surface.Target(), Rect(0, 0, 4, 20), "WA", kColour, 32, 0, nullptr, 90000000);
    EXPECT_EQ(font.BreakLines("WA", 4, 100, nullptr), 2);
    // 'W' (5 x 5, advance 6) on line 1, top row at 1, its fifth column cut off.
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(surface.Get(x, 1), kColour) << x;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 4; x < 10; ++x)
            ASSERT_EQ(surface.Get(x, y), 0u) << x << "," << y;
    // 'A' on line 2, top row at 1 + 7.
    EXPECT_EQ(surface.Get(0, 8), kColour);
    EXPECT_EQ(surface.Get(0, 7), 0u);
}

TEST_F(TinyFontTest, LongWordBreaksByCharactersThatStayBelowTheLength)
{
    struct Case {
        int16_t width;
        const char* firstLine;  // what line 1 holds of "ABCD"
    } const cases[] = {
        {10, "AB"},  // 8 stays below 10
        {8, "A"},    // "AB" is 8, not below 8
        {9, "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        BufferSurface surface(12, 24, 8);
        font.DrawTextInRect(0, surface.Target(), Rect(0, 0, c.width, 24), "ABCD", kColour, 32, 0, nullptr,
                            90000000);
        BufferSurface expected(12, 24, 8);
        Point pen(0, 6);
        font.DrawString(0, expected.Target(), pen, c.firstLine, kColour, 32, nullptr, 100);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 12; ++x)
                ASSERT_EQ(surface.Get(x, y), expected.Get(x, y)) << x << "," << y;
        // The next character starts line 2.
        EXPECT_EQ(surface.Get(0, 8), kColour);
    }
}

// Glyphs drawn across every edge of a target whose buffer is exactly its pixels: the
// sanitizers see any write outside, and no pixel is written outside the clip.
TEST_F(TinyFontTest, GlyphsAtTheEdgesStayInsideTheTarget)
{
    for (uint8_t depth : {8, 16}) {
        CurrentTables tables;
        BufferSurface surface(9, 7, depth, 5, false, false);
        for (int32_t rotation : {0, 90, 180, 270}) {
            for (int32_t y = -6; y <= 13; ++y) {
                for (int32_t x = -6; x <= 15; ++x) {
                    Point pen(static_cast<int16_t>(x), static_cast<int16_t>(y));
                    font.DrawString(rotation, surface.Target(), pen, "Wc", kColour, 20, nullptr, 2);
                    pen = Point(static_cast<int16_t>(x), static_cast<int16_t>(y));
                    font.DrawChar(rotation, surface.Target(), pen, 'W', kColour, 32, nullptr);
                }
            }
        }
        BufferSurface clipped(9, 7, depth, 5, false, false);
        const Rect clip(2, 2, 6, 5);
        for (int32_t rotation : {0, 90, 180, 270}) {
            Point pen(4, 4);
            font.DrawString(rotation, clipped.Target(), pen, "WWW", kColour, 32, &clip, 3);
        }
        for (int32_t y = 0; y < 7; ++y) {
            for (int32_t x = 0; x < 9; ++x) {
                if (!PointInRect(Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), clip))
                    EXPECT_EQ(clipped.Get(x, y), 0u) << "depth " << int(depth) << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(TinyFontTest, PlainFontOn16BitsUsesTheTables)
{
    CurrentTables tables;
    BufferSurface surface(6, 6, 16, 5);
    const uint16_t background = 0x1234;
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            surface.Put(x, y, background);
    Point pen(0, 5);
    font.DrawChar(0, surface.Target(), pen, 'c', kColour, 32, nullptr);
    EXPECT_EQ(surface.Get(0, 0), tables.Colour(kColour)) << "ink";
    EXPECT_EQ(surface.Get(1, 1), tables.Colour(16)) << "other values are palette indexes";
    EXPECT_EQ(surface.Get(1, 2), tables.Colour(40));

    pen = Point(0, 5);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            surface.Put(x, y, background);
    font.DrawChar(0, surface.Target(), pen, 'c', kColour, 8, nullptr);
    EXPECT_EQ(surface.Get(0, 0), BlendSpread(tables.Blend(kColour), background, 8, 5));
    EXPECT_EQ(surface.Get(1, 1), BlendSpread(tables.Blend(16), background, 8, 5));
}

class BlendFontTest : public TinyFontTest {
protected:
    void SetUp() override
    {
        TinyFontTest::SetUp();
        ASSERT_EQ(blendFont.Load(header.data(), header.size(), data.data(), data.size()), kNoError);
    }
    // 'c' drawn at the level in the rotation onto a uniform background.
    std::unique_ptr<BufferSurface> Draw(int32_t rotation, int32_t level, Point pen)
    {
        auto surface = std::make_unique<BufferSurface>(8, 8, 16, 5);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                surface->Put(x, y, kBackground);
        blendFont.DrawChar(rotation, surface->Target(), pen, 'c', kColour, level, nullptr);
        return surface;
    }

    // Far from the text colour (9, 9, 9) in every channel, so that a blend shows.
    static constexpr uint16_t kBackground = 0x7C1F;
    BlendFont blendFont{2, "none"};
    CurrentTables tables;
};

TEST_F(BlendFontTest, UprightAtLevel16)
{
    auto surface = Draw(0, 16, Point(0, 5));
    // 'c': (0, 0) ink, (1, 1) coverage 16, (1, 2) palette index 40.
    EXPECT_EQ(surface->Get(0, 0), BlendSpread(tables.Blend(kColour), kBackground, 16, 5)) << "ink at the level";
    EXPECT_EQ(surface->Get(1, 1), BlendSpread(tables.Blend(kColour), kBackground, 16 * 16 / 32, 5))
        << "coverage scaled by the level";
    EXPECT_EQ(surface->Get(1, 2), kBackground) << "palette indexes are not drawn below level 32";
    // Neither blend is the background or the colour.
    for (Point p : {Point(0, 0), Point(1, 1)}) {
        EXPECT_NE(surface->Get(p.x, p.y), kBackground) << p.x << "," << p.y;
        EXPECT_NE(surface->Get(p.x, p.y), tables.Colour(kColour)) << p.x << "," << p.y;
    }
}

TEST_F(BlendFontTest, UprightAtFullLevel)
{
    auto surface = Draw(0, 32, Point(0, 5));
    const uint16_t colour = tables.Colour(kColour);
    EXPECT_EQ(surface->Get(0, 0), colour);
    EXPECT_EQ(surface->Get(1, 1), BlendSpread(SpreadColor(colour, 5), kBackground, 16, 5)) << "coverage 16 of 32";
    EXPECT_EQ(surface->Get(1, 2), tables.Colour(40));
}

TEST_F(BlendFontTest, TurnedTextIgnoresTheLevel)
{
    for (int32_t level : {1, 16, 32}) {
        auto surface = Draw(90, level, Point(2, 0));
        // Turned by 90: column i, row j go to (2 + 5 - j, 0 + i).
        const uint16_t colour = tables.Colour(kColour);
        EXPECT_EQ(surface->Get(7, 0), colour) << "level " << level;
        EXPECT_EQ(surface->Get(6, 1), BlendSpread(SpreadColor(colour, 5), kBackground, 16, 5));
        EXPECT_EQ(surface->Get(5, 1), tables.Colour(40));
    }
}

TEST_F(BlendFontTest, EightBitTargetsDrawAsPlainFont)
{
    BufferSurface plain(8, 8, 8), blended(8, 8, 8);
    Point a(0, 5), b(0, 5);
    font.DrawChar(0, plain.Target(), a, 'c', kColour, 16, nullptr);
    blendFont.DrawChar(0, blended.Target(), b, 'c', kColour, 16, nullptr);
    EXPECT_EQ(Picture(plain), Picture(blended));
    EXPECT_EQ(blended.Get(1, 1), 16u);
}

} // namespace
