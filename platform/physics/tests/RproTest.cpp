/*
 * Checks the joint that pulls an attachment on one body to an attachment on another body or on the
 * world. The recording tests compare logged calls and getters, as nothing moves there. The
 * simulated tests call installBackend(nullptr) before they create a world, set up bodies,
 * attachments and strengths, enable the joint, and run fixed steps until the pose has settled.
 * Positions, axes and the joint's last force are then compared within tolerances.
 */
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RproJoint.h"
#include "platform/physics/TwistSwingJoint.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

#include "platform/physics/tests/MessageCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace platform::physics;
using ::testing::ElementsAreArray;

namespace {

// At this step 120 steps make one second, so the loops of 240 run for two.
constexpr float kRproStep = 1.0f / 120;
// Both the cosine and the sine of 45 degrees. Quaternions put the scalar part first and use half
// the angle, so {kS, 0, 0, kS} is a turn of 90 degrees about z.
const float kS = std::sqrt(0.5f);

} // namespace

TEST(RecordingRpro, StartsWithUnlimitedStrengthsAndIdentityAttachments)
{
    ScopedRecordingBackend rec;
    DynamicsWorld world;
    RproJoint* rpro = world.createRpro();
    EXPECT_EQ(rpro->linearStrength(), (Vec3{kLargestFloat, kLargestFloat, kLargestFloat}));
    EXPECT_EQ(rpro->angularStrength(), (Vec3{kLargestFloat, kLargestFloat, kLargestFloat}));
    EXPECT_EQ(rpro->attachmentOrientation(0), Quat{});
    EXPECT_EQ(rpro->attachmentOrientation(1), Quat{});
    EXPECT_EQ(rpro->relativeOrientation(), Quat{});
    EXPECT_EQ(rpro->attachmentPosition(1), Vec3{});
    // The last logged call is still the creation, so the getters above must not log anything.
    EXPECT_EQ(rec->calls().back().args, std::vector<double>{1}); // the RPRO kind
}

