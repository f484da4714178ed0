/*
 * Runs the pose blender against effectors that record their calls and, in the last test, against a
 * real skeletal effector. A test usually adds joints and effectors to a rig, makes an event whose
 * pose holds a matrix per joint name, calls build and then drive; a blend also needs the start
 * pose captured in between. Each drive hands rotations to the effectors and moves the blender's
 * time on by the rig's step of 0.01. The results are read from an effector's list of rotations or
 * from the journal that the rig's effectors share.
 */
#include "events/poses/PoseBlender.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/math/Quat.h"
#include "control/EffectorSkeletal.h"
#include "events/poses/tests/PoseTestSupport.h"
#include "tests/support/MatrixNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>

using posetest::Journal;
using posetest::PoseRig;
using posetest::rotationAboutZ;
using QX::Matrix4;
using QX::Vector4;

namespace {

constexpr float kTolerance = 1e-4f;

// Compares component by component, so a quaternion and its negative count as different although
// they stand for the same rotation.
void expectQuatNear(const Vector4& expected, const Vector4& actual, const std::string& where)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], kTolerance) << where << " component " << i;
}

// Goes through the matrix so that the expected value has the sign and component order that
// getRotationQuaternion gives.
Vector4 quatAboutZ(float angle)
{
    return rotationAboutZ(angle).getRotationQuaternion();
}

// A knee whose pose turns it by one radian with a blend period of one
// second, its blender built and the start pose captured.
struct BlendingKnee {
    // The members are already made when this body runs. The joint's own pose is the identity at
    // the capture, so the blend starts at angle 0.
    BlendingKnee()
    {
        event->setEntryBlendPeriod(1.0f);
        blender.build(*event, {joint});
        blender.captureStartPose(*event, &rig.world->getSimulationCursor());
    }

    // The order of the members matters: joint, effector and event are initialised through the rig,
    // and the effector needs the joint as well.
    PoseRig rig;
    jointtest::TestJoint* joint = rig.addJoint("Knee");
    posetest::PoseRecordingEffector* effector = rig.addEffector(*joint);
    std::unique_ptr<QXData::DesiredPoseEventData> event = rig.makeEvent(0, 200, {{"Knee", rotationAboutZ(1.0f)}});
    PoseBlender blender;
};

// At rest the joint's matrix equals its place, so the place cancels and the identity is left;
// turned, turn * place leaves just the turn. A secondary frame goes in front of that result,
// giving secondary * turn. The place has both a rotation and an offset, so leaving out either part
// would show.
TEST(PoseBlenderTest, TheRelativeTransformTakesTheJointPlaceAndTheSecondaryFrame)
{
    const Matrix4 place = rotationAboutZ(0.2f, 1.0f, 2.0f, 0.0f);
    const Matrix4 turn = rotationAboutZ(0.3f);
    const Matrix4 secondary = rotationAboutZ(-0.5f, 0.0f, 0.25f, 0.0f);
    struct Case {
        const char* name;
        bool withSecondary;
        Matrix4 x;
        Matrix4 expected;
    };
    // A joint whose primary frame is at the place and whose own transform
    // is the identity.
    const Case cases[] = {
        {"at rest", false, place, Matrix4()},
        {"turned", false, turn * place, turn},
        {"at rest, secondary frame", true, place, secondary},
        {"turned, secondary frame", true, turn * place, secondary * turn},
    };
    // Each case gets its own rig, since a secondary frame would stay on the joint for the next
    // one.
    for (const Case& c : cases) {
        PoseRig rig;
        jointtest::TestJoint* knee = rig.addJoint("Knee", nullptr, nullptr, place);
        if (c.withSecondary) {
            auto frame = std::make_unique<QXData::Constraint>();
            frame->getCurrentTMRef() = secondary;
            knee->setSecondaryFrame(std::move(frame));
        }
        EXPECT_TRUE(testsupport::nearMatrix(
            PoseBlender::relativeTransform(*knee, c.x, &rig.world->getSimulationCursor()), c.expected, kTolerance))
            << c.name;
    }
}

