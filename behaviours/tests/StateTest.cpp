/*
 * Exercises states, transitions and top-level states: linking, renaming, removal, property access,
 * script names, copying, undoable variable edits and frame buffer slots. Many tests build a small
 * tree with the helpers and then call setParentRecursively(nullptr) on its root. That call turns
 * target names into pointers and fills in parents, so it has to follow the building. Property
 * writes go through a ValuePtr handle, whose type carries the value into the object behind it. The
 * buffer tests need a World that outlives the tree, because destroyed objects give their slots
 * back.
 */
#include "behaviours/State.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/BehaviourConstants.h"
#include "behaviours/FSMEditView.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/Transition.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "scene/model/document/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using QXData::State;
using QXData::TopLevelState;
using QXData::Transition;
using QXData::ValuePtrData;

namespace {

// The handle is taken by value, yet the write still reaches the state or transition it came from,
// because the handle's type does the assigning. Assigning to the ValuePtr variable itself would
// only replace the handle.
void assign(ValuePtr h, const ValuePtr& source)
{
    h.getType()->assign(h, source);
}

// Callers hold on to the returned reference while they add further sub-states, as the StateTree
// fixture does with Idle, so the container must not move its elements when it grows.
State& addSubState(State& parent, const std::string& name)
{
    parent.getSubStates().emplace_back();
    State& state = parent.getSubStates().back();
    state.setName(name);
    return state;
}

// A new transition has no source, so there are no siblings to search yet and the target is just a
// name. It becomes a pointer when the tree is linked.
Transition& addTransition(std::list<Transition>& list, const std::string& target)
{
    list.emplace_back();
    list.back().setResultantState(target);
    return list.back();
}

// Gives the names in list order. A target that linking could not match appears as an empty string,
// so it still counts as an entry.
std::vector<std::string> targetNames(std::list<Transition>& list)
{
    std::vector<std::string> names;
    for (Transition& transition : list)
        names.push_back(transition.getResultantStateID());
    return names;
}

// Root with sub-states Idle, Walk and Run: Idle leads to Walk and Run,
// Walk to Idle, and the root starts in Idle; the root's own transition
// leads to a state elsewhere. Linked as a load links it.
class StateTree : public testing::Test {
protected:
    void SetUp() override
    {
        behaviourtest::registerOnce();
        root.setName("Root");
        State& idle = addSubState(root, "Idle");
        addSubState(root, "Walk");
        addSubState(root, "Run");
        addTransition(idle.getTransitions(), "Walk");
        addTransition(idle.getTransitions(), "Run");
        // Idle's third transition names a state that does not exist in the tree. Linking blanks
        // the name but keeps the transition, which is why later tests expect "Walk", "Run", ""
        // from Idle.
        addTransition(root.getSubStates().begin()->getTransitions(), "Nowhere");
        addTransition(std::next(root.getSubStates().begin())->getTransitions(), "Idle");
        addTransition(root.getInitialTransitions(), "Idle");
        addTransition(root.getTransitions(), "Elsewhere");
        // Comes last because linking matches target names against the sub-states present at that
        // moment. Anything added afterwards has no parent or source until the tree is linked
        // again.
        root.setParentRecursively(nullptr);
    }

    // Dereferences the search result unchecked, so the name must exist at the time of the call.
    // After a rename or a removal the old name must not be passed here.
    State& sub(const std::string& name) { return *root.findSubState(name); }

