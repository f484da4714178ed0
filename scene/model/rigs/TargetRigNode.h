#pragma once

#include "scene/model/rigs/RigNode.h"

namespace QXData {

// A rig node of a character, one per node of its rig type's rig file;
// drawn from the shared rig geometry tagged "rigNodeTarget".
class TargetRigNode : public RigNode {
public:
    TargetRigNode() = default;
    TargetRigNode(const TargetRigNode& other) = default;

    void tagRenderGeometry(Geometry& geometry) override;
    std::unique_ptr<ObjectNode> clone() override;
    // A character's rig node keeps the name of its node in the rig file:
    // the motion transfer pairs the two by it, as it pairs the source's, so
    // it takes no name of its own (RigNode's refusal).
};

} // namespace QXData
