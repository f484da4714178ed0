/*
 * Runs the active animation driver against a rig whose effectors write their calls to a journal.
 * The tests record knee turns into an event's motion buffer, let init turn the frames into keys,
 * and then step through prepare, drive and finish while comparing the journal and the rotations
 * sent. Together they pin down the key times, the lookup failures, the effect of the strength and
 * the entry blend. The journal is cleared before a checked stage, so that calls from the setup do
 * not count.
 */
#include "events/animation/ActiveAnimationDriver.h"

#include "base/core/errors/NotFoundException.h"
#include "events/animation/tests/AnimationRunSupport.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using animationrun::Journal;
using animationrun::RunRig;
using posetest::rotationAboutZ;
using QXData::ActiveAnimationDriver;
using QXData::AnimationEventData;

namespace {

// Keys and rotations are compared with this margin, since they pass through matrices, quaternions
// and float time steps.
constexpr float kTolerance = 1e-4f;

// Goes through the same matrix-to-quaternion conversion as a recorded pose would, so the expected
// sign and component order follow the library's own.
QX::Vector4 quatAboutZ(float angle)
{
    return rotationAboutZ(angle).getRotationQuaternion();
}

// Compares component by component, so q and -q count as different although they describe the same
// rotation.
void expectQuatNear(const QX::Vector4& expected, const QX::Vector4& actual, const std::string& where)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], kTolerance) << where << " component " << i;
}

// The event's character copy holding a knee, turned about z by each angle in
// turn, one motion-buffer frame per angle at the rate.
void recordKneeTurns(AnimationEventData& event, const std::vector<float>& angles, float rate)
{
    QXData::StoredJoint& knee = animationrun::copyJoint(event, "Knee");
    FrameBuffer& buffer = event.getMotionBuffer();
    // Frames from an earlier call would otherwise stay in front of the new ones and shift the
    // keys.
    buffer.clear();
    buffer.setFrameRate(rate);
    FrameBufferIterator& record = buffer.getRecordIterator();
    knee.bindToFrameBuffer(&record);
    record.goToStart();
    for (float angle : angles) {
        // The frame is recorded before the matrix is written, so each angle lands in a frame of
        // its own instead of overwriting the one before.
        record.recordNextFrame();
        knee.getTMForBufferRef(&record) = rotationAboutZ(angle);
    }
}

TEST(ActiveAnimationDriverTest, EachRecordedFrameKeysTheDrivenJointOneFrameEarly)
{
    RunRig rig;
    AnimationEventData& event = rig.makeAnimationEvent(10, 20);
    event.setEntryBlendPeriod(0.25f);
    recordKneeTurns(event, {0.1f, 0.2f, 0.3f}, 10.0f);
    rig.journal.clear();

    ActiveAnimationDriver driver;
    // The hip has no effector, so only the knee is driven.
    driver.init(event, {rig.hip, rig.knee});

    ASSERT_EQ(1u, driver.getJoints().size());
    const PoseBlendEntry& entry = driver.getJoints().front();
    EXPECT_EQ("Knee", entry.getEffectorData()->getJointName());
    EXPECT_EQ("Knee", entry.getChannel().getChannelName());
    const std::vector<QuatKey>& keys = entry.getChannel().getKeys();
    ASSERT_EQ(3u, keys.size());
    // At 10 frames per second, frame i is keyed at (i - 1) / 10 seconds: frame 0 at -0.1, frame 1
    // at 0 and frame 2 at 0.1.
    const float times[] = {-0.1f, 0.0f, 0.1f};
    const float angles[] = {0.1f, 0.2f, 0.3f};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NEAR(times[i], keys[i].time, kTolerance) << i;
        expectQuatNear(quatAboutZ(angles[i]), keys[i].q, "key " + std::to_string(i));
    }
    // Three recorded frames give three pose calls, one for each key.
    EXPECT_EQ((Journal{"Knee pose", "Knee pose", "Knee pose"}), rig.journal);
    EXPECT_FLOAT_EQ(0.01f, driver.getTimeStep());
    EXPECT_FLOAT_EQ(0.25f, driver.getBlendPeriod());
    EXPECT_EQ(rig.runtimeCharacters[rig.hero], driver.getCharacter());
    // The list given to init holds no root joint, so neither the root channels nor a hold are
    // expected.
    EXPECT_FALSE(driver.isRootDriven());
    EXPECT_EQ(nullptr, driver.getTranslationHold());
    EXPECT_EQ(nullptr, driver.getRotationHold());

    // A reset driver must have let go of the joints and the character as well as the blend period.
    driver.reset();
    EXPECT_TRUE(driver.getJoints().empty());
    EXPECT_EQ(nullptr, driver.getCharacter());
    EXPECT_FLOAT_EQ(0.0f, driver.getBlendPeriod());
}

