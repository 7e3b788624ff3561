#include "shell/scenes/CaptionBox.h"

#include "support/BlockFont.h"
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/app/Application.h"
#include "shell/app/GameApp.h"

#include "support/RuntimeFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16_t kLineHeight = 16;

// Every character of 32 to 126 advances 10 pixels and is an 8 x 10 block of ink
// standing on the baseline; lines are 16 high.
std::unique_ptr<Font> FixedFont(int32_t id)
{
    return BlockFont(id, kLineHeight, 2);
}

// n words "abcd" apart by spaces: each word after the first is 50 wide with its space.
std::string Words(int n)
{
    std::string text = "abcd";
    for (int i = 1; i < n; ++i)
        text += " abcd";
    return text;
}

struct LayoutCase {
    const char* name;
    Rect target;
    std::string text;
    Rect box;
    int32_t lines;
};

TEST(CaptionBoxLayoutTest, PlacesAndWrapsAsTheTableSays)
{
    const std::unique_ptr<Font> font = FixedFont(1);
    const std::string hello = "Hello there";  // 110 wide, one line
    const LayoutCase cases[] = {
        // Bottom strip: above it, centred on 320 over the span 10..630, bottom at 410.
        {"bottom strip, one line", {0, 420, 640, 480}, hello, {253, 382, 387, 410}, 1},
        // Wrapped at 596 the 13th word is alone (narrower than 206): again at 441.
        {"bottom strip, short last line balanced", {0, 420, 640, 480}, Words(13), {88, 366, 552, 410}, 2},
        {"top strip: below it", {0, 0, 640, 0}, hello, {253, 10, 387, 38}, 1},
        // Span 10..510 centred on 260.
        {"left part of the bottom strip", {0, 420, 510, 480}, hello, {193, 382, 327, 410}, 1},
        {"right part of the bottom strip", {130, 420, 640, 480}, hello, {313, 382, 447, 410}, 1},
        // To the right from 210, centred on 230.
        {"right of the target", {100, 200, 200, 260}, hello, {210, 216, 344, 244}, 1},
        // To the left, its right edge at 490.
        {"left of the target", {500, 200, 600, 260}, hello, {356, 216, 490, 244}, 1},
        // Span 50..550 (500 wide): wrapped at 476 into 9 and 4 words, no balancing.
        {"left, widest span", {560, 300, 620, 340}, Words(13), {86, 298, 550, 342}, 2},
        // Beside it only 130: above, span 150..500; one line stays centred on 325.
        {"above a wide target, one line", {150, 300, 500, 340}, hello, {258, 262, 392, 290}, 1},
        // More lines: widened to 125..525 and wrapped at 376 (7 and 6 words).
        {"above a wide target, widened", {150, 300, 500, 340}, Words(13), {143, 246, 507, 290}, 2},
        // No room for 200 to the right, none below; stays right, wrapping at 96.
        {"narrow span kept beside", {0, 0, 500, 420}, hello, {510, 188, 584, 232}, 2},
        // Nothing to write: a 24 x 12 frame.
        {"empty text", {0, 420, 640, 480}, "", {308, 398, 332, 410}, 0},
        // Exact boundaries. As much room left as right: to the right.
        {"equal room beside: right", {300, 200, 340, 260}, hello, {350, 216, 484, 244}, 1},
        // 200 beside is wide enough: it stays there.
        {"exactly 200 beside", {100, 300, 420, 340}, hello, {430, 306, 564, 334}, 1},
        // Top at 120 is no room above: beside it.
        {"top exactly at 120", {100, 120, 480, 400}, hello, {490, 246, 624, 274}, 1},
        // As much room above as below: below.
        {"equal room above and below", {100, 200, 480, 280}, hello, {223, 290, 357, 318}, 1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> starts;
        const Rect box = CaptionBox::Layout(font.get(), c.text.c_str(), c.target, starts);
        EXPECT_EQ(box, c.box) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        EXPECT_EQ(static_cast<int32_t>(starts.size()), c.lines);
    }
}

TEST(CaptionBoxLayoutTest, ALongCaptionKeepsEveryLineStartAndStaysOnTheScreen)
{
    // Forty lines: more than a fixed table of twenty line starts could hold.
    const std::unique_ptr<Font> font = FixedFont(1);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "ab\n";
    std::vector<int32_t> starts;
    const Rect box = CaptionBox::Layout(font.get(), text.c_str(), Rect(0, 420, 640, 480), starts);
    ASSERT_EQ(starts.size(), 40u);
    EXPECT_EQ(starts[39], 39 * 3);
    EXPECT_EQ(box.Height(), 40 * kLineHeight + 12);
    EXPECT_EQ(box.top, 0) << "moved down onto the screen";
}

TEST(CaptionBoxLayoutTest, WithoutAFontTheBoxIsAnEmptyFrame)
{
    std::vector<int32_t> starts{1, 2};
    const Rect box = CaptionBox::Layout(nullptr, "Hello", Rect(0, 420, 640, 480), starts);
    EXPECT_EQ(box, Rect(308, 398, 332, 410));
    EXPECT_TRUE(starts.empty());
}

// An application with the fixed font as font 1, and colour table slot 1 whose entry
// 9 (the text colour) stands apart.
class CaptionBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.AddFont(FixedFont(1).release());
        std::vector<ColorEntry> entries(256, ColorEntry{40, 40, 40, 0});
        entries[CaptionBox::kTextColour] = ColorEntry{255, 0, 0, 0};
        ASSERT_TRUE(table.SetPalette(0, 0, 256, entries.data()));
        ASSERT_TRUE(table.SetPalette(1, 0, 256, entries.data()));
        SetAppPaletteTable(&table);
    }
    void TearDown() override { SetAppPaletteTable(nullptr); }

    Application app;
    PaletteTable table{4};
};

