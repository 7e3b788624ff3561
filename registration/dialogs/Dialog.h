#pragma once

#include "registration/dialogs/DialogTemplate.h"
#include "registration/display/DisplayTargets.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDIB;
class Dialog;
class VkWind;
class WindowPeer;

// Dialog results and the ids of the standard buttons.
inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;

// The window of one dialog, as the model sees it: the backend made it from the layout
// with an item per layout item (items are named by their place in the layout, since
// several may share an id); the model pushes every change here, and the window reports
// the buttons and keys back (Dialog::OnCommand).
class DialogPeer {
public:
    virtual ~DialogPeer() = default;
    virtual void SetItemText(size_t item, const std::string& text) = 0;
    virtual void AppendItemText(size_t item, const std::string& text) = 0;
    // No icon for none; the item is redrawn at once.
    virtual void SetItemIcon(size_t item, const IconResource* icon) = 0;
    virtual void SetItemVisible(size_t item, bool visible) = 0;
    // A visible, disabled picture at the rectangle, drawn just behind the item; dib may
    // hold nothing (an empty picture).
    virtual void AddPicture(const WindowRect& rect, const CDIB& dib, size_t behindItem) = 0;
    // Static texts and buttons let the dialog's pictures show through.
    virtual void SetTransparentStatics(bool transparent) = 0;
    virtual void SetShowInTaskBar(bool show) = 0;
    virtual void SetIcon(const IconResource* icon) = 0;
    virtual void BringToFront() = 0;
    virtual void SetVisible(bool visible) = 0;
    // Runs the dialog modally until EndModal; answers the code.
    virtual int RunModal() = 0;
    virtual void EndModal(int code) = 0;
};

// Makes dialog windows: the Qt backend, or a recording fake in tests.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // The window of the dialog inside (or owned by) the parent's widget, none for none.
    virtual std::unique_ptr<DialogPeer> CreateDialogPeer(Dialog& dialog, const DialogTemplate& layout,
                                                         WindowPeer* parent) = 0;
};

// The backend dialogs are made with (not owned); none leaves dialogs as models without
// a window. Answers the one it replaces.
DialogBackend* SetDialogBackend(DialogBackend* backend);
DialogBackend* CurrentDialogBackend();

// A dialog made from a layout of the program's DialogLibrary: the model keeps each
// item's text, icon and visibility and pushes them into the window when there is one.
// Button ids arrive at OnCommand: OK (1) and Cancel (2) by default end the dialog.
class Dialog : public ItemWindow {
public:
    Dialog(std::string layoutName, VkWind* parent);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Modeless: makes the window and shows it; false without the layout.
    bool Create();
    // Modal: makes the window and runs it; the end code, or -1 when it could not be made.
    int DoModal();
    void EndDialog(int code);
    bool IsOpen() const { return m_open; }
    int EndCode() const { return m_endCode; }

    bool SetItemText(int32_t id, std::string_view text) override;
    // Empty for no such item.
    std::string GetItemText(int32_t id) const;
    EditTarget* FindEdit(int32_t id) override;
    bool ShowItem(int32_t id, bool show);
    bool IsItemVisible(int32_t id) const;
    // Shows the icon with the number in the item; nothing when either is missing.
    void SetDialogItemIcon(int32_t itemId, int32_t iconId);
    // The icon shown in an item, 0 for none.
    int32_t ItemIcon(int32_t id) const;

    // A button of the window, Enter (the default button's id) or Escape (Cancel).
    virtual void OnCommand(int32_t id);

    const DialogTemplate* Layout() const { return m_layout; }
    const std::string& LayoutName() const { return m_layoutName; }
    DialogPeer* Peer() const { return m_peer.get(); }
    VkWind* ParentWindow() const { return m_parent; }
    size_t ItemCount() const { return m_items.size(); }
    const DialogItem& ItemLayout(size_t index) const;
    const std::string& ItemTextAt(size_t index) const;
    void ShowItemAt(size_t index, bool show);

protected:
    virtual void OnInitDialog() {}
    virtual void OnOK() { EndDialog(kIdOk); }
    virtual void OnCancel() { EndDialog(kIdCancel); }

private:
    struct Item;
    class ItemEdit;
    bool Make();
    Item* FindItem(int32_t id) const;
    void SetIcon(Item& item, int32_t iconId);

    std::string m_layoutName;
    VkWind* m_parent;
    const DialogTemplate* m_layout = nullptr;
    std::vector<std::unique_ptr<Item>> m_items;
    std::unique_ptr<DialogPeer> m_peer;
    bool m_open = false;
    bool m_modal = false;
    int m_endCode = 0;
};
