#include "runtime/tests/FacadeTestSupport.h"
#include "runtime/tests/RecordedFrameBytes.h"

#include "base/core/persist/FileProject.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "runtime/BatchJob.h"
#include "runtime/BatchRun.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/document/World.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"
#include "scene/model/characters/PoseData.h"
#include "base/math/Quat.h"
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/expr/properties/BaseRegistration.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using facadetest::GraphicsScope;
using facadetest::ModeInputRenderer;
using runtimetest::StarterScope;

namespace {

constexpr int kJobFrames = 60;
// Ticks of each run simulated again from frame 0.
constexpr int kRerunTicks = 240;
// The fixture character's 15 bodies and its skeleton's 15 joints.
constexpr std::size_t kCharacterTransforms = 30;
constexpr int kCharacterBodies = 15;
const std::string kBodyPrefix = "Lying.MetaBodies.";
constexpr int kCharacterJoints = 14;
const std::string kJointPrefix = "Lying.Joints.";
const std::string kRootName = "Lying.root";
// The character's thickest box is 0.2 deep; none of its centres rises
// above this while it lies on the ground, nor sinks below the ground by
// more than the contacts' give.
constexpr float kLyingHeight = 0.5f;
constexpr float kGroundTolerance = 0.05f;

// A saved key is written as text; it gives its value back to this much.
constexpr float kKeyPrecision = 1e-4f;

// The test's export format: each export notes the file, the character,
// the frames it could read and the engine's settled save range.
constexpr const char* kRecordingFormat = "Recording";

struct ExportNote {
    std::string path;
    std::string character;
    int frames;
    std::pair<int, int> saveRange;
    bool numbered;
    bool operator==(const ExportNote&) const = default;
};

std::vector<ExportNote>& exportNotes()
{
    static std::vector<ExportNote> notes;
    return notes;
}

class RecordingExport : public FileIOInterface {
public:
    void setImportOptions(const FileIOInterface&) override {}
    void setExportOptions(const FileIOInterface&) override {}
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}
    void exportFile(const std::string& path) override
    {
        exportNotes().push_back({path, getExportRequest().character->getName(),
                                 getExportRequest().cursor->getFrameBuffer()->getNumFrames(),
                                 RuntimeEngine::getInstance()->getSaveRange(), !getPerExportFlag()});
    }
};

void registerRecordingFormat()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ClassFactory<FileIOInterface>::getInstance().registerCreator(
            kRecordingFormat, [](const FileIOInterface*) -> std::unique_ptr<FileIOInterface> { return std::make_unique<RecordingExport>(); },
            true);
    });
}

// Every recorded frame's transforms, from the first recorded frame on.
using RecordedFrames = std::vector<std::vector<QX::Matrix4>>;

