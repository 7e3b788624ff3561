// Runs only under Xvfb (ZM_XVFB set, see tests/CMakeLists.txt): the SDL display's
// window as the X server shows it.
#include "engine/core/String.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/SdlDisplay.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool ReadPpm(const std::string& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> picture.width >> picture.height >> maxValue) || magic != "P6" || maxValue != 255)
        return false;
    in.get();
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(picture.rgb.data()),
                                     static_cast<std::streamsize>(picture.rgb.size())));
}

uint16_t Pattern(int x, int y)
{
    return static_cast<uint16_t>((x / 8) * 2311 + (y / 8) * 40503 + x * 3);
}

// The first pixel whose colour's top bits differ from the back surface's; -1 when
// none does.
long FirstDifference(const Picture& picture, ScreenSurface& back)
{
    SurfaceLock lock(back);
    const DrawTarget& t = lock.Target();
    for (int y = 0; y < back.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride);
        for (int x = 0; x < back.Width(); ++x) {
            const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            uint16_t v = row[x];
            if ((p[0] >> 3) != (v >> 11) || (p[1] >> 2) != ((v >> 5) & 63) || (p[2] >> 3) != (v & 31))
                return static_cast<long>(y) * back.Width() + x;
        }
    }
    return -1;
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

    std::string file = ::testing::TempDir() + "zm-shot-" + std::to_string(getpid()) + ".ppm";
    std::string command = std::string(shot) + " '" + title + "' 1 --size 640x480 --ppm '" + file + "'";
    Picture picture;
    long difference = 0;
    platform::InputSink unused;
    double deadline = platform::CurrentClock().Now() + 8.0;
    while (difference != -1 && platform::CurrentClock().Now() < deadline) {
        display.PumpMessages(unused);  // an expose shows the picture again
        if (std::system(command.c_str()) == 0 && ReadPpm(file, picture))
            difference = FirstDifference(picture, back);
    }
    std::remove(file.c_str());
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(difference, -1) << "first differing pixel " << difference % 640 << "," << difference / 640;
    ReleaseBlitters();
}

} // namespace
