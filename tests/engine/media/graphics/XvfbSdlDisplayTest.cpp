// Runs only under Xvfb (ZM_XVFB set, see tests/CMakeLists.txt): the SDL display's
// window as the X server shows it.
#include "engine/media/graphics/XvfbScreenshot.h"

#include "engine/core/String.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/SdlDisplay.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using xvfbshot::ExpectWindowShowsBackSurface;

uint16_t Pattern(int x, int y)
{
    return static_cast<uint16_t>((x / 8) * 2311 + (y / 8) * 40503 + x * 3);
}

// The SDL display opened on the Xvfb server in a mode, titled for the picture taker.
class XvfbSdlDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shot = std::getenv("ZM_XWINDOW_SHOT");
        if (!std::getenv("ZM_XVFB") || !shot)
            GTEST_SKIP() << "needs Xvfb";
        ReleaseBlitters();
        RegisterStandardBlitters();
    }
    void TearDown() override { ReleaseBlitters(); }
    void Open(uint32_t flags)
    {
        DisplayConfig config;
        config.instanceMode = 2;
        ASSERT_EQ(display.Open(config), kNoError);
        ASSERT_EQ(display.SetMode(DisplayMode(640, 480, 16, flags)), kNoError);
        display.SetTitle(title.c_str());
    }

    const char* shot = nullptr;
    const std::string title = "zm-xvfb-display-" + std::to_string(getpid());
    SdlDisplay display{nullptr};
};

TEST_F(XvfbSdlDisplayTest, TheWindowShowsTheBackSurface)
{
    ASSERT_NO_FATAL_FAILURE(Open(DisplayMode::kWindowed));
    ScreenSurface& back = *display.GetBackSurface();
    {
        SurfaceLock lock(back);
        const DrawTarget& t = lock.Target();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                reinterpret_cast<uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride)[x] = Pattern(x, y);
    }
    back.AddDirtyRect(Rect(0, 0, 640, 480), ScreenSurface::kEveryPage);
    display.UpdateScreen();

    ExpectWindowShowsBackSurface(display, shot, title);
}

// The X server's 1024 x 768 desktop has no window manager: full screen is a window over
// the whole screen, as the server itself reports its size, and the window goes back to
// 640 x 480 and covers the screen again when asked.
TEST_F(XvfbSdlDisplayTest, FullScreenWithoutAWindowManagerCoversTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    platform::Window* window = display.GetWindow();
    ASSERT_NE(window, nullptr);
    const auto serverSize = [&](const char* size) {
        const std::string command = std::string(shot) + " '" + title + "' 5 --size " + size + " >/dev/null 2>&1";
        display.UpdateScreen();
        return std::system(command.c_str()) == 0;
    };
    struct Step {
        bool fullscreen;
        const char* size;
    };
    for (const Step& step : {Step{true, "1024x768"}, Step{false, "640x480"}, Step{true, "1024x768"}}) {
        SCOPED_TRACE(step.size);
        if (step.fullscreen != window->IsFullscreen())
            ASSERT_TRUE(window->SetMode(step.fullscreen, 640, 480));
        EXPECT_EQ(window->IsFullscreen(), step.fullscreen);
        EXPECT_TRUE(serverSize(step.size));
        int w = 0;
        int h = 0;
        window->Size(w, h);
        EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), step.size);
    }
}

} // namespace
