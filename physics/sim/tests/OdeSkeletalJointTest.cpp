#include "physics/sim/SkeletalJoint.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/Element.h"
#include "base/math/Matrix3.h"
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "physics/joints/SkeletalJointData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kShoulderTwoSeconds = 240;
constexpr float kPush = 1.0f;
// How far past the rim of its cone the joint may lie while it is pressed
// against it (the second half of a push, once the impact has passed): the
// façade's own tolerance for a circular cone (measured here: 0.002 rad), and
// for an elliptical one, where the kit's stop is exact only on the axes, the
// tolerance measured here (0.021 rad on a diagonal push, 0 on the axes).
constexpr float kCircleTolerance = 0.03f;
constexpr float kEllipseTolerance = 0.03f;
// The two joined origins stay together within 5 mm.
constexpr float kBallTolerance = 5e-3f;

// Where the child's swing has taken it from the parent: the swing as a
// rotation vector in the parent's axes (y and z components), read from the
// two bodies' rotations alone.
struct Swing {
    float y, z;
    float angle() const { return std::hypot(y, z); }
};

// Two balls in free fall on ODE, the child 0.5 below the parent side of a
// skeletal joint at (0, 1.5, 0) whose frames lie along the world axes (the
// twist axis x), incarnated through the stored joint.
struct OdeShoulder : jointsim::OdeShoulderRig {
    OdeShoulder()
    {
        jointsim::registerOnce();
        bindShoulder(joint);
    }

    ~OdeShoulder() { releaseShoulder(joint); }

    // Hard swing limits of the given full sizes (the kit takes halves).
    void limitSwings(float swing1Size, float swing2Size)
    {
        QXData::TwistAndSwingLimit& hard = joint.getPrimaryFrame()->getHardLimits();
        QXData::JointLimit limit;
        limit.setSet(true);
        limit.setValue(swing1Size);
        hard.setFromJointLimit(limit, QXData::TwistAndSwingLimit::Swing1);
        limit.setValue(swing2Size);
        hard.setFromJointLimit(limit, QXData::TwistAndSwingLimit::Swing2);
    }

    void incarnate()
    {
        simulateShoulder(joint);
        ASSERT_TRUE(joint.isRuntimeEnabled());
        jointsim::expectVector(jointsim::runtimeBody(*lower).getPosition(), QX::Vector3(0.0f, 1.0f, 0.0f), "child");
        jointsim::expectVector(jointsim::runtimeBody(*upper).getPosition(), QX::Vector3(0.0f, 2.0f, 0.0f), "parent");
    }

    SkeletalJoint& runtime() { return static_cast<SkeletalJoint&>(*joint.getRuntimeJoint()); }

    Swing swing()
    {
        const QX::Matrix3 child = jointsim::runtimeBody(*lower).getRotation();
        QX::Matrix3 relative = child;
        relative.multiplyTransposed(jointsim::runtimeBody(*upper).getRotation());
        const QX::Vector3 x = relative.getRow(0);
        const float angle = std::acos(std::clamp(x[0], -1.0f, 1.0f));
        const float perSine = angle > 1e-6f ? angle / std::sin(angle) : 1.0f;
        return {-x[2] * perSine, x[1] * perSine};
    }

    // How far the swing lies beyond the rim of the ellipse of half-axes a1
    // (about y) and a2 (about z), along the ray through it.
    float beyondRim(const Swing& s, float a1, float a2)
    {
        const float angle = s.angle();
        if (angle == 0.0f)
            return -std::min(a1, a2);
        const float uy = s.y / angle / a1, uz = s.z / angle / a2;
        return angle - 1.0f / std::sqrt(uy * uy + uz * uz);
    }

    float anchorGap()
    {
        const QX::Vector3 primary = runtime().getPrimaryConstraintPosition();
        const QX::Vector3 secondary = runtime().getSecondaryConstraintPosition();
        return (primary - secondary).calcNorm();
    }

