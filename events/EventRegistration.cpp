/*
 * Fills the script symbol tables for the event classes and installs the event factory, all in one
 * function meant for program start-up. The base class's table comes first, the listed kinds are
 * then tied to it by name, and the remaining classes register themselves. The factory goes in
 * last, after all the registrations above it have run.
 */
#include "events/EventRegistration.h"

#include "base/core/errors/QXException.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "events/TriggeredEventData.h"
#include "events/TriggeredEventFactory.h"
#include "events/animation/AnimationEventData.h"
#include "events/rig/RigEventData.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/transitions/TransitionEventsRegistration.h"
#include "events/physics/ForceEventData.h"
#include "events/physics/IncarnationEventData.h"
#include "events/physics/SeverEventData.h"
#include "events/selection/SelectionVariable.h"

#include <atomic>

namespace {

// Kinds that answer the base's names and have none of their own.
constexpr const char* kKindsWithBaseNames[] = {"ForceEventData", "IncarnationEventData", "TransitionEventData",
                                              "PrimaryBehaviourData", "SecondaryBehaviourData"};

} // namespace

void registerEventClasses()
{
    static std::atomic<bool> registered{false};
    // exchange sets the flag and returns its previous value in one atomic step, so of two threads
    // calling at once just one proceeds. The flag is set before the work, so a call that throws
    // midway still counts as the one run.
    if (registered.exchange(true))
        throw QXException("registerEventClasses() runs once per process.");
    QXData::TriggeredEventData::registerBindings();
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    for (const char* name : kKindsWithBaseNames)
        registry.getClassSymbols(name, QXData::TriggeredEventData::kScriptClassName);
    QXData::RigEventData::registerKind();
    QXData::DesiredPoseEventData::registerKind();
    registerTransitionEventClasses();
    QXData::AnimationEventData::registerKind();
    QXData::ForceEventData::registerKind();
    QXData::IncarnationEventData::registerKind();
    QXData::SeverEventData::registerKind();
    SelectionVariable::registerBindings();
    QXData::TriggeredEventFactory::install();
}
