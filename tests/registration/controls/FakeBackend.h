/*
 * Supplies widgets without a screen, so that tests can see what a control told its widget. The
 * backend makes one FakePeer for each request and lists it; the peer stores the latest setting of
 * each kind in plain fields that a test reads directly. Focus is the one thing the peers share:
 * taking it runs through the backend's list, clears the others and then informs the model, as a
 * real widget would.
 */
#pragma once

#include "registration/controls/VkWind.h"
#include "registration/graphics/Dib.h"

#include <memory>
#include <string>
#include <vector>

// A widget that remembers what its model last told it.
struct FakePeer : WindowPeer {
    VkWind* model = nullptr;
    WindowKind kind = WindowKind::Plain;
    FakePeer* parent = nullptr;
    WindowRect rect;
    bool visible = true;
    bool enabled = true;
    std::string text;
    // Only the address is kept, so the font must still exist when a test looks through it.
    const VkFont* font = nullptr;
    bool labelLeft = false;
    bool labelTop = false;
    bool checked = false;
    bool pressed = false;
    // The pictures are borrowed, not copied. A test can thus compare addresses to see that the
    // widget got the button's own bitmaps.
    const CDIB* up = nullptr;
    const CDIB* down = nullptr;
    bool border = false;
    bool isDefault = false;
    bool focused = false;
    std::vector<bool>* focusLog = nullptr;
    std::vector<std::string> items;
    int32_t currentIndex = -1;
    bool editable = false;
    std::vector<PopupMenuItem> menu;
    TextAlignment alignment = TextAlignment::Left;
    int32_t selStart = 0;
    int32_t selEnd = 0;
    int32_t caretWidth = 0;
    int32_t caretHeight = 0;
    // Keeps each call in order, not just the last, so a test can see a switch on and off again.
    std::vector<bool> topmostLog;

    void SetGeometry(const WindowRect& r) override { rect = r; }
    void SetTopmost(bool on) override { topmostLog.push_back(on); }
    void SetVisible(bool v) override { visible = v; }
    void SetEnabled(bool e) override { enabled = e; }
    void SetText(const std::string& t) override { text = t; }
    void SetFont(const VkFont& f) override { font = &f; }
    void SetLabelAlignment(bool left, bool top) override
    {
        labelLeft = left;
        labelTop = top;
    }
    void SetChecked(bool c) override { checked = c; }
    void SetPressed(bool p) override { pressed = p; }
    void SetBitmaps(const CDIB* u, const CDIB* d) override
    {
        up = u;
        down = d;
    }
    void SetBorder(bool b) override { border = b; }
    void SetDefaultButton(bool d) override { isDefault = d; }
    // Defined at the end of the file, because it needs the complete FakeBackend.
    void SetFocus() override;
    bool HasFocus() const override { return focused; }
    void SetItems(const std::vector<std::string>& i) override { items = i; }
    void SetCurrentIndex(int32_t index) override { currentIndex = index; }
    void SetEditable(bool e) override { editable = e; }
    void SetMenu(const std::vector<PopupMenuItem>& m) override { menu = m; }
    void SetTextAlignment(TextAlignment a) override { alignment = a; }
    void SetSelection(int32_t start, int32_t end) override
    {
        selStart = start;
        selEnd = end;
    }
    void SetBlockCaret(int32_t width, int32_t height) override
    {
        caretWidth = width;
        caretHeight = height;
    }
};

// Makes fake widgets and counts beeps; one widget has the focus at a time.
struct FakeBackend : WindowBackend {
    // Borrowed pointers: the caller of CreatePeer() owns the widgets. Entries are not removed, so
    // the controls must still be alive when Focused() or SetFocus() walks the list.
    std::vector<FakePeer*> peers;
    int beeps = 0;

    std::unique_ptr<WindowPeer> CreatePeer(VkWind& control, WindowKind kind, WindowPeer* parent) override
    {
        auto peer = std::make_unique<FakePeer>();
        peer->model = &control;
        peer->kind = kind;
        peer->parent = static_cast<FakePeer*>(parent);
        peers.push_back(peer.get());
        owner = this;
        return peer;
    }
    void Beep() override { ++beeps; }

    // Gives null while no widget has the focus.
    FakePeer* Focused() const
    {
        for (FakePeer* p : peers) {
            if (p->focused)
                return p;
        }
        return nullptr;
    }

    // Shared by the whole program, since a peer has no pointer to its backend. It names the
    // backend that made the latest widget.
    static inline FakeBackend* owner = nullptr;
};

inline void FakePeer::SetFocus()
{
    if (FakeBackend::owner) {
        for (FakePeer* p : FakeBackend::owner->peers)
            p->focused = false;
    }
    // Set before the model is told. If the model hands the focus on from OnFocus(), the nested
    // call clears this flag again and the last receiver keeps the focus.
    focused = true;
    // As a widget does, it tells its model that it has the focus.
    model->OnFocus();
}
