/*
 * Draws frames, filled and darkened rectangles and one-pixel lines straight into a target's
 * memory. The rectangle functions cut their shape to the target and the clip first, so the loops
 * that write pixels do no bounds checks. Colours go through OpaquePen, which resolves the index
 * once per call for the target's depth and then writes rows or stepped runs. Lines are clipped by
 * outcodes, ordered top first and split into slices, which the same pen writes.
 */
#include "engine/media/graphics/Raster.h"

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/LineSlices.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/RasterPixels.h"
#include "engine/media/graphics/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace raster {

bool TargetArea(const DrawTarget& target, const Rect* clip, Rect& area)
{
    if (!target.surface || !target.pixels)
        return false;
    // Rect takes 16-bit coordinates, so a surface side has to stay within 32767 to survive the
    // casts.
    Rect bounds(0, 0, static_cast<int16_t>(target.surface->Width()), static_cast<int16_t>(target.surface->Height()));
    if (!clip) {
        area = bounds;
        return !area.IsEmpty();
    }
    return IntersectRects(bounds, *clip, area);
}

bool OpaquePen::Make(const DrawTarget& target, uint8_t colour, OpaquePen& out)
{
    if (!target.surface)
        return false;
    out.depth = target.surface->Depth();
    out.index = colour;
    // An 8-bit target works without a current colour table. The 16-bit value is fetched once, so a
    // later change of table does not reach a pen already made.
    if (out.depth == 16) {
        if (!CurrentColorTable)
            return false;
        out.value = CurrentColorTable[colour];
    }
    return out.depth == 8 || out.depth == 16;
}

// The span must already be clipped and count must not be negative: cast to size_t, a negative
// count would become a huge one.
void OpaquePen::Row(const DrawTarget& target, int32_t x, int32_t y, int32_t count) const
{
    uint8_t* p = PixelAddress(target, x, y, depth / 8);
    if (depth == 8) {
        std::memset(p, index, static_cast<size_t>(count));
        return;
    }
    // Copying two bytes asks nothing of the row address's alignment.
    for (int32_t i = 0; i < count; ++i, p += 2)
        std::memcpy(p, &value, 2);
}

void OpaquePen::Run(const DrawTarget& target, int32_t x, int32_t y, int32_t count, int32_t stepX,
                    int32_t stepY) const
{
    // One byte step covers both directions: with a stride of 640 in 16 bits, a step of (1, 1)
    // moves 642 bytes and (0, 1) moves 640.
    const ptrdiff_t step = static_cast<ptrdiff_t>(stepY) * target.stride + stepX * (depth / 8);
    uint8_t* p = PixelAddress(target, x, y, depth / 8);
    for (int32_t i = 0; i < count; ++i, p += step) {
        if (depth == 8)
            *p = index;
        else
            std::memcpy(p, &value, 2);
    }
}

} // namespace raster

using raster::OpaquePen;

void FrameRect(const DrawTarget& target, const Rect& rect, uint8_t colour, const Rect* clip)
{
    if (!target.surface || !target.pixels)
        return;
    const int32_t width = target.surface->Width();
    const int32_t height = target.surface->Height();
    int32_t areaLeft = 0, areaTop = 0, areaRight = width, areaBottom = height;
    if (clip) {
        areaLeft = std::max<int32_t>(clip->left, 0);
        areaTop = std::max<int32_t>(clip->top, 0);
        areaRight = std::min<int32_t>(clip->right, width);
        areaBottom = std::min<int32_t>(clip->bottom, height);
    }
    int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    // The cuts are noted before clamping, because afterwards a cut side looks the same as one
    // lying on the area's edge. With a rectangle from 10 to 20 and an area starting at 12, leftCut
    // is set and no column is drawn at 12, while the top row still covers 12 to 19.
    const bool leftCut = left < areaLeft;
    const bool topCut = top < areaTop;
    const bool rightCut = right > areaRight;
    const bool bottomCut = bottom > areaBottom;
    left = std::max(left, areaLeft);
    top = std::max(top, areaTop);
    right = std::min(right, areaRight);
    bottom = std::min(bottom, areaBottom);
    OpaquePen pen;
    if (left >= right || top >= bottom || !OpaquePen::Make(target, colour, pen))
        return;

    // Corner pixels belong to a row and a column and are written twice, which does not show with
    // an opaque colour.
    if (!topCut)
        pen.Row(target, left, top, right - left);
    if (!leftCut)
        pen.Run(target, left, top, bottom - top, 0, 1);
    if (!bottomCut)
        pen.Row(target, left, bottom - 1, right - left);
    if (!rightCut)
        pen.Run(target, right - 1, top, bottom - top, 0, 1);
}

void FillRect(const DrawTarget& target, const Rect& rect, uint8_t colour, const Rect* clip)
{
    Rect area, fill;
    OpaquePen pen;
    if (!raster::TargetArea(target, clip, area) || !IntersectRects(rect, area, fill) ||
        !OpaquePen::Make(target, colour, pen))
        return;
    for (int32_t y = fill.top; y < fill.bottom; ++y)
        pen.Row(target, fill.left, y, fill.Width());
}

