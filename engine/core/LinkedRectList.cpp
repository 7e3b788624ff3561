#include "engine/core/LinkedRectList.h"

LLRectObj* LinkedRectList::Add(const Rect& rect)
{
    LLRectObj* node = new LLRectObj(rect);
    m_links.LinkTail(node);
    ++m_count;
    return node;
}

void LinkedRectList::RemoveAt(RectIterator& at)
{
    if (at.Current())
        Unlink(at.Current());
}

void LinkedRectList::Unlink(LLRectObj* node)
{
    m_links.Detach(node);
    --m_count;
    delete node;
}

void LinkedRectList::Clear()
{
    while (m_links.head)
        Unlink(m_links.head);
}

bool RectIterator::RemoveAndAdvance()
{
    if (!m_current)
        return false;
    LLRectObj* next = m_current->Next();
    m_list->Unlink(m_current);
    m_current = next;
    return true;
}
