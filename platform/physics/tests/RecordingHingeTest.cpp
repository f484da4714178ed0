/*
 * Checks hinges and the operations they share with other constraints against a recording backend,
 * comparing the getters with the logged operations and arguments. Bodies come first in the order
 * of calls: a constraint can't be enabled before it has one, and a frame is given in world
 * coordinates but kept relative to the body at its end. Refused calls must warn, leave the earlier
 * state alone and add nothing to the log.
 */
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

#include "platform/physics/tests/MessageCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace platform::physics;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Compares with a tolerance, because frames pass through a body's rotation and back and so need
// not come out exact.
void expectNear(Vec3 a, Vec3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

} // namespace

TEST(RecordingConstraint, SharedOperationsKeepTheirValues)
{
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    RigidBody* child = world.createBody();
    RigidBody* parent = world.createBody();
    HingeJoint* hinge = world.createHinge();
    EXPECT_FALSE(hinge->isEnabled()); // new constraints are off
    // This call comes too early and is dropped. The log below therefore has one ConstraintEnable,
    // from the later call, and not two.
    hinge->enable();
    EXPECT_FALSE(hinge->isEnabled()); // no effect without bodies
    hinge->setBodies(child, nullptr);
    EXPECT_EQ(hinge->body(0), child);
    EXPECT_EQ(hinge->body(1), nullptr);
    hinge->setBodies(child, parent);
    hinge->enable();
    EXPECT_TRUE(hinge->isEnabled());
    hinge->disable();
    EXPECT_FALSE(hinge->isEnabled());
    hinge->setSortKey(12);
    EXPECT_EQ(hinge->sortKey(), 12);
    EXPECT_THAT(rec->opNames(), ElementsAre("WorldCreate", "BodyCreate", "BodyCreate", "ConstraintCreate",
                                            "ConstraintBodies", "ConstraintBodies", "ConstraintEnable",
                                            "ConstraintDisable", "ConstraintSortKey"));
    // Entry 5 is the second ConstraintBodies, the one with both bodies; entry 3 is the creation of
    // the hinge.
    EXPECT_THAT(rec->calls()[5].refs, ElementsAre(child, parent));
    EXPECT_THAT(rec->calls()[3].args, ElementsAre(0)); // the hinge kind
}

TEST(RecordingConstraint, FramesAreKeptOnTheirBodiesAndReadInWorldCoordinates)
{
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    RigidBody* child = world.createBody();
    child->setPosition({1, 0, 0});
    HingeJoint* hinge = world.createHinge();
    hinge->setBodies(child, nullptr);
    // The origin is given in world coordinates. With the child at (1, 0, 0), the point (1, 1, 0)
    // is kept as (0, 1, 0) on the child.
    ASSERT_TRUE(hinge->setFrame(0, {{1, 1, 0}, {0, 0, 1}, {1, 0, 0}}));
    ASSERT_TRUE(hinge->setFrame(1, {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}}));
    // The end comes first, here 1, followed by origin, primary and orthogonal axis. This end has
    // no body, so its world values are its local ones.
    EXPECT_THAT(rec->calls().back().args, ElementsAre(1, 0, 1, 0, 0, 1, 0, 0, 0, 1));
    expectNear(hinge->localFrame(0).origin, {0, 1, 0});
    // The child turns a quarter about z and moves: its frame goes with it;
    // the world end stays.
    Matrix4 t;
    t.setRow(0, {0, 1, 0});
    t.setRow(1, {-1, 0, 0});
    t.setRow(3, {2, 0, 0});
    child->setTransform(t);
    // Reading applies the child's new pose to the kept frame. The origin (0, 1, 0) picks row 1,
    // (-1, 0, 0), and adding the position (2, 0, 0) gives (1, 0, 0). The orthogonal axis (1, 0, 0)
    // becomes row 0, (0, 1, 0), while the primary axis lies along z and doesn't turn.
    ConstraintFrame moved = hinge->frame(0);
    expectNear(moved.origin, {1, 0, 0});
    expectNear(moved.primary, {0, 0, 1});
    expectNear(moved.orthogonal, {0, 1, 0});
    expectNear(hinge->frame(1).origin, {0, 1, 0});
}

