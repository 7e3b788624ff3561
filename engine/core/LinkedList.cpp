/*
 * Links, finds, removes and sorts nodes that point to objects. Insertions go through LinkNew,
 * where a null neighbour means the tail, and removals through Unlink, which also deletes the item
 * in an owning list. The ordered variant picks the neighbour with FindPlace.
 */
#include "engine/core/LinkedList.h"

LLObj* LinkedList::LinkNew(Obj* item, LLObj* before)
{
    return LinkNode(new LLObj(item), before);
}

LLObj* LinkedList::Append(Obj* item)
{
    return LinkNew(item, nullptr);
}

LLObj* LinkedList::Prepend(Obj* item)
{
    return LinkNew(item, m_links.head);
}

LLObj* LinkedList::InsertBefore(const Iterator& at, Obj* item)
{
    return LinkNew(item, at.Current());
}

bool LinkedList::Find(const Obj* item, Iterator* at) const
{
    for (LLObj* node = m_links.head; node; node = node->m_next) {
        if (node->m_item == item) {
            if (at)
                at->SetCurrent(node);
            return true;
        }
    }
    return false;
}

void LinkedList::Remove(Obj* item)
{
    if (!item)
        return;
    for (LLObj* node = m_links.head; node; node = node->m_next) {
        if (node->m_item == item) {
            Unlink(node);
            // The node is gone after Unlink, so the loop must not step on from it. Later nodes
            // with the same item stay.
            return;
        }
    }
}

void LinkedList::Unlink(LLObj* node)
{
    // Detached before the item goes, so an item whose destructor touches this list
    // finds it consistent.
    Detach(node);
    Obj* item = node->m_item;
    delete node;
    if (m_ownsItems)
        delete item;
}

void LinkedList::Sort(OrderFunction order)
{
    if (Count() < 2)
        return;
    LLObj* current = m_links.head;
    while (current != m_links.tail) {
        LLObj* next = current->m_next;
        // With ascending numbers 3, 1, 2, the 1 moves before 3, then the 2 moves between them.
        // current stays on 3, which is now the tail, and the loop ends. Equal items keep their
        // order if the function answers false for them.
        if (order(next->m_item, current->m_item)) {
            m_links.Detach(next);
            LLObj* place = m_links.head;
            while (place && !order(next->m_item, place->m_item))
                place = place->m_next;
            m_links.LinkBefore(next, place);
        } else {
            current = next;
        }
    }
}

LLObj* LinkedOrderedList::FindPlace(Obj* item) const
{
    LLObj* node = Head();
    // A null item ends the walk, so the order function never gets a null existing item.
    while (node && node->Item() && m_order(node->Item(), item))
        node = node->Next();
    return node;
}

LLObj* LinkedOrderedList::Insert(Obj* item)
{
    return LinkNew(item, FindPlace(item));
}

void LinkedOrderedList::Reposition(Iterator& at)
{
    LLObj* node = at.Current();
    if (!node)
        return;
    // Taken out first, so the node is not compared with itself.
    Detach(node);
    LinkNode(node, FindPlace(node->Item()));
}
