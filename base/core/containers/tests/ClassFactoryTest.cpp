/*
 * Checks three things: cutting type names down to the bare class name, a map searched by name, and
 * factories that create objects by key. The factories are reached through getInstance and keep
 * their keys for the whole process. So each test that registers something uses a base class of its
 * own and is skipped on a repeated run, where the keys would already be taken. In the map and the
 * factories alike, a trailing bool picks how a failure is told: true throws, false returns false
 * or null.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/SearchableMap.h"
#include "base/core/containers/TypeName.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "tests/support/FirstRunInProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Outer::Inner {
struct NestedThing {};
} // namespace Outer::Inner

struct PlainThing {};

namespace {

// A family of its own for each group of tests: factories live for the whole
// run, so families are never shared between tests.
struct Shape {
    // The virtual destructor makes the family polymorphic: dynamic_cast can tell which class a
    // creator built, and deleting through unique_ptr<Shape> destroys the derived object.
    virtual ~Shape() = default;
    int size = 0;
};
struct Circle : Shape {};
struct Square : Shape {};

struct Codec {
    virtual ~Codec() = default;
    int mark = 0;
};
struct AviCodec : Codec {};
struct GifCodec : Codec {};

struct Sensor {
    virtual ~Sensor() = default;
    int arg = 0;
};
struct TouchSensor : Sensor {};

// The source pointer is ignored, so this creator builds a new object every time; storing arg lets
// the test see which value reached it.
std::unique_ptr<Sensor> makeTouch(const Sensor*, int arg)
{
    auto sensor = std::make_unique<TouchSensor>();
    sensor->arg = arg;
    return sensor;
}

std::vector<std::pair<std::string, std::string>> recordedBases;

void recordBase(const std::string& className, const std::string& baseName)
{
    recordedBases.emplace_back(className, baseName);
}

} // namespace

TEST(TypeNameTest, GivesBareClassNames)
{
    EXPECT_EQ("NestedThing", getTypeName<Outer::Inner::NestedThing>());
    EXPECT_EQ("PlainThing", getTypeName<PlainThing>());
    // A pointer type gives the name of the class it points to.
    EXPECT_EQ("PlainThing", getTypeName<PlainThing*>());
    EXPECT_EQ("NestedThing", getStaticTypeName<Outer::Inner::NestedThing>());
}

TEST(TypeNameTest, StripsGivenNames)
{
    // A namespace prefix, a leading "class " and a trailing star, with or without a space before
    // it, are all cut; a plain or empty name passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"QX::Vector3", "Vector3"},
        {"ObjectNode *", "ObjectNode"},
        {"ObjectNode*", "ObjectNode"},
        {"class ObjectNode", "ObjectNode"},
        {"Plain", "Plain"},
        {"", ""},
    };
    for (const auto& [given, bare] : cases)
        EXPECT_EQ(bare, stripTypeName(given)) << given;
}

TEST(SearchableMapTest, FindsAddsAndCreates)
{
    SearchableMap<int> map;
    EXPECT_EQ(nullptr, map.find("a"));
    EXPECT_TRUE(map.add("b", 2, true));
    EXPECT_TRUE(map.add("a", 1, true));
    ASSERT_NE(nullptr, map.find("a"));
    EXPECT_EQ(1, *map.find("a"));
    EXPECT_EQ(nullptr, map.find("A")); // names compare as bytes

    // Whether the clash is told by false or by an exception, the stored 1 must survive; 5 must not
    // replace it.
    EXPECT_FALSE(map.add("a", 5, false));
    EXPECT_EQ(1, *map.find("a"));
    EXPECT_THROW(map.add("a", 5, true), DuplicateNameException);
    EXPECT_EQ(1, *map.find("a"));

    // getOrCreate returns a reference into the map, so the assignment sets the new entry. A name
    // it has to create starts from a value-initialized element, hence 0 for "d".
    map.getOrCreate("c") = 3;
    EXPECT_EQ(0, map.getOrCreate("d"));
    EXPECT_EQ(3, map.getOrCreate("c"));

    // Iteration follows name order, not insertion order: "b" went in before "a" but comes out
    // second.
    std::vector<std::string> order;
    for (const auto& entry : map)
        order.push_back(entry.first);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), order);
}

TEST(SearchableMapTest, DuplicateMessageNamesTheEntryKind)
{
    SearchableMap<Circle> map;
    map.add("one", Circle(), true);
    try {
        map.add("one", Circle(), true);
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_STREQ("Circle with the name 'one' already exists.", e.what());
    }
}

TEST(SearchableMapTest, EraseRemovesOnlyAnExistingName)
{
    SearchableMap<Square> map;
    // The different sizes show which entry is left: after erasing "a", "b" must still hold 2.
    map.getOrCreate("a").size = 1;
    map.getOrCreate("b").size = 2;
    EXPECT_TRUE(map.erase("a"));
    EXPECT_EQ(nullptr, map.find("a"));
    ASSERT_NE(nullptr, map.find("b"));
    EXPECT_FALSE(map.erase("a"));
    EXPECT_EQ(1u, map.size());
    EXPECT_EQ(2, map.get("b").size);
}

TEST(SearchableMapTest, LookupsThatMustSucceed)
{
    SearchableMap<Square> map;
    map.getOrCreate("s").size = 4;
    EXPECT_EQ(4, map.get("s").size);
    try {
        map.get("t");
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_STREQ("Square with the name 't' could not be found.", e.what());
        EXPECT_EQ("t", e.getName());
    }
}

TEST(SearchableMapTest, NamePoliciesReadTheKeyFromAnElement)
{
    // The name attribute is trimmed, so " Sit " gives "Sit", while the other policy takes the
    // element's tag. The extra parentheses below keep the macro from splitting its arguments at
    // the comma in the template list.
    AdvXMLParser::Element element(nullptr, "Pose");
    element.addAttribute("name").setValue(" Sit ");
    EXPECT_EQ("Sit", (SearchableMap<int, GetNameFromAttribute<int>>::nameOf(element)));
    EXPECT_EQ("Pose", (SearchableMap<int, GetNameFromElement<int>>::nameOf(element)));
}

TEST(ClassFactoryTest, RegistersUnderClassNameOrAlias)
{
    SKIP_UNLESS_FIRST_RUN_IN_PROCESS();
    auto& factory = ClassFactory<Codec>::getInstance();
    factory.registerClass<GifCodec>();
    factory.registerClass<AviCodec>("AVI", false);

    auto gif = factory.create("GifCodec", nullptr, true);
    EXPECT_NE(nullptr, dynamic_cast<GifCodec*>(gif.get()));
    auto avi = factory.create("AVI", nullptr, true);
    EXPECT_NE(nullptr, dynamic_cast<AviCodec*>(avi.get()));
    // An alias takes the place of the class name as the key, so "AviCodec" finds no creator;
    // findClassName leads from the alias back to the class.
    EXPECT_EQ(nullptr, factory.findCreator("AviCodec"));
    ASSERT_NE(nullptr, factory.findClassName("AVI"));
    EXPECT_EQ("AviCodec", *factory.findClassName("AVI"));

    auto names = getFactoryNames();
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "Codec"));
}

TEST(ClassFactoryTest, DuplicatesAndMissingKeys)
{
    SKIP_UNLESS_FIRST_RUN_IN_PROCESS();
    auto& factory = ClassFactory<Shape>::getInstance();
    auto circle = &ClassFactoryDetail::cloneOrCreate<Shape, Circle>;
    auto square = &ClassFactoryDetail::cloneOrCreate<Shape, Square>;
    EXPECT_TRUE(factory.registerCreator("round", circle, true));
    EXPECT_FALSE(factory.registerCreator("round", square, false));
    EXPECT_THROW(factory.registerCreator("round", square, true), DuplicateNameException);
    EXPECT_NE(nullptr, dynamic_cast<Circle*>(factory.create("round", nullptr, true).get()));

    // The first call succeeds although "round" already has a creator: registerCreator records no
    // class name, and the two tables refuse duplicates separately.
    EXPECT_TRUE(factory.registerClassName("round", "Circle", true));
    EXPECT_FALSE(factory.registerClassName("round", "Square", false));
    EXPECT_THROW(factory.registerClassName("round", "Square", true), DuplicateNameException);
    EXPECT_EQ("Circle", *factory.findClassName("round"));

    EXPECT_EQ(nullptr, factory.create("missing", nullptr, false));
    try {
        factory.create("missing", nullptr, true);
        FAIL() << "no exception";
    } catch (const UnregisteredTypeException& e) {
        EXPECT_STREQ("Unregistered instance: missing of class Shape", e.what());
        // A copy carries both names and the message.
        const UnregisteredTypeException copy = e;
        EXPECT_EQ("missing", copy.getInstanceName());
        EXPECT_EQ("Shape", copy.getFactoryClassName());
        EXPECT_STREQ(e.what(), copy.what());
    }

    // Lookups bisect a sorted list: keys registered out of order are all found.
    for (const char* key : {"m", "c", "x", "a", "k"})
        factory.registerCreator(key, square, true);
    // "round" is still there from the start of the test and has to sort in between "m" and "x".
    // The missing "b" would lie between "a" and "c", so a search that returned the nearest
    // neighbour would fail here.
    for (const char* key : {"a", "c", "k", "m", "round", "x"})
        EXPECT_NE(nullptr, factory.findCreator(key)) << key;
    EXPECT_EQ(nullptr, factory.findCreator("b"));
}

TEST(ClassFactoryTest, CreatorsCloneSourcesOfTheirOwnClass)
{
    auto creator = &ClassFactoryDetail::cloneOrCreate<Shape, Circle>;
    // With a source the creator copies it, so 7 carries over; with null it builds a default object
    // of size 0.
    Circle source;
    source.size = 7;
    auto copy = creator(&source);
    ASSERT_NE(nullptr, dynamic_cast<Circle*>(copy.get()));
    EXPECT_EQ(7, copy->size);
    EXPECT_EQ(0, creator(nullptr)->size);

    Square other;
    try {
        // A Square is a valid Shape pointer but not a Circle, so the mismatch can only be found at
        // run time.
        creator(&other);
        FAIL() << "no exception";
    } catch (const QXException& e) {
        // The family's name, not the class's.
        EXPECT_STREQ("Incorrect source type for cloning Shape", e.what());
    }
}

TEST(ClassFactoryTest, RecordsBaseClassesThroughTheHook)
{
    SKIP_UNLESS_FIRST_RUN_IN_PROCESS();
    setBaseClassRecorder(&recordBase);
    recordedBases.clear();
    struct Local {
        virtual ~Local() = default;
    };
    struct LocalA : Local {};
    struct LocalB : Local {};
    ClassFactory<Local>::getInstance().registerClass<LocalA>();
    ClassFactory<Local>::getInstance().registerClass<LocalB>("B", false);
    // Reset before the assertions, because a failing ASSERT_EQ leaves the test at once and would
    // keep the recorder installed for later tests.
    setBaseClassRecorder(nullptr);
    // Two classes were registered but one pair is expected: the registration as "B" with false
    // reports no base class. The names come out bare even for types local to a function.
    ASSERT_EQ(1u, recordedBases.size());
    EXPECT_EQ("LocalA", recordedBases[0].first);
    EXPECT_EQ("Local", recordedBases[0].second);
}

TEST(ClassFactoryWithArgTest, PassesTheArgument)
{
    SKIP_UNLESS_FIRST_RUN_IN_PROCESS();
    auto& factory = ClassFactoryWithArg<Sensor, int>::getInstance();
    EXPECT_TRUE(factory.registerCreator("Touch", &makeTouch, true));
    EXPECT_FALSE(factory.registerCreator("Touch", &makeTouch, false));
    auto sensor = factory.create("Touch", nullptr, 42, true);
    ASSERT_NE(nullptr, sensor);
    EXPECT_EQ(42, sensor->arg);
    EXPECT_EQ(nullptr, factory.create("Other", nullptr, 1, false));
    EXPECT_THROW(factory.create("Other", nullptr, 1, true), UnregisteredTypeException);
}
