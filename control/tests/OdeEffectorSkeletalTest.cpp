#include "control/EffectorSkeletal.h"

#include "control/RuntimeCharacter.h"
#include "control/tests/ControlTestSupport.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/sim/SkeletalJoint.h"
#include "physics/sim/tests/RuntimeJointSupport.h"
#include "platform/physics/Backend.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/tests/SimulationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTwoSeconds = 240;
// How near a position drive comes within two seconds.
constexpr float kTargetTolerance = 0.02f;
constexpr float kStiffness = 40.0f;
constexpr float kDamping = 4.0f;

// Two balls in free fall on ODE joined by a skeletal joint at (0, 1.5, 0)
// whose frames lie along the world axes, and a skeletal effector on it.
struct OdeShoulderEffector {
    OdeShoulderEffector()
    {
        controltest::registerOnce();
        platform::physics::installBackend(nullptr);
        adapter.create(settings.engine);
        world.adapter = &adapter;
        upper->getLocalTMRef() = testsupport::translation(0.0f, 2.0f, 0.0f);
        joint.setName("shoulder");
        joint.setMetaBody0(upper.get());
        joint.setMetaBody1(lower.get());
        joint.getLocalTMRef() = kJointPlace;
        lower->getLocalTMRef() = testsupport::translation(0.0f, -0.5f, 0.0f);
        joint.getPrimaryFrame()->getLocalTMRef() = kJointPlace;
        upper->incarnate(&world.position);
        lower->incarnate(&world.position);
        upper->setPhysicsLevel(FullPhysics, &world.position);
        joint.incarnate(nullptr, &world.position);
        joint.resetSubtree();
        joint.setPhysicsLevel(FullPhysics, &world.position);
        effector.setClient(joint.getRuntimeJoint());
        character.addEffector("shoulderEffector", &effector);
    }

    ~OdeShoulderEffector()
    {
        joint.disincarnate(&world.position);
        lower->disincarnate();
        upper->disincarnate();
    }

    const QX::Matrix4 kJointPlace = testsupport::translation(0.0f, 1.5f, 0.0f);
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    nodetest::SimulationWorld world;
    std::unique_ptr<QXData::MetaBodyData> upper = jointsim::makeBodyPart("upper");
    std::unique_ptr<QXData::MetaBodyData> lower = jointsim::makeBodyPart("lower");
    QXData::SkeletalJointData joint;
    EffectorSkeletal effector;
    RuntimeCharacter character;
};

TEST(OdeEffectorSkeletal, APositionDriveTurnsTheJointToItsDesiredOrientation)
{
    const std::vector<QX::Vector3> targets = {{0.4f, 0.0f, 0.0f}, {0.0f, 0.3f, -0.2f}, {-0.3f, -0.25f, 0.2f}};
    for (const QX::Vector3& target : targets) {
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
