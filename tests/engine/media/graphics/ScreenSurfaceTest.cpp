/*
 * Checks how a screen surface keeps its dirty rectangles and its lock count, with a fake screen in
 * place of a display. AddDirtyRect puts a rectangle on the list of the page or pages named, and
 * TakeDirtyRects then reduces the current page's list to what is to be presented. The summed area
 * outlives a cleared list and can be rebuilt by the take, so the order of the calls decides which
 * value a check reads. Nested locks are checked against the number of real acquires and releases.
 */
#include "engine/media/graphics/FakeDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<Rect> Rects(const LinkedRectList& list)
{
    std::vector<Rect> out;
    for (LLRectObj* node = list.Head(); node; node = node->Next())
        out.push_back(node->GetRect());
    return out;
}

TEST(ScreenSurfaceTest, DirtyRectanglesMergeOrCollapse)
{
    struct Case {
        const char* name;
        std::vector<Rect> added;
        // Sum of the clipped areas as they were added, so overlaps count twice: 100 + 100 + 14 x 2
        // = 228 in the last case.
        uint32_t area;
        // A list whose summed area reaches that of its bounding box becomes the box: 300 against
        // 20 x 15 collapses. 200 against 15 x 15 = 225 does not, and there the overlap alone
        // merges the pair.
        std::vector<Rect> presented;
    } const cases[] = {
        {"outside the surface changes nothing", {Rect(700, 0, 710, 10)}, 0, {}},
        {"overlapping pair merged", {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}, 200, {Rect(0, 0, 15, 15)}},
        {"apart, both stay", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}, 200, {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}},
        {"the same twice collapses to the box", {Rect(2, 2, 12, 12), Rect(2, 2, 12, 12)}, 200, {Rect(2, 2, 12, 12)}},
        {"tiles that exactly fill their box collapse to it",
         {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), Rect(0, 10, 20, 15)},
         300,
         {Rect(0, 0, 20, 15)}},
        {"clipped to the surface", {Rect(630, 470, 650, 490)}, 100, {Rect(630, 470, 640, 480)}},
        {"a merge that makes a later overlap",
         {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10), Rect(8, 0, 22, 2)},
         228,
         {Rect(0, 0, 30, 10)}},
    };
    for (const Case& c : cases) {
        FakeScreen screen(640, 480);
        for (const Rect& r : c.added)
            screen.AddDirtyRect(r, ScreenSurface::kCurrentPage);
        // Read before the take, since a collapse to the box rebuilds the area.
        EXPECT_EQ(screen.DirtyArea(0), c.area) << c.name;
        EXPECT_EQ(Rects(screen.TakeDirtyRects()), c.presented) << c.name;
        EXPECT_TRUE(screen.DirtyRects(1).Count() == 0) << c.name;
    }
}

TEST(ScreenSurfaceTest, MergingKeepsAreaAndBoxCollapsingRebuildsThem)
{
    FakeScreen screen(640, 480);
    screen.AddDirtyRect(Rect(0, 0, 10, 10), -1);
    screen.AddDirtyRect(Rect(5, 5, 15, 15), -1);
    screen.TakeDirtyRects();
    EXPECT_EQ(screen.DirtyArea(0), 200u);
    EXPECT_EQ(screen.DirtyBox(0), Rect(0, 0, 15, 15));

    // Drops the area and box of the first half, or the next sum would start from 200.
    screen.ResetCurrentDirty();
    screen.AddDirtyRect(Rect(0, 0, 10, 10), -1);
    screen.AddDirtyRect(Rect(0, 0, 10, 10), -1);
    EXPECT_EQ(screen.DirtyArea(0), 200u);
    screen.TakeDirtyRects();
    // The list is now one 10 x 10 rectangle, so the area falls from the sum of 200 to 100.
    EXPECT_EQ(screen.DirtyArea(0), 100u);
    EXPECT_EQ(screen.DirtyBox(0), Rect(0, 0, 10, 10));
}

