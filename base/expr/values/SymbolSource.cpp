/*
 * Gives the default answers of a symbol tree node: no children, parent or aliases, and symbols
 * looked up in the reflection registry. Subclasses override what they have, and getFullName works
 * through those overrides.
 */
#include "base/expr/values/SymbolSource.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/values/ReflectionRegistry.h"

#include <typeinfo>

SymbolSource::~SymbolSource() = default;

SymbolSource* SymbolSource::getChildSymbol(const std::string&)
{
    return nullptr;
}

ExprParser::ValuePtr SymbolSource::getSymbol(const std::string& name)
{
    ExprParser::ValuePtr value;
    ReflectionRegistry::getInstance().getSymbol(value, this, name, nullptr);
    return value;
}

std::string SymbolSource::getFullName()
{
    std::string fullName = getName();
    // Goes from the nearest ancestor outward, so wheel under car under world becomes
    // world.car.wheel. An ancestor with an empty name adds neither a part nor a dot.
    for (SymbolSource* ancestor = getParent(false); ancestor; ancestor = ancestor->getParent(false)) {
        const std::string& name = ancestor->getName();
        if (!name.empty())
            fullName = name + "." + fullName;
    }
    return fullName;
}

SymbolSource* SymbolSource::getParent(bool)
{
    return nullptr;
}

bool SymbolSource::isScopeBoundary()
{
    return false;
}

void SymbolSource::getChildNames(std::vector<std::string>&) {}

void SymbolSource::getSymbolNames(std::vector<std::string>& names)
{
    ReflectionRegistry::getInstance().collectSymbolNames(getClassName(), names);
}

std::string SymbolSource::getClassName()
{
    // typeid sees the object's dynamic type, so getSymbolNames asks for the members of the actual
    // subclass.
    return getTypeName(typeid(*this));
}

const std::string& SymbolSource::getName()
{
    static const std::string* const kUnnamed = new std::string("unnamed");
    return *kUnnamed;
}

void SymbolSource::copyFrom(SymbolSource*) {}

SymbolSource::Aliases* SymbolSource::getAliases()
{
    return nullptr;
}
