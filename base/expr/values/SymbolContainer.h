#pragma once

#include "base/core/containers/SearchableMap.h"
#include "base/expr/values/SymbolSource.h"

#include <string>
#include <vector>

// A free-standing named node of the symbol tree holding other symbol
// sources by name. It does not own its children or its alias map.
class SymbolContainer : public SymbolSource {
public:
    explicit SymbolContainer(std::string name = std::string());

    // Adds a child; a taken name raises DuplicateNameException.
    void add(const std::string& name, SymbolSource* child);
    void setParent(SymbolSource* parent) { m_parent = parent; }
    void setAliases(Aliases* aliases) { m_aliases = aliases; }
    unsigned getSerialNumber() const { return m_serialNumber; }

    SymbolSource* getChildSymbol(const std::string& name) override;
    SymbolSource* getParent(bool withinScope) override;
    void getChildNames(std::vector<std::string>& names) override;
    const std::string& getName() override { return m_name; }
    Aliases* getAliases() override { return m_aliases; }

private:
    unsigned m_serialNumber;
    std::string m_name;
    SymbolSource* m_parent = nullptr;
    SearchableMap<SymbolSource*> m_children;
    Aliases* m_aliases = nullptr;
};
