/*
 * Draws run-length coded pictures of colour indexes into 8, 16, 24 or 32-bit targets, unscaled or
 * scaled, with optional mirroring and a transparent index 0. Each draw validates the source, fills
 * a row context and picks a row function for the target's depth and direction; it then clips,
 * finds the first destination pixel and calls that function once per row. A row function reads
 * spans, which are either runs of one index or literal indexes, and passes them to a pixel writer.
 * Plain 16-bit unscaled draws may use rows converted beforehand instead. The context must be set
 * up before the row functions are chosen, since it supplies the format code.
 */
#include "engine/media/graphics/StandardBlitter.h"

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/ConvertedRows.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/RawBlitter.h"
#include "engine/media/graphics/RawRows.h"
#include "engine/media/graphics/RleRows.h"
#include "engine/media/graphics/Surface.h"

#include <algorithm>
#include <cstring>

using rlerows::CodeForm;
using rlerows::RowReader;
using rlerows::Span;
using Context = StandardBlitter::RowContext;

namespace {

// Pixel writers: One writes one pixel of an index, Fill n pixels of one index from d
// rightwards, Literal (where a writer has it) n pixels of indexes from d rightwards.
struct Put8 {
    static constexpr int kBytes = 1;
    static void One(uint8_t* d, uint8_t index, const Context&) { *d = index; }
    static void Fill(uint8_t* d, uint8_t index, int32_t n, const Context&)
    {
        std::memset(d, index, static_cast<size_t>(n));
    }
    static void Literal(uint8_t* d, const uint8_t* s, int32_t n, const Context&)
    {
        std::memcpy(d, s, static_cast<size_t>(n));
    }
};

// Four pixels a store where it can: runs as a repeated 64-bit pattern, literal spans
// looked up four at a time.
struct Put16 {
    static constexpr int kBytes = 2;
    static void One(uint8_t* d, uint8_t index, const Context& c) { rawrows::Store16(d, c.colorTable[index]); }
    static void Fill(uint8_t* d, uint8_t index, int32_t n, const Context& c)
    {
        const uint16_t color = c.colorTable[index];
        // The multiplication repeats the colour in all four 16-bit lanes: 0x1234 becomes
        // 0x1234123412341234. A run of 6 pixels is then one 8-byte store and two single ones.
        const uint64_t four = color * 0x0001000100010001ull;
        int32_t i = 0;
        for (; i + 4 <= n; i += 4, d += 8)
            std::memcpy(d, &four, 8);
        for (; i < n; ++i, d += 2)
            rawrows::Store16(d, color);
    }
    static void Literal(uint8_t* d, const uint8_t* s, int32_t n, const Context& c)
    {
        const uint16_t* table = c.colorTable;
        int32_t i = 0;
        for (; i + 4 <= n; i += 4, d += 8) {
            // The first pixel sits in the low 16 bits, which a little-endian processor stores at
            // the lowest address, the leftmost pixel.
            uint64_t four = uint64_t{table[s[i]]} | (uint64_t{table[s[i + 1]]} << 16) |
                            (uint64_t{table[s[i + 2]]} << 32) | (uint64_t{table[s[i + 3]]} << 48);
            std::memcpy(d, &four, 8);
        }
        for (; i < n; ++i, d += 2)
            rawrows::Store16(d, table[s[i]]);
    }
    // Leftwards from d, the rightmost pixel.
    static void LiteralMirrored(uint8_t* d, const uint8_t* s, int32_t n, const Context& c)
    {
        const uint16_t* table = c.colorTable;
        int32_t i = 0;
        for (; i + 4 <= n; i += 4, d -= 8) {
            // The order is reversed: the first index goes into the top 16 bits and so lands at d,
            // the rightmost of the four.
            uint64_t four = uint64_t{table[s[i + 3]]} | (uint64_t{table[s[i + 2]]} << 16) |
                            (uint64_t{table[s[i + 1]]} << 32) | (uint64_t{table[s[i]]} << 48);
            // Four pixels ending at d begin three pixels, or 6 bytes, to its left.
            std::memcpy(d - 6, &four, 8);
        }
        for (; i < n; ++i, d -= 2)
            rawrows::Store16(d, table[s[i]]);
    }
};

// 24-bit pixels are blue, green, red; 32-bit ones add a top byte of 0.
template <int Bytes>
struct PutWide {
    static constexpr int kBytes = Bytes;
    static void One(uint8_t* d, uint8_t index, const Context& c)
    {
        // The table holds 16-bit colours, so the split follows the table's green width, not that
        // of the target.
        uint8_t r, g, b;
        if (c.tableGreenBits == 6)
            rawrows::Split16<6>(c.colorTable[index], r, g, b);
        else
            rawrows::Split16<5>(c.colorTable[index], r, g, b);
        d[0] = b;
        d[1] = g;
        d[2] = r;
        if constexpr (Bytes == 4)
            d[3] = 0;
    }
    static void Fill(uint8_t* d, uint8_t index, int32_t n, const Context& c)
    {
        for (int32_t i = 0; i < n; ++i, d += Bytes)
            One(d, index, c);
    }
};

// Draws n pixels of a span (from its pixel `from` on) at d and moves d past them.
template <class Put, bool Mirror>
inline void DrawSpan(const Span& span, int32_t from, int32_t n, uint8_t*& d, const Context& c)
{
    constexpr ptrdiff_t step = Mirror ? -Put::kBytes : Put::kBytes;
    if (span.literal) {
        const uint8_t* s = span.literal + from;
        // A writer's block routine is used if it has one for this direction. Mirrored 8-bit spans
        // and all literal spans of the 24 and 32-bit writers take the single-pixel loop.
        if constexpr (!Mirror && requires { Put::Literal(d, s, n, c); }) {
            Put::Literal(d, s, n, c);
            d += step * n;
        } else if constexpr (Mirror && requires { Put::LiteralMirrored(d, s, n, c); }) {
            Put::LiteralMirrored(d, s, n, c);
            d += step * n;
        } else {
            for (int32_t i = 0; i < n; ++i, d += step)
                Put::One(d, s[i], c);
        }
        return;
    }
    // In a keyed draw a run of index 0 writes nothing, yet d still moves past it. Fill works
    // rightwards, so a mirrored run starts at its left end: 4 pixels of 2 bytes begin at d - 6.
    // Literal spans are drawn without this test.
    if (!(c.keyed && span.value == 0))
        Put::Fill(Mirror ? d - (n - 1) * Put::kBytes : d, span.value, n, c);
    d += step * n;
}

// Here `first` and `count` are source columns. For a mirrored row, dest must be the rightmost
// pixel to draw, because each span moves it leftwards.
template <class Put, bool Mirror>
void Row(const RleSource& source, int32_t row, int32_t first, int32_t count, uint8_t* dest, const Context& c)
{
    RowReader reader(source, row, CodeForm::kLevels);
    rlerows::RowPieces pieces(reader, first, count);
    Span span;
    int32_t from = 0;
    int32_t n = 0;
    while (pieces.Next(span, from, n))
        DrawSpan<Put, Mirror>(span, from, n, dest, c);
}

template <class Put, bool Mirror>
void ScaledRow(const RleSource& source, int32_t row, const ScaleAxis& axis, const ScaledAxisPlan& plan,
               uint8_t* dest, const Context& c)
{
    constexpr ptrdiff_t step = Mirror ? -Put::kBytes : Put::kBytes;
    RowReader reader(source, row, CodeForm::kLevels);
    rlerows::ScaledRowPixels pixels(reader, axis, plan);
    Span span;
    int32_t column = 0;
    // Each source column found yields one destination pixel, so dest moves on even when the pixel
    // is transparent. A literal is indexed relative to its span's start: column 12 in a span
    // starting at 10 reads entry 2.
    for (; pixels.Next(span, column); dest += step) {
        if (span.literal)
            Put::One(dest, span.literal[column - span.start], c);
        else if (!(c.keyed && span.value == 0))
            Put::One(dest, span.value, c);
    }
}

template <class Put>
void Choose(bool mirrored, StandardBlitter::RowFn& row, StandardBlitter::ScaledRowFn& scaled)
{
    row = mirrored ? Row<Put, true> : Row<Put, false>;
    scaled = mirrored ? ScaledRow<Put, true> : ScaledRow<Put, false>;
}

// A source whose header, row table and data can be read: the table's entries lie
// before the end.
bool Readable(const RleSource* s)
{
    // Ruling out a table beyond the end keeps the difference below from being negative.
    if (!s || !s->header || !s->rowTable || !s->pixelData || !s->end || s->rowTable > s->end)
        return false;
    int32_t height = rlerows::SourceHeight(*s);
    // Each row takes 4 bytes of table, so 40 bytes up to the end allow at most 10 rows. Dividing
    // the space, rather than multiplying the height, cannot overflow.
    return rlerows::SourceWidth(*s) > 0 && height > 0 && height <= (s->end - s->rowTable) / 4;
}

// The source's converted rows when they may stand in for the chosen row operation (the
// plain 16-bit rows, not a derived blitter's own) and are ready for the current colours.
ConvertedRows* UsableConvertedRows(const RleSource& source, StandardBlitter::RowFn row, const Context& c)
{
    // Comparing function pointers tells whether the plain 16-bit rows were chosen; any other
    // choice has its own effect on pixels that converted rows would skip.
    if (!source.converted || (row != Row<Put16, false> && row != Row<Put16, true>))
        return nullptr;
    return source.converted->Prepare(source, c.colorTable, c.keyed) ? source.converted : nullptr;
}

} // namespace

