#include "events/poses/DesiredPoseEventData.h"

#include "base/math/Quat.h"
#include "control/EffectorSkeletal.h"
#include "control/RuntimeCharacter.h"
#include "events/poses/tests/PoseTestSupport.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/sim/tests/RuntimeJointSupport.h"
#include "scene/model/characters/CharacterData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two seconds at the default 1/120 s step.
constexpr int kTicks = 240;
// How near the driven joint comes to the stored pose, in radians per angle.
constexpr float kPoseTolerance = 0.02f;
// Gains that settle the light balls well within the run.
constexpr float kStiffness = 40.0f;
constexpr float kDamping = 4.0f;

// On ODE: a character "Hero" of two balls joined by a skeletal joint
// "shoulder" at (0, 1.5, 0), a skeletal effector on it, and a desired-pose
// event over the whole run whose pose turns the joint.
struct OdeShoulder : jointsim::OdeShoulderRig {
    OdeShoulder()
    {
        posetest::registerOnce();
        jointsim::registerOnce();
        hero.setName("Hero");
        auto made = std::make_unique<QXData::SkeletalJointData>();
        joint = made.get();
        joint->setName("shoulder");
        hero.addRelationship(std::move(made));
        bindShoulder(*joint);
        simulateShoulder(*joint);
        effector.setClient(joint->getRuntimeJoint());
        effector.setTwistStiffness(kStiffness);
        effector.setSwingStiffness(kStiffness);
        effector.setTwistDamping(kDamping);
        effector.setSwingDamping(kDamping);
        character.addEffector("shoulderEffector", &effector);
        auto stored = std::make_unique<posetest::LinkedStoredEffector>();
        stored->setJointName("shoulder");
        stored->runtime = &effector;
        hero.addEffector("shoulderEffector", std::move(stored));
    }

    ~OdeShoulder() { releaseShoulder(*joint); }

    QXData::CharacterData hero;
    QXData::SkeletalJointData* joint = nullptr;
    EffectorSkeletal effector;
    RuntimeCharacter character;
    // The blender calls the effector by name.
    SymbolResolver resolver{nullptr};
};

TEST(OdeDesiredPoseTest, AJointDrivenByTheEventEndsNearTheStoredPose)
{
    struct Case {
        QX::Vector3 axis;
        float angle;
    };
    // A swing each way and a twist.
    const Case cases[] = {{{0.0f, 0.0f, 1.0f}, 0.4f}, {{0.0f, 0.0f, 1.0f}, -0.3f}, {{1.0f, 0.0f, 0.0f}, 0.35f}};
    for (const Case& c : cases) {
        OdeShoulder s;
        ASSERT_TRUE(s.joint->isRuntimeEnabled());
        // The stored pose: the joint turned about the axis in place.
        QX::Matrix4 turn;
        turn.rotateAxisAngle(c.axis, c.angle);
        const QX::Matrix4 stored = turn * s.kJointPlace;
        QXData::DesiredPoseEventData event("Pose", 0, kTicks + 1, 2);
        event.setCharacter(&s.hero);
        event.getPose().addRelationship("shoulder", stored);
        event.buildBlender({s.joint});
        ASSERT_EQ(1u, event.getBlender()->getEntries().size());

        const QX::Vector3 start = s.effector.getActualTwistAndSwingAngleRaw();
        for (int frame = 0; frame < kTicks; ++frame) {
            event.update(frame);
            s.effector.update();
            s.adapter.step();
        }
        const QX::Vector3 target = QX::Quat::toTSA(turn.getRotationQuaternion());
        const QX::Vector3 reached = s.effector.getActualTwistAndSwingAngleRaw();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(0.0f, start[i], kPoseTolerance) << "starts at rest";
            EXPECT_NEAR(target[i], reached[i], kPoseTolerance) << c.angle << " component " << i;
        }
    }
}

} // namespace
