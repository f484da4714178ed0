#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/detail/OdeBackend.h"
#include "platform/physics/RigidBody.h"

#include "platform/physics/tests/MessageCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace platform::physics;

namespace {

constexpr float kWorldStep = 1.0f / 120;

} // namespace

// Every ODE test runs on the default backend, whatever an earlier test left.
class OdeWorld : public ::testing::Test {
protected:
    OdeWorld() { installBackend(nullptr); }
};

TEST(OdeTranslation, RotationsAreTransposedBothWays)
{
    Matrix4 t;
    t.setRow(0, {0, 1, 0});
    t.setRow(1, {-1, 0, 0});
    t.setRow(2, {0, 0, 1});
    t.setRow(3, {7, 8, 9});
    double R[12];
    toOdeRotation(t.m, R);
    // ODE's column j is our row j: R[i][j] = row j, component i.
    EXPECT_EQ(R[0 * 4 + 0], 0);
    EXPECT_EQ(R[1 * 4 + 0], 1);
    EXPECT_EQ(R[0 * 4 + 1], -1);
    EXPECT_EQ(R[2 * 4 + 2], 1);
    double p[3] = {7, 8, 9};
    Matrix4 back;
    back.at(0, 3) = 5; // must be overwritten
    fromOde(R, p, back.m);
    EXPECT_EQ(back, t);
}

TEST(OdeTranslation, DampingScaleIsTheDecayOverOneStep)
{
    EXPECT_DOUBLE_EQ(odeDampingScale(2.0, 0.01), 1 - std::exp(-0.02));
    EXPECT_EQ(odeDampingScale(0, 0.01), 0);
    EXPECT_EQ(odeDampingScale(5, 0), 0);
}

TEST_F(OdeWorld, BodiesFallWithGravityAndReportTheirAcceleration)
{
    DynamicsWorld world;
    world.setGravity({0, -9.8f, 0});
    RigidBody* body = world.createBody();
    const Matrix4* address = &body->transform();
    for (int i = 0; i < 120; ++i)
        world.step(kWorldStep);
    EXPECT_NEAR(body->linearVelocity().y, -9.8f, 1e-3);
    EXPECT_NEAR(body->linearAcceleration().y, -9.8f, 1e-3);
    // Semi-implicit Euler over n steps of length h: y = -g h^2 n(n+1)/2
    EXPECT_NEAR(body->position().y, -9.8 * kWorldStep * kWorldStep * 120 * 121 / 2, 1e-3);
    EXPECT_EQ(&body->transform(), address);
}

TEST_F(OdeWorld, AnImpulseChangesTheVelocityByImpulseOverMass)
{
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    body->setMass(4);
    body->setInertia({1, 1, 1});
    body->addImpulse({2, 0, -6});
    world.step(kWorldStep);
    EXPECT_NEAR(body->linearVelocity().x, 0.5f, 1e-5);
    EXPECT_NEAR(body->linearVelocity().z, -1.5f, 1e-5);
    EXPECT_NEAR(body->lastForce().x, 2 / kWorldStep, 1e-2);
    // Used once.
    world.step(kWorldStep);
    EXPECT_NEAR(body->linearVelocity().x, 0.5f, 1e-5);
}

TEST_F(OdeWorld, AnImpulseAtAPointAlsoTurnsTheBody)
{
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    body->setMass(2);
    body->setInertiaOptions(true, false);
    body->setInertia({0.5f, 0.5f, 0.5f});
    body->addImpulseAtPoint({0, 1, 0}, {1, 0, 0});
    world.step(kWorldStep);
    EXPECT_NEAR(body->linearVelocity().y, 0.5f, 1e-5);
    EXPECT_NEAR(body->angularVelocity().z, 2.0f, 1e-4); // (1,0,0)x(0,1,0) / 0.5
}

TEST_F(OdeWorld, DampingCoefficientDecaysVelocityPerSecond)
{
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    body->setLinearDamping(2.0f);
    body->setLinearVelocity({1, 0, 0});
    for (int i = 0; i < 60; ++i)
        world.step(kWorldStep);
    EXPECT_NEAR(body->linearVelocity().x, std::exp(-2.0 * 0.5), 1e-4);
    EXPECT_EQ(body->linearDamping(), 2.0f);
}

TEST_F(OdeWorld, InertiaOptionsChooseMeanOrFullTensor)
{
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        DynamicsWorld world;
        RigidBody* body = world.createBody();
        body->setMass(1);
        body->setInertia({1, 2, 3});
        body->setInertiaOptions(full, full);
        body->addTorque({1, 0, 0});
        world.step(kWorldStep);
        float expected = full ? 1.0f : 0.5f; // torque over 1, or over the mean 2
        EXPECT_NEAR(body->angularAcceleration().x, expected, 1e-3);
    }
}

