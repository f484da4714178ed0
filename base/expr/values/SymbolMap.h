#pragma once

#include "base/expr/values/SymbolSource.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Symbol-source faces of name-keyed containers that an object owns: the
// elements appear as named children. The container is referred to, never
// owned. Containers may hold elements by value, by raw pointer or by
// unique_ptr, and may find by iterator (std::map) or by pointer
// (SearchableMap).
namespace SymbolMapDetail {

template <typename V>
SymbolSource* asSource(V& element)
{
    if constexpr (std::is_pointer_v<V>)
        return element;
    else if constexpr (requires { element.get(); })
        return element.get();
    else
        return &element;
}

// The element under the name, or null.
template <typename Map>
auto* findElement(Map& map, const std::string& name)
{
    if constexpr (std::is_pointer_v<decltype(map.find(name))>) {
        return map.find(name);
    } else {
        auto it = map.find(name);
        return it == map.end() ? nullptr : &it->second;
    }
}

template <typename Map>
SymbolSource* findChild(Map& map, const std::string& name)
{
    auto* element = findElement(map, name);
    return element ? asSource(*element) : nullptr;
}

} // namespace SymbolMapDetail

template <typename Map>
class SymbolMap : public SymbolSource {
public:
    explicit SymbolMap(Map* map) : m_map(map) {}

    SymbolSource* getChildSymbol(const std::string& name) override
    {
        return m_map ? SymbolMapDetail::findChild(*m_map, name) : nullptr;
    }
    void getChildNames(std::vector<std::string>& names) override
    {
        if (!m_map)
            return;
        for (auto& entry : *m_map)
            names.push_back(entry.first);
    }

protected:
    Map* m_map;
};

// A map whose element names scripts pass as validated strings: the symbol of
// a child's name is that name as a string value.
template <typename Map>
class SymbolMapWithChildNameValidation : public SymbolMap<Map> {
public:
    using SymbolMap<Map>::SymbolMap;

    ExprParser::ValuePtr getSymbol(const std::string& name) override
    {
        if (!this->getChildSymbol(name))
            return ExprParser::ValuePtr();
        return ExprParser::ValuePtr(name.c_str());
    }
};

// Several maps searched in turn; children are listed by their own names.
template <typename Map>
class MultiSymbolMap : public SymbolSource {
public:
    explicit MultiSymbolMap(std::vector<Map*>* maps) : m_maps(maps) {}

    SymbolSource* getChildSymbol(const std::string& name) override
    {
        if (!m_maps)
            return nullptr;
        for (Map* map : *m_maps) {
            if (!map)
                continue;
            if (SymbolSource* child = SymbolMapDetail::findChild(*map, name))
                return child;
        }
        return nullptr;
    }
    void getChildNames(std::vector<std::string>& names) override
    {
        if (!m_maps)
            return;
        for (Map* map : *m_maps) {
            if (!map)
                continue;
            for (auto& entry : *map) {
                if (SymbolSource* child = SymbolMapDetail::asSource(entry.second))
                    names.push_back(child->getName());
            }
        }
    }

private:
    std::vector<Map*>* m_maps;
};
