#pragma once

#include "events/physics/SeverEvent.h"
#include "physics/joints/RelationshipData.h"

namespace SeverEventTypes {

// Switches on the effectors of every joint below each joint.
class EnableChildren : public SeverEvent {
public:
    EnableChildren() = default;
    EnableChildren(const EnableChildren&) = default;

    void execute() override
    {
        for (QXData::RelationshipData* joint : m_joints) {
            markSevered(*joint, true);
            switchEffectorsBelow(*joint, true);
        }
    }
};

} // namespace SeverEventTypes
