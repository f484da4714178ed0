#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

namespace QX {

class Matrix3;
class Matrix4;
struct RotationVectorHistory;

// Quaternion operations on Vector4 values held scalar first (w, x, y, z).
namespace Quat {

// Unit length in place; unchanged when the length is 0.
void normalize(Vector4& q);
// Not normalised; takes the shorter way round (q2 negated when q1.q2 < 0).
Vector4 slerp(const Vector4& q1, const Vector4& q2, float t);
// Unit axis and angle in [0, 2 pi]; the axis is (1, 0, 0) for no rotation.
void toAxisAngle(const Vector4& q, Vector3& axis, float& angle);
// Interpolates the unwrapped rotation vectors of q1 and q2, so that
// interpolation across a whole turn goes the way the channel turned.
Vector4 interpolateUnwrapped(const Vector4& q1, const Vector4& q2, float t, RotationVectorHistory& history1,
                             RotationVectorHistory& history2);

// Twist-swing (t, s1, s2): tangents of the quarter angles; the twist about
// x applies after the swing about an axis in the y-z plane.
Vector4 fromTS(const Vector3& ts);
Vector4 fromTSA(const Vector3& tsa);
Vector3 toTS(const Vector4& q);
Vector3 toTSA(const Vector4& q);

// The rotation matrix, orthonormalised when it is off by more than 1e-5.
Matrix3 toMatrix(const Vector4& q);
// Not normalised; w may be negative.
Vector4 fromMatrix(const Matrix3& m);
Vector4 fromMatrix4(const Matrix4& m);
void fromTransform(Vector4& out, const Matrix4& m);

// Axis and angle of the rotation carrying unit vector u onto unit vector w;
// true in the degenerate cases (w equal or opposite to u).
bool fromVectorPair(const Vector3& u, const Vector3& w, Vector3& axis, float& angle);

} // namespace Quat
} // namespace QX
