/*
 * Checks how an effector drives one degree of freedom of a joint towards a desired value, and how
 * its settings, calibrations and desired poses reach it. The desired value exists in two forms: a
 * raw one, where -1 to 1 spans the joint's limit window, and a scaled one in joint units. Setting
 * either form updates the other without touching the joint; an update then compares the joint's
 * actual value with the scaled one and sends velocity, position, maximum force and the final apply
 * call. The recording joint keeps the call names in one list and the three numbers in another, and
 * the tests compare both.
 */
#include "control/Effector.h"

#include "base/core/errors/NotFoundException.h"
#include "control/EffectorData.h"
#include "control/EffectorGroupData.h"
#include "control/RuntimeCharacter.h"
#include "control/tests/RecordingJoint.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/RuntimeCalibration.h"
#include "scene/model/characters/RuntimeDesiredPose.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using controltest::RecordingJoint;

// The calls of one update on degree 0, in order. An update that ran twice, or a setter that
// reached the joint, would make the list longer.
const std::vector<std::string> kOneDrive = {"velocity 0", "position 0", "maxForce 0", "applyDrive"};

// An effector on degree 0 of the joint with the default settings.
Effector effectorOn(RecordingJoint& joint, unsigned dof = 0)
{
    Effector effector;
    // The effector keeps the joint's address, so the joint must outlive the effector returned
    // here.
    effector.setClient(&joint);
    effector.setDof(dof);
    return effector;
}

// --- desired values -----------------------------------------------------------

struct RawCase {
    const char* label;
    // Whether the joint limits its values. When it does not, a raw value beyond 1 is kept and
    // leads past the window.
    bool clamps;
    float lower, upper;
    float raw;
    // The raw value the effector holds afterwards: the input, clamped to -1 to 1 if the joint
    // clamps.
    float keptRaw;
    float desired;
};

// The window is the joint's limits drawn in by 0.001 at both ends. The desired value is the
// window's centre plus the raw value times half its width.
TEST(EffectorTest, RawDesiredValueSpreadsOverTheLimitWindow)
{
    // For the limits 0 to 2 the window is 0.001 to 1.999, with centre 1 and half width 0.999, so
    // raw 0.5 gives 1 + 0.4995 = 1.4995. Limits of ±0.001 leave no width, and any raw value gives
    // the centre 0.
    const RawCase cases[] = {
        {"centre", true, -1, 1, 0.0f, 0.0f, 0.0f},
        {"top", true, -1, 1, 1.0f, 1.0f, 0.999f},
        {"beyond the top, clamped", true, -1, 1, 2.0f, 1.0f, 0.999f},
        {"bottom", true, -1, 1, -1.0f, -1.0f, -0.999f},
        {"beyond the top, not clamped", false, -1, 1, 2.0f, 2.0f, 1.998f},
        {"offset window", true, 0, 2, 0.5f, 0.5f, 1.4995f},
        {"window without span", true, -0.001f, 0.001f, 0.5f, 0.5f, 0.0f},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint(c.clamps, c.lower, c.upper);
        Effector effector = effectorOn(joint);
        effector.setRawDesiredDisplacement(c.raw);
        EXPECT_FLOAT_EQ(c.keptRaw, effector.getRawDesiredDisplacement());
        EXPECT_NEAR(c.desired, effector.getScaledDesiredDisplacement(), 1e-6);
        // Setting a target sends nothing; the joint hears of it on the next update.
        EXPECT_TRUE(joint.calls.empty());
    }
}

struct ScaledCase {
    const char* label;
    float lower, upper;
    float scaled;
    float desired;
    float raw;
};

