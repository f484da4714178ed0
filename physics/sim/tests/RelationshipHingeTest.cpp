/*
 * Checks how RelationshipHinge turns a stored hinge into a kit hinge and reads it back. The
 * fixture holds the pose, the stored data and the runtime hinge; make() joins them, after which a
 * test changes the stored limit or the drive records and pushes them through with applyLimits,
 * applyDrive or resetFromStored. Results are read from the kit hinge and, for rebinding, from the
 * recorded backend calls. Angles, bounds and motor velocity change sign between the joint and the
 * kit, so the expected kit numbers are the negatives of those set.
 */
#include "physics/sim/RelationshipHinge.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeData.h"
#include "platform/physics/HingeJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using jointsim::expectKitVector;
using jointsim::expectMatrix;
using jointsim::expectVector;
using platform::physics::HingeJoint;
using testsupport::translation;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A stored hinge at (0, 1.5, 0.5) turned a quarter about y, and its runtime
// hinge between the parent and child body parts.
struct HingeOnRecording : jointsim::RecordedJointWorld {
    HingeOnRecording()
    {
        // Axes sit in rows 0 to 2 and the translation in row 3. The turn sends x to -z, so a
        // swapped or dropped axis fails the checks. make() reads this pose, so a test that wants
        // another must change it first.
        place.setRotationEulers(0, QX::Vector3(0.0f, 1.5707963f, 0.0f));
        place(3, 1) = 1.5f;
        place(3, 2) = 0.5f;
    }

    void make(QXData::MetaBodyData* parentPart)
    {
        stored = storedJoint<QXData::HingeData>(parentPart, place);
        keyBefore = dynamics().nextConstraintKey;
        hinge.createConstraint(stored.get(), nullptr);
        ASSERT_NE(hinge.getKitHinge(), nullptr);
    }

    HingeJoint& kit() { return *hinge.getKitHinge(); }
    QXData::HingeLimit& limit() { return stored->getHingeFrame()->getLimit(); }

    // Members are destroyed in reverse order, so the runtime hinge goes before the stored data it
    // was built from, and both go before the world in the base class.
    QX::Matrix4 place;
    std::unique_ptr<QXData::HingeData> stored;
    RelationshipHinge hinge;
    int keyBefore = 0;
};

TEST_F(HingeOnRecording, CreationBindsChildFirstAndPlacesTheStoredFrameOnBothBodies)
{
    make(parent.get());
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    EXPECT_EQ(kit().body(1), jointsim::kitBody(*parent));
    EXPECT_FALSE(kit().isEnabled());
    EXPECT_FALSE(hinge.isEnabled());
    EXPECT_EQ(kit().sortKey(), keyBefore);
    EXPECT_EQ(dynamics().nextConstraintKey, keyBefore + 1);
    // Both ends must give the same numbers although the bodies stand at different places, so
    // frame() answers in world space. The primary axis is the pose's x row, (0, 0, -1), and the
    // orthogonal axis its y row, which a turn about y leaves alone.
    for (int end = 0; end < 2; ++end) {
        const platform::physics::ConstraintFrame frame = kit().frame(end);
        expectKitVector(frame.origin, {0.0f, 1.5f, 0.5f}, "origin");
        expectKitVector(frame.primary, {0.0f, 0.0f, -1.0f}, "primary");
        expectKitVector(frame.orthogonal, {0.0f, 1.0f, 0.0f}, "orthogonal");
    }
    QX::Matrix4 world;
    hinge.computeWorldTransform(world);
    expectMatrix(world, place, "world transform from the kit frame");
    QX::Vector3 anchor;
    hinge.getAnchorPosition(anchor);
    expectVector(anchor, QX::Vector3(0.0f, 1.5f, 0.5f), "anchor");
    // Without limits the hinge turns freely, its limit still active.
    EXPECT_FALSE(kit().boundsOn());
    EXPECT_TRUE(kit().limitActive());
}

TEST_F(HingeOnRecording, AScaledOrMirroredStoredFrameReachesTheKitAsUnitAxesAtRightAngles)
{
    // Starting from the identity keeps the arithmetic plain. The x row (2, 0, 0) shortens to (1,
    // 0, 0), and the y row (0.3, 1, 0) loses its part along x to become (0, 1, 0). The flipped z
    // row must not disturb either of them.
    place = QX::Matrix4();
    place(0, 0) = 2.0f;  // scaled x
    place(1, 0) = 0.3f;  // y leaning toward x
    place(1, 1) = 1.0f;
    place(2, 2) = -1.0f; // mirrored z
    make(parent.get());
    for (int end = 0; end < 2; ++end) {
        const platform::physics::ConstraintFrame world = kit().frame(end);
        expectKitVector(world.primary, {1.0f, 0.0f, 0.0f}, "primary");
        expectKitVector(world.orthogonal, {0.0f, 1.0f, 0.0f}, "orthogonal");
    }
}

