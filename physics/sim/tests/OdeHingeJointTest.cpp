#include "physics/sim/RelationshipHinge.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr float kArm = 0.5f;
constexpr float kStop = 0.6f;
constexpr int kThreeSeconds = 360;

// A ball on an arm, hinged to the world about z at (0, 1, 0), incarnated on
// ODE and simulated in full; it starts level with the pivot, on the +x side.
struct OdePendulum : testing::Test, simtest::OdeSceneWorld {
    OdePendulum()
    {
        jointsim::registerOnce();

        hinge.setName("shoulder");
        hinge.setMetaBody1(ball.get());
        hinge.getLocalTMRef() = jointtest::hingeAboutWorldZ(0.0f, 1.0f, 0.0f);
        // The ball hangs below the joint's node: kArm along the joint's y,
        // which is world x.
        ball->getLocalTMRef() = testsupport::translation(0.0f, kArm, 0.0f);
    }

    ~OdePendulum() override
    {
        hinge.disincarnate(&world.position);
        ball->disincarnate();
    }

    // Rigid stops at +-kStop.
    void setStops()
    {
        QXData::HingeLimit& limit = hinge.getHingeFrame()->getLimit();
        limit.setUpperLimit(kStop);
        limit.setLowerLimit(-kStop);
        limit.setLowerStiffness(0.0f);
        limit.setUpperStiffness(0.0f);
        limit.setLowerDamping(0.0f);
        limit.setUpperDamping(0.0f);
        limit.markSet();
    }

    void incarnate()
    {
        ball->incarnate(&world.position);
        hinge.incarnate(nullptr, &world.position);
        hinge.setPhysicsLevel(FullPhysics, &world.position);
        ASSERT_TRUE(hinge.isRuntimeEnabled());
    }

    RelationshipHinge& runtime() { return static_cast<RelationshipHinge&>(*hinge.getRuntimeJoint()); }

    // The ball's turn about the pivot, from +x toward +y.
    float ballAngle()
    {
        const QX::Vector3 at = jointsim::runtimeBody(*ball).getPosition();
        return std::atan2(at[1] - 1.0f, at[0]);
    }

    float armLength()
    {
        const QX::Vector3 at = jointsim::runtimeBody(*ball).getPosition();
        return std::hypot(at[0], at[1] - 1.0f, at[2]);
    }

    std::unique_ptr<QXData::MetaBodyData> ball = jointsim::makeBodyPart("ball");
    QXData::HingeData hinge;
};

TEST_F(OdePendulum, TheBallSwingsDownAndComesToRestAgainstTheStop)
{
    setStops();
    incarnate();
    EXPECT_NEAR(runtime().getUpperLimit(0), kStop, 1e-5f);
    EXPECT_NEAR(runtime().getLowerLimit(0), -kStop, 1e-5f);

    float furthest = 0.0f;
    for (int i = 0; i < kThreeSeconds; ++i) {
        adapter.step();
        ASSERT_NEAR(armLength(), kArm, 0.01f) << "at step " << i;
        ASSERT_LT(std::fabs(ballAngle()), kStop + 0.05f) << "at step " << i;
        furthest = std::max(furthest, std::fabs(ballAngle()));
    }
    // It fell below the pivot and rests on the stop; the joint reads the
    // same turn as the ball made, within its limits.
    EXPECT_GT(furthest, kStop - 0.02f);
    EXPECT_NEAR(ballAngle(), -kStop, 0.03f);
    EXPECT_NEAR(std::fabs(runtime().getActual(0)), kStop, 0.03f);
    EXPECT_LT(jointsim::runtimeBody(*ball).getLinearVelocity().calcNorm(), 0.05f);
}

TEST_F(OdePendulum, WithoutStopsItSwingsThroughTheBottom)
{
    incarnate();
    float lowest = 0.0f;
    for (int i = 0; i < kThreeSeconds / 3; ++i) {
        adapter.step();
        ASSERT_NEAR(armLength(), kArm, 0.01f) << "at step " << i;
        lowest = std::min(lowest, ballAngle());
    }
    EXPECT_LT(lowest, -1.5f);
}

TEST_F(OdePendulum, TheMotorLiftsTheArmToTheOtherStopAndHoldPoseKeepsItThere)
{
    setStops();
    incarnate();
    for (int i = 0; i < kThreeSeconds; ++i)
        adapter.step();
    const float resting = runtime().getActual(0);
    ASSERT_NEAR(std::fabs(resting), kStop, 0.03f);

    // Toward the other stop, above the pivot, with a strong motor.
    Relationship& drive = *hinge.getRuntimeJoint();
    drive.setDofDesiredVelocity(0, resting > 0.0f ? -1.0 : 1.0);
    drive.setDofMaxForce(0, 500.0);
    for (int i = 0; i < kThreeSeconds / 2; ++i) {
        drive.applyDrive();
        adapter.step();
    }
    EXPECT_NEAR(runtime().getActual(0), -resting, 0.03f);
    EXPECT_NEAR(ballAngle(), kStop, 0.03f);

    drive.setDofMaxForce(0, 0.0);
    drive.holdPose();
    const float held = ballAngle();
    for (int i = 0; i < kThreeSeconds / 3; ++i)
        adapter.step();
    EXPECT_NEAR(ballAngle(), held, 0.02f);

    // Released, it falls back.
    drive.releaseDrive();
    for (int i = 0; i < kThreeSeconds; ++i)
        adapter.step();
    EXPECT_NEAR(ballAngle(), -kStop, 0.03f);
}

} // namespace
