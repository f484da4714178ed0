/*
 * Checks the twist-and-swing joint, first as recorded calls and then in simulation. The recording
 * tests cover default values and show how each setter's arguments are logged and read back. Most
 * simulated tests build a Shoulder, change masks, limits or drives on its joint, push the body
 * with a torque for a number of steps, and then measure swing, twist or position. Masks choose
 * which degrees are fixed or limited, while the angles, radii and spring values only take effect
 * through the masks and drive modes that use them.
 */
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TwistSwingJoint.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

#include "platform/physics/tests/MessageCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace platform::physics;
using ::testing::ElementsAreArray;
using TS = TwistSwingJoint;
using A = TS::LimitAngle;
using L = TS::LimitAxis;
using D = TS::DriveAxis;

namespace {

// 120 steps make one second, so a push of 240 steps lasts two.
constexpr float kTwistSwingStep = 1.0f / 120;

} // namespace

TEST(RecordingTwistSwing, NewJointsStartWithTheKitValues)
{
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    TS* ts = world.createTwistSwing();
    // The Shoulder tests lean on this default: several never set the fixed mask and still expect
    // the joint to hold the body at the origin.
    EXPECT_EQ(ts->fixedMask(), 0x700u);
    EXPECT_EQ(ts->hardLimitMask(), 0u);
    EXPECT_EQ(ts->softLimitMask(), 0u);
    EXPECT_EQ(ts->hardRadius(), 1.0f);
    EXPECT_EQ(ts->softRadius(), 1.0f);
    for (A a : {A::HardTwist, A::HardSwing1, A::HardSwing2, A::SoftTwist, A::SoftSwing1, A::SoftSwing2}) {
        // What is kept is the cosine of half the limit: a limit of pi / 4 is stored as cos(pi /
        // 8). The angle getter has to undo this, hence the tolerance on the next check.
        EXPECT_FLOAT_EQ(ts->limitAngleCosine(a), std::cos(std::numbers::pi_v<float> / 8));
        EXPECT_NEAR(ts->limitAngle(a), std::numbers::pi / 4, 1e-6);
    }
    for (L l : {L::Radial, L::Twist, L::Swing}) {
        EXPECT_EQ(ts->softStiffness(l), kLargestFloat);
        EXPECT_EQ(ts->softDamping(l), kLargestFloat);
    }
    for (D d : {D::Linear, D::Twist, D::Swing}) {
        EXPECT_EQ(ts->driveStiffness(d), kLargestFloat);
        EXPECT_EQ(ts->driveDamping(d), kLargestFloat);
        EXPECT_EQ(ts->driveForceLimit(d), kLargestFloat);
    }
    EXPECT_EQ(ts->linearDriveMode(), 0);
    EXPECT_EQ(ts->angularDriveMode(), 0);
    EXPECT_EQ(ts->desiredPosition(), Vec3{});
    EXPECT_EQ(ts->desiredVelocity(), Vec3{});
    // Four zeros, which is not a unit quaternion and so describes no rotation.
    EXPECT_EQ(ts->desiredOrientation(), (Quat{0, 0, 0, 0}));
    EXPECT_EQ(ts->desiredAngularVelocity(), Vec3{});
    // Reading the values must not have logged anything, since creation is still the last call.
    EXPECT_EQ(rec->calls().back().args, std::vector<double>{2}); // the twist-and-swing kind
}

