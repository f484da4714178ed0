#include "events/SimulationSuspender.h"

#include <atomic>
#include <mutex>

namespace {

// Changed under the lock, which is held while the engine stops; read
// without it, so a reader holding one of the engine's locks never waits on
// a scope that waits on the engine.
std::mutex lock;
std::atomic<int> depth{0};
SimulationSuspender::Engine* engine = nullptr;
// A scope opened inside another scope of the same thread only counts: the
// outer one keeps the engine suspended until after the inner one ends, so
// the inner one never takes the lock (its thread may hold locks that a tick
// of the engine, stopped under the lock, waits for).
thread_local int scopesOfThisThread = 0;

// Opens a scope; given null, over the installed engine.
void enter(SimulationSuspender::Engine* given)
{
    if (scopesOfThisThread++ > 0) {
        ++depth;
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    SimulationSuspender::Engine* target = given ? given : engine;
    if (depth++ == 0 && target) {
        target->setSuspended(true);
        target->stop();
    }
}

void leave(SimulationSuspender::Engine* given, bool requestStrobe)
{
    if (--scopesOfThisThread > 0) {
        --depth;
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    SimulationSuspender::Engine* target = given ? given : engine;
    if (--depth == 0 && target) {
        target->setSuspended(false);
        if (requestStrobe)
            target->requestStrobe();
    }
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
    std::lock_guard<std::mutex> guard(lock);
    engine = installed;
}

int SimulationSuspender::getDepth()
{
    return depth.load();
}
