#include "games/widgets/NumberCaption.h"

#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/Surface.h"

#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class NumberCaptionTest : public SceneHarness {};

// Whether a pixel of the rows is drawn, after one draw of the caption into a cleared
// 16-bit surface.
std::vector<bool> DrawnRows(NumberCaption& caption)
{
    MemorySurface surface(80, 30, 16, 0);
    SurfaceLock lock(surface);
    const DrawTarget& t = lock.Target();
    for (int y = 0; y < 30; ++y)
        std::memset(t.pixels + static_cast<ptrdiff_t>(y) * t.stride, 0, 160);
    caption.Draw(t, Rect(0, 0, 80, 30));
    std::vector<bool> rows(30, false);
    for (int y = 0; y < 30; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride);
        for (int x = 0; x < 80; ++x)
            rows[static_cast<size_t>(y)] = rows[static_cast<size_t>(y)] || row[x] != 0;
    }
    return rows;
}

TEST_F(NumberCaptionTest, TheUnderlineShowsForTenDrawsAndHidesForTen)
{
    NumberCaption caption("", nullptr, Rect(10, 5, 70, 25), 0, 1, 0);
    EXPECT_FALSE(DrawnRows(caption)[23]);
    EXPECT_EQ(caption.drawCount, 0);  // not counted while not blinking
    caption.blink = true;
    for (int draw = 0; draw < 25; ++draw) {
        const std::vector<bool> rows = DrawnRows(caption);
        const bool shown = draw >= 10 && draw < 20;
        EXPECT_EQ(rows[23], shown) << draw;
        // Along the bottom edge only: nothing above it, nothing below the bounds.
        EXPECT_FALSE(rows[18]) << draw;
        EXPECT_FALSE(rows[25]) << draw;
    }
    EXPECT_EQ(caption.drawCount, 25);
}

} // namespace
