/*
 * Checks how a frame buffer collects values from registered objects, keeps them by frame and hands
 * them back. Registering an object yields an index. Recording through the record iterator calls
 * the object's fill method and stores the result in the next frame, and applying a frame writes
 * the stored values into the objects. Frame 0 is the live frame, which asks the objects themselves
 * instead of reading a stored copy. The tests therefore change an object after recording, so that
 * stored and current values can be told apart. The fixture registers nothing, so a test has to
 * register an object before its values can be recorded.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/expr/values/ValuePtrType.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <string>
#include <vector>

namespace {

using testsupport::translation;

// A live object whose transform the tests move between recordings.
class Body : public HasBufferedTM {
public:
    void fillTM(QX::Matrix4& matrix) override { matrix = live; }
    // Returns the matrix by reference, so applying a frame can write the recorded transform
    // straight into `live`.
    QX::Matrix4& getTMToBuffer() override { return live; }
    const QX::Matrix4& getTMToBufferConst() override { return live; }
    QX::Matrix4 live;
};

// One object stands in for four kinds of value. The overloads differ only in their parameter type,
// and each kind is registered separately with its own numbering, so this object has index 0 in all
// four.
class Gauge : public HasBufferedVector, public HasBufferedBool, public HasBufferedUnsignedInt,
              public HasBufferedValuePtr {
public:
    void fillBufferedValue(QX::Vector3& out) override { out = vector; }
    void applyBufferedValue(const QX::Vector3& value) override { vector = value; }
    void fillBufferedValue(bool& out) override { out = flag; }
    void applyBufferedValue(const bool& value) override { flag = value; }
    void fillBufferedValue(std::uint32_t& out) override { out = count; }
    void applyBufferedValue(const std::uint32_t& value) override { count = value; }
    // The integer travels inside a generic value: it is put in with `setInt` and taken out through
    // the value's own type on the way back.
    void fillBufferedValue(ExprParser::ValuePtr& out) override { out.setInt(handle); }
    void applyBufferedValue(const ExprParser::ValuePtr& value) override { handle = value.getType()->getInt(value); }

    QX::Vector3 vector{0.0f, 0.0f, 0.0f};
    bool flag = false;
    std::uint32_t count = 0;
    int handle = 0;
};

// Keeps ticks apart from moves, so a test can show which of the two an action causes.
class FrameBufferTestRecorder : public FrameBufferTickEventListener, public FrameBufferPlaybackEventListener {
public:
    void onFrameBufferTick(FrameBufferIterator* iterator) override { ticks.push_back(iterator->getFrameNumber()); }
    void onFrameBufferMoved(FrameBufferIterator* iterator) override { moves.push_back(iterator->getFrameNumber()); }
    std::vector<int> ticks;
    std::vector<int> moves;
};

class FrameBufferTest : public ::testing::Test {
protected:
    // Records frames 1..count with the body translated to x = frame number.
    void recordFrames(int count)
    {
        FrameBufferIterator& record = buffer.getRecordIterator();
        for (int i = 1; i <= count; ++i) {
            // Set before the recording, because the fill reads `live` at that moment. The count
            // starts at 1 on each call, so x matches the frame number only when recording starts
            // from the live frame.
            body.live = translation(static_cast<float>(i), 0.0f, 0.0f);
            record.recordNextFrame();
        }
    }

    FrameBuffer buffer;
    Body body;
};

// With no recordings the live frame is both the first and the last, so a step forward is refused.
// A new iterator reports itself as changed although it has not moved.
TEST_F(FrameBufferTest, NewBufferHoldsTheLiveFrameOnly)
{
    EXPECT_EQ(buffer.getNumFrames(), 1);
    FrameBufferIterator it(&buffer);
    EXPECT_TRUE(it.isOnLiveFrame());
    EXPECT_TRUE(it.isAtLastFrame());
    EXPECT_TRUE(it.isChanged());
    EXPECT_EQ(it.getFrameNumber(), 0);
    EXPECT_FALSE(it.goOneStepForwardUnbounded());
}

TEST_F(FrameBufferTest, RecordingAppendsNumberedFramesAndTellsTickListeners)
{
    const int index = buffer.registerTM(&body);
    FrameBufferTestRecorder recorder;
    buffer.getRecordIterator().addTickListener(&recorder);
    recordFrames(3);
    EXPECT_EQ(buffer.getNumFrames(), 4);
    // One tick for each recording, carrying the number of the frame just added. Recording advances
    // the position but does not count as a move.
    EXPECT_EQ(recorder.ticks, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(recorder.moves.empty());

    FrameBufferIterator it(&buffer);
    EXPECT_EQ(it.getFrameNumber(), 3);
    EXPECT_EQ(it.getBufferedTM(index)(3, 0), 3.0f);
    it.goToFrame(2);
    EXPECT_EQ(it.getBufferedTM(index)(3, 0), 2.0f);
    // The live frame reports what the object holds now, not a stored copy.
    body.live = translation(9.0f, 0.0f, 0.0f);
    it.goToStart();
    EXPECT_EQ(it.getBufferedTM(index)(3, 0), 9.0f);
}

TEST_F(FrameBufferTest, RecordingFromTheMiddleOverwritesTheFollowingFrames)
{
    const int index = buffer.registerTM(&body);
    recordFrames(4);
    FrameBufferIterator& record = buffer.getRecordIterator();
    // Recording always goes into the frame after the current one, so this prepares a rewrite of
    // frame 2.
    record.goToFrame(1);
    body.live = translation(20.0f, 0.0f, 0.0f);
    record.recordNextFrame();
    EXPECT_EQ(record.getFrameNumber(), 2);
    // Still the live frame and four recorded ones: a rewrite does not cut off what follows, and
    // frame 3 keeps its x of 3.
    EXPECT_EQ(buffer.getNumFrames(), 5);
    EXPECT_EQ(record.getBufferedTM(index)(3, 0), 20.0f);
    record.goOneStepForwardUnbounded();
    EXPECT_EQ(record.getBufferedTM(index)(3, 0), 3.0f);
}

// An object whose capture is not the transform it keeps, and may write
// nothing at all (as a joint between simulation levels does).
class Capture : public HasBufferedTM {
public:
    void fillTM(QX::Matrix4& matrix) override
    {
        // When nothing is written, the entry keeps whatever the buffer had put there, which makes
        // that content visible to the tests.
        if (writes)
            matrix = captured;
    }
    // Differs from `captured`, so a buffer that stored this matrix instead of the result of the
    // fill would show an x of 7.
    QX::Matrix4& getTMToBuffer() override { return kept; }
    QX::Matrix4 captured;
    QX::Matrix4 kept = translation(7.0f, 0.0f, 0.0f);
    bool writes = true;
};

TEST(FrameBufferCaptureTest, RecordingStoresTheCaptureNotTheKeptTransform)
{
    FrameBuffer buffer;
    Capture object;
    const int index = buffer.registerTM(&object);
    FrameBufferIterator& record = buffer.getRecordIterator();
    for (float x : {1.0f, 2.0f}) {
        object.captured = translation(x, 0.0f, 0.0f);
        record.recordNextFrame();
        EXPECT_EQ(record.getBufferedTM(index)(3, 0), x);
    }
    // A capture that writes nothing leaves a new frame's entry at the
    // identity and a rewritten frame's entry as it was.
    object.writes = false;
    // This adds frame 3, which has no earlier content, so the silent capture leaves the identity.
    record.recordNextFrame();
    EXPECT_EQ(record.getBufferedTM(index), QX::Matrix4::identity());
    // Going back to the live frame makes the next recording rewrite frame 1. It held x = 1 from
    // the loop, and the silent capture leaves that in place.
    record.goToStart();
    record.recordNextFrame();
    EXPECT_EQ(record.getFrameNumber(), 1);
    EXPECT_EQ(record.getBufferedTM(index)(3, 0), 1.0f);
    // Recording reads from the object and never writes to its own transform.
    EXPECT_EQ(object.kept, translation(7.0f, 0.0f, 0.0f));
}

// A vector that may write nothing, as the capture above.
class FrameBufferTestSilentVector : public HasBufferedVector {
public:
    void fillBufferedValue(QX::Vector3& out) override
    {
        if (writes)
            out = value;
    }
    void applyBufferedValue(const QX::Vector3&) override {}
    QX::Vector3 value{0.0f, 0.0f, 0.0f};
    bool writes = true;
};

// Entries that no object writes must start at the identity or at zero. If frame storage passed
// from one buffer to another with its old content, the 9 or the 5, 6, 7 recorded here would appear
// in the silent case.
TEST(FrameBufferCaptureTest, ABufferRecordingAfterOthersWereClearedOrDestroyedHoldsOnlyItsOwnValues)
{
    // Other buffers' frames, full of values, given up by a clear and by
    // going away.
    Capture former;
    FrameBufferTestSilentVector formerVector;
    formerVector.value = QX::Vector3(5.0f, 6.0f, 7.0f);
    former.captured = translation(9.0f, 0.0f, 0.0f);
    FrameBuffer cleared;
    auto destroyed = std::make_unique<FrameBuffer>();
    // The same two objects are registered with both buffers, so each holds six frames of values
    // that are easy to recognise.
    for (FrameBuffer* buffer : {&cleared, destroyed.get()}) {
        buffer->registerTM(&former);
        buffer->registerVector(&formerVector);
        for (int i = 0; i < 6; ++i)
            buffer->getRecordIterator().recordNextFrame();
    }
    // The two ways a buffer gives up its frames: one lives on empty, the other is destroyed.
    cleared.clear();
    destroyed.reset();

    struct Case {
        const char* name;
        bool writes;
        QX::Matrix4 transform;
        QX::Vector3 vector;
    };
    const QX::Matrix4 own = translation(2.0f, 0.0f, 0.0f);
    // The first case expects the object's own values in each frame, the second the defaults, since
    // its object writes nothing.
    for (const Case& c : {Case{"writing", true, own, QX::Vector3(1.0f, 2.0f, 3.0f)},
                          Case{"writing nothing", false, QX::Matrix4::identity(), QX::Vector3(0.0f, 0.0f, 0.0f)}}) {
        SCOPED_TRACE(c.name);
        FrameBuffer buffer;
        Capture object;
        FrameBufferTestSilentVector vector;
        object.captured = own;
        object.writes = c.writes;
        vector.value = QX::Vector3(1.0f, 2.0f, 3.0f);
        vector.writes = c.writes;
        const int transformIndex = buffer.registerTM(&object);
        const int vectorIndex = buffer.registerVector(&vector);
        FrameBufferIterator& record = buffer.getRecordIterator();
        // Eight recordings go past the six frames that each earlier buffer held. Each frame is
        // checked as soon as it is recorded.
        for (int frame = 1; frame <= 8; ++frame) {
            record.recordNextFrame();
            EXPECT_EQ(record.getFrameNumber(), frame);
            EXPECT_EQ(record.getBufferedTM(transformIndex), c.transform);
            EXPECT_EQ(record.getBufferedVector3(vectorIndex), c.vector);
        }
        EXPECT_EQ(buffer.getNumFrames(), 9);
    }
}

TEST_F(FrameBufferTest, UnregisteredObjectsKeepTheirIndexAndAreSkipped)
{
    Body other;
    const int first = buffer.registerTM(&body);
    buffer.unregisterTM(first);
    // Neither 7 nor -1 names a registration, and both calls must leave the buffer usable.
    buffer.unregisterTM(7);
    buffer.unregisterTM(-1);
    EXPECT_EQ(buffer.getBufferedTMObject(first), nullptr);
    // The freed index 0 is not given out again. An old index therefore cannot come to mean a
    // different object until the buffer is cleared.
    EXPECT_EQ(buffer.registerTM(&other), 1);
    recordFrames(1);
    FrameBufferIterator it(&buffer);
    // Frame 1 was recorded after the object left, so nothing filled its entry.
    EXPECT_EQ(it.getBufferedTM(first), QX::Matrix4::identity());
    it.goToStart();
    // The live frame has no object to ask for this index and also answers with the identity, as
    // does an index that was never given out.
    EXPECT_EQ(it.getBufferedTM(first), QX::Matrix4::identity());
    EXPECT_EQ(it.getBufferedTM(42), QX::Matrix4::identity());
}

TEST_F(FrameBufferTest, ApplyingAFrameHandsItsValuesBack)
{
    buffer.registerTM(&body);
    Gauge gauge;
    buffer.registerVector(&gauge);
    buffer.registerBool(&gauge);
    buffer.registerUnsignedInt(&gauge);
    buffer.registerValuePtr(&gauge);
    gauge.vector = QX::Vector3(1.0f, 2.0f, 3.0f);
    gauge.flag = true;
    gauge.count = 77;
    gauge.handle = 5;
    recordFrames(1);
    gauge.vector = QX::Vector3(0.0f, 0.0f, 0.0f);
    gauge.flag = false;
    gauge.count = 0;
    gauge.handle = 0;
    // The default matrix becomes the transform held before the frame is applied, and so it is what
    // the live frame must bring back later.
    body.live = QX::Matrix4();

    FrameBufferIterator it(&buffer);
    EXPECT_EQ(it.getBufferedVector3(0), QX::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(it.getBufferedBool(0));
    EXPECT_EQ(it.getBufferedUnsignedInt(0), 77u);
    EXPECT_EQ(it.getBufferedValuePtr(0).getType()->getInt(it.getBufferedValuePtr(0)), 5);
    FrameBufferTestRecorder recorder;
    it.addTickListener(&recorder);
    // Writes the values of frame 1 into all the registered objects and tells the tick listeners,
    // with the number of the applied frame.
    it.applyFrame();
    EXPECT_EQ(recorder.ticks, std::vector<int>{1});
    EXPECT_EQ(body.live(3, 0), 1.0f);
    EXPECT_EQ(gauge.vector, QX::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(gauge.flag);
    EXPECT_EQ(gauge.count, 77u);
    EXPECT_EQ(gauge.handle, 5);

    // The live frame hands back the transforms held before the first frame
    // was handed to the objects, and nothing else.
    gauge.flag = false;
    it.goToStart();
    it.applyFrame();
    EXPECT_EQ(body.live, QX::Matrix4());
    // Still false, although the frame applied earlier had set it to true: applying the live frame
    // restores transforms and leaves the other kinds of value alone.
    EXPECT_FALSE(gauge.flag);
    EXPECT_FALSE(it.getBufferedBool(0)) << "the live frame asks the object";
}

// Showing recorded frames writes them into the objects' own transforms;
// what those held before, the live frame, is kept until it is put back.
TEST_F(FrameBufferTest, TheTransformsAFrameReplacesAreKeptUntilTheLiveFrameIsPutBack)
{
    ASSERT_EQ(0, buffer.registerTM(&body));
    recordFrames(3);
    const QX::Matrix4 scene = translation(0.0f, 7.0f, 0.0f);
    // Differs from every recorded transform, so a result can be traced to either the scene or a
    // frame.
    body.live = scene;
    EXPECT_EQ(nullptr, buffer.getKeptLiveTM(0)) << "nothing is kept before a frame is shown";
    EXPECT_FALSE(buffer.restoreLiveTMs());

    FrameBufferIterator shown(&buffer);
    shown.goToFrame(3);
    // The first frame shown saves the scene transform before it overwrites the body.
    buffer.applyFrame(shown);
    shown.goToFrame(1);
    // By now the body holds the transform of frame 3. Saving again here would lose the scene for
    // good, so only the first application may save.
    buffer.applyFrame(shown);
    EXPECT_EQ(translation(1.0f, 0.0f, 0.0f), body.live);
    ASSERT_NE(nullptr, buffer.getKeptLiveTM(0));
    EXPECT_EQ(scene, *buffer.getKeptLiveTM(0)) << "a second frame shown replaced the kept transform";
    // One that comes while a frame is shown has never been given one.
    Body newcomer;
    newcomer.live = translation(0.0f, 0.0f, 5.0f);
    // Registering while a frame is shown saves the newcomer's current transform at once, so a
    // later restore has something correct to write.
    const int index = buffer.registerTM(&newcomer);
    ASSERT_NE(nullptr, buffer.getKeptLiveTM(index));
    EXPECT_EQ(newcomer.live, *buffer.getKeptLiveTM(index));
    EXPECT_EQ(nullptr, buffer.getKeptLiveTM(index + 1));

    // Returns true only when something was kept, and drops the kept transforms after writing them
    // back.
    EXPECT_TRUE(buffer.restoreLiveTMs());
    EXPECT_EQ(scene, body.live);
    EXPECT_EQ(translation(0.0f, 0.0f, 5.0f), newcomer.live);
    EXPECT_EQ(nullptr, buffer.getKeptLiveTM(0));
    EXPECT_FALSE(buffer.restoreLiveTMs()) << "the kept transforms are put back once";

    // A transform written into the kept one is what comes back; the objects
    // that left are not written.
    buffer.applyFrame(shown);
    const QX::Matrix4 rebased = translation(2.0f, 2.0f, 2.0f);
    *buffer.getKeptLiveTM(0) = rebased;
    // The newcomer leaves while its transform is still kept. Its matrix is then reset, so a write
    // from the buffer would show up as z = 5.
    buffer.unregisterTM(index);
    newcomer.live = QX::Matrix4();
    FrameBufferIterator live(&buffer);
    live.goToStart();
    // Applying the live frame puts the kept transforms back, just as `restoreLiveTMs` does.
    buffer.applyFrame(live);
    EXPECT_EQ(rebased, body.live);
    EXPECT_EQ(QX::Matrix4(), newcomer.live);

    // A cleared buffer keeps nothing.
    buffer.applyFrame(shown);
    // Clearing drops the kept transforms without writing them, so the body stays as frame 1 left
    // it, with x = 1.
    buffer.clear();
    EXPECT_EQ(nullptr, buffer.getKeptLiveTM(0));
    EXPECT_FALSE(buffer.restoreLiveTMs());
    EXPECT_EQ(translation(1.0f, 0.0f, 0.0f), body.live);
}

TEST_F(FrameBufferTest, ConstructionCopyAndAssignment)
{
    recordFrames(4);
    FrameBufferIterator at3(&buffer);
    at3.goToFrame(3);
    // The second argument supplies the starting position, here frame 3.
    FrameBufferIterator started(&buffer, &at3);
    EXPECT_EQ(started.getFrameNumber(), 3);
    EXPECT_TRUE(started.isChanged());

    FrameBufferTestRecorder recorder;
    FrameBufferIterator target(&buffer);
    target.goToStart();
    target.addPlaybackListener(&recorder);
    target.setChanged(false);
    // Assignment takes over the position and sets the changed flag, but the target keeps its own
    // listeners and does not call them. The jump to frame 1 below shows that they are still
    // attached.
    target = at3;
    EXPECT_EQ(target.getFrameNumber(), 3);
    EXPECT_TRUE(target.isChanged());
    EXPECT_TRUE(recorder.moves.empty());
    target.goToFrame(1);
    EXPECT_EQ(recorder.moves, std::vector<int>{1});

    FrameBufferIterator copy(target);
    copy.goToFrame(2);
    EXPECT_EQ(recorder.moves, std::vector<int>{1}) << "a copy starts without listeners";

    target.resetToStart();
    EXPECT_TRUE(target.isOnLiveFrame());
    target.goToFrame(2);
    EXPECT_EQ(recorder.moves, std::vector<int>{1}) << "resetToStart drops the listeners";
}

TEST_F(FrameBufferTest, FrameRateFallsBackToOne)
{
    FrameBufferIterator it(&buffer);
    // A rate of zero or less is replaced by 1, so the period, which is one divided by the rate,
    // stays finite and positive.
    for (float bad : {0.0f, -5.0f}) {
        it.setFrameRate(bad);
        EXPECT_EQ(it.getFrameRate(), 1.0f);
    }
    it.setFrameRate(25.0f);
    // The rate was set through the iterator but is held by the buffer, so it applies to other
    // iterators as well.
    EXPECT_EQ(buffer.getFrameRate(), 25.0f);
    EXPECT_FLOAT_EQ(it.getFramePeriod(), 0.04f);
}

TEST_F(FrameBufferTest, ClearStartsAgainFromTheLiveFrame)
{
    buffer.registerTM(&body);
    recordFrames(3);
    // Range and looping are moved off their defaults so that the checks at the end can show the
    // clear resetting them.
    buffer.setPlaybackRange(2, 3);
    buffer.setLoopingEnabled(false);
    FrameBufferTestRecorder recorder;
    buffer.getRecordIterator().addTickListener(&recorder);
    buffer.getVisibleIterator().addPlaybackListener(&recorder);
    // Heard before the clear, and the source of the single 2 expected in `moves`.
    buffer.getVisibleIterator().goToFrame(2);
    buffer.clear();
    EXPECT_EQ(buffer.getNumFrames(), 1);
    EXPECT_EQ(buffer.getBufferedTMObject(0), nullptr);
    EXPECT_TRUE(buffer.getRecordIterator().isOnLiveFrame());
    EXPECT_TRUE(buffer.getVisibleIterator().isOnLiveFrame());
    // Gives the buffer a frame again. This recording and the jump after it would reach the
    // recorder if its listeners had survived.
    recordFrames(1);
    buffer.getVisibleIterator().goToFrame(1);
    EXPECT_TRUE(recorder.ticks.empty()) << "clear drops the iterators' listeners";
    EXPECT_EQ(recorder.moves, std::vector<int>{2});
    EXPECT_TRUE(buffer.isLoopingEnabled());
    EXPECT_EQ(buffer.getPlaybackStart(), 1);
    EXPECT_EQ(buffer.getPlaybackEnd(), 1);
}

TEST_F(FrameBufferTest, ANewcomerTakesOverTheUnsignedValuesRecordedForTheObjectItReplaces)
{
    buffer.registerTM(&body);
    Gauge old;
    const int replaced = buffer.registerUnsignedInt(&old);
    // Records by hand so that each frame has its own count: 10, 20 and 30 for frames 1 to 3.
    for (int i = 1; i <= 3; ++i) {
        old.count = static_cast<std::uint32_t>(10 * i);
        body.live = translation(static_cast<float>(i), 0.0f, 0.0f);
        buffer.getRecordIterator().recordNextFrame();
    }
    // Ends the registration but leaves the recorded entries under the old index, where the copy
    // below finds them.
    buffer.unregisterUnsignedInt(replaced);
    // Registered away from the live frame, the newcomer's own value fills
    // every frame; the copy puts the recorded ones in their place.
    Gauge newcomer;
    newcomer.count = 99;
    const int taking = buffer.registerUnsignedInt(&newcomer);
    // The copy needs two separate indices, since copying an entry onto itself would prove nothing.
    ASSERT_NE(replaced, taking);
    buffer.copyUnsignedIntEntries(replaced, taking);
    FrameBufferIterator it(&buffer);
    for (int frame = 1; frame <= 3; ++frame) {
        it.goToFrame(frame);
        EXPECT_EQ(static_cast<std::uint32_t>(10 * frame), it.getBufferedUnsignedInt(taking)) << frame;
        // Shows that the copied values also reach the newcomer, not only a reader of the buffer.
        it.applyFrame();
        EXPECT_EQ(static_cast<std::uint32_t>(10 * frame), newcomer.count) << frame;
    }
    // Indices that name no entry change nothing.
    buffer.copyUnsignedIntEntries(-1, taking);
    buffer.copyUnsignedIntEntries(taking, -1);
    it.goToFrame(2);
    EXPECT_EQ(20u, it.getBufferedUnsignedInt(taking));
}

} // namespace

namespace {

// Counts how often a buffer told it to forget its slot.
class SlotHolder : public HasBufferedTM {
public:
    // The pointer is kept only for comparison and is not followed, because the buffer may be in
    // the middle of its destruction when it calls.
    void forgetFrameBuffer(FrameBuffer* buffer) override { forgotten.push_back(buffer); }
    std::vector<FrameBuffer*> forgotten;
};

} // namespace

// The second argument of `registerTM` asks for the notice; without it an object is not told.
// Leaving before the clear also ends the claim to a notice.
TEST(FrameBufferReleaseTest, ClearingOrDestroyingTellsOnlyTheTransformsThatAsked)
{
    SlotHolder asked, silent, left;
    auto buffer = std::make_unique<FrameBuffer>();
    // Taken while the buffer exists, since the owning pointer is empty after the reset.
    FrameBuffer* address = buffer.get();
    buffer->registerTM(&asked, true);
    buffer->registerTM(&silent);
    buffer->unregisterTM(buffer->registerTM(&left, true));
    buffer->clear();
    EXPECT_EQ(asked.forgotten, (std::vector<FrameBuffer*>{address}));
    EXPECT_TRUE(silent.forgotten.empty());
    EXPECT_TRUE(left.forgotten.empty());

    // Told once: the clear ended the registration.
    buffer->registerTM(&silent, true);
    // Only `silent` is registered now, this time with the request, so destruction tells it alone
    // and `asked` stays at one notice.
    buffer.reset();
    EXPECT_EQ(asked.forgotten.size(), 1u);
    EXPECT_EQ(silent.forgotten, (std::vector<FrameBuffer*>{address}));
}

namespace {

// Holds a single real value that is both recorded and written back, so a test can see either
// direction in one field.
class Dial : public HasBufferedPReal {
public:
    void fillBufferedValue(float& out) override { out = value; }
    void applyBufferedValue(const float& stored) override { value = stored; }
    float value = 0.0f;
};

TEST_F(FrameBufferTest, RealsAreRecordedReadAndHandedBack)
{
    Dial first;
    Dial second;
    first.value = 0.5f;
    EXPECT_EQ(0, buffer.registerPReal(&first));
    EXPECT_EQ(1, buffer.registerPReal(&second));
    EXPECT_EQ(&second, buffer.getBufferedPRealObject(1));
    recordFrames(1);
    first.value = 0.25f;
    second.value = 2.0f;
    recordFrames(1);
    // Unregistering removes the object but not its history: frame 2 still answers 2 for index 1.
    buffer.unregisterPReal(1);
    EXPECT_EQ(nullptr, buffer.getBufferedPRealObject(1));
    first.value = 9.0f;

    struct Case {
        int frame;
        float first;
        float second;
    };
    FrameBufferIterator it(&buffer);
    // The last row reads the live frame: the first dial gives its current 9, while the second
    // index gives 0 even though that dial still holds 2.
    for (const Case c : {Case{1, 0.5f, 0.0f}, Case{2, 0.25f, 2.0f}, Case{0, 9.0f, 0.0f}}) {
        SCOPED_TRACE(c.frame);
        it.goToFrame(c.frame);
        EXPECT_FLOAT_EQ(c.first, it.getBufferedReal(0));
        EXPECT_FLOAT_EQ(c.second, it.getBufferedReal(1)); // the live frame asks no unregistered object
    }
    // An index that was never given out reads as zero.
    EXPECT_FLOAT_EQ(0.0f, it.getBufferedReal(5));
    it.goToFrame(1);
    it.applyFrame();
    EXPECT_FLOAT_EQ(0.5f, first.value);
    // Frame 1 holds 0 for the second dial, so a value still at 2 shows that nothing was written to
    // it.
    EXPECT_FLOAT_EQ(2.0f, second.value) << "an unregistered object is skipped";
    buffer.clear();
    EXPECT_EQ(nullptr, buffer.getBufferedPRealObject(0));
}

} // namespace
