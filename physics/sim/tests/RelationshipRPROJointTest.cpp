/*
 * Exercises the RPRO, magnet and fixed-path joints against a recorded kit world. The RPRO joint
 * works out its anchors at creation, and applyDrive then turns the targets and strengths in its
 * records into a shifted parent-side anchor, a relative turn and kit strengths. The magnet joint
 * binds its bodies at creation but waits for resetFromStored to place its anchors, and its
 * strengths bypass the records. The fixed-path joint accepts the same calls and makes none to the
 * kit. One further test checks that creation fails cleanly when the child side has no runtime
 * body.
 */
#include "physics/sim/MagnetJoint.h"
#include "physics/sim/RelationshipFixedPathJoint.h"
#include "physics/sim/RelationshipRPROJoint.h"
#include "physics/sim/RelationshipRPROMagnet.h"
#include "physics/sim/KitTransform.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "base/core/errors/QXException.h"
#include "base/math/Matrix3.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/FixedPathJointData.h"
#include "physics/joints/MagnetJointData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "platform/physics/RproJoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using jointsim::expectKitVector;
using jointsim::expectMatrix;
using jointsim::expectVector;
using platform::physics::Op;
using platform::physics::RecordedCall;
using platform::physics::RproJoint;
using testsupport::translation;

namespace {

// A quarter turn about y: x goes to -z, z to x.
QX::Matrix4 quarterAboutY(float x, float y, float z)
{
    // Rows 0 to 2 say where x, y and z go, and row 3 holds the position. Row 0 is therefore (0, 0,
    // -1) and row 2 is (1, 0, 0).
    QX::Matrix4 m = translation(x, y, z);
    m(0, 0) = 0.0f;
    m(0, 2) = -1.0f;
    m(2, 0) = 1.0f;
    m(2, 2) = 0.0f;
    return m;
}

struct RPROOnRecording : jointsim::RecordedJointWorld {
    void make(QXData::MetaBodyData* parentPart)
    {
        stored = storedJoint<QXData::RPROJointData>(parentPart, place);
        keyBefore = dynamics().nextConstraintKey;
        joint.createConstraint(stored.get(), nullptr);
        ASSERT_NE(joint.getFrame().joint, nullptr);
    }

    RproJoint& kit() { return *joint.getFrame().joint; }