// The reverse way: the scaled value is clamped into the window first, and its raw form is the
// distance from the centre divided by half the width.
TEST(EffectorTest, ScaledDesiredValueIsClampedIntoTheWindowAndGivesItsRawForm)
{
    // Inside the limits -1 to 1, 0.4995 / 0.999 gives the raw value 0.5. The value 5 is cut to
    // 0.999, which is raw 1.
    const ScaledCase cases[] = {
        {"above", -1, 1, 5.0f, 0.999f, 1.0f},
        {"below", -1, 1, -5.0f, -0.999f, -1.0f},
        {"inside", -1, 1, 0.4995f, 0.4995f, 0.5f},
        {"offset window", 0, 2, 1.0f, 1.0f, 0.0f},
        // Mended: no division by the empty span; the raw value is the centre.
        {"window without span", -0.001f, 0.001f, 0.3f, 0.0f, 0.0f},
    };
    for (const ScaledCase& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint(true, c.lower, c.upper);
        Effector effector = effectorOn(joint);
        effector.setScaledDesiredDisplacement(c.scaled);
        EXPECT_NEAR(c.desired, effector.getScaledDesiredDisplacement(), 1e-6);
        EXPECT_NEAR(c.raw, effector.getRawDesiredDisplacement(), 1e-6);
    }
}

struct PoseCase {
    const char* label;
    float lower, upper;
    float angle; // the joint's actual value, or the hinge angle of a transform
    float raw;
};

// Shared by the two tests below, which reach the same raw values from a joint reading and from a
// transform. The first row is 0.5 / 0.999 = 0.5005005.
const PoseCase kPoseCases[] = {
    {"inside", -1, 1, 0.5f, 0.5005005f},
    {"beyond the top", -1, 1, 3.0f, 1.0f},
    {"beyond the bottom", -1, 1, -3.0f, -1.0f},
    {"window without span", -0.001f, 0.001f, 0.5f, 0.0f},
};

// The raw value that would hold the joint where it is now. It is computed from the joint's reading
// and returned in the first component, with the other three set to 0.
TEST(EffectorTest, PoseRawDesiredIsTheClampedActualValueInRawForm)
{
    for (const PoseCase& c : kPoseCases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint(true, c.lower, c.upper);
        joint.actual[2] = c.angle;
        Effector effector = effectorOn(joint, 2);
        // A target unlike the computed values is set beforehand, so a call that stored its result
        // would show in the checks at the end.
        effector.setRawDesiredDisplacement(0.25f);
        const float desired = effector.getScaledDesiredDisplacement();
        // Filled with nines so that the zeros expected below must have been written by the call.
        QX::Vector4 pose(9, 9, 9, 9);
        effector.getPoseRawDesired(pose);
        EXPECT_NEAR(c.raw, pose[0], 1e-6);
        EXPECT_EQ(0.0f, pose[1]);
        EXPECT_EQ(0.0f, pose[2]);
        EXPECT_EQ(0.0f, pose[3]);
        EXPECT_NEAR(c.raw, effector.getPoseRawDesiredDisplacement(), 1e-6);
        // Nothing is kept.
        EXPECT_EQ(0.25f, effector.getRawDesiredDisplacement());
        EXPECT_EQ(desired, effector.getScaledDesiredDisplacement());
    }
}

// The rotation is built with the negated angle because the effector negates the first Euler angle
// it reads. The 3 radians of the outer rows stay below pi, so the rotation still has one clear
// sign.
TEST(EffectorTest, RawDesiredForATransformIsItsNegatedFirstEulerAngle)
{
    for (const PoseCase& c : kPoseCases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint(true, c.lower, c.upper);
        Effector effector = effectorOn(joint);
        QX::Matrix4 transform;
        transform.setRotationEulers(0, QX::Vector3(-c.angle, 0.0f, 0.0f));
        // An entry outside the rotation part of the matrix; the result must not depend on it.
        transform(3, 0) = 4.0f;
        QX::Vector4 out(9, 9, 9, 9);
        effector.getRawDesiredForTransform(out, transform);
        // A wider tolerance than in the test above, as the angle passes through a rotation matrix
        // and back.
        EXPECT_NEAR(c.raw, out[0], 1e-5);
        EXPECT_EQ(0.0f, out[1]);
        EXPECT_EQ(0.0f, out[2]);
        EXPECT_EQ(0.0f, out[3]);
        EXPECT_EQ(0.0f, effector.getRawDesiredDisplacement());
    }
}

