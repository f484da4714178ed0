#include "tools/tests/PoseToolTestSupport.h"

#include "events/commands/tests/CommandTestSupport.h"
#include "tests/support/MatrixNear.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using posetest::PoseEngineScene;
using testsupport::nearMatrix;

namespace {

constexpr int kArmFallTicks = 60;
// The arm falls more than a metre; posing settles it by less than this.
constexpr float kActivationTolerance = 1e-3f;

// Where the arm's bodies stand at the frame the cursor is on.
std::vector<QX::Matrix4> armPose(PoseEngineScene& scene, FrameBufferIterator& cursor)
{
    std::vector<QX::Matrix4> pose;
    for (const char* body : {"Upper", "Lower", "Hand"})
        pose.push_back(scene.body("Arm", body).getWorldTM(&cursor));
    return pose;
}

std::vector<QX::Matrix4> armPoseAtFrame(PoseEngineScene& scene, int frame)
{
    FrameBufferIterator cursor(&scene.world().getFrameBuffer());
    cursor.goToFrame(frame);
    return armPose(scene, cursor);
}

void expectArmPose(const std::vector<QX::Matrix4>& expected, const std::vector<QX::Matrix4>& actual,
                    const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(nearMatrix(actual[i], expected[i], kActivationTolerance)) << what << ", body " << i;
}

// The arm falls for a run that stops on its last recorded frame; a tool
// that edits is then chosen. The recording stays, and the pose the objects
// take for editing is the first recorded frame's, which the next run starts
// from, not the fallen one on screen.
TEST(ToolActivation, AToolChosenOnTheLastFrameEditsTheFirstRecordedPoseAndKeepsTheRecording)
{
    struct Case {
        const char* tool;
        std::function<void(ToolEngine&)> choose;
        std::function<void(ToolEngine&)> leave;
    };
    const Case table[] = {
        {"Move, Rotate or Scale", [](ToolEngine& tools) { tools.toolActivated(true); },
         [](ToolEngine& tools) { tools.toolDeactivated(); }},
        {"a creation", [](ToolEngine& tools) { tools.beginSceneEdit(true); },
         [](ToolEngine& tools) { tools.endSceneEdit(); }},
        {"Pose Move or Pose Rotate", [](ToolEngine& tools) { tools.poseToolActivated(); },
         [](ToolEngine& tools) { tools.poseToolDeactivated(); }},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.tool);
        PoseEngineScene scene{"arm.kps"};
        scene.engine->setTimerRate(RuntimeEngine::kMaxTimerRate);
        scene.engine->runTicks(kArmFallTicks);
        FrameBuffer& buffer = scene.world().getFrameBuffer();
        const int frames = buffer.getNumFrames();
        const int last = frames - 1;
        ASSERT_GT(last, FrameBuffer::kFirstRecordedFrame);
        ASSERT_EQ(last, buffer.getVisibleIterator().getFrameNumber()) << "the run stops on its last frame";
        const std::vector<QX::Matrix4> first = armPoseAtFrame(scene, FrameBuffer::kFirstRecordedFrame);
        const std::vector<QX::Matrix4> fallen = armPoseAtFrame(scene, last);
        ASSERT_FALSE(nearMatrix(first.front(), fallen.front(), kActivationTolerance)) << "the arm falls";

        const commandtest::RecordingEngineEvents events;
        c.choose(*scene.tools);
        EXPECT_EQ(FrameBuffer::kFirstRecordedFrame, buffer.getVisibleIterator().getFrameNumber());
        EXPECT_EQ(1u, events.frameBuffer.codes.size()) << "the views that show the frame are told once";
        expectArmPose(first, armPose(scene, buffer.getRecordIterator()), "the pose edited");
        c.leave(*scene.tools);

        EXPECT_EQ(frames, buffer.getNumFrames()) << "the recording keeps its frames";
        expectArmPose(first, armPoseAtFrame(scene, FrameBuffer::kFirstRecordedFrame), "the first recorded frame");
        expectArmPose(fallen, armPoseAtFrame(scene, last), "the last frame");
    }
}

} // namespace
