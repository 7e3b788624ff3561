/*
 * Runs the SDL display under the dummy video driver and compares what its window shows, read back
 * as 16-bit pixels, with a pattern drawn on the back surface. Drawing alone changes nothing in the
 * window: pixels arrive by a direct present, or by UpdateScreen from the dirty rectangles of the
 * current page, after which Flip moves on to the next page. A mode must be set before there is a
 * back surface to draw on. The remaining tests cover opening, the palette, the choice of renderer
 * and a device reset.
 */
#include "engine/media/graphics/SdlDisplay.h"

#include "TestDisplayWindow.h"
#include "support/WindowDisplayTest.h"

#include "platform/DisplayDevice.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "engine/core/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The SDL display under SDL's dummy video driver (the tests' environment), without
// the single-instance check.
class TestSdlDisplay : public SdlDisplay {
public:
    TestSdlDisplay() : SdlDisplay(nullptr) {}
    using SdlDisplay::OnDeviceReset;
};

// Opens the shared display but sets no mode, so that each test picks its own flags. Tests that
// need a fresh state for each case make a display of their own.
class SdlDisplayTest : public WindowDisplayTest<TestSdlDisplay> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowDisplayTest::SetUp());
        ASSERT_EQ(display.Open(NoInstanceCheck()), kNoError);
    }

    // Without flags the back surface has one page; kPageFlip gives it two.
    void SetWindowedMode(uint8_t flags = 0)
    {
        ASSERT_EQ(display.SetMode(DisplayMode(640, 480, 16, DisplayMode::kWindowed | flags)), kNoError);
    }
};

TEST_F(SdlDisplayTest, OpensUnderTheDummyDriverAndSetsAMode)
{
    EXPECT_EQ(display.GetBackSurface(), nullptr);
    SetWindowedMode();
    ScreenSurface* back = display.GetBackSurface();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 640);
    EXPECT_EQ(back->Height(), 480);
    // Six green bits mean the 5-6-5 format, which also decides the blitter the surface selects.
    EXPECT_EQ(back->GreenBits(), 6);
    EXPECT_EQ(back->PageCount(), 1);
    EXPECT_EQ(display.GetMode().depth, 16);
    ASSERT_NE(display.GetWindow(), nullptr);
    EXPECT_TRUE(display.SetTitle("Zelbrin Math"));
    EXPECT_EQ(display.GetWindow()->Title(), "Zelbrin Math");
    // The back surface starts cleared, and the screen black.
    std::vector<uint16_t> frame = Frame();
    EXPECT_EQ(At(frame, 0, 0), 0);
    EXPECT_EQ(At(frame, 639, 479), 0);
}

TEST_F(SdlDisplayTest, AFiveSixFiveBackSurfaceSelectsBlitterKey4)
{
    SetWindowedMode();
    // Checked first, because two null pointers would compare equal below.
    ASSERT_NE(FindBlitter(4), nullptr);
    EXPECT_EQ(display.GetBackSurface()->GetBlitter(), FindBlitter(4));
}

TEST_F(SdlDisplayTest, BadModesAreRefused)
{
    ExpectBadModesRefused<TestSdlDisplay>(3);
}

TEST_F(SdlDisplayTest, OpenRefusesTheGdiKindAndOldOrShallowSystems)
{
    TestSdlDisplay gdi;
    EXPECT_EQ(gdi.Open(NoInstanceCheck(1)), kErrDisplayUnavailable);
    // One number goes through both checks, once as a colour depth and once as a video version. 8
    // therefore passes as a depth and fails as a version, and the version limit lies between 20013
    // and 20014.
    struct Case {
        int value;
        ErrorCode depth;
        ErrorCode version;
    };
    const Case cases[] = {
        {4, kErrDisplayDepth, kErrDisplayVersion},
        {8, kNoError, kErrDisplayVersion},
        {20013, kNoError, kErrDisplayVersion},
        {20014, kNoError, kNoError},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlDisplay::CheckDesktopDepth(c.value), c.depth) << c.value;
        EXPECT_EQ(SdlDisplay::CheckVideoVersion(c.value), c.version) << c.value;
    }
    // The library the tests run with must itself pass the version check.
    EXPECT_EQ(SdlDisplay::CheckVideoVersion(platform::RuntimeVersion()), kNoError);
}

