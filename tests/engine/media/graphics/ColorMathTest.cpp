/*
 * Pins the colour arithmetic to exact numbers: 8-bit entries to 16-bit channels, RGB to HSL and
 * HSV and back, packing into 16-bit pixels, and the palette recolourings. The early tests call the
 * conversions directly. The later ones build a 256-entry Palette and compare its entries, colour
 * table and blend table before and after a change. The last test also installs an application
 * palette table, because SetPaletteRangeHsl finds its palette by slot number.
 */
#include "engine/media/graphics/ColorMath.h"

#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>

namespace {

TEST(ColorMathTest, EntriesToSixteenBitChannelsAndBack)
{
    Rgb16Color rgb;
    ColorToRgb16({255, 128, 0, 0}, rgb);
    // Widening multiplies by 257, so that 255 reaches the full 65535 and 128 becomes 32896.
    EXPECT_EQ(rgb, (Rgb16Color{65535, 32896, 0}));
    ColorEntry entry{1, 2, 3, 77};
    Rgb16ToColor(rgb, entry);
    EXPECT_EQ(entry, (ColorEntry{255, 128, 0, 77})) << "the flags byte is left as it was";
}

TEST(ColorMathTest, HslAndHsvOfKnownColours)
{
    // Hue runs once round the circle in 16 bits: green sits a third of the way at 21845, blue at
    // 43690. Magenta-red lies 6553 / 6 = 1092 below red, which wraps to 65536 - 1092 = 64444. For
    // light orange, max + min is 98303, so HSL saturation is 32767 x 65535 / 32769 = 65531, while
    // HSV divides the same spread by the maximum alone and gets 32767.
    struct Case {
        const char* name;
        Rgb16Color rgb;
        HslColor hsl;
        HsvColor hsv;
    } const cases[] = {
        {"red", {65535, 0, 0}, {0, 65535, 32767}, {0, 65535, 65535}},
        {"green", {0, 65535, 0}, {21845, 65535, 32767}, {21845, 65535, 65535}},
        {"blue", {0, 0, 65535}, {43690, 65535, 32767}, {43690, 65535, 65535}},
        {"grey", {30000, 30000, 30000}, {0, 0, 30000}, {0, 0, 30000}},
        {"black", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"white", {65535, 65535, 65535}, {0, 0, 65535}, {0, 0, 65535}},
        // A hue just below red: negative before the circle is closed.
        {"magenta-red", {65535, 0, 6553}, {64444, 65535, 32767}, {64444, 65535, 65535}},
        // Lightness above 0x8000: saturation over 0x20000 - (max + min).
        {"light orange", {65535, 49151, 32768}, {5461, 65531, 49151}, {5461, 32767, 65535}},
    };
    for (const Case& c : cases) {
        HslColor hsl;
        RgbToHsl(c.rgb, hsl);
        EXPECT_EQ(hsl, c.hsl) << c.name << ": " << hsl.hue << " " << hsl.saturation << " " << hsl.lightness;
        HsvColor hsv;
        RgbToHsv(c.rgb, hsv);
        EXPECT_EQ(hsv, c.hsv) << c.name << ": " << hsv.hue << " " << hsv.saturation << " " << hsv.value;
    }
    Rgb16Color out;
    // With no saturation the hue is ignored and all three channels take the lightness or the
    // value.
    HslToRgb({12345, 0, 4321}, out);
    EXPECT_EQ(out, (Rgb16Color{4321, 4321, 4321}));
    HsvToRgb({12345, 0, 4321}, out);
    EXPECT_EQ(out, (Rgb16Color{4321, 4321, 4321}));
    // Distinct starting values show that the output was left untouched; a caller that passes an
    // unset colour would read back whatever it held.
    out = {1, 2, 3};
    HsvToRgb({65535, 65535, 65535}, out);
    EXPECT_EQ(out, (Rgb16Color{1, 2, 3})) << "the hue's very top writes nothing";
}

// Within one step of 8-bit channels (257 in 16 bits), the way through HSL or HSV and
// back gives the colour again.
TEST(ColorMathTest, RoundTripsWithinOneStep)
{
    // A fixed seed gives the same 5000 colours in each run, so a failure can be reproduced.
    std::mt19937 random(1234);
    auto near = [](const Rgb16Color& a, const Rgb16Color& b) {
        return std::abs(a.red - b.red) <= 257 && std::abs(a.green - b.green) <= 257 && std::abs(a.blue - b.blue) <= 257;
    };
    for (int i = 0; i < 5000; ++i) {
        ColorEntry entry{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                         static_cast<uint8_t>(random()), 0};
        Rgb16Color rgb;
        ColorToRgb16(entry, rgb);
        HslColor hsl;
        RgbToHsl(rgb, hsl);
        Rgb16Color back;
        HslToRgb(hsl, back);
        ASSERT_TRUE(near(rgb, back)) << "HSL " << int(entry.red) << "," << int(entry.green) << "," << int(entry.blue)
                                     << " -> " << back.red << "," << back.green << "," << back.blue;
        HsvColor hsv;
        RgbToHsv(rgb, hsv);
        // Cleared so that the HSL result cannot pass for the HSV one if the conversion writes
        // nothing.
        back = {};
        HsvToRgb(hsv, back);
        ASSERT_TRUE(near(rgb, back)) << "HSV " << int(entry.red) << "," << int(entry.green) << "," << int(entry.blue)
                                     << " -> " << back.red << "," << back.green << "," << back.blue;
    }
}

TEST(ColorMathTest, SpreadForms)
{
    // Red and blue stay in the low half and green moves up 15 bits, which leaves at least five
    // free bits between neighbouring channels. In 5-5-5, blue ends at bit 4, red covers bits 10 to
    // 14 and green bits 20 to 24.
    EXPECT_EQ(SpreadColor(0x7FFF, 5), 0x7C1Fu | (0x03E0u << 15));
    EXPECT_EQ(SpreadColor(0xFFFF, 6), 0xF81Fu | (0x07C0u << 15));
    EXPECT_EQ(SpreadColor(0x0020, 6), 0u) << "5-6-5 drops the lowest green bit";
    // By channel: 255 >> 3 = 31 at bit 10, 128 >> 3 = 16 at bit 5 and 64 >> 3 = 8 give 0x7C00 +
    // 0x200 + 8. With six green bits, red starts at bit 11 and green is 128 >> 2 = 32.
    EXPECT_EQ(PackColor16(255, 128, 64, 5), 0x7E08);
    EXPECT_EQ(PackColor16(255, 128, 64, 6), 0xFC08);
}

// Builds varied, mostly coloured entries so that a hue change shows; entry 100 is (100, 188, 155),
// as 700 & 255 is 188. Entries 10 and 11 are overwritten with black and white to test the two
// extremes.
std::array<ColorEntry, 256> TestEntries()
{
    std::array<ColorEntry, 256> entries{};
    for (int i = 0; i < 256; ++i)
        entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>((i * 7) & 255), static_cast<uint8_t>(255 - i), 0};
    entries[10] = {0, 0, 0, 0};
    entries[11] = {255, 255, 255, 0};
    return entries;
}