    TopLevelState root;
};

TEST(StateDefaultsTest, ANewStateAndTransitionStartEmpty)
{
    State state;
    EXPECT_EQ(state.getName(), "");
    EXPECT_EQ(state.getDecomposition(), State::kExclusive);
    EXPECT_FALSE(state.isDeactivated());
    EXPECT_FALSE(state.isFileReference());
    // The inherited tag starts at 1, not 0; the test for file references relies on this to
    // recognise states the tag did not reach.
    EXPECT_EQ(state.getInheritedTag(), 1);
    EXPECT_EQ(state.getBounds(), (GuiBaseElement::Rect{0, 0, 0, 0}));
    EXPECT_EQ(state.getParentState(), nullptr);
    EXPECT_EQ(state.getBufferSlot(), State::kNoSlot);
    EXPECT_EQ(state.getElementName(), "cc");

    Transition transition;
    EXPECT_EQ(transition.getBufferSlot(), Transition::kNoSlot);
    EXPECT_EQ(transition.getCondition(), "");
    EXPECT_EQ(transition.getSource(), nullptr);
    EXPECT_EQ(transition.getTarget(), nullptr);
    EXPECT_FALSE(transition.isInitial());
    EXPECT_EQ(transition.getElementName(), "Transition");

    TopLevelState top;
    EXPECT_FALSE(top.isDrivenByEvent());
    EXPECT_EQ(top.getNameTableText(), "");
    // A top-level state has an alias table, whereas a plain state returns null, so code that
    // handles both kinds has to check the pointer.
    ASSERT_NE(top.getAliases(), nullptr);
    EXPECT_EQ(state.getAliases(), nullptr);
}

TEST_F(StateTree, FindsSubStatesByExactName)
{
    EXPECT_EQ(root.findSubState("Walk"), &*std::next(root.getSubStates().begin()));
    // The search is case-sensitive, and a miss gives null instead of throwing.
    EXPECT_EQ(root.findSubState("walk"), nullptr);
    EXPECT_EQ(root.findSubState("Jump"), nullptr);
}

TEST_F(StateTree, LinkingResolvesSiblingsAndClearsUnmatchedNames)
{
    // The root's own transition stays unlinked and keeps its name.
    Transition& own = root.getTransitions().front();
    EXPECT_EQ(own.getSource(), nullptr);
    EXPECT_EQ(own.getTarget(), nullptr);
    EXPECT_EQ(own.getResultantStateID(), "Elsewhere");

    // An initial transition belongs to the state that holds it: its source is the root and its
    // target is looked up among the root's sub-states. The transitions of a sub-state, checked
    // next, are looked up among that state's siblings.
    Transition& initial = root.getInitialTransitions().front();
    EXPECT_EQ(initial.getSource(), &root);
    EXPECT_EQ(initial.getTarget(), &sub("Idle"));
    EXPECT_TRUE(initial.isInitial());

    std::list<Transition>& fromIdle = sub("Idle").getTransitions();
    // "Nowhere" matched no sibling, so its name was cleared and its target is null, but the
    // transition keeps its place at the end of the list.
    EXPECT_EQ(targetNames(fromIdle), (std::vector<std::string>{"Walk", "Run", ""}));
    EXPECT_EQ(fromIdle.front().getSource(), &sub("Idle"));
    EXPECT_EQ(fromIdle.front().getTarget(), &sub("Walk"));
    EXPECT_FALSE(fromIdle.front().isInitial());
    EXPECT_EQ(fromIdle.back().getTarget(), nullptr);
    EXPECT_EQ(sub("Walk").getParentState(), &root);
}

TEST_F(StateTree, ARenameToASiblingsNameIsRefused)
{
    // EXPECT_THROW could not check the message, so the exception is caught by hand. The failure
    // after the call is reached only if the rename went through.
    try {
        sub("Walk").setName("Run");
        ADD_FAILURE() << "a sibling's name was taken without a word";
    } catch (const DuplicateNameException& e) {
        EXPECT_EQ(std::string("State with the name 'Run' already exists."), e.what());
    }
    // A refused rename must leave the tree as it was: Walk can still be found, and the transitions
    // leading to Walk and Run have kept their names.
    EXPECT_NE(root.findSubState("Walk"), nullptr);
    EXPECT_EQ(targetNames(sub("Idle").getTransitions()), (std::vector<std::string>{"Walk", "Run", ""}));
}

TEST_F(StateTree, ARenameCarriesTheNewNameToTransitionsThatLeadThere)
{
    // Both kinds of transition that lead to Idle have to follow: the root's initial one and the
    // one from its sibling Walk. Otherwise their stored names would no longer match a state at the
    // next linking and would be cleared.
    sub("Idle").setName("Rest");
    EXPECT_EQ(root.getInitialTransitions().front().getResultantStateID(), "Rest");
    EXPECT_EQ(targetNames(sub("Walk").getTransitions()), (std::vector<std::string>{"Rest"}));
    // Transitions to other states keep their names.
    EXPECT_EQ(targetNames(sub("Rest").getTransitions()), (std::vector<std::string>{"Walk", "Run", ""}));
}

TEST_F(StateTree, RemovingASubStateRemovesTheTransitionsThatLeadToIt)
{
    sub("Idle").remove();
    EXPECT_EQ(root.findSubState("Idle"), nullptr);
    // The root's only initial transition and Walk's only transition both led to Idle, so both
    // lists end up empty. A transition left behind would point to a destroyed state.
    EXPECT_TRUE(root.getInitialTransitions().empty());
    EXPECT_TRUE(sub("Walk").getTransitions().empty());
    EXPECT_EQ(root.getSubStates().size(), 2u);

    sub("Walk").remove();
    EXPECT_TRUE(sub("Run").getTransitions().empty());
    // A state that is no sub-state is left alone.
    State stranger;
    // The stranger has the same type but is not in the list. The call must neither remove another
    // state in its place nor fail, so Run remains as the one sub-state.
    root.removeSubState(&stranger);
    EXPECT_EQ(root.getSubStates().size(), 1u);
}

TEST_F(StateTree, RemovingATransitionTakesItOutOfItsSource)
{
    std::list<Transition>& fromIdle = sub("Idle").getTransitions();
    // This is the middle one of three, leading to Run. Its neighbours keep their order, and
    // iterators to the removed element must not be used again.
    std::next(fromIdle.begin())->remove();
    EXPECT_EQ(targetNames(fromIdle), (std::vector<std::string>{"Walk", ""}));
    // An initial transition is held in a different list of its source than an outgoing one, and
    // removal has to find the right list by itself.
    root.getInitialTransitions().front().remove();
    EXPECT_TRUE(root.getInitialTransitions().empty());
}

TEST_F(StateTree, SettingATargetResolvesItAmongTheSourcesSiblingsAndAsksForARepaint)
{
    StateMachineEditor::FSMEditView view;
    // The view is registered as the current one so that a changed target has something to mark as
    // out of date. It lives on this function's stack, so the registration is cleared at the end,
    // before the view is destroyed.
    StateMachineEditor::FSMEditView::setCurrentView(&view);
    Transition& transition = sub("Idle").getTransitions().front();
    transition.setResultantState("Run");
    EXPECT_EQ(transition.getTarget(), &sub("Run"));
    EXPECT_TRUE(view.isDrawingOutOfDate());
    transition.setResultantState("Jump");
    EXPECT_EQ(transition.getTarget(), nullptr);
    // Setting an unknown name directly keeps the text and only leaves the target null. Linking
    // behaves differently: it clears a name it cannot match.
    EXPECT_EQ(transition.getResultantStateID(), "Jump");
    // An initial transition of the root resolves among the root's own.
    root.getInitialTransitions().front().setResultantState("Walk");
    EXPECT_EQ(root.getInitialTransitions().front().getTarget(), &sub("Walk"));
    StateMachineEditor::FSMEditView::setCurrentView(nullptr);
}

TEST_F(StateTree, TheInheritedTagSkipsFileReferences)
{
    State& walk = sub("Walk");
    walk.setIsFileReference(true);
    // Both states named Inner are added after linking, one below the file reference and one below
    // an ordinary state, so the two branches can be compared.
    addSubState(walk, "Inner");
    State& inner = addSubState(sub("Idle"), "Inner");
    root.setInheritedTag(7);
    EXPECT_EQ(sub("Idle").getInheritedTag(), 7);
    EXPECT_EQ(inner.getInheritedTag(), 7);
    // The tag stops at the file reference itself, and what lies below it is not reached either:
    // Walk and its Inner keep the starting value 1, while Idle and its Inner take 7.
    EXPECT_EQ(walk.getInheritedTag(), 1);
    EXPECT_EQ(walk.findSubState("Inner")->getInheritedTag(), 1);
}

TEST_F(StateTree, ATransitionSeesTheNamesOfItsSourceState)
{
    State& idle = sub("Idle");
    idle.getVariables().add(std::make_unique<ValuePtrData>("speed", "Real", "2.5"));
    addSubState(idle, "Inner");
    Transition& transition = idle.getTransitions().front();

    std::string text;
    // The transition has no variables of its own here. The lookup goes to its source, Idle, and
    // finds speed there with the text of its initial value.
    EXPECT_EQ(transition.getSymbol("speed").getString(text), "2.5");
    EXPECT_EQ(transition.getChildSymbol("Inner"), idle.findSubState("Inner"));
    // The parent of a transition is the parent of its source state, so Idle itself is skipped and
    // the root is returned.
    EXPECT_EQ(transition.getParent(false), &root);
    std::vector<std::string> names;
    transition.getSymbolNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"speed"}));

    // Without a source each lookup comes back empty: null for states, an empty value for symbols
    // and an untouched list for names. Callers therefore need not test for a source first.
    Transition loose;
    EXPECT_EQ(loose.getChildSymbol("Inner"), nullptr);
    EXPECT_EQ(loose.getParent(false), nullptr);
    EXPECT_EQ(loose.getSymbol("speed").getType(), ValuePtr().getType());
    names.clear();
    loose.getSymbolNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(StateTree, ChildNamesLeaveOutDeactivatedStates)
{
    // The deactivated state stays in the tree and keeps its place; only the list of names leaves
    // it out.
    sub("Walk").setIsDeactivated(true);
    std::vector<std::string> names;
    root.getChildNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "Run"}));
}

