/*
 * Holds 32-bit integers in a doubly linked list, with a variant that finds each inserted value's
 * place by an order function. Nodes are made in LinkNew, and the node list base links them.
 */
#pragma once

#include "engine/core/NodeList.h"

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
    // Private, so nodes come from LinkedIntList. Friendship is not inherited, so the ordered list
    // has to go through LinkNew.
    explicit LLIntObj(int32_t value) : m_value(value) {}

    int32_t m_value;
    LLIntObj* m_prev = nullptr;
    LLIntObj* m_next = nullptr;
};

// A list of signed 32-bit integers.
class LinkedIntList : public NodeList<LinkedIntList, LLIntObj, IntIterator, int16_t> {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedIntList:";
    const char* ClassPath() const override { return kClassPath; }

    LinkedIntList() = default;
    ~LinkedIntList() override { Clear(); }

    LLIntObj* Append(int32_t value) { return LinkNew(value, nullptr); }
    LLIntObj* InsertBefore(const IntIterator& at, int32_t value);

protected:
    LLIntObj* LinkNew(int32_t value, LLIntObj* before);
};

// Append and InsertBefore stay public here and do not consult the order, while Insert stops at the
// first node that fails it and so relies on a sorted list.
class LinkedIntOrderedList : public LinkedIntList {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedIntList::LinkedIntOrderedList:";
    const char* ClassPath() const override { return kClassPath; }

    // True while *existing is to stay before *added.
    using OrderFunction = bool (*)(const int32_t* existing, const int32_t* added);
    explicit LinkedIntOrderedList(OrderFunction order) : m_order(order) {}

    // With an order of "existing <= added", inserting 5 into 3, 5, 8 passes 3 and the old 5 and
    // links before 8. A strict "<" would put it before the old 5.
    LLIntObj* Insert(int32_t value);

private:
    OrderFunction m_order;
};

class IntIterator : public NodeIterator<LinkedIntList, LLIntObj> {
public:
    static constexpr char kClassPath[] = ":Obj::IntIterator:";
    const char* ClassPath() const override { return kClassPath; }

    explicit IntIterator(LinkedIntList& list) : NodeIterator(list) {}

    // Needs a current node; there is no null test here.
    int32_t Value() const { return m_current->Value(); }
};
