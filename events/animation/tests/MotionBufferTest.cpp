/*
 * Exercises the filling of an event's motion buffer and the binding of its channels to scene
 * objects. The fill tests share a sequence: make the event, key its channels, update the dummy
 * frame count, copy the target character, then fill. Filling touches state outside the event,
 * namely the current cursor, the own-transform switch and the suspension scope, so the tests check
 * that state after a normal fill and after one that throws.
 */
#include "events/animation/tests/AnimationTestSupport.h"

#include "base/expr/values/SymbolResolver.h"
#include "events/animation/PassiveAnimationPlayer.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using QXData::AnimationEventData;
using QXData::PassiveAnimationPlayer;

namespace {

// A resolver whose look-ups fail, standing for a binding that throws.
class FailingResolver : public SymbolResolver {
public:
    // Nothing passes this resolver to the event: while it exists, the fill is expected to look
    // names up through it.
    FailingResolver() : SymbolResolver(nullptr) {}
    SymbolSource* resolveSource(const std::string&, SymbolSource*, SymbolSource*, bool) override
    {
        throw std::runtime_error("look-up failed");
    }
};

class MotionBufferTest : public animationtest::ResolvingAnimationFixture {
protected:
    // The x translation of the copy's root joint at a motion-buffer frame.
    static float rootXAt(AnimationEventData& event, int frame)
    {
        // A separate iterator does the reading, so the buffer's record position stays where the
        // fill left it.
        FrameBufferIterator position(&event.getMotionBuffer());
        position.goToFrame(frame);
        // Translations sit in row 3 of the matrix, so (3, 0) is x.
        return event.getAnimationCharacter().getRoot()->getTMForBuffer(&position)(3, 0);
    }
};

TEST_F(MotionBufferTest, TheFillRecordsOneFrameMoreThanTheBufferFramesAndRestoresTheCursor)
{
    AnimationEventData& event = makeEvent(0, 100);
    // The last key is at 2 s, which at 30 frames a second gives 60 buffer frames; the fill records
    // one more, 61, and the live frame 0 makes 62.
    addChannel(event, "Bob.root.tx", 2.0f, 2.0f);
    event.updateDummyBufferFrames();
    event.copyTargetCharacter();
    ASSERT_NE(nullptr, event.getAnimationCharacter().getRoot());
    // The test joints do not store their buffering flag.
    event.getAnimationCharacter().getRoot()->setAddToFrameBuffer(true);
    event.fillMotionBuffer();

    FrameBuffer& buffer = event.getMotionBuffer();
    EXPECT_FLOAT_EQ(30.0f, buffer.getFrameRate());
    // Frame 0 is the live scene, then 61 recorded frames.
    EXPECT_EQ(62, buffer.getNumFrames());
    EXPECT_EQ(61, buffer.getRecordIterator().getFrameNumber());
    // Recorded frame n holds time (n - 1) / 30, so frame 1 is time 0 with x = 0, and frame 61 is
    // time 2 s with x = 2.
    EXPECT_NEAR(0.0f, rootXAt(event, 1), 1e-5f);
    EXPECT_NEAR(2.0f, rootXAt(event, 61), 1e-5f);
    EXPECT_LT(rootXAt(event, 2), rootXAt(event, 31));
    EXPECT_EQ(&world->getSimulationCursor(), FrameBufferPositions::getCurrent());
    EXPECT_FALSE(AnimatableTransform::getUseOwnTransform());
}

TEST_F(MotionBufferTest, AnEventWithoutChannelsRecordsOneFrame)
{
    AnimationEventData& event = makeEvent(0, 100);
    event.updateDummyBufferFrames();
    event.copyTargetCharacter();
    event.fillMotionBuffer();
    // The count is zero without channels, yet one frame is still recorded; with the live frame 0
    // that makes two.
    EXPECT_EQ(0, event.getDummyBufferFrames());
    EXPECT_EQ(2, event.getMotionBuffer().getNumFrames());
}

// A failed binding used to leave the program recording into the motion
// buffer with the baking switch as it was.
TEST_F(MotionBufferTest, AFailedBindingStillRestoresTheCursorAndTheSwitch)
{
    AnimationEventData& event = makeEvent(0, 100);
    addChannel(event, "Bob.root.tx", 1.0f);
    event.updateDummyBufferFrames();
    event.copyTargetCharacter();
    // Created only after the character copy, so that the fill is the step that meets the failing
    // look-up.
    FailingResolver failing;
    EXPECT_THROW(event.fillMotionBuffer(), std::runtime_error);
    EXPECT_EQ(&world->getSimulationCursor(), FrameBufferPositions::getCurrent());
    EXPECT_FALSE(AnimatableTransform::getUseOwnTransform());
}

TEST_F(MotionBufferTest, GuiThreadFillsTakeTheSuspensionScopeOnceAndReleaseIt)
{
    // The engine registers itself when constructed and must be in place before the first suspended
    // fill.
    animationtest::RecordingEngine engine;
    AnimationEventData& event = makeEvent(0, 100);
    addChannel(event, "Bob.root.tx", 1.0f);
    event.updateDummyBufferFrames();
    event.copyTargetCharacter();
    event.fillMotionBufferSuspended();
    // One suspension gives exactly these four calls in this order, and a fill that throws must
    // give the same four.
    const std::vector<std::string> once{"suspended", "stop", "resumed", "strobe"};
    EXPECT_EQ(once, engine.log);
    engine.log.clear();
    {
        // The inner block ends the failing resolver before incarnate runs further down.
        FailingResolver failing;
        EXPECT_THROW(event.fillMotionBufferSuspended(), std::runtime_error);
    }
    EXPECT_EQ(once, engine.log);
    // A depth left above zero would mean that the throw had skipped the release.
    EXPECT_EQ(0, SimulationSuspender::getDepth());
    // The World's own fill at incarnation takes none.
    engine.log.clear();
    event.incarnate();
    EXPECT_TRUE(engine.log.empty());
}

TEST_F(MotionBufferTest, ChannelNamesSplitIntoObjectPathAndProperty)
{
    struct Case {
        const char* name;
        bool valid;
        const char* path;
        const char* property;
    };
    // The first part of a name is dropped, the last is the property and everything between is the
    // object path, as in "A.B.C.D" giving "B.C" and "D". A name with no middle part, or an empty
    // one, is not valid.
    const Case cases[] = {
        {"A.B.C.D", true, "B.C", "D"},
        {"Bob.root.tx", true, "root", "tx"},
        {"Bob.tx", false, "", ""},
        {"tx", false, "", ""},
        {"Bob..tx", false, "", ""},
    };
    for (const Case& c : cases) {
        PassiveAnimationPlayer::ChannelTarget target = PassiveAnimationPlayer::splitChannelName(c.name);
        EXPECT_EQ(c.valid, target.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(c.path, target.objectPath) << c.name;
            EXPECT_EQ(c.property, target.property) << c.name;
        }
    }
}

TEST_F(MotionBufferTest, OnlyTheEventsObjectsWithTheNamedSlotAreBound)
{
    AnimationEventData& event = makeEvent(0, 100);
    QXData::StoredJoint* root = bob->getRoot();
    ASSERT_NE(nullptr, root);
    // Two of the five names can be bound. The others fail on an unknown property, an unknown
    // object and a name without an object path.
    for (const char* name : {"Bob.root.tx", "Bob.root.quat", "Bob.root.nothing", "Bob.nobody.tx", "Bob.tx"})
        addChannel(event, name, 1.0f);
    struct Case {
        const char* what;
        std::vector<ObjectNode*> objects;
        std::vector<std::string> properties;
    };
    // The tx channel is added before quat but expected after it, so the bindings do not follow the
    // order in which channels were added.
    const Case cases[] = {
        {"the root among the objects", {root}, {"quat", "tx"}},
        {"no objects", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassiveAnimationPlayer player;
        // The object list decides what may be bound: with an empty list nothing is, although the
        // same channels are there.
        player.bind(event, c.objects);
        std::vector<std::string> bound;
        for (std::size_t i = 0; i < player.getBindingCount(); ++i) {
            EXPECT_EQ(root, player.getBoundObject(i));
            bound.push_back(player.getBoundProperty(i));
        }
        EXPECT_EQ(c.properties, bound);
        EXPECT_EQ(c.objects.empty() ? nullptr : root, player.getRootObject());
    }
}

TEST_F(MotionBufferTest, AClonedEventRebuildsItsCopyAndBuffer)
{
    AnimationEventData& event = makeEvent(0, 100);
    addChannel(event, "Bob.root.tx", 1.0f);
    event.updateDummyBufferFrames();
    event.setStrength(0.7f);
    std::unique_ptr<ObjectNode> made = event.clone();
    auto* copy = dynamic_cast<AnimationEventData*>(made.get());
    // The cast gives null if the clone has another type, and the checks below need the pointer.
    ASSERT_NE(nullptr, copy);
    EXPECT_FLOAT_EQ(0.7f, copy->getStrength());
    EXPECT_EQ(bob, copy->getCharacter());
    EXPECT_EQ("Bob", copy->getAnimationCharacter().getName());
    // The test never copies the character or fills a buffer itself, so the clone must do both. One
    // second at 30 frames a second is 30 frames, plus the extra recorded one and the live frame 0.
    EXPECT_EQ(32, copy->getMotionBuffer().getNumFrames());
    EXPECT_EQ(copy->getTimeSource(), copy->getAnimation().getTimeSource());
}

} // namespace
