/*
 * Turns script lists into drop-down lists and pop-up menus and keeps the index, the shown text and
 * the widget in step. In the combo, Select sets these three, SetState adds the stored state with
 * its 1001, and OnSelChange adds 1002 for a user's choice. In the pop-up, OnMenuCommand sets the
 * caption, then the state, then sends 1002. Fill must come before a choice can be made, and it
 * also takes the title that Validate compares with the value to tell whether one was made.
 */
#include "registration/controls/ListControls.h"

#include "registration/constraints/Constraint.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/core/VkStringList.h"
#include "registration/script/ScriptReading.h"

#include "platform/TextEncoding.h"

#include <algorithm>

namespace {

const FieldCode kConstraintGroup{"CNST"};

// The texts are Windows-1252; both are turned into UTF-8 first so that letters beyond ASCII are
// also compared without case.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return platform::Utf8NamesEqualNoCase(platform::Cp1252ToUtf8(a), platform::Cp1252ToUtf8(b));
}

// The "a selection must be made" message of a required list or pop-up.
void ShowSelectionRequired(const char* defaultText, const std::string& listName)
{
    std::string text = FormatTextMessage(LookupLocalString(defaultText, 7, kConstraintGroup), listName);
    ShowRegistrationMessage(LookupLocalString("Required", 2, kConstraintGroup), text);
}

bool IsRequired(const Constraint* constraint)
{
    return constraint && (constraint->GetFlags() & kConstraintRequired);
}

} // namespace

VkCombo::VkCombo(std::istream& in, uint32_t defaultFlags)
{
    SetCode(ReadScriptCode(in));
    SetRect(WindowRect::Read(in));
    SetId(ReadScriptNumber(in));
    SetCommandId(ReadScriptNumber(in));
    SetFlags(static_cast<uint32_t>(ReadScriptNumber(in)) | defaultFlags);
    m_initialChoice = ReadStatementText(in, StatementText::Combo);
    SetTabStop(true);
}

VkCombo::VkCombo(const FieldCode& code, const WindowRect& rect, int32_t id)
{
    SetCode(code);
    SetRect(rect);
    SetId(id);
    SetTabStop(true);
}

void VkCombo::InitPeer(WindowPeer& peer)
{
    VkControl::InitPeer(peer);
    peer.SetEditable(IsEditable());
    peer.SetItems(m_items);
    peer.SetCurrentIndex(m_selection);
    if (IsEditable())
        peer.SetText(GetText());
}

void VkCombo::Select(int32_t index)
{
    m_selection = index >= 0 && index < static_cast<int32_t>(m_items.size()) ? index : -1;
    if (WindowPeer* peer = Peer())
        peer->SetCurrentIndex(m_selection);
    SetText(m_selection >= 0 ? m_items[static_cast<size_t>(m_selection)] : std::string());
}

void VkCombo::Fill(const VkStringList& list)
{
    m_items.clear();
    m_selection = -1;
    SetListName(list.GetName());
    for (int i = 0; i < list.Count(); ++i)
        m_items.push_back(*list.At(i));
    if (WindowPeer* peer = Peer())
        peer->SetItems(m_items);
    // The entries must be in place first, as SetState clamps to them, and the title is read
    // afterwards because the value is the text now shown. An empty list ends with selection -1, an
    // empty text and state 0.
    SetState(0);
    m_title = (GetFlags() & kFlagNoTitle) ? std::string() : GetValue();
}

void VkCombo::SetInitialChoice()
{
    if (!m_initialChoice.empty())
        SetValue(m_initialChoice);
}

void VkCombo::SetValue(const std::string& text)
{
    auto found = std::find_if(m_items.begin(), m_items.end(), [&](const std::string& item) { return EqualNoCase(item, text); });
    if (found != m_items.end())
        Select(static_cast<int32_t>(found - m_items.begin()));
    else if (IsEditable())
        SetText(text);
}

int32_t VkCombo::SetState(int32_t state)
{
    // An empty list gives 0 here, not -1, because std::clamp needs an upper bound that is not
    // below the lower. With 5 entries a state of 9 becomes 4.
    int32_t last = std::max<int32_t>(0, static_cast<int32_t>(m_items.size()) - 1);
    state = std::clamp(state, 0, last);
    Select(state);
    return VkControl::SetState(state);
}

