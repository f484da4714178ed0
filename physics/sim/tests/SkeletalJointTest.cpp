/*
 * Checks the life of a skeletal joint from its class registration and script names to its kit
 * joint's creation, reset, limits, re-anchoring, holding and removal. Creation binds the bodies,
 * sets the fixed degrees and copies the limit sizes; the frames, drive frame and limits reach the
 * kit only at a reset, so most tests call make() and then resetFromStored(). Script names are
 * looked up in the reflection registry, bound to a joint and assigned or read through the handle's
 * type. Results are read from the kit joint or from the list of backend calls, which is cleared
 * just before the step under test.
 */
#include "physics/sim/SkeletalJoint.h"
#include "physics/sim/tests/RuntimeJointSupport.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/math/Matrix3.h"
#include "base/math/Quat.h"
#include "physics/joints/MagnetJointData.h"
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "physics/joints/SkeletalJointData.h"
#include "platform/physics/TwistSwingJoint.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using jointsim::expectKitVector;
using jointsim::expectMatrix;
using jointsim::expectVector;
using jointsim::frameOf;
using jointsim::kQuarterTurn;
using platform::physics::ConstraintFrame;
using platform::physics::Op;
using platform::physics::TwistSwingJoint;
using testsupport::translation;
using Angle = TwistSwingJoint::LimitAngle;
using Axis = TwistSwingJoint::LimitAxis;

namespace {

// The largest finite float, which the joint reports as its hard twist angle while no hard twist
// limit is on.
constexpr float kLargest = 3.4028235e38f;
// Every limit angle of a new kit joint: a quarter turn.
constexpr float kNewKitAngle = 0.78539816f;

// A stored limit that is set, of the given size.
QXData::JointLimit setLimit(float size)
{
    // A size alone does not make a limit act; the set flag has to be on too. A later test turns
    // only that flag off and keeps the size.
    QXData::JointLimit limit;
    limit.setValue(size);
    limit.setSet(true);
    return limit;
}

// A quarter turn about y: x goes to -z.
QX::Matrix4 quarterAboutYByEulers(float x, float y, float z)
{
    // The matrix rows are the turned axes and row 3 is the origin. Row 0 is (0, 0, -1) after this
    // turn, which is what the reset test expects as the child side's primary axis.
    QX::Matrix4 m = translation(x, y, z);
    m.setRotationEulers(0, QX::Vector3(0.0f, kQuarterTurn, 0.0f));
    return m;
}

QX::Matrix4 turned(const QX::Vector3& eulers, const QX::Vector3& at)
{
    QX::Matrix4 m = translation(at[0], at[1], at[2]);
    m.setRotationEulers(0, eulers);
    return m;
}

// The origin and two axes are enough, since the third axis of a right-handed frame follows from
// the other two.
void expectFrame(const ConstraintFrame& actual, const ConstraintFrame& expected, const std::string& what)
{
    expectKitVector(actual.origin, expected.origin, what + " origin");
    expectKitVector(actual.primary, expected.primary, what + " primary");
    expectKitVector(actual.orthogonal, expected.orthogonal, what + " orthogonal");
}

// A primary frame whose limits and enable flags a test sets one by one,
// which the stored frame (one flag, stiffness and damping per kind) cannot.
class ScriptedPrimaryFrame : public QXData::Constraint {
public:
    // A pair that was never scripted comes back as a default limit, which is not set, so
    // applyLimits passes over it.
    QXData::JointLimit getJointLimit(int degree, int which) override
    {
        const auto found = limits.find({degree, which});
        return found == limits.end() ? QXData::JointLimit() : found->second;
    }
    // The index is an EnableFlag (linear, twist, swing), not the Degree that keys the limits. The
    // array is read without a range check and has room for 0 to 2.
    bool isDegreeEnabled(int degree) override { return enabled[degree]; }

    // A second call for the same degree and kind replaces the first. Stiffness and damping can be
    // given per degree, which lets a test give the two soft swings different values.
    void set(int degree, int which, float size, float stiffness = 1.0f, float damping = 1.0f)
    {
        QXData::JointLimit limit;
        limit.setValue(size);
        limit.setStiffness(stiffness);
        limit.setDamping(damping);
        limit.setSet(true);
        limits[{degree, which}] = limit;
    }

    std::map<std::pair<int, int>, QXData::JointLimit> limits;
    std::array<bool, 3> enabled{true, true, true};
};

constexpr int kSoft = QXData::PrimaryTwistAndSwingConstraint::SoftKind;
constexpr int kHard = QXData::PrimaryTwistAndSwingConstraint::HardKind;
using Degree = QXData::TwistAndSwingLimit::Degree;
using Flag = QXData::PrimaryTwistAndSwingConstraint::EnableFlag;

// A stored skeletal joint at (0, 1.5, 0) between the parent and the child
// body parts: its secondary frame a quarter turn about y a little above the
// joint, its primary frame scaled along x, its drive frame turned.
struct SkeletalOnRecording : jointsim::RecordedJointWorld {
    // The ASSERT leaves only this function, so a test goes on after a failed creation. The key is
    // noted and the recording cleared right before createConstraint, so that ops() then lists the
    // creation alone.
    void make(QXData::MetaBodyData* parentPart)
    {
        stored = storedJoint<QXData::SkeletalJointData>(parentPart, place);
        stored->getSecondaryFrame()->getLocalTMRef() = quarterAboutYByEulers(0.0f, 0.25f, 0.0f);
        QX::Matrix4 primary = translation(0.0f, 1.5f, 0.1f);
        // A scale of 2 along x, put in so that the reset test can show the kit frame's axes still
        // have length 1.
        primary(0, 0) = 2.0f;
        stored->getPrimaryFrame()->getLocalTMRef() = primary;
        keyBefore = dynamics().nextConstraintKey;
        recording->clear();
        joint.createConstraint(stored.get(), nullptr);
        ASSERT_NE(joint.getKitJoint(), nullptr);
    }

    TwistSwingJoint& kit() { return *joint.getKitJoint(); }
    QXData::PrimaryTwistAndSwingConstraint& primaryFrame()
    {
        // The cast is unchecked and holds only for the frame the stored joint came with. After
        // scriptPrimary() the frame is of another class, and this accessor must not be used.
        return static_cast<QXData::PrimaryTwistAndSwingConstraint&>(*stored->getPrimaryFrame());
    }
    ScriptedPrimaryFrame& scriptPrimary()
    {
        auto scripted = std::make_unique<ScriptedPrimaryFrame>();
        ScriptedPrimaryFrame& kept = *scripted;
        // The stored joint takes ownership, and the reference stays good until its primary frame
        // is replaced or the stored joint goes. The old frame's limits go with it.
        stored->setPrimaryFrame(std::move(scripted));
        return kept;
    }

