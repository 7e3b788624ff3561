/*
 * Holds controls under one parent and keeps a rule over them as they change: one member chosen, or
 * at most a number checked. A member's state change arrives in NotifyParent, where the radio and
 * check groups correct members through SetState and stop the notice. Such corrections can come
 * back to the same method, so the order of steps there matters. EndGroup must run after the
 * children are added, since the starting choice is made on the first child.
 */
#include "registration/controls/Groups.h"

#include "registration/controls/Buttons.h"
#include "registration/script/ScriptReading.h"

VkBasicWindow::VkBasicWindow(const FieldCode& code, const WindowRect& rect, int32_t id)
{
    SetCode(code);
    SetRect(rect);
    SetId(id);
}

VkBasicWindow::VkBasicWindow(std::istream& in)
{
    SetCode(ReadScriptCode(in));
    SetRect(WindowRect::Read(in));
    SetId(ReadScriptNumber(in));
}

VkBasicGroup::VkBasicGroup(std::istream& in) : VkBasicWindow(in)
{
    uint32_t flags = static_cast<uint32_t>(ReadScriptNumber(in));
    ReadStatementText(in, StatementText::Group);
    InitGroup(flags);
}

VkBasicGroup::VkBasicGroup(const FieldCode& code, const WindowRect& rect, uint32_t flags)
    : VkBasicWindow(code, rect, -1)
{
    InitGroup(flags);
}

void VkBasicGroup::InitGroup(uint32_t flags)
{
    SetFlags(flags);
    SetTabStop(true);
    if (flags & kFlagHidden)
        Show(false);
}

void VkBasicGroup::OnFocus()
{
    if (m_passingFocus)
        return;
    m_passingFocus = true;
    if (VkWind* target = FocusTarget())
        target->Focus();
    else if (VkWind* next = NeighbourTabStop(true))
        next->Focus();
    m_passingFocus = false;
}

void VkBasicGroup::ChooseFirstMember()
{
    if ((GetFlags() & kFlagFirstMember) && ChildCount() > 0)
        Child(0)->SetValue("1");
}

bool VkBasicGroup::MoveFocus(int32_t command)
{
    if (command != kNoticeFocusPrevious && command != kNoticeFocusNext)
        return false;
    VkWind* to = NeighbourTabStop(command == kNoticeFocusNext);
    if (to && to != this)
        to->Focus();
    // The notice counts as handled even when there is nowhere to go, so a parent does not act on
    // it a second time.
    return true;
}

void VkGroupWindow::SetValue(const std::string& text)
{
    if (text.empty())
        return;
    VkControl* found = nullptr;
    for (size_t i = 0; i < ChildCount() && !found; ++i) {
        auto* member = dynamic_cast<VkControl*>(Child(i));
        if (member && (member->GetText() == text || member->OverrideValue() == text))
            found = member;
    }
    if (!found || found == m_chosen)
        return;
    if (auto* chosen = dynamic_cast<VkControl*>(m_chosen))
        chosen->SetState(0);
    // The group hears its member's 1001 and takes it as the choice, without a 1003.
    m_chosen = found;
    found->SetState(1);
}

std::string VkGroupWindow::GetValue() const
{
    return m_chosen ? m_chosen->GetValue() : std::string();
}

intptr_t VkGroupWindow::NotifyParent(VkWind* source, int32_t command, intptr_t value)
{
    if (command == kNoticeStateChanged) {
        if (value != 0 && source != this && source != m_chosen) {
            VkWind* old = m_chosen;
            // The choice moves before the old member is switched off. With A chosen and B switched
            // on, m_chosen becomes B, A gets state 0 (its own notice carries 0 and is ignored),
            // and then 1003 goes out with B, when only B is on.
            m_chosen = source;
            if (auto* chosen = dynamic_cast<VkControl*>(old))
                chosen->SetState(0);
            Broadcast(kNoticeGroupChoice, reinterpret_cast<intptr_t>(source));
        }
        return 0;
    }
    if (MoveFocus(command))
        return 0;
    return VkBasicGroup::NotifyParent(source, command, value);
}

void VkGroupWindow::EndGroup()
{
    ChooseFirstMember();
}

VkChkGroupWindow::VkChkGroupWindow(std::istream& in)
{
    // This statement has two numbers where the base's stream constructor would read a text, so its
    // parts are read here in script order and InitGroup is called afterwards.
    SetCode(ReadScriptCode(in));
    SetRect(WindowRect::Read(in));
    SetId(ReadScriptNumber(in));
    uint32_t flags = static_cast<uint32_t>(ReadScriptNumber(in));
    m_unused = ReadScriptNumber(in);
    m_mostChecked = ReadScriptNumber(in);
    InitGroup(flags);
}

VkChkGroupWindow::VkChkGroupWindow(const FieldCode& code, const WindowRect& rect, uint32_t flags, int32_t mostChecked)
    : VkBasicGroup(code, rect, flags), m_mostChecked(mostChecked)
{
}

int32_t VkChkGroupWindow::CountChecked() const
{
    int32_t count = 0;
    for (size_t i = 0; i < ChildCount(); ++i) {
        if (auto* member = dynamic_cast<VkControl*>(Child(i)); member && member->GetState() != 0)
            ++count;
    }
    return count;
}

intptr_t VkChkGroupWindow::NotifyParent(VkWind* source, int32_t command, intptr_t value)
{
    if (command == kNoticeStateChanged) {
        auto* member = dynamic_cast<VkControl*>(source);
        // The count already includes the member just switched on. With at most 2, a third makes 3
        // > 2, so it goes off again and the count is back at 2. SetDying keeps that correction
        // from sending a notice of its own.
        if (member && source != this && CountChecked() > m_mostChecked) {
            Beep();
            member->SetDying(true);
            member->SetState(0);
            member->SetDying(false);
        }
        return 0;
    }
    if (MoveFocus(command))
        return 0;
    return VkBasicGroup::NotifyParent(source, command, value);
}

void VkChkGroupWindow::EndGroup()
{
    ChooseFirstMember();
}

VkMultiGroup::VkMultiGroup(std::istream& in) : VkBasicGroup(in)
{
    if (!(GetFlags() & kFlagNoBorder))
        AddBorder();
}

VkMultiGroup::VkMultiGroup(const FieldCode& code, const WindowRect& rect, uint32_t flags)
    : VkBasicGroup(code, rect, flags)
{
    if (!(flags & kFlagNoBorder))
        AddBorder();
}

std::string VkMultiGroup::GetValue() const
{
    std::string value;
    for (size_t i = 0; i < ChildCount(); ++i)
        value += Child(i)->GetValue();
    return value;
}

void VkMultiGroup::SetValue(const std::string& text)
{
    std::string rest = text;
    // Each turn takes a non-empty piece off the front, so the loop ends. With members written "A"
    // and "B", the text "BA" switches on B, leaves "A", then switches on A; "BXA" switches on B
    // and stops at "XA".
    while (!rest.empty()) {
        VkControl* match = nullptr;
        std::string written;
        for (size_t i = 0; i < ChildCount() && !match; ++i) {
            auto* member = dynamic_cast<VkControl*>(Child(i));
            if (!member)
                continue;
            // The qualified call passes over the member's own GetValue, whose answer depends on
            // its state, so members that are off can be matched too.
            written = member->VkWind::GetValue();
            if (!written.empty() && rest.compare(0, written.size(), written) == 0)
                match = member;
        }
        if (!match)
            return;
        match->SetState(1);
        rest.erase(0, written.size());
    }
}