// --- the drive ----------------------------------------------------------------

struct DriveCase {
    const char* label;
    float gradient, gradientCap, forceCap;
    bool active;
    float actual, desired;
    // The error is actual minus desired, before any cap. The drive is the velocity sent to the
    // joint and points against the error.
    float error, drive, maxForce;
};

// The velocity is minus gradient times error, held within plus and minus the gradient cap. The
// force cap goes to the joint as it is, or as 0 when the effector is inactive.
TEST(EffectorTest, UpdateDrivesTheDegreeWithTheCappedVelocityAndForce)
{
    // Cut by the cap: the error is 1.1 - 0.1 = 1.0, times -2 gives -2, which is held at -1. The
    // inactive row still sends its velocity of -0.4; the maximum force of 0 is what leaves it
    // without effect.
    const DriveCase cases[] = {
        {"within the cap", 2, 1, 10, true, 0.3f, 0.1f, 0.2f, -0.4f, 10},
        {"cut by the cap", 2, 1, 10, true, 1.1f, 0.1f, 1.0f, -1.0f, 10},
        {"cut the other way", 2, 1, 10, true, -1.1f, 0.1f, -1.2f, 1.0f, 10},
        {"on target", 2, 1, 10, true, 0.1f, 0.1f, 0.0f, 0.0f, 10},
        {"inactive", 2, 1, 10, false, 0.3f, 0.1f, 0.2f, -0.4f, 0},
        {"own force cap", 1, 5, 25, true, 0.5f, -0.5f, 1.0f, -1.0f, 25},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint(true, -2, 2);
        joint.actual[3] = c.actual;
        Effector effector = effectorOn(joint, 3);
        effector.setGradient(c.gradient);
        effector.setGradientCap(c.gradientCap);
        effector.setBaseForceCap(c.forceCap);
        effector.setActive(c.active);
        effector.setScaledDesiredDisplacement(c.desired);
        effector.tick();
        EXPECT_NEAR(c.error, effector.getError(), 1e-6);
        EXPECT_EQ((std::vector<std::string>{"velocity 3", "position 3", "maxForce 3", "applyDrive"}), joint.calls);
        // The values are read by position below, so the test has to stop here if there are not
        // exactly three.
        ASSERT_EQ(3u, joint.values.size());
        EXPECT_NEAR(c.drive, joint.values[0], 1e-6);
        // The joint is given the desired value as its position, not the actual one.
        EXPECT_FLOAT_EQ(c.desired, float(joint.values[1]));
        EXPECT_EQ(c.maxForce, joint.values[2]);
    }
}

struct VelocityCase {
    const char* label;
    float gradient, gradientCap;
    float actual, velocity;
    float desired, error, drive;
};

// A wanted velocity is turned into a target at actual + velocity / gradient. The next update's
// proportional law then yields that velocity, unless the gradient cap or the limit window cuts it.
TEST(EffectorTest, DesiredVelocityPlacesTheTargetSoThatTheNextUpdateDrivesAtIt)
{
    // First row: 0.2 + 0.5 / 2 = 0.45, the error is 0.2 - 0.45 = -0.25, and times -2 that gives
    // 0.5 again. In the last row the target 1.4 is cut to 0.999, so just 0.999 - 0.9 = 0.099 is
    // driven.
    const VelocityCase cases[] = {
        {"inside the limits", 2, 1, 0.2f, 0.5f, 0.45f, -0.25f, 0.5f},
        {"cut by the gradient cap", 2, 0.3f, 0.2f, 0.5f, 0.45f, -0.25f, 0.3f},
        {"backwards", 1, 1, 0.2f, -0.5f, -0.3f, 0.5f, -0.5f},
        // The target stops at the window, so the drive is smaller.
        {"cut by the limits", 1, 1, 0.9f, 0.5f, 0.999f, -0.5f, 0.099f},
    };
    for (const VelocityCase& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint;
        joint.actual[0] = c.actual;
        Effector effector = effectorOn(joint);
        effector.setGradient(c.gradient);
        effector.setGradientCap(c.gradientCap);
        effector.setDesiredVelocity(c.velocity);
        EXPECT_NEAR(c.desired, effector.getScaledDesiredDisplacement(), 1e-6);
        // Read before the update, this is the error of the target before clamping: -0.5 in the
        // last row, although the clamped target is just 0.099 away.
        EXPECT_NEAR(c.error, effector.getError(), 1e-6);
        effector.update();
        ASSERT_EQ(kOneDrive, joint.calls);
        EXPECT_NEAR(c.drive, joint.values[0], 1e-6);
    }
}