// The green width goes unused, as the colour table already supplies finished 16-bit colours. An
// unlisted depth leaves both pointers untouched and returns false, which ends the draw without
// output.
bool StandardBlitter::ChooseRows(uint8_t depth, uint8_t, bool mirrored, RowFn& row, ScaledRowFn& scaled) const
{
    switch (depth) {
    case 8:
        Choose<Put8>(mirrored, row, scaled);
        return true;
    case 16:
        Choose<Put16>(mirrored, row, scaled);
        return true;
    case 24:
        Choose<PutWide<3>>(mirrored, row, scaled);
        return true;
    case 32:
        Choose<PutWide<4>>(mirrored, row, scaled);
        return true;
    default:
        return false;
    }
}

bool StandardBlitter::SetUpContext(const DrawTarget& target, uint16_t flags, RowContext& context)
{
    m_formatCode = TargetGreenBits(target);
    // Called first, so the assignments after it have the last word on the fields they set.
    PrepareContext(target, context);
    context.destGreenBits = m_formatCode;
    context.keyed = (flags & kBlitKeyed) != 0;
    context.colorTable = CurrentColorTable;
    context.tableGreenBits = ScreenGreenBits();
    // An 8-bit target stores the indexes themselves and needs no table; deeper ones need it unless
    // the blitter says it does without.
    return TargetDepth(target) == 8 || context.colorTable || !UsesColorTable();
}

