#pragma once

#include "registration/controls/Buttons.h"
#include "registration/controls/VkWind.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

class VkStringList;

// A drop-down list filled from a script list (COMBO): the list name (read by the
// reader), code, rectangle (its height is the dropped-down height), window id, command
// id, flags (joined to the script's default flags), initial choice. Its value is the
// shown text; its state the chosen index. The list's name is kept for its messages.
class VkCombo : public VkControl {
public:
    static constexpr uint32_t kFlagEditable = 0x1;  // the text can be typed
    static constexpr uint32_t kFlagNoTitle = 0x2;   // the first entry is no title

    VkCombo(std::istream& in, uint32_t defaultFlags);
    // The country dialer's lists: a drop-down list.
    VkCombo(const FieldCode& code, const WindowRect& rect, int32_t id);

    // Replaces the entries with the list's, chooses entry 0 (with 1001) and takes it as
    // the title unless flag 2 is set.
    void Fill(const VkStringList& list);
    // The statement's initial choice, when there is one, becomes the value.
    void SetInitialChoice();
    // The entry equal to the text (whole text, case ignored) is shown without a change of
    // state or a notice; with none, an editable combo shows the text, a list keeps its
    // choice.
    void SetValue(const std::string& text) override;
    std::string GetValue() const override { return VkWind::GetValue(); }
    // Clamped to the entries, chosen, then stored and broadcast (1001).
    int32_t SetState(int32_t state) override;
    // Takes the shown choice through SetState, so it broadcasts 1001 each time. Not a
    // replacement of VkControl::GetState, which answers the stored state: a listener that
    // reads a state while a 1001 passes must not start another.
    int32_t GetState();
    // Required (flag 1 of the constraint): the title, an empty value or one beginning
    // with "--" is refused with a message naming the list.
    bool Validate() const override;

    // The user chose an entry: 1001 with the index, then 1002 with it.
    void OnSelChange(int32_t index);
    // The user typed into an editable combo.
    void OnEditText(const std::string& text) { SetText(text); }

    bool IsEditable() const { return (GetFlags() & kFlagEditable) != 0; }
    const std::string& Title() const { return m_title; }
    const std::string& InitialChoice() const { return m_initialChoice; }
    const std::vector<std::string>& Items() const { return m_items; }
    // The shown entry (-1 for none).
    int32_t Selection() const { return m_selection; }

protected:
    WindowKind PeerKind() const override { return WindowKind::Combo; }
    void InitPeer(WindowPeer& peer) override;

private:
    void Select(int32_t index);

    std::vector<std::string> m_items;
    int32_t m_selection = -1;
    std::string m_title;
    std::string m_initialChoice;
};

// A push button that opens a menu built from a script list (POPUP): the list name (read
// by the reader), then as PUSHBUTTON, the text being the title ("_" alone for none). No
// tab stop. Its value is the caption; its state the last chosen item's index.
class VkPopup : public VkPushButton {
public:
    static constexpr uint32_t kFlagKeepCaption = 0x4;  // entry 0 does not become the caption
    static constexpr int32_t kLastItemId = 800;        // items past it cannot be chosen

    explicit VkPopup(std::istream& in);
    // The date field's buttons.
    VkPopup(const FieldCode& code, const WindowRect& rect, int32_t id, int32_t commandId, uint32_t flags);

    // Builds the menu: item i has the id i + 1; "-|text" starts a new column, "->text"
    // opens a submenu that the following entries go into, "--" closes it. Entry 0 becomes
    // the caption (unless flag 4) and the title.
    void Fill(const VkStringList& list);
    void ClearMenu();
    // An item was chosen: its text becomes the caption, its index the state (1001), then
    // 1002 with its id. Ids outside 1 to 800 do nothing.
    void OnMenuCommand(int32_t id);
    // Stores and broadcasts the state, then shows the text of item state + 1.
    int32_t SetState(int32_t state) override;
    // Required (flag 1 of the constraint): the title as the value is refused with a
    // message naming the list.
    bool Validate() const override;

    const std::string& Title() const { return m_title; }
    const std::vector<PopupMenuItem>& Menu() const { return m_menu; }
    // The text of the item with the id; none when no entry made one.
    std::optional<std::string> ItemText(int32_t id) const;

protected:
    WindowKind PeerKind() const override { return WindowKind::PopupButton; }
    void InitPeer(WindowPeer& peer) override;

private:
    void InitPopup();

    std::vector<PopupMenuItem> m_menu;
    // Per list entry: the text of its item (none for "->" and "--" entries).
    std::vector<std::optional<std::string>> m_itemTexts;
    std::string m_title;
};
