// Recording, reading and registering with objects of all six kinds.

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrType.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::translation;

// The values of all six kinds, made from one number so a frame's contents
// can be told apart at a glance.
struct Values {
    // For n = 7: x translation 7, vector (7, 14, 21), real 3.5, flag true, count 21 and number 70.
    // Values(0) matches the kinds' defaults except for its number, which is a real 0 and not the
    // empty value.
    explicit Values(int n = 0)
        : tm(translation(static_cast<float>(n), 0.0f, 0.0f)),
          vector(static_cast<float>(n), 2.0f * n, 3.0f * n),
          real(0.5f * n),
          flag(n % 2 == 1),
          count(static_cast<std::uint32_t>(n) * 3u),
          number(n * 10)
    {
    }

    QX::Matrix4 tm;
    QX::Vector3 vector;
    float real;
    bool flag;
    std::uint32_t count;
    int number;
};

// One object of every kind. Its capture (what fillTM hands over) and its own
// stored transform are kept apart, so the tests see which one the buffer
// touches.
class Probe : public HasBufferedTM, public HasBufferedVector, public HasBufferedPReal,
              public HasBufferedUnsignedInt, public HasBufferedBool, public HasBufferedValuePtr {
public:
    // Only live takes the number; own keeps its starting transform until a test or the buffer
    // writes it.
    explicit Probe(int n = 0) : live(n) {}

    void fillTM(QX::Matrix4& matrix) override { handOver(matrix, live.tm); }
    // The buffer gets a reference to own, so storing on the live frame changes the probe directly,
    // without a call that would be counted in asked.
    QX::Matrix4& getTMToBuffer() override { return own; }
    const QX::Matrix4& getTMToBufferConst() override { return own; }
    void fillBufferedValue(QX::Vector3& out) override { handOver(out, live.vector); }
    void applyBufferedValue(const QX::Vector3& value) override { live.vector = value; }
    void fillBufferedValue(float& out) override { handOver(out, live.real); }
    void applyBufferedValue(const float& value) override { live.real = value; }
    void fillBufferedValue(std::uint32_t& out) override { handOver(out, live.count); }
    void applyBufferedValue(const std::uint32_t& value) override { live.count = value; }
    void fillBufferedValue(bool& out) override { handOver(out, live.flag); }
    void applyBufferedValue(const bool& value) override { live.flag = value; }
    void fillBufferedValue(ExprParser::ValuePtr& out) override
    {
        // Counted here because the value is set through setInt and not assigned as handOver does.
        ++asked;
        out.setInt(live.number);
    }
    void applyBufferedValue(const ExprParser::ValuePtr& value) override
    {
        live.number = value.getType()->getInt(value);
    }

    Values live;
    // Values made from a number have y and z translations of 0, so this start cannot be mistaken
    // for one of them.
    QX::Matrix4 own = translation(-1.0f, -1.0f, -1.0f);
    // One total over the six kinds: a single capture of the whole probe adds 6.
    int asked = 0;

private:
    // Every kind's capture: counted, so the tests see when the buffer asks.
    template <typename Value>
    void handOver(Value& out, const Value& current)
    {
        ++asked;
        out = current;
    }
};

// The six indices an object got, one per kind.
struct Slots {
    // The fields are all plain ints, so the compiler cannot catch an index used for the wrong
    // kind; registerAll and the braces in the tests rely on this order.
    int tm;
    int vector;
    int real;
    int count;
    int flag;
    int value;
};

// Registrations through the buffer or through an iterator, which forwards
// them.
template <typename Registrar>
Slots registerAll(Registrar& registrar, Probe& probe)
{
    // The braces run from left to right and fill Slots in field order. Swapping two lines would
    // still compile and would mix up the kinds.
    return {registrar.registerTM(&probe),          registrar.registerVector(&probe),
            registrar.registerPReal(&probe),       registrar.registerUnsignedInt(&probe),
            registrar.registerBool(&probe),        registrar.registerValuePtr(&probe)};
}

