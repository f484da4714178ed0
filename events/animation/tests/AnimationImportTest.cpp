#include "events/animation/tests/AnimationTestSupport.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/expr/values/SymbolResolver.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "tests/support/FileIOWithoutSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using QXData::AnimationEventData;

namespace {

// An importer that records its calls. Its motion moves the target's root
// along x one unit a frame, recording each frame at the recording cursor.
class RecordingFileIO : public testsupport::FileIOWithoutSettings {
public:
    // Every switch off until a test turns it on.
    RecordingFileIO()
    {
        getImportOptions().deleteExisting = false;
        getImportOptions().mustCreateAnimEvent = false;
        getImportOptions().mustCreateSimulationEvents = false;
    }
    int getContentKind() const override { return content; }
    bool canSelectRootNode() const override { return selectsRootNode; }
    void loadCharacterFile(const std::string& fileName) override
    {
        calls.push_back("character " + fileName + (getImportRequest().second ? " second" : ""));
        if (bringsHip && !getImportRequest().second) {
            QXData::CharacterData& target = *getImportRequest().target;
            auto body = std::make_unique<QXData::MetaBodyData>();
            body->setName("hipBody");
            auto hip = std::make_unique<characterfile::FileJoint>("Null", false);
            hip->setName("hip");
            hip->setMetaBody1(body.get());
            target.addMetaBody("hipBody", std::move(body));
            target.addRelationship(std::move(hip));
        }
    }
    void loadMotionFile(const std::string& fileName) override
    {
        calls.push_back("motion " + fileName);
        if (failMotion)
            throw std::runtime_error("unreadable motion");
        QXData::StoredJoint* root = getImportRequest().target->getRoot();
        root->setAddToFrameBuffer(true);
        getImportRequest().target->registerBufferedTransforms(nullptr, getImportRequest().cursor);
        for (int frame = 1; frame <= motionFrames; ++frame) {
            root->getLocalTMRef()(3, 0) = static_cast<float>(frame);
            getImportRequest().cursor->recordNextFrame();
        }
    }
    // What a format builds per target (a real one keeps the target as its
    // character and reads it again, in the import and export dialogs too).
    void makeTargetState(QXData::CharacterData* target) override { stateTarget = target; }
    void dynamicMotionTransfer(QXData::CharacterData& target, QXData::CharacterData& reference,
                               FrameBufferIterator& targetCursor, FrameBufferIterator& referenceCursor) override
    {
        calls.push_back("transfer " + target.getName() + " " + reference.getName() + " " +
                        std::to_string(referenceCursor.getNumFrames()) + " " + getImportOption("retargetRefFile"));
        transferCursor = &targetCursor;
    }

    int content = kCharacterContent | kMotionContent;
    int motionFrames = 0;
    bool failMotion = false;
    bool selectsRootNode = false;
    // The file's character: a joint "hip" with its body part "hipBody".
    bool bringsHip = false;
    std::vector<std::string> calls;
    FrameBufferIterator* transferCursor = nullptr;
    QXData::CharacterData* stateTarget = nullptr;
};

class AnimationImportTest : public animationtest::ResolvingAnimationFixture {};

TEST_F(AnimationImportTest, DeleteExistingDecidesWhetherOldChannelsStay)
{
    struct Case {
        bool deleteExisting;
        bool oldStays;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.deleteExisting);
        AnimationEventData& event = makeEvent(0, 10);
        addChannel(event, "Bob.old.tx", 1.0f);
        RecordingFileIO io;
        io.content = FileIOInterface::kMotionContent;
        io.motionFrames = 30;
        io.getImportOptions().deleteExisting = c.deleteExisting;
        event.importAnimation({"walk.bvh"}, io, 0, false);
        EXPECT_EQ(c.oldStays, event.getAnimation().findChannel("Bob.old.tx") != nullptr);
        EXPECT_FALSE(event.getAnimation().getChannels().empty());
        EXPECT_EQ(std::vector<std::string>{"motion walk.bvh"}, io.calls);
    }
}

