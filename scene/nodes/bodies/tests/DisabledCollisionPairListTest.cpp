/*
 * Exercises a sorted, duplicate-free list of name pairs together with the names of collision
 * models it derives from a node selection. Pairs enter or leave through undoable commands,
 * submitted directly or issued by the list's property container, and the tests compare the
 * resulting names and undo descriptions. Selections go in through a fake event source, and the
 * derived names come back out by getter, by property iterator or by interface. The fixture shares
 * one character node, one list, one command history and one event dispatcher within a test, and
 * gtest builds them afresh for the next.
 */
#include "scene/nodes/bodies/DisabledCollisionPairList.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using QXData::DisabledCollisionPair;
using QXData::DisabledCollisionPairList;
using Names = std::vector<std::string>;
using NamePairs = std::vector<std::pair<std::string, std::string>>;
using UndoablePairs = DisabledCollisionPairList::UndoablePairs;

// Stands for a collision model: the one node kind the list looks for.
class CollisionModelStandIn : public nodetest::TestNode {
public:
    using TestNode::TestNode;
    bool isCollisionModel() override { return true; }
    bool isBodyElement() override { return true; }
};

// A fluid object is a body element too, but no collision model.
class FluidObjectStandIn : public nodetest::TestNode {
public:
    using TestNode::TestNode;
    bool isFluidObject() override { return true; }
    // Stays true on purpose: a list that picked nodes by isBodyElement instead of isCollisionModel
    // would then wrongly report Water in the small tree test.
    bool isBodyElement() override { return true; }
};

// Holds the node pointers without owning them, so the tree behind them must outlive the object.
// The getter returns a reference to the member vector, which is valid only as long as the
// selection itself.
class FakeSelection : public SelectionEventSource {
public:
    // Parameter and member share a name: inside the initializer's parentheses, nodes is the
    // parameter, so the caller's vector is moved into the member.
    explicit FakeSelection(std::vector<ObjectNode*> nodes) : nodes(std::move(nodes)) {}
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return nodes; }
    std::vector<ObjectNode*> nodes;
};

// Copies the names out by value and in list order, so that EXPECT_EQ checks content and order
// together rather than the identity of the pair objects.
NamePairs namesOf(const DisabledCollisionPairList::Pairs& pairs)
{
    NamePairs names;
    for (const auto& pair : pairs)
        names.emplace_back(pair->getFirstName(), pair->getSecondName());
    return names;
}

// Adds a pair the way the grid does, through the undoable command with the
// list as owner.
void addThroughCommand(DisabledCollisionPairList& list, CommandHistory& history, const std::string& first,
                       const std::string& second)
{
    // The insert position is the current size, that is, the end. The new pair therefore reaches
    // its sorted place only because the list, passed as owner, reorders after the change.
    history.submit(std::make_unique<UndoablePairs::AddElementCommand>(
        list.getPairs(), nullptr, std::make_unique<DisabledCollisionPair>(first, second), list.getPairs().size(),
        &list));
}

class DisabledCollisionPairListTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }

    // Declaration order matters here: the list keeps a pointer to the character, and the history's
    // commands refer to the list's pairs. Members are destroyed in reverse, so the commands go
    // first, then the list, then the character.
    nodetest::TestNode character{"Hero"};
    DisabledCollisionPairList list{&character};
    CommandHistory history;
    BaseEventDispatcher view;
};

TEST_F(DisabledCollisionPairListTest, EveryChangeLeavesThePairsSortedAndFreeOfEqualPairs)
{
    struct Case {
        NamePairs added;
        NamePairs kept;
    };
    // In the third row five adds leave two pairs: the repeats of x/y and a/b vanish, and a/b moves
    // to the front. The last row needs bytes compared as unsigned: Z is 0x5A, z is 0x7A and the
    // accented letter starts with 0xC3, which as a signed char would be negative and sort first.
    const Case cases[] = {
        {{{"b", "a"}, {"a", "z"}, {"a", "c"}}, {{"a", "c"}, {"a", "z"}, {"b", "a"}}},
        {{{"", ""}, {"", ""}}, {{"", ""}}},
        {{{"x", "y"}, {"a", "b"}, {"x", "y"}, {"a", "b"}, {"x", "y"}}, {{"a", "b"}, {"x", "y"}}},
        // The same names the other way round are another pair.
        {{{"b", "a"}, {"a", "b"}}, {{"a", "b"}, {"b", "a"}}},
        // Byte order: capitals before small letters, UTF-8 text after both.
        {{{"\xC3\xA9t\xC3\xA9", "a"}, {"z", "a"}, {"Z", "a"}}, {{"Z", "a"}, {"z", "a"}, {"\xC3\xA9t\xC3\xA9", "a"}}},
    };
    for (const Case& c : cases) {
        nodetest::TestNode owner("Hero");
        DisabledCollisionPairList pairs(&owner);
        for (const auto& [first, second] : c.added)
            addThroughCommand(pairs, history, first, second);
        EXPECT_EQ(c.kept, namesOf(pairs.getPairs()));
        // The history outlives this iteration's list, so its commands must be dropped before that
        // list is destroyed.
        history.clear();
    }
}