// Takes indices, not objects, so a test can also pass numbers that were never handed out.
template <typename Registrar>
void unregisterAll(Registrar& registrar, const Slots& slots)
{
    registrar.unregisterTM(slots.tm);
    registrar.unregisterVector(slots.vector);
    registrar.unregisterPReal(slots.real);
    registrar.unregisterUnsignedInt(slots.count);
    registrar.unregisterBool(slots.flag);
    registrar.unregisterValuePtr(slots.value);
}

// The objects each kind's registry holds at the slots, null where it holds
// none; compared with asEveryKind.
std::vector<const void*> objectsAt(const FrameBuffer& buffer, const Slots& slots)
{
    // The getters return pointers to different base classes; turning them into void pointers lets
    // one vector comparison cover the six kinds.
    return {buffer.getBufferedTMObject(slots.tm),          buffer.getBufferedVectorObject(slots.vector),
            buffer.getBufferedPRealObject(slots.real),     buffer.getBufferedUnsignedIntObject(slots.count),
            buffer.getBufferedBoolObject(slots.flag),      buffer.getBufferedValuePtrObject(slots.value)};
}

// The probe (or null) as the object of each kind, in objectsAt's order.
std::vector<const void*> asEveryKind(const Probe* probe)
{
    // With several bases, the base parts of one probe lie at different addresses, so it must be
    // cast to the base before it becomes a void pointer. A null probe stays null through these
    // casts.
    return {static_cast<const HasBufferedTM*>(probe),          static_cast<const HasBufferedVector*>(probe),
            static_cast<const HasBufferedPReal*>(probe),       static_cast<const HasBufferedUnsignedInt*>(probe),
            static_cast<const HasBufferedBool*>(probe),        static_cast<const HasBufferedValuePtr*>(probe)};
}

int valueNumber(const ExprParser::ValuePtr& value)
{
    // The numbers in Values are multiples of ten, so -999 can only stand for the empty value here.
    return ExprParser::isNullValue(value) ? -999 : value.getType()->getInt(value);
}

// What the iterator reads at the slots, in one comparable record.
std::string readAll(const FrameBufferIterator& it, const Slots& slots)
{
    // The text must match describe piece by piece, since the tests compare the two strings. Of the
    // transform only the x translation, element (3, 0), goes in, which is the part Values varies.
    const QX::Vector3 v = it.getBufferedVector3(slots.vector);
    return "tm.x=" + std::to_string(it.getBufferedTM(slots.tm)(3, 0)) + " v=" + std::to_string(v[0]) + "," +
           std::to_string(v[1]) + "," + std::to_string(v[2]) + " real=" +
           std::to_string(it.getBufferedReal(slots.real)) + " flag=" + std::to_string(it.getBufferedBool(slots.flag)) +
           " count=" + std::to_string(it.getBufferedUnsignedInt(slots.count)) +
           " value=" + std::to_string(valueNumber(it.getBufferedValuePtr(slots.value)));
}

std::string describe(const Values& v)
{
    // Same labels, order and to_string conversions as readAll; a change to one has to be made in
    // the other. The flag prints as 0 or 1.
    return "tm.x=" + std::to_string(v.tm(3, 0)) + " v=" + std::to_string(v.vector[0]) + "," +
           std::to_string(v.vector[1]) + "," + std::to_string(v.vector[2]) + " real=" + std::to_string(v.real) +
           " flag=" + std::to_string(v.flag) + " count=" + std::to_string(v.count) +
           " value=" + std::to_string(v.number);
}

// The kinds' defaults: identity, zero vector, 0.0, false, 0 and the empty
// value.
std::string defaults()
{
    // The floats go through to_string so that they print with the same six decimals as in readAll.
    // The value is the -999 that valueNumber gives for an empty one.
    return "tm.x=" + std::to_string(0.0f) + " v=" + std::to_string(0.0f) + "," + std::to_string(0.0f) + "," +
           std::to_string(0.0f) + " real=" + std::to_string(0.0f) + " flag=0 count=0 value=-999";
}

