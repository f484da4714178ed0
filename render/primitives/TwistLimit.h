#pragma once

#include "render/gl/Quadric.h"
#include "render/primitives/SwingLimit.h"

namespace Primitives {

// A twist limit: a sector about the joint's X axis spanning -p0/2 to p0/2.
class TwistLimit : public SwingLimit {
public:
    static constexpr float kLengthShare = 0.75f;
    static constexpr float kThicknessShare = 0.04f;
    // The largest half sweep, just short of a half turn.
    static constexpr float kMaxHalfSweep = SwingLimit::kMaxHalfAngle;

    // As the swing limit, with a longer radius.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;

    // p0/2 kept within [0, MaxHalfSweep]; a negative or undefined limit
    // gives 0.
    static float halfSweep(float limit);

private:
    Quadric m_quadric;
};

} // namespace Primitives
