/*
 * Runs QXFileIO's dynamic motion transfer on a small scene and checks what its temporary events
 * saw and what the run leaves behind. The format under test overrides the two makers of those
 * events, so each event writes its updates and its destruction into one shared SeenFrames record
 * and then hands the frame to its base class. A recording physics backend counts the physics
 * worlds made and destroyed, and a progress client lists its calls. The tests compare these
 * records with expected lists, both for runs that finish and for one made to throw halfway.
 */
#include "fileio/QXFileIO.h"

#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/rig/RigEventData.h"
#include "events/tests/PhysicsKitTestSupport.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/MaterialInteraction.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/ProgressClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using QXData::CharacterData;

namespace {

// Four source frames give three updates. The expected lists 1, 2, 3 and 0, 1, 2 are written out
// for this number, so they must change with it.
constexpr int kDynamicSourceFrames = 4;
// The pose event's frame at which the failing run throws.
constexpr int kNoPoseFailure = -1;

// The format object holds this record and the events only refer to it, so their destructors can
// still write to it after the run.
struct SeenFrames {
    std::vector<int> pose;
    std::vector<int> rig;
    // The rig event's limit check at each of its updates.
    std::vector<bool> limitChecks;
    // Destruction notes in the order they happen; the updates add nothing here.
    std::vector<std::string> names;
    // The default equals none of the frames the pose event is given, so it throws only in a test
    // that sets another value.
    int failAt = kNoPoseFailure;
};

// The temporary events as the transfer makes them, noting what they see.
class NotingRigEvent : public QXData::RigEventData {
public:
    NotingRigEvent(int frames, SeenFrames& seen) : RigEventData(std::string(), 0, frames, 0), m_seen(seen) {}
    // The name is read at destruction, so the note tells what the event was called at the end of
    // the run, not what it was made with.
    ~NotingRigEvent() override { m_seen.names.push_back("rig gone as " + getName()); }
    void update(int frame) override
    {
        m_seen.rig.push_back(frame);
        m_seen.limitChecks.push_back(isLimitCheckEnabled());
        RigEventData::update(frame);
    }

private:
    SeenFrames& m_seen;
};

class NotingPoseEvent : public QXData::DesiredPoseEventData {
public:
    NotingPoseEvent(int frames, SeenFrames& seen) : DesiredPoseEventData(std::string(), 0, frames, 0), m_seen(seen) {}
    ~NotingPoseEvent() override { m_seen.names.push_back("pose gone"); }
    void update(int frame) override
    {
        // Noted before the failure check, so the failing frame is in the list too: with failAt 2
        // the list ends as 1, 2.
        m_seen.pose.push_back(frame);
        if (frame == m_seen.failAt)
            throw QXException("The pose failed.");
        DesiredPoseEventData::update(frame);
    }

private:
    SeenFrames& m_seen;
};

// The file methods are empty because the transfer works on characters and frame buffers in memory.
// What matters here are the two makers, which put the noting events in place of the plain ones.
class DynamicFormat : public QXFileIO {
public:
    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    int getContentKind() const override { return kMotionContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement("DYNAMIC")); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadFromElement(element); }

    // Noted by the events the const makers hand out.
    mutable SeenFrames seen;

protected:
    // The event keeps a reference to this object's record, so it must not outlive the format.
    std::unique_ptr<QXData::RigEventData> makeTransferRigEvent(int frames) const override
    {
        return std::make_unique<NotingRigEvent>(frames, seen);
    }
    std::unique_ptr<QXData::DesiredPoseEventData> makeTransferPoseEvent(int frames) const override
    {
        return std::make_unique<NotingPoseEvent>(frames, seen);
    }
};

// Text and steps share one list, so a test checks their order as well as their number.
class DynamicProgress : public ProgressClient {
public:
    void setText(const std::string& text) override { calls.push_back("text " + text); }
    void step() override { calls.push_back("step"); }
    std::vector<std::string> calls;
};

// A loaded World without a physics adapter of its own, on the physics kit's
// recording backend, with a target and a source character outside it.
class DynamicMotionTransferTest : public ::testing::Test {
protected:
    DynamicMotionTransferTest()
    {
        // The backend is in place before the World is made, so the physics operations that follow
        // are recorded from the start.
        eventtest::setUpPhysicsKit(recording, true);
        world = std::make_unique<World>();
        world->loadFromString("<Element/>");
        // The physics world is made from the scene's engine settings, which
        // name their default material interaction.
        world->getScene().getEngine().m_interactions.add(
            std::make_unique<QXData::MaterialInteraction>(QXData::MaterialInteraction::makeDefault()));
        target.setName("Target");
        source.setName("Source");
        // Loops on the buffer's own count, so the source ends with exactly four frames or more if
        // it already had them.
        while (sourceCursor().getNumFrames() < kDynamicSourceFrames)
            sourceCursor().recordNextFrame();
        // The frame the target holds before a run; it is the 1 in the frame count of
        // expectSceneRestored.
        targetCursor().recordNextFrame();
        io.setImportRequest(io.getImportRequest().withTarget(&target));
        io.setProgressClient(&progress);
    }
    // Members are destroyed in reverse order of declaration, so without this reset the characters,
    // buffers and format would go before the World.
    ~DynamicMotionTransferTest() override { world.reset(); }

