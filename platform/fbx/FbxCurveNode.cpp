#include "platform/fbx/FbxCurveNode.h"

#include <algorithm>
#include <iterator>

namespace platform::fbx {

// Keys are in time order: each curve's is found by halves, so a take
// sampled frame by frame costs no walk over its keys per frame.
std::optional<FbxTime> FbxCurveNode::nextKeyTime(FbxTime after) const
{
    std::optional<FbxTime> found;
    for (const FbxCurve& curve : m_curves) {
        const std::vector<FbxCurveKey>& keys = curve.keys();
        const auto next = std::upper_bound(keys.begin(), keys.end(), after,
                                           [](FbxTime t, const FbxCurveKey& key) { return t < key.time; });
        if (next != keys.end() && (!found || next->time < *found))
            found = next->time;
    }
    return found;
}

std::optional<FbxTime> FbxCurveNode::lastKeyTime(FbxTime atOrBefore) const
{
    std::optional<FbxTime> found;
    for (const FbxCurve& curve : m_curves) {
        const std::vector<FbxCurveKey>& keys = curve.keys();
        const auto next = std::upper_bound(keys.begin(), keys.end(), atOrBefore,
                                           [](FbxTime t, const FbxCurveKey& key) { return t < key.time; });
        if (next != keys.begin() && (!found || std::prev(next)->time > *found))
            found = std::prev(next)->time;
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
