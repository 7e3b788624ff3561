#pragma once

#include "engine/core/Geometry.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/fonts/FontFormat.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ColorMath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Copies glyph bitmaps into a locked target in one of four quarter turns. Column i and
// row j of a bitmap go to:
//   0: (pen.x + xOffset + i, pen.y + yOffset + j)
//   1: (pen.x - yOffset - j, pen.y + xOffset + i)      90 degrees
//   2: (pen.x - xOffset - i, pen.y - yOffset - j)      180 degrees
//   3: (pen.x + yOffset + j, pen.y - xOffset - i)      270 degrees
// Columns and rows that fall outside the clip are cut from the loops before any pixel
// is read. A pixel writer takes the glyph value (never 0) and the target pixel.
namespace glyphs {

inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

// The range [from, to) of steps k for which origin + sign x k lies in [low, high),
// within [0, count).
inline void StepRange(int32_t origin, int32_t sign, int32_t low, int32_t high, int32_t count, int32_t& from,
                      int32_t& to)
{
    if (sign > 0) {
        from = low - origin;
        to = high - origin;
    } else {
        from = origin - high + 1;
        to = origin - low + 1;
    }
    from = std::max(from, 0);
    to = std::min(to, count);
}

// Draws the glyph with the writer and moves the pen by its advance.
template <class Writer>
void Render(int32_t quarter, const DrawTarget& target, int32_t bytesPerPixel, Point& pen, const FontGlyph& glyph,
            const Rect& clip, const Writer& write)
{
    // Where column 0 of row 0 lands and which target axis a column step and a row step
    // move along, with their signs.
    int32_t x0, y0, columnSign, rowSign;
    bool columnsAlongX = quarter % 2 == 0;
    switch (quarter) {
    case 0:
        x0 = pen.x + glyph.xOffset;
        y0 = pen.y + glyph.yOffset;
        columnSign = 1;
        rowSign = 1;
        pen.x = static_cast<int16_t>(pen.x + glyph.advance);
        break;
    case 1:
        x0 = pen.x - glyph.yOffset;
        y0 = pen.y + glyph.xOffset;
        columnSign = 1;
        rowSign = -1;
        pen.y = static_cast<int16_t>(pen.y + glyph.advance);
        break;
    case 2:
        x0 = pen.x - glyph.xOffset;
        y0 = pen.y - glyph.yOffset;
        columnSign = -1;
        rowSign = -1;
        pen.x = static_cast<int16_t>(pen.x - glyph.advance);
        break;
    default:
        x0 = pen.x + glyph.yOffset;
        y0 = pen.y - glyph.xOffset;
        columnSign = -1;
        rowSign = 1;
        pen.y = static_cast<int16_t>(pen.y - glyph.advance);
        break;
    }

    int32_t i0, i1, j0, j1;
    if (columnsAlongX) {
        StepRange(x0, columnSign, clip.left, clip.right, glyph.width, i0, i1);
        StepRange(y0, rowSign, clip.top, clip.bottom, glyph.height, j0, j1);
    } else {
        StepRange(y0, columnSign, clip.top, clip.bottom, glyph.width, i0, i1);
        StepRange(x0, rowSign, clip.left, clip.right, glyph.height, j0, j1);
    }
    if (i0 >= i1 || j0 >= j1)
        return;

    const ptrdiff_t xStep = bytesPerPixel;
    const ptrdiff_t yStep = target.stride;
    const ptrdiff_t columnStep = columnsAlongX ? columnSign * xStep : columnSign * yStep;
    const ptrdiff_t rowStep = columnsAlongX ? rowSign * yStep : rowSign * xStep;
    uint8_t* origin = target.pixels + static_cast<ptrdiff_t>(y0) * yStep + static_cast<ptrdiff_t>(x0) * xStep;
    for (int32_t j = j0; j < j1; ++j) {
        const uint8_t* source = glyph.bitmap + static_cast<ptrdiff_t>(j) * glyph.width;
        uint8_t* dest = origin + j * rowStep + i0 * columnStep;
        for (int32_t i = i0; i < i1; ++i, dest += columnStep) {
            if (uint8_t v = source[i])
                write(v, dest);
        }
    }
}

// Draws nothing: moves the pen of a glyph that cannot be drawn.
struct NoWriter {
    void operator()(uint8_t, uint8_t*) const {}
};

// Font on an 8-bit target: ink writes the colour index, other values themselves.
struct IndexWriter {
    uint8_t colour;
    void operator()(uint8_t v, uint8_t* p) const { *p = v == kGlyphInk ? colour : v; }
};

// Font on a 16-bit target at level 32: one table read per pixel.
struct OpaqueWriter {
    const uint16_t* table;
    uint8_t colour;
    void operator()(uint8_t v, uint8_t* p) const { Store16(p, table[v == kGlyphInk ? colour : v]); }
};

// Font on a 16-bit target below level 32: the value's blend entry over the pixel.
struct LevelWriter {
    const uint32_t* blend;
    uint8_t colour;
    uint32_t level;
    uint8_t greenBits;
    void operator()(uint8_t v, uint8_t* p) const
    {
        Store16(p, BlendSpread(blend[v == kGlyphInk ? colour : v], Load16(p), level, greenBits));
    }
};

} // namespace glyphs
