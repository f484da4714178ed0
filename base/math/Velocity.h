#pragma once

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"

namespace QX {

// The rotation per unit time turning orientation r1 into r2, as a rotation
// vector in the frame r1's rows are given in. dt must be positive.
Vector3 angularVelocity(const Matrix3& r1, const Matrix3& r2, float dt);

// Linear and angular velocity from transform m1 to m2 over dt (positive).
void transformVelocities(Vector3& linear, Vector3& angular, const Matrix4& m1, const Matrix4& m2, float dt);

inline void velocitiesFromTransforms(const Matrix4& from, const Matrix4& to, float time, Vector3& linear,
                                     Vector3& angular)
{
    transformVelocities(linear, angular, from, to, time);
}

} // namespace QX
