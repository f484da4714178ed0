#pragma once

#include "scene/model/rigs/RigNode.h"

namespace QXData {

// A rig node of the skeleton whose motion is transferred (made by the
// motion-transfer event); drawn from the shared rig geometry tagged
// "rigNodeSource". The node factory does not know it.
class SourceRigNode : public RigNode {
public:
    SourceRigNode() = default;
    SourceRigNode(const SourceRigNode& other) = default;

    void tagRenderGeometry(Geometry& geometry) override;
    std::unique_ptr<ObjectNode> clone() override;
};

} // namespace QXData
