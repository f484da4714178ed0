#pragma once

#include "scene/nodes/tree/InterpolationFunc.h"

namespace Interpolator {

// Holds k0's value whatever the time.
class Const : public InterpolationFunc {
public:
    static Const& instance();

    int getKind() const override { return INTERPOLATION_CONST; }
    const float* interpolateEulers(std::vector<EulerKey>& keys, std::size_t position, float time) override;
    const QX::Vector4* interpolateQuat(std::vector<QuatKey>& keys, std::size_t position, float time) override;
    float interpolateReal(std::vector<RealKey>& keys, std::size_t position, float time) override;

private:
    Const() = default;
};

// Straight lines between real keys, the shortest-arc slerp between
// quaternion keys (Euler keys go through quaternions). Times within 1e-6 of
// k0, and times after the last key, give k0's value.
class Linear : public InterpolationFunc {
public:
    static Linear& instance();

    int getKind() const override { return INTERPOLATION_LINEAR; }
    const float* interpolateEulers(std::vector<EulerKey>& keys, std::size_t position, float time) override;
    const QX::Vector4* interpolateQuat(std::vector<QuatKey>& keys, std::size_t position, float time) override;
    float interpolateReal(std::vector<RealKey>& keys, std::size_t position, float time) override;

private:
    Linear() = default;

    QX::Vector4 m_quat;
    float m_eulers[3] = {0.0f, 0.0f, 0.0f};
};

} // namespace Interpolator