TEST(ActiveAnimationDriverTest, ADrivenJointMissingFromTheCopyIsNotFound)
{
    RunRig rig;
    AnimationEventData& event = rig.makeAnimationEvent(10, 20);
    // No copy of the character was made.
    ActiveAnimationDriver driver;
    EXPECT_THROW(driver.init(event, {rig.knee}), NotFoundException);
    // A joint without an effector is not looked up.
    EXPECT_NO_THROW(driver.init(event, {rig.hip}));
    EXPECT_TRUE(driver.getJoints().empty());

    // At the start, a stored effector naming a joint the character lacks.
    recordKneeTurns(event, {0.1f}, 10.0f);
    // Recording has made the copy, so the same init now passes and the throw below can only come
    // from prepare.
    driver.init(event, {rig.knee});
    auto& stored = dynamic_cast<posetest::LinkedStoredEffector&>(*rig.hero->getEffectors().find("KneeEffector"));
    // The name is changed after init, which shows that prepare looks the joint up again by the
    // stored effector's name.
    stored.setJointName("Nowhere");
    EXPECT_THROW(driver.prepare(event, &rig.world->getSimulationCursor()), NotFoundException);
}

TEST(ActiveAnimationDriverTest, ADriveWithoutAStartSendsTheKeyedOrientation)
{
    RunRig rig;
    AnimationEventData& event = rig.makeAnimationEvent(10, 20);
    event.setEntryBlendPeriod(1.0f);
    recordKneeTurns(event, {0.3f, 0.3f}, 10.0f);
    ActiveAnimationDriver driver;
    driver.init(event, {rig.knee});
    // A run begun inside the range has no start pose to blend from.
    driver.drive(0.1f, 0.0f);
    // With a start pose, the first drive of a one-second blend would send that pose. The full 0.3
    // shows that the blend is skipped when prepare has not run.
    ASSERT_EQ(1u, rig.kneeEffector->rotations.size());
    expectQuatNear(quatAboutZ(0.3f), rig.kneeEffector->rotations.front(), "unprepared");
}

