/*
 * Checks how dotted paths are resolved against a tree of symbol nodes, to a value, to a source or
 * to a list of completions. The fixture tests share a small tree rebuilt for each of them, in
 * which one node ends the local scope and another has an empty name. A resolver starts from the
 * optional roots passed with a call and from its owner. Resolvers also form a stack whose newest
 * member is current, which is tested apart from the tree. The last test covers members of vector
 * values, whose handles must stay usable after the resolver is gone.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using ExprParser::ValuePtr;

namespace {

// A node with a reflected member and an optional local-scope top.
class ResolverProbe : public SymbolContainer {
public:
    explicit ResolverProbe(std::string name) : SymbolContainer(std::move(name)) {}
    std::string getClassName() override { return "ResolverProbe"; }
    // Returns null only when the caller stays within the scope and this node is its top. In each
    // other case the real parent is returned, so a plain climb still passes a scope top.
    SymbolSource* getParent(bool withinScope) override
    {
        return withinScope && scopeTop ? nullptr : SymbolContainer::getParent(false);
    }
    float getLevel() const { return level; }
    void setLevel(float v) { level = v; }

    float level = 0;
    bool scopeTop = false;
};

using LevelBinding = ExprParser::ReadWriteMethodType<ResolverProbe, float, &ResolverProbe::getLevel, float,
                                                     &ResolverProbe::setLevel>;

// A lookup without result can show up in two ways, as a handle with no type or as one of the
// restricted type, and both count as no value.
bool isNull(const ValuePtr& v)
{
    return v.getType() == nullptr || v.getType() == ExprParser::RestrictedType::instance();
}

// world
//   scene (scope top)
//     arm (level 1), leg (level 2)
//   "" (unnamed group)
//     hidden (level 7)
class SymbolResolverTest : public ::testing::Test {
protected:
    // Runs before each fixture test, so changes a test makes to levels or links do not carry over.
    // The class name passed to the registry has to match what getClassName returns, as that is how
    // "level" is tied to these nodes.
    void SetUp() override
    {
        valuetest::registerStandardTypesOnce();
        ReflectionRegistry::getInstance()
            .getClassSymbols("ResolverProbe")
            .insert("level", LevelBinding::instance(), false, "Symbol");
        link(world, scene);
        link(scene, arm);
        link(scene, leg);
        link(world, group);
        link(group, hidden);
        // Ends the local scope at scene: a scoped climb from arm or leg stops here and does not
        // reach world.
        scene.scopeTop = true;
        arm.level = 1;
        leg.level = 2;
        hidden.level = 7;
        // The alias belongs to scene, so "limb" stands for "leg" there and for the nodes below it.
        aliases.add("limb", "leg", true);
        scene.setAliases(&aliases);
    }
    // Sets up both directions. The add makes the child reachable by name from above, and setParent
    // is what climbing with $parent, $root and full names depends on.
    static void link(ResolverProbe& parent, ResolverProbe& child)
    {
        parent.add(child.getName(), &child);
        child.setParent(&parent);
    }
    // Calls through the type without a check, so test the handle with isNull first if the lookup
    // may have failed.
    static float levelOf(const ValuePtr& v) { return v.getType()->getReal(v); }

    ResolverProbe world{"world"}, scene{"scene"}, arm{"arm"}, leg{"leg"}, group{""}, hidden{"hidden"};
    SymbolSource::Aliases aliases;
};

TEST_F(SymbolResolverTest, FullNamesSkipUnnamedAncestors)
{
    EXPECT_EQ("world.scene.arm", arm.getFullName());
    // The group's empty name adds neither a part nor a dot, so the result is not "world..hidden".
    EXPECT_EQ("world.hidden", hidden.getFullName());
    EXPECT_EQ("world", world.getFullName());
}

TEST_F(SymbolResolverTest, ValuesResolveThroughPathsAliasesParentsAndRoots)
{
    SymbolResolver resolver(&world);
    // Each path is tried with world as the owner. For "$root.arm.level" from leg, the climb goes
    // from leg to scene and stops there as the scope top, and arm.level then gives 1. In
    // "scene..leg.level" the empty part between the dots is passed over, yet a path made only of
    // empty parts gives no value.
    const struct {
        const char* path;
        SymbolSource* rootA;
        float level; // negative: no value
    } cases[] = {
        {"scene.arm.level", nullptr, 1},
        {"scene..leg.level", nullptr, 2},
        {"scene.limb.level", nullptr, 2},         // alias of an ancestor
        {"arm.$parent.leg.level", &scene, 2},      // sibling through $parent
        {"$root.arm.level", &leg, 1},              // top of the scope of leg
        {"$root.scene.arm.level", &world, -1},    // without a scope parent $root is a plain name
        {"level", &arm, 1},                        // relative to rootA before the owner
        {"scene.nobody.level", nullptr, -1},
        {"scene.arm.nothing", nullptr, -1},
        {"", nullptr, -1},
        {".", nullptr, -1},
        {"$parent.level", nullptr, -1},            // the owner has no parent
        {"\"scene\".arm.level", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ValuePtr v = resolver.resolveValue(c.path, c.rootA, nullptr);
        // The sign only marks the rows that expect nothing; no node in the tree has a negative
        // level.
        if (c.level < 0) {
            EXPECT_TRUE(isNull(v));
        } else {
            ASSERT_FALSE(isNull(v));
            EXPECT_EQ(c.level, levelOf(v));
        }
    }
    // rootB is tried first.
    const ValuePtr fromB = resolver.resolveValue("level", &arm, &hidden);
    // Both roots have a level, so 7 rather than arm's 1 shows that hidden was asked first.
    EXPECT_EQ(7.0f, levelOf(fromB));
}

TEST_F(SymbolResolverTest, RootClimbsToTheTopOfTheScope)
{
    ResolverProbe inner("inner");
    link(arm, inner);
    // There is no owner to start from, so the climb must begin at rootA: inner, then arm, then
    // scene, where the scope ends.
    SymbolResolver resolver(nullptr);
    EXPECT_EQ(&scene, resolver.resolveSource("$root", &inner, nullptr, false));
    EXPECT_EQ(2.0f, levelOf(resolver.resolveValue("$root.leg.level", &inner, nullptr)));
    // Written back through the resolved handle.
    ValuePtr v = resolver.resolveValue("$root.leg.level", &inner, nullptr);
    // The handle is bound to the member of leg, so assigning through its type changes the node
    // itself and not just the handle.
    v.getType()->assign(v, ValuePtr(4.5f));
    EXPECT_EQ(4.5f, leg.level);
}

TEST_F(SymbolResolverTest, SourcesResolveWithAndWithoutTheLastPart)
{
    SymbolResolver resolver(&world);
    EXPECT_EQ(&arm, resolver.resolveSource("scene.arm", nullptr, nullptr, false));
    // With the last argument true the final part is dropped, and "scene.arm" gives the node that
    // holds arm.
    EXPECT_EQ(&scene, resolver.resolveSource("scene.arm", nullptr, nullptr, true));
    EXPECT_EQ(&leg, resolver.resolveSource("scene.limb", nullptr, nullptr, false));
    // "level" is a reflected value and not a node, so the path has no source even though it has a
    // value.
    EXPECT_EQ(nullptr, resolver.resolveSource("scene.arm.level", nullptr, nullptr, false));
    EXPECT_EQ(&hidden, resolver.resolveSource("hidden", &group, nullptr, false));
}

// Marks symbols with "()", so that one string comparison covers both the name and the isSymbol
// flag.
std::vector<std::string> describe(const std::vector<Completion>& list)
{
    std::vector<std::string> out;
    for (const Completion& c : list)
        out.push_back(c.name + (c.isSymbol ? "()" : ""));
    return out;
}

TEST_F(SymbolResolverTest, CompletionsAreSortedAndUnique)
{
    SymbolResolver resolver(&world);
    // The leftover entry shows that getCompletions replaces the contents of the list. The same
    // list is reused for all rows below, so results must not pile up either.
    std::vector<Completion> out{{"stale", false}};
    // With empty text and arm as root, names come from arm, its scope and the owner. The empty
    // string is the unnamed group under world, and it disappears together with "scene" once the
    // owner is excluded. Both arm and world have a level, but "level()" is listed once. "limb"
    // comes from the aliases of scene, and in "scene.le" the prefix keeps "leg" and "level()" but
    // drops "limb".
    const struct {
        const char* text;
        SymbolSource* rootA;
        bool excludeOwner;
        std::vector<std::string> expected;
    } cases[] = {
        {"", &arm, false, {"", "$parent", "$root", "level()", "limb", "scene"}},
        {"", &arm, true, {"$parent", "$root", "level()", "limb"}},
        {"scene.", nullptr, false, {"$parent", "arm", "leg", "level()", "limb"}},
        {"scene.l", nullptr, false, {"leg", "level()", "limb"}},
        {"scene.le", &arm, false, {"leg", "level()"}},
        {"nobody.x", nullptr, false, {}},
        {".", &arm, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        resolver.getCompletions(c.text, out, c.rootA, c.excludeOwner, nullptr);
        EXPECT_EQ(c.expected, describe(out));
    }
}

TEST_F(SymbolResolverTest, DataLeavesTheTreeOnlyAtPropertySources)
{
    // A child that happens to be called "$data" under a plain node.
    ResolverProbe data("$data");
    link(hidden, data);
    data.level = 5;
    // A property source that would also have a "$data" child.
    struct Source : PropertySource {
        SymbolSource* child = nullptr;
        // Offers the child on request, so a null result below comes from the resolver stopping at
        // this source and not from a missing child.
        SymbolSource* getChildSymbol(const std::string& name) override { return name == "$data" ? child : nullptr; }
    } source;
    source.child = &data;
    ResolverProbe holder("holder");
    holder.add("source", &source);
    link(world, holder);
    SymbolResolver resolver(&world);
    // Under a plain node "$data" is an ordinary child name and resolves like any other.
    EXPECT_EQ(5.0f, levelOf(resolver.resolveValue("hidden.$data.level", &group, nullptr)));
    EXPECT_EQ(&source, resolver.resolveSource("holder.source", nullptr, nullptr, false));
    // The source itself is found, but "$data" after a property source is not looked up as a child,
    // either for a source or for a value.
    EXPECT_EQ(nullptr, resolver.resolveSource("holder.source.$data", nullptr, nullptr, false));
    EXPECT_TRUE(isNull(resolver.resolveValue("holder.source.$data.x", nullptr, nullptr)));
}

TEST_F(SymbolResolverTest, ContainersRefuseTakenNames)
{
    SymbolContainer container("c");
    container.add("a", &arm);
    EXPECT_THROW(container.add("a", &leg), DuplicateNameException);
    // The refused add leaves the first entry in place.
    EXPECT_EQ(&arm, container.getChildSymbol("a"));
    EXPECT_EQ(nullptr, container.getChildSymbol("b"));
    SymbolContainer next;
    // Serial numbers rise by one with each container made, so no other container may be
    // constructed between these two.
    EXPECT_EQ(container.getSerialNumber() + 1, next.getSerialNumber());
}

TEST(SymbolResolverStackTest, ResolversNestAndScopeListsAreInherited)
{
    SymbolContainer a("a"), b("b");
    SymbolResolver outer(&a);
    EXPECT_EQ(&outer, &SymbolResolver::getCurrent());
    std::vector<SymbolSource*> scopes{&a};
    // Acts on the current resolver, which is outer at this point.
    SymbolResolver::setScopeList(&scopes);
    EXPECT_EQ(&scopes, outer.getScopeList());
    {
        // Construction makes inner the current resolver, and it takes over the scope list of the
        // one below. Leaving the block makes outer current again.
        SymbolResolver inner(&b);
        EXPECT_EQ(&inner, SymbolResolver::peekCurrent());
        EXPECT_EQ(&scopes, inner.getScopeList());
    }
    EXPECT_EQ(&outer, SymbolResolver::peekCurrent());
    std::vector<SymbolSource*> none;
    SymbolResolver::setScopeList(&none);
    // An empty list counts as no list, so the getter returns null and not the address of the empty
    // vector.
    EXPECT_EQ(nullptr, outer.getScopeList());
    SymbolResolver::setScopeList(&scopes);
    SymbolResolver::clearScopeList();
    EXPECT_EQ(nullptr, outer.getScopeList());
}

// The null resolver, once made, stays for the life of the process, so this
// runs in a child and leaves the other tests an empty stack.
TEST(SymbolResolverStackDeathTest, AnEmptyStackWarnsOnceAndKeepsTheNullResolver)
{
    // The check needs a stack without any resolver, so each earlier test in the process must have
    // let its resolvers go.
    ASSERT_EQ(nullptr, SymbolResolver::peekCurrent());
    // The child reports through its exit code, 0 only if both checks hold. Comparing the whole
    // captured output with a single line makes a second warning fail the test.
    EXPECT_EXIT(
        {
            testing::internal::CaptureStdout();
            SymbolResolver& first = SymbolResolver::getCurrent();
            SymbolResolver& second = SymbolResolver::getCurrent();
            const bool warnedOnce =
                testing::internal::GetCapturedStdout() == "WARNING: using Null SymbolResolver!\n";
            const bool kept = &first == &second && first.getOwner() == nullptr &&
                              SymbolResolver::peekCurrent() == &first;
            std::exit(warnedOnce && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// Answers "offset" with a new vector value on every request and "stored"
// with a writable reference to a vector it keeps.
class ValueHolder : public SymbolContainer {
public:
    explicit ValueHolder(std::string name) : SymbolContainer(std::move(name))
    {
        const float xyz[3] = {4, 5, 6};
        stored.setVector3(xyz);
    }
    // The vector behind "offset" is local to the call, so nothing in this node keeps it alive
    // after the return. "stored" refers to a member that lives as long as the node. Other names
    // fall through to the base class.
    ValuePtr getSymbol(const std::string& name) override
    {
        if (name == "offset") {
            const float xyz[3] = {1, 2, 3};
            ValuePtr value;
            value.setVector3(xyz);
            return value;
        }
        if (name == "stored")
            return ValuePtr::proxy(stored);
        return SymbolContainer::getSymbol(name);
    }

    ValuePtr stored;
};

} // namespace

TEST(SymbolResolverValueMembers, AMemberOfAValueStaysValidAfterTheLookup)
{
    valuetest::registerStandardTypesOnce();
    valuetest::registerBuiltinBindingsOnce();
    SymbolContainer root("root");
    ValueHolder holder("holder");
    root.add("holder", &holder);

    // Declared outside the block so that both handles outlive the resolver that made them.
    ValuePtr x;
    ValuePtr z;
    {
        SymbolResolver resolver(&root);
        x = resolver.resolveValue("holder.offset.x", nullptr, nullptr);
        z = resolver.resolveValue("holder.stored.z", nullptr, nullptr);
    }
    ASSERT_FALSE(isNull(x));
    ASSERT_FALSE(isNull(z));
    // Read before any other vector is made: a block given back when the
    // lookup ended would be reported here under AddressSanitizer.
    EXPECT_EQ(1.0f, valuetest::real(x));
    EXPECT_EQ(6.0f, valuetest::real(z));

    // New vectors take any blocks given back, last freed first.
    std::vector<ValuePtr> others(4);
    const float nines[3] = {9, 9, 9};
    for (ValuePtr& other : others)
        other.setVector3(nines);
    EXPECT_EQ(1.0f, valuetest::real(x));
    EXPECT_EQ(6.0f, valuetest::real(z));

    ExprParser::ValuePtrType* binding = ReflectionRegistry::getInstance().findBinding("Vector3Type", "x");
    ASSERT_NE(nullptr, binding);
    // The handle reports the kind of the registered member binding, while getValue below extracts
    // the plain number.
    EXPECT_EQ(binding->getKind(), valuetest::kind(x));
    ValuePtr plain;
    x.getValue(plain);
    EXPECT_EQ(1.0f, valuetest::real(plain));

    // Writes act on the value's copy, which every copy of the handle
    // shares; the object the value came from is not changed.
    ValuePtr copy = x;
    copy.getType()->assign(copy, ValuePtr(5.0f));
    EXPECT_EQ(5.0f, valuetest::real(x));
    z.getType()->assign(z, ValuePtr(7.0f));
    EXPECT_EQ(7.0f, valuetest::real(z));
    // The 7 written through z went to the copy, so the holder's own third component is still 6.
    EXPECT_EQ(6.0f, holder.stored.getType()->getVector3(holder.stored)[2]);

    // A read-only twin still shares the copy and ignores writes.
    x.makeReadOnly();
    // Read-only behaviour comes with a different type on this handle alone, so copy can still
    // write.
    EXPECT_NE(copy.getType(), x.getType());
    x.getType()->assign(x, ValuePtr(8.0f));
    // The 8 is dropped and the earlier 5 remains; the 3 written through copy then shows in x as
    // well.
    EXPECT_EQ(5.0f, valuetest::real(x));
    copy.getType()->assign(copy, ValuePtr(3.0f));
    EXPECT_EQ(3.0f, valuetest::real(x));

    // An arithmetic step turns the handle into a plain number; the others
    // keep the copy.
    copy.getType()->addAssign(copy, ValuePtr(1.0f));
    EXPECT_EQ(4.0f, valuetest::real(copy));
    EXPECT_EQ(3.0f, valuetest::real(x));
}
