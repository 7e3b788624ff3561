#pragma once

#include <cstdint>

// What landing on a race square does.
enum SquareType : int32_t {
    kSquarePlain = 0,  // no kind yet
    kSquareStartOne = 1,
    kSquareStartTwo = 2,
    kSquareAddition = 3,
    kSquareSubtraction = 4,
    kSquareMultiplication = 5,
    kSquareEquivalency = 6,
    kSquareGeometryOne = 7,
    kSquareGeometryTwo = 8,
    kSquareChance = 9,
    kSquareGoHome = 10,
    kSquareCentre = 11,
};

inline constexpr int32_t kSquareTypeCount = 12;
