#pragma once

#include "registration/script/WindowRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    Combo,         // a drop-down list, with an editable text or not
    PopupButton,   // a push button that opens a pop-up menu
    Caption,       // a static text on a transparent background
    Box,           // a frame with a title
    Rule,          // the two-row horizontal rule
    Picture,       // a bitmap at its own size
    Edit,          // a single-line edit field
    MultiLineEdit,
};

// One item of a pop-up menu: a choice (id 1 and up), or a submenu of further items.
struct PopupMenuItem {
    std::string text;
    int32_t id = 0;
    bool newColumn = false;  // the item starts a new column of its menu
    bool isSubmenu = false;
    std::vector<PopupMenuItem> submenu;
};

enum class TextAlignment { Left, Centre, Right };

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

    // What some kinds have besides; other widgets ignore them.
    // Combo boxes: the entries, the chosen one (-1 none) and whether the text is editable.
    virtual void SetItems(const std::vector<std::string>& /*items*/) {}
    virtual void SetCurrentIndex(int32_t /*index*/) {}
    virtual void SetEditable(bool /*editable*/) {}
    // Pop-up buttons: the menu they open.
    virtual void SetMenu(const std::vector<PopupMenuItem>& /*menu*/) {}
    // Captions.
    virtual void SetTextAlignment(TextAlignment /*alignment*/) {}
    // Edit fields: the selection from start to end, the caret at end.
    virtual void SetSelection(int32_t /*start*/, int32_t /*end*/) {}
    // Edit fields: a solid caret of this size in place of the thin one.
    virtual void SetBlockCaret(int32_t /*width*/, int32_t /*height*/) {}
    // Top-level windows: kept above other windows or not.
    virtual void SetTopmost(bool /*topmost*/) {}
};

// Makes widgets: the Qt backend, or a recording fake in tests.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // The widget of control, inside the widget of its parent (none for a top window).
    virtual std::unique_ptr<WindowPeer> CreatePeer(VkWind& control, WindowKind kind, WindowPeer* parent) = 0;
    virtual void Beep() = 0;
};
