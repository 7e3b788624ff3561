/*
 * Shows a DialerChoice in three combo boxes and an edit field. The choice object holds the lists
 * and selections; the controls receive copies of its texts. A selection notice from a combo goes
 * into the choice, which refills its later lists, and ShowLists then carries those to the screen.
 * The value is read from the edit field, so a typed number counts.
 */
#include "registration/modem/CtryDialerWind.h"

#include "registration/controls/EditControls.h"
#include "registration/controls/ListControls.h"
#include "registration/core/VkStringList.h"
#include "registration/script/ScriptReading.h"

CtryDialerWind::CtryDialerWind(std::istream& in, std::string_view language) : VkBasicWindow(in)
{
    SetFlags(static_cast<uint32_t>(ReadScriptNumber(in)));
    Build(language);
}

CtryDialerWind::CtryDialerWind(const FieldCode& code, const WindowRect& rect, int32_t id, uint32_t flags,
                               std::string_view language)
    : VkBasicWindow(code, rect, id)
{
    // The flags must be set before Build, which passes them on to the edit field.
    SetFlags(flags);
    Build(language);
}

CtryDialerWind::~CtryDialerWind() = default;

void CtryDialerWind::Build(std::string_view language)
{
    int32_t width = GetRect().Width();
    for (int i = 0; i < 3; ++i) {
        WindowRect r{0, kListTops[i], width, kListTops[i] + kDropHeight};
        // AddChild takes over the control, and m_lists keeps a plain pointer to it. The ids 1 to 3
        // are also the list numbers DialerChoice expects.
        m_lists[i] = static_cast<VkCombo*>(&AddChild(std::make_unique<VkCombo>(FieldCode("CtMn"), r, i + 1)));
    }
    WindowRect editRect{0, kEditTop, width, kEditBottom};
    m_edit = static_cast<VkEdit*>(&AddChild(std::make_unique<VkEdit>(FieldCode("-Fnl"), editRect, 4, GetFlags())));
    m_choice = std::make_unique<DialerChoice>(language);
    ShowLists(0);
}

void CtryDialerWind::ShowLists(int first)
{
    for (int i = first; i < 3; ++i) {
        VkStringList list;
        for (const std::string& item : m_choice->List(i + 1).items)
            list.AddCopy(item);
        m_lists[i]->Fill(list);
    }
    // This replaces a typed number, which is never stored in m_choice.
    if (first <= 2)
        m_edit->SetText(m_choice->EditText());
}

void CtryDialerWind::FillCombos(int level)
{
    m_choice->FillCombos(level);
    ShowLists(level + 1);
}

std::string CtryDialerWind::GetValue() const
{
    return m_edit->GetValue();
}

// Picking index 2 in the city list calls Select(2, 2), which refills the numbers, then
// ShowLists(2) updates the number box and the edit field. Other commands and sources go to the
// base class.
intptr_t CtryDialerWind::NotifyParent(VkWind* source, int32_t command, intptr_t value)
{
    for (int i = 0; i < 3; ++i) {
        if (source != m_lists[i])
            continue;
        if (command == kNoticeStateChanged)
            return 0;
        if (command == kNoticeSelectionChanged) {
            m_choice->Select(i + 1, static_cast<int>(value));
            ShowLists(i + 1);
            return 0;
        }
    }
    return VkBasicWindow::NotifyParent(source, command, value);
}

void CtryDialerWind::EnableAll(bool enable)
{
    Enable(enable);
    for (VkCombo* list : m_lists)
        list->Enable(enable);
    m_edit->Enable(enable);
}

void CtryDialerWind::SetPartsFont(const VkFont* font)
{
    SetFont(font);
    for (VkCombo* list : m_lists)
        list->SetFont(font);
    m_edit->SetFont(font);
}
