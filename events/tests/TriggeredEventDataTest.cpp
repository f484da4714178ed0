/*
 * Checks the behaviour that event kinds share through their common base: frame ranges, unique
 * names, copying, the scene's modified mark, removal and restoration, and access by symbol, script
 * class and selection. The tests act on a recording test kind, either free-standing or owned by a
 * scene. An event is not handed the scene whose names it must avoid, so a test that depends on
 * names creates its scene before the events. Direct setters and writes through property values are
 * held to the same range and naming rules.
 */
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/CompareException.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using eventtest::TestEvent;
using QXData::CharacterData;
using QXData::SceneData;
using QXData::TriggeredEventData;
using Kind = QXData::TriggeredEventInterface::Kind;
using Names = std::vector<std::string>;

namespace {

class TriggeredEventDataTest : public ::testing::Test {
protected:
    // The class registrations are made once per process, so repeating the call before each test
    // costs nothing and keeps the tests independent of their order.
    void SetUp() override { eventtest::registerOnce(); }

    // A new event of the kind in the scene's list.
    TestEvent& add(std::unique_ptr<SceneData>& scene, const std::string& name, int kind = Kind::FORCE)
    {
        // The constructor already makes the name unique, so an event added under a taken name is
        // listed under a changed one.
        auto event = std::make_unique<TestEvent>(name, kind);
        // The reference is taken before the move and stays valid as long as the scene keeps the
        // event.
        TestEvent& added = *event;
        scene->addEvent(std::move(event));
        return added;
    }
};

struct Range {
    int start;
    int end;
};

// A range holds at least one frame. When the end would not lie after the start, it becomes start +
// 1, and the start itself is never adjusted: with 5 to 9, setting the end to 4 gives 5 to 6.
TEST_F(TriggeredEventDataTest, RangeSettersKeepTheEndAfterTheStart)
{
    enum class Setter { Start, End, Both };
    struct Case {
        const char* what;
        Range before;
        Setter setter;
        // A single setter reads only its own half of this range; the other half is a filler 0.
        Range given;
        Range after;
    };
    const Case cases[] = {
        {"start past the end moves the end", {0, 5}, Setter::Start, {10, 0}, {10, 11}},
        {"start inside keeps the end", {0, 5}, Setter::Start, {3, 0}, {3, 5}},
        {"start on the end moves the end", {0, 5}, Setter::Start, {5, 0}, {5, 6}},
        {"negative start", {0, 5}, Setter::Start, {-4, 0}, {-4, 5}},
        {"end before the start", {5, 9}, Setter::End, {0, 4}, {5, 6}},
        {"end on the start", {5, 9}, Setter::End, {0, 5}, {5, 6}},
        {"end after the start", {5, 9}, Setter::End, {0, 12}, {5, 12}},
        {"empty range", {5, 9}, Setter::Both, {7, 7}, {7, 8}},
        {"reversed range", {5, 9}, Setter::Both, {7, 2}, {7, 8}},
        {"proper range", {5, 9}, Setter::Both, {-3, 2}, {-3, 2}},
    };
    for (const Case& c : cases) {
        // The constructor stores the range as it is, so the starting state does not depend on the
        // setters under test.
        TestEvent event("Force", Kind::FORCE, c.before.start, c.before.end, 0);
        switch (c.setter) {
        case Setter::Start: event.setStartFrameNumber(c.given.start); break;
        case Setter::End: event.setEndFrameNumber(c.given.end); break;
        case Setter::Both: event.setFrameRange(c.given.start, c.given.end); break;
        }
        EXPECT_EQ(c.after.start, event.getStartFrameNumber()) << c.what;
        EXPECT_EQ(c.after.end, event.getEndFrameNumber()) << c.what;
    }
}

// Unlike the setters, the constructors accept an empty range, a reversed one and a negative
// priority without correcting them.
TEST_F(TriggeredEventDataTest, ConstructorsTakeTheNumbersUnchecked)
{
    struct Case {
        Range range;
        int priority;
    };
    for (const Case& c : {Case{{5, 5}, 3}, Case{{9, 2}, -1}, Case{{0, 1}, 0}}) {
        TestEvent event("Pose", Kind::DESIRED_POSE, c.range.start, c.range.end, c.priority);
        EXPECT_EQ(c.range.start, event.getStartFrameNumber());
        EXPECT_EQ(c.range.end, event.getEndFrameNumber());
        EXPECT_EQ(c.priority, event.getPriority());
        EXPECT_TRUE(event.isEnabled());
        EXPECT_EQ(nullptr, event.getCharacter());
        EXPECT_TRUE(event.getObjectNames().empty());
        // The next range setter restores end > start.
        event.setStartFrameNumber(c.range.start);
        // Even setting the start to its present value repairs the range: 5 to 5 becomes 5 to 6,
        // and 9 to 2 becomes 9 to 10.
        EXPECT_GT(event.getEndFrameNumber(), event.getStartFrameNumber());
    }
    // The short constructor leaves the range at 0 to 0, so here too the end is not after the start
    // until a range setter runs.
    TestEvent plain("Force", Kind::FORCE);
    EXPECT_EQ(0, plain.getStartFrameNumber());
    EXPECT_EQ(0, plain.getEndFrameNumber());
    EXPECT_EQ(0, plain.getPriority());
}

// A free name stands as requested, digits included. A taken one loses its trailing digits and gets
// the first free counter, padded to two digits: Force12 gives Force01.
TEST_F(TriggeredEventDataTest, NamesAreMadeUniqueAmongTheSceneEvents)
{
    struct Case {
        const char* what;
        Names existing;
        const char* requested;
        const char* expected;
    };
    // Force and Force01 to Force99 are a hundred taken names, so the counter has to grow to a
    // third digit.
    Names hundred{"Force"};
    for (int i = 1; i <= 99; ++i)
        hundred.push_back(i < 10 ? "Force0" + std::to_string(i) : "Force" + std::to_string(i));
    const Case cases[] = {
        {"free name", {"Sever"}, "Force", "Force"},
        {"taken twice", {"Force", "Force01"}, "Force02", "Force02"},
        {"taken with counter", {"Force", "Force01"}, "Force", "Force02"},
        {"trailing digits dropped", {"Force12"}, "Force12", "Force01"},
        {"counter past 99", hundred, "Force", "Force100"},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the names of one case from counting as taken in the
        // next.
        auto scene = std::make_unique<SceneData>();
        for (const std::string& name : c.existing)
            add(scene, name);
        TestEvent event(c.requested, Kind::FORCE);
        EXPECT_EQ(c.expected, event.getName()) << c.what;
        // The constructor and rename must agree. The name the event now holds does not count
        // against it: once named Force02, asking for Force again gives Force02 and not Force03.
        event.rename(c.requested);
        EXPECT_EQ(c.expected, event.getName()) << c.what;
    }
}

TEST_F(TriggeredEventDataTest, WithoutASceneTheRequestedNameStands)
{
    // A scene left over from another test would supply names to avoid and make the checks below
    // meaningless, so the test stops here if there is one.
    ASSERT_EQ(nullptr, SceneData::getCurrentScene());
    TestEvent event("Force", Kind::FORCE);
    TestEvent same("Force", Kind::FORCE);
    EXPECT_EQ("Force", same.getName());
    same.rename("Force07");
    EXPECT_EQ("Force07", same.getName());
}

// The event is both listed and registered under its name, and neither entry may count as a clash
// with itself; otherwise renaming Force to Force would give Force01.
TEST_F(TriggeredEventDataTest, AnEventKeepsItsOwnNameWhenRenamedToIt)
{
    auto scene = std::make_unique<SceneData>();
    TestEvent& force = add(scene, "Force");
    scene->registerEventName("Force", &force);
    force.rename("Force");
    EXPECT_EQ("Force", force.getName());
    // The scene finds it under its new name.
    force.rename("Push");
    EXPECT_EQ(&force, scene->findEvent("Push"));
}

// The copy is made while the original holds the name Pose, so its own name becomes Pose01. The
// display name still reads Pose, and the range, priority, enabled state, character and object
// names carry over.
TEST_F(TriggeredEventDataTest, ACopyGetsAFreshNameTheDisplayNameAndTheObjects)
{
    auto scene = std::make_unique<SceneData>();
    TestEvent& pose = add(scene, "Pose", Kind::DESIRED_POSE);
    pose.setFrameRange(4, 9);
    pose.setPriority(2);
    pose.setEnabled(false);
    // The getter returns a reference that can be written, so this fills the list directly instead
    // of going through setObjectNames.
    pose.getObjectNames() = {"Hip", "Knee"};
    CharacterData* zorv = nullptr;
    {
        auto character = std::make_unique<CharacterData>();
        character->setName("Zorv");
        // The plain pointer is kept because the scene takes the character over; original and copy
        // both refer to this one object.
        zorv = character.get();
        scene->insertCharacter("Zorv", std::move(character));
    }
    pose.setCharacter(zorv);

    TestEvent copy(pose);
    EXPECT_EQ("Pose01", copy.getName());
    EXPECT_EQ("Pose", copy.getDisplayName());
    EXPECT_EQ(4, copy.getStartFrameNumber());
    EXPECT_EQ(9, copy.getEndFrameNumber());
    EXPECT_EQ(2, copy.getPriority());
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(zorv, copy.getCharacter());
    EXPECT_EQ((Names{"Hip", "Knee"}), copy.getObjectNames());

    // Once a display name has been set, a copy takes that one instead of the original's name.
    pose.setDisplayName("Reach");
    EXPECT_EQ("Reach", TestEvent(pose).getDisplayName());
}

TEST_F(TriggeredEventDataTest, SettersMarkTheSceneModifiedExceptEnabledAndCharacter)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*change)(TestEvent&);
        bool marks;
    };
    const Case cases[] = {
        {"start", [](TestEvent& e) { e.setStartFrameNumber(3); }, true},
        {"end", [](TestEvent& e) { e.setEndFrameNumber(3); }, true},
        {"range", [](TestEvent& e) { e.setFrameRange(1, 3); }, true},
        {"priority", [](TestEvent& e) { e.setPriority(3); }, true},
        {"rename", [](TestEvent& e) { e.rename("Other"); }, true},
        {"enabled", [](TestEvent& e) { e.setEnabled(false); }, false},
        {"character", [](TestEvent& e) { e.setCharacter(nullptr); }, false},
    };
    for (const Case& c : cases) {
        auto scene = std::make_unique<SceneData>();
        TestEvent& event = add(scene, "Force");
        // Cleared after the event is added, so that only the setter under test can set the mark
        // again.
        scene->setDirty(false);
        c.change(event);
        EXPECT_EQ(c.marks, scene->isDirty()) << c.what;
    }
}