TEST_F(StateTree, AFileReferenceEndsTheScopeOnlyWhenAsked)
{
    State& walk = sub("Walk");
    walk.setIsFileReference(true);
    // With true, the scope ends at a file reference, so names inside it do not resolve outward.
    // With false, the real parent is returned. For Idle, which is no reference, true makes no
    // difference.
    EXPECT_EQ(walk.getParent(true), nullptr);
    EXPECT_EQ(walk.getParent(false), &root);
    EXPECT_EQ(sub("Idle").getParent(true), &root);
}

TEST_F(StateTree, TheStateNamesOfATransitionAreItsSourcesSiblingsOrTheRootsChildren)
{
    std::vector<std::string> names;
    sub("Idle").getTransitions().front().getStateNames(names);
    // A state counts among its own siblings, so Idle is offered as a target for its own
    // transition. The initial transition gives the same list by another route, because its source
    // is the root and the root's children are taken.
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "Walk", "Run"}));
    names.clear();
    root.getInitialTransitions().front().getStateNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "Walk", "Run"}));
}

// Tells whether a state answers to a property at all. One it does not offer comes back as an empty
// value, so the type is compared with that of a default ValuePtr, and a property holding empty
// text still counts as answered.
bool answers(State& state, const char* name)
{
    return state.getPropertyValue(XMLNames::getToken(name)).getType() != ValuePtr().getType();
}

