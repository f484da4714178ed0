/*
 * Exercises the adapters that present a keyed container as a symbol source, so that its elements
 * become children a resolver can reach by path. The map tests fill a container, hand its address
 * to an adapter and check what a key finds and which child names are listed. The adapters work on
 * containers the tests own, so each container is declared before its adapter and outlives it. The
 * last test leaves maps aside and has a factory make a source from a type name.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/PointainerMap.h"
#include "base/core/containers/SearchableMap.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolMap.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using ExprParser::ValuePtr;

namespace {

using OwningMap = std::map<std::string, std::unique_ptr<SymbolContainer>>;

// Key and container name are the same string here, so a test that has to tell the two apart must
// build its map by hand.
OwningMap makeParts(std::initializer_list<const char*> names)
{
    OwningMap map;
    for (const char* name : names)
        map.emplace(name, std::make_unique<SymbolContainer>(name));
    return map;
}

TEST(SymbolMapTest, ElementsAreChildrenWhateverTheContainerHolds)
{
    OwningMap owning = makeParts({"hip", "knee"});
    SymbolMap<OwningMap> parts(&owning);
    EXPECT_EQ(owning["knee"].get(), parts.getChildSymbol("knee"));
    EXPECT_EQ(nullptr, parts.getChildSymbol("ankle"));
    std::vector<std::string> names;
    parts.getChildNames(names);
    EXPECT_EQ((std::vector<std::string>{"hip", "knee"}), names);

    SymbolContainer sensor("s");
    SearchableMap<SymbolContainer*> pointers;
    pointers.add("eye", &sensor, true);
    SymbolMap<SearchableMap<SymbolContainer*>> sensors(&pointers);
    EXPECT_EQ(&sensor, sensors.getChildSymbol("eye"));
    EXPECT_EQ(nullptr, sensors.getChildSymbol("ear"));

    // Resolved like any other node.
    SymbolContainer root("root");
    // The adapter is a symbol source itself: "parts" leads to it, and "hip" is then looked up in
    // the map behind it.
    root.add("parts", &parts);
    SymbolResolver resolver(&root);
    EXPECT_EQ(owning["hip"].get(), resolver.resolveSource("parts.hip", nullptr, nullptr, false));
}

TEST(SymbolMapTest, PointainerMapElementsAreChildren)
{
    PointainerMap<std::string, SymbolContainer> owning;
    owning.add("wrist", std::make_unique<SymbolContainer>("wrist"));
    owning.add("elbow", std::make_unique<SymbolContainer>("elbow"));
    SymbolMap<PointainerMap<std::string, SymbolContainer>> parts(&owning);
    EXPECT_EQ(owning.find("wrist"), parts.getChildSymbol("wrist"));
    EXPECT_EQ(nullptr, parts.getChildSymbol("hand"));
    std::vector<std::string> names;
    parts.getChildNames(names);
    // Names come back in key order, not in the order of insertion above.
    EXPECT_EQ((std::vector<std::string>{"elbow", "wrist"}), names);
}

TEST(SymbolMapTest, ValidatedNamesAreStringsOnlyForExistingChildren)
{
    valuetest::registerStandardTypesOnce();
    OwningMap owning = makeParts({"tPose"});
    SymbolMapWithChildNameValidation<OwningMap> poses(&owning);
    const ValuePtr found = poses.getSymbol("tPose");
    std::string text;
    // Must stop the test when it fails, because the next line calls through this pointer.
    ASSERT_NE(nullptr, found.getType());
    EXPECT_EQ("tPose", found.getType()->getString(text, found));
    EXPECT_EQ(ExprParser::ValuePtr().getType(), poses.getSymbol("aPose").getType());
}

TEST(SymbolMapTest, MultiMapsSearchEveryMapAndListOwnNames)
{
    OwningMap first = makeParts({"a"});
    OwningMap second;
    // Key and name differ on purpose: lookup below goes by "key", while the listing yields the
    // container's own name "b".
    second.emplace("key", std::make_unique<SymbolContainer>("b"));
    std::vector<OwningMap*> maps{&first, &second};
    MultiSymbolMap<OwningMap> joints(&maps);
    EXPECT_EQ(first["a"].get(), joints.getChildSymbol("a"));
    EXPECT_EQ(second["key"].get(), joints.getChildSymbol("key"));
    std::vector<std::string> names;
    joints.getChildNames(names);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), names);
}

class Creatable : public SymbolContainer {
public:
    Creatable() : SymbolContainer("made") {}
};

TEST(SymbolMapTest, CreatableSourcesAreMadeByTypeName)
{
    ClassFactory<SymbolSource>& factory = ClassFactory<SymbolSource>::getInstance();
    // The factory is a shared instance, so the registration outlasts this test and needs a type
    // name no other test uses.
    factory.registerCreator(
        "SymbolMapTestCreatable", [](const SymbolSource*) -> std::unique_ptr<SymbolSource> {
            return std::make_unique<Creatable>();
        },
        false);
    const std::unique_ptr<SymbolSource> made = factory.create("SymbolMapTestCreatable", nullptr, true);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("made", made->getName());
    EXPECT_THROW(factory.create("NoSuchSource", nullptr, true), UnregisteredTypeException);
}

} // namespace
