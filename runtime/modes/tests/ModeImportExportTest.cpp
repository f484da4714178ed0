/*
 * Runs imports and exports through the current mode with a fake file format that writes a line of
 * text for each call, so tests compare whole call sequences, including which character and which
 * cursor were lent. The tool engine's creator is registered before the engine is built, which
 * gives tests a handle on the selection that steers most operations. Message boxes are caught by a
 * hook and compared as text. After an operation, successful or thrown out of, the tests check that
 * simulation suspenders and the renderer's lock were given back, and that requests lent to the
 * format hold no leftovers.
 */
#include "runtime/modes/tests/ModeTestSupport.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "events/TriggeredEventData.h"
#include "physics/joints/SkeletalJointData.h"
#include "events/physics/IncarnationEventData.h"
#include "platform/os/MessageHook.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/DefaultImplementation.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "tests/support/FileIOWithoutSettings.h"

#include <set>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using modetest::LoadedEngineTest;
using OrvSModes::DefaultImplementation;

namespace {

// A file format that notes what it is asked and what it was given. It
// reads a character into the scratch character, else the animation event's
// second character, else the target, and motion onto the result character,
// else the target. Its motion moves the result character's root one unit a frame along x,
// recorded from the live frame on at the file's own frame rate; its export walks the cursor to
// the last frame.
class RecordingFileIO : public testsupport::FileIOWithoutSettings {
public:
    // Every switch off until a test turns it on.
    RecordingFileIO()
    {
        // Loops over pointers because a braced list of the option objects themselves would hold
        // copies, and the switches would be cleared on those.
        for (IOOptions* options : {&getImportOptions(), &getExportOptions()}) {
            options->deleteExisting = false;
            options->mustCreateAnimEvent = false;
            options->mustCreateSimulationEvents = false;
        }
    }
    // A set of bits: tests combine kCharacterContent and kMotionContent with |, and 0 stands for a
    // format that reads nothing.
    int getContentKind() const override { return content; }
    bool canSelectRootNode() const override { return selectsRootNode; }
    bool writesAllCharactersInOneFile() const override { return oneFileFormat; }
    // What a format builds per target (the file library's keep the target
    // as their character, which the import and export dialogs read).
    void makeTargetState(QXData::CharacterData* target) override { stateTarget = target; }

    // Notes the target node's name, or none when the import lent no node.
    void importOther(const std::string& path) override
    {
        calls.push_back("other " + path + " onto " + (getTargetNode() ? getTargetNode()->getName() : "none"));
    }
    // The skeleton "Walker" with the joint "hip".
    void loadCharacterFile(const std::string& path) override
    {
        calls.push_back("character " + path);
        const ImportRequest& lent = getImportRequest();
        // With readsIntoTarget set, the scratch and second characters are passed over even when
        // they were lent. A null target then leads to the exception below.
        QXData::CharacterData* scratch = readsIntoTarget ? lent.target
                                         : lent.scratch  ? lent.scratch
                                         : lent.second   ? lent.second
                                                         : lent.target;
        if (!scratch)
            throw QXException("no character to read " + path + " into");
        // Such a format reads each file afresh into the character.
        if (readsIntoTarget)
            scratch->reset();
        // Named before the failure switch is looked at, so a failed read leaves a character that
        // is already half changed, which the import has to deal with.
        scratch->setName("Walker");
        if (failCharacter)
            throw QXException("unreadable skeleton in " + path);
        auto hip = std::make_unique<QXData::SkeletalJointData>();
        hip->setName("hip");
        // The character takes ownership of the joint. Tests look for hip later to tell that the
        // skeleton really came from this read.
        scratch->addTopLevelRelationship(std::move(hip));
    }
    void loadMotionFile(const std::string& path) override
    {
        const ImportRequest& lent = getImportRequest();
        // A result character is lent when the motion goes through a reference. Without one the
        // motion lands on the target directly.
        QXData::CharacterData* result = lent.result ? lent.result : lent.target;
        calls.push_back("motion " + path + " onto " + result->getName());
        // Thrown after the call is noted but before the root or the cursor is touched. It is a
        // std::runtime_error and not a QXException, so tests also cover errors of a foreign type.
        if (failMotion)
            throw std::runtime_error("unreadable motion");
        QXData::StoredJoint* root = result->getRoot();
        // The root is marked for the frame buffer before its transforms are registered with the
        // lent cursor, so that the frames recorded below have a buffered transform to go into.
        root->setAddToFrameBuffer(true);
        result->registerBufferedTransforms(nullptr, lent.cursor);
        lent.cursor->setFrameRate(fileFrameRate);
        lent.cursor->goToStart();
        for (int frame = 1; frame <= motionFrames; ++frame) {
            // Set before the frame is recorded, so that frame holds it: with motionFrames at 3,
            // the root stands at x 1, 2 and 3 on three successive frames. With 0 the loop records
            // nothing.
            root->getLocalTMRef()(3, 0) = static_cast<float>(frame);
            lent.cursor->recordNextFrame();
        }
    }
    void dynamicMotionTransfer(QXData::CharacterData& target, QXData::CharacterData& reference,
                               FrameBufferIterator& targetCursor, FrameBufferIterator& referenceCursor) override
    {
        // The cursors are told apart by address: world is the simulation cursor the test stored in
        // worldCursor, local is any other one.
        calls.push_back("transfer onto " + target.getName() + " from " + reference.getName() +
                        (&targetCursor == worldCursor ? " world" : " local") +
                        (&referenceCursor == worldCursor ? " world" : " local"));
    }
    void exportFile(const std::string& path) override
    {
        const ExportRequest& lent = getExportRequest();
        // Copied because the format's own export request is back at its defaults once the export
        // has ended, and tests still want to see what was lent.
        exported = lent;
        // The word numbered is added when the per-export flag is off, which is how the tests tell
        // a file of a numbered series from a single export.
        calls.push_back("export " + path + " of " + lent.character->getName() + " by " + getCreatorText() +
                        (lent.cursor == worldCursor ? " world" : " local") + (getPerExportFlag() ? "" : " numbered"));
        if (failExport)
            throw std::runtime_error("disk full");
        // Leaves the cursor far from where the test put it, so a test that finds its old frame
        // again knows the mode restored it.
        lent.cursor->goToLastFrame();
    }

