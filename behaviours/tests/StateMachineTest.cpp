/*
 * Checks the running state machine that is built from a stored tree of states and transitions: the
 * order of entry, During and exit code, the choice of transitions, the reach of variables, the
 * links between stored and running objects, and the display of recorded frames. Most cases
 * describe a tree with Behaviour, build it, drive it with enter, tick and exit, and compare the
 * trace that the states' own code wrote. The tree has to be complete and its parents linked before
 * the machine is constructed, and initialize comes before enter.
 */
#include "behaviours/StateMachineState.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/State.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/Transition.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "scene/model/document/World.h"
#include "tests/support/UserInterfaceFlagScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using QXData::TopLevelState;
using QXData::ValuePtrData;
using testsupport::UserInterfaceFlagScope;

namespace {

std::string text(const ValuePtr& value)
{
    std::string out;
    value.getString(out);
    return out;
}

float real(const ValuePtr& value)
{
    // Reads through the value's type, so the value must have one.
    return value.getType()->getReal(value);
}

// A behaviour written in code. Every piece of code notes itself in the
// root's "trace" variable: "e" entry, "d" during, "x" exit, "a" action,
// followed by the state's name.
class Behaviour {
public:
    Behaviour()
    {
        // The fixture holds a Behaviour as a member, which is constructed before SetUp runs, so
        // registration is needed here too.
        behaviourtest::registerOnce();
        root.setName("Root");
        root.getVariables().add(std::make_unique<ValuePtrData>("trace", "String", ""));
        noted(root);
    }

    // Adds a sub-state whose code notes itself. Callers keep the returned reference while they add
    // siblings, so they rely on the container leaving its elements in place.
    QXData::State& add(QXData::State& parent, const std::string& name, int decomposition = QXData::State::kExclusive)
    {
        parent.getSubStates().emplace_back();
        QXData::State& state = parent.getSubStates().back();
        state.setName(name);
        state.setDecomposition(decomposition);
        // The name is copied into the code text at this point, so it has to be set first; a later
        // rename would not reach the trace.
        noted(state);
        return state;
    }

    // Adds an ordinary transition. An empty condition counts as one that holds, so go(a, "B")
    // fires at the first chance. The order of the calls is the order in which the transitions are
    // tried.
    QXData::Transition& go(QXData::State& from, const std::string& to, const std::string& condition = "")
    {
        from.getTransitions().emplace_back();
        QXData::Transition& transition = from.getTransitions().back();
        transition.setResultantState(to);
        transition.setCondition(condition);
        // From A to B the action notes "aAB ". It is written for the scope of the source state,
        // which is why the root is told apart.
        transition.setAction(note("a" + from.getName() + to, &from == &root));
        return transition;
    }

    // Adds an initial transition, which picks the child to enter. It gets no action, so taking one
    // leaves no word of its own in the trace.
    QXData::Transition& start(QXData::State& from, const std::string& to, const std::string& condition = "")
    {
        from.getInitialTransitions().emplace_back();
        QXData::Transition& transition = from.getInitialTransitions().back();
        transition.setResultantState(to);
        transition.setCondition(condition);
        return transition;
    }

    // Links as a load does, then builds and initialises the machine.
    StateMachine::State& build()
    {
        root.setParentRecursively(nullptr);
        machine = std::make_unique<StateMachine::State>(root);
        machine->initialize();
        return *machine;
    }

    // The log since the last call.
    std::string log()
    {
        // Reads the running machine's value and not the stored variable's, so build() must have
        // been called.
        ValuePtr* live = machine->findVariable("trace");
        std::string result = text(*live);
        // Emptying the live value makes the next call return just what was noted in between.
        live->getType()->assign(*live, ValuePtr(""));
        return result;
    }

    // Finds a stored state by its dotted path from the root: "P.L.L1" is taken apart as P, then L,
    // then L1. An empty path gives the root itself. Each name on the path must exist, since the
    // result is dereferenced.
    QXData::State& state(const std::string& path)
    {
        QXData::State* s = &root;
        std::string rest = path;
        while (!rest.empty()) {
            const auto dot = rest.find('.');
            // Without a dot left, the position is npos and substr takes the whole remaining name.
            s = s->findSubState(rest.substr(0, dot));
            rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
        }
        return *s;
    }

