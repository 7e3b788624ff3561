/*
 * Shows entries as rows of equal height, kept in the order CompareItems gives, and lets mouse and
 * keys select one of them. The scroll arrows hold the scroll position: their value is the index of
 * the top row, which drawing, hit rows and scrolling all read through TopRow. They are made at the
 * first AddItem or Draw, and each change in the number of entries must be followed by UpdateScroll
 * to keep their range right. A selection made by mouse or key is sent to the owner as a command
 * with the row's index.
 */
#include "shell/controls/ListBox.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/MemoryPool.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/controls/Slider.h"

#include <algorithm>
#include <cstring>

// The row height is at least 1 because VisibleRows and RowAt divide by it. m_listRect keeps the
// rectangle given here, while m_bounds is later replaced by one that takes in the arrows.
ListBox::ListBox(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder, int32_t rowHeight)
    : ControlBase(rect, id, owner, focusOrder), m_rowHeight(std::max(rowHeight, 1)), m_listRect(rect)
{
}

ListBox::~ListBox()
{
    // Only copied blocks belong to the box; other data stays with the caller who added it.
    for (ListEntry& entry : m_entries)
        if (entry.copied)
            PoolFree(entry.data);
    m_arrows.reset();
}

// When no arrows can be made the box works without scrolling from row 0, and the next call tries
// again.
void ListBox::EnsureScrollArrows()
{
    if (m_arrows)
        return;
    m_arrows = CreateScrollArrows();
    if (m_arrows)
        AttachScrollArrows();
}

int32_t ListBox::AddItem(void* data, int32_t size, bool copy, bool redraw)
{
    EnsureScrollArrows();
    ListEntry entry;
    entry.size = size;
    if (copy) {
        void* block = nullptr;
        if (size > 0 && PoolAllocate(GetAppMemoryPool(), static_cast<size_t>(size), &block) == kNoError && block) {
            std::memcpy(block, data, static_cast<size_t>(size));
            entry.data = block;
            // Set only once a pool block holds the data, because this flag decides what is freed
            // later.
            entry.copied = true;
        }
    } else {
        entry.data = data;
    }
    size_t at = m_entries.size();
    // An entry not less than the last one is appended without a search. Otherwise the scan passes
    // all entries not greater than the new one, so equal entries stay in the order they were
    // added: 20 put into 10, 20, 20, 30 lands at index 3.
    if (!m_entries.empty() && CompareItems(entry, m_entries.back()) < 0) {
        at = 0;
        while (at < m_entries.size() && CompareItems(entry, m_entries[at]) >= 0)
            ++at;
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
    UpdateScroll(false);
    if (redraw)
        Invalidate(true, nullptr, true);
    return static_cast<int32_t>(at);
}

void ListBox::RemoveItemAt(int32_t index, bool redraw)
{
    if (index < 0 || index >= GetCount())
        return;
    if (m_entries[index].copied)
        PoolFree(m_entries[index].data);
    m_entries.erase(m_entries.begin() + index);
    UpdateScroll(false);
    if (redraw)
        Invalidate(true, nullptr, true);
}

// Compares the pointer and not the contents, so a copied entry is found only by the pointer
// GetItem gives for it.
void ListBox::RemoveItem(const void* data, int32_t size, bool redraw)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].data == data && m_entries[i].size == size) {
            RemoveItemAt(static_cast<int32_t>(i), redraw);
            return;
        }
    }
}

void ListBox::GetItem(int32_t index, void*& data, int32_t& size) const
{
    if (index < 0 || index >= GetCount()) {
        data = nullptr;
        size = 0;
        return;
    }
    // For a copied entry this is the box's own block, valid only until the entry is removed.
    data = m_entries[index].data;
    size = m_entries[index].size;
}

bool ListBox::GetSelectedItem(void*& data, int32_t& size) const
{
    int32_t index = 0;
    if (!GetSelectedIndex(index)) {
        data = nullptr;
        size = 0;
        return false;
    }
    GetItem(index, data, size);
    return true;
}