TEST(RecordingRpro, OperationsKeepTheValuesHandedIn)
{
    struct Case {
        const char* name;
        std::function<void(RproJoint&)> act;
        Op op;
        std::vector<double> args;
        std::function<void(const RproJoint&)> check;
    };
    // For the attachment setters the first argument is the index of the end: {1, 1, 2, 3} is end 1
    // at (1, 2, 3). The strengths include zero and the largest float, which have to pass through
    // unchanged beside an ordinary value.
    const Case cases[] = {
        {"position", [](RproJoint& r) { r.setAttachmentPosition(1, {1, 2, 3}); }, Op::RproAttachmentPosition,
         {1, 1, 2, 3}, [](const RproJoint& r) { EXPECT_EQ(r.attachmentPosition(1), (Vec3{1, 2, 3})); }},
        {"orientation", [](RproJoint& r) { r.setAttachmentOrientation(0, {kS, 0, kS, 0}); },
         Op::RproAttachmentOrientation, {0, kS, 0, kS, 0},
         [](const RproJoint& r) { EXPECT_EQ(r.attachmentOrientation(0), (Quat{kS, 0, kS, 0})); }},
        {"relative", [](RproJoint& r) { r.setRelativeOrientation({0, 0, 0, 1}); }, Op::RproRelativeOrientation,
         {0, 0, 0, 1}, [](const RproJoint& r) { EXPECT_EQ(r.relativeOrientation(), (Quat{0, 0, 0, 1})); }},
        {"linear strength", [](RproJoint& r) { r.setLinearStrength({0, 5, kLargestFloat}); },
         Op::RproLinearStrength, {0, 5, kLargestFloat},
         [](const RproJoint& r) { EXPECT_EQ(r.linearStrength(), (Vec3{0, 5, kLargestFloat})); }},
        {"angular strength", [](RproJoint& r) { r.setAngularStrength({1, 2, 3}); }, Op::RproAngularStrength,
         {1, 2, 3}, [](const RproJoint& r) { EXPECT_EQ(r.angularStrength(), (Vec3{1, 2, 3})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRecordingBackend rec;
        DynamicsWorld world;
        RproJoint* rpro = world.createRpro();
        c.act(*rpro);
        // This looks at the whole log, not one object's calls, so the case's operation must be the
        // last thing recorded by anyone.
        EXPECT_EQ(rec->calls().back().op, c.op);
        EXPECT_THAT(rec->calls().back().args, ElementsAreArray(c.args));
        c.check(*rpro);
    }
}

TEST(RecordingRpro, AttachmentsFollowTheirBodies)
{
    ScopedRecordingBackend rec;
    MessageCapture messages;
    DynamicsWorld world;
    RigidBody* body = world.createBody();
    Matrix4 t;
    t.setRow(0, {0, 1, 0});
    t.setRow(1, {-1, 0, 0});
    t.setRow(3, {0, 0, 5});
    body->setTransform(t);
    RproJoint* rpro = world.createRpro();
    rpro->setBodies(body, nullptr);
    rpro->setAttachmentPosition(0, {1, 0, 0});
    rpro->setAttachmentPosition(1, {1, 0, 0});
    // The local point (1, 0, 0) picks out row 0, and row 3 adds the move: (0, 1, 0) + (0, 0, 5) =
    // (0, 1, 5).
    EXPECT_EQ(rpro->attachmentWorldPosition(0), (Vec3{0, 1, 5}));
    EXPECT_EQ(rpro->attachmentWorldPosition(1), (Vec3{1, 0, 0})); // the world end
    Quat q = rpro->attachmentWorldOrientation(0);
    // Turning a vector avoids comparing components, since q and -q are the same rotation.
    Vec3 x = rotate(q, {1, 0, 0});
    EXPECT_NEAR(x.y, 1, 1e-6);
    // Quaternions that are not unit are refused.
    rpro->setRelativeOrientation({2, 0, 0, 0});
    // A length of 0 is refused like the length of 2 above, with one warning each.
    rpro->setAttachmentOrientation(1, {0, 0, 0, 0});
    EXPECT_EQ(rpro->relativeOrientation(), Quat{});
    EXPECT_EQ(messages.count(MessageLevel::Warning), 2);
}

TEST(OdeRpro, PullsItsBodyToTheTarget)
{
    installBackend(nullptr);
    DynamicsWorld world;
    world.setGravity({0, 0, -9.8f});
    RigidBody* body = world.createBody();
    // With a mass of 1, the force that holds the body up is 9.8 in number, as the last check
    // expects.
    body->setMass(1);
    body->setBoxInertia(1, 0.2f, 0.2f, 0.2f);
    body->setPosition({1, 2, 0});
    RproJoint* rpro = world.createRpro();
    rpro->setBodies(body, nullptr);
    rpro->setAttachmentPosition(0, {0, 0, 0});
    rpro->setAttachmentPosition(1, {0, 0, 1}); // target point in the world
    rpro->setRelativeOrientation({kS, 0, 0, kS}); // a quarter turn about z
    rpro->enable();
    for (int i = 0; i < 240; ++i)
        world.step(kRproStep);
    // tolerance: 1 mm and 0.01 rad after two seconds
    Vec3 p = body->position();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_NEAR(p.z, 1, 1e-3);
    Vec3 x = body->transform().row(0);
    // This is the cosine of the angle error, which hardly reacts: 0.01 rad costs it only 0.00005.
    // The x component below is the sine and shows the same error as 0.01.
    EXPECT_NEAR(x.y, 1, 1e-4);
    EXPECT_NEAR(std::fabs(x.x), 0, 0.01f);
    // It holds the body up against gravity.
    EXPECT_NEAR(rpro->lastForce().z, 9.8f, 0.05f);
}

TEST(OdeRpro, StillPullsAfterTheConstraintsMadeAroundItAreGone)
{
    installBackend(nullptr);
    DynamicsWorld world;
    world.setGravity({0, 0, -9.8f});
    RigidBody* body = world.createBody();
    RigidBody* other = world.createBody();
    body->setPosition({1, 2, 0});
    // Constraints made before and after it, of every kind, destroyed before
    // the steps: the steps drive the one left and nothing gone.
    TwistSwingJoint* before = world.createTwistSwing();
    before->setBodies(other, nullptr);
    before->enable();
    RproJoint* rpro = world.createRpro();
    // Never given bodies or enabled, so destroying a constraint in that state is covered too.
    HingeJoint* hinge = world.createHinge();
    RproJoint* after = world.createRpro();
    after->setBodies(other, nullptr);
    after->enable();
    rpro->setBodies(body, nullptr);
    rpro->setAttachmentPosition(1, {0, 0, 1});
    rpro->enable();
    // The remaining joint was created between these, so taking them away must leave it driven
    // whatever its place was.
    world.destroyConstraint(before);
    world.destroyConstraint(hinge);
    world.destroyConstraint(after);
    for (int i = 0; i < 240; ++i)
        world.step(kRproStep);
    EXPECT_NEAR(body->position().x, 0, 1e-3);
    EXPECT_NEAR(body->position().z, 1, 1e-3);
    // Nothing holds the other body any more: it falls.
    EXPECT_LT(other->position().z, -1.0f);
}

TEST(OdeRpro, WeakOrSwitchedOffAxesDoNotHold)
{
    installBackend(nullptr);
    DynamicsWorld world;
    world.setGravity({0, 0, -9.8f});
    RigidBody* body = world.createBody();
    body->setMass(1);
    RproJoint* rpro = world.createRpro();
    rpro->setBodies(body, nullptr);
    // Zero strength leaves the joint no force along z, while x and y stay unlimited.
    rpro->setLinearStrength({kLargestFloat, kLargestFloat, 0}); // z off
    rpro->enable();
    for (int i = 0; i < 120; ++i)
        world.step(kRproStep);
    // One second of free fall is 9.8 / 2 = 4.9; the tolerance takes in the error of about 0.04
    // from adding it up in 120 steps.
    EXPECT_NEAR(body->position().z, -4.9f, 0.1f); // falls freely along z
    EXPECT_NEAR(body->position().x, 0, 1e-4);
}

TEST(OdeRpro, FollowsAnAttachmentOnItsSecondBody)
{
    installBackend(nullptr);
    DynamicsWorld world;
    RigidBody* parent = world.createBody();
    Matrix4 pose; // a quarter turn about z, lifted
    pose.setRow(0, {0, 1, 0});
    pose.setRow(1, {-1, 0, 0});
    pose.setRow(3, {0, 0, 1});
    parent->setTransform(pose);
    parent->makeImmovable();
    RigidBody* child = world.createBody();
    RproJoint* rpro = world.createRpro();
    // The child is the first body and is the one that moves. The relative orientation stays at its
    // default, so the child should end up turned like the parent.
    rpro->setBodies(child, parent);
    rpro->setAttachmentPosition(1, {1, 0, 0}); // (0, 1, 1) in the world
    rpro->enable();
    for (int i = 0; i < 240; ++i)
        world.step(kRproStep);
    // tolerance 1 mm and 0.01 in the axes
    Vec3 p = child->position();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-3);
    EXPECT_NEAR(p.z, 1, 1e-3);
    EXPECT_NEAR(child->transform().row(0).y, 1, 0.01f); // turned as its parent
    // Exact on purpose: an immovable parent must take nothing of the pull on the child.
    EXPECT_EQ(parent->position(), (Vec3{0, 0, 1}));
}
