#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

struct DrawTarget;

// The stepping of one axis of a scaled draw. Destination pixel 0 takes source position
// `first`; each further destination pixel adds `step` to the position and `remainder`
// to the error, and one more source pixel when the error then exceeds `denominator`.
struct ScaleAxis {
    int32_t count = 0;        // destination columns (rows) to draw
    int32_t error = 0;        // the error at destination pixel 0
    int32_t step = 0;         // whole source pixels per destination pixel
    int32_t remainder = 0;
    int32_t sourceExtent = 0; // the source's width (height)
    int32_t denominator = 0;  // the scale destination rectangle's width (height)
    int32_t first = 0;        // source column (row) of destination pixel 0; may be negative

    void Advance(int32_t& position, int32_t& err) const
    {
        position += step;
        err += remainder;
        if (err > denominator) {
            ++position;
            err -= denominator;
        }
    }
};

// The record of a scaled draw's column and row stepping.
struct ScaleSteps {
    ScaleAxis columns;
    ScaleAxis rows;
    int32_t destStride = 0;
    uint8_t destDepth = 0;
    int32_t sourceStride = 0;
    uint8_t keyed = 0;    // blit flag bit 0
    uint8_t mirrorY = 0;  // blit flag bit 2
};

// Fills the steps of a draw of a source of the given size into `dest`, of which only
// `visible` is drawn; the ratio is scaleSource's size over scaleDest's, and `offset`
// is subtracted from the first source column and row. A scale rectangle without width
// (height) leaves nothing to draw on that axis.
void SetUpScaleSteps(ScaleSteps& steps, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride,
                     uint16_t flags, const DrawTarget& target, const Rect& dest, const Rect& visible,
                     const Rect& scaleDest, const Rect& scaleSource, Point offset);

// The destination pixels of one axis of a scaled draw that can be drawn: pixel k lies
// at visibleNear + k (or, mirrored, at visibleNear + count - 1 - k) and shows the
// source position reached after k steps. Both run monotonically, so the drawable
// pixels (source position inside the source, destination inside the visible extent and
// the surface) are one run; it starts at destination position `start` with source
// position `first` and the error there.
struct ScaledAxisPlan {
    int32_t first = 0;
    int32_t error = 0;
    int32_t count = 0;
    int32_t start = 0;
};

// False when no pixel of the axis can be drawn.
bool PlanScaledAxis(const ScaleAxis& axis, bool mirrored, int32_t visibleNear, int32_t visibleFar,
                    int32_t surfaceExtent, ScaledAxisPlan& out);
