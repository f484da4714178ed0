#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <cstddef>
#include <vector>

// Keys of the keyframe channels, stored by value in time order.
struct RealKey {
    float time;
    float value;
};

// The quaternion is held scalar first (w, x, y, z), as QX::Quat expects.
struct QuatKey {
    float time;
    QX::Vector4 q;
};

// Euler angles in radians, order code 0 (fixed x, then y, then z).
struct EulerKey {
    float time;
    QX::Vector3 angles;
};

// How a channel turns its keys into a value at a time. The key list comes
// with the position of the key at or before the time (k0); the key after it,
// if any, is k1. Pointer results point into the key list or into the
// function's own buffer and stay valid only until its next call: callers copy
// them at once. The two functions are process-wide and shared by every
// channel, so evaluations that share one must not run at the same time.
class InterpolationFunc {
public:
    virtual ~InterpolationFunc();

    virtual int getKind() const = 0;
    virtual const float* interpolateEulers(std::vector<EulerKey>& keys, std::size_t position, float time) = 0;
    virtual const QX::Vector4* interpolateQuat(std::vector<QuatKey>& keys, std::size_t position, float time) = 0;
    virtual float interpolateReal(std::vector<RealKey>& keys, std::size_t position, float time) = 0;
};

// The interpolation kinds, as a channel's interpolation type numbers them.
enum InterpolationKind : int {
    INTERPOLATION_CONST = 0,
    INTERPOLATION_LINEAR = 1,
    INTERPOLATION_CUBIC = 2, // recognised and stored; there is no function for it
};

// 0 gives the constant function, 1 the linear one, anything else null. The
// functions are made on first use and live to the end of the process.
InterpolationFunc* getInterpolator(int kind);
