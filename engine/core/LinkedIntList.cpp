/*
 * Creates integer nodes and links them before a given node, at the tail, or where the order
 * function puts them.
 */
#include "engine/core/LinkedIntList.h"

LLIntObj* LinkedIntList::LinkNew(int32_t value, LLIntObj* before)
{
    return LinkNode(new LLIntObj(value), before);
}

LLIntObj* LinkedIntList::InsertBefore(const IntIterator& at, int32_t value)
{
    return LinkNew(value, at.Current());
}

LLIntObj* LinkedIntOrderedList::Insert(int32_t value)
{
    LLIntObj* node = Head();
    // Running off the end leaves node null, which LinkNew takes as the tail.
    while (node && m_order(node->ValuePtr(), &value))
        node = node->Next();
    return LinkNew(value, node);
}
