/*
 * Checks world and body operations against a recording backend, which logs calls and moves
 * nothing. The tests install a ScopedRecordingBackend before they build a DynamicsWorld, so
 * creation is logged and, as locals die in reverse order, so is destruction. A value handed to a
 * setter is then looked for twice: in the log, as an operation with its arguments, and in the
 * object's getter. Tests about refused input clear the log after setup and expect it to stay empty
 * while a MessageCapture counts the warnings.
 */
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

#include "platform/physics/tests/MessageCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>

using namespace platform::physics;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// One row of the table of body operations: act works on a fresh body, then the last call logged
// for that body must be op with exactly args, and check reads the result back. An act may make
// several calls, but only the last one is compared.
struct BodyCase {
    const char* name;
    std::function<void(RigidBody&)> act;
    Op op;
    std::vector<double> args;
    std::function<void(const RigidBody&)> check;
};

// Row 0 sends x to y, row 1 sends y to -x, and row 3 is the move. Only three numbers are set in a
// row; the fourth column 0, 0, 0, 1 that the transform case expects comes from the default
// Matrix4.
Matrix4 sampleTransform()
{
    Matrix4 t;
    // a quarter turn about z, then a move
    t.setRow(0, {0, 1, 0});
    t.setRow(1, {-1, 0, 0});
    t.setRow(2, {0, 0, 1});
    t.setRow(3, {1, 2, 3});
    return t;
}

} // namespace

TEST(RecordingWorld, KeepsWorldSettingsAndLogsInOrder)
{
    ScopedRecordingBackend rec;
    int memoryTable = 0;
    {
        DynamicsWorld world({40, 60, 0.5f, 2.0f, &memoryTable});
        world.setOption(0);
        world.setGravity({0, -9.8f, 0});
        world.step(1.0f / 120);
        world.clearAccumulators();

        EXPECT_EQ(world.settings().maxBodies, 40);
        EXPECT_EQ(world.settings().maxConstraints, 60);
        EXPECT_EQ(world.settings().unitLength, 0.5f);
        EXPECT_EQ(world.settings().unitMass, 2.0f);
        EXPECT_EQ(world.settings().memoryTable, &memoryTable);
        EXPECT_EQ(world.option(), 0);
        EXPECT_EQ(world.gravity(), (Vec3{0, -9.8f, 0}));
        EXPECT_EQ(world.lastTimeStep(), 1.0f / 120);

        // Read while the world is still alive, so the log holds five calls and not yet the
        // destruction.
        auto calls = rec->callsOf(world);
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_THAT(calls[0].args, ElementsAre(40, 60, 0.5, 2.0));
        EXPECT_THAT(calls[0].refs, ElementsAre(&memoryTable));
        // Floats are logged widened to double, so the expected value must start as the same float:
        // the double literal -9.8 would not be equal.
        EXPECT_THAT(calls[2].args, ElementsAre(0.0, -9.8f, 0.0));
        EXPECT_THAT(calls[3].args, ElementsAre(1.0f / 120));
    }
    EXPECT_THAT(rec->opNames(),
                ElementsAre("WorldCreate", "WorldOption", "WorldGravity", "WorldStep", "WorldClearAccumulators",
                            "WorldDestroy"));
}

