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
        const std::vector<FbxCurveKey>& keys = m_curves[axis].keys();
        const std::size_t next = m_curves[axis].keyAfter(after, hints[axis]);
        if (next < keys.size() && (!found || keys[next].time < *found))
            found = keys[next].time;
    }
    return found;
}

std::optional<FbxTime> FbxCurveNode::lastKeyTime(FbxTime atOrBefore, Hints& hints) const
{
    std::optional<FbxTime> found;
    for (std::size_t axis = 0; axis < m_curves.size(); ++axis) {
        const std::vector<FbxCurveKey>& keys = m_curves[axis].keys();
        const std::size_t next = m_curves[axis].keyAfter(atOrBefore, hints[axis]);
        if (next > 0 && (!found || keys[next - 1].time > *found))
            found = keys[next - 1].time;
    }
    return found;
}

std::optional<FbxTimeSpan> FbxCurveNode::keySpan() const
{
    std::optional<FbxTimeSpan> span;
    for (const FbxCurve& curve : m_curves) {
        if (curve.keys().empty())
            continue;
        const FbxTime first = curve.keys().front().time;
        const FbxTime last = curve.keys().back().time;
        if (!span)
            span = FbxTimeSpan{first, last};
        span->start = std::min(span->start, first);
        span->stop = std::max(span->stop, last);
    }
    return span;
}

} // namespace platform::fbx
