/*
 * Keeps palettes in numbered slots and publishes the selected one's tables through two
 * program-wide pointers that drawing reads. Those pointers lead into memory the palettes own, so
 * each change to the current slot's palette ends in MakeCurrentTables. Loading by name leads to
 * loading from bytes and then to SetPalette, where sharing is decided. ScopedPaletteSlot wraps a
 * selection around a draw.
 */
#include "engine/media/graphics/PaletteTable.h"

#include "engine/core/ResourceBlock.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Palette.h"

#include <algorithm>
#include <array>

namespace {

uint32_t g_slotCount = 128;
PaletteTable* g_appTable = nullptr;

} // namespace

void SetPaletteSlotCount(uint32_t count)
{
    g_slotCount = count;
}

uint32_t GetPaletteSlotCount()
{
    return g_slotCount;
}

void SetAppPaletteTable(PaletteTable* table)
{
    g_appTable = table;
}

PaletteTable* GetAppPaletteTable()
{
    return g_appTable;
}

// The slot count is fixed here; a later SetPaletteSlotCount affects only tables made afterwards.
PaletteTable::PaletteTable(uint32_t slotCount) : m_palettes(slotCount), m_referenceCounts(slotCount, 0)
{
    CurrentColorTable = nullptr;
    CurrentBlendTable = nullptr;
}

PaletteTable::~PaletteTable()
{
    // Both tables point into palettes about to go.
    CurrentColorTable = nullptr;
    CurrentBlendTable = nullptr;
    // Keeps GetAppPaletteTable from returning a table that is gone; another registered table is
    // left alone.
    if (g_appTable == this)
        g_appTable = nullptr;
}

void PaletteTable::MakeCurrentTables()
{
    Palette* palette = GetPalette(m_currentSlot);
    CurrentColorTable = palette ? palette->ColorTable() : nullptr;
    CurrentBlendTable = palette ? palette->BlendTable() : nullptr;
}

int32_t PaletteTable::Select(int32_t slot)
{
    int32_t previous = m_currentSlot;
    // Slot 0 may itself be empty, and then both current tables become null.
    m_currentSlot = GetPalette(slot) ? slot : 0;
    MakeCurrentTables();
    return previous;
}

Palette* PaletteTable::GetPalette(int32_t slot) const
{
    return InRange(slot) ? m_palettes[slot].get() : nullptr;
}

bool PaletteTable::SetPalette(int32_t slot, uint32_t keep, uint32_t count, const ColorEntry* entries)
{
    if (!InRange(slot))
        return false;
    std::unique_ptr<Palette> palette;
    if (keep == 0 && count == kEntries) {
        palette = std::make_unique<Palette>(kEntries, entries);
    } else {
        Palette* base = GetPalette(0);
        // Testing keep first means that kEntries - keep cannot wrap below 0.
        if (!base || !base->IsValid() || base->Count() < kEntries || keep > kEntries || count > kEntries - keep)
            return false;
        std::array<ColorEntry, kEntries> composed;
        std::copy_n(base->Entries(), kEntries, composed.begin());
        // With keep 10 and count 20, entries 10 to 29 are the caller's and the other 236 come from
        // slot 0.
        std::copy_n(entries, count, composed.begin() + keep);
        palette = std::make_unique<Palette>(kEntries, composed.data());
    }
    if (!palette->IsValid())
        return false;
    std::unique_ptr<Palette>& held = m_palettes[slot];
    // The new palette is built before the comparison and dropped when equal, so the held one and
    // pointers into it stay as they are.
    if (held && held->Equals(*palette)) {
        ++m_referenceCounts[slot];
        return true;
    }
    held = std::move(palette);
    m_referenceCounts[slot] = 1;
    // The replaced palette has been deleted, so the current tables must be pointed at the new one.
    // A new table starts on slot 0, so filling that slot publishes its tables without a Select.
    if (slot == m_currentSlot)
        MakeCurrentTables();
    return true;
}

bool PaletteTable::LoadPalette(int32_t slot, const uint8_t* block, size_t size)
{
    if (!block || size < kEntries * sizeof(ColorEntry))
        return false;
    std::array<ColorEntry, kEntries> entries;
    for (uint32_t i = 0; i < kEntries; ++i, block += 4)
        entries[i] = ColorEntry{block[0], block[1], block[2], block[3]};
    return SetPalette(slot, 0, kEntries, entries.data());
}

bool PaletteTable::LoadPalette(int32_t slot, const char* name)
{
    void* data = nullptr;
    if (LoadResource(MakeTypeCode("PALX"), name, &data) != kNoError)
        return false;
    // The palette copies its entries, so the resource can be released right after.
    bool loaded = LoadPalette(slot, static_cast<const uint8_t*>(data), ResourceSize(data));
    ReleaseResource(data);
    return loaded;
}

bool PaletteTable::ReleasePalette(int32_t slot)
{
    if (!InRange(slot))
        return false;
    // Three references take three calls: 3 to 2, 2 to 1, then the palette goes. Releasing an empty
    // slot also ends below and returns true.
    if (m_referenceCounts[slot] >= 2) {
        --m_referenceCounts[slot];
        return true;
    }
    m_palettes[slot].reset();
    m_referenceCounts[slot] = 0;
    if (slot == m_currentSlot) {
        m_currentSlot = 0;
        MakeCurrentTables();
    }
    return true;
}

int32_t PaletteTable::FindByChecksum(uint32_t checksum) const
{
    for (uint32_t slot = 0; slot < SlotCount(); ++slot) {
        if (m_palettes[slot] && m_palettes[slot]->Checksum() == checksum)
            return static_cast<int32_t>(slot);
    }
    // A result of 0 can mean a match in slot 0 or no match at all.
    return 0;
}

void PaletteTable::RebuildAll()
{
    for (std::unique_ptr<Palette>& palette : m_palettes) {
        if (!palette)
            continue;
        // Colours come first because the blend table is spread from them. Both are rewritten in
        // place, so the current table pointers need no update.
        palette->BuildColorTable();
        if (palette->BlendTable())
            palette->BuildBlendTable(true);
    }
}

uint32_t PaletteTable::ReferenceCount(int32_t slot) const
{
    return InRange(slot) ? m_referenceCounts[slot] : 0;
}

ScopedPaletteSlot::ScopedPaletteSlot(int32_t slot) : m_table(GetAppPaletteTable())
{
    if (m_table)
        m_table->Select(slot);
}

ScopedPaletteSlot::~ScopedPaletteSlot()
{
    // Selects 0 rather than the slot that was current before, so after a nested scope the outer
    // one's slot is no longer selected. The table must outlive this object.
    if (m_table)
        m_table->Select(0);
}