TEST(ScreenSurfaceTest, PagesAddressed)
{
    FakeScreen twoPages(640, 480, 2);
    twoPages.AddDirtyRect(Rect(0, 0, 4, 4), ScreenSurface::kEveryPage);
    twoPages.AddDirtyRect(Rect(0, 0, 2, 2), 1);
    EXPECT_EQ(twoPages.DirtyRects(0).Count(), 1);
    EXPECT_EQ(twoPages.DirtyRects(1).Count(), 2);
    twoPages.FlipPage();
    EXPECT_EQ(twoPages.CurrentPage(), 1);
    // Page 1 sums to 16 + 4 = 20, more than the 16 of its 4 x 4 box.
    EXPECT_EQ(twoPages.TakeDirtyRects().Count(), 1) << "page 1's two rectangles collapse to their box";
    twoPages.ClearDirtyRects(ScreenSurface::kEveryPage);
    EXPECT_EQ(twoPages.DirtyRects(0).Count(), 0);
    EXPECT_EQ(twoPages.DirtyArea(0), 16u) << "clearing the lists keeps the areas";
    twoPages.ClearDirtyRects(7);

    // Page 1 current: -1 empties page 1's list, 0 and 1 their own.
    twoPages.AddDirtyRect(Rect(0, 0, 4, 4), ScreenSurface::kEveryPage);
    twoPages.ClearDirtyRects(ScreenSurface::kCurrentPage);
    EXPECT_EQ(twoPages.DirtyRects(0).Count(), 1);
    EXPECT_EQ(twoPages.DirtyRects(1).Count(), 0);
    // Gives page 1 an entry again, so that clearing page 0 can be seen to spare it.
    twoPages.AddDirtyRect(Rect(0, 0, 4, 4), 1);
    twoPages.ClearDirtyRects(0);
    EXPECT_EQ(twoPages.DirtyRects(0).Count(), 0);
    EXPECT_EQ(twoPages.DirtyRects(1).Count(), 1);

    FakeScreen onePage(640, 480, 1);
    onePage.AddDirtyRect(Rect(0, 0, 4, 4), ScreenSurface::kEveryPage);
    EXPECT_EQ(onePage.DirtyRects(0).Count(), 1);
    EXPECT_EQ(onePage.DirtyRects(1).Count(), 0);
    // A single page has no other to go to, so the flip stays on page 0.
    onePage.FlipPage();
    EXPECT_EQ(onePage.CurrentPage(), 0);

    FakeScreen noPages(640, 480, 0);
    noPages.AddDirtyRect(Rect(0, 0, 4, 4), ScreenSurface::kEveryPage);
    noPages.AddDirtyRect(Rect(0, 0, 4, 4), ScreenSurface::kCurrentPage);
    EXPECT_EQ(noPages.DirtyArea(0), 0u);
}

TEST(ScreenSurfaceTest, LocksAreCounted)
{
    FakeScreen screen(16, 16);
    uint8_t* pixels = nullptr;
    int32_t stride = 0;
    ASSERT_TRUE(screen.Lock(pixels, stride));
    ASSERT_TRUE(screen.Lock(pixels, stride));
    EXPECT_EQ(screen.acquired, 1);
    // The stride is in bytes: 16 pixels of 2 bytes each.
    EXPECT_EQ(stride, 32);
    EXPECT_TRUE(screen.Unlock());
    EXPECT_EQ(screen.released, 0);
    EXPECT_TRUE(screen.Unlock());
    EXPECT_EQ(screen.released, 1);
    EXPECT_FALSE(screen.Unlock()) << "an unbalanced unlock";
    EXPECT_EQ(screen.GetPixelBlock().pixels, nullptr);

    screen.failAcquire = true;
    EXPECT_FALSE(screen.Lock(pixels, stride));
    // A failed acquire must not be counted, as there is nothing to unlock.
    EXPECT_EQ(screen.LockCount(), 0);
}

} // namespace
