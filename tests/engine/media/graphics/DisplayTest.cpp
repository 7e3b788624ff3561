/*
 * Checks Display through TestDisplayWindow, which records the blits to the screen and lets tests
 * read back and screen pixels. The first tests need no display mode and cover the starting state,
 * copying of entries, the palette table's lifetime and the cursor's ownership and visibility.
 * UpdateScreenTest sets a 640 x 480 mode and follows whole updates: the cursor appears on the
 * screen, the back surface gets its own pixels back, and the cursor's place stays dirty so that
 * the next update can erase it.
 */
#include "TestDisplayWindow.h"

#include "engine/core/String.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/PaletteTable.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr ColorEntry kMagenta{255, 0, 255, 0};

TEST(DisplayTest, StartsEmptyWithMagentaEntries)
{
    TestDisplayWindow display;
    EXPECT_STREQ(display.ClassPath(), ":Obj::Display:");
    EXPECT_EQ(display.GetMode().width, 0);
    EXPECT_EQ(display.GetBackSurface(), nullptr);
    EXPECT_DOUBLE_EQ(display.GetGamma(), 1.0);
    EXPECT_EQ(display.GetCursor(), nullptr);
    for (int i = 0; i < Display::kEntryCount; ++i)
        ASSERT_EQ(display.Entries()[i], kMagenta) << i;
    display.UpdateScreen();  // no back surface: nothing happens
    EXPECT_TRUE(display.blits.empty());
    EXPECT_FALSE(display.SetTitle("Zelbrin Math"));  // no window yet
    EXPECT_STREQ(DisplayMode().ClassPath(), ":Obj::DisplayMode:");
}

TEST(DisplayTest, GetEntriesNeverReadsPastTheLastEntry)
{
    TestDisplayWindow display;
    struct Case {
        int32_t first;
        int32_t count;
        int copied;
    };
    // A request from 250 for 10 entries is cut to 256 - 250 = 6. A start outside 0 to 255 copies
    // nothing, yet the call still returns true.
    const Case cases[] = {{250, 10, 6}, {0, 256, 256}, {255, 1, 1}, {256, 4, 0}, {-1, 4, 0}};
    for (const Case& c : cases) {
        std::array<ColorEntry, 300> buffer;
        buffer.fill(ColorEntry{1, 2, 3, 4});
        EXPECT_TRUE(display.GetEntries(c.first, c.count, buffer.data()));
        int copied = 0;
        // Counts the leading entries that were overwritten. At most 256 can match, so the entry
        // checked after the loop lies inside the 300 and must still hold the filler.
        while (copied < 300 && buffer[copied] == kMagenta)
            ++copied;
        EXPECT_EQ(copied, c.copied) << c.first << "+" << c.count;
        EXPECT_EQ(buffer[copied], (ColorEntry{1, 2, 3, 4}));
    }
}

TEST(DisplayTest, OpenMakesTheApplicationsPaletteTable)
{
    DisplayConfig config;
    config.instanceMode = 2;
    {
        // The inner scope destroys the display, which must also withdraw its palette table from
        // the application, or the global pointer would dangle.
        TestDisplayWindow display;
        ASSERT_EQ(display.Open(config), kNoError);
        ASSERT_NE(display.GetPaletteTable(), nullptr);
        EXPECT_EQ(GetAppPaletteTable(), display.GetPaletteTable());
    }
    EXPECT_EQ(GetAppPaletteTable(), nullptr);
}

