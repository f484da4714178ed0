#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

// Where a viewport camera stands: turned by pitch and yaw (radians) about
// its look-at point at the distance zoom. direction is the viewing direction
// at pitch 0 and yaw 0; up is of unit length.
struct CameraOrbit {
    float pitch = 0.0f;
    float yaw = 0.0f;
    float zoom = 0.0f;
    QX::Vector3 direction;
    QX::Vector4 lookAt;
    QX::Vector4 up;

    bool operator==(const CameraOrbit&) const = default;
};