// The facade and document fixtures with the batch fixture's scenes over
// them, in a temporary folder; an engine loaded over the project.
class BatchRunTest : public ::testing::Test {
protected:
    BatchRunTest()
    {
        runtimetest::installRegistration();
        registerRecordingFormat();
        exportNotes().clear();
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
        given.frames = kJobFrames;
        given.scenePath = file(scene);
        return given;
    }
    FrameBuffer& buffer() { return engine->getRuntimeEngine()->getWorld()->getFrameBuffer(); }
    RecordedFrames recorded(int frames)
    {
        RecordedFrames result;
        for (const FrameBuffer::Frame& frame : buffer().getFrames()) {
            if (frame.frameNumber < FrameBuffer::kFirstRecordedFrame || frame.frameNumber > frames)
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
        const auto deadline = std::chrono::steady_clock::now() + runtimetest::kTimeOut;
        while (!run.poll()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // The lying scene's job run blocking, then the ball's scene's job of
    // half the frames started and polled to its end; each exports into the
    // test's folder. False when the second does not end in time.
    bool exportLyingThenBall(BatchRun& run)
    {
        BatchJob first = job("lying.kps");
        first.outputDirectory = dir.path().string();
        first.outputName = "lying.out";
        BatchJob second = job("scene.kps");
        second.frames = kJobFrames / 2;
        second.outputDirectory = dir.path().string();
        second.outputName = "ball.out";

        run.runBlocking(first);
        run.start(second);
        if (!pollUntilDone(run))
            return false;
        run.finish();
        return true;
    }

    // The loaded scene's stored poses: per character, each body's matrix.
    std::map<std::string, std::map<std::string, QX::Matrix4>> storedPoses() const
    {
        std::map<std::string, std::map<std::string, QX::Matrix4>> result;
        for (const auto& [character, pose] : engine->getRuntimeEngine()->getWorld()->getScene().getPoses()) {
            auto& bodies = result[character];
            for (const auto& entry : pose->metaBodies)
                bodies[entry.first] = *pose->metaBodies.find(entry.first);
        }
        return result;
    }
    // Where the loaded character's bodies are placed as stored.
    std::map<std::string, QX::Matrix4> storedPlacement() const
    {
        std::map<std::string, QX::Matrix4> result;
        for (const auto& [name, body] : engine->getRuntimeEngine()->getWorld()->getCharacter("Lying").getMetaBodies())
            result[name] = body->getLocalTM();
        return result;
    }
    // The objects recorded in the buffer, by name.
    std::map<std::string, ObjectNode*> recordedNodes()
    {
        std::map<std::string, ObjectNode*> result;
        for (int i = 0; i < buffer().getTMCount(); ++i)
            if (auto* node = dynamic_cast<ObjectNode*>(buffer().getBufferedTMObject(i)))
                result[node->getFullName()] = node;
        return result;
    }
    // Their own transforms: what the viewports draw and a save writes.
    static std::map<std::string, QX::Matrix4> ownTransforms(const std::map<std::string, ObjectNode*>& nodes)
    {
        std::map<std::string, QX::Matrix4> result;
        for (const auto& [name, node] : nodes)
            result[name] = node->getLocalTM();
        return result;
    }
    // The characters as a saved scene file writes them.
    std::string savedCharacters(const std::string& name) const
    {
        const std::string text = TempDir::readFile(file(name));
        const std::size_t from = text.find("<Characters>");
        const std::size_t to = text.find("</Characters>");
        return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
    }
    // The stored poses as a saved scene file writes them.
    std::string savedPoses(const std::string& name) const
    {
        const std::string text = TempDir::readFile(file(name));
        const std::size_t from = text.find("<Poses>");
        const std::size_t to = text.find("</Poses>");
        return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
    }
    // Simulate, then Stop, as the user runs a scene.
    void simulateAndStop()
    {
        engine->getRuntimeEngine()->setTimerRate(float(RuntimeEngine::kMaxTimerRate));
        engine->getCurrentMode()->simulate(kRerunTicks);
        engine->getCurrentMode()->stop();
    }
    // The names of the recorded transforms of the joints, by buffer index.
    std::map<int, std::string> recordedJoints(std::size_t transforms)
    {
        std::map<int, std::string> result;
        for (int i = 0; i < static_cast<int>(transforms); ++i) {
            auto* node = dynamic_cast<ObjectNode*>(buffer().getBufferedTMObject(i));
            if (node && node->getFullName().starts_with(kJointPrefix))
                result[i] = node->getFullName();
        }
        return result;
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
    const int timerRate = engine->getRuntimeEngine()->getTimerRate();
    ASSERT_NE(RuntimeEngine::kMaxTimerRate, timerRate);

    run.runBlocking(job("lying.kps"));

    EXPECT_TRUE(engine->getRuntimeEngine()->getWorld()->getScene().getCharacters().contains("Lying"));
    // The run went back to back; the engine keeps its own rate.
    EXPECT_EQ(timerRate, engine->getRuntimeEngine()->getTimerRate());
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());
    EXPECT_FALSE(engine->getRuntimeEngine()->isRunning());
    EXPECT_EQ(kJobFrames + FrameBuffer::kFirstRecordedFrame, buffer().getNumFrames());
    const RecordedFrames frames = recorded(kJobFrames);
    ASSERT_EQ(std::size_t(kJobFrames), frames.size());
    // Every body and joint of the character is recorded, and it moves.
    EXPECT_GE(frames.front().size(), kCharacterTransforms);
    EXPECT_NE(frames.front(), frames.back());
    // Lying on the ground its bodies stay there: none falls through or
    // flies off. Bodies are recorded relative to their joints, which sit
    // where the bodies meet, so their heights are taken in the world at
    // the last recorded frame.
    FrameBufferIterator& last = buffer().getRecordIterator();
    ASSERT_EQ(kJobFrames, last.getFrameNumber());
    int bodies = 0;
    for (std::size_t i = 0; i < frames.back().size(); ++i) {
        auto* node = dynamic_cast<ObjectNode*>(buffer().getBufferedTMObject(static_cast<int>(i)));
        if (!node || !node->getFullName().starts_with(kBodyPrefix))
            continue;
        ++bodies;
        SCOPED_TRACE(node->getFullName());
        const float height = node->getWorldTM(&last)(3, 1);
        EXPECT_GT(height, -kGroundTolerance);
        EXPECT_LT(height, kLyingHeight);
    }
    EXPECT_EQ(kCharacterBodies, bodies);
    // The bodies are recorded relative to their joints; the character's
    // root joint follows the pelvis in the world, so it shows where the
    // character lies: still on the ground, neither fallen nor thrown.
    int root = -1;
    for (std::size_t i = 0; i < frames.front().size(); ++i) {
        auto* node = dynamic_cast<ObjectNode*>(buffer().getBufferedTMObject(static_cast<int>(i)));
        if (node && node->getFullName() == kRootName)
            root = static_cast<int>(i);
    }
    ASSERT_NE(-1, root);
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(0.0f, frames[frame][static_cast<std::size_t>(root)](3, 1), kGroundTolerance);
    }
}

TEST_F(BatchRunTest, TheRecordedMotionOfABlockingJobBakesIntoAKeyAFramePerJoint)
{
    BatchRun run(*engine, "BVH");
    run.runBlocking(job("lying.kps"));
    World& world = *engine->getRuntimeEngine()->getWorld();

    world.createKeys(nullptr);

    const float frameRate = engine->getRuntimeEngine()->getPosBufferFrameRate();
    int joints = 0;
    for (int i = 0; i < static_cast<int>(recorded(kJobFrames).front().size()); ++i) {
        auto* node = dynamic_cast<ObjectNode*>(buffer().getBufferedTMObject(i));
        if (!node || !node->getFullName().starts_with(kJointPrefix))
            continue;
        ++joints;
        for (const char* part : {".tx", ".ty", ".tz", ".quat"}) {
            SCOPED_TRACE(node->getFullName() + part);
            const QXData::Channel* channel = world.getAnimationData()->findChannel(node->getFullName() + part);
            ASSERT_NE(nullptr, channel);
            EXPECT_EQ(kJobFrames, channel->getNumKeys());
            EXPECT_FLOAT_EQ((kJobFrames - 1) / frameRate, channel->getEndTime());
        }
    }
    EXPECT_EQ(kCharacterJoints, joints);
}

TEST_F(BatchRunTest, ABakedJobSavedAndReopenedKeepsItsPosesAndGivesBackTheRecordedMotion)
{
    engine->openFile(file("lying.kps"));
    const auto fixturePoses = storedPoses();
    const auto fixturePlacement = storedPlacement();
    ASSERT_EQ(std::size_t(kCharacterBodies), fixturePlacement.size());
    BatchRun run(*engine, "BVH");
    run.runBlocking(job("lying.kps"));
    const RecordedFrames frames = recorded(kJobFrames);
    ASSERT_EQ(std::size_t(kJobFrames), frames.size());
    const std::map<int, std::string> joints = recordedJoints(frames.front().size());
    ASSERT_EQ(std::size_t(kCharacterJoints), joints.size());
    const float frameRate = engine->getRuntimeEngine()->getPosBufferFrameRate();
    engine->getRuntimeEngine()->getWorld()->createKeys(nullptr);

    engine->saveFile(file("baked.kps"));
    engine->openFile(file("baked.kps"));

    EXPECT_EQ(fixturePoses, storedPoses());
    EXPECT_EQ(fixturePlacement, storedPlacement());
    QXData::AnimationData* animation = engine->getRuntimeEngine()->getWorld()->getAnimationData();
    for (const auto& [index, name] : joints) {
        SCOPED_TRACE(name);
        auto* tx = dynamic_cast<QXData::RealChannel*>(animation->findChannel(name + ".tx"));
        auto* ty = dynamic_cast<QXData::RealChannel*>(animation->findChannel(name + ".ty"));
        auto* tz = dynamic_cast<QXData::RealChannel*>(animation->findChannel(name + ".tz"));
        auto* quat = dynamic_cast<QXData::QuatChannel*>(animation->findChannel(name + ".quat"));
        ASSERT_TRUE(tx && ty && tz && quat);
        for (QXData::Channel* channel : std::initializer_list<QXData::Channel*>{tx, ty, tz, quat})
            EXPECT_EQ(kJobFrames, channel->getNumKeys());
        for (int frame = 0; frame < kJobFrames; ++frame) {
            SCOPED_TRACE(frame);
            const float time = static_cast<float>(frame) / frameRate;
            const QX::Matrix4& recordedTM = frames[static_cast<std::size_t>(frame)][static_cast<std::size_t>(index)];
            EXPECT_NEAR(recordedTM(3, 0), tx->valueAt(time), kKeyPrecision);
            EXPECT_NEAR(recordedTM(3, 1), ty->valueAt(time), kKeyPrecision);
            EXPECT_NEAR(recordedTM(3, 2), tz->valueAt(time), kKeyPrecision);
            // q and -q are the same orientation.
            const QX::Vector4 expected = QX::Quat::fromMatrix4(recordedTM);
            const QX::Vector4 keyed = quat->valueAt(time);
            float dot = 0.0f;
            for (int c = 0; c < 4; ++c)
                dot += expected[c] * keyed[c];
            EXPECT_NEAR(1.0f, std::abs(dot), kKeyPrecision);
        }
    }
}

TEST_F(BatchRunTest, BlockingAndTimerDrivenJobsRecordIdenticalFrames)
{
    BatchRun run(*engine, "BVH");
    run.runBlocking(job("lying.kps"));
    const RecordedFrames blocking = recorded(kJobFrames);
    ASSERT_EQ(std::size_t(kJobFrames), blocking.size());
    ASSERT_GE(blocking.front().size(), kCharacterTransforms);

    run.start(job("lying.kps"));
    ASSERT_TRUE(pollUntilDone(run));
    run.finish();

    EXPECT_FALSE(engine->getRuntimeEngine()->isRunning());
    EXPECT_EQ(blocking, recorded(kJobFrames));
}

// Simulating again from frame 0 after the recording is cleared is the same
// simulation as the first run, to the last bit of every recorded value, and
// stays so run after run.
TEST_F(BatchRunTest, ARunSimulatedAgainAfterTheRecordingIsClearedRecordsTheSameBytes)
{
    engine->activateScene(file("lying.kps"));
    RuntimeEngine& runtime = *engine->getRuntimeEngine();
    // Back to back, as a batch job runs.
    runtime.setTimerRate(float(RuntimeEngine::kMaxTimerRate));
    engine->getCurrentMode()->simulate(kRerunTicks);
    const std::vector<std::string> first = runtimetest::recordedFrameBytes(buffer());
    ASSERT_GT(first.size(), std::size_t(kRerunTicks / 4));
    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE(again);
        runtime.clearRecording();
        runtime.runTicks(kRerunTicks);
        EXPECT_EQ(-1, runtimetest::firstDifferingFrame(first, runtimetest::recordedFrameBytes(buffer())));
    }
}

// The viewports show a recorded frame in the objects' own transforms; the
// scene the user made stays what a save writes, what the stored poses hold
// and where a cleared recording starts again from.
TEST_F(BatchRunTest, AShownFrameIsNeitherSavedNorStoredNorSimulatedFromAsTheScene)
{
    engine->activateScene(file("lying.kps"));
    RuntimeEngine& runtime = *engine->getRuntimeEngine();
    World& world = *runtime.getWorld();
    engine->saveFile(file("authored.kps"));
    runtime.setTimerRate(float(RuntimeEngine::kMaxTimerRate));
    engine->getCurrentMode()->simulate(kRerunTicks);
    const std::vector<std::string> first = runtimetest::recordedFrameBytes(buffer());
    ASSERT_GT(first.size(), std::size_t(kRerunTicks / 4));
    // No frame has been shown in the objects yet.
    const std::map<std::string, ObjectNode*> nodes = recordedNodes();
    const std::map<std::string, QX::Matrix4> authored = ownTransforms(nodes);
    ASSERT_GE(authored.size(), kCharacterTransforms);

    runtime.goToLastFrame();
    const std::map<std::string, QX::Matrix4> shown = ownTransforms(nodes);
    ASSERT_NE(authored, shown) << "the last frame is not shown";

    engine->saveFile(file("shown.kps"));
    EXPECT_EQ(savedCharacters("authored.kps"), savedCharacters("shown.kps"));
    EXPECT_FALSE(savedCharacters("shown.kps").empty());
    EXPECT_EQ(shown, ownTransforms(nodes)) << "the shown frame is not shown again after the save";

    runtime.clearRecording();
    EXPECT_EQ(authored, ownTransforms(nodes));
    runtime.runTicks(kRerunTicks);
    EXPECT_EQ(-1, runtimetest::firstDifferingFrame(first, runtimetest::recordedFrameBytes(buffer())));

    // Without recorded frames the poses stored on the way down are the live
    // frame's, the scene's.
    runtime.goToLastFrame();
    ASSERT_NE(authored, ownTransforms(nodes));
    buffer().getRecordIterator().goToStart();
    buffer().truncateToCursor();
    world.setSimulationState(World::TRANSFORMS_UPDATED);
    EXPECT_EQ(authored, ownTransforms(nodes));
    const QXData::PoseData& pose = world.getScene().getPose("Lying");
    int joints = 0;
    for (const auto& entry : pose.relationships) {
        SCOPED_TRACE(entry.first);
        QXData::StoredJoint* joint = world.getCharacter("Lying").findRelationship(entry.first);
        ASSERT_NE(nullptr, joint);
        ASSERT_TRUE(authored.contains(joint->getFullName()));
        EXPECT_EQ(authored.at(joint->getFullName()), *pose.relationships.find(entry.first));
        ++joints;
    }
    EXPECT_EQ(kCharacterJoints + 1, joints);
}

// A run records its first frame after its first physics steps, not the
// pose it started from. Saving after a run stores the pose the scene had,
// run after run and whichever frame is shown; a pose the user sets at the
// first frame, before or after a run, is the one stored.
TEST_F(BatchRunTest, SavingAfterARunStoresTheScenesPoseOrTheOneSetAtTheFirstFrame)
{
    engine->openFile(file("lying.kps"));
    engine->saveFile(file("authored.kps"));
    ASSERT_NE(std::string::npos, savedPoses("authored.kps").find("<Relationship "));
    std::string previous = "authored.kps";
    for (const std::string saved : {"run1.kps", "run2.kps"}) {
        SCOPED_TRACE(saved);
        engine->openFile(file(previous));
        simulateAndStop();
        ASSERT_GT(buffer().getNumFrames(), kRerunTicks / 4);
        engine->saveFile(file(saved));
        EXPECT_EQ(savedPoses("authored.kps"), savedPoses(saved));
        // The first frame shown.
        engine->getCurrentMode()->goToFrame(0);
        ASSERT_EQ(FrameBuffer::kFirstRecordedFrame, buffer().getVisibleIterator().getFrameNumber());
        engine->saveFile(file(saved));
        EXPECT_EQ(savedPoses("authored.kps"), savedPoses(saved));
        previous = saved;
    }

    // The left elbow turned, as a pose edit writes it at the frame shown.
    const std::string joint = "LeftElbow";
    QXData::PoseData edit = engine->getRuntimeEngine()->getWorld()->getScene().getPose("Lying");
    QX::Matrix4* elbow = edit.relationships.find(joint);
    ASSERT_NE(nullptr, elbow);
    QX::Matrix4 turned;
    turned.setToRotationX(0.5f);
    for (int column = 0; column < 3; ++column)
        turned(3, column) = (*elbow)(3, column);
    ASSERT_FALSE(turned == *elbow);
    *elbow = turned;
    for (const bool afterRun : {false, true}) {
        SCOPED_TRACE(afterRun ? "set after a run" : "set before a run");
        engine->openFile(file("authored.kps"));
        if (afterRun) {
            simulateAndStop();
            engine->getCurrentMode()->goToFrame(0);
        }
        World& world = *engine->getRuntimeEngine()->getWorld();
        world.getFrameBuffer().copyPlayCursorToRecordCursor();
        world.getCharacter("Lying").applyPose(edit, &world.getSimulationCursor());
        if (!afterRun)
            simulateAndStop();

        engine->saveFile(file("edited.kps"));
        engine->openFile(file("edited.kps"));

        const QX::Matrix4* stored = engine->getRuntimeEngine()->getWorld()->getScene().getPose("Lying").relationships.find(joint);
        ASSERT_NE(nullptr, stored);
        EXPECT_EQ(turned, *stored);
    }
}

// A job of the fixture scene records the very bytes it recorded when this
// test was written (batch/lying.frames holds each recorded frame as
// recordedFrameBytes gives it, one after another), however the recording
// is organised behind the frame buffer. The bytes also follow how the build
// groups sources into unity units: an empty source file added to base ahead
// of its math folder has changed them from the third frame on, with no code
// changed. A failure after such a move asks whether the motion changed, not
// only its last bits.
TEST_F(BatchRunTest, AJobOfTheFixtureSceneRecordsTheBytesItAlwaysRecorded)
{
    BatchRun run(*engine, "BVH");
    run.runBlocking(job("lying.kps"));
    const std::vector<std::string> frames = runtimetest::recordedFrameBytes(buffer());
    ASSERT_EQ(std::size_t(kJobFrames), frames.size());
    const std::string expected = TempDir::readFile(runtimetest::fixture("batch/lying.frames"));
    std::size_t at = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i], expected.substr(at, frames[i].size())) << "recorded frame " << i + 1;
        at += frames[i].size();
    }
    EXPECT_EQ(expected.size(), at);
}

