#pragma once

#include "registration/controls/VkWind.h"

#include <istream>

// A plain child window at its rectangle: what groups, the date field and the country
// dialer stand on.
class VkBasicWindow : public VkWind {
public:
    VkBasicWindow() = default;
    VkBasicWindow(const FieldCode& code, const WindowRect& rect, int32_t id);
    // code, rectangle, window id.
    explicit VkBasicWindow(std::istream& in);
};

// A group of controls (BASICGROUP): a tab stop, hidden at once with flag 0x20000. It has
// no value of its own. The statements up to ENDGROUP become its children.
class VkBasicGroup : public VkBasicWindow {
public:
    // code, rectangle, window id, flags (the whole flags), text (discarded).
    explicit VkBasicGroup(std::istream& in);
    VkBasicGroup(const FieldCode& code, const WindowRect& rect, uint32_t flags);

    void SetValue(const std::string&) override {}
    std::string GetValue() const override { return {}; }
    // Focus passes to the group's chosen member or the next tab stop.
    void OnFocus() override;

protected:
    VkBasicGroup() = default;
    void InitGroup(uint32_t flags);
    WindowKind PeerKind() const override { return WindowKind::Group; }
    // The end of a radio or check group: with flag 1 the first member gets the value "1".
    void ChooseFirstMember();
    // 1004 and 1005 move the focus to the tab stop before or after the group.
    bool MoveFocus(int32_t command);
    virtual VkWind* FocusTarget() const { return nullptr; }

private:
    // Set while the focus is being passed on, so that groups passing it round to each
    // other stop when it comes back.
    bool m_passingFocus = false;
};

// A radio group (GROUP): one member chosen at a time; 1003 when the choice changes.
class VkGroupWindow : public VkBasicGroup {
public:
    explicit VkGroupWindow(std::istream& in) : VkBasicGroup(in) {}
    VkGroupWindow(const FieldCode& code, const WindowRect& rect, uint32_t flags) : VkBasicGroup(code, rect, flags) {}

    // Chooses the member whose label or '^' value equals the text; with no such member
    // (an empty text among them) nothing changes. No 1003.
    void SetValue(const std::string& text) override;
    // The chosen member's value; empty when none.
    std::string GetValue() const override;
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override;
    // With flag 1 the first member gets the value "1".
    void EndGroup() override;
    VkWind* Chosen() const { return m_chosen; }

protected:
    VkGroupWindow() = default;
    VkWind* FocusTarget() const override { return m_chosen; }

private:
    VkWind* m_chosen = nullptr;
};

// A check-box group (CHECKGROUP): at most a number of members checked at once; one more
// beeps and is switched off again without a notice. Its members' changes stay inside.
class VkChkGroupWindow : public VkBasicGroup {
public:
    // code, rectangle, window id, flags, a number not used, most checked.
    explicit VkChkGroupWindow(std::istream& in);
    VkChkGroupWindow(const FieldCode& code, const WindowRect& rect, uint32_t flags, int32_t mostChecked);

    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override;
    void EndGroup() override;
    int32_t CountChecked() const;
    int32_t MostChecked() const { return m_mostChecked; }

private:
    int32_t m_unused = 0;
    int32_t m_mostChecked = 0;
};

// A multi-choice group (MULTIGROUP): its value is its members' values joined; a border
// unless flag 0x2000.
class VkMultiGroup : public VkBasicGroup {
public:
    explicit VkMultiGroup(std::istream& in);
    VkMultiGroup(const FieldCode& code, const WindowRect& rect, uint32_t flags);

    // The values of the members that are on, in order, joined without separators.
    std::string GetValue() const override;
    // Greedy: the first member whose written value begins the rest of the text is
    // switched on and its value dropped from the front, until the text is used up or no
    // member matches. Members already on stay on.
    void SetValue(const std::string& text) override;
};