// Gives the first selected entry; index is left untouched when there is none.
bool ListBox::GetSelectedIndex(int32_t& index) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].selected) {
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

bool ListBox::IsSelected(int32_t index) const
{
    return index >= 0 && index < GetCount() && m_entries[index].selected;
}

// Leaves the other entries as they are; SelectOnly is the way to a single selection.
void ListBox::SetSelected(int32_t index, bool selected, bool redraw)
{
    if (index < 0 || index >= GetCount())
        return;
    bool changed = m_entries[index].selected != selected;
    m_entries[index].selected = selected;
    if (redraw && changed)
        Invalidate(true, nullptr, true);
}

void ListBox::SetAllSelected(bool selected, bool redraw)
{
    bool changed = false;
    for (ListEntry& entry : m_entries) {
        changed |= entry.selected != selected;
        entry.selected = selected;
    }
    if (redraw && changed)
        Invalidate(true, nullptr, true);
}

int32_t ListBox::TopRow() const
{
    return m_arrows ? m_arrows->GetValue() : 0;
}

// Counts whole rows only: a height of 100 with rows of 30 gives 3.
int32_t ListBox::VisibleRows() const
{
    return m_listRect.Height() / m_rowHeight;
}

void ListBox::ScrollToSelection(bool redraw)
{
    int32_t selected = 0;
    if (!m_arrows || !GetSelectedIndex(selected))
        return;
    const int32_t top = TopRow();
    int32_t newTop = top;
    // Scrolls no further than needed. With top 2 and 5 visible rows the last is 6, so selecting 8
    // moves the top to 4, and selecting 1 moves it to 1.
    const int32_t last = top + VisibleRows() - 1;
    if (selected < top)
        newTop = selected;
    else if (selected > last)
        newTop = std::min(top + (selected - last), m_arrows->GetMaximum());
    if (newTop == top)
        return;
    m_arrows->SetValue(newTop);
    if (redraw)
        Invalidate(true, nullptr, true);
}

void ListBox::AttachScrollArrows()
{
    ScrollArrows* arrows = m_arrows.get();
    if (!arrows)
        return;
    // The arrows are registered on their own, since HitTest leaves their area out of the box.
    if (EventManager* manager = CurrentManager())
        manager->Register(arrows);
    arrows->ChangeMinimum(0);
    arrows->ChangeMaximum(0);
    arrows->SetValue(0);
    const int32_t range = arrows->GetMaximum() - arrows->GetMinimum();
    arrows->SetPage(std::max(1, std::min(VisibleRows(), range)));
    arrows->SetValue(arrows->GetValue());
    arrows->LayoutThumb();
    // Their commands now come to this box's HandleEvent, which redraws the rows.
    arrows->SetOwner(this);
    arrows->commandWhileDragging = true;

    // Only the arrows' bounds move: the area where they take the mouse and where the
    // rows stop; their pictures stay where their animations put them.
    const Rect own = GetBounds();
    Rect bounds = arrows->GetBounds();
    bounds.bottom = static_cast<int16_t>(bounds.top + own.Height());
    // The qualified calls run Drawable's versions, whatever the arrows override.
    arrows->Drawable::SetBounds(bounds);
    arrows->Drawable::MoveTo(static_cast<int16_t>(own.right - bounds.Width()), own.top);
    Rect united;
    UnionRects(m_listRect, arrows->GetBounds(), united);
    m_bounds = united;
    arrows->SetAnimator(GetAnimator());
}

void ListBox::UpdateScroll(bool redraw)
{
    if (!m_arrows)
        return;
    // The maximum is changed first because the page may not exceed the range. With 5 visible rows
    // a range of 20 gives a page of 5 and a range of 3 gives 3; an empty list still gets 1.
    const int32_t rows = m_entries.empty() ? 1 : VisibleRows();
    m_arrows->ChangeMaximum(GetCount());
    const int32_t range = m_arrows->GetMaximum() - m_arrows->GetMinimum();
    m_arrows->SetPage(std::max(1, std::min(rows, range)));
    m_arrows->SetValue(m_arrows->GetValue());
    m_arrows->LayoutThumb();
    if (redraw)
        Invalidate(true, nullptr, true);
}

void ListBox::SetAnimator(Animator* animator)
{
    ControlBase::SetAnimator(animator);
    // Arrows made later get the animator in AttachScrollArrows.
    if (m_arrows)
        m_arrows->SetAnimator(animator);
}

Rect ListBox::RowsRect() const
{
    Rect rows = m_listRect;
    // The rows end where the arrows begin, so a click or a drawn row does not reach under them.
    if (m_arrows)
        rows.right = std::min(rows.right, m_arrows->GetBounds().left);
    return rows;
}

void ListBox::Draw(const DrawTarget& target, const Rect& clip)
{
    EnsureScrollArrows();
    PaletteTable* table = GetAppPaletteTable();
    if (table)
        table->Select(PaletteSlot());
    const Rect rows = RowsRect();
    Rect row(rows.left, rows.top, rows.right, static_cast<int16_t>(rows.top + m_rowHeight));
    const int32_t visible = VisibleRows();
    int32_t index = TopRow();
    for (int32_t r = 0; r < visible; ++r, ++index) {
        // Rows past the last entry are drawn too, with a null entry, which DrawItem must accept.
        DrawItem(target, clip, row, index < GetCount() ? &m_entries[index] : nullptr);
        row.Offset(0, static_cast<int16_t>(m_rowHeight));
    }
    if (m_arrows)
        m_arrows->DrawClipped(target, &clip, false);
    // Slot 0 is selected again so that this box's slot does not carry over to what is drawn next.
    if (table)
        table->Select(0);
}

bool ListBox::HitTest(Point point)
{
    return HideCount() == 0 && PointInRect(point, RowsRect());
}

// With the list's top at 100, rows of 20 and top row 3, a y of 145 gives 45 / 20 = 2, plus 3 = 5.
// The result can lie past the last entry, so callers check it against the count.
int32_t ListBox::RowAt(Point point) const
{
    return (point.y - m_listRect.top) / m_rowHeight + TopRow();
}

void ListBox::SelectOnly(int32_t index)
{
    // Clearing without a redraw is enough: the flag set next then counts as changed, and its
    // redraw covers both rows.
    SetAllSelected(false, false);
    SetSelected(index, true, true);
}

void ListBox::Send(int32_t type, int32_t index)
{
    Command().type = type;
    Command().param2 = index;
    SendCommand();
}

bool ListBox::MouseDown(Point point, int16_t, uint16_t, int16_t clickCount)
{
    if (m_entries.empty())
        return false;
    const int32_t index = RowAt(point);
    if (index >= GetCount())
        return false;
    // A click on the selected row sends no new selection, so the second click of a double click
    // sends only kMsgListDoubleClick.
    if (!IsSelected(index)) {
        SelectOnly(index);
        Send(kMsgListSelection, index);
    }
    if (clickCount == 2)
        Send(kMsgListDoubleClick, index);
    else
        EnableTracking();
    return true;
}

void ListBox::MouseTrack(Point point)
{
    // Division rounds toward zero, so a point just above the list would otherwise count as the top
    // row.
    if (point.y < m_listRect.top)
        return;
    // Below the box the row number keeps growing, so dragging there selects entries out of view
    // and ScrollToSelection brings them in.
    const int32_t index = RowAt(point);
    if (index >= GetCount() || IsSelected(index))
        return;
    SelectOnly(index);
    Command().type = kMsgListSelection;
    Command().param2 = index;
    ScrollToSelection(true);
    // Sent last, so the owner finds the list already selected and scrolled.
    SendCommand();
}

void ListBox::MouseUp(Point)
{
    // A double click does not turn tracking on, so its release must not turn it off a second time.
    if (TrackingOffCount() == 0)
        DisableTracking();
}

bool ListBox::KeyDown(int16_t key, uint16_t modifiers)
{
    // Other keys, and every key while the list is empty, go to the arrows if there are any.
    if (m_entries.empty() || (key != kKeyDown && key != kKeyUp))
        return m_arrows ? m_arrows->KeyDown(key, modifiers) : false;
    int32_t selected = 0;
    const bool hasSelection = GetSelectedIndex(selected);
    const int32_t last = GetCount() - 1;
    int32_t next = 0;
    // Without a selection Down starts at the first entry and Up at the last. At either end the key
    // is taken but nothing changes and no command is sent; the selection does not wrap.
    if (key == kKeyDown) {
        if (!hasSelection)
            next = 0;
        else if (selected == last)
            return true;
        else
            next = selected + 1;
    } else {
        if (!hasSelection)
            next = last;
        else if (selected == 0)
            return true;
        else
            next = selected - 1;
    }
    if (hasSelection)
        SetSelected(selected, false, false);
    SetSelected(next, true, true);
    Command().type = kMsgListSelection;
    Command().param2 = next;
    ScrollToSelection(true);
    SendCommand();
    return true;
}

bool ListBox::HandleEvent(const EventMessage& message)
{
    // The arrows must carry this box's id plus 1 to be recognised here. A redraw is enough, since
    // Draw reads the new top row from them.
    if (message.type == kMsgControlCommand && static_cast<int32_t>(message.param1) == Id() + 1) {
        Invalidate(true, nullptr, true);
        return true;
    }
    return false;
}