TEST_F(BatchRunTest, ATimerDrivenJobStopsItselfAfterTwiceItsFramesInTicks)
{
    BatchRun run(*engine, "BVH");

    run.start(job("lying.kps"));

    EXPECT_EQ(2 * kJobFrames, engine->getRuntimeEngine()->getNumTicksToRun());
    ASSERT_TRUE(pollUntilDone(run));
    run.finish();
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());
}

TEST_F(BatchRunTest, JobsExportEachCharacterOfTheirOwnSceneNumbered)
{
    BatchRun run(*engine, kRecordingFormat);
    ASSERT_TRUE(exportLyingThenBall(run));

    const std::vector<ExportNote> expected{
        {file("lying1.out"), "Lying", kJobFrames + FrameBuffer::kFirstRecordedFrame, {0, kJobFrames - 1}, true},
        {file("ball1.out"), "Ball", kJobFrames / 2 + FrameBuffer::kFirstRecordedFrame, {0, kJobFrames / 2 - 1}, true},
    };
    EXPECT_EQ(expected, exportNotes());
    // The second scene alone is loaded, its frames recorded from the first.
    EXPECT_FALSE(engine->getRuntimeEngine()->getWorld()->getScene().getCharacters().contains("Lying"));
}

TEST_F(BatchRunTest, AJobWithoutAnOutputFolderExportsNothing)
{
    BatchRun run(*engine, kRecordingFormat);

    run.runBlocking(job("lying.kps"));

    EXPECT_TRUE(exportNotes().empty());
}

