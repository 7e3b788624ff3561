#pragma once

#include <cstdint>

class Palette;

// A colour entry of a palette: red, green, blue and a flags byte (0 in palette
// resources). Stored as these four bytes in this order.
struct ColorEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
    bool operator==(const ColorEntry&) const = default;
};

// Channels 0..65535. A hue runs once around the colour circle over 0..65535, red at 0.
struct Rgb16Color {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    bool operator==(const Rgb16Color&) const = default;
};

struct HslColor {
    uint16_t hue = 0;
    uint16_t saturation = 0;
    uint16_t lightness = 0;
    bool operator==(const HslColor&) const = default;
};

struct HsvColor {
    uint16_t hue = 0;
    uint16_t saturation = 0;
    uint16_t value = 0;
    bool operator==(const HsvColor&) const = default;
};

// The 16-bit screen format as the colour tables use it: 5 (1-5-5-5) when the display's
// back surface has a 5-bit green field or there is no back surface yet, else 6 (5-6-5).
uint8_t ScreenGreenBits();

// The spread form of a 16-bit colour, in which the engine blends: the green field moved
// up by 15 bits so that a level up to 32 multiplies all three fields at once. 5-6-5
// drops the lowest green bit.
inline uint32_t SpreadColor(uint16_t color, uint8_t greenBits)
{
    if (greenBits == 6)
        return (color & 0xF81Fu) | ((color & 0x07C0u) << 15);
    return (color & 0x7C1Fu) | ((color & 0x03E0u) << 15);
}
// The 16-bit colour of a spread sum of weights that add up to 32: each field divided
// by 32. 5-6-5 gives a lowest green bit of 0.
inline uint16_t PackSpread(uint32_t sum, uint8_t greenBits)
{
    if (greenBits == 6)
        return static_cast<uint16_t>(((sum >> 5) & 0xF81Fu) | ((sum >> 20) & 0x07C0u));
    return static_cast<uint16_t>(((sum >> 5) & 0x7C1Fu) | ((sum >> 20) & 0x03E0u));
}
// A spread colour over a 16-bit pixel at a level of 0 (the pixel) to 32 (the colour).
inline uint16_t BlendSpread(uint32_t spread, uint16_t pixel, uint32_t level, uint8_t greenBits)
{
    return PackSpread(spread * level + SpreadColor(pixel, greenBits) * (32 - level), greenBits);
}
// Each of the red, green and blue fields shifted right by two bits: a quarter of the
// brightness. The top bit of a 1-5-5-5 pixel becomes 0.
inline uint16_t QuarterBrightness(uint16_t pixel, uint8_t greenBits)
{
    return static_cast<uint16_t>((pixel >> 2) & (greenBits == 6 ? 0x39E7u : 0x1CE7u));
}
// Packs 8-bit channels into 16 bits by their top bits.
uint16_t PackColor16(uint8_t red, uint8_t green, uint8_t blue, uint8_t greenBits);

// Each 8-bit channel times 257.
void ColorToRgb16(const ColorEntry& entry, Rgb16Color& out);
// Each channel's high byte; out's flags are left as they were.
void Rgb16ToColor(const Rgb16Color& color, ColorEntry& out);
// In integer arithmetic.
void RgbToHsl(const Rgb16Color& color, HslColor& out);
void RgbToHsv(const Rgb16Color& color, HsvColor& out);
// In single precision.
void HslToRgb(const HslColor& color, Rgb16Color& out);
// In single precision. A hue at the very top of the circle (sector 6) writes nothing.
void HsvToRgb(const HsvColor& color, Rgb16Color& out);

// Recolourings of entries first to last (inclusive; a last beyond the palette stops at
// its end) of a palette, after which its colour and blend tables are rebuilt. Black and
// white entries are left as they are, except by TintPaletteRange, which leaves black
// alone and takes white as 65279 in every channel. The slot forms work on the palette
// in a slot of the application's palette table and answer false when the slot is empty.
//
// Each entry's hue and saturation replaced (HSV) and its value multiplied by the factor.
void TintPaletteRange(Palette& palette, int32_t first, int32_t last, uint16_t hue, uint16_t saturation,
                      float valueFactor);
bool TintPaletteRange(int32_t slot, int32_t first, int32_t last, uint16_t hue, uint16_t saturation,
                      float valueFactor);
// Each entry's HSL hue turned so that the reference colour's hue becomes hueByte x 256.
void ShiftPaletteHue(Palette& palette, int32_t first, int32_t last, const ColorEntry& reference, uint8_t hueByte);
bool ShiftPaletteHue(int32_t slot, int32_t first, int32_t last, const ColorEntry& reference, uint8_t hueByte);
// Each entry moved in HSL as the source colour would move to the target colour: hue
// turned by the difference, saturation and lightness scaled by the ratios.
void RecolorPaletteRange(Palette& palette, int32_t first, int32_t last, const ColorEntry& source,
                         const ColorEntry& target);
bool RecolorPaletteRange(int32_t slot, int32_t first, int32_t last, const ColorEntry& source,
                         const ColorEntry& target);
// RecolorPaletteRange from the palette's own entry at sourceIndex (as it was before).
void RecolorPaletteRangeFromEntry(Palette& palette, int32_t first, int32_t last, int32_t sourceIndex,
                                  const ColorEntry& target);
bool RecolorPaletteRangeFromEntry(int32_t slot, int32_t first, int32_t last, int32_t sourceIndex,
                                  const ColorEntry& target);
// Sets the HSL hue ((170 - hueByte) mod 256) x 256, saturation and lightness of each
// entry, -1 keeping the entry's own, and writes the result straight into the colour
// and blend tables without gamma; the entries stay, so a rebuild brings their colours
// back.
void SetPaletteRangeHsl(Palette& palette, int32_t first, int32_t last, int32_t hueByte, int32_t saturation,
                        int32_t lightness);
bool SetPaletteRangeHsl(int32_t slot, int32_t first, int32_t last, int32_t hueByte, int32_t saturation,
                        int32_t lightness);
