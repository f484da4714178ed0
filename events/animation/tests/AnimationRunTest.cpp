#include "events/animation/ActiveAnimationDriver.h"
#include "events/animation/PassiveAnimationPlayer.h"
#include "events/animation/tests/AnimationRunSupport.h"

#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using animationrun::Journal;
using animationrun::RunRig;
using QXData::AnimationEventData;

namespace {

constexpr float kTolerance = 1e-5f;
// The value of the knee's x translation channel in the event.
constexpr float kAnimatedX = 5.0f;

// What the knee's x translation slot reads: the event's channel while
// passive animation is applied, the knee's own 0 otherwise.
float kneeSlotX(RunRig& rig)
{
    const ExprParser::ValuePtr& slot = rig.knee->getChannelSource(AnimatableTransform::TX);
    return slot.getType()->getReal(slot);
}

// An event of the hero over 10..14 with both players: the knee's x
// translation held at kAnimatedX, its orientation turning about z, a
// restart frame at 12.
void fillBothPlayers(AnimationEventData& event)
{
    event.setIsActiveAnimationEnabled(true);
    event.getObjectNames() = {"Knee"};
    QXData::Channel* x = event.getAnimation().getOrCreateChannel(QXData::CHANNEL_REAL, "Hero.Knee.tx");
    x->setKeyFrameAt(0.0f, kAnimatedX);
    x->setKeyFrameAt(1.0f, kAnimatedX);
    auto* turn = dynamic_cast<QXData::QuatChannel*>(
        event.getAnimation().getOrCreateChannel(QXData::CHANNEL_QUAT, "Hero.Knee.quat"));
    turn->setKeyFrameAt(0.0f, posetest::rotationAboutZ(0.0f).getRotationQuaternion());
    turn->setKeyFrameAt(1.0f, posetest::rotationAboutZ(1.0f).getRotationQuaternion());
    event.updateDummyBufferFrames();
    animationrun::copyJoint(event, "Knee");
    event.addKindEntry(12);
}

AnimationEventData& bothPlayersEvent(RunRig& rig)
{
    AnimationEventData& event = rig.makeAnimationEvent(10, 14);
    fillBothPlayers(event);
    return event;
}

TEST(AnimationRunTest, BothPlayersActInOrderOverTheRange)
{
    RunRig rig(0.01f);
    rig.world->getFrameBuffer().setFrameRate(30.0f);
    AnimationEventData& event = bothPlayersEvent(rig);
    event.incarnate();
    ASSERT_NE(nullptr, event.getPassivePlayer());
    ASSERT_NE(nullptr, event.getActiveDriver());
    EXPECT_EQ(2u, event.getPassivePlayer()->getBindingCount());
    ASSERT_EQ(1u, event.getActiveDriver()->getJoints().size());
    EXPECT_FLOAT_EQ(0.01f, event.getTimeStep());
    EXPECT_EQ(0u, event.getRestartCursor());

    // The World's reset.
    rig.journal.clear();
    event.update(-1);
    EXPECT_TRUE(rig.journal.empty());
    EXPECT_EQ(-1, event.getLastUpdateFrame());

    struct Row {
        int frame;
        Journal calls;
        bool applied;
        float time;
        // The knee's slots are reset by hand before the frame, to see
        // whether the frame binds them again.
        bool unbindBefore;
    };
    const Journal drive{"Knee rotation"};
    const Journal finish{"Knee rotation", "Knee calibration Default", "Knee hook"};
    const Row rows[] = {
        {9, {}, false, 0.0f, false},
        // apply, then prepare (the start pose) and drive; the clock stays.
        {10, {"Knee pose", "Knee rotation"}, true, 0.0f, false},
        {11, drive, false, 0.01f, true},
        // The restart frame binds the slots again.
        {12, drive, true, 0.02f, true},
        // The frame before the end finishes after its drive.
        {13, finish, true, 0.03f, false},
        // preUpdate of the end frame lets the knee go; update does nothing.
        {14, {}, false, 0.03f, false},
        {15, {}, false, 0.03f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        if (row.unbindBefore)
            rig.knee->resetAllChannelSources();
        rig.journal.clear();
        event.preUpdate(row.frame);
        event.update(row.frame);
        EXPECT_EQ(row.calls, rig.journal);
        EXPECT_NEAR(row.applied ? kAnimatedX : 0.0f, kneeSlotX(rig), kTolerance);
        EXPECT_NEAR(row.time, event.getAnimationTime(), kTolerance);
        EXPECT_NEAR(row.time, event.getDummyBufferTime(), kTolerance);
        EXPECT_EQ(row.frame, event.getLastUpdateFrame());
        EXPECT_EQ(row.frame, event.getLastPreUpdateFrame());
    }
    EXPECT_EQ(1u, event.getRestartCursor());
}

TEST(AnimationRunTest, AnUpdateRepeatedOnAFrameActsOnce)
{
    RunRig rig(0.01f);
    AnimationEventData& event = bothPlayersEvent(rig);
    event.incarnate();
    for (int frame : {10, 10, 11, 12}) {
        event.preUpdate(frame);
        event.update(frame);
    }
    // The start frame prepared once; each frame inside the range drives and
    // advances the clock, repeated or not.
    EXPECT_EQ(1u, rig.kneeEffector->transforms.size() - event.getActiveDriver()->getJoints().front().getChannel().getNumKeys());
    EXPECT_EQ(3u, rig.kneeEffector->rotations.size());
    EXPECT_NEAR(0.02f, event.getAnimationTime(), kTolerance);
    // The restart frame came once.
    EXPECT_EQ(1u, event.getRestartCursor());
}

TEST(AnimationRunTest, TheAnimationClockStartsAtTheFrameOffset)
{
    RunRig rig(0.01f);
    rig.world->getFrameBuffer().setFrameRate(25.0f);
    AnimationEventData& event = bothPlayersEvent(rig);
    event.setMotionStartFrameNumber(6);
    ASSERT_EQ(5, event.getFrameOffset());
    event.incarnate();
    EXPECT_NEAR(0.2f, event.getAnimationTime(), kTolerance);
}

TEST(AnimationRunTest, ADisabledEventAndAnEventWithoutPlayersDoNothing)
{
    {
        RunRig rig(0.01f);
        AnimationEventData& event = bothPlayersEvent(rig);
        event.incarnate();
        event.setEnabled(false);
        rig.journal.clear();
        for (int frame : {10, 11, 13, 14}) {
            event.preUpdate(frame);
            event.update(frame);
        }
        EXPECT_TRUE(rig.journal.empty());
        EXPECT_NEAR(0.0f, kneeSlotX(rig), kTolerance);
        EXPECT_EQ(AnimationEventData::kNoFrame, event.getLastUpdateFrame());
    }
    {
        RunRig rig(0.01f);
        AnimationEventData& event = bothPlayersEvent(rig);
        event.setIsActiveAnimationEnabled(false);
        event.setIsPassiveAnimationEnabled(false);
        event.incarnate();
        EXPECT_EQ(nullptr, event.getPassivePlayer());
        EXPECT_EQ(nullptr, event.getActiveDriver());
        for (int frame : {10, 11, 12}) {
            event.preUpdate(frame);
            event.update(frame);
        }
        // The clock still runs; preUpdate records nothing without a player.
        EXPECT_NEAR(0.02f, event.getAnimationTime(), kTolerance);
        EXPECT_EQ(AnimationEventData::kNoFrame, event.getLastPreUpdateFrame());
        EXPECT_EQ(12, event.getLastUpdateFrame());
    }
}

TEST(AnimationRunTest, TheRootFollowsTheEventsOffsetWhichTicksInsideTheRangeRecompute)
{
    RunRig rig(0.01f);
    rig.hip->root = true;
    AnimationEventData& event = rig.makeAnimationEvent(1, 3);
    event.getObjectNames() = {"Hip"};
    QXData::Channel* x = event.getAnimation().getOrCreateChannel(QXData::CHANNEL_REAL, "Hero.Hip.tx");
    x->setKeyFrameAt(0.0f, kAnimatedX);
    event.incarnate();
    QXData::PassiveAnimationPlayer* player = event.getPassivePlayer();
    ASSERT_NE(nullptr, player);
    ASSERT_EQ(rig.hip, player->getRootObject());
    EXPECT_EQ(nullptr, rig.hip->getAnimationRotation());

    event.preUpdate(1);
    event.update(1);
    // The hero stands at the origin, so the offset is the event's own place.
    EXPECT_EQ(&player->getOffset(), rig.hip->getAnimationRotation());
    FrameBufferIterator& cursor = rig.world->getSimulationCursor();
    // Recorded frame n minus 1 must lie in (1, 3].
    const float expectedX[] = {0.0f, 0.0f, 3.0f, 4.0f, 4.0f};
    for (int n = 1; n <= 5; ++n) {
        event.getLocalTMRef() = testsupport::translation(static_cast<float>(n), 0.0f, 0.0f);
        event.setDirtyRecursive();
        cursor.recordNextFrame();
        EXPECT_NEAR(expectedX[n - 1], player->getOffset()(3, 0), kTolerance) << "frame " << n;
    }

    event.preUpdate(3);
    EXPECT_EQ(nullptr, rig.hip->getAnimationRotation());
}

// Counts the ticks of the World's record cursor that reach the event.
class CountingEvent : public AnimationEventData {
public:
    using AnimationEventData::AnimationEventData;
    void onFrameBufferTick(FrameBufferIterator* iterator) override
    {
        ++ticks;
        AnimationEventData::onFrameBufferTick(iterator);
    }
    int ticks = 0;
};

TEST(AnimationRunTest, StopSimulationRestoresEveryRunFieldAndStopsListening)
{
    RunRig rig(0.01f);
    rig.world->getFrameBuffer().setFrameRate(30.0f);
    CountingEvent event("Walk", 10, 14, 0);
    event.setCharacter(rig.hero);
    fillBothPlayers(event);
    event.incarnate();
    FrameBufferIterator& cursor = rig.world->getSimulationCursor();
    cursor.recordNextFrame();
    EXPECT_EQ(1, event.ticks);
    for (int frame : {10, 11, 12}) {
        event.preUpdate(frame);
        event.update(frame);
    }
    ASSERT_GT(event.getAnimationTime(), 0.0f);
    ASSERT_NEAR(kAnimatedX, kneeSlotX(rig), kTolerance);

    event.stopSimulation();
    EXPECT_EQ(nullptr, event.getPassivePlayer());
    EXPECT_EQ(nullptr, event.getActiveDriver());
    EXPECT_FLOAT_EQ(0.0f, event.getAnimationTime());
    EXPECT_FLOAT_EQ(0.0f, event.getTimeStep());
    EXPECT_EQ(event.getRestartFrames().size(), event.getRestartCursor());
    EXPECT_EQ(AnimationEventData::kNoFrame, event.getLastUpdateFrame());
    EXPECT_EQ(AnimationEventData::kNoFrame, event.getLastPreUpdateFrame());
    EXPECT_NEAR(0.0f, kneeSlotX(rig), kTolerance);
    cursor.recordNextFrame();
    EXPECT_EQ(1, event.ticks);

    // A new run listens once again.
    event.incarnate();
    cursor.recordNextFrame();
    EXPECT_EQ(2, event.ticks);
    event.stopSimulation();
}

} // namespace
