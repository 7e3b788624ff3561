/*
 * Turns colour entries into screen colours in stages: the entries are copied, then corrected and
 * packed into the colour table, from which the blend table is spread. The order matters, as each
 * stage reads the one before. A changed gamma reaches a palette only when BuildColorTable runs
 * again.
 */
#include "engine/media/graphics/Palette.h"

#include "engine/core/Crc32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double g_displayGamma = 1.0;

uint8_t Corrected(uint8_t v, double gamma)
{
    // Gamma 2 lifts 64 to 256 * sqrt(0.25) = 128, and gamma 0.5 scales 200 to 100. At gamma 2, 255
    // gives about 255.5, which the clamp brings back to 255.
    double corrected = gamma > 1.0 ? 256.0 * std::pow(v / 256.0, 1.0 / gamma) : v * gamma;
    return static_cast<uint8_t>(std::clamp(corrected, 0.0, 255.0));
}

} // namespace

void SetDisplayGamma(double gamma)
{
    g_displayGamma = gamma;
}

double GetDisplayGamma()
{
    return g_displayGamma;
}

Palette::Palette(uint32_t count, const ColorEntry* entries) : m_count(count)
{
    m_entries = AllocatePoolBuffer<ColorEntry>(count);
    m_colorTable = AllocatePoolBuffer<uint16_t>(count);
    if (!m_entries || !m_colorTable) {
        m_entries.reset();
        m_colorTable.reset();
        m_count = 0;
        return;
    }
    std::memcpy(m_entries.get(), entries, count * sizeof(ColorEntry));
    BuildColorTable();
    BuildBlendTable(false);
    // Taken over the uncorrected entries, so gamma and screen format have no influence on it.
    m_checksum = Crc32(m_entries.get(), count * sizeof(ColorEntry));
}

bool Palette::Equals(const Palette& other) const
{
    // The count test keeps the memcmp below within the other palette's entries.
    if (m_checksum != other.m_checksum || other.m_count < m_count)
        return false;
    return m_count == 0 || std::memcmp(m_entries.get(), other.m_entries.get(), m_count * sizeof(ColorEntry)) == 0;
}

void Palette::BuildColorTable()
{
    m_effectiveGamma = GetDisplayGamma() * m_gamma;
    if (!m_colorTable)
        return;
    uint8_t greenBits = ScreenGreenBits();
    for (uint32_t i = 0; i < m_count; ++i) {
        const ColorEntry& e = m_entries[i];
        m_colorTable[i] = PackColor16(Corrected(e.red, m_effectiveGamma), Corrected(e.green, m_effectiveGamma),
                                      Corrected(e.blue, m_effectiveGamma), greenBits);
    }
}

void Palette::BuildBlendTable(bool force)
{
    if (m_blendTable && !force)
        return;
    uint8_t greenBits = ScreenGreenBits();
    uint32_t size = std::max<uint32_t>(m_count, 256);
    if (!m_blendTable) {
        m_blendTable = AllocatePoolBuffer<uint32_t>(size);
        if (!m_blendTable)
            return;
        std::fill_n(m_blendTable.get(), size, greenBits == 6 ? 0x781Fu : 0x7C1Fu);
    }
    // A forced rebuild refills the existing block, so pointers to it stay good.
    for (uint32_t i = 0; i < m_count && m_colorTable; ++i)
        m_blendTable[i] = SpreadColor(m_colorTable[i], greenBits);
}
