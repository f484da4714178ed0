#include "tools/tests/PoseToolTestSupport.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "runtime/ToolEngineClient.h"
#include "scene/nodes/tree/RealChannel.h"
#include "platform/ui/keys/MouseKeyFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class KeyClient : public ToolEngineClient {
public:
    void sceneModified() override { ++modified; }
    void refreshMode() override {}
    int modified = 0;
};

// The arm scene with ten recorded frames; the visible frame is kShownFrame
// and the record cursor stands elsewhere, on frame kRecordFrame. On the
// visible frame the upper arm stands kShownX to the side, on every other
// frame at the origin.
class ToolEngineKeyTest : public ::testing::Test {
protected:
    static constexpr int kShownFrame = 4;
    static constexpr int kRecordFrame = 8;
    static constexpr float kShownX = 0.75f;

    ToolEngineKeyTest()
    {
        scene.tools->setClient(&client);
        scene.recordFrames(10, kShownFrame);
        FrameBufferIterator& cursor = scene.world().getSimulationCursor();
        QX::Matrix4 moved = scene.body("Arm", "Upper").getTM(moved, ObjectNode::WorldFrame, &cursor);
        moved(3, 0) = kShownX;
        scene.body("Arm", "Upper").setTM(ObjectNode::WorldFrame, moved, &cursor);
        cursor.goToFrame(kRecordFrame);
    }

    QXData::RealChannel* channel(const std::string& bodyName, const char* degree)
    {
        const std::string name = scene.body("Arm", bodyName).getFullName() + "." + degree;
        return dynamic_cast<QXData::RealChannel*>(scene.world().getScene().findChannel(name));
    }
    float shownTime() { return static_cast<float>(kShownFrame - 1) * scene.world().getSimulationCursor().getFramePeriod(); }

    posetest::PoseEngineScene scene{"arm.kps"};
    KeyClient client;
};

// Both commands key the subtree once, at the visible frame's time, from the
// transforms buffered for that frame, and leave the record cursor there.
TEST_F(ToolEngineKeyTest, KeysTheSubtreeFromTheVisibleFrame)
{
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"createKey with the character selected",
         [&] {
             scene.tools->changeSelection({PickHit{&scene.character("Arm")}}, platform::ui::MouseKeyFlags::kLeft);
             scene.tools->createKey();
         }},
        {"createSingleKey on the character", [&] { scene.tools->createSingleKey(scene.character("Arm")); }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        scene.character("Arm").deleteChannelsRecursive(&scene.world().getScene());
        scene.world().getSimulationCursor().goToFrame(kRecordFrame);
        client.modified = 0;

        command();

        EXPECT_EQ(kShownFrame, scene.world().getSimulationCursor().getFrameNumber());
        EXPECT_EQ(1, client.modified);
        for (const char* body : {"Upper", "Lower", "Hand"}) {
            SCOPED_TRACE(body);
            QXData::RealChannel* tx = channel(body, "tx");
            ASSERT_NE(nullptr, tx);
            ASSERT_EQ(1, tx->getNumKeys());
            EXPECT_FLOAT_EQ(shownTime(), tx->getKeys().front().time);
            ASSERT_NE(nullptr, scene.world().getScene().findChannel(scene.body("Arm", body).getFullName() + ".quat"));
        }
        EXPECT_FLOAT_EQ(kShownX, channel("Upper", "tx")->getKeys().front().value);
        EXPECT_FLOAT_EQ(0.0f, channel("Lower", "tx")->getKeys().front().value);
        // The timeline's key marks of the character: the one key.
        std::vector<float> times;
        scene.character("Arm").getKeyTimes(times);
        ASSERT_EQ(1u, times.size());
        EXPECT_FLOAT_EQ(shownTime(), times.front());
    }
}

// A second key on another frame adds to the channel; keying the same frame
// again replaces its key.
TEST_F(ToolEngineKeyTest, KeysOnTwoFramesMakeTwoKeys)
{
    QXData::CharacterData& arm = scene.character("Arm");
    scene.tools->createSingleKey(arm);
    scene.tools->createSingleKey(arm);
    ASSERT_NE(nullptr, channel("Upper", "tx"));
    EXPECT_EQ(1, channel("Upper", "tx")->getNumKeys());
    scene.world().getPlaybackCursor().goToFrame(kRecordFrame);
    scene.tools->createSingleKey(arm);
    ASSERT_EQ(2, channel("Upper", "tx")->getNumKeys());
    EXPECT_FLOAT_EQ(kShownX, channel("Upper", "tx")->getKeys()[0].value);
    EXPECT_FLOAT_EQ(0.0f, channel("Upper", "tx")->getKeys()[1].value);
}

TEST_F(ToolEngineKeyTest, CreateKeyWithNothingSelectedKeysNothing)
{
    scene.tools->clearSelection();
    scene.tools->createKey();
    EXPECT_EQ(nullptr, channel("Upper", "tx"));
    EXPECT_EQ(kRecordFrame, scene.world().getSimulationCursor().getFrameNumber());
    EXPECT_EQ(0, client.modified);
}

} // namespace
