/*
 * Forwards slot requests to the application's palette table, looked up anew on each call, so a
 * missing table means no work or the grey fallback.
 */
#include "shell/scenes/ScenePalettes.h"

#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"

void LoadSceneTable(int32_t slot, const char* name)
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->LoadPalette(slot, name);
}

// Both ends count: 27 to 30 releases four slots.
void ReleaseSceneTables(int32_t first, int32_t last)
{
    PaletteTable* table = GetAppPaletteTable();
    for (int32_t slot = first; table && slot <= last; ++slot)
        table->ReleasePalette(slot);
}

ColorEntry SceneTableColour(int32_t slot, int32_t index)
{
    PaletteTable* table = GetAppPaletteTable();
    Palette* palette = table ? table->GetPalette(slot) : nullptr;
    // An index outside the palette gives the same grey as an empty slot.
    if (!palette || index < 0 || static_cast<uint32_t>(index) >= palette->Count())
        return ColorEntry{128, 128, 128, 0};
    return palette->Entries()[index];
}
