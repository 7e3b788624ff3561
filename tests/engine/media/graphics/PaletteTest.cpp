/*
 * Checks palettes and the slot table that owns them: reference counts, selection, partial
 * palettes, lookup by checksum, and the conversion of entries to 16-bit screen colours. Selecting
 * a slot publishes that palette's colour and blend tables through two global pointers, so much of
 * the checking is that these follow the current slot and never outlast its palette. Screen format
 * and gamma are global too and shape the tables when they are built. The last test loads a palette
 * by name, from an archive through the application's loader.
 */
#include "engine/media/graphics/FakeDisplay.h"

#include "engine/core/AppServices.h"
#include "engine/core/ArchiveFixture.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"

#include "engine/core/Crc32.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Entries = std::array<ColorEntry, 256>;

// The tint fills blue in every entry, so ramps with different tints differ everywhere and have
// different checksums.
Entries Ramp(uint8_t tint)
{
    Entries entries{};
    for (int i = 0; i < 256; ++i)
        entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), tint, 0};
    return entries;
}

// A 'PALX' block: four bytes an entry.
std::vector<uint8_t> PalxBlock(const Entries& entries, size_t count = 256)
{
    std::vector<uint8_t> block;
    for (size_t i = 0; i < count; ++i)
        block.insert(block.end(), {entries[i].red, entries[i].green, entries[i].blue, entries[i].flags});
    return block;
}

TEST(PaletteTableTest, ReferenceCounts)
{
    PaletteTable table(350);
    std::vector<uint8_t> block = PalxBlock(Ramp(7));
    // Loading equal bytes into an occupied slot only raises the count; the palette goes when the
    // last reference is released.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(table.LoadPalette(12, block.data(), block.size()));
    Palette* loaded = table.GetPalette(12);
    EXPECT_EQ(table.ReferenceCount(12), 3u);
    EXPECT_TRUE(table.ReleasePalette(12));
    EXPECT_TRUE(table.ReleasePalette(12));
    EXPECT_EQ(table.GetPalette(12), loaded);
    EXPECT_TRUE(table.ReleasePalette(12));
    EXPECT_EQ(table.GetPalette(12), nullptr);
    EXPECT_EQ(table.ReferenceCount(12), 0u);

    for (int i = 0; i < 4; ++i)
        table.LoadPalette(12, block.data(), block.size());
    std::vector<uint8_t> other = PalxBlock(Ramp(8));
    ASSERT_TRUE(table.LoadPalette(12, other.data(), other.size()));
    EXPECT_EQ(table.ReferenceCount(12), 1u) << "a different palette replaces the old, whatever its count";
    EXPECT_EQ(table.GetPalette(12)->Entries()[0].blue, 8);
}

TEST(PaletteTableTest, SlotsOutOfRangeAndTheFallback)
{
    // The table takes its size when it is constructed, so the later change to 128 does not shrink
    // it.
    SetPaletteSlotCount(350);
    PaletteTable table;
    SetPaletteSlotCount(128);
    ASSERT_EQ(table.SlotCount(), 350u);
    Entries base = Ramp(1);
    ASSERT_TRUE(table.SetPalette(0, 0, 256, base.data()));
    ASSERT_TRUE(table.SetPalette(20, 0, 256, Ramp(2).data()));
    // Select answers the slot that was current before, not the one it has just selected; a new
    // table starts at 0.
    EXPECT_EQ(table.Select(20), 0);
    EXPECT_EQ(CurrentColorTable, table.GetPalette(20)->ColorTable());
    EXPECT_EQ(CurrentBlendTable, table.GetPalette(20)->BlendTable());
    EXPECT_EQ(table.Select(400), 20) << "answers the previous slot";
    EXPECT_EQ(table.CurrentSlot(), 0);
    EXPECT_EQ(CurrentColorTable, table.GetPalette(0)->ColorTable());
    EXPECT_EQ(table.Select(-1), 0);
    EXPECT_EQ(table.Select(33), 0) << "an empty slot selects 0";
    EXPECT_EQ(table.CurrentSlot(), 0);
    EXPECT_EQ(table.GetPalette(350), nullptr);
    EXPECT_FALSE(table.SetPalette(350, 0, 256, base.data()));
    EXPECT_FALSE(table.ReleasePalette(350));

    table.Select(20);
    EXPECT_TRUE(table.ReleasePalette(20));
    EXPECT_EQ(table.CurrentSlot(), 0) << "releasing the current slot makes 0 current";
    EXPECT_EQ(CurrentColorTable, table.GetPalette(0)->ColorTable());
    // Slot 0 is the fallback, so once it is released there is nothing left to point to and both
    // globals become null.
    EXPECT_TRUE(table.ReleasePalette(0));
    EXPECT_EQ(CurrentColorTable, nullptr);
    EXPECT_EQ(CurrentBlendTable, nullptr);
}

