/*
 * Tests that extreme or non-finite values do not upset the physics, and that destroying a body
 * detaches what depended on it. Some tests install a recording backend and inspect the calls that
 * reach it; others install the default backend with a null argument and step real worlds on ODE.
 * In either case the backend is put in place before the world is made. Values that could end the
 * whole program are tried in child processes, and the last test runs a world on a second thread.
 */
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/detail/OdeBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TwistSwingJoint.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

#include "platform/physics/tests/MessageCapture.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform::physics;

namespace {

const float kNotANumber = std::numeric_limits<float>::quiet_NaN();
const float kInfinite = std::numeric_limits<float>::infinity();

} // namespace

// Each case makes one bad call on a fresh world and expects exactly one warning, no backend call
// and unchanged state.
TEST(Guards, ValuesThatAreNotNumbersNeverReachTheBackend)
{
    // A default Matrix4 is the identity, so each of these three is wrong in one respect only: a
    // determinant of 0, a determinant of -1, and an infinite translation.
    Matrix4 flat; // a rotation with a zero axis
    flat.setRow(2, {0, 0, 0});
    Matrix4 mirrored;
    mirrored.setRow(2, {0, 0, -1});
    Matrix4 unfinished;
    unfinished.at(3, 1) = kInfinite;
    struct Case {
        const char* name;
        std::function<void(DynamicsWorld&, RigidBody&, Collider&, HingeJoint&)> act;
    };
    // The lambdas that use the matrices capture them by reference, which holds because the cases
    // run inside this function. In the force at point case the force is finite and only the point
    // is bad, so both arguments have to be checked.
    const Case cases[] = {
        {"gravity", [](auto& w, auto&, auto&, auto&) { w.setGravity({0, kNotANumber, 0}); }},
        {"transform", [&](auto&, auto& b, auto&, auto&) { b.setTransform(unfinished); }},
        {"flat transform", [&](auto&, auto& b, auto&, auto&) { b.setTransform(flat); }},
        {"mirrored transform", [&](auto&, auto& b, auto&, auto&) { b.setTransform(mirrored); }},
        {"position", [](auto&, auto& b, auto&, auto&) { b.setPosition({kInfinite, 0, 0}); }},
        {"rotation", [](auto&, auto& b, auto&, auto&) { b.setRotation({0, 0, 0, 0, 0, 0, 0, 0, 0}); }},
        {"linear velocity", [](auto&, auto& b, auto&, auto&) { b.setLinearVelocity({kNotANumber, 0, 0}); }},
        {"angular velocity", [](auto&, auto& b, auto&, auto&) { b.setAngularVelocity({0, 0, kInfinite}); }},
        {"force", [](auto&, auto& b, auto&, auto&) { b.addForce({kNotANumber, 0, 0}); }},
        {"torque", [](auto&, auto& b, auto&, auto&) { b.addTorque({kNotANumber, 0, 0}); }},
        {"impulse", [](auto&, auto& b, auto&, auto&) { b.addImpulse({kNotANumber, 0, 0}); }},
        {"force at point", [](auto&, auto& b, auto&, auto&) { b.addForceAtPoint({1, 0, 0}, {kNotANumber, 0, 0}); }},
        {"impulse at point", [](auto&, auto& b, auto&, auto&) { b.addImpulseAtPoint({kInfinite, 0, 0}, {}); }},
        {"model placement", [&](auto&, auto&, auto& c, auto&) { c.place(flat); }},
        {"model on a body", [&](auto&, auto& b, auto& c, auto&) { c.attachTo(b, unfinished); }},
        {"hinge motor", [](auto&, auto&, auto&, auto& h) { h.setMotor(kNotANumber, 1); }},
        {"hinge limit position", [](auto&, auto&, auto&, auto& h) { h.setLimitPosition(kInfinite); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared ahead of the world so that it is in place when the world is created and is
        // still there when the world is destroyed.
        ScopedRecordingBackend rec;
        MessageCapture messages;
        DynamicsWorld world;
        RigidBody* body = world.createBody();
        CollisionSpace space(world, {4, 4, 1, nullptr});
        Collider* model = space.createCollider(Shape::sphere(1));
        HingeJoint* hinge = world.createHinge();
        // Creating the objects has already been recorded; clearing leaves only what the case
        // itself causes.
        rec->clear();
        c.act(world, *body, *model, *hinge);
        EXPECT_TRUE(rec->calls().empty());
        EXPECT_EQ(messages.count(MessageLevel::Warning), 1);
        // Nothing was set before the case ran, so the kept state equals the defaults. A NaN that
        // slipped in would fail here too, since it compares unequal to everything.
        EXPECT_EQ(body->transform(), Matrix4{});
        EXPECT_EQ(body->linearVelocity(), Vec3{});
        EXPECT_EQ(body->accumulatedForce(), Vec3{});
        EXPECT_EQ(world.gravity(), Vec3{});
    }
}

// One body carries both a hinge end and a model; destroying it must free both while the other body
// stays attached.
TEST(Guards, DestroyingABodyLetsGoOfWhatWasOnIt)
{
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    CollisionSpace space(world, {4, 4, 1, nullptr});
    RigidBody* a = world.createBody();
    RigidBody* b = world.createBody();
    b->setPosition({0, 3, 0});
    HingeJoint* hinge = world.createHinge();
    hinge->setBodies(a, b);
    Collider* model = space.createCollider(Shape::box(1, 1, 1));
    Matrix4 relative;
    relative.setRow(3, {1, 0, 0});
    model->attachTo(*b, relative);
    world.destroyBody(b);
    // The surviving body keeps its end of the hinge; it does not move into the freed one.
    EXPECT_EQ(hinge->body(0), a);
    EXPECT_EQ(hinge->body(1), nullptr);
    EXPECT_EQ(model->body(), nullptr);
    // The model stays where it was in the world: the body's (0, 3, 0) plus the offset (1, 0, 0).
    EXPECT_EQ(model->transform().position(), (Vec3{1, 3, 0}));
    auto names = rec->opNames();
    ASSERT_GE(names.size(), 3u);
    // The order matters: the hinge and the model let go first, and the body is destroyed last,
    // when neither refers to it any more. The size check above keeps these subtractions from
    // wrapping below zero.
    EXPECT_EQ(names[names.size() - 3], "ConstraintBodies");
    EXPECT_EQ(names[names.size() - 2], "ColliderPlace");
    EXPECT_EQ(names.back(), "BodyDestroy");
}

// A body far out with a model placed further out still gives the model a
// placement beyond the floats; destroying the body must still let go of it.
TEST(Guards, DestroyingABodyOfNoFinitePlacementLetsGoOfItsModels)
{
    // The second pass repeats the scenario on the default backend, where the destruction and the
    // later update run for real.
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded);
        // Optional so that the recorder exists only in the first pass, yet declared at this level
        // so that it outlives the world.
        std::optional<ScopedRecordingBackend> rec;
        if (recorded)
            rec.emplace();
        else
            installBackend(nullptr);
        MessageCapture messages;
        DynamicsWorld world;
        CollisionSpace space(world, {4, 4, 1, nullptr});
        RigidBody* body = world.createBody();
        // 3e38 still fits in a float, whose largest value is about 3.4e38, so the body and the
        // offset are each accepted. Their sum of 6e38 overflows to infinity.
        body->setPosition({3e38f, 0, 0});
        Collider* model = space.createCollider(Shape::sphere(1));
        Matrix4 relative;
        relative.setRow(3, {3e38f, 0, 0});
        model->attachTo(*body, relative);
        space.insert(*model, nullptr, 0);
        // Confirms the premise: were the placement finite, the rest would prove nothing.
        ASSERT_FALSE(isFinite(model->transform()));
        world.destroyBody(body);
        EXPECT_EQ(model->body(), nullptr);
        // With no finite placement to keep, the model falls back to the identity.
        EXPECT_EQ(model->transform(), Matrix4{});
        // The model is still in the space, so an update must cope with it after its body is gone.
        space.update();
    }
}