TEST_F(AnimationImportTest, ImportedMotionSetsTheRangeFromTheStartFrameAndTheOffset)
{
    AnimationEventData& event = makeEvent(0, 10);
    RecordingFileIO io;
    io.content = FileIOInterface::kMotionContent;
    io.motionFrames = 31;
    io.getImportOptions().frameOffset = 4;
    event.importAnimation({"walk.bvh"}, io, 100, true);
    // The pose before the motion, then its 31 frames: 31/30 s of channels.
    const int frames = event.getDummyBufferFrames();
    EXPECT_EQ(31, frames);
    EXPECT_EQ(100, event.getStoredStartFrame());
    EXPECT_EQ(100 + frames + 1, event.getStoredEndFrame());
    EXPECT_EQ(4, event.getFrameOffset());
    EXPECT_EQ(frames + 2, event.getMotionBuffer().getNumFrames());
    EXPECT_EQ(&world->getSimulationCursor(), FrameBufferPositions::getCurrent());
    EXPECT_FALSE(AnimatableTransform::getUseOwnTransform());
    EXPECT_EQ("Bob", event.getAnimationCharacter().getName());
}

TEST_F(AnimationImportTest, AFileWithoutMotionLeavesChannelsRangeAndOffsetButRefreshesTheBuffer)
{
    struct Case {
        const char* what;
        int content;
        bool motionSwitch;
    };
    const Case cases[] = {
        {"character only", FileIOInterface::kCharacterContent, true},
        {"motion switched off", FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationEventData& event = makeEvent(10, 40);
        addChannel(event, "Bob.root.tx", 1.0f);
        event.updateDummyBufferFrames();
        event.setMotionStartFrameNumber(8);
        RecordingFileIO io;
        io.content = c.content;
        io.setImportMotion(c.motionSwitch);
        io.motionFrames = 5;
        event.importAnimation({"bob.asf", "walk.amc"}, io, 100, true);
        EXPECT_EQ(1u, event.getAnimation().getChannels().size());
        EXPECT_EQ(10, event.getStoredStartFrame());
        EXPECT_EQ(40, event.getStoredEndFrame());
        EXPECT_EQ(3, event.getFrameOffset());
        EXPECT_EQ(std::vector<std::string>{"character bob.asf"}, io.calls);
        // Rebuilt as the target's copy and 31 frames of channels.
        EXPECT_EQ("Bob", event.getAnimationCharacter().getName());
        EXPECT_EQ(32, event.getMotionBuffer().getNumFrames());
    }
}

TEST_F(AnimationImportTest, TheContentBitsDecideWhatIsRead)
{
    struct Case {
        int content;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent,
         {"character bob.asf", "character bob.asf second", "motion walk.amc"}},
        {FileIOInterface::kMotionContent, {"motion walk.amc"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        AnimationEventData& event = makeEvent(0, 10);
        RecordingFileIO io;
        io.content = c.content;
        io.motionFrames = 3;
        event.importAnimation({"bob.asf", "walk.amc"}, io, 0, false);
        EXPECT_EQ(c.calls, io.calls);
        EXPECT_EQ(nullptr, io.getImportRequest().second);
        EXPECT_EQ(nullptr, io.getImportRequest().target);
    }
}

TEST_F(AnimationImportTest, RetargetingHandsTheMotionToTheTransfer)
{
    const std::string referencePath = testing::TempDir() + "animationReference.xml";
    {
        QXData::CharacterData reference;
        reference.setName("Ref");
        std::string text;
        reference.saveToString(text, true);
        std::ofstream(referencePath, std::ios::binary) << text;
    }
    AnimationEventData& event = makeEvent(0, 10);
    RecordingFileIO io;
    io.motionFrames = 4;
    io.getImportOptions().useRetargeting = true;
    io.getImportOptions().retargetRefFile = referencePath;
    event.importAnimation({"bob.asf", "walk.amc"}, io, 0, false);
    // No character read into the copy: the target is copied instead. The
    // reference buffer holds its live frame, the first frame and the motion.
    const std::vector<std::string> expected{"character bob.asf second", "motion walk.amc",
                                            "transfer Bob Ref 6 " + referencePath};
    EXPECT_EQ(expected, io.calls);
    EXPECT_EQ(&event.getMotionBuffer().getRecordIterator(), io.transferCursor);
}

// The copy is made of the target twice when the file brings no character;
// the second copy used to be added to the first, so any body part of the
// target was refused as a taken name.
TEST_F(AnimationImportTest, ACharacterWithBodiesIsCopiedAnewWhenTheFileBringsNoCharacter)
{
    auto pelvis = std::make_unique<QXData::MetaBodyData>();
    pelvis->setName("pelvis");
    bob->addMetaBody("pelvis", std::move(pelvis));
    struct Case {
        const char* what;
        int content;
        bool motionSwitch;
        bool channels;
    };
    const Case cases[] = {
        {"motion only", FileIOInterface::kMotionContent, true, true},
        {"motion switched off", FileIOInterface::kMotionContent, false, false},
        {"nothing readable", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationEventData& event = makeEvent(0, 10);
        RecordingFileIO io;
        io.content = c.content;
        io.setImportMotion(c.motionSwitch);
        io.motionFrames = 30;
        ASSERT_NO_THROW(event.importAnimation({"walk.bvh"}, io, 0, false));
        QXData::CharacterData& copy = event.getAnimationCharacter();
        EXPECT_EQ("Bob", copy.getName());
        EXPECT_EQ(1u, copy.getMetaBodies().size());
        EXPECT_NE(nullptr, copy.findMetaBody("pelvis"));
        EXPECT_EQ(c.channels, !event.getAnimation().getChannels().empty());
        EXPECT_EQ(event.getDummyBufferFrames() + 2, event.getMotionBuffer().getNumFrames());
        EXPECT_EQ(&world->getSimulationCursor(), FrameBufferPositions::getCurrent());
        EXPECT_FALSE(AnimatableTransform::getUseOwnTransform());
    }
}

// A branch chosen by its root joint replaces the character just read; it
// used to be added to it, so the branch's body part was a taken name.
TEST_F(AnimationImportTest, ABranchOfTheFilesCharacterReplacesTheCharacterRead)
{
    RecordingFileIO io;
    io.bringsHip = true;
    io.content = FileIOInterface::kCharacterContent;
    io.selectsRootNode = true;
    io.setRootNodeName("hip");
    io.getImportOptions().singleNode = true;
    AnimationEventData& event = makeEvent(0, 10);
    ASSERT_NO_THROW(event.importAnimation({"walker.asf"}, io, 0, false));
    EXPECT_EQ(std::vector<std::string>{"character walker.asf"}, io.calls);
    // In the end the copy is again the target's.
    EXPECT_EQ("Bob", event.getAnimationCharacter().getName());
    EXPECT_TRUE(event.getAnimationCharacter().getMetaBodies().empty());
}

// A failed read used to leave the switch on and the current cursor wherever
// the import had put it.
TEST_F(AnimationImportTest, AFailedMotionReadRestoresTheCursorAndTheSwitch)
{
    animationtest::RecordingEngine engine;
    AnimationEventData& event = makeEvent(0, 10);
    RecordingFileIO io;
    io.content = FileIOInterface::kMotionContent;
    io.failMotion = true;
    EXPECT_THROW(event.importAnimation({"walk.bvh"}, io, 0, false), std::runtime_error);
    EXPECT_EQ(&world->getSimulationCursor(), FrameBufferPositions::getCurrent());
    EXPECT_FALSE(AnimatableTransform::getUseOwnTransform());
    EXPECT_EQ(0, SimulationSuspender::getDepth());
    EXPECT_EQ((std::vector<std::string>{"suspended", "stop", "resumed", "strobe"}), engine.log);
}

// The file's skeleton is read a second time into a character of the import's
// own, and a retargeted motion into a reference character; both die with the
// import. A motion read failing part-way used to leave them lent to the
// format, as its target and its second character, for the next dialog or
// import to reach.
TEST_F(AnimationImportTest, AFailedMotionReadLeavesTheFormatNoCharacterOfTheImport)
{
    const std::string referencePath = testing::TempDir() + "failedImportReference.xml";
    {
        QXData::CharacterData reference;
        reference.setName("Ref");
        std::string text;
        reference.saveToString(text, true);
        std::ofstream(referencePath, std::ios::binary) << text;
    }
    struct Case {
        const char* name;
        bool retarget;
    };
    for (const Case& c : {Case{"the file's skeleton", false}, Case{"retargeted", true}}) {
        SCOPED_TRACE(c.name);
        AnimationEventData& event = makeEvent(0, 10);
        RecordingFileIO io;
        io.failMotion = true;
        io.getImportOptions().useRetargeting = c.retarget;
        io.getImportOptions().retargetRefFile = referencePath;
        EXPECT_THROW(event.importAnimation({"bob.bvh"}, io, 0, false), std::runtime_error);
        ASSERT_LE(2u, io.calls.size());
        EXPECT_EQ("character bob.bvh second", io.calls[io.calls.size() - 2]) << "the failure comes after it";
        EXPECT_EQ("motion bob.bvh", io.calls.back());
        EXPECT_EQ(ImportRequest{}, io.getImportRequest());
        EXPECT_EQ(nullptr, io.stateTarget);
    }
}

} // namespace
