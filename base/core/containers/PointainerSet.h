#pragma once

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/containers/PointainerList.h"
#include "base/core/containers/TypeName.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

// An owning set of named objects of the data model, kept sorted by name
// (byte order), each name at most once, with its own change dispatcher.
// Each object belongs to the set and is deleted with it. T answers its name
// through getName(); an object must not be renamed while it is in the set
// (PointainerWithUndo's rename takes it out and puts it back).
template <typename T>
class PointainerSet : public PointainerList<PointainerSet<T>, T> {
    using Base = PointainerList<PointainerSet<T>, T>;
    using Base::m_elements;

public:
    using typename Base::List;
    using Base::npos;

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
    std::size_t remove(T* element, std::unique_ptr<T>& out) { return this->takeOut(element, out); }

private:
    typename List::const_iterator lowerBound(const std::string& name) const
    {
        return std::lower_bound(m_elements.begin(), m_elements.end(), name,
                                [](const std::unique_ptr<T>& held, const std::string& key) {
                                    return held->getName() < key;
                                });
    }
};
