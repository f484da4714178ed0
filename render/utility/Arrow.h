#pragma once

#include "render/gl/Quadric.h"
#include "render/utility/Line.h"

namespace UtilityGraphics {

// The line with a cone at its far end.
class Arrow : public Line {
public:
    // Per unit of length: where the cone starts, its base radius and
    // height.
    static constexpr float kHeadStart = 0.8f;
    static constexpr float kHeadRadius = 0.05f;
    static constexpr float kHeadLength = 0.2f;
    static constexpr int kHeadSlices = 8;

    using Line::Line;
    void draw(unsigned pass) override;

private:
    Quadric m_quadric;
};

} // namespace UtilityGraphics
