#pragma once

#include "render/utility/Axis.h"

namespace UtilityGraphics {

// Three circles about the origin in the XY, YZ and XZ planes.
class BallLocator : public Axis {
public:
    // The circles' radius per unit of scale, and their points.
    static constexpr float kRadiusFactor = 0.15f;
    static constexpr int kCirclePoints = 16;

    void draw(unsigned pass) override;
};

} // namespace UtilityGraphics