    TopLevelState root;
    // Declared after the root and so destroyed before it: the machine lets go of its links while
    // the stored tree still exists.
    std::unique_ptr<StateMachine::State> machine;

private:
    // Builds one appending statement: the word eA below the root gives $root.trace += "eA ". The
    // blank at the end separates the words in the log.
    static std::string note(const std::string& word, bool atRoot)
    {
        return std::string(atRoot ? "trace" : "$root.trace") + " += \"" + word + " \"";
    }

    void noted(QXData::State& state)
    {
        // Compared by address, so a sub-state that happened to be named Root would still get the
        // $root form.
        const bool atRoot = &state == &root;
        state.setEntryCode(note("e" + state.getName(), atRoot));
        state.setDuringCode(note("d" + state.getName(), atRoot));
        state.setExitCode(note("x" + state.getName(), atRoot));
    }
};

class StateMachineTest : public testing::Test {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }

    // The user interface is off in these tests unless a test says so.
    UserInterfaceFlagScope flag{false};
    Behaviour b;
};

TEST_F(StateMachineTest, EntryRunsInnermostFirstAlongTheInitialTransitions)
{
    QXData::State& a = b.add(b.root, "A");
    b.add(a, "A1");
    b.add(a, "A2");
    b.start(b.root, "A");
    // A1 comes first in the list, but the initial transition names A2, so the order of the
    // children does not decide which one is entered.
    b.start(a, "A2");
    StateMachine::State& m = b.build();
    EXPECT_FALSE(m.isActive());
    // Building and initialising run no entry code; the trace is empty until enter.
    EXPECT_EQ(b.log(), "");

    m.enter();
    EXPECT_EQ(b.log(), "eA2 eA eRoot ");
    EXPECT_TRUE(m.isActive());
    ASSERT_NE(m.findActiveChild(), nullptr);
    EXPECT_EQ(m.findActiveChild()->getName(), "A");
    EXPECT_EQ(m.findActiveChild()->findActiveChild()->getName(), "A2");
}

