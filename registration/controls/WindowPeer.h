#pragma once

#include "registration/script/WindowRect.h"

#include <memory>
#include <string>

class CDIB;
class VkFont;
class VkWind;

// What a shown control is: the backend makes a widget of this kind.
enum class WindowKind {
    Plain,         // a child window that groups others (page, basic window)
    Group,         // a group of controls, a tab stop
    PushButton,
    CheckBox,
    RadioButton,
    BitmapButton,  // owner-drawn up and down bitmaps (toggle and hover buttons)
    ClearArea,     // a transparent click area
};

// The widget of one control, as the model sees it. The model keeps every value itself and
// pushes each change here; the widget reports what the user does back to its model
// (clicks, keys, the mouse coming over and leaving).
class WindowPeer {
public:
    virtual ~WindowPeer() = default;
    virtual void SetGeometry(const WindowRect& rect) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetFont(const VkFont& font) = 0;
    // The label's side and top alignment of check boxes and radio buttons.
    virtual void SetLabelAlignment(bool labelLeft, bool labelTop) = 0;
    virtual void SetChecked(bool checked) = 0;
    virtual void SetPressed(bool pressed) = 0;
    virtual void SetBitmaps(const CDIB* up, const CDIB* down) = 0;
    virtual void SetBorder(bool border) = 0;
    virtual void SetDefaultButton(bool isDefault) = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
};

// Makes widgets: the Qt backend, or a recording fake in tests.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // The widget of control, inside the widget of its parent (none for a top window).
    virtual std::unique_ptr<WindowPeer> CreatePeer(VkWind& control, WindowKind kind, WindowPeer* parent) = 0;
    virtual void Beep() = 0;
};
