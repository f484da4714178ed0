#pragma once

#include "events/physics/SeverEvent.h"
#include "physics/joints/RelationshipData.h"

namespace SeverEventTypes {

// Switches off the effectors of every joint below each joint.
class DisableChildren : public SeverEvent {
public:
    DisableChildren() = default;
    DisableChildren(const DisableChildren&) = default;

    void execute() override
    {
        for (QXData::RelationshipData* joint : m_joints) {
            markSevered(*joint, true);
            switchEffectorsBelow(*joint, false);
        }
    }
};

} // namespace SeverEventTypes