// Four joints are selected and each has an effector, but two entries come out: the ankle lacks a
// matrix, and the base is left out as a root although the pose has a matrix for it.
TEST(PoseBlenderTest, BuildMakesOneEntryPerEffectorOfASelectedJointInThePose)
{
    PoseRig rig;
    jointtest::TestJoint* hip = rig.addJoint("Hip");
    jointtest::TestJoint* knee = rig.addJoint("Knee", hip);
    jointtest::TestJoint* ankle = rig.addJoint("Ankle", knee);
    jointtest::TestJoint* root = rig.addJoint("Base");
    root->root = true;
    rig.addEffector(*hip);
    rig.addEffector(*knee);
    rig.addEffector(*ankle);
    rig.addEffector(*root);
    // The ankle has no matrix in the pose; the base is a root joint.
    auto event = rig.makeEvent(0, 10, {{"Hip", Matrix4()}, {"Knee", rotationAboutZ(0.4f)}, {"Base", Matrix4()}});

    PoseBlender blender;
    blender.build(*event, {hip, knee, ankle, root});

    // An assertion rather than an expectation, because entries 0 and 1 are indexed below.
    ASSERT_EQ(2u, blender.getEntries().size());
    std::vector<std::string> channels;
    for (const PoseBlendEntry& entry : blender.getEntries())
        channels.push_back(entry.getChannel().getChannelName());
    // Entry order follows the addresses of the stored effectors, which can differ from run to run,
    // so the names are sorted before the comparison.
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ((std::vector<std::string>{"Hip", "Knee"}), channels);
    // Served in the order of the stored effectors' identity.
    EXPECT_TRUE(std::less<const void*>()(blender.getEntries()[0].getEffectorData(),
                                         blender.getEntries()[1].getEffectorData()));
    EXPECT_FLOAT_EQ(0.01f, blender.getTimeStep());
    EXPECT_EQ(0.0f, blender.getTime());
}

// Listing the knee twice reaches its one effector a second time, and build reports that with an
// exception whose text holds the effector's address.
TEST(PoseBlenderTest, AJointListedTwiceNamesTheEffectorAtFullPointerWidth)
{
    PoseRig rig;
    jointtest::TestJoint* knee = rig.addJoint("Knee");
    rig.addEffector(*knee);
    auto event = rig.makeEvent(0, 10, {{"Knee", Matrix4()}});
    const void* stored = rig.hero->findEffector("KneeEffector");
    std::ostringstream address;
    // Two hex digits per byte, padded with zeros: an 8-byte pointer gives 16 digits. The integer
    // cast avoids the stream's own pointer format, which differs between platforms.
    address << std::hex << std::setfill('0') << std::setw(2 * sizeof(void*)) << reinterpret_cast<std::uintptr_t>(stored);

    PoseBlender blender;
    try {
        blender.build(*event, {knee, knee});
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_EQ("QuatChannel with the name '" + address.str() + "' already exists.", std::string(e.what()));
    }
    // The entry made before the error stays.
    EXPECT_EQ(1u, blender.getEntries().size());
    QXData::QuatChannel channel("Knee");
    // With false as the last argument a duplicate is answered by the return value instead of an
    // exception, and the list stays as it was.
    EXPECT_FALSE(blender.addEntry(rig.hero->findEffector("KneeEffector"), channel, false));
    EXPECT_EQ(1u, blender.getEntries().size());
}

// The event keeps the blend period it was made with, and no start pose is captured. Even the first
// drive must then hand over the full 0.8, and three drives of 0.01 bring the time to 0.03.
TEST(PoseBlenderTest, WithoutAPeriodEveryDriveUsesTheTargetAlsoWithoutACapture)
{
    PoseRig rig;
    jointtest::TestJoint* knee = rig.addJoint("Knee");
    posetest::PoseRecordingEffector* effector = rig.addEffector(*knee);
    auto event = rig.makeEvent(0, 10, {{"Knee", rotationAboutZ(0.8f)}});
    PoseBlender blender;
    blender.build(*event, {knee});
    for (int k = 0; k < 3; ++k)
        blender.drive(0.0f);
    ASSERT_EQ(3u, effector->rotations.size());
    for (const Vector4& rotation : effector->rotations)
        expectQuatNear(quatAboutZ(0.8f), rotation, "drive");
    EXPECT_NEAR(0.03f, blender.getTime(), 1e-6f);
}

