// The blended lines of 16-bit targets: strokes at a level, the edge strokes of a thick
// line and glow lines made of thick lines.
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/LineSlices.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "engine/media/graphics/RasterPixels.h"
#include "engine/media/graphics/Surface.h"

#include <cstring>

namespace {

// How a stroke's strength runs along each slice of a sloped line: even, from strong to weak, or
// from weak to strong.
enum class Edge { kNone, kFalling, kRising };

// The level of a straight or diagonal edge line.
uint32_t StraightEdgeLevel(Edge edge, LineShape shape, uint32_t level)
{
    // At level 30 a plain stroke stays at 30 and a falling edge gets 15. A rising edge gets 10
    // when horizontal or vertical, but 15 when diagonal.
    if (edge == Edge::kNone)
        return level;
    if (edge == Edge::kRising && shape != LineShape::kDiagonal)
        return level / 3;
    return level / 2;
}

// Draws one line a pixel wide and tells whether it is y-major. False also stands for a line that
// was not drawn, so callers can use the result to choose a direction but not as a sign of success.
bool Stroke(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level, const Rect* clip, Edge edge)
{
    if (!target.surface || target.surface->Depth() != 16 || !CurrentColorTable)
        return false;
    if (!raster::PrepareLine(target, clip, from, to))
        return false;
    if (from.y == to.y && to.x < from.x)
        std::swap(from.x, to.x);
    const uint8_t greenBits = target.surface->GreenBits();
    const uint32_t spread = SpreadColor(CurrentColorTable[colour], greenBits);
    // The vertical distance is taken without abs, which relies on PrepareLine leaving `to` no
    // higher than `from`. A line from (0, 0) to (6, 2) counts as sloped, one to (4, 4) does not.
    const bool sloped = from.x != to.x && from.y != to.y && std::abs(to.x - from.x) != to.y - from.y;

    auto blend = [&](uint8_t* p, uint32_t pixelLevel) {
        uint16_t d;
        std::memcpy(&d, p, 2);
        d = BlendSpread(spread, d, pixelLevel, greenBits);
        std::memcpy(p, &d, 2);
    };
    const LineShape shape = WalkLineSlices(from, to, [&](int32_t x, int32_t y, int32_t count, int32_t stepX,
                                                         int32_t stepY) {
        // The byte distance between neighbouring pixels of a run: 2 per column plus one stride per
        // row.
        const ptrdiff_t step = static_cast<ptrdiff_t>(stepY) * target.stride + stepX * 2;
        uint8_t* p = raster::PixelAddress(target, x, y, 2);
        if (edge == Edge::kNone || !sloped) {
            // The shape is known once the walk is done; straight lines are one run.
            LineShape runShape = stepX == 0 ? LineShape::kVertical
                                 : stepY == 0 ? LineShape::kHorizontal
                                              : LineShape::kDiagonal;
            const uint32_t runLevel = StraightEdgeLevel(edge, runShape, level);
            for (int32_t i = 0; i < count; ++i, p += step)
                blend(p, runLevel);
            return;
        }
        // Along each run the weight falls from 0.9 or rises from 0.15, anew per run.
        const float change = 0.75f / static_cast<float>(count);
        // With level 20 and a run of three, the change is 0.25: a falling edge draws at 18, 13 and
        // 8, a rising one at 3, 8 and 13. Adding 0.5 before the cast rounds to the nearest level.
        float weight = edge == Edge::kFalling ? 0.9f : 0.15f;
        for (int32_t i = 0; i < count; ++i, p += step) {
            blend(p, static_cast<uint8_t>(static_cast<int32_t>(level * weight + 0.5f)));
            weight = edge == Edge::kFalling ? weight - change : weight + change;
        }
    });
    return IsYMajor(shape);
}

} // namespace

bool DrawLineStroke(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level, const Rect* clip)
{
    return Stroke(target, from, to, colour, level, clip, Edge::kNone);
}

bool DrawFallingEdgeStroke(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level,
                           const Rect* clip)
{
    return Stroke(target, from, to, colour, level, clip, Edge::kFalling);
}

bool DrawRisingEdgeStroke(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level,
                          const Rect* clip)
{
    return Stroke(target, from, to, colour, level, clip, Edge::kRising);
}

namespace {

Point Moved(Point p, int32_t dx, int32_t dy)
{
    return Point(static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy));
}

} // namespace

// A full-strength core with a weaker stroke one pixel away on either side. The core's result picks
// the sides: left and right for a y-major line, above and below otherwise, because shifting a line
// along its main direction would mostly cover the core again.
void DrawThickLine(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level, const Rect* clip)
{
    if (DrawLineStroke(target, from, to, colour, level, clip)) {
        Point leftFrom = Moved(from, -1, 0), leftTo = Moved(to, -1, 0);
        Point rightFrom = Moved(from, 1, 0), rightTo = Moved(to, 1, 0);
        // True when x and y grow together, as from (0, 0) to (2, 6). Such a line drifts right on
        // its way down, so within each run it leaves the left neighbour, which fades, and nears
        // the right one, which grows.
        if ((from.x < to.x) == (from.y < to.y)) {
            DrawFallingEdgeStroke(target, leftFrom, leftTo, colour, level, clip);
            DrawRisingEdgeStroke(target, rightFrom, rightTo, colour, level, clip);
        } else {
            DrawRisingEdgeStroke(target, leftFrom, leftTo, colour, level, clip);
            DrawFallingEdgeStroke(target, rightFrom, rightTo, colour, level, clip);
        }
        return;
    }
    DrawFallingEdgeStroke(target, Moved(from, 0, -1), Moved(to, 0, -1), colour, level, clip);
    DrawRisingEdgeStroke(target, Moved(from, 0, 1), Moved(to, 0, 1), colour, level, clip);
}

void DrawGlowLine(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t copies, uint8_t level,
                  const Rect* clip, int32_t mode)
{
    // The direction is settled once, from the centre line. All copies then move along the same
    // axis, even when moving one end changes their slope.
    const bool yMajor = DrawLineStroke(target, from, to, colour, level, clip);
    if (copies == 0)
        return;
    // Weights start at 0.6 and lose 0.5 over all copies: five copies get 0.6, 0.5, 0.4, 0.3 and
    // 0.2. The return above keeps zero copies from dividing by zero.
    const float step = 0.5f / static_cast<float>(copies);
    // Mode 0 moves both ends and keeps the copies parallel; 1 moves just the first end and 2 just
    // the second, so the copies fan out from the other. With any other mode they all stay on the
    // centre line.
    const bool moveFirst = mode == 0 || mode == 1;
    const bool moveSecond = mode == 0 || mode == 2;
    for (int32_t direction : {-1, 1}) {
        Point a = from, b = to;
        float weight = 0.6f;
        for (int32_t i = 0; i < copies; ++i) {
            // Drawn before the ends move, so the first copy of both directions lies on the centre
            // line and brightens it.
            DrawThickLine(target, a, b, colour, static_cast<uint8_t>(static_cast<int32_t>(level * weight + 0.5f)),
                          clip);
            weight -= step;
            const int32_t dx = yMajor ? direction : 0;
            const int32_t dy = yMajor ? 0 : direction;
            if (moveFirst)
                a = Moved(a, dx, dy);
            if (moveSecond)
                b = Moved(b, dx, dy);
        }
    }
}
