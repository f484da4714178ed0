/*
 * Checks how a skeletal joint turns drive targets and velocities into the desired values of its
 * twist-swing kit joint. Each fixture test starts from a joint already created and reset from
 * stored data, then sets the kit's limits and frames directly, calls a drive method and reads the
 * kit back. User-form input goes through the drive frame's scale and offset before limiting, while
 * raw input skips both. Limits come from the kit's hard mask and angles, so a test must set those
 * before it drives. The expected values are built from the joint's own constants.
 */
#include "physics/sim/SkeletalJoint.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/math/Matrix3.h"
#include "base/math/Quat.h"
#include "physics/joints/SkeletalJointData.h"
#include "platform/physics/TwistSwingJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using jointsim::expectVector;
using jointsim::frameOf;
using platform::physics::TwistSwingJoint;
using testsupport::translation;
using Angle = TwistSwingJoint::LimitAngle;
using DriveAxis = TwistSwingJoint::DriveAxis;

namespace {

// Targets and step ends are held to this share of a hard limit, not to the limit itself. With a
// hard twist of 1.0 the expected twist is therefore kShare, not 1.0.
constexpr float kShare = SkeletalJoint::kDriveLimitShare;
constexpr float kTol = 1e-5f;

// Rows of the frame turned by the twist-swing angles from the world axes.
QX::Matrix3 turnedBy(const QX::Vector3& tsa)
{
    QX::Matrix3 rows;
    rows.fromTSA(tsa);
    return rows;
}

// The kit's quaternion is put into w, x, y, z order, the order in which QX::Quat reads and returns
// its four numbers.
QX::Vector4 kitQuat(const TwistSwingJoint& kit)
{
    const platform::physics::Quat q = kit.desiredOrientation();
    return QX::Vector4(q.w, q.x, q.y, q.z);
}

QX::Vector3 fromKit(platform::physics::Vec3 v)
{
    return QX::Vector3(v.x, v.y, v.z);
}

// The comparison is by component, so q and -q count as different although they are the same
// rotation. The tests need that, because the user form is recognised by its changed signs.
void expectQuat(const QX::Vector4& actual, const QX::Vector4& expected, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTol) << what << " [" << i << "]";
}

// A skeletal joint on the recording backend between two body parts, reset
// from its stored joint; tests then set the kit's frames and limits.
struct SkeletalDrive : jointsim::RecordedJointWorld {
    // The kit joint must exist before the reset, which places its frames and reads the drive
    // frame. Since the fixture has done both, a test can use kit() from its first line.
    SkeletalDrive()
    {
        stored = storedJoint<QXData::SkeletalJointData>(parent.get(), translation(0.0f, 1.5f, 0.0f));
        joint.createConstraint(stored.get(), nullptr);
        joint.resetFromStored(stored.get(), nullptr);
    }

    // The drive frame's scale and its turn (the drive offset), then a reset.
    void driveFrame(const QX::Vector3& scale, const QX::Vector3& offset)
    {
        // The scale goes in through XML and the offset through the frame's matrix. The joint takes
        // both over at a reset, so the reset has to come last or the drive would go on with the
        // old values.
        const std::string xml = "<SkeletalJoint><ConstraintFramesScale x=\"" + std::to_string(scale[0]) +
                                "\" y=\"" + std::to_string(scale[1]) + "\" z=\"" + std::to_string(scale[2]) +
                                "\"/></SkeletalJoint>";
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(xml);
        stored->getDriveFrame()->loadFromXMLElement(document->getRootElement());
        stored->getDriveFrame()->getLocalTMRef().setRotationTSA(offset);
        joint.resetFromStored(stored.get(), nullptr);
    }

    // All three angles are always written, and the mask alone decides which of them count. A case
    // can thus leave an angle small and still expect no limit.
    void limitAngles(std::uint32_t mask, float twist, float swing1, float swing2)
    {
        kit().setHardLimitMask(mask);
        kit().setLimitAngle(Angle::HardTwist, twist);
        kit().setLimitAngle(Angle::HardSwing1, swing1);
        kit().setLimitAngle(Angle::HardSwing2, swing2);
    }

