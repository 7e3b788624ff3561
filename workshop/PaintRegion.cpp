/*
 * Recolours one region of a ship's colour table in place: the two greys scale the region's own
 * shading, while the other colours look up an entry of the paint table, which then either lends
 * its hue and saturation or takes the place of the reference colour.
 */
#include "workshop/PaintRegion.h"

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"

namespace {

constexpr float kDarkGreyFactor = 0.45f;
constexpr float kLightGreyFactor = 1.2f;

} // namespace

void ApplyShipColour(const PaintRegion& region, uint8_t colour, int32_t slot)
{
    if (region.IsEmpty())
        return;
    if (colour == 0 || colour == 1) {
        TintPaletteRange(slot, region.first, region.last, 0, 0, colour == 0 ? kDarkGreyFactor : kLightGreyFactor);
        return;
    }
    PaletteTable* table = GetAppPaletteTable();
    const Palette* paints = table ? table->GetPalette(kPaintColourSlot) : nullptr;
    // The colour byte comes from the player's file: one past the paint table is no
    // colour at all.
    const uint32_t entry = static_cast<uint32_t>(colour) + 1;
    // Colour 4 reads entry 5. Colour 255 gives 256, which does not wrap to 0 in 32 bits and so
    // still meets the range check.
    if (!paints || entry >= paints->Count())
        return;
    const ColorEntry paint = paints->Entries()[entry];
    if (region.hueFlag) {
        Rgb16Color rgb;
        ColorToRgb16(paint, rgb);
        HslColor hsl;
        RgbToHsl(rgb, hsl);
        TintPaletteRange(slot, region.first, region.last, hsl.hue, hsl.saturation, 1.0f);
    } else {
        RecolorPaletteRangeFromEntry(slot, region.first, region.last, region.reference, paint);
    }
}
