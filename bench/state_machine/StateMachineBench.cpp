// One tick of a small behaviour: an exclusive root that moves between two
// states on a counter, one of them parallel with two child chains, each
// with code and variables. Counts the heap allocations of the ticks.
#include "base/expr/properties/BaseRegistration.h"
#include "base/expr/values/ValuePtrData.h"
#include "bench/HeapAllocationCounter.h"
#include "behaviours/BehaviourRegistration.h"
#include "events/EventRegistration.h"
#include "scene/nodes/bodies/NodeRegistration.h"
#include "behaviours/StateMachineState.h"
#include "behaviours/TopLevelState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Appends a child state and returns a reference into the parent's own container. makeBehaviour
// keeps idle and walk while it adds further states, so getSubStates() has to be a container whose
// elements stay put when another is appended.
QXData::State& add(QXData::State& parent, const std::string& name, int decomposition)
{
    parent.getSubStates().emplace_back();
    QXData::State& state = parent.getSubStates().back();
    state.setName(name);
    state.setDecomposition(decomposition);
    return state;
}

// The target is given by name, not by reference, so a transition may name any state whatever the
// order they were added in.
void go(std::list<QXData::Transition>& list, const std::string& to, const std::string& condition,
        const std::string& action)
{
    list.emplace_back();
    list.back().setResultantState(to);
    list.back().setCondition(condition);
    list.back().setAction(action);
}

// Builds a loop that keeps running for as long as it is ticked. In Idle, rest grows by 0.5 and
// first passes 3 at its seventh addition (3.5); in Walk, t counts up from 0 and first passes 20 at
// 21.
void makeBehaviour(QXData::TopLevelState& root)
{
    root.setName("Walker");
    root.getVariables().add(std::make_unique<QXData::ValuePtrData>("t", "Real", "0"));
    root.setDuringCode("t += 1");
    QXData::State& idle = add(root, "Idle", QXData::State::kExclusive);
    idle.getVariables().add(std::make_unique<QXData::ValuePtrData>("rest", "Real", "0"));
    idle.setEntryCode("rest = 0");
    idle.setDuringCode("rest += 0.5");
    QXData::State& walk = add(root, "Walk", QXData::State::kParallel);
    QXData::State& legs = add(walk, "Legs", QXData::State::kExclusive);
    legs.getVariables().add(std::make_unique<QXData::ValuePtrData>("phase", "Real", "0"));
    legs.setDuringCode("phase = phase + 0.1; if (phase > 1) phase = 0;");
    QXData::State& arms = add(walk, "Arms", QXData::State::kExclusive);
    arms.getVariables().add(std::make_unique<QXData::ValuePtrData>("swing", "Real", "0"));
    arms.setDuringCode("swing = $root.t * 0.01");
    go(root.getInitialTransitions(), "Idle", "", "");
    // The action restarts t for Walk's own condition. Without it t would still be above 20 on the
    // second visit and Walk would be left again at once.
    go(idle.getTransitions(), "Walk", "rest > 3", "$root.t = 0");
    go(walk.getTransitions(), "Idle", "$root.t > 20", "");
    // Comes last so that the walk down the tree meets every state added above.
    root.setParentRecursively(nullptr);
}

void BM_StateMachineTick(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static keeps the registration to one run per process.
    static const bool kRegistered = [] {
        registerBaseClasses();
        registerNodeClasses();
        registerEventClasses();
        registerBehaviourClasses();
        return true;
    }();
    (void)kRegistered;
    QXData::TopLevelState root;
    makeBehaviour(root);
    // The machine is made from root, which is declared first and so is destroyed after it.
    StateMachine::State machine(root);
    machine.initialize();
    machine.enter();
    // Warm up: every piece of code has run once and compiled its program.
    for (int i = 0; i < 100; ++i)
        machine.tick();
    long ticks = 0;
    // Read after the warm-up, so that what the first runs of the code allocate is left out of the
    // figure.
    const long before = heapAllocationCount();
    for (auto _ : state) {
        machine.tick();
        ++ticks;
    }
    // Taken before the counter is stored, since adding an entry to state.counters allocates too.
    const long made = heapAllocationCount() - before;
    state.counters["allocations per tick"] = double(made) / double(ticks);
}
BENCHMARK(BM_StateMachineTick);

} // namespace

