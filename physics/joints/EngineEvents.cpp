/*
 * Holds the installed engine in an atomic pointer and forwards events to it, so callers need not
 * check for one.
 */
#include "physics/joints/EngineEvents.h"

#include <atomic>

namespace {

std::atomic<EngineEvents*> installed{nullptr};

} // namespace

EngineEvents* EngineEvents::getInstance()
{
    return installed.load();
}

void EngineEvents::setInstance(EngineEvents* events)
{
    installed.store(events);
}

void EngineEvents::fire(int event, int argument)
{
    // Reads the pointer once, so the test and the call use the same engine.
    if (EngineEvents* events = getInstance())
        events->fireEvent(event, argument);
}

BaseEventDispatcher* EngineEvents::dispatcherOf(int event)
{
    EngineEvents* events = getInstance();
    return events ? events->getEventDispatcher(event) : nullptr;
}