int32_t VkCombo::GetState()
{
    // SetValue moves the shown entry without storing a state, so the stored state is brought up to
    // date here; no selection counts as entry 0.
    SetState(std::max(m_selection, 0));
    return VkControl::GetState();
}

bool VkCombo::Validate() const
{
    if (!IsRequired(GetConstraint()))
        return true;
    std::string value = GetValue();
    bool chosen = !value.empty() && value != m_title && value.rfind("--", 0) != 0;
    if (!chosen)
        ShowSelectionRequired("A selection must be made from the %s list", ListName());
    return chosen;
}

void VkCombo::OnSelChange(int32_t index)
{
    SetState(index);
    Broadcast(kNoticeSelectionChanged, index);
}

VkPopup::VkPopup(std::istream& in) : VkPushButton(in)
{
    InitPopup();
}

VkPopup::VkPopup(const FieldCode& code, const WindowRect& rect, int32_t id, int32_t commandId, uint32_t flags)
    : VkPushButton(code, rect, commandId, flags, std::string())
{
    SetId(id);
    InitPopup();
}

void VkPopup::InitPopup()
{
    SetTabStop(false);
    m_title = GetText() == "_" ? std::string() : GetText();
}

void VkPopup::InitPeer(WindowPeer& peer)
{
    VkPushButton::InitPeer(peer);
    peer.SetMenu(m_menu);
}

void VkPopup::ClearMenu()
{
    m_menu.clear();
    m_itemTexts.clear();
    if (WindowPeer* peer = Peer())
        peer->SetMenu(m_menu);
}

void VkPopup::Fill(const VkStringList& list)
{
    ClearMenu();
    SetListName(list.GetName());
    // A push into m_menu may move its elements. The pointer stays good because, while it is set,
    // plain entries go into the submenu, and the next "->" entry sets it anew right after its own
    // push.
    std::vector<PopupMenuItem>* open = nullptr;  // the submenu being filled
    for (int i = 0; i < list.Count(); ++i) {
        const std::string& entry = *list.At(i);
        PopupMenuItem item;
        item.id = i + 1;
        std::optional<std::string> itemText;
        if (entry.rfind("->", 0) == 0) {
            item.text = entry.substr(2);
            item.isSubmenu = true;
            m_menu.push_back(std::move(item));
            open = &m_menu.back().submenu;
        } else if (entry == "--") {
            open = nullptr;
        } else {
            bool column = entry.rfind("-|", 0) == 0;
            item.text = column ? entry.substr(2) : entry;
            item.newColumn = column;
            itemText = item.text;
            (open ? *open : m_menu).push_back(std::move(item));
        }
        // One slot for each entry, even one without an item, keeps id - 1 the right index. For
        // "Pick", "->More", "A", "--", "B" the ids of A and B are 3 and 5, and ids 2 and 4 have no
        // text.
        m_itemTexts.push_back(std::move(itemText));
        if (i == 0 && !(GetFlags() & kFlagKeepCaption))
            SetText(entry);
    }
    m_title = list.Count() > 0 ? *list.At(0) : std::string();
    if (WindowPeer* peer = Peer())
        peer->SetMenu(m_menu);
}

std::optional<std::string> VkPopup::ItemText(int32_t id) const
{
    if (id < 1 || id > static_cast<int32_t>(m_itemTexts.size()))
        return std::nullopt;
    return m_itemTexts[static_cast<size_t>(id - 1)];
}

void VkPopup::OnMenuCommand(int32_t id)
{
    if (id < 1 || id > kLastItemId)
        return;
    // The caption changes first, so a listener to the 1001 sent by SetState already reads the new
    // text. Id 5 gives state 4, and SetState looks up item 5 again.
    if (std::optional<std::string> text = ItemText(id))
        SetText(*text);
    SetState(id - 1);
    Broadcast(kNoticeSelectionChanged, id);
}

int32_t VkPopup::SetState(int32_t state)
{
    int32_t old = VkControl::SetState(state);
    if (std::optional<std::string> text = ItemText(state + 1))
        SetText(*text);
    return old;
}

bool VkPopup::Validate() const
{
    if (!IsRequired(GetConstraint()))
        return true;
    if (GetValue() != m_title)
        return true;
    ShowSelectionRequired("A selection must be made from the %s popup menu", ListName());
    return false;
}
