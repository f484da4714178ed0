/*
 * Checks the script names of the skeletal effector by running script text against it and comparing
 * the results with its getters and with what the recording joint received. Writes set the desired
 * pose, velocity, drive settings or calibration; the names starting with getActual read the joint
 * and refuse writes. In most tests each case builds its own rig, so a value written by one cannot
 * satisfy the next.
 */
#include "control/EffectorSkeletal.h"

#include "base/expr/script/Expression.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "base/math/Quat.h"
#include "control/RuntimeCharacter.h"
#include "control/tests/ControlTestSupport.h"
#include "control/tests/RecordingJoint.h"
#include "scene/model/characters/RuntimeCalibration.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::AccessCase;
using controltest::RecordingJoint;
using ExprParser::ValuePtr;
using ExprParser::evaluateText;

// An absolute tolerance, for results that go through quaternion conversion or float sums and so
// may miss the literal in the last digits.
constexpr float kTolerance = 1e-5f;

// A skeletal effector on a recording joint with linear limit radius 2 and
// limit sizes 1, in a character whose calibration "Run" gives it linear
// stiffness 40.
struct SkeletalScriptRig {
    // The calibration entry is stored under 0 because the effector's index is never set here and
    // stays at its default of 0.
    SkeletalScriptRig()
    {
        controltest::registerOnce();
        auto run = std::make_unique<RuntimeCalibration>();
        auto variables = std::make_unique<QXData::SkeletalCalibrationVariables>();
        variables->setLinearStiffness(40.0f);
        run->add(0, std::move(variables));
        character.addCalibration("Run", std::move(run));
        // Positions are normalised by this radius: a normalised length of 1 stands for a distance
        // of 2.
        joint.limitRadius = 2.0f;
        // With sizes of 1, normalised angles and plain angles have the same numbers.
        joint.limitSizes = QX::Vector3(1, 1, 1);
        effector.setClient(&joint);
        character.addEffector("ShoulderEffector", &effector);
    }

    // Names in the text are looked up on the effector. The result is the value of the last
    // statement, so "X = 9; X" writes and then reads back.
    ValuePtr run(const std::string& text) { return evaluateText(text, &effector, true); }

    // The order matters for teardown: the character goes first, then the effector it points to,
    // then the joint that the effector points to.
    RecordingJoint joint;
    EffectorSkeletal effector;
    RuntimeCharacter character;
};

// Copies the three floats out, so the result can outlive the value it was read from. A temporary
// passed as the argument lives until the call has returned.
QX::Vector3 vector3(const ValuePtr& h)
{
    const float* v = h.getType()->getVector3(h);
    return QX::Vector3(v[0], v[1], v[2]);
}

void expectVector(const QX::Vector3& expected, const QX::Vector3& actual)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], kTolerance) << "component " << i;
}

// The run reports the language's invalid-use text after the statement.
bool refusedAsInvalidUse(const std::function<void()>& run)
{
    // Only the end of the message is fixed, since the text of the failed statement comes before
    // it.
    const std::string invalidUse = "': Invalid use of this ValuePtrType";
    const std::string thrown = valuetest::thrown(run);
    // The length is compared first: for a shorter text the unsigned subtraction would wrap round,
    // and compare would throw std::out_of_range. A strict comparison also demands some statement
    // text before the ending.
    return thrown.size() > invalidUse.size() &&
           thrown.compare(thrown.size() - invalidUse.size(), invalidUse.size(), invalidUse) == 0;
}