TEST(PaletteTableTest, PartialPalettesKeepSlotZeroAround)
{
    PaletteTable table(16);
    std::array<ColorEntry, 3> three{{{9, 9, 9, 0}, {8, 8, 8, 0}, {7, 7, 7, 0}}};
    EXPECT_FALSE(table.SetPalette(4, 10, 3, three.data())) << "no palette in slot 0";
    Entries base = Ramp(1);
    ASSERT_TRUE(table.SetPalette(0, 0, 256, base.data()));
    // A partial palette is a copy of slot 0 with a range replaced, here entries 10 to 12, which is
    // why it needs a palette in slot 0 and still counts 256 entries.
    ASSERT_TRUE(table.SetPalette(4, 10, 3, three.data()));
    const ColorEntry* e = table.GetPalette(4)->Entries();
    EXPECT_EQ(table.GetPalette(4)->Count(), 256u);
    EXPECT_EQ(e[9], base[9]);
    EXPECT_EQ(e[10], three[0]);
    EXPECT_EQ(e[12], three[2]);
    EXPECT_EQ(e[13], base[13]);
    // 254 + 3 = 257 is past the 256 entries; the call is refused before it changes the slot.
    EXPECT_FALSE(table.SetPalette(4, 254, 3, three.data())) << "past entry 255";
    EXPECT_EQ(table.GetPalette(4)->Entries()[10], three[0]);
}

TEST(PaletteTableTest, ShortPaletteResourceIsRefused)
{
    PaletteTable table(16);
    Entries entries = Ramp(3);
    std::vector<uint8_t> whole = PalxBlock(entries);
    ASSERT_TRUE(table.LoadPalette(2, whole.data(), whole.size()));
    // 255 entries make 1020 bytes, one entry short of the full 1024.
    std::vector<uint8_t> shortBlock = PalxBlock(Ramp(4), 255);
    EXPECT_FALSE(table.LoadPalette(2, shortBlock.data(), shortBlock.size()));
    EXPECT_EQ(table.GetPalette(2)->Entries()[0], entries[0]) << "the slot is left as it was";
    EXPECT_EQ(table.ReferenceCount(2), 1u);
}

TEST(PaletteTableTest, FindByChecksum)
{
    PaletteTable table(16);
    Entries a = Ramp(1), b = Ramp(2);
    table.SetPalette(5, 0, 256, a.data());
    table.SetPalette(3, 0, 256, b.data());
    table.SetPalette(9, 0, 256, b.data());
    // The checksum runs over the raw bytes of all 256 entries, flags included.
    uint32_t crcB = Crc32(b.data(), sizeof b);
    EXPECT_EQ(table.GetPalette(3)->Checksum(), crcB);
    // Slots 3 and 9 hold the same palette, and the lower one is answered.
    EXPECT_EQ(table.FindByChecksum(crcB), 3);
    EXPECT_EQ(table.FindByChecksum(Crc32(a.data(), sizeof a)), 5);
    // No match also gives 0, so the result alone does not tell a miss from a match in slot 0.
    EXPECT_EQ(table.FindByChecksum(0xBAD), 0);
}

// Regression: destroying the table left the current blend table pointing into a
// deleted palette.
TEST(PaletteTableTest, DestroyingTheTableClearsBothCurrentTables)
{
    {
        PaletteTable table(4);
        table.SetPalette(1, 0, 256, Ramp(1).data());
        table.Select(1);
        ASSERT_NE(CurrentBlendTable, nullptr);
    }
    EXPECT_EQ(CurrentColorTable, nullptr);
    EXPECT_EQ(CurrentBlendTable, nullptr);
}

