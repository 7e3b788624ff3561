/*
 * Mixes run-length and raw pictures into 16-bit destinations at a level from 0 to 32. For each
 * kind of picture a ChooseRows override picks row functions compiled for the green width and the
 * mirroring, so the pixel loops carry no format tests; other depths go to the base class.
 * Run-length rows take their tables and level from PrepareContext and may change the level within
 * a row, while raw rows get both in the context that ChooseRawBlend fills. The row functions read
 * the destination before writing it, so drawing the same picture twice gives a different result
 * from drawing it once.
 */
#include "engine/media/graphics/BlendBlitter.h"

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/RawRows.h"
#include "engine/media/graphics/RleRows.h"

#include <cstring>

using rlerows::CodeForm;
using rlerows::RowReader;
using rlerows::Span;
using Context = StandardBlitter::RowContext;

namespace {

// The level in force after the row's last level code (none: the blitter's own).
inline uint32_t RowLevel(int32_t levelCode, uint32_t level)
{
    // Code 31 leaves the blitter's level as it is and lower codes scale it down: code 15 at level
    // 16 gives 16 x 16 / 32 = 8. The division rounds down, so code 0 gives 0 at any level below
    // 32.
    return levelCode < 0 ? level : (static_cast<uint32_t>(levelCode) + 1) * level / 32;
}

// Index i of the current tables drawn at a level onto a 16-bit pixel.
template <int Green>
struct BlendPut {
    static uint32_t Spread(uint8_t index, const Context& c)
    {
        // The blend table holds the colours already spread. Without one the colour table's entry
        // is spread here for each pixel, with the same result but more work.
        return c.blendTable ? c.blendTable[index] : SpreadColor(c.colorTable[index], Green);
    }
    static void One(uint8_t* d, uint8_t index, uint32_t level, const Context& c)
    {
        // The spread form keeps five bits of green. Storing the table colour directly at full
        // level therefore preserves the lowest green bit of a 5-6-5 colour, and also spares
        // reading the destination.
        if (level >= kOpaqueLevel) {
            rawrows::Store16(d, c.colorTable[index]);
            return;
        }
        rawrows::Store16(d, BlendSpread(Spread(index, c), rawrows::Load16(d), level, Green));
    }
    // n pixels of one index from d, stepping by `step` bytes.
    static void Fill(uint8_t* d, ptrdiff_t step, uint8_t index, int32_t n, uint32_t level, const Context& c)
    {
        if (level >= kOpaqueLevel) {
            const uint16_t color = c.colorTable[index];
            for (int32_t i = 0; i < n; ++i, d += step)
                rawrows::Store16(d, color);
            return;
        }
        // The picture's share is the same for the whole run, so it is multiplied once; just the
        // destination's share is worked out per pixel. The level is below 32 here, so the unsigned
        // `keep` is at least 1: level 8 keeps 24 parts of the destination.
        const uint32_t picture = Spread(index, c) * level;
        const uint32_t keep = 32 - level;
        for (int32_t i = 0; i < n; ++i, d += step)
            rawrows::Store16(d, PackSpread(picture + SpreadColor(rawrows::Load16(d), Green) * keep, Green));
    }
};

// Draws `count` source columns from `first` on. A mirrored row walks the destination backwards, so
// `dest` must then point at the rightmost pixel to be drawn.
template <int Green, bool Mirror>
void BlendRow(const RleSource& source, int32_t row, int32_t first, int32_t count, uint8_t* dest, const Context& c)
{
    constexpr ptrdiff_t step = Mirror ? -2 : 2;
    RowReader reader(source, row, CodeForm::kLevels);
    rlerows::RowPieces pieces(reader, first, count);
    Span span;
    int32_t from = 0;
    int32_t n = 0;
    while (pieces.Next(span, from, n)) {
        // Asked for after Next, because the reader meets the level codes on its way to the span.
        // Taken earlier, it would be the level of the span before.
        const uint32_t level = RowLevel(reader.LevelCode(), c.level);
        if (span.literal) {
            const uint8_t* s = span.literal + from;
            for (int32_t i = 0; i < n; ++i, dest += step)
                BlendPut<Green>::One(dest, s[i], level, c);
            continue;
        }
        // A run of index 0 writes nothing, yet `dest` still has to move past it or the rest of the
        // row would shift. Fill works on its own copy of the pointer, so the step below serves
        // both cases; the literal loop has already moved `dest` itself.
        if (span.value != 0)
            BlendPut<Green>::Fill(dest, step, span.value, n, level, c);
        dest += step * n;
    }
}

// Takes one source column per destination pixel. The step sits in the loop header so that
// transparent pixels advance `dest` too.
template <int Green, bool Mirror>
void ScaledBlendRow(const RleSource& source, int32_t row, const ScaleAxis& axis, const ScaledAxisPlan& plan,
                    uint8_t* dest, const Context& c)
{
    constexpr ptrdiff_t step = Mirror ? -2 : 2;
    RowReader reader(source, row, CodeForm::kLevels);
    rlerows::ScaledRowPixels pixels(reader, axis, plan);
    Span span;
    int32_t column = 0;
    for (; pixels.Next(span, column); dest += step) {
        // Literal bytes are counted from the span's first column: column 12 of a literal that
        // starts at 10 is byte 2. A run has one value for all its columns.
        const uint8_t index = span.literal ? span.literal[column - span.start] : span.value;
        if (span.literal || index != 0)
            BlendPut<Green>::One(dest, index, RowLevel(reader.LevelCode(), c.level), c);
    }
}

template <int Green>
void ChooseBlend(bool mirrored, StandardBlitter::RowFn& row, StandardBlitter::ScaledRowFn& scaled)
{
    row = mirrored ? BlendRow<Green, true> : BlendRow<Green, false>;
    scaled = mirrored ? ScaledBlendRow<Green, true> : ScaledBlendRow<Green, false>;
}

// A raw 16-bit source pixel (SourceGreen) blended at the context's level onto a 16-bit
// destination pixel (DestGreen), converted first when the formats differ.
template <int SourceGreen, int DestGreen>
struct RawBlend {
    static constexpr int kSource = 2;
    static constexpr int kDest = 2;
    // Nothing is skipped, whatever the pixel's value, so a raw picture has no transparent colour
    // here.
    static bool Skip(const uint8_t*) { return false; }
    static void Put(const uint8_t* s, uint8_t* d, const rawrows::RowContext& c)
    {
        uint16_t picture = rawrows::Load16(s);
        if constexpr (SourceGreen == 5 && DestGreen == 6)
            picture = rawrows::Convert555To565(picture);
        else if constexpr (SourceGreen == 6 && DestGreen == 5)
            picture = rawrows::Convert565To555(picture);
        // Both colours must be in the destination's layout before they are spread, which is why
        // the conversion comes first.
        rawrows::Store16(d, BlendSpread(SpreadColor(picture, DestGreen), rawrows::Load16(d), c.level, DestGreen));
    }
};

// An 8-bit index through the current tables, in the destination's format.
template <int DestGreen>
struct RawBlend8 {
    static constexpr int kSource = 1;
    static constexpr int kDest = 2;
    static bool Skip(const uint8_t*) { return false; }
    static void Put(const uint8_t* s, uint8_t* d, const rawrows::RowContext& c)
    {
        const uint32_t picture = c.blendTable ? c.blendTable[*s] : SpreadColor(c.colorTable[*s], DestGreen);
        rawrows::Store16(d, BlendSpread(picture, rawrows::Load16(d), c.level, DestGreen));
    }
};

template <class Op>
void ChooseOp(bool mirrored, RawBlitter::RowChoice& out)
{
    // The flag is the table index: 0 for left to right, 1 for mirrored.
    out.row = rawrows::kRows<Op>[mirrored];
    out.scaled = rawrows::kScaledRows<Op>[mirrored];
}

// Eight pixels at a time: each channel on its own in a 16-bit lane, the same sum as the
// spread form's, (destination x (32 - level) + picture x level) / 32 rounded down, with
// 5-6-5 green reduced to its top five bits.
using Lanes16 = uint16_t __attribute__((vector_size(16)));

// A channel's sum is at most 31 x 32 = 992, so it cannot overflow its 16-bit lane. For example,
// destination 10 and picture 30 at level 8 give (10 x 24 + 30 x 8) / 32 = 15. Source and
// destination have their own shifts, so differing formats need no separate conversion; a green
// shift of 6 steps over the lowest bit of 5-6-5.
template <int SourceGreen, int DestGreen>
inline Lanes16 BlendLanes(Lanes16 d, Lanes16 s, uint16_t level)
{
    constexpr int kSourceRed = SourceGreen == 6 ? 11 : 10;
    constexpr int kSourceGreen = SourceGreen == 6 ? 6 : 5;
    constexpr int kDestRed = DestGreen == 6 ? 11 : 10;
    constexpr int kDestGreen = DestGreen == 6 ? 6 : 5;
    const uint16_t keep = static_cast<uint16_t>(32 - level);
    Lanes16 r = (((d >> kDestRed) & 31) * keep + ((s >> kSourceRed) & 31) * level) >> 5;
    Lanes16 g = (((d >> kDestGreen) & 31) * keep + ((s >> kSourceGreen) & 31) * level) >> 5;
    Lanes16 b = ((d & 31) * keep + (s & 31) * level) >> 5;
    return (r << kDestRed) | (g << kDestGreen) | b;
}

// Rows need not start on a 16-byte boundary, so the blocks are moved with memcpy and not through
// vector pointers. The last 0 to 7 pixels go through the scalar row: 19 pixels are two blocks of
// eight and three single ones.
template <int SourceGreen, int DestGreen>
void RawBlendRow(const uint8_t* source, uint8_t* dest, int32_t count, const rawrows::RowContext& context)
{
    int32_t i = 0;
    for (; i + 8 <= count; i += 8, source += 16, dest += 16) {
        Lanes16 s;
        Lanes16 d;
        std::memcpy(&s, source, 16);
        std::memcpy(&d, dest, 16);
        d = BlendLanes<SourceGreen, DestGreen>(d, s, context.level);
        std::memcpy(dest, &d, 16);
    }
    rawrows::Row<RawBlend<SourceGreen, DestGreen>, false>(source, dest, count - i, context);
}

template <int SourceGreen, int DestGreen>
void ChooseRaw16(bool mirrored, RawBlitter::RowChoice& out)
{
    ChooseOp<RawBlend<SourceGreen, DestGreen>>(mirrored, out);
    // Must follow ChooseOp, whose plain row it replaces. Mirrored and scaled rows stay scalar
    // because their pixels do not lie in step with the source.
    if (!mirrored)
        out.row = RawBlendRow<SourceGreen, DestGreen>;
}

template <int SourceGreen>
bool ChooseRawBlend(const RawSource& source, const DrawTarget& target, bool mirrored, uint8_t level,
                    RawBlitter::RowChoice& out)
{
    if (TargetDepth(target) != 16)
        return false;
    const bool dest565 = TargetGreenBits(target) == 6;
    if (source.bytesPerPixel == 1) {
        // Indexes have no colour without a current table, so the draw is refused. A missing blend
        // table is no obstacle, since RawBlend8 falls back on the colour table.
        if (!CurrentColorTable)
            return false;
        out.context.colorTable = CurrentColorTable;
        out.context.blendTable = CurrentBlendTable;
        if (dest565)
            ChooseOp<RawBlend8<6>>(mirrored, out);
        else
            ChooseOp<RawBlend8<5>>(mirrored, out);
    } else if (source.bytesPerPixel == 2) {
        if (dest565)
            ChooseRaw16<SourceGreen, 6>(mirrored, out);
        else
            ChooseRaw16<SourceGreen, 5>(mirrored, out);
    } else {
        return false;
    }
    // Callers pass DrawLevel, which is capped at 32. A larger value would make 32 - level wrap
    // around in the row functions.
    out.context.level = level;
    // What a row writes depends on the destination.
    out.keyed = true;
    return true;
}

} // namespace

