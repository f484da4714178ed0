/*
 * Checks the names through which scripts read and drive an effector: which exist, whether each can
 * be read or written, and which operation it runs. A ScriptRig ties one effector to a recording
 * joint and to a character holding a calibration and a desired pose. Tests fetch a value with
 * getSymbol, then assign or read through that value's type, and compare the result with the
 * effector's own getters. Each table row gets its own rig, so no write affects the next case.
 */
#include "control/Effector.h"

#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "control/EffectorWithMemory.h"
#include "control/EffectorWithModes.h"
#include "control/RuntimeCharacter.h"
#include "control/tests/ControlTestSupport.h"
#include "control/tests/RecordingJoint.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/RuntimeCalibration.h"
#include "scene/model/characters/RuntimeDesiredPose.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::AccessCase;
using controltest::RecordingJoint;
using ExprParser::ValuePtr;

// An effector with index 1 on a joint with limits [-1, 1], in a character
// whose calibration "Run" and desired pose "Sit" have entries for it.
struct ScriptRig {
    // The entries in "Run" and "Sit" are stored under 1 and the effector is given index 1. The two
    // must agree, or writing "Run" or "Sit" would find no entry for this effector.
    ScriptRig()
    {
        controltest::registerOnce();
        auto run = std::make_unique<RuntimeCalibration>();
        auto variables = std::make_unique<QXData::HingeCalibrationVariables>();
        variables->setGradient(4.0f);
        variables->setGradientCap(2.0f);
        variables->setBaseForceCap(30.0f);
        run->add(1, std::move(variables));
        character.addCalibration("Run", std::move(run));
        auto sit = std::make_unique<RuntimeDesiredPose>();
        // The tests expect the first component, 0.5, as the raw desired displacement; a plain
        // effector does not use the other three.
        sit->insert({1, QX::Vector4(0.5f, 0, 0, 0)});
        character.addDesiredPose("Sit", std::move(sit));
        effector.setClient(&joint);
        effector.setIndex(1);
        character.addEffector("KneeEffector", &effector);
    }

    // Members are destroyed in reverse order: first the character, which holds a pointer to the
    // effector, then the effector, which holds a pointer to the joint. Reordering them would leave
    // pointers to destroyed objects during teardown.
    RecordingJoint joint;
    Effector effector;
    RuntimeCharacter character;
};

// Every name an effector answers, with its access.
const AccessCase kNames[] = {
    {"getForce", true, false},
    {"getTorque", true, false},
    {"getTorqueZ", true, false},
    {"setActive", false, true},
    {"setEnabled", false, true},
    {"setDesiredPose", false, true},
    {"setCalibration", false, true},
    {"setRawDesiredPoseRotation", false, true},
    {"setRawDesiredPoseAngVelocity", false, true},
    {"scaleCalibration", false, true},
    {"clampCalibration", false, true},
    {"DesiredPose", false, true},
    {"Parameters", false, true},
    {"ForceCap", true, true},
    {"Gradient", true, true},
    {"GradientCap", true, true},
    {"DesiredDisplacement", true, true},
    {"ActualDisplacement", true, true},
    {"PosedDisplacement", true, false},
    {"ScaleCalibration", false, true},
    {"ScaleForceCap", false, true},
    {"DesiredVelocity", false, true},
};

TEST(EffectorScriptTest, EveryKindAnswersTheNamesWithTheirAccess)
{
    ScriptRig rig;
    // These two have no joint and belong to no character, so getSymbol must give the access of a
    // name without needing either.
    EffectorWithMemory memory;
    EffectorWithModes modes;
    Effector* effectors[] = {&rig.effector, &memory, &modes};
    for (Effector* effector : effectors) {
        SCOPED_TRACE(effector->getClassName());
        for (const AccessCase& c : kNames) {
            SCOPED_TRACE(c.name);
            ValuePtr h = effector->getSymbol(c.name);
            ASSERT_FALSE(ExprParser::isNullValue(h));
            EXPECT_EQ(c.readable, h.getType()->isReadable());
            EXPECT_EQ(c.writable, h.getType()->isWritable());
        }
        // An unknown name gives a null value and does not throw.
        EXPECT_TRUE(ExprParser::isNullValue(effector->getSymbol("NoSuchName")));
    }
}

