#pragma once

#include "engine/core/ListLinks.h"
#include "engine/core/Obj.h"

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
class LinkedList : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LinkedList:";
    const char* ClassPath() const override { return kClassPath; }

    // True while `existing` is to stay before `added`.
    using OrderFunction = bool (*)(Obj* existing, Obj* added);

    explicit LinkedList(bool ownsItems = false) : m_ownsItems(ownsItems) {}
    ~LinkedList() override { Clear(); }
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    LLObj* Append(Obj* item);
    LLObj* Prepend(Obj* item);
    // Before the iterator's node; at the tail when the iterator is past the end.
    LLObj* InsertBefore(const Iterator& at, Obj* item);
    // Searches by identity from the head; on success the iterator (if given) is set
    // to the node, otherwise it is left untouched.
    bool Find(const Obj* item, Iterator* at = nullptr) const;
    void Remove(Obj* item);
    // Removes the iterator's node; move the iterator on before using it again.
    void RemoveAt(Iterator& at);
    void Unlink(LLObj* node);
    void Clear();
    // Stable insertion sort by the order function.
    void Sort(OrderFunction order);

    int16_t Count() const { return m_count; }
    bool IsEmpty() const { return m_links.head == nullptr; }
    LLObj* Head() const { return m_links.head; }
    LLObj* Tail() const { return m_links.tail; }
    bool OwnsItems() const { return m_ownsItems; }

protected:
    LLObj* LinkNew(Obj* item, LLObj* before);
    void Relink(LLObj* node, LLObj* before);
    void Detach(LLObj* node);

private:
    bool m_ownsItems;
    int16_t m_count = 0;
    ListLinks<LLObj> m_links;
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
class Iterator : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::Iterator:";
    const char* ClassPath() const override { return kClassPath; }

    explicit Iterator(LinkedList& list) : m_list(&list), m_current(list.Head()) {}

    bool More() const { return m_current != nullptr; }
    LLObj* Current() const { return m_current; }
    Obj* Item() const { return m_current ? m_current->Item() : nullptr; }
    template <class T>
    T* ItemAs() const { return static_cast<T*>(Item()); }

    void Next() { m_current = m_current ? m_current->Next() : nullptr; }
    void Prev() { m_current = m_current ? m_current->Prev() : nullptr; }
    void Reset() { m_current = m_list->Head(); }
    void SetCurrent(LLObj* node) { m_current = node; }
    LinkedList& List() const { return *m_list; }

    // Removes the current node and moves to the next; false when there is none.
    bool RemoveAndAdvance();

private:
    LinkedList* m_list;
    LLObj* m_current;
};