TEST(ActiveAnimationDriverTest, TheStrengthPicksTheCallsOfEachDrive)
{
    const float largest = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        float strength;
        bool calibration;
        Journal calls;
    };
    // A strength of 1e-6 still counts as zero: the joint goes back to its default calibration and
    // no rotation is sent. Above that the rotation goes out, and the calibration, scale and clamp
    // calls follow only when the rig has a strength calibration. The last row checks that the
    // largest float reaches the scale as a finite number.
    const Case cases[] = {
        {"zero", 0.0f, true, {"Knee calibration Default"}},
        {"at the threshold", 1e-6f, true, {"Knee calibration Default"}},
        {"half, no calibration", 0.5f, false, {"Knee rotation"}},
        {"half, calibration",
         0.5f,
         true,
         {"Knee rotation", "Knee calibration DesiredPoseCalibration", "Knee scale 5", "Knee clamp 100"}},
        {"largest",
         largest,
         true,
         {"Knee rotation", "Knee calibration DesiredPoseCalibration", "Knee scale " + posetest::text(largest),
          "Knee clamp 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig rig;
        if (c.calibration)
            rig.addStrengthCalibration();
        AnimationEventData& event = rig.makeAnimationEvent(10, 20);
        recordKneeTurns(event, {0.4f, 0.4f}, 30.0f);
        ActiveAnimationDriver driver;
        driver.init(event, {rig.knee});
        driver.prepare(event, &rig.world->getSimulationCursor());
        // The second tick must repeat the full list of calls, so nothing may be sent only on the
        // first drive.
        for (int tick = 0; tick < 2; ++tick) {
            rig.journal.clear();
            driver.drive(c.strength, 0.0f);
            EXPECT_EQ(c.calls, rig.journal) << tick;
        }
        // Two drives of 0.01 s each; time advances even in the rows where the strength counts as
        // zero.
        EXPECT_FLOAT_EQ(0.02f, driver.getElapsed());
        rig.journal.clear();
        driver.finish();
        // finish restores the default calibration in every row, including the one without a
        // strength calibration.
        EXPECT_EQ((Journal{"Knee calibration Default", "Knee hook"}), rig.journal);
        EXPECT_FLOAT_EQ(0.0f, driver.getElapsed());
    }
}

TEST(ActiveAnimationDriverTest, TheEntryBlendTurnsFromTheStartPoseOverThePeriod)
{
    // A period of 0.5 s at 60 steps per second makes the blend 30 ticks long. All recorded frames
    // hold the same 0.6 turn, so any change in what is sent comes from the blend alone.
    const float step = 1.0f / 60.0f;
    RunRig rig(step);
    AnimationEventData& event = rig.makeAnimationEvent(10, 100);
    event.setEntryBlendPeriod(0.5f);
    recordKneeTurns(event, {0.6f, 0.6f, 0.6f}, 30.0f);
    ActiveAnimationDriver driver;
    driver.init(event, {rig.knee});
    rig.journal.clear();
    // The knee stands in its own place: no turn.
    driver.prepare(event, &rig.world->getSimulationCursor());
    EXPECT_EQ(Journal{"Knee pose"}, rig.journal);
    ASSERT_EQ(1u, driver.getStartOrientations().size());
    expectQuatNear(quatAboutZ(0.0f), driver.getStartOrientations().front(), "start");

    for (int tick = 0; tick < 40; ++tick)
        driver.drive(0.1f, 0.0f);
    const std::vector<QX::Vector4>& sent = rig.kneeEffector->rotations;
    ASSERT_EQ(40u, sent.size());
    // Thirty ticks of 1/60 s blend, the first from the start pose itself.
    for (int tick = 0; tick < 30; ++tick) {
        // Tick 0 gives 0, tick 15 gives 0.5 and so a turn of 0.3, and tick 29 is still just short
        // of the keyed turn.
        const float blend = static_cast<float>(tick) / 30.0f;
        expectQuatNear(quatAboutZ(0.6f * blend), sent[tick], "tick " + std::to_string(tick));
    }
    // Tick 30 is where the summed float steps meet the period; the check starts one tick after it.
    for (int tick = 31; tick < 40; ++tick)
        expectQuatNear(quatAboutZ(0.6f), sent[tick], "tick " + std::to_string(tick));

    // A new start blends again from the start pose.
    driver.prepare(event, &rig.world->getSimulationCursor());
    EXPECT_FLOAT_EQ(0.0f, driver.getElapsed());
    driver.drive(0.1f, 0.0f);
    expectQuatNear(quatAboutZ(0.0f), sent.back(), "after a new start");
    // Without a blend period the keyed orientation goes out at once.
    event.setEntryBlendPeriod(0.0f);
    // The driver takes the blend period from the event in init, so a changed period needs a new
    // init and not just a new prepare.
    driver.init(event, {rig.knee});
    driver.prepare(event, &rig.world->getSimulationCursor());
    driver.drive(0.1f, 0.0f);
    expectQuatNear(quatAboutZ(0.6f), sent.back(), "no blend");
}

} // namespace
