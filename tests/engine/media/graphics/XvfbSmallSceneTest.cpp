// Runs only under Xvfb (ZM_XVFB set, see tests/CMakeLists.txt): a small scene of sprites
// played at 15 frames a second in the SDL display's real window, redrawn by dirty
// rectangles, as the X server shows it.
#include "engine/media/graphics/SmallScene.h"
#include "engine/media/graphics/XvfbScreenshot.h"

#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/SdlDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class XvfbSmallSceneTest : public smallscene::Fixture {};

TEST_F(XvfbSmallSceneTest, TheWindowShowsTheSceneAsRedrawn)
{
    const char* shot = std::getenv("ZM_XWINDOW_SHOT");
    if (!std::getenv("ZM_XVFB") || !shot)
        GTEST_SKIP() << "needs Xvfb";
    // The scene is built at the size of the display mode set below; an unsupported size would fail
    // here before a window opens.
    ASSERT_NO_FATAL_FAILURE(UseScene(640, 480));
    SdlDisplay display(nullptr);
    DisplayConfig config;
    config.instanceMode = 2;
    ASSERT_EQ(display.Open(config), kNoError);
    ASSERT_EQ(display.SetMode(DisplayMode(640, 480, 16, DisplayMode::kWindowed)), kNoError);
    std::string title = "zm-xvfb-scene-" + std::to_string(getpid());
    display.SetTitle(title.c_str());
    std::vector<ColorEntry> colors = smallscene::Colors();
    ASSERT_TRUE(display.GetPaletteTable()->SetPalette(0, 0, 256, colors.data()));

    ScreenSurface& back = *display.GetBackSurface();
    const Rect bounds(0, 0, 640, 480);
    Animator animator(&bounds);
    animator.SetSurface(&back);
    AnimSprite* walker = smallscene::Build(animator, 640, 480);
    // Nothing has been painted yet, so the whole area is marked on every page; without this the
    // first redraws would cover only what the sprites touch.
    animator.Invalidate(bounds, Animator::kAllPages);
    // Integer division gives 66666 microseconds a frame.
    const auto interval = std::chrono::microseconds(1000000 / 15);
    auto next = std::chrono::steady_clock::now();
    platform::InputSink unused;
    // Four frames more than the walk has steps, so the walker stands still before the checks after
    // the loop.
    for (int frame = 0; frame < smallscene::kWalkSteps + 4; ++frame) {
        display.PumpMessages(unused);
        animator.Update(false);
        animator.Redraw(true);
        display.UpdateScreen();
        // Up to 1000 waits of a millisecond, about a second, for the display to take a flip; after
        // that Flip is tried anyway, so a stuck display fails the expectation instead of hanging
        // the test.
        for (int tries = 0; tries < 1000 && !display.CanFlip(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(display.Flip());
        // The deadline moves on from the last deadline, not from the current time, so one slow
        // frame does not delay all later ones; a deadline already past makes sleep_until return at
        // once.
        next += interval;
        std::this_thread::sleep_until(next);
    }
    EXPECT_FALSE(walker->IsMoving());
    EXPECT_EQ(walker->GetBounds().TopLeft(), Point(628, 240));
    xvfbshot::ExpectWindowShowsBackSurface(display, shot, title);
}

} // namespace