// Notes the iterator's frame number at the moment of the call, so the lists show both how often
// and where the listeners were told.
class Ticks : public FrameBufferTickEventListener, public FrameBufferPlaybackEventListener {
public:
    void onFrameBufferTick(FrameBufferIterator* iterator) override { ticks.push_back(iterator->getFrameNumber()); }
    void onFrameBufferMoved(FrameBufferIterator* iterator) override { moves.push_back(iterator->getFrameNumber()); }
    std::vector<int> ticks;
    std::vector<int> moves;
};

class FrameBufferKindsTest : public ::testing::Test {
protected:
    // Records frames from..to with the probes holding the frame's number
    // (the second probe a hundred more).
    void record(int from, int to)
    {
        // The numbers are contents, not positions: recording goes on from wherever the record
        // iterator stands. From frame 4, record(9, 9) would store the contents of 9 as frame 5.
        for (int n = from; n <= to; ++n) {
            first.live = Values(n);
            second.live = Values(n + 100);
            buffer.getRecordIterator().recordNextFrame();
        }
    }

    // Declared before the probes and so destroyed after them; the probes are gone by then though
    // the buffer may still list them.
    FrameBuffer buffer;
    Probe first;
    Probe second;
};

TEST_F(FrameBufferKindsTest, RecordingFromTheStartKeepsEveryKindPerFrame)
{
    const Slots a = registerAll(buffer, first);
    // The second probe gets its own index in each kind; its contents are 101 to 104, so reading
    // the wrong slot shows at once.
    const Slots b = registerAll(buffer, second);
    Ticks ticks;
    buffer.getRecordIterator().addTickListener(&ticks);
    record(1, 4);
    // Four recorded frames and the live one.
    EXPECT_EQ(buffer.getNumFrames(), 5);
    // The first tick reports 1, not 0: the listener is told once the iterator stands on the new
    // frame.
    EXPECT_EQ(ticks.ticks, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(buffer.getRecordIterator().getFrameNumber(), 4);

    FrameBufferIterator it(&buffer);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        it.goToFrame(n);
        EXPECT_EQ(readAll(it, a), describe(Values(n)));
        EXPECT_EQ(readAll(it, b), describe(Values(n + 100)));
    }
}

TEST_F(FrameBufferKindsTest, TheLiveFrameAsksTheObjectsAndRecordedFramesKeepWhatWasStored)
{
    const Slots a = registerAll(buffer, first);
    record(1, 5);
    // Live values and own transform get different numbers, 42 and 43, so the record shows which of
    // the two the live frame reads.
    first.live = Values(42);
    first.own = translation(43.0f, 0.0f, 0.0f);
    FrameBufferIterator it(&buffer);
    it.goToStart();
    ASSERT_TRUE(it.isOnLiveFrame());
    Values live(42);
    live.tm = first.own; // the live transform is the object's own
    EXPECT_EQ(readAll(it, a), describe(live));
    it.goToFrame(5);
    EXPECT_FALSE(it.isOnLiveFrame());
    // Changing the object after recording leaves the stored frame alone: frame 5 still gives 5,
    // not 42.
    EXPECT_EQ(readAll(it, a), describe(Values(5)));
}

TEST_F(FrameBufferKindsTest, RecordingFromTheMiddleOverwritesFrameByFrameAndKeepsTheRest)
{
    const Slots a = registerAll(buffer, first);
    record(1, 6);
    // Recording stores after the position, so frame 2 itself is kept and frame 3 is the first to
    // be overwritten.
    buffer.getRecordIterator().goToFrame(2);
    record(30, 31); // written as frames 3 and 4
    EXPECT_EQ(buffer.getRecordIterator().getFrameNumber(), 4);
    // Overwriting adds no frames: 0 to 6 are still there.
    EXPECT_EQ(buffer.getNumFrames(), 7);
    // Indexed by frame number; the first element only fills the place of the live frame, which the
    // loop skips.
    const int expected[] = {0, 1, 2, 30, 31, 5, 6};
    FrameBufferIterator it(&buffer);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        it.goToFrame(n);
        EXPECT_EQ(it.getFrameNumber(), n);
        EXPECT_EQ(readAll(it, a), describe(Values(expected[n])));
    }
}

