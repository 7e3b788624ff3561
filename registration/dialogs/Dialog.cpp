/*
 * Keeps a dialog as a list of items built from a named layout and passes changes of text, icon and
 * visibility on to a window when a backend has made one. Make builds the items, asks for the
 * window and only then calls OnInitDialog, so initialisation can already use both. Create and
 * DoModal share Make, and m_modal tells EndDialog whether to end a modal run or just hide the
 * window. Callers name items by id, while the window is told of them by their place in m_items.
 */
#include "registration/dialogs/Dialog.h"

#include "registration/controls/VkWind.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

DialogBackend*& Backend()
{
    static DialogBackend* backend = nullptr;
    return backend;
}

} // namespace

DialogBackend* SetDialogBackend(DialogBackend* backend)
{
    return std::exchange(Backend(), backend);
}

DialogBackend* CurrentDialogBackend()
{
    return Backend();
}

// Each item is held by pointer in m_items, so its address stays fixed while an ItemEdit keeps a
// reference to it.
struct Dialog::Item {
    size_t index = 0;
    DialogItem layout;
    std::string text;
    int32_t icon = 0;
    bool visible = true;
    std::unique_ptr<ItemEdit> edit;
};

// An edit item's text with a selection, as the trace appends to it.
class Dialog::ItemEdit : public EditTarget {
public:
    ItemEdit(Dialog& dialog, Item& item) : m_dialog(dialog), m_item(item) {}
    size_t TextLength() const override { return m_item.text.size(); }
    void SetSelection(size_t start, size_t end) override
    {
        // Both ends are held inside the text and the end never lies before the start: with 10
        // bytes of text, (4, 50) selects 4 to 10 and (20, 3) gives an empty selection at 10.
        m_start = std::min(start, m_item.text.size());
        m_end = std::max(m_start, std::min(end, m_item.text.size()));
    }
    void ReplaceSelection(std::string_view text) override
    {
        // Taken before the text changes, since the size is different afterwards. A selection
        // starting at the end is empty, so the window needs only the new piece; anything else
        // sends it the whole text.
        bool atEnd = m_start == m_item.text.size();
        m_item.text.replace(m_start, m_end - m_start, text);
        m_start = m_end = m_start + text.size();
        if (DialogPeer* peer = m_dialog.Peer()) {
            if (atEnd)
                peer->AppendItemText(m_item.index, std::string(text));
            else
                peer->SetItemText(m_item.index, m_item.text);
        }
    }
    void ScrollCaretIntoView() override {}
    void SetEditText(std::string_view text) override
    {
        m_start = m_end = 0;
        m_item.text.assign(text);
        if (DialogPeer* peer = m_dialog.Peer())
            peer->SetItemText(m_item.index, m_item.text);
    }

private:
    Dialog& m_dialog;
    Item& m_item;
    size_t m_start = 0;
    size_t m_end = 0;
};

Dialog::Dialog(std::string layoutName, VkWind* parent) : m_layoutName(std::move(layoutName)), m_parent(parent) {}

Dialog::~Dialog()
{
    // The window goes before the items it shows.
    m_peer.reset();
}

bool Dialog::Make()
{
    if (m_open)
        return true;
    m_layout = DialogLibrary::Program().Find(m_layoutName);
    if (!m_layout)
        return false;
    m_items.clear();
    for (const DialogItem& layout : m_layout->items) {
        auto item = std::make_unique<Item>();
        item->index = m_items.size();
        item->layout = layout;
        // An icon's layout text is the number of its picture, not words to show, so the item's own
        // text stays empty.
        if (layout.kind != DialogItemKind::Icon)
            item->text = layout.text;
        m_items.push_back(std::move(item));
    }
    if (DialogBackend* backend = CurrentDialogBackend())
        m_peer = backend->CreateDialogPeer(*this, *m_layout, m_parent ? m_parent->Peer() : nullptr);
    // Set before OnInitDialog runs, so that an EndDialog from there takes effect and its code is
    // not overwritten by the reset below.
    m_open = true;
    m_endCode = 0;
    // Icons wait until the window exists, because SetIcon pushes a picture only into a window that
    // is already there.
    for (const std::unique_ptr<Item>& item : m_items) {
        if (item->layout.kind == DialogItemKind::Icon)
            SetIcon(*item, std::atoi(item->layout.text.c_str()));
    }
    OnInitDialog();
    return true;
}