TEST_F(TriggeredEventDataTest, NodeAnswersOfAnEvent)
{
    TestEvent event("Sever02", Kind::SEVER);
    EXPECT_EQ("Events.Sever02", event.getFullName());
    EXPECT_EQ(TriggeredEventData::kSelectionCategory, event.getSelectionCategory());
    // The number is written out as well, so a changed constant fails here even though the getter
    // still agrees with it.
    EXPECT_EQ(512u, event.getSelectionCategory());
    EXPECT_EQ(nullptr, event.createRenderObject(nullptr));
    EXPECT_FALSE(event.usesObjectSelection());
    EXPECT_FALSE(event.getTrackItemFlag());
    EXPECT_EQ("", event.getPropertySourceDescription());
}

// Removal takes the event off the scene's list and clears the references to it, but the event must
// stay alive: the test goes on using it and calls restoreToScene on it.
TEST_F(TriggeredEventDataTest, RemovalAndRestorationGoThroughTheScene)
{
    class NoContext : public NodeDeletionContext {
    public:
        void collectDeletedNodes(const std::vector<ObjectNode*>&) override {}
    } context;
    auto scene = std::make_unique<SceneData>();
    TestEvent& force = add(scene, "Force");
    TestEvent& other = add(scene, "Sever", Kind::SEVER);
    // The event is listed twice to show that both entries become null, while the other event's
    // entry and the length of the list stay as they were.
    std::vector<ObjectNode*> references{&force, &other, &force};
    EXPECT_TRUE(force.removeFromScene(context, references));
    EXPECT_EQ((std::vector<ObjectNode*>{nullptr, &other, nullptr}), references);
    EXPECT_FALSE(scene->containsEvent(&force));
    EXPECT_TRUE(scene->containsEvent(&other));
    EXPECT_TRUE(force.restoreToScene());
    EXPECT_TRUE(scene->containsEvent(&force));
    EXPECT_EQ(2u, scene->getEvents().size());
}

