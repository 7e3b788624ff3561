#pragma once

#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"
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

// Pictures of the SDL display's window as the X server shows it, taken by the
// xwindow_shot tool that ZM_XWINDOW_SHOT names, compared with the back surface.
namespace xvfbshot {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

inline bool ReadPpm(const std::string& path, Picture& picture)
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

// The first pixel whose colour's top bits differ from the back surface's; -1 when
// none does.
inline long FirstDifference(const Picture& picture, ScreenSurface& back)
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

// Takes pictures of the window of that title (pumping its messages, since an expose
// shows the picture again) until one shows the 640 x 480 back surface, for at most
// eight seconds.
inline void ExpectWindowShowsBackSurface(SdlDisplay& display, const char* shot, const std::string& title)
{
    ScreenSurface& back = *display.GetBackSurface();
    std::string file = ::testing::TempDir() + "zm-shot-" + std::to_string(getpid()) + ".ppm";
    std::string command = std::string(shot) + " '" + title + "' 1 --size 640x480 --ppm '" + file + "'";
    Picture picture;
    long difference = 0;
    platform::InputSink unused;
    double deadline = platform::CurrentClock().Now() + 8.0;
    while (difference != -1 && platform::CurrentClock().Now() < deadline) {
        display.PumpMessages(unused);
        if (std::system(command.c_str()) == 0 && ReadPpm(file, picture))
            difference = FirstDifference(picture, back);
    }
    std::remove(file.c_str());
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(difference, -1) << "first differing pixel " << difference % 640 << "," << difference / 640;
}

} // namespace xvfbshot
