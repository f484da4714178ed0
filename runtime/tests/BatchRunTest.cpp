#include "runtime/tests/FacadeTestSupport.h"

#include "base/core/FileProject.h"
#include "base/core/FrameBuffer.h"
#include "runtime/BatchJob.h"
#include "runtime/BatchRun.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/SceneData.h"
#include "scene/model/World.h"
#include "scene/nodes/ObjectNode.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using facadetest::GraphicsScope;
using facadetest::ModeInputRenderer;
using runtimetest::StarterScope;

namespace {

constexpr int jobFrames = 60;
// The fixture character's 15 bodies and its skeleton's 15 joints.
constexpr std::size_t characterTransforms = 30;
constexpr int characterBodies = 15;
const std::string bodyPrefix = "Lying.MetaBodies.";
// The character's thickest box is 0.2 deep; none of its centres rises
// above this while it lies on the ground, nor sinks below the ground by
// more than the contacts' give.
constexpr float lyingHeight = 0.5f;
constexpr float groundTolerance = 0.05f;

// Every recorded frame's transforms, from the first recorded frame on.
using RecordedFrames = std::vector<std::vector<QX::Matrix4>>;

// The facade and document fixtures with the batch fixture's scenes over
// them, in a temporary folder; an engine loaded over the project.
class BatchRunTest : public ::testing::Test {
protected:
    BatchRunTest()
    {
        runtimetest::installRegistration();
        for (const char* folder : {"facade", "documents", "batch"})
            for (const auto& entry : std::filesystem::directory_iterator(runtimetest::fixture(folder)))
                std::filesystem::copy(entry.path(), dir / entry.path().filename().string(),
                                      std::filesystem::copy_options::overwrite_existing);
        project = std::make_unique<FileProject>();
        project->load(file("project.qxp"));
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
    }
    ~BatchRunTest() override { engine.reset(); }

    std::string file(const std::string& name) const { return (dir / name).string(); }
    BatchJob job(const std::string& scene) const
    {
        BatchJob given;
        given.frames = jobFrames;
        given.scenePath = file(scene);
        return given;
    }
    FrameBuffer& buffer() { return engine->getRuntimeEngine()->getWorld()->getFrameBuffer(); }
    RecordedFrames recorded(int frames)
    {
        RecordedFrames result;
        for (const FrameBuffer::Frame& frame : buffer().getFrames()) {
            if (frame.frameNumber < FrameBuffer::FirstRecordedFrame || frame.frameNumber > frames)
                continue;
            std::vector<QX::Matrix4> transforms;
            for (const auto& stored : frame.transforms)
                transforms.push_back(stored.matrix);
            result.push_back(std::move(transforms));
        }
        return result;
    }
    // Polls as the batch dialog's timer does, within the tests' time-out.
    bool pollUntilDone(const BatchRun& run)
    {
        const auto deadline = std::chrono::steady_clock::now() + runtimetest::timeOut;
        while (!run.poll()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    TempDir dir;
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    std::unique_ptr<FileProject> project;
    GraphicsScope graphics{false};
    ModeInputRenderer renderer;
    StarterScope starter{renderer};
    std::unique_ptr<OrvSEngine> engine;
};

TEST_F(BatchRunTest, ABlockingJobRecordsExactlyItsFramesOfTheLoadedScene)
{
    BatchRun run(*engine, "BVH");

    run.runBlocking(job("lying.kps"));

    EXPECT_TRUE(engine->getRuntimeEngine()->getWorld()->getScene().getCharacters().contains("Lying"));
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());
    EXPECT_FALSE(engine->getRuntimeEngine()->isRunning());
    EXPECT_EQ(jobFrames + FrameBuffer::FirstRecordedFrame, buffer().getNumFrames());
    const RecordedFrames frames = recorded(jobFrames);
    ASSERT_EQ(std::size_t(jobFrames), frames.size());
    // Every body and joint of the character is recorded, and it moves.
    EXPECT_GE(frames.front().size(), characterTransforms);
    EXPECT_NE(frames.front(), frames.back());
    // Lying on the ground its bodies stay there: none falls through or
    // flies off.
    int bodies = 0;
    for (std::size_t i = 0; i < frames.back().size(); ++i) {
        auto* node = dynamic_cast<ObjectNode*>(buffer().getBufferedTMObject(static_cast<int>(i)));
        if (!node || !node->getFullName().starts_with(bodyPrefix))
            continue;
        ++bodies;
        SCOPED_TRACE(node->getFullName());
        EXPECT_GT(frames.back()[i](3, 1), -groundTolerance);
        EXPECT_LT(frames.back()[i](3, 1), lyingHeight);
    }
    EXPECT_EQ(characterBodies, bodies);
}

TEST_F(BatchRunTest, BlockingAndTimerDrivenJobsRecordIdenticalFrames)
{
    BatchRun run(*engine, "BVH");
    run.runBlocking(job("lying.kps"));
    const RecordedFrames blocking = recorded(jobFrames);
    ASSERT_EQ(std::size_t(jobFrames), blocking.size());
    ASSERT_GE(blocking.front().size(), characterTransforms);

    run.start(job("lying.kps"));
    ASSERT_TRUE(pollUntilDone(run));
    run.finish();

    EXPECT_FALSE(engine->getRuntimeEngine()->isRunning());
    EXPECT_EQ(blocking, recorded(jobFrames));
}

TEST_F(BatchRunTest, ATimerDrivenJobStopsItselfAfterTwiceItsFramesInTicks)
{
    BatchRun run(*engine, "BVH");

    run.start(job("lying.kps"));

    EXPECT_EQ(2 * jobFrames, engine->getRuntimeEngine()->getNumTicksToRun());
    ASSERT_TRUE(pollUntilDone(run));
    run.finish();
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());
}

TEST(BatchRunTicks, TheTicksRecordTheFramesAtTheSceneRates)
{
    struct Case {
        int frames;
        float simulationRate;
        float frameRate;
        int ticks;
    };
    for (const Case& c : {Case{60, 120.0f, 60.0f, 120}, Case{60, 60.0f, 60.0f, 60}, Case{10, 100.0f, 30.0f, 34},
                          Case{0, 120.0f, 60.0f, 0}}) {
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(c.ticks, BatchRun::ticksForFrames(c.frames, c.simulationRate, c.frameRate));
    }
}

} // namespace
