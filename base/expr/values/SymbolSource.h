#pragma once

#include "base/core/containers/SearchableMap.h"
#include "base/expr/values/ValuePtr.h"

#include <string>
#include <vector>

// A named, scriptable object: it has a name, an optional parent, named
// children and named symbols (the members its class published in the symbol
// registry). Objects of this kind form the tree of dotted names that
// expressions address.
class SymbolSource {
public:
    using Aliases = SearchableMap<std::string>;

    SymbolSource() = default;
    SymbolSource(const SymbolSource&) = default;
    SymbolSource& operator=(const SymbolSource&) = default;
    virtual ~SymbolSource();

    // The child of that name, or null.
    virtual SymbolSource* getChildSymbol(const std::string& name);
    // The member of that name bound to this object, through the binding that
    // this object's class (or a registered base) published; the null value
    // when there is none.
    virtual ExprParser::ValuePtr getSymbol(const std::string& name);
    // The non-empty names of the ancestors from the top down and this
    // object's own name, joined by "."; a class whose scripts reach it by
    // another path answers that path.
    virtual std::string getFullName();
    // The plain parent; with withinScope a class may answer null to mark the
    // top of a local scope.
    virtual SymbolSource* getParent(bool withinScope);
    virtual bool isScopeBoundary();
    virtual void getChildNames(std::vector<std::string>& names);
    // Appends the member names of this object's class, then of each
    // registered base in turn.
    virtual void getSymbolNames(std::vector<std::string>& names);
    // The bare class name of the object's run-time type.
    virtual std::string getClassName();
    // "unnamed" unless the class has a name of its own.
    virtual const std::string& getName();
    // Classes that can be copied check that the other object is of their own
    // class and copy their stored state; the default copies nothing.
    virtual void copyFrom(SymbolSource* other);
    // A name-to-name map consulted before names are looked up, or null.
    virtual Aliases* getAliases();
};