TEST(PaletteTest, WhiteInBothScreenFormats)
{
    Entries entries{};
    entries[1] = {255, 255, 255, 0};
    entries[2] = {255, 0, 0, 0};
    Palette in555(256, entries.data());
    EXPECT_EQ(in555.ColorTable()[1], 0x7FFF);
    EXPECT_EQ(in555.ColorTable()[2], 0x7C00);
    // The spread form keeps red and blue in place and moves green up by 15 bits, leaving room
    // between the fields for blending.
    EXPECT_EQ(in555.BlendTable()[1], 0x7C1Fu | (0x03E0u << 15));
    // The format is taken when a palette is built, so the display must exist before the second
    // palette.
    FakeDisplay display(6);
    Palette in565(256, entries.data());
    EXPECT_EQ(in565.ColorTable()[1], 0xFFFF);
    EXPECT_EQ(in565.ColorTable()[2], 0xF800);
    // Green is 0x07C0 and not 0x07E0: in the 5-6-5 format the spread form drops the lowest green
    // bit.
    EXPECT_EQ(in565.BlendTable()[1], 0xF81Fu | (0x07C0u << 15));
}

TEST(PaletteTest, GammaAndRebuild)
{
    Entries entries{};
    entries[1] = {128, 64, 255, 0};
    PaletteTable table(4);
    table.SetPalette(1, 0, 256, entries.data());
    // The reference stays in use across every rebuild, so rebuilding must refresh the tables
    // within the same palette object.
    Palette& palette = *table.GetPalette(1);
    uint16_t plain = palette.ColorTable()[1];
    SetDisplayGamma(2.0);
    table.RebuildAll();
    // 256 x (v / 256) ^ (1 / 2): 128 -> 181, 64 -> 128, 255 -> 255.
    EXPECT_EQ(palette.ColorTable()[1], (181 >> 3) << 10 | (128 >> 3) << 5 | (255 >> 3));
    EXPECT_DOUBLE_EQ(palette.EffectiveGamma(), 2.0);
    EXPECT_EQ(palette.BlendTable()[1], SpreadColor(palette.ColorTable()[1], 5));
    SetDisplayGamma(0.5);
    table.RebuildAll();
    // Below 1 the expected values are v * gamma rather than the power curve: 128 -> 64, 64 -> 32,
    // 255 -> 127. The curve would take 64 to 16.
    EXPECT_EQ(palette.ColorTable()[1], (64 >> 3) << 10 | (32 >> 3) << 5 | (127 >> 3));
    // Returning to the plain value shows that the original entries are kept and each rebuild
    // starts from them. It also resets the global gamma for later tests.
    SetDisplayGamma(1.0);
    table.RebuildAll();
    EXPECT_EQ(palette.ColorTable()[1], plain);
}

TEST(PaletteTest, EqualsNeedsEqualEntries)
{
    Entries a = Ramp(1), b = Ramp(1);
    Palette pa(256, a.data());
    Palette pb(256, b.data());
    EXPECT_TRUE(pa.Equals(pb));
    // Only the flags differ here, and that is enough to make two palettes unequal.
    b[200].flags = 1;
    Palette pc(256, b.data());
    EXPECT_FALSE(pa.Equals(pc));
    Palette shorter(16, a.data());
    EXPECT_FALSE(pa.Equals(shorter));
    EXPECT_EQ(shorter.Count(), 16u);
    EXPECT_EQ(shorter.BlendTable()[16], 0x7C1Fu) << "a blend table has at least 256 entries";
}

} // namespace

namespace {

class PaletteByNameTest : public ArchiveFolderTest {};

TEST_F(PaletteByNameTest, LoadsThroughTheApplicationsLoader)
{
    // Stored in the ".act" form, 3 bytes an entry, which the loader's converter widens.
    Entries entries = Ramp(9);
    // Three bytes leave no room for the flags, but the ramp has them at 0, so the comparison of
    // whole entries below still holds.
    std::vector<uint8_t> act = WritePaletteAct(entries.data(), entries.size());
    MakeArchive("Lang.dat", {{"PALX", "UI_text.act", std::string(act.begin(), act.end())}});
    Library library(PathOf("Lang.dat").c_str());
    RegisterImageConverters();
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(library), kNoError);
    GetAppServices().loader = &loader;

    PaletteTable table(16);
    // The name is stored as UI_text.act, so this also shows that case is ignored.
    EXPECT_TRUE(table.LoadPalette(1, "ui_TEXT.act"));
    ASSERT_NE(table.GetPalette(1), nullptr);
    EXPECT_EQ(table.GetPalette(1)->Entries()[200], entries[200]);
    EXPECT_FALSE(table.LoadPalette(1, "missing.act"));
    EXPECT_EQ(table.ReferenceCount(1), 1u) << "a missing palette leaves the slot as it was";

    // The loader is local to this test, so the global pointer must be cleared before it goes out
    // of scope.
    GetAppServices().loader = nullptr;
    EXPECT_FALSE(table.LoadPalette(2, "UI_text.act")) << "no loader, nothing to load from";
}

} // namespace
