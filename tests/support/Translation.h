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

} // namespace testsupport