// Every published name with its access.
const AccessCase kSkeletalNames[] = {
    {"LinearStiffness", true, true},
    {"LinearDamping", true, true},
    {"LinearForceLimit", true, true},
    {"SwingStiffness", true, true},
    {"SwingDamping", true, true},
    {"SwingForceLimit", true, true},
    {"TwistStiffness", true, true},
    {"TwistDamping", true, true},
    {"TwistForceLimit", true, true},
    {"AngularDriveMode", true, true},
    {"LinearDriveMode", true, true},
    {"TimeDelay", true, true},
    {"Quat", true, true},
    {"Position", true, true},
    {"LinearVelocity", true, true},
    {"PositionNormalized", true, true},
    {"TwistAndSwing", true, true},
    {"TwistAndSwingAngle", true, true},
    {"TwistAndSwingAngleRaw", true, true},
    {"TwistAndSwingNormalized", true, true},
    {"TwistAndSwingVelocity", true, true},
    {"TwistAndSwingVelocityRaw", true, true},
    {"getActualQuat", true, false},
    {"getActualTwistAndSwing", true, false},
    {"getActualTwistAndSwingAngle", true, false},
    {"getActualTSA_Raw", true, false},
    {"getActualTwistAndSwingNormalized", true, false},
    {"getActualPosition", true, false},
    {"getActualLinearVelocity", true, false},
    {"setCalibration", false, true},
};

// Looking up a name and asking for its access does not run its operation, so one rig serves the
// whole table.
TEST(EffectorSkeletalScriptTest, EveryNameHasItsAccess)
{
    SkeletalScriptRig rig;
    for (const AccessCase& c : kSkeletalNames) {
        SCOPED_TRACE(c.name);
        ValuePtr h = rig.effector.getSymbol(c.name);
        ASSERT_FALSE(ExprParser::isNullValue(h));
        EXPECT_EQ(c.readable, h.getType()->isReadable());
        EXPECT_EQ(c.writable, h.getType()->isWritable());
    }
}