void BlendBlitter::SetColorTable()
{
    if (CurrentBlendTable)
        return;
    PaletteTable* table = GetAppPaletteTable();
    if (!table)
        return;
    const int32_t slot = table->CurrentSlot();
    if (Palette* palette = table->GetPalette(slot))
        palette->BuildBlendTable(false);
    // Selected after the build, so that the slot becomes current with its blend table already in
    // place.
    table->Select(slot);
}

void BlendBlitter::PrepareContext(const DrawTarget&, RowContext& context)
{
    // Has to run before CurrentBlendTable is read, since it may change it. The table can still be
    // null afterwards, for instance without a palette table; BlendPut then spreads the colour
    // table's entries.
    SetColorTable();
    context.blendTable = CurrentBlendTable;
    context.level = DrawLevel();
}

bool BlendBlitter::ChooseRows(uint8_t depth, uint8_t greenBits, bool mirrored, RowFn& row, ScaledRowFn& scaled) const
{
    if (depth != 16)
        return StandardBlitter::ChooseRows(depth, greenBits, mirrored, row, scaled);
    if (greenBits == 6)
        ChooseBlend<6>(mirrored, row, scaled);
    else
        ChooseBlend<5>(mirrored, row, scaled);
    return true;
}

bool RawBlend555Blitter::ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored,
                                    RowChoice& out) const
{
    if (TargetDepth(target) != 16)
        return Raw555Blitter::ChooseRows(source, target, mirrored, out);
    // The template argument is the source's green width; the destination's is read from the
    // target.
    return ChooseRawBlend<5>(source, target, mirrored, DrawLevel(), out);
}

bool RawBlend565Blitter::ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored,
                                    RowChoice& out) const
{
    if (TargetDepth(target) != 16)
        return Raw565Blitter::ChooseRows(source, target, mirrored, out);
    return ChooseRawBlend<6>(source, target, mirrored, DrawLevel(), out);
}