TEST_F(CaptionBoxTest, ConstructorLaysOutAndRaisesTheBoundsFlag)
{
    CaptionBox box("Hello there", 1, Rect(0, 420, 640, 480), 31998);
    EXPECT_STREQ(box.ClassPath(), ":Obj::Drawable::OvkSprite::CaptionBox:");
    EXPECT_STREQ(box.GetText(), "Hello there");
    EXPECT_EQ(box.GetLayer(), 31998);
    EXPECT_EQ(box.GetBounds(), Rect(253, 382, 387, 410));
    EXPECT_EQ(box.GetChangeFlags(), OvkSprite::kChangedBounds);
    EXPECT_EQ(box.FrameColorTable(), 0) << "the creator sets it";
}

struct DarkCase {
    uint8_t greenBits;
    uint16_t dark;  // white at a quarter
};

TEST_F(CaptionBoxTest, DrawDarkensTheInsideAndWritesTheTextInColourNine)
{
    for (const DarkCase c : {DarkCase{5, 0x1CE7}, DarkCase{6, 0x39E7}}) {
        SCOPED_TRACE(static_cast<int>(c.greenBits));
        CaptionBox box("Hi", 1, Rect(0, 420, 640, 480), 31998);
        box.SetFrameColorTable(1);
        const Rect bounds = box.GetBounds();
        ASSERT_EQ(bounds, Rect(298, 382, 342, 410));
        BufferSurface surface(640, 480, 16, c.greenBits);
        surface.FillWords(0xFFFF);
        const Rect clip(0, 0, 320, 480);  // the box's left half
        box.Draw(surface.Target(), clip);

        table.Select(1);
        const uint16_t red = CurrentColorTable[CaptionBox::kTextColour];
        table.Select(0);
        EXPECT_EQ(table.CurrentSlot(), 0) << "slot 0 is selected again";
        // Inside the margins and away from the glyphs: darkened; outside the clip or the
        // box: untouched. The 'H' (8 x 10 of ink) starts at the text rectangle's corner
        // (310, 388) on the baseline 12 below.
        EXPECT_EQ(surface.Get(300, 384), c.dark);
        EXPECT_EQ(surface.Get(319, 405), c.dark);
        EXPECT_EQ(surface.Get(320, 390), 0xFFFFu) << "right of the clip";
        EXPECT_EQ(surface.Get(297, 390), 0xFFFFu) << "left of the box";
        EXPECT_EQ(surface.Get(300, 381), 0xFFFFu) << "above the box";
        EXPECT_EQ(surface.Get(310, 390), red);
        EXPECT_EQ(surface.Get(317, 399), red);
        EXPECT_EQ(surface.Get(318, 395), c.dark) << "between the glyphs";
    }
}

