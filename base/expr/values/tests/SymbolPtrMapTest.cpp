/*
 * Checks an adapter that exposes a map of pointers as named children. Lookup goes by map key, and
 * the adapter keeps reading the caller's map, so later changes to it show. Elements that are not
 * symbol sources need a callback that turns an entry into its source or returns null to hide it.
 */
#include "base/core/containers/SearchableMap.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolPtrMap.h"
#include "base/expr/values/SymbolResolver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Something a map points at that is not a symbol source itself, with the
// source that speaks for it.
struct Entry {
    SymbolContainer source;
    bool vouched = true;
};

using Sources = SearchableMap<SymbolContainer*, GetNameFromAttribute<SymbolContainer*>>;
using Entries = SearchableMap<Entry*, GetNameFromAttribute<Entry*>>;

TEST(SymbolPtrMapTest, SymbolSourceElementsAreChildrenUnderTheirKeys)
{
    SymbolContainer a("a"), b("b");
    Sources map;
    map.add("first", &a, true);
    map.add("second", &b, true);
    SymbolPtrMap<Sources> symbols(&map);
    EXPECT_EQ(&a, symbols.getChildSymbol("first"));
    EXPECT_EQ(&b, symbols.getChildSymbol("second"));
    // "a" is the container's own name, and only the key "first" finds it.
    EXPECT_EQ(nullptr, symbols.getChildSymbol("a"));
    // The list starts with an entry because getChildNames appends; a caller that wants only these
    // names must clear the list first.
    std::vector<std::string> names = {"kept"};
    symbols.getChildNames(names);
    EXPECT_EQ((std::vector<std::string>{"kept", "first", "second"}), names);

    // The map is referred to: later entries appear, and paths reach them.
    SymbolContainer c("c");
    map.add("third", &c, true);
    SymbolContainer root("root");
    root.add("Events", &symbols);
    SymbolResolver resolver(&root);
    EXPECT_EQ(&c, resolver.resolveSource("Events.third", nullptr, nullptr, false));

    // A null map behaves like an empty one, for lookup as well as for listing.
    SymbolPtrMap<Sources> none(nullptr);
    EXPECT_EQ(nullptr, none.getChildSymbol("first"));
    names.clear();
    none.getChildNames(names);
    EXPECT_TRUE(names.empty());
}

TEST(SymbolPtrMapTest, TheOwnerSaysWhatAnEntryStandsForAndWithholdsTheRest)
{
    Entry one, two;
    two.vouched = false;
    Entries map;
    map.add("one", &one, true);
    map.add("two", &two, true);
    std::set<std::string> asked;
    SymbolPtrMap<Entries> symbols(&map, [&asked](Entry* entry, const std::string& name) -> SymbolSource* {
        // Recording the name before deciding lets the test see which lookups reached the callback,
        // including refused ones.
        asked.insert(name);
        return entry->vouched ? &entry->source : nullptr;
    });
    EXPECT_EQ(&one.source, symbols.getChildSymbol("one"));
    EXPECT_EQ(nullptr, symbols.getChildSymbol("two"));
    // A missing name is not put to the owner.
    EXPECT_EQ(nullptr, symbols.getChildSymbol("three"));
    // "two" was asked about and refused, whereas "three" never got this far.
    EXPECT_EQ((std::set<std::string>{"one", "two"}), asked);

    std::vector<std::string> names;
    symbols.getChildNames(names);
    EXPECT_EQ((std::vector<std::string>{"one"}), names);

    // The callback's answer is not remembered: with the flag changed, the same adapter lists "two"
    // at the next call.
    two.vouched = true;
    names.clear();
    symbols.getChildNames(names);
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), names);
}

} // namespace
