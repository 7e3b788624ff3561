#pragma once

#include "engine/core/Geometry.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// The back surface's 5-6-5 pixels of an area, and their contrast as the web's
// accessibility rules reckon it.
namespace screenpixels {

inline double Luminance(uint16_t pixel)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const double red = ((pixel >> 11) & 31) / 31.0;
    const double green = ((pixel >> 5) & 63) / 63.0;
    const double blue = (pixel & 31) / 31.0;
    return 0.2126 * channel(red) + 0.7152 * channel(green) + 0.0722 * channel(blue);
}

inline double Contrast(uint16_t a, uint16_t b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The area's pixels row by row (clipped to the surface); `width` gets its width.
inline std::vector<uint16_t> Pixels(ScreenSurface& screen, const Rect& area, int& width)
{
    const int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
    const int right = std::min<int>(area.right, screen.Width()), bottom = std::min<int>(area.bottom, screen.Height());
    width = std::max(0, right - left);
    std::vector<uint16_t> out;
    SurfaceLock lock(screen);
    const DrawTarget& t = lock.Target();
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            uint16_t pixel = 0;
            std::memcpy(&pixel, t.pixels + static_cast<ptrdiff_t>(y) * t.stride + x * 2, 2);
            out.push_back(pixel);
        }
    return out;
}

} // namespace screenpixels