TEST_F(BatchRunTest, AFailingJobEndsWithTheSystemsMessageAndLeavesItsSceneFileAlone)
{
    std::filesystem::copy_file(dir / "lying.kps", dir / "damaged.kps");
    {
        std::ofstream damage(dir / "damaged.kps", std::ios::app);
        damage << "<Scene>";
    }
    struct Case {
        const char* scene;
        const char* format;
        const char* message;
    };
    for (const Case& c : {Case{"missing.kps", kRecordingFormat, "missing.kps"},
                          Case{"damaged.kps", kRecordingFormat, "damaged.kps"},
                          Case{"lying.kps", "NoSuchFormat", "NoSuchFormat"}}) {
        SCOPED_TRACE(c.scene);
        exportNotes().clear();
        const bool existed = std::filesystem::exists(dir / c.scene);
        const std::string before = existed ? TempDir::readFile(dir / c.scene) : std::string();
        BatchRun run(*engine, c.format);
        BatchJob failing = job(c.scene);
        failing.outputDirectory = dir.path().string();
        failing.outputName = "out.bvh";

        const std::string message = testsupport::messageOf<QXException>([&] { run.runBlocking(failing); });

        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
        EXPECT_TRUE(exportNotes().empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "out1.bvh"));
        EXPECT_EQ(existed, std::filesystem::exists(dir / c.scene));
        if (existed) {
            EXPECT_EQ(before, TempDir::readFile(dir / c.scene));
        }
    }
}