TEST_F(CaptionBoxTest, AnEmptyTextDrawsADarkFrameAndNoText)
{
    CaptionBox box("", 1, Rect(0, 420, 640, 480), 31998);
    ASSERT_EQ(box.GetBounds(), Rect(308, 398, 332, 410));
    EXPECT_TRUE(box.LineStarts().empty());
    BufferSurface surface(640, 480, 16, 6);
    surface.FillWords(0xFFFF);
    box.Draw(surface.Target(), box.GetBounds());
    for (int32_t y = 398; y < 410; ++y)
        for (int32_t x = 308; x < 332; ++x)
            ASSERT_EQ(surface.Get(x, y), 0x39E7u) << x << "," << y;
    EXPECT_EQ(surface.Get(307, 398), 0xFFFFu);
    EXPECT_EQ(surface.Get(332, 409), 0xFFFFu);
}

// The game's start-up loads the frame pieces from the content pack; each drawing places
// the corners at their natural size and stretches the sides between them.
class CaptionFrameTest : public RuntimeFolderTest {
protected:
    CaptionFrameTest() : RuntimeFolderTest("zm-caption-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RuntimeFolderTest::SetUp());
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldCwd);
        RuntimeFolderTest::TearDown();
    }

    std::filesystem::path oldCwd;
};

TEST_F(CaptionFrameTest, PiecesFromThePackSurroundTheDarkenedInside)
{
    auto app = std::make_unique<GameApp>();
    ASSERT_EQ(app->Init(), kNoError);
    for (int i = 0; i < kCaptionFramePieces; ++i) {
        Drawable* piece = GetCaptionFramePiece(static_cast<CaptionFramePiece>(i));
        ASSERT_NE(piece, nullptr) << i;
        EXPECT_FALSE(piece->GetBounds().IsEmpty()) << i;
    }
    const Rect corner = GetCaptionFramePiece(CaptionFramePiece::TopLeft)->GetBounds();
    const int16_t cw = static_cast<int16_t>(corner.Width()), ch = static_cast<int16_t>(corner.Height());
    app->AddFont(FixedFont(77).release());

    CaptionBox box(Words(13).c_str(), 77, Rect(0, 420, 640, 480), 31998);
    box.SetFrameColorTable(1);
    const Rect b = box.GetBounds();
    ASSERT_EQ(b, Rect(88, 366, 552, 410));
    BufferSurface surface(640, 480, 16, 6);
    surface.FillWords(0xFFFF);
    box.Draw(surface.Target(), Rect(0, 0, 640, 480));

    struct Placed {
        CaptionFramePiece piece;
        Rect bounds;
    };
    const Rect inner = CaptionBox::InnerRect(b);
    EXPECT_EQ(inner, Rect(b.left + cw, b.top + ch, b.right - cw, b.bottom - ch));
    const Placed placed[] = {
        {CaptionFramePiece::TopLeft, {b.left, b.top, inner.left, inner.top}},
        {CaptionFramePiece::Top, {inner.left, b.top, inner.right, inner.top}},
        {CaptionFramePiece::TopRight, {inner.right, b.top, b.right, inner.top}},
        {CaptionFramePiece::Right, {inner.right, inner.top, b.right, inner.bottom}},
        {CaptionFramePiece::BottomRight, {inner.right, inner.bottom, b.right, b.bottom}},
        {CaptionFramePiece::Bottom, {inner.left, inner.bottom, inner.right, b.bottom}},
        {CaptionFramePiece::BottomLeft, {b.left, inner.bottom, inner.left, b.bottom}},
        {CaptionFramePiece::Left, {b.left, inner.top, inner.left, inner.bottom}},
    };
    for (const Placed& p : placed)
        EXPECT_EQ(GetCaptionFramePiece(p.piece)->GetBounds(), p.bounds) << static_cast<int>(p.piece);
    auto drawnIn = [&](const Rect& r) {
        int drawn = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                drawn += surface.Get(x, y) != 0xFFFFu;
        return drawn;
    };
    EXPECT_GT(drawnIn(placed[0].bounds), 0) << "the top-left corner is drawn";
    EXPECT_GT(drawnIn(placed[5].bounds), placed[5].bounds.Width()) << "the bottom side is stretched along";
    EXPECT_EQ(surface.Get(inner.right - 1, inner.bottom - 1), 0x39E7u) << "the inside is darkened";
    EXPECT_EQ(surface.Get(b.left - 1, b.top), 0xFFFFu);

    app.reset();
    EXPECT_EQ(GetCaptionFramePiece(CaptionFramePiece::TopLeft), nullptr) << "freed with the application";
}

} // namespace
