#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

// A set that keeps its elements in the order they were inserted: small
// selections whose order means something (the first selected object leads)
// but where an element may appear only once. Lookups are linear.
template <typename T>
class UnsortedSet {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    UnsortedSet() = default;
    UnsortedSet(std::initializer_list<T> elements)
    {
        for (const T& element : elements)
            insert(element);
    }

    // Appends the element unless it is present; answers whether it was added.
    bool insert(const T& element)
    {
        if (contains(element))
            return false;
        m_elements.push_back(element);
        return true;
    }

    // Removes the element; answers whether it was present.
    bool erase(const T& element)
    {
        auto found = std::find(m_elements.begin(), m_elements.end(), element);
        if (found == m_elements.end())
            return false;
        m_elements.erase(found);
        return true;
    }

    bool contains(const T& element) const
    {
        return std::find(m_elements.begin(), m_elements.end(), element) != m_elements.end();
    }

    void clear() { m_elements.clear(); }
    bool empty() const { return m_elements.empty(); }
    std::size_t size() const { return m_elements.size(); }
    const T& operator[](std::size_t index) const { return m_elements[index]; }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    // Equal when they hold the same elements in the same order.
    bool operator==(const UnsortedSet& other) const = default;

private:
    std::vector<T> m_elements;
};