TEST(RecordingTwistSwing, OperationsKeepTheValuesHandedIn)
{
    struct Case {
        const char* name;
        std::function<void(TS&)> act;
        Op op;
        std::vector<double> args;
        std::function<void(const TS&)> check;
    };
    // Half of the 1.0 rad that the limit cases set.
    const float c05 = std::cos(0.5f);
    // Where a setter takes an axis or a limit, its number is logged first: SoftSwing2 at 1.0 rad
    // gives {5, cos(0.5)}. As the cosine is the same for -0.5 and 0.5, a limit of -1.0 reads back
    // as 1.0. The desired orientation keeps its sign, although -1 and 1 in the scalar part mean
    // the same rotation.
    const Case cases[] = {
        {"fixed", [](TS& t) { t.setFixedMask(0x707); }, Op::TsFixedMask, {0x707},
         [](const TS& t) { EXPECT_EQ(t.fixedMask(), 0x707u); }},
        {"hard mask", [](TS& t) { t.setHardLimitMask(0x6); }, Op::TsHardLimitMask, {6},
         [](const TS& t) { EXPECT_EQ(t.hardLimitMask(), 6u); }},
        {"soft mask", [](TS& t) { t.setSoftLimitMask(0x701); }, Op::TsSoftLimitMask, {0x701},
         [](const TS& t) { EXPECT_EQ(t.softLimitMask(), 0x701u); }},
        {"hard radius", [](TS& t) { t.setHardRadius(0.25f); }, Op::TsHardRadius, {0.25},
         [](const TS& t) { EXPECT_EQ(t.hardRadius(), 0.25f); }},
        {"soft radius", [](TS& t) { t.setSoftRadius(0.125f); }, Op::TsSoftRadius, {0.125},
         [](const TS& t) { EXPECT_EQ(t.softRadius(), 0.125f); }},
        {"hard twist as cosine", [](TS& t) { t.setLimitAngle(A::HardTwist, 1.0f); }, Op::TsLimitAngle,
         {0, c05},
         [&](const TS& t) {
             EXPECT_EQ(t.limitAngleCosine(A::HardTwist), c05);
             EXPECT_NEAR(t.limitAngle(A::HardTwist), 1.0f, 1e-6);
         }},
        {"soft swing 2 as cosine", [](TS& t) { t.setLimitAngle(A::SoftSwing2, 1.0f); }, Op::TsLimitAngle,
         {5, c05}, [&](const TS& t) { EXPECT_NEAR(t.limitAngle(A::SoftSwing2), 1.0f, 1e-6); }},
        {"negative angle reads back its size", [](TS& t) { t.setLimitAngle(A::HardSwing1, -1.0f); },
         Op::TsLimitAngle, {1, c05}, [](const TS& t) { EXPECT_NEAR(t.limitAngle(A::HardSwing1), 1.0f, 1e-6); }},
        {"soft stiffness", [](TS& t) { t.setSoftStiffness(L::Twist, 0.00001f); }, Op::TsSoftStiffness,
         {1, 0.00001f}, [](const TS& t) { EXPECT_EQ(t.softStiffness(L::Twist), 0.00001f); }},
        {"soft damping", [](TS& t) { t.setSoftDamping(L::Radial, 3); }, Op::TsSoftDamping, {0, 3},
         [](const TS& t) { EXPECT_EQ(t.softDamping(L::Radial), 3.0f); }},
        {"linear mode", [](TS& t) { t.setLinearDriveMode(3); }, Op::TsLinearDriveMode, {3},
         [](const TS& t) { EXPECT_EQ(t.linearDriveMode(), 3); }},
        {"angular mode", [](TS& t) { t.setAngularDriveMode(1); }, Op::TsAngularDriveMode, {1},
         [](const TS& t) { EXPECT_EQ(t.angularDriveMode(), 1); }},
        {"drive stiffness", [](TS& t) { t.setDriveStiffness(D::Swing, 50); }, Op::TsDriveStiffness, {2, 50},
         [](const TS& t) { EXPECT_EQ(t.driveStiffness(D::Swing), 50.0f); }},
        {"drive damping", [](TS& t) { t.setDriveDamping(D::Twist, 5); }, Op::TsDriveDamping, {1, 5},
         [](const TS& t) { EXPECT_EQ(t.driveDamping(D::Twist), 5.0f); }},
        {"drive force limit", [](TS& t) { t.setDriveForceLimit(D::Linear, 80); }, Op::TsDriveForceLimit, {0, 80},
         [](const TS& t) { EXPECT_EQ(t.driveForceLimit(D::Linear), 80.0f); }},
        {"desired position", [](TS& t) { t.setDesiredPosition({0.1f, 0, 0}); }, Op::TsDesiredPosition,
         {0.1f, 0, 0}, [](const TS& t) { EXPECT_EQ(t.desiredPosition(), (Vec3{0.1f, 0, 0})); }},
        {"desired velocity", [](TS& t) { t.setDesiredVelocity({0, 2, 0}); }, Op::TsDesiredVelocity, {0, 2, 0},
         [](const TS& t) { EXPECT_EQ(t.desiredVelocity(), (Vec3{0, 2, 0})); }},
        {"desired orientation", [](TS& t) { t.setDesiredOrientation({-1, 0, 0, 0}); }, Op::TsDesiredOrientation,
         {-1, 0, 0, 0}, [](const TS& t) { EXPECT_EQ(t.desiredOrientation(), (Quat{-1, 0, 0, 0})); }},
        {"desired angular velocity", [](TS& t) { t.setDesiredAngularVelocity({0, 0, 3}); },
         Op::TsDesiredAngularVelocity, {0, 0, 3},
         [](const TS& t) { EXPECT_EQ(t.desiredAngularVelocity(), (Vec3{0, 0, 3})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRecordingBackend rec;
        DynamicsWorld world;
        TS* ts = world.createTwistSwing();
        c.act(*ts);
        EXPECT_EQ(rec->calls().back().op, c.op);
        EXPECT_THAT(rec->calls().back().args, ElementsAreArray(c.args));
        c.check(*ts);
    }
}

namespace {

// A small box held at the origin by a twist-and-swing joint to the world,
// both frames along the world axes; no gravity.
struct Shoulder {
    Shoulder()
    {
        installBackend(nullptr);
        // Built in the constructor's body so that the backend is installed first; a plain
        // DynamicsWorld member would already have been constructed by then.
        world = std::make_unique<DynamicsWorld>();
        body = world->createBody();
        body->setMass(1);
        body->setInertiaOptions(true, true);
        body->setBoxInertia(1, 0.2f, 0.2f, 0.2f);
        joint = world->createTwistSwing();
        // The null second body stands for the world, so the joint ties the body to a fixed place.
        joint->setBodies(body, nullptr);
        joint->setFrame(0, {});
        joint->setFrame(1, {});
        joint->enable();
    }

    // The torque is added again before every step because a step empties the accumulators. With a
    // zero torque this just lets time pass.
    void push(Vec3 torque, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            body->addTorque(torque);
            world->step(kTwistSwingStep);
        }
    }

    // How far the twist axis has left the world x axis.
    float swing() const { return std::acos(std::clamp(body->transform().at(0, 0), -1.0f, 1.0f)); }
    float twistAboutX() const
    {
        Vec3 y = body->transform().row(1);
        // A turn by a about x takes the y axis to (0, cos a, sin a), so atan2 gives back a with
        // its sign. A pure swing about z leaves y.z at 0 and, while it is under a quarter turn,
        // reads as no twist.
        return std::atan2(y.z, y.y);
    }

    // The world owns the body and the joint, so the two raw pointers below are valid only as long
    // as it lives.
    std::unique_ptr<DynamicsWorld> world;
    RigidBody* body;
    TS* joint;
};

} // namespace

TEST(OdeTwistSwing, KeepsItsHardConeUnderAPushingTorque)
{
    // About z, about -y and in between. The last has length 1.4 * sqrt(2), about 1.98, so the
    // three pushes are nearly equal in strength.
    for (Vec3 torque : {Vec3{0, 0, 2}, Vec3{0, -2, 0}, Vec3{0, 1.4f, 1.4f}}) {
        SCOPED_TRACE(testing::Message() << torque.x << " " << torque.y << " " << torque.z);
        Shoulder s;
        s.joint->setHardLimitMask(TS::kSwings);
        s.joint->setLimitAngle(A::HardSwing1, 0.5f);
        // Equal limits for both swings make the cone round, so the slanting push must stop at 0.5
        // as well.
        s.joint->setLimitAngle(A::HardSwing2, 0.5f);
        s.push(torque, 240);
        EXPECT_NEAR(s.swing(), 0.5f, 0.03f); // tolerance 0.03 rad
        EXPECT_NEAR(length(s.body->position()), 0, 1e-3); // the ball holds
    }
    Shoulder free; // without the limit the same push turns it much further
    // The largest swing on the way is kept because swing() only covers 0 to pi: a body that turns
    // right round comes back to small values, and the last reading alone could miss it.
    float furthest = 0;
    for (int i = 0; i < 240; ++i) {
        free.push({0, 0, 2}, 1);
        furthest = std::max(furthest, free.swing());
    }
    EXPECT_GT(furthest, 1.0f);
}

TEST(OdeTwistSwing, KeepsItsHardTwistLimit)
{
    Shoulder s;
    // Only the twist is limited, and the push is about x alone, so the body should turn to the
    // limit and rest there.
    s.joint->setHardLimitMask(TS::kTwist);
    s.joint->setLimitAngle(A::HardTwist, 0.3f);
    s.push({1, 0, 0}, 240);
    EXPECT_NEAR(std::fabs(s.twistAboutX()), 0.3f, 0.03f);
}

TEST(OdeTwistSwing, APositionDriveTurnsItTowardsItsTarget)
{
    Shoulder s;
    // Quaternions use half the angle, so a turn of 0.6 rad needs the cosine and sine of 0.3.
    const float half = 0.6f / 2; // 0.6 rad about z
    s.joint->setDesiredOrientation({std::cos(half), 0, 0, std::sin(half)});
    s.joint->setAngularDriveMode(TS::kDrivePosition);
    s.joint->setDriveStiffness(D::Swing, 20);
    s.joint->setDriveDamping(D::Swing, 1);
    s.joint->setDriveStiffness(D::Twist, 20);
    s.joint->setDriveDamping(D::Twist, 1);
    s.joint->setDriveForceLimit(D::Swing, 100);
    // One step is enough to see the direction. A drive with the wrong sign fails here, apart from
    // any question of where it settles.
    s.world->step(kTwistSwingStep);
    EXPECT_GT(s.body->angularVelocity().z, 0); // moving the right way
    s.push({}, 360);
    // Row 0 is the body's x axis, which a turn by a about z takes to (cos a, sin a, 0), so atan2
    // below gives the angle reached.
    Vec3 x = s.body->transform().row(0);
    EXPECT_NEAR(std::atan2(x.y, x.x), 0.6f, 0.02f); // tolerance 0.02 rad
    EXPECT_NEAR(s.twistAboutX(), 0, 0.02f);
}

TEST(OdeTwistSwing, FixedDegreesHoldTheirPose)
{
    Shoulder s;
    s.joint->setFixedMask(TS::kAll);
    // The torque has a part about each axis, so twist and both swings are all pushed.
    s.push({1, 2, 3}, 120);
    EXPECT_LT(s.swing(), 0.01f);
    EXPECT_NEAR(s.twistAboutX(), 0, 0.01f);
}

TEST(OdeTwistSwing, FreeLinearDegreesKeepWithinTheHardRadius)
{
    Shoulder s;
    s.world->setGravity({0, 0, -9.8f});
    // The linear degrees must be freed first: while they are fixed the body stays at the origin
    // and the radius is never reached.
    s.joint->setFixedMask(0);
    s.joint->setHardLimitMask(TS::kLinear);
    s.joint->setHardRadius(0.2f);
    for (int i = 0; i < 240; ++i)
        s.world->step(kTwistSwingStep);
    EXPECT_NEAR(length(s.body->position()), 0.2f, 0.02f);
    s.joint->setHardLimitMask(0);
    for (int i = 0; i < 60; ++i)
        s.world->step(kTwistSwingStep);
    // Half a second of falling adds 9.8 * 0.25 / 2, about 1.2, to the 0.2 it hung at, well past
    // the bound.
    EXPECT_GT(length(s.body->position()), 0.5f); // free to fall once the limit is off
}

// The ball holds the origin while the linear degrees are fixed, the linear
// rows while they are not: whatever was switched between the steps.
TEST(OdeTwistSwing, TheFixedLinearDegreesHoldAfterEverySwitch)
{
    Shoulder s;
    s.world->setGravity({0, 0, -9.8f});
    // Lets half a second pass, then asks for place and force together. The force must equal the
    // weight, 1 * 9.8, which shows that the joint is carrying the body and not merely slow to let
    // it go.
    auto hangs = [&](const char* after) {
        for (int i = 0; i < 60; ++i)
            s.world->step(kTwistSwingStep);
        EXPECT_NEAR(length(s.body->position()), 0, 0.01f) << after;
        EXPECT_NEAR(s.joint->lastForce().z, 9.8f, 0.1f) << after;
    };
    // Nothing has been switched yet, so this covers the joint as created.
    hangs("made fixed");
    s.joint->setFixedMask(0);
    s.joint->setHardLimitMask(TS::kLinear);
    s.joint->setHardRadius(0.2f);
    for (int i = 0; i < 240; ++i)
        s.world->step(kTwistSwingStep);
    EXPECT_NEAR(length(s.body->position()), 0.2f, 0.02f) << "freed within the radius";
    s.joint->setFixedMask(TS::kAll);
    // Two seconds for the joint to pull the body back over the 0.2 it had dropped, before the
    // checks in hangs.
    for (int i = 0; i < 240; ++i)
        s.world->step(kTwistSwingStep);
    hangs("fixed again");
    // The fixed mask is not set again, so it has to survive being switched off and on.
    s.joint->disable();
    s.joint->enable();
    hangs("switched off and on");
}

TEST(OdeTwistSwing, HoldsTheOriginsOfTwoBodiesTogether)
{
    installBackend(nullptr);
    DynamicsWorld world;
    world.setGravity({0, -9.8f, 0});
    RigidBody* parent = world.createBody();
    parent->setPosition({-0.6f, 0, 1});
    RigidBody* child = world.createBody();
    child->setMass(0.3f);
    child->setBoxInertia(0.3f, 0.12f, 0.06f, 0.04f);
    child->setPosition({-0.8f, 0, 1});
    TS* joint = world.createTwistSwing();
    joint->setBodies(child, parent);
    // One frame in world coordinates serves both ends, halfway between the bodies at -0.6 and -0.8
    // along x. The bodies are already in place, so the two origins start out together.
    ConstraintFrame frame{{-0.7f, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    joint->setFrame(0, frame);
    joint->setFrame(1, frame);
    joint->enable();
    // The spin pulls at the joint, which is 0.1 away from the parent's position; in plain falling
    // side by side the joint would have nothing to do.
    parent->setAngularVelocity({0, 0, 1});
    for (int i = 0; i < 120; ++i)
        world.step(kTwistSwingStep);
    // tolerance 1 mm: the two falling bodies stay joined at the frames' origins
    EXPECT_NEAR(length(joint->frame(0).origin - joint->frame(1).origin), 0, 1e-3);
    // After one second of falling the speed is 9.8. The tolerance leaves room for the part of the
    // spin that the child picks up.
    EXPECT_NEAR(child->linearVelocity().y, -9.8f, 0.2f);
}

TEST(OdeTwistSwing, ASoftConeGivesLikeASpringAndAHardOneDoesNot)
{
    struct Case {
        const char* name;
        std::uint32_t softMask, hardMask;
        float expected;
    };
    // A torque of 1 against a limit of 0.3: a spring of 10 settles 0.1 past it.
    const Case cases[] = {{"soft", TS::kSwings, 0, 0.4f}, {"hard", 0, TS::kSwings, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shoulder s;
        s.joint->setSoftLimitMask(c.softMask);
        s.joint->setHardLimitMask(c.hardMask);
        // Both soft and hard angles get the same limit, and so do the spring values below, so the
        // two cases differ only in their masks.
        for (A a : {A::SoftSwing1, A::SoftSwing2, A::HardSwing1, A::HardSwing2})
            s.joint->setLimitAngle(a, 0.3f);
        s.joint->setSoftStiffness(L::Swing, 10);
        s.joint->setSoftDamping(L::Swing, 1);
        s.body->setLinearDamping(1);
        // Damping takes the swinging out of the motion, since only the pose after the last of 480
        // steps is checked.
        s.body->setAngularDamping(1);
        s.push({0, 0, 1}, 480);
        EXPECT_NEAR(s.swing(), c.expected, 0.03f); // tolerance 0.03 rad
    }
}

TEST(OdeTwistSwing, LinearAndVelocityDrives)
{
    {
        Shoulder s;
        s.joint->setFixedMask(0);
        s.joint->setLinearDriveMode(TS::kDrivePosition);
        s.joint->setDriveStiffness(D::Linear, 100);
        // For a mass of 1 and a stiffness of 100, 2 * sqrt(100) = 20 is critical damping: the body
        // closes in without overshooting.
        s.joint->setDriveDamping(D::Linear, 20);
        s.joint->setDesiredPosition({0.1f, 0, 0}); // second origin minus first
        s.push({}, 240);
        // The world's end is at 0, so 0 - x = 0.1 puts the body at x = -0.1.
        EXPECT_NEAR(s.body->position().x, -0.1f, 0.005f); // tolerance 5 mm
        EXPECT_NEAR(s.body->position().y, 0, 0.005f);
    }
    {
        Shoulder s;
        s.joint->setAngularDriveMode(TS::kDriveVelocity);
        // In velocity mode the damping is what pulls the speed to its target; the stiffness is
        // left at its default.
        s.joint->setDriveDamping(D::Twist, 50);
        s.joint->setDriveDamping(D::Swing, 50);
        s.joint->setDesiredAngularVelocity({0, 0, 1});
        s.push({}, 30);
        // The sign is that of the first body's own velocity, unlike the desired position above,
        // which comes out negative on the body.
        EXPECT_NEAR(s.body->angularVelocity().z, 1, 0.05f);
        EXPECT_NEAR(s.body->angularVelocity().x, 0, 0.05f);
    }
}

TEST(OdeTwistSwing, ASwingRowWithoutAUsableAxisStaysIdle)
{
    // A swing too small to give a direction leaves the cone's rows without a
    // length; a swing limit of zero divides the swing by zero. Either way the
    // row must not reach the solver, while the joint's other rows still act.
    struct Case {
        const char* name;
        float swing;
        std::uint32_t hardMask;
        float swingLimit;
    };
    // The first case starts 0.2 rad out with a cone of zero width. In the second the sine is about
    // 1e-23, whose square of 1e-46 is below the smallest float and becomes 0, so a length taken
    // from squares is 0 too. That case sets no hard mask, as the tiny swing alone is what matters.
    const Case cases[] = {
        {"a swing limit of zero", 0.2f, TS::kSwings, 0.0f},
        {"a swing too small for a direction", 1e-23f, 0, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture messages;
        Shoulder s;
        s.joint->setHardLimitMask(c.hardMask);
        s.joint->setLimitAngle(A::HardSwing1, c.swingLimit);
        s.joint->setLimitAngle(A::HardSwing2, c.swingLimit);
        const float sine = std::sin(c.swing), cosine = std::cos(c.swing);
        // Three rows for a turn about z by the starting swing; the body's position stays at the
        // origin.
        s.body->setRotation({cosine, sine, 0, -sine, cosine, 0, 0, 0, 1});
        // Gravity gives the joint's other rows a load, so the position check can tell whether they
        // still act.
        s.world->setGravity({0, 0, -9.8f});
        s.push({}, 60);
        // A single not-a-number in the solver would spread into the pose, so this finds a bad row
        // even when no message is raised.
        EXPECT_TRUE(isFinite(s.body->transform()));
        EXPECT_NEAR(length(s.body->position()), 0, 1e-3); // the ball still holds
        EXPECT_EQ(0, messages.count(MessageLevel::Fatal));
    }
}
