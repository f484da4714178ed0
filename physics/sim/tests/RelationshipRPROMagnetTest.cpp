/*
 * Checks how a magnet's settings travel from a stored joint or a script into the kit joint that
 * the recording backend keeps. They pass through up to three stages: cached targets, the six
 * degree records, and the kit joint's own target and strengths. Tests write at one stage and look
 * at the next, so a value that moves too early or not at all shows up. Degrees 0 to 2 are the turn
 * and 3 to 5 the position. The last two tests need no physics world, only the magnet itself.
 */
#include "physics/sim/RelationshipRPROMagnet.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/Matrix3.h"
#include "physics/joints/RPROMagnetData.h"
#include "platform/physics/KitMath.h"
#include "platform/physics/RproJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using jointsim::expectKitVector;
using jointsim::expectMatrix;
using jointsim::expectVector;
using jointsim::kQuarterTurn;
using platform::physics::RproJoint;
using testsupport::translation;

namespace {

// The three angles differ from one another and from zero, so a swapped or dropped degree makes a
// test fail.
const QX::Vector3 kStoredAngles(0.3f, 0.5f, 0.4f);
const QX::Vector3 kStoredAt(0.0f, 1.5f, 0.5f);

QX::Matrix4 storedPlace()
{
    QX::Matrix4 place = translation(kStoredAt[0], kStoredAt[1], kStoredAt[2]);
    place.setRotationShoulderEulers(kStoredAngles);
    return place;
}

// The names scripts use, each set through its binding on the magnet.
void writeReal(RelationshipRPROMagnet& magnet, const std::string& name, float value)
{
    // An unbound name gives a handle without a type. The assertion then leaves this helper before
    // the type is used, though it does not stop the calling test. For names such as
    // RotateAroundAxis the assignment itself is the action and the value its angle.
    ExprParser::ValuePtr handle = magnet.getSymbol(name);
    ASSERT_NE(handle.getType(), nullptr) << name;
    ExprParser::ValuePtr given;
    given.setReal(value);
    handle.getType()->assign(handle, given);
}

// For ApplyCachedSettings the write alone is the trigger: one test writes false, another true, and
// both expect the cached values to be applied.
void writeBool(RelationshipRPROMagnet& magnet, const std::string& name, bool value)
{
    ExprParser::ValuePtr handle = magnet.getSymbol(name);
    ASSERT_NE(handle.getType(), nullptr) << name;
    ExprParser::ValuePtr given;
    given.setBool(value);
    handle.getType()->assign(handle, given);
}

// A fatal assertion needs a void function, so a missing name is recorded as a failure here and 0
// returned, instead of calling through a null type.
float readReal(RelationshipRPROMagnet& magnet, const std::string& name)
{
    ExprParser::ValuePtr handle = magnet.getSymbol(name);
    EXPECT_NE(handle.getType(), nullptr) << name;
    return handle.getType() ? handle.getType()->getReal(handle) : 0.0f;
}

QX::Matrix4 target(RelationshipRPROMagnet& magnet)
{
    QX::Matrix4 world;
    magnet.computeWorldTransform(world);
    return world;
}

// Compares the turned axes only. The position sits in row 3 of the 4 by 4 matrix and needs its own
// check.
void expectRows(const QX::Matrix4& actual, const QX::Matrix3& expected, const std::string& what)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(actual(row, col), expected(row, col), jointsim::kTolerance)
                << what << " (" << row << ", " << col << ")";
}

// A test calls make() before using the kit joint, as construction creates none. To call it twice,
// tests run destroyConstraint() in between, because the second call frees the earlier stored
// joint.
struct RPROMagnetOnRecording : jointsim::RecordedJointWorld {
    void make(QXData::MetaBodyData* parentPart)
    {
        stored = storedJoint<QXData::RPROMagnetData>(parentPart, storedPlace());
        keyBefore = dynamics().nextConstraintKey;
        magnet.createConstraint(stored.get(), nullptr);
        ASSERT_NE(magnet.getFrame().joint, nullptr);
    }