TEST_F(StateMachineTest, TickSemantics)
{
    // Each case: a behaviour, what entering logs, then what each tick logs.
    struct Case {
        const char* what;
        // A plain function pointer is enough as the lambdas capture nothing. Their parameter b
        // hides the fixture's b, so each case fills its own tree.
        void (*make)(Behaviour&);
        const char* entered;
        std::vector<std::string> ticks;
    };
    const Case cases[] = {
        {"no transition holds: During code down the active chain",
         [](Behaviour& b) {
             b.add(b.root, "A");
             b.start(b.root, "A");
             // The condition 0 does not hold, so A stays active and its During code runs in both
             // ticks.
             b.go(b.state("A"), "A", "0");
         },
         "eA eRoot ", {"dRoot dA ", "dRoot dA "}},
        {"a taken transition skips the During code of both states",
         [](Behaviour& b) {
             b.add(b.root, "A");
             b.add(b.root, "B");
             b.start(b.root, "A");
             // The root's During code comes first, then A is left, the action runs and B is
             // entered. B's During code has to wait for the second tick.
             b.go(b.state("A"), "B");
         },
         "eA eRoot ", {"dRoot xA aAB eB ", "dRoot dB "}},
        {"only the first transition that holds is taken",
         [](Behaviour& b) {
             b.add(b.root, "A");
             b.add(b.root, "B");
             b.add(b.root, "C");
             b.start(b.root, "A");
             // The first transition fails on 0, the second holds and leads to B, and the third
             // would hold too but comes too late, so C is not entered.
             b.go(b.state("A"), "C", "0");
             b.go(b.state("A"), "B", "1");
             b.go(b.state("A"), "C", "1");
         },
         "eA eRoot ", {"dRoot xA aAB eB ", "dRoot dB "}},
        {"a self-transition exits and enters the state again",
         [](Behaviour& b) {
             QXData::State& a = b.add(b.root, "A");
             b.add(a, "A1");
             b.start(b.root, "A");
             b.start(a, "A1");
             // Leaving A also leaves A1, and entering A again goes through its initial transition.
             // As the condition holds in each tick, A's During code does not get to run.
             b.go(a, "A");
         },
         "eA1 eA eRoot ", {"dRoot xA1 xA aAA eA1 eA ", "dRoot xA1 xA aAA eA1 eA "}},
        {"the root never takes its own transitions",
         [](Behaviour& b) {
             b.add(b.root, "A");
             b.start(b.root, "A");
             // This transition has no condition and would hold, yet the root keeps running and A
             // gets its During code.
             b.go(b.root, "A");
         },
         "eA eRoot ", {"dRoot dA "}},
        {"children of a parallel state never take their own transitions",
         [](Behaviour& b) {
             QXData::State& p = b.add(b.root, "P", QXData::State::kParallel);
             b.add(p, "P1");
             b.add(p, "P2");
             // P1 and P2 are both active from the start, without an initial transition in P, and a
             // transition between them is ignored although it would hold.
             b.go(b.state("P.P1"), "P2");
             b.start(b.root, "P");
         },
         "eP1 eP2 eP eRoot ", {"dRoot dP dP1 dP2 "}},
        {"every child chain of a parallel state gets its own transition",
         [](Behaviour& b) {
             // L and R are exclusive states inside a parallel one. Each chain is finished before
             // the next begins: L's During code and the change from L1 to L2 come before anything
             // of R.
             QXData::State& p = b.add(b.root, "P", QXData::State::kParallel);
             QXData::State& l = b.add(p, "L");
             QXData::State& r = b.add(p, "R");
             b.add(l, "L1");
             b.add(l, "L2");
             b.add(r, "R1");
             b.add(r, "R2");
             b.start(b.root, "P");
             b.start(l, "L1");
             b.start(r, "R1");
             b.go(b.state("P.L.L1"), "L2");
             b.go(b.state("P.R.R1"), "R2");
         },
         "eL1 eL eR1 eR eP eRoot ", {"dRoot dP dL xL1 aL1L2 eL2 dR xR1 aR1R2 eR2 ", "dRoot dP dL dL2 dR dR2 "}},
        {"no initial transition holds: no child, During code only",
         [](Behaviour& b) {
             b.add(b.root, "A");
             // With no child to enter, the root still becomes active and runs its own During code
             // alone.
             b.start(b.root, "A", "0");
         },
         "eRoot ", {"dRoot ", "dRoot "}},
        {"a transition to a deactivated state never fires",
         [](Behaviour& b) {
             b.add(b.root, "A");
             b.add(b.root, "Off").setIsDeactivated(true);
             b.start(b.root, "A");
             // The missing condition would let this hold, but its target is deactivated, so A goes
             // on with its During code.
             b.go(b.state("A"), "Off");
         },
         "eA eRoot ", {"dRoot dA "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Behaviour behaviour;
        c.make(behaviour);
        StateMachine::State& m = behaviour.build();
        m.enter();
        EXPECT_EQ(behaviour.log(), c.entered);
        for (const std::string& tick : c.ticks) {
            m.tick();
            // The log is emptied by each call, so every expected text covers exactly one tick.
            EXPECT_EQ(behaviour.log(), tick);
        }
    }
}

TEST_F(StateMachineTest, ATransitionAfterTheTakenOneIsNotEvaluated)
{
    b.add(b.root, "A");
    b.add(b.root, "B");
    b.start(b.root, "A");
    QXData::Transition& first = b.go(b.state("A"), "B", "1");
    QXData::Transition& second = b.go(b.state("A"), "B", "1");
    QXData::Transition& never = b.go(b.state("A"), "Missing", "1");
    // The preset must survive the build and the tick, which shows that results of transitions not
    // reached are left as they were and not cleared.
    never.setLastResult(true);
    StateMachine::State& m = b.build();
    m.enter();
    m.tick();
    EXPECT_TRUE(first.getLastResult());
    // Its condition is 1, so an evaluation would have turned this to true; false shows that the
    // tick stopped at the first transition.
    EXPECT_FALSE(second.getLastResult());
    EXPECT_TRUE(never.getLastResult());
}

TEST_F(StateMachineTest, AnUnresolvedTargetIsNeverEvaluatedAndWarnedOfOnlyWithoutTheUserInterface)
{
    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(interactive);
        // Overrides the fixture's setting for this pass of the loop.
        UserInterfaceFlagScope scope(interactive);
        Behaviour behaviour;
        behaviour.add(behaviour.root, "A");
        behaviour.add(behaviour.root, "Off").setIsDeactivated(true);
        behaviour.start(behaviour.root, "A");
        QXData::Transition& toOff = behaviour.go(behaviour.state("A"), "Off", "1");
        toOff.setLastResult(true);
        // The capture encloses the build because the warning is printed while the machine is put
        // together, before anything runs.
        testing::internal::CaptureStdout();
        StateMachine::State& m = behaviour.build();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, interactive ? ""
                                   : "WARNING: Init Transition failed: State [Off] could not be found (it may be "
                                     "disabled).\n");
        m.enter();
        m.tick();
        EXPECT_TRUE(toOff.getLastResult());
        // The running transition is still there, in its place in the list, but it has no target.
        EXPECT_EQ(m.findChild("A")->getTransitions().front().getTarget(), nullptr);
    }
}

