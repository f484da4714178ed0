/*
 * Tests how an animation event derives its motion range, buffer length and restart frames from its
 * stored timeline range, and how scripts and creation by the scene reach its values. The motion
 * starts at the stored start + 1 - the frame offset and runs for the dummy buffer's frames, so
 * changes to either range meet in the offset. Tests that need a length add a channel and then call
 * updateDummyBufferFrames, which turns seconds into frames at the world's rate. Restart frames
 * also depend on the range and enabled state of the other events, so those tests put several
 * events into one world.
 */
#include "events/animation/tests/AnimationTestSupport.h"

#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/values/ReflectionRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QXData::AnimationEventData;

namespace {

// The shared fixture under this suite's own name; world, bob, makeEvent, addEvent and addChannel
// come from it.
class AnimationEventDataTest : public animationtest::AnimationFixture {};

// With offset 0 the motion starts one frame after the stored start, 10 + 1 - 0 = 11. Without
// channels it has no length, so its end is 11 as well and not the stored 40.
TEST_F(AnimationEventDataTest, ANewEventShowsItsMotionAndTheDefaults)
{
    AnimationEventData& event = makeEvent(10, 40);
    EXPECT_EQ(11, event.getStartFrameNumber());
    EXPECT_EQ(11, event.getEndFrameNumber());
    EXPECT_TRUE(event.isPassiveAnimationEnabled());
    EXPECT_FALSE(event.isActiveAnimationEnabled());
    EXPECT_FLOAT_EQ(0.1f, event.getStrength());
    EXPECT_FLOAT_EQ(0.0f, event.getEntryBlendPeriod());
    EXPECT_TRUE(event.getAnimationVisibility());
    EXPECT_TRUE(event.getTrackItemFlag());
    EXPECT_EQ(QXData::TriggeredEventInterface::ANIMATION, event.getEventType());
    // The base's properties still read the stored range.
    ExprParser::ValuePtr start = event.getStartFrameProperty();
    ExprParser::ValuePtr end = event.getEndFrameProperty();
    EXPECT_EQ(10, start.getType()->getInt(start));
    EXPECT_EQ(40, end.getType()->getInt(end));
}

// Setting a motion frame rewrites the offset and leaves the stored range alone. Moving just the
// stored start shifts the offset by the same amount, so the motion stays where it was on the
// timeline. Moving both ends together keeps the offset, so the motion travels with the event.
TEST_F(AnimationEventDataTest, TheMotionRangeUnderFrameChangesAndMotionSetters)
{
    enum class Change { MotionStart, MotionEnd, DragStart, Move, StartFrame, EndFrame };
    struct Case {
        const char* what;
        Change change;
        int a;
        // Read only by the two setFrameRange cases; the others leave it 0.
        int b;
        int offset;
        int motionStart;
        int storedStart;
        int storedEnd;
    };
    // Every event starts as 10..40 with 2 s of channels at 30 frames a
    // second: 60 buffer frames.
    const Case cases[] = {
        {"motion start 5", Change::MotionStart, 5, 0, 6, 5, 10, 40},
        {"motion end 100", Change::MotionEnd, 100, 0, -29, 40, 10, 40},
        {"drag the start to 15", Change::DragStart, 15, 40, 5, 11, 15, 40},
        {"move the event to 15..45", Change::Move, 15, 45, 0, 16, 15, 45},
        {"start 20", Change::StartFrame, 20, 0, 10, 11, 20, 40},
        {"end 50", Change::EndFrame, 50, 0, 0, 11, 10, 50},
    };
    // For motion end 100 the motion has to start at 100 - 60 = 40, so the offset becomes 10 + 1 -
    // 40 = -29: an offset may be negative. Dragging the start from 10 to 15 gives offset 0 + 5,
    // and 15 + 1 - 5 = 11 as before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationEventData& event = makeEvent(10, 40);
        addChannel(event, "Bob.root.tx", 2.0f);
        // The length has to be in place before the change, since a motion end is turned into a
        // start by way of these 60 frames.
        event.updateDummyBufferFrames();
        ASSERT_EQ(60, event.getDummyBufferFrames());
        switch (c.change) {
        case Change::MotionStart: event.setMotionStartFrameNumber(c.a); break;
        case Change::MotionEnd: event.setMotionEndFrameNumber(c.a); break;
        case Change::DragStart:
        // What sets a drag apart from a move is the end: 40 is the stored one, 45 has shifted
        // along with the start.
        case Change::Move: event.setFrameRange(c.a, c.b); break;
        case Change::StartFrame: event.setStartFrameNumber(c.a); break;
        case Change::EndFrame: event.setEndFrameNumber(c.a); break;
        }
        EXPECT_EQ(c.offset, event.getFrameOffset());
        EXPECT_EQ(c.motionStart, event.getStartFrameNumber());
        EXPECT_EQ(c.motionStart + 60, event.getEndFrameNumber());
        EXPECT_EQ(c.storedStart, event.getStoredStartFrame());
        EXPECT_EQ(c.storedEnd, event.getStoredEndFrame());
    }
}