    // A test that wants another pose must assign it before make(), which copies it into the stored
    // joint. The joint is declared after the stored data, so it is destroyed first.
    QX::Matrix4 place = quarterAboutY(0.0f, 1.5f, 0.5f);
    std::unique_ptr<QXData::RPROJointData> stored;
    RelationshipRPROJoint joint;
    int keyBefore = 0;
};

TEST_F(RPROOnRecording, WithAParentTheAnchorsAreTheFrameOnEachBody)
{
    // The parent stands at (0, 2, 0) and the child at (0, 1, 0.5), both unturned. Subtracting each
    // from the frame's (0, 1.5, 0.5) gives the two anchors: (0, -0.5, 0.5) on the parent and (0,
    // 0.5, 0) on the child.
    make(parent.get());
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    EXPECT_EQ(kit().body(1), jointsim::kitBody(*parent));
    EXPECT_FALSE(joint.isEnabled());
    EXPECT_EQ(kit().sortKey(), keyBefore);
    EXPECT_TRUE(joint.getFrame().parentPresent);
    expectKitVector(kit().attachmentPosition(1), {0.0f, -0.5f, 0.5f}, "on the parent");
    expectKitVector(kit().attachmentPosition(0), {0.0f, 0.5f, 0.0f}, "on the child");
    // The parent-side orientation turns x to -z.
    expectKitVector(platform::physics::rotate(kit().attachmentOrientation(1), {1, 0, 0}), {0, 0, -1}, "parent x");
    expectMatrix(joint.getFrame().storedWorldFrame, place, "stored world frame");
}

TEST_F(RPROOnRecording, WithoutAParentTheChildSideCarriesTheFramesTransposedRotation)
{
    // With the world as second body, the frame's position is used as it stands. The rotation goes
    // to the child side transposed, so x turns to +z where the frame itself turns it to -z.
    // computeWorldTransform has to undo this to give the stored pose back.
    make(nullptr);
    EXPECT_EQ(kit().body(1), nullptr);
    EXPECT_FALSE(joint.getFrame().parentPresent);
    expectKitVector(kit().attachmentPosition(1), {0.0f, 1.5f, 0.5f}, "in the world");
    expectKitVector(platform::physics::rotate(kit().attachmentOrientation(0), {1, 0, 0}), {0, 0, 1}, "child x");
    QX::Matrix4 world;
    joint.computeWorldTransform(world);
    expectMatrix(world, place, "world transform from the anchors");
}

TEST_F(RPROOnRecording, AScaledOrMirroredStoredFrameReachesTheKitAsAUnitTurn)
{
    struct Case {
        const char* what;
        float scale;
        float mirror;
    };
    const std::vector<Case> cases = {{"scaled", 2.0f, 1.0f}, {"mirrored", 1.0f, -1.0f}, {"both", 0.5f, -1.0f}};
    for (const Case& c : cases) {
        // The loop below scales the pose in place, so each case starts from a fresh one. It
        // touches rows 0 to 2 and leaves the position row alone, which is why the parent anchor
        // stays (0, -0.5, 0.5). For "both", rows 0 and 1 are multiplied by 0.5 and row 2 by -0.5.
        place = quarterAboutY(0.0f, 1.5f, 0.5f);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                place(row, col) *= row == 2 ? c.scale * c.mirror : c.scale;
        make(parent.get());
        const platform::physics::Quat turn = kit().attachmentOrientation(1);
        EXPECT_NEAR(turn.w * turn.w + turn.x * turn.x + turn.y * turn.y + turn.z * turn.z, 1.0f, 1e-4f) << c.what;
        // Where x and y go settles a rotation completely, so these two checks show that the size
        // and the mirroring are gone and the quarter turn is kept.
        expectKitVector(platform::physics::rotate(turn, {1, 0, 0}), {0, 0, -1}, c.what);
        expectKitVector(platform::physics::rotate(turn, {0, 1, 0}), {0, 1, 0}, c.what);
        expectKitVector(kit().attachmentPosition(1), {0.0f, -0.5f, 0.5f}, c.what);
        // Releases this case's kit joint, so the next make() creates its constraint on an empty
        // joint.
        joint.destroyConstraint();
    }
}

TEST_F(RPROOnRecording, TheActualAnglesAreTheWorldTransformsShoulderEulersAndTranslationsZero)
{
    const QX::Vector3 angles(0.3f, 0.5f, 0.4f);
    place = translation(0.0f, 1.5f, 0.5f);
    place.setRotationShoulderEulers(angles);
    make(nullptr);
    for (unsigned degree = 0; degree < 3; ++degree)
        EXPECT_NEAR(joint.getActual(degree), angles[degree], jointsim::kTolerance) << degree;
    for (unsigned degree = 3; degree < 6; ++degree)
        EXPECT_EQ(joint.getActual(degree), 0.0f) << degree;
}

TEST(RelationshipRPROJointLimits, RotationsReachToThreePointOneFourAndTranslationsToOne)
{
    // The limits are fixed numbers that need no created constraint. The rotation limit is exactly
    // 3.14, not pi, so the comparison is exact too.
    RelationshipRPROJoint joint;
    const std::vector<float> upper = {3.14f, 3.14f, 3.14f, 1.0f, 1.0f, 1.0f};
    for (unsigned degree = 0; degree < 6; ++degree) {
        EXPECT_EQ(joint.getUpperLimit(degree), upper[degree]) << degree;
        EXPECT_EQ(joint.getLowerLimit(degree), -upper[degree]) << degree;
    }
    EXPECT_TRUE(joint.checkLimits());
}

TEST_F(RPROOnRecording, TheDriveHandsTargetsAndStrengthsFromTheRecords)
{
    make(parent.get());
    // Through the frame's rows, 0.1 along x becomes (0, 0, -0.1), 0.2 along y stays, and 0.3 along
    // z becomes (0.3, 0, 0). Their sum (0.3, 0.2, -0.1) added to the parent anchor (0, -0.5, 0.5)
    // gives (0.3, -0.3, 0.4). The velocity set on degree 0 must not change the turn or the
    // strengths.
    joint.setDesiredTranslation(QX::Vector3(0.1f, 0.2f, 0.3f));
    joint.setAngularMaxForces(QX::Vector3(1.0f, 2.0f, 3.0f));
    joint.setLinearMaxForces(QX::Vector3(4.0f, 5.0f, 6.0f));
    joint.setDofDesiredVelocity(0, 7.0);
    joint.applyDrive();
    // The target point in the joint frame, carried onto the parent.
    expectKitVector(kit().attachmentPosition(1), {0.3f, -0.3f, 0.4f}, "target on the parent");
    EXPECT_EQ(kit().relativeOrientation(), platform::physics::Quat());
    expectKitVector(kit().angularStrength(), {1.0f, 2.0f, 3.0f}, "angular strengths");
    expectKitVector(kit().linearStrength(), {4.0f, 5.0f, 6.0f}, "linear strengths");

    joint.setDesiredOrientation(QX::Vector3(0.0f, 1.5707963f, 0.0f));
    joint.applyDrive();
    const platform::physics::Quat relative = kit().relativeOrientation();
    // Row 0 of this matrix is where x goes, so comparing it with the rotated x shows that a target
    // in the joint frame is passed on without being inverted.
    QX::Matrix4 turned;
    turned.setRotationShoulderEulers(QX::Vector3(0.0f, 1.5707963f, 0.0f));
    const platform::physics::Vec3 x = platform::physics::rotate(relative, {1, 0, 0});
    expectVector(QX::Vector3(x.x, x.y, x.z), QX::Vector3(turned(0, 0), turned(0, 1), turned(0, 2)), "turned x");
}

TEST_F(RPROOnRecording, WorldTargetsAreReExpressedAtTheParentsPresentPose)
{
    make(parent.get());
    joint.setTargetsInWorldFrame(true);
    joint.setDesiredTranslation(QX::Vector3(0.3f, 1.2f, 0.9f));
    joint.applyDrive();
    // The world target seen from the parent body at (0, 2, 0).
    expectKitVector(kit().attachmentPosition(1), {0.3f, -0.8f, 0.9f}, "at creation pose");
    // No rotation wanted in the world: relative to the joint frame that is
    // its inverse, turning x to +z.
    expectKitVector(platform::physics::rotate(kit().relativeOrientation(), {1, 0, 0}), {0, 0, 1}, "relative x");

    // The world target is converted inside applyDrive, so a moved parent needs another call. With
    // the parent one unit further along x, the anchor's x falls from 0.3 to -0.7.
    jointsim::runtimeBody(*parent).setPosition(QX::Vector3(1.0f, 2.0f, 0.0f));
    joint.applyDrive();
    expectKitVector(kit().attachmentPosition(1), {-0.7f, -0.8f, 0.9f}, "after the parent moved");
}

TEST_F(RPROOnRecording, ResetClearsTheRecordsAndWorldTargetsAndReanchorsAtTheBodiesPresentPlaces)
{
    make(parent.get());
    joint.setTargetsInWorldFrame(true);
    joint.setDesiredTranslation(QX::Vector3(0.3f, 1.2f, 0.9f));
    // The child goes from z 0.5 to z 0, so its anchor, still meant for the frame at (0, 1.5, 0.5),
    // changes from (0, 0.5, 0) to (0, 0.5, 0.5). The reset is given no stored data and must rely
    // on the frame the joint kept from creation.
    jointsim::runtimeBody(*child).setPosition(QX::Vector3(0.0f, 1.0f, 0.0f));
    joint.resetFromStored(nullptr, nullptr);
    EXPECT_FALSE(joint.getTargetsInWorldFrame());
    EXPECT_EQ(joint.getDofRecords(), std::vector<DofRecord>(6));
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    expectKitVector(kit().attachmentPosition(0), {0.0f, 0.5f, 0.5f}, "on the moved child");
    expectKitVector(kit().attachmentPosition(1), {0.0f, -0.5f, 0.5f}, "on the parent");
}

TEST_F(RPROOnRecording, EnableDisableDestroy)
{
    make(parent.get());
    const std::size_t withJoint = kitWorld().constraints().size();
    joint.enable();
    EXPECT_TRUE(joint.isEnabled());
    joint.disable();
    EXPECT_FALSE(joint.isEnabled());
    joint.enable();
    joint.destroyConstraint();
    EXPECT_FALSE(joint.isEnabled());
    EXPECT_EQ(kitWorld().constraints().size(), withJoint - 1);
    // Enabling after the kit joint is gone must be harmless and leave the joint off.
    joint.enable();
    EXPECT_FALSE(joint.isEnabled());
}

// The kinds that read the child body's transform refuse a child side
// without a runtime body instead of reading through nothing.
TEST_F(RPROOnRecording, AChildSideWithoutARuntimeBodyIsRefusedNamingTheJoint)
{
    auto bodiless = jointsim::makeBodyPart("bodiless");
    // Factories rather than objects, because each kind is tried with two child sides and every
    // attempt needs new stored data and a new runtime joint.
    struct Case {
        const char* kind;
        std::function<std::unique_ptr<QXData::RelationshipData>()> stored;
        std::function<std::unique_ptr<Relationship>()> runtime;
    };
    const std::vector<Case> cases = {
        {"RPROJoint", [] { return std::make_unique<QXData::RPROJointData>(); },
         [] { return std::make_unique<RelationshipRPROJoint>(); }},
        {"MagnetJoint", [] { return std::make_unique<QXData::MagnetJointData>(); },
         [] { return std::make_unique<MagnetJoint>(); }},
        {"RPROMagnet", [] { return std::make_unique<QXData::RPROMagnetData>(); },
         [] { return std::make_unique<RelationshipRPROMagnet>(); }},
    };
    for (const Case& c : cases) {
        // The cast gives both list entries the same pointer type, without which the braced list
        // has no single element type to deduce.
        for (QXData::MetaBodyData* childSide : {bodiless.get(), static_cast<QXData::MetaBodyData*>(nullptr)}) {
            std::unique_ptr<QXData::RelationshipData> joint = c.stored();
            joint->setName("wrist");
            // Stored body 0 is the parent and body 1 the child, the reverse of the kit, where the
            // child is body 0.
            joint->setMetaBody0(parent.get());
            joint->setMetaBody1(childSide);
            std::unique_ptr<Relationship> runtime = c.runtime();
            const std::size_t constraints = kitWorld().constraints().size();
            try {
                runtime->createConstraint(joint.get(), nullptr);
                ADD_FAILURE() << c.kind << ": no exception";
            } catch (const QXException& error) {
                EXPECT_NE(std::string(error.what()).find("'wrist'"), std::string::npos) << error.what();
            }
            // A refusal must come before anything is added to the kit world, or a half-built
            // constraint would stay behind.
            EXPECT_EQ(kitWorld().constraints().size(), constraints) << c.kind;
            EXPECT_FALSE(runtime->isEnabled()) << c.kind;
        }
    }
}

// Magnet joint.
struct MagnetOnRecording : jointsim::RecordedJointWorld {
    void make(QXData::MetaBodyData* parentPart)
    {
        stored = storedJoint<QXData::MagnetJointData>(parentPart, translation(0.0f, 1.0f, 0.0f));
        // The secondary frame later gives the child-side anchor and the primary frame the
        // parent-side one. They differ in position and turn, so mixing them up shows.
        stored->getSecondaryFrame()->getLocalTMRef() = quarterAboutY(0.0f, 0.25f, 0.0f);
        stored->getPrimaryFrame()->getLocalTMRef() = translation(0.5f, 0.0f, 0.0f);
        // From here on the record holds what the joint itself causes, without the calls made while
        // the world was set up.
        recording->clear();
        joint.createConstraint(stored.get(), nullptr);
        ASSERT_NE(joint.getKitJoint(), nullptr);
    }

