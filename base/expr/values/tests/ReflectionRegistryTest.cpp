/*
 * Exercises the two process-wide registries that map a class name and a member name to a binding,
 * and a class name to its base. A lookup for an object first gets the object's class name, then
 * searches that class's table and goes on along the recorded base names, not along C++
 * inheritance. The test classes are registered once and stay registered, so the tests share this
 * state and must leave the entries that others rely on unchanged. Further tests cover binding a
 * member to a handle and the defaults of SymbolSource.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/expr/values/tests/ReflectionTestSupport.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "tests/support/FirstRunInProcess.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace ExprParser;
using namespace valuetest;
using reflectiontest::Gadget;

namespace {

// The empty subclasses differ only in their run-time type, and that alone leads to different
// tables.
class SpecialGadget : public Gadget {};
// Derives from Gadget in C++, but its registration names no base, so lookups must not reach
// Gadget's members.
class LoneGadget : public Gadget {};
class FactoryGadget : public Gadget {};

// Names its class itself, as a script-visible alias of its run-time type.
class NamedGadget : public Gadget {
public:
    std::string getClassName() override { return "GadgetAlias"; }
};

// The C++ half of a cycle: its recorded base, CycleEnd, exists only as a name in the registry and
// leads back here.
class CycleStart : public SymbolSource {};

class Node : public SymbolSource {
public:
    Node(std::string name, Node* parent) : m_name(std::move(name)), m_parent(parent) {}
    const std::string& getName() override { return m_name; }
    // The flag is ignored; the same parent is returned either way.
    SymbolSource* getParent(bool) override { return m_parent; }

private:
    std::string m_name;
    // Not owned. The parent must outlive this node, as getFullName goes up through it.
    Node* m_parent;
};

using LevelRW = ReadWriteMethodType<Gadget, float, &Gadget::getLevel, float, &Gadget::setLevel>;
using CountRW = ReadWriteMethodType<Gadget, int, &Gadget::getCount, int, &Gadget::setCount>;
using BoostW = WriteMethodType<Gadget, float, &Gadget::setLevel>;
using BumpM0 = Method0Type<Gadget, &Gadget::bump>;

// The registrations of this file's classes, made once for the process.
void registerTestClasses()
{
    // A name already taken in a table is refused with an exception, so running these registrations
    // again for the next test would throw.
    static std::once_flag once;
    std::call_once(once, [] {
        ReflectionRegistry& symbols = ReflectionRegistry::getInstance();
        ReflectionRegistry::SymbolTable& gadget = symbols.getClassSymbols("Gadget");
        addBinding(gadget, "level", LevelRW::instance());
        addBinding(gadget, "bump", BumpM0::instance());
        addBinding(gadget, "count", CountRW::instance());
        // The second argument records the base, which is what lets a SpecialGadget find "level".
        addBinding(symbols.getClassSymbols("SpecialGadget", "Gadget"), "boost", BoostW::instance());
        addBinding(symbols.getClassSymbols("LoneGadget"), "lone", CountRW::instance());
        // The alias gets no members of its own, just a base, so whatever is found through it comes
        // from Gadget.
        symbols.getClassSymbols("GadgetAlias", "Gadget");
        symbols.addBaseClass("CycleStart", "CycleEnd");
        symbols.addBaseClass("CycleEnd", "CycleStart");
        addBinding(symbols.getClassSymbols("CycleEnd"), "end", CountRW::instance());

        // "Level" here and "level" in the first registry differ in case, so a lookup that went to
        // the wrong registry shows up as a null result.
        ReflectionRegistry& properties = ReflectionRegistry::getSecondaryInstance();
        addBinding(properties.getClassSymbols("Gadget"), "Level", LevelRW::instance());
        properties.getClassSymbols("NamedGadget", "Gadget");
    });
}

class ReflectionRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, so both calls must be harmless when repeated. That lets any test
        // run alone or in any order.
        registerStandardTypesOnce();
        registerTestClasses();
    }

    ReflectionRegistry& symbols = ReflectionRegistry::getInstance();
    ReflectionRegistry& properties = ReflectionRegistry::getSecondaryInstance();
};

TEST_F(ReflectionRegistryTest, TheTwoRegistriesAreDistinctAndLastTheRun)
{
    EXPECT_EQ(&ReflectionRegistry::getInstance(), &symbols);
    EXPECT_EQ(&ReflectionRegistry::getSecondaryInstance(), &properties);
    EXPECT_NE(&symbols, &properties);
    EXPECT_EQ(symbols.findBinding("Gadget", "Level"), nullptr);
    EXPECT_EQ(properties.findBinding("Gadget", "level"), nullptr);
    EXPECT_EQ(properties.findBinding("Gadget", "Level"), LevelRW::instance());
}

TEST_F(ReflectionRegistryTest, MembersAreFoundInTheClassAndThenAlongItsBases)
{
    Gadget gadget;
    SpecialGadget special;
    LoneGadget lone;
    EXPECT_EQ(symbols.findBindingInHierarchy(&gadget, "level"), LevelRW::instance());
    EXPECT_EQ(symbols.findBindingInHierarchy(&special, "boost"), BoostW::instance());
    EXPECT_EQ(symbols.findBindingInHierarchy(&special, "level"), LevelRW::instance());
    EXPECT_EQ(symbols.findBindingInHierarchy(&gadget, "boost"), nullptr);
    // A class that named no base finds only its own members.
    EXPECT_EQ(symbols.findBindingInHierarchy(&lone, "lone"), CountRW::instance());
    EXPECT_EQ(symbols.findBindingInHierarchy(&lone, "level"), nullptr);
    EXPECT_EQ(symbols.findBindingInHierarchy(nullptr, "level"), nullptr);
    // findBinding looks in the named class alone; following the bases is left to
    // findBindingInHierarchy.
    EXPECT_EQ(symbols.findBinding("SpecialGadget", "level"), nullptr);
    EXPECT_EQ(symbols.findBinding("NoSuchClass", "level"), nullptr);
}

TEST_F(ReflectionRegistryTest, TheSymbolRegistryAsksTheObjectForItsClassNameThePropertyRegistryItsType)
{
    NamedGadget named;
    EXPECT_EQ(symbols.getClassNameOf(&named), "GadgetAlias");
    EXPECT_EQ(properties.getClassNameOf(&named), "NamedGadget");
    // Two routes to the same binding: the symbol registry goes from "GadgetAlias" to "Gadget", the
    // property registry from "NamedGadget" to "Gadget".
    EXPECT_EQ(symbols.findBindingInHierarchy(&named, "level"), LevelRW::instance());
    EXPECT_EQ(properties.findBindingInHierarchy(&named, "Level"), LevelRW::instance());
}

TEST_F(ReflectionRegistryTest, ACycleOfBasesEndsTheLookup)
{
    CycleStart start;
    EXPECT_EQ(symbols.findBindingInHierarchy(&start, "end"), CountRW::instance());
    // A name that is nowhere makes the lookup go the whole way round, so it must notice the return
    // to CycleStart and give up.
    EXPECT_EQ(symbols.findBindingInHierarchy(&start, "missing"), nullptr);
    std::vector<std::string> names;
    symbols.collectSymbolNames("CycleStart", names);
    // One "end" shows that CycleEnd was visited once although the bases go round.
    EXPECT_EQ(names, std::vector<std::string>{"end"});
}

TEST_F(ReflectionRegistryTest, ANameTakenInAClassIsRefusedAndTheTableKept)
{
    ReflectionRegistry::SymbolTable& table = symbols.getClassSymbols("Gadget");
    try {
        addBinding(table, "level", BoostW::instance());
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_STREQ(e.what(), "ValuePtrType with the name 'level' already exists.");
    }
    EXPECT_EQ(symbols.findBinding("Gadget", "level"), LevelRW::instance());
    // Still "level", "bump" and "count": the refused binding neither replaced an entry nor added
    // one.
    EXPECT_EQ(table.entries().size(), 3u);
    // The same name in another class is another member.
    EXPECT_EQ(symbols.findBinding("SpecialGadget", "boost"), BoostW::instance());
}

TEST_F(ReflectionRegistryTest, ClassNamesAreMadeBare)
{
    // The namespace is dropped before the lookup, so both spellings reach one table. The pointer
    // star below is dropped in the same way.
    EXPECT_EQ(&symbols.getClassSymbols("Kestrova::Gadget"), &symbols.getClassSymbols("Gadget"));
    symbols.addBaseClass("Kestrova::Widget *", "Kestrova::Gadget");
    ASSERT_NE(symbols.findBaseClass("Widget"), nullptr);
    EXPECT_EQ(*symbols.findBaseClass("Widget"), "Gadget");
    // Naming a base again replaces the earlier one, unlike a member name, which is refused when
    // taken.
    symbols.addBaseClass("Widget", "SpecialGadget");
    EXPECT_EQ(*symbols.findBaseClass("Widget"), "SpecialGadget");
    EXPECT_EQ(symbols.findBaseClass("Unknown"), nullptr);
}

TEST_F(ReflectionRegistryTest, NamesAreCollectedFromTheClassThenEachBase)
{
    std::vector<std::string> names;
    symbols.collectSymbolNames("SpecialGadget", names);
    // The class's own "boost" comes first, then Gadget's names in alphabetical order, although
    // they were registered as level, bump, count.
    EXPECT_EQ(names, (std::vector<std::string>{"boost", "bump", "count", "level"}));
    // Names are appended, so what the caller already had in the vector stays in front.
    names = {"kept"};
    symbols.collectSymbolNames("LoneGadget", names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "lone"}));
    names.clear();
    symbols.collectSymbolNames("NoSuchClass", names);
    EXPECT_TRUE(names.empty());
}

TEST_F(ReflectionRegistryTest, GetSymbolBindsTheMemberOrTellsOnlyItsKind)
{
    SpecialGadget gadget;
    gadget.level = 1.5f;
    ValuePtr out(9.0f);
    symbols.getSymbol(out, &gadget, "level", nullptr);
    EXPECT_EQ(kind(out), 15);
    // The binding calls Gadget's methods, so the payload must be the address of the Gadget part of
    // the object and not merely that of the derived object.
    EXPECT_EQ(out.getPayloadWord(), reinterpret_cast<Payload>(static_cast<Gadget*>(&gadget)));
    EXPECT_FLOAT_EQ(real(out), 1.5f);

    // An unknown member resets the handle to Null (kind 7) and does not leave the earlier binding
    // in it.
    symbols.getSymbol(out, &gadget, "missing", nullptr);
    EXPECT_EQ(kind(out), 7);

    // No object: a plain value of the member's kind, holding nothing.
    symbols.getSymbol(out, nullptr, "level", &gadget);
    EXPECT_EQ(kind(out), 0);
    EXPECT_EQ(out.getPayloadWord(), 0u);
    // A write-only member still tells its kind, taken from the float its setter accepts.
    symbols.getSymbol(out, nullptr, "boost", &gadget);
    EXPECT_EQ(kind(out), 0);
    symbols.getSymbol(out, nullptr, "count", &gadget);
    EXPECT_EQ(kind(out), 1);
    // A method has no value kind.
    symbols.getSymbol(out, nullptr, "bump", &gadget);
    EXPECT_EQ(kind(out), 7);
    symbols.getSymbol(out, nullptr, "missing", &gadget);
    EXPECT_EQ(kind(out), 7);
    // The handle is made a Real again, so the Null expected below cannot be left over from the
    // call before.
    out = ValuePtr(1.0f);
    symbols.getSymbol(out, nullptr, "level", nullptr);
    EXPECT_EQ(kind(out), 7);
}

TEST_F(ReflectionRegistryTest, SymbolSourcesLookTheirMembersUpInTheSymbolRegistry)
{
    SpecialGadget gadget;
    gadget.count = 4;
    const ValuePtr count = gadget.getSymbol("count");
    // Kind 15 is a bound read-write member, so the 4 is read from the gadget through its getter.
    EXPECT_EQ(kind(count), 15);
    EXPECT_EQ(integer(count), 4);
    // "Level" is known to the property registry only.
    EXPECT_EQ(kind(gadget.getSymbol("Level")), 7);
    std::vector<std::string> names;
    gadget.getSymbolNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"boost", "bump", "count", "level"}));
    EXPECT_EQ(gadget.getClassName(), "SpecialGadget");
}

TEST_F(ReflectionRegistryTest, SymbolSourceDefaultsAndFullNames)
{
    Gadget plain;
    EXPECT_EQ(plain.getName(), "unnamed");
    EXPECT_EQ(plain.getFullName(), "unnamed");
    EXPECT_EQ(plain.getChildSymbol("x"), nullptr);
    EXPECT_EQ(plain.getParent(false), nullptr);
    EXPECT_EQ(plain.getParent(true), nullptr);
    EXPECT_FALSE(plain.isScopeBoundary());
    EXPECT_EQ(plain.getAliases(), nullptr);
    std::vector<std::string> children{"kept"};
    plain.getChildNames(children);
    EXPECT_EQ(children, std::vector<std::string>{"kept"});

    Node root("World", nullptr);
    Node unnamedGroup("", &root);
    Node leaf("Arm", &unnamedGroup);
    Node orphan("Alone", nullptr);
    // The unnamed group between the two adds no second dot. Asked for its own full name, the group
    // still ends in the dot before its empty name.
    EXPECT_EQ(leaf.getFullName(), "World.Arm");
    EXPECT_EQ(unnamedGroup.getFullName(), "World.");
    EXPECT_EQ(orphan.getFullName(), "Alone");
}

TEST_F(ReflectionRegistryTest, FactoryRegistrationsRecordTheirBaseInTheSymbolRegistry)
{
    // The registrations below outlast the test, so a repeated run in the same process would not
    // start from the same state.
    SKIP_UNLESS_FIRST_RUN_IN_PROCESS();
    // The recorder must be in place before registerClass, which is when the base is reported. It
    // is taken out again straight after, so later registrations are not recorded.
    ReflectionRegistry::installBaseClassRecorder();
    ClassFactory<Gadget>::getInstance().registerClass<FactoryGadget>();
    setBaseClassRecorder(nullptr);
    ASSERT_NE(symbols.findBaseClass("FactoryGadget"), nullptr);
    EXPECT_EQ(*symbols.findBaseClass("FactoryGadget"), "Gadget");
    FactoryGadget made;
    EXPECT_EQ(symbols.findBindingInHierarchy(&made, "level"), LevelRW::instance());
    // The recorder writes to the symbol registry alone.
    EXPECT_EQ(properties.findBaseClass("FactoryGadget"), nullptr);
}

} // namespace
