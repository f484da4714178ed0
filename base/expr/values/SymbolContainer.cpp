/*
 * Keeps named children in a map and hands them out by name, with each container numbered from one
 * atomic counter as it is made.
 */
#include "base/expr/values/SymbolContainer.h"

#include <atomic>

namespace {

std::atomic<unsigned> serialCounter{0};

} // namespace

SymbolContainer::SymbolContainer(std::string name) : m_serialNumber(serialCounter++), m_name(std::move(name)) {}

void SymbolContainer::add(const std::string& name, SymbolSource* child)
{
    m_children.add(name, child, true);
}

SymbolSource* SymbolContainer::getChildSymbol(const std::string& name)
{
    SymbolSource** child = m_children.find(name);
    // A missing name and a name stored with a null child both give null.
    return child ? *child : nullptr;
}

SymbolSource* SymbolContainer::getParent(bool)
{
    return m_parent;
}

void SymbolContainer::getChildNames(std::vector<std::string>& names)
{
    for (const auto& entry : m_children)
        names.push_back(entry.first);
}