TEST(RecordingWorld, BodyOperationsKeepTheValuesHandedIn)
{
    const Matrix4 t = sampleTransform();
    // Two forces (1, 2, 3) and (1, 0, 0) log (1, 0, 0) last while the body holds the sum (2, 2,
    // 3). The inertia helpers log the plain inertia operation with the computed result: a sphere
    // of mass 10 and radius 0.5 gives 0.4 * 10 * 0.25 = 1, and a box of mass 12 with sides 1, 2, 3
    // gives 12 / 12 * (4 + 9, 1 + 9, 1 + 4) = (13, 10, 5).
    const BodyCase cases[] = {
        {"enable", [](RigidBody& b) { b.disable(); b.enable(); }, Op::BodyEnable, {},
         [](const RigidBody& b) { EXPECT_TRUE(b.isEnabled()); }},
        {"disable", [](RigidBody& b) { b.disable(); }, Op::BodyDisable, {},
         [](const RigidBody& b) { EXPECT_FALSE(b.isEnabled()); }},
        {"sort key", [](RigidBody& b) { b.setSortKey(17); }, Op::BodySortKey, {17},
         [](const RigidBody& b) { EXPECT_EQ(b.sortKey(), 17); }},
        {"transform", [&](RigidBody& b) { b.setTransform(t); }, Op::BodyTransform,
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
         [&](const RigidBody& b) { EXPECT_EQ(b.transform(), t); }},
        {"position", [](RigidBody& b) { b.setPosition({4, 5, 6}); }, Op::BodyPosition, {4, 5, 6},
         [](const RigidBody& b) {
             EXPECT_EQ(b.position(), (Vec3{4, 5, 6}));
             EXPECT_EQ(b.transform().row(0), (Vec3{1, 0, 0}));
         }},
        {"rotation", [](RigidBody& b) { b.setRotation({0, 0, -1, 0, 1, 0, 1, 0, 0}); }, Op::BodyRotation,
         {0, 0, -1, 0, 1, 0, 1, 0, 0},
         [](const RigidBody& b) {
             EXPECT_EQ(b.rotation(), (std::array<float, 9>{0, 0, -1, 0, 1, 0, 1, 0, 0}));
             EXPECT_EQ(b.transform().row(2), (Vec3{1, 0, 0}));
         }},
        {"linear velocity", [](RigidBody& b) { b.setLinearVelocity({1, -2, 3}); }, Op::BodyLinearVelocity,
         {1, -2, 3}, [](const RigidBody& b) { EXPECT_EQ(b.linearVelocity(), (Vec3{1, -2, 3})); }},
        {"angular velocity", [](RigidBody& b) { b.setAngularVelocity({0, 0, 2}); }, Op::BodyAngularVelocity,
         {0, 0, 2}, [](const RigidBody& b) { EXPECT_EQ(b.angularVelocity(), (Vec3{0, 0, 2})); }},
        {"linear damping", [](RigidBody& b) { b.setLinearDamping(0.25f); }, Op::BodyLinearDamping, {0.25},
         [](const RigidBody& b) { EXPECT_EQ(b.linearDamping(), 0.25f); }},
        {"angular damping", [](RigidBody& b) { b.setAngularDamping(3.5f); }, Op::BodyAngularDamping, {3.5},
         [](const RigidBody& b) { EXPECT_EQ(b.angularDamping(), 3.5f); }},
        {"mass", [](RigidBody& b) { b.setMass(4.18879f); }, Op::BodyMass, {4.18879f},
         [](const RigidBody& b) { EXPECT_EQ(b.mass(), 4.18879f); }},
        {"inertia", [](RigidBody& b) { b.setInertia({1, 2, 3}); }, Op::BodyInertia, {1, 2, 3},
         [](const RigidBody& b) { EXPECT_EQ(b.inertia(), (Vec3{1, 2, 3})); }},
        {"sphere inertia", [](RigidBody& b) { b.setSphereInertia(10, 0.5f); }, Op::BodyInertia, {1, 1, 1},
         [](const RigidBody& b) { EXPECT_EQ(b.inertia(), (Vec3{1, 1, 1})); }},
        {"box inertia", [](RigidBody& b) { b.setBoxInertia(12, 1, 2, 3); }, Op::BodyInertia, {13, 10, 5},
         [](const RigidBody& b) { EXPECT_EQ(b.inertia(), (Vec3{13, 10, 5})); }},
        {"inertia options", [](RigidBody& b) { b.setInertiaOptions(true, false); }, Op::BodyInertiaOptions,
         {1, 0},
         [](const RigidBody& b) {
             EXPECT_TRUE(b.nonSphericalInertia());
             EXPECT_FALSE(b.gyroscopic());
         }},
        {"immovable", [](RigidBody& b) { b.makeImmovable(); }, Op::BodyImmovable, {},
         [](const RigidBody& b) {
             EXPECT_TRUE(b.isImmovable());
             // The largest float means immovable in both directions: here it is read back as the
             // mass, and in the next case it is set as a mass and logs the immovable operation
             // without arguments.
             EXPECT_EQ(b.mass(), kLargestFloat);
         }},
        {"largest-float mass is immovable", [](RigidBody& b) { b.setMass(kLargestFloat); }, Op::BodyImmovable, {},
         [](const RigidBody& b) { EXPECT_TRUE(b.isImmovable()); }},
        {"finite mass makes movable again", [](RigidBody& b) { b.makeImmovable(); b.setMass(2); }, Op::BodyMass,
         {2},
         [](const RigidBody& b) {
             EXPECT_FALSE(b.isImmovable());
             EXPECT_EQ(b.mass(), 2.0f);
         }},
        {"force", [](RigidBody& b) { b.addForce({1, 2, 3}); b.addForce({1, 0, 0}); }, Op::BodyAddForce,
         {1, 0, 0}, [](const RigidBody& b) { EXPECT_EQ(b.accumulatedForce(), (Vec3{2, 2, 3})); }},
        {"torque", [](RigidBody& b) { b.addTorque({0, 5, 0}); }, Op::BodyAddTorque, {0, 5, 0},
         [](const RigidBody& b) { EXPECT_EQ(b.accumulatedTorque(), (Vec3{0, 5, 0})); }},
        {"impulse", [](RigidBody& b) { b.addImpulse({0, 0, 7}); }, Op::BodyAddImpulse, {0, 0, 7},
         [](const RigidBody& b) { EXPECT_EQ(b.accumulatedImpulse(), (Vec3{0, 0, 7})); }},
        {"force at point",
         [](RigidBody& b) { b.setPosition({1, 0, 0}); b.addForceAtPoint({0, 2, 0}, {3, 0, 0}); },
         Op::BodyAddForceAtPoint, {0, 2, 0, 3, 0, 0},
         [](const RigidBody& b) {
             // One logged operation feeds two accumulators: the force as given, and the torque
             // from the arm (3, 0, 0) - (1, 0, 0) = (2, 0, 0).
             EXPECT_EQ(b.accumulatedForce(), (Vec3{0, 2, 0}));
             EXPECT_EQ(b.accumulatedTorque(), (Vec3{0, 0, 4})); // (2,0,0) x (0,2,0)
         }},
        {"impulse at point", [](RigidBody& b) { b.addImpulseAtPoint({0, 0, 1}, {0, 1, 0}); },
         Op::BodyAddImpulseAtPoint, {0, 0, 1, 0, 1, 0},
         [](const RigidBody& b) {
             EXPECT_EQ(b.accumulatedImpulse(), (Vec3{0, 0, 1}));
             // The body is at the origin, so the arm is the point itself: (0, 1, 0) x (0, 0, 1) =
             // (1, 0, 0).
             EXPECT_EQ(b.accumulatedAngularImpulse(), (Vec3{1, 0, 0}));
         }},
        {"clear accumulators",
         [](RigidBody& b) { b.addForce({1, 1, 1}); b.addImpulse({1, 0, 0}); b.clearAccumulators(); },
         Op::BodyClearAccumulators, {},
         [](const RigidBody& b) {
             EXPECT_EQ(b.accumulatedForce(), Vec3{});
             EXPECT_EQ(b.accumulatedImpulse(), Vec3{});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRecordingBackend rec;
        DynamicsWorld world;
        RigidBody* body = world.createBody();
        c.act(*body);
        auto calls = rec->callsOf(*body);
        // Creation plus at least one call from the case. The assertion is fatal, so a failure here
        // ends the whole table, not just this case.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front().op, Op::BodyCreate);
        EXPECT_EQ(opName(calls.back().op), std::string(opName(c.op)));
        EXPECT_THAT(calls.back().args, ElementsAreArray(c.args));
        c.check(*body);
    }
}

TEST(RecordingWorld, RefusesMassesAndInertiasThatAreNotPositiveNumbers)
{
    ScopedRecordingBackend rec;
    MessageCapture messages;
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    body->setMass(3);
    body->setInertia({1, 2, 3});
    rec->clear();
    // Not-a-number makes every ordered comparison false, so asking for v <= 0 alone would let it
    // through, and infinity would pass v > 0.
    const float bad[] = {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        body->setMass(v);
        // Only the middle component is bad, yet the whole vector has to be refused.
        body->setInertia({1, v, 1});
    }

    EXPECT_EQ(body->mass(), 3.0f);
    EXPECT_EQ(body->inertia(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(rec->calls().empty());
    // Four values through two setters, with one warning a call: 4 * 2 = 8.
    EXPECT_EQ(messages.count(MessageLevel::Warning), 8);
}

TEST(RecordingWorld, StepComputesLastForcesAndAccelerationsAndClearsAccumulators)
{
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    body->addForce({1, 0, 0});
    body->addImpulse({0, 0.5f, 0});
    body->addTorque({0, 0, 2});
    world.step(0.5f);
    // The impulse counts as a force spread over the step, 0.5 / 0.5 = 1 along y, and joins the
    // force of 1 along x.
    EXPECT_EQ(body->lastForce(), (Vec3{1, 1, 0}));
    EXPECT_EQ(body->lastTorque(), (Vec3{0, 0, 2}));
    EXPECT_EQ(body->accumulatedForce(), Vec3{});
    EXPECT_EQ(body->accumulatedImpulse(), Vec3{});
    // The recording backend moves nothing: velocities stay and nothing accelerates.
    body->setLinearVelocity({3, 0, 0});
    world.step(0.5f);
    EXPECT_EQ(body->linearVelocity(), (Vec3{3, 0, 0}));
    // The velocity was set by hand between the steps. Counted as acceleration it would read 3 /
    // 0.5 = 6 along x.
    EXPECT_EQ(body->linearAcceleration(), Vec3{});
    EXPECT_EQ(body->lastForce(), Vec3{});
    world.clearAccumulators();
    body->addForce({1, 0, 0});
    world.step(0.5f);
    // The step has already emptied the accumulators, so this call must also wipe the last force of
    // (1, 0, 0) that the step left.
    world.clearAccumulators();
    EXPECT_EQ(body->lastForce(), Vec3{});
}

TEST(RecordingWorld, EachStepsLastForcesComeFromItsOwnLoadsWithOrWithoutAny)
{
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    // The force and impulse added before each step (along x), the step, and
    // the torque added; the last force and torque must be exactly the sums
    // over that step, bit for bit, whatever the steps before held.
    struct Step {
        const char* what;
        std::vector<Vec3> forces, impulses, torques;
        float h;
    };
    const float kTooShortToInvert = 1e-40f; // 1 / h overflows: zeros scale to not-a-number
    // One body goes through the rows in order, so an idle step after a loaded one shows a last
    // force left over from before. In the cancelling row, -0 is added to a sum that starts at +0,
    // which gives +0: a kept sign bit would be found.
    const Step steps[] = {
        {"loaded", {{1, 0, 0}}, {{0, 0.5f, 0}}, {{0, 0, 2}}, 0.5f},
        {"nothing added after loads", {}, {}, {}, 0.5f},
        {"nothing added again", {}, {}, {}, 0.25f},
        {"nothing added, too short a step", {}, {}, {}, kTooShortToInvert},
        {"nothing added after the short step", {}, {}, {}, 0.5f},
        {"loads that cancel", {{-0.0f, 0, 0}, {1, 0, 0}, {-1, 0, 0}}, {}, {{0, 0, -0.0f}}, 0.5f},
        {"an impulse alone", {}, {{0, 0, 3}}, {}, 0.125f},
    };
    // Compares representations, because == takes +0 and -0 as equal and not-a-number as unequal to
    // itself. It copies 12 bytes and so relies on Vec3 starting with its three floats.
    const auto bits = [](Vec3 v) {
        std::array<std::uint32_t, 3> b{};
        std::memcpy(b.data(), &v, sizeof(b));
        return b;
    };
    for (const Step& step : steps) {
        // The expected sums are built in the order of the calls, since float addition can round
        // differently in another order.
        Vec3 force, impulse, torque;
        for (Vec3 f : step.forces) {
            body->addForce(f);
            force = force + f;
        }
        for (Vec3 j : step.impulses) {
            body->addImpulse(j);
            impulse = impulse + j;
        }
        for (Vec3 t : step.torques) {
            body->addTorque(t);
            torque = torque + t;
        }
        world.step(step.h);
        // Multiplying by 1 / h can differ in the last bit from dividing by h, so the formula here
        // has to match the world's. The impulse alone gives 3 * 8 = 24 along z.
        EXPECT_EQ(bits(body->lastForce()), bits(force + impulse * (1.0f / step.h))) << step.what;
        // No angular impulse is added, but its zero term still counts: in the too short step 0 *
        // infinity is not-a-number, and the last torque must be that too.
        EXPECT_EQ(bits(body->lastTorque()), bits(torque + Vec3{} * (1.0f / step.h))) << step.what;
        // Not-a-number from the short step must not stay in the accumulators, or the next step
        // would inherit it.
        EXPECT_EQ(bits(body->accumulatedForce()), bits(Vec3{})) << step.what;
        EXPECT_EQ(bits(body->accumulatedImpulse()), bits(Vec3{})) << step.what;
        EXPECT_EQ(bits(body->accumulatedTorque()), bits(Vec3{})) << step.what;
    }
    body->addForce({5, 0, 0});
    world.clearAccumulators();
    world.step(0.5f);
    EXPECT_EQ(bits(body->lastForce()), bits(Vec3{})) << "loads cleared before the step";
}

TEST(RecordingWorld, RefusesTimeStepsThatAreNotPositive)
{
    ScopedRecordingBackend rec;
    MessageCapture messages;
    DynamicsWorld world;
    rec->clear();
    world.step(0);
    world.step(-0.01f);
    // Refused as well, although h <= 0 is false for it.
    world.step(std::nanf(""));
    EXPECT_TRUE(rec->calls().empty());
    EXPECT_EQ(messages.count(MessageLevel::Warning), 3);
}

TEST(RecordingWorld, VelocityAtPointAddsTheTurningPart)
{
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    body->setPosition({1, 0, 0});
    body->setLinearVelocity({0, 0, 1});
    body->setAngularVelocity({0, 0, 2});
    // The arm is (2, 0, 0) - (1, 0, 0) = (1, 0, 0), so turning adds (0, 0, 2) x (1, 0, 0) = (0, 2,
    // 0) to the linear (0, 0, 1).
    EXPECT_EQ(body->velocityAtPoint({2, 0, 0}), (Vec3{0, 2, 1}));
}

TEST(RecordingWorld, DestroyingTheWorldDestroysItsBodiesFirst)
{
    ScopedRecordingBackend rec;
    {
        DynamicsWorld world;
        world.createBody();
        RigidBody* second = world.createBody();
        // This logs the first BodyDestroy; the second comes from the end of the world, for the
        // body that is left. Destroying this one again would log a third.
        world.destroyBody(second);
    }
    EXPECT_THAT(rec->opNames(), ElementsAre("WorldCreate", "BodyCreate", "BodyCreate", "BodyDestroy",
                                            "BodyDestroy", "WorldDestroy"));
}
