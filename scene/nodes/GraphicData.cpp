/*
 * Resets, clones and classifies a node that is drawn with its own geometry.
 */
#include "scene/nodes/GraphicData.h"

#include <array>

namespace QXData {

namespace {

// By geometry kind, from Null to Animation.
constexpr std::array<int, 24> categoryOfKind = {0, 1, 3, 3, 2, 2, 3, 1, 3, 1, 0, 0,
                                                1, 1, 3, 3, 4, 1, 2, 1, 6, 4, 1, 3};

} // namespace

void GraphicData::reset()
{
    m_geometry.reset();
    TransformNode::reset();
}

std::unique_ptr<ObjectNode> GraphicData::clone()
{
    auto copy = std::make_unique<GraphicData>(*this);
    copy->setDirtyRecursive();
    return copy;
}

int GraphicData::getCategory()
{
    const int kind = m_geometry.getKind();
    // The table has 24 entries, so kinds 0 to 23 are looked up, such as Cuboid (2) giving 3;
    // others give 0.
    if (kind < 0 || kind >= static_cast<int>(categoryOfKind.size()))
        return 0;
    return categoryOfKind[static_cast<std::size_t>(kind)];
}

} // namespace QXData
