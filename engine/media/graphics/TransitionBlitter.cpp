/*
 * Draws a run-length mask whose values say, pixel by pixel, how much of a stored 16-bit picture to
 * mix over what the target already holds. PrepareContext looks up the stored picture for each draw
 * and ChooseRows supplies the row operations, which walk the mask and the stored row side by side.
 * The target must already hold the new picture, since it is both read and written.
 */
#include "engine/media/graphics/TransitionBlitter.h"

#include "engine/core/Trace.h"
#include "engine/media/graphics/ColorMath.h"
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

constexpr uint32_t kShowStored = 1;
// The two ends of the scale: a value v gives the target v - 1 parts and the stored picture 33 - v,
// always 32 in all.
constexpr uint32_t kShowNew = 33;

// Null stands for a place outside the stored picture, and callers then leave the target alone.
// Columns are two bytes wide, and the signed arithmetic allows a negative stride.
inline const uint8_t* StoredAt(const RawSource& stored, int32_t column, int32_t row)
{
    if (!stored.pixels || column < 0 || row < 0 || column >= stored.width || row >= stored.height)
        return nullptr;
    return stored.pixels + static_cast<ptrdiff_t>(row) * stored.stride + static_cast<ptrdiff_t>(column) * 2;
}

// A damaged mask's values outside 1..33 are taken as the nearest end.
inline uint32_t MixValue(uint8_t value)
{
    return std::clamp<uint32_t>(value, kShowStored, kShowNew);
}

template <int Green>
inline void Mix(uint8_t* d, const uint8_t* s, uint32_t v)
{
    // For v = 9 the target counts 8 parts and the stored pixel 24. v must be within 1 to 33, or an
    // unsigned weight would wrap round; MixValue sees to that. Both pixels are read with the same
    // green width, so the stored picture has to share the target's format.
    const uint32_t mixed = SpreadColor(rawrows::Load16(d), Green) * (v - 1) +
                           SpreadColor(rawrows::Load16(s), Green) * (kShowNew - v);
    rawrows::Store16(d, PackSpread(mixed, Green));
}

// n pixels of one mix value from d (stepping by `step`) and s (forwards).
template <int Green>
void MixRun(uint8_t* d, ptrdiff_t step, const uint8_t* s, int32_t n, uint32_t v)
{
    // Full weight for the target would change nothing, so its pixels are not touched.
    if (v == kShowNew)
        return;
    if (v == kShowStored) {
        // Only a forward row can be copied as one block; a mirrored one writes leftwards while
        // still reading the stored row rightwards.
        if (step > 0) {
            std::memcpy(d, s, static_cast<size_t>(n) * 2);
            return;
        }
        for (int32_t i = 0; i < n; ++i, d += step, s += 2)
            std::memcpy(d, s, 2);
        return;
    }
    for (int32_t i = 0; i < n; ++i, d += step, s += 2)
        Mix<Green>(d, s, v);
}

template <int Green, bool Mirror>
void TransitionRow(const RleSource& source, int32_t row, int32_t first, int32_t count, uint8_t* dest,
                   const Context& c)
{
    constexpr ptrdiff_t step = Mirror ? -2 : 2;
    if (!c.stored)
        return;
    // Also proves that first lies inside the stored row, so the count below cannot turn negative
    // through the subtraction.
    const uint8_t* s = StoredAt(*c.stored, first, row);
    if (!s)
        return;
    // Columns past the stored picture's width have nothing to mix with.
    count = std::min(count, c.stored->width - first);
    RowReader reader(source, row, CodeForm::kLevels);
    // The gap counts as fully stored picture, not as transparent. With first 10 and count 20, the
    // last column is 29, so a mask row starting at column 30 or later is handled here with one
    // copy.
    if (reader.FirstColumn() >= first + count) {
        // All of it lies in the gap before the first column.
        MixRun<Green>(dest, step, s, count, kShowStored);
        return;
    }
    rlerows::RowPieces pieces(reader, first, count);
    Span span;
    int32_t from = 0;
    int32_t n = 0;
    // If the pieces end before count pixels are covered, the rest of the target row keeps what it
    // holds.
    while (pieces.Next(span, from, n)) {
        if (span.literal) {
            const uint8_t* values = span.literal + from;
            for (int32_t i = 0; i < n; ++i, dest += step, s += 2)
                Mix<Green>(dest, s, MixValue(values[i]));
            continue;
        }
        // A run has one value for all its pixels, so the two ends of the scale can be skipped or
        // copied as a whole.
        MixRun<Green>(dest, step, s, n, MixValue(span.value));
        // Both pointers move on even when MixRun drew nothing, or later pieces would mix with the
        // wrong columns.
        dest += step * n;
        s += 2 * n;
    }
}