TEST(StatePropertiesTest, AFileReferenceShowsOnlyItsNameAndFile)
{
    behaviourtest::registerOnce();
    struct Case {
        const char* name;
        bool plain;
        bool fileReference;
    };
    // The two flags say whether a plain state and a file reference answer. Only fileName is
    // exclusive to the reference, and Action, which transitions answer, is refused by both.
    const Case cases[] = {{"name", true, true},           {"fileName", false, true}, {"file", true, true},
                          {"history", true, false},       {"decomposition", true, false},
                          {"Entry", true, false},         {"During", true, false},   {"Exit", true, false},
                          {"SymbolSource", true, false},  {"Action", false, false}};
    State state;
    State reference;
    reference.setIsFileReference(true);
    for (const Case& c : cases) {
        EXPECT_EQ(answers(state, c.name), c.plain) << c.name;
        EXPECT_EQ(answers(reference, c.name), c.fileReference) << c.name;
    }
}

TEST(StatePropertiesTest, ProxiesWriteIntoTheStateAndTheNameGoesThroughTheRename)
{
    behaviourtest::registerOnce();
    TopLevelState root;
    State& a = addSubState(root, "A");
    addSubState(root, "B");
    // Linking gives A its sibling B; without it the rename to "B" further down would have no
    // duplicate to find.
    root.setParentRecursively(nullptr);

    ValuePtr entry = a.getPropertyValue(XMLNames::getToken("Entry"));
    assign(entry, ValuePtr("x = 1"));
    EXPECT_EQ(a.getEntryCode(), "x = 1");
    ValuePtr name = a.getPropertyValue(XMLNames::getToken("name"));
    // Writing the name through the handle runs the same sibling check as setName. The handle stays
    // usable after the exception, and A can still be renamed to "C" through it.
    EXPECT_THROW(assign(name, ValuePtr("B")), DuplicateNameException);
    EXPECT_EQ(a.getName(), "A");
    assign(name, ValuePtr("C"));
    EXPECT_EQ(a.getName(), "C");
    std::string text;
    // No symbol source was set, so the property gives the state's name, and the current one: "C"
    // after the rename.
    EXPECT_EQ(a.getPropertyValue(XMLNames::getToken("SymbolSource")).getString(text), "C");

    Transition transition;
    assign(transition.getPropertyValue(XMLNames::getToken("Action")), ValuePtr("go()"));
    EXPECT_EQ(transition.getAction(), "go()");
    EXPECT_EQ(transition.getPropertyValue(XMLNames::getToken("name")).getType(), ValuePtr().getType());
}

