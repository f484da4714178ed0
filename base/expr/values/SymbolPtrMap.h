#pragma once

#include "base/expr/values/SymbolSource.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The symbol-source face of a name-keyed map of pointers that its owner
// keeps but does not own, such as the scene's events by name: the elements
// appear as named children. The owner tells which symbol source an element
// stands for, and may withhold an entry (null) whose element it no longer
// vouches for; a withheld entry is neither a child nor listed. The map is
// referred to, never owned.
template <typename Map>
class SymbolPtrMap : public SymbolSource {
public:
    using Element = typename Map::Map::mapped_type;
    // The symbol source of the element registered under the name, or null.
    using SourceOf = std::function<SymbolSource*(Element element, const std::string& name)>;

    SymbolPtrMap(Map* map, SourceOf sourceOf) : m_map(map), m_sourceOf(std::move(sourceOf)) {}

    // Elements that are symbol sources themselves stand for themselves.
    explicit SymbolPtrMap(Map* map)
        requires std::is_convertible_v<Element, SymbolSource*>
        : SymbolPtrMap(map, [](Element element, const std::string&) -> SymbolSource* { return element; })
    {
    }

    SymbolSource* getChildSymbol(const std::string& name) override
    {
        if (!m_map)
            return nullptr;
        Element* element = m_map->find(name);
        return element ? m_sourceOf(*element, name) : nullptr;
    }

    void getChildNames(std::vector<std::string>& names) override
    {
        if (!m_map)
            return;
        for (auto& [name, element] : *m_map)
            if (m_sourceOf(element, name))
                names.push_back(name);
    }

private:
    Map* m_map;
    SourceOf m_sourceOf;
};