TEST_F(StateMachineTest, ExitRunsInnermostFirstAndOnlyForActiveStates)
{
    QXData::State& p = b.add(b.root, "P", QXData::State::kParallel);
    QXData::State& l = b.add(p, "L");
    b.add(p, "R");
    b.add(l, "L1");
    b.add(b.root, "Idle");
    b.start(b.root, "P");
    b.start(l, "L1");
    StateMachine::State& m = b.build();
    m.enter();
    // Throws away the entry words, so that the next log holds exit words alone.
    b.log();
    m.exit();
    // Idle and R's absent children never ran; Idle was never active.
    EXPECT_EQ(b.log(), "xL1 xL xR xP xRoot ");
    EXPECT_FALSE(m.isActive());
    EXPECT_EQ(m.findActiveChild(), nullptr);
    // Leaving a machine that is not active runs no exit code.
    m.exit();
    EXPECT_EQ(b.log(), "");
}

TEST_F(StateMachineTest, VariablesKeepTheirValuesAcrossExitAndEnterUntilInitialized)
{
    b.root.getVariables().add(std::make_unique<ValuePtrData>("count", "Real", "5"));
    // Replaces the noting code, so each enter adds 1 to the count.
    b.root.setEntryCode("count += 1");
    StateMachine::State& m = b.build();
    ValuePtr* count = m.findVariable("count");
    ASSERT_NE(count, nullptr);
    EXPECT_FLOAT_EQ(real(*count), 5);
    m.enter();
    m.exit();
    m.enter();
    // Two entries on a start of 5 give 7; the exit between them did not reset the variable.
    EXPECT_FLOAT_EQ(real(*count), 7);
    m.exit();
    // Starts the values afresh without building a new machine, so the pointer taken above still
    // reads the right variable.
    m.initialize();
    EXPECT_FLOAT_EQ(real(*count), 5);
}

TEST_F(StateMachineTest, InitialValuesSeeTheStatesNames)
{
    b.root.getVariables().add(std::make_unique<ValuePtrData>("base", "Real", "2"));
    QXData::State& a = b.add(b.root, "A");
    // The initial value is an expression over the root's variable, 2 * 2 = 4. The root's value
    // must be ready before the sub-state's is computed, and this happens without entering any
    // state.
    a.getVariables().add(std::make_unique<ValuePtrData>("twice", "Real", "$root.base * 2"));
    b.start(b.root, "A");
    StateMachine::State& m = b.build();
    EXPECT_FLOAT_EQ(real(*m.findChild("A")->findVariable("twice")), 4);
}

