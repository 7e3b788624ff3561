/*
 * Loads palettes into given slots of the application's palette table and releases them by slot;
 * without a table, loading answers an empty list and releasing does nothing.
 */
#include "workshop/ColourTables.h"

#include "engine/media/graphics/PaletteTable.h"

std::vector<int32_t> LoadTables(std::span<const TableFile> files)
{
    std::vector<int32_t> loaded;
    if (PaletteTable* table = GetAppPaletteTable())
        for (const TableFile& file : files)
            if (table->LoadPalette(file.slot, file.name))
                loaded.push_back(file.slot);
    return loaded;
}

void ReleaseTables(std::span<const int32_t> slots)
{
    if (PaletteTable* table = GetAppPaletteTable())
        for (int32_t slot : slots)
            table->ReleasePalette(slot);
}
