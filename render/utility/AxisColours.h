#pragma once

namespace UtilityGraphics {

// The colours of the X, Y and Z axes in every marker that colours them.
struct AxisColours {
    static constexpr float kRgb[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

} // namespace UtilityGraphics