// The value is a function, so it is built in the loop after the rig's constructor has called
// registerOnce, and not while the table is being filled.
struct WriteCase {
    const char* name;
    std::function<ValuePtr()> value;
    std::function<void(ScriptRig&)> check;
};

TEST(EffectorScriptTest, WritingANameRunsItsOperation)
{
    // Vector writes use the first component only: (-0.25, 1, 1, 1) gives the raw displacement
    // -0.25. Writing "setRawDesiredPoseAngVelocity" is accepted but leaves a plain effector's
    // settings at their defaults.
    const WriteCase cases[] = {
        {"setActive", [] { return valuetest::boolValue(false); },
         [](ScriptRig& r) { EXPECT_FALSE(r.effector.isActive()); }},
        {"setEnabled", [] { return valuetest::boolValue(false); },
         [](ScriptRig& r) { EXPECT_EQ(std::vector<std::string>{"disable"}, r.joint.calls); }},
        {"setDesiredPose", [] { return ValuePtr("Sit"); },
         [](ScriptRig& r) { EXPECT_EQ(0.5f, r.effector.getRawDesiredDisplacement()); }},
        {"DesiredPose", [] { return ValuePtr("Sit"); },
         [](ScriptRig& r) { EXPECT_EQ(0.5f, r.effector.getRawDesiredDisplacement()); }},
        {"setCalibration", [] { return ValuePtr("Run"); },
         [](ScriptRig& r) { EXPECT_EQ(4.0f, r.effector.getGradient()); }},
        {"Parameters", [] { return ValuePtr("Run"); },
         [](ScriptRig& r) { EXPECT_EQ(30.0f, r.effector.getForceBaseCap()); }},
        {"setRawDesiredPoseRotation", [] { return valuetest::vector4(-0.25f, 1, 1, 1); },
         [](ScriptRig& r) { EXPECT_EQ(-0.25f, r.effector.getRawDesiredDisplacement()); }},
        {"setRawDesiredPoseAngVelocity", [] { return valuetest::vector4(-0.25f, 1, 1, 1); },
         [](ScriptRig& r) { EXPECT_EQ(EffectorParameters(), r.effector.getSettings()); }},
        {"scaleCalibration", [] { return ValuePtr(0.5f); },
         [](ScriptRig& r) { EXPECT_EQ(0.5f, r.effector.getGradientCap()); }},
        {"ScaleCalibration", [] { return ValuePtr(0.5f); },
         [](ScriptRig& r) { EXPECT_EQ(0.5f, r.effector.getGradient()); }},
        {"ScaleForceCap", [] { return ValuePtr(0.5f); },
         [](ScriptRig& r) {
             // Scaling by 0.5 gives 5, so the starting cap is 10. "clampCalibration" with 4 brings
             // that same cap down to 4.
             EXPECT_EQ(5.0f, r.effector.getForceBaseCap());
             // Still at its starting value: this name scales the force cap alone, whereas
             // "ScaleCalibration" with the same factor halves the gradient to 0.5.
             EXPECT_EQ(1.0f, r.effector.getGradient());
         }},
        {"clampCalibration", [] { return ValuePtr(4.0f); },
         [](ScriptRig& r) { EXPECT_EQ(4.0f, r.effector.getForceBaseCap()); }},
        {"ForceCap", [] { return ValuePtr(7.0f); },
         [](ScriptRig& r) { EXPECT_EQ(7.0f, r.effector.getForceBaseCap()); }},
        {"Gradient", [] { return ValuePtr(7.0f); }, [](ScriptRig& r) { EXPECT_EQ(7.0f, r.effector.getGradient()); }},
        {"GradientCap", [] { return ValuePtr(7.0f); },
         [](ScriptRig& r) { EXPECT_EQ(7.0f, r.effector.getGradientCap()); }},
        {"DesiredDisplacement", [] { return ValuePtr(2.0f); },
         [](ScriptRig& r) {
             // The written 2 is held to the joint's upper limit of 1.
             EXPECT_EQ(1.0f, r.effector.getRawDesiredDisplacement());
             // The scaled value stops slightly inside the limit, at 0.999 where the raw one
             // reaches 1.
             EXPECT_EQ(0.999f, r.effector.getScaledDesiredDisplacement());
         }},
        {"ActualDisplacement", [] { return ValuePtr(5.0f); },
         [](ScriptRig& r) {
             // Writing the scaled side gives the same pair as writing the raw side: 5 is held to
             // 0.999, and the raw value follows to 1.
             EXPECT_EQ(0.999f, r.effector.getScaledDesiredDisplacement());
             EXPECT_EQ(1.0f, r.effector.getRawDesiredDisplacement());
         }},
        {"DesiredVelocity", [] { return ValuePtr(0.5f); },
         [](ScriptRig& r) { EXPECT_NEAR(0.5f, r.effector.getScaledDesiredDisplacement(), 1e-6); }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRig rig;
        // The value returned by getSymbol is bound to the effector, so assigning to it runs the
        // setter instead of replacing a local value.
        ValuePtr h = rig.effector.getSymbol(c.name);
        h.getType()->assign(h, c.value());
        c.check(rig);
    }
}

// The prepare step goes through the C++ setters or the joint, so the script read is checked
// independently of script writes.
struct ReadCase {
    const char* name;
    std::function<void(ScriptRig&)> prepare;
    float value;
};

TEST(EffectorScriptTest, ReadingANameGivesItsValue)
{
    // "DesiredDisplacement" reads the raw value, 5 held to 1, and "ActualDisplacement" the scaled
    // one, 0.999 for a raw 1. "PosedDisplacement" comes from the joint, whose -3 is held to the
    // lower limit -1. "getTorqueZ" is the third component of the joint's torque (4, 5, 6).
    const ReadCase cases[] = {
        {"ForceCap", [](ScriptRig& r) { r.effector.setBaseForceCap(3.0f); }, 3.0f},
        {"Gradient", [](ScriptRig& r) { r.effector.setGradient(3.0f); }, 3.0f},
        {"GradientCap", [](ScriptRig& r) { r.effector.setGradientCap(3.0f); }, 3.0f},
        {"DesiredDisplacement", [](ScriptRig& r) { r.effector.setScaledDesiredDisplacement(5.0f); }, 1.0f},
        {"ActualDisplacement", [](ScriptRig& r) { r.effector.setRawDesiredDisplacement(1.0f); }, 0.999f},
        {"PosedDisplacement", [](ScriptRig& r) { r.joint.actual[0] = -3.0f; }, -1.0f},
        {"getTorqueZ", [](ScriptRig& r) { r.joint.reportsForces = true; }, 6.0f},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRig rig;
        c.prepare(rig);
        EXPECT_EQ(c.value, valuetest::real(rig.effector.getSymbol(c.name)));
    }
}

TEST(EffectorScriptTest, ForceAndTorqueReadAsVectors)
{
    ScriptRig rig;
    // Makes the recording joint report its fixed force (1, 2, 3) and torque (4, 5, 6).
    rig.joint.reportsForces = true;
    const ValuePtr force = rig.effector.getSymbol("getForce");
    // The value is kept in a named variable, so it is still alive while the three floats are read
    // through the pointer.
    const float* f = force.getType()->getVector3(force);
    EXPECT_EQ(QX::Vector3(1, 2, 3), QX::Vector3(f[0], f[1], f[2]));
    const ValuePtr torque = rig.effector.getSymbol("getTorque");
    const float* t = torque.getType()->getVector3(torque);
    EXPECT_EQ(QX::Vector3(4, 5, 6), QX::Vector3(t[0], t[1], t[2]));
}

} // namespace