TEST_F(StateMachineTest, RootStopsAtAFileReferenceState)
{
    b.root.getVariables().add(std::make_unique<ValuePtrData>("mark", "String", "outer"));
    QXData::State& ref = b.add(b.root, "Ref");
    ref.setIsFileReference(true);
    ref.getVariables().add(std::make_unique<ValuePtrData>("mark", "String", "inner"));
    // Within the reference "$root" is the reference itself, so its own code
    // could not reach the trace above it.
    ref.setEntryCode("");
    ref.setDuringCode("");
    ref.setExitCode("");
    QXData::State& inside = b.add(ref, "Inside");
    // Seen from here, $root is Ref, so the write lands in Ref's mark and the outer variable of the
    // same name keeps its value.
    inside.setEntryCode("$root.mark = \"seen\"");
    inside.setDuringCode("");
    inside.setExitCode("");
    b.start(b.root, "Ref");
    b.start(ref, "Inside");
    StateMachine::State& m = b.build();
    m.enter();
    EXPECT_EQ(text(*m.findChild("Ref")->findVariable("mark")), "seen");
    EXPECT_EQ(text(*m.findVariable("mark")), "outer");
    // With true the search for a parent stops at the file reference, which then looks like a root;
    // with false it goes on to the real parent.
    EXPECT_EQ(m.findChild("Ref")->getParent(true), nullptr);
    EXPECT_EQ(m.findChild("Ref")->getParent(false), &m);
}

TEST_F(StateMachineTest, ScriptsReachTheLiveValuesThroughTheStoredStates)
{
    QXData::State& a = b.add(b.root, "A");
    a.getVariables().add(std::make_unique<ValuePtrData>("speed", "Real", "1"));
    // The root's code names a variable of its child through the child's name. Two ticks take the
    // speed from 1 to 3.
    b.root.setDuringCode("A.speed += 1");
    b.start(b.root, "A");
    StateMachine::State& m = b.build();
    m.enter();
    m.tick();
    m.tick();
    EXPECT_FLOAT_EQ(real(*m.findChild("A")->findVariable("speed")), 3);
    // The stored variable keeps its own value; its link shows the live one.
    EXPECT_FLOAT_EQ(real(a.getVariables().at(0)->getValue()), 1);
    EXPECT_FLOAT_EQ(real(*a.getVariables().at(0)->getLiveValue()), 3);
    ValuePtr seen = a.getSymbol("speed");
    // The handle comes from the stored state, but the write reaches the running machine's
    // variable.
    seen.getType()->assign(seen, ValuePtr(9.0f));
    EXPECT_FLOAT_EQ(real(*m.findChild("A")->findVariable("speed")), 9);
}

TEST_F(StateMachineTest, WriteBacksAreSetByInitializeAndClearedWithTheMachine)
{
    QXData::State& a = b.add(b.root, "A");
    b.add(b.root, "B");
    a.getVariables().add(std::make_unique<ValuePtrData>("speed", "Real", "1"));
    QXData::Transition& initial = b.start(b.root, "A");
    QXData::Transition& ab = b.go(a, "B");
    b.root.setParentRecursively(nullptr);
    {
        // Made by hand in a block of its own, so that the links can be checked between
        // construction and initialize, and again once the machine is gone.
        StateMachine::State m(b.root);
        EXPECT_EQ(b.root.getRuntimeState(), nullptr);
        // Construction alone leaves the stored root without a link; this step connects states,
        // transitions and variables to their running counterparts.
        m.initialize();
        StateMachine::State* runA = m.findChild("A");
        EXPECT_EQ(b.root.getRuntimeState(), &m);
        EXPECT_EQ(a.getRuntimeState(), runA);
        EXPECT_EQ(initial.getRuntimeTransition(), &m.getInitialTransitions().front());
        EXPECT_EQ(ab.getRuntimeTransition(), &runA->getTransitions().front());
        EXPECT_EQ(a.getVariables().at(0)->getLiveValue(), runA->findVariable("speed"));
        EXPECT_EQ(b.root.getVariables().at(0)->getLiveValue(), m.findVariable("trace"));
    }
    // The machine has been destroyed here, and the stored objects must not keep pointers into it.
    EXPECT_EQ(b.root.getRuntimeState(), nullptr);
    EXPECT_EQ(a.getRuntimeState(), nullptr);
    EXPECT_EQ(initial.getRuntimeTransition(), nullptr);
    EXPECT_EQ(ab.getRuntimeTransition(), nullptr);
    EXPECT_EQ(a.getVariables().at(0)->getLiveValue(), nullptr);
    EXPECT_EQ(b.root.getVariables().at(0)->getLiveValue(), nullptr);
}