// In a process of its own, as a program starts: the start-up routine was
// installed before the first engine, whose set-up ran it once; a batch job
// then finds every kind the scene needs, and registering again is refused.
TEST_F(BatchRunTest, AProgramsStartUpRegistrationRunsOnceAndCarriesABatchJob)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [](bool condition, const char* what) {
        if (!condition) {
            std::fprintf(stderr, "failed: %s\n", what);
            ::testsupport::endChildProcess(1);
        }
    };
    EXPECT_EXIT(
        {
            check(runtimetest::registrationRuns() == 1, "the engine's set-up ran the routine once");
            BatchRun run(*engine, "BVH");
            run.runBlocking(job("lying.kps"));
            check(recorded(kJobFrames).size() == std::size_t(kJobFrames), "the job recorded its frames");
            check(engine->getRuntimeEngine()->getWorld()->getScene().getCharacters().contains("Lying"),
                  "the job loaded the character");
            check(runtimetest::registrationRuns() == 1, "the job ran no second registration");
            bool refused = false;
            try {
                registerBaseClasses();
            } catch (const std::exception&) {
                refused = true;
            }
            check(refused, "a second registration is refused");
            ::testsupport::endChildProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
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

// A format that notes the export options it holds when it writes.
constexpr const char* kOptionsFormat = "RecordingOptions";

struct OptionsNote {
    std::string path;
    IOOptions options;
};

std::vector<OptionsNote>& optionsNotes()
{
    static std::vector<OptionsNote> notes;
    return notes;
}

class OptionsRecordingExport : public FileIOInterface {
public:
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement(kOptionsFormat)); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadOptions(element); }
    void exportFile(const std::string& path) override { optionsNotes().push_back({path, getExportOptions()}); }
};

