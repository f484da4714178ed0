#pragma once

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Element.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/containers/MapContainer.h"
#include "base/core/containers/TypeName.h"

#include <map>
#include <string>
#include <utility>

// Where an entry's key comes from when a map is filled from XML elements.
template <typename T>
struct GetNameFromAttribute {
    static std::string getName(const AdvXMLParser::Element& element)
    {
        return element.getAttribute("name").getValue();
    }
};

template <typename T>
struct GetNameFromElement {
    static std::string getName(const AdvXMLParser::Element& element) { return element.getName(); }
};

// The name-keyed map of the data model. Names compare as bytes; entries are
// kept in name order and destroyed with the map.
template <typename T, typename NamePolicy = GetNameFromAttribute<T>>
class SearchableMap : public MapContainer<std::map<std::string, T>> {
    using Base = MapContainer<std::map<std::string, T>>;
    using Base::m_map;

public:
    using Map = std::map<std::string, T>;

    virtual ~SearchableMap() = default;

    // The value stored under the name, or null.
    T* find(const std::string& name)
    {
        if (m_map.empty())
            return nullptr;
        auto it = m_map.find(name);
        return it == m_map.end() ? nullptr : &it->second;
    }
    const T* find(const std::string& name) const { return const_cast<SearchableMap*>(this)->find(name); }

    // The value under a name that must be there; NotFoundException (kind:
    // T's bare name) otherwise.
    T& get(const std::string& name)
    {
        T* value = find(name);
        if (!value)
            throw NotFoundException(getStaticTypeName<T>(), name);
        return *value;
    }

    // The value under the name, default-constructed first when absent.
    T& getOrCreate(const std::string& name) { return m_map[name]; }

    // Stores the value under a free name. A taken name keeps its value and
    // gives false, or DuplicateNameException (kind: T's bare name) when asked
    // to throw.
    bool add(const std::string& name, T value, bool throwOnDuplicate)
    {
        auto [it, inserted] = m_map.try_emplace(name, std::move(value));
        if (!inserted && throwOnDuplicate)
            throw DuplicateNameException(getStaticTypeName<T>(), name);
        return inserted;
    }

    // The key of an entry read from an element.
    static std::string nameOf(const AdvXMLParser::Element& element) { return NamePolicy::getName(element); }

    // Forgets the name; false when it was not there.
    bool erase(const std::string& name) { return m_map.erase(name) > 0; }
};
