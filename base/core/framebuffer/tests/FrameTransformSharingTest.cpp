// Transforms that hold the same bytes from one frame to the next are kept
// once; writing any frame's transform changes that frame alone.
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/FrameTransformTable.h"
#include "base/core/framebuffer/SharedTransformStore.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::translation;

// Moving along x alone lets one float stand for the whole matrix: two parts hold the same
// transform exactly when their x is equal.
QX::Matrix4 at(float x)
{
    return translation(x, 0.0f, 0.0f);
}

// A transform the tests set between recordings; it may offer to repeat.
class Part : public HasBufferedTM {
public:
    Part(FrameBuffer& buffer, bool offers) : m_buffer(buffer), m_offers(offers) {}
    void fillTM(QX::Matrix4& matrix) override
    {
        matrix = live;
        // The offer is made from inside the fill, after the matrix is written, and is repeated
        // each time the part is asked.
        if (m_offers)
            m_buffer.offerRepeatedFill();
    }
    QX::Matrix4& getTMToBuffer() override { return live; }
    const QX::Matrix4& getTMToBufferConst() override { return live; }
    QX::Matrix4 live;

private:
    // Held by reference, so the buffer has to outlive the part; the fixture owns it and the parts
    // are locals of the test bodies.
    FrameBuffer& m_buffer;
    bool m_offers;
};

// The gate is handed nothing but an iterator, so a test steers its answer through this variable.
bool sharingGateOpen = false;

bool sharingTestGate(const FrameBufferIterator&)
{
    return sharingGateOpen;
}

class FrameTransformSharingTest : public ::testing::Test {
protected:
    // The gate is set on the class, not on one buffer, so without this reset it would stay in
    // force for the tests that run afterwards.
    void TearDown() override { FrameBuffer::setRepeatGate(nullptr); }

    // Records `count` frames: the still part stays at x = 5, the moving part
    // stands at x = the frame number.
    void record(Part& still, Part& moving, int count)
    {
        FrameBufferIterator& cursor = buffer.getRecordIterator();
        still.live = at(5.0f);
        for (int i = 0; i < count; ++i) {
            // The cursor still stands on the previous frame here, hence the + 1. The value must be
            // in place before recordNextFrame, which takes it from the part.
            moving.live = at(static_cast<float>(cursor.getFrameNumber() + 1));
            cursor.recordNextFrame();
        }
    }
    // Registers the two parts and records `count` frames; answers the still
    // part's index.
    int registerAndRecord(Part& still, Part& moving, int count)
    {
        const int stillIndex = buffer.registerTM(&still);
        buffer.registerTM(&moving);
        record(still, moving, count);
        return stillIndex;
    }
    float xAt(int frame, int index)
    {
        // A separate iterator does the seeking, not the record iterator that record() goes on
        // from.
        FrameBufferIterator it(&buffer);
        it.goToFrame(frame);
        return it.getBufferedTM(index)(3, 0);
    }

    // GoogleTest builds a new fixture for each test, so entry counts start fresh; a test that
    // loops over cases has to clear the buffer itself.
    FrameBuffer buffer;
};

TEST_F(FrameTransformSharingTest, ATransformThatStandsStillIsHeldOnceHoweverManyFramesRecordIt)
{
    // The repeat gate closed, every object is asked; open, the still part is
    // copied without asking. Either way one entry holds it.
    for (const bool gate : {false, true}) {
        SCOPED_TRACE(gate ? "repeating" : "asking");
        sharingGateOpen = gate;
        FrameBuffer::setRepeatGate(&sharingTestGate);
        // Brings the second pass back to the identity alone; the exact count below would otherwise
        // include entries of the first.
        buffer.clear();
        Part still(buffer, true);
        // The moving part offers a repeat too, although its value changes with each frame, so the
        // reads below also show that an offer never leaves it with an old value.
        Part moving(buffer, true);
        const int stillIndex = buffer.registerTM(&still);
        const int movingIndex = buffer.registerTM(&moving);
        // In frame 5 both parts stand at x = 5, yet the expected count gives the moving one its
        // own entry: sharing runs along the frames of one object, not across objects.
        record(still, moving, 1000);
        // The identity, the still part, and one per frame for the moving one.
        EXPECT_EQ(buffer.countTransformEntries(), 1u + 1u + 1000u);
        for (int frame : {1, 2, 500, 1000}) {
            EXPECT_EQ(xAt(frame, stillIndex), 5.0f) << frame;
            EXPECT_EQ(xAt(frame, movingIndex), static_cast<float>(frame)) << frame;
        }
    }
}