TEST_F(StateMachineTest, AStoredTreeDestroyedFirstLeavesTheMachineWithoutLinks)
{
    auto stored = std::make_unique<TopLevelState>();
    stored->getSubStates().emplace_back();
    stored->getSubStates().back().setName("A");
    stored->getInitialTransitions().emplace_back();
    stored->getInitialTransitions().back().setResultantState("A");
    stored->setParentRecursively(nullptr);
    StateMachine::State m(*stored);
    m.initialize();
    // The stored tree goes first while the machine lives on, the reverse of the usual order.
    stored.reset();
    // Nothing the machine does on its way out touches the freed objects.
    EXPECT_EQ(m.getData(), nullptr);
    EXPECT_EQ(m.findChild("A"), nullptr);
    // The running transition itself still exists; what it lost is its pointer to the stored one.
    EXPECT_EQ(m.getInitialTransitions().front().getData(), nullptr);
}

TEST_F(StateMachineTest, CopiesOfStoredObjectsNeitherTakeNorClearTheLinks)
{
    QXData::State& a = b.add(b.root, "A");
    b.add(b.root, "B");
    b.start(b.root, "A");
    QXData::Transition& ab = b.go(a, "B");
    StateMachine::State& m = b.build();
    {
        // The copies are made and destroyed inside this block, so the checks after it cover both
        // the copying and the destructor of an unlinked copy.
        QXData::State copy(a);
        QXData::Transition transitionCopy(ab);
        EXPECT_EQ(copy.getRuntimeState(), nullptr);
        EXPECT_EQ(copy.getTransitions().front().getRuntimeTransition(), nullptr);
        EXPECT_EQ(transitionCopy.getRuntimeTransition(), nullptr);
    }
    EXPECT_EQ(a.getRuntimeState(), m.findChild("A"));
    EXPECT_EQ(m.findChild("A")->getData(), &a);
    EXPECT_EQ(ab.getRuntimeTransition(), &m.findChild("A")->getTransitions().front());
    EXPECT_EQ(m.findChild("A")->getTransitions().front().getData(), &ab);
}

TEST_F(StateMachineTest, RepeatedAndMissingVariableNamesAreRefused)
{
    // The constructor of Behaviour already added a trace variable, so this is a second one by that
    // name; the different type does not make it acceptable.
    b.root.getVariables().add(std::make_unique<ValuePtrData>("trace", "Real", "0"));
    EXPECT_THROW(StateMachine::State{b.root}, QXException);

    Behaviour other;
    other.root.setParentRecursively(nullptr);
    StateMachine::State m(other.root);
    // Added after the machine was constructed, so the machine has no variable of this name and
    // initialize fails to find one.
    other.root.getVariables().add(std::make_unique<ValuePtrData>("late", "Real", "0"));
    EXPECT_THROW(m.initialize(), NotFoundException);
}

TEST_F(StateMachineTest, ErrorsFromCodePassThrough)
{
    b.add(b.root, "A");
    b.start(b.root, "A");
    b.state("A").setEntryCode("noSuchName + 1");
    // A name that cannot be resolved already fails in the build, before any state is entered.
    EXPECT_THROW(b.build(), QXException);

    Behaviour running;
    running.add(running.root, "A");
    running.start(running.root, "A");
    // The first statement notes dA and the second one raises the error. The build accepts this
    // code, so the failure comes in the tick.
    running.state("A").setDuringCode("$root.trace += \"dA \"; 1 < 2 < 3");
    StateMachine::State& m = running.build();
    m.enter();
    running.log();
    EXPECT_THROW(m.tick(), QXException);
    // What ran before the error stays done.
    EXPECT_EQ(running.log(), "dRoot dA ");
    // The error does not make the machine leave the state.
    EXPECT_TRUE(m.findChild("A")->isActive());
}

