#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <cstdlib>

// The run-length slices of a line whose first point is not below its second: straight
// and diagonal lines as one run, x-major lines as one horizontal run per row, y-major
// lines as one vertical run per column. The first and last runs share the remainder so
// that the line is symmetric; middle runs get an extra pixel by an integer error term.
// Together the runs cover max(dx, dy) + 1 pixels with neither gaps nor overlaps.
enum class LineShape : uint8_t { kVertical, kHorizontal, kDiagonal, kXMajor, kYMajor };

// True for the shapes drawn as vertical runs or one pixel a row.
inline bool IsYMajor(LineShape shape)
{
    return shape == LineShape::kVertical || shape == LineShape::kDiagonal || shape == LineShape::kYMajor;
}

// Calls run(x, y, count, stepX, stepY) for each run: count pixels from (x, y), each the
// step further. from.y <= to.y.
template <class RunFn>
LineShape WalkLineSlices(Point from, Point to, RunFn&& run)
{
    const int32_t dx = std::abs(to.x - from.x);
    const int32_t dy = to.y - from.y;
    const int32_t xStep = to.x >= from.x ? 1 : -1;
    int32_t x = from.x;
    int32_t y = from.y;
    if (dx == 0) {
        run(x, y, dy + 1, 0, 1);
        return LineShape::kVertical;
    }
    if (dy == 0) {
        run(x, y, dx + 1, xStep, 0);
        return LineShape::kHorizontal;
    }
    if (dx == dy) {
        run(x, y, dx + 1, xStep, 1);
        return LineShape::kDiagonal;
    }

    const bool xMajor = dx > dy;
    const int32_t major = xMajor ? dx : dy;
    const int32_t minor = xMajor ? dy : dx;
    const int32_t whole = major / minor;
    const int32_t rem = major % minor;
    const int32_t up = 2 * rem;
    const int32_t down = 2 * minor;
    int32_t error = rem - 2 * minor;
    const int32_t lastRun = whole / 2 + 1;
    const int32_t firstRun = lastRun - (rem == 0 && whole % 2 == 0 ? 1 : 0);
    if (whole % 2 == 1)
        error += minor;

    // A run along the major axis; the next starts one step across and one step beyond
    // the run's last pixel.
    auto slice = [&](int32_t count) {
        if (xMajor) {
            run(x, y, count, xStep, 0);
            x += xStep * count;
            y += 1;
        } else {
            run(x, y, count, 0, 1);
            y += count;
            x += xStep;
        }
    };
    slice(firstRun);
    for (int32_t i = 0; i < minor - 1; ++i) {
        error += up;
        int32_t count = whole;
        if (error > 0) {
            ++count;
            error -= down;
        }
        slice(count);
    }
    slice(lastRun);
    return xMajor ? LineShape::kXMajor : LineShape::kYMajor;
}