TEST_F(FrameBufferKindsTest, RegisteringOnTheLiveFrameTouchesNoTable)
{
    registerAll(buffer, first);
    record(1, 3);
    // The position decides what registering does: on the live frame no value is captured, while on
    // a recorded frame, as in the next test, the tables are filled.
    buffer.getRecordIterator().goToStart();
    const Slots b = registerAll(buffer, second);
    EXPECT_EQ(second.asked, 0);
    // The index is still handed out, one after the first probe's 0, although no table has grown to
    // hold it.
    EXPECT_EQ(b.tm, 1);
    EXPECT_EQ(b.value, 1);
    for (const FrameBufferFrame& frame : buffer.getFrames()) {
        SCOPED_TRACE(frame.frameNumber);
        const std::size_t one = frame.frameNumber == 0 ? 0u : 1u; // frame 0 was never written
        EXPECT_EQ(frame.transforms.size(), one);
        EXPECT_EQ(frame.vectors.size(), one);
        EXPECT_EQ(frame.reals.size(), one);
        EXPECT_EQ(frame.flags.size(), one);
        EXPECT_EQ(frame.unsignedInts.size(), one);
        EXPECT_EQ(frame.valuePtrs.size(), one);
    }
    // Entries beyond a table read as the kind's defaults.
    FrameBufferIterator it(&buffer);
    it.goToFrame(2);
    // Index 1 lies past tables of one entry, so the reads fall back to the defaults instead of
    // reaching outside.
    EXPECT_EQ(readAll(it, b), defaults());
}

TEST_F(FrameBufferKindsTest, RegisteringAfterFramesExistGivesEveryFrameTheCurrentValue)
{
    registerAll(buffer, first);
    record(1, 10);
    second.live = Values(7);
    // The record iterator stands on frame 10, not on the live frame, so this registration fills
    // the tables of the frames that already exist.
    const Slots b = registerAll(buffer, second);
    // One capture per kind is copied to all the frames; asking per frame would give a multiple of
    // 6.
    EXPECT_EQ(second.asked, 6) << "asked once per kind";
    FrameBufferIterator it(&buffer);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        it.goToFrame(n);
        EXPECT_EQ(readAll(it, b), describe(Values(7)));
    }
    // Frame 0's tables too, although reading frame 0 asks the object.
    const FrameBufferFrame& live = buffer.getFrames().front();
    // Frame 0's table was empty before. Filling slot 1 grows it to two entries, and slot 0 comes
    // in as the identity.
    ASSERT_EQ(live.transforms.size(), 2u);
    EXPECT_EQ(live.transforms[1].matrix, Values(7).tm);
    EXPECT_EQ(live.vectors[1], Values(7).vector);
    EXPECT_FLOAT_EQ(live.reals[1], Values(7).real);
    EXPECT_EQ(live.flags[1], 1u);
    // 7 * 3 = 21 here, and 7 * 10 = 70 for the value below.
    EXPECT_EQ(live.unsignedInts[1], 21u);
    EXPECT_EQ(valueNumber(live.valuePtrs[1]), 70);
    // The earlier object's entries are left alone.
    EXPECT_EQ(live.transforms[0].matrix, QX::Matrix4::identity());
}