bool StandardBlitter::SetUpDraw(const void* source, uint16_t flags, const DrawTarget& target, RowContext& context,
                                RowFn& row, ScaledRowFn& scaled)
{
    // The order of these tests matters: the source is checked before it is used, and SetUpContext
    // stores the format code that ChooseRows receives.
    return target.surface && target.pixels && Readable(static_cast<const RleSource*>(source)) &&
           SetUpContext(target, flags, context) &&
           ChooseRows(TargetDepth(target), m_formatCode, (flags & kBlitMirrorX) != 0, row, scaled);
}

bool StandardBlitter::DrawAt(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                             const Rect& clip)
{
    RowContext context;
    RowFn row = nullptr;
    ScaledRowFn scaled = nullptr;
    // A draw that cannot be set up, or is clipped away entirely, still returns true.
    if (!SetUpDraw(source, flags, target, context, row, scaled))
        return true;
    const RleSource& rle = *static_cast<const RleSource*>(source);
    // Only the picture's extent is filled in, so the raw blitter's clipping and mirroring can be
    // reused for a source whose pixels are not stored plainly.
    RawSource extent;
    extent.width = rlerows::SourceWidth(rle);
    extent.height = rlerows::SourceHeight(rle);
    extent.bytesPerPixel = 1;
    RawBlitter::UnscaledSetUp setUp;
    if (!RawBlitter::SetUpUnscaled(setUp, flags, extent, target, x, y, clip))
        return true;
    // Vertical mirroring walks the source rows backwards here, whereas the scaled draw moves the
    // destination pointer by a negated stride.
    int32_t rowStep = (flags & kBlitMirrorY) ? -1 : 1;
    uint8_t* d = setUp.dest;
    if (const ConvertedRows* converted = UsableConvertedRows(rle, row, context)) {
        converted->Draw({setUp.firstRow, rowStep, setUp.rows, setUp.firstColumn, setUp.columns, d, setUp.destStep,
                         (flags & kBlitMirrorX) != 0});
        return true;
    }
    for (int32_t r = 0, sourceRow = setUp.firstRow; r < setUp.rows; ++r, sourceRow += rowStep, d += setUp.destStep)
        row(rle, sourceRow, setUp.firstColumn, setUp.columns, d, context);
    return true;
}