    // The push of a muscle across the joint: the torque on the child, its
    // opposite on the parent. Answers the furthest excess over the rim in
    // the second half of the push and leaves the last swing in `last`.
    float pushFor(const QX::Vector3& torque, int steps, float a1, float a2, Swing& last)
    {
        float furthest = -1.0f;
        for (int i = 0; i < steps; ++i) {
            jointsim::runtimeBody(*lower).addTorque(torque);
            jointsim::runtimeBody(*upper).addTorque(torque * -1.0f);
            adapter.step();
            last = swing();
            if (i >= steps / 2)
                furthest = std::max(furthest, beyondRim(last, a1, a2));
            EXPECT_LT(anchorGap(), kBallTolerance) << "at step " << i;
        }
        return furthest;
    }

    QXData::SkeletalJointData joint;
};

struct Push {
    const char* name;
    QX::Vector3 torque;
};

const std::vector<Push>& pushes()
{
    static const std::vector<Push> kCases = {
        {"about z", QX::Vector3(0.0f, 0.0f, kPush)},
        {"about -y", QX::Vector3(0.0f, -kPush, 0.0f)},
        {"diagonal", QX::Vector3(0.0f, kPush * 0.7f, kPush * 0.7f)},
    };
    return kCases;
}

TEST(OdeSkeletalJoint, AHardCircularConeHoldsTheChildAtItsRim)
{
    constexpr float kHalf = 0.5f;
    for (const Push& push : pushes()) {
        SCOPED_TRACE(push.name);
        OdeShoulder s;
        s.limitSwings(2 * kHalf, 2 * kHalf);
        s.incarnate();
        ASSERT_EQ(s.runtime().getKitJoint()->hardLimitMask(), platform::physics::TwistSwingJoint::kSwings);
        Swing last{};
        const float furthest = s.pushFor(push.torque, kShoulderTwoSeconds, kHalf, kHalf, last);
        EXPECT_LT(furthest, kCircleTolerance);
        EXPECT_NEAR(last.angle(), kHalf, kCircleTolerance); // pressed against the rim
    }
}

TEST(OdeSkeletalJoint, AHardEllipticalConeHoldsTheChildNearItsRim)
{
    constexpr float kHalf1 = 0.3f, kHalf2 = 0.7f;
    for (const Push& push : pushes()) {
        SCOPED_TRACE(push.name);
        OdeShoulder s;
        s.limitSwings(2 * kHalf1, 2 * kHalf2);
        s.incarnate();
        Swing last{};
        const float furthest = s.pushFor(push.torque, kShoulderTwoSeconds, kHalf1, kHalf2, last);
        EXPECT_LT(furthest, kEllipseTolerance);
        EXPECT_NEAR(s.beyondRim(last, kHalf1, kHalf2), 0.0f, kEllipseTolerance); // at the rim
    }
}

TEST(OdeSkeletalJoint, WithoutLimitsTheSamePushSwingsFarPastTheCone)
{
    OdeShoulder s;
    s.incarnate();
    Swing last{};
    s.pushFor(pushes()[0].torque, kShoulderTwoSeconds / 2, 0.5f, 0.5f, last);
    EXPECT_GT(last.angle(), 1.0f);
}

// The primary frame of a joint as the root of a document, saved and read as
// a character file holds it.
class ShoulderFrameDocument : public LoadableFromXML {
public:
    explicit ShoulderFrameDocument(QXData::Constraint& frame) : m_frame(frame) {}
    void loadFromElement(AdvXMLParser::Element& element) override { m_frame.loadFromXMLElement(element); }
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override
    {
        return m_frame.saveToXMLElement(element);
    }
    std::string getElementName() const override { return "TwistAndSwingConstraint"; }

private:
    QXData::Constraint& m_frame;
};

