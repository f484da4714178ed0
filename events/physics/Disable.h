#pragma once

#include "events/physics/SeverEvent.h"
#include "physics/joints/RelationshipData.h"

namespace SeverEventTypes {

// Switches off the effectors that drive each joint.
class Disable : public SeverEvent {
public:
    Disable() = default;
    Disable(const Disable&) = default;

    void execute() override
    {
        for (QXData::RelationshipData* joint : m_joints) {
            markSevered(*joint, true);
            switchEffectorsOf(*joint, false);
        }
    }
};

} // namespace SeverEventTypes