// Only the size of the force counts: either sign of the largest float becomes infinity, -5 becomes
// 5, and 0 stays 0.
TEST(OdeTranslation, LargestFloatForcesAreUnlimited)
{
    EXPECT_EQ(odeForceLimit(kLargestFloat), std::numeric_limits<double>::infinity());
    EXPECT_EQ(odeForceLimit(-kLargestFloat), std::numeric_limits<double>::infinity());
    EXPECT_EQ(odeForceLimit(-5), 5.0);
    EXPECT_EQ(odeForceLimit(0), 0.0);
}

// The joint's setters accept these values, so the NaN and infinite drive targets do reach the
// backend; the body's pose and velocity must stay finite all the same.
TEST(OdeGuards, DriveValuesThatAreNotNumbersLeaveTheStepSound)
{
    installBackend(nullptr);
    DynamicsWorld world;
    world.setGravity({0, -9.8f, 0});
    RigidBody* body = world.createBody();
    auto* joint = world.createTwistSwing();
    joint->setBodies(body, nullptr);
    joint->setFrame(0, {});
    joint->setFrame(1, {});
    // Offsets between the frames are fixed by default; clearing the mask leaves them free for the
    // linear drive to act on.
    joint->setFixedMask(0);
    joint->setLinearDriveMode(TwistSwingJoint::kDrivePosition);
    joint->setDesiredPosition({kNotANumber, 0, 0});
    // Both angular drives are on, so the bad orientation and the bad turning rate below are each
    // in use.
    joint->setAngularDriveMode(TwistSwingJoint::kDrivePosition | TwistSwingJoint::kDriveVelocity);
    joint->setDriveStiffness(TwistSwingJoint::DriveAxis::Twist, kNotANumber);
    joint->setDesiredAngularVelocity({kInfinite, 0, 0});
    joint->setDesiredOrientation({kNotANumber, 0, 0, 0});
    joint->enable();
    for (int i = 0; i < 10; ++i)
        world.step(1.0f / 120);
    EXPECT_TRUE(isFinite(body->transform()));
    EXPECT_TRUE(isFinite(body->linearVelocity()));
}

