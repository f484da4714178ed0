/*
 * Tests the magnet that holds a body to a world pose while it is moved, turned, settled and
 * released. The fixture builds a chain of parent, elbow, held body, wrist and hand on the
 * recording kit and runs both hinge motors, so that a test can tell held, released and untouched
 * joints apart. Tests call makeHold first, act through the hold, and then read the kit joint's
 * strengths, the magnet's target, the motors and the elbow's pinned flag.
 */
#include "physics/sim/BodyHoldMagnet.h"
#include "physics/sim/RelationshipHinge.h"
#include "physics/sim/RelationshipRPROMagnet.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "base/core/errors/QXException.h"
#include "physics/joints/HingeData.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/KitMath.h"
#include "platform/physics/RproJoint.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/tests/SimulationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using jointsim::expectKitVector;
using jointsim::expectMatrix;
using jointsim::kQuarterTurn;
using testsupport::translation;

namespace {

// Velocity and force are both nonzero so that a drive left alone differs from one that was held at
// velocity 0 or released to force 0.
constexpr float kDriveVelocity = 2.0f;
constexpr float kDriveForce = 5.0f;

// The live scene of these tests: it hands its frame-buffer position to
// joints made outside incarnation.
class DispatchingWorld : public nodetest::SimulationWorld {
public:
    FrameBufferIterator* getFrameBufferDispatcher() override { return &position; }
};

// The held body ("lower") hangs from the elbow; the wrist, below the elbow,
// holds a hand. Both joints run their hinge motors.
struct HoldOnRecording : jointsim::RecordedJointWorld {
    // The links have to be complete before the elbow is incarnated. That one call also brings up
    // the wrist as its child joint, since the loop below uses the runtime joints of both.
    HoldOnRecording()
    {
        hand->getInertialBody()->incarnate(translation(0.0f, 0.5f, 0.5f));
        elbow->setName("elbow");
        elbow->setMetaBody0(parent.get());
        elbow->setMetaBody1(child.get());
        wrist->setName("wrist");
        wrist->setMetaBody0(child.get());
        wrist->setMetaBody1(hand.get());
        elbow->addChildJoint(wrist.get());
        elbow->incarnate(nullptr, nullptr);
        for (QXData::RelationshipData* joint : {elbow.get(), wrist.get()}) {
            joint->getRuntimeJoint()->setDofDesiredVelocity(0, kDriveVelocity);
            joint->getRuntimeJoint()->setDofMaxForce(0, kDriveForce);
            // The desired velocity and the force limit are set first and then applied to the motor
            // together.
            joint->getRuntimeJoint()->applyDrive();
        }
    }

    // Members are destroyed after this body has run, which would be too late for the joints: the
    // hand's body is disincarnated here, so the hold and both joints are reset before it, from the
    // hold inwards to the elbow.
    ~HoldOnRecording() override
    {
        hold.reset();
        wrist.reset();
        elbow.reset();
        hand->getInertialBody()->disincarnate();
    }

    // When a hold exists already, the new one is constructed before the old one is destroyed, so
    // for a moment both act on the same body.
    void makeHold() { hold = std::make_unique<BodyHoldMagnet>(*child); }

    // Needs an attached hold, because the magnet pointer is dereferenced; after release it is
    // null. A magnet of another type makes the cast throw.
    RelationshipRPROMagnet& magnet() { return dynamic_cast<RelationshipRPROMagnet&>(*hold->getMagnet()); }
    platform::physics::RproJoint& kit() { return *magnet().getFrame().joint; }
    // The world pose that the magnet pulls the body towards, as opposed to bodyPose, which is
    // where the body is now.
    QX::Matrix4 target()
    {
        QX::Matrix4 world;
        magnet().computeWorldTransform(world);
        return world;
    }
    const QX::Matrix4& bodyPose() { return jointsim::runtimeBody(*child).getTransform(); }
    platform::physics::HingeJoint& motorOf(QXData::RelationshipData& joint)
    {
        return *dynamic_cast<RelationshipHinge&>(*joint.getRuntimeJoint()).getKitHinge();
    }

