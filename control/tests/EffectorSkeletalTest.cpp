/*
 * Checks how a skeletal effector turns its settings, calibrations and targets into drive commands
 * on a joint. A Rig wires one effector to a recording joint and a character; a test then changes
 * the effector or the joint's readings, ticks, and compares the recorded command strings or reads
 * values back through the getters. Command lists are compared in order, so the order of the joint
 * calls is fixed here as well as their values. Tests of the start delay build the Rig with a
 * physics world, which gives them a known time step.
 */
#include "control/EffectorSkeletal.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/math/Matrix4.h"
#include "base/math/Quat.h"
#include "control/EffectorSkeletalData.h"
#include "control/RuntimeCharacter.h"
#include "control/tests/ControlTestSupport.h"
#include "control/tests/RecordingJoint.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "platform/physics/Backend.h"
#include "scene/model/characters/RuntimeCalibration.h"
#include "scene/model/characters/RuntimeDesiredPose.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::RecordingJoint;
using Calls = std::vector<std::string>;

// One tick lasts about 0.00833 s. The tick numbers expected in the delay tests are worked out from
// this step, so they change with it.
constexpr float kStep = 1.0f / 120.0f;
// 0.04 s is 4.8 steps of kStep. Because it lies well between two whole steps, rounding in the
// summed time cannot move the result: five silent ticks, driving on the sixth.
constexpr float kDelay = 0.04f;
constexpr int kEffectorIndex = 1;
constexpr float kTolerance = 1e-5f;

// A skeletal calibration entry as the character file gives it.
std::unique_ptr<QXData::SkeletalCalibrationVariables> entry(float first, float timeDelay)
{
    // The names must stay in the order of the getters in gains(), as the values simply count up
    // from first. With first = 11 the linear stiffness is 11 and the twist force limit is 19.
    const char* names[] = {"linearStiffness", "linearDamping", "linearForceLimit", "swingStiffness", "swingDamping",
                           "swingForceLimit", "twistStiffness", "twistDamping", "twistForceLimit"};
    std::string text = "<SkeletalEffectorParameters";
    float value = first;
    for (const char* name : names) {
        text += std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
        value += 1.0f;
    }
    // std::to_string writes six decimals, so 0.02 goes out as 0.020000 and keeps its value; a
    // delay far below a microsecond would become 0.
    text += " timeDelay=\"" + std::to_string(timeDelay) + "\"/>";
    auto variables = std::make_unique<QXData::SkeletalCalibrationVariables>();
    // The document stays owned here until the function returns, so its root element still exists
    // while load() reads it.
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    variables->load(document->getRootElement());
    return variables;
}

// The gains in the order of entry() above.
std::vector<float> gains(const EffectorSkeletal& e)
{
    // Groups of stiffness, damping and force limit for linear, swing and twist. Stiffnesses
    // therefore sit at 0, 3, 6, dampings at 1, 4, 7 and force limits at 2, 5, 8, which the
    // calibration test relies on.
    return {e.getLinearStiffness(), e.getLinearDamping(), e.getLinearForceLimit(),
            e.getSwingStiffness(),  e.getSwingDamping(),  e.getSwingForceLimit(),
            e.getTwistStiffness(),  e.getTwistDamping(),  e.getTwistForceLimit()};
}

// Works on its own copy, so the caller's vector can serve again as the unscaled expectation.
std::vector<float> scaled(std::vector<float> values, float factor)
{
    for (float& v : values)
        v *= factor;
    return values;
}

