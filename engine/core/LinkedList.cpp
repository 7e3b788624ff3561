#include "engine/core/LinkedList.h"

LLObj* LinkedList::LinkNew(Obj* item, LLObj* before)
{
    LLObj* node = new LLObj(item);
    m_links.LinkBefore(node, before);
    ++m_count;
    return node;
}

void LinkedList::Relink(LLObj* node, LLObj* before)
{
    m_links.LinkBefore(node, before);
    ++m_count;
}

void LinkedList::Detach(LLObj* node)
{
    m_links.Detach(node);
    --m_count;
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
            return;
        }
    }
}

void LinkedList::RemoveAt(Iterator& at)
{
    if (at.Current())
        Unlink(at.Current());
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

void LinkedList::Clear()
{
    while (m_links.head)
        Unlink(m_links.head);
}

void LinkedList::Sort(OrderFunction order)
{
    if (m_count < 2)
        return;
    LLObj* current = m_links.head;
    while (current != m_links.tail) {
        LLObj* next = current->m_next;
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
    Detach(node);
    Relink(node, FindPlace(node->Item()));
}

bool Iterator::RemoveAndAdvance()
{
    if (!m_current)
        return false;
    LLObj* next = m_current->Next();
    m_list->Unlink(m_current);
    m_current = next;
    return true;
}
