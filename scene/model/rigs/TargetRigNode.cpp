/*
 * Gives the render geometry the target tag as its file name, and marks a clone dirty recursively
 * before returning it.
 */
#include "scene/model/rigs/TargetRigNode.h"

#include "scene/nodes/tree/Geometry.h"

namespace QXData {

void TargetRigNode::tagRenderGeometry(Geometry& geometry)
{
    geometry.setFileName("rigNodeTarget");
}

std::unique_ptr<ObjectNode> TargetRigNode::clone()
{
    auto copy = std::make_unique<TargetRigNode>(*this);
    copy->setDirtyRecursive();
    return copy;
}

} // namespace QXData
