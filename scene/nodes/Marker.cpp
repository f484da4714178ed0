/*
 * Clears a marker's text and number on reset and clones it as a dirty copy.
 */
#include "scene/nodes/Marker.h"

namespace QXData {

void Marker::reset()
{
    m_number = 0;
    m_text.clear();
    TransformNode::reset();
}

std::unique_ptr<ObjectNode> Marker::clone()
{
    auto copy = std::make_unique<Marker>(*this);
    copy->setDirtyRecursive();
    return copy;
}

} // namespace QXData