    int content = kMotionContent;
    int motionFrames = 0;
    float fileFrameRate = 60.0f;
    bool oneFileFormat = false;
    bool failMotion = false;
    bool failExport = false;
    bool failCharacter = false;
    bool selectsRootNode = false;
    QXData::CharacterData* stateTarget = nullptr;
    // The request the last export was lent.
    ExportRequest exported;
    // Reads a character into its target alone, as the BVH format does.
    bool readsIntoTarget = false;
    // Has to be set by the test before a call whose text is compared, or the simulation cursor
    // would be noted as local.
    FrameBufferIterator* worldCursor = nullptr;
    std::vector<std::string> calls;
};

// True when another thread can take the lock, so this one holds it no more.
bool isFreeForOtherThreads(CriticalSection& lock)
{
    bool taken = false;
    std::thread other([&] {
        lock.enter();
        taken = true;
        lock.leave();
    });
    // The flag is read after join(), which orders that read behind the other thread's write, so a
    // plain bool is enough.
    other.join();
    return taken;
}

// Registers tools whose selection a test sets, before the engine is made.
class ToolsRegistration {
protected:
    ToolsRegistration()
    {
        // The engine owns the tools that are handed out here. The raw pointer kept in tools is
        // good for as long as that engine lives.
        RuntimeCreators::setToolEngineCreator([this](RuntimeEngine&) {
            auto made = std::make_unique<runtimetest::TestToolEngine>(toolJournal);
            tools = made.get();
            return made;
        });
    }
    // The registered creator captures this object, so it must be taken out before the object is
    // gone.
    ~ToolsRegistration() { RuntimeCreators::setToolEngineCreator(nullptr); }

    // Outlives the engine, since this base is destroyed after the base that holds it. The tools go
    // on writing entries here while the tests read and clear them.
    runtimetest::Journal toolJournal;
    runtimetest::TestToolEngine* tools = nullptr;
};

// The order of the bases matters: ToolsRegistration is constructed first, so its creator is in
// place when LoadedEngineTest makes the engine. Destruction runs the other way round.
class ImportExportTest : protected ToolsRegistration, public LoadedEngineTest {
protected:
    ImportExportTest()
    {
        // The world can be reached already, because the engine was made in the base's constructor.
        io.worldCursor = &world().getSimulationCursor();
        // Collects each message as caption, colon and text, and keeps the hook that was there so
        // the destructor can put it back.
        previousHook = platform::os::setMessageHook(
            [this](const std::string& caption, const std::string& text, platform::os::MessageIcon) {
                messages.push_back(caption + ": " + text);
            });
    }
    ~ImportExportTest() override
    {
        // The hook captures this object, so it is put back before anything is torn down. The
        // engine then goes while io and the other members still exist, as members are destroyed
        // after this body.
        platform::os::setMessageHook(previousHook);
        engine.reset();
    }

    World& world() { return *runtime().getWorld(); }
    QXData::SceneData& scene() { return world().getScene(); }
    QXData::CharacterData& ball() { return scene().getCharacter("Ball"); }
    // A second character of the scene.
    QXData::CharacterData& addCharacter(const std::string& name)
    {
        auto character = std::make_unique<QXData::CharacterData>();
        character->setName(name);
        // The raw pointer is taken before the move. The scene then owns the character, and the
        // world is told of it through this pointer.
        QXData::CharacterData* added = character.get();
        scene().insertCharacter(name, std::move(character));
        world().addCharacter(added);
        return *added;
    }
    // What must hold after an operation, also one that ended in an exception: no simulation
    // suspender is left open and the renderer's lock can be taken by another thread.
    void expectReleased()
    {
        EXPECT_EQ(0, SimulationSuspender::getDepth());
        EXPECT_TRUE(isFreeForOtherThreads(renderer.getCriticalSection()));
    }