TEST_F(HingeOnRecording, StoredBoundsGoIntoTheOppositeKitStopsNegated)
{
    // Negating a range swaps its ends: -0.5 to 1.0 becomes -1.0 to 0.5, the kit's lower stop
    // coming from the upper bound. The later rows cover odd inputs: stiffness -2 arrives as 2,
    // damping -3 as 3, and restitution is held between 0 and 1, so 1.5 gives 1 and -0.5 gives 0.
    struct Case {
        float lower, upper, stiffness, damping, restitution;
        float kitLower, kitUpper, kitStiffness, kitDamping, kitRestitution;
    };
    // The kit holds one stiffness, damping and restitution: the upper
    // bound's, copied last.
    const std::vector<Case> cases = {
        {-0.5f, 1.0f, 2.0f, 3.0f, 0.5f, -1.0f, 0.5f, 2.0f, 3.0f, 0.5f},
        {-0.5f, 1.0f, -2.0f, -3.0f, 1.5f, -1.0f, 0.5f, 2.0f, 3.0f, 1.0f},
        {0.2f, 0.4f, 0.0f, 0.0f, -0.5f, -0.4f, -0.2f, 0.0f, 0.0f, 0.0f},
    };
    make(parent.get());
    for (const Case& c : cases) {
        limit().setUpperLimit(c.upper);
        limit().setLowerLimit(c.lower);
        limit().setUpperLimit(c.upper);
        for (int side : {0, 1}) {
            // bound is a separate value, so its changes must be written back. Both sides get the
            // same three numbers, so the result does not depend on the side copied last.
            QXData::JointLimit bound = limit().toJointLimit(side);
            bound.setStiffness(c.stiffness);
            bound.setDamping(c.damping);
            bound.setRestitution(c.restitution);
            limit().setFromJointLimit(bound, side);
        }
        hinge.applyLimits(stored.get());
        EXPECT_FLOAT_EQ(kit().lowerStop(), c.kitLower) << c.lower << " " << c.upper;
        EXPECT_FLOAT_EQ(kit().upperStop(), c.kitUpper) << c.lower << " " << c.upper;
        EXPECT_FLOAT_EQ(kit().stiffness(), c.kitStiffness);
        EXPECT_FLOAT_EQ(kit().damping(), c.kitDamping);
        EXPECT_FLOAT_EQ(kit().restitution(), c.kitRestitution);
        EXPECT_TRUE(kit().boundsOn());
        EXPECT_TRUE(kit().limitActive());
        EXPECT_FLOAT_EQ(hinge.getLowerLimit(0), c.lower);
        EXPECT_FLOAT_EQ(hinge.getUpperLimit(0), c.upper);
    }
}

TEST_F(HingeOnRecording, AHingeFrameThatIsNotEnabledCopiesNoBounds)
{
    make(parent.get());
    limit().setLowerLimit(-0.5f);
    limit().setUpperLimit(1.0f);
    limit().markSet();
    stored->getHingeFrame()->setIsEnabled(false);
    hinge.applyLimits(stored.get());
    EXPECT_FALSE(kit().boundsOn());
    EXPECT_TRUE(kit().limitActive());
}

TEST_F(HingeOnRecording, TheActualAngleIsTheNegatedKitAngle)
{
    make(parent.get());
    kit().setLimitPosition(0.75f);
    EXPECT_FLOAT_EQ(hinge.getActual(0), -0.75f);
    EXPECT_EQ(hinge.getActual(1), 0.0f);
    EXPECT_EQ(hinge.getActual(5), 0.0f);
}