TEST_F(FrameTransformSharingTest, WritingASharedTransformChangesItsOwnFrameOnly)
{
    struct Case {
        std::string name;
        // Writes x = 9 into frame 5's still transform, one way or another.
        std::function<void(FrameBuffer&, Part&, int)> write;
        // The one frame that should read 9 afterwards; the other nine must still read 5.
        int written;
    };
    const std::vector<Case> cases = {
        {"through the stored entry",
         [](FrameBuffer& b, Part&, int index) {
             FrameBufferIterator it(&b);
             it.goToFrame(5);
             *it.getStoredTM(index) = at(9.0f);
         },
         5},
        {"by storing the frame again",
         [](FrameBuffer& b, Part& still, int) {
             FrameBufferIterator it(&b);
             it.goToFrame(5);
             still.live = at(9.0f);
             it.rerecordTransforms();
         },
         5},
        {"by recording over it while later frames stay",
         [](FrameBuffer& b, Part& still, int) {
             // Puts the record cursor on frame 4, so the next recording lands on frame 5 while
             // frames 6 to 10 stay behind it.
             b.seekFrame(4, true);
             still.live = at(9.0f);
             b.getRecordIterator().recordNextFrame();
         },
         5},
        {"through the first recorded frame",
         [](FrameBuffer& b, Part&, int index) { *b.getFirstRecordedTM(index) = at(9.0f); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffer.clear();
        Part still(buffer, false);
        Part moving(buffer, false);
        const int stillIndex = registerAndRecord(still, moving, 10);
        c.write(buffer, still, stillIndex);
        // All ten frames are read because they shared one entry before the write: a write that
        // failed to split it would show 9 in the neighbours as well.
        for (int frame = 1; frame <= 10; ++frame)
            EXPECT_EQ(xAt(frame, stillIndex), frame == c.written ? 9.0f : 5.0f) << frame;
    }
}

TEST_F(FrameTransformSharingTest, ReadingAnEntryToReadLeavesItShared)
{
    Part still(buffer, false);
    Part moving(buffer, false);
    const int stillIndex = registerAndRecord(still, moving, 10);
    // Twelve entries here: the identity, the still part and ten for the moving one.
    const std::size_t held = buffer.countTransformEntries();
    FrameBufferIterator it(&buffer);
    it.goToFrame(5);
    EXPECT_EQ((*it.getStoredTMToRead(stillIndex))(3, 0), 5.0f);
    EXPECT_EQ(buffer.countTransformEntries(), held);
    // Nothing is assigned, yet the count goes from 12 to 13: asking for the writable pointer is
    // what splits the entry, so code that just looks should use getStoredTMToRead.
    it.getStoredTM(stillIndex);
    EXPECT_EQ(buffer.countTransformEntries(), held + 1) << "a write gets the frame an entry of its own";
}

TEST_F(FrameTransformSharingTest, ATransformRegisteredAfterFramesExistIsOneEntryForEveryFrame)
{
    Part still(buffer, false);
    Part moving(buffer, false);
    registerAndRecord(still, moving, 100);
    const std::size_t held = buffer.countTransformEntries();
    Part late(buffer, false);
    // Set before registering, because registration gives the frames already recorded this value;
    // no recording follows.
    late.live = at(3.0f);
    const int lateIndex = buffer.registerTM(&late);
    EXPECT_EQ(buffer.countTransformEntries(), held + 1);
    for (int frame : {1, 50, 100})
        EXPECT_EQ(xAt(frame, lateIndex), 3.0f) << frame;
    // Reads the table of the first frame in the list directly, without an iterator in between.
    EXPECT_EQ(buffer.getFrames().front().transforms.read(static_cast<std::size_t>(lateIndex)), at(3.0f));
}

TEST_F(FrameTransformSharingTest, FramesCutOffOrClearedLetTheirTransformsGo)
{
    Part still(buffer, false);
    Part moving(buffer, false);
    registerAndRecord(still, moving, 100);
    buffer.truncateToFirstFrame();
    // Frame 1 keeps its two; the identity stays with the store.
    EXPECT_EQ(buffer.countTransformEntries(), 3u);
    // The still part joins the entry frame 1 kept, so the nine frames add just their moving
    // transforms: 3 + 9 = 12.
    record(still, moving, 9);
    EXPECT_EQ(buffer.countTransformEntries(), 12u);
    buffer.clear();
    EXPECT_EQ(buffer.countTransformEntries(), 1u);
}

// The table and store underneath.

class FrameTransformTableTest : public ::testing::Test {
protected:
    // The tables share ownership with the test, which keeps its own handle to count entries even
    // after a table has detached.
    std::shared_ptr<SharedTransformStore> store = std::make_shared<SharedTransformStore>();
};

TEST_F(FrameTransformTableTest, NewSlotsShareTheIdentityAndAWriteGetsItsOwnEntry)
{
    FrameTransformTable table;
    table.attach(store);
    table.resize(3);
    EXPECT_EQ(store->countHeld(), 1u);
    for (const FrameTransformTable::Entry& entry : table)
        EXPECT_EQ(entry.matrix, QX::Matrix4::identity());
    // The slot has to leave the identity before the reference is handed out, or the assignment
    // would change slots 0 and 2 too.
    table.write(1) = at(2.0f);
    EXPECT_EQ(store->countHeld(), 2u);
    EXPECT_EQ(table.read(0), QX::Matrix4::identity());
    EXPECT_EQ(table.read(1), at(2.0f));
    EXPECT_EQ(table.read(2), QX::Matrix4::identity());
    // A value the entry already holds keeps it; the identity shared stays
    // shared.
    table.set(2, QX::Matrix4::identity());
    EXPECT_EQ(store->countHeld(), 2u);
    EXPECT_EQ(table.read(2), QX::Matrix4::identity());
}

TEST_F(FrameTransformTableTest, SharingTablesWriteTheirOwnCopies)
{
    FrameTransformTable first;
    FrameTransformTable second;
    first.attach(store);
    second.attach(store);
    first.resize(1);
    second.resize(1);
    first.set(0, at(1.0f));
    second.share(0, first, 0);
    EXPECT_TRUE(second.shares(0, first, 0));
    EXPECT_EQ(store->countHeld(), 2u);
    // Second moves to a new entry and first keeps the old one, making three with the identity.
    second.set(0, at(2.0f));
    EXPECT_FALSE(second.shares(0, first, 0));
    EXPECT_EQ(first.read(0), at(1.0f));
    EXPECT_EQ(second.read(0), at(2.0f));
    // The first is the only holder left: written in place.
    first.write(0) = at(3.0f);
    EXPECT_EQ(store->countHeld(), 3u);
    EXPECT_EQ(second.read(0), at(2.0f));
}

TEST_F(FrameTransformTableTest, CopiesShareEveryEntryUntilTheyGo)
{
    FrameTransformTable table;
    table.attach(store);
    table.resize(2);
    table.set(0, at(1.0f));
    table.set(1, at(2.0f));
    {
        FrameTransformTable copy(table);
        EXPECT_EQ(store->countHeld(), 3u);
        // The copy added nothing by itself; this first write brings the count from 3 to 4 and
        // leaves the original at 1.
        copy.write(0) = at(7.0f);
        EXPECT_EQ(store->countHeld(), 4u);
        EXPECT_EQ(table.read(0), at(1.0f));
        FrameTransformTable moved(std::move(copy));
        EXPECT_EQ(moved.read(0), at(7.0f));
        EXPECT_EQ(moved.read(1), at(2.0f));
    }
    // The entry holding 7 went with the moved table at the end of the block; the other entries are
    // still held by the original.
    EXPECT_EQ(store->countHeld(), 3u);
    table.resize(1);
    EXPECT_EQ(store->countHeld(), 2u);
    // Entries given back are used again.
    table.resize(2);
    table.set(1, at(4.0f));
    EXPECT_EQ(store->countHeld(), 3u);
    // Detaching gives back both slots' entries, 3 down to 1; the identity belongs to the store and
    // stays.
    table.detach();
    EXPECT_EQ(store->countHeld(), 1u);
    EXPECT_EQ(table.getStore(), nullptr);
}

TEST_F(FrameTransformTableTest, TablesOfAnotherStoreCopyTheValue)
{
    FrameTransformTable mine;
    FrameTransformTable theirs;
    mine.attach(store);
    mine.resize(1);
    theirs.resize(1); // a store of its own
    theirs.set(0, at(6.0f));
    // An entry can be shared only within its own store, so the value is copied into a new entry
    // here, the second beside the identity.
    mine.share(0, theirs, 0);
    EXPECT_FALSE(mine.shares(0, theirs, 0));
    EXPECT_EQ(mine.read(0), at(6.0f));
    EXPECT_EQ(store->countHeld(), 2u);
}

TEST_F(FrameTransformTableTest, EntriesNeverMoveWhileTheStoreGrows)
{
    FrameTransformTable table;
    table.attach(store);
    table.resize(1);
    table.set(0, at(1.0f));
    // Taken before the store grows by 4999 entries; a store that moved its entries to make room
    // would fail the address check below.
    const QX::Matrix4* first = &table.read(0);
    table.resize(5000);
    for (std::size_t slot = 1; slot < table.size(); ++slot)
        table.set(slot, at(static_cast<float>(slot + 1)));
    EXPECT_EQ(&table.read(0), first);
    EXPECT_EQ(table.read(4999), at(5000.0f));
    for (const FrameTransformTable::Entry& entry : table)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&entry) % alignof(FrameTransformTable::Entry), 0u);
}

TEST(SharedTransformStoreTest, AStoreMadeAfterAnotherWentRecordsIntoItsChunks)
{
    // Kept as an integer, since a pointer into the first store may not be used once that store is
    // gone.
    std::uintptr_t first = 0;
    {
        SharedTransformStore gone;
        first = reinterpret_cast<std::uintptr_t>(&gone.at(gone.identity()));
        // Leaves a used entry behind, so the checks on the next store show that it starts with the
        // identity alone.
        gone.add(at(1.0f));
    }
    SharedTransformStore next;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&next.at(next.identity())), first);
    EXPECT_EQ(next.at(next.identity()).matrix, QX::Matrix4::identity());
    EXPECT_EQ(next.countHeld(), 1u);
    const SharedTransformStore::Id added = next.add(at(2.0f));
    EXPECT_EQ(next.at(added).matrix, at(2.0f));
}

} // namespace
