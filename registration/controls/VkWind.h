#pragma once

#include "registration/controls/WindowPeer.h"
#include "registration/core/FieldCode.h"
#include "registration/script/VkFont.h"
#include "registration/script/WindowRect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Constraint;

// Control flags shared across the wizard (the controls add their own).
inline constexpr uint32_t kFlagFirstMember = 0x1;     // groups: choose the first member at ENDGROUP
inline constexpr uint32_t kFlagTwoState = 0x2;        // value is the state
inline constexpr uint32_t kFlagDefaultButton = 0x8;
inline constexpr uint32_t kFlagOneField = 0x100;      // a group collected as one field
inline constexpr uint32_t kFlagNoPreset = 0x200;
inline constexpr uint32_t kFlagNoBorder = 0x2000;
inline constexpr uint32_t kFlagTabGroup = 0x4000;
inline constexpr uint32_t kFlagHidden = 0x20000;

// Notices that controls broadcast.
inline constexpr int32_t kNoticeStateChanged = 1001;
inline constexpr int32_t kNoticeSelectionChanged = 1002;
inline constexpr int32_t kNoticeGroupChoice = 1003;
inline constexpr int32_t kNoticeFocusPrevious = 1004;
inline constexpr int32_t kNoticeFocusNext = 1005;
inline constexpr int32_t kNoticeFieldLeft = 1007;

// The common part of every object of the wizard's window tree: a code, a place in the
// tree (a control owns its children), listeners, flags, a constraint, and a value that is
// the window text or an override. Commands climb the tree through NotifyParent.
class VkWind {
public:
    VkWind() = default;
    VkWind(const VkWind&) = delete;
    VkWind& operator=(const VkWind&) = delete;
    virtual ~VkWind();

    WindowRect GetRect() const { return m_rect; }
    void SetRect(const WindowRect& rect);
    void OffsetBy(int32_t dx, int32_t dy);
    void MoveTo(int32_t x, int32_t y) { OffsetBy(x - m_rect.left, y - m_rect.top); }
    void SetSize(int32_t width, int32_t height);
    virtual bool CanShow() const { return true; }
    bool Show(bool show);
    bool IsVisible() const { return m_visible; }
    void Enable(bool enable);
    bool IsEnabled() const { return m_enabled; }

    FieldCode GetCode() const { return m_code; }
    void SetCode(const FieldCode& code) { m_code = code; }
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    virtual void SetValue(const std::string& text) { SetText(text); }
    // The override value when there is one, else the window text.
    virtual std::string GetValue() const;
    // The value as the owner's answer, which the wizard collects, sends and prints: what
    // a field shows while nothing was entered (a mask's template, a list's title) is no
    // answer and reads empty.
    virtual std::string GetAnswer() const { return GetValue(); }
    int32_t GetNumber() const;
    void SetId(int32_t id) { m_id = id; }
    int32_t GetId() const { return m_id; }

