/*
 * Declares a Line drawn dashed: each pattern bit covers two pixels, alternately off and on.
 */
#pragma once

#include "render/utility/Line.h"

namespace UtilityGraphics {

// The line, dashed.
class StippledLine : public Line {
public:
    static constexpr int kStippleFactor = 2;
    static constexpr unsigned short kStipplePattern = 0xAAAA;

    using Line::Line;
    void draw(unsigned pass) override;
};

} // namespace UtilityGraphics
