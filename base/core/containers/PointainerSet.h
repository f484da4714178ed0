#pragma once

#include "base/core/commands/ContainerEventDispatcher.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/containers/TypeName.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An owning set of named objects of the data model, kept sorted by name
// (byte order), each name at most once, with its own change dispatcher.
// Each object belongs to the set and is deleted with it. T answers its name
// through getName(); an object must not be renamed while it is in the set
// (PointainerWithUndo's rename takes it out and puts it back).
template <typename T>
class PointainerSet {
public:
    using element_type = T;
    using Dispatcher = ContainerEventDispatcher<PointainerSet<T>, T>;
    using List = std::vector<std::unique_ptr<T>>;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    PointainerSet() = default;
    PointainerSet(const PointainerSet&) = delete;
    PointainerSet& operator=(const PointainerSet&) = delete;

    // Takes the object over at the place its name sorts to and answers that
    // index. A taken name raises DuplicateNameException (kind: T's bare
    // name) and leaves the set and the caller's pointer as they were; a null
    // object is not stored (npos). Fires nothing.
    std::size_t add(std::unique_ptr<T>&& element)
    {
        if (!element)
            return npos;
        const std::string& name = element->getName();
        auto it = lowerBound(name);
        if (it != m_elements.end() && (*it)->getName() == name)
            throw DuplicateNameException(getStaticTypeName<T>(), name);
        it = m_elements.insert(it, std::move(element));
        return static_cast<std::size_t>(it - m_elements.begin());
    }

    // The object of that name, or null.
    T* find(const std::string& name) const
    {
        auto it = lowerBound(name);
        return it != m_elements.end() && (*it)->getName() == name ? it->get() : nullptr;
    }

    // Takes the object out without deleting it, hands it to the caller and
    // answers its former index; npos (and nothing handed over) when it is
    // not in the set. Fires nothing.
    std::size_t remove(T* element, std::unique_ptr<T>& out)
    {
        const std::size_t index = indexOf(element);
        if (index == npos)
            return npos;
        out = std::move(m_elements[index]);
        m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(index));
        return index;
    }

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

private:
    typename List::const_iterator lowerBound(const std::string& name) const
    {
        return std::lower_bound(m_elements.begin(), m_elements.end(), name,
                                [](const std::unique_ptr<T>& held, const std::string& key) {
                                    return held->getName() < key;
                                });
    }

    // Declared first so that it outlives the elements.
    Dispatcher m_dispatcher;
    List m_elements;
};