    // The secondary frame turned by the raw angles from the primary frame,
    // which lies along the world axes.
    void pose(const QX::Vector3& raw, platform::physics::Vec3 secondaryOrigin = {},
              platform::physics::Vec3 primaryOrigin = {})
    {
        // Side 0 is the secondary frame and side 1 the primary. With the primary along the world
        // axes, the raw angles given here are the ones the joint's raw getter reads back.
        kit().setFrame(0, frameOf(turnedBy(raw), secondaryOrigin));
        kit().setFrame(1, frameOf(QX::Matrix3(), primaryOrigin));
    }

    TwistSwingJoint& kit() { return *joint.getKitJoint(); }

    // Declared before the joint so that it is destroyed after it: the joint keeps a pointer into
    // the stored secondary frame.
    std::unique_ptr<QXData::SkeletalJointData> stored;
    SkeletalJoint joint;
};

TEST_F(SkeletalDrive, TheGainsAndModesReachTheKitAsGiven)
{
    // The modes are bits, position 1 and velocity 2, so both together read back as 3 and velocity
    // alone as 2.
    joint.setDriveLinearEnum(TwistSwingJoint::kDrivePosition | TwistSwingJoint::kDriveVelocity);
    joint.setDriveAngularEnum(TwistSwingJoint::kDriveVelocity);
    EXPECT_EQ(kit().linearDriveMode(), 3);
    EXPECT_EQ(kit().angularDriveMode(), 2);

    struct Case {
        const char* what;
        void (SkeletalJoint::*set)(float);
        float (TwistSwingJoint::*get)(DriveAxis) const;
        DriveAxis axis;
    };
    using S = SkeletalJoint;
    using K = TwistSwingJoint;
    const std::vector<Case> cases = {
        {"linear stiffness", &S::setDriveLinearStiffness, &K::driveStiffness, DriveAxis::Linear},
        {"linear damping", &S::setDriveLinearDamping, &K::driveDamping, DriveAxis::Linear},
        {"linear force", &S::setDriveLinearForceLimit, &K::driveForceLimit, DriveAxis::Linear},
        {"twist stiffness", &S::setDriveTwistStiffness, &K::driveStiffness, DriveAxis::Twist},
        {"twist damping", &S::setDriveTwistDamping, &K::driveDamping, DriveAxis::Twist},
        {"twist force", &S::setDriveTwistForceLimit, &K::driveForceLimit, DriveAxis::Twist},
        {"swing stiffness", &S::setDriveSwingStiffness, &K::driveStiffness, DriveAxis::Swing},
        {"swing damping", &S::setDriveSwingDamping, &K::driveDamping, DriveAxis::Swing},
        {"swing force", &S::setDriveSwingForceLimit, &K::driveForceLimit, DriveAxis::Swing},
    };
    // Each setter gets a value of its own: the first 10 + 1.5 = 11.5, the ninth 10 + 9 * 1.5 =
    // 23.5. These steps are exact in float, so the values can be compared with EXPECT_EQ.
    float value = 10.0f;
    for (const Case& c : cases) {
        value += 1.5f;
        (joint.*c.set)(value);
        EXPECT_EQ((kit().*c.get)(c.axis), value) << c.what;
    }
    // Each setter reached its own axis and kind only.
    EXPECT_EQ(kit().driveStiffness(DriveAxis::Linear), 11.5f);
    EXPECT_EQ(kit().driveForceLimit(DriveAxis::Swing), 23.5f);
}