    FrameBufferIterator& targetCursor() { return targetBuffer.getRecordIterator(); }
    FrameBufferIterator& sourceCursor() { return sourceBuffer.getRecordIterator(); }
    // Nothing here clears the recording between transfers, so the counts add up over a test.
    // expectSceneRestored, which wants counts of 1, therefore suits a test that transfers once.
    int count(const char* op)
    {
        const std::vector<std::string> names = recording->backend().opNames();
        return static_cast<int>(std::count(names.begin(), names.end(), op));
    }
    // Drives the run with the export options, which lets a test give them a value that contradicts
    // the import options.
    int transfer()
    {
        return io.dynamicMotionTransfer(target, source, targetCursor(), sourceCursor(), io.getExportOptions());
    }

    // What the run leaves as it found it.
    void expectSceneRestored(int recordedFrames)
    {
        EXPECT_EQ(World::LOADED, world->getSimulationState());
        EXPECT_EQ(nullptr, world->getPhysics());
        EXPECT_EQ(nullptr, target.getRuntimeCharacter());
        EXPECT_EQ(levelBefore, target.getPhysicsLevel());
        // One physics world is made for the run and destroyed again, also when the run throws.
        EXPECT_EQ(1, count("WorldCreate"));
        EXPECT_EQ(1, count("WorldDestroy"));
        EXPECT_EQ(1 + recordedFrames, targetCursor().getNumFrames());
        // The events go after the run, the rig event last and under its name.
        EXPECT_EQ((std::vector<std::string>{"pose gone", "rig gone as autoretarget"}), io.seen.names);
    }

    // Declared first and so destroyed last, after the World and the characters.
    std::optional<platform::physics::ScopedRecordingBackend> recording;
    worldtest::Journal journal;
    worldtest::RecordingCharacterCreator runtimeCharacters{journal};
    std::unique_ptr<World> world;
    CharacterData target;
    CharacterData source;
    FrameBuffer targetBuffer;
    FrameBuffer sourceBuffer;
    DynamicFormat io;
    DynamicProgress progress;
    // Read from target while the fixture is being built, so it must stay declared after target and
    // holds the level from before the run.
    int levelBefore = target.getPhysicsLevel();
};

TEST_F(DynamicMotionTransferTest, EachSourceFrameAfterTheFirstDrivesOneUpdate)
{
    EXPECT_EQ(0, transfer());
    // N source frames drive N - 1 updates: the pose sees frames 1 to N - 1,
    // the rig event frames 0 to N - 2.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), io.seen.pose);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), io.seen.rig);
    EXPECT_EQ((std::vector<std::string>{"text Dynamic motion transfer...", "step", "step", "step"}), progress.calls);
    expectSceneRestored(kDynamicSourceFrames - 1);
    // The source cursor is left on frame 3, the last of frames 0 to 3.
    EXPECT_EQ(kDynamicSourceFrames - 1, sourceCursor().getFrameNumber());
}

// The import's "Check limits" turns the rig event's limit check on, whatever
// the options the transfer is driven with say.
TEST_F(DynamicMotionTransferTest, TheImportsCheckLimitsSetsTheRigEventsLimitCheck)
{
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        // A fresh record for each pass; otherwise the second pass would find six limit checks
        // instead of three.
        io.seen = SeenFrames();
        io.getImportOptions().checkLimits = checked;
        // The opposite value goes into the options the transfer is driven with, so reading the
        // wrong record would invert the whole list.
        io.getExportOptions().checkLimits = !checked;
        // The previous pass left the cursor on the last source frame. Rewinding gives the second
        // pass its three updates again.
        sourceCursor().goToStart();
        EXPECT_EQ(0, transfer());
        EXPECT_EQ(std::vector<bool>(kDynamicSourceFrames - 1, checked), io.seen.limitChecks);
    }
}

TEST_F(DynamicMotionTransferTest, ARunThatThrowsLeavesTheSceneAsItFoundIt)
{
    // The pose event is updated before the rig event: pose 1, rig 0, then pose 2 throws. Rig frame
    // 1 is not reached, and one frame has been recorded.
    io.seen.failAt = 2;
    EXPECT_THROW(transfer(), QXException);
    EXPECT_EQ((std::vector<int>{1, 2}), io.seen.pose);
    EXPECT_EQ((std::vector<int>{0}), io.seen.rig);
    expectSceneRestored(1);
}

TEST_F(DynamicMotionTransferTest, TheWorldsOwnPhysicsIsUsedAndKept)
{
    MainPhysicsAdapter adapter;
    world->setPhysics(&adapter);
    EXPECT_EQ(0, transfer());
    EXPECT_EQ(&adapter, world->getPhysics());
    // The run borrows the adapter: its physics world is gone afterwards, yet the World still
    // points to it.
    EXPECT_FALSE(adapter.isCreated());
    EXPECT_EQ(1, count("WorldCreate"));
    EXPECT_EQ(1, count("WorldDestroy"));
    // The adapter is local to this test while the World lives on in the fixture, so the pointer is
    // cleared before the adapter goes.
    world->setPhysics(nullptr);
}

TEST_F(DynamicMotionTransferTest, TheInterfacesTransferIsThisOne)
{
    // Called through the base interface without options, to show that this call reaches the same
    // overridden event makers.
    FileIOInterface& format = io;
    format.dynamicMotionTransfer(target, source, targetCursor(), sourceCursor());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), io.seen.pose);
    EXPECT_EQ(World::LOADED, world->getSimulationState());
}

} // namespace
