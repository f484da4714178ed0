#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/detail/OdeBackend.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace platform::physics;

namespace {

constexpr float kPendulumStep = 1.0f / 120;

// A 0.1 x 0.1 x 1 rod of mass 1 hanging from a hinge about y at the origin,
// its centre at z = -0.5, gravity along -z.
struct Pendulum {
    Pendulum()
    {
        installBackend(nullptr);
        world = std::make_unique<DynamicsWorld>();
        world->setGravity({0, 0, -9.8f});
        rod = world->createBody();
        rod->setMass(1);
        rod->setInertiaOptions(true, true);
        rod->setBoxInertia(1, 0.1f, 0.1f, 1);
        rod->setPosition({0, 0, -0.5f});
        hinge = world->createHinge();
        hinge->setBodies(rod, nullptr);
        hinge->setFrame(0, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        hinge->setFrame(1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        hinge->enable();
    }

    void run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            world->step(kPendulumStep);
    }

    std::unique_ptr<DynamicsWorld> world;
    RigidBody* rod;
    HingeJoint* hinge;
};

} // namespace

TEST(OdeTranslation, StopStiffnessAndDampingBecomeErpAndCfm)
{
    StopSoftness s = stopSoftness(1000, 10, 0.01);
    EXPECT_DOUBLE_EQ(s.erp, 10.0 / 20.0);
    EXPECT_DOUBLE_EQ(s.cfm, 1.0 / 20.0);
    StopSoftness stiff = stopSoftness(kLargestFloat, 0, 0.01);
    EXPECT_DOUBLE_EQ(stiff.erp, 1.0);
    EXPECT_EQ(stiff.cfm, 1e-5); // the least mixing ODE's solver is given
    StopSoftness none = stopSoftness(0, 0, 0.01); // rigid rather than 0/0
    EXPECT_EQ(none.erp, 1.0);
    EXPECT_EQ(none.cfm, 1e-5);
    EXPECT_DOUBLE_EQ(stopSoftness(-1000, -10, 0.01).erp, 0.5); // magnitudes
}

TEST(OdeHinge, APendulumSwingsWithItsPhysicalPeriod)
{
    Pendulum p;
    // start swinging about y at 0.3 rad/s (a small amplitude)
    p.rod->setAngularVelocity({0, 0.3f, 0});
    p.rod->setLinearVelocity({-0.15f, 0, 0});
    std::vector<double> upCrossings;
    float previous = p.hinge->angle();
    for (int i = 1; i <= 6 * 120; ++i) {
        p.run(1);
        float now = p.hinge->angle();
        if (previous < 0 && now >= 0)
            upCrossings.push_back(i * kPendulumStep - kPendulumStep * now / (now - previous));
        previous = now;
    }
    ASSERT_GE(upCrossings.size(), 3u);
    double period = (upCrossings.back() - upCrossings.front()) / double(upCrossings.size() - 1);
    double inertiaAtPivot = (0.01 + 1.0) / 12 + 0.25;
    double expected = 2 * std::numbers::pi * std::sqrt(inertiaAtPivot / (9.8 * 0.5));
    EXPECT_NEAR(period, expected, 0.01 * expected); // within 1 %
    // The axis holds the rod's top at the origin.
    EXPECT_NEAR(length(p.hinge->frame(0).origin), 0, 1e-3);
}

TEST(OdeHinge, ALoadedHingeStaysAtAStiffStop)
{
    // The stops hold in the kit's angle, also when the present pose was
    // declared to be at another angle.
    for (float declared : {0.0f, 0.1f, -0.15f}) {
        for (float push : {20.0f, -20.0f}) {
            SCOPED_TRACE(testing::Message() << "declared " << declared << ", push " << push);
            Pendulum p;
            p.hinge->setLimitPosition(declared);
            p.hinge->setStops(-0.2f, 0.3f);
            p.hinge->setBoundsOn(true);
            p.hinge->setLimitActive(true);
            p.hinge->setStiffness(kLargestFloat);
            p.hinge->setDamping(0);
            for (int i = 0; i < 240; ++i) {
                p.rod->addTorque({0, push, 0});
                p.run(1);
            }
            float angle = p.hinge->angle();
            // tolerance 0.02 rad
            EXPECT_TRUE(std::fabs(angle - 0.3f) < 0.02f || std::fabs(angle + 0.2f) < 0.02f) << angle;
            EXPECT_NEAR(length(p.rod->angularVelocity()), 0, 0.05f);
        }
    }
}

TEST(OdeHinge, TheLimitPositionSetsTheAngleAndAReSetAxisKeepsItContinuous)
{
    Pendulum p;
    p.hinge->setLimitPosition(0.3f);
    EXPECT_NEAR(p.hinge->angle(), 0.3f, 1e-6);
    p.rod->setAngularVelocity({0, 1, 0});
    p.rod->setLinearVelocity({-0.5f, 0, 0});
    p.run(30);
    float before = p.hinge->angle();
    EXPECT_GT(std::fabs(before - 0.3f), 0.05f); // it has moved
    // Re-set the first body's frame where it is now, as a rebinding does.
    p.hinge->setFrame(0, p.hinge->frame(0));
    EXPECT_NEAR(p.hinge->angle(), before, 1e-5);
    p.hinge->resetMeasuredState();
    EXPECT_NEAR(p.hinge->angle(), 0, 1e-6);
}

TEST(OdeHinge, TheMotorDrivesTheAngleRate)
{
    Pendulum p;
    p.world->setGravity({0, 0, 0});
    p.hinge->setMotor(1.5f, 100);
    p.run(60);
    EXPECT_NEAR(p.hinge->angleRate(), 1.5f, 1e-3);
    p.hinge->setMotor(1.5f, 0); // off
    p.rod->setAngularVelocity({0, 0, 0});
    p.rod->setLinearVelocity({0, 0, 0});
    p.run(10);
    EXPECT_NEAR(p.hinge->angleRate(), 0, 1e-3);
}

TEST(OdeHinge, TheForceOnTheFirstBodyHoldsItUp)
{
    Pendulum p;
    EXPECT_EQ(p.hinge->lastForce(), Vec3{}); // before any step
    p.run(10);
    EXPECT_NEAR(p.hinge->lastForce().z, 9.8f, 0.01f);
    p.hinge->disable();
    p.run(1);
    EXPECT_EQ(p.hinge->lastForce(), Vec3{});
}

// The force is the last step's, so switching the hinge between steps
// changes nothing until the next one.
TEST(OdeHinge, TheForceFollowsTheSwitchAsTheLastStepLeftIt)
{
    Pendulum p;
    p.run(10);
    const Vec3 held = p.hinge->lastForce();
    ASSERT_NEAR(held.z, 9.8f, 0.01f);

    p.hinge->disable();
    EXPECT_EQ(p.hinge->lastForce(), held) << "off after a step it held in";
    p.hinge->enable();
    p.hinge->disable();
    EXPECT_EQ(p.hinge->lastForce(), held) << "switched twice after that step";

    p.run(1);
    EXPECT_EQ(p.hinge->lastForce(), Vec3{}) << "a step taken while off";
    p.hinge->enable();
    EXPECT_EQ(p.hinge->lastForce(), Vec3{}) << "on again after a step taken while off";

    p.run(1);
    EXPECT_GT(length(p.hinge->lastForce()), 1.0f) << "a step taken while on";
}

// The runtime joints re-bind to the world because of this.
TEST(OdeHinge, ADisabledBodyJoinedToAnEnabledOneIsEnabledByTheStep)
{
    Pendulum p;
    RigidBody* upper = p.world->createBody();
    upper->setPosition({0, 0, 0.5f});
    upper->disable();
    p.hinge->setBodies(p.rod, upper);
    p.hinge->setFrame(0, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    p.run(1);
    EXPECT_TRUE(upper->isEnabled());
    EXPECT_LT(upper->position().z, 0.5f); // and falls with the rod
}

TEST(OdeHinge, ASoftStopActsAsItsSpringWhateverTheStep)
{
    Pendulum p;
    p.world->setGravity({0, 0, 0});
    p.hinge->setStops(-0.2f, 0.2f);
    p.hinge->setBoundsOn(true);
    p.hinge->setLimitActive(true);
    p.hinge->setStiffness(50);
    p.hinge->setDamping(5);
    p.rod->setAngularDamping(2);
    // A torque of 5 against a spring of 50 settles 0.1 past the stop.
    for (float step : {1.0f / 60, 1.0f / 240}) {
        SCOPED_TRACE(step);
        int steps = int(3 / step);
        for (int i = 0; i < steps; ++i) {
            p.rod->addTorque({0, 5, 0});
            p.world->step(step);
        }
        EXPECT_NEAR(std::fabs(p.hinge->angle()), 0.3f, 0.02f); // tolerance 0.02 rad
    }
}