    std::vector<Op> ops()
    {
        // The kinds of the backend calls in order, from the last time the recording was cleared.
        std::vector<Op> seen;
        for (const platform::physics::RecordedCall& call : recording.backend().calls())
            seen.push_back(call.op);
        return seen;
    }

    // The joint's script member of that name, bound to it.
    ExprParser::ValuePtr symbol(const std::string& name)
    {
        // An ASSERT cannot be used here because the function returns a value. A missing name is
        // reported, and the lookup below still runs.
        EXPECT_NE(ReflectionRegistry::getInstance().findBindingInHierarchy(&joint, name), nullptr) << name;
        return joint.getSymbol(name);
    }

    QX::Matrix4 place = translation(0.0f, 1.5f, 0.0f);
    // Declared before the joint, so it outlives it when the fixture is torn down. After a reset
    // the joint holds the address of a matrix inside this object's secondary frame.
    std::unique_ptr<QXData::SkeletalJointData> stored;
    SkeletalJoint joint;
    int keyBefore = 0;
};

TEST(SkeletalJointKind, TheKeyAndTheStoredJointMakeASkeletalJointWithThreeEmptyRecords)
{
    jointsim::registerOnce();
    const ClassFactory<Relationship>& factory = ClassFactory<Relationship>::getInstance();
    std::unique_ptr<Relationship> made = factory.create("SkeletalJoint", nullptr, true);
    ASSERT_NE(dynamic_cast<SkeletalJoint*>(made.get()), nullptr);
    EXPECT_EQ(made->getDofRecords(), std::vector<DofRecord>(3));
    ASSERT_NE(factory.findClassName("SkeletalJoint"), nullptr);
    EXPECT_EQ(*factory.findClassName("SkeletalJoint"), "SkeletalJoint");
    EXPECT_FALSE(made->isEnabled());
    EXPECT_EQ(made->getClassName(), "SkeletalJoint");

    // The second way to a runtime joint: the stored joint's type picks the class, and the runtime
    // joint remembers the stored joint it came from.
    QXData::SkeletalJointData stored;
    std::unique_ptr<Relationship> runtime = QXData::RelationshipData::createRuntimeRelationship(stored);
    ASSERT_NE(dynamic_cast<SkeletalJoint*>(runtime.get()), nullptr);
    EXPECT_EQ(runtime->getStoredJoint(), &stored);

    SkeletalJoint source;
    // Changing one record tells a real copy of the source from a new joint with three default
    // records.
    source.setDofDesiredPosition(2, 0.5);
    std::unique_ptr<Relationship> copy = factory.create("SkeletalJoint", &source, true);
    EXPECT_EQ(copy->getDofRecords(), source.getDofRecords());
}

TEST(SkeletalJointKind, ItPublishesItsScriptNamesAboveRelationship)
{
    jointsim::registerOnce();
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    const std::string* base = registry.findBaseClass("SkeletalJoint");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(*base, "Relationship");
    const std::vector<std::string> names = {
        "setDesiredTwistAndSwingAngles", "setDesiredTwist", "setDesiredSwing1", "setDesiredSwing2",
        "setDesiredTwistAndSwing", "setDriveLinearEnum", "setDriveAngularEnum", "setHardLimitRadius",
        "setHardLimitTwistAngle", "setHardLimitSwingAngle1", "setHardLimitSwingAngle2", "setSoftLimitRadius",
        "setSoftLimitTwistAngle", "setSoftLimitSwingAngle1", "setSoftLimitSwingAngle2",
        "setSoftLimitRadialStiffness", "setSoftLimitTwistStiffness", "setSoftLimitSwingStiffness",
        "setSoftLimitRadialDamping", "setSoftLimitTwistDamping", "setSoftLimitSwingDamping",
        "setDriveLinearStiffness", "setDriveTwistStiffness", "setDriveSwingStiffness", "setDriveLinearDamping",
        "setDriveTwistDamping", "setDriveSwingDamping", "setDriveLinearForceLimit", "setDriveTwistForceLimit",
        "setDriveSwingForceLimit", "setDriveLinearVel", "setDriveAngularVel", "setDriveQuaternion",
        "getSoftLimitTwistAngle", "getSoftLimitSwingAngle1", "getSoftLimitSwingAngle2", "getHardLimitTwistAngle",
        "getHardLimitSwingAngle1", "getHardLimitSwingAngle2", "getPrimaryConstraintOrientationTSA",
        "getSecondaryConstraintOrientationTSA", "getPrimaryConstraintPostion", "getSecondaryConstraintPostion",
    };
    // The count guards the list itself. Together with the comparison against the published names
    // below, it makes a name that is added or dropped on either side show up here.
    ASSERT_EQ(names.size(), 43u);
    SkeletalJoint joint;
    std::vector<std::string> published;
    joint.getSymbolNames(published);
    EXPECT_EQ(published.size(), names.size());
    for (const std::string& name : names) {
        EXPECT_NE(registry.findBinding("SkeletalJoint", name), nullptr) << name;
        // Found through the instance as well as through the class word, because scripts start from
        // a joint object and not from a class name.
        EXPECT_NE(registry.findBindingInHierarchy(&joint, name), nullptr) << name;
    }
    // The position getters answer only to their published spelling.
    EXPECT_EQ(registry.findBindingInHierarchy(&joint, "getPrimaryConstraintPosition"), nullptr);
    EXPECT_EQ(registry.findBindingInHierarchy(&joint, "getSecondaryConstraintPosition"), nullptr);
}

// The stored joint's script class word is the runtime joint's, so its own
// node names must not be looked up in the runtime joint's table: scripts and
// the property grid both read its name and visibility, and a runtime name
// reached through the stored joint is bound to the runtime joint.
TEST_F(SkeletalOnRecording, TheStoredJointAnswersItsNodeNamesAndHandsRuntimeNamesOn)
{
    make(parent.get());
    QXData::MagnetJointData magnet;
    magnet.setName("elbow");
    // Two kinds of stored joint go through the same checks, so the rule is not tied to the
    // skeletal one.
    for (QXData::RelationshipData* kind : std::initializer_list<QXData::RelationshipData*>{stored.get(), &magnet}) {
        SCOPED_TRACE(kind->getClassName());
        kind->setVisibility(false);
        const PropertyIterator grid(static_cast<PropertySource*>(kind));
        for (const char* word : {"name", "visible"}) {
            SCOPED_TRACE(word);
            // The same word is asked for in two ways, directly as a script symbol and through the
            // property grid's iterator. Both must give the stored joint's own value.
            const ExprParser::ValuePtr answers[] = {
                kind->getSymbol(word), Properties::getPropertyValue(grid, XMLNames::getToken(word), word)};
            for (const ExprParser::ValuePtr& found : answers) {
                ASSERT_FALSE(ExprParser::isNullValue(found));
                ASSERT_NE(found.getType(), nullptr);
                std::string text;
                if (std::string(word) == "name")
                    EXPECT_EQ(found.getType()->getString(text, found), "elbow");
                else
                    EXPECT_FALSE(found.getType()->getBool(found));
            }
        }
    }

    // The runtime joint exists only from here on, so a runtime name can be handed on from the
    // stored joint only after this call.
    stored->incarnate(nullptr, nullptr);
    auto* runtime = dynamic_cast<SkeletalJoint*>(stored->getRuntimeJoint());
    ASSERT_NE(runtime, nullptr);
    ASSERT_NE(runtime->getKitJoint(), nullptr);
    // The handle is asked of the stored joint, but the assignment has to show in the runtime
    // joint's kit. The first number of the tangent form is the twist, hence 0.5.
    ExprParser::ValuePtr handle = stored->getSymbol("setDesiredTwist");
    ASSERT_NE(handle.getType(), nullptr);
    ExprParser::ValuePtr given;
    given.setReal(0.5f);
    handle.getType()->assign(handle, given);
    const platform::physics::Quat q = runtime->getKitJoint()->desiredOrientation();
    EXPECT_NEAR(QX::Quat::toTS(QX::Vector4(q.w, q.x, q.y, q.z))[0], 0.5f, 1e-5f);
    // Takes the runtime joint down again while the bodies and the physics world of the fixture
    // still exist.
    stored->disincarnate(nullptr);
}

// A skeletal joint whose drive block notes what reaches it, standing in for
// the drive block's own operations.
class NotingSkeletalJoint : public SkeletalJoint {
public:
    // std::to_string writes a float with six decimals, so 0.5 is noted as 0.500000. Of the
    // velocity only y is noted, which is why the test below gives a vector with just y set.
    void setDriveLinearEnum(int mode) override { noted.push_back("linear mode " + std::to_string(mode)); }
    void setDriveTwistDamping(float value) override { noted.push_back("twist damping " + std::to_string(value)); }
    void setDriveLinearVel(const QX::Vector3& v) override { noted.push_back("linear vel " + std::to_string(v[1])); }
    std::vector<std::string> noted;
};

TEST(SkeletalJointKind, TheDriveNamesReachTheJointsOwnDriveOperations)
{
    jointsim::registerOnce();
    // No kit joint is created here. The assignments can only be seen because the script bindings
    // call the virtual drive methods, which this class overrides.
    NotingSkeletalJoint joint;
    const auto assign = [&joint](const char* name, const ExprParser::ValuePtr& given) {
        ExprParser::ValuePtrType* binding = ReflectionRegistry::getInstance().findBinding("SkeletalJoint", name);
        ASSERT_NE(binding, nullptr) << name;
        ExprParser::ValuePtr handle;
        // The binding belongs to the class and is joined to one object here. Without this step the
        // handle would have no joint to assign to.
        binding->bind(handle, &joint);
        handle.getType()->assign(handle, given);
    };
    ExprParser::ValuePtr mode;
    mode.setInt(3);
    assign("setDriveLinearEnum", mode);
    ExprParser::ValuePtr damping;
    damping.setReal(0.5f);
    assign("setDriveTwistDamping", damping);
    ExprParser::ValuePtr velocity;
    const float xyz[3] = {0.0f, 2.0f, 0.0f};
    velocity.setVector3(xyz);
    assign("setDriveLinearVel", velocity);
    const std::vector<std::string> expected = {"linear mode 3", "twist damping 0.500000", "linear vel 2.000000"};
    EXPECT_EQ(joint.noted, expected);
}

TEST_F(SkeletalOnRecording, CreationBindsTheBodiesTakesTheFixedSetAndSetsNoFramesOrLimits)
{
    make(parent.get());
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    EXPECT_EQ(kit().body(1), jointsim::kitBody(*parent));
    EXPECT_FALSE(joint.isEnabled());
    // The joint takes the world's next constraint key as its sort key and moves the counter on by
    // one, so joints created later sort after it.
    EXPECT_EQ(kit().sortKey(), keyBefore);
    EXPECT_EQ(dynamics().nextConstraintKey, keyBefore + 1);
    EXPECT_EQ(kit().fixedMask(), 0x700u);
    EXPECT_EQ(joint.getSecondaryFrameTransform(), nullptr);
    // Until the first reset the scale is zero, not one, because the drive frame has not been read
    // yet. User-form targets would be multiplied by that zero.
    expectVector(joint.getDriveScale(), QX::Vector3(0.0f, 0.0f, 0.0f), "no drive scale before the reset");
    // The recording starts just before the creation, so these checks cover every call it made.
    // Frames, limit masks, limit angles and the linear drive mode are all left to the reset.
    for (Op op : ops()) {
        EXPECT_NE(op, Op::ConstraintFrame);
        EXPECT_NE(op, Op::TsHardLimitMask);
        EXPECT_NE(op, Op::TsSoftLimitMask);
        EXPECT_NE(op, Op::TsLimitAngle);
        EXPECT_NE(op, Op::TsLinearDriveMode);
    }
}

TEST_F(SkeletalOnRecording, TheStoredFixedSetIsTheKitsFixedMaskAndAWorldParentIsNoBody)
{
    struct Case {
        QXData::RelationshipData::CoordsTypes fixed;
        std::uint32_t mask;
    };
    using R = QXData::RelationshipData;
    // The masks are made of 0x700 for the linear degrees, 0x6 for the swings and 0x1 for the
    // twist. Linear and swing together give 0x706, and all of them 0x707.
    const std::vector<Case> cases = {
        {R::CoordsLinear, 0x700}, {R::CoordsAll, 0x707}, {R::CoordsNone, 0}, {R::CoordsLinearAndSwing, 0x706}};
    for (const Case& c : cases) {
        // Made anew in each round and gone at its end, before the next round replaces the stored
        // joint it was created from.
        SkeletalJoint fresh;
        stored = storedJoint<QXData::SkeletalJointData>(nullptr, place);
        stored->setFixedCoords(c.fixed);
        fresh.createConstraint(stored.get(), nullptr);
        EXPECT_EQ(fresh.getKitJoint()->fixedMask(), c.mask) << c.fixed;
        EXPECT_EQ(fresh.getKitJoint()->body(0), jointsim::kitBody(*child));
        EXPECT_EQ(fresh.getKitJoint()->body(1), nullptr);
    }
}

TEST_F(SkeletalOnRecording, CreationCopiesTheSixLimitSizesThatTheStoredJointLoaded)
{
    jointtest::Joints loaded = jointtest::reloadedSkeletalJointWithLimitSizes();
    QXData::RelationshipData& loadedJoint = *loaded[0];
    // The loaded joint gets the fixture's child as its first body, since the kit joint is created
    // on that body.
    loadedJoint.setMetaBody1(child.get());
    joint.createConstraint(&loadedJoint, nullptr);

    struct Case {
        const char* getter;
        SkeletalJoint::LimitSize size;
        float expected;
    };
    // The getters return the stored sizes whole. Halving happens only on the way to the kit, so a
    // hard twist of 0.5 reads as 0.5 here.
    const std::vector<Case> cases = {
        {"getHardLimitTwistAngle", SkeletalJoint::HardTwist, 0.5f},
        {"getHardLimitSwingAngle1", SkeletalJoint::HardSwing1, 1.5f},
        {"getHardLimitSwingAngle2", SkeletalJoint::HardSwing2, 2.5f},
        {"getSoftLimitTwistAngle", SkeletalJoint::SoftTwist, 0.25f},
        {"getSoftLimitSwingAngle1", SkeletalJoint::SoftSwing1, 1.25f},
        {"getSoftLimitSwingAngle2", SkeletalJoint::SoftSwing2, 2.25f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joint.getLimitSize(c.size), c.expected) << c.getter;
        ExprParser::ValuePtr handle = symbol(c.getter);
        EXPECT_EQ(handle.getType()->getReal(handle), c.expected) << c.getter;
    }
    // Nothing of the sizes reaches the kit before a reset.
    EXPECT_EQ(joint.getKitJoint()->hardLimitMask(), 0u);
    SkeletalJoint unmade;
    // A joint that was never created has no copied sizes and answers 0 instead of failing.
    EXPECT_EQ(unmade.getLimitSize(SkeletalJoint::HardSwing2), 0.0f);
}

TEST_F(SkeletalOnRecording, ResetBindsPlacesBothFramesTakesTheDriveFrameClearsAndAppliesLimits)
{
    make(parent.get());
    // The drive frame's scale is only ever loaded.
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(
        "<SkeletalJoint><ConstraintFramesScale x=\"-1\" y=\"2\" z=\"0.5\"/></SkeletalJoint>");
    stored->getDriveFrame()->loadFromXMLElement(document->getRootElement());
    stored->getDriveFrame()->getLocalTMRef().setRotationTSA(QX::Vector3(0.2f, 0.1f, -0.3f));
    primaryFrame().getHardLimits().setFromJointLimit(setLimit(1.0f), Degree::Twist);
    // Drive modes, fixed mask, bodies and records are all put out of place first. The checks after
    // the reset then show that it restores each of them, and not merely that creation had set
    // them.
    kit().setLinearDriveMode(3);
    kit().setAngularDriveMode(1);
    kit().setFixedMask(0x707);
    kit().setBodies(nullptr, nullptr);
    joint.setDofDesiredPosition(1, 0.75);
    joint.setDofMaxForce(0, 5.0);

    joint.resetFromStored(stored.get(), nullptr);

    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    EXPECT_EQ(kit().body(1), jointsim::kitBody(*parent));
    EXPECT_EQ(kit().fixedMask(), 0x700u);
    EXPECT_EQ(kit().linearDriveMode(), 0);
    EXPECT_EQ(kit().angularDriveMode(), 0);
    // The addresses are compared: the joint points at the stored frame's matrix and does not copy
    // it. The stored joint must therefore live as long as the joint uses that frame.
    EXPECT_EQ(joint.getSecondaryFrameTransform(), &stored->getSecondaryFrame()->getTMForBuffer(nullptr));
    // The secondary frame's world transform on the child, the primary's
    // (its scale taken out) on the parent.
    expectFrame(kit().frame(0), {{0.0f, 1.75f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}}, "child side");
    expectFrame(kit().frame(1), {{0.0f, 1.5f, 0.1f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, "parent side");
    expectVector(joint.getDriveOffset(), QX::Vector3(0.2f, 0.1f, -0.3f), "drive offset");
    expectVector(joint.getDriveScale(), QX::Vector3(-1.0f, 2.0f, 0.5f), "drive scale");
    EXPECT_EQ(joint.getDofRecords(), std::vector<DofRecord>(3));
    EXPECT_EQ(kit().hardLimitMask(), TwistSwingJoint::kTwist);
    // The stored 1.0 is the full range. The kit gets half of it, 0.5, and its cosine is that of
    // half the kit angle, hence cos 0.25.
    EXPECT_FLOAT_EQ(kit().limitAngleCosine(Angle::HardTwist), std::cos(0.25f));
    // Through the secondary frame the kit frame gives back the joint's place.
    QX::Matrix4 world;
    // The kit's child-side frame includes the secondary frame. That part has to be taken out again
    // to get from height 1.75 back to the joint's own 1.5.
    joint.computeWorldTransform(world);
    expectMatrix(world, place, "joint place");
    QX::Vector3 anchor;
    joint.getAnchorPosition(anchor);
    expectVector(anchor, QX::Vector3(0.0f, 1.75f, 0.0f), "anchor");
}

TEST_F(SkeletalOnRecording, ApplyLimitsHandsHalvesWithFloorsAndOnlyWidensTheMasks)
{
    // Each case scripts the primary frame with setUp and reads the kit with check. Every case runs
    // on a new kit joint, because masks only grow and would otherwise carry over.
    struct Case {
        const char* what;
        std::function<void(ScriptedPrimaryFrame&)> setUp;
        std::function<void(TwistSwingJoint&)> check;
    };
    const std::vector<Case> cases = {
        {"twist: half of 1.0, as cos 0.25",
         [](ScriptedPrimaryFrame& f) { f.set(Degree::Twist, kHard, 1.0f); },
         [](TwistSwingJoint& k) {
             EXPECT_EQ(k.hardLimitMask(), TwistSwingJoint::kTwist);
             EXPECT_EQ(k.softLimitMask(), 0u);
             EXPECT_FLOAT_EQ(k.limitAngleCosine(Angle::HardTwist), std::cos(0.25f));
         }},
        {"floors: size, stiffness and damping",
         [](ScriptedPrimaryFrame& f) { f.set(Degree::Twist, kSoft, 0.004f, 0.0f, -3.0f); },
         [](TwistSwingJoint& k) {
             EXPECT_EQ(k.softLimitMask(), TwistSwingJoint::kTwist);
             // Half of 0.004 is 0.002, which is raised to 0.005, and the kit keeps the cosine of
             // half of that, cos 0.0025. A stiffness of 0 and a damping of -3 are both raised to
             // 0.00001.
             EXPECT_FLOAT_EQ(k.limitAngleCosine(Angle::SoftTwist), std::cos(0.0025f));
             EXPECT_EQ(k.softStiffness(Axis::Twist), 0.00001f);
             EXPECT_EQ(k.softDamping(Axis::Twist), 0.00001f);
         }},
        {"soft swing 2's stiffness and damping win",
         [](ScriptedPrimaryFrame& f) {
             f.set(Degree::Swing1, kSoft, 0.6f, 10.0f, 2.0f);
             f.set(Degree::Swing2, kSoft, 0.8f, 20.0f, 4.0f);
         },
         [](TwistSwingJoint& k) {
             EXPECT_EQ(k.softLimitMask(), TwistSwingJoint::kSwings);
             // The sizes stay separate, 0.6 / 2 / 2 = 0.15 and 0.8 / 2 / 2 = 0.2. The kit has one
             // stiffness and one damping for both swings, so swing 2, applied after swing 1,
             // leaves its values there.
             EXPECT_FLOAT_EQ(k.limitAngleCosine(Angle::SoftSwing1), std::cos(0.15f));
             EXPECT_FLOAT_EQ(k.limitAngleCosine(Angle::SoftSwing2), std::cos(0.2f));
             EXPECT_EQ(k.softStiffness(Axis::Swing), 20.0f);
             EXPECT_EQ(k.softDamping(Axis::Swing), 4.0f);
         }},
        {"one hard swing switches both swing bits",
         [](ScriptedPrimaryFrame& f) { f.set(Degree::Swing2, kHard, 1.2f); },
         [](TwistSwingJoint& k) {
             // The swing bits go on as a pair although only swing 2 was scripted. Swing 1 then
             // counts as limited too, at the angle a new kit joint starts with.
             EXPECT_EQ(k.hardLimitMask(), TwistSwingJoint::kSwings);
             EXPECT_FLOAT_EQ(k.limitAngleCosine(Angle::HardSwing2), std::cos(0.3f));
             EXPECT_FLOAT_EQ(k.limitAngleCosine(Angle::HardSwing1), std::cos(kNewKitAngle / 2)); // untouched
         }},
        {"radius while the linear degree is enabled",
         [](ScriptedPrimaryFrame& f) {
             f.set(Degree::Radius, kSoft, 0.5f, 3.0f, 6.0f);
             f.set(Degree::Radius, kHard, 0.8f);
         },
         [](TwistSwingJoint& k) {
             EXPECT_EQ(k.softLimitMask(), TwistSwingJoint::kLinear);
             EXPECT_EQ(k.hardLimitMask(), TwistSwingJoint::kLinear);
             // The radii are halved like the angles, 0.5 to 0.25 and 0.8 to 0.4, but are kept as
             // lengths, with no cosine.
             EXPECT_FLOAT_EQ(k.softRadius(), 0.25f);
             EXPECT_FLOAT_EQ(k.hardRadius(), 0.4f);
             EXPECT_EQ(k.softStiffness(Axis::Radial), 3.0f);
             EXPECT_EQ(k.softDamping(Axis::Radial), 6.0f);
         }},
        {"no radius while the linear degree is disabled",
         [](ScriptedPrimaryFrame& f) {
             f.set(Degree::Radius, kSoft, 0.5f);
             f.set(Degree::Radius, kHard, 0.8f);
             f.enabled[Flag::LinearFlag] = false;
         },
         [](TwistSwingJoint& k) {
             EXPECT_EQ(k.softLimitMask(), 0u);
             EXPECT_EQ(k.hardLimitMask(), 0u);
             // The kit's own starting radius of 1.0 stays, which shows that the scripted radii
             // were not handed over at all, beyond leaving the mask bits off.
             EXPECT_EQ(k.softRadius(), 1.0f);
             EXPECT_EQ(k.hardRadius(), 1.0f);
         }},
        {"disabled twist and swing degrees apply nothing",
         [](ScriptedPrimaryFrame& f) {
             f.set(Degree::Twist, kHard, 1.0f);
             f.set(Degree::Swing1, kHard, 1.0f);
             f.enabled[Flag::TwistFlag] = false;
             f.enabled[Flag::SwingFlag] = false;
         },
         [](TwistSwingJoint& k) {
             EXPECT_EQ(k.hardLimitMask(), 0u);
             EXPECT_FLOAT_EQ(k.limitAngleCosine(Angle::HardTwist), std::cos(kNewKitAngle / 2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletalJoint fresh;
        stored = storedJoint<QXData::SkeletalJointData>(parent.get(), place);
        fresh.createConstraint(stored.get(), nullptr);
        // The frame is exchanged after the creation and before applyLimits, which reads the limits
        // from the stored joint at the time of the call.
        c.setUp(scriptPrimary());
        fresh.applyLimits(stored.get());
        c.check(*fresh.getKitJoint());
    }
}

TEST_F(SkeletalOnRecording, ALimitSwitchedOffInTheStoredFrameStaysOnUntilTheKitJointIsMadeAgain)
{
    // The joint only ever adds bits to the kit's limit masks. To take a limit away, the kit joint
    // has to be destroyed and created again, and a reset alone is not enough.
    make(parent.get());
    primaryFrame().getHardLimits().setFromJointLimit(setLimit(1.0f), Degree::Twist);
    joint.applyLimits(stored.get());
    ASSERT_EQ(kit().hardLimitMask(), TwistSwingJoint::kTwist);
    // The size is kept and just the set flag taken off, so the flag alone decides that nothing is
    // applied for the twist.
    QXData::JointLimit off = setLimit(1.0f);
    off.setSet(false);
    primaryFrame().getHardLimits().setFromJointLimit(off, Degree::Twist);
    primaryFrame().getSoftLimits().setFromJointLimit(setLimit(1.0f), Degree::Swing1);
    joint.resetFromStored(stored.get(), nullptr);
    EXPECT_EQ(kit().hardLimitMask(), TwistSwingJoint::kTwist);
    // The same reset that could not clear the hard twist bit does add the new soft limit. One soft
    // swing again switches both swing bits.
    EXPECT_EQ(kit().softLimitMask(), TwistSwingJoint::kSwings);

    // The new kit joint starts with empty masks, and the reset then adds only what the stored
    // frame still has set, so the hard twist is gone.
    joint.destroyConstraint();
    joint.createConstraint(stored.get(), nullptr);
    joint.resetFromStored(stored.get(), nullptr);
    EXPECT_EQ(joint.getKitJoint()->hardLimitMask(), 0u);
}

TEST_F(SkeletalOnRecording, SetTransformAndComputeWorldTransformAreInverses)
{
    const std::vector<QX::Matrix4> places = {
        translation(0.0f, 0.0f, 0.0f),
        turned(QX::Vector3(0.3f, -0.2f, 1.1f), QX::Vector3(1.0f, 2.0f, -3.0f)),
        turned(QX::Vector3(-2.5f, 0.7f, 0.1f), QX::Vector3(0.0f, -0.5f, 0.25f)),
    };
    make(parent.get());
    // The round without a reset has to come first. Once the joint has been reset it keeps its
    // secondary frame, and the case without one could not be reached any more.
    for (bool withSecondary : {false, true}) {
        if (withSecondary)
            joint.resetFromStored(stored.get(), nullptr);
        ASSERT_EQ(joint.getSecondaryFrameTransform() != nullptr, withSecondary);
        for (const QX::Matrix4& world : places) {
            SCOPED_TRACE(withSecondary ? "with the secondary frame" : "without it");
            joint.setTransform(world);
            // The child-side frame is the secondary frame carried by the
            // joint's transform, or the transform itself.
            const QX::Matrix4 childFrame = withSecondary ? quarterAboutYByEulers(0.0f, 0.25f, 0.0f) * world : world;
            expectKitVector(kit().frame(0).origin, {childFrame(3, 0), childFrame(3, 1), childFrame(3, 2)}, "origin");
            expectKitVector(kit().frame(0).primary, {childFrame(0, 0), childFrame(0, 1), childFrame(0, 2)},
                            "primary");
            // The way back must take the secondary frame out again, or the round trip would differ
            // from the given place by the quarter turn and the offset.
            QX::Matrix4 back;
            joint.computeWorldTransform(back);
            expectMatrix(back, world, "round trip");
        }
    }
}

TEST_F(SkeletalOnRecording, ReAnchoringFollowsTheParentBodyAndKeepsBothFramesInPlace)
{
    make(parent.get());
    joint.resetFromStored(stored.get(), nullptr);
    platform::physics::RigidBody* parentKit = jointsim::kitBody(*parent);
    const ConstraintFrame child0 = kit().frame(0);
    const ConstraintFrame parent0 = kit().frame(1);

    // The joint chooses its parent side when it is enabled. If the parent body is off at that
    // moment, the joint is anchored to the world, which the kit shows as a null second body.
    parentKit->disable();
    joint.enable();
    EXPECT_TRUE(joint.isEnabled());
    EXPECT_EQ(kit().body(0), jointsim::kitBody(*child));
    EXPECT_EQ(kit().body(1), nullptr);
    // Changing the body must not move the frames in the world, since a shifted frame would pull
    // the child to a new pose on the next step.
    expectFrame(kit().frame(0), child0, "child side, parent off");
    expectFrame(kit().frame(1), parent0, "parent side, parent off");
    // Held by the world now: moving the parent body leaves the frame.
    parentKit->setTransform(platform::physics::Matrix4{});
    expectFrame(kit().frame(1), parent0, "parent side after the parent moved");

    parentKit->enable();
    // Turning the parent body on is not enough by itself; the test takes the joint through disable
    // and enable so that it looks at the parent again.
    joint.disable();
    joint.enable();
    EXPECT_EQ(kit().body(1), parentKit);
    expectFrame(kit().frame(0), child0, "child side, parent back");
    expectFrame(kit().frame(1), parent0, "parent side, parent back");
    platform::physics::Matrix4 moved;
    // Row 3 is the translation. The parent-side frame sits at 1.5 on its body, so raising the body
    // to 3 puts it at 4.5 in the world.
    moved.setRow(3, {0.0f, 3.0f, 0.0f});
    parentKit->setTransform(moved);
    expectKitVector(kit().frame(1).origin, {0.0f, 1.5f + 3.0f, 0.1f}, "parent side follows its body again");

    // An unchanged parent state binds nothing again.
    recording->clear();
    joint.disable();
    joint.enable();
    EXPECT_EQ(kit().body(1), parentKit);
    for (Op op : ops())
        EXPECT_NE(op, Op::ConstraintBodies);
}

TEST_F(SkeletalOnRecording, HoldingFixesEveryDegreeInThePresentPoseUntilTheNextReset)
{
    make(parent.get());
    joint.resetFromStored(stored.get(), nullptr);
    // The child turned away from the parent-side frame.
    platform::physics::Matrix4 turnedChild = jointsim::kitBody(*child)->transform();
    // A quarter turn about z: the child's x axis goes to y and its y axis to -x, while its origin
    // stays. The child-side frame turns with it and no longer has its former angles to the parent
    // side.
    turnedChild.setRow(0, {0.0f, 1.0f, 0.0f});
    turnedChild.setRow(1, {-1.0f, 0.0f, 0.0f});
    jointsim::kitBody(*child)->setTransform(turnedChild);
    const ConstraintFrame present = kit().frame(0);

    // Holding moves the parent-side frame onto the child-side one and fixes all degrees. The
    // present pose becomes the joint's rest, so no error is left that would make the solver move
    // the bodies.
    joint.holdPose();
    EXPECT_EQ(kit().fixedMask(), TwistSwingJoint::kAll);
    expectFrame(kit().frame(0), present, "child side stays");
    expectFrame(kit().frame(1), present, "parent side on the child side");
    expectVector(joint.rawTwistAndSwingAngles(), QX::Vector3(0.0f, 0.0f, 0.0f), "no relative turn");

    joint.resetFromStored(stored.get(), nullptr);
    // The reset puts back both changes that holding made, the fixed mask and the parent-side
    // frame.
    EXPECT_EQ(kit().fixedMask(), 0x700u);
    expectKitVector(kit().frame(1).origin, {0.0f, 1.5f, 0.1f}, "parent side from the stored frame");
}

TEST_F(SkeletalOnRecording, ScriptSettersChangeOnlyTheKitValue)
{
    make(parent.get());
    struct Case {
        const char* name;
        float value;
        std::function<float(TwistSwingJoint&)> read;
    };
    // Script values go to the kit as given. A twist of 1.0 reads back as 1.0, whereas applyLimits
    // would hand over half of a stored 1.0.
    const std::vector<Case> cases = {
        {"setHardLimitRadius", 0.3f, [](TwistSwingJoint& k) { return k.hardRadius(); }},
        {"setHardLimitTwistAngle", 1.0f, [](TwistSwingJoint& k) { return k.limitAngle(Angle::HardTwist); }},
        {"setHardLimitSwingAngle1", 0.4f, [](TwistSwingJoint& k) { return k.limitAngle(Angle::HardSwing1); }},
        {"setHardLimitSwingAngle2", 0.6f, [](TwistSwingJoint& k) { return k.limitAngle(Angle::HardSwing2); }},
        {"setSoftLimitRadius", 0.2f, [](TwistSwingJoint& k) { return k.softRadius(); }},
        {"setSoftLimitTwistAngle", 0.9f, [](TwistSwingJoint& k) { return k.limitAngle(Angle::SoftTwist); }},
        {"setSoftLimitSwingAngle1", 0.35f, [](TwistSwingJoint& k) { return k.limitAngle(Angle::SoftSwing1); }},
        {"setSoftLimitSwingAngle2", 0.55f, [](TwistSwingJoint& k) { return k.limitAngle(Angle::SoftSwing2); }},
        {"setSoftLimitRadialStiffness", 11.0f, [](TwistSwingJoint& k) { return k.softStiffness(Axis::Radial); }},
        {"setSoftLimitTwistStiffness", 12.0f, [](TwistSwingJoint& k) { return k.softStiffness(Axis::Twist); }},
        {"setSoftLimitSwingStiffness", 13.0f, [](TwistSwingJoint& k) { return k.softStiffness(Axis::Swing); }},
        {"setSoftLimitRadialDamping", 14.0f, [](TwistSwingJoint& k) { return k.softDamping(Axis::Radial); }},
        {"setSoftLimitTwistDamping", 15.0f, [](TwistSwingJoint& k) { return k.softDamping(Axis::Twist); }},
        {"setSoftLimitSwingDamping", 16.0f, [](TwistSwingJoint& k) { return k.softDamping(Axis::Swing); }},
    };
    for (const Case& c : cases) {
        ExprParser::ValuePtr handle = symbol(c.name);
        ExprParser::ValuePtr given;
        given.setReal(c.value);
        handle.getType()->assign(handle, given);
        EXPECT_NEAR(c.read(kit()), c.value, 1e-5f) << c.name;
    }
    // No limit acts, and the size getters keep the copied sizes.
    EXPECT_EQ(kit().hardLimitMask(), 0u);
    EXPECT_EQ(kit().softLimitMask(), 0u);
    ExprParser::ValuePtr size = symbol("getHardLimitTwistAngle");
    EXPECT_EQ(size.getType()->getReal(size), 0.0f);
    EXPECT_EQ(joint.getLimitSize(SkeletalJoint::HardTwist), 0.0f);
}

TEST_F(SkeletalOnRecording, ScriptOrientationSettersWriteTheKitsDesiredValues)
{
    make(parent.get());
    // Goes the way a script does: look the name up, wrap the vector in a value and assign it to
    // the bound handle.
    const auto assignVector = [this](const char* name, const QX::Vector3& v) {
        ExprParser::ValuePtr handle = symbol(name);
        ExprParser::ValuePtr given;
        const float xyz[3] = {v[0], v[1], v[2]};
        given.setVector3(xyz);
        handle.getType()->assign(handle, given);
    };
    const auto assignReal = [this](const char* name, float value) {
        ExprParser::ValuePtr handle = symbol(name);
        ExprParser::ValuePtr given;
        given.setReal(value);
        handle.getType()->assign(handle, given);
    };
    // Read anew from the kit at each use, so every check sees the result of the latest assignment.
    const auto desired = [this] {
        const platform::physics::Quat q = kit().desiredOrientation();
        return QX::Vector4(q.w, q.x, q.y, q.z);
    };

    assignVector("setDesiredTwistAndSwingAngles", QX::Vector3(0.4f, -0.2f, 0.3f));
    expectVector(QX::Quat::toTSA(desired()), QX::Vector3(0.4f, -0.2f, 0.3f), "angles, unclamped and unscaled");
    // A zero turn must give w = +1. The drive method's user form would give -1 for the same
    // rotation, so this tells the two paths apart.
    assignVector("setDesiredTwistAndSwingAngles", QX::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(desired()[0], 1.0f, 1e-6f) << "no sign change";

    assignVector("setDesiredTwistAndSwing", QX::Vector3(0.1f, 0.2f, -0.3f));
    expectVector(QX::Quat::toTS(desired()), QX::Vector3(0.1f, 0.2f, -0.3f), "tangent form");
    struct Case {
        const char* name;
        QX::Vector3 expected;
    };
    // The cases build on one another and must stay in order. From (0.1, 0.2, -0.3) each setter
    // replaces one number and keeps the other two, ending at (0.5, 0.05, 0.15).
    const std::vector<Case> cases = {
        {"setDesiredTwist", QX::Vector3(0.5f, 0.2f, -0.3f)},
        {"setDesiredSwing1", QX::Vector3(0.5f, 0.05f, -0.3f)},
        {"setDesiredSwing2", QX::Vector3(0.5f, 0.05f, 0.15f)},
    };
    const float values[] = {0.5f, 0.05f, 0.15f};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        assignReal(cases[i].name, values[i]);
        expectVector(QX::Quat::toTS(desired()), cases[i].expected, cases[i].name);
    }

    // The vector goes to the kit as a rotation vector, with none of the scaling, limiting or
    // conversion that a twist and swing rate gets.
    assignVector("setDriveAngularVel", QX::Vector3(0.0f, 7.0f, -2.0f));
    expectKitVector(kit().desiredAngularVelocity(), {0.0f, 7.0f, -2.0f}, "angular velocity unchanged");

    // Cleared after the other setters have made their calls, so an empty list means that this
    // assignment made none.
    recording->clear();
    ExprParser::ValuePtr handle = symbol("setDriveQuaternion");
    ExprParser::ValuePtr given;
    const float wxyz[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    given.setVector4(wxyz);
    handle.getType()->assign(handle, given);
    EXPECT_TRUE(recording->calls().empty()) << "accepted without effect";
}

TEST_F(SkeletalOnRecording, TheFrameGettersReadTheKitFramesInTheWorld)
{
    make(parent.get());
    joint.resetFromStored(stored.get(), nullptr);
    struct Case {
        const char* name;
        QX::Vector3 expected;
    };
    // Primary is the parent side, kit frame 1, and secondary the child side, kit frame 0. The
    // secondary height is 1.5 + 0.25, and its turn is computed from the same matrix that make()
    // stored.
    const std::vector<Case> cases = {
        {"getPrimaryConstraintPostion", QX::Vector3(0.0f, 1.5f, 0.1f)},
        {"getSecondaryConstraintPostion", QX::Vector3(0.0f, 1.75f, 0.0f)},
        {"getPrimaryConstraintOrientationTSA", QX::Vector3(0.0f, 0.0f, 0.0f)},
        {"getSecondaryConstraintOrientationTSA", quarterAboutYByEulers(0, 0, 0).getRotation().toTSA()},
    };
    for (const Case& c : cases) {
        ExprParser::ValuePtr handle = symbol(c.name);
        const float* v = handle.getType()->getVector3(handle);
        expectVector(QX::Vector3(v[0], v[1], v[2]), c.expected, c.name);
    }
}

TEST_F(SkeletalOnRecording, TheActualValuesAreThePrimaryFrameSeenFromTheSecondary)
{
    make(parent.get());
    const QX::Vector3 eulers(0.3f, -0.4f, 0.2f);
    QX::Matrix3 secondaryRows;
    secondaryRows.fromEulers(0, eulers);
    kit().setFrame(0, frameOf(secondaryRows, {}));
    kit().setFrame(1, frameOf(QX::Matrix3(), {}));
    // The primary frame (the identity) in the secondary frame: the inverse turn.
    QX::Matrix3 inverse = secondaryRows;
    inverse.transpose();
    const QX::Vector3 expected = inverse.toEulers(0);
    for (unsigned degree = 0; degree < 3; ++degree)
        EXPECT_NEAR(joint.getActual(degree), expected[static_cast<int>(degree)], jointsim::kTolerance) << degree;
    // There are three degrees, 0 to 2, and a larger number gives 0 instead of reading past them.
    EXPECT_EQ(joint.getActual(3), 0.0f);
    // The twist-swing angles go the other way round: they are the secondary frame's turn as seen
    // from the primary, so no inverse is taken here.
    expectVector(joint.rawTwistAndSwingAngles(), secondaryRows.toTSA(), "raw twist-swing");
}

TEST_F(SkeletalOnRecording, HardLimitAnglesAreTheKitsWhereLimitedAndWideOtherwise)
{
    make(parent.get());
    kit().setLimitAngle(Angle::HardTwist, 0.4f);
    kit().setLimitAngle(Angle::HardSwing1, 0.6f);
    kit().setLimitAngle(Angle::HardSwing2, 0.8f);
    struct Case {
        std::uint32_t mask;
        QX::Vector3 expected;
    };
    // A free twist is reported as the largest float and a free swing as kNoSwingLimit. The mask
    // 0x2 holds one swing bit only, and yet both swing angles count.
    const std::vector<Case> cases = {
        {0, QX::Vector3(kLargest, SkeletalJoint::kNoSwingLimit, SkeletalJoint::kNoSwingLimit)},
        {TwistSwingJoint::kTwist, QX::Vector3(0.4f, SkeletalJoint::kNoSwingLimit, SkeletalJoint::kNoSwingLimit)},
        {TwistSwingJoint::kSwings, QX::Vector3(kLargest, 0.6f, 0.8f)},
        {0x2, QX::Vector3(kLargest, 0.6f, 0.8f)},
        {TwistSwingJoint::kAll, QX::Vector3(0.4f, 0.6f, 0.8f)},
    };
    for (const Case& c : cases) {
        kit().setHardLimitMask(c.mask);
        QX::Vector3 angles;
        joint.getHardLimitAngles(angles);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(angles[i], c.expected[i], 1e-5f) << c.mask << " [" << i << "]";
    }
}

TEST_F(SkeletalOnRecording, CheckLimitsPrintsTheExcessOfTheHardLimits)
{
    make(parent.get());
    // For the twist the text gives the signed amount past the limit: 0.7 - 0.5 = 0.2 and -0.8 +
    // 0.5 = -0.3. The swing figure 0.707107 is the square root of 0.5 * 0.5 + 0.5 * 0.5. A new
    // line stands only between two errors.
    struct Case {
        const char* what;
        std::uint32_t hardMask;
        QX::Vector3 angles;
        bool within;
        std::string text;
    };
    // Hard twist 0.5, hard swings 0.5 and 0.5 in the kit.
    const std::vector<Case> cases = {
        {"inside", TwistSwingJoint::kAll, QX::Vector3(0.4f, 0.3f, -0.3f), true, ""},
        {"twist above", TwistSwingJoint::kAll, QX::Vector3(0.7f, 0.0f, 0.0f), false, "twist error: 0.2\t"},
        {"twist below", TwistSwingJoint::kAll, QX::Vector3(-0.8f, 0.0f, 0.0f), false, "twist error: -0.3\t"},
        {"swing outside the ellipse", TwistSwingJoint::kAll, QX::Vector3(0.0f, 0.5f, 0.5f), false,
         "swing error: 0.707107\t"},
        {"both, on two lines", TwistSwingJoint::kAll, QX::Vector3(0.7f, 0.5f, 0.5f), false,
         "twist error: 0.2\t\nswing error: 0.707107\t"},
        {"no hard limits: any twist", 0, QX::Vector3(3.0f, 0.0f, 0.0f), true, ""},
        {"no hard limits: a wide swing inside pi", 0, QX::Vector3(0.0f, 2.0f, 2.0f), true, ""},
    };
    // The angles stay the same for all cases, and only the mask changes. Without hard limits the
    // swing (2, 2) still passes, its length of about 2.83 being below pi.
    kit().setLimitAngle(Angle::HardTwist, 0.5f);
    kit().setLimitAngle(Angle::HardSwing1, 0.5f);
    kit().setLimitAngle(Angle::HardSwing2, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kit().setHardLimitMask(c.hardMask);
        QX::Matrix3 relative;
        relative.fromTSA(c.angles);
        kit().setFrame(0, frameOf(relative, {}));
        kit().setFrame(1, frameOf(QX::Matrix3(), {}));
        // Makes sure that the pose was taken over before the limits are judged. It stands before
        // the capture, so that a failure cannot leave standard output captured.
        ASSERT_NEAR(joint.rawTwistAndSwingAngles()[0], c.angles[0], 1e-5f);
        testing::internal::CaptureStdout();
        const bool within = joint.checkLimits();
        // Fetching the text also ends the capture, so it has to happen in each round before the
        // next one starts a new capture.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
        EXPECT_EQ(within, c.within);
    }
}

TEST_F(SkeletalOnRecording, ReleaseSwitchesBothDrivesOffAndDestroyForgetsTheKitJoint)
{
    make(parent.get());
    joint.resetFromStored(stored.get(), nullptr);
    kit().setLinearDriveMode(1);
    kit().setAngularDriveMode(3);
    joint.releaseDrive();
    EXPECT_EQ(kit().linearDriveMode(), 0);
    EXPECT_EQ(kit().angularDriveMode(), 0);

    // Enabled first, so that the check after the destruction shows the joint being switched off
    // and not a state it was already in.
    joint.enable();
    ASSERT_TRUE(joint.isEnabled());
    // Counted before the destruction: the kit joint has to leave the physics world too, not just
    // the joint's pointer to it.
    const std::size_t constraints = kitWorld().constraints().size();
    joint.destroyConstraint();
    EXPECT_EQ(joint.getKitJoint(), nullptr);
    EXPECT_EQ(joint.getSecondaryFrameTransform(), nullptr);
    EXPECT_EQ(kitWorld().constraints().size(), constraints - 1);
    EXPECT_FALSE(joint.isEnabled());
    // Without a kit joint there is nothing that could be exceeded, so the answer is true.
    EXPECT_TRUE(joint.checkLimits());
    joint.destroyConstraint(); // again: nothing to do
}

} // namespace