// Scaled masks are never drawn by the game; each destination pixel mixes with the
// stored pixel of its mask column and row.
template <int Green, bool Mirror>
void ScaledTransitionRow(const RleSource& source, int32_t row, const ScaleAxis& axis, const ScaledAxisPlan& plan,
                         uint8_t* dest, const Context& c)
{
    constexpr ptrdiff_t step = Mirror ? -2 : 2;
    if (!c.stored)
        return;
    RowReader reader(source, row, CodeForm::kLevels);
    rlerows::ScaledRowPixels pixels(reader, axis, plan);
    Span span;
    int32_t column = 0;
    // The target advances for every planned pixel, including those without a stored pixel, which
    // stay unchanged.
    for (; pixels.Next(span, column); dest += step) {
        // The column is counted from the start of the mask row, so the span's own start is taken
        // off to index its literal values.
        const uint8_t value = span.literal ? span.literal[column - span.start] : span.value;
        if (const uint8_t* s = StoredAt(*c.stored, column, row))
            Mix<Green>(dest, s, MixValue(value));
    }
}

template <int Green>
void ChooseTransition(bool mirrored, StandardBlitter::RowFn& row, StandardBlitter::ScaledRowFn& scaled)
{
    row = mirrored ? TransitionRow<Green, true> : TransitionRow<Green, false>;
    scaled = mirrored ? ScaledTransitionRow<Green, true> : ScaledTransitionRow<Green, false>;
}

} // namespace

const RawSource* TransitionBlitter::StoredPixels() const
{
    // The cast gives null both for no stored image and for one that is not a surface. Other pixel
    // sizes are refused because the rows read two bytes per pixel.
    const auto* surface = dynamic_cast<const Surface*>(m_stored);
    if (!surface || surface->GetPixelBlock().bytesPerPixel != 2 || !surface->GetPixelBlock().pixels)
        return nullptr;
    return &surface->GetPixelBlock();
}

const uint8_t* TransitionBlitter::StoredPixelAddress(int32_t column, int32_t row) const
{
    const RawSource* stored = StoredPixels();
    return stored ? StoredAt(*stored, column, row) : nullptr;
}

void TransitionBlitter::PrepareContext(const DrawTarget&, RowContext& context)
{
    // Points at the surface's own block rather than a copy, so the stored surface must last
    // through the draw. Null does not stop the draw here, but each row operation then returns
    // without drawing.
    context.stored = StoredPixels();
    if (!context.stored)
        Trace("Use of TransitionBlitter without and image to transition from!!!!!");
}

bool TransitionBlitter::ChooseRows(uint8_t depth, uint8_t greenBits, bool mirrored, RowFn& row,
                                   ScaledRowFn& scaled) const
{
    // Into other depths the mix values would be drawn as colours: nothing is drawn.
    if (depth != 16)
        return false;
    // The green width becomes a template argument, so the pixel loops need not test the format;
    // any width other than 6 is handled as 5.
    if (greenBits == 6)
        ChooseTransition<6>(mirrored, row, scaled);
    else
        ChooseTransition<5>(mirrored, row, scaled);
    return true;
}
