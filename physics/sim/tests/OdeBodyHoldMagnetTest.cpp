/*
 * Checks that a magnet can drag a simulated ball to a new place or pin it against gravity. The
 * fixture brings the ball to full simulation before it builds the magnet on it, and the tests
 * choose a level, enable the hold and step the world.
 */
#include "physics/sim/BodyHoldMagnet.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "scene/nodes/bodies/PhysicsLevel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kFewSteps = 30;
constexpr int kOneSecond = 120;
const QX::Vector3 kStart(0.0f, 1.0f, 0.0f);
// How near a dragged body must come: a fiftieth of the way it was moved.
constexpr float kDragTolerance = 0.005f;

// A ball simulated in full on ODE under gravity, held by the pose tool's
// magnet.
struct OdeHeldBall : testing::Test, simtest::OdeSceneWorld {
    OdeHeldBall()
    {
        jointsim::registerOnce();
        ball->getLocalTMRef() = testsupport::translation(kStart[0], kStart[1], kStart[2]);
        ball->incarnate(&world.position);
        ball->setPhysicsLevel(FullPhysics, &world.position);
        hold = std::make_unique<BodyHoldMagnet>(*ball);
    }

    ~OdeHeldBall() override
    {
        // The magnet was built on the ball, so it is let go while the ball is still incarnated.
        hold.reset();
        ball->disincarnate();
    }

    QX::Vector3 at() { return jointsim::runtimeBody(*ball).getPosition(); }

    std::unique_ptr<QXData::MetaBodyData> ball = jointsim::makeBodyPart("ball");
    std::unique_ptr<BodyHoldMagnet> hold;
};

TEST_F(OdeHeldBall, WithoutAHoldItFalls)
{
    for (int i = 0; i < kOneSecond; ++i)
        adapter.step();
    // There is no ground in this scene, so the ball can drop past y = 0.
    EXPECT_LT(at()[1], kStart[1] - 1.0f);
}

TEST_F(OdeHeldBall, MoveByDragsTheBodyToItsNewPlaceWithinAFewSteps)
{
    hold->setLevel(BodyHoldMagnet::kMoveLevel);
    hold->moveBy(QX::Vector3(0.2f, 0.1f, -0.1f));
    hold->enable();
    for (int i = 0; i < kFewSteps; ++i)
        adapter.step();
    // Start plus offset: (0, 1, 0) + (0.2, 0.1, -0.1).
    const QX::Vector3 target(0.2f, 1.1f, -0.1f);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(at()[axis], target[axis], kDragTolerance) << axis;
}

TEST_F(OdeHeldBall, TheRigidHoldKeepsTheBodyStillUnderGravity)
{
    hold->setLevel(BodyHoldMagnet::kRigidLevel);
    hold->enable();
    for (int i = 0; i < kOneSecond; ++i) {
        adapter.step();
        // Tested after each step, so a sag that recovers before the end still fails.
        ASSERT_NEAR(at()[1], kStart[1], 1e-3f) << "at step " << i;
    }
    jointsim::expectVector(at(), kStart, "held");
}

} // namespace