TEST(OdeSkeletalJoint, AJointWithoutLimitsSwingsAfterASaveAndAReadAsBefore)
{
    constexpr float kSameSwing = 0.01f;
    std::string text;
    float before = 0.0f;
    {
        OdeShoulder s;
        ShoulderFrameDocument(*s.joint.getPrimaryFrame()).saveToString(text, true);
        s.incarnate();
        Swing last{};
        s.pushFor(pushes()[0].torque, kShoulderTwoSeconds / 2, 0.5f, 0.5f, last);
        before = last.angle();
    }
    OdeShoulder s;
    ASSERT_TRUE(ShoulderFrameDocument(*s.joint.getPrimaryFrame()).loadFromString(text));
    s.incarnate();
    Swing last{};
    s.pushFor(pushes()[0].torque, kShoulderTwoSeconds / 2, 0.5f, 0.5f, last);
    EXPECT_GT(before, 1.0f);
    EXPECT_NEAR(last.angle(), before, kSameSwing) << text;
}

// How near the drives come: the angles a position drive settles at after two
// seconds, and the rate a velocity drive keeps (a tenth of it).
constexpr float kTargetTolerance = 0.02f;
constexpr float kRateShare = 0.1f;

// The skeletal effector's calls of one tick for an angular drive alone.
void driveAngular(SkeletalJoint& joint, int mode, const QX::Vector3& target, const QX::Vector3& rate)
{
    constexpr float kStiffness = 40.0f, kDamping = 4.0f, kVelocityDamping = 400.0f;
    joint.setDriveLinearEnum(0);
    joint.setDriveAngularEnum(mode);
    const float damping = mode == platform::physics::TwistSwingJoint::kDriveVelocity ? kVelocityDamping : kDamping;
    joint.setDriveTwistStiffness(kStiffness);
    joint.setDriveTwistDamping(damping);
    joint.setDriveSwingStiffness(kStiffness);
    joint.setDriveSwingDamping(damping);
    joint.setDriveTwistAndSwing(target, true);
    if (mode & platform::physics::TwistSwingJoint::kDriveVelocity)
        joint.setDriveTwistAndSwingVel(rate, true);
}

QX::Vector3 rawAngles(SkeletalJoint& joint)
{
    QX::Vector3 angles;
    joint.getActualTwistAndSwingAngle(angles, true);
    return angles;
}

TEST(OdeSkeletalJoint, APositionDriveTurnsTheChildToItsTargetOrientation)
{
    const std::vector<QX::Vector3> targets = {{0.4f, 0.0f, 0.0f}, {0.0f, 0.3f, -0.2f}, {-0.3f, -0.25f, 0.2f}};
    for (const QX::Vector3& target : targets) {
        OdeShoulder s;
        s.incarnate();
        for (int i = 0; i < kShoulderTwoSeconds; ++i) {
            driveAngular(s.runtime(), platform::physics::TwistSwingJoint::kDrivePosition, target, {});
            s.adapter.step();
        }
        const QX::Vector3 reached = rawAngles(s.runtime());
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(reached[c], target[c], kTargetTolerance) << target[0] << " " << target[1] << " " << target[2];
    }
}

TEST(OdeSkeletalJoint, AVelocityDriveTurnsTheChildAtAboutTheAskedRate)
{
    constexpr float kRate = 0.5f;
    constexpr int kHalfSecond = kShoulderTwoSeconds / 4;
    struct Case {
        const char* what;
        int degree;
    };
    const std::vector<Case> cases = {{"twist", 0}, {"swing 1", 1}, {"swing 2", 2}};
    for (const Case& c : cases) {
        OdeShoulder s;
        s.incarnate();
        QX::Vector3 rate(0.0f, 0.0f, 0.0f);
        rate[c.degree] = kRate;
        const auto run = [&s, &rate](int steps) {
            for (int i = 0; i < steps; ++i) {
                driveAngular(s.runtime(), platform::physics::TwistSwingJoint::kDriveVelocity, {}, rate);
                s.adapter.step();
            }
        };
        run(kHalfSecond / 5); // up to speed
        const float from = rawAngles(s.runtime())[c.degree];
        run(kHalfSecond);
        const float turned = rawAngles(s.runtime())[c.degree] - from;
        EXPECT_NEAR(turned / (kHalfSecond * s.adapter.getTimeStep()), kRate, kRateShare * kRate) << c.what;
    }
}

} // namespace