    RproJoint& kit() { return *magnet.getFrame().joint; }

    // Gives the records expected right after creation, with force and velocity left at zero. For
    // the stored pose the positions are 0.3, 0.5, 0.4, 0, 1.5, 0.5.
    std::vector<DofRecord> storedPoseRecords()
    {
        std::vector<DofRecord> records(6);
        for (int i = 0; i < 3; ++i) {
            records[static_cast<std::size_t>(i)].desiredPosition = kStoredAngles[i];
            records[static_cast<std::size_t>(i) + 3].desiredPosition = kStoredAt[i];
        }
        return records;
    }

    // Positions get a tolerance because they can come out of a matrix as angles again, while
    // forces must match exactly. Velocities are held to zero whatever the expected record says, so
    // a test that sets one cannot use this helper.
    void expectRecordsNear(const std::vector<DofRecord>& expected, const std::string& what)
    {
        const std::vector<DofRecord>& records = magnet.getDofRecords();
        ASSERT_EQ(records.size(), expected.size()) << what;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_NEAR(records[i].desiredPosition, expected[i].desiredPosition, jointsim::kTolerance)
                << what << " position " << i;
            EXPECT_EQ(records[i].maxForce, expected[i].maxForce) << what << " force " << i;
            EXPECT_EQ(records[i].desiredVelocity, 0.0) << what << " velocity " << i;
        }
    }

    // Declared before the magnet, so it is destroyed after it. Both go before the base fixture's
    // destructor takes down the bodies.
    std::unique_ptr<QXData::RPROMagnetData> stored;
    RelationshipRPROMagnet magnet;
    int keyBefore = 0;
};

TEST_F(RPROMagnetOnRecording, CreationTargetsTheStoredPoseWithNoStrength)
{
    for (bool withParent : {false, true}) {
        SCOPED_TRACE(withParent);
        make(withParent ? parent.get() : nullptr);
        expectRecordsNear(storedPoseRecords(), "records");
        // The kit order is the reverse of the stored one: the child, body 1 on the stored joint,
        // is body 0 here, and the parent or null is body 1.
        EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
        EXPECT_EQ(kit().body(1), withParent ? jointsim::kitBody(*parent) : nullptr);
        EXPECT_EQ(magnet.hasParent(), withParent);
        EXPECT_FALSE(magnet.isEnabled());
        EXPECT_EQ(kit().sortKey(), keyBefore);
        EXPECT_EQ(dynamics().nextConstraintKey, keyBefore + 1);
        // Nothing pulls until strengths are set and the drive applied.
        expectKitVector(kit().linearStrength(), {0.0f, 0.0f, 0.0f}, "linear");
        expectKitVector(kit().angularStrength(), {0.0f, 0.0f, 0.0f}, "angular");
        // The target point is where the stored joint is.
        expectKitVector(kit().attachmentWorldPosition(1), {0.0f, 1.5f, 0.5f}, "target point");
        magnet.destroyConstraint();
    }
}

TEST_F(RPROMagnetOnRecording, WithoutAParentTheTargetReadsBackAsTheStoredPose)
{
    make(nullptr);
    expectMatrix(target(magnet), storedPlace(), "target");
}

// The target (0, 1.5, 0.5) less the parent's place gives (0, -0.5, 0.5), and less the child's
// gives (0, 0.5, 0). Subtraction is enough because neither body is turned.
TEST_F(RPROMagnetOnRecording, WithAParentTheTargetsTurnSitsOnTheParentAndTheChildAnchorAtTheTarget)
{
    make(parent.get());
    // Seen from the parent at (0, 2, 0) and the child at (0, 1, 0.5).
    expectKitVector(kit().attachmentPosition(1), {0.0f, -0.5f, 0.5f}, "on the parent");
    expectKitVector(kit().attachmentPosition(0), {0.0f, 0.5f, 0.0f}, "on the child");
    const QX::Matrix4 place = storedPlace();
    // Turning the unit x axis by this orientation has to give row 0 of the stored matrix, as rows
    // are the axes. The whole turn sits on the parent's side.
    const platform::physics::Vec3 x = platform::physics::rotate(kit().attachmentOrientation(1), {1, 0, 0});
    expectVector(QX::Vector3(x.x, x.y, x.z), QX::Vector3(place(0, 0), place(0, 1), place(0, 2)), "parent x");
    EXPECT_EQ(kit().attachmentOrientation(0), platform::physics::Quat());
}