// The target is found by dividing by the gradient, so with a gradient of 0 the call leaves target,
// raw value and error as they were.
TEST(EffectorTest, DesiredVelocityWithAZeroGradientLeavesTheDesiredValue)
{
    RecordingJoint joint;
    joint.actual[0] = 0.2f;
    Effector effector = effectorOn(joint);
    effector.setRawDesiredDisplacement(0.5f);
    const float desired = effector.getScaledDesiredDisplacement();
    effector.setGradient(0.0f);
    effector.setDesiredVelocity(0.5f);
    EXPECT_EQ(desired, effector.getScaledDesiredDisplacement());
    EXPECT_EQ(0.5f, effector.getRawDesiredDisplacement());
    EXPECT_EQ(0.0f, effector.getError());
}

// --- reset and stored settings ------------------------------------------------

QXData::EffectorData storedEffector()
{
    // Settings unlike the defaults, and inactive, so the tests can tell whether they were taken
    // over.
    QXData::EffectorData stored;
    stored.m_dof = 4;
    stored.m_initialSettings.m_gradient = 3.0f;
    stored.m_initialSettings.m_gradientCap = 0.5f;
    stored.m_initialSettings.m_baseForceCap = 40.0f;
    stored.m_initialSettings.m_rawDesiredDisplacement = 0.75f;
    stored.m_initialSettings.m_isActive = false;
    return stored;
}

// The stored raw value of 0.75 arrives with the settings, but the scaled value is not derived from
// it and stays 0.
TEST(EffectorTest, InitFromDataTakesTheDegreeAndBothSettingsButNoDesiredValue)
{
    const QXData::EffectorData stored = storedEffector();
    Effector effector;
    effector.initFromData(stored);
    EXPECT_EQ(4u, effector.getDof());
    EXPECT_EQ(stored.m_initialSettings, effector.getInitialSettings());
    EXPECT_EQ(stored.m_initialSettings, effector.getSettings());
    EXPECT_EQ(0.0f, effector.getScaledDesiredDisplacement());

    Effector other;
    // Data of another type is refused with std::bad_cast, and the effector keeps its default
    // settings.
    EXPECT_THROW(other.initFromData(QXData::EffectorGroupData()), std::bad_cast);
    EXPECT_EQ(EffectorParameters(), other.getSettings());
}

struct ResetCase {
    const char* label;
    float actual;
    float desired, raw;
    float drive;
};