    RproJoint& kit() { return *joint.getKitJoint(); }

    std::vector<Op> ops()
    {
        std::vector<Op> seen;
        for (const RecordedCall& call : recording.backend().calls())
            seen.push_back(call.op);
        return seen;
    }

    std::unique_ptr<QXData::MagnetJointData> stored;
    MagnetJoint joint;
};

TEST_F(MagnetOnRecording, CreationBindsTheBodiesAndSetsNoAnchors)
{
    make(parent.get());
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    EXPECT_EQ(kit().body(1), jointsim::kitBody(*parent));
    EXPECT_FALSE(joint.isEnabled());
    for (Op op : ops()) {
        EXPECT_NE(op, Op::RproAttachmentPosition);
        EXPECT_NE(op, Op::RproAttachmentOrientation);
    }
    EXPECT_EQ(joint.getTargetFrame(), nullptr);
}

TEST_F(MagnetOnRecording, ResetTakesTheAnchorsFromTheStoredFrames)
{
    make(parent.get());
    joint.setDofDesiredPosition(2, 1.0);
    joint.resetFromStored(stored.get(), nullptr);
    const QX::Matrix4& target = stored->getSecondaryFrame()->getTMForBuffer(nullptr);
    // The addresses are compared, not the values: the joint keeps a pointer into the stored
    // secondary frame, so the stored data must stay alive while the joint uses it.
    ASSERT_EQ(joint.getTargetFrame(), &target);
    expectKitVector(kit().attachmentPosition(0), {0.0f, 0.25f, 0.0f}, "child anchor");
    expectKitVector(platform::physics::rotate(kit().attachmentOrientation(0), {1, 0, 0}), {0, 0, -1}, "child x");
    const QX::Matrix4& primary = stored->getPrimaryFrame()->getWorldTM(nullptr);
    expectKitVector(kit().attachmentPosition(1), {primary(3, 0), primary(3, 1), primary(3, 2)}, "parent anchor");
    EXPECT_EQ(joint.getDofRecords(), std::vector<DofRecord>(6));

    // The world transform is the child anchor's, seen from the target frame.
    QX::Matrix4 world;
    joint.computeWorldTransform(world);
    // With row vectors the local anchor comes first and the body's transform second. Here the
    // target frame equals the local anchor, so its inverse cancels it and the expected result is
    // simply the child body's own transform.
    QX::Matrix4 anchor = quarterAboutY(0.0f, 0.25f, 0.0f) * jointsim::runtimeBody(*child).getTransform();
    QX::Matrix4 expected = quarterAboutY(0.0f, 0.25f, 0.0f);
    expected.invertRigid();
    expectMatrix(world, expected * anchor, "relative to the target frame");
}

TEST_F(MagnetOnRecording, SetTransformMovesOnlyTheParentSideAnchor)
{
    make(parent.get());
    joint.resetFromStored(stored.get(), nullptr);
    const platform::physics::Vec3 childAnchor = kit().attachmentPosition(0);
    const platform::physics::Quat childTurn = kit().attachmentOrientation(0);
    recording->clear();
    // The pose passed in carries a quarter turn, yet a single position call is expected, so the
    // rotation is ignored. The child side is compared exactly because nothing may write to it.
    joint.setTransform(quarterAboutY(3.0f, 4.0f, 5.0f));
    ASSERT_EQ(ops(), std::vector<Op>({Op::RproAttachmentPosition}));
    expectKitVector(kit().attachmentPosition(1), {3.0f, 4.0f, 5.0f}, "parent anchor");
    EXPECT_EQ(kit().attachmentPosition(0), childAnchor);
    EXPECT_EQ(kit().attachmentOrientation(0), childTurn);
}

TEST_F(MagnetOnRecording, StrengthsGoStraightToTheKitAndTheRecordsStayEmpty)
{
    make(parent.get());
    joint.setLinearMaxForces(QX::Vector3(1.0f, 2.0f, 3.0f));
    joint.setAngularMaxForces(QX::Vector3(4.0f, 5.0f, 6.0f));
    expectKitVector(kit().linearStrength(), {1.0f, 2.0f, 3.0f}, "linear");
    expectKitVector(kit().angularStrength(), {4.0f, 5.0f, 6.0f}, "angular");
    EXPECT_EQ(joint.getDofRecords(), std::vector<DofRecord>(6));
    // The strength calls above did reach the kit, so they are cleared before showing that the
    // three drive calls send nothing.
    recording->clear();
    joint.applyDrive();
    joint.releaseDrive();
    joint.holdPose();
    EXPECT_TRUE(ops().empty());
}

TEST_F(MagnetOnRecording, TheActualAnglesAreTheChildAnchorsTurnFromTheParentAnchor)
{
    make(parent.get());
    QX::Matrix4 turn;
    turn.setRotationEulers(0, QX::Vector3(0.2f, 0.3f, 0.1f));
    // No reset runs here, so the parent-side orientation stays as the kit created it, and the
    // angles read back are those of the turn placed on the child side. They are plain Euler
    // angles, where the RPRO joint uses the shoulder ones.
    kit().setAttachmentOrientation(0, toKitRotation(turn));
    for (unsigned degree = 0; degree < 3; ++degree)
        EXPECT_NEAR(joint.getActual(degree), QX::Vector3(0.2f, 0.3f, 0.1f)[degree], jointsim::kTolerance) << degree;
    for (unsigned degree = 3; degree < 6; ++degree)
        EXPECT_EQ(joint.getActual(degree), 0.0f) << degree;
}

TEST_F(MagnetOnRecording, WhileTheParentBodyIsOffTheAnchorsStayWhereTheyWereAgainstTheWorld)
{
    make(parent.get());
    joint.resetFromStored(stored.get(), nullptr);
    // World positions are taken while the parent is still bound. When enable() swaps it for the
    // world, the target anchor's local coordinates must be rewritten to keep that place, and
    // rewritten again when the parent returns.
    const platform::physics::Vec3 childAt = kit().attachmentWorldPosition(0);
    const platform::physics::Vec3 targetAt = kit().attachmentWorldPosition(1);
    jointsim::kitBody(*parent)->disable();
    joint.enable();
    EXPECT_TRUE(joint.isEnabled());
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    EXPECT_EQ(kit().body(1), nullptr);
    expectKitVector(kit().attachmentWorldPosition(0), childAt, "child anchor");
    expectKitVector(kit().attachmentWorldPosition(1), targetAt, "target anchor");

    joint.disable();
    jointsim::kitBody(*parent)->enable();
    joint.enable();
    EXPECT_EQ(kit().body(1), jointsim::kitBody(*parent));
    expectKitVector(kit().attachmentWorldPosition(1), targetAt, "target anchor back on the parent");

    joint.destroyConstraint();
    EXPECT_EQ(joint.getKitJoint(), nullptr);
    EXPECT_EQ(joint.getTargetFrame(), nullptr);
}

// Fixed-path joint.
using FixedPathOnRecording = jointsim::RecordedJointWorld;

TEST_F(FixedPathOnRecording, ItsWholeLifeTouchesNoKitAtAll)
{
    auto stored = storedJoint<QXData::FixedPathJointData>(parent.get(), translation(0.0f, 1.0f, 0.0f));
    recording->clear();
    {
        // The factory picks the runtime class from the stored data. The joint lives in its own
        // scope so that its destructor has run before the record is checked, and its calls would
        // count as well.
        std::unique_ptr<Relationship> joint = QXData::RelationshipData::createRuntimeRelationship(*stored);
        joint->createConstraint(stored.get(), nullptr);
        joint->enable();
        EXPECT_FALSE(joint->isEnabled());
        for (unsigned degree = 0; degree < 3; ++degree) {
            joint->setDofDesiredPosition(degree, 1.0);
            joint->setDofMaxForce(degree, 1.0);
        }
        joint->applyDrive();
        joint->holdPose();
        joint->releaseDrive();
        joint->disable();
        joint->resetFromStored(stored.get(), nullptr);
        EXPECT_TRUE(joint->getDofRecords().empty());
        for (unsigned degree = 0; degree < 3; ++degree) {
            EXPECT_EQ(joint->getActual(degree), 0.0f);
            EXPECT_EQ(joint->getUpperLimit(degree), 0.0f);
            EXPECT_EQ(joint->getLowerLimit(degree), 0.0f);
        }
        joint->destroyConstraint();
    }
    EXPECT_TRUE(recording->calls().empty());
}

} // namespace