// A skeletal effector with index 1 on a recording joint, in a character
// whose calibration "Run" (gains 1 to 9, delay 0.02) and "Normal" (gains 11
// to 19, delay 0.03) have entries for it, "Other" only for another effector;
// desired pose "Sit" holds a quarter turn about x. With a physics world the
// step is kStep.
struct Rig {
    explicit Rig(SkeletalDriveSettings settings = {}, bool withWorld = false)
    {
        controltest::registerOnce();
        if (withWorld) {
            platform::physics::installBackend(nullptr);
            adapter = std::make_unique<MainPhysicsAdapter>();
            adapter->create(simtest::Settings().engine);
            // The expected tick numbers hold only for this step; with another one the same delay
            // would cover a different number of ticks.
            adapter->setTimeStep(kStep);
        }
        auto run = std::make_unique<RuntimeCalibration>();
        run->add(kEffectorIndex, entry(1.0f, 0.02f));
        character.addCalibration("Run", std::move(run));
        auto normal = std::make_unique<RuntimeCalibration>();
        // The gains 11 to 19 share no value with those of "Run", so a result shows which
        // calibration it came from. The scale setters read this entry.
        normal->add(kEffectorIndex, entry(11.0f, 0.03f));
        character.addCalibration(EffectorSkeletal::kNormalCalibration, std::move(normal));
        auto other = std::make_unique<RuntimeCalibration>();
        // Filed under index 2, so the calibration exists but holds nothing for this effector. That
        // is a different case from a calibration name the character does not know.
        other->add(kEffectorIndex + 1, entry(21.0f, 0.0f));
        character.addCalibration("Other", std::move(other));
        auto sit = std::make_unique<RuntimeDesiredPose>();
        sit->insert({kEffectorIndex, quarterTurn});
        character.addDesiredPose("Sit", std::move(sit));
        effector.setClient(&joint);
        effector.setIndex(kEffectorIndex);
        character.addEffector("ShoulderEffector", &effector);
        // The settings go in as stored data and not through the setters, because reset() returns
        // to what initFromData() was given.
        QXData::EffectorSkeletalData stored;
        stored.m_settings = settings;
        effector.initFromData(stored);
    }

    // The calls of one tick.
    Calls tick()
    {
        // Clearing first makes the result cover this tick alone, without calls left from the setup
        // or from earlier ticks.
        joint.drive.clear();
        effector.tick();
        return joint.drive;
    }

    // The first of the given ticks on which the effector drives; 0 if none.
    int firstDrivingTick(int ticks)
    {
        // Any recorded call counts as driving. An inactive effector records calls too, the two
        // mode 0 commands, so the result is a measure of the delay only while the effector is
        // active.
        for (int k = 1; k <= ticks; ++k) {
            if (!tick().empty())
                return k;
        }
        return 0;
    }

    // Scalar part first: cos 45° and sin 45°, the half angle of a 90 degree turn.
    const QX::Vector4 quarterTurn{std::sqrt(0.5f), std::sqrt(0.5f), 0.0f, 0.0f};
    // Members are destroyed from last to first: the character goes before the effector it points
    // to, the effector before its joint, and the physics adapter last. Keep this order when adding
    // members.
    std::unique_ptr<MainPhysicsAdapter> adapter;
    RecordingJoint joint;
    EffectorSkeletal effector;
    RuntimeCharacter character;
};

// Settings whose every gain and target differs.
SkeletalDriveSettings distinctSettings(int linearMode, int angularMode)
{
    // The gains run from 1 to 9 in the order of gains(), so a swapped pair shows up in the
    // recorded commands. The time delay keeps its default of 0, which lets the effector drive on
    // its first tick.
    SkeletalDriveSettings s;
    s.linearDriveMode = linearMode;
    s.angularDriveMode = angularMode;
    s.linearStiffness = 1;
    s.linearDamping = 2;
    s.linearForceLimit = 3;
    s.swingStiffness = 4;
    s.swingDamping = 5;
    s.swingForceLimit = 6;
    s.twistStiffness = 7;
    s.twistDamping = 8;
    s.twistForceLimit = 9;
    s.desiredPosition = QX::Vector3(0.5f, 0, 0);
    s.desiredLinearVelocity = QX::Vector3(0, 1.5f, 0);
    s.desiredTwistAndSwingAngle = QX::Vector3(0.25f, 0, 0);
    s.desiredTwistAndSwingVelocity = QX::Vector3(0, 0, 2);
    return s;
}

void expectVector(const QX::Vector3& expected, const QX::Vector3& actual)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], kTolerance) << "component " << i;
}