// Seconds times rate is cut off, not rounded: 0.999 * 30 = 29.97 gives 29. A product a rounding
// step below a whole number still counts as that number: 29 * 0.0333333 * 30 is about 28.99997 and
// gives 29, not 28.
TEST_F(AnimationEventDataTest, DummyBufferFramesTruncateTheChannelLengthAtTheWorldRate)
{
    struct Case {
        float length;
        float rate;
        int frames;
    };
    // No channel: length -1 here; a rate of 0 counts as 1.
    // A take keyed at a file's rounded frame time ends a rounding step short
    // of its last frame, which it keeps: 29 frames of 0.0333333 s, 2 999 of
    // 1/60 s summed in single precision.
    const Case cases[] = {{2.0f, 30.0f, 60},          {0.999f, 30.0f, 29}, {-1.0f, 30.0f, 0},
                          {2.5f, 0.0f, 2},            {1.0f, 24.0f, 24},   {29 * 0.0333333f, 30.0f, 29},
                          {2999 * (1.0f / 60.0f), 60.0f, 2999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The rate has to be set before updateDummyBufferFrames, whose result depends on it.
        world->getFrameBuffer().setFrameRate(c.rate);
        AnimationEventData& event = makeEvent(0, 10);
        if (c.length >= 0.0f)
            addChannel(event, "Bob.root.tx", c.length);
        event.updateDummyBufferFrames();
        EXPECT_EQ(c.frames, event.getDummyBufferFrames());
    }
}

// An event's restart frames are the starts and ends of the other enabled events that fall inside
// its own range, in ascending order. For 0..100 the others offer 30, 60, 50 and 120; 120 lies
// outside, which leaves 30, 50, 60.
TEST_F(AnimationEventDataTest, RestartFramesComeFromTheOtherEnabledAnimationEvents)
{
    // Each event's motion spans its own range: offset 1 and channels as
    // long as the range at one frame a second.
    world->getFrameBuffer().setFrameRate(1.0f);
    auto spanning = [this](int start, int end) {
        AnimationEventData* event = addEvent(start, end);
        addChannel(*event, "Bob.root.tx", static_cast<float>(end - start));
        event->updateDummyBufferFrames();
        event->setMotionStartFrameNumber(start);
        return event;
    };
    AnimationEventData* whole = spanning(0, 100);
    AnimationEventData* middle = spanning(30, 60);
    AnimationEventData* late = spanning(50, 120);
    struct Case {
        const char* what;
        bool middleOn;
        bool lateOn;
        std::vector<int> whole;
        std::vector<int> middle;
        std::vector<int> late;
    };
    const Case cases[] = {
        {"all on", true, true, {30, 50, 60}, {50}, {60, 100}},
        {"middle off", false, true, {50}, {}, {100}},
        {"only the whole", false, false, {}, {}, {}},
    };
    // A disabled event neither gives frames nor gets any: with the middle off, the late event's
    // start 50 still lies inside 30..60, yet the middle's list is empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        late->setEnabled(c.lateOn);
        middle->setEnabled(c.middleOn);
        EXPECT_EQ(c.whole, whole->getRestartFrames());
        EXPECT_EQ(c.middle, middle->getRestartFrames());
        EXPECT_EQ(c.late, late->getRestartFrames());
        // After a query the restart cursor stands just past the last frame of the list, which is 0
        // for an empty one.
        EXPECT_EQ(whole->getRestartFrames().size(), whole->getRestartCursor());
    }
    // Disabling hides the preview.
    EXPECT_FALSE(middle->getAnimationVisibility());
}

TEST_F(AnimationEventDataTest, RestartFramesComeFromTheEventsOwnRangesWhateverTheirMotion)
{
    // Events without keys: their motion spans a single frame, their ranges
    // on the timeline are what counts.
    AnimationEventData* whole = addEvent(0, 100);
    AnimationEventData* middle = addEvent(30, 60);
    // Taken from the motion, the middle event would offer 31, its single motion frame, instead of
    // 30 and 60. The middle itself gets nothing, because 0 and 100 lie outside 30..60.
    EXPECT_EQ((std::vector<int>{30, 60}), whole->getRestartFrames());
    EXPECT_EQ(std::vector<int>{}, middle->getRestartFrames());
    middle->setEnabled(false);
    EXPECT_EQ(std::vector<int>{}, whole->getRestartFrames());
}

