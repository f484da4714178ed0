#pragma once

#include "base/math/Vector3.h"

// The simulated rigid body of an inertial body, as the shapes see it: the
// physics layer implements it. A shape gives it the mass and inertia of its
// kind.
class RuntimeBody {
public:
    virtual ~RuntimeBody() = default;

    // The density copied from the inertial body; mass is
    // volume * density * 1000.
    virtual float getDensity() const = 0;
    virtual void setMass(float mass) = 0;
    // The inertia tensor with these values on its diagonal (xx, yy, zz)
    // and zeros elsewhere.
    virtual void setDiagonalInertia(const QX::Vector3& diagonal) = 0;
};
