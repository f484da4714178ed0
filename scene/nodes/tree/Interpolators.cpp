#include "scene/nodes/tree/Interpolators.h"

#include "base/math/Matrix3.h"
#include "base/math/Quat.h"

namespace {

// Keys closer than this to k0 take k0's value.
constexpr double kKeyTolerance = 1e-6;

// The fraction of the way from k0 to k1 at the time, when the time lies past
// k0 and a k1 exists; false otherwise.
template <typename Key>
bool fractionTowardsNext(const std::vector<Key>& keys, std::size_t position, float time, float& u)
{
    if (position + 1 >= keys.size())
        return false;
    const Key& k0 = keys[position];
    if (!(double(time) > double(k0.time) + kKeyTolerance))
        return false;
    const Key& k1 = keys[position + 1];
    u = static_cast<float>((double(time) - k0.time) / (double(k1.time) - k0.time));
    return true;
}

QX::Vector4 quatFromEulers(const QX::Vector3& angles)
{
    QX::Matrix3 m;
    m.fromEulers(0, angles);
    return QX::Quat::fromMatrix(m);
}

} // namespace

InterpolationFunc::~InterpolationFunc() = default;

InterpolationFunc* getInterpolator(int kind)
{
    switch (kind) {
    case INTERPOLATION_CONST:
        return &Interpolator::Const::instance();
    case INTERPOLATION_LINEAR:
        return &Interpolator::Linear::instance();
    default:
        return nullptr;
    }
}

namespace Interpolator {

Const& Const::instance()
{
    // Channels keep pointers to it until the process ends.
    static Const* const kFunction = new Const;
    return *kFunction;
}

const float* Const::interpolateEulers(std::vector<EulerKey>& keys, std::size_t position, float)
{
    return keys[position].angles.data();
}

const QX::Vector4* Const::interpolateQuat(std::vector<QuatKey>& keys, std::size_t position, float)
{
    return &keys[position].q;
}

float Const::interpolateReal(std::vector<RealKey>& keys, std::size_t position, float)
{
    return keys[position].value;
}

Linear& Linear::instance()
{
    static Linear* const kFunction = new Linear;
    return *kFunction;
}

const float* Linear::interpolateEulers(std::vector<EulerKey>& keys, std::size_t position, float time)
{
    if (position + 1 >= keys.size())
        return keys[position].angles.data();
    // As interpolateQuat between the two keys' quaternions, without a list
    // of them made per call, and the second made only when it is reached:
    // an import samples a take's every frame this way.
    const QX::Vector4 q0 = quatFromEulers(keys[position].angles);
    float u = 0.0f;
    const QX::Vector4 q = fractionTowardsNext(keys, position, time, u)
                              ? QX::Quat::slerp(q0, quatFromEulers(keys[position + 1].angles), u)
                              : q0;
    const QX::Vector3 angles = QX::Quat::toMatrix(q).toEulers(0);
    for (int i = 0; i < 3; ++i)
        m_eulers[i] = angles[i];
    return m_eulers;
}

const QX::Vector4* Linear::interpolateQuat(std::vector<QuatKey>& keys, std::size_t position, float time)
{
    float u = 0.0f;
    if (!fractionTowardsNext(keys, position, time, u))
        return &keys[position].q;
    m_quat = QX::Quat::slerp(keys[position].q, keys[position + 1].q, u);
    return &m_quat;
}

float Linear::interpolateReal(std::vector<RealKey>& keys, std::size_t position, float time)
{
    float u = 0.0f;
    if (!fractionTowardsNext(keys, position, time, u))
        return keys[position].value;
    return static_cast<float>((1.0f - u) * keys[position].value + u * keys[position + 1].value);
}

} // namespace Interpolator