bool Dialog::Create()
{
    m_modal = false;
    if (!Make())
        return false;
    // A dialog ended by its own OnInitDialog stays hidden, though Create still answers true.
    if (m_peer && m_open)
        m_peer->SetVisible(true);
    return true;
}

int Dialog::DoModal()
{
    m_modal = true;
    if (!Make())
        return -1;
    // Ended while it was being made (its initialisation).
    if (!m_open)
        return m_endCode;
    // Without a window nothing could ever end the run, so a modal dialog fails here where a
    // modeless one would stay open as a model.
    if (!m_peer) {
        m_open = false;
        return -1;
    }
    int code = m_peer->RunModal();
    m_open = false;
    m_modal = false;
    return code;
}

void Dialog::EndDialog(int code)
{
    // The code is kept even when the dialog is not open; a repeated call changes EndCode but
    // leaves the window alone.
    m_endCode = code;
    if (!m_open)
        return;
    // Cleared before the window is told, so an EndDialog called back from the window stops at the
    // check above.
    m_open = false;
    if (m_peer) {
        if (m_modal)
            m_peer->EndModal(code);
        else
            m_peer->SetVisible(false);
    }
    m_open = false;
}

Dialog::Item* Dialog::FindItem(int32_t id) const
{
    // When several items share an id, the first in layout order is the one found; the others can
    // be reached only by index.
    for (const std::unique_ptr<Item>& item : m_items)
        if (item->layout.id == id)
            return item.get();
    return nullptr;
}

bool Dialog::SetItemText(int32_t id, std::string_view text)
{
    Item* item = FindItem(id);
    if (!item)
        return false;
    item->text.assign(text);
    if (m_peer)
        m_peer->SetItemText(item->index, item->text);
    return true;
}

std::string Dialog::GetItemText(int32_t id) const
{
    Item* item = FindItem(id);
    return item ? item->text : std::string();
}

EditTarget* Dialog::FindEdit(int32_t id)
{
    Item* item = FindItem(id);
    if (!item || item->layout.kind != DialogItemKind::Edit)
        return nullptr;
    // Made on first request and then reused, so its selection lasts between calls. The pointer
    // handed out holds until Make rebuilds the items or the dialog is destroyed.
    if (!item->edit)
        item->edit = std::make_unique<ItemEdit>(*this, *item);
    return item->edit.get();
}

bool Dialog::ShowItem(int32_t id, bool show)
{
    Item* item = FindItem(id);
    if (!item)
        return false;
    ShowItemAt(item->index, show);
    return true;
}

void Dialog::ShowItemAt(size_t index, bool show)
{
    // The index is not checked and must be below ItemCount.
    m_items[index]->visible = show;
    if (m_peer)
        m_peer->SetItemVisible(index, show);
}

const DialogItem& Dialog::ItemLayout(size_t index) const
{
    return m_items[index]->layout;
}

const std::string& Dialog::ItemTextAt(size_t index) const
{
    return m_items[index]->text;
}

bool Dialog::IsItemVisible(int32_t id) const
{
    Item* item = FindItem(id);
    return item && item->visible;
}

void Dialog::SetDialogItemIcon(int32_t itemId, int32_t iconId)
{
    if (Item* item = FindItem(itemId))
        SetIcon(*item, iconId);
}

void Dialog::SetIcon(Item& item, int32_t iconId)
{
    const IconResource* icon = DialogLibrary::Program().FindIcon(iconId);
    // An unknown number leaves the icon shown before in place.
    if (!icon)
        return;
    item.icon = iconId;
    if (m_peer)
        m_peer->SetItemIcon(item.index, icon);
}

int32_t Dialog::ItemIcon(int32_t id) const
{
    Item* item = FindItem(id);
    return item ? item->icon : 0;
}

void Dialog::OnCommand(int32_t id)
{
    if (id == kIdOk)
        OnOK();
    else if (id == kIdCancel)
        OnCancel();
}
