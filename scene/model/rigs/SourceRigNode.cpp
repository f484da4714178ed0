/*
 * Gives the render geometry the source tag as its file name, and marks a clone dirty recursively
 * before returning it.
 */
#include "scene/model/rigs/SourceRigNode.h"

#include "scene/nodes/tree/Geometry.h"

namespace QXData {

void SourceRigNode::tagRenderGeometry(Geometry& geometry)
{
    geometry.setFileName("rigNodeSource");
}

std::unique_ptr<ObjectNode> SourceRigNode::clone()
{
    auto copy = std::make_unique<SourceRigNode>(*this);
    copy->setDirtyRecursive();
    return copy;
}

} // namespace QXData
