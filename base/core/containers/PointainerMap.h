#pragma once

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/containers/MapContainer.h"
#include "base/core/containers/TypeName.h"
#include "base/core/containers/UniqueName.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

// An owning map from names to objects of the data model: entries are kept in
// ascending byte order of their names, each object belongs to the map and
// is deleted with it. Errors name T's bare class name as the kind.
template <typename K, typename T>
class PointainerMap : public MapContainer<std::map<K, std::unique_ptr<T>>> {
    using Base = MapContainer<std::map<K, std::unique_ptr<T>>>;
    using Base::m_map;

public:
    using Map = std::map<K, std::unique_ptr<T>>;
    using element_type = T;

    PointainerMap() = default;
    PointainerMap(const PointainerMap&) = delete;
    PointainerMap& operator=(const PointainerMap&) = delete;

    // The object under the name, or null.
    T* find(const K& name) const
    {
        auto it = m_map.find(name);
        return it == m_map.end() ? nullptr : it->second.get();
    }

    // The object under a name that must be there.
    T& get(const K& name) const
    {
        if (T* element = find(name))
            return *element;
        throw NotFoundException(getStaticTypeName<T>(), name);
    }

    bool contains(const K& name) const { return m_map.find(name) != m_map.end(); }

    // Takes the object over under a free name. A taken name raises
    // DuplicateNameException and leaves both the map and the caller's
    // pointer as they were; a null object is not stored.
    void add(const K& name, std::unique_ptr<T>&& element)
    {
        if (!element)
            return;
        if (contains(name))
            throw DuplicateNameException(getStaticTypeName<T>(), name);
        m_map.emplace(name, std::move(element));
    }

    // Hands the object under the name back to the caller.
    std::unique_ptr<T> release(const K& name)
    {
        auto it = m_map.find(name);
        if (it == m_map.end())
            throw NotFoundException(getStaticTypeName<T>(), name);
        std::unique_ptr<T> element = std::move(it->second);
        m_map.erase(it);
        return element;
    }

    // Deletes the object under the name.
    void remove(const K& name) { release(name); }

    // The key under which the object is stored, found by the object itself
    // (its own name may have changed since it was added), or null.
    const K* findKeyOf(const T* element) const
    {
        for (const auto& [key, stored] : m_map)
            if (stored.get() == element)
                return &key;
        return nullptr;
    }

    // Hands the object back to the caller, found by the object itself; null
    // when the map does not hold it.
    std::unique_ptr<T> releaseElement(const T* element)
    {
        for (auto it = m_map.begin(); it != m_map.end(); ++it)
            if (it->second.get() == element) {
                std::unique_ptr<T> released = std::move(it->second);
                m_map.erase(it);
                return released;
            }
        return nullptr;
    }

    // Keeps the object, found by itself, under the new name; false, with
    // nothing changed, when the map does not hold it or another object has
    // the name.
    bool rekey(const T* element, const K& name)
    {
        for (auto it = m_map.begin(); it != m_map.end(); ++it)
            if (it->second.get() == element) {
                if (it->first == name)
                    return true;
                if (contains(name))
                    return false;
                auto entry = m_map.extract(it);
                entry.key() = name;
                m_map.insert(std::move(entry));
                return true;
            }
        return false;
    }

    // Rewrites the name so that no entry has it (see makeUniqueName in
    // UniqueName.h).
    void makeUniqueName(std::string& name) const
        requires std::is_same_v<K, std::string>
    {
        ::makeUniqueName(name, [this](const std::string& candidate) { return contains(candidate); });
    }
};