TEST_F(OdeWorld, ImmovableBodiesAreKinematicUntilGivenAFiniteMass)
{
    DynamicsWorld world;
    world.setGravity({0, -9.8f, 0});
    RigidBody* body = world.createBody();
    body->makeImmovable();
    body->setLinearVelocity({1, 0, 0});
    body->addForce({0, 1000, 0});
    for (int i = 0; i < 12; ++i)
        world.step(kWorldStep);
    EXPECT_EQ(body->mass(), kLargestFloat);
    EXPECT_NEAR(body->linearVelocity().y, 0, 1e-6);
    EXPECT_NEAR(body->position().x, 0.1f, 1e-5); // still carried by its velocity
    body->setMass(1);
    world.step(kWorldStep);
    EXPECT_NEAR(body->linearVelocity().y, -9.8f * kWorldStep, 1e-5);
}

TEST_F(OdeWorld, SettingARotationReadsBackOdesNormalisedPose)
{
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    body->setRotation({0, 1, 0, -1, 0, 0, 0, 0, 1});
    EXPECT_NEAR(body->transform().at(0, 1), 1, 1e-6);
    EXPECT_NEAR(body->transform().at(1, 0), -1, 1e-6);
    body->setAngularVelocity({0, 0, 1});
    world.step(kWorldStep);
    // turning about +z by one step of 1 rad/s: the x axis leans towards +y... from (0,1,0) towards (-1,0,0)
    EXPECT_NEAR(body->transform().at(0, 0), -std::sin(kWorldStep), 1e-4);
    Matrix4 t;
    t.setRow(3, {1, 2, 3});
    body->setTransform(t);
    EXPECT_EQ(body->transform(), t);
}

TEST_F(OdeWorld, DisabledBodiesStayPut)
{
    DynamicsWorld world;
    world.setGravity({0, -9.8f, 0});
    RigidBody* body = world.createBody();
    body->disable();
    body->addForce({5, 0, 0});
    world.step(kWorldStep);
    EXPECT_EQ(body->position(), Vec3{});
    EXPECT_FALSE(body->isEnabled());
    body->enable();
    world.step(kWorldStep);
    // The force given while disabled was dropped with the step.
    EXPECT_NEAR(body->linearVelocity().x, 0, 1e-6);
    EXPECT_LT(body->position().y, 0);
}

TEST_F(OdeWorld, EveryChangeOfAPoseCountsAndReachesItsCopiesAndNothingElseDoes)
{
    MessageCapture messages;
    DynamicsWorld world;
    world.setGravity({0, -9.8f, 0});
    RigidBody* body = world.createBody();
    // Each change of the pose, through the body or by a step, moves the
    // count on; a refused pose and a change of anything else leave it.
    struct Change {
        const char* what;
        void (*apply)(DynamicsWorld& world, RigidBody& body);
        bool counts;
    };
    const Change changes[] = {
        {"transform",
         [](DynamicsWorld&, RigidBody& b) {
             Matrix4 t;
             t.setRow(3, {1, 2, 3});
             b.setTransform(t);
         },
         true},
        {"position", [](DynamicsWorld&, RigidBody& b) { b.setPosition({4, 5, 6}); }, true},
        {"rotation", [](DynamicsWorld&, RigidBody& b) { b.setRotation({0, 1, 0, -1, 0, 0, 0, 0, 1}); }, true},
        {"step", [](DynamicsWorld& w, RigidBody&) { w.step(kWorldStep); }, true},
        {"refused position", [](DynamicsWorld&, RigidBody& b) { b.setPosition({NAN, 0, 0}); }, false},
        {"velocity", [](DynamicsWorld&, RigidBody& b) { b.setLinearVelocity({1, 0, 0}); }, false},
    };
    // The body keeps its pose in a matrix outside the kit and copies it
    // into a second place at once and after each change; given null, it
    // keeps the pose itself again and leaves the copy alone.
    Matrix4 pose;
    pose.setRow(3, {-5, -5, -5});
    float copy[16] = {};
    body->setPosition({1, 1, 1});
    body->keepPoseIn(&pose, copy);
    EXPECT_EQ(&body->transform(), &pose);
    EXPECT_EQ(pose.position(), (Vec3{1, 1, 1}));
    const auto copyHoldsThePose = [&] { return std::memcmp(copy, pose.m, sizeof(copy)) == 0; };
    EXPECT_TRUE(copyHoldsThePose());
    for (const Change& change : changes) {
        const std::uint64_t before = body->poseVersion();
        const Matrix4 held = pose;
        copy[0] = -1.0f;
        change.apply(world, *body);
        EXPECT_EQ(change.counts, body->poseVersion() != before) << change.what;
        EXPECT_EQ(change.counts, copyHoldsThePose()) << change.what;
        if (!change.counts) {
            EXPECT_EQ(pose, held) << change.what;
        }
    }
    const Matrix4 left = pose;
    body->keepPoseIn(nullptr, nullptr);
    EXPECT_NE(&body->transform(), &pose);
    EXPECT_EQ(body->transform(), left);
    copy[0] = -1.0f;
    body->setPosition({7, 8, 9});
    EXPECT_EQ(-1.0f, copy[0]);
    EXPECT_EQ(pose, left);
    EXPECT_EQ(body->position(), (Vec3{7, 8, 9}));
}
