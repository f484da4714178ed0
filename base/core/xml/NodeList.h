#pragma once

#include "base/core/xml/NodeDeleter.h"

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace AdvXMLParser {

// The children or attributes of a node: an exact-size array that a parsed
// document made in its arena (borrowed), or an array of its own once the
// list is changed. Items behave like owning pointers (get, *, ->).
template <typename T>
class NodeList {
public:
    using value_type = std::unique_ptr<T, NodeDeleter>;
    using const_iterator = const value_type*;
    using iterator = const_iterator;
    using size_type = size_t;

    NodeList() = default;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    ~NodeList() { release(); }

    const_iterator begin() const { return m_items; }
    const_iterator end() const { return m_items + m_size; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const value_type& operator[](size_t index) const { return m_items[index]; }
    const value_type& front() const { return m_items[0]; }
    const value_type& back() const { return m_items[m_size - 1]; }
    const value_type& at(size_t index) const
    {
        if (index >= m_size)
            throw std::out_of_range("NodeList::at");
        return m_items[index];
    }

    bool isBorrowed() const { return m_items && m_capacity == 0; }
    // Takes an array that outlives the list and is never freed by it.
    void borrow(value_type* items, uint32_t count)
    {
        release();
        m_items = count ? items : nullptr;
        m_size = count;
    }

    // The changing operations; a borrowed list first copies itself into an
    // array of its own.
    void push_back(value_type item)
    {
        if (m_size >= m_capacity) // also when borrowed
            grow(m_size ? m_size * 2 : 4);
        new (m_items + m_size) value_type(std::move(item));
        ++m_size;
    }
    void erase(const_iterator position)
    {
        const size_t index = static_cast<size_t>(position - m_items);
        makeOwned();
        for (size_t i = index; i + 1 < m_size; ++i)
            m_items[i] = std::move(m_items[i + 1]);
        m_items[--m_size].~value_type();
    }
    void clear() { release(); }
    void makeOwned()
    {
        if (isBorrowed())
            grow(m_size);
    }

    // Deletes the heap items and the own array; the list is then empty.
    void release()
    {
        if (m_capacity != 0) {
            for (uint32_t i = 0; i < m_size; ++i)
                m_items[i].~value_type();
            std::allocator<value_type>().deallocate(m_items, m_capacity);
        }
        m_items = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

private:
    void grow(uint32_t capacity)
    {
        value_type* items = std::allocator<value_type>().allocate(capacity);
        for (uint32_t i = 0; i < m_size; ++i)
            new (items + i) value_type(m_items[i].release());
        // Borrowed items need no destruction: their pointers were taken over.
        if (m_capacity != 0) {
            for (uint32_t i = 0; i < m_size; ++i)
                m_items[i].~value_type();
            std::allocator<value_type>().deallocate(m_items, m_capacity);
        }
        m_items = items;
        m_capacity = capacity;
    }

    value_type* m_items = nullptr;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0; // 0 with items: borrowed
};

} // namespace AdvXMLParser