// Reading by symbol covers a few names only. The start frame answers to two of them, and writing
// through a returned value changes the event itself.
TEST_F(TriggeredEventDataTest, PropertiesBySymbol)
{
    auto scene = std::make_unique<SceneData>();
    TestEvent& event = add(scene, "Force");
    event.setFrameRange(5, 9);
    auto value = [&event](const char* symbol) { return event.getPropertyValue(XMLNames::getToken(symbol)); };
    auto intOf = [](const ExprParser::ValuePtr& v) { return v.getType()->getInt(v); };
    EXPECT_EQ(5, intOf(value("startFrameNumber")));
    EXPECT_EQ(5, intOf(value("frameNumber")));
    EXPECT_EQ(9, intOf(value("endFrameNumber")));
    std::string text;
    EXPECT_EQ("Force", value("name").getString(text));
    EXPECT_EQ("Force", value("type").getString(text));
    const ExprParser::ValuePtr description = event.getPropertyValue(XMLNames::kSymbolSourceToken);
    // An empty description is still a typed value, unlike the null value that unknown symbols
    // give.
    ASSERT_NE(nullptr, description.getType());
    EXPECT_EQ("", description.getString(text));
    // Other symbols, also those of the node, give the null value.
    for (const char* other : {"priority", "enabled", "tx", "character"})
        EXPECT_EQ(ExprParser::ValuePtr().getType(), value(other).getType()) << other;

    // Writes go through the setters.
    ExprParser::ValuePtr twenty;
    twenty.setInt(20);
    ExprParser::ValuePtr start = value("startFrameNumber");
    // The write obeys the range rule: the range was 5 to 9, so a start of 20 passes the end and
    // moves it to 21.
    start.getType()->assign(start, twenty);
    EXPECT_EQ(20, event.getStartFrameNumber());
    EXPECT_EQ(21, event.getEndFrameNumber());
    ExprParser::ValuePtr newName;
    newName.setString("Sever");
    // This takes the name before the write below, so the rename has to fall back to Sever01.
    add(scene, "Sever");
    ExprParser::ValuePtr name = value("name");
    name.getType()->assign(name, newName);
    EXPECT_EQ("Sever01", event.getName());
}

