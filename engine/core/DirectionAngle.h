#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

// DirectionAngle's answer when the two points coincide.
inline constexpr float kNoDirection = 32768.0f;

// The compass direction of point a seen from point b, in degrees clockwise from
// straight up on the screen (y grows downwards): about 90 to the right, 180 below,
// 270 to the left. Read from a table of 61 x 61 angles, so it is coarse by design.
float DirectionAngle(Point a, Point b);

// The table angle in radians, -pi to pi, for a vector: the larger component is scaled
// to 30, both are rounded (halves toward zero) and the entry atan2(dx, dy) is read.
double LookupAngle(int32_t dx, int32_t dy);

// The table entry for row r and column c, each from -30 to 30: atan2(r, c) rounded to
// five decimal places, 0 for (0, 0).
double AngleTableEntry(int r, int c);