TEST(ColorMathTest, RecoloringsKeepBlackAndWhite)
{
    const ColorEntry red{255, 0, 0, 0};
    const ColorEntry blue{0, 0, 255, 0};
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain pointer; each ignores the colours its function
        // does not take, so that all four fit one signature.
        void (*recolor)(Palette&, const ColorEntry& source, const ColorEntry& target);
        bool keepsWhite;
    } const cases[] = {
        {"shift hue", [](Palette& p, const ColorEntry& s, const ColorEntry&) { ShiftPaletteHue(p, 0, 255, s, 100); },
         true},
        {"recolor", [](Palette& p, const ColorEntry& s, const ColorEntry& t) { RecolorPaletteRange(p, 0, 255, s, t); },
         true},
        {"recolor from entry",
         [](Palette& p, const ColorEntry&, const ColorEntry& t) { RecolorPaletteRangeFromEntry(p, 0, 255, 200, t); },
         true},
        {"tint", [](Palette& p, const ColorEntry&, const ColorEntry&) { TintPaletteRange(p, 0, 255, 20000, 30000, 1.5f); },
         false},
    };
    for (const Case& c : cases) {
        auto entries = TestEntries();
        Palette palette(256, entries.data());
        c.recolor(palette, red, blue);
        EXPECT_EQ(palette.Entries()[10], entries[10]) << c.name;
        if (c.keepsWhite)
            EXPECT_EQ(palette.Entries()[11], entries[11]) << c.name;
        else
            EXPECT_NE(palette.Entries()[11], entries[11]) << c.name;
        EXPECT_NE(palette.Entries()[100], entries[100]) << c.name << " changes other colours";
        // Both tables derive from the entries, the colour table by packing with five green bits
        // and the blend table by spreading that result. A recolouring that changed only the
        // entries would leave them stale.
        EXPECT_EQ(palette.ColorTable()[100],
                  PackColor16(palette.Entries()[100].red, palette.Entries()[100].green, palette.Entries()[100].blue, 5))
            << c.name << " rebuilds the colour table";
        EXPECT_EQ(palette.BlendTable()[100], SpreadColor(palette.ColorTable()[100], 5)) << c.name;
    }
}