TEST(StatePropertiesTest, TheRootsVariablesCarryFlag32)
{
    behaviourtest::registerOnce();
    TopLevelState root;
    State& a = addSubState(root, "A");
    root.setParentRecursively(nullptr);
    const int variables = XMLNames::getToken("Variables");
    // The flags passed in come back unchanged except for the Variables of a state without a
    // parent: A returns 1 for 1, and the root's Entry returns 5 for 5.
    EXPECT_EQ(root.getPropertyFlags(variables, 1), State::kRootVariablesFlags);
    EXPECT_EQ(a.getPropertyFlags(variables, 1), 1);
    EXPECT_EQ(root.getPropertyFlags(XMLNames::getToken("Entry"), 5), 5);
}

TEST(StateScriptNamesTest, ConditionTargetAndDisabledAreScriptVisible)
{
    behaviourtest::registerOnce();
    TopLevelState root;
    State& a = addSubState(root, "A");
    addSubState(root, "B");
    // The target starts empty, so the pointer checked below can only come from the assignment made
    // through the script name.
    addTransition(a.getTransitions(), "");
    root.setParentRecursively(nullptr);
    Transition& transition = a.getTransitions().front();

    ValuePtr out;
    ReflectionRegistry::getInstance().getSymbol(out, &transition, "toState", nullptr);
    assign(out, ValuePtr("B"));
    // Writing toState resolves the name at once, as setResultantState does. This works because the
    // transition was linked to its source beforehand.
    EXPECT_EQ(transition.getTarget(), root.findSubState("B"));
    ReflectionRegistry::getInstance().getSymbol(out, &transition, "condition", nullptr);
    assign(out, ValuePtr("speed > 1"));
    EXPECT_EQ(transition.getCondition(), "speed > 1");
    ReflectionRegistry::getInstance().getSymbol(out, &a, "disabled", nullptr);
    // The value must hold a bool before it is assigned, so it is filled with setBool instead of
    // being built from text.
    ValuePtr on;
    on.setBool(true);
    assign(out, on);
    EXPECT_TRUE(a.isDeactivated());
}

TEST(StateFileTest, AMissingFileIsReportedAndTheOldFileNameKept)
{
    behaviourtest::registerOnce();
    State state;
    state.setIsFileReference(true);
    // Gives the reference a known old name, empty, to fall back on when the next one is not found.
    state.setFileName("");
    // The message is written to standard output, so capturing has to begin before the call that
    // fails. The failure is reported only by this text; nothing is thrown.
    testing::internal::CaptureStdout();
    state.setFileName("no such behaviour");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "BehaviourImport with the name 'no such behaviour' could not be found.\n");
    EXPECT_EQ(state.getFileName(), "");

    State plain;
    // A state that is no file reference stores the name as given, even though no such file is
    // found.
    plain.setFileName("kept");
    EXPECT_EQ(plain.getFileName(), "kept");
}

TEST_F(StateTree, ACopyIsADeepIndependentTree)
{
    sub("Idle").getVariables().add(std::make_unique<ValuePtrData>("speed", "Real", "2.5"));
    sub("Idle").setEntryCode("speed = 3");
    TopLevelState copy(root);
    EXPECT_EQ(copy.getSubStates().size(), 3u);
    State& idleCopy = *copy.findSubState("Idle");
    EXPECT_NE(&idleCopy, &sub("Idle"));
    EXPECT_EQ(idleCopy.getEntryCode(), "speed = 3");
    ASSERT_EQ(idleCopy.getVariables().size(), 1u);
    // The variable is a new object with the same name. Sharing the pointer would let an edit in
    // one tree show up in the other.
    EXPECT_NE(idleCopy.getVariables().at(0), sub("Idle").getVariables().at(0));
    EXPECT_EQ(idleCopy.getVariables().at(0)->getName(), "speed");
    EXPECT_EQ(targetNames(idleCopy.getTransitions()), (std::vector<std::string>{"Walk", "Run", ""}));

    copy.findSubState("Run")->remove();
    // Whatever is done to the copy, the source must keep its three sub-states and the three
    // transitions of Idle.
    EXPECT_EQ(root.getSubStates().size(), 3u);
    EXPECT_EQ(sub("Idle").getTransitions().size(), 3u);
    // Until relinked, the copy's back pointers are those of its source.
    copy.setParentRecursively(nullptr);
    // Linking the copy makes its transitions and sub-states point to states within the copy, so it
    // no longer depends on the source being alive.
    EXPECT_EQ(idleCopy.getTransitions().front().getSource(), &idleCopy);
    EXPECT_EQ(idleCopy.getParentState(), &copy);
}