namespace {

constexpr float kFigureStep = 1.0f / 120;
constexpr float kLimbDensity = 1000; // kilograms per cubic metre, as the scenes give it
const Vec3 kEarthGravity{0, 0, -9.8f};

// Chosen before the figure's world is made.
struct OnOde {
    // As a base class this is constructed before LyingFigure's members, hence before its world.
    OnOde() { installBackend(nullptr); }
};

// Three boxes lying on the ground in a row, joined by a twist-and-swing
// joint and a hinge: the smallest jointed figure in which extreme values
// ended ODE's step.
struct LyingFigure : OnOde {
    // Boxes 0.3 long at a spacing of 0.35 leave gaps of 0.05 between neighbours.
    static constexpr float kSideX = 0.3f, kSideY = 0.2f, kSideZ = 0.15f, kSpacing = 0.35f;

    LyingFigure()
    {
        world.setGravity(kEarthGravity);
        Collider* ground = space.createCollider(Shape::plane());
        ground->place(Matrix4{});
        space.insert(*ground, nullptr, 0);
        for (int i = 0; i < 3; ++i) {
            RigidBody* body = world.createBody();
            setDensity(*body, kLimbDensity, kSideX);
            // The centre is at 0.085, half the height of 0.15 plus 0.01, so each box starts just
            // clear of the ground.
            body->setPosition({i * kSpacing, 0, kSideZ / 2 + 0.01f});
            Collider* model = space.createCollider(Shape::box(kSideX, kSideY, kSideZ));
            model->attachTo(*body, Matrix4{});
            space.insert(*model, nullptr, 0);
            bodies.push_back(body);
        }
        // Halfway between the first two bodies, at x = 0.175, inside the gap that runs from 0.15
        // to 0.2.
        const Vec3 between{kSpacing / 2, 0, kSideZ / 2 + 0.01f};
        TwistSwingJoint* shoulder = world.createTwistSwing();
        shoulder->setBodies(bodies[1], bodies[0]);
        // Both ends get the same frame, so the joint starts with no offset to correct.
        shoulder->setFrame(0, {between});
        shoulder->setFrame(1, {between});
        shoulder->setHardLimitMask(TwistSwingJoint::kSwings);
        shoulder->setLimitAngle(TwistSwingJoint::LimitAngle::HardSwing1, 0.8f);
        shoulder->setLimitAngle(TwistSwingJoint::LimitAngle::HardSwing2, 0.8f);
        shoulder->enable();
        // One spacing further along, at x = 0.525, halfway between the second body at 0.35 and the
        // third at 0.7.
        const ConstraintFrame knee{between + Vec3{kSpacing, 0, 0}, {0, 1, 0}, {1, 0, 0}};
        HingeJoint* hinge = world.createHinge();
        hinge->setBodies(bodies[2], bodies[1]);
        hinge->setFrame(0, knee);
        hinge->setFrame(1, knee);
        hinge->setStops(0, 2);
        hinge->setBoundsOn(true);
        hinge->enable();
    }

