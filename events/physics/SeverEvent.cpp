/*
 * Holds what the sever strategies share: their registration with the factory, the severed mark on
 * a joint's child body, and the switching of effectors that drive a joint. Sever and ReAttach run
 * over m_joints in execute and call these helpers for each joint; ReAttach clears the mark and
 * also switches the effectors on.
 */
#include "events/physics/SeverEvent.h"

#include "base/core/containers/ClassFactory.h"
#include "control/EffectorBase.h"
#include "control/RuntimeCharacter.h"
#include "events/physics/Disable.h"
#include "events/physics/DisableChildren.h"
#include "events/physics/Enable.h"
#include "events/physics/EnableChildren.h"
#include "events/physics/ReAttach.h"
#include "events/physics/Sever.h"
#include "events/physics/SeverSwitchOffChildren.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/Relationship.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RenderGlobals.h"

void SeverEvent::registerStrategies()
{
    ClassFactory<SeverEvent>& factory = ClassFactory<SeverEvent>::getInstance();
    factory.registerClass<SeverEventTypes::Sever>();
    factory.registerClass<SeverEventTypes::SeverSwitchOffChildren>();
    factory.registerClass<SeverEventTypes::ReAttach>();
    factory.registerClass<SeverEventTypes::Disable>();
    factory.registerClass<SeverEventTypes::DisableChildren>();
    factory.registerClass<SeverEventTypes::Enable>();
    factory.registerClass<SeverEventTypes::EnableChildren>();
}

void SeverEvent::markSevered(QXData::RelationshipData& joint, bool on)
{
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    QXData::MetaBodyData* body = joint.getMetaBody1();
    // A joint without a child body, or a call with no current position, has nowhere to record the
    // mark and is skipped.
    if (body && position)
        body->setBufferedDrawModeFlag(RenderGlobals::Severed, on, *position);
}

void SeverEvent::switchEffectorsOf(QXData::RelationshipData& joint, bool on)
{
    // Without a run-time joint no effector drives the joint; an effector
    // without one (a group) must not match it either.
    EffectorClient* runtimeJoint = joint.getRuntimeJoint();
    QXData::CharacterData* character = joint.getCharacter();
    if (!runtimeJoint || !character)
        return;
    auto* runtimeCharacter = dynamic_cast<RuntimeCharacter*>(character->getRuntimeCharacter());
    if (!runtimeCharacter)
        return;
    for (EffectorBase* effector : runtimeCharacter->getEffectors()) {
        // The client pointer decides which effectors belong to the joint; several may match, so
        // the loop goes on after the first.
        if (effector && effector->getClient() == runtimeJoint)
            effector->setEnabled(on);
    }
}

void SeverEvent::switchEffectorsBelow(QXData::RelationshipData& joint, bool on)
{
    // The recursion ends at a joint without children. For a chain A, B, C called with A, C is
    // switched first, then B, and A stays as it is.
    for (QXData::RelationshipData* child : joint.getChildJoints()) {
        switchEffectorsBelow(*child, on);
        switchEffectorsOf(*child, on);
    }
}