TEST(BehaviourConstantsTest, NamesTheDefaultBehaviourAndTheLegacyParameters)
{
    EXPECT_EQ(BehaviourConstants::kDefaultBehaviourName, "Zorv2: Arms Windmill 2.0");
    EXPECT_EQ(BehaviourConstants::kDevelopmentStateName, "*DevState*");
    EXPECT_EQ(BehaviourConstants::kLegacyParameterNames.front(), "Amplitude");
    EXPECT_EQ(BehaviourConstants::kLegacyParameterNames.back(), "UrgencyUpDown");
}

TEST(StateListDispatcherTest, IsOneForTheProcess)
{
    // Compares addresses, because listeners and senders meet only if each call hands out the same
    // object.
    EXPECT_EQ(&TopLevelState::getStateListDispatcher(), &TopLevelState::getStateListDispatcher());
}

} // namespace

namespace {

class StateVariablesTest : public testing::Test {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }

    std::vector<std::string> variableNames()
    {
        std::vector<std::string> names;
        state.getSymbolNames(names);
        return names;
    }

    // The history is passed to no call below, yet it records the edits made through the list. The
    // state is declared last, so it is destroyed first, while the history and the view still
    // exist.
    CommandHistory history;
    BaseEventDispatcher view;
    State state;
};

