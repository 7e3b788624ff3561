#pragma once

#include "engine/core/String.h"
#include "shell/controls/ListBox.h"

#include <memory>
#include <vector>

// The saved players: one row per ".dat" file of the data folder, named by the file's
// name without its extension, in the folder's sorted order. When every player fits,
// the scroll arrows are disabled.
class PlayerListBox : public ListBox {
public:
    static constexpr int32_t kFontId = 25;
    static constexpr uint8_t kTextColour = 99;
    static constexpr uint8_t kSelectedColour = 73;
    static constexpr int32_t kArrowsPaletteSlot = 55;

    PlayerListBox(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder, int32_t rowHeight);
    ~PlayerListBox() override;

    void DrawItem(const DrawTarget& target, const Rect& clip, const Rect& row, const ListEntry* entry) override;
    std::unique_ptr<ScrollArrows> CreateScrollArrows() override;

    // The name of a row's item.
    static const String& NameOf(const ListEntry& entry) { return *static_cast<const String*>(entry.data); }

private:
    void Fill();

    std::vector<std::unique_ptr<String>> m_names;
};
