#pragma once

#include "base/math/Matrix4.h"

namespace testsupport {

// The identity with the position row set: a pure translation.
inline QX::Matrix4 translation(float x, float y, float z)
{
    QX::Matrix4 m;
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

// A quarter turn about z (x goes to y) followed by a translation.
inline QX::Matrix4 quarterTurnAboutZ(float x, float y, float z)
{
    QX::Matrix4 m = translation(x, y, z);
    m(0, 0) = 0.0f;
    m(0, 1) = 1.0f;
    m(1, 0) = -1.0f;
    m(1, 1) = 0.0f;
    return m;
}

} // namespace testsupport