// The four symbols lead to the same list of object names, in its stored order.
TEST_F(TriggeredEventDataTest, ObjectListsIterateAsTexts)
{
    TestEvent event("Force", Kind::FORCE);
    event.getObjectNames() = {"Hip", "Knee"};
    for (const char* symbol : {"Objects", "MetaBodies", "Joints", "FluidObject"}) {
        PropertyIterator objects = event.getChildIterator(XMLNames::getToken(symbol));
        Names seen;
        struct Collect : PropertyIterator::CallBack {
            explicit Collect(Names& names) : names(names) {}
            bool operator()(const PropertyIterator& element) override
            {
                std::string text;
                element.getValue(0).getString(text);
                names.push_back(text);
                return true;
            }
            // A reference to the test's own list, so what the callback collects is still there
            // after the walk.
            Names& names;
        } collect(seen);
        objects.forEach(collect);
        EXPECT_EQ((Names{"Hip", "Knee"}), seen) << symbol;
    }
}

TEST_F(TriggeredEventDataTest, EnabledThroughTheScriptClass)
{
    TestEvent event("Force", Kind::FORCE);
    // The script class knows this name, although getPropertyValue gives the null value for it.
    ExprParser::ValuePtr enabled = event.getSymbol("enabled");
    ASSERT_NE(nullptr, enabled.getType());
    EXPECT_TRUE(enabled.getType()->getBool(enabled));
    ExprParser::ValuePtr off;
    off.setBool(false);
    enabled.getType()->assign(enabled, off);
    EXPECT_FALSE(event.isEnabled());
    // The base's look-up continues in the node's names.
    EXPECT_NE(nullptr, event.getSymbol("tx").getType());
    // These script classes must be registered with the event base as their direct base, which is
    // where the enabled binding is found.
    for (const char* kind : {"ForceEventData", "IncarnationEventData", "TransitionEventData",
                             "PrimaryBehaviourData", "SecondaryBehaviourData"}) {
        const std::string* base = ReflectionRegistry::getInstance().findBaseClass(kind);
        // Stops before the pointer is read in the next check if the class has no registered base.
        ASSERT_NE(nullptr, base) << kind;
        EXPECT_EQ("TriggeredEventData", *base) << kind;
    }
    EXPECT_NE(nullptr, ReflectionRegistry::getInstance().findBinding("TriggeredEventData", "enabled"));
}

TEST_F(TriggeredEventDataTest, TheSelectionNamesTheEventsObjects)
{
    class Selection : public SelectionEventSource {
    public:
        const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return nodes; }
        std::vector<ObjectNode*> nodes;
    };
    TestEvent hip("Hip", Kind::SEVER);
    TestEvent knee("Knee", Kind::SEVER);
    TestEvent event("Force", Kind::FORCE);
    // An earlier name shows that a selection replaces the list instead of adding to it.
    event.getObjectNames() = {"Old"};
    Selection selection;
    // The null entry is skipped, so three nodes give two names, in the order of the selection.
    selection.nodes = {&hip, nullptr, &knee};
    HasDependentSelection& dependent = event;
    dependent.setDependentSelection(&selection);
    EXPECT_EQ((Names{"Hip", "Knee"}), dependent.getDependentNames());
    // Passing no selection empties the list; it does not leave the previous names in place.
    dependent.setDependentSelection(nullptr);
    EXPECT_TRUE(dependent.getDependentNames().empty());
}

} // namespace
