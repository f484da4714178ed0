/*
 * Makes the two event classes creatable by three routes: from an event kind with a name, frame
 * range and priority, from a scene-file element name, and from the script object factory. The
 * three tables are independent, so a new class needs an entry for each route it should be
 * reachable by.
 */
#include "events/transitions/TransitionEventsRegistration.h"

#include "base/core/containers/ClassFactory.h"
#include "base/expr/values/SymbolSource.h"
#include "events/TriggeredEventFactory.h"
#include "events/transitions/MetaBodyConstraintData.h"
#include "events/transitions/TransitionEventData.h"

#include <memory>

namespace {

using QXData::MetaBodyConstraintData;
using QXData::TransitionEventData;
using QXData::TriggeredEventInterface;

// A kind creator receives no lock type, so a constraint made by kind starts as Lock.
std::unique_ptr<QXData::TriggeredEventData> makeConstraint(const std::string& name, int startFrame, int endFrame,
                                                           int priority)
{
    return std::make_unique<MetaBodyConstraintData>(name, MetaBodyConstraintData::Lock, startFrame, endFrame,
                                                    priority);
}

std::unique_ptr<QXData::TriggeredEventData> makeTransition(const std::string& name, int startFrame, int endFrame,
                                                           int priority)
{
    return std::make_unique<TransitionEventData>(name, startFrame, endFrame, priority);
}

} // namespace

void registerTransitionEventClasses()
{
    QXData::TriggeredEventFactory::registerKindCreator(TriggeredEventInterface::META_BODY_CONSTRAINT, &makeConstraint);
    QXData::TriggeredEventFactory::registerKindCreator(TriggeredEventInterface::TRANSITION, &makeTransition);
    auto& sceneKinds = ClassFactory<TriggeredEventInterface>::getInstance();
    sceneKinds.registerClass<MetaBodyConstraintData>(MetaBodyConstraintData::kXmlElementName, false);
    sceneKinds.registerClass<TransitionEventData>(TransitionEventData::kXmlElementName, false);
    auto& objects = ClassFactory<SymbolSource>::getInstance();
    objects.registerClass<MetaBodyConstraintData>(std::string(), false);
    objects.registerClass<TransitionEventData>(std::string(), false);
    // Of the two classes, just the constraint adds script names here; the transition answers
    // property tokens through its getPropertyValue.
    MetaBodyConstraintData::registerBindings();
}
