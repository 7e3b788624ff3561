#pragma once

#include "engine/core/ListLinks.h"
#include "engine/core/Obj.h"

#include <cstdint>

class LinkedIntList;
class IntIterator;

class LLIntObj : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LLIntObj:";
    const char* ClassPath() const override { return kClassPath; }

    int32_t Value() const { return m_value; }
    int32_t* ValuePtr() { return &m_value; }
    LLIntObj* Prev() const { return m_prev; }
    LLIntObj* Next() const { return m_next; }

private:
    friend class LinkedIntList;
    friend struct ListLinks<LLIntObj>;
    explicit LLIntObj(int32_t value) : m_value(value) {}

    int32_t m_value;
    LLIntObj* m_prev = nullptr;
    LLIntObj* m_next = nullptr;
};

// A list of signed 32-bit integers.
class LinkedIntList : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedIntList:";
    const char* ClassPath() const override { return kClassPath; }

    LinkedIntList() = default;
    ~LinkedIntList() override { Clear(); }
    LinkedIntList(const LinkedIntList&) = delete;
    LinkedIntList& operator=(const LinkedIntList&) = delete;

    LLIntObj* Append(int32_t value) { return LinkNew(value, nullptr); }
    LLIntObj* InsertBefore(const IntIterator& at, int32_t value);
    void RemoveAt(IntIterator& at);
    void Unlink(LLIntObj* node);
    void Clear();

    int16_t Count() const { return m_count; }
    LLIntObj* Head() const { return m_links.head; }
    LLIntObj* Tail() const { return m_links.tail; }

protected:
    LLIntObj* LinkNew(int32_t value, LLIntObj* before);

private:
    int16_t m_count = 0;
    ListLinks<LLIntObj> m_links;
};

class LinkedIntOrderedList : public LinkedIntList {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedIntList::LinkedIntOrderedList:";
    const char* ClassPath() const override { return kClassPath; }

    // True while *existing is to stay before *added.
    using OrderFunction = bool (*)(const int32_t* existing, const int32_t* added);
    explicit LinkedIntOrderedList(OrderFunction order) : m_order(order) {}

    LLIntObj* Insert(int32_t value);

private:
    OrderFunction m_order;
};

class IntIterator : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::IntIterator:";
    const char* ClassPath() const override { return kClassPath; }

    explicit IntIterator(LinkedIntList& list) : m_list(&list), m_current(list.Head()) {}

    bool More() const { return m_current != nullptr; }
    LLIntObj* Current() const { return m_current; }
    int32_t Value() const { return m_current->Value(); }
    void Next() { m_current = m_current ? m_current->Next() : nullptr; }
    void Prev() { m_current = m_current ? m_current->Prev() : nullptr; }
    void Reset() { m_current = m_list->Head(); }
    void SetCurrent(LLIntObj* node) { m_current = node; }
    bool RemoveAndAdvance();

private:
    LinkedIntList* m_list;
    LLIntObj* m_current;
};