// Negative values are stored as written, even for the force limits and the drive modes; neither
// the script names nor the setters clamp them.
TEST(EffectorSkeletalScriptTest, ScalarNamesReadWhatTheyWrite)
{
    struct Case {
        const char* name;
        std::function<float(const EffectorSkeletal&)> get;
    };
    // A pointer to a const getter fits std::function directly. The two drive modes go through
    // lambdas because they need a cast to float.
    const Case cases[] = {
        {"LinearStiffness", &EffectorSkeletal::getLinearStiffness},
        {"LinearDamping", &EffectorSkeletal::getLinearDamping},
        {"LinearForceLimit", &EffectorSkeletal::getLinearForceLimit},
        {"SwingStiffness", &EffectorSkeletal::getSwingStiffness},
        {"SwingDamping", &EffectorSkeletal::getSwingDamping},
        {"SwingForceLimit", &EffectorSkeletal::getSwingForceLimit},
        {"TwistStiffness", &EffectorSkeletal::getTwistStiffness},
        {"TwistDamping", &EffectorSkeletal::getTwistDamping},
        {"TwistForceLimit", &EffectorSkeletal::getTwistForceLimit},
        {"TimeDelay", &EffectorSkeletal::getTimeDelay},
        {"AngularDriveMode", [](const EffectorSkeletal& e) { return float(e.getAngularDriveMode()); }},
        {"LinearDriveMode", [](const EffectorSkeletal& e) { return float(e.getLinearDriveMode()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletalScriptRig rig;
        const std::string name = c.name;
        // The script read alone could agree with a write to the wrong setting, so the getter on
        // the next line checks which setting was reached.
        EXPECT_FLOAT_EQ(-1.0f, valuetest::real(rig.run(name + " = -1; " + name)));
        EXPECT_FLOAT_EQ(-1.0f, c.get(rig.effector));
        // A second, different value shows that the read follows the write and that the first one
        // does not stick.
        EXPECT_FLOAT_EQ(9.0f, valuetest::real(rig.run(name + " = 9; " + name)));
        EXPECT_FLOAT_EQ(9.0f, c.get(rig.effector));
    }
}

// Normalised input is held to the unit range and then scaled by the limits. Position (0, 0, 5)
// becomes (0, 0, 1) and, with radius 2, the desired position (0, 0, 2). Angles (0.5, 2, 0) become
// (0.5, 1, 0) and stay so with limit sizes of 1.
TEST(EffectorSkeletalScriptTest, VectorNamesWriteThroughTheirSetters)
{
    struct Case {
        const char* text;
        QX::Vector3 read;
        std::function<void(SkeletalScriptRig&)> check;
    };
    // The last rows write through a raw name and read through the plain one: both share the stored
    // numbers, and no conversion takes place on the way.
    const Case cases[] = {
        {"Position = Vector(1, 2, 3); Position", {1, 2, 3}, nullptr},
        {"LinearVelocity = Vector(1, 2, 3); LinearVelocity", {1, 2, 3}, nullptr},
        {"PositionNormalized = Vector(0, 0, 5); PositionNormalized", {0, 0, 1},
         [](SkeletalScriptRig& r) { expectVector({0, 0, 2}, r.effector.getDesiredPosition()); }},
        {"TwistAndSwing = Vector(0.2, 0.1, -0.1); TwistAndSwing", {0.2f, 0.1f, -0.1f}, nullptr},
        {"TwistAndSwingAngle = Vector(0.3, 0.2, 0.1); TwistAndSwingAngle", {0.3f, 0.2f, 0.1f}, nullptr},
        {"TwistAndSwingNormalized = Vector(0.5, 2, 0); TwistAndSwingNormalized", {0.5f, 1, 0},
         [](SkeletalScriptRig& r) { expectVector({0.5f, 1, 0}, r.effector.getDesiredTwistAndSwingAngle()); }},
        {"TwistAndSwingVelocity = Vector(1, 2, 3); TwistAndSwingVelocity", {1, 2, 3}, nullptr},
        {"TwistAndSwingVelocityRaw = Vector(1, 2, 3); TwistAndSwingVelocity", {1, 2, 3}, nullptr},
        {"TwistAndSwingAngleRaw = Vector(0.1, 0.2, 0.3); TwistAndSwingAngle", {0.1f, 0.2f, 0.3f}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SkeletalScriptRig rig;
        expectVector(c.read, vector3(rig.run(c.text)));
        // Rows with nullptr hold an empty std::function, and calling one would throw
        // std::bad_function_call.
        if (c.check)
            c.check(rig);
    }
}

TEST(EffectorSkeletalScriptTest, QuatReadsAndWritesTheDesiredRotation)
{
    SkeletalScriptRig rig;
    ValuePtr quat = rig.effector.getSymbol("Quat");
    // Assigned directly through the value's type, because the four components are built in C++ and
    // not in script text.
    quat.getType()->assign(quat, valuetest::vector4(0.0f, 1.0f, 0.0f, 0.0f));
    const ValuePtr read = rig.run("Quat");
    const float* q = read.getType()->getVector4(read);
    // The sign is ignored because q and -q describe the same rotation.
    EXPECT_NEAR(1.0f, std::abs(q[1]), kTolerance);
    EXPECT_NEAR(0.0f, q[0], kTolerance);
}

TEST(EffectorSkeletalScriptTest, ReadOnlyNamesReadTheJointAndRefuseWrites)
{
    SkeletalScriptRig rig;
    // Each joint reading gets numbers of its own, so a name connected to the wrong reading fails
    // its comparison.
    rig.joint.userAngles = QX::Vector3(0.3f, 0.2f, 0.1f);
    rig.joint.rawAngles = QX::Vector3(1, 2, 3);
    rig.joint.normalizedAngles = QX::Vector3(0.5f, 0.25f, 0.125f);
    rig.joint.linearPosition = QX::Vector3(4, 5, 6);
    rig.joint.linearVelocity = QX::Vector3(7, 8, 9);
    struct Case {
        const char* name;
        QX::Vector3 expected;
    };
    // The last row has no joint field of its own: its expected value is the user angles turned
    // into a quaternion and then into twist and swing.
    const Case cases[] = {
        {"getActualTwistAndSwingAngle", {0.3f, 0.2f, 0.1f}},
        {"getActualTSA_Raw", {1, 2, 3}},
        {"getActualTwistAndSwingNormalized", {0.5f, 0.25f, 0.125f}},
        {"getActualPosition", {4, 5, 6}},
        {"getActualLinearVelocity", {7, 8, 9}},
        {"getActualTwistAndSwing", QX::Quat::toTS(QX::Quat::fromTSA(QX::Vector3(0.3f, 0.2f, 0.1f)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectVector(c.expected, vector3(rig.run(c.name)));
        // The statement has a value of the right shape, so the refusal is due to the name being
        // read-only and not to a type mismatch.
        const std::string write = std::string(c.name) + " = Vector(1, 1, 1)";
        EXPECT_TRUE(refusedAsInvalidUse([&] { rig.run(write); }));
    }
    // Checked apart from the table because a quaternion has four components and does not fit the
    // three-component comparison.
    EXPECT_TRUE(refusedAsInvalidUse([&] { rig.run("getActualQuat = 1"); }));
    // Raw and user angles of the same moment in one expression.
    expectVector(QX::Vector3(1.3f, 2.2f, 3.1f), vector3(rig.run("getActualTSA_Raw + getActualTwistAndSwingAngle")));
}

TEST(EffectorSkeletalScriptTest, CompoundAssignmentWritesBack)
{
    SkeletalScriptRig rig;
    // A compound assignment reads the name, computes and writes the result back, so it needs both
    // kinds of access. Twice the default stiffness shows that the starting value was used.
    rig.run("TwistStiffness *= 2");
    EXPECT_FLOAT_EQ(2.0f * SkeletalDriveSettings::kDefaultTwistStiffness, rig.effector.getTwistStiffness());
    rig.run("Position = Vector(1, 2, 3); Position += Vector(1, 1, 1)");
    // (1, 2, 3) + (1, 1, 1) gives (2, 3, 4), added and written component by component.
    expectVector({2, 3, 4}, rig.effector.getDesiredPosition());
}

TEST(EffectorSkeletalScriptTest, RawNamesMakeTheEffectorDriveWithRawAngles)
{
    SkeletalScriptRig rig;
    rig.run("AngularDriveMode = 3; TwistAndSwingAngleRaw = Vector(0.5, 0, 0); "
            "TwistAndSwingVelocityRaw = Vector(0, 1, 0)");
    // The statements above only store the targets; tick is what sends them to the joint.
    rig.effector.tick();
    // The angles are sent just before the velocity, so they are the last entry but one. With fewer
    // than two entries the unsigned index wraps round and at() throws instead of reading outside
    // the list.
    EXPECT_EQ("twistAndSwing 0.5 0 0 raw", rig.joint.drive.at(rig.joint.drive.size() - 2));
    EXPECT_EQ("twistAndSwingVelocity 0 1 0 raw", rig.joint.drive.back());
}

TEST(EffectorSkeletalScriptTest, CalibrationAndBaseNamesReachTheEffector)
{
    SkeletalScriptRig rig;
    rig.run("setCalibration = \"Run\"");
    EXPECT_FLOAT_EQ(40.0f, rig.effector.getLinearStiffness());

    // A fresh rig, so the 40 expected below cannot be left over from "setCalibration".
    SkeletalScriptRig base;
    // "Parameters" is a name of the base effector; written on a skeletal one it must still load
    // the skeletal calibration.
    base.run("Parameters = \"Run\"");
    EXPECT_FLOAT_EQ(40.0f, base.effector.getLinearStiffness());
    base.run("setActive = 0");
    EXPECT_FALSE(base.effector.isActive());
    // On this kind the name has an effect that a plain effector does not show: it switches the
    // angular drive to the raw pose mode.
    ValuePtr velocity = base.effector.getSymbol("setRawDesiredPoseAngVelocity");
    velocity.getType()->assign(velocity, valuetest::vector4(1, 1, 1, 1));
    EXPECT_EQ(EffectorSkeletal::kRawPoseDriveMode, base.effector.getAngularDriveMode());
}

} // namespace
