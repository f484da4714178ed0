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
    // A character's rig node is stored with the character under its own
    // name.
    std::string getNameFollows() const override { return {}; }
};

} // namespace QXData
