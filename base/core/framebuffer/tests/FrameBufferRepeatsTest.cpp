// Transforms the buffer copies instead of asking their objects: only while
// the object offered, the gate is open and the entry continued from still
// holds what the object wrote last.
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::translation;

bool gateOpen = true;

bool testGate(const FrameBufferIterator&)
{
    return gateOpen;
}

// Reads its entry where the record position stands (its own transform on
// the live frame) and writes it back moved by `step` along x, as a node
// reads its buffered transform. Counts the fills per frame recorded.
class Reader : public HasBufferedTM {
public:
    explicit Reader(FrameBuffer& buffer) : m_buffer(buffer) { index = buffer.registerTM(this); }

    void fillTM(QX::Matrix4& matrix) override
    {
        FrameBufferIterator& record = m_buffer.getRecordIterator();
        const QX::Matrix4 read = record.isOnLiveFrame() ? live : *record.getStoredTM(index);
        matrix = read;
        matrix(3, 0) += step;
        asked.push_back(record.getFrameNumber() + 1);
        if (offers)
            m_buffer.offerRepeatedFill();
    }
    QX::Matrix4& getTMToBuffer() override { return live; }

    int index = -1;
    QX::Matrix4 live = translation(1.0f, 2.0f, 3.0f);
    float step = 0.0f;
    bool offers = true;
    std::vector<int> asked;

private:
    FrameBuffer& m_buffer;
};

class FrameBufferRepeatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gateOpen = true;
        FrameBuffer::setRepeatGate(&testGate);
    }
    void TearDown() override { FrameBuffer::setRepeatGate(nullptr); }

    void record(int count)
    {
        for (int i = 0; i < count; ++i)
            buffer.getRecordIterator().recordNextFrame();
    }
    float recordedX(const Reader& reader) { return buffer.getRecordIterator().getBufferedTM(reader.index)(3, 0); }

    FrameBuffer buffer;
};

TEST_F(FrameBufferRepeatsTest, AnObjectIsAskedAgainWheneverItsRepeatCannotHold)
{
    // Frames 1 to 3 are recorded, then `between` runs, then frames 4 and 5.
    // Frame 1 continues from the live frame and frame 2 is where a repeat
    // starts, so every object is asked for those two.
    struct Case {
        std::string name;
        bool offers;
        float step;
        bool gate;
        void (*between)(FrameBuffer&, Reader&);
        std::vector<int> asked;
        float xAtFrame5;
    };
    const auto nothing = [](FrameBuffer&, Reader&) {};
    const std::vector<Case> cases = {
        {"a settled object that offers", true, 0.0f, true, nothing, {1, 2}, 1.0f},
        {"the gate closed", true, 0.0f, false, nothing, {1, 2, 3, 4, 5}, 1.0f},
        {"no offer", false, 0.0f, true, nothing, {1, 2, 3, 4, 5}, 1.0f},
        {"a fill that moves the entry", true, 1.0f, true, nothing, {1, 2, 3, 4, 5}, 6.0f},
        {"the entry continued from edited",
         true,
         0.0f,
         true,
         [](FrameBuffer& b, Reader& r) { (*b.getRecordIterator().getStoredTM(r.index))(3, 0) = 8.0f; },
         {1, 2, 4},
         8.0f},
        {"asked again", true, 0.0f, true, [](FrameBuffer& b, Reader& r) { b.askFillAgain(r.index); }, {1, 2, 4},
         1.0f},
        {"what the fill reads changed and the object asked again",
         true,
         0.0f,
         true,
         [](FrameBuffer& b, Reader& r) {
             r.step = 0.5f;
             b.askFillAgain(r.index);
         },
         {1, 2, 4, 5},
         2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffer.clear();
        Reader reader(buffer);
        reader.offers = c.offers;
        reader.step = c.step;
        gateOpen = c.gate;
        record(3);
        c.between(buffer, reader);
        record(2);
        EXPECT_EQ(c.asked, reader.asked);
        EXPECT_FLOAT_EQ(c.xAtFrame5, recordedX(reader));
        // The other entries are whatever the object would have written.
        const QX::Matrix4& frame5 = buffer.getRecordIterator().getBufferedTM(reader.index);
        EXPECT_FLOAT_EQ(2.0f, frame5(3, 1));
        EXPECT_FLOAT_EQ(3.0f, frame5(3, 2));
        buffer.unregisterTM(reader.index);
    }
}

TEST_F(FrameBufferRepeatsTest, ACleanedBufferRepeatsNothingForTheObjectsRegisteredAfter)
{
    {
        Reader settled(buffer);
        record(4);
        ASSERT_EQ((std::vector<int>{1, 2}), settled.asked);
        buffer.clear();
    }
    // The newcomer takes the same index and first writes what the settled
    // object repeated, but moves on at every frame.
    Reader newcomer(buffer);
    newcomer.live = translation(0.0f, 2.0f, 3.0f);
    newcomer.step = 1.0f;
    record(3);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), newcomer.asked);
    EXPECT_FLOAT_EQ(3.0f, recordedX(newcomer));
}

} // namespace
