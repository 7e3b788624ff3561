/*
 * Turns the offset between two points into a compass angle by way of a table of arctangents, built
 * on first use. DirectionAngle takes the offset, LookupAngle scales it onto the grid, and
 * AngleTableEntry reads the rounded angle.
 */
#include "engine/core/DirectionAngle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kTableRadius = 30;
constexpr int kTableSide = 2 * kTableRadius + 1;

using AngleTable = std::array<double, kTableSide * kTableSide>;

AngleTable MakeAngleTable()
{
    AngleTable table{};
    for (int r = -kTableRadius; r <= kTableRadius; ++r) {
        for (int c = -kTableRadius; c <= kTableRadius; ++c) {
            double angle = (r == 0 && c == 0) ? 0.0 : std::atan2(double(r), double(c));
            table[(r + kTableRadius) * kTableSide + (c + kTableRadius)] = std::round(angle * 1e5) / 1e5;
        }
    }
    return table;
}

const AngleTable& Table()
{
    static const AngleTable table = MakeAngleTable();
    return table;
}

// Nearest integer with a fraction of exactly one half going toward zero.
int RoundHalfTowardZero(float v)
{
    float whole = std::trunc(v);
    // So 2.5 gives 2, -2.5 gives -2 and -2.7 gives -3.
    if (std::fabs(v - whole) > 0.5f)
        whole += v < 0.0f ? -1.0f : 1.0f;
    return static_cast<int>(whole);
}

} // namespace

double AngleTableEntry(int r, int c)
{
    r = std::clamp(r, -kTableRadius, kTableRadius);
    c = std::clamp(c, -kTableRadius, kTableRadius);
    return Table()[(r + kTableRadius) * kTableSide + (c + kTableRadius)];
}

double LookupAngle(int32_t dx, int32_t dy)
{
    // Widening to 64 bits first keeps the absolute value of the lowest 32-bit number from
    // overflowing.
    int64_t m = std::max(std::llabs(dx), std::llabs(dy));
    if (m == 0)
        return AngleTableEntry(0, 0);
    // m / 30 in single precision, as the scale has always been computed.
    float step = static_cast<float>(m) * 0.033333335f;
    // For (100, 50) the step is about 3.33, giving row 30 and column 15.
    int r = RoundHalfTowardZero(static_cast<float>(dx) / step);
    int c = RoundHalfTowardZero(static_cast<float>(dy) / step);
    return AngleTableEntry(r, c);
}

float DirectionAngle(Point a, Point b)
{
    int32_t dx = int32_t(a.x) - int32_t(b.x);
    int32_t dy = int32_t(a.y) - int32_t(b.y);
    if (dx == 0 && dy == 0)
        return kNoDirection;
    constexpr float kPi = 3.14159265f;
    constexpr float kInverseTwoPi = 0.159154943f;
    double t = LookupAngle(dx, dy);
    // The angle is 0 straight down and grows toward the right, so adding pi and subtracting from
    // 360 makes it clockwise from the top: a point to the right has pi/2, which becomes 360 - 270
    // = 90.
    return static_cast<float>(360.0 - (t + double(kPi)) * double(kInverseTwoPi) * 360.0);
}