TEST_F(FrameBufferKindsTest, UnregisteredEntriesStayEmptyAndIndicesAreNeverReused)
{
    const Slots a = registerAll(buffer, first);
    const Slots b = registerAll(buffer, second);
    record(1, 1);
    unregisterAll(buffer, a);
    // The registries hold indices 0 and 1, so 2 is the first one past the end. Unregistering
    // outside them must do nothing.
    for (int outside : {-1, 2, 99})
        unregisterAll(buffer, Slots{outside, outside, outside, outside, outside, outside});
    EXPECT_EQ(objectsAt(buffer, a), asEveryKind(nullptr));
    // The neighbour at index 1 keeps its place, so indices already handed out stay valid.
    EXPECT_EQ(buffer.getBufferedValuePtrObject(b.value), &second);

    // Skipped when frames are stored: a new frame keeps the defaults, a
    // rewritten one what it held.
    first.asked = 0;
    // The cursor is on frame 1, so this appends frame 2; the second probe stores 102 there.
    record(2, 2);
    EXPECT_EQ(first.asked, 0);
    FrameBufferIterator it(&buffer);
    it.goToFrame(2);
    // Slot 0 exists in the new frame, because the second probe's slot lies behind it, but nobody
    // filled it.
    EXPECT_EQ(readAll(it, a), defaults());
    EXPECT_EQ(readAll(it, b), describe(Values(102)));
    buffer.getRecordIterator().goToStart();
    // Rewrites frame 1 with the contents of 50. The unregistered slot is passed over and still
    // holds the 1 stored before.
    record(50, 50);
    it.goToFrame(1);
    EXPECT_EQ(readAll(it, a), describe(Values(1)));

    Probe third;
    const Slots c = registerAll(buffer, third);
    // Slot 0 is free but not handed out again: old frames still hold the first probe's values
    // there, and a new object would read them as its own.
    EXPECT_EQ(c.tm, 2);
    EXPECT_EQ(c.vector, 2);
    EXPECT_EQ(c.real, 2);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.flag, 2);
    EXPECT_EQ(c.value, 2);
}

TEST_F(FrameBufferKindsTest, TheIteratorForwardsRegistrations)
{
    // The local name hides the fixture's record method, which is why it is called through this
    // below.
    FrameBufferIterator& record = buffer.getRecordIterator();
    const Slots a = registerAll(record, first);
    EXPECT_EQ(objectsAt(buffer, a), asEveryKind(&first));
    EXPECT_EQ(record.getFirstRecordedTM(a.tm), nullptr) << "no frame 1 yet";
    this->record(1, 2);
    ASSERT_NE(record.getFirstRecordedTM(a.tm), nullptr);
    EXPECT_EQ(*record.getFirstRecordedTM(a.tm), Values(1).tm);
    // The same address, not just an equal value: the iterator hands on the buffer's own entry.
    EXPECT_EQ(record.getFirstRecordedTM(a.tm), buffer.getFirstRecordedTM(a.tm));
    EXPECT_EQ(buffer.getFirstRecordedTM(-1), nullptr);
    // Only index 0 is registered, so 1 is out of range just as -1 is.
    EXPECT_EQ(buffer.getFirstRecordedTM(1), nullptr);

    unregisterAll(record, a);
    EXPECT_EQ(objectsAt(buffer, a), asEveryKind(nullptr));
}

TEST_F(FrameBufferKindsTest, FirstRecordedTransformOfAnObjectRegisteredOnTheLiveFrameIsTheDefault)
{
    // Nothing is registered yet, so these frames are stored with empty tables. The probe's live
    // transform ends at x = 2, which tells it apart from the identity expected below.
    record(1, 2);
    buffer.getRecordIterator().goToStart();
    const int index = buffer.registerTM(&first);
    QX::Matrix4* entry = buffer.getFirstRecordedTM(index);
    // The slot was never recorded, yet an entry comes back: the lookup must supply one for a
    // registered index as soon as frame 1 exists.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(*entry, QX::Matrix4::identity());
}

TEST_F(FrameBufferKindsTest, RerecordingStoresOnlyTheTransformsAgainAndTellsTickListeners)
{
    const Slots a = registerAll(buffer, first);
    record(1, 3);
    FrameBufferIterator& record = buffer.getRecordIterator();
    record.goToFrame(2);
    Ticks ticks;
    record.addTickListener(&ticks);
    // Moving to frame 2 set the flag; it is cleared here so that the check below sees only what
    // rerecording does.
    record.setChanged(false);
    first.live = Values(77);
    record.rerecordTransforms();
    EXPECT_TRUE(record.isChanged());
    // One tick, for the frame the iterator stays on; rerecording does not move it.
    EXPECT_EQ(ticks.ticks, std::vector<int>{2});
    EXPECT_EQ(record.getFrameNumber(), 2);
    // Frame 2 as first recorded, with only the transform taken from 77: the vector stays (2, 4, 6)
    // and the count 6.
    Values expected(2);
    expected.tm = Values(77).tm;
    EXPECT_EQ(readAll(record, a), describe(expected));
    record.goToFrame(3);
    EXPECT_EQ(readAll(record, a), describe(Values(3)));
}

