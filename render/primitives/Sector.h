#pragma once

#include <GL/glu.h>

namespace Primitives {

// A thick circular sector about the Z axis, as the twist and hinge limits
// show their range. Angles are measured in the XY plane from +Y towards +X,
// so the point at angle a is (r sin a, r cos a).
class Sector {
public:
    static constexpr double kDegreesPerRadian = 57.29577951308232;

    // Radius r, thickness th (centred on z = 0), start angle a0 and sweep s
    // in radians, n segments along the rim. A sweep of 0 gives only the two
    // end faces.
    static void draw(GLUquadric* quadric, float r, float th, float a0, float s, int n);
};

} // namespace Primitives