// Mode 0 sends just the mode itself. A nonzero mode is followed by the gains and the position
// target, and by the velocity target when the mode contains the bit of value 2. Linear commands
// come before angular ones.
TEST(EffectorSkeletalTest, UpdateSendsGainsAndTargetsOnlyForNonzeroModes)
{
    const Calls linearGains = {"linearStiffness 1", "linearDamping 2", "linearForceLimit 3", "linearPosition 0.5 0 0"};
    // The twist gains are sent before the swing gains, the reverse of the order in gains(). The
    // last word names the form of the angles, here user angles.
    const Calls angularGains = {"twistStiffness 7", "twistDamping 8",  "twistForceLimit 9",
                                "swingStiffness 4", "swingDamping 5", "swingForceLimit 6",
                                "twistAndSwing 0.25 0 0 user"};
    const auto join = [](std::vector<Calls> parts) {
        Calls all;
        for (const Calls& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        int linear, angular;
        Calls expected;
    };
    // Velocity is expected for 3, 6, 7 and -1, whose bit of value 2 is set, and not for 1, 4, 5, 8
    // and 9. The rows with 9 and -1 show that a mode is passed on unchanged and not cut to a
    // range.
    const Case cases[] = {
        {DriveMode::kNone, DriveMode::kNone, {"linearEnum 0", "angularEnum 0"}},
        {1, 0, join({{"linearEnum 1"}, linearGains, {"angularEnum 0"}})},
        {5, 0, join({{"linearEnum 5"}, linearGains, {"angularEnum 0"}})},
        {3, 0, join({{"linearEnum 3"}, linearGains, {"linearVelocity 0 1.5 0", "angularEnum 0"}})},
        {7, 0, join({{"linearEnum 7"}, linearGains, {"linearVelocity 0 1.5 0", "angularEnum 0"}})},
        {4, 8, join({{"linearEnum 4"}, linearGains, {"angularEnum 8"}, angularGains})},
        {0, 1, join({{"linearEnum 0", "angularEnum 1"}, angularGains})},
        {0, 6, join({{"linearEnum 0", "angularEnum 6"}, angularGains, {"twistAndSwingVelocity 0 0 2 user"}})},
        {9, -1, join({{"linearEnum 9"}, linearGains, {"angularEnum -1"}, angularGains,
                      {"twistAndSwingVelocity 0 0 2 user"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.linear) + "/" + std::to_string(c.angular));
        Rig rig(distinctSettings(c.linear, c.angular));
        EXPECT_EQ(c.expected, rig.tick());
        // The second tick must repeat the full list: commands are sent again even though nothing
        // has changed since the first.
        EXPECT_EQ(c.expected, rig.tick()) << "drives again on the next tick";
    }
}

// An inactive effector is not silent: it sends mode 0 for both drives on each tick, even with a
// start delay pending.
TEST(EffectorSkeletalTest, InactiveEffectorSwitchesBothDrivesOffAndHoldsItsDelay)
{
    SkeletalDriveSettings settings = distinctSettings(DriveMode::kPosition, DriveMode::kPosition);
    settings.timeDelay = kDelay;
    Rig rig(settings, true);
    rig.effector.setActive(false);
    // Ten ticks are about 0.083 s, twice the delay. Had the delay run down meanwhile, the effector
    // would drive on the first active tick instead of the sixth.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ((Calls{"linearEnum 0", "angularEnum 0"}), rig.tick());
    rig.effector.setActive(true);
    EXPECT_EQ(6, rig.firstDrivingTick(10)) << "the delay did not run while inactive";
}

// The first driving tick is the delay in steps, rounded up, plus one: 0.04 s is 4.8 steps, so 5 +
// 1 = 6. Setting a delay, taking a calibration, setting the calibration scale and reset() start
// the count again.
TEST(EffectorSkeletalTest, StartDelayCountsWholeStepsAndRestarts)
{
    struct Case {
        const char* name;
        float delay;
        // Left null where the delay is counted from the first tick after construction; otherwise
        // it is called once the effector is already driving.
        std::function<void(Rig&)> restart;
        int firstTick;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A zero or negative delay drives at once, while a NaN delay never lets the effector drive
    // within the 20 ticks. The calibration scale takes the delay 0.03 of "Normal": 3.6 steps, so
    // ticks 1 to 4 are silent.
    const Case cases[] = {
        {"delay 0.04", kDelay, nullptr, 6},
        {"no delay", 0.0f, nullptr, 1},
        {"negative delay", -1.0f, nullptr, 1},
        {"delay not a number", nan, nullptr, 0},
        {"setTimeDelay", 0.0f, [](Rig& r) { r.effector.setTimeDelay(kDelay); }, 6},
        // "Run" carries the delay 0.02: silent on ticks 1 to 3.
        {"calibration", 0.0f, [](Rig& r) { r.effector.setCalibration("Run"); }, 4},
        {"calibration scale", 0.0f, [](Rig& r) { r.effector.setCalibrationScale(1.0f); }, 5},
        // The reset's own update is the first of the restarted count.
        {"reset", kDelay, [](Rig& r) { r.effector.reset(); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletalDriveSettings settings = distinctSettings(DriveMode::kPosition, DriveMode::kNone);
        settings.timeDelay = c.delay;
        Rig rig(settings, true);
        if (c.restart) {
            // Twenty ticks are about 0.167 s, longer than the delays used here, so the count has
            // run out before the restart. Without this a restart could not be told from the first
            // count.
            for (int k = 0; k < 20; ++k)
                rig.tick();
            ASSERT_FALSE(rig.tick().empty()) << "drives before the restart";
            c.restart(rig);
        }
        EXPECT_EQ(c.firstTick, rig.firstDrivingTick(20));
    }
}

// A normalized position is a direction of length at most 1, scaled by the radius of the joint's
// linear limit; reading it back divides by that radius.
TEST(EffectorSkeletalTest, NormalizedPositionFollowsTheLinearLimitRadius)
{
    struct Case {
        QX::Vector3 input;
        float radius;
        QX::Vector3 position, normalized;
    };
    // The input (3, 4, 0) has length 5 and is cut to (0.6, 0.8, 0). Times the radius 2 that gives
    // the position (1.2, 1.6, 0).
    const Case cases[] = {
        {{0, 0, 2}, 0.5f, {0, 0, 0.5f}, {0, 0, 1}},
        {{3, 4, 0}, 2.0f, {1.2f, 1.6f, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, 0}, 0.5f, {0, 0, 0}, {0, 0, 0}},
        // A joint without linear room: no target, and no division by zero.
        {{1, 0, 0}, 0.0f, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.joint.limitRadius = c.radius;
        rig.effector.setDesiredPositionNormalized(c.input);
        expectVector(c.position, rig.effector.getDesiredPosition());
        expectVector(c.normalized, rig.effector.getDesiredPositionNormalized());
    }
}

// Each component is clamped to -1 to 1, multiplied by its limit size and reduced by its offset.
// Reading back adds the offset and divides by the size, so the clamped input returns.
TEST(EffectorSkeletalTest, NormalizedAnglesFollowLimitSizesAndOffsets)
{
    struct Case {
        QX::Vector3 input, sizes, offsets, angles, normalized;
    };
    // Second row, second component: -3 is clamped to -1, and -1 * 2 - 0.2 = -2.2. Back again,
    // (-2.2 + 0.2) / 2 = -1.
    const Case cases[] = {
        {{2, -3, 0.5f}, {1, 1, 1}, {0, 0, 0}, {1, -1, 0.5f}, {1, -1, 0.5f}},
        {{2, -3, 0.5f}, {1, 2, 0.5f}, {0.1f, 0.2f, 0}, {0.9f, -2.2f, 0.25f}, {1, -1, 0.5f}},
        {{0, 0, 0}, {1, 2, 0.5f}, {0.1f, 0.2f, 0}, {-0.1f, -0.2f, 0}, {0, 0, 0}},
        // A limit of size 0 gives 0 rather than a division by zero.
        {{0.5f, 0.5f, 0.5f}, {0, 2, 2}, {0, 0, 0}, {0, 1, 1}, {0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.joint.limitSizes = c.sizes;
        rig.joint.offsets = c.offsets;
        rig.effector.setDesiredTwistAndSwingNormalized(c.input);
        expectVector(c.angles, rig.effector.getDesiredTwistAndSwingAngle());
        expectVector(c.normalized, rig.effector.getDesiredTwistAndSwingNormalized());
    }
}

// The form the drive is told for angles and velocity ("raw"/"user").
std::pair<std::string, std::string> forms(Rig& rig)
{
    // These stay empty when the tick sends no such command, so the rig needs an angular mode that
    // sends both angles and velocity.
    std::string angles, velocity;
    for (const std::string& call : rig.tick()) {
        const std::string form = call.substr(call.rfind(' ') + 1);
        // The space at the end of the prefix matters: without it the velocity command would match
        // here too and overwrite the form of the angles.
        if (call.rfind("twistAndSwing ", 0) == 0)
            angles = form;
        else if (call.rfind("twistAndSwingVelocity ", 0) == 0)
            velocity = form;
    }
    return {angles, velocity};
}

// Angles and velocity each carry their own raw flag. A raw or user setter changes the flag of its
// own value and leaves the other; the normalized setter keeps whichever form was in force.
TEST(EffectorSkeletalTest, RawFlagsFollowTheSetters)
{
    using Setter = std::function<void(EffectorSkeletal&)>;
    const QX::Vector3 v(0.1f, 0.2f, 0.3f);
    struct Case {
        const char* name;
        // The first setter puts both flags into a known state, mostly the opposite of the one
        // expected afterwards, so that a flag which fails to change is noticed.
        Setter before, setter;
        const char* angles;
        const char* velocity;
    };
    const Setter raw = [v](EffectorSkeletal& e) {
        e.setDesiredTwistAndSwingAngleRaw(v);
        e.setDesiredTwistAndSwingVelocityRaw(v);
    };
    const Setter user = [v](EffectorSkeletal& e) {
        e.setDesiredTwistAndSwingAngle(v);
        e.setDesiredTwistAndSwingVelocity(v);
    };
    const Case cases[] = {
        {"angles raw", user, [v](EffectorSkeletal& e) { e.setDesiredTwistAndSwingAngleRaw(v); }, "raw", "user"},
        {"velocity user after raw angles", raw, [v](EffectorSkeletal& e) { e.setDesiredTwistAndSwingVelocity(v); },
         "raw", "user"},
        {"angles user", raw, [v](EffectorSkeletal& e) { e.setDesiredTwistAndSwingAngle(v); }, "user", "raw"},
        {"velocity raw", user, [v](EffectorSkeletal& e) { e.setDesiredTwistAndSwingVelocityRaw(v); }, "user", "raw"},
        {"quaternion", raw, [](EffectorSkeletal& e) { e.setDesiredQuat(QX::Vector4(1, 0, 0, 0)); }, "user", "raw"},
        {"twist-swing", raw, [v](EffectorSkeletal& e) { e.setDesiredTwistAndSwing(v); }, "user", "raw"},
        {"normalized keeps raw", raw, [v](EffectorSkeletal& e) { e.setDesiredTwistAndSwingNormalized(v); }, "raw",
         "raw"},
        {"normalized keeps user", user, [v](EffectorSkeletal& e) { e.setDesiredTwistAndSwingNormalized(v); },
         "user", "user"},
        {"raw pose rotation", user, [](EffectorSkeletal& e) { e.setRawDesiredPoseRotation(QX::Vector4(1, 0, 0, 0)); },
         "raw", "user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The angular mode has to send both position and velocity, or forms() would have nothing
        // to read for one of them.
        Rig rig(distinctSettings(DriveMode::kNone, DriveMode::kPosAndVelFl));
        c.before(rig.effector);
        c.setter(rig.effector);
        EXPECT_EQ(std::make_pair(std::string(c.angles), std::string(c.velocity)), forms(rig));
    }
}

// Either raw pose operation sets the angular drive mode to kRawPoseDriveMode, even when the
// angular drive was off before.
TEST(EffectorSkeletalTest, RawPoseOperationsSwitchTheAngularModeOn)
{
    Rig rig(distinctSettings(DriveMode::kNone, DriveMode::kNone));
    // Only the mode changes here. The four fives are not taken as a velocity, so the stored (0, 0,
    // 2) is still the target below.
    rig.effector.setRawDesiredPoseAngVelocity(QX::Vector4(5, 5, 5, 5));
    EXPECT_EQ(EffectorSkeletal::kRawPoseDriveMode, rig.effector.getAngularDriveMode());
    expectVector(QX::Vector3(0, 0, 2), rig.effector.getDesiredTwistAndSwingVelocity());

    Rig rotated(distinctSettings(DriveMode::kNone, DriveMode::kNone));
    rotated.effector.setRawDesiredPoseRotation(rotated.quarterTurn);
    EXPECT_EQ(EffectorSkeletal::kRawPoseDriveMode, rotated.effector.getAngularDriveMode());
    expectVector(QX::Quat::toTSA(rotated.quarterTurn), rotated.effector.getDesiredTwistAndSwingAngle());
}

// setCalibration() and setCalibrationScale() replace the whole set of gains and the delay, the
// three part scales replace their own three gains, and scaleCalibration() multiplies what is
// there. An unknown name or a missing entry leaves everything as it was.
TEST(EffectorSkeletalTest, CalibrationsAndScalesTakeTheNamedEntry)
{
    const std::vector<float> initial = gains(Rig().effector);
    const std::vector<float> run = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<float> normal = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    // Indices into the gains: stiffnesses, dampings, force limits.
    const auto mixed = [&](std::vector<int> fromNormal, float scale) {
        // Starts from the effector's own gains and replaces just the chosen ones. For stiffness at
        // scale 0.5 these are 11, 14 and 17, giving 5.5, 7 and 8.5.
        std::vector<float> out = initial;
        for (int i : fromNormal)
            out[i] = normal[i] * scale;
        return out;
    };
    struct Case {
        const char* name;
        std::function<void(EffectorSkeletal&)> act;
        std::vector<float> expected;
        float timeDelay;
    };
    const Case cases[] = {
        {"calibration", [](EffectorSkeletal& e) { e.setCalibration("Run"); }, run, 0.02f},
        {"missing calibration", [](EffectorSkeletal& e) { e.setCalibration("Walk"); }, initial, 0.0f},
        {"missing entry", [](EffectorSkeletal& e) { e.setCalibration("Other"); }, initial, 0.0f},
        {"calibration scale after scaling", [](EffectorSkeletal& e) {
             // The factor 3 must leave no trace: the scale set next applies to the stored "Normal"
             // gains, giving 22 to 38, and not to the current ones.
             e.scaleCalibration(3.0f);
             e.setCalibrationScale(2.0f);
         }, scaled(normal, 2.0f), 0.03f},
        {"scale current gains", [](EffectorSkeletal& e) { e.scaleCalibration(3.0f); }, scaled(initial, 3.0f), 0.0f},
        {"stiffness scale", [](EffectorSkeletal& e) { e.setStiffnessScale(0.5f); }, mixed({0, 3, 6}, 0.5f), 0.0f},
        {"damping scale", [](EffectorSkeletal& e) { e.setDampingScale(0.5f); }, mixed({1, 4, 7}, 0.5f), 0.0f},
        {"force limit scale", [](EffectorSkeletal& e) { e.setForceLimitScale(0.5f); }, mixed({2, 5, 8}, 0.5f), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.act(rig.effector);
        // Exact comparison works because the calibration gains are small whole numbers and the
        // factors 0.5, 2 and 3 introduce no rounding in them.
        EXPECT_EQ(c.expected, gains(rig.effector));
        EXPECT_FLOAT_EQ(c.timeDelay, rig.effector.getTimeDelay());
    }
}

// The part scales and the calibration scale start from the "Normal" entry, so without one there is
// nothing to scale and the gains stay.
TEST(EffectorSkeletalTest, ScaleSettersWithoutNormalEntryChangeNothing)
{
    const std::function<void(EffectorSkeletal&)> setters[] = {
        [](EffectorSkeletal& e) { e.setCalibrationScale(2.0f); },
        [](EffectorSkeletal& e) { e.setStiffnessScale(2.0f); },
        [](EffectorSkeletal& e) { e.setDampingScale(2.0f); },
        [](EffectorSkeletal& e) { e.setForceLimitScale(2.0f); },
    };
    for (const auto& set : setters) {
        // A Rig would bring a "Normal" calibration along, so the objects are put together by hand,
        // including the registration the Rig otherwise does.
        controltest::registerOnce();
        RecordingJoint joint;
        EffectorSkeletal effector;
        RuntimeCharacter character;
        effector.setClient(&joint);
        character.addEffector("Lone", &effector);
        const std::vector<float> before = gains(effector);
        set(effector);
        EXPECT_EQ(before, gains(effector));
    }
}

// Gains and position go back to the stored settings, but the angular target becomes the joint's
// present raw angles, so the joint is held where it is instead of being driven to the stored 0.25.
TEST(EffectorSkeletalTest, ResetRestoresSettingsHoldsThePresentRawAnglesAndDrives)
{
    Rig rig(distinctSettings(DriveMode::kPosition, DriveMode::kPosition));
    rig.effector.setLinearStiffness(100.0f);
    rig.effector.setDesiredPosition(QX::Vector3(9, 9, 9));
    rig.effector.setDesiredTwistAndSwingAngle(QX::Vector3(1, 1, 1));
    rig.joint.rawAngles = QX::Vector3(0.5f, -0.25f, 0.125f);
    // reset() does its own update, and its commands are what is compared, so the record must be
    // empty before the call and no tick follows.
    rig.joint.drive.clear();
    rig.effector.reset();
    const Calls expected = {"linearEnum 1",     "linearStiffness 1", "linearDamping 2",  "linearForceLimit 3",
                            "linearPosition 0.5 0 0", "angularEnum 1",  "twistStiffness 7", "twistDamping 8",
                            "twistForceLimit 9", "swingStiffness 4",  "swingDamping 5",   "swingForceLimit 6",
                            "twistAndSwing 0.5 -0.25 0.125 raw"};
    EXPECT_EQ(expected, rig.joint.drive);
}

// Poses go in and out as quaternions while the joint works in twist and swing angles, so the
// readings are converted back before they are compared.
TEST(EffectorSkeletalTest, DesiredPoseAndReadingsUseQuaternions)
{
    Rig rig;
    rig.effector.setDesiredPose("Sit");
    const QX::Vector4& q = rig.effector.getDesiredQuat();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(rig.quarterTurn[i], q[i], kTolerance);

    // User and raw angles differ in each component, which shows the source of a reading. Both
    // getActualQuat() and, in spite of its name, getPoseRawDesired() use the user angles.
    rig.joint.userAngles = QX::Vector3(0.3f, 0.2f, -0.1f);
    rig.joint.rawAngles = QX::Vector3(1, 2, 3);
    expectVector(rig.joint.userAngles, QX::Quat::toTSA(rig.effector.getActualQuat()));
    QX::Vector4 actual;
    rig.effector.getPoseRawDesired(actual);
    expectVector(rig.joint.userAngles, QX::Quat::toTSA(actual));
    expectVector(rig.joint.rawAngles, rig.effector.getActualTwistAndSwingAngleRaw());
    expectVector(rig.joint.userAngles, rig.effector.getActualTwistAndSwingAngle());

    QX::Matrix4 transform;
    // The turn goes into a matrix and must come back as the same four components. A quaternion
    // with all signs flipped is the same rotation but would fail here.
    transform.setRotation(QX::Quat::toMatrix(rig.quarterTurn));
    rig.effector.getRawDesiredForTransform(actual, transform);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(rig.quarterTurn[i], actual[i], kTolerance);
}

} // namespace
