#pragma once

#include "registration/controls/VkWind.h"
#include "registration/graphics/Dib.h"

#include <istream>

// A push button (PUSHBUTTON): code, rectangle, window id, command id, flags (added),
// label. A click broadcasts the command id; command id 0 makes it disabled; flag 8 makes
// it the page's default button.
class VkPushButton : public VkControl {
public:
    explicit VkPushButton(std::istream& in);
    VkPushButton(const FieldCode& code, const WindowRect& rect, int32_t commandId, uint32_t flags,
                 const std::string& label);

    // The user clicked the button (mouse released on it, space bar, Enter as default).
    void Click();

protected:
    WindowKind PeerKind() const override { return WindowKind::PushButton; }

private:
    void Init(int32_t commandId, uint32_t flags, const std::string& label);
};

// A check box (kind 1) or radio button (kind 2): code, rectangle, window id, command id,
// flags (added), label. A label "text^value" shows the text and has the value.
class VkStateButton : public VkControl {
public:
    enum ButtonType : int16_t { kCheckBox = 1, kRadioButton = 2 };

    VkStateButton(std::istream& in, ButtonType kind);
    VkStateButton(const FieldCode& code, const WindowRect& rect, ButtonType kind, uint32_t flags, const std::string& label);

    // On unless the text is empty or begins with '0'.
    void SetValue(const std::string& text) override;
    // Empty when off; when on, with flag 2 the value after '^' (else the label), without
    // flag 2 "1".
    std::string GetValue() const override;
    int32_t SetState(int32_t state) override;
    // 'R' first puts the label left of the box; 'T' second aligns it to the top.
    void SetAlign(char first, char second) override;

    // The user clicked it (or pressed the space bar): the state follows the box, then
    // 1001 goes out with a non-zero value.
    void Click();
    // Tab typed on it: 1004 with Shift, else 1005.
    void TabKey(bool shift);
    ButtonType ButtonKind() const { return m_kind; }
    bool LabelLeft() const { return m_labelLeft; }
    bool LabelTop() const { return m_labelTop; }

protected:
    WindowKind PeerKind() const override;
    void InitPeer(WindowPeer& peer) override;

private:
    void Init(uint32_t flags, const std::string& label);

    ButtonType m_kind;
    bool m_labelLeft = false;
    bool m_labelTop = false;
};

// The up and down bitmaps of a bitmap button: the name with "U" and "D" appended.
class BitmapPair {
public:
    void Load(const std::string& name);
    const CDIB& Up() const { return m_up; }
    const CDIB& Down() const { return m_down; }

private:
    CDIB m_up;
    CDIB m_down;
};

// A toggle button (TOGGLEBUTTON): code, left, top, width, height (plain numbers), window
// id, command id, flags (the whole flags; flag 2 added), bitmap name, text. Shown pressed
// while on; with flag 1 a click never switches it off.
class VkToggleButton : public VkControl {
public:
    explicit VkToggleButton(std::istream& in);

    int32_t SetState(int32_t state) override;
    void Click();
    // Getting the focus passes it on (1005).
    void OnFocus() override { Broadcast(kNoticeFocusNext, 0); }
    const BitmapPair& Bitmaps() const { return m_bitmaps; }

protected:
    WindowKind PeerKind() const override { return WindowKind::BitmapButton; }
    void InitPeer(WindowPeer& peer) override;

private:
    BitmapPair m_bitmaps;
};

// A bitmap button that shows its down bitmap while the mouse is over it (HOVERBUTTON):
// code, rectangle, window id, command id, bitmap name (also its window text).
class CHoverButton : public VkControl {
public:
    explicit CHoverButton(std::istream& in);
    CHoverButton(const FieldCode& code, const WindowRect& rect, int32_t commandId, const std::string& bitmapName);

    // The mouse came over the button: pressed look, capture, hovering.
    void MouseEnter();
    // The mouse moved outside the button: look and capture released.
    void MouseLeave();
    // The mouse button released: the command goes out when it was pressed.
    void Release();
    bool IsHovering() const { return m_hovering; }
    bool IsPressed() const { return m_pressed; }
    const BitmapPair& Bitmaps() const { return m_bitmaps; }

protected:
    WindowKind PeerKind() const override { return WindowKind::BitmapButton; }
    void InitPeer(WindowPeer& peer) override;

private:
    void SetPressed(bool pressed);

    BitmapPair m_bitmaps;
    bool m_hovering = false;
    bool m_pressed = false;
};

// A transparent click area over a picture (CLEARBUTTON): code, rectangle, window id,
// command id, flags (added), text (read, not shown).
class VkClearButton : public VkControl {
public:
    explicit VkClearButton(std::istream& in);

    void Click() { Broadcast(GetCommandId(), 0); }

protected:
    WindowKind PeerKind() const override { return WindowKind::ClearArea; }
};