TEST(RecordingConstraint, RefusesBadFramesAndABodyJoinedToItself)
{
    ScopedRecordingBackend rec;
    MessageCapture messages;
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    HingeJoint* hinge = world.createHinge();
    hinge->setBodies(body, nullptr);
    // Forgets the setup calls, so that the size of the log at the end counts only what was
    // accepted from here on.
    rec->clear();
    // Each frame breaks one rule. The third has an orthogonal axis of unit length, 0.36 + 0.64 =
    // 1, so only its dot product of 0.6 with the primary axis can be the reason for refusal.
    const ConstraintFrame bad[] = {
        {{0, 0, 0}, {1.01f, 0, 0}, {0, 1, 0}},      // not unit
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},          // no axis
        {{0, 0, 0}, {1, 0, 0}, {0.6f, 0.8f, 0}},    // not at right angles
        {{std::nanf(""), 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : bad)
        EXPECT_FALSE(hinge->setFrame(0, f));
    EXPECT_TRUE(hinge->setFrame(0, {{0, 0, 0}, {1.0009f, 0, 0}, {0, 1, 0}})); // within 0.001
    hinge->setBodies(body, body);
    EXPECT_EQ(hinge->body(1), nullptr);
    // The one logged call is the frame within tolerance. The four bad frames and the attempt to
    // join the body to itself make the five warnings.
    EXPECT_EQ(rec->calls().size(), 1u);
    EXPECT_EQ(messages.count(MessageLevel::Warning), 5);
}

TEST(RecordingHinge, OperationsKeepTheValuesHandedIn)
{
    struct Case {
        const char* name;
        std::function<void(HingeJoint&)> act;
        Op op;
        std::vector<double> args;
        std::function<void(const HingeJoint&)> check;
    };
    // None of these hinges has bodies, so the setters must work and keep their values before any
    // are given.
    const Case cases[] = {
        {"stops", [](HingeJoint& h) { h.setStops(-1, 0.5f); }, Op::HingeStops, {-1, 0.5},
         [](const HingeJoint& h) {
             EXPECT_EQ(h.lowerStop(), -1.0f);
             EXPECT_EQ(h.upperStop(), 0.5f);
         }},
        {"bounds", [](HingeJoint& h) { h.setBoundsOn(true); }, Op::HingeBounds, {1},
         [](const HingeJoint& h) { EXPECT_TRUE(h.boundsOn()); }},
        {"active", [](HingeJoint& h) { h.setLimitActive(true); }, Op::HingeLimitActive, {1},
         [](const HingeJoint& h) { EXPECT_TRUE(h.limitActive()); }},
        {"stiffness", [](HingeJoint& h) { h.setStiffness(kLargestFloat); }, Op::HingeStiffness, {kLargestFloat},
         [](const HingeJoint& h) { EXPECT_EQ(h.stiffness(), kLargestFloat); }},
        {"damping", [](HingeJoint& h) { h.setDamping(3); }, Op::HingeDamping, {3},
         [](const HingeJoint& h) { EXPECT_EQ(h.damping(), 3.0f); }},
        {"restitution", [](HingeJoint& h) { h.setRestitution(0.5f); }, Op::HingeRestitution, {0.5},
         [](const HingeJoint& h) { EXPECT_EQ(h.restitution(), 0.5f); }},
        {"limit position", [](HingeJoint& h) { h.setLimitPosition(0.75f); }, Op::HingeLimitPosition, {0.75},
         [](const HingeJoint& h) { EXPECT_EQ(h.angle(), 0.75f); }},
        {"reset", [](HingeJoint& h) { h.setLimitPosition(0.75f); h.resetMeasuredState(); },
         Op::HingeResetMeasured, {}, [](const HingeJoint& h) { EXPECT_EQ(h.angle(), 0.0f); }},
        {"motor", [](HingeJoint& h) { h.setMotor(-2, 5); }, Op::HingeMotor, {-2, 5},
         [](const HingeJoint& h) {
             EXPECT_EQ(h.motorVelocity(), -2.0f);
             EXPECT_EQ(h.motorMaxForce(), 5.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backend, world and hinge for each case keep a value set by one from satisfying the
        // check of another.
        ScopedRecordingBackend rec;
        DynamicsWorld world;
        HingeJoint* hinge = world.createHinge();
        c.act(*hinge);
        // Only the last operation is compared. The reset case needs this, since it first sets a
        // position in order to have something to clear.
        EXPECT_EQ(rec->calls().back().op, c.op);
        EXPECT_THAT(rec->calls().back().args, ElementsAreArray(c.args));
        c.check(*hinge);
    }
}

TEST(RecordingHinge, StartsFreeAndRefusesCrossedStops)
{
    ScopedRecordingBackend rec;
    MessageCapture messages;
    DynamicsWorld world;
    HingeJoint* hinge = world.createHinge();
    EXPECT_FALSE(hinge->boundsOn());
    EXPECT_EQ(hinge->motorMaxForce(), 0.0f);
    EXPECT_EQ(hinge->restitution(), 0.0f);
    // The lower stop lies above the upper one, so the call is refused and the lower stop keeps its
    // starting value, the most negative float, which limits nothing.
    hinge->setStops(1, -1);
    EXPECT_EQ(hinge->lowerStop(), -kLargestFloat);
    EXPECT_EQ(messages.count(MessageLevel::Warning), 1);
}

// The body is made first, yet the constraint must go first, because a constraint refers to its
// bodies and must not outlive them.
TEST(RecordingHinge, DestroyingTheWorldDestroysConstraintsBeforeBodies)
{
    ScopedRecordingBackend rec;
    {
        DynamicsWorld world;
        world.createBody();
        world.createHinge();
    }
    EXPECT_THAT(rec->opNames(),
                ElementsAre("WorldCreate", "BodyCreate", "ConstraintCreate", "ConstraintDestroy", "BodyDestroy",
                            "WorldDestroy"));
}