TEST(DisplayTest, CursorOwnership)
{
    struct Case {
        const char* name;
        bool firstOwned;
        bool setSameAgain;    // else a second cursor replaces the first
        bool deletedAfterSet;
    };
    const Case cases[] = {
        {"the same cursor again is kept", true, true, false},
        {"an owned cursor replaced is deleted", true, false, true},
        {"a cursor not owned replaced is left alone", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool firstDeleted = false;
        auto* first = new SolidCursor(Rect(0, 0, 4, 4), 1, &firstDeleted);
        // Holds the first cursor only when the display does not own it, so it is neither leaked
        // nor deleted twice. Being declared before the display, it also outlives the display's use
        // of the cursor.
        std::unique_ptr<SolidCursor> keep(c.firstOwned ? nullptr : first);
        {
            TestDisplayWindow display;
            display.SetCursorImage(first, c.firstOwned);
            if (c.setSameAgain)
                display.SetCursorImage(first, c.firstOwned);
            else
                display.SetCursorImage(new SolidCursor(Rect(0, 0, 4, 4), 2), true);
            // Setting the same owned cursor again must not delete it, since the display would then
            // hold a dead pointer.
            EXPECT_EQ(firstDeleted, c.deletedAfterSet);
            EXPECT_EQ(display.GetCursor() == first, c.setSameAgain);
        }
        // The display deletes the cursor it owns when it goes.
        EXPECT_EQ(firstDeleted, c.firstOwned);
    }
}

TEST(DisplayTest, CursorVisibilityAndPosition)
{
    TestDisplayWindow display;
    EXPECT_FALSE(display.IsCursorVisible());  // no drawable
    auto* cursor = new SolidCursor(Rect(0, 0, 8, 8), 1);
    display.SetCursorImage(cursor, true);
    EXPECT_TRUE(display.IsCursorVisible());
    display.SetCursorPosition(Point(30, 40));
    EXPECT_EQ(cursor->GetBounds(), Rect(30, 40, 38, 48));
    // One hide and one show with false cancel out, but a show without a hide before it also hides
    // the cursor, so such calls must be balanced. ShowCursor(true) makes it visible again from
    // that state.
    display.HideCursor(false);
    EXPECT_FALSE(display.IsCursorVisible());
    display.ShowCursor(false);
    EXPECT_TRUE(display.IsCursorVisible());
    display.ShowCursor(false);  // not held at zero: hidden again
    EXPECT_FALSE(display.IsCursorVisible());
    display.ShowCursor(true);
    EXPECT_TRUE(display.IsCursorVisible());
}

// The standard blitters are registered (the cursor's save-under copies are draws) and
// the display is the application's, whose back surface gives 16-bit images their
// format.
class UpdateScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The display is installed before SetMode so that surfaces made from then on can find it.
        GetMediaServices().display = &display;
        ReleaseBlitters();
        RegisterStandardBlitters();
        ASSERT_EQ(display.SetMode(DisplayMode(640, 480, 16, 0)), kNoError);
        // Filling the back surface this way marks nothing dirty, so later updates present only
        // what a test adds and the cursor.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                display.SetBackPixel(x, y, Pattern(x, y));
    }
    void TearDown() override
    {
        ReleaseBlitters();
        // The display is a member of the fixture and dies with it, so the shared pointer is
        // cleared first.
        GetMediaServices().display = nullptr;
    }
    // Neighbours differ by 7 across and 613 down, so a copy displaced by one pixel or one row is
    // noticed. Values wrap at 16 bits: (205, 205) gives 127101 - 65536 = 61565.
    static uint16_t Pattern(int x, int y) { return static_cast<uint16_t>(x * 7 + y * 613 + 1); }
    void ExpectBackIsThePattern()
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (display.BackPixel(x, y) != Pattern(x, y))
                    FAIL() << "back surface changed at " << x << "," << y;
    }
    // Reads the list of the current page only, as dirty rectangles are kept for each page. There
    // must be a back surface, so a mode has to be set first.
    std::vector<Rect> CurrentDirty()
    {
        std::vector<Rect> rects;
        ScreenSurface* back = display.GetBackSurface();
        for (LLRectObj* n = back->DirtyRects(back->CurrentPage()).Head(); n; n = n->Next())
            rects.push_back(n->GetRect());
        return rects;
    }
    std::vector<Rect> Presented()
    {
        std::vector<Rect> rects;
        for (const auto& b : display.blits) {
            // An update copies each rectangle to the same place on the screen, so the destination
            // alone describes it.
            EXPECT_EQ(b.source, b.dest);
            rects.push_back(b.dest);
        }
        return rects;
    }

    TestDisplayWindow display;
    static constexpr uint16_t kCursorColor = 0xF800;
};