// A drive uses the time before its own step is added. With a period of one second and a target of
// 1 radian, drive 0 is at time 0 and gives 0, drive 25 is at 0.25 and gives 0.25, and drive 100
// reaches the target. Drive 101 shows that the blend holds there and does not overshoot.
TEST(PoseBlenderTest, APositivePeriodBlendsFromTheCapturedPoseOverTheTicks)
{
    BlendingKnee knee;
    // Runs 102 drives, so that index 101 exists in the list.
    for (int k = 0; k <= 101; ++k)
        knee.blender.drive(0.0f);

    struct Case {
        int drive;
        float angle;
    };
    for (const Case& c : {Case{0, 0.0f}, Case{25, 0.25f}, Case{50, 0.5f}, Case{100, 1.0f}, Case{101, 1.0f}})
        expectQuatNear(quatAboutZ(c.angle), knee.effector->rotations[static_cast<size_t>(c.drive)],
                       "drive " + std::to_string(c.drive));
}

TEST(PoseBlenderTest, ASecondCaptureReplacesTheStartAndTheBlendGoesOnFromItsTime)
{
    BlendingKnee knee;
    for (int k = 0; k < 50; ++k)
        knee.blender.drive(0.0f);

    // Turning the primary frame back by 0.4 makes the joint's own pose 0.4.
    knee.joint->getPrimaryFrame()->getCurrentTMRef() = rotationAboutZ(-0.4f);
    // Replaces the start rotation but leaves the blender's time at 0.50, where the 50 drives
    // brought it.
    knee.blender.captureStartPose(*knee.event, &knee.rig.world->getSimulationCursor());
    knee.blender.drive(0.0f);

    // A capture that reset the clock would leave 0.01 here. The last drive blended at 0.50, before
    // its step was added: 0.4 + 0.5 * (1.0 - 0.4) = 0.7.
    EXPECT_NEAR(0.51f, knee.blender.getTime(), 1e-5f);
    // Halfway from 0.4 to the target.
    expectQuatNear(quatAboutZ(0.7f), knee.effector->rotations.back(), "after the second capture");
}