TEST_F(SdlDisplayTest, SetPaletteNeverTouchesEntries0And255)
{
    struct Case {
        int32_t first;
        int32_t count;
        int touchedFirst;
        int touchedLast;
    };
    // The range asked for is cut to 1..254: 0 + 256 loses both ends, and 250 + 10 would run to 259
    // but stops at 254. A range already inside, 1 + 3, is written whole.
    const Case cases[] = {{0, 256, 1, 254}, {250, 10, 250, 254}, {1, 3, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
        // A new display for each case, so that entries written by an earlier one cannot pass for
        // touched.
        TestSdlDisplay d;
        std::vector<ColorEntry> entries(256, ColorEntry{1, 2, 3, 0});
        // A new display's entries all start alike, so this one stands for each untouched entry.
        const ColorEntry before = d.Entries()[0];
        EXPECT_TRUE(d.SetPalette(c.first, c.count, entries.data()));
        for (int i = 0; i < 256; ++i) {
            bool touched = i >= c.touchedFirst && i <= c.touchedLast;
            ASSERT_EQ(d.Entries()[i] == entries[0], touched) << i;
            if (!touched) {
                ASSERT_EQ(d.Entries()[i], before) << i;
            }
        }
    }
}

TEST_F(SdlDisplayTest, PreparePaletteWritesTheStaticColoursAndTheGreyRamp)
{
    SetWindowedMode();
    // Setting the mode has filled the table. The samples are its two ends and both sides of each
    // edge of the ramp, which runs from 10 to 245 with each grey equal to its index.
    EXPECT_EQ(display.Entries()[0], (ColorEntry{0, 0, 0, 0}));
    EXPECT_EQ(display.Entries()[9], (ColorEntry{166, 202, 240, 0}));
    EXPECT_EQ(display.Entries()[10], (ColorEntry{10, 10, 10, 0}));
    EXPECT_EQ(display.Entries()[245], (ColorEntry{245, 245, 245, 0}));
    EXPECT_EQ(display.Entries()[246], (ColorEntry{255, 251, 240, 0}));
    EXPECT_EQ(display.Entries()[255], (ColorEntry{255, 255, 255, 0}));
}

TEST_F(SdlDisplayTest, APresentCopiesExactlyTheRectangleAskedFor)
{
    SetWindowedMode();
    FillBack(*display.GetBackSurface());
    EXPECT_EQ(At(Frame(), 15, 25), 0);  // drawn, not yet presented
    EXPECT_TRUE(display.PresentRect(Rect(10, 20, 30, 40)));
    std::vector<uint16_t> frame = Frame();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Right and bottom are exclusive: columns 10 to 29 and rows 20 to 39 are copied, and
            // column 30 stays black.
            bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
            ASSERT_EQ(At(frame, x, y), inside ? Pattern(x, y) : 0) << x << "," << y;
        }
}

TEST_F(SdlDisplayTest, RectanglesOfDifferentSizesAreStretched)
{
    SetWindowedMode();
    FillBack(*display.GetBackSurface());
    EXPECT_TRUE(display.BlitToScreenRects(Rect(0, 0, 10, 10), Rect(100, 100, 120, 120)));
    std::vector<uint16_t> frame = Frame();
    // Each source pixel covers 2 x 2 on the screen, unblended. Screen 101 gives (101 - 100) / 2 =
    // 0, 102 and 103 give 1, and 119 gives 9.
    EXPECT_EQ(At(frame, 100, 100), Pattern(0, 0));
    EXPECT_EQ(At(frame, 101, 101), Pattern(0, 0));
    EXPECT_EQ(At(frame, 102, 103), Pattern(1, 1));
    EXPECT_EQ(At(frame, 119, 119), Pattern(9, 9));
    EXPECT_EQ(At(frame, 120, 120), 0);
    // Outside the screen: cut, not written past the texture.
    EXPECT_TRUE(display.PresentCoordsAt(0, 0, 40, 40, 620, 460));
    // Of the 40 x 40 pixels placed at (620, 460) only 20 x 20 fit. The cut must not change the
    // scale, so the last screen pixel is source 639 - 620 = 19, 479 - 460 = 19.
    EXPECT_EQ(At(Frame(), 639, 479), Pattern(19, 19));
}

