#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/ListLinks.h"
#include "engine/core/Obj.h"

#include <cstdint>

class LinkedRectList;
class RectIterator;

class LLRectObj : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LLRectObj:";
    const char* ClassPath() const override { return kClassPath; }

    const Rect& GetRect() const { return m_rect; }
    Rect& GetRect() { return m_rect; }
    LLRectObj* Prev() const { return m_prev; }
    LLRectObj* Next() const { return m_next; }

private:
    friend class LinkedRectList;
    friend struct ListLinks<LLRectObj>;
    explicit LLRectObj(const Rect& rect) : m_rect(rect) {}

    Rect m_rect;
    LLRectObj* m_prev = nullptr;
    LLRectObj* m_next = nullptr;
};

// A list of rectangle copies: the dirty rectangles of the drawing engine.
class LinkedRectList : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedRectList:";
    const char* ClassPath() const override { return kClassPath; }

    LinkedRectList() = default;
    ~LinkedRectList() override { Clear(); }
    LinkedRectList(const LinkedRectList&) = delete;
    LinkedRectList& operator=(const LinkedRectList&) = delete;

    LLRectObj* Add(const Rect& rect);
    void RemoveAt(RectIterator& at);
    void Unlink(LLRectObj* node);
    void Clear();

    int32_t Count() const { return m_count; }
    LLRectObj* Head() const { return m_links.head; }
    LLRectObj* Tail() const { return m_links.tail; }

private:
    int32_t m_count = 0;
    ListLinks<LLRectObj> m_links;
};

class RectIterator : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::RectIterator:";
    const char* ClassPath() const override { return kClassPath; }

    explicit RectIterator(LinkedRectList& list) : m_list(&list), m_current(list.Head()) {}

    bool More() const { return m_current != nullptr; }
    LLRectObj* Current() const { return m_current; }
    const Rect& GetRect() const { return m_current->GetRect(); }
    void Next() { m_current = m_current ? m_current->Next() : nullptr; }
    void Prev() { m_current = m_current ? m_current->Prev() : nullptr; }
    void Reset() { m_current = m_list->Head(); }
    void SetCurrent(LLRectObj* node) { m_current = node; }
    bool RemoveAndAdvance();

private:
    LinkedRectList* m_list;
    LLRectObj* m_current;
};
