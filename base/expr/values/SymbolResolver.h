#pragma once

#include "base/expr/values/ValuePtr.h"

#include <string>
#include <vector>

class SymbolSource;

// One entry of a completion list: child and alias names are not symbols,
// reflection members are.
struct Completion {
    std::string name;
    bool isSymbol = false;
};

// What an auto-completing text field asks of its supplier.
class AutoCompleteSupplier {
public:
    virtual ~AutoCompleteSupplier() = default;
    virtual std::string getSeparators() = 0;
    virtual std::string getIdentifierChars() = 0;
    virtual void getCompletions(const std::string& text, std::vector<Completion>& out, SymbolSource* rootA,
                                bool excludeOwner, SymbolSource* rootB) = 0;
    virtual std::string getExtraText() { return std::string(); }
};

// Turns dotted names into objects and values relative to an owner. Resolvers
// form a stack per thread, strictly nested: constructing one pushes it,
// destroying it (on the same thread) pops it; callers ask the one on top. A
// thread with none of its own sees the process's: the resolvers made on a
// thread that had none (the engine's, over the World), the latest on top.
// So a thread that compiles or evaluates never moves another's stack.
class SymbolResolver : public AutoCompleteSupplier {
public:
    explicit SymbolResolver(SymbolSource* owner);
    ~SymbolResolver() override;
    SymbolResolver(const SymbolResolver&) = delete;
    SymbolResolver& operator=(const SymbolResolver&) = delete;

    // The top of the stack. With an empty stack, warns once on standard
    // output and pushes the shared null resolver (no owner) for good.
    static SymbolResolver& getCurrent();
    // The top of the stack or null, without a warning.
    static SymbolResolver* peekCurrent();
    // The current resolver's scope list: the list when it is not empty,
    // else none.
    static void setScopeList(std::vector<SymbolSource*>* scopeList);
    static void clearScopeList();

    SymbolSource* getOwner() const { return m_owner; }
    std::vector<SymbolSource*>* getScopeList() const { return m_scopeList; }

    // The value the path names, tried from rootB, rootA, then the owner;
    // the null value when nothing resolves.
    virtual ExprParser::ValuePtr resolveValue(const std::string& path, SymbolSource* rootA, SymbolSource* rootB);
    // The object the path (all but its last part when dropLast) names, or
    // null.
    virtual SymbolSource* resolveSource(const std::string& path, SymbolSource* rootA, SymbolSource* rootB,
                                        bool dropLast);

    std::string getSeparators() override { return "."; }
    std::string getIdentifierChars() override;
    // Sorted by name, without repeated names.
    void getCompletions(const std::string& text, std::vector<Completion>& out, SymbolSource* rootA,
                        bool excludeOwner, SymbolSource* rootB) override;

private:
    struct Lookup;
    SymbolSource* walk(Lookup& lookup, SymbolSource* start, bool dropLast) const;
    bool step(Lookup& lookup, SymbolSource*& current, const std::string& name) const;
    bool resolveFrom(Lookup& lookup, SymbolSource* start) const;
    bool completeFrom(Lookup& lookup, SymbolSource* start, std::vector<Completion>& out) const;

    SymbolSource* m_owner;
    std::vector<SymbolSource*>* m_scopeList = nullptr;
    // The one below on this thread's stack.
    SymbolResolver* m_below = nullptr;
    // Made on a thread that had none of its own: one of the process's.
    bool m_shared = false;
};
