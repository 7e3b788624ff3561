#pragma once

#include "engine/media/graphics/ColorMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Palette;

// The engine-wide current tables that every blit and text draw reads: the selected
// palette slot's 16-bit colour table (256 entries) and its blend table of spread
// colours; null when the selected slot is empty. They change only through a
// PaletteTable. Main thread only.
inline const uint16_t* CurrentColorTable = nullptr;
inline const uint32_t* CurrentBlendTable = nullptr;

// The engine setting from which a new palette table takes its slot count: 128 unless
// the program sets another first (the game sets 350 before it creates the display).
void SetPaletteSlotCount(uint32_t count);
uint32_t GetPaletteSlotCount();

// The display's numbered colour tables: palettes in slots, shared by reference counts.
// Slot 0 is the fallback: selecting an empty or out-of-range slot selects 0, releasing
// the current slot makes 0 current. The table owns its palettes.
class PaletteTable {
public:
    static constexpr uint32_t kEntries = 256;

    explicit PaletteTable(uint32_t slotCount = GetPaletteSlotCount());
    // Deletes the palettes and clears both current tables.
    ~PaletteTable();
    PaletteTable(const PaletteTable&) = delete;
    PaletteTable& operator=(const PaletteTable&) = delete;

    // Makes the slot current (0 for an empty or out-of-range one) with its tables, and
    // returns the slot that was current.
    int32_t Select(int32_t slot);
    // Null for an empty or out-of-range slot.
    Palette* GetPalette(int32_t slot) const;
    // Puts a 256-entry palette into the slot: the given entries at keep .. keep +
    // count - 1 and slot 0's palette around them (keep 0 and count 256 need no slot 0).
    // A palette equal to the slot's raises its reference count; a different one
    // replaces it with count 1. False for an out-of-range slot, a composition without a
    // palette in slot 0 or past entry 255, or no memory.
    bool SetPalette(int32_t slot, uint32_t keep, uint32_t count, const ColorEntry* entries);
    // SetPalette (slot, 0, 256) from a loaded 'PALX' block (4 bytes an entry: red,
    // green, blue, 0). A block of fewer than 256 entries is refused and the slot left
    // as it was.
    bool LoadPalette(int32_t slot, const uint8_t* block, size_t size);
    // The same from the 'PALX' resource of that name, loaded through the application's
    // loader and released again; false, the slot as it was, when it cannot be loaded.
    bool LoadPalette(int32_t slot, const char* name);
    // One reference fewer; the last deletes the palette and empties the slot. False for
    // an out-of-range slot.
    bool ReleasePalette(int32_t slot);
    // The lowest slot whose palette has the checksum, 0 when none has.
    int32_t FindByChecksum(uint32_t checksum) const;
    // Rebuilds every palette's colour table, and its blend table when it has one.
    void RebuildAll();

    uint32_t ReferenceCount(int32_t slot) const;
    int32_t CurrentSlot() const { return m_currentSlot; }
    uint32_t SlotCount() const { return static_cast<uint32_t>(m_palettes.size()); }

private:
    bool InRange(int32_t slot) const { return slot >= 0 && static_cast<uint32_t>(slot) < SlotCount(); }
    void MakeCurrentTables();

    int32_t m_currentSlot = 0;
    std::vector<std::unique_ptr<Palette>> m_palettes;
    std::vector<uint32_t> m_referenceCounts;
};

// The application's palette table, which the display makes when it opens; the slot
// forms of the recolourings and the images' drawing use it. Not owned here.
void SetAppPaletteTable(PaletteTable* table);
PaletteTable* GetAppPaletteTable();

// Selects an image's palette slot in the application's table for the life of a draw,
// and slot 0 again after it. Does nothing without a table.
class ScopedPaletteSlot {
public:
    explicit ScopedPaletteSlot(int32_t slot);
    ~ScopedPaletteSlot();
    ScopedPaletteSlot(const ScopedPaletteSlot&) = delete;
    ScopedPaletteSlot& operator=(const ScopedPaletteSlot&) = delete;

private:
    PaletteTable* m_table;
};
