/*
 * Checks the constant and linear interpolators over real, quaternion and Euler keys. A call gets
 * the key list, the position of the key to start from, and a time; the position is chosen by the
 * caller. The linear interpolator blends that key with the next one, the constant one returns the
 * key at the position. Quaternion and Euler results are pointers, and where no blend is needed the
 * tests expect the address of the stored key itself.
 */
#include "scene/nodes/tree/InterpolationFunc.h"
#include "scene/nodes/tree/Interpolators.h"

#include "base/math/Matrix3.h"
#include "base/math/Quat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

const float kHalfPi = std::numbers::pi_v<float> / 2;

// The scalar part comes first and half the angle is used, so a quarter turn is about (0.707, 0, 0,
// 0.707).
QX::Vector4 aboutZ(float angle)
{
    return QX::Vector4(std::cos(angle / 2), 0.0f, 0.0f, std::sin(angle / 2));
}

// Both name the same rotation (q and -q do).
void expectSameRotation(const QX::Vector4& expected, const QX::Vector4& actual, float tolerance = 1e-5f)
{
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so 1 or -1 means equal. Near 1 the cosine is flat: a tolerance of 1e-5 lets through about
    // 0.009 radians.
    EXPECT_NEAR(1.0f, std::fabs(expected.dot(actual)), tolerance)
        << "expected (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3]
        << ") actual (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3] << ")";
}

} // namespace

TEST(InterpolatorTest, KindsAndLookup)
{
    // These stop the test on null, because the lines below dereference the results.
    ASSERT_NE(nullptr, getInterpolator(0));
    ASSERT_NE(nullptr, getInterpolator(1));
    EXPECT_EQ(0, getInterpolator(0)->getKind());
    EXPECT_EQ(1, getInterpolator(1)->getKind());
    EXPECT_EQ(&Interpolator::Const::instance(), getInterpolator(0));
    EXPECT_EQ(&Interpolator::Linear::instance(), getInterpolator(1));
    EXPECT_EQ(nullptr, getInterpolator(2)); // cubic has no function
    EXPECT_EQ(nullptr, getInterpolator(-1));
    EXPECT_EQ(nullptr, getInterpolator(3));
}

TEST(InterpolatorTest, RealKeysAtAndBetweenKeys)
{
    // With uneven gaps the blend must use the fraction of the gap: time 2 lies halfway from 1 to
    // 3, so 10 and 4 give 7.
    std::vector<RealKey> keys{{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 4.0f}};
    const struct {
        std::size_t position;
        float time;
        float linear;
        float constant;
    } cases[] = {
        {0, -1.0f, 0.0f, 0.0f},      // before the first key
        {0, 0.0f, 0.0f, 0.0f},
        {0, 0.0000005f, 0.0f, 0.0f}, // within 1e-6 of the first key
        {0, 0.5f, 5.0f, 0.0f},
        {0, 0.25f, 2.5f, 0.0f},
        {1, 1.0f, 10.0f, 10.0f},
        {1, 2.0f, 7.0f, 10.0f},
        {2, 3.0f, 4.0f, 4.0f},
        {2, 9.0f, 4.0f, 4.0f},       // after the last key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(c.linear, Interpolator::Linear::instance().interpolateReal(keys, c.position, c.time));
        EXPECT_EQ(c.constant, Interpolator::Const::instance().interpolateReal(keys, c.position, c.time));
    }
}

TEST(InterpolatorTest, QuaternionSlerpTakesTheShortArc)
{
    const QX::Vector4 q0 = aboutZ(0.0f);
    const QX::Vector4 q1 = aboutZ(kHalfPi);
    std::vector<QuatKey> keys{{0.0f, q0}, {1.0f, q1}};
    auto& linear = Interpolator::Linear::instance();
    expectSameRotation(aboutZ(kHalfPi / 2), *linear.interpolateQuat(keys, 0, 0.5f));
    expectSameRotation(aboutZ(kHalfPi / 4), *linear.interpolateQuat(keys, 0, 0.25f));
    // At a key and past the last key the key itself is the answer.
    EXPECT_EQ(&keys[0].q, linear.interpolateQuat(keys, 0, 0.0f));
    EXPECT_EQ(&keys[1].q, linear.interpolateQuat(keys, 1, 5.0f));
    EXPECT_EQ(&keys[0].q, Interpolator::Const::instance().interpolateQuat(keys, 0, 0.9f));

    // q and -q are one rotation: no detour through the opposite side.
    const QX::Vector4 q = aboutZ(1.0f);
    // The dot product of these keys is -1. Blending them without flipping one sign would give a
    // zero vector at 0.5, which matches no rotation.
    std::vector<QuatKey> same{{0.0f, q}, {1.0f, q * -1.0f}};
    for (float t : {0.25f, 0.5f, 0.75f})
        expectSameRotation(q, *linear.interpolateQuat(same, 0, t));
}

TEST(InterpolatorTest, EulerKeysGoThroughQuaternions)
{
    // Both keys turn about z only, so halfway is a quarter of pi in the third angle and 0 in the
    // others.
    std::vector<EulerKey> keys{{0.0f, QX::Vector3(0.0f, 0.0f, 0.0f)}, {1.0f, QX::Vector3(0.0f, 0.0f, kHalfPi)}};
    auto& linear = Interpolator::Linear::instance();
    const float* half = linear.interpolateEulers(keys, 0, 0.5f);
    EXPECT_NEAR(0.0f, half[0], 1e-5f);
    EXPECT_NEAR(0.0f, half[1], 1e-5f);
    EXPECT_NEAR(kHalfPi / 2, half[2], 1e-5f);

    // Without a next key the stored angles come back as stored.
    std::vector<EulerKey> single{{0.0f, QX::Vector3(4.0f, 0.1f, -3.0f)}};
    // An angle of 4.0 is more than pi, so a trip through a quaternion could return an equivalent
    // but different angle. Comparing addresses shows that no conversion took place.
    EXPECT_EQ(single[0].angles.data(), linear.interpolateEulers(single, 0, 2.0f));
    // The time 0.5 is before this key's own time of 1.0, yet the position alone decides.
    EXPECT_EQ(keys[1].angles.data(), Interpolator::Const::instance().interpolateEulers(keys, 1, 0.5f));
}