TEST_F(HingeOnRecording, TheMotorRunsFromDegreeZerosRecordNegated)
{
    make(parent.get());
    struct Case {
        const char* what;
        std::function<void()> act;
        float velocity, force;
    };
    // The rows run in order on one hinge and build on each other. Velocity 2 reaches the motor as
    // -2 while the force keeps its sign, and a maximum force of 0 counts as off. Hold and release
    // leave the record alone, which is why applyDrive in the last row brings back -2 and 5.
    const std::vector<Case> cases = {
        {"no force leaves it off", [&] {
             hinge.setDofDesiredVelocity(0, 2.0);
             hinge.setDofMaxForce(0, 0.0);
             hinge.applyDrive();
         },
         -2.0f, 0.0f},
        {"with force it runs", [&] {
             hinge.setDofMaxForce(0, 5.0);
             hinge.applyDrive();
         },
         -2.0f, 5.0f},
        {"the desired position plays no part", [&] {
             hinge.setDofDesiredPosition(0, 1.0);
             hinge.applyDrive();
         },
         -2.0f, 5.0f},
        {"hold", [&] { hinge.holdPose(); }, 0.0f, RelationshipHinge::kHoldForce},
        {"release", [&] { hinge.releaseDrive(); }, 0.0f, 0.0f},
        {"degrees it lacks change nothing", [&] {
             hinge.setDofDesiredVelocity(3, 9.0);
             hinge.setDofMaxForce(1, 9.0);
             hinge.applyDrive();
         },
         -2.0f, 5.0f},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_FLOAT_EQ(kit().motorVelocity(), c.velocity) << c.what;
        EXPECT_FLOAT_EQ(kit().motorMaxForce(), c.force) << c.what;
    }
}

