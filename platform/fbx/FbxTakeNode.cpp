/*
 * Joins the key spans of a take's translation and rotation into the shortest span covering both.
 */
#include "platform/fbx/FbxTakeNode.h"

#include <algorithm>

namespace platform::fbx {

std::optional<FbxTimeSpan> FbxTakeNode::keySpan() const
{
    std::optional<FbxTimeSpan> span = m_translation.keySpan();
    if (const std::optional<FbxTimeSpan> rotation = m_rotation.keySpan()) {
        // Without translation keys there is nothing to widen.
        if (!span)
            return rotation;
        span->start = std::min(span->start, rotation->start);
        span->stop = std::max(span->stop, rotation->stop);
    }
    return span;
}

} // namespace platform::fbx
