/*
 * Maps a class and member name to the member's binding, walking from a class up its recorded bases
 * until one has it. Registration fills two maps, the symbol tables and the base names, both keyed
 * by stripped class names; look-ups then use the name as given, so callers must pass it bare. Two
 * separate instances exist, differing in how an object's class is named. getSymbol ties the parts
 * together: it names the class, finds the binding and binds it to the object. There is no locking,
 * so registration must finish before other threads look anything up.
 */
#include "base/expr/values/ReflectionRegistry.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtrType.h"

#include <set>
#include <typeinfo>

namespace {

void recordInSymbolRegistry(const std::string& className, const std::string& baseName)
{
    ReflectionRegistry::getInstance().addBaseClass(className, baseName);
}

} // namespace

ReflectionRegistry::ReflectionRegistry(bool useClassNameOperation) : m_useClassNameOperation(useClassNameOperation) {}

ReflectionRegistry& ReflectionRegistry::getInstance()
{
    // Never destroyed: bindings may be looked up by objects torn down at exit.
    static ReflectionRegistry* const kRegistry = new ReflectionRegistry(true);
    return *kRegistry;
}

ReflectionRegistry& ReflectionRegistry::getSecondaryInstance()
{
    static ReflectionRegistry* const kRegistry = new ReflectionRegistry(false);
    return *kRegistry;
}

void ReflectionRegistry::installBaseClassRecorder()
{
    setBaseClassRecorder(&recordInSymbolRegistry);
}

ReflectionRegistry::SymbolTable& ReflectionRegistry::getClassSymbols(const std::string& classKey)
{
    return m_classSymbols.getOrCreate(stripTypeName(classKey));
}

ReflectionRegistry::SymbolTable& ReflectionRegistry::getClassSymbols(const std::string& classKey,
                                                                     const std::string& baseName)
{
    // Recorded on every call, so a later call with another base replaces the earlier one while the
    // table stays the same.
    addBaseClass(classKey, baseName);
    return getClassSymbols(classKey);
}

std::vector<std::string> ReflectionRegistry::getClassNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_classSymbols)
        names.push_back(entry.first);
    return names;
}

const ReflectionRegistry::SymbolTable* ReflectionRegistry::findClassSymbols(const std::string& className) const
{
    return m_classSymbols.find(className);
}

void ReflectionRegistry::addBaseClass(const std::string& className, const std::string& baseName)
{
    // The base is stripped as well as the key because walkHierarchy uses it as the next key.
    m_baseClasses[stripTypeName(className)] = stripTypeName(baseName);
}

// Points into the map, so the text changes if addBaseClass later replaces this entry.
const std::string* ReflectionRegistry::findBaseClass(const std::string& className) const
{
    auto it = m_baseClasses.find(className);
    return it == m_baseClasses.end() ? nullptr : &it->second;
}

ExprParser::ValuePtrType* ReflectionRegistry::findBinding(const std::string& className,
                                                          const std::string& symbol) const
{
    const SymbolTable* table = m_classSymbols.find(className);
    if (!table)
        return nullptr;
    // The table stores pointers, so find answers the address of a stored pointer, hence the double
    // indirection.
    ExprParser::ValuePtrType* const* binding = table->find(symbol);
    return binding ? *binding : nullptr;
}

template <typename Visit>
bool ReflectionRegistry::walkHierarchy(const std::string& className, Visit visit) const
{
    if (visit(className))
        return true;
    // A chain that comes back to a class it passed would walk for ever.
    std::set<std::string> passed{className};
    // With A based on B and B on A, a walk from A visits A and B, then stops when A turns up
    // again.
    for (const std::string* current = findBaseClass(className); current; current = findBaseClass(*current)) {
        if (!passed.insert(*current).second)
            return false;
        if (visit(*current))
            return true;
    }
    return false;
}

std::string ReflectionRegistry::getClassNameOf(SymbolSource* object) const
{
    // Both branches dereference the object, so it must not be null; findBindingInHierarchy checks
    // that first.
    return m_useClassNameOperation ? object->getClassName() : getTypeName(typeid(*object));
}

ExprParser::ValuePtrType* ReflectionRegistry::findBindingInHierarchy(SymbolSource* object,
                                                                     const std::string& symbol) const
{
    return object ? findBindingFromClass(getClassNameOf(object), symbol) : nullptr;
}

ExprParser::ValuePtrType* ReflectionRegistry::findBindingFromClass(const std::string& className,
                                                                   const std::string& symbol) const
{
    ExprParser::ValuePtrType* found = nullptr;
    // The walk's own answer is dropped, since found already holds the binding or stays null.
    walkHierarchy(className, [&](const std::string& name) {
        found = findBinding(name, symbol);
        return found != nullptr;
    });
    return found;
}

ExprParser::ValuePtr& ReflectionRegistry::getSymbol(ExprParser::ValuePtr& out, SymbolSource* object,
                                                    const std::string& symbol, SymbolSource* second) const
{
    // An object given without a matching binding yields the null value; second is not tried then.
    if (object) {
        if (ExprParser::ValuePtrType* binding = findBindingInHierarchy(object, symbol))
            return binding->bind(out, object);
    } else if (second) {
        if (ExprParser::ValuePtrType* binding = findBindingInHierarchy(second, symbol)) {
            ExprParser::ValuePtr unbound;
            // A throwaway handle carries the binding just long enough to be asked for its value
            // type, and the type word is cleared before the handle is destroyed.
            unbound.setTypeWord(binding);
            ExprParser::ValuePtrType* valueType = binding->getValueType(unbound);
            unbound.setTypeWord(nullptr);
            // Members without a value kind (methods) tell nothing: the null
            // value rather than a handle without a type.
            ExprParser::ValuePtr kindOnly;
            if (valueType)
                kindOnly.setTypeWord(valueType);
            out = std::move(kindOnly);
            return out;
        }
    }
    out = ExprParser::ValuePtr();
    return out;
}

void ReflectionRegistry::collectSymbolNames(const std::string& className, std::vector<std::string>& names) const
{
    // Answering false keeps the walk going to the end of the chain, so a name published by both a
    // class and its base is listed twice.
    walkHierarchy(className, [&](const std::string& name) {
        if (const SymbolTable* table = m_classSymbols.find(name)) {
            for (const auto& entry : table->entries())
                names.push_back(entry.first);
        }
        return false;
    });
}

void addBinding(ReflectionRegistry::SymbolTable& table, const char* name, ExprParser::ValuePtrType* binding)
{
    table.insert(name, binding, true, getStaticTypeName<ExprParser::ValuePtrType*>());
}