    // Mass and inertia of a box of the given density whose first side is
    // `sideX`, as a scene's body gets them.
    static void setDensity(RigidBody& body, float density, float sideX)
    {
        // With the usual density and side this is 0.3 * 0.2 * 0.15 * 1000 = 9 kg. Mass and inertia
        // go in by separate calls, so a density that is too small is refused twice.
        const float mass = sideX * kSideY * kSideZ * density;
        body.setMass(mass);
        body.setBoxInertia(mass, sideX, kSideY, kSideZ);
    }

    void run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            world.step(kFigureStep);
            contacts.collide();
        }
    }

    // A single infinite or NaN component in any of the bodies makes the whole figure unsound.
    bool sound() const
    {
        return std::all_of(bodies.begin(), bodies.end(), [](const RigidBody* b) {
            return isFinite(b->transform()) && isFinite(b->linearVelocity()) && isFinite(b->angularVelocity());
        });
    }

    // The declaration order is needed: the space is built on the world and the contact table on
    // the space, and they are torn down in reverse.
    DynamicsWorld world;
    CollisionSpace space{world, {32, 64, 1, nullptr}};
    ContactTable contacts{space, 1};
    std::vector<RigidBody*> bodies;
};

} // namespace

// Values the scene reader takes (finite floats) with which ODE's step ended
// the program are refused at the setters, keeping what was there, and the
// figure steps on; the bounds themselves step soundly.
TEST(OdeGuards, ValuesBeyondWhatTheDynamicsCanStepAreRefusedAndTheFigureStepsOn)
{
    // In this style each child starts the test program afresh and runs this test again up to its
    // own EXPECT_EXIT, so the setup below, the reference figure included, is repeated in every
    // child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void(LyingFigure&)> act;
        // Whether the figure still holds what it had (or, for a value at a
        // bound, what it was given).
        std::function<bool(const LyingFigure&)> holds;
        // The exact number of refusal warnings expected: 2 where both mass and inertia are
        // refused, 0 for values at a bound.
        int refusals;
    };
    // Never stepped or altered, it supplies the mass and inertia a limb must still have after a
    // refusal.
    LyingFigure reference;
    const float limbMass = reference.bodies[1]->mass();
    const Vec3 limbInertia = reference.bodies[1]->inertia();
    const auto earthGravity = [](const LyingFigure& f) { return f.world.gravity() == kEarthGravity; };
    const auto limbKept = [=](const LyingFigure& f) {
        return f.bodies[1]->mass() == limbMass && f.bodies[1]->inertia() == limbInertia;
    };
    const auto gravity = [](Vec3 g) { return [g](LyingFigure& f) { f.world.setGravity(g); }; };
    // Changes the middle body, the one that both joints share.
    const auto density = [](float d, float sideX) {
        return [d, sideX](LyingFigure& f) { LyingFigure::setDensity(*f.bodies[1], d, sideX); };
    };
    // The two components of 8e5 make a vector about 1.13e6 long, and it is that length which
    // passes the bound. A side of 1e-20 gives a mass of 3e-19 kg, far under kSmallestMass. The
    // last two cases show that the bounds themselves are allowed.
    const Case cases[] = {
        {"gravity of the largest float", gravity({0, 0, -kLargestFloat}), earthGravity, 1},
        {"gravity 1e30", gravity({0, 0, -1e30f}), earthGravity, 1},
        {"gravity 1e20", gravity({0, -1e20f, 0}), earthGravity, 1},
        {"gravity past the bound only as a whole", gravity({8e5f, 0, -8e5f}), earthGravity, 1},
        {"density 1e-35", density(1e-35f, LyingFigure::kSideX), limbKept, 2},
        {"density 1e-20", density(1e-20f, LyingFigure::kSideX), limbKept, 2},
        {"a side of 1e-38", density(kLimbDensity, 1e-38f), limbKept, 2},
        {"a side of 1e-20", density(kLimbDensity, 1e-20f), limbKept, 2},
        {"mass alone 1e-15", [](LyingFigure& f) { f.bodies[1]->setMass(1e-15f); }, limbKept, 1},
        {"inertia alone 1e-16", [](LyingFigure& f) { f.bodies[1]->setInertia({1e-16f, 1e-16f, 1e-16f}); },
         limbKept, 1},
        {"gravity at the bound", gravity({0, 0, -kLargestGravity}),
         [](const LyingFigure& f) { return f.world.gravity() == Vec3{0, 0, -kLargestGravity}; }, 0},
        {"every body at the smallest mass and inertia",
         [](LyingFigure& f) {
             for (RigidBody* b : f.bodies) {
                 b->setMass(kSmallestMass);
                 b->setInertia({kSmallestInertia, kSmallestInertia, kSmallestInertia});
             }
         },
         [](const LyingFigure& f) {
             return std::all_of(f.bodies.begin(), f.bodies.end(), [](const RigidBody* b) {
                 // Exact comparison is intended: an accepted value must be stored unchanged.
                 return b->mass() == kSmallestMass && b->inertia() == Vec3{kSmallestInertia, kSmallestInertia,
                                                                           kSmallestInertia};
             });
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must match the text the child prints, word for word. The closing newline stops an
        // expected count of 1 from matching 10 or more.
        const std::string outcome = "sound yes, held yes, refusals " + std::to_string(c.refusals) + "\n";
        // The figure runs in a child process, so a step that ends the program fails one case
        // instead of the whole run. Ten steps come before the change and 240 after it, two seconds
        // of simulated time. The child reports through stderr because its memory is not shared
        // with the parent, and then exits with 0; a crash would give another status.
        EXPECT_EXIT(
            {
                MessageCapture messages;
                LyingFigure figure;
                figure.run(10);
                c.act(figure);
                figure.run(240);
                const auto refusals = std::count_if(messages.messages.begin(), messages.messages.end(),
                                                    [](const auto& m) { return m.second.starts_with("refused"); });
                std::fprintf(stderr, "sound %s, held %s, refusals %d\n", figure.sound() ? "yes" : "no",
                             c.holds(figure) ? "yes" : "no", int(refusals));
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), outcome);
    }
}

// The worker creates, steps and destroys its own world; only the height and the finished flag are
// shared, and the mutex guards their writing.
TEST(OdeThreads, AWorldStepsAndCollidesOnAnotherThread)
{
    // Installed before the worker starts, so the backend is already chosen when its world is made.
    installBackend(nullptr);
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    float height = 1;
    std::thread worker([&] {
        DynamicsWorld world;
        world.setGravity({0, 0, -9.8f});
        CollisionSpace space(world, {4, 4, 1, nullptr});
        RigidBody* body = world.createBody();
        body->setPosition({0, 0, 1});
        Collider* ball = space.createCollider(Shape::sphere(0.5f));
        ball->attachTo(*body, Matrix4{});
        space.insert(*ball, nullptr, 0);
        Collider* ground = space.createCollider(Shape::plane());
        ground->place(Matrix4{});
        space.insert(*ground, nullptr, 0);
        {
            // This scope ends the contact table before the result is published, while its space
            // still exists.
            ContactTable contacts(space, 1);
            // Two seconds in all. The ball falls half a metre in about 0.32 s, which leaves the
            // rest for it to settle.
            for (int i = 0; i < 240; ++i) {
                world.step(1.0f / 120);
                contacts.collide();
            }
        }
        // Declared last, so the lock is released before the space and the world are destroyed.
        std::lock_guard lock(m);
        height = body->position().z;
        finished = true;
        done.notify_one();
    });
    {
        // The scope gives the mutex back before the join. If the wait timed out with the lock
        // still held, the worker could not publish its result and the join would never return.
        std::unique_lock lock(m);
        // The predicate also covers a worker that finished before the wait began, whose
        // notification would otherwise be missed.
        EXPECT_TRUE(done.wait_for(lock, Patience::kLimit, [&] { return finished; }));
    }
    worker.join();
    // Read after the join, so no lock is needed. A ball of radius 0.5 rests with its centre 0.5
    // above the plane.
    EXPECT_NEAR(height, 0.5f, 0.01f);
}
