#include "events/SimulationSuspender.h"

#include "base/core/threads/LockOrder.h"
#include "base/core/threads/RankedMutex.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Guards the nesting count's turns from and to zero and the suspended mark
// that goes with them. The engine is stopped, and asked for a look-ahead,
// only after it is released: stopping waits for the engine's threads, and
// one of them may be opening a scope of its own.
RankedMutex suspensionLock(LockRank::kLeaf, "simulation-suspension lock");
std::atomic<int> depth{0};
SimulationSuspender::Engine* engine = nullptr;
// Calls on an engine made outside the lock and not yet returned; the
// engine is not uninstalled (and so not destroyed) under one.
int callsInFlight = 0;
std::condition_variable_any callsEnded;
// A scope opened inside another scope of the same thread only counts: the
// outer one keeps the engine suspended until after the inner one ends, so
// the inner one never takes the lock (its thread may hold locks that a tick
// of the engine, stopped by the outer one, waits for).
thread_local int scopesOfThisThread = 0;
// The name the order check gives an outermost scope.
constexpr const char* kOutermostScopeName = "simulation-suspension scope";

// Ends a call made outside the lock.
class EngineCall {
public:
    explicit EngineCall(SimulationSuspender::Engine* target) : m_target(target) {}
    ~EngineCall()
    {
        if (!m_target)
            return;
        std::lock_guard<RankedMutex> guard(suspensionLock);
        if (--callsInFlight == 0)
            callsEnded.notify_all();
    }
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;

private:
    SimulationSuspender::Engine* m_target;
};

// Opens a scope; given null, over the installed engine.
void enter(SimulationSuspender::Engine* given)
{
    if (scopesOfThisThread++ > 0) {
        ++depth;
        return;
    }
    // The outermost scope stops the engine, which waits for what the
    // engine's threads hold: it is opened holding none of their locks.
    if constexpr (LockOrder::kLockOrderChecked)
        LockOrder::checkBeforeTaking(&depth, LockRank::kSimulationSuspension, kOutermostScopeName);
    SimulationSuspender::Engine* toStop = nullptr;
    {
        std::lock_guard<RankedMutex> guard(suspensionLock);
        SimulationSuspender::Engine* target = given ? given : engine;
        if (depth++ == 0 && target) {
            target->setSuspended(true);
            toStop = target;
            ++callsInFlight;
        }
    }
    const EngineCall call(toStop);
    // A scope that another thread opens meanwhile only counts; one that
    // closes the last scope meanwhile cannot, as this one is open.
    if (toStop)
        toStop->stop();
}

void leave(SimulationSuspender::Engine* given, bool requestStrobe)
{
    if (--scopesOfThisThread > 0) {
        --depth;
        return;
    }
    SimulationSuspender::Engine* toAsk = nullptr;
    {
        std::lock_guard<RankedMutex> guard(suspensionLock);
        SimulationSuspender::Engine* target = given ? given : engine;
        if (--depth == 0 && target) {
            target->setSuspended(false);
            if (requestStrobe) {
                toAsk = target;
                ++callsInFlight;
            }
        }
    }
    const EngineCall call(toAsk);
    // A scope opened meanwhile has marked the engine suspended again, and
    // the engine refuses the request then.
    if (toAsk)
        toAsk->requestStrobe();
}

} // namespace

SimulationSuspender::SimulationSuspender()
{
    enter(nullptr);
}

SimulationSuspender::SimulationSuspender(Engine* given, bool requestStrobe)
    : m_engine(given), m_requestStrobe(requestStrobe), m_counted(given != nullptr)
{
    if (m_counted)
        enter(m_engine);
}

SimulationSuspender::~SimulationSuspender()
{
    if (m_counted)
        leave(m_engine, m_requestStrobe);
}

void SimulationSuspender::setEngine(Engine* installed)
{
    std::unique_lock<RankedMutex> guard(suspensionLock);
    callsEnded.wait(guard, [] { return callsInFlight == 0; });
    engine = installed;
}

int SimulationSuspender::getDepth()
{
    return depth.load();
}
