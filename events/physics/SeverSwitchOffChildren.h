#pragma once

#include "events/physics/SeverEvent.h"
#include "physics/joints/RelationshipData.h"

namespace SeverEventTypes {

// Cuts each joint and switches off the effectors of every joint below it.
class SeverSwitchOffChildren : public SeverEvent {
public:
    SeverSwitchOffChildren() = default;
    SeverSwitchOffChildren(const SeverSwitchOffChildren&) = default;

    void execute() override
    {
        for (QXData::RelationshipData* joint : m_joints) {
            joint->disableRuntime();
            markSevered(*joint, true);
            switchEffectorsBelow(*joint, false);
            joint->setSevered(true);
        }
    }
};

} // namespace SeverEventTypes
