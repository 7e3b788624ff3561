#pragma once

#include "engine/media/graphics/PaletteTable.h"

#include <array>
#include <cstdint>

// A colour table that tells the indexes apart, made current for a test's lifetime.
class ScopedColorTable {
public:
    ScopedColorTable()
    {
        for (int i = 0; i < 256; ++i)
            m_table[i] = static_cast<uint16_t>(0x1000 + i * 7);
        m_saved = CurrentColorTable;
        CurrentColorTable = m_table.data();
    }
    ~ScopedColorTable() { CurrentColorTable = m_saved; }
    uint16_t operator[](uint32_t index) const { return m_table[index]; }

private:
    std::array<uint16_t, 256> m_table{};
    const uint16_t* m_saved;
};
