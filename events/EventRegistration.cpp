#include "events/EventRegistration.h"

#include "base/core/QXException.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "events/TriggeredEventData.h"
#include "events/TriggeredEventFactory.h"
#include "events/rig/RigEventData.h"

#include <atomic>

namespace {

// Kinds that answer the base's names and have none of their own.
constexpr const char* kindsWithBaseNames[] = {"ForceEventData", "IncarnationEventData", "TransitionEventData",
                                              "PrimaryBehaviourData", "SecondaryBehaviourData"};

} // namespace

void registerEventClasses()
{
    static std::atomic<bool> registered{false};
    if (registered.exchange(true))
        throw QXException("registerEventClasses() runs once per process.");
    QXData::TriggeredEventData::registerBindings();
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    for (const char* name : kindsWithBaseNames)
        registry.getClassSymbols(name, QXData::TriggeredEventData::scriptClassName);
    QXData::RigEventData::registerKind();
    QXData::TriggeredEventFactory::install();
}