TEST_F(StateVariablesTest, AddingAndRemovingThroughTheListAreUndoable)
{
    const PropertyIterator container = state.getChildIteratorByName("Variables");
    ASSERT_TRUE(container.isSequence());
    // An empty iterator means there is no variable to insert after. The returned iterator refers
    // to the new variable and serves as the position for the next insertion.
    const PropertyIterator first = container.addElement(&view, PropertyIterator(), nullptr, &state);
    ASSERT_EQ(state.getVariables().size(), 1u);
    EXPECT_EQ(state.getVariables().at(0), first.getPropertySource());
    // The name is set directly on the variable and not as a command, so the history below holds
    // just the two additions.
    state.getVariables().at(0)->setName("a");
    // Inserted after the given variable.
    container.addElement(&view, first, nullptr, &state);
    state.getVariables().at(1)->setName("b");
    EXPECT_EQ(variableNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(history.getUndoDescriptions(), (std::vector<std::string>{"Add ValuePtrData", "Add ValuePtrData"}));

    container.removeElement(&view, PropertyIterator(state.getVariables().at(0)), &state);
    EXPECT_EQ(variableNames(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(history.getUndoDescriptions().back(), "Remove ValuePtrData");
    history.undo();
    // Undo puts "a" back in its former place ahead of "b" and not at the end, so the position has
    // to be remembered along with the variable.
    EXPECT_EQ(variableNames(), (std::vector<std::string>{"a", "b"}));
    history.redo();
    EXPECT_EQ(variableNames(), (std::vector<std::string>{"b"}));
}

TEST_F(StateVariablesTest, AFileReferenceOffersNoVariableList)
{
    state.setIsFileReference(true);
    EXPECT_FALSE(state.getChildIteratorByName("Variables").isSequence());
    // The list can be asked for by name or by token, and a file reference has to refuse both ways.
    EXPECT_FALSE(state.getChildIterator(XMLNames::getToken("Variables")).isSequence());
}

class StateBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        behaviourtest::registerOnce();
        // The setting is static and shared by the variables, so it is made before the tree exists
        // and withdrawn in TearDown.
        ValuePtrData::setVariableFrameBuffer(&world.getFrameBuffer());
        root = std::make_unique<TopLevelState>();
        State& a = addSubState(*root, "A");
        addSubState(*root, "B");
        addTransition(a.getTransitions(), "B");
        addTransition(root->getInitialTransitions(), "A");
        a.getVariables().add(std::make_unique<ValuePtrData>("speed", "Real", "1"));
        root->setParentRecursively(nullptr);
    }
    void TearDown() override
    {
        // The tree goes first, while the buffer is still set, so that its variables can give back
        // their slots. Only then is the pointer cleared, before the world that owns the buffer is
        // destroyed.
        root.reset();
        ValuePtrData::setVariableFrameBuffer(nullptr);
    }

    FrameBuffer& buffer() { return world.getFrameBuffer(); }

    World world;
    std::unique_ptr<TopLevelState> root;
};

TEST_F(StateBufferTest, TheWholeTreeTakesSlotsAndGivesThemBackWhenDestroyed)
{
    root->registerBufferedValues(buffer(), false);
    State& a = *root->findSubState("A");
    Transition& transition = a.getTransitions().front();
    Transition& initial = root->getInitialTransitions().front();
    ValuePtrData* speed = a.getVariables().at(0);
    // The slot numbers are copied out here because the objects holding them are gone by the time
    // the slots are checked for release.
    const int slots[] = {root->getBufferSlot(), a.getBufferSlot(), transition.getBufferSlot(),
                         initial.getBufferSlot()};
    EXPECT_EQ(buffer().getBufferedBoolObject(slots[0]), root.get());
    EXPECT_EQ(buffer().getBufferedBoolObject(slots[1]), &a);
    EXPECT_EQ(buffer().getBufferedBoolObject(slots[2]), &transition);
    EXPECT_EQ(buffer().getBufferedBoolObject(slots[3]), &initial);
    // Variables are kept in a separate table from states and transitions, so the same number may
    // occur in both and must be looked up with the matching call.
    const int variableSlot = speed->getSlot();
    EXPECT_EQ(buffer().getBufferedValuePtrObject(variableSlot), speed);

    // Only new objects take slots the second time.
    root->findSubState("B")->getTransitions().emplace_back();
    root->registerBufferedValues(buffer(), true);
    // A keeps the number it had before the second registration, while the transition just added to
    // B gets one of its own.
    EXPECT_EQ(a.getBufferSlot(), slots[1]);
    EXPECT_NE(root->findSubState("B")->getTransitions().front().getBufferSlot(), Transition::kNoSlot);

    root.reset();
    // Each destroyed object has to clear its entry; otherwise the buffer would keep a pointer to
    // freed memory.
    for (int slot : slots)
        EXPECT_EQ(buffer().getBufferedBoolObject(slot), nullptr) << slot;
    EXPECT_EQ(buffer().getBufferedValuePtrObject(variableSlot), nullptr);
}

TEST_F(StateBufferTest, ReadingATransitionForTheBufferClearsItsLastResult)
{
    Transition& transition = root->findSubState("A")->getTransitions().front();
    transition.setLastResult(true);
    bool value = false;
    // Reading hands over the result and resets it, so one firing is recorded once: the first read
    // gives true, the second false. Applying a buffered value sets the result again.
    transition.fillBufferedValue(value);
    EXPECT_TRUE(value);
    EXPECT_FALSE(transition.getLastResult());
    transition.fillBufferedValue(value);
    EXPECT_FALSE(value);
    transition.applyBufferedValue(true);
    EXPECT_TRUE(transition.getLastResult());
}

TEST_F(StateBufferTest, ACopyHoldsNoSlotAndDestroyingItKeepsTheSourcesSlot)
{
    root->registerBufferedValues(buffer(), false);
    // The copies live in the inner block so that their destructors have run before the source's
    // slots are checked.
    State& a = *root->findSubState("A");
    {
        State copy(a);
        // Slots are not copied along with the rest. A copy that carried the same number would
        // release the source's entry when destroyed, and the source would drop out of the buffer
        // while still in use.
        EXPECT_EQ(copy.getBufferSlot(), State::kNoSlot);
        EXPECT_EQ(copy.getTransitions().front().getBufferSlot(), Transition::kNoSlot);
        EXPECT_EQ(copy.getVariables().at(0)->getSlot(), ValuePtrData::kNoSlot);
        Transition transitionCopy(a.getTransitions().front());
        EXPECT_EQ(transitionCopy.getBufferSlot(), Transition::kNoSlot);
    }
    EXPECT_EQ(buffer().getBufferedBoolObject(a.getBufferSlot()), &a);
    EXPECT_EQ(buffer().getBufferedBoolObject(a.getTransitions().front().getBufferSlot()),
              &a.getTransitions().front());
    EXPECT_EQ(buffer().getBufferedValuePtrObject(a.getVariables().at(0)->getSlot()), a.getVariables().at(0));
}

} // namespace