TEST_F(FrameBufferKindsTest, StoringOnTheLiveFrameHandsTransformsToTheObjectsOwn)
{
    registerAll(buffer, first);
    record(1, 1);
    FrameBufferIterator& record = buffer.getRecordIterator();
    record.goToStart();
    first.live = Values(9);
    // Copies of the frames, so that later changes in the buffer's list show up against them.
    const std::vector<FrameBufferFrame> before(buffer.getFrames().begin(), buffer.getFrames().end());
    record.rerecordTransforms();
    // On frame 0 the transform the buffer writes to is the object's own, so the capture of 9 lands
    // there and not in a table.
    EXPECT_EQ(first.own, Values(9).tm);
    // Put back to the identity so that the next check proves storeFrame wrote it, and not the call
    // before.
    first.own = QX::Matrix4();
    first.live = Values(11);
    buffer.storeFrame(record);
    EXPECT_EQ(first.own, Values(11).tm);
    // No transform table changed; the other kinds are stored into frame 0's
    // tables as into any frame's (reading frame 0 asks the objects anyway).
    auto frame = buffer.getFrames().begin();
    for (const FrameBufferFrame& kept : before) {
        SCOPED_TRACE(kept.frameNumber);
        // Stops the test when the sizes differ, because the loop below would otherwise index past
        // the shorter table.
        ASSERT_EQ(frame->transforms.size(), kept.transforms.size());
        for (std::size_t i = 0; i < kept.transforms.size(); ++i)
            EXPECT_EQ(frame->transforms[i].matrix, kept.transforms[i].matrix);
        // Frame 0 is left out because storeFrame has just put the other kinds into its tables; it
        // is checked after the loop.
        if (kept.frameNumber != 0) {
            EXPECT_EQ(frame->vectors, kept.vectors);
            EXPECT_EQ(frame->reals, kept.reals);
            EXPECT_EQ(frame->flags, kept.flags);
            EXPECT_EQ(frame->unsignedInts, kept.unsignedInts);
        }
        ++frame;
    }
    const FrameBufferFrame& live = buffer.getFrames().front();
    // Frame 0 was never written before, so this one entry comes from storeFrame: the vector (11,
    // 22, 33) and the count 33.
    ASSERT_EQ(live.vectors.size(), 1u);
    EXPECT_EQ(live.vectors[0], Values(11).vector);
    EXPECT_EQ(live.unsignedInts[0], Values(11).count);
}

