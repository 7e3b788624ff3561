#pragma once

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/PaletteTable.h"

#include <array>
#include <cstdint>

// Current colour and blend tables of the test's own, in one 16-bit format, for a test's
// lifetime: entry i is a grey of level i & 31 unless set.
class ScopedBlendTables {
public:
    explicit ScopedBlendTables(uint8_t greenBits) : m_greenBits(greenBits)
    {
        for (int i = 0; i < 256; ++i)
            Set(static_cast<uint8_t>(i), static_cast<uint16_t>(0x0841 * (i & 31)));
        m_savedColors = CurrentColorTable;
        m_savedBlends = CurrentBlendTable;
        CurrentColorTable = m_colors.data();
        CurrentBlendTable = m_blends.data();
    }
    ~ScopedBlendTables()
    {
        CurrentColorTable = m_savedColors;
        CurrentBlendTable = m_savedBlends;
    }
    void Set(uint8_t index, uint16_t color)
    {
        m_colors[index] = color;
        m_blends[index] = SpreadColor(color, m_greenBits);
    }
    uint16_t operator[](uint8_t index) const { return m_colors[index]; }

private:
    uint8_t m_greenBits;
    std::array<uint16_t, 256> m_colors{};
    std::array<uint32_t, 256> m_blends{};
    const uint16_t* m_savedColors;
    const uint32_t* m_savedBlends;
};

// A 16-bit colour from its channels: 5-6-5 when greenBits is 6, else 1-5-5-5.
inline uint16_t Rgb(uint8_t greenBits, uint16_t r, uint16_t g, uint16_t b)
{
    return static_cast<uint16_t>(greenBits == 6 ? (r << 11) | (g << 5) | b : (r << 10) | (g << 5) | b);
}
