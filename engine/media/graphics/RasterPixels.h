#pragma once

#include "engine/core/Geometry.h"
#include "engine/media/graphics/DrawTarget.h"

#include <cstddef>
#include <cstdint>

// What the raster primitives share: the drawing area and pixel addressing of a target.
namespace raster {

// The target's bounds intersected with the clip; false when empty.
bool TargetArea(const DrawTarget& target, const Rect* clip, Rect& area);

inline uint8_t* PixelAddress(const DrawTarget& target, int32_t x, int32_t y, int32_t bytesPerPixel)
{
    return target.pixels + static_cast<ptrdiff_t>(y) * target.stride + static_cast<ptrdiff_t>(x) * bytesPerPixel;
}

// Clips a line to the target and clip and orders its points top first; false when
// nothing of it is left.
bool PrepareLine(const DrawTarget& target, const Rect* clip, Point& from, Point& to);

// An opaque colour in the target's depth: the index in 8 bits, its colour table entry
// in 16 bits.
struct OpaquePen {
    uint8_t depth = 0;
    uint8_t index = 0;
    uint16_t value = 0;

    // False for a depth other than 8 and 16, or a 16-bit target without a colour table.
    static bool Make(const DrawTarget& target, uint8_t colour, OpaquePen& out);
    // count pixels of row y from column x.
    void Row(const DrawTarget& target, int32_t x, int32_t y, int32_t count) const;
    // count pixels from (x, y), each one step further.
    void Run(const DrawTarget& target, int32_t x, int32_t y, int32_t count, int32_t stepX, int32_t stepY) const;
};

} // namespace raster
