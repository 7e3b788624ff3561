#pragma once

#include <cstdint>

class Surface;

// What every draw receives: the surface drawn into, and the pixel address of its top
// row and its row stride in bytes (negative for bottom-up rows) as the surface's lock
// returned them. Valid only between that lock and the matching unlock; the target
// owns nothing.
struct DrawTarget {
    Surface* surface = nullptr;
    uint8_t* pixels = nullptr;
    int32_t stride = 0;
};
