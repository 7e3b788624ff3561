/*
 * Drives draws of plain pixel sources, leaving the pixel work to row functions that a derived
 * class picks in ChooseRows. DrawAt goes on to RunUnscaled, which clips once in SetUpUnscaled and
 * then steps two pointers row by row. DrawScaled goes on to RunScaled, which plans both axes, may
 * table the source columns and reuses rows that repeat. Horizontal mirroring is shared between the
 * row function and the starting pixel, while vertical mirroring is a matter of row steps. A draw
 * with nothing visible counts as done, not as refused.
 */
#include "engine/media/graphics/RawBlitter.h"

#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScaleSteps.h"
#include "engine/media/graphics/Surface.h"

#include <algorithm>
#include <cstring>

uint8_t TargetDepth(const DrawTarget& target)
{
    return target.surface ? target.surface->Depth() : 0;
}

uint8_t TargetGreenBits(const DrawTarget& target)
{
    return target.surface && target.surface->GreenBits() == 6 ? 6 : 5;
}

bool RawBlitter::SetUpUnscaled(UnscaledSetUp& out, uint16_t flags, const RawSource& source, const DrawTarget& target,
                               int32_t x, int32_t y, const Rect& clip)
{
    int32_t left = std::max<int32_t>(x, clip.left);
    int32_t top = std::max<int32_t>(y, clip.top);
    int32_t right = std::min<int32_t>(x + source.width, clip.right);
    int32_t bottom = std::min<int32_t>(y + source.height, clip.bottom);
    // Without a surface the clip alone bounds the draw.
    if (target.surface) {
        left = std::max<int32_t>(left, 0);
        top = std::max<int32_t>(top, 0);
        right = std::min<int32_t>(right, target.surface->Width());
        bottom = std::min<int32_t>(bottom, target.surface->Height());
    }
    if (right <= left || bottom <= top)
        return false;
    int32_t leftSkip = left - x;
    int32_t topSkip = top - y;
    out.columns = right - left;
    out.rows = bottom - top;
    // A mirrored row is written from right to left, so it starts with the source pixel for the
    // rightmost visible column. With a width of 10 at x -3 and nothing cut on the right, leftSkip
    // is 3 and columns 7: unmirrored reading starts at column 3, mirrored at 10 - 3 - 7 = 0.
    int32_t firstColumn = (flags & kBlitMirrorX) ? source.width - leftSkip - out.columns : leftSkip;
    int32_t firstRow = topSkip;
    out.sourceStep = source.stride;
    if (flags & kBlitMirrorY) {
        // Rows are still written downward, with the source read upward. For a height of 8 with 2
        // rows cut at the top, reading starts at row 5.
        firstRow = source.height - topSkip - 1;
        out.sourceStep = -static_cast<ptrdiff_t>(source.stride);
    }
    out.firstColumn = firstColumn;
    out.firstRow = firstRow;
    // Without pixels the pointer stays null, while the counts and first positions are still filled
    // in.
    if (source.pixels) {
        out.source = source.pixels + static_cast<ptrdiff_t>(firstRow) * source.stride +
                     static_cast<ptrdiff_t>(firstColumn) * source.bytesPerPixel;
    }
    int32_t destBytes = TargetDepth(target) / 8;
    int32_t destColumn = (flags & kBlitMirrorX) ? right - 1 : left;
    out.dest = target.pixels + static_cast<ptrdiff_t>(top) * target.stride + static_cast<ptrdiff_t>(destColumn) * destBytes;
    out.destStep = target.stride;
    return true;
}

bool RawBlitter::RunUnscaled(rawrows::RowFn row, const rawrows::RowContext& context, const RawSource& source,
                             uint16_t flags, const DrawTarget& target, int32_t x, int32_t y, const Rect& clip)
{
    UnscaledSetUp setUp;
    // Tested before the pixel pointers, so a draw that is clipped away succeeds even when a
    // pointer is null.
    if (!SetUpUnscaled(setUp, flags, source, target, x, y, clip))
        return true;
    if (!source.pixels || !target.pixels)
        return false;
    const uint8_t* s = setUp.source;
    uint8_t* d = setUp.dest;
    for (int32_t r = 0; r < setUp.rows; ++r, s += setUp.sourceStep, d += setUp.destStep)
        row(s, d, setUp.columns, context);
    return true;
}

