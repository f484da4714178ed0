#include "platform/fbx/FbxCurveNode.h"

#include <algorithm>

namespace platform::fbx {

// Keys are in time order: each curve's is found by halves, or from where a
// sampling in time order left off, so a take sampled frame by frame costs
// no walk over its keys per frame.
std::optional<FbxTime> FbxCurveNode::nextKeyTime(FbxTime after) const
{
    Hints fromStart{};
    return nextKeyTime(after, fromStart);
}

std::optional<FbxTime> FbxCurveNode::lastKeyTime(FbxTime atOrBefore) const
{
    Hints fromStart{};
    return lastKeyTime(atOrBefore, fromStart);
}

std::optional<FbxTime> FbxCurveNode::nextKeyTime(FbxTime after, Hints& hints) const
{
    std::optional<FbxTime> found;
    for (std::size_t axis = 0; axis < m_curves.size(); ++axis) {
        const FbxCurve& curve = m_curves[axis];
        const std::size_t next = curve.keyAfter(after, hints[axis]);
        if (next < curve.keyCount() && (!found || curve.keyTime(next) < *found))
            found = curve.keyTime(next);
    }
    return found;
}

std::optional<FbxTime> FbxCurveNode::lastKeyTime(FbxTime atOrBefore, Hints& hints) const
{
    std::optional<FbxTime> found;
    for (std::size_t axis = 0; axis < m_curves.size(); ++axis) {
        const FbxCurve& curve = m_curves[axis];
        const std::size_t next = curve.keyAfter(atOrBefore, hints[axis]);
        if (next > 0 && (!found || curve.keyTime(next - 1) > *found))
            found = curve.keyTime(next - 1);
    }
    return found;
}

std::optional<FbxTimeSpan> FbxCurveNode::keySpan() const
{
    std::optional<FbxTimeSpan> span;
    for (const FbxCurve& curve : m_curves) {
        if (curve.keyCount() == 0)
            continue;
        const FbxTime first = curve.keyTime(0);
        const FbxTime last = curve.keyTime(curve.keyCount() - 1);
        if (!span)
            span = FbxTimeSpan{first, last};
        span->start = std::min(span->start, first);
        span->stop = std::max(span->stop, last);
    }
    return span;
}

} // namespace platform::fbx
