#pragma once
// CMyList: the program's doubly linked list of element pointers. A list either owns its
// elements (mode 16: removing a node calls the free function, if one is set, with the element
// and then deletes the element) or only refers to them (mode 17). Header-only so that the core
// library can keep its records in it without linking the widget library.
#include <cstdint>
#include <new>

enum class ListMode : uint32_t { Owning = 16, Borrowing = 17 };

template <typename T>
class CMyList {
public:
    struct Node {
        T *element;
        Node *next;
        Node *prev;
    };
    using FreeFunction = void (*)(T *element);

    class Iterator {
    public:
        explicit Iterator(Node *node) : m_node(node) {}
        T *operator*() const { return m_node->element; }
        Iterator &operator++()
        {
            m_node = m_node->next;
            return *this;
        }
        bool operator==(const Iterator &other) const = default;

    private:
        Node *m_node;
    };

    explicit CMyList(ListMode mode, FreeFunction freeFunction = nullptr)
        : m_mode(mode), m_free(freeFunction)
    {
    }
    ~CMyList() { removeAll(); }
    CMyList(const CMyList &) = delete;
    CMyList &operator=(const CMyList &) = delete;

    ListMode mode() const { return m_mode; }
    uint32_t count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    Node *first() const { return m_first; }
    Node *last() const { return m_last; }
    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(nullptr); }

    // Appends the element at the end. False when no node could be allocated; the element is
    // then not taken into the list and stays the caller's.
    bool append(T *element)
    {
        Node *node = new (std::nothrow) Node{element, nullptr, m_last};
        if (!node)
            return false;
        if (m_last)
            m_last->next = node;
        else
            m_first = node;
        m_last = node;
        ++m_count;
        return true;
    }

    // Appends a copy of value that the list owns (for owning lists). False when memory runs out;
    // the list is then unchanged.
    bool appendCopy(const T &value)
    {
        T *copy = new (std::nothrow) T(value);
        if (!copy)
            return false;
        if (append(copy))
            return true;
        delete copy;
        return false;
    }

    // Unlinks the node; an owning list releases its element.
    void remove(Node *node)
    {
        if (!node)
            return;
        (node->prev ? node->prev->next : m_first) = node->next;
        (node->next ? node->next->prev : m_last) = node->prev;
        --m_count;
        release(node->element);
        delete node;
    }

    void removeAll()
    {
        while (m_first)
            remove(m_first);
    }

    // The first node, walking from the first, whose element satisfies the predicate.
    template <typename Predicate>
    Node *findNode(Predicate matches) const
    {
        for (Node *node = m_first; node; node = node->next) {
            if (matches(node->element))
                return node;
        }
        return nullptr;
    }

    // The element at a 0-based position, or none.
    T *at(uint32_t position) const
    {
        Node *node = m_first;
        for (uint32_t i = 0; node && i < position; ++i)
            node = node->next;
        return node ? node->element : nullptr;
    }

private:
    void release(T *element)
    {
        if (m_mode != ListMode::Owning)
            return;
        if (m_free)
            m_free(element);
        delete element;
    }

    ListMode m_mode;
    uint32_t m_count = 0;
    FreeFunction m_free;
    Node *m_first = nullptr;
    Node *m_last = nullptr;
};
