/*
 * Drives a skeletal joint on a live ODE simulation and checks that a position drive settles at the
 * asked twist and swing. The fixture builds the rig, binds and simulates the joint, hands its
 * runtime joint to the effector and adds the effector to a character. The test then alternates
 * effector updates with simulation steps and compares the angles before and after.
 */
#include "control/EffectorSkeletal.h"

#include "control/RuntimeCharacter.h"
#include "control/tests/ControlTestSupport.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/sim/SkeletalJoint.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts loop rounds, not seconds: each round makes one effector update and one simulation step.
constexpr int kTwoSeconds = 240;
// How near a position drive comes within two seconds.
constexpr float kTargetTolerance = 0.02f;
constexpr float kStiffness = 40.0f;
constexpr float kDamping = 4.0f;

// Two balls in free fall on ODE joined by a skeletal joint at (0, 1.5, 0)
// whose frames lie along the world axes, and a skeletal effector on it.
struct OdeShoulderEffector : jointsim::OdeShoulderRig {
    OdeShoulderEffector()
    {
        controltest::registerOnce();
        bindShoulder(joint);
        simulateShoulder(joint);
        // The runtime joint is fetched after the joint has been bound and simulated, and the
        // effector has its client before the character takes it.
        effector.setClient(joint.getRuntimeJoint());
        character.addEffector("shoulderEffector", &effector);
    }

    // A destructor body runs before members and base are destroyed, so the joint and the rig still
    // exist here.
    ~OdeShoulderEffector() { releaseShoulder(joint); }

    // Members die in reverse order: the character first, then the effector it points to, then the
    // joint.
    QXData::SkeletalJointData joint;
    EffectorSkeletal effector;
    RuntimeCharacter character;
};

TEST(OdeEffectorSkeletal, APositionDriveTurnsTheJointToItsDesiredOrientation)
{
    const std::vector<QX::Vector3> targets = {{0.4f, 0.0f, 0.0f}, {0.0f, 0.3f, -0.2f}, {-0.3f, -0.25f, 0.2f}};
    for (const QX::Vector3& target : targets) {
        // A fresh rig for each target, so that each run starts from zero angles, as the check on
        // start demands.
        OdeShoulderEffector s;
        ASSERT_TRUE(s.joint.isRuntimeEnabled());
        s.effector.setAngularDriveMode(DriveMode::kPosition);
        s.effector.setTwistStiffness(kStiffness);
        s.effector.setSwingStiffness(kStiffness);
        s.effector.setTwistDamping(kDamping);
        s.effector.setSwingDamping(kDamping);
        s.effector.setDesiredTwistAndSwingAngle(target);
        const QX::Vector3 start = s.effector.getActualTwistAndSwingAngle();
        for (int i = 0; i < kTwoSeconds; ++i) {
            s.effector.update();
            s.adapter.step();
        }
        const QX::Vector3 reached = s.effector.getActualTwistAndSwingAngle();
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(0.0f, start[c], kTargetTolerance) << "starts at rest";
            EXPECT_NEAR(target[c], reached[c], kTargetTolerance) << target[0] << " " << target[1] << " " << target[2];
        }
    }
}

} // namespace