void DarkenRect(const DrawTarget& target, const Rect& rect, const Rect* clip)
{
    Rect area, dark;
    // TargetArea goes first because it establishes that there is a surface before Depth is read.
    if (!raster::TargetArea(target, clip, area) || !IntersectRects(rect, area, dark) ||
        target.surface->Depth() != 16)
        return;
    const uint8_t greenBits = target.surface->GreenBits();
    for (int32_t y = dark.top; y < dark.bottom; ++y) {
        uint8_t* p = raster::PixelAddress(target, dark.left, y, 2);
        for (int32_t x = dark.left; x < dark.right; ++x, p += 2) {
            uint16_t pixel;
            std::memcpy(&pixel, p, 2);
            pixel = QuarterBrightness(pixel, greenBits);
            std::memcpy(p, &pixel, 2);
        }
    }
}

namespace {

// Outcode bits of a point against the area.
constexpr int32_t kBelow = 8, kAbove = 4, kRightOf = 2, kLeftOf = 1;

// Right and bottom are exclusive, so in an area from 0 to 10 the point (10, -1) gets kRightOf and
// kAbove, 6 in all. A code of 0 means inside.
int32_t OutCode(const Rect& area, Point p)
{
    int32_t code = 0;
    if (p.y >= area.bottom)
        code |= kBelow;
    else if (p.y < area.top)
        code |= kAbove;
    if (p.x >= area.right)
        code |= kRightOf;
    else if (p.x < area.left)
        code |= kLeftOf;
    return code;
}

int16_t Round(double value)
{
    return static_cast<int16_t>(std::trunc(value + 0.5));
}

// Moves a point that lies outside onto the area's edges along the line's slope: first
// in x, then in y from the new values.
void MoveInside(const Rect& area, Point& p, int32_t dx, int32_t dy)
{
    // dx and dy serve as divisors and must not be 0; ClipLine settles vertical and horizontal
    // lines before calling this. With an area starting at 0, dx 8 and dy 4, the point (-4, 2)
    // moves to (0, 4).
    if (p.x < area.left) {
        p.y = Round(p.y + static_cast<double>(dy) * (area.left - p.x) / dx);
        p.x = area.left;
    } else if (p.x >= area.right) {
        // The added 1 aims at the last column inside, since right itself is outside.
        p.y = Round(p.y - static_cast<double>(dy) * (p.x - area.right + 1) / dx);
        p.x = static_cast<int16_t>(area.right - 1);
    }
    // Tests the y just computed. The x found here can fall outside again, which ClipLine checks at
    // its end.
    if (p.y < area.top) {
        p.x = Round(p.x + static_cast<double>(dx) * (area.top - p.y) / dy);
        p.y = area.top;
    } else if (p.y >= area.bottom) {
        p.x = Round(p.x - static_cast<double>(dx) * (p.y - area.bottom + 1) / dy);
        p.y = static_cast<int16_t>(area.bottom - 1);
    }
}

void ClampAxis(int16_t& value, int16_t low, int16_t high)
{
    if (value < low)
        value = low;
    else if (value >= high)
        value = static_cast<int16_t>(high - 1);
}

} // namespace

bool ClipLine(const Rect& area, Point& from, Point& to)
{
    const int32_t fromCode = OutCode(area, from);
    const int32_t toCode = OutCode(area, to);
    // A shared bit puts both points beyond the same edge, so the line cannot cross the area.
    if (fromCode & toCode)
        return false;
    if (fromCode == 0 && toCode == 0)
        return true;
    // Had x been outside, both points would have shared a side bit, so clamping y is enough.
    if (from.x == to.x) {
        ClampAxis(from.y, area.top, area.bottom);
        ClampAxis(to.y, area.top, area.bottom);
        return true;
    }
    if (from.y == to.y) {
        ClampAxis(from.x, area.left, area.right);
        ClampAxis(to.x, area.left, area.right);
        return true;
    }
    // Taken before either point moves, so both slide along the original slope.
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    if (fromCode)
        MoveInside(area, from, dx, dy);
    if (toCode)
        MoveInside(area, to, dx, dy);
    // Catches lines that pass a corner. In an area from 0 to 10 on both axes, (13, 8) to (5, 16)
    // first moves to (9, 12) and then to (12, 9), still outside.
    return PointInRect(from, area) && PointInRect(to, area);
}

namespace raster {

bool PrepareLine(const DrawTarget& target, const Rect* clip, Point& from, Point& to)
{
    Rect area;
    raster::TargetArea(target, clip, area);
    if (!ClipLine(area, from, to))
        return false;
    // Swapping follows clipping, so ClipLine sees the points in the caller's order. Points on one
    // row are not swapped.
    if (to.y < from.y)
        std::swap(from, to);
    return true;
}

} // namespace raster

void DrawLine(const DrawTarget& target, Point from, Point to, uint8_t colour, const Rect* clip)
{
    OpaquePen pen;
    if (!OpaquePen::Make(target, colour, pen) || !raster::PrepareLine(target, clip, from, to))
        return;
    // The slices start from the clipped ends, so a cut line may take slightly different pixels
    // than the same line uncut.
    WalkLineSlices(from, to, [&](int32_t x, int32_t y, int32_t count, int32_t stepX, int32_t stepY) {
        pen.Run(target, x, y, count, stepX, stepY);
    });
}