TEST_F(RPROMagnetOnRecording, TheDriveTakesTargetsAndStrengthsFromTheRecords)
{
    make(nullptr);
    magnet.setDofDesiredPosition(4, 2.0);
    magnet.setDofDesiredPosition(1, 0.25);
    magnet.setDofMaxForce(3, 40.0);
    magnet.setDofMaxForce(2, 5.0);
    // A force beyond the float range is unlimited.
    magnet.setDofMaxForce(5, 1e300);
    // The setters above change only the records. This call carries them to the kit joint, where
    // 1e300 arrives as the largest float and not as infinity.
    magnet.applyDrive();
    expectKitVector(kit().linearStrength(), {40.0f, 0.0f, platform::physics::kLargestFloat}, "linear");
    expectKitVector(kit().angularStrength(), {0.0f, 0.0f, 5.0f}, "angular");
    EXPECT_NEAR(magnet.getActual(4), 2.0f, jointsim::kTolerance);
    EXPECT_NEAR(magnet.getActual(1), 0.25f, jointsim::kTolerance);
}

// Strengths and targets wait in different places. A strength goes straight into the records, 7 for
// the angles and 50 for the position, while a target stays in the cache. Neither reaches the kit
// joint yet.
TEST_F(RPROMagnetOnRecording, CachedTargetsWaitForApplyCachedSettingsAndStrengthsForTheDrive)
{
    make(nullptr);
    const QX::Matrix4 before = target(magnet);
    writeReal(magnet, "SetPositionStrength", 50.0f);
    writeReal(magnet, "SetOrientationStrength", 7.0f);
    writeReal(magnet, "SetPositionX", 0.25f);
    writeReal(magnet, "SetOrientationBeta", 0.5f);
    // Stored, not yet applied.
    std::vector<DofRecord> expected = storedPoseRecords();
    for (std::size_t i = 0; i < 3; ++i) {
        expected[i].maxForce = 7.0;
        expected[i + 3].maxForce = 50.0;
    }
    expectRecordsNear(expected, "before applying");
    expectMatrix(target(magnet), before, "target before applying");
    expectKitVector(kit().linearStrength(), {0.0f, 0.0f, 0.0f}, "linear before applying");
    expectVector(magnet.getCachedDesiredPosition(), QX::Vector3(0.25f, 0.0f, 0.0f), "cached position");
    expectVector(magnet.getCachedDesiredOrientation(), QX::Vector3(0.0f, 0.5f, 0.0f), "cached orientation");

    // All six cached values, the ones never set as 0.
    writeBool(magnet, "ApplyCachedSettings", false);
    // Two cached values replace the whole stored pose: degree 1 becomes 0.5, degree 3 becomes 0.25
    // and the rest fall to 0. The strengths reach the kit joint too, without a separate
    // applyDrive() call.
    for (std::size_t i = 0; i < 6; ++i)
        expected[i].desiredPosition = 0.0;
    expected[1].desiredPosition = 0.5;
    expected[3].desiredPosition = 0.25;
    expectRecordsNear(expected, "after applying");
    QX::Matrix4 wanted = translation(0.25f, 0.0f, 0.0f);
    wanted.setRotationShoulderEulers(QX::Vector3(0.0f, 0.5f, 0.0f));
    expectMatrix(target(magnet), wanted, "target after applying");
    expectKitVector(kit().linearStrength(), {50.0f, 50.0f, 50.0f}, "linear after applying");
    expectKitVector(kit().angularStrength(), {7.0f, 7.0f, 7.0f}, "angular after applying");
}

