#pragma once

#include "engine/media/graphics/Raw16Blitter.h"
#include "engine/media/graphics/StandardBlitter.h"

#include <cstdint>

// Levels of blending: 0 leaves the destination, 32 draws the picture alone; between,
// each channel is (destination x (32 - level) + picture x level) / 32 rounded down,
// worked out on the spread form of the 16-bit colours (ColorMath.h).
inline constexpr uint8_t kOpaqueLevel = 32;

// The level of a blending blitter, read at each draw; levels above 32 draw as 32.
class BlendLevel {
public:
    uint8_t Level() const { return m_level; }
    void SetLevel(uint8_t level) { m_level = level; }

protected:
    uint8_t DrawLevel() const { return m_level > kOpaqueLevel ? kOpaqueLevel : m_level; }

private:
    uint8_t m_level = kOpaqueLevel;
};

// Run-length pictures (key 21 at level 32) blended into 16-bit destinations. In a row,
// a level code sets the level for the rest of the row to ((code & 31) + 1) x level / 32;
// a code with a pixel draws it at that level. Literal pixels are always drawn, runs of
// index 0 (and the gap before a packed row's first column) never, whatever the blit
// flags say. At level 32 a pixel is its exact table colour. 8-, 24- and 32-bit
// destinations get the standard rows, without blending.
class BlendBlitter : public StandardBlitter, public BlendLevel {
public:
    // Makes sure the current palette slot has its blend table: when none is current,
    // the slot's palette builds its table and the slot is selected again.
    static void SetColorTable();

protected:
    bool ChooseRows(uint8_t depth, uint8_t greenBits, bool mirrored, RowFn& row, ScaledRowFn& scaled) const override;
    void PrepareContext(const DrawTarget& target, RowContext& context) override;
};

// Raw 16-bit pictures in 1-5-5-5 (RawBlend555Blitter) or 5-6-5 (RawBlend565Blitter)
// blended at their level into 16-bit destinations, every pixel and every level through
// the spread form (so 5-6-5 loses its lowest green bit even at level 32), scaled draws
// too. Raw 8-bit pictures blend the current tables' colours of their indexes, index 0
// included. 24- and 32-bit destinations are converted without blending.
class RawBlend555Blitter : public Raw555Blitter, public BlendLevel {
protected:
    bool ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const override;
};

class RawBlend565Blitter : public Raw565Blitter, public BlendLevel {
protected:
    bool ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const override;
};
