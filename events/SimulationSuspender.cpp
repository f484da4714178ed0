#include "events/SimulationSuspender.h"

#include <mutex>

namespace {

std::mutex lock;
int depth = 0;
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

SimulationSuspender::~SimulationSuspender()
{
    std::lock_guard<std::mutex> guard(lock);
    if (--depth == 0 && engine) {
        engine->setSuspended(false);
        engine->requestStrobe();
    }
}

void SimulationSuspender::setEngine(Engine* installed)
{
    std::lock_guard<std::mutex> guard(lock);
    engine = installed;
}

int SimulationSuspender::getDepth()
{
    std::lock_guard<std::mutex> guard(lock);
    return depth;
}
