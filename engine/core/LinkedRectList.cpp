/*
 * Copies a rectangle into a new node at the tail.
 */
#include "engine/core/LinkedRectList.h"

LLRectObj* LinkedRectList::Add(const Rect& rect)
{
    return LinkNode(new LLRectObj(rect), nullptr);
}
