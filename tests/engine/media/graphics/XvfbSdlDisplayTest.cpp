// Runs only under Xvfb (ZM_XVFB set, see tests/CMakeLists.txt): the SDL display's
// window as the X server shows it.
#include "engine/media/graphics/XvfbScreenshot.h"

#include "engine/core/String.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/SdlDisplay.h"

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

TEST(XvfbSdlDisplayTest, TheWindowShowsTheBackSurface)
{
    const char* shot = std::getenv("ZM_XWINDOW_SHOT");
    if (!std::getenv("ZM_XVFB") || !shot)
        GTEST_SKIP() << "needs Xvfb";
    ReleaseBlitters();
    RegisterStandardBlitters();
    SdlDisplay display(nullptr);
    DisplayConfig config;
    config.instanceMode = 2;
    ASSERT_EQ(display.Open(config), kNoError);
    ASSERT_EQ(display.SetMode(DisplayMode(640, 480, 16, DisplayMode::kWindowed)), kNoError);
    std::string title = "zm-xvfb-display-" + std::to_string(getpid());
    display.SetTitle(title.c_str());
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
    ReleaseBlitters();
}

} // namespace
