#include "platform/fbx/FbxCurveNode.h"

#include <algorithm>

namespace platform::fbx {

std::optional<FbxTime> FbxCurveNode::nextKeyTime(FbxTime after) const
{
    std::optional<FbxTime> found;
    for (const FbxCurve& curve : m_curves)
        for (const FbxCurveKey& key : curve.keys())
            if (key.time > after) {
                if (!found || key.time < *found)
                    found = key.time;
                break; // keys are in time order
            }
    return found;
}

std::optional<FbxTime> FbxCurveNode::lastKeyTime(FbxTime atOrBefore) const
{
    std::optional<FbxTime> found;
    for (const FbxCurve& curve : m_curves)
        for (auto key = curve.keys().rbegin(); key != curve.keys().rend(); ++key)
            if (key->time <= atOrBefore) {
                if (!found || key->time > *found)
                    found = key->time;
                break;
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