// Turns about z by a quarter: in world axes after the target's own turn,
// in the target's axes before it. The stored turn here is a quarter about
// y (x to -z, z to x).
TEST_F(RPROMagnetOnRecording, TheTargetTurnsAboutTheAxisInWorldOrInItsOwnAxes)
{
    struct Case {
        const char* name;
        QX::Matrix3 rows;
    };
    // Each row shows where x, y or z ends up. The stored turn leaves y on y, and a world quarter
    // about z then takes it to -x, giving (-1, 0, 0). In the local case z turns first: x goes to
    // y, which the stored turn leaves alone, giving (0, 1, 0).
    const std::vector<Case> cases = {
        {"RotateAroundAxis", QX::Matrix3(QX::Vector3(0, 0, -1), QX::Vector3(-1, 0, 0), QX::Vector3(0, 1, 0))},
        {"RotateAroundLocalAxis", QX::Matrix3(QX::Vector3(0, 1, 0), QX::Vector3(0, 0, 1), QX::Vector3(1, 0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(nullptr);
        QX::Matrix4 quarter = translation(0.0f, 1.5f, 0.5f);
        QX::Matrix3 aboutY;
        aboutY.setRotationY(kQuarterTurn);
        quarter.setRotation(aboutY);
        magnet.setTransform(quarter);
        // Only the records change here. They now disagree with the target, still at (0, 1.5, 0.5),
        // so the check can tell which one the turn reads.
        magnet.setDesiredTranslation(QX::Vector3(1.0f, 2.0f, 3.0f));
        writeReal(magnet, "SetRotationZ", 2.0f);
        writeReal(magnet, c.name, kQuarterTurn);
        // The axis went in as (0, 0, 2). The turn scales it to unit length and keeps the result,
        // so its length does not affect the angle.
        expectVector(magnet.getRotationAxis(), QX::Vector3(0.0f, 0.0f, 1.0f), "axis normalised in place");
        const QX::Matrix4 turned = target(magnet);
        expectRows(turned, c.rows, "turned");
        // The position comes from the records, not from the last target.
        expectVector(QX::Vector3(turned(3, 0), turned(3, 1), turned(3, 2)), QX::Vector3(1.0f, 2.0f, 3.0f),
                     "position");
        magnet.destroyConstraint();
        magnet.setRotationAxisZ(0.0f);
    }
}

// In rotation mode neither applying the cache nor the drive may move the target, as either would
// undo the turn. Strengths still go through, so they can be tuned while a turned target is held.
TEST_F(RPROMagnetOnRecording, RotationModeKeepsATurnedTargetWhileTheDriveStillSetsStrengths)
{
    make(nullptr);
    writeReal(magnet, "SetRotationX", 1.0f);
    writeReal(magnet, "RotateAroundAxis", 0.7f);
    const QX::Matrix4 turned = target(magnet);

    writeBool(magnet, "SetRotationMode", true);
    EXPECT_TRUE(magnet.isInRotationMode());
    writeReal(magnet, "SetPositionStrength", 30.0f);
    writeReal(magnet, "SetPositionZ", 4.0f);
    writeBool(magnet, "ApplyCachedSettings", true);
    // Applying the cache left the records at zero except for z at 4. This adds 1 to the first
    // angle, and none of it shows until the mode is off.
    magnet.setDofDesiredPosition(0, 1.0);
    magnet.applyDrive();
    expectMatrix(target(magnet), turned, "kept");
    expectKitVector(kit().linearStrength(), {30.0f, 30.0f, 30.0f}, "strengths set");

    // Out of rotation mode the drive puts the target back to the records.
    writeBool(magnet, "SetRotationMode", false);
    magnet.applyDrive();
    QX::Matrix4 records = translation(0.0f, 0.0f, 4.0f);
    records.setRotationShoulderEulers(QX::Vector3(1.0f, 0.0f, 0.0f));
    expectMatrix(target(magnet), records, "back to the records");
}

// The stored turn is the same in both cases, but with a parent the reported angles are zero, so
// they do not tell the target's turn.
TEST_F(RPROMagnetOnRecording, TheCurrentAnglesAreTheTargetsWithoutAParentAndTheIdentityWithOne)
{
    struct Case {
        bool withParent;
        QX::Vector3 angles;
    };
    const std::vector<Case> cases = {{false, kStoredAngles}, {true, QX::Vector3(0.0f, 0.0f, 0.0f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withParent);
        make(c.withParent ? parent.get() : nullptr);
        EXPECT_NEAR(readReal(magnet, "GetCurrentAlpha"), c.angles[0], jointsim::kTolerance);
        EXPECT_NEAR(readReal(magnet, "GetCurrentBeta"), c.angles[1], jointsim::kTolerance);
        EXPECT_NEAR(readReal(magnet, "GetCurrentGamma"), c.angles[2], jointsim::kTolerance);
        // The positions are the target point's either way.
        for (unsigned degree = 3; degree < 6; ++degree)
            EXPECT_NEAR(magnet.getActual(degree), kStoredAt[static_cast<int>(degree) - 3], jointsim::kTolerance)
                << degree;
        EXPECT_EQ(magnet.getActual(6), 0.0f);
        magnet.destroyConstraint();
    }
}

// The drive before the reset gives the kit joint strength 9. The zero found afterwards, with no
// further applyDrive(), shows that the reset reaches the kit joint as well as the records.
TEST_F(RPROMagnetOnRecording, ResetClearsTheRecordsAndRotationModeAndTargetsTheStoredPoseAgain)
{
    make(parent.get());
    magnet.setRotationMode(true);
    magnet.setPositionStrength(9.0f);
    magnet.setDesiredTranslation(QX::Vector3(5.0f, 5.0f, 5.0f));
    magnet.applyDrive();
    stored->getLocalTMRef() = translation(0.0f, 1.0f, 1.0f);
    stored->setDirtyRecursive();
    magnet.resetFromStored(stored.get(), nullptr);
    EXPECT_FALSE(magnet.isInRotationMode());
    std::vector<DofRecord> expected(6);
    expected[4].desiredPosition = 1.0;
    expected[5].desiredPosition = 1.0;
    expectRecordsNear(expected, "records");
    expectKitVector(kit().linearStrength(), {0.0f, 0.0f, 0.0f}, "linear");
    expectKitVector(kit().attachmentWorldPosition(1), {0.0f, 1.0f, 1.0f}, "target point");
}

TEST_F(RPROMagnetOnRecording, EnableDisableAndDestroy)
{
    make(nullptr);
    const std::size_t withMagnet = kitWorld().constraints().size();
    writeBool(magnet, "SetEnabled", true);
    EXPECT_TRUE(magnet.isEnabled());
    writeBool(magnet, "SetEnabled", false);
    EXPECT_FALSE(magnet.isEnabled());
    // Enabled again before the destruction, so that the check afterwards sees the flag fall.
    magnet.enable();
    magnet.destroyConstraint();
    EXPECT_EQ(magnet.getFrame().joint, nullptr);
    EXPECT_FALSE(magnet.isEnabled());
    EXPECT_EQ(kitWorld().constraints().size(), withMagnet - 1);
    // Without a kit joint everything is quiet.
    magnet.enable();
    magnet.applyDrive();
    magnet.setTransform(translation(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(magnet.isEnabled());
}

TEST_F(RPROMagnetOnRecording, DeletingTheMagnetReleasesItsKitJoint)
{
    const std::size_t before = kitWorld().constraints().size();
    {
        // The inner scope makes the destructor run before the last count. No destroyConstraint()
        // is called, so the release is left to the destructor.
        auto own = std::make_unique<RelationshipRPROMagnet>();
        stored = storedJoint<QXData::RPROMagnetData>(nullptr, storedPlace());
        own->createConstraint(stored.get(), nullptr);
        EXPECT_EQ(kitWorld().constraints().size(), before + 1);
    }
    EXPECT_EQ(kitWorld().constraints().size(), before);
}

TEST_F(RPROMagnetOnRecording, ACopyTakesTheSettingsButNotTheKitJoint)
{
    make(nullptr);
    magnet.setDofMaxForce(3, 12.0);
    magnet.setRotationMode(true);
    magnet.setRotationAxisY(2.0f);
    magnet.setCachedDesiredPositionZ(0.5f);
    magnet.setCachedDesiredOrientationGamma(0.25f);
    const std::size_t constraints = kitWorld().constraints().size();
    {
        // Given a source, the factory copies it. The axis arrives at length 2, as it was set,
        // because no turn has normalised it.
        std::unique_ptr<Relationship> made = ClassFactory<Relationship>::getInstance().create("RPROMagnet", &magnet, true);
        auto& copy = dynamic_cast<RelationshipRPROMagnet&>(*made);
        EXPECT_EQ(copy.getDofRecords(), magnet.getDofRecords());
        EXPECT_TRUE(copy.isInRotationMode());
        expectVector(copy.getRotationAxis(), QX::Vector3(0.0f, 2.0f, 0.0f), "axis");
        expectVector(copy.getCachedDesiredPosition(), QX::Vector3(0.0f, 0.0f, 0.5f), "cached position");
        expectVector(copy.getCachedDesiredOrientation(), QX::Vector3(0.0f, 0.0f, 0.25f), "cached orientation");
        EXPECT_EQ(copy.getFrame().joint, nullptr);
    }
    // The copy is gone by now, so an unchanged count shows that neither making nor deleting it
    // touched the original's kit joint.
    EXPECT_EQ(kitWorld().constraints().size(), constraints);
    EXPECT_NE(magnet.getFrame().joint, nullptr);
}

TEST(RelationshipRPROMagnetNames, ScriptsFindItsNineteenNamesAndThenTheJointBase)
{
    jointsim::registerOnce();
    RelationshipRPROMagnet magnet;
    const std::vector<std::string> names = {
        "SetRotationX",        "SetRotationY",         "SetRotationZ",        "RotateAroundAxis",
        "RotateAroundLocalAxis", "SetRotationMode",    "SetPositionStrength", "SetOrientationStrength",
        "SetPositionX",        "SetPositionY",         "SetPositionZ",        "SetOrientationAlpha",
        "SetOrientationBeta",  "SetOrientationGamma",  "ApplyCachedSettings", "SetEnabled",
        "GetCurrentAlpha",     "GetCurrentBeta",       "GetCurrentGamma",
    };
    for (const std::string& name : names)
        EXPECT_NE(magnet.getSymbol(name).getType(), nullptr) << name;
    std::vector<std::string> published;
    ReflectionRegistry::getInstance().collectSymbolNames("RelationshipRPROMagnet", published);
    // The count has to match too, so a new binding fails here until its name joins the list.
    EXPECT_EQ(published.size(), names.size());
    const std::string* base = ReflectionRegistry::getInstance().findBaseClass("RelationshipRPROMagnet");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(*base, "Relationship");
}

// The limits are available without a kit joint. The comparison is exact, so a closer value of pi
// in place of 3.14 would fail.
TEST(RelationshipRPROMagnetLimits, TheRPROJointsLimits)
{
    RelationshipRPROMagnet magnet;
    const std::vector<float> upper = {3.14f, 3.14f, 3.14f, 1.0f, 1.0f, 1.0f};
    for (unsigned degree = 0; degree < 6; ++degree) {
        EXPECT_EQ(magnet.getUpperLimit(degree), upper[degree]) << degree;
        EXPECT_EQ(magnet.getLowerLimit(degree), -upper[degree]) << degree;
    }
    EXPECT_TRUE(magnet.checkLimits());
}

} // namespace
