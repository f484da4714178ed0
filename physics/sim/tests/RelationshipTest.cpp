/*
 * Checks what the runtime joint kinds have in common: how the factory makes and copies them, how
 * the degree records are written, and which queries leave their output alone. One table of kinds
 * feeds the tests that loop over them, so a kind added there is covered by those loops. Tests that
 * go through the factory reach it by a helper that registers the kinds first. The later tests
 * follow the null relationship, first as a plain holder of a transform for the buffer capture,
 * then attached to a runtime body.
 */
#include "physics/sim/MagnetJoint.h"
#include "physics/sim/NullRelationship.h"
#include "physics/sim/Relationship.h"
#include "physics/sim/RelationshipFixedPathJoint.h"
#include "physics/sim/RelationshipHinge.h"
#include "physics/sim/RelationshipRPROJoint.h"
#include "physics/sim/RelationshipRPROMagnet.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/math/Matrix3.h"
#include "physics/joints/FixedPathJointData.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/MagnetJointData.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RootRelationshipData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using jointsim::expectMatrix;
using jointsim::expectVector;
using testsupport::translation;

namespace {

// Registers before handing out the factory, so a test works even when it runs alone or first. The
// once guard matters because registering the kinds twice throws.
const ClassFactory<Relationship>& factory()
{
    jointsim::registerOnce();
    return ClassFactory<Relationship>::getInstance();
}

// What the factory should give for one key. The degree count is the exact size of the record list,
// 0 for kinds without records.
struct KindCase {
    const char* key;
    const char* className;
    std::size_t degrees;
    std::function<bool(const Relationship&)> isKind;
};

// The pointer form of the cast gives null on a mismatch instead of throwing. It also accepts
// classes derived from K, so it does not prove the exact type.
template <class K>
bool isA(const Relationship& joint)
{
    return dynamic_cast<const K*>(&joint) != nullptr;
}

const std::vector<KindCase>& kinds()
{
    static const std::vector<KindCase> kCases = {
        {"Hinge", "RelationshipHinge", 1, isA<RelationshipHinge>},
        {"RPROJoint", "RelationshipRPROJoint", 6, isA<RelationshipRPROJoint>},
        {"RPROMagnet", "RelationshipRPROMagnet", 6, isA<RelationshipRPROMagnet>},
        {"FixedPathJoint", "RelationshipFixedPathJoint", 0, isA<RelationshipFixedPathJoint>},
        {"Null", "NullRelationship", 0, isA<NullRelationship>},
        {"MagnetJoint", "MagnetJoint", 6, isA<MagnetJoint>},
    };
    return kCases;
}

TEST(RelationshipFactory, EachKeyMakesItsKindWithItsDegreeRecords)
{
    for (const KindCase& kind : kinds()) {
        std::unique_ptr<Relationship> made = factory().create(kind.key, nullptr, true);
        ASSERT_NE(made, nullptr) << kind.key;
        EXPECT_TRUE(kind.isKind(*made)) << kind.key;
        EXPECT_EQ(made->getDofRecords(), std::vector<DofRecord>(kind.degrees)) << kind.key;
        ASSERT_NE(factory().findClassName(kind.key), nullptr) << kind.key;
        EXPECT_EQ(*factory().findClassName(kind.key), kind.className);
        EXPECT_FALSE(made->isEnabled()) << kind.key;
        EXPECT_EQ(made->getStoredJoint(), nullptr) << kind.key;
        EXPECT_EQ(made->getReferenceFrame(), nullptr) << kind.key;
        EXPECT_EQ(made->getCurrentTransform(), QX::Matrix4()) << kind.key;
    }
}

TEST(RelationshipFactory, RegisteringTheKindsAgainThrows)
{
    factory();
    // The helper call above has already registered the kinds, so this is a second registration.
    // The lookup after it shows that the failed attempt leaves the earlier entries usable.
    EXPECT_THROW(ClassFactory<Relationship>::registerKinds(), DuplicateNameException);
    EXPECT_NE(factory().findCreator("Hinge"), nullptr);
}

TEST(RelationshipFactory, AnUnknownKeyGivesNullOrThrowsWhenAsked)
{
    // The last argument decides what a missing key does: false gives null, true throws. FAIL()
    // returns from the test, so it cannot be caught by the handler below.
    EXPECT_EQ(factory().create("Catapult", nullptr, false), nullptr);
    try {
        factory().create("Catapult", nullptr, true);
        FAIL() << "no exception";
    } catch (const UnregisteredTypeException& error) {
        EXPECT_STREQ(error.what(), "Unregistered instance: Catapult of class Relationship");
    }
}

TEST(RelationshipFactory, ASourceOfTheKindIsCopiedWithItsRecordsAndAnotherKindIsRefused)
{
    RelationshipRPROJoint source;
    source.setDofDesiredPosition(4, 0.25);
    // This flag belongs to the RPRO joint and not to the records, so finding it on the copy shows
    // that the kind's own state is copied too.
    source.setTargetsInWorldFrame(true);
    std::unique_ptr<Relationship> copy = factory().create("RPROJoint", &source, true);
    ASSERT_TRUE(isA<RelationshipRPROJoint>(*copy));
    EXPECT_EQ(copy->getDofRecords(), source.getDofRecords());
    EXPECT_TRUE(static_cast<RelationshipRPROJoint&>(*copy).getTargetsInWorldFrame());

    try {
        factory().create("Hinge", &source, true);
        FAIL() << "no exception";
    } catch (const QXException& error) {
        EXPECT_STREQ(error.what(), "Incorrect source type for cloning Relationship");
    }
}

TEST(RelationshipFactory, AStoredJointMakesTheRuntimeKindItNamesPointingBackAtIt)
{
    factory();
    struct Case {
        std::function<std::unique_ptr<QXData::RelationshipData>()> make;
        std::function<bool(const Relationship&)> isKind;
    };
    // Each case holds a function that builds the stored joint, because an initializer list copies
    // its elements and a unique_ptr cannot be copied. Two stored types, the null and the root one,
    // lead to the same runtime kind.
    const std::vector<Case> cases = {
        {[] { return std::make_unique<QXData::HingeData>(); }, isA<RelationshipHinge>},
        {[] { return std::make_unique<QXData::RPROJointData>(); }, isA<RelationshipRPROJoint>},
        {[] { return std::make_unique<QXData::FixedPathJointData>(); }, isA<RelationshipFixedPathJoint>},
        {[] { return std::make_unique<QXData::NullRelationshipData>(); }, isA<NullRelationship>},
        {[] { return std::make_unique<QXData::RootRelationshipData>(); }, isA<NullRelationship>},
        {[] { return std::make_unique<QXData::MagnetJointData>(); }, isA<MagnetJoint>},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QXData::RelationshipData> stored = c.make();
        std::unique_ptr<Relationship> runtime = QXData::RelationshipData::createRuntimeRelationship(*stored);
        ASSERT_NE(runtime, nullptr) << stored->getRuntimeKindName();
        EXPECT_TRUE(c.isKind(*runtime)) << stored->getRuntimeKindName();
        EXPECT_EQ(runtime->getStoredJoint(), stored.get());
        EXPECT_EQ(runtime->getParent(true), stored.get());
    }
}

// Degree records of the kinds: what the helpers write where.
TEST(RelationshipDegrees, TheScalarSettersWriteTheirFieldAndIgnoreDegreesTheJointLacks)
{
    for (const KindCase& kind : kinds()) {
        std::unique_ptr<Relationship> joint = factory().create(kind.key, nullptr, true);
        // The loop runs to 6 on purpose, one past the last degree of the largest kinds. For a
        // hinge all but degree 0 are out of range, and for the kinds without records every write
        // is. The different bases 10, 20 and 30 expose a setter that writes the wrong field.
        for (unsigned degree = 0; degree <= 6; ++degree) {
            joint->setDofMaxForce(degree, 10.0 + degree);
            joint->setDofDesiredPosition(degree, 20.0 + degree);
            joint->setDofDesiredVelocity(degree, 30.0 + degree);
        }
        ASSERT_EQ(joint->getDofRecords().size(), kind.degrees) << kind.key;
        for (unsigned degree = 0; degree <= 6; ++degree) {
            // For a hinge, degree 0 should hold {10, 20, 30}, while degree 1 should read as an
            // empty record, not as an error.
            const DofRecord expected =
                degree < kind.degrees ? DofRecord{10.0 + degree, 20.0 + degree, 30.0 + degree} : DofRecord{};
            EXPECT_EQ(joint->getDofRecord(degree), expected) << kind.key << " degree " << degree;
        }
        // Clearing zeroes the records but keeps their number.
        joint->clearDofRecords();
        EXPECT_EQ(joint->getDofRecords(), std::vector<DofRecord>(kind.degrees)) << kind.key;
    }
}

TEST(RelationshipDegrees, AngularAndLinearStrengthsEachKeepToTheirThreeDegrees)
{
    // The linear vector fills degrees 3 to 5 and the angular one 0 to 2. Checking after each call
    // shows that the second leaves the first one's values in place.
    RelationshipRPROJoint joint;
    joint.setLinearMaxForces(QX::Vector3(3.0f, 4.0f, 5.0f));
    const std::vector<double> afterLinear = {0, 0, 0, 3, 4, 5};
    for (unsigned degree = 0; degree < 6; ++degree)
        EXPECT_EQ(joint.getDofRecord(degree).maxForce, afterLinear[degree]) << degree;
    joint.setAngularMaxForces(QX::Vector3(7.0f, 8.0f, 9.0f));
    const std::vector<double> afterBoth = {7, 8, 9, 3, 4, 5};
    for (unsigned degree = 0; degree < 6; ++degree)
        EXPECT_EQ(joint.getDofRecord(degree).maxForce, afterBoth[degree]) << degree;

    // A hinge has degree 0 only: the rest of each vector is dropped.
    RelationshipHinge hinge;
    hinge.setLinearMaxForces(QX::Vector3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(hinge.getDofRecord(0).maxForce, 0.0);
    // Only the first component, 7, has a degree to go to.
    hinge.setAngularMaxForces(QX::Vector3(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(hinge.getDofRecords(), std::vector<DofRecord>({DofRecord{7.0, 0.0, 0.0}}));
}

TEST(RelationshipDegrees, TheDesiredTransformGoesToPositionsAsShoulderEulersAndTranslation)
{
    const QX::Vector3 angles(0.3f, 0.8f, 0.4f);
    QX::Matrix4 desired = translation(1.0f, -2.0f, 0.5f);
    desired.setRotationShoulderEulers(angles);
    RelationshipRPROJoint joint;
    // Set before the transform, so the checks below can show that it changes positions only and
    // keeps a force and a velocity already there.
    joint.setDofMaxForce(1, 6.0);
    joint.setDofDesiredVelocity(4, 2.0);
    joint.setDesiredTransform(desired);

    const std::vector<float> positions = {angles[0], angles[1], angles[2], 1.0f, -2.0f, 0.5f};
    for (unsigned degree = 0; degree < 6; ++degree)
        EXPECT_NEAR(joint.getDofRecord(degree).desiredPosition, positions[degree], jointsim::kTolerance) << degree;
    EXPECT_EQ(joint.getDofRecord(1).maxForce, 6.0);
    EXPECT_EQ(joint.getDofRecord(4).desiredVelocity, 2.0);

    // These setters copy their numbers without going through a matrix, so the comparison is exact,
    // unlike the one above.
    joint.setDesiredOrientation(QX::Vector3(-1.0f, 0.0f, 1.0f));
    joint.setDesiredTranslation(QX::Vector3(4.0f, 5.0f, 6.0f));
    const std::vector<double> set = {-1, 0, 1, 4, 5, 6};
    for (unsigned degree = 0; degree < 6; ++degree)
        EXPECT_EQ(joint.getDofRecord(degree).desiredPosition, set[degree]) << degree;
}

TEST(RelationshipDegrees, TheSkeletalGettersLeaveTheirOutputsAsTheyWere)
{
    // Odd values that are neither zero nor an identity, so a getter that writes a default is
    // noticed. Callers of these getters have to initialise their outputs themselves.
    const QX::Vector3 marker(1.5f, -2.5f, 3.5f);
    const QX::Vector4 quatMarker(0.5f, 0.5f, -0.5f, 0.5f);
    for (const KindCase& kind : kinds()) {
        std::unique_ptr<Relationship> joint = factory().create(kind.key, nullptr, true);
        // The lambdas hold this pass's joint by reference, so the list is rebuilt for each kind. A
        // getter's place in it is the number in a failure message.
        const std::vector<std::function<void(QX::Vector3&)>> getters = {
            [&](QX::Vector3& v) { joint->getActualTwistAndSwingAngle(v, true); },
            [&](QX::Vector3& v) { joint->getActualTwistAndSwingAngle(v, false); },
            [&](QX::Vector3& v) { joint->getActualTwistAndSwingNormalized(v); },
            [&](QX::Vector3& v) { joint->getActualPosition(v); },
            [&](QX::Vector3& v) { joint->getActualLinearVelocity(v); },
            [&](QX::Vector3& v) { joint->getTwistAndSwingOffset(v); },
            [&](QX::Vector3& v) { joint->getHardLimitAngles(v); },
            [&](QX::Vector3& v) { joint->userToJointTwistAndSwing(QX::Vector3(1, 1, 1), v); },
            [&](QX::Vector3& v) { joint->jointToUserTwistAndSwing(QX::Vector3(1, 1, 1), v); },
            [&](QX::Vector3& v) { joint->getAnchorPosition(v); },
        };
        for (std::size_t i = 0; i < getters.size(); ++i) {
            QX::Vector3 out = marker;
            getters[i](out);
            EXPECT_EQ(out, marker) << kind.key << " getter " << i;
        }
        QX::Vector4 quat = quatMarker;
        joint->getActualQuat(quat);
        EXPECT_EQ(quat, quatMarker) << kind.key;
        float radius = 7.0f;
        joint->getHardLimitRadius(radius);
        EXPECT_EQ(radius, 7.0f) << kind.key;
        // Without a kit constraint the world transform stays as it was too.
        QX::Matrix4 world = translation(1, 2, 3);
        joint->computeWorldTransform(world);
        // The null relationship keeps a transform of its own and reports it without any
        // constraint, so it is left out here. Wrapping the text in a string compares the
        // characters and not the pointers.
        if (kind.key != std::string("Null")) {
            EXPECT_EQ(world, translation(1, 2, 3)) << kind.key;
        }
    }
}

// The frame buffer's capture.
TEST(RelationshipBuffer, TheCaptureIsTheWorldTransformOrItsPlaceInTheReferenceFrame)
{
    // A null relationship without a body holds whatever transform it is given, so the capture can
    // be tested without a physics world.
    NullRelationship reference;
    reference.setTransform(translation(1.0f, 0.0f, 0.0f));
    QX::Matrix4 captured;
    reference.fillTM(captured);
    expectMatrix(captured, translation(1.0f, 0.0f, 0.0f), "no reference frame");
    EXPECT_EQ(reference.getCurrentTransform(), captured);

    NullRelationship joint;
    QX::Matrix4 world = translation(3.0f, 2.0f, 0.0f);
    world.rotateX(0.5f);
    joint.setTransform(world);
    joint.setReferenceFrame(&reference);
    joint.fillTM(captured);
    QX::Matrix4 relative = world;
    // The reference is shifted by 1 along x and not turned, so x goes from 3 to 2 and the turn
    // stays as it was.
    relative.multiplyInverse(translation(1.0f, 0.0f, 0.0f));
    expectMatrix(captured, relative, "relative to the reference");
    expectMatrix(joint.getCurrentTransform(), world, "current stays world");
}

// The null relationship over a runtime body.
using NullRelationshipOnBody = jointsim::RecordedJointWorld;

TEST_F(NullRelationshipOnBody, ItFollowsItsBodyAtTheOffsetItWasMadeWith)
{
    // The child body is at (0, 1, 0.5), so this place lies 0.5 above it. That offset is fixed at
    // creation and used again after the move.
    QX::Matrix4 place = translation(0.0f, 1.5f, 0.5f);
    auto stored = storedJoint<QXData::NullRelationshipData>(parent.get(), place);
    std::unique_ptr<Relationship> runtime = QXData::RelationshipData::createRuntimeRelationship(*stored);
    const std::size_t constraints = kitWorld().constraints().size();
    runtime->createConstraint(stored.get(), nullptr);
    EXPECT_EQ(kitWorld().constraints().size(), constraints);
    EXPECT_EQ(static_cast<NullRelationship&>(*runtime).getAttachedBody(), &jointsim::runtimeBody(*child));

    QX::Matrix4 world;
    runtime->computeWorldTransform(world);
    expectMatrix(world, place, "at creation");

    QX::Matrix4 moved = translation(2.0f, 1.0f, 0.5f);
    moved.rotateX(0.25f);
    // Writes the body's transform directly, with no simulation step. The relationship has to read
    // the body when asked, not a place remembered from creation.
    jointsim::runtimeBody(*child).getTransform() = moved;
    runtime->computeWorldTransform(world);
    // The offset stands on the left, so it is applied in the body's own axes and turns with the
    // body.
    QX::Matrix4 expected = translation(0.0f, 0.5f, 0.0f) * moved;
    expectMatrix(world, expected, "after the body moved");

    for (unsigned degree = 0; degree < 6; ++degree) {
        EXPECT_EQ(runtime->getActual(degree), 0.0f);
        EXPECT_EQ(runtime->getUpperLimit(degree), 0.0f);
        EXPECT_EQ(runtime->getLowerLimit(degree), 0.0f);
    }
    EXPECT_TRUE(runtime->checkLimits());
    // Unlike the magnet, this kind can be enabled although it has no kit constraint; destroying it
    // still clears the flag.
    runtime->enable();
    EXPECT_TRUE(runtime->isEnabled());
    runtime->disable();
    EXPECT_FALSE(runtime->isEnabled());
    runtime->enable();
    runtime->destroyConstraint();
    EXPECT_FALSE(runtime->isEnabled());
}

TEST_F(NullRelationshipOnBody, WithoutARuntimeBodyItStaysWhereItWasPut)
{
    // This part is never incarnated, so it has no runtime body. It replaces the fixture's child on
    // the stored joint below, which leaves the relationship with nothing to follow.
    auto bodiless = jointsim::makeBodyPart("bodiless");
    auto stored = storedJoint<QXData::NullRelationshipData>(nullptr, translation(0.0f, 3.0f, 0.0f));
    stored->setMetaBody1(bodiless.get());
    NullRelationship runtime;
    runtime.createConstraint(stored.get(), nullptr);
    EXPECT_EQ(runtime.getAttachedBody(), nullptr);
    // With no body to follow, the transform set here is what the query returns, until the reset
    // takes the stored place again.
    runtime.setTransform(translation(1.0f, 1.0f, 1.0f));
    QX::Matrix4 world;
    runtime.computeWorldTransform(world);
    expectMatrix(world, translation(1.0f, 1.0f, 1.0f), "moved by hand");
    runtime.resetFromStored(stored.get(), nullptr);
    runtime.computeWorldTransform(world);
    expectMatrix(world, translation(0.0f, 3.0f, 0.0f), "reset to the stored place");
}

} // namespace