TEST_F(UpdateScreenTest, PresentsTheCursorWithoutLeavingItInTheBackSurface)
{
    const Rect cursorRect(100, 100, 116, 120);
    display.SetCursorImage(new SolidCursor(Rect(0, 0, 16, 20), kCursorColor), true);
    display.SetCursorPosition(Point(100, 100));
    display.GetBackSurface()->AddDirtyRect(Rect(0, 0, 50, 50), ScreenSurface::kCurrentPage);

    display.UpdateScreen();

    EXPECT_EQ(Presented(), (std::vector<Rect>{Rect(0, 0, 50, 50), cursorRect}));
    EXPECT_EQ(display.ScreenPixel(100, 100), kCursorColor);
    // Right and bottom edges are exclusive: the last cursor pixel is at 100 + 16 - 1 = 115 and 100
    // + 20 - 1 = 119.
    EXPECT_EQ(display.ScreenPixel(115, 119), kCursorColor);
    EXPECT_EQ(display.ScreenPixel(49, 49), Pattern(49, 49));
    ExpectBackIsThePattern();
    // The back surface is already restored here, but the screen still shows the cursor. Leaving
    // its rectangle dirty lets the next update cover it with the background.
    EXPECT_EQ(CurrentDirty(), (std::vector<Rect>{cursorRect}));
    ASSERT_NE(display.SaveUnder(), nullptr);
    EXPECT_EQ(display.SaveUnder()->Width(), 16);
    EXPECT_EQ(display.SaveUnder()->Height(), 20);
}

// Regression: the flip after an update dropped the cursor's restored place, so the
// cursor stayed on the screen where it had been.
TEST_F(UpdateScreenTest, AMovedCursorIsErasedWhereItWas)
{
    display.SetCursorImage(new SolidCursor(Rect(0, 0, 10, 10), kCursorColor), true);
    display.SetCursorPosition(Point(200, 200));
    display.UpdateScreen();
    EXPECT_TRUE(display.Flip());
    // Dropping the first frame's blits leaves only those of the move to be compared.
    display.blits.clear();
    display.SetCursorPosition(Point(300, 100));

    display.UpdateScreen();
    EXPECT_TRUE(display.Flip());

    // The old place comes first, from the dirty list, and carries the restored background; the
    // cursor's new place follows.
    EXPECT_EQ(Presented(), (std::vector<Rect>{Rect(200, 200, 210, 210), Rect(300, 100, 310, 110)}));
    EXPECT_EQ(display.ScreenPixel(205, 205), Pattern(205, 205));
    EXPECT_EQ(display.ScreenPixel(305, 105), kCursorColor);
    ExpectBackIsThePattern();
}

TEST_F(UpdateScreenTest, ACursorOfANewSizeGetsANewSaveUnderSurface)
{
    display.SetCursorImage(new SolidCursor(Rect(0, 0, 10, 10), kCursorColor), true);
    display.UpdateScreen();
    // The 10 x 10 save-under surface cannot hold the background of a 32 x 24 cursor. If it were
    // kept, part of the new cursor would stay in the back surface.
    display.SetCursorImage(new SolidCursor(Rect(0, 0, 32, 24), kCursorColor), true);
    display.UpdateScreen();
    ASSERT_NE(display.SaveUnder(), nullptr);
    EXPECT_EQ(display.SaveUnder()->Width(), 32);
    EXPECT_EQ(display.SaveUnder()->Height(), 24);
    ExpectBackIsThePattern();
}

TEST_F(UpdateScreenTest, AHiddenCursorIsNotDrawn)
{
    struct Case {
        const char* name;
        bool hideDrawable;  // else the cursor-on flag is cleared
    };
    for (const Case& c : {Case{"hide count 1", true}, Case{"cursor off", false}}) {
        SCOPED_TRACE(c.name);
        // A new display for each case starts without a save-under surface or dirty rectangles, so
        // the checks below cannot see traces of the case before.
        TestDisplayWindow d;
        GetMediaServices().display = &d;
        ASSERT_EQ(d.SetMode(DisplayMode(640, 480, 16, 0)), kNoError);
        auto* cursor = new SolidCursor(Rect(0, 0, 10, 10), kCursorColor);
        d.SetCursorImage(cursor, true);
        // The cursor can be hidden by its own drawable or by the display, and either alone must be
        // enough.
        if (c.hideDrawable)
            cursor->Hide(0);
        else
            d.HideCursor(false);
        d.GetBackSurface()->AddDirtyRect(Rect(5, 5, 20, 20), ScreenSurface::kCurrentPage);
        d.UpdateScreen();
        ASSERT_EQ(d.blits.size(), 1u);
        EXPECT_EQ(d.blits[0].dest, Rect(5, 5, 20, 20));
        // No background is saved for a hidden cursor, and with no cursor place to erase later the
        // dirty list ends up empty, unlike after an update with a visible one.
        EXPECT_EQ(d.SaveUnder(), nullptr);
        EXPECT_EQ(d.DirtyRectsEmpty(), true);
        // The fixture's display goes back in before the local one is destroyed, so the services do
        // not point at a dead object.
        GetMediaServices().display = &display;
    }
}

} // namespace
