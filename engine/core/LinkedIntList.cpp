#include "engine/core/LinkedIntList.h"

LLIntObj* LinkedIntList::LinkNew(int32_t value, LLIntObj* before)
{
    LLIntObj* node = new LLIntObj(value);
    m_links.LinkBefore(node, before);
    ++m_count;
    return node;
}

LLIntObj* LinkedIntList::InsertBefore(const IntIterator& at, int32_t value)
{
    return LinkNew(value, at.Current());
}

void LinkedIntList::RemoveAt(IntIterator& at)
{
    if (at.Current())
        Unlink(at.Current());
}

void LinkedIntList::Unlink(LLIntObj* node)
{
    m_links.Detach(node);
    --m_count;
    delete node;
}

void LinkedIntList::Clear()
{
    while (m_links.head)
        Unlink(m_links.head);
}

LLIntObj* LinkedIntOrderedList::Insert(int32_t value)
{
    LLIntObj* node = Head();
    while (node && m_order(node->ValuePtr(), &value))
        node = node->Next();
    return LinkNew(value, node);
}

bool IntIterator::RemoveAndAdvance()
{
    if (!m_current)
        return false;
    LLIntObj* next = m_current->Next();
    m_list->Unlink(m_current);
    m_current = next;
    return true;
}
