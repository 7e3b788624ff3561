#pragma once

#include "engine/core/ListLinks.h"
#include "engine/core/Obj.h"

// What the engine's list classes share over their node types: the chain, the count,
// and removal node by node. List is the list class itself; its Unlink decides what goes
// with a node, and Clear and RemoveAt go through it (LinkedList's may delete the
// node's item too). Each list creates its own nodes and clears itself in its
// destructor, while its Unlink still stands.
template <class List, class Node, class Iter, class CountType>
class NodeList : public Obj {
public:
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    // Deletes the node.
    void Unlink(Node* node)
    {
        Detach(node);
        delete node;
    }
    // Removes the iterator's node; move the iterator on before using it again.
    void RemoveAt(Iter& at)
    {
        if (at.Current())
            Self().Unlink(at.Current());
    }
    void Clear()
    {
        while (m_links.head)
            Self().Unlink(m_links.head);
    }

    CountType Count() const { return m_count; }
    Node* Head() const { return m_links.head; }
    Node* Tail() const { return m_links.tail; }

protected:
    NodeList() = default;
    ~NodeList() override = default;

    // Links the node before `before` (at the tail when null) and counts it.
    Node* LinkNode(Node* node, Node* before)
    {
        m_links.LinkBefore(node, before);
        ++m_count;
        return node;
    }
    void Detach(Node* node)
    {
        m_links.Detach(node);
        --m_count;
    }

    ListLinks<Node> m_links;

private:
    List& Self() { return static_cast<List&>(*this); }

    CountType m_count = 0;
};

// The walk over a NodeList shared by the iterator classes; a null current node means
// past the end.
template <class List, class Node>
class NodeIterator : public Obj {
public:
    bool More() const { return m_current != nullptr; }
    Node* Current() const { return m_current; }
    void Next() { m_current = m_current ? m_current->Next() : nullptr; }
    void Prev() { m_current = m_current ? m_current->Prev() : nullptr; }
    void Reset() { m_current = m_list->Head(); }
    void SetCurrent(Node* node) { m_current = node; }

    // Removes the current node and moves to the next; false when there is none.
    bool RemoveAndAdvance()
    {
        if (!m_current)
            return false;
        Node* next = m_current->Next();
        m_list->Unlink(m_current);
        m_current = next;
        return true;
    }

protected:
    explicit NodeIterator(List& list) : m_list(&list), m_current(list.Head()) {}

    List* m_list;
    Node* m_current;
};
