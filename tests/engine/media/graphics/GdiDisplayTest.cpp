#include "engine/media/graphics/GdiDisplay.h"

#include "support/WindowDisplayTest.h"

#include "engine/media/graphics/PaletteTable.h"
#include "platform/DisplayDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The window display without an input sink.
class TestGdiDisplay : public GdiDisplay {
public:
    TestGdiDisplay() : GdiDisplay(nullptr) {}
};

class GdiDisplayTest : public WindowDisplayTest<TestGdiDisplay> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowDisplayTest::SetUp());
        // The window display takes kind 1, which the SDL display refuses.
        ASSERT_EQ(display.Open(NoInstanceCheck(1)), kNoError);
        ASSERT_EQ(display.SetMode(DisplayMode(640, 480, 16, DisplayMode::kWindowed)), kNoError);
    }
};

TEST_F(GdiDisplayTest, OnePageThatNeverFlips)
{
    ScreenSurface* back = display.GetBackSurface();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PageCount(), 1);
    EXPECT_EQ(back->Width(), 640);
    EXPECT_EQ(back->GetBlitter(), FindBlitter(4));
    EXPECT_EQ(display.Device()->PageCount(), 1);
    // The back surface starts cleared and the window black.
    EXPECT_EQ(At(Frame(), 320, 240), 0);
    // A frame ends right after the update: the flip is always possible and done, and
    // the page index stays 0; the presented rectangles are gone.
    back->AddDirtyRect(Rect(0, 0, 10, 10), ScreenSurface::kCurrentPage);
    display.UpdateScreen();
    EXPECT_TRUE(display.CanFlip());
    EXPECT_TRUE(display.Flip());
    EXPECT_EQ(display.GetPageIndex(), 0);
    EXPECT_EQ(back->DirtyRects(0).Head(), nullptr);
    EXPECT_TRUE(display.Flip());
    EXPECT_EQ(display.GetPageIndex(), 0);
}

TEST_F(GdiDisplayTest, UpdatesShowOnlyTheDirtyRectangles)
{
    ScreenSurface* back = display.GetBackSurface();
    FillBack(*back);
    back->AddDirtyRect(Rect(10, 20, 30, 40), ScreenSurface::kCurrentPage);
    display.UpdateScreen();
    display.Flip();
    std::vector<uint16_t> frame = Frame();
    EXPECT_EQ(At(frame, 10, 20), Pattern(10, 20));
    EXPECT_EQ(At(frame, 29, 39), Pattern(29, 39));
    EXPECT_EQ(At(frame, 30, 39), 0);
    EXPECT_EQ(At(frame, 9, 20), 0);
}

TEST_F(GdiDisplayTest, PresentsCopyPixelForPixelOrStretch)
{
    FillBack(*display.GetBackSurface());
    // Same place, same size: a plain copy.
    EXPECT_TRUE(display.BlitToScreen(100, 100, 110, 110, 100, 100, 110, 110));
    std::vector<uint16_t> frame = Frame();
    for (int y = 100; y < 110; ++y)
        for (int x = 100; x < 110; ++x)
            ASSERT_EQ(At(frame, x, y), Pattern(x, y)) << x << "," << y;
    // A destination twice the size stretches the source.
    EXPECT_TRUE(display.BlitToScreen(0, 0, 10, 10, 200, 200, 220, 220));
    frame = Frame();
    EXPECT_EQ(At(frame, 200, 200), Pattern(0, 0));
    EXPECT_EQ(At(frame, 201, 201), Pattern(0, 0));
    EXPECT_EQ(At(frame, 219, 219), Pattern(9, 9));
}

TEST_F(GdiDisplayTest, PaletteRangesWithoutEntry0Or255)
{
    std::vector<ColorEntry> entries(256, ColorEntry{1, 2, 3, 0});
    struct Case {
        int32_t first;
        int32_t count;
        bool answer;
    };
    const Case cases[] = {
        {0, 1, false},  // nothing left once entry 0 is skipped
        {255, 1, false},
        {0, 0, true},
        {-3, 0, true},
        {5, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display.SetPalette(c.first, c.count, entries.data()), c.answer) << c.first << "+" << c.count;
    // A 16-bit mode only keeps the colours in the display's entries.
    EXPECT_EQ(display.Entries()[5].red, 1);
    EXPECT_EQ(display.Entries()[6].blue, 3);
    EXPECT_EQ(display.Entries()[7].red, 192);
    EXPECT_EQ(display.Entries()[0].red, 0);
    EXPECT_EQ(display.Entries()[255].red, 255);
}

TEST(GdiDisplayModeTest, BadModesAreRefused)
{
    ExpectBadModesRefused<TestGdiDisplay>(1);
}

TEST(DibSurfaceTest, RowsArePaddedToFourBytes)
{
    struct Case {
        uint16_t width;
        uint8_t depth;
        int32_t stride;
    };
    const Case cases[] = {{640, 16, 1280}, {3, 16, 8}, {3, 8, 4}, {5, 24, 16}, {1, 32, 4}};
    for (const Case& c : cases) {
        DibSurface surface(c.width, 2, c.depth);
        EXPECT_EQ(surface.Stride(), c.stride) << c.width << "x" << int(c.depth);
        EXPECT_EQ(surface.PageCount(), 1);
    }
}

} // namespace