TEST_F(DisabledCollisionPairListTest, AddingThroughTheContainerKeepsOneEmptyPairUnderItsUndoDescription)
{
    const PropertyIterator container = list.getChildIteratorByName("DisabledCollisionPairs");
    ASSERT_TRUE(container.isSequence());

    // Neither call is given the history, yet the descriptions checked below expect both commands
    // to be recorded there.
    const PropertyIterator first = container.addElement(&view, PropertyIterator(), nullptr, &list);
    const PropertyIterator second = container.addElement(&view, first, nullptr, &list);

    EXPECT_EQ((NamePairs{{"", ""}}), namesOf(list.getPairs()));
    EXPECT_EQ(list.getPairs().at(0), first.getPropertySource());
    // The second pair equalled the first and is gone: no iterator is
    // handed out for it.
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ((Names{"Add DisabledCollisionPair", "Add DisabledCollisionPair"}), history.getUndoDescriptions());

    // Undoing the add of the dropped pair has nothing to take out.
    history.undo();
    EXPECT_EQ((NamePairs{{"", ""}}), namesOf(list.getPairs()));
    history.undo();
    EXPECT_TRUE(list.getPairs().empty());
    history.redo();
    EXPECT_EQ((NamePairs{{"", ""}}), namesOf(list.getPairs()));
}

TEST_F(DisabledCollisionPairListTest, RemovingThroughTheContainerIsUndoneBackIntoSortedOrder)
{
    for (const char* first : {"c", "a", "b"})
        addThroughCommand(list, history, first, "x");
    // Forgets the three adds but keeps their pairs, so that the remove is the sole entry in the
    // descriptions checked below.
    history.clear();
    const PropertyIterator container = list.getChildIteratorByName("DisabledCollisionPairs");

    // Index 0 is the pair a/x although c/x was added first, because the list has already sorted
    // itself.
    container.removeElement(&view, PropertyIterator(list.getPairs().at(0)), &list);
    EXPECT_EQ((NamePairs{{"b", "x"}, {"c", "x"}}), namesOf(list.getPairs()));
    EXPECT_EQ((Names{"Remove DisabledCollisionPair"}), history.getUndoDescriptions());

    history.undo();
    EXPECT_EQ((NamePairs{{"a", "x"}, {"b", "x"}, {"c", "x"}}), namesOf(list.getPairs()));
}

TEST_F(DisabledCollisionPairListTest, OtherNamesWalkTheDependentSelectionAsTexts)
{
    auto body = std::make_unique<nodetest::TestNode>("Thigh");
    body->addChild(std::make_unique<CollisionModelStandIn>("ThighBox"));
    FakeSelection selection({body.get()});
    list.updateDependentSelection(&selection);

    // The last name differs from the container's name only in its first letter, so this also pins
    // the lookup as case-sensitive.
    for (const char* name : {"", "Selection", "disabledCollisionPairs"}) {
        const PropertyIterator texts = list.getChildIteratorByName(name);
        ASSERT_TRUE(texts.isSequence()) << name;
        Names walked;
        // A local struct can't capture walked, so it writes through a pointer that has to be set
        // before forEach runs.
        struct Collect : PropertyIterator::CallBack {
            Names* out;
            bool operator()(const PropertyIterator& element) override
            {
                std::string text;
                ExprParser::ValuePtr value = element.getValue(PropertyTokens::kUndefined);
                out->push_back(value.getString(text));
                return true;
            }
        } collect;
        collect.out = &walked;
        texts.forEach(collect);
        EXPECT_EQ((Names{"ThighBox"}), walked) << name;
    }
}