void registerOptionsFormat()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ClassFactory<FileIOInterface>::getInstance().registerCreator(
            kOptionsFormat,
            [](const FileIOInterface*) -> std::unique_ptr<FileIOInterface> { return std::make_unique<OptionsRecordingExport>(); },
            true);
    });
}

TEST_F(BatchRunTest, EachJobExportsWithTheConfirmedOptionsOverItsOwnRange)
{
    registerOptionsFormat();
    optionsNotes().clear();
    IOOptions confirmed;
    confirmed.scale = 2.5f;
    confirmed.distanceUnit = IOOptions::kDistanceCentimetres;
    confirmed.useAscii = false;
    confirmed.retargetTweak = "Legs";
    confirmed.startFrame = 17;
    confirmed.endFrame = 5;
    BatchRun run(*engine, kOptionsFormat, confirmed);
    ASSERT_TRUE(exportLyingThenBall(run));

    ASSERT_EQ(2u, optionsNotes().size());
    const std::pair<std::string, int> jobs[] = {{file("lying1.out"), kJobFrames}, {file("ball1.out"), kJobFrames / 2}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(jobs[i].first);
        IOOptions expected = confirmed;
        expected.startFrame = 0;
        expected.endFrame = jobs[i].second;
        EXPECT_EQ(jobs[i].first, optionsNotes()[i].path);
        EXPECT_EQ(expected, optionsNotes()[i].options);
    }
}

TEST_F(BatchRunTest, WithoutConfirmedOptionsAJobExportsTheDefaultsOverItsRange)
{
    registerOptionsFormat();
    optionsNotes().clear();
    BatchRun run(*engine, kOptionsFormat);
    BatchJob only = job("lying.kps");
    only.frames = kJobFrames / 3;
    only.outputDirectory = dir.path().string();
    only.outputName = "lying.out";

    run.runBlocking(only);

    ASSERT_EQ(1u, optionsNotes().size());
    IOOptions expected;
    expected.endFrame = kJobFrames / 3;
    EXPECT_EQ(expected, optionsNotes()[0].options);
}

} // namespace
