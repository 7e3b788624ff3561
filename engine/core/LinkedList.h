#pragma once

#include "engine/core/NodeList.h"

#include <cstdint>

class LinkedList;
class Iterator;

// A node of LinkedList: the item it holds (may be null) and its neighbours. Deleting a
// node never deletes its item; an owning list does that.
class LLObj : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LLObj:";
    const char* ClassPath() const override { return kClassPath; }

    Obj* Item() const { return m_item; }
    LLObj* Prev() const { return m_prev; }
    LLObj* Next() const { return m_next; }

private:
    friend class LinkedList;
    friend struct ListLinks<LLObj>;
    explicit LLObj(Obj* item) : m_item(item) {}

    Obj* m_item;
    LLObj* m_prev = nullptr;
    LLObj* m_next = nullptr;
};

// The engine's list of objects. An owning list deletes an item whenever its node is
// removed, and when the list is cleared or destroyed.
class LinkedList : public NodeList<LinkedList, LLObj, Iterator, int16_t> {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedList:";
    const char* ClassPath() const override { return kClassPath; }

    // True while `existing` is to stay before `added`.
    using OrderFunction = bool (*)(Obj* existing, Obj* added);

    explicit LinkedList(bool ownsItems = false) : m_ownsItems(ownsItems) {}
    ~LinkedList() override { Clear(); }

    LLObj* Append(Obj* item);
    LLObj* Prepend(Obj* item);
    // Before the iterator's node; at the tail when the iterator is past the end.
    LLObj* InsertBefore(const Iterator& at, Obj* item);
    // Searches by identity from the head; on success the iterator (if given) is set
    // to the node, otherwise it is left untouched.
    bool Find(const Obj* item, Iterator* at = nullptr) const;
    void Remove(Obj* item);
    // Deletes the node, and its item when the list owns its items.
    void Unlink(LLObj* node);
    // Stable insertion sort by the order function.
    void Sort(OrderFunction order);

    bool IsEmpty() const { return m_links.head == nullptr; }
    bool OwnsItems() const { return m_ownsItems; }

protected:
    LLObj* LinkNew(Obj* item, LLObj* before);

private:
    bool m_ownsItems;
};

// A list kept in the order of its order function.
class LinkedOrderedList : public LinkedList {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedList::LinkedOrderedList:";
    const char* ClassPath() const override { return kClassPath; }

    LinkedOrderedList(bool ownsItems, OrderFunction order) : LinkedList(ownsItems), m_order(order) {}

    // Walks from the head while the order function keeps the existing item first; an
    // order that answers true for equal keys puts the new item behind its equals.
    LLObj* Insert(Obj* item);
    // Moves the iterator's node to its place after its item's key changed. The
    // iterator stays on the moved node.
    void Reposition(Iterator& at);

private:
    LLObj* FindPlace(Obj* item) const;

    OrderFunction m_order;
};

// Walks a LinkedList; a null current node means past the end.
class Iterator : public NodeIterator<LinkedList, LLObj> {
public:
    static constexpr char kClassPath[] = ":Obj::Iterator:";
    const char* ClassPath() const override { return kClassPath; }

    explicit Iterator(LinkedList& list) : NodeIterator(list) {}

    Obj* Item() const { return m_current ? m_current->Item() : nullptr; }
    template <class T>
    T* ItemAs() const { return static_cast<T*>(Item()); }
    LinkedList& List() const { return *m_list; }
};
