#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

// The rotations of the Vicon formats: helical vectors (the axis scaled by
// the angle) and the quarter turn between their Z-up space and ours. The
// skeleton templates and the motion files share them.
class ViconRotation {
public:
    // R90: the quarter turn about X that carries +Y onto +Z, made the way
    // the shared channel code makes its up-axis turn.
    static QX::Matrix4 upAxisTurn();
    // The unit quaternion (w, x, y, z) of a helical vector in radians; the
    // zero vector gives the identity.
    static QX::Vector4 quaternionFromHelical(const QX::Vector3& helical);
    // The rotation block of m from a helical vector in radians; the
    // translation stays.
    static void setRotationFromHelical(QX::Matrix4& m, const QX::Vector3& helical);
};