bool RawBlitter::RunScaled(const RowChoice& choice, const RawSource& source, uint16_t flags,
                           const DrawTarget& target, const Rect& dest, const Rect& visible, const Rect& scaleDest,
                           const Rect& scaleSource, Point offset)
{
    // The surface's width and height bound the two axis plans below.
    if (!target.surface)
        return false;
    ScaleSteps steps;
    SetUpScaleSteps(steps, source.width, source.height, source.stride, flags, target, dest, visible, scaleDest,
                    scaleSource, offset);
    ScaledAxisPlan columns;
    ScaledAxisPlan rows;
    if (!PlanScaledAxis(steps.columns, (flags & kBlitMirrorX) != 0, visible.left, visible.right, target.surface->Width(),
                  columns) ||
        !PlanScaledAxis(steps.rows, steps.mirrorY != 0, visible.top, visible.bottom, target.surface->Height(), rows))
        return true;
    if (!source.pixels || !target.pixels)
        return false;
    // Carries the stepping state for a scaled row; sourceColumns is set further down when a table
    // is built.
    rawrows::ScaledColumns scaled{&steps.columns, columns.first, columns.error, columns.count};
    // Columns one for one are a plain row from the first column on; other ratios read
    // their columns from a table worked out once for all the rows (on the stack: a
    // draw allocates nothing), unless the row is too long for it.
    const bool oneForOne = steps.columns.step == 1 && steps.columns.remainder == 0 && choice.row;
    int32_t table[kMaxTabledColumns];
    // The length test keeps the fill within the array.
    if (!oneForOne && columns.count <= kMaxTabledColumns) {
        // Working copies, so columns.first stays available for the start of a one-for-one row.
        int32_t column = columns.first;
        int32_t error = columns.error;
        for (int32_t i = 0; i < columns.count; ++i, steps.columns.Advance(column, error))
            table[i] = column;
        scaled.sourceColumns = table;
    }
    const ptrdiff_t firstColumnBytes = static_cast<ptrdiff_t>(columns.first) * source.bytesPerPixel;
    int32_t destBytes = steps.destDepth / 8;
    uint8_t* d = target.pixels + static_cast<ptrdiff_t>(rows.start) * target.stride +
                 static_cast<ptrdiff_t>(columns.start) * destBytes;
    // Here vertical mirroring turns the destination step around, unlike the unscaled draw, which
    // turns the source step.
    ptrdiff_t destStep = steps.mirrorY ? -static_cast<ptrdiff_t>(target.stride) : target.stride;
    // A row's bytes begin at its leftmost pixel, which is the last drawn when mirrored.
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(columns.count) * destBytes;
    // Five mirrored pixels of 2 bytes make rowBytes 10 and rowStart -8: d points at the rightmost
    // pixel, and the row begins 8 bytes before it.
    const ptrdiff_t rowStart = (flags & kBlitMirrorX) ? -(rowBytes - destBytes) : 0;
    // Null until a row has been drawn, so the first one cannot take the copy path.
    const uint8_t* previous = nullptr;
    int32_t previousRow = -1;
    int32_t sourceRow = rows.first;
    int32_t error = rows.error;
    for (int32_t r = 0; r < rows.count; ++r, d += destStep) {
        const uint8_t* from = source.pixels + static_cast<ptrdiff_t>(sourceRow) * source.stride;
        // Keyed rows are excluded because their transparent pixels must keep what lies under them,
        // which differs from row to row.
        if (previous && sourceRow == previousRow && !choice.keyed) {
            // An enlarged row drawn again: what it wrote depends on its source alone.
            std::memcpy(d + rowStart, previous + rowStart, static_cast<size_t>(rowBytes));
        } else if (oneForOne) {
            choice.row(from + firstColumnBytes, d, columns.count, choice.context);
        } else {
            // Takes the start of the source row without firstColumnBytes, since the scaled columns
            // already count from there.
            choice.scaled(from, d, scaled, choice.context);
        }
        previous = d;
        previousRow = sourceRow;
        steps.rows.Advance(sourceRow, error);
    }
    return true;
}

// The source pointer must refer to a RawSource, as it is cast unchecked. Only the horizontal
// mirror bit affects the choice of row; the vertical one is handled in the set-up.
bool RawBlitter::DrawAt(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                        const Rect& clip)
{
    const auto& raw = *static_cast<const RawSource*>(source);
    RowChoice choice;
    if (!ChooseRows(raw, target, (flags & kBlitMirrorX) != 0, choice) || !choice.row)
        return false;
    return RunUnscaled(choice.row, choice.context, raw, flags, target, x, y, clip);
}

bool RawBlitter::DrawScaled(const void* source, uint16_t flags, const DrawTarget& target, const Rect& dest,
                            const Rect& visible, const Rect& scaleDest, const Rect& scaleSource, Point offset)
{
    const auto& raw = *static_cast<const RawSource*>(source);
    RowChoice choice;
    // A scaled function is required even for one-for-one columns, though RunScaled then prefers
    // the plain row when there is one.
    if (!ChooseRows(raw, target, (flags & kBlitMirrorX) != 0, choice) || !choice.scaled)
        return false;
    return RunScaled(choice, raw, flags, target, dest, visible, scaleDest, scaleSource, offset);
}
