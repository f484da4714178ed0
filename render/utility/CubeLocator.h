#pragma once

#include "render/utility/Axis.h"

namespace UtilityGraphics {

// The twelve edges of a small cube about the origin, uncoloured.
class CubeLocator : public Axis {
public:
    // The cube's half size per unit of scale.
    static constexpr float kHalfSize = 0.08f;

    void draw(unsigned pass) override;
};

} // namespace UtilityGraphics
