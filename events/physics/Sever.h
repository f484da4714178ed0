#pragma once

#include "events/physics/SeverEvent.h"
#include "physics/joints/RelationshipData.h"

namespace SeverEventTypes {

// Cuts each joint: its run-time joint goes off and it is marked severed.
class Sever : public SeverEvent {
public:
    Sever() = default;
    Sever(const Sever&) = default;

    void execute() override
    {
        for (QXData::RelationshipData* joint : m_joints) {
            joint->disableRuntime();
            markSevered(*joint, true);
            joint->setSevered(true);
        }
    }
};

} // namespace SeverEventTypes
