#pragma once

#include "events/physics/SeverEvent.h"
#include "physics/joints/RelationshipData.h"

namespace SeverEventTypes {

// Joins each joint again and switches its effectors back on.
class ReAttach : public SeverEvent {
public:
    ReAttach() = default;
    ReAttach(const ReAttach&) = default;

    void execute() override
    {
        for (QXData::RelationshipData* joint : m_joints) {
            joint->enableRuntime();
            markSevered(*joint, false);
            switchEffectorsOf(*joint, true);
        }
    }
};

} // namespace SeverEventTypes