TEST_F(FrameBufferKindsTest, TruncationsCutBackAndBringTheVisibleIteratorAlong)
{
    const Slots a = registerAll(buffer, first);
    record(1, 6);
    // The visible iterator is put on a frame that is about to be cut, so it would point at a
    // removed list element if it were not moved.
    buffer.getVisibleIterator().goToFrame(6);
    buffer.getRecordIterator().goToFrame(3);
    buffer.truncateToCursor();
    // The cursor's frame is kept: frames 0 to 3 remain.
    EXPECT_EQ(buffer.getNumFrames(), 4);
    EXPECT_EQ(buffer.getFrames().size(), 4u);
    EXPECT_EQ(buffer.getVisibleIterator().getFrameNumber(), 3);
    EXPECT_TRUE(buffer.getVisibleIterator().isAtLastFrame());
    EXPECT_EQ(readAll(buffer.getVisibleIterator(), a), describe(Values(3)));
    // Recording goes on after the cut.
    record(4, 4);
    EXPECT_EQ(buffer.getNumFrames(), 5);

    buffer.getVisibleIterator().goToFrame(2);
    buffer.truncateToFirstFrame();
    // The live frame and frame 1 remain, and both iterators, which stood on 4 and 2, are brought
    // to frame 1.
    EXPECT_EQ(buffer.getNumFrames(), 2);
    EXPECT_EQ(buffer.getRecordIterator().getFrameNumber(), 1);
    EXPECT_EQ(buffer.getVisibleIterator().getFrameNumber(), 1);
    EXPECT_EQ(readAll(buffer.getRecordIterator(), a), describe(Values(1)));

    // With only frames 0 and 1 and the cursor on frame 1 there is nothing
    // to cut; with the cursor on the live frame, frame 1 goes too.
    buffer.getVisibleIterator().goToStart();
    buffer.truncateToCursor();
    EXPECT_EQ(buffer.getNumFrames(), 2);
    // The visible iterator is set to the cursor's frame even though no frame was removed.
    EXPECT_EQ(buffer.getVisibleIterator().getFrameNumber(), 1);
    buffer.getRecordIterator().goToStart();
    buffer.truncateToCursor();
    EXPECT_EQ(buffer.getNumFrames(), 1);
    EXPECT_TRUE(buffer.getVisibleIterator().isOnLiveFrame());

    FrameBuffer fresh;
    // There is no frame 1 to keep here, so the call must leave the live frame and both iterators
    // as they are.
    fresh.truncateToFirstFrame();
    EXPECT_EQ(fresh.getNumFrames(), 1);
    EXPECT_TRUE(fresh.getRecordIterator().isOnLiveFrame());
    EXPECT_TRUE(fresh.getVisibleIterator().isOnLiveFrame());
}

// An object of every kind whose capture may leave the entry as it is.
class SometimesSilentProbe : public Probe {
public:
    // While writes is false, out is left untouched and the call is not counted in asked. The
    // buffer then keeps whatever the entry held before the call, which is what the next test looks
    // at.
    void fillTM(QX::Matrix4& matrix) override
    {
        if (writes)
            Probe::fillTM(matrix);
    }
    void fillBufferedValue(QX::Vector3& out) override
    {
        if (writes)
            Probe::fillBufferedValue(out);
    }
    void fillBufferedValue(float& out) override
    {
        if (writes)
            Probe::fillBufferedValue(out);
    }
    void fillBufferedValue(std::uint32_t& out) override
    {
        if (writes)
            Probe::fillBufferedValue(out);
    }
    void fillBufferedValue(bool& out) override
    {
        if (writes)
            Probe::fillBufferedValue(out);
    }
    void fillBufferedValue(ExprParser::ValuePtr& out) override
    {
        if (writes)
            Probe::fillBufferedValue(out);
    }

    bool writes = true;
};

// Frames cut off and recorded again start as new frames do: what the new
// run leaves unwritten reads as the kind's default, never as what the run
// before stored there; what it writes reads back.
TEST_F(FrameBufferKindsTest, FramesRecordedAgainAfterACutHoldOnlyTheNewRun)
{
    SometimesSilentProbe silent;
    const Slots a = registerAll(buffer, first);
    const Slots s = registerAll(buffer, silent);
    for (int n = 1; n <= 6; ++n) {
        first.live = Values(n);
        // The first run stores 51 to 56 for this probe, so anything left over from it would be
        // easy to tell from the defaults.
        silent.live = Values(n + 50);
        buffer.getRecordIterator().recordNextFrame();
    }
    buffer.getRecordIterator().goToStart();
    buffer.truncateToCursor();
    ASSERT_EQ(buffer.getNumFrames(), 1);
    // From here on the probe is still registered and still asked, but leaves its entries as they
    // are.
    silent.writes = false;
    for (int n = 1; n <= 4; ++n) {
        first.live = Values(n + 20);
        buffer.getRecordIterator().recordNextFrame();
    }
    EXPECT_EQ(buffer.getNumFrames(), 5);
    FrameBufferIterator it(&buffer);
    // Stands on frame 1, so n and the frame number go up together as the loop steps at its end.
    it.goToStartAndStep();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(it.getFrameNumber(), n);
        EXPECT_EQ(readAll(it, a), describe(Values(n + 20)));
        // Fails if a frame taken up again still carries an entry of the first run, such as 51 in
        // frame 1.
        EXPECT_EQ(readAll(it, s), defaults());
        it.goOneStepForwardUnbounded();
    }
    // A cut part-way keeps the frames before it as they were.
    buffer.seekFrame(2, true);
    // Frames 0 to 2 stay, so the next recording becomes frame 3 and the count ends at 4.
    buffer.truncateToCursor();
    first.live = Values(77);
    buffer.getRecordIterator().recordNextFrame();
    // Hides the fixture's second probe, which this test does not use.
    FrameBufferIterator second(&buffer);
    second.goToFrame(2);
    // 2 + 20: frame 2 still holds the second run's value.
    EXPECT_EQ(readAll(second, a), describe(Values(22)));
    second.goToFrame(3);
    EXPECT_EQ(readAll(second, a), describe(Values(77)));
    EXPECT_EQ(buffer.getNumFrames(), 4);
}

