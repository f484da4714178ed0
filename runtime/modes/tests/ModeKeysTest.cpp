/*
 * Checks how a mode's key commands turn into calls on a node's channel hooks and on the tool
 * engine. A node double notes channel creation and deletion in a journal and keeps removed time
 * ranges and keyed frames in vectors, which the tests compare after driving the current mode with
 * frame numbers. The create-all tests record first, so that there are buffered frames to key.
 */
#include "runtime/modes/tests/ModeTestSupport.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/DefaultImplementation.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/Transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using modetest::LoadedEngineTest;
using runtimetest::Journal;
using D = OrvSModes::DefaultImplementation;
using M = OrvSModeManager;

namespace {

// A node whose channel hooks note what they are asked: the key ranges
// removed, the channels deleted and made, and the frames keyed.
class KeyedNode : public Transform {
public:
    explicit KeyedNode(Journal& journal) : m_journal(journal) { setName("keyed"); }

    bool isBuffered() override { return true; }
    std::unique_ptr<ObjectNode> clone() override { return nullptr; }
    void createChannelsFor(QXData::AnimationData*, bool) override { m_journal.note("create channels"); }
    void deleteChannelsFor(QXData::AnimationData*) override { m_journal.note("delete channels"); }
    void removeChannelKeys(QXData::AnimationData*, double from, double to) override
    {
        removedRanges.emplace_back(from, to);
    }
    void keyAllChannels(FrameBufferIterator* position) override { keyedFrames.push_back(position->getFrameNumber()); }

    std::vector<std::pair<double, double>> removedRanges;
    std::vector<int> keyedFrames;

private:
    Journal& m_journal;
};

class ModeKeysTest : public modetest::RecordingToolEngineScope, public LoadedEngineTest {
protected:
    ModeKeysTest() { runtime().getWorld()->getScene().getEngine().m_simulationFrameRate = kFramesPerSecond; }

    static constexpr float kFramesPerSecond = 120.0f;
    // Declared before the node, which keeps a reference to it: members are built in order and
    // destroyed in reverse, so the journal outlives its user.
    Journal nodeJournal;
    KeyedNode node{nodeJournal};
};

// Frames become times at the World's frame rate; ranges ending at a frame
// are widened by the tolerance on both sides.
TEST_F(ModeKeysTest, DeletedKeyRangesAtTheFrameRate)
{
    const double d = 1.0 / kFramesPerSecond;
    const double e = D::kKeyTimeTolerance;
    struct Case {
        int from;
        int to;
        double removedFrom;
        double removedTo;
    };
    // An open end arrives as -1.0, not as a time, and leaves the start unwidened. A closed range
    // from frame 0 starts below zero, at -0.00001 s, without clamping.
    const Case cases[] = {
        {12, 12, 12 * d - e, 12 * d + e}, // one frame: 0.09999 s to 0.10001 s
        {12, -1, 12 * d, -1.0},           // from a frame onward
        {12, 30, 12 * d - e, 30 * d + e}, // a range
        {0, 5, -e, 5 * d + e},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        node.removedRanges.clear();
        current().deleteKeys(&node, c.from, c.to);
        ASSERT_EQ(1u, node.removedRanges.size());
        EXPECT_NEAR(c.removedFrom, node.removedRanges.front().first, 1e-12);
        EXPECT_NEAR(c.removedTo, node.removedRanges.front().second, 1e-12);
        EXPECT_TRUE(nodeJournal.entries().empty());
    }
    // The table is computed from the constant and would follow a change to it; this line pins the
    // tolerance, since 12 / 120 = 0.1 s and 0.1 - 0.09999 = 0.00001 s.
    EXPECT_NEAR(0.09999, 12 * d - e, 1e-12);
}

TEST_F(ModeKeysTest, DeletingEverythingDeletesTheChannels)
{
    // Frame 0 with an open end covers everything, so the channels themselves go and no time range
    // is removed.
    current().deleteKeys(&node, 0, -1);
    EXPECT_EQ((std::vector<std::string>{"delete channels"}), nodeJournal.entries());
    EXPECT_TRUE(node.removedRanges.empty());
}

TEST_F(ModeKeysTest, AllKeysFromZeroReplaceEveryKeyByTheBufferedFrames)
{
    record(30);
    const int last = current().getLastFrame();
    ASSERT_GT(last, 5);
    current().createAllKeys(&node, 0);
    // Deletion has to come first; the other way round would leave the node without channels to
    // key.
    EXPECT_EQ((std::vector<std::string>{"delete channels", "create channels"}), nodeJournal.entries());
    EXPECT_TRUE(node.removedRanges.empty());
    ASSERT_FALSE(node.keyedFrames.empty());
    EXPECT_EQ(last, node.keyedFrames.back());
    // A gap such as 3, 5 or a repeated frame fails here.
    for (std::size_t i = 1; i < node.keyedFrames.size(); ++i)
        EXPECT_EQ(node.keyedFrames[i - 1] + 1, node.keyedFrames[i]);
}

TEST_F(ModeKeysTest, AllKeysFromAFrameReplaceTheKeysFromThere)
{
    record(30);
    current().createAllKeys(&node, 5);
    // Keys before frame 5 have to survive, so the channels are not deleted; only keys from 5 /
    // 120, about 0.0417 s, are removed.
    EXPECT_EQ((std::vector<std::string>{"create channels"}), nodeJournal.entries());
    ASSERT_EQ(1u, node.removedRanges.size());
    EXPECT_NEAR(5.0 / kFramesPerSecond, node.removedRanges.front().first, 1e-12);
    EXPECT_EQ(-1.0, node.removedRanges.front().second);
    ASSERT_FALSE(node.keyedFrames.empty());
    EXPECT_EQ(5, node.keyedFrames.front());
    EXPECT_EQ(current().getLastFrame(), node.keyedFrames.back());
}

TEST_F(ModeKeysTest, KeyCommandsGoToTheToolEngineAndIgnoreANullNode)
{
    for (int mode : {M::EDIT_MODE, M::SIMULATION_MODE}) {
        SCOPED_TRACE(mode);
        manager().setMode(mode);
        // Drops whatever the mode switch itself noted, so the entries below come from the key
        // commands alone.
        toolJournal.clear();
        current().createKey();
        current().createSingleKey(&node);
        current().createSingleKey(nullptr);
        current().createAllKeys(nullptr, 0);
        current().deleteKeys(nullptr, 0, -1);
        // Five calls leave two entries, as the three with a null node add nothing; the second
        // entry ends in the name set by KeyedNode's constructor.
        EXPECT_EQ((std::vector<std::string>{"key", "single key keyed"}), toolJournal.entries());
        EXPECT_TRUE(nodeJournal.entries().empty());
    }
}

} // namespace