    RecordingFileIO io;
    std::vector<std::string> messages;
    platform::os::MessageHook previousHook;
};

TEST_F(ImportExportTest, ExportAllCharactersNamesAFilePerCharacterOrOneFile)
{
    addCharacter("Cube");
    // One file is written when the caller asks for it and the format can do it; if either is
    // missing, there is one file per character. The number goes before the first dot of the file
    // name, so walk.final.bvh becomes walk1.final.bvh. A dot in a folder name such as v1.2 does
    // not count, and a name without a dot gets the number at its end.
    struct Case {
        const char* path;
        bool oneFileFormat;
        bool oneFile;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"takes/walk.bvh", true, true, {"export takes/walk.bvh of background by Tavolant Export world"}},
        {"takes/walk.bvh", true, false,
         {"export takes/walk1.bvh of Ball by Tavolant Export world numbered",
          "export takes/walk2.bvh of Cube by Tavolant Export world numbered"}},
        {"takes/walk.final.bvh", false, true,
         {"export takes/walk1.final.bvh of Ball by Tavolant Export world numbered",
          "export takes/walk2.final.bvh of Cube by Tavolant Export world numbered"}},
        {"takes/v1.2/walk.bvh", false, false,
         {"export takes/v1.2/walk1.bvh of Ball by Tavolant Export world numbered",
          "export takes/v1.2/walk2.bvh of Cube by Tavolant Export world numbered"}},
        {"takes/walk", false, false,
         {"export takes/walk1 of Ball by Tavolant Export world numbered",
          "export takes/walk2 of Cube by Tavolant Export world numbered"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh format for each case, so its list holds the calls of that case and nothing from
        // the one before.
        RecordingFileIO format;
        format.worldCursor = io.worldCursor;
        format.oneFileFormat = c.oneFileFormat;
        // A selection never decides which character a numbered file gets.
        tools->selectedCharacters = {&ball()};
        toolJournal.clear();
        current().exportAllCharacters(c.path, format, c.oneFile);
        // The single file is lent the background, the character at index 0. The numbered files
        // leave the background out and start with Ball as 1.
        EXPECT_EQ(c.calls, format.calls);
        EXPECT_EQ("reset tool state", toolJournal.entries().at(0));
        tools->selectedCharacters.clear();
    }
}

TEST_F(ImportExportTest, ExportFileWritesTheSelectedOrIndexedCharacterAndKeepsItsPath)
{
    record(30);
    FrameBufferIterator& cursor = world().getSimulationCursor();
    // Frame 5 is neither the start nor the last frame, where the fake export leaves the cursor, so
    // finding 5 again shows it was put back.
    cursor.goToFrame(5);
    // With nothing selected the index decides, and index 0 is the background.
    current().exportFile("out/ball.bvh", io, 0);
    EXPECT_EQ(std::vector<std::string>{"export out/ball.bvh of background by Tavolant Export world"}, io.calls);
    EXPECT_EQ("out/ball.bvh", world().getCharacterAt(0)->getPathName());
    EXPECT_EQ(5, cursor.getFrameNumber());
    EXPECT_EQ("Tavolant Export", io.getCreatorText());

    // The same index 0 is passed again, but a selected character goes ahead of the index, so Ball
    // is written.
    tools->selectedCharacters = {&ball()};
    io.calls.clear();
    current().exportFile("out/sel.bvh", io, 0);
    EXPECT_EQ(std::vector<std::string>{"export out/sel.bvh of Ball by Tavolant Export world"}, io.calls);
    EXPECT_EQ("out/sel.bvh", ball().getPathName());
    EXPECT_EQ(5, cursor.getFrameNumber());
    expectReleased();
}

TEST_F(ImportExportTest, AFailedOrRefusedExportKeepsTheCursorPathAndLocks)
{
    record(30);
    FrameBufferIterator& cursor = world().getSimulationCursor();
    cursor.goToFrame(4);
    ball().setPathName("kept.bvh");
    io.failExport = true;
    // Index 1 is Ball with nothing selected. The path name may change after a successful write
    // alone, so the old one has to stand.
    EXPECT_THROW(current().exportFile("out/ball.bvh", io, 1), std::runtime_error);
    EXPECT_EQ("kept.bvh", ball().getPathName());
    EXPECT_EQ(4, cursor.getFrameNumber());
    expectReleased();

    io.failExport = false;
    io.calls.clear();
    // There is no character at index 7. The export is refused before the format is called, which
    // the empty call list shows.
    EXPECT_THROW(current().exportFile("out/none.bvh", io, 7), QXException);
    EXPECT_TRUE(io.calls.empty());
    expectReleased();
}

TEST_F(ImportExportTest, ExportThroughAReferenceCharacterWritesTheTransferredMotion)
{
    record(10);
    // A reference character with nothing but a root, which the export reads from this file for the
    // transfer.
    const std::string reference = project.file("reference.kpc");
    TempDir::writeFile(reference, "<Character name=\"Reference\" typeName=\"prop\" characterVersion=\"5\">"
                                  "<Skeleton name=\"root\"/></Character>");
    io.getExportOptions().useRetargeting = true;
    io.getExportOptions().retargetRefFile = reference;
    current().exportFile("out/ref.bvh", io, 1);
    // The order matters: Ball's motion is first transferred, read at the world's cursor and
    // written at a local one, and the reference is exported from that local cursor afterwards.
    const std::vector<std::string> calls{"transfer onto Reference from Ball local world",
                                         "export out/ref.bvh of Reference by Tavolant Export local"};
    EXPECT_EQ(calls, io.calls);
    // The format's state is made for the character the user chose, although the reference is the
    // one written.
    EXPECT_EQ(&ball(), io.stateTarget);
    EXPECT_EQ(ExportRequest(), io.getExportRequest());
    // The reference is a helper of the export and must not turn up in the world.
    EXPECT_EQ(nullptr, world().getChildSymbol("Reference"));
    EXPECT_EQ("out/ref.bvh", ball().getPathName());
    expectReleased();
}

// An export lends the format its own character, cursor, range and rate: it
// writes the chosen character, not the one the import before read onto,
// leaves that import's request alone, and the next import into that
// character reads into a state made for it, not for the written one.
TEST_F(ImportExportTest, AnExportBetweenImportsWritesItsOwnCharacterAndLendsTheImportsNothing)
{
    QXData::CharacterData& cube = addCharacter("Cube");
    io.motionFrames = 2;
    tools->selectedCharacters = {&ball()};
    current().importFile({"walk.bvh"}, io, 0, 0);
    ASSERT_EQ(&ball(), io.getImportRequest().target);

    // Range and rate are set in the options, and the checks on the copied request below show that
    // they reach the format as firstFrame, lastFrame and frameRate.
    io.getExportOptions().startFrame = 1;
    io.getExportOptions().endFrame = 2;
    io.getExportOptions().frameRate = 24.0f;
    tools->selectedCharacters = {&cube};
    current().exportFile("out/cube.bvh", io, 0);
    // The call list is not cleared after the import, so its line comes first here.
    const std::vector<std::string> exportCalls{"motion walk.bvh onto Ball",
                                               "export out/cube.bvh of Cube by Tavolant Export world"};
    EXPECT_EQ(exportCalls, io.calls);
    EXPECT_EQ(&cube, io.exported.character);
    EXPECT_EQ(1, io.exported.firstFrame);
    EXPECT_EQ(2, io.exported.lastFrame);
    EXPECT_EQ(24.0f, io.exported.frameRate);
    EXPECT_EQ(&ball(), io.getImportRequest().target);
    EXPECT_EQ(ExportRequest(), io.getExportRequest());

    tools->selectedCharacters = {&ball()};
    current().importFile({"walk.bvh"}, io, 0, 0);
    EXPECT_EQ("motion walk.bvh onto Ball", io.calls.back());
    // The export made the format's state for Cube. Finding Ball again shows that the second import
    // had it made anew, even though its target is the same as in the first.
    EXPECT_EQ(&ball(), io.stateTarget);
    expectReleased();
}

TEST_F(ImportExportTest, KeysAreRemovedByTheImportOptionsBeforeTheImport)
{
    // Walker: the joint "hip" and below it "knee", each keyed at 0, 0.25,
    // 0.5 and 1 second.
    QXData::CharacterData& walker = addCharacter("Walker");
    auto hipJoint = std::make_unique<QXData::SkeletalJointData>();
    hipJoint->setName("hip");
    QXData::StoredJoint& hip = *hipJoint;
    walker.addTopLevelRelationship(std::move(hipJoint));
    auto kneeJoint = std::make_unique<QXData::SkeletalJointData>();
    kneeJoint->setName("knee");
    QXData::StoredJoint& knee = *kneeJoint;
    // The joint is linked below hip by its raw address and then handed over to the character.
    // Moving the unique_ptr does not move the joint, so the link and the reference stay good.
    hip.addChild(&knee, false);
    walker.addRelationship(std::move(kneeJoint));
    // Joints that record motion keep buffered transforms.
    hip.setAddToFrameBuffer(true);
    knee.setAddToFrameBuffer(true);
    walker.registerBufferedTransforms(nullptr, &world().getSimulationCursor());
    // A missing channel counts as 0 keys, so the checks accept both a channel that was emptied and
    // one that was removed.
    auto keysOf = [&](QXData::StoredJoint& joint) {
        QXData::Channel* channel = scene().findChannel(joint.getChannelName(0));
        return channel ? channel->getNumKeys() : 0;
    };

    // The offset counts frames at 60 per second: 30 is 0.5 seconds, so the keys at 0.5 and 1 go
    // and two stay; 15 is 0.25 seconds, which leaves the key at 0 alone. The key exactly at the
    // offset goes too. A root node name that is not found means the whole character, and
    // singleNode spares the joints below the named one.
    struct Case {
        const char* what;
        bool deleteExisting;
        const char* rootNode;
        bool singleNode;
        int frameOffset;
        int hipKeys;
        int kneeKeys;
    };
    const Case cases[] = {
        {"all keys", true, "", false, 0, 0, 0},
        {"all keys, root node not found", true, "ankle", true, 0, 0, 0},
        {"the root node alone", true, "hip", true, 0, 0, 4},
        {"the root node's subtree", true, "hip", false, 0, 0, 0},
        {"from the offset on", false, "", false, 30, 2, 2},
        {"from the offset on, root node not found", false, "ankle", true, 30, 2, 2},
        {"the root node alone from the offset on", false, "hip", true, 30, 2, 4},
        {"the root node's subtree from the offset on", false, "knee", false, 15, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both joints get their four keys again before each case, through getOrCreateChannel
        // because an earlier case may have left no channel.
        for (QXData::StoredJoint* joint : {&hip, &knee}) {
            QXData::Channel* channel = scene().getOrCreateChannel(QXData::CHANNEL_REAL, joint->getChannelName(0));
            channel->clearKeys();
            for (const float time : {0.0f, 0.25f, 0.5f, 1.0f})
                channel->setKeyFrameAt(time, 1.0f);
        }
        // A format that reads nothing: only the removal happens.
        RecordingFileIO format;
        format.content = 0;
        format.setRootNodeName(c.rootNode);
        format.getImportOptions().deleteExisting = c.deleteExisting;
        format.getImportOptions().singleNode = c.singleNode;
        format.getImportOptions().frameOffset = c.frameOffset;
        tools->selectedCharacters = {&walker};
        current().importFile({"walk.bvh"}, format, 0, 0);
        EXPECT_EQ(c.hipKeys, keysOf(hip));
        EXPECT_EQ(c.kneeKeys, keysOf(knee));
    }
}

TEST_F(ImportExportTest, MotionOntoTheSelectedCharacterIsRecordedWithTheRoundedFrameCount)
{
    // Frames of the file's rate, recorded into a 60 per second buffer: the
    // motion ends 2.5, 2.4 or 4.8 buffer frames after its first frame.
    struct Case {
        int motionFrames;
        float fileFrameRate;
        int frames;
    };
    // The first case is one step between two frames at 24 per second, 60 / 24 = 2.5, rounded up to
    // 3. The second is 60 / 25 = 2.4, giving 2, and the third two steps, 2 * 60 / 25 = 4.8, giving
    // 5.
    const Case cases[] = {{2, 24.0f, 3}, {2, 25.0f, 2}, {3, 25.0f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileFrameRate);
        RecordingFileIO format;
        format.motionFrames = c.motionFrames;
        format.fileFrameRate = c.fileFrameRate;
        tools->selectedCharacters = {&ball()};
        // Puts an entry in the history, so that the check after the import can tell that it was
        // emptied.
        markHistory();
        current().importFile({"walk.bvh"}, format, 0, 0);
        EXPECT_EQ(std::vector<std::string>{"motion walk.bvh onto Ball"}, format.calls);
        // The format set its own rate of 24 or 25 on the lent cursor, yet the world's buffer must
        // run at 60 after the import.
        EXPECT_EQ(60.0f, world().getFrameBuffer().getFrameRate());
        // Two frames more than the rounded count: the first case ends with 5 frames in the buffer
        // and both ranges ending at 3.
        EXPECT_EQ(c.frames + 2, world().getFrameBuffer().getNumFrames());
        EXPECT_EQ(c.frames, runtime().getPlaybackEndFrame());
        EXPECT_EQ(c.frames, runtime().getSaveRange().second);
        EXPECT_TRUE(manager().getCurrentMode()->isEditMode());
        EXPECT_FALSE(engine->getCommandHistory().canUndo());
        expectReleased();
    }
}

TEST_F(ImportExportTest, MotionThroughAReferenceCharacterIsTransferredOntoTheSelectedOne)
{
    const std::string reference = project.file("reference.kpc");
    TempDir::writeFile(reference, "<Character name=\"Reference\" typeName=\"prop\" characterVersion=\"5\">"
                                  "<Skeleton name=\"root\"/></Character>");
    io.getImportOptions().useRetargeting = true;
    io.getImportOptions().retargetRefFile = reference;
    io.motionFrames = 2;
    io.fileFrameRate = 24.0f;
    tools->selectedCharacters = {&ball()};
    current().importFile({"walk.bvh"}, io, 0, 0);
    // The reverse of the export: the motion is read onto the reference at a local cursor, and then
    // transferred onto Ball at the world's.
    const std::vector<std::string> calls{"motion walk.bvh onto Reference", "transfer onto Ball from Reference world local"};
    EXPECT_EQ(calls, io.calls);
    EXPECT_EQ(60.0f, world().getFrameBuffer().getFrameRate());
    // The result character and the cursor were lent for this import, so the format must not keep
    // pointers to them.
    EXPECT_EQ(nullptr, io.getImportRequest().result);
    EXPECT_EQ(nullptr, io.getImportRequest().cursor);
    expectReleased();
}

TEST_F(ImportExportTest, MotionWithoutACharacterAsksForOneAndReleasesEverything)
{
    io.motionFrames = 3;
    current().importFile({"walk.bvh"}, io, 0, 0);
    // A missing selection is reported as a message and not thrown, and the format is not called at
    // all.
    EXPECT_EQ(std::vector<std::string>{"File Import Error: Please select a character."}, messages);
    EXPECT_TRUE(io.calls.empty());
    expectReleased();

    // The second half covers the other way out: the format's own exception reaches the caller, and
    // the suspenders and the lock are given back all the same.
    io.failMotion = true;
    tools->selectedCharacters = {&ball()};
    EXPECT_THROW(current().importFile({"walk.bvh"}, io, 0, 0), std::runtime_error);
    expectReleased();
}

TEST_F(ImportExportTest, AnImportWithoutFilesIsRefusedBeforeAnythingChanges)
{
    tools->selectedCharacters = {&ball()};
    markHistory();
    // importFile takes the animation event path when mustCreateAnimEvent is set, so the empty list
    // has to be refused on both paths.
    for (const bool animationEvent : {false, true}) {
        SCOPED_TRACE(animationEvent);
        io.getImportOptions().mustCreateAnimEvent = animationEvent;
        EXPECT_THROW(current().importFile({}, io, 0, 0), QXException);
        EXPECT_THROW(current().importAsAnimationEvent({}, io, 0, 0), QXException);
        EXPECT_TRUE(io.calls.empty());
        // The entry made by markHistory is still there, so the refusal came before the step that
        // empties the history.
        EXPECT_TRUE(engine->getCommandHistory().canUndo());
        // The user's selection is left as it was, too.
        EXPECT_EQ(std::vector<QXData::CharacterData*>{&ball()}, tools->selectedCharacters);
        expectReleased();
    }
}

TEST_F(ImportExportTest, SimulationEventsFrameTheImportedMotion)
{
    io.motionFrames = 2;
    io.fileFrameRate = 24.0f;
    io.getImportOptions().mustCreateSimulationEvents = true;
    tools->selectedCharacters = {&ball()};
    current().importFile({"walk.bvh"}, io, 0, 0);
    std::vector<std::string> events;
    for (const auto& event : scene().getEvents()) {
        // The cast fails for another type of event, so the loop also proves that the import made
        // incarnation events alone.
        auto* incarnation = dynamic_cast<QXData::IncarnationEventData*>(event.get());
        ASSERT_NE(nullptr, incarnation);
        events.push_back(std::to_string(incarnation->getStartFrameNumber()) + " " +
                         std::to_string(incarnation->getPhysicsLevel()) + " " + incarnation->getCharacter()->getName());
    }
    // Two frames at 24 per second give 2.5 buffer frames, rounded to 3. So level 0 is set at frame
    // 0 and full physics returns at frame 3.
    const std::vector<std::string> expected{
        "0 0 Ball", "3 " + std::to_string(FullPhysics) + " Ball"};
    EXPECT_EQ(expected, events);
}

TEST_F(ImportExportTest, AnAnimationEventImportIsOneUndoableStep)
{
    io.motionFrames = 3;
    io.getImportOptions().mustCreateAnimEvent = true;
    io.getImportOptions().mustCreateSimulationEvents = true;
    // The event copies its character twice: with body parts the second copy
    // used to be refused.
    QXData::CharacterData& bob = addCharacter("Bob");
    ASSERT_TRUE(bob.getMetaBodies().empty());
    ASSERT_FALSE(ball().getMetaBodies().empty());
    for (QXData::CharacterData* character : {&bob, &ball()}) {
        SCOPED_TRACE(character->getName());
        const std::string name = character->getName();
        tools->selectedCharacters = {character};
        current().importFile({"takes/walk.bvh"}, io, 10, 2);
        // The animation event from the start frame, framed by simulation
        // events: physics goes off on the frame whose tick applies the motion
        // (the event's own start, one before the motion's first recorded
        // frame) and back on where the event lets it go.
        std::multiset<std::string> events;
        QXData::TriggeredEventData* animation = nullptr;
        for (const auto& event : scene().getEvents()) {
            events.insert(std::to_string(event->getEventType()) + " " + std::to_string(event->getStartFrameNumber()) +
                          " " + event->getCharacter()->getName());
            if (event->getEventType() == QXData::TriggeredEventInterface::ANIMATION)
                animation = dynamic_cast<QXData::TriggeredEventData*>(event.get());
        }
        ASSERT_NE(nullptr, animation);
        // Taken from the event itself, because its start frame and its start on the timeline are
        // separate values. The timeline start is the 10 passed to importFile.
        const std::string start = std::to_string(animation->getStartFrameNumber());
        EXPECT_EQ(10, animation->getTimelineStartFrame());
        const std::multiset<std::string> expected{
            "8 " + start + " " + name, "0 " + std::to_string(animation->getTimelineStartFrame()) + " " + name,
            "0 " + std::to_string(animation->getTimelineEndFrame()) + " " + name};
        EXPECT_EQ(expected, events);
        // Guards against an event that came out empty: it has to span more than one frame.
        EXPECT_LT(animation->getStartFrameNumber() + 1, animation->getEndFrameNumber());
        EXPECT_EQ(QXData::TriggeredEventInterface::ANIMATION, animation->getEventType());
        // The name shown leaves out the folder of the imported path.
        EXPECT_EQ("walk.bvh", animation->getDisplayName());
        EXPECT_TRUE(manager().getCurrentMode()->isEditMode());
        EXPECT_TRUE(messages.empty());
        expectReleased();

        // A single undo has to take away the animation event and both simulation events. No
        // further step may remain, which also gives the next character an empty scene of events to
        // start from.
        engine->getCommandHistory().undo();
        EXPECT_TRUE(scene().getEvents().empty());
        EXPECT_FALSE(engine->getCommandHistory().canUndo());
    }
}

TEST_F(ImportExportTest, AnAnimationEventWithoutACharacterAsksForOneAndMakesNothing)
{
    io.motionFrames = 3;
    io.getImportOptions().mustCreateAnimEvent = true;
    // Starting in the simulation mode shows that the refusal comes before the switch to editing:
    // the mode is still the same at the end.
    manager().setMode(OrvSModeManager::SIMULATION_MODE);
    current().importFile({"walk.bvh"}, io, 10, 2);
    EXPECT_EQ(std::vector<std::string>{"File Import Error: Please select a character."}, messages);
    EXPECT_TRUE(scene().getEvents().empty());
    EXPECT_TRUE(manager().getCurrentMode()->isSimulationMode());
    expectReleased();
}

TEST_F(ImportExportTest, OtherContentGoesOntoTheSelectedNodeOrTheEnvironment)
{
    struct Case {
        bool selectNode;
        bool selectionDataFlag;
        const char* call;
    };
    // The selected node is used when there is one and the selection data flag is off. In the other
    // cases the content goes onto the background.
    const Case cases[] = {
        {false, false, "other cam.qxc onto background"},
        {true, false, "other cam.qxc onto Ball"},
        {true, true, "other cam.qxc onto background"},
    };
    for (const Case& c : cases) {
        RecordingFileIO format;
        format.content = FileIOInterface::kOtherContent;
        // This node selection is separate from selectedCharacters, which the motion and character
        // imports go by.
        tools->selection.selected.clear();
        if (c.selectNode)
            tools->selection.selected.push_back(&ball());
        tools->selectionDataFlag = c.selectionDataFlag;
        current().importFile({"cam.qxc"}, format, 0, 0);
        EXPECT_EQ(std::vector<std::string>{c.call}, format.calls);
        // The node was lent for the call, so the format must not go on pointing at it.
        EXPECT_EQ(nullptr, format.getTargetNode());
        expectReleased();
    }
}

TEST_F(ImportExportTest, ACharacterFileBecomesACharacterOfTheSceneUnlessOneIsSelected)
{
    io.content = FileIOInterface::kCharacterContent;
    current().importFile({"walker.bvh"}, io, 0, 0);
    QXData::CharacterData* walker = scene().findCharacter("Walker");
    ASSERT_NE(nullptr, walker);
    // A new character is added at the end of the world's list.
    EXPECT_EQ(walker, world().getCharacterAt(static_cast<int>(world().getCharacters().size()) - 1));
    EXPECT_NE(nullptr, walker->findRelationship("hip"));
    // The character comes with an entry of its own name among the poses, which a failed import has
    // to take away again.
    EXPECT_EQ(1u, scene().getPoses().count("Walker"));
    // A plain import leaves the path name empty, unlike an import as an animation event, which
    // keeps the file's path.
    EXPECT_TRUE(walker->getPathName().empty());
    expectReleased();

    // Onto a selected character the file only brings its motion.
    const std::size_t characters = world().getCharacters().size();
    tools->selectedCharacters = {&ball()};
    current().importFile({"walker.bvh"}, io, 0, 0);
    EXPECT_EQ(characters, world().getCharacters().size());
    expectReleased();
}

// A format as the file library's own are written: it reads a character
// into the target it was given, and names every character it reads alike.
class TargetReadingFileIO : public RecordingFileIO {
public:
    // Goes by the target alone, ignores any scratch character and adds no joint. A null target is
    // an error here, so the import has to provide a target even when nothing is selected.
    void loadCharacterFile(const std::string& path) override
    {
        calls.push_back("character " + path);
        QXData::CharacterData* character = getImportRequest().target;
        if (!character)
            throw std::runtime_error("no character to read " + path + " into");
        character->setName("Walker");
    }
};

TEST_F(ImportExportTest, CharactersReadAlikeWithNothingSelectedJoinTheSceneUnderNamesOfTheirOwn)
{
    TargetReadingFileIO alike;
    alike.content = FileIOInterface::kCharacterContent;
    alike.worldCursor = &world().getSimulationCursor();
    // The count before is also the index of the first new character in the world's list, as new
    // ones go to the end.
    const std::size_t before = world().getCharacters().size();

    current().importFile({"first.kpc"}, alike, 0, 0);
    current().importFile({"second.kpc"}, alike, 0, 0);

    ASSERT_EQ(before + 2, world().getCharacters().size());
    EXPECT_EQ(scene().findCharacter("Walker"), world().getCharacterAt(static_cast<int>(before)));
    // Both files call their character Walker, and the second one has to be renamed on joining: it
    // becomes Walker01 and keeps its place after the first.
    EXPECT_EQ(scene().findCharacter("Walker01"), world().getCharacterAt(static_cast<int>(before) + 1));
    EXPECT_NE(nullptr, scene().findCharacter("Walker01"));
    expectReleased();
}

// The tools hand a template's file to the edit mode, which imports it while
// their scene edit is open.
TEST_F(ImportExportTest, ATemplateCharacterIsImportedWhileTheToolsEditTheScene)
{
    io.content = FileIOInterface::kCharacterContent;
    // Stands in for the tools: it ignores the template's number and imports a fixed file through
    // the mode it is handed.
    tools->importTemplate = [this](int, OrvSMode& importer) { importer.importFile({"walker.bvh"}, io, 0, 0); };
    // The template is asked for in the simulation mode, so the later check for edit mode tests a
    // real switch.
    manager().setMode(OrvSModeManager::SIMULATION_MODE);
    toolJournal.clear();
    current().addTemplateCharacter(0);
    EXPECT_EQ((std::vector<std::string>{"character walker.bvh"}), io.calls);
    QXData::CharacterData* walker = scene().findCharacter("Walker");
    ASSERT_NE(nullptr, walker);
    EXPECT_NE(nullptr, walker->findRelationship("hip"));
    EXPECT_TRUE(current().isEditMode());
    ASSERT_FALSE(toolJournal.entries().empty());
    // The tools close their scene edit as the last thing they do, with the import already finished
    // inside it.
    EXPECT_EQ("end scene edit", toolJournal.entries().back());
    expectReleased();
}

// A format that reads into its target alone builds the new character of an
// animation event too, and is left pointing at the character the scene keeps.
TEST_F(ImportExportTest, AnAnimationEventImportBuildsItsCharacterInAFormatThatReadsIntoItsTarget)
{
    io.content = FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent;
    io.motionFrames = 3;
    io.readsIntoTarget = true;
    current().importAsAnimationEvent({"takes/walker.bvh"}, io, 5, 0);
    ASSERT_FALSE(io.calls.empty());
    // The character has to be read first, as the motion needs its skeleton to go onto.
    EXPECT_EQ("character takes/walker.bvh", io.calls.front());
    QXData::CharacterData* walker = scene().findCharacter("Walker");
    ASSERT_NE(nullptr, walker);
    EXPECT_NE(nullptr, walker->findRelationship("hip"));
    ASSERT_EQ(1u, scene().getEvents().size());
    // The event points at the very character the scene owns and not at a copy used while reading.
    EXPECT_EQ(walker, scene().getEvents().front()->getCharacter());
    expectReleased();
}

TEST_F(ImportExportTest, AnAnimationEventImportBringsItsCharacterWithItsPath)
{
    io.content = FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent;
    io.motionFrames = 3;
    current().importAsAnimationEvent({"takes/walker.bvh"}, io, 5, 0);
    QXData::CharacterData* walker = scene().findCharacter("Walker");
    ASSERT_NE(nullptr, walker);
    // The full path is kept here, folder included.
    EXPECT_EQ("takes/walker.bvh", walker->getPathName());
    ASSERT_EQ(1u, scene().getEvents().size());
    EXPECT_EQ(walker, scene().getEvents().front()->getCharacter());
    expectReleased();
}

// The file's character joins the scene before its motion is read into the
// event; when that read fails, the character leaves again, with nothing of
// the import in the scene or the history.
TEST_F(ImportExportTest, AFailedAnimationEventImportTakesTheCharacterItBroughtAway)
{
    io.content = FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent;
    io.motionFrames = 3;
    io.failMotion = true;
    // The pointers are compared afterwards, so the world must hold the same characters in the same
    // order, not just as many.
    const std::vector<QXData::CharacterData*> before = world().getCharacters();
    const std::size_t charactersBefore = scene().getCharacters().size();

    EXPECT_THROW(current().importAsAnimationEvent({"takes/walker.bvh"}, io, 5, 0), std::runtime_error);

    EXPECT_EQ(nullptr, scene().findCharacter("Walker"));
    EXPECT_EQ(charactersBefore, scene().getCharacters().size());
    EXPECT_EQ(before, world().getCharacters());
    // The pose entry made for the new character has to go with it.
    EXPECT_FALSE(scene().getPoses().count("Walker"));
    EXPECT_TRUE(scene().getEvents().empty());
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
    expectReleased();

    // The same file read whole brings its character once, under its own name.
    io.failMotion = false;
    current().importAsAnimationEvent({"takes/walker.bvh"}, io, 5, 0);
    EXPECT_NE(nullptr, scene().findCharacter("Walker"));
    // One more than at the start, and found as Walker: had the failed import left its character
    // behind, the name would have been taken.
    EXPECT_EQ(charactersBefore + 1, scene().getCharacters().size());
}

// With nothing selected a format builds the file's character in a scratch
// one of the import's. When that one dies with the import, because the read
// failed part-way or because only a branch of it joined the scene, the
// format used to keep it as its target and character, for the next dialog
// or export to reach.
TEST_F(ImportExportTest, AFormatKeepsNoScratchCharacterThatDiesWithTheImport)
{
    struct Case {
        const char* name;
        bool asEvent;
        bool fails;
    };
    for (const Case& c : {Case{"a failed read", false, true}, Case{"a failed read for an event", true, true},
                          Case{"a branch joins the scene", false, false}}) {
        SCOPED_TRACE(c.name);
        RecordingFileIO format;
        format.content = FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent;
        // Motion is switched off so that reading the character is the one step that can fail or
        // succeed.
        format.setImportMotion(false);
        format.failCharacter = c.fails;
        // In the third case the read succeeds, but with hip as the chosen root node just that
        // branch joins the scene, and the scratch character around it is dropped.
        format.selectsRootNode = !c.fails;
        format.setRootNodeName("hip");
        auto importing = [&] {
            if (c.asEvent)
                current().importAsAnimationEvent({"walker.bvh"}, format, 0, 0);
            else
                current().importFile({"walker.bvh"}, format, 0, 0);
        };
        if (c.fails)
            EXPECT_THROW(importing(), QXException);
        else
            importing();
        ASSERT_FALSE(format.calls.empty());
        EXPECT_EQ("character walker.bvh", format.calls.front());
        EXPECT_EQ(nullptr, format.getImportRequest().target);
        // The state made for a target is held apart from the request, so clearing the request is
        // not enough: the format has to be given a null target as well.
        EXPECT_EQ(nullptr, format.stateTarget);
        expectReleased();
    }
}

// A file that fails to read after the import made the renderer afresh used
// to leave the World at its loaded state, drawing no character until the
// next simulation, and to take the undo history with it.
TEST_F(ImportExportTest, AFileThatFailsToReadLeavesTheSceneDrawnAndTheHistory)
{
    runtime().returnToEditing();
    for (const bool asEvent : {false, true}) {
        SCOPED_TRACE(asEvent ? "as an event" : "as a character");
        // The drawn state is read in each pass and must lie above TRANSFORMS_UPDATED, or a fall
        // back to the loaded state would not show in the comparison.
        const int drawn = world().getSimulationState();
        ASSERT_GT(drawn, World::TRANSFORMS_UPDATED);
        const std::size_t characters = world().getCharacters().size();
        RecordingFileIO format;
        format.content = FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent;
        format.failCharacter = true;
        // Sets an entry for this pass, which must outlive the failed import.
        markHistory();
        if (asEvent)
            EXPECT_THROW(current().importAsAnimationEvent({"broken.bvh"}, format, 0, 0), QXException);
        else
            EXPECT_THROW(current().importFile({"broken.bvh"}, format, 0, 0), QXException);
        EXPECT_EQ(drawn, world().getSimulationState());
        EXPECT_EQ(characters, world().getCharacters().size());
        EXPECT_TRUE(engine->getCommandHistory().canUndo());
        expectReleased();
    }
}

// Making the renderer afresh drops the recording; the ranges that framed it
// used to stay, so that an export offered frames no longer there.
TEST_F(ImportExportTest, ANewCharacterTakesTheRecordingsRangesWithItUnlessTheyAreInUse)
{
    struct Case {
        const char* name;
        bool asEvent;
        bool rangesInUse;
    };
    for (const Case& c : {Case{"a character", false, false}, Case{"an event's character", true, false},
                          Case{"ranges in use", true, true}}) {
        SCOPED_TRACE(c.name);
        // Where the program's tools leave the runtime after a rebuild.
        runtime().returnToEditing();
        // A real recording is needed first, so that there are ranges ending above 0 for the import
        // to drop or keep.
        manager().setMode(OrvSModeManager::SIMULATION_MODE);
        record(30);
        current().stop();
        const std::pair<int, int> recorded = runtime().getSaveRange();
        ASSERT_GT(recorded.second, 0);
        runtime().setUseSaveRange(c.rangesInUse);
        runtime().setUsePlaybackRange(c.rangesInUse);
        RecordingFileIO format;
        format.content = FileIOInterface::kCharacterContent;
        if (c.asEvent)
            current().importAsAnimationEvent({"walker.bvh"}, format, 0, 0);
        else
            current().importFile({"walker.bvh"}, format, 0, 0);
        // At most two frames are left, so the recording of 30 is gone whether or not the ranges
        // are in use.
        ASSERT_GE(2, world().getFrameBuffer().getNumFrames());
        // Ranges in use keep the values they had; otherwise both the save range and the playback
        // end go back to 0.
        const std::pair<int, int> expected = c.rangesInUse ? recorded : std::pair<int, int>{0, 0};
        EXPECT_EQ(expected, runtime().getSaveRange());
        EXPECT_EQ(expected.second, runtime().getPlaybackEndFrame());
        runtime().setUseSaveRange(false);
        runtime().setUsePlaybackRange(false);
        expectReleased();
    }
}

} // namespace
