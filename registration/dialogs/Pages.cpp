#include "registration/dialogs/Pages.h"

#include "registration/controls/Buttons.h"
#include "registration/script/ScriptReading.h"

VkBasicDialog::VkBasicDialog(std::istream& in)
{
    SetCode(ReadScriptCode(in));
    SetRect(WindowRect::Read(in));
    m_number = ReadScriptNumber(in);
}

void VkBasicDialog::SetDefaultButton(VkWind* control)
{
    if (!control || control->GetId() == 0)
        return;
    m_default = control;
    control->AddFlags(kFlagDefaultButton);
}

void VkBasicDialog::RestoreFocus()
{
    if (m_default && m_default->GetId() != 0) {
        if (WindowPeer* peer = m_default->Peer())
            peer->SetDefaultButton(true);
    }
    for (size_t i = 0; i < ChildCount(); ++i) {
        VkWind* child = Child(i);
        if (child->IsTabStop() && child->IsVisible() && child->IsEnabled()) {
            child->Focus();
            return;
        }
    }
    // A page without a control to take the keys takes them itself: they must not stay
    // with a control of the page shown before.
    Focus();
}

bool VkBasicDialog::PressDefaultButton()
{
    auto* button = dynamic_cast<VkPushButton*>(m_default);
    if (!button || !IsVisible() || !button->IsVisible() || !button->IsEnabled())
        return false;
    button->Click();
    return true;
}

VkRegPage::VkRegPage(std::istream& in) : VkBasicDialog(in)
{
    std::string title = ReadStatementText(in, StatementText::Page);
    // The title keeps its leading blanks; "_" after them still means no title.
    size_t first = title.find_first_not_of(" \t");
    if (first == std::string::npos || title[first] != '_')
        SetText(title);
}