TEST_F(StateMachineTest, TheBufferShowsARecordedFramesActiveStatesResultsAndValues)
{
    World world;
    // Set before the variables below are created, and cleared after they are gone; the inner block
    // sees to that order.
    ValuePtrData::setVariableFrameBuffer(&world.getFrameBuffer());
    {
        Behaviour behaviour;
        QXData::State& a = behaviour.add(behaviour.root, "A");
        behaviour.add(behaviour.root, "B");
        a.getVariables().add(std::make_unique<ValuePtrData>("speed", "Real", "1"));
        a.setDuringCode("speed += 1");
        behaviour.start(behaviour.root, "A");
        // The condition is tested before A's During code: 1 > 2 fails and the speed becomes 2, 2 >
        // 2 fails and it becomes 3, and in the third tick 3 > 2 leads to B.
        QXData::Transition& ab = behaviour.go(a, "B", "speed > 2");
        StateMachine::State& m = behaviour.build();
        FrameBuffer& buffer = world.getFrameBuffer();
        behaviour.root.bindFrameBuffer(buffer, true);
        m.enter();
        m.tick(); // speed 2
        // Records frame 1 with A active and the speed at 2. Frame 2, written after two more ticks,
        // has B active and the speed at 3.
        buffer.writeNextFrame(buffer.getRecordIterator());
        m.tick(); // speed 3
        m.tick(); // to B
        buffer.writeNextFrame(buffer.getRecordIterator());
        ASSERT_TRUE(m.findChild("B")->isActive());
        ASSERT_FALSE(m.findChild("A")->isActive());

        buffer.getVisibleIterator().goToFrame(1);
        // Puts the recorded frame back into the running objects: A reads as active again although
        // the machine has already moved to B.
        behaviour.root.showAtFrame(buffer.getVisibleIterator());
        EXPECT_TRUE(m.findChild("A")->isActive());
        EXPECT_FALSE(m.findChild("B")->isActive());
        EXPECT_FLOAT_EQ(real(*m.findChild("A")->findVariable("speed")), 2);
        EXPECT_FALSE(ab.getLastResult());

        buffer.getVisibleIterator().goToFrame(2);
        behaviour.root.showAtFrame(buffer.getVisibleIterator());
        EXPECT_FALSE(m.findChild("A")->isActive());
        EXPECT_TRUE(m.findChild("B")->isActive());
        EXPECT_FLOAT_EQ(real(*m.findChild("A")->findVariable("speed")), 3);
        // The transition was taken in the tick before frame 2 was written, so its recorded result
        // is true there and false in frame 1.
        EXPECT_TRUE(ab.getLastResult());
    }
    // The shared pointer refers to a buffer inside the local world, so it is cleared before the
    // world is destroyed.
    ValuePtrData::setVariableFrameBuffer(nullptr);
}

TEST_F(StateMachineTest, TheWorldRunsItsBehavioursThroughThisMachine)
{
    auto behaviour = std::make_unique<Behaviour>();
    behaviour->add(behaviour->root, "A");
    behaviour->start(behaviour->root, "A");
    // Links the parents by hand, since build() is not used here; the machine comes from the stored
    // root itself.
    behaviour->root.setParentRecursively(nullptr);
    TopLevelState& root = behaviour->root;
    std::unique_ptr<StateMachineInterface> machine = root.createStateMachine();
    auto* state = dynamic_cast<StateMachine::State*>(machine.get());
    ASSERT_NE(state, nullptr);
    machine->initialize();
    machine->enter();
    machine->tick();
    // Read directly because log() needs the helper's own machine, which was not built. Nothing
    // emptied the trace, so it holds the entry and the tick together.
    EXPECT_EQ(text(*state->findVariable("trace")), "eA eRoot dRoot dA ");

    EXPECT_FALSE(root.isSkipped());
    root.setIsDeactivated(true);
    EXPECT_TRUE(root.isSkipped());
    // A behaviour driven by an event reports itself in use even while deactivated, and clearInUse
    // takes the event mark away as well.
    root.setDrivenByEvent(true);
    EXPECT_TRUE(root.isInUse());
    root.clearInUse();
    EXPECT_FALSE(root.isDrivenByEvent());
    EXPECT_EQ(&root.getSymbolSource(), static_cast<SymbolSource*>(&root));
    // Destroys the machine while the stored root is still there, so that the cleared link can be
    // seen.
    machine.reset();
    EXPECT_EQ(root.getRuntimeState(), nullptr);
}

} // namespace