TEST_F(SkeletalDrive, OrientationTargetsAreHeldInsideTheHardLimitsInBothForms)
{
    // Without a swing limit the joint falls back on kNoSwingLimit, and the share applies to that
    // as well. A swing of 4 therefore ends at this value rather than at 4.
    const QX::Vector3 swingLimit(0.0f, kShare * SkeletalJoint::kNoSwingLimit, 0.0f);
    // With both swing limits 0.5 the ellipse is a circle of radius kShare * 0.5. The target (1, 1)
    // lies on its diagonal, so each swing becomes that radius times the square root of 0.5, about
    // 0.354 * kShare.
    const float onRim = kShare * 0.5f * std::sqrt(0.5f);
    struct Case {
        const char* what;
        std::uint32_t mask;
        QX::Vector3 target;
        bool raw;
        QX::Vector4 expected;
    };
    // The user form negates w, x and y and keeps z. At rest this gives (-1, 0, 0, 0), the same
    // rotation as the raw (1, 0, 0, 0) with the other sign.
    const std::vector<Case> cases = {
        {"rest, raw", 0, {0, 0, 0}, true, {1, 0, 0, 0}},
        {"rest, user form flips", 0, {0, 0, 0}, false, {-1, 0, 0, 0}},
        {"twist past its limit", TwistSwingJoint::kTwist, {2, 0, 0}, true, QX::Quat::fromTSA({kShare, 0, 0})},
        {"twist without a limit", 0, {2, 0, 0}, true, QX::Quat::fromTSA({2, 0, 0})},
        {"negative twist past its limit", TwistSwingJoint::kAll, {-2, 0, 0}, true, QX::Quat::fromTSA({-kShare, 0, 0})},
        {"swing scaled back onto the ellipse", TwistSwingJoint::kSwings, {0, 1, 1}, true,
         QX::Quat::fromTSA({0, onRim, onRim})},
        {"swing inside the ellipse", TwistSwingJoint::kSwings, {0, 0.3f, -0.2f}, true,
         QX::Quat::fromTSA({0, 0.3f, -0.2f})},
        {"swing without a limit, held under half a turn", 0, {0, 4, 0}, true, QX::Quat::fromTSA(swingLimit)},
    };
    for (const Case& c : cases) {
        limitAngles(c.mask, 1.0f, 0.5f, 0.5f);
        joint.setDriveTwistAndSwing(c.target, c.raw);
        expectQuat(kitQuat(kit()), c.expected, c.what);
    }
}

TEST_F(SkeletalDrive, UserTargetsGoThroughTheScaleAndOffsetAndTheFlip)
{
    driveFrame({-1, 2, 0.5f}, {0.2f, 0.1f, -0.3f});
    // The offset is read back from the joint because it has been through a rotation matrix, so the
    // expected values carry the same rounding as the joint's.
    const QX::Vector3 o = joint.getDriveOffset();
    const QX::Vector3 user(0.3f, -0.1f, 0.4f);
    QX::Vector3 j;
    // Going to joint space multiplies by the scale and then adds the offset: twist 0.3 * -1,
    // swings -0.1 * 2 and 0.4 * 0.5. Coming back subtracts the offset and multiplies again, so
    // swing 1 returns as -0.2 * 2 = -0.4.
    joint.userToJointTwistAndSwing(user, j);
    expectVector(j, QX::Vector3(-0.3f + o[0], -0.2f + o[1], 0.2f + o[2]), "user to joint");
    QX::Vector3 back;
    joint.jointToUserTwistAndSwing(j, back);
    // A scale of +-1 is undone; other scales multiply again.
    expectVector(back, QX::Vector3(0.3f, -0.4f, 0.1f), "joint to user");
    // Input and output may be the same vector, and the result must not change because of it.
    QX::Vector3 same = user;
    joint.userToJointTwistAndSwing(same, same);
    expectVector(same, j, "in place");

    joint.setDriveTwistAndSwing(user, false);
    const QX::Vector4 q = QX::Quat::fromTSA(j);
    expectQuat(kitQuat(kit()), QX::Vector4(-q[0], -q[1], -q[2], q[3]), "flipped joint orientation");

    // The clamp applies to the joint-space angles, after scale and offset.
    limitAngles(TwistSwingJoint::kTwist, 0.3f, 0.5f, 0.5f);
    // The user twist -0.5 becomes 0.5 by the scale and about 0.7 with the offset, which is past
    // 0.3 and is cut to kShare * 0.3. Only the twist bit is on, so the swings keep their offsets.
    joint.setDriveTwistAndSwing(QX::Vector3(-0.5f, 0.0f, 0.0f), false);
    const QX::Vector4 clamped = QX::Quat::fromTSA(QX::Vector3(kShare * 0.3f, o[1], o[2]));
    expectQuat(kitQuat(kit()), QX::Vector4(-clamped[0], -clamped[1], -clamped[2], clamped[3]), "clamped twist");
}