    // Passes (source, command, value) to the parent; 0 without one. Containers that act
    // on commands override it.
    virtual intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value);
    // Nothing while dying; else NotifyParent of this control, then of each listener, with
    // this control as the source.
    void Broadcast(int32_t command, intptr_t value);
    void AddListener(VkWind& listener) { m_listeners.push_back(&listener); }

    size_t ChildCount() const { return m_children.size(); }
    VkWind& AddChild(std::unique_ptr<VkWind> child);
    VkWind* Child(size_t index) const { return m_children[index].get(); }
    // Takes the child out of the tree and hands it back (none when it is not a child).
    std::unique_ptr<VkWind> RemoveChild(VkWind* child);
    VkWind* Parent() const { return m_parent; }
    // This control when its code is equal, else the first match among the children,
    // depth first in creation order.
    VkWind* FindByCode(const FieldCode& code);
    // This control when its window text equals the text, else depth first; none for "".
    VkWind* FindByText(const std::string& text);
    bool ShowByCode(const FieldCode& code, bool show);

    uint32_t GetFlags() const { return m_flags; }
    uint32_t SetFlags(uint32_t flags);
    void AddFlags(uint32_t bits) { SetFlags(m_flags | bits); }
    void SetDying(bool dying) { m_dying = dying; }
    bool IsDying() const { return m_dying; }
    // Masked fields and date fields do more with their constraint.
    virtual void SetConstraint(Constraint* constraint) { m_constraint = constraint; }
    Constraint* GetConstraint() const { return m_constraint; }
    // True without a constraint, else the constraint's check of the value.
    virtual bool Validate() const;

    // The font's face and size for the widget, its two alignment letters and its colour.
    void SetFont(const VkFont* font);
    const VkFont* GetFont() const { return m_font; }
    virtual void SetAlign(char /*first*/, char /*second*/) {}
    FontColor TextColor() const { return m_textColor; }
    void AddBorder();
    // A window text holding "^" shows the part before it; the part after it becomes the
    // override value.
    void SplitText();
    const std::optional<std::string>& OverrideValue() const { return m_override; }
    const std::string& ListName() const { return m_listName; }
    void SetListName(const std::string& name) { m_listName = name; }

    // Whether Tab stops here, and the tab-stop navigation among the siblings.
    bool IsTabStop() const { return m_tabStop; }
    void Focus();
    // Focus, then the text from start to end selected (cut to the text) where the
    // control has a selection.
    void FocusSelect(int32_t start, int32_t end);
    virtual void SelectText(int32_t /*start*/, int32_t /*end*/) {}
    bool HasFocus() const { return m_peer && m_peer->HasFocus(); }
    // The next (or previous) visible, enabled tab stop after this control among its
    // parent's children, wrapping round; none when it would be this control itself.
    VkWind* NeighbourTabStop(bool forward) const;
    virtual void OnFocus() {}
    // Escape typed in the window: handed up to the window, which decides (nothing here).
    virtual void OnEscape()
    {
        if (m_parent)
            m_parent->OnEscape();
    }

    // Ends a group statement (ENDGROUP); nothing for others.
    virtual void EndGroup() {}

    // The widgets of this control and its children.
    void CreatePeers(WindowBackend& backend, WindowPeer* parentPeer = nullptr);
    WindowPeer* Peer() const { return m_peer.get(); }
    WindowBackend* Backend() const;
    // The beep of the backend, or the platform's without one.
    void Beep() const;

protected:
    // A control without a window (a value holder) gets no widget.
    virtual bool HasWindow() const { return true; }
    virtual WindowKind PeerKind() const { return WindowKind::Plain; }
    // Pushes the model's look into a new widget; subclasses add their own.
    virtual void InitPeer(WindowPeer& peer);
    void SetTabStop(bool tabStop) { m_tabStop = tabStop; }
    void SetOverride(std::optional<std::string> value) { m_override = std::move(value); }

private:
    FieldCode m_code;
    VkWind* m_parent = nullptr;
    std::vector<std::unique_ptr<VkWind>> m_children;
    std::vector<VkWind*> m_listeners;
    uint32_t m_flags = 0;
    bool m_dying = false;
    Constraint* m_constraint = nullptr;
    std::optional<std::string> m_override;
    std::string m_listName;
    FontColor m_textColor;
    const VkFont* m_font = nullptr;

    std::string m_text;
    WindowRect m_rect;
    int32_t m_id = 0;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_border = false;
    bool m_tabStop = false;
    std::unique_ptr<WindowPeer> m_peer;
    WindowBackend* m_backend = nullptr;
};

// What button-like controls add: a target, a command id and a state whose change is
// broadcast (1001) before it is stored.
class VkControl : public VkWind {
public:
    // Two-state (flag 2): state 1 when the text begins with "1" or "T", else 0.
    void SetValue(const std::string& text) override;
    // Two-state with state 0: empty.
    std::string GetValue() const override;
    int32_t SetStateText(const std::string& decimal);
    // Broadcasts 1001 with the new state, then stores it; returns the old state.
    virtual int32_t SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    std::string GetStateText() const { return std::to_string(m_state); }
    void SetTarget(VkWind* target) { m_target = target; }
    VkWind* Target() const { return m_target; }
    int32_t SetCommandId(int32_t id);
    int32_t GetCommandId() const { return m_commandId; }

protected:
    // Stores the state without a notice (a widget that changed itself).
    void StoreState(int32_t state) { m_state = state; }

private:
    VkWind* m_target = nullptr;
    int32_t m_commandId = 0;
    int32_t m_state = 0;
};