    DispatchingWorld scene;
    std::unique_ptr<QXData::MetaBodyData> hand = jointsim::makeBodyPart("hand");
    std::unique_ptr<QXData::HingeData> elbow = std::make_unique<QXData::HingeData>();
    std::unique_ptr<QXData::HingeData> wrist = std::make_unique<QXData::HingeData>();
    std::unique_ptr<BodyHoldMagnet> hold;
};

TEST_F(HoldOnRecording, AttachHoldsTheBodyToTheWorldAtItsPoseWithNoStrength)
{
    // Taken before the hold exists, so the constraints of elbow and wrist are counted in and the
    // hold must add exactly one.
    const std::size_t before = kitWorld().constraints().size();
    makeHold();
    EXPECT_EQ(hold->getLevel(), 0);
    EXPECT_EQ(hold->getBodyName(), "lower");
    EXPECT_EQ(kitWorld().constraints().size(), before + 1);
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    // No second body means that the joint ties the child to the world.
    EXPECT_EQ(kit().body(1), nullptr);
    expectMatrix(target(), bodyPose(), "target");
    expectKitVector(kit().linearStrength(), {0.0f, 0.0f, 0.0f}, "linear");
    expectKitVector(kit().angularStrength(), {0.0f, 0.0f, 0.0f}, "angular");
    // The temporary joint is gone and left the body where it was.
    EXPECT_EQ(magnet().getStoredJoint(), nullptr);
    EXPECT_EQ(child->getOwnerJoint(), elbow.get());
    EXPECT_EQ(child->getParent(), elbow.get());

    // Attaching again replaces the magnet.
    jointsim::runtimeBody(*child).setPosition(QX::Vector3(1.0f, 1.0f, 0.0f));
    // The body was moved just before, so the target must follow to the new pose, and an unchanged
    // count shows that the earlier magnet's constraint is gone.
    hold->attach();
    EXPECT_EQ(kitWorld().constraints().size(), before + 1);
    expectMatrix(target(), bodyPose(), "target after attaching again");
}

TEST_F(HoldOnRecording, ABodyWithoutARuntimeBodyIsRefusedNamingIt)
{
    auto bodiless = jointsim::makeBodyPart("ghost");
    try {
        BodyHoldMagnet ghost(*bodiless);
        ADD_FAILURE() << "no exception";
    } catch (const QXException& error) {
        EXPECT_NE(std::string(error.what()).find("'ghost'"), std::string::npos) << error.what();
    }
}

// Of the levels in the table, 4 sets the elbow's pinned flag and 0 to 3, 5 and 6 clear it. Levels
// outside the table, here 7, 12 and -1, fall back to the loose strengths and leave the flag as
// they found it, which is why 7 appears with both values.
TEST_F(HoldOnRecording, EachLevelSetsItsStrengthsAndPinnedFlag)
{
    using H = BodyHoldMagnet;
    struct Case {
        int level;
        float angular;
        float linear;
        bool pinnedBefore;
        bool pinnedAfter;
    };
    const std::vector<Case> cases = {
        {0, H::kLooseStrength, H::kLooseStrength, true, false},
        {1, H::kWeakStrength, H::kStrongStrength, true, false},
        {2, H::kStrongStrength, H::kWeakStrength, true, false},
        {3, H::kFirmStrength, H::kFirmStrength, true, false},
        {4, H::kRigidStrength, H::kRigidStrength, false, true},
        {5, H::kWeakStrength, H::kRigidStrength, true, false},
        {6, H::kRigidStrength, H::kWeakStrength, true, false},
        {7, H::kLooseStrength, H::kLooseStrength, true, true},
        {7, H::kLooseStrength, H::kLooseStrength, false, false},
        {12, H::kLooseStrength, H::kLooseStrength, true, true},
        {-1, H::kLooseStrength, H::kLooseStrength, true, true},
    };
    EXPECT_EQ(H::kFirmStrength, 1000.0f);
    EXPECT_EQ(H::kRigidStrength, platform::physics::kLargestFloat);
    constexpr int kOutOfTable = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        makeHold();
        // Strengths that no level gives, from a level outside the table.
        hold->setLevel(kOutOfTable);
        // A new hold is already at level 0 and an equal level is skipped, so without the detour
        // through level 9 the first row would test nothing. The 0.5 strengths must then be
        // overwritten by the level of the row.
        kit().setLinearStrength({0.5f, 0.5f, 0.5f});
        kit().setAngularStrength({0.5f, 0.5f, 0.5f});
        // Set after the detour, so that the last setLevel is the one call that can still change
        // it.
        elbow->setPinned(c.pinnedBefore);
        hold->setLevel(c.level);
        EXPECT_EQ(hold->getLevel(), c.level);
        expectKitVector(kit().angularStrength(), {c.angular, c.angular, c.angular}, "angular");
        expectKitVector(kit().linearStrength(), {c.linear, c.linear, c.linear}, "linear");
        EXPECT_EQ(elbow->isPinned(), c.pinnedAfter);
    }
}

TEST_F(HoldOnRecording, AnEqualLevelIsAppliedOnce)
{
    makeHold();
    hold->setLevel(BodyHoldMagnet::kMoveLevel);
    // Pinning by hand and clearing the recording leave two traces to check: a repeated level must
    // neither touch the flag nor call the kit.
    elbow->setPinned(true);
    recording->clear();
    hold->setLevel(BodyHoldMagnet::kMoveLevel);
    EXPECT_TRUE(recording->calls().empty());
    EXPECT_TRUE(elbow->isPinned());
}