TEST_F(SkeletalDrive, TheGettersReadTheFramesInBothForms)
{
    driveFrame({-1, 2, 0.5f}, {0.2f, 0.1f, -0.3f});
    limitAngles(TwistSwingJoint::kAll, 0.8f, 0.6f, 0.4f);
    kit().setHardLimitMask(TwistSwingJoint::kAll);
    const QX::Vector3 raw(0.3f, 0.2f, -0.1f);
    // The frame origins differ as well, so that the position getter below has something to read.
    // The angle getters depend only on the turn.
    pose(raw, {1, 2, 3}, {1.5f, 2, 2});

    QX::Vector3 angles;
    joint.getActualTwistAndSwingAngle(angles, true);
    expectVector(angles, raw, "raw form");

    QX::Vector4 q;
    joint.getActualQuat(q);
    expectVector(QX::Quat::toTSA(q), raw, "quaternion");

    // The user form reads the flipped quaternion through offset and scale.
    const QX::Vector3 o = joint.getDriveOffset();
    // The reading starts from the same sign flip that the setter ends with, then takes the offset
    // off and multiplies by the scale. Using the raw angles here would give other numbers.
    const QX::Vector3 flipped = QX::Quat::toTSA(QX::Vector4(-q[0], -q[1], -q[2], q[3]));
    joint.getActualTwistAndSwingAngle(angles, false);
    expectVector(angles,
                 QX::Vector3((flipped[0] - o[0]) * -1.0f, (flipped[1] - o[1]) * 2.0f, (flipped[2] - o[2]) * 0.5f),
                 "user form");

    // The normalised form divides the raw angles by the hard limit and then by the scale, with
    // neither flip nor offset: twist 0.3 / 0.8 / -1 = -0.375, swing 2 -0.1 / 0.4 / 0.5 = -0.5.
    joint.getActualTwistAndSwingNormalized(angles);
    expectVector(angles, QX::Vector3(0.3f / 0.8f / -1.0f, 0.2f / 0.6f / 2.0f, -0.1f / 0.4f / 0.5f), "normalised");

    QX::Vector3 offset;
    joint.getTwistAndSwingOffset(offset);
    expectVector(offset, QX::Vector3(o[0] / -1.0f, o[1] / 2.0f, o[2] / 0.5f), "offset");

    QX::Vector3 position;
    // The difference stays in world axes: (1.5, 2, 2) - (1, 2, 3) = (0.5, 0, -1), although the
    // secondary frame is turned.
    joint.getActualPosition(position);
    expectVector(position, QX::Vector3(0.5f, 0.0f, -1.0f), "primary origin minus secondary");

    joint.getHardLimitAngles(angles);
    expectVector(angles, QX::Vector3(0.8f, 0.6f, 0.4f), "hard angles");
}

TEST_F(SkeletalDrive, TheHardRadiusCountsOnlyWithALinearHardLimit)
{
    kit().setHardRadius(2.0f);
    struct Case {
        std::uint32_t mask;
        float expected;
    };
    // One linear bit is enough to make the radius count, as 0x100 and 0x400 show. Angular bits
    // alone leave the joint reporting kNoRadiusLimit even though the kit holds a radius of 2.
    const std::vector<Case> cases = {
        {0, SkeletalJoint::kNoRadiusLimit},
        {TwistSwingJoint::kAll & ~TwistSwingJoint::kLinear, SkeletalJoint::kNoRadiusLimit},
        {0x100, 2.0f},
        {0x400, 2.0f},
        {TwistSwingJoint::kLinear, 2.0f},
    };
    for (const Case& c : cases) {
        kit().setHardLimitMask(c.mask);
        float radius = 0.0f;
        joint.getHardLimitRadius(radius);
        EXPECT_EQ(radius, c.expected) << c.mask;
    }
}