bool StandardBlitter::DrawScaled(const void* source, uint16_t flags, const DrawTarget& target, const Rect& dest,
                                 const Rect& visible, const Rect& scaleDest, const Rect& scaleSource, Point offset)
{
    RowContext context;
    RowFn row = nullptr;
    ScaledRowFn scaled = nullptr;
    if (!SetUpDraw(source, flags, target, context, row, scaled))
        return true;
    const RleSource& rle = *static_cast<const RleSource*>(source);
    ScaleSteps steps;
    SetUpScaleSteps(steps, rlerows::SourceWidth(rle), rlerows::SourceHeight(rle), rlerows::SourceWidth(rle), flags,
                    target, dest, visible, scaleDest, scaleSource, offset);
    ScaledAxisPlan columns;
    ScaledAxisPlan rows;
    // If either axis has no drawable pixel, nothing is drawn. The plans also keep source positions
    // inside the picture, so the row loop needs no bounds test.
    if (!PlanScaledAxis(steps.columns, (flags & kBlitMirrorX) != 0, visible.left, visible.right,
                        target.surface->Width(), columns) ||
        !PlanScaledAxis(steps.rows, steps.mirrorY != 0, visible.top, visible.bottom, target.surface->Height(), rows))
        return true;
    int32_t destBytes = steps.destDepth / 8;
    // The widening casts come before the products, so large offsets are not computed in 32 bits.
    // For a mirrored axis `start` is its far end, the right column or the bottom row.
    uint8_t* d = target.pixels + static_cast<ptrdiff_t>(rows.start) * target.stride +
                 static_cast<ptrdiff_t>(columns.start) * destBytes;
    ptrdiff_t destStep = steps.mirrorY ? -static_cast<ptrdiff_t>(target.stride) : target.stride;
    int32_t sourceRow = rows.first;
    int32_t error = rows.error;
    for (int32_t r = 0; r < rows.count; ++r, d += destStep) {
        scaled(rle, sourceRow, steps.columns, columns, d, context);
        // The fraction is carried in the error. With step 1, remainder 2, denominator 4 and a
        // start at row 0 with error 0, the rows drawn are 0, 1, 2, 4, 5, 7: the extra row comes
        // only when the error exceeds 4, not when it equals it.
        steps.rows.Advance(sourceRow, error);
    }
    return true;
}