TEST_F(SdlDisplayTest, UpdateScreenPresentsTheDirtyRectangles)
{
    SetWindowedMode();
    ScreenSurface* back = display.GetBackSurface();
    FillBack(*back);
    back->AddDirtyRect(Rect(300, 200, 310, 205), ScreenSurface::kCurrentPage);
    display.UpdateScreen();
    std::vector<uint16_t> frame = Frame();
    EXPECT_EQ(At(frame, 300, 200), Pattern(300, 200));
    EXPECT_EQ(At(frame, 309, 204), Pattern(309, 204));
    // The first column past the rectangle. FillBack drew here too but marked nothing dirty, so it
    // stays black.
    EXPECT_EQ(At(frame, 310, 204), 0);
    // Presenting uses up the list; otherwise the same rectangle would be sent again next frame.
    EXPECT_EQ(back->DirtyRects(back->CurrentPage()).Count(), 0);
}

TEST_F(SdlDisplayTest, FlipTogglesThePagesOfAFlipChain)
{
    SetWindowedMode(DisplayMode::kPageFlip);
    ScreenSurface* back = display.GetBackSurface();
    EXPECT_EQ(back->PageCount(), 2);
    EXPECT_TRUE(display.CanFlip());
    for (uint8_t expected : {1, 0, 1}) {
        EXPECT_TRUE(display.Flip());
        EXPECT_EQ(display.GetPageIndex(), expected);
        // The display and its back surface each report a page, and the two must move together, or
        // drawing and dirty rectangles would go to the wrong page.
        EXPECT_EQ(back->CurrentPage(), expected);
    }
}

TEST_F(SdlDisplayTest, FlipWithoutAChainKeepsWhatIsStillToBeShown)
{
    SetWindowedMode();
    ScreenSurface* back = display.GetBackSurface();
    back->AddDirtyRect(Rect(0, 0, 8, 8), 1);
    display.UpdateScreen();
    back->AddDirtyRect(Rect(0, 0, 8, 8), ScreenSurface::kCurrentPage);  // queued after the present
    EXPECT_TRUE(display.Flip());
    EXPECT_EQ(display.GetPageIndex(), 0);
    // With one page the list still belongs to the page in use. If Flip emptied it, a rectangle
    // queued after the present would never reach the window.
    EXPECT_EQ(back->DirtyRects(0).Count(), 1);
    EXPECT_EQ(back->DirtyRects(1).Count(), 0);
}

// A cursor moved each frame through UpdateScreen and Flip, as the frame loop does:
// after every flip the window shows the back surface with the cursor where it is now,
// and nowhere else.
TEST_F(SdlDisplayTest, AfterEveryFlipTheWindowShowsTheBackSurfaceAndTheCursor)
{
    struct Case {
        const char* name;
        uint8_t flags;
        // At 3 pixels a frame the old and new places of the 12-pixel cursor overlap; at 200 they
        // lie apart, so the old one has to be restored by itself.
        int16_t step;
        bool resized;  // frames 2 and 3 shown scaled in a window twice the size
    } const cases[] = {
        {"page flipping, 3 pixels a frame", DisplayMode::kPageFlip, 3, false},
        {"page flipping, 200 pixels a frame", DisplayMode::kPageFlip, 200, false},
        {"no page flipping, 3 pixels a frame", 0, 3, false},
        {"no page flipping, 200 pixels a frame", 0, 200, false},
        {"page flipping, resized between frames", DisplayMode::kPageFlip, 30, true},
    };
    constexpr uint16_t kCursorColor = 0xF800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSdlDisplay d;
        GetMediaServices().display = &d;
        ASSERT_EQ(d.Open(NoInstanceCheck()), kNoError);
        ASSERT_EQ(d.SetMode(DisplayMode(640, 480, 16, DisplayMode::kWindowed | c.flags)), kNoError);
        ScreenSurface& back = *d.GetBackSurface();
        FillBack(back);
        // FillBack marks nothing dirty, and with two pages each has to bring the whole picture
        // once.
        back.AddDirtyRect(Rect(0, 0, 640, 480), ScreenSurface::kEveryPage);
        d.SetCursorImage(new SolidCursor(Rect(0, 0, 12, 12), kCursorColor), true);
        for (int frame = 0; frame < 7; ++frame) {
            SCOPED_TRACE(frame);
            // At 200 pixels a frame, frame 3 is at x = 620, still fully visible, and frame 4 at
            // 820 is off the screen. From then on the window must show the back surface alone.
            const Point at(static_cast<int16_t>(20 + frame * c.step), 100);
            // Resized without an expose reaching the display (the pump is not run).
            if (c.resized && (frame == 2 || frame == 4))
                d.GetWindow()->SetMode(false, frame == 2 ? 1280 : 640, frame == 2 ? 960 : 480);
            d.SetCursorPosition(at);
            d.UpdateScreen();
            ASSERT_TRUE(d.Flip());
            // A scaled picture cannot be compared pixel for pixel. Frame 4 is back at 640 x 480
            // and must be right again at once.
            if (c.resized && (frame == 2 || frame == 3))
                continue;
            std::vector<uint16_t> shown;
            ASSERT_TRUE(d.Device()->ReadFrame(shown));
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    bool cursor = x >= at.x && x < at.x + 12 && y >= at.y && y < at.y + 12;
                    ASSERT_EQ(At(shown, x, y), cursor ? kCursorColor : Pattern(x, y)) << x << "," << y;
                }
        }
        // The display dies at the end of this pass, so the shared pointer must not keep its
        // address.
        GetMediaServices().display = nullptr;
    }
}