// The loaded gains and the active flag come back, but the target is taken from the joint's actual
// value and not from the stored raw 0.75. One update with these settings follows.
TEST(EffectorTest, ResetRestoresTheLoadedSettingsHoldsThePoseAndTicksOnce)
{
    // Beyond the limits the target is cut to 0.999, the error is 1.5 - 0.999 = 0.501, and -3 *
    // 0.501 is held at the loaded gradient cap of 0.5. Inside them the target is the actual value,
    // so nothing is driven.
    const ResetCase cases[] = {
        {"inside", 0.25f, 0.25f, 0.2502503f, 0.0f},
        {"beyond the limits", 1.5f, 0.999f, 1.0f, -0.5f},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint;
        joint.actual[4] = c.actual;
        Effector effector;
        effector.setClient(&joint);
        effector.initFromData(storedEffector());
        // Each of these differs from the stored settings, so a value that reset() failed to
        // restore would be seen.
        effector.setGradient(9.0f);
        effector.setBaseForceCap(1.0f);
        effector.setActive(true);
        effector.setRawDesiredDisplacement(-0.5f);
        effector.reset();

        EffectorParameters expected = storedEffector().m_initialSettings;
        EXPECT_NEAR(c.desired, effector.getScaledDesiredDisplacement(), 1e-6);
        // The raw value is the one setting that reset() does not restore, so it is copied over
        // here and checked by itself below.
        expected.m_rawDesiredDisplacement = effector.getRawDesiredDisplacement();
        EXPECT_EQ(expected, effector.getSettings());
        EXPECT_NEAR(c.raw, effector.getRawDesiredDisplacement(), 1e-6);
        // One tick with the loaded gains, inactive: no force.
        EXPECT_EQ((std::vector<std::string>{"velocity 4", "position 4", "maxForce 4", "applyDrive"}), joint.calls);
        EXPECT_NEAR(c.actual - c.desired, effector.getError(), 1e-6);
        EXPECT_NEAR(c.drive, joint.values[0], 1e-6);
        EXPECT_EQ(0.0, joint.values[2]);
    }
}

// --- gains --------------------------------------------------------------------

struct ClampCase {
    float forceCap, limit, result;
};

// The force cap is cut to the given limit and then raised to at least 0. The gradient and its cap
// are not touched.
TEST(EffectorTest, ClampCalibrationBoundsOnlyTheForceCap)
{
    // The lower bound wins: a cap of -1 with the limit -3 gives 0, not -3.
    const ClampCase cases[] = {{10, 5, 5}, {3, 5, 3}, {-1, 5, 0}, {-1, -3, 0}, {5, 5, 5}};
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.forceCap);
        RecordingJoint joint;
        Effector effector = effectorOn(joint);
        effector.setBaseForceCap(c.forceCap);
        effector.setGradient(2.0f);
        effector.setGradientCap(3.0f);
        effector.clampCalibration(c.limit);
        EXPECT_EQ(c.result, effector.getForceBaseCap());
        EXPECT_EQ(2.0f, effector.getGradient());
        EXPECT_EQ(3.0f, effector.getGradientCap());
    }
}

struct ScaleCase {
    const char* label;
    // A pointer to the base class operation, so that the four of them can share one table and one
    // loop.
    void (EffectorBase::*scale)(float);
    float forceCap, gradientCap, gradient;
};

// Scaling the calibration multiplies the three gains together; the other operations change one
// gain each.
TEST(EffectorTest, ScaleOperationsMultiplyTheirGains)
{
    // The starting values are 10, 2 and 4, where the force cap of 10 is the default. Halved, they
    // are 5, 1 and 2.
    const ScaleCase cases[] = {
        {"calibration", &EffectorBase::scaleCalibration, 5, 1, 2},
        {"force cap", &EffectorBase::scaleForceCap, 5, 2, 4},
        {"gradient cap", &EffectorBase::scaleGradientCap, 10, 1, 4},
        {"gradient", &EffectorBase::scaleGradient, 10, 2, 2},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint;
        Effector effector = effectorOn(joint);
        effector.setGradientCap(2.0f);
        effector.setGradient(4.0f);
        EffectorBase& base = effector;
        (base.*c.scale)(0.5f);
        EXPECT_EQ(c.forceCap, effector.getForceBaseCap());
        EXPECT_EQ(c.gradientCap, effector.getGradientCap());
        EXPECT_EQ(c.gradient, effector.getGradient());
    }
}

