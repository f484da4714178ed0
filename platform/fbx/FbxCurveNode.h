#pragma once

#include "platform/fbx/FbxCurve.h"

#include <array>
#include <optional>

namespace platform::fbx {

enum class FbxAxis {
    X,
    Y,
    Z,
};

// The three curves of a vector channel ("T" or "R") by axis.
class FbxCurveNode {
public:
    FbxCurve& curve(FbxAxis axis) { return m_curves[static_cast<std::size_t>(axis)]; }
    const FbxCurve& curve(FbxAxis axis) const { return m_curves[static_cast<std::size_t>(axis)]; }

    // Over the three curves: the earliest key time after the time, and the
    // latest at or before it; none when no curve has such a key.
    std::optional<FbxTime> nextKeyTime(FbxTime after) const;
    std::optional<FbxTime> lastKeyTime(FbxTime atOrBefore) const;
    // The same for a reader that samples in time order, each curve's keys
    // found from its hint as FbxCurve::evaluate finds them.
    using Hints = std::array<std::size_t, 3>;
    std::optional<FbxTime> nextKeyTime(FbxTime after, Hints& hints) const;
    std::optional<FbxTime> lastKeyTime(FbxTime atOrBefore, Hints& hints) const;
    // First and last key time over the three curves; none without keys.
    std::optional<FbxTimeSpan> keySpan() const;

    bool operator==(const FbxCurveNode&) const = default;

private:
    std::array<FbxCurve, 3> m_curves;
};

} // namespace platform::fbx