TEST_F(AnimationEventDataTest, TheScriptNamesReachTheAccessors)
{
    AnimationEventData& event = makeEvent(10, 40);
    struct Case {
        const char* name;
        float value;
    };
    const Case cases[] = {{"strength", 0.5f}, {"blendPeriod", 1.5f}, {"motionStartFrameNumber", 4.0f}};
    // The binding found by class and name is tied to this one event by a proxy, and a value
    // assigned through the proxy must read back through it. The plain getters after the loop show
    // that the writes reached the event itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExprParser::ValuePtrType* binding =
            ReflectionRegistry::getInstance().findBinding(AnimationEventData::kClassName, c.name);
        ASSERT_NE(nullptr, binding);
        ExprParser::ValuePtr handle = ExprParser::proxyOf(binding, &event);
        ASSERT_NE(nullptr, handle.getType());
        handle.getType()->assign(handle, ExprParser::ValuePtr(c.value));
        EXPECT_FLOAT_EQ(c.value, handle.getType()->getReal(handle));
    }
    EXPECT_FLOAT_EQ(0.5f, event.getStrength());
    EXPECT_FLOAT_EQ(1.5f, event.getEntryBlendPeriod());
    // Motion start 4 on the stored start 10 is kept as offset 10 + 1 - 4 = 7.
    EXPECT_EQ(7, event.getFrameOffset());
    std::string name;
    event.getPropertyValue(XMLNames::getToken("character")).getString(name);
    // Eight names in the script's table.
    const char* const names[] = {"character", "passiveEnabled", "activeEnabled", "strength", "motionStartFrameNumber",
                                 "motionEndFrameNumber", "visibility", "blendPeriod"};
    for (const char* n : names)
        EXPECT_NE(nullptr, ReflectionRegistry::getInstance().findBinding(AnimationEventData::kClassName, n)) << n;
    EXPECT_EQ("Bob", name);
}

TEST_F(AnimationEventDataTest, ConstraintPropertiesOnlyWithActiveAnimation)
{
    AnimationEventData& event = makeEvent(10, 40);
    const int token = XMLNames::getToken("Constraint");
    // Compared by address: the properties must come from the event's own rig node, not from an
    // equal copy.
    EXPECT_NE(&event.getTargetRigNode(), event.getChildIterator(token).getPropertySource());
    event.setIsActiveAnimationEnabled(true);
    EXPECT_EQ(&event.getTargetRigNode(), event.getChildIterator(token).getPropertySource());
}

TEST_F(AnimationEventDataTest, TheDummyBufferTimeFollowsTheMotionBufferRecordCursor)
{
    AnimationEventData& event = makeEvent(0, 10);
    addChannel(event, "Bob.root.tx", 2.0f);
    event.updateDummyBufferFrames();
    event.fillMotionBuffer();
    FrameBufferIterator& record = event.getMotionBuffer().getRecordIterator();
    struct Case {
        int frame;
        float time;
    };
    // The time is the record cursor's frame less one, divided by the rate and held at 0 from
    // below: frame 61 gives 60 / 30 = 2 s, the end of the channel, while frames 0 and 1 both give
    // 0.
    for (const Case c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{2, 1.0f / 30.0f}, Case{61, 2.0f}}) {
        record.goToFrame(c.frame);
        ASSERT_EQ(c.frame, record.getFrameNumber());
        EXPECT_FLOAT_EQ(c.time, event.getDummyBufferTime()) << c.frame;
    }
}

// Made by the scene for its character, the event takes its default
// objects: the character's root joint and every joint, which the passive
// player binds the channels to.
TEST_F(AnimationEventDataTest, AnEventMadeForACharacterTakesItsJoints)
{
    auto arm = std::make_unique<characterfile::FileJoint>("Null", false);
    arm->setName("arm");
    bob->getRoot()->setName("root");
    // The root takes the plain pointer first, because arm is empty once its ownership has moved to
    // bob.
    bob->getRoot()->addChildJoint(arm.get());
    bob->addRelationship(std::move(arm));
    AnimationEventData& event = makeEvent(0, 1);
    QXData::TriggeredEventInterface& made = event;
    made.onCreated();
    EXPECT_EQ((std::vector<std::string>{"root", "arm"}), event.getObjectNames());
    // Without a character nothing is picked.
    AnimationEventData& alone = makeEvent(0, 1);
    alone.setCharacter(nullptr);
    static_cast<QXData::TriggeredEventInterface&>(alone).onCreated();
    EXPECT_TRUE(alone.getObjectNames().empty());
}

} // namespace
