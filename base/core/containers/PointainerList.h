#pragma once

#include "base/core/commands/ContainerEventDispatcher.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// What the owning lists of the data model (PointainerSet and
// UndoablePointainerVector) have in common: objects held in a vector, each
// belonging to the list and deleted with it, found by identity or index,
// and a change dispatcher of the list's own type. Container is the owning
// class, which the dispatcher names; the derived class decides where
// objects go in.
template <typename Container, typename T>
class PointainerList {
public:
    using element_type = T;
    using Dispatcher = ContainerEventDispatcher<Container, T>;
    using List = std::vector<std::unique_ptr<T>>;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    PointainerList(const PointainerList&) = delete;
    PointainerList& operator=(const PointainerList&) = delete;

    std::size_t indexOf(const T* element) const
    {
        auto it = std::find_if(m_elements.begin(), m_elements.end(),
                               [element](const std::unique_ptr<T>& held) { return held.get() == element; });
        return it == m_elements.end() ? npos : static_cast<std::size_t>(it - m_elements.begin());
    }

    T* at(std::size_t index) const { return m_elements.at(index).get(); }
    bool empty() const { return m_elements.empty(); }
    std::size_t size() const { return m_elements.size(); }

    typename List::const_iterator begin() const { return m_elements.begin(); }
    typename List::const_iterator end() const { return m_elements.end(); }

    Dispatcher& getDispatcher() { return m_dispatcher; }

protected:
    PointainerList() = default;
    ~PointainerList() = default;

    // Takes the object out without deleting it, hands it to the caller and
    // answers its former index; npos (and nothing handed over) when the list
    // does not hold it. Fires nothing.
    std::size_t takeOut(T* element, std::unique_ptr<T>& out)
    {
        const std::size_t index = indexOf(element);
        if (index == npos)
            return npos;
        out = std::move(m_elements[index]);
        m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(index));
        return index;
    }

    // Declared first so that it outlives the elements: observers may still
    // be registered when the list goes.
    Dispatcher m_dispatcher;
    List m_elements;
};
