/*
 * Works out how a scaled draw steps through its source, in whole numbers: a whole step per
 * destination pixel, plus a remainder gathered in an error term over the denominator.
 * SetUpScaleSteps does this for columns and rows alike, clipped to the visible rectangle.
 * PlanScaledAxis then takes one such axis and narrows it to the pixels that lie inside both the
 * source and the surface.
 */
#include "engine/media/graphics/ScaleSteps.h"

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/Surface.h"

#include <algorithm>

namespace {

// One axis: the near and far edges of the destination, visible, scale destination and
// scale source extents, as left/right or top/bottom.
void SetUpAxis(ScaleAxis& axis, int32_t sourceExtent, bool mirrored, int32_t destNear, int32_t destFar,
               int32_t visibleNear, int32_t visibleFar, int32_t scaleNear, int32_t scaleFar,
               int32_t sourceSpan, int32_t offset)
{
    int32_t denominator = scaleFar - scaleNear;
    axis = ScaleAxis();
    axis.sourceExtent = sourceExtent;
    // An empty scale rectangle would divide by zero; the axis keeps its defaults apart from the
    // source extent.
    if (denominator <= 0)
        return;
    axis.count = destFar - destNear;
    axis.step = sourceSpan / denominator;
    axis.remainder = sourceSpan % denominator;
    axis.denominator = denominator;
    if (destFar > visibleFar)
        axis.count -= destFar - visibleFar;
    if (destNear < visibleNear)
        axis.count -= visibleNear - destNear;
    // Destination pixels clipped off before the walk begins. A mirrored walk starts at the far
    // edge, so there the clipping at that end counts.
    int32_t skip = mirrored ? scaleFar - visibleFar : visibleNear - scaleNear;
    if (skip < 0)
        skip = 0;
    // A destination wholly outside the visible range gives a negative count: 0 to 10 against 12 to
    // 20 leaves -2.
    if (axis.count < 0)
        axis.count = 0;
    // Jumps to where that many single steps would have led. Scaling 10 source pixels to 4 gives
    // step 2, remainder 2; skipping 3 gives 3 x 2 + 6 / 4 = 7, with error 2. The product is 64-bit
    // because it can exceed 32 bits.
    if (skip > 0) {
        int64_t carried = static_cast<int64_t>(skip) * axis.remainder;
        axis.first = static_cast<int32_t>(static_cast<int64_t>(skip) * axis.step + carried / denominator);
        axis.error = static_cast<int32_t>(carried % denominator);
    }
    // This can make the first position negative; PlanScaledAxis passes over such pixels.
    axis.first -= offset;
}

} // namespace

void SetUpScaleSteps(ScaleSteps& steps, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride,
                     uint16_t flags, const DrawTarget& target, const Rect& dest, const Rect& visible,
                     const Rect& scaleDest, const Rect& scaleSource, Point offset)
{
    SetUpAxis(steps.columns, sourceWidth, (flags & kBlitMirrorX) != 0, dest.left, dest.right, visible.left,
              visible.right, scaleDest.left, scaleDest.right, scaleSource.Width(), offset.x);
    SetUpAxis(steps.rows, sourceHeight, (flags & kBlitMirrorY) != 0, dest.top, dest.bottom, visible.top,
              visible.bottom, scaleDest.top, scaleDest.bottom, scaleSource.Height(), offset.y);
    steps.destStride = target.stride;
    // Without a surface the depth is 0.
    steps.destDepth = target.surface ? target.surface->Depth() : 0;
    steps.sourceStride = sourceStride;
    steps.keyed = (flags & kBlitKeyed) ? 1 : 0;
    steps.mirrorY = (flags & kBlitMirrorY) ? 1 : 0;
}

bool PlanScaledAxis(const ScaleAxis& axis, bool mirrored, int32_t visibleNear, int32_t visibleFar,
                    int32_t surfaceExtent, ScaledAxisPlan& out)
{
    int32_t lowest = std::max(visibleNear, 0);
    int32_t highest = std::min(visibleFar, surfaceExtent);
    int32_t position = axis.first;
    int32_t error = axis.error;
    int32_t found = -1;
    int32_t k = 0;
    for (; k < axis.count; ++k) {
        // Mirrored, step 0 lands on the last visible pixel and later steps move towards the near
        // edge.
        int32_t dest = mirrored ? visibleNear + axis.count - 1 - k : visibleNear + k;
        bool inside = position >= 0 && position < axis.sourceExtent && dest >= lowest && dest < highest;
        if (inside) {
            // The position and error are saved at the first usable pixel, so a row can start there
            // without repeating the steps before it.
            if (found < 0) {
                found = k;
                out.first = position;
                out.error = error;
                out.start = dest;
            }
        } else if (found >= 0 || position >= axis.sourceExtent) {
            break;
        }
        axis.Advance(position, error);
    }
    if (found < 0)
        return false;
    // If pixels 0 and 1 of 5 fall outside and the rest inside, found is 2, k ends at 5 and the
    // count is 3.
    out.count = k - found;
    return true;
}
