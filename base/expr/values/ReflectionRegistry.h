#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/SearchableMap.h"
#include "base/expr/values/ValuePtr.h"

#include <map>
#include <string>
#include <vector>

class SymbolSource;

namespace ExprParser {
class ValuePtrType;
}

// Where classes publish their scriptable members: per class name a table of
// (member name, binding), and per class the name of its registered base, so
// that a member published by a base class is found on objects of derived
// classes. Registration runs once on the main thread while the program sets
// up; afterwards the registries are only read, from any thread.
class ReflectionRegistry {
public:
    // A class's members sorted by name; a taken name is refused.
    using SymbolTable = ClassFactoryDetail::SortedKeys<ExprParser::ValuePtrType*>;

    // The symbol registry: every expression symbol. Objects name their class
    // through SymbolSource::getClassName.
    static ReflectionRegistry& getInstance();
    // The property registry: classes are named by their run-time type.
    static ReflectionRegistry& getSecondaryInstance();

    // Makes class factory registrations record their base classes in the
    // symbol registry. The start-up registration runs it first.
    static void installBaseClassRecorder();

    // The class's table, created empty when absent. The key is the bare
    // class name of the objects that will be looked up; a given base name is
    // recorded as the class's base.
    SymbolTable& getClassSymbols(const std::string& classKey);
    SymbolTable& getClassSymbols(const std::string& classKey, const std::string& baseName);

    // The names of the classes with a table, in byte order, and a class's
    // own table (null when it has none); the schema's generator and its
    // test walk every registered member through them.
    std::vector<std::string> getClassNames() const;
    const SymbolTable* findClassSymbols(const std::string& className) const;

    // Records or replaces the base of a class (both names made bare).
    void addBaseClass(const std::string& className, const std::string& baseName);
    // The recorded base of a class, or null.
    const std::string* findBaseClass(const std::string& className) const;

    // The binding of a member in one class's own table, or null.
    ExprParser::ValuePtrType* findBinding(const std::string& className, const std::string& symbol) const;
    // The binding of a member in the object's class or, failing that, the
    // first of its bases (nearest first) that has it; null when none has.
    ExprParser::ValuePtrType* findBindingInHierarchy(SymbolSource* object, const std::string& symbol) const;
    // The same from a class the caller names, for an object whose class
    // word is the key of another class's table.
    ExprParser::ValuePtrType* findBindingFromClass(const std::string& className, const std::string& symbol) const;

    // out := the member bound to the object. Without an object but with a
    // second source: a handle that only tells the kind of value the member
    // of that source's class yields. Otherwise, or when nothing is found:
    // the null value.
    ExprParser::ValuePtr& getSymbol(ExprParser::ValuePtr& out, SymbolSource* object, const std::string& symbol,
                                    SymbolSource* second) const;

    // Appends the member names of the class, then of each base in turn.
    void collectSymbolNames(const std::string& className, std::vector<std::string>& names) const;

    // The class name under which the object's members are looked up.
    std::string getClassNameOf(SymbolSource* object) const;

    ReflectionRegistry(const ReflectionRegistry&) = delete;
    ReflectionRegistry& operator=(const ReflectionRegistry&) = delete;

private:
    explicit ReflectionRegistry(bool useClassNameOperation);

    // Calls visit(class name) for the class and each recorded base until
    // visit answers true or the chain ends; a chain that comes back on
    // itself ends where it repeats.
    template <typename Visit>
    bool walkHierarchy(const std::string& className, Visit visit) const;

    bool m_useClassNameOperation;
    SearchableMap<SymbolTable> m_classSymbols;
    std::map<std::string, std::string> m_baseClasses;
};

// Publishes a member: inserts (name, binding) into a class's table.
// DuplicateNameException for a name already there; the table is unchanged.
void addBinding(ReflectionRegistry::SymbolTable& table, const char* name, ExprParser::ValuePtrType* binding);