TEST_F(DisabledCollisionPairListTest, TheSelectionImpliesCollisionModelsOfTheSmallTree)
{
    // Hero
    //   Thigh: ThighBox (with a child BoxTip), Water (a fluid), ThighCap
    //   Shin: ShinBox
    //   Tail (no collision model anywhere below)
    auto hero = std::make_unique<nodetest::TestNode>("Hero");
    auto thigh = std::make_unique<nodetest::TestNode>("Thigh");
    auto box = std::make_unique<CollisionModelStandIn>("ThighBox");
    box->addChild(std::make_unique<nodetest::TestNode>("BoxTip"));
    // Raw pointers are taken before each std::move, since the unique_ptr is null afterwards. They
    // stay valid because the nodes end up owned by hero, which lives to the end of the test.
    ObjectNode* boxTip = box->getChildren().front();
    ObjectNode* thighBox = box.get();
    thigh->addChild(std::move(box));
    auto water = std::make_unique<FluidObjectStandIn>("Water");
    ObjectNode* fluid = water.get();
    thigh->addChild(std::move(water));
    auto cap = std::make_unique<CollisionModelStandIn>("ThighCap");
    ObjectNode* thighCap = cap.get();
    thigh->addChild(std::move(cap));
    ObjectNode* thighNode = thigh.get();
    hero->addChild(std::move(thigh));
    auto shin = std::make_unique<nodetest::TestNode>("Shin");
    shin->addChild(std::make_unique<CollisionModelStandIn>("ShinBox"));
    hero->addChild(std::move(shin));
    auto tail = std::make_unique<nodetest::TestNode>("Tail");
    ObjectNode* tailNode = tail.get();
    hero->addChild(std::move(tail));

    struct Case {
        const char* what;
        std::vector<ObjectNode*> selected;
        Names dependent;
    };
    // The lookup goes down from a node and also up to an enclosing model, but not sideways: Water
    // yields nothing although its siblings ThighBox and ThighCap are models. In the repeat row,
    // ThighCap gives itself, then Thigh gives ThighBox and ThighCap, making three entries.
    const Case cases[] = {
        {"a body part gives its collision models in child order", {thighNode}, {"ThighBox", "ThighCap"}},
        {"a collision model gives itself", {thighCap}, {"ThighCap"}},
        {"a node inside a collision model gives that model", {boxTip}, {"ThighBox"}},
        {"a fluid object is no collision model", {fluid}, {}},
        {"the character gives every model below it, in pre-order", {hero.get()}, {"ThighBox", "ThighCap", "ShinBox"}},
        {"a node with no model near it gives nothing", {tailNode}, {}},
        {"selection order, with repeats kept", {thighCap, thighNode}, {"ThighCap", "ThighBox", "ThighCap"}},
        {"no selected node", {}, {}},
    };
    for (const Case& c : cases) {
        list.updateDependentSelection(nullptr);
        // Seeds the list with ThighBox, so the rows that expect no names prove that the old result
        // was discarded.
        FakeSelection previous({thighBox});
        list.updateDependentSelection(&previous); // replaced, never added to
        FakeSelection selection(c.selected);
        list.updateDependentSelection(&selection);
        EXPECT_EQ(c.dependent, list.getDependentSelection()) << c.what;
    }
}

TEST_F(DisabledCollisionPairListTest, TheToolsReachTheDependentSelectionThroughItsInterface)
{
    auto body = std::make_unique<nodetest::TestNode>("Thigh");
    body->addChild(std::make_unique<CollisionModelStandIn>("ThighBox"));
    body->addChild(std::make_unique<CollisionModelStandIn>("ThighCap"));
    FakeSelection selection({body.get()});

    // Going through the base reference checks that the interface calls give the same names as the
    // list's own methods, and that a null selection empties them.
    HasDependentSelection& dependent = list;
    dependent.setDependentSelection(&selection);
    EXPECT_EQ((Names{"ThighBox", "ThighCap"}), dependent.getDependentNames());
    dependent.setDependentSelection(nullptr);
    EXPECT_TRUE(dependent.getDependentNames().empty());
}

TEST_F(DisabledCollisionPairListTest, ScriptNamesAnswerTheCharacterAndTheMethodsChangeNothing)
{
    std::string text;
    ExprParser::ValuePtr name = list.getSymbol("character");
    // A default-constructed ValuePtr carries the type of "no value", so this stops the test before
    // an unresolved symbol is used.
    ASSERT_NE(ExprParser::ValuePtr().getType(), name.getType());
    EXPECT_EQ("Hero", name.getString(text));
    // After the rename a fresh lookup must give the new name, which rules out a name copied when
    // the list was built.
    character.setName("Villain");
    EXPECT_EQ("Villain", list.getSymbol("character").getString(text));
    EXPECT_THROW(name.getType()->assign(name, ExprParser::ValuePtr("Other")), ExprParser::ValuePtrType::Exception);
    EXPECT_EQ("Villain", character.getName());

    addThroughCommand(list, history, "a", "b");
    auto body = std::make_unique<nodetest::TestNode>("Thigh");
    body->addChild(std::make_unique<CollisionModelStandIn>("ThighBox"));
    FakeSelection selection({body.get()});
    list.updateDependentSelection(&selection);
    for (const char* method : {"addSelectedCollisionModels", "removeSelectedCollisionModels"}) {
        ExprParser::ValuePtr call = list.getSymbol(method);
        ASSERT_NE(ExprParser::ValuePtr().getType(), call.getType()) << method;
        // Asking the symbol for an int is what evaluates the method. The checks after it expect
        // the same pair, the same dependent name and still one undo step, the one from
        // addThroughCommand above.
        call.getType()->getInt(call);
        EXPECT_EQ((NamePairs{{"a", "b"}}), namesOf(list.getPairs())) << method;
        EXPECT_EQ((Names{"ThighBox"}), list.getDependentSelection()) << method;
        EXPECT_EQ(1, history.getNumUndo()) << method;
    }
    // A list without a character is allowed and answers with an empty name.
    EXPECT_EQ("", DisabledCollisionPairList(nullptr).getCharacterName());
}

} // namespace
