#pragma once

#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "platform/DisplayDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A display configuration of that kind without the single-instance check.
inline DisplayConfig NoInstanceCheck(int32_t kind = 3)
{
    DisplayConfig config;
    config.kind = kind;
    config.instanceMode = 2;
    return config;
}

// A pixel value that differs from its neighbours in every direction.
inline uint16_t Pattern(int x, int y)
{
    return static_cast<uint16_t>(x * 31 + y * 1021 + 7);
}

// Fills the back surface with Pattern.
inline void FillBack(ScreenSurface& back)
{
    SurfaceLock lock(back);
    const DrawTarget& t = lock.Target();
    for (int y = 0; y < back.Height(); ++y) {
        auto* row = reinterpret_cast<uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride);
        for (int x = 0; x < back.Width(); ++x)
            row[x] = Pattern(x, y);
    }
}

// Modes without a size or depth, and 8 bits a pixel, are refused by a fresh display of
// that type opened with that kind, and leave it without a back surface.
template <typename DisplayType>
void ExpectBadModesRefused(int32_t kind)
{
    struct Case {
        DisplayMode mode;
        ErrorCode expected;
    };
    const Case cases[] = {
        {DisplayMode(0, 480, 16, 1), kErrDisplayBadMode},
        {DisplayMode(640, 0, 16, 1), kErrDisplayBadMode},
        {DisplayMode(640, 480, 0, 1), kErrDisplayBadMode},
        {DisplayMode(640, 480, 8, 1), kErrDisplayModeSwitch},
    };
    for (const Case& c : cases) {
        DisplayType d;
        ASSERT_EQ(d.Open(NoInstanceCheck(kind)), kNoError);
        EXPECT_EQ(d.SetMode(c.mode), c.expected) << c.mode.width << "x" << c.mode.height << "x" << int(c.mode.depth);
        EXPECT_EQ(d.GetBackSurface(), nullptr);
    }
}

// A display with a device (SDL's dummy video driver in the tests' environment) and the
// standard blitters for a test's lifetime; Frame reads what the device's window shows.
template <typename DisplayType>
class WindowDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseBlitters();
        RegisterStandardBlitters();
    }
    void TearDown() override { ReleaseBlitters(); }

    std::vector<uint16_t> Frame()
    {
        std::vector<uint16_t> frame;
        EXPECT_TRUE(display.Device()->ReadFrame(frame));
        return frame;
    }
    static uint16_t At(const std::vector<uint16_t>& frame, int x, int y) { return frame[y * 640 + x]; }

    DisplayType display;
};
