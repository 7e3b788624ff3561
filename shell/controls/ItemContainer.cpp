/*
 * Builds a set of drawables from a layout text and then handles them as one drawable. Both
 * constructors go through Parse, which reads the container's rectangle and then one line per item;
 * each creator takes its own arguments from the same tokenizer, so the reads must follow the text
 * exactly. The entries it appends to m_items are what the other methods walk. The top-left of
 * m_bounds is the origin for item positions: Parse and AddItem add it once, and SetBounds later
 * moves the items by the difference.
 */
#include "shell/controls/ItemContainer.h"

#include "engine/core/MissingResourceLog.h"
#include "engine/core/String.h"
#include "engine/core/Tokenizer.h"
#include "engine/core/TypeCode.h"
#include "shell/controls/ControlBase.h"
#include "shell/controls/ItemCreator.h"

#include <algorithm>

ItemContainer::ItemContainer(const char* layoutName, const Rect* rect, bool passPalette)
    : m_tokenizer(std::make_unique<Tokenizer>(MakeTypeCode(kItemType), layoutName)), m_passPalette(passPalette)
{
    Parse(rect, layoutName);
}

// A null text is given length 0, whatever length was passed.
ItemContainer::ItemContainer(const char* text, uint32_t length, const Rect* rect, bool passPalette)
    : m_tokenizer(std::make_unique<Tokenizer>(text, text ? length : 0)), m_passPalette(passPalette)
{
    Parse(rect, nullptr);
}

ItemContainer::~ItemContainer()
{
    // Members are destroyed in reverse order of declaration, which would take the tokenizer before
    // the items. Clearing here deletes the items while the tokenizer still exists.
    m_items.Clear();
}

void ItemContainer::Parse(const Rect* rect, const char* layoutName)
{
    Tokenizer& tokenizer = *m_tokenizer;
    // A layout resource whose text stops short of its end is a fault of the pack.
    auto unreadable = [&](uint32_t from) {
        // An empty tokenizer is not reported, so a layout without text is kept apart from one
        // whose text breaks off.
        if (layoutName && tokenizer.Length() > 0)
            RecordUnreadableResource(MakeTypeCode(kItemType), layoutName, tokenizer.LineAt(from));
    };
    Rect bounds;
    // Read even when the caller gives a rectangle, because this moves the tokenizer on to the
    // first item line.
    if (tokenizer.ReadRect(bounds) != kNoError) {
        unreadable(0);
        return;
    }
    if (rect)
        bounds = *rect;
    SetBounds(bounds);
    // Taken after the caller's rectangle has replaced the layout's, so a caller can also ask for
    // growth with a right or bottom of 0.
    const bool growRight = bounds.right == 0;
    const bool growDown = bounds.bottom == 0;

    for (;;) {
        uint32_t id = 0;
        String name;
        Rect itemRect;
        const uint32_t lineStart = tokenizer.Position();
        const ErrorCode idRead = tokenizer.ReadUInt32(id);
        // Running out of text where an id should stand is the normal end; any other failure in the
        // line is recorded.
        if (idRead == kErrEndOfText)
            break;
        if (idRead != kNoError || tokenizer.ReadString(name) != kNoError || tokenizer.ReadRect(itemRect) != kNoError) {
            unreadable(lineStart);
            break;
        }
        // A right or bottom of 0 stays 0: {x, y, 0, 0} is a point, not a rectangle.
        itemRect.left = static_cast<int16_t>(itemRect.left + m_bounds.left);
        itemRect.top = static_cast<int16_t>(itemRect.top + m_bounds.top);
        // With the container's left at 100, an item's left 10 and right 30 become 110 and 130,
        // while a right of 0 stays 0.
        if (itemRect.right != 0)
            itemRect.right = static_cast<int16_t>(itemRect.right + m_bounds.left);
        if (itemRect.bottom != 0)
            itemRect.bottom = static_cast<int16_t>(itemRect.bottom + m_bounds.top);

        const ItemCreator* creator = FindItemCreator(name.CStr());
        // Only the creator knows how many arguments follow the rectangle, so a line with an
        // unknown name cannot be skipped and ends the list.
        if (!creator) {
            unreadable(lineStart);
            break;
        }
        Drawable* item = creator->Function()(id, &itemRect, tokenizer);
        if (!item)
            continue;
        m_items.Append(new ItemEntry(item, id, creator->IsControl()));
        // Asked of the finished item, since itemRect may still have a right or bottom of 0.
        const Rect& itemBounds = item->GetBounds();
        if (growRight)
            m_bounds.right = std::max(m_bounds.right, itemBounds.right);
        if (growDown)
            m_bounds.bottom = std::max(m_bounds.bottom, itemBounds.bottom);
    }
    if (growRight || growDown)
        SetBounds(m_bounds);
}

