/*
 * Resolves dotted paths to values or objects and lists completions for partly typed ones. A path
 * is split into parts once, then tried from rootB, rootA and the resolver's owner in that order.
 * The walk moves from source to source, replacing aliases on the way, and the last part of a value
 * path is read as a symbol, a reflected member or a property. All attempts of one call share a
 * Lookup. Which resolver is current depends on the thread's own stack first and the process's
 * shared list second.
 */
#include "base/expr/values/SymbolResolver.h"

#include "base/core/threads/RankedMutex.h"
#include "base/core/util/StringUtils.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValueMemberType.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/ValuePtrTypeWithSubSymbols.h"

#include <algorithm>
#include <iostream>

using ExprParser::ValuePtr;
using ExprParser::isBareNullValue;

namespace {

// This thread's own stack, linked through the resolvers: a plain pointer,
// so resolvers that live to the end of the process may still pop
// themselves while the thread's other thread-locals are gone.
thread_local SymbolResolver* t_threadTop = nullptr;

// The process's resolvers, which threads with none of their own see; the
// list is never destroyed, as resolvers of static lifetime leave it last.
RankedMutex& sharedResolversLock()
{
    static RankedMutex* const kLock = new RankedMutex(LockRank::kLeaf, "shared symbol resolvers lock");
    return *kLock;
}

std::vector<SymbolResolver*>& sharedResolvers()
{
    static auto* const kResolvers = new std::vector<SymbolResolver*>;
    return *kResolvers;
}

SymbolResolver* sharedTop()
{
    std::lock_guard<RankedMutex> guard(sharedResolversLock());
    const std::vector<SymbolResolver*>& shared = sharedResolvers();
    return shared.empty() ? nullptr : shared.back();
}

SymbolResolver* currentOrNull()
{
    return t_threadTop ? t_threadTop : sharedTop();
}

// Replaces name by its alias from the first of start and its ancestors whose
// alias map holds it.
bool applyAlias(std::string& name, SymbolSource* start)
{
    // The nearest map wins and only one replacement is made: if a stands for b and b for c in the
    // same map, a becomes b.
    for (SymbolSource* s = start; s; s = s->getParent(false)) {
        if (SymbolSource::Aliases* aliases = s->getAliases()) {
            if (const std::string* mapped = aliases->find(name)) {
                name = *mapped;
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The state of one path while it is tried from several starts. The parts and roots stay the same
// throughout, while resolveFrom clears the result, the value stepped into and the data source
// before each try. lastSource is where the scope check of resolveValue begins.
struct SymbolResolver::Lookup {
    std::vector<std::string> parts;
    int index = 0;
    SymbolSource* rootA = nullptr;
    SymbolSource* owner = nullptr;
    ValuePtr result;
    ValuePtr lastValue;
    bool steppedIntoValue = false;
    SymbolSource* lastSource = nullptr;
    PropertySource* dataSource = nullptr;
};

SymbolResolver::SymbolResolver(SymbolSource* owner) : m_owner(owner)
{
    // Read before this resolver is pushed, so that it takes over the scope list of the one it
    // covers, which may be a shared one when the thread has none.
    if (SymbolResolver* current = currentOrNull())
        m_scopeList = current->m_scopeList;
    m_below = t_threadTop;
    // Only the first resolver on a thread's stack joins the shared list; one nested above it is
    // seen by its own thread alone.
    if (!m_below) {
        m_shared = true;
        std::lock_guard<RankedMutex> guard(sharedResolversLock());
        sharedResolvers().push_back(this);
    }
    t_threadTop = this;
}

SymbolResolver::~SymbolResolver()
{
    // Resolvers are nested, so this is the top; never pop another one.
    if (t_threadTop == this) {
        t_threadTop = m_below;
    } else {
        // Not on top, so the resolver above is linked past this one. If this thread's stack does
        // not hold it, nothing changes.
        for (SymbolResolver* above = t_threadTop; above; above = above->m_below) {
            if (above->m_below == this) {
                above->m_below = m_below;
                break;
            }
        }
    }
    if (m_shared) {
        std::lock_guard<RankedMutex> guard(sharedResolversLock());
        std::vector<SymbolResolver*>& shared = sharedResolvers();
        auto it = std::find(shared.rbegin(), shared.rend(), this);
        // A reverse iterator's base lies one past its element. With A, B, C and B found, it.base()
        // is at C and next(it).base() is at B, the one to erase.
        if (it != shared.rend())
            shared.erase(std::next(it).base());
    }
}

SymbolResolver& SymbolResolver::getCurrent()
{
    if (SymbolResolver* current = currentOrNull())
        return *current;
    std::cout << "WARNING: using Null SymbolResolver!" << std::endl;
    // Pushes itself and stays at the bottom of the process's stack for the
    // run.
    static SymbolResolver nullResolver(nullptr);
    // The null resolver's constructor has put it on the stack, so this finds a resolver.
    return *currentOrNull();
}

SymbolResolver* SymbolResolver::peekCurrent()
{
    return currentOrNull();
}

void SymbolResolver::setScopeList(std::vector<SymbolSource*>* scopeList)
{
    // An empty list is stored as null, which means no restriction. Only the pointer is kept, so
    // the list must outlive its use here.
    getCurrent().m_scopeList = scopeList && !scopeList->empty() ? scopeList : nullptr;
}

void SymbolResolver::clearScopeList()
{
    getCurrent().m_scopeList = nullptr;
}

std::string SymbolResolver::getIdentifierChars()
{
    return "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$";
}

bool SymbolResolver::step(Lookup& lookup, SymbolSource*& current, const std::string& name) const
{
    // On a source without a parent, current becomes null and the step fails.
    if (name == "$parent") {
        current = current->getParent(false);
        return current != nullptr;
    }
    lookup.lastSource = current;
    // A child hides a symbol of the same name.
    if (SymbolSource* child = current->getChildSymbol(name)) {
        current = child;
        lookup.lastSource = child;
        return true;
    }
    ValuePtr value = current->getSymbol(name);
    if (isBareNullValue(value))
        return false;
    // A reference is read through first, so that the test for sub-symbols below sees the type of
    // the value it refers to.
    if (value.getType()->isReference()) {
        ValuePtr referenced;
        value.getValue(referenced);
        value = referenced;
    }
    if (!dynamic_cast<ExprParser::ValuePtrTypeWithSubSymbols*>(value.getType()))
        return false;
    SymbolSource* members = value.getType()->getSymbolSource(value);
    if (!members)
        return false;
    // Kept for resolveFrom, which binds a reflected last member to this value instead of to a
    // source.
    lookup.lastValue = value;
    lookup.steppedIntoValue = true;
    current = members;
    return true;
}

SymbolSource* SymbolResolver::walk(Lookup& lookup, SymbolSource* start, bool dropLast) const
{
    if (!start)
        return nullptr;
    // For a.b.c with dropLast only a and b are walked and the last name is left to the caller. A
    // path of one part, or of none, then returns start itself.
    const int count = static_cast<int>(lookup.parts.size()) - (dropLast ? 1 : 0);
    SymbolSource* current = start;
    for (lookup.index = 0; lookup.index < count; ++lookup.index) {
        // A copy, because an alias may replace the name while the parts must stay as typed for the
        // next start.
        std::string name = lookup.parts[static_cast<std::size_t>(lookup.index)];
        // Aliases around the current source come first, then those around rootA, then the owner's;
        // the first hit ends the search.
        if (!applyAlias(name, current) && !applyAlias(name, lookup.rootA))
            applyAlias(name, lookup.owner);
        // $root counts only as the first part and only where there is a parent to climb to;
        // otherwise it is looked up like a plain name.
        if (lookup.index == 0 && name == "$root" && current->getParent(true)) {
            while (SymbolSource* up = current->getParent(true))
                current = up;
        } else if (name == "$data" && dynamic_cast<PropertySource*>(current)) {
            // The rest of the path is a property path of this source.
            lookup.dataSource = static_cast<PropertySource*>(current);
            // Skips $data itself: in car.$data.color.r the index becomes 2, at color. The null
            // returned next is no failure, as the data source set above tells resolveFrom.
            ++lookup.index;
            return nullptr;
        } else if (!step(lookup, current, name)) {
            return nullptr;
        }
    }
    return current;
}

bool SymbolResolver::resolveFrom(Lookup& lookup, SymbolSource* start) const
{
    lookup.result = ValuePtr();
    lookup.lastValue = ValuePtr();
    lookup.steppedIntoValue = false;
    lookup.dataSource = nullptr;
    SymbolSource* holder = walk(lookup, start, true);
    if (!holder && lookup.dataSource) {
        // The rest of the path is a property path below the source.
        if (Properties::PropertyManager* manager = Properties::PropertyManager::getInstance())
            lookup.result = manager->getValueByPath(lookup.dataSource, lookup.parts,
                                                    static_cast<std::size_t>(lookup.index));
        return !isBareNullValue(lookup.result);
    }
    if (lookup.parts.empty() || !holder)
        return false;
    const std::string& last = lookup.parts.back();
    lookup.result = holder->getSymbol(last);
    if (isBareNullValue(lookup.result)) {
        // The holder's own symbols come first; reflection bindings are searched only when it gives
        // the null value.
        if (ExprParser::ValuePtrType* binding =
                ReflectionRegistry::getInstance().findBindingInHierarchy(holder, last)) {
            if (lookup.steppedIntoValue) {
                // The member of the value stepped into acts on the value's
                // block. That value is a copy owned by this lookup, so the
                // handle keeps it alive rather than pointing into a block
                // freed when the lookup ends.
                lookup.result = ExprParser::ValueMemberType::bindMember(binding, lookup.lastValue);
            } else {
                binding->bind(lookup.result, holder);
                if (isBareNullValue(lookup.result))
                    lookup.result = holder->getSymbol(last);
            }
        }
    }
    return !isBareNullValue(lookup.result);
}

ValuePtr SymbolResolver::resolveValue(const std::string& path, SymbolSource* rootA, SymbolSource* rootB)
{
    Lookup lookup;
    tokenizeQuoted(path, ".", lookup.parts);
    lookup.rootA = rootA;
    lookup.owner = m_owner;
    bool found = false;
    for (SymbolSource* start : {rootB, rootA, m_owner}) {
        if (start && resolveFrom(lookup, start)) {
            found = true;
            // A path of one part takes no step and leaves lastSource null, so the scope check
            // starts at rootA.
            if (start == rootA && !lookup.lastSource)
                lookup.lastSource = rootA;
            break;
        }
    }
    if (!found)
        return ValuePtr();
    if (lookup.lastSource && m_scopeList && !m_scopeList->empty()) {
        // Only the nearest scope boundary at or above the source decides. If it is not in the list
        // the value is withheld, and the remaining starts are not tried; with no boundary on the
        // way up the value passes.
        for (SymbolSource* s = lookup.lastSource; s; s = s->getParent(false)) {
            if (s->isScopeBoundary()) {
                if (std::find(m_scopeList->begin(), m_scopeList->end(), s) == m_scopeList->end())
                    return ValuePtr();
                break;
            }
        }
    }
    return lookup.result;
}

SymbolSource* SymbolResolver::resolveSource(const std::string& path, SymbolSource* rootA, SymbolSource* rootB,
                                            bool dropLast)
{
    Lookup lookup;
    tokenizeQuoted(path, ".", lookup.parts);
    lookup.rootA = rootA;
    lookup.owner = m_owner;
    for (SymbolSource* start : {rootB, rootA, m_owner}) {
        // A $data path names a property and not an object, so a walk that reaches $data gives null
        // here.
        if (SymbolSource* found = walk(lookup, start, dropLast))
            return found;
    }
    return nullptr;
}

bool SymbolResolver::completeFrom(Lookup& lookup, SymbolSource* start, std::vector<Completion>& out) const
{
    if (!start)
        return false;
    SymbolSource* object = start;
    bool resolved = false;
    // With a single part there is nothing to walk, so the names come from start itself and the
    // result stays false, which lets the next start add its own.
    if (lookup.parts.size() > 1) {
        object = walk(lookup, start, true);
        if (!object)
            return false;
        resolved = true;
    }
    const std::string prefix = lookup.parts.empty() ? std::string() : lookup.parts.back();
    std::vector<std::string> names;
    object->getChildNames(names);
    if (object->getParent(false))
        names.push_back("$parent");
    // Aliases of the ancestors are offered too, because the walk accepts them at this point.
    for (SymbolSource* s = object; s; s = s->getParent(false)) {
        if (SymbolSource::Aliases* aliases = s->getAliases()) {
            for (const auto& entry : *aliases)
                names.push_back(entry.first);
        }
    }
    std::vector<std::string> symbols;
    object->getSymbolNames(symbols);
    for (const std::string& name : names) {
        if (name.starts_with(prefix))
            out.push_back({name, false});
    }
    for (const std::string& name : symbols) {
        if (name.starts_with(prefix))
            out.push_back({name, true});
    }
    return resolved;
}

void SymbolResolver::getCompletions(const std::string& text, std::vector<Completion>& out, SymbolSource* rootA,
                                    bool excludeOwner, SymbolSource* rootB)
{
    out.clear();
    Lookup lookup;
    tokenizeQuoted(text, ".", lookup.parts);
    if (lookup.parts.empty() && text == ".")
        return;
    // The empty last part matches every name, so "car." lists all the names car offers, while
    // "car.wh" lists those beginning with wh.
    if (!text.empty() && text.back() == '.')
        lookup.parts.emplace_back();
    lookup.rootA = rootA;
    lookup.owner = m_owner;
    // A start that resolves the leading parts ends the search; for a single part the lists of the
    // starts add up.
    if (!completeFrom(lookup, rootB, out) && !completeFrom(lookup, rootA, out) && !excludeOwner)
        completeFrom(lookup, m_owner, out);
    if (rootA && text.empty() && rootA->getParent(true))
        out.push_back({"$root", false});
    // unique drops only neighbours, so equal names must be brought together first. The stable sort
    // keeps the entry pushed first: within one object a child or alias wins over a symbol, and
    // rootB's entries win over rootA's.
    std::stable_sort(out.begin(), out.end(),
                     [](const Completion& a, const Completion& b) { return a.name < b.name; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Completion& a, const Completion& b) { return a.name == b.name; }),
              out.end());
}
