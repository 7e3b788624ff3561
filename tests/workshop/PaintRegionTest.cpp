/*
 * Checks the recolouring of a ship's palette regions against a reference palette built by hand.
 * The fixture fills one table with a ship palette and a paint palette, installs it as the
 * application's table, and lets ApplyShipColour change the ship's slot in place. The tests then
 * compare single entries with the untouched reference array, in 16-bit HSV where shade or hue
 * matters. They cover colours 0 to 8 in each ship region, then input that must leave all 256
 * entries alone.
 */
#include "workshop/PaintRegion.h"

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr int32_t kShipSlot = 40;

// Goes through 16-bit RGB, so saturation and value are compared on a scale up to 65535 rather than
// 255.
HsvColor Hsv(const ColorEntry& entry)
{
    Rgb16Color rgb;
    ColorToRgb16(entry, rgb);
    HsvColor hsv;
    RgbToHsv(rgb, hsv);
    return hsv;
}

// A ship table whose regions hold black, white and a reddish ramp; paint colours 2 to
// 8 at entries 3 to 9 of slot 31.
class PaintRegionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ApplyShipColour is handed a slot but no table, so the table must be installed before a
        // test calls it. TearDown takes it out again because it dies with the fixture.
        SetAppPaletteTable(&table);
        std::array<ColorEntry, 256> paints{};
        for (int c = 2; c <= 8; ++c)
            paints[static_cast<size_t>(c + 1)] = ColorEntry{static_cast<uint8_t>(20 * c), 200, static_cast<uint8_t>(250 - 20 * c), 0};
        paints[3] = ColorEntry{30, 60, 220, 0};  // paint colour 2: a blue
        ASSERT_TRUE(table.SetPalette(kPaintColourSlot, 0, 256, paints.data()));
        for (size_t i = 0; i < 256; ++i)
            ship[i] = ColorEntry{static_cast<uint8_t>(40 + i % 200), static_cast<uint8_t>(20 + i % 30), 10, 0};
        for (const PaintRegion& r : kShipPaintRegions) {
            ship[static_cast<size_t>(r.first)] = ColorEntry{0, 0, 0, 0};
            ship[static_cast<size_t>(r.first + 1)] = ColorEntry{255, 255, 255, 0};
        }
        ASSERT_TRUE(table.SetPalette(kShipSlot, 0, 256, ship.data()));
    }
    void TearDown() override { SetAppPaletteTable(nullptr); }

    const ColorEntry& Entry(int32_t i) const { return table.GetPalette(kShipSlot)->Entries()[i]; }

    PaletteTable table{64};
    std::array<ColorEntry, 256> ship{};
};

TEST_F(PaintRegionTest, EachColourOfEachRegion)
{
    for (size_t r = 0; r < kShipPaintRegions.size(); ++r) {
        const PaintRegion& region = kShipPaintRegions[r];
        for (uint8_t colour = 0; colour <= 8; ++colour) {
            SCOPED_TRACE(testing::Message() << "region " << r << " colour " << int(colour));
            // Each colour starts from the reference again; otherwise the changes of the colour
            // before would add up.
            ASSERT_TRUE(table.SetPalette(kShipSlot, 0, 256, ship.data()));
            ApplyShipColour(region, colour, kShipSlot);
            EXPECT_EQ(Entry(region.first), (ColorEntry{0, 0, 0, 0})) << "black outlines stay black";
            // White takes a tint (as 65279 in each channel); colour 1 lightens it back
            // to white, and a recolouring from the reference keeps it.
            const bool tinted = colour == 0 || (colour >= 2 && region.hueFlag);
            EXPECT_EQ(Entry(region.first + 1) != (ColorEntry{255, 255, 255, 0}), tinted) << "white";
            // Entries outside the region are untouched.
            EXPECT_EQ(Entry(region.first - 1), ship[static_cast<size_t>(region.first - 1)]);
            EXPECT_EQ(Entry(region.last + 1), ship[static_cast<size_t>(region.last + 1)]);
            // Five past the start lies beyond the black and white entries at first and first + 1,
            // on the reddish ramp.
            const int32_t probe = region.first + 5;
            const HsvColor before = Hsv(ship[static_cast<size_t>(probe)]);
            const HsvColor after = Hsv(Entry(probe));
            if (colour <= 1) {
                // A grey of the picture's own shading: no hue, the value scaled.
                EXPECT_EQ(after.saturation, 0);
                const double factor = colour == 0 ? 0.45 : 1.2;
                // The cap matters for the 1.2 factor: a value of 60000 would give 72000 and must
                // stop at 65535. The 600 allows for about two steps of an 8-bit channel.
                EXPECT_NEAR(after.value, std::min(65535.0, before.value * factor), 600.0);
            } else if (region.hueFlag) {
                // HSL and HSV define hue alike, so the paint's HSL hue can be held against the
                // entry's HSV hue.
                HslColor paint;
                Rgb16Color rgb;
                ColorToRgb16(table.GetPalette(kPaintColourSlot)->Entries()[colour + 1], rgb);
                RgbToHsl(rgb, paint);
                EXPECT_NEAR(after.hue, paint.hue, 700.0);
            } else {
                EXPECT_NE(Entry(probe), ship[static_cast<size_t>(probe)]);
            }
        }
    }
}

TEST_F(PaintRegionTest, AnEmptyRegionOrAColourPastThePaintTableChangesNothing)
{
    ApplyShipColour(PaintRegion{}, 0, kShipSlot);
    ApplyShipColour(PaintRegion{10, 9, 10, 0}, 3, kShipSlot);
    // Paint colour c is read at entry c + 1, so colour 255 would need entry 256, one past the
    // table's last.
    ApplyShipColour(kShipPaintRegions[0], 255, kShipSlot);
    for (int32_t i = 0; i < 256; ++i)
        EXPECT_EQ(Entry(i), ship[static_cast<size_t>(i)]) << i;
}

} // namespace