void ItemContainer::SetBounds(const Rect& bounds)
{
    // The shift must be worked out before m_bounds is overwritten: a left going from 100 to 120
    // moves each item by 20. A change of size alone leaves the items where they are.
    const auto dx = static_cast<int16_t>(bounds.left - m_bounds.left);
    const auto dy = static_cast<int16_t>(bounds.top - m_bounds.top);
    m_bounds = bounds;
    if (dx == 0 && dy == 0)
        return;
    for (Iterator it(m_items); it.More(); it.Next()) {
        Drawable* item = it.ItemAs<ItemEntry>()->Item();
        Rect moved = item->GetBounds();
        moved.Offset(dx, dy);
        item->SetBounds(moved);
    }
}

void ItemContainer::Offset(int16_t dx, int16_t dy)
{
    Rect moved = m_bounds;
    moved.Offset(dx, dy);
    SetBounds(moved);
}

void ItemContainer::MoveTo(int16_t x, int16_t y)
{
    Offset(static_cast<int16_t>(x - m_bounds.left), static_cast<int16_t>(y - m_bounds.top));
}

void ItemContainer::Hide(uint8_t all)
{
    ++m_hideCount;
    for (Iterator it(m_items); it.More(); it.Next())
        it.ItemAs<ItemEntry>()->Item()->Hide(all);
}

// Show(false) takes back one Hide, so after two calls of Hide the count is still 1; Show(true)
// drops the count to 0 at once. The items get the same call and keep their own counts.
void ItemContainer::Show(bool all)
{
    if (all)
        m_hideCount = 0;
    else
        --m_hideCount;
    for (Iterator it(m_items); it.More(); it.Next())
        it.ItemAs<ItemEntry>()->Item()->Show(all);
}

// The slot is stored in either case, but without m_passPalette the items keep the slots they have.
void ItemContainer::SetPaletteSlot(int32_t slot)
{
    m_paletteSlot = slot;
    if (!m_passPalette)
        return;
    for (Iterator it(m_items); it.More(); it.Next())
        it.ItemAs<ItemEntry>()->Item()->SetPaletteSlot(slot);
}

void ItemContainer::Draw(const DrawTarget& target, const Rect& clip)
{
    for (Iterator it(m_items); it.More(); it.Next())
        it.ItemAs<ItemEntry>()->Item()->DrawClipped(target, &clip, false);
}

Drawable* ItemContainer::FindItem(uint32_t id) const
{
    for (Iterator it(const_cast<LinkedList&>(m_items)); it.More(); it.Next()) {
        auto* entry = it.ItemAs<ItemEntry>();
        if (entry->Id() == id)
            return entry->Item();
    }
    return nullptr;
}

// The item comes with a position relative to the container. The container's bounds do not grow to
// take it in.
void ItemContainer::AddItem(Drawable* item, uint32_t id, bool control)
{
    if (!item)
        return;
    item->Offset(m_bounds.left, m_bounds.top);
    m_items.Append(new ItemEntry(item, id, control));
}

void ItemContainer::SetItemsAnimator(Animator* animator)
{
    for (Iterator it(m_items); it.More(); it.Next()) {
        auto* entry = it.ItemAs<ItemEntry>();
        if (!entry->IsControl())
            continue;
        // The control flag is only what the creator or the caller of AddItem declared, so the cast
        // confirms the type before the animator is handed over.
        if (auto* control = dynamic_cast<ControlBase*>(entry->Item()))
            control->SetAnimator(animator);
    }
}

std::unique_ptr<Iterator> ItemContainer::NewIterator()
{
    return std::make_unique<Iterator>(m_items);
}