TEST(ColorMathTest, RecoloringsChangeOnlyTheirRange)
{
    auto entries = TestEntries();
    Palette palette(256, entries.data());
    ShiftPaletteHue(palette, 50, 60, {255, 0, 0, 0}, 85);
    EXPECT_EQ(palette.Entries()[49], entries[49]);
    EXPECT_NE(palette.Entries()[55], entries[55]);
    EXPECT_EQ(palette.Entries()[61], entries[61]);
    // The end of 400 lies past the last entry. The range is cut to the palette rather than
    // refused, so entry 255 still changes.
    RecolorPaletteRange(palette, 250, 400, {255, 0, 0, 0}, {0, 255, 0, 0});
    EXPECT_NE(palette.Entries()[255], entries[255]);
}

TEST(ColorMathTest, ShiftingHueMovesTheReferenceToTheHueByte)
{
    std::array<ColorEntry, 256> entries{};
    entries[1] = {255, 0, 0, 0};
    Palette palette(256, entries.data());
    // Red has hue 0 and the target is 85 x 256 = 21760, 85 steps short of green at 21845. A sixth
    // of the circle is about 10922 steps, so red keeps about 85 x 65535 / 10922 = 510 of 65535,
    // which is 1 in eight bits.
    ShiftPaletteHue(palette, 0, 255, {255, 0, 0, 0}, 85);
    EXPECT_EQ(palette.Entries()[1], (ColorEntry{1, 255, 0, 0})) << "hue 85 x 256, just short of green";
}

TEST(ColorMathTest, RecolorScalesSaturationAndLightness)
{
    std::array<ColorEntry, 256> entries{};
    entries[1] = {128, 0, 0, 0};
    Palette palette(256, entries.data());
    // From pure red to a darker red: lightness halves, hue and saturation stay.
    RecolorPaletteRange(palette, 1, 1, {255, 0, 0, 0}, {128, 0, 0, 0});
    // The entry starts at lightness 32896 / 2 = 16448, and the ratio of the two reds is 16448 /
    // 32767, about a half, so about 8224 is expected. The tolerance of 257 is one step of an 8-bit
    // channel.
    HslColor before, after;
    Rgb16Color rgb;
    ColorToRgb16({128, 0, 0, 0}, rgb);
    RgbToHsl(rgb, before);
    ColorToRgb16(palette.Entries()[1], rgb);
    RgbToHsl(rgb, after);
    EXPECT_EQ(after.hue, 0);
    EXPECT_NEAR(after.lightness, before.lightness / 2, 257);
}

TEST(ColorMathTest, SetPaletteRangeHslThenRebuildRestores)
{
    PaletteTable table(4);
    SetAppPaletteTable(&table);
    auto entries = TestEntries();
    ASSERT_TRUE(table.SetPalette(2, 0, 256, entries.data()));
    Palette& palette = *table.GetPalette(2);
    // Copied out, because the calls below rewrite the palette's table in place.
    std::array<uint16_t, 256> colors;
    std::copy_n(palette.ColorTable(), 256, colors.begin());

    ASSERT_TRUE(SetPaletteRangeHsl(2, 0, 255, 0, 65535, 32767));
    EXPECT_EQ(palette.Entries()[100], entries[100]) << "the entries stay";
    // Hue (170 - 0) x 256 is blue: fully saturated, half light.
    EXPECT_EQ(palette.ColorTable()[100], 0x001F);
    EXPECT_EQ(palette.BlendTable()[100], SpreadColor(0x001F, 5));
    EXPECT_EQ(palette.ColorTable()[10], colors[10]) << "black stays";

    // With -1 each component keeps the entry's own value. The colours return although the table
    // had been forced to blue, so the call works from the entries and not from the table; only the
    // trip through HSL costs up to one step.
    ASSERT_TRUE(SetPaletteRangeHsl(2, 0, 255, -1, -1, -1));
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(palette.ColorTable()[i] & 0x1F, colors[i] & 0x1F, 1) << i;

    // Rebuilding packs the unchanged entries directly, without HSL, so here the match must be
    // exact.
    table.RebuildAll();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(palette.ColorTable()[i], colors[i]) << i;
    EXPECT_FALSE(SetPaletteRangeHsl(3, 0, 255, 0, 0, 0)) << "an empty slot";
    // The table is a local, so the application's pointer to it must be cleared before it goes.
    SetAppPaletteTable(nullptr);
}

} // namespace