// Once the window shows a page whole, a frame brings only its changed rectangles to
// the window, with page flipping as without.
TEST_F(SdlDisplayTest, AFrameShowsOnlyWhatChanged)
{
    for (uint8_t flags : {uint8_t{0}, uint8_t{DisplayMode::kPageFlip}}) {
        SCOPED_TRACE(int(flags));
        TestSdlDisplay d;
        ASSERT_EQ(d.Open(NoInstanceCheck()), kNoError);
        ASSERT_EQ(d.SetMode(DisplayMode(640, 480, 16, DisplayMode::kWindowed | flags)), kNoError);
        ASSERT_TRUE(d.Device()->IsSoftware()) << "the dummy driver has no graphics processor";
        ScreenSurface& back = *d.GetBackSurface();
        FillBack(back);
        back.AddDirtyRect(Rect(0, 0, 640, 480), ScreenSurface::kEveryPage);
        // Taken after the mode is set, so that whole presents made until then do not count.
        const uint32_t before = d.Device()->WholePresents();
        for (int frame = 0; frame < 6; ++frame) {
            back.AddDirtyRect(Rect(static_cast<int16_t>(10 * frame), 0, static_cast<int16_t>(10 * frame + 32), 32),
                              ScreenSurface::kEveryPage);
            d.UpdateScreen();
            ASSERT_TRUE(d.Flip());
        }
        // Holds even though the first frame carries a dirty rectangle as large as the screen.
        EXPECT_EQ(d.Device()->WholePresents(), before);
        std::vector<uint16_t> shown;
        ASSERT_TRUE(d.Device()->ReadFrame(shown));
        // This corner lies outside the small rectangles, so it proves that the full-size one did
        // arrive and that the steady count does not come from showing nothing.
        EXPECT_EQ(At(shown, 639, 479), Pattern(639, 479));
    }
}

// Naming the software renderer keeps the window's picture in this process, as when no
// renderer is named on a machine without a graphics processor; another name is taken
// as asked.
TEST_F(SdlDisplayTest, ANamedSoftwareRendererIsTheSoftwarePath)
{
    struct Case {
        const char* name;
        platform::RendererChoice expected;
    } const cases[] = {
        {"software", platform::RendererChoice::Software},
        {"SOFTWARE", platform::RendererChoice::Software},
        {"opengl", platform::RendererChoice::Named},
        {"", platform::RendererChoice::Software},  // the dummy driver has no graphics processor
    };
    ASSERT_TRUE(platform::InitVideo());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument replaces the value left by the previous case. The two spellings of the
        // software name show that case does not matter.
        ASSERT_EQ(setenv("SDL_RENDER_DRIVER", c.name, 1), 0);
        EXPECT_EQ(platform::ChooseRenderer(), c.expected);
    }
    // The environment belongs to the whole process, so a name left here would steer the renderer
    // choice of later tests.
    unsetenv("SDL_RENDER_DRIVER");
}

TEST_F(SdlDisplayTest, ALostDeviceIsMadeAgainAndTheWholeScreenPresented)
{
    SetWindowedMode();
    FillBack(*display.GetBackSurface());
    // Called directly in place of a real loss. Nothing was marked dirty, so the pattern can reach
    // the window only if the reset presents the whole screen itself.
    display.OnDeviceReset();
    std::vector<uint16_t> frame = Frame();
    EXPECT_EQ(At(frame, 0, 0), Pattern(0, 0));
    EXPECT_EQ(At(frame, 320, 240), Pattern(320, 240));
    EXPECT_EQ(At(frame, 639, 479), Pattern(639, 479));
}

} // namespace