// These operations can be called on any effector through EffectorBase, but a plain one has no
// skeletal gains, so its settings stay and the joint gets no calls.
TEST(EffectorTest, SkeletalOperationsLeaveAPlainEffectorAlone)
{
    RecordingJoint joint;
    Effector effector = effectorOn(joint);
    effector.setRawDesiredDisplacement(0.5f);
    const EffectorParameters before = effector.getSettings();
    EffectorBase& base = effector;
    base.setRawDesiredPoseAngVelocity(QX::Vector4(1, 1, 1, 1));
    base.setCalibrationScale(2.0f);
    base.setForceLimitScale(2.0f);
    base.setDampingScale(2.0f);
    base.setStiffnessScale(2.0f);
    base.hook();
    EXPECT_EQ(before, effector.getSettings());
    EXPECT_TRUE(joint.calls.empty());

    // This one does have a meaning here: the first component is taken as the raw desired value,
    // and the other three are ignored.
    base.setRawDesiredPoseRotation(QX::Vector4(-0.5f, 0.9f, 0.9f, 0.9f));
    EXPECT_EQ(-0.5f, effector.getRawDesiredDisplacement());
}

// --- joint readings and switches ----------------------------------------------

TEST(EffectorTest, ForceAndTorqueAreWhatTheJointReportsOrTheirLastValues)
{
    // The effector keeps the last values the joint reported: zeros before the first report, and
    // the old numbers once the joint stops reporting.
    RecordingJoint joint;
    Effector effector = effectorOn(joint);
    EXPECT_EQ(QX::Vector3(), effector.getForce());
    EXPECT_EQ(QX::Vector3(), effector.getTorque());
    EXPECT_EQ(0.0f, effector.getTorqueZ());
    joint.reportsForces = true;
    EXPECT_EQ(joint.force, effector.getForce());
    EXPECT_EQ(joint.torque, effector.getTorque());
    EXPECT_EQ(6.0f, effector.getTorqueZ());
    joint.reportsForces = false;
    // Changed after reporting has ended, so the sevens must not appear; the effector answers with
    // the force read before.
    joint.force = QX::Vector3(7, 7, 7);
    EXPECT_EQ(QX::Vector3(1, 2, 3), effector.getForce());
}

// Enabling acts on the joint at once, while the active flag is kept in the effector and takes
// effect as the maximum force of an update. Neither changes the other.
TEST(EffectorTest, SetEnabledSwitchesTheJointButNotTheActiveFlag)
{
    RecordingJoint joint;
    Effector effector = effectorOn(joint);
    effector.setActive(false);
    effector.setEnabled(true);
    effector.setEnabled(false);
    EXPECT_EQ((std::vector<std::string>{"enable", "disable"}), joint.calls);
    EXPECT_FALSE(effector.isActive());
}

TEST(EffectorTest, TheJointIsTheEffectorsSymbolParent)
{
    RecordingJoint joint;
    Effector effector = effectorOn(joint);
    // The cast is needed to compare addresses of the same base type, as a base part need not start
    // at the joint's own address.
    EXPECT_EQ(static_cast<SymbolSource*>(&joint), effector.getParent(false));
    EXPECT_EQ(nullptr, Effector().getParent(false));
}

// --- calibrations and desired poses of the character --------------------------

constexpr int kIndex = 2;

// A running character with the calibration "Run" and the desired pose "Sit",
// both with entries for the effector index kIndex only, and an effector
// with that index added to it.
struct CharacterRig {
    CharacterRig()
    {
        auto run = std::make_unique<RuntimeCalibration>();
        auto variables = std::make_unique<QXData::HingeCalibrationVariables>();
        variables->setGradient(4.0f);
        variables->setGradientCap(2.0f);
        variables->setBaseForceCap(30.0f);
        run->add(kIndex, std::move(variables));
        character.addCalibration("Run", std::move(run));
        auto sit = std::make_unique<RuntimeDesiredPose>();
        // The last three components are 0.9 so that a pose read from the wrong component would not
        // give 0.5.
        sit->insert({kIndex, QX::Vector4(0.5f, 0.9f, 0.9f, 0.9f)});
        character.addDesiredPose("Sit", std::move(sit));

        effector.setClient(&joint);
        effector.setIndex(kIndex);
        // Own gains that differ from those of "Run", so that keeping them and taking the
        // calibration give different results.
        effector.setBaseForceCap(12.0f);
        effector.setGradient(1.5f);
        effector.setGradientCap(0.75f);
        character.addEffector("KneeEffector", &effector);
    }

