#pragma once

// The doubly linked chain shared by the engine's list classes. Node types provide
// m_prev and m_next and befriend this template; the chain only links and unlinks,
// the lists own the nodes.
template <class Node>
struct ListLinks {
    Node* head = nullptr;
    Node* tail = nullptr;

    // Links the node before `before`, or at the tail when `before` is null.
    void LinkBefore(Node* node, Node* before)
    {
        node->m_next = before;
        node->m_prev = before ? before->m_prev : tail;
        if (node->m_prev)
            node->m_prev->m_next = node;
        else
            head = node;
        if (before)
            before->m_prev = node;
        else
            tail = node;
    }

    void LinkHead(Node* node) { LinkBefore(node, head); }
    void LinkTail(Node* node) { LinkBefore(node, nullptr); }

    void Detach(Node* node)
    {
        if (node->m_prev)
            node->m_prev->m_next = node->m_next;
        else
            head = node->m_next;
        if (node->m_next)
            node->m_next->m_prev = node->m_prev;
        else
            tail = node->m_prev;
        node->m_prev = node->m_next = nullptr;
    }
};