TEST_F(SkeletalDrive, LinearTargetsAreHeldInsideTheHardRadius)
{
    kit().setHardRadius(2.0f);
    struct Case {
        const char* what;
        std::uint32_t mask;
        QX::Vector3 target;
        QX::Vector3 expected;
    };
    // The target (3, 0, 4) has length 5, so multiplying by bound / 5 shortens it to the bound and
    // keeps its direction. (1, 0, 1), of length about 1.41, passes unchanged.
    const float bound = kShare * 2.0f;
    const std::vector<Case> cases = {
        {"beyond the radius", TwistSwingJoint::kLinear, {3, 0, 4}, QX::Vector3(3, 0, 4) * (bound / 5.0f)},
        {"inside the radius", TwistSwingJoint::kLinear, {1, 0, 1}, {1, 0, 1}},
        {"no hard radius", 0, {3, 0, 4}, {3, 0, 4}},
    };
    for (const Case& c : cases) {
        kit().setHardLimitMask(c.mask);
        joint.setDriveLinearPosition(c.target);
        expectVector(fromKit(kit().desiredPosition()), c.expected, c.what);
    }
}

TEST_F(SkeletalDrive, LinearVelocitiesEndTheStepInsideTheHardRadius)
{
    constexpr float kStep = 0.5f;
    adapter.getWorld().setTimeStep(kStep);
    kit().setHardRadius(1.0f);
    // The frames' offset is (0.5, 0, 0).
    pose({0, 0, 0}, {0, 0, 0}, {0.5f, 0, 0});
    struct Case {
        const char* what;
        std::uint32_t mask;
        QX::Vector3 velocity;
        QX::Vector3 expected;
    };
    // What is limited is the place after one step. A velocity of 4 would end at 0.5 + 4 * 0.5 =
    // 2.5, so it is cut until the end is at kShare. A velocity of 0.6 along y ends about 0.58 from
    // the centre and stays.
    const std::vector<Case> cases = {
        {"cut back onto the sphere", TwistSwingJoint::kLinear, {4, 0, 0}, {(kShare - 0.5f) / kStep, 0, 0}},
        {"within the sphere", TwistSwingJoint::kLinear, {0, 0.6f, 0}, {0, 0.6f, 0}},
        {"no hard radius", 0, {4, 0, 0}, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        kit().setHardLimitMask(c.mask);
        joint.setDriveLinearVel(c.velocity);
        expectVector(fromKit(kit().desiredVelocity()), c.expected, c.what);
        // The velocity reported is the last one asked for, not a measured one.
        QX::Vector3 reported;
        joint.getActualLinearVelocity(reported);
        expectVector(reported, c.expected, c.what);
    }
    kit().setHardLimitMask(TwistSwingJoint::kLinear);
    // This velocity is at right angles to the offset and would end at (0.5, 0, 4.5). Only the
    // distance of the end point is checked, so the direction in which it is brought back is left
    // open.
    joint.setDriveLinearVel({0, 0, 9});
    QX::Vector3 offset;
    joint.getActualPosition(offset);
    const QX::Vector3 end = offset + fromKit(kit().desiredVelocity()) * kStep;
    EXPECT_NEAR(end.calcNorm(), kShare, kTol);
}

TEST_F(SkeletalDrive, AngularVelocitiesBecomeRotationVectors)
{
    constexpr float kStep = 0.5f;
    adapter.getWorld().setTimeStep(kStep);
    pose({0.3f, 0, 0});
    limitAngles(TwistSwingJoint::kTwist, 0.5f, 0.5f, 0.5f);
    QX::Vector3 now;
    joint.getActualTwistAndSwingAngle(now, true);
    // The fastest twist rate that still ends the step within the limit, from a present twist of
    // 0.3 towards kShare * 0.5.
    const float cutTwistRate = (kShare * 0.5f - now[0]) / kStep;
    struct Case {
        const char* what;
        QX::Vector3 velocity;
        bool raw;
        QX::Vector3 expected;
    };
    // A rate of 0.0001 turns 0.00005 in a step, and the cosine of half of that rounds to 1 in
    // float, which leaves no axis to turn about. The raw rate 0.9 would end at twist 0.75, past
    // the limit of 0.5, yet stays whole because only the user form is limited.
    const std::vector<Case> cases = {
        {"at the threshold", {SkeletalJoint::kMinDriveAngularSpeed, 0, 0}, true, {0, 0, 0}},
        {"a turn too small for the quaternion", {0.0001f, 0, 0}, true, {0, 0, 0}},
        {"raw twist rate, not limited", {0.9f, 0, 0}, true, {0.9f, 0, 0}},
        {"raw negative twist rate", {-0.4f, 0, 0}, true, {-0.4f, 0, 0}},
        {"user form, within one step of the limit", {0.1f, 0, 0}, false, {0.1f, 0, 0}},
        {"user form, cut back at the limit", {0.9f, 0, 0}, false, {cutTwistRate, 0, 0}},
    };
    for (const Case& c : cases) {
        // A value that no case expects is put in first, so an expected zero shows that the joint
        // wrote it.
        kit().setDesiredAngularVelocity({7, 7, 7});
        joint.setDriveTwistAndSwingVel(c.velocity, c.raw);
        expectVector(fromKit(kit().desiredAngularVelocity()), c.expected, c.what);
    }
    // A rate of one swing turns about an axis in the y-z plane at that speed.
    for (int swing = 1; swing <= 2; ++swing) {
        QX::Vector3 rate(0, 0, 0);
        rate[swing] = -0.3f;
        joint.setDriveTwistAndSwingVel(rate, true);
        const QX::Vector3 turn = fromKit(kit().desiredAngularVelocity());
        EXPECT_NEAR(turn[0], 0.0f, kTol) << swing;
        EXPECT_NEAR(turn.calcNorm(), 0.3f, kTol) << swing;
    }
}

TEST_F(SkeletalDrive, ARateAtTheThresholdIsNoneEvenWhereTheLimitWouldPullBack)
{
    constexpr float kStep = 0.5f;
    adapter.getWorld().setTimeStep(kStep);
    // Twisted past 99 % of its hard twist: limiting alone would turn it back.
    pose({0.3f, 0, 0});
    limitAngles(TwistSwingJoint::kTwist, 0.25f, 0.5f, 0.5f);
    QX::Vector3 now;
    joint.getActualTwistAndSwingAngle(now, true);
    // The present twist 0.3 is already past kShare * 0.25, so this rate is negative: limiting
    // turns a small positive request into a turn back.
    const float pullBack = (kShare * 0.25f - now[0]) / kStep;
    struct Case {
        float rate;
        QX::Vector3 expected;
    };
    // The threshold is tested before the limit. A rate exactly at it gives no motion at all, while
    // twice that rate reaches the limiting and comes out as pullBack.
    const std::vector<Case> cases = {
        {SkeletalJoint::kMinDriveAngularSpeed, {0, 0, 0}},
        {2 * SkeletalJoint::kMinDriveAngularSpeed, {pullBack, 0, 0}},
    };
    for (const Case& c : cases) {
        kit().setDesiredAngularVelocity({7, 7, 7});
        joint.setDriveTwistAndSwingVel({c.rate, 0, 0}, false);
        expectVector(fromKit(kit().desiredAngularVelocity()), c.expected, std::to_string(c.rate));
    }
}

TEST_F(SkeletalDrive, UserAngularVelocitiesAreScaledWithoutTheOffset)
{
    driveFrame({-1, 2, 0.5f}, {0.2f, 0.1f, -0.3f});
    pose({0, 0, 0});
    // Scaling alone gives 0.2 * -1 = -0.2. If the twist offset of 0.2 were added as it is for
    // angles, the rate would vanish.
    joint.setDriveTwistAndSwingVel({0.2f, 0, 0}, false);
    expectVector(fromKit(kit().desiredAngularVelocity()), QX::Vector3(-0.2f, 0, 0), "twist scaled by -1");
}

} // namespace