// A given strength of exactly 0 makes the blender evaluate the event's expression; another value
// is used as given. Either way the result is held between 1e-05 and the largest float before it
// scales the calibration.
TEST(PoseBlenderTest, TheStrengthIsEvaluatedWhenZeroAndClamped)
{
    const float maxFloat = std::numeric_limits<float>::max();
    struct Case {
        float given;
        const char* text;
        const char* scale;
    };
    // The text "7" would show up as the scale if the expression were evaluated by mistake. Thus
    // 0.000001 is not zero and is raised to 1e-05, the expression "-1" ends at the same bound, and
    // a NaN passes through the clamp.
    const Case cases[] = {
        {0.0f, "2", "2"},
        {0.0f, "0.5 * 4 + 1", "3"},
        {0.000001f, "7", "1e-05"},
        {-3.0f, "7", "1e-05"},
        {0.0f, "-1", "1e-05"},
        {0.75f, "7", "0.75"},
        {std::numeric_limits<float>::infinity(), "7", "3.40282e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "7", "nan"},
    };
    for (const Case& c : cases) {
        PoseRig rig;
        // Without this calibration the journal would stop after the rotation, and no scale could
        // be checked.
        rig.addStrengthCalibration();
        jointtest::TestJoint* knee = rig.addJoint("Knee");
        rig.addEffector(*knee);
        auto event = rig.makeEvent(0, 10, {{"Knee", Matrix4()}});
        // As a script stores it: the grid refuses a strength below 0, but an
        // expression may still give one, which the drive clamps.
        event->setStrengthFromFSM(c.text);
        PoseBlender blender;
        blender.build(*event, {knee});
        blender.drive(c.given);
        // The order is part of the check: the rotation is set first, then the calibration is
        // chosen, scaled, and clamped at 100.
        EXPECT_EQ((Journal{"Knee rotation", "Knee calibration DesiredPoseCalibration",
                           std::string("Knee scale ") + c.scale, "Knee clamp 100"}),
                  rig.journal)
            << c.text << " " << c.given;
    }
    // Ties the text in the infinity row to the largest float, as the stream prints it with six
    // significant digits.
    EXPECT_EQ("3.40282e+38", posetest::text(maxFloat));
}

TEST(PoseBlenderTest, WithoutTheStrengthCalibrationOnlyThePoseIsHandedOver)
{
    PoseRig rig;
    jointtest::TestJoint* hip = rig.addJoint("Hip");
    jointtest::TestJoint* knee = rig.addJoint("Knee", hip);
    rig.addEffector(*hip);
    rig.addEffector(*knee);
    auto event = rig.makeEvent(0, 10, {{"Hip", Matrix4()}, {"Knee", Matrix4()}});
    event->setStrength("2");
    PoseBlender blender;
    blender.build(*event, {hip, knee});
    blender.drive(0.0f);
    // One call for each of the two effectors: the strength of 2 has no effect here.
    ASSERT_EQ(2u, rig.journal.size());
    for (const std::string& call : rig.journal)
        EXPECT_NE(std::string::npos, call.find(" rotation")) << call;

    rig.journal.clear();
    // Sets every entry's effector to the calibration "Default", even though no strength
    // calibration was chosen before.
    blender.release();
    // In entry order.
    Journal expected;
    // Built from the entries, because their order depends on addresses and cannot be written down
    // beforehand.
    for (const PoseBlendEntry& entry : blender.getEntries())
        expected.push_back(entry.getEffectorData()->getJointName() + " calibration Default");
    EXPECT_EQ(expected, rig.journal);
    // A release does not stop the blender.
    rig.journal.clear();
    blender.drive(0.0f);
    EXPECT_EQ(2u, rig.journal.size());
}

TEST(PoseBlenderTest, AnEffectorThatDoesNotAnswerTheNameFails)
{
    PoseRig rig;
    jointtest::TestJoint* knee = rig.addJoint("Knee");
    posetest::PoseRecordingEffector* effector = rig.addEffector(*knee);
    auto event = rig.makeEvent(0, 10, {{"Knee", Matrix4()}});
    PoseBlender blender;
    blender.build(*event, {knee});
    // A stored effector that lost its run-time effector.
    dynamic_cast<posetest::LinkedStoredEffector&>(*rig.hero->findEffector("KneeEffector")).runtime = nullptr;
    // The link was cut after build, so the run-time effector is looked up at the drive and not
    // kept from the build. The recording effector itself still exists but receives no rotation.
    EXPECT_THROW(blender.drive(0.0f), QXException);
    EXPECT_TRUE(effector->rotations.empty());
}

// Runs the same drive on a real skeletal effector, with and without the strength calibration. The
// pose must arrive as twist and swing angles in both runs.
TEST(PoseBlenderTest, DrivesTheSkeletalEffector)
{
    for (bool calibrated : {false, true}) {
        PoseRig rig;
        if (calibrated)
            rig.addStrengthCalibration();
        jointtest::TestJoint* knee = rig.addJoint("Knee");
        EffectorSkeletal skeletal;
        skeletal.setClient(knee->getRuntimeJoint());
        // The effector is listed in the run-time character and linked from the stored effector
        // below under the same name, as the rig does for its recording ones.
        rig.runtimeCharacters[rig.hero]->addEffector("KneeEffector", &skeletal);
        auto stored = std::make_unique<posetest::LinkedStoredEffector>();
        stored->setJointName("Knee");
        stored->runtime = &skeletal;
        rig.hero->addEffector("KneeEffector", std::move(stored));
        // Read before the drive, which doubles the gain in the calibrated run: strength 2 gives 2
        // * stiffness.
        const float stiffness = skeletal.getSwingStiffness();
        auto event = rig.makeEvent(0, 10, {{"Knee", rotationAboutZ(0.6f)}});
        event->setStrength("2");
        PoseBlender blender;
        blender.build(*event, {knee});
        blender.drive(0.0f);

        EXPECT_EQ(EffectorSkeletal::kRawPoseDriveMode, skeletal.getAngularDriveMode());
        const QX::Vector3 expected = QX::Quat::toTSA(quatAboutZ(0.6f));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[i], skeletal.getDesiredTwistAndSwingAngle()[i], kTolerance) << i;
        // The strength scales the gains only through the calibration.
        EXPECT_FLOAT_EQ(calibrated ? 2.0f * stiffness : stiffness, skeletal.getSwingStiffness()) << calibrated;
    }
}

} // namespace
