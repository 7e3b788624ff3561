/*
 * Loads the names of the ".dat" files in the data folder once, at construction, and shows each as
 * a text row. The strings belong to m_names while the list entries only borrow their addresses, so
 * a string has to outlive its entry. Rows go in before the scroll arrows are made, because the
 * arrows are then probed to learn whether there is anything to scroll.
 */
#include "shell/controls/PlayerListBox.h"

#include "engine/core/File.h"
#include "engine/core/LinkedList.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "shell/app/Application.h"
#include "shell/controls/Slider.h"
#include "shell/scenes/PlayerFile.h"

PlayerListBox::PlayerListBox(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder,
                             int32_t rowHeight)
    : ListBox(rect, id, owner, focusOrder, rowHeight)
{
    Fill();
}

// Empties the list while the strings still exist: m_names is destroyed before the base destructor
// runs, and the entries point into it.
PlayerListBox::~PlayerListBox()
{
    while (GetCount() > 0)
        RemoveItemAt(GetCount() - 1, false);
}

void PlayerListBox::Fill()
{
    String folder;
    if (PlayerFile::DataFolder(folder) == kNoError) {
        LinkedList files(true);
        ListFiles(folder.CStr(), files, MakeTypeCode(".dat"), nullptr);
        for (Iterator it(files); it.More(); it.Next()) {
            String leaf;
            // A name under four characters has no extension to cut off and is skipped; "ann.dat"
            // has 7, so its first 3 are kept as "ann".
            if (it.ItemAs<File>()->GetLeafName(leaf) != kNoError || leaf.Length() < 4)
                continue;
            // Each string has its own allocation, so the address handed to AddItem stays valid
            // when the vector grows.
            m_names.push_back(std::make_unique<String>(leaf.CStr(), leaf.Length() - 4));
            AddItem(m_names.back().get(), static_cast<int32_t>(sizeof(String)), false, false);
        }
    }
    EnsureScrollArrows();
    if (ScrollArrows* arrows = GetScrollArrows()) {
        // A value of 1 that does not hold means every player fits.
        arrows->SetValue(1);
        if (arrows->GetValue() != 1)
            arrows->Deactivate(false);
        // Undoes the probe, so the list opens at its top row.
        arrows->SetValue(0);
    }
}

std::unique_ptr<ScrollArrows> PlayerListBox::CreateScrollArrows()
{
    auto arrows = std::make_unique<ScrollArrows>(Id() + 1, this, 0, 100, 0, "TS_Scroll_Up.amc", "TS_Scroll_Dn.amc",
                                                 kArrowsPaletteSlot);
    Rect united;
    UnionRects(m_bounds, arrows->GetBounds(), united);
    // The control's bounds grow to take in the arrows beside the rows.
    m_bounds = united;
    return arrows;
}

void PlayerListBox::DrawItem(const DrawTarget& target, const Rect& clip, const Rect& row, const ListEntry* entry)
{
    if (!entry)
        return;
    if (PaletteTable* table = GetAppPaletteTable())
        table->Select(1);
    Application* app = Application::Get();
    Font* font = app ? app->FindFont(kFontId) : nullptr;
    if (!font)
        return;
    Point pen(static_cast<int16_t>(row.left + 2), static_cast<int16_t>(row.bottom - font->Info().metric - 1));
    uint8_t colour = kTextColour;
    if (entry->selected) {
        FrameRect(target, row, kTextColour, &clip);
        // The second frame lies one pixel inside the first, giving a selected row a two-colour
        // border.
        FrameRect(target, Rect(row.left + 1, row.top + 1, row.right - 1, row.bottom - 1), kSelectedColour, &clip);
        colour = kSelectedColour;
    }
    const String& name = NameOf(*entry);
    font->DrawString(0, target, pen, name.CStr(), colour, 32, &clip, static_cast<int32_t>(name.Length()));
}
