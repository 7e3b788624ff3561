/*
 * Keeps copies of rectangles in a doubly linked list, in the order they were added. LinkedRectList
 * creates the nodes and RectIterator reads the rectangle at its current node.
 */
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/NodeList.h"

#include <cstdint>

class LinkedRectList;
class RectIterator;

class LLRectObj : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LLRectObj:";
    const char* ClassPath() const override { return kClassPath; }

    const Rect& GetRect() const { return m_rect; }
    // Changes the list's own copy; the rectangle that was passed to Add is not affected.
    Rect& GetRect() { return m_rect; }
    LLRectObj* Prev() const { return m_prev; }
    LLRectObj* Next() const { return m_next; }

private:
    friend class LinkedRectList;
    friend struct ListLinks<LLRectObj>;
    // Private, so a node is made by the list, which links it straight away.
    explicit LLRectObj(const Rect& rect) : m_rect(rect) {}

    Rect m_rect;
    LLRectObj* m_prev = nullptr;
    LLRectObj* m_next = nullptr;
};

// A list of rectangle copies: the dirty rectangles of the drawing engine.
class LinkedRectList : public NodeList<LinkedRectList, LLRectObj, RectIterator, int32_t> {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedRectList:";
    const char* ClassPath() const override { return kClassPath; }

    LinkedRectList() = default;
    // Clears in the destructor body, before the base class part is destroyed.
    ~LinkedRectList() override { Clear(); }

    // At the tail.
    LLRectObj* Add(const Rect& rect);
};

class RectIterator : public NodeIterator<LinkedRectList, LLRectObj> {
public:
    static constexpr char kClassPath[] = ":Obj::RectIterator:";
    const char* ClassPath() const override { return kClassPath; }

    explicit RectIterator(LinkedRectList& list) : NodeIterator(list) {}

    // Needs a current node, and the reference is valid just as long as that node exists.
    const Rect& GetRect() const { return m_current->GetRect(); }
};
