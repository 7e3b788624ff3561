#pragma once

#include <array>
#include <cstdint>

// One paintable region of a ship picture's colour table: entries first to last
// (inclusive; first 0 and last -1 when empty), the entry that stands for its base
// colour, and whether it is re-tinted by hue (set) or recoloured from the reference.
struct PaintRegion {
    int32_t first = 0;
    int32_t last = -1;
    int32_t reference = 0;
    uint8_t hueFlag = 0;

    bool IsEmpty() const { return first > last; }
};

// The six regions of every ship colour table; region i takes RegionColour i of the
// ship record.
inline constexpr std::array<PaintRegion, 6> kShipPaintRegions = {{
    {32, 63, 33, 0},
    {64, 95, 70, 0},
    {96, 127, 96, 0},
    {128, 159, 142, 0},
    {160, 191, 168, 0},
    {192, 223, 209, 1},
}};

// The application's colour table slot of the paint colours ("BP_Paint_Colors.act"):
// paint colour c from 2 is its entry c + 1.
inline constexpr int32_t kPaintColourSlot = 31;

// Paints the region of the colour table in the slot with paint colour c: 0 a dark and
// 1 a light grey of the picture's own shading, 2 to 8 the paint colours. An empty
// region, an empty slot, or a colour the paint table does not hold changes nothing.
void ApplyShipColour(const PaintRegion& region, uint8_t colour, int32_t slot);