    // Built without clamping. The character is declared last and so destroyed first, while the
    // effector it points to and that effector's joint still exist.
    RecordingJoint joint{false};
    Effector effector;
    RuntimeCharacter character;
};

struct CalibrationCase {
    const char* label;
    int index;
    const char* name;
    float forceCap, gradient, gradientCap;
};

// An unknown calibration or a missing entry is no error here, unlike a missing desired pose, which
// throws. The desired value is kept in either case.
TEST(EffectorTest, SetCalibrationTakesTheGainsOfItsEntryOrKeepsItsOwn)
{
    const CalibrationCase cases[] = {
        {"entry", kIndex, "Run", 30, 4, 2},
        {"no such calibration", kIndex, "Walk", 12, 1.5f, 0.75f},
        {"no entry for the index", kIndex + 1, "Run", 12, 1.5f, 0.75f},
    };
    for (const CalibrationCase& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterRig rig;
        // Changed after the effector was added to the character: the index is looked up when the
        // calibration is set, not when the effector is added.
        rig.effector.setIndex(c.index);
        rig.effector.setRawDesiredDisplacement(0.25f);
        // As the stored character reaches it.
        RuntimeEffector& runtime = rig.effector;
        runtime.setCalibration(c.name);
        EXPECT_EQ(c.forceCap, rig.effector.getForceBaseCap());
        EXPECT_EQ(c.gradient, rig.effector.getGradient());
        EXPECT_EQ(c.gradientCap, rig.effector.getGradientCap());
        EXPECT_EQ(0.25f, rig.effector.getRawDesiredDisplacement());
    }
}

// The raw value 0.5 is also turned into its scaled form, 0.5 * 0.999 = 0.4995, so the next update
// drives towards the pose. Gains are not part of a pose.
TEST(EffectorTest, SetDesiredPoseTakesTheFirstValueOfItsEntry)
{
    CharacterRig rig;
    rig.effector.setDesiredPose("Sit");
    EXPECT_EQ(0.5f, rig.effector.getRawDesiredDisplacement());
    EXPECT_NEAR(0.4995f, rig.effector.getScaledDesiredDisplacement(), 1e-6);
    EXPECT_EQ(12.0f, rig.effector.getForceBaseCap());
}

TEST(EffectorTest, AMissingDesiredPoseOrEntryThrowsAndChangesNothing)
{
    // Either the pose name or the index within an existing pose is missing; both end in the same
    // exception.
    const std::pair<int, const char*> cases[] = {{kIndex, "Stand"}, {kIndex + 1, "Sit"}};
    for (const auto& [index, name] : cases) {
        SCOPED_TRACE(name);
        CharacterRig rig;
        rig.effector.setIndex(index);
        rig.effector.setRawDesiredDisplacement(-0.25f);
        const float desired = rig.effector.getScaledDesiredDisplacement();
        EXPECT_THROW(rig.effector.setDesiredPose(name), NotFoundException);
        EXPECT_EQ(-0.25f, rig.effector.getRawDesiredDisplacement());
        EXPECT_EQ(desired, rig.effector.getScaledDesiredDisplacement());
    }
}

// One call of updateEffectors() updates both effectors, each on its own joint and degree.
TEST(EffectorTest, TheCharacterDrivesEveryEffectorOncePerUpdate)
{
    CharacterRig rig;
    RecordingJoint other;
    other.actual[1] = 0.5f;
    Effector second = effectorOn(other, 1);
    rig.character.addEffector("HipEffector", &second);
    rig.character.updateEffectors();
    EXPECT_EQ(kOneDrive, rig.joint.calls);
    EXPECT_EQ((std::vector<std::string>{"velocity 1", "position 1", "maxForce 1", "applyDrive"}), other.calls);
    // With the default gains the actual 0.5 and the desired 0 give an error of 0.5 and so a
    // velocity of -0.5.
    EXPECT_NEAR(-0.5f, other.values[0], 1e-6);
}

} // namespace
