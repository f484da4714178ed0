#pragma once

#include "events/physics/SeverEvent.h"
#include "physics/joints/RelationshipData.h"

namespace SeverEventTypes {

// Switches on the effectors that drive each joint; the joint stays marked.
class Enable : public SeverEvent {
public:
    Enable() = default;
    Enable(const Enable&) = default;

    void execute() override
    {
        for (QXData::RelationshipData* joint : m_joints) {
            markSevered(*joint, true);
            switchEffectorsOf(*joint, true);
        }
    }
};

} // namespace SeverEventTypes
