/*
 * Converts colours between 8-bit entries, 16-bit channels, HSL and HSV, and uses those conversions
 * to recolour ranges of a palette. A recolouring widens an entry to 16-bit channels, changes it in
 * HSL or HSV and converts it back. Those that go through Recolor change the entries themselves and
 * then rebuild the tables, so repeated calls build on each other. SetPaletteRangeHsl writes just
 * the tables, so it starts from the same entries at each call and is undone by the next rebuild.
 * The overloads that take a slot look the palette up and pass the work on.
 */
#include "engine/media/graphics/ColorMath.h"

#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ScreenSurface.h"

#include <algorithm>
#include <cmath>

uint8_t ScreenGreenBits()
{
    Display* display = GetAppDisplay();
    ScreenSurface* back = display ? display->GetBackSurface() : nullptr;
    // Without a display or back surface the answer is 5. A surface reporting anything other than 5
    // counts as 6.
    return back && back->GreenBits() != 5 ? 6 : 5;
}

// Keeps the top bits of each channel. Red 255, green 128, blue 0 becomes 0xFC00 in 5-6-5 and
// 0x7E00 in 5-5-5, which is used for any green width other than 6.
uint16_t PackColor16(uint8_t red, uint8_t green, uint8_t blue, uint8_t greenBits)
{
    if (greenBits == 6)
        return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    return static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

void ColorToRgb16(const ColorEntry& entry, Rgb16Color& out)
{
    // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and 128 becomes
    // 0x8080. Rgb16ToColor takes the high byte, which gives the original value back exactly.
    out.red = static_cast<uint16_t>(entry.red * 257);
    out.green = static_cast<uint16_t>(entry.green * 257);
    out.blue = static_cast<uint16_t>(entry.blue * 257);
}

void Rgb16ToColor(const Rgb16Color& color, ColorEntry& out)
{
    out.red = static_cast<uint8_t>(color.red >> 8);
    out.green = static_cast<uint8_t>(color.green >> 8);
    out.blue = static_cast<uint8_t>(color.blue >> 8);
}

namespace {

// The hue of a colour whose largest channel is `high` and whose channel spread d is
// not 0: each channel's distance from the top scaled to 0..65535, a sixth of the circle
// per step, dividing toward zero.
uint16_t HueOf(const Rgb16Color& c, uint32_t high, uint32_t d)
{
    int64_t r = static_cast<int64_t>((high - c.red) * 65535ull / d);
    int64_t g = static_cast<int64_t>((high - c.green) * 65535ull / d);
    int64_t b = static_cast<int64_t>((high - c.blue) * 65535ull / d);
    // Pure green gives 65535 - 65535 + 0x20000, and a sixth of that is 21845, a third of the
    // circle. Magenta counts as red-topped and gives -65535 / 6 = -10922, which the wrap below
    // turns into 54614.
    int64_t h;
    if (c.red == high)
        h = b - g;
    else if (c.green == high)
        h = r - b + 0x20000;
    else
        h = g - r + 0x40000;
    h /= 6;
    if (h < 0)
        h += 0x10000;
    return static_cast<uint16_t>(h);
}

uint16_t ToChannel(float unit)
{
    float scaled = unit * 65535.0f;
    // Written as a negation so that NaN gives 0 as well. Together with the upper limit it keeps
    // the cast within range, outside which its result would be undefined.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 65535.0f ? 65535 : static_cast<uint16_t>(scaled);
}

// One channel's curve around the hue circle: a sixth rising from m1 to m2, two sixths at m2, a
// sixth falling and the rest at m1. At x = 0.1, e is 0.6 and the channel is 60% of the way up. One
// turn at most is corrected, enough for a hue shifted by a third.
float HueToChannel(float x, float m1, float m2)
{
    if (x < 0.0f)
        x += 1.0f;
    else if (x >= 1.0f)
        x -= 1.0f;
    float e = 6.0f * x;
    switch (static_cast<int>(e)) {
    case 0:
        return m1 + e * (m2 - m1);
    case 1:
    case 2:
        return m2;
    case 3:
        return m1 + (m2 - m1) * (4.0f - e);
    default:
        return m1;
    }
}

} // namespace

void RgbToHsl(const Rgb16Color& c, HslColor& out)
{
    uint32_t high = std::max({c.red, c.green, c.blue});
    uint32_t low = std::min({c.red, c.green, c.blue});
    out.lightness = static_cast<uint16_t>((high + low) >> 1);
    // A grey has no hue, and HueOf would divide by a spread of zero.
    if (high == low) {
        out.saturation = 0;
        out.hue = 0;
        return;
    }
    uint32_t d = high - low;
    uint32_t s = high + low;
    // In the bright half the possible spread shrinks again towards white, so the divisor is
    // measured from the top. Channels 65535, 32768, 32768 have a spread of 32767 over 131072 -
    // 98303 = 32769, a saturation of 65531. The divisor cannot reach zero, since equal channels
    // have left already.
    if (out.lightness > 0x8000)
        s = 0x20000 - s;
    out.saturation = static_cast<uint16_t>(d * 65535ull / s);
    out.hue = HueOf(c, high, d);
}

void RgbToHsv(const Rgb16Color& c, HsvColor& out)
{
    uint32_t high = std::max({c.red, c.green, c.blue});
    uint32_t low = std::min({c.red, c.green, c.blue});
    out.value = static_cast<uint16_t>(high);
    // Black has no largest channel to divide by and gets saturation 0. Any other colour with a
    // spread has a saturation of at least 1, so testing it below also protects HueOf from a zero
    // spread.
    out.saturation = high ? static_cast<uint16_t>((high - low) * 65535ull / high) : 0;
    out.hue = out.saturation ? HueOf(c, high, high - low) : 0;
}

void HslToRgb(const HslColor& c, Rgb16Color& out)
{
    if (c.saturation == 0) {
        out.red = out.green = out.blue = c.lightness;
        return;
    }
    float l = c.lightness / 65535.0f;
    float s = c.saturation / 65535.0f;
    float h = c.hue / 65535.0f;
    // m2 is the largest channel and m1 the smallest, with the lightness halfway between: lightness
    // 0.25 at saturation 0.5 gives 0.375 and 0.125.
    float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    float m1 = 2.0f * l - m2;
    constexpr float kThird = 1.0f / 3.0f;
    // All three channels read the same curve, red a third of the circle ahead of the hue and blue
    // a third behind.
    out.red = ToChannel(HueToChannel(h + kThird, m1, m2));
    out.green = ToChannel(HueToChannel(h, m1, m2));
    out.blue = ToChannel(HueToChannel(h - kThird, m1, m2));
}

void HsvToRgb(const HsvColor& c, Rgb16Color& out)
{
    if (c.saturation == 0) {
        out.red = out.green = out.blue = c.value;
        return;
    }
    // Splits the hue into a sixth of the circle and the position within it: 16384 falls halfway
    // into sector 1.
    float x = c.hue / 65535.0f * 6.0f;
    int sector = static_cast<int>(x);
    float f = x - static_cast<float>(sector);
    float v = c.value / 65535.0f;
    float k = v * static_cast<float>(c.saturation) / 65535.0f;
    // In each sector one channel stays at the value, one at the floor p, and t moves between them,
    // falling in odd sectors and rising in even ones.
    uint16_t t = ToChannel((sector & 1) ? v - f * k : v - k + f * k);
    uint16_t p = ToChannel(v - k);
    uint16_t value = c.value;
    switch (sector) {
    case 0:
        out = {value, t, p};
        break;
    case 1:
        out = {t, value, p};
        break;
    case 2:
        out = {p, value, t};
        break;
    case 3:
        out = {p, t, value};
        break;
    case 4:
        out = {t, p, value};
        break;
    case 5:
        out = {value, p, t};
        break;
    default:
        break;
    }
}

namespace {

bool IsBlack(const ColorEntry& e)
{
    return e.red == 0 && e.green == 0 && e.blue == 0;
}

bool IsWhite(const ColorEntry& e)
{
    return e.red == 255 && e.green == 255 && e.blue == 255;
}

// The shared frame of the recolourings: the blend table made sure of, each entry of the
// range changed, then both tables rebuilt from the entries.
template <class Change>
void Recolor(Palette& palette, int32_t first, int32_t last, Change change)
{
    palette.BuildBlendTable(false);
    // The count is widened before 1 is subtracted, so an empty palette gives -1 and the loop does
    // not run. A range of -5 to 300 on 256 entries becomes 0 to 255.
    int32_t end = std::min<int64_t>(last, static_cast<int64_t>(palette.Count()) - 1);
    ColorEntry* entries = palette.Entries();
    if (entries) {
        for (int32_t i = std::max(first, 0); i <= end; ++i)
            change(entries[i]);
    }
    palette.BuildColorTable();
    if (palette.BlendTable())
        palette.BuildBlendTable(true);
}

// True means that the slot has a palette, not that a colour changed: an unusable source index, for
// example, still returns true.
template <class Fn>
bool OnSlot(int32_t slot, Fn fn)
{
    PaletteTable* table = GetAppPaletteTable();
    Palette* palette = table ? table->GetPalette(slot) : nullptr;
    if (!palette)
        return false;
    fn(*palette);
    return true;
}

// Scales by the ratio of two reference values: 20000 with a target of 30000 and a source of 40000
// gives 15000. A zero source counts as 1, so the result usually hits the upper limit. A nonzero
// value stays at 256 or more, the smallest that survives when a channel is cut to its high byte;
// zero stays zero.
uint16_t ScaleChannel(uint16_t value, uint16_t to, uint16_t from)
{
    double scaled = static_cast<double>(value) * to / (from ? from : 1);
    if (value != 0 && scaled < 256.0)
        scaled = 256.0;
    return scaled >= 65535.0 ? 65535 : static_cast<uint16_t>(scaled);
}

HslColor HslOf(const ColorEntry& entry)
{
    Rgb16Color rgb;
    ColorToRgb16(entry, rgb);
    HslColor hsl;
    RgbToHsl(rgb, hsl);
    return hsl;
}

void SetFromHsl(const HslColor& hsl, ColorEntry& entry)
{
    Rgb16Color rgb;
    HslToRgb(hsl, rgb);
    Rgb16ToColor(rgb, entry);
}

} // namespace

void TintPaletteRange(Palette& palette, int32_t first, int32_t last, uint16_t hue, uint16_t saturation,
                      float valueFactor)
{
    Recolor(palette, first, last, [&](ColorEntry& entry) {
        if (IsBlack(entry))
            return;
        Rgb16Color rgb;
        ColorToRgb16(entry, rgb);
        // White is taken as slightly darker, so with a factor of 1 its brightest channel comes out
        // as 254 and not 255.
        if (IsWhite(entry))
            rgb = {65279, 65279, 65279};
        HsvColor hsv;
        RgbToHsv(rgb, hsv);
        hsv.hue = hue;
        hsv.saturation = saturation;
        float value = hsv.value * valueFactor;
        // Just the brightness still comes from the entry. A value of 40000 becomes 60000 at factor
        // 1.5 and is held at 65535 at factor 2.
        hsv.value = value >= 65535.0f ? 65535 : value > 0.0f ? static_cast<uint16_t>(value) : 0;
        HsvToRgb(hsv, rgb);
        Rgb16ToColor(rgb, entry);
    });
}

void ShiftPaletteHue(Palette& palette, int32_t first, int32_t last, const ColorEntry& reference, uint8_t hueByte)
{
    uint16_t referenceHue = HslOf(reference).hue;
    Recolor(palette, first, last, [&](ColorEntry& entry) {
        if (IsBlack(entry) || IsWhite(entry))
            return;
        HslColor hsl = HslOf(entry);
        // The cast to 16 bits wraps the hue around the circle: 60000 moved by 64 x 256 - 10000 is
        // 66384, which becomes 848. An entry with the reference's hue lands exactly on hueByte x
        // 256.
        hsl.hue = static_cast<uint16_t>(hsl.hue + hueByte * 256 - referenceHue);
        SetFromHsl(hsl, entry);
    });
}

void RecolorPaletteRange(Palette& palette, int32_t first, int32_t last, const ColorEntry& source,
                         const ColorEntry& target)
{
    HslColor from = HslOf(source);
    HslColor to = HslOf(target);
    Recolor(palette, first, last, [&](ColorEntry& entry) {
        if (IsBlack(entry) || IsWhite(entry))
            return;
        HslColor hsl = HslOf(entry);
        // The change is relative, so shades within the range keep their differences: an entry
        // equal to the source comes out as about the target, and the others move by the same hue
        // distance and the same ratios.
        hsl.hue = static_cast<uint16_t>(hsl.hue + to.hue - from.hue);
        hsl.saturation = ScaleChannel(hsl.saturation, to.saturation, from.saturation);
        hsl.lightness = ScaleChannel(hsl.lightness, to.lightness, from.lightness);
        SetFromHsl(hsl, entry);
    });
}

void RecolorPaletteRangeFromEntry(Palette& palette, int32_t first, int32_t last, int32_t sourceIndex,
                                  const ColorEntry& target)
{
    if (sourceIndex < 0 || static_cast<uint32_t>(sourceIndex) >= palette.Count() || !palette.Entries())
        return;
    // A copy, because the range may include this very entry and change it.
    ColorEntry source = palette.Entries()[sourceIndex];
    RecolorPaletteRange(palette, first, last, source, target);
}

void SetPaletteRangeHsl(Palette& palette, int32_t first, int32_t last, int32_t hueByte, int32_t saturation,
                        int32_t lightness)
{
    palette.BuildBlendTable(false);
    uint16_t* colors = palette.ColorTable();
    uint32_t* blends = palette.BlendTable();
    const ColorEntry* entries = palette.Entries();
    if (!colors || !entries)
        return;
    uint8_t greenBits = ScreenGreenBits();
    int32_t end = std::min<int64_t>(last, static_cast<int64_t>(palette.Count()) - 1);
    for (int32_t i = std::max(first, 0); i <= end; ++i) {
        if (IsBlack(entries[i]) || IsWhite(entries[i]))
            continue;
        HslColor hsl = HslOf(entries[i]);
        // Hue bytes run backwards from 170: 170 gives hue 0, 0 gives 170 x 256 = 43520, and 200
        // wraps to 226. For all three settings -1 keeps the entry's own value.
        if (hueByte != -1)
            hsl.hue = static_cast<uint16_t>(((170 - hueByte) & 0xFF) * 256);
        if (saturation != -1)
            hsl.saturation = static_cast<uint16_t>(saturation);
        if (lightness != -1)
            hsl.lightness = static_cast<uint16_t>(lightness);
        Rgb16Color rgb;
        HslToRgb(hsl, rgb);
        uint16_t color;
        // Green is cut to five bits in both formats, leaving its lowest bit 0 in 5-6-5. The spread
        // form keeps five bits too, so the colour and blend tables hold the same shade.
        if (greenBits == 6)
            color = static_cast<uint16_t>(((rgb.red >> 11) << 11) | ((rgb.green >> 11) << 6) | (rgb.blue >> 11));
        else
            color = static_cast<uint16_t>(((rgb.red >> 11) << 10) | ((rgb.green >> 11) << 5) | (rgb.blue >> 11));
        colors[i] = color;
        if (blends)
            blends[i] = SpreadColor(color, greenBits);
    }
}

bool TintPaletteRange(int32_t slot, int32_t first, int32_t last, uint16_t hue, uint16_t saturation,
                      float valueFactor)
{
    return OnSlot(slot, [&](Palette& p) { TintPaletteRange(p, first, last, hue, saturation, valueFactor); });
}

bool ShiftPaletteHue(int32_t slot, int32_t first, int32_t last, const ColorEntry& reference, uint8_t hueByte)
{
    return OnSlot(slot, [&](Palette& p) { ShiftPaletteHue(p, first, last, reference, hueByte); });
}

bool RecolorPaletteRange(int32_t slot, int32_t first, int32_t last, const ColorEntry& source,
                         const ColorEntry& target)
{
    return OnSlot(slot, [&](Palette& p) { RecolorPaletteRange(p, first, last, source, target); });
}

bool RecolorPaletteRangeFromEntry(int32_t slot, int32_t first, int32_t last, int32_t sourceIndex,
                                  const ColorEntry& target)
{
    return OnSlot(slot, [&](Palette& p) { RecolorPaletteRangeFromEntry(p, first, last, sourceIndex, target); });
}

bool SetPaletteRangeHsl(int32_t slot, int32_t first, int32_t last, int32_t hueByte, int32_t saturation,
                        int32_t lightness)
{
    return OnSlot(slot, [&](Palette& p) { SetPaletteRangeHsl(p, first, last, hueByte, saturation, lightness); });
}