// Registrations, recordings and cuts interleaved, many times over: every
// transform table stays 16-byte aligned and every entry readable (this is
// the test to run under the address sanitizer).
TEST(FrameBufferChurnTest, ManyRegistrationsAndTruncationsKeepTablesAlignedAndWhole)
{
    FrameBuffer buffer;
    // The buffer keeps the probes' addresses, so they are allocated one by one; held by value,
    // they would move when the vector grows.
    std::vector<std::unique_ptr<Probe>> probes;
    std::vector<Slots> slots;
    FrameBufferIterator& record = buffer.getRecordIterator();
    for (int round = 0; round < 40; ++round) {
        // In round 0 the cursor is on the live frame and registering fills nothing; in later
        // rounds it is on a recorded frame, so registering also fills the existing tables.
        for (int i = 0; i < 5; ++i) {
            probes.push_back(std::make_unique<Probe>(round));
            slots.push_back(registerAll(buffer, *probes.back()));
        }
        if (round % 3 == 0) {
            // Each third round drops one object, at a different index each time. The index exists,
            // since slots holds 5 * (round + 1) entries by now. Only two kinds are unregistered,
            // so the registries stop matching each other.
            const Slots& gone = slots[static_cast<std::size_t>(round)];
            buffer.unregisterTM(gone.tm);
            buffer.unregisterValuePtr(gone.value);
        }
        for (int f = 0; f < 7; ++f)
            record.recordNextFrame();
        // Four rounds make a cycle. From round 4 on, the last frame goes from 7 to 14, then to 21
        // and back to 1, then to 8, then to 15 and back to 15 / 2 = 7, so tables are both reused
        // and newly made.
        if (round % 4 == 1) {
            buffer.truncateToFirstFrame();
        } else if (round % 4 == 3) {
            buffer.seekFrame(record.getFrameNumber() / 2, true);
            buffer.truncateToCursor();
        }
    }
    // 40 rounds of 5 objects give indices 0 to 199; unregistering in between freed none of them.
    EXPECT_EQ(slots.back().tm, 199);
    for (const FrameBufferFrame& frame : buffer.getFrames()) {
        for (const FrameBufferFrame::StoredTM& entry : frame.transforms)
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&entry.matrix) % 16, 0u) << frame.frameNumber;
    }
    FrameBufferIterator it(&buffer);
    it.goToStartAndStep();
    // Frame 1 exists after the last round, so the body may run before the first step; the step
    // returns false on the last frame and ends the loop.
    do {
        // Unregistered slots are read as well. The reads themselves are the point: they reach into
        // the six tables at indices from 0 to 199.
        for (const Slots& s : slots)
            EXPECT_FALSE(readAll(it, s).empty());
    } while (it.goOneStepForwardUnbounded());
    buffer.clear();
    // Clearing leaves the live frame, so the count goes to 1 and not to 0.
    EXPECT_EQ(buffer.getNumFrames(), 1);
}

} // namespace
