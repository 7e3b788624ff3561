#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <random>

// Seeded random numbers and rectangles for the blitters' property tests.
class DrawRandom {
public:
    explicit DrawRandom(uint32_t seed) : m_engine(seed) {}
    int32_t In(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(m_engine); }
    // A rectangle whose corner lies in [lo, hi] on both axes and whose sides are
    // minSize to maxSize long.
    Rect RectIn(int32_t lo, int32_t hi, int32_t minSize, int32_t maxSize)
    {
        int32_t left = In(lo, hi), top = In(lo, hi);
        return Rect(static_cast<int16_t>(left), static_cast<int16_t>(top),
                    static_cast<int16_t>(left + In(minSize, maxSize)), static_cast<int16_t>(top + In(minSize, maxSize)));
    }

private:
    std::mt19937 m_engine;
};