TEST(RelationshipHingeClamp, ClampsIntoTheBoundsAndLeavesANumberThatIsNotOne)
{
    struct Case {
        float value, lower, upper, expected;
    };
    const std::vector<Case> cases = {
        {0.5f, 0.0f, 1.0f, 0.5f}, {-0.5f, 0.0f, 1.0f, 0.0f}, {1.5f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
    };
    RelationshipHinge hinge;
    for (const Case& c : cases) {
        float value = c.value;
        hinge.clamp(value, c.lower, c.upper);
        EXPECT_EQ(value, c.expected) << c.value;
    }
    // Ordered comparisons with NaN are false, so a clamp built from them lets it through. NaN also
    // differs from itself, hence isnan below.
    float value = kNaN;
    hinge.clamp(value, 0.0f, 1.0f);
    EXPECT_TRUE(std::isnan(value));
}

TEST_F(HingeOnRecording, CheckLimitsReportsTheExcessWithoutALineEnd)
{
    make(parent.get());
    limit().setLowerLimit(-0.5f);
    limit().setUpperLimit(1.0f);
    limit().markSet();
    hinge.applyLimits(stored.get());
    // With bounds -0.5 to 1.0, a kit angle of -1.2 is a joint angle of 1.2, which is 0.2 too high,
    // and 0.75 is -0.75, which is 0.25 too low. Kit angles -1.0 and 0.5 land exactly on a bound
    // and count as within.
    struct Case {
        float angle;
        bool within;
        std::string text;
    };
    // The kit angle is the negated joint angle.
    const std::vector<Case> cases = {
        {-1.2f, false, "hinge error: 0.2\t"},
        {0.75f, false, "hinge error: 0.25\t"},
        {-1.0f, true, ""},
        {0.0f, true, ""},
        {0.5f, true, ""},
    };
    for (const Case& c : cases) {
        kit().setLimitPosition(c.angle);
        testing::internal::CaptureStdout();
        const bool within = hinge.checkLimits();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << c.angle;
        EXPECT_EQ(within, c.within) << c.angle;
    }
}

TEST_F(HingeOnRecording, WhileTheParentBodyIsOffTheHingeHoldsTheChildAgainstTheWorld)
{
    make(parent.get());
    platform::physics::RigidBody* parentKit = jointsim::kitBody(*parent);
    platform::physics::RigidBody* childKit = jointsim::kitBody(*child);
    // enable() chooses the binding: with the parent's kit body off, the second body becomes null,
    // meaning the world, and the frame must keep its world place through the change.
    parentKit->disable();
    hinge.enable();
    EXPECT_TRUE(hinge.isEnabled());
    EXPECT_EQ(kit().body(0), childKit);
    EXPECT_EQ(kit().body(1), nullptr);
    // The frame stayed where it was, now held against the world.
    expectKitVector(kit().frame(1).origin, {0.0f, 1.5f, 0.5f}, "world-side origin");
    expectKitVector(kit().frame(1).primary, {0.0f, 0.0f, -1.0f}, "world-side axis");

    hinge.disable();
    EXPECT_FALSE(hinge.isEnabled());
    parentKit->enable();
    hinge.enable();
    EXPECT_EQ(kit().body(0), childKit);
    EXPECT_EQ(kit().body(1), parentKit);
    expectKitVector(kit().frame(1).origin, {0.0f, 1.5f, 0.5f}, "parent-side origin");

    // Switching on again without a change binds nothing anew.
    hinge.disable();
    // Dropping the earlier calls leaves those of the next enable() alone in the record; the
    // rebinding above would otherwise fail the loop.
    recording->clear();
    hinge.enable();
    for (const platform::physics::RecordedCall& call : recording->calls())
        EXPECT_NE(call.op, platform::physics::Op::ConstraintBodies);
}

TEST_F(HingeOnRecording, AHingeOnTheWorldCountsAsAlwaysBoundToIt)
{
    make(nullptr);
    EXPECT_EQ(kit().body(1), nullptr);
    jointsim::kitBody(*parent)->disable();
    hinge.enable();
    EXPECT_TRUE(hinge.isEnabled());
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    EXPECT_EQ(kit().body(1), nullptr);
}

TEST_F(HingeOnRecording, SetTransformMovesOnlyTheFirstBodysFrame)
{
    make(parent.get());
    hinge.setTransform(translation(0.0f, 1.0f, 1.0f));
    expectKitVector(kit().frame(0).origin, {0.0f, 1.0f, 1.0f}, "first body");
    expectKitVector(kit().frame(0).primary, {1.0f, 0.0f, 0.0f}, "first body axis");
    expectKitVector(kit().frame(1).origin, {0.0f, 1.5f, 0.5f}, "second body");
    QX::Matrix4 world;
    hinge.computeWorldTransform(world);
    expectMatrix(world, translation(0.0f, 1.0f, 1.0f), "world transform");
}

TEST_F(HingeOnRecording, ResetRebindsReframesClearsAndDrives)
{
    make(parent.get());
    limit().setLowerLimit(-0.5f);
    limit().setUpperLimit(1.0f);
    limit().markSet();
    // Disturbs what the reset must restore: the second body becomes the world, the first frame
    // moves away and the motor gets a speed and a force. The new bounds have not gone through
    // applyLimits, so the reset itself has to copy them.
    jointsim::kitBody(*parent)->disable();
    hinge.enable();
    hinge.disable();
    hinge.setTransform(translation(0.0f, 9.0f, 9.0f));
    hinge.setDofDesiredVelocity(0, 3.0);
    hinge.setDofMaxForce(0, 4.0);
    hinge.applyDrive();
    kit().setLimitPosition(0.3f);

    hinge.resetFromStored(stored.get(), nullptr);
    // The parent's kit body is still off here, yet the reset binds to it; falling back to the
    // world is left to enable().
    EXPECT_EQ(kit().body(1), jointsim::kitBody(*parent));
    expectKitVector(kit().frame(0).origin, {0.0f, 1.5f, 0.5f}, "first body");
    EXPECT_EQ(hinge.getDofRecords(), std::vector<DofRecord>(1));
    EXPECT_FLOAT_EQ(kit().motorMaxForce(), 0.0f);
    EXPECT_FLOAT_EQ(kit().lowerStop(), -1.0f);
    EXPECT_TRUE(kit().boundsOn());
}

TEST_F(HingeOnRecording, ForceAndTorqueAreTheKitsOnTheFirstBody)
{
    make(parent.get());
    hinge.enable();
    recording->setFeedback({{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}});
    kitWorld().step(1.0f / 60);
    QX::Vector3 force, torque;
    hinge.getForce(force);
    hinge.getTorque(torque);
    expectVector(force, QX::Vector3(1.0f, 2.0f, 3.0f), "force");
    expectVector(torque, QX::Vector3(4.0f, 5.0f, 6.0f), "torque");
}

TEST_F(HingeOnRecording, DestroyingOrDeletingReleasesTheKitHinge)
{
    make(parent.get());
    const std::size_t withHinge = kitWorld().constraints().size();
    hinge.enable();
    hinge.destroyConstraint();
    EXPECT_EQ(hinge.getKitHinge(), nullptr);
    EXPECT_EQ(kitWorld().constraints().size(), withHinge - 1);
    EXPECT_FALSE(hinge.isEnabled());
    hinge.destroyConstraint();

    {
        // This hinge ends with its scope and without a destroyConstraint call, so the count drops
        // again through the destructor.
        RelationshipHinge another;
        another.createConstraint(stored.get(), nullptr);
        EXPECT_EQ(kitWorld().constraints().size(), withHinge);
    }
    EXPECT_EQ(kitWorld().constraints().size(), withHinge - 1);
}

} // namespace