TEST_F(HoldOnRecording, MoveByTargetsTheBodysPresentPoseMovedByTheOffset)
{
    const std::vector<QX::Vector3> offsets = {QX::Vector3(0.0f, 0.0f, 0.0f), QX::Vector3(0.25f, -0.5f, 1.0f)};
    for (const QX::Vector3& offset : offsets) {
        makeHold();
        hold->setLevel(BodyHoldMagnet::kMoveLevel);
        // The body has moved since the magnet was made.
        jointsim::runtimeBody(*child).setPosition(QX::Vector3(1.0f, 2.0f, 3.0f));
        // The offset counts from where the body is now, not from the earlier target: (1, 2, 3)
        // moved by (0.25, -0.5, 1) gives (1.25, 1.5, 4). The zero offset must give the present
        // pose itself.
        hold->moveBy(offset);
        QX::Matrix4 expected = bodyPose();
        for (int axis = 0; axis < 3; ++axis)
            expected(3, axis) += offset[axis];
        expectMatrix(target(), expected, "target");
    }
}

TEST_F(HoldOnRecording, RotateByTurnsTheBodysPoseAboutTheAxisThroughThePoint)
{
    makeHold();
    hold->setLevel(BodyHoldMagnet::kTurnLevel);
    // The body at (0, 1, 0.5) turned a quarter about y through (0, 1, 0):
    // z goes to x.
    hold->rotateBy(QX::Vector3(0.0f, 1.0f, 0.0f), QX::Vector3(0.0f, 1.0f, 0.0f), kQuarterTurn);
    // The body lies (0, 0, 0.5) from the point; the turn makes that (0.5, 0, 0), which added to
    // (0, 1, 0) gives (0.5, 1, 0). The rows are the turned axes: x becomes -z and z becomes x.
    QX::Matrix4 expected = translation(0.5f, 1.0f, 0.0f);
    expected(0, 0) = 0.0f;
    expected(0, 2) = -1.0f;
    expected(2, 0) = 1.0f;
    expected(2, 2) = 0.0f;
    expectMatrix(target(), expected, "target");
}

TEST_F(HoldOnRecording, EnableAndDisableSwitchTheMagnet)
{
    makeHold();
    hold->enable();
    EXPECT_TRUE(magnet().isEnabled());
    hold->disable();
    EXPECT_FALSE(magnet().isEnabled());
}

TEST_F(HoldOnRecording, SettlingWhilePosingWithPhysicsRetargetsAndHoldsTheJointsBelow)
{
    makeHold();
    // This level selects the branch of settle that keeps holding; the assertion makes sure it was
    // taken on.
    child->setPhysicsLevel(PosingPhysics, nullptr);
    ASSERT_EQ(child->getPhysicsLevel(), PosingPhysics);
    // The target and the body are sent to different places, so a target at the body after settling
    // can only come from a new targeting.
    hold->moveBy(QX::Vector3(1.0f, 0.0f, 0.0f));
    jointsim::runtimeBody(*child).setPosition(QX::Vector3(0.0f, 1.5f, 0.0f));
    hold->settle();
    EXPECT_TRUE(magnet().isEnabled());
    expectMatrix(target(), bodyPose(), "target at the body");
    // The wrist holds its pose; the elbow's own drive is untouched.
    EXPECT_EQ(motorOf(*wrist).motorVelocity(), 0.0f);
    EXPECT_EQ(motorOf(*wrist).motorMaxForce(), RelationshipHinge::kHoldForce);
    EXPECT_EQ(motorOf(*elbow).motorMaxForce(), kDriveForce);
    EXPECT_TRUE(elbow->isPinned());
}

// Without the posing level, settle switches the magnet off but keeps its target. The force limit
// of both motors drops to 0, including the elbow's, which the other branch leaves alone, and the
// elbow ends up pinned in either case.
TEST_F(HoldOnRecording, SettlingOtherwiseLetsGoAndReleasesTheDrivesFromTheBodysJointDown)
{
    makeHold();
    hold->enable();
    hold->moveBy(QX::Vector3(1.0f, 0.0f, 0.0f));
    const QX::Matrix4 moved = target();
    hold->settle();
    EXPECT_FALSE(magnet().isEnabled());
    expectMatrix(target(), moved, "target kept");
    EXPECT_EQ(motorOf(*elbow).motorMaxForce(), 0.0f);
    EXPECT_EQ(motorOf(*wrist).motorMaxForce(), 0.0f);
    EXPECT_TRUE(elbow->isPinned());
}

TEST_F(HoldOnRecording, ReleaseClearsThePinnedFlagAndDeletesTheMagnet)
{
    const std::size_t before = kitWorld().constraints().size();
    makeHold();
    // The rigid level pins the elbow, which gives release a flag to clear.
    hold->setLevel(BodyHoldMagnet::kRigidLevel);
    ASSERT_TRUE(elbow->isPinned());
    hold->release();
    EXPECT_FALSE(elbow->isPinned());
    EXPECT_EQ(hold->getMagnet(), nullptr);
    EXPECT_EQ(kitWorld().constraints().size(), before);
    // A released hold does nothing more.
    hold->setLevel(BodyHoldMagnet::kMoveLevel);
    hold->moveBy(QX::Vector3(1.0f, 0.0f, 0.0f));
    hold->settle();
    EXPECT_EQ(hold->getLevel(), BodyHoldMagnet::kRigidLevel);
}

} // namespace
