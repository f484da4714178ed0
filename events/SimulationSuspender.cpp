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

} // namespace

SimulationSuspender::SimulationSuspender()
{
    std::lock_guard<std::mutex> guard(lock);
    if (depth++ == 0 && engine) {
        engine->setSuspended(true);
        engine->stop();
    }
}

SimulationSuspender::SimulationSuspender(Engine* given, bool requestStrobe)
    : m_engine(given), m_requestStrobe(requestStrobe), m_counted(given != nullptr)
{
    if (!m_counted)
        return;
    std::lock_guard<std::mutex> guard(lock);
    if (depth++ == 0) {
        m_engine->setSuspended(true);
        m_engine->stop();
    }
}

SimulationSuspender::~SimulationSuspender()
{
    if (!m_counted)
        return;
    std::lock_guard<std::mutex> guard(lock);
    Engine* target = m_engine ? m_engine : engine;
    if (--depth == 0 && target) {
        target->setSuspended(false);
        if (m_requestStrobe)
            target->requestStrobe();
    }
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
