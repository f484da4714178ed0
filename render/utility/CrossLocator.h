#pragma once

#include "render/utility/Axis.h"

namespace UtilityGraphics {

// Three lines of length scale through the origin along X, Y and Z.
class CrossLocator : public Axis {
public:
    void draw(unsigned pass) override;
};

} // namespace UtilityGraphics
