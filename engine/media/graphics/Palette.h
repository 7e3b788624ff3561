#pragma once

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/PoolBuffer.h"

#include <cstdint>

// The display's gamma, by which every palette's colours are corrected; 1.0 until the
// display sets another (it then rebuilds the tables with PaletteTable::RebuildAll).
void SetDisplayGamma(double gamma);
double GetDisplayGamma();

// A palette's own copy of its colour entries, their 16-bit screen colours in the
// current screen format (ScreenGreenBits) and a blend table of the spread colours.
// The three tables are blocks of the application's pool. A palette whose blocks could
// not be had has no entries (IsValid false).
class Palette {
public:
    Palette(uint32_t count, const ColorEntry* entries);
    ~Palette() = default;
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    bool IsValid() const { return m_entries != nullptr; }
    // Equal checksums and equal entries.
    bool Equals(const Palette& other) const;
    // Each channel gamma-corrected by the display's gamma times this palette's, then
    // packed into the screen format by its top bits.
    void BuildColorTable();
    // Without force, nothing when the table exists. A new table has max(count, 256)
    // entries, first all the spread form of magenta; then the palette's entries take
    // the spread form of their screen colours.
    void BuildBlendTable(bool force);

    uint32_t Count() const { return m_count; }
    const ColorEntry* Entries() const { return m_entries.get(); }
    ColorEntry* Entries() { return m_entries.get(); }
    const uint16_t* ColorTable() const { return m_colorTable.get(); }
    uint16_t* ColorTable() { return m_colorTable.get(); }
    const uint32_t* BlendTable() const { return m_blendTable.get(); }
    uint32_t* BlendTable() { return m_blendTable.get(); }
    // CRC-32 of the entries as given (count x 4 bytes).
    uint32_t Checksum() const { return m_checksum; }
    double Gamma() const { return m_gamma; }
    void SetGamma(double gamma) { m_gamma = gamma; }
    double EffectiveGamma() const { return m_effectiveGamma; }

private:
    uint32_t m_count;
    PoolBuffer<ColorEntry> m_entries;
    PoolBuffer<uint16_t> m_colorTable;
    PoolBuffer<uint32_t> m_blendTable;
    uint32_t m_checksum = 0;
    double m_gamma = 1.0;
    double m_effectiveGamma = 1.0;
};
