#pragma once

#include "shell/controls/ControlBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class ScrollArrows;

// One item of a list box: the data, borrowed or a pool copy the list owns.
struct ListEntry {
    void* data = nullptr;
    int32_t size = 0;
    bool copied = false;
    bool selected = false;
};

// A scrolling list of opaque items kept in the order of CompareItems (equal items in
// the order they came), drawn a row at a time by DrawItem. A click selects an item
// (message 101 with its index), a double-click sends 100 too; a drag moves the
// selection; Up and Down move it by one and scroll it into view. The scroll arrows
// beside the rows are a control of their own that a subclass makes; their value is
// the index of the top row.
class ListBox : public ControlBase {
public:
    ListBox(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder, int32_t rowHeight);
    // Frees the copies, then the scroll arrows.
    ~ListBox() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void SetAnimator(Animator* animator) override;

    // Answers the index where it was put.
    virtual int32_t AddItem(void* data, int32_t size, bool copy, bool redraw);
    virtual void RemoveItemAt(int32_t index, bool redraw);
    // The first item of that data pointer and size.
    virtual void RemoveItem(const void* data, int32_t size, bool redraw);
    // Null and 0 when there is no such item.
    virtual void GetItem(int32_t index, void*& data, int32_t& size) const;
    virtual bool GetSelectedItem(void*& data, int32_t& size) const;
    virtual bool GetSelectedIndex(int32_t& index) const;
    virtual bool IsSelected(int32_t index) const;
    virtual void SetSelected(int32_t index, bool selected, bool redraw);
    virtual void SetAllSelected(bool selected, bool redraw);
    virtual void ScrollToSelection(bool redraw);
    virtual int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    // Draws one row; entry is null for an empty row.
    virtual void DrawItem(const DrawTarget&, const Rect& /*clip*/, const Rect& /*row*/, const ListEntry* /*entry*/) {}
    // Below 0 puts the added item before the existing one.
    virtual int32_t CompareItems(const ListEntry& /*added*/, const ListEntry& /*existing*/) { return 0; }
    virtual std::unique_ptr<ScrollArrows> CreateScrollArrows() { return nullptr; }
    virtual void AttachScrollArrows();
    virtual void UpdateScroll(bool redraw);

    // The scroll arrows' commands redraw the list.
    bool HandleEvent(const EventMessage& message) override;
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    // The rows, without the scroll arrows.
    bool HitTest(Point point) override;
    using ControlBase::HitTest;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point point) override;
    void MouseTrack(Point point) override;

    int32_t TopRow() const;
    // Rows that fit in the list rectangle.
    int32_t VisibleRows() const;
    int32_t RowHeight() const { return m_rowHeight; }
    const Rect& ListRect() const { return m_listRect; }
    ScrollArrows* GetScrollArrows() const { return m_arrows.get(); }

protected:
    void EnsureScrollArrows();

private:
    // The rows' area: the list rectangle up to the scroll arrows.
    Rect RowsRect() const;
    int32_t RowAt(Point point) const;
    void SelectOnly(int32_t index);
    void Send(int32_t type, int32_t index);

    int32_t m_rowHeight;
    std::unique_ptr<ScrollArrows> m_arrows;
    Rect m_listRect;
    std::vector<ListEntry> m_entries;
};
