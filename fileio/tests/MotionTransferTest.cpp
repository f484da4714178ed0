/*
 * Transfers motion from a filled store into the frame buffer of a small character and checks which
 * joints and buffer frames receive it. SetUp makes the character, binds it to its own buffer and
 * notes its buffered transforms; fillStore then mirrors that character into the store and gives
 * each joint and frame a transform of its own, so that a wrong joint or frame shows. After the
 * transfer the buffer is compared with the stored poses or with the noted ones. The character has
 * to exist before the store is filled, and options set on the IO object last until they are set
 * again.
 */
#include "fileio/QXFileIO.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::StoredJoint;

namespace {

// A format that transfers motion and reads no file.
class TransferFormat : public QXFileIO {
public:
    // The tests fill the motion store themselves, so reading and writing files have nothing to do
    // here.
    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    int getContentKind() const override { return kMotionContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement("TRANSFER")); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadFromElement(element); }
};

// Notes every progress call.
class TransferProgress : public ProgressClient {
public:
    void setText(const std::string& text) override { calls.push_back("text " + text); }
    void step() override { calls.push_back("step"); }
    std::vector<std::string> calls;
};

// A character whose skeleton is root > Hip > Spine > Head, with an
// imported bone on each joint below the root, bound to its own buffer.
class TransferCharacter {
public:
    explicit TransferCharacter(TransferFormat& io)
    {
        character.getRoot()->setName("Root");
        io.setImportRequest(io.getImportRequest().withTarget(&character));
        StoredJoint* parent = character.getRoot();
        // Hip is placed 1.0 along y from the root, and Spine and Head 0.5 from the joint before
        // them.
        float height = 1.0f;
        for (const char* name : {"Hip", "Spine", "Head"}) {
            std::unique_ptr<QXData::SkeletalJointData> joint = io.makeSkeletalJoint(QXFileIO::kOrdinaryBone);
            joint->setName(name);
            joint->getLocalTMRef()(3, 1) = height;
            // The character owns the joint after the move below, so the plain pointer for linking
            // it and adding its bone is taken first.
            QXData::SkeletalJointData* added = joint.get();
            character.addRelationship(std::move(joint));
            parent->addChildJoint(added);
            io.addImportedBone(*added, QX::Vector3(0.0f, 0.0f, 0.5f), QXFileIO::kOrdinaryBone);
            parent = added;
            height = 0.5f;
        }
        // Joints read from files carry their animation; these are marked so.
        character.getRoot()->setAddToFrameBuffer(true);
        for (const auto& [name, joint] : character.getRelationships())
            joint->setAddToFrameBuffer(true);
        // The buffered transforms are read through the program's cursor.
        FrameBufferPositions::setCurrent(&cursor());
        character.registerBufferedTransforms(nullptr, &cursor());
        // Frames 0 and 1 of the buffer.
        while (cursor().getNumFrames() < 2)
            cursor().recordNextFrame();
    }

    ~TransferCharacter()
    {
        // The buffer goes away with this object, so the program's cursor must not keep pointing
        // into it. A cursor that somebody else has set since is left alone.
        if (FrameBufferPositions::getCurrent() == &cursor())
            FrameBufferPositions::setCurrent(nullptr);
    }
    // The program's cursor is held by address and compared in the destructor, so a copy with a
    // buffer of its own could not stand in for this object.
    TransferCharacter(const TransferCharacter&) = delete;
    TransferCharacter& operator=(const TransferCharacter&) = delete;

    FrameBufferIterator& cursor() { return buffer.getRecordIterator(); }
    StoredJoint& joint(const std::string& name) { return character.getRelationship(name); }

    // The joint's buffered transform at a frame of the buffer.
    QX::Matrix4 at(const std::string& name, int frame)
    {
        // Looking goes through a copy of the iterator. Moving the buffer's own cursor would change
        // the frame at which the transfer goes on recording.
        FrameBufferIterator look(cursor());
        look.goToFrame(frame);
        return joint(name).getTMForBuffer(&look);
    }
    QX::Matrix4 primaryAt(const std::string& name, int frame)
    {
        FrameBufferIterator look(cursor());
        look.goToFrame(frame);
        // The primary frame is reached through RelationshipData; a joint of another kind would
        // make this cast throw std::bad_cast.
        auto& relationship = dynamic_cast<QXData::RelationshipData&>(joint(name));
        return relationship.getPrimaryFrame()->getTMForBuffer(&look);
    }

    CharacterData character;
    FrameBuffer buffer;
};

// The position in this list is the joint number in storedTransferPose, so fillStore and received
// have to use the same order.
const std::vector<std::string> kTransferJointNames = {"Root", "Hip", "Spine", "Head"};

// A distinct transform for each joint and store frame.
QX::Matrix4 storedTransferPose(int joint, int frame)
{
    // The frame goes into x and the joint into y: Spine, joint 2, has (2, 2, 10) in frame 2. The
    // 10 in z keeps these poses apart from the offsets along y that the character gives its own
    // joints.
    return testsupport::translation(static_cast<float>(frame), static_cast<float>(joint), 10.0f);
}

class MotionTransferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    void SetUp() override
    {
        // A fresh character for each case of a table; the IO object's
        // options stay as the case sets them.
        io.setImportRequest(io.getImportRequest().withCursor(nullptr));
        // The old character goes before the new one is made, so its destructor clears the
        // program's cursor before the new constructor sets it. The request let go of the old
        // cursor just above, as the buffer behind it ends here.
        figure.reset();
        figure = std::make_unique<TransferCharacter>(io);
        io.setImportRequest(io.getImportRequest().withCursor(&figure->cursor()));
        io.setProgressClient(&progress);
        before.clear();
        for (int frame = 0; frame < 4; ++frame)
            for (std::size_t j = 0; j < kTransferJointNames.size(); ++j)
                before[kTransferJointNames[j]].push_back(figure->at(kTransferJointNames[j], frame));
    }

    // The store mirrored from the character with the frames after frame 0,
    // each joint's local transform distinct.
    void fillStore(int frames)
    {
        // The number of frames includes frame 0, so 3 gives frames 0, 1 and 2. The init empties
        // the store first, which lets a table refill it for each case. Frame 0 gets distinct poses
        // too, so a transfer that wrongly used it would show.
        MotionStore& store = io.getMotionStore();
        store.initFromCharacter(figure->character);
        for (int frame = 1; frame < frames; ++frame)
            store.appendFrame();
        for (int frame = 0; frame < frames; ++frame)
            for (std::size_t j = 0; j < kTransferJointNames.size(); ++j)
                store.getLocalTM(kTransferJointNames[j], frame) = storedTransferPose(static_cast<int>(j), frame);
    }

    // Expects store frame n on buffer frame n, compared exactly. The name has to be one of
    // kTransferJointNames, since its position there selects the pose.
    bool received(const std::string& name, int frame)
    {
        const std::size_t j = static_cast<std::size_t>(
            std::find(kTransferJointNames.begin(), kTransferJointNames.end(), name) - kTransferJointNames.begin());
        return figure->at(name, frame) == storedTransferPose(static_cast<int>(j), frame);
    }

    TransferFormat io;
    // SetUp does not empty the noted calls, so a test that compares them must not run SetUp a
    // second time.
    TransferProgress progress;
    std::unique_ptr<TransferCharacter> figure;
    std::map<std::string, std::vector<QX::Matrix4>> before;
};

TEST_F(MotionTransferTest, StoreFramesLandOnBufferFramesFromOneOn)
{
    fillStore(3);
    io.transferMotion();
    for (const std::string& name : kTransferJointNames) {
        EXPECT_TRUE(received(name, 1)) << name;
        EXPECT_TRUE(received(name, 2)) << name;
        EXPECT_TRUE(figure->at(name, 0) == before[name][0]) << name << ": frame 0 is the character's own pose";
    }
    // The buffer stepped forward once, after frame 1, and stays there.
    EXPECT_EQ(3, figure->cursor().getNumFrames());
    EXPECT_EQ(2, figure->cursor().getFrameNumber());
    // One step is reported for each frame transferred, here store frames 1 and 2; frame 0 does not
    // count.
    EXPECT_EQ((std::vector<std::string>{"text Transferring...", "step", "step"}), progress.calls);
}

TEST_F(MotionTransferTest, WhichJointsReceiveTheMotion)
{
    struct Case {
        const char* what;
        std::string rootNodeName;
        bool singleNode;
        std::string hidden;
        std::vector<std::string> receiving;
    };
    // The start joint is the root unless the name is found in the target, and the motion goes to
    // it and to what lies below it. A single node stops there. Hiding Spine cuts the branch, so
    // Head gets nothing although it is itself published.
    const std::vector<Case> cases = {
        {"whole skeleton", "", false, "", {"Root", "Hip", "Spine", "Head"}},
        {"from a chosen joint", "Spine", false, "", {"Spine", "Head"}},
        {"the chosen joint alone", "Spine", true, "", {"Spine"}},
        {"the root alone", "", true, "", {"Root"}},
        {"a name the target lacks starts at the root", "Tail", false, "", {"Root", "Hip", "Spine", "Head"}},
        {"a hidden joint and its children left alone", "", false, "Spine", {"Root", "Hip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case has overwritten the buffer and may have hidden a joint, so the next one
        // starts with a new character.
        SetUp();
        fillStore(3);
        io.getImportOptions().rootNodeName = c.rootNodeName;
        io.getImportOptions().singleNode = c.singleNode;
        // With parent transforms on, a start joint below the root would get a composed transform,
        // and received, which compares with the stored local one, would fail for Spine.
        io.getImportOptions().useParentTransforms = false;
        if (!c.hidden.empty())
            figure->joint(c.hidden).setPublished(false);
        io.transferMotion();
        for (const std::string& name : kTransferJointNames) {
            const bool receives = std::find(c.receiving.begin(), c.receiving.end(), name) != c.receiving.end();
            EXPECT_EQ(receives, received(name, 1)) << name;
            if (!receives) {
                EXPECT_TRUE(figure->at(name, 1) == before[name][1]) << name << " kept its transform";
            }
        }
    }
}

TEST_F(MotionTransferTest, ParentTransformsGiveTheStartJointItsPlaceInTheStore)
{
    fillStore(2);
    io.getImportOptions().rootNodeName = "Spine";
    io.getImportOptions().useParentTransforms = true;
    io.transferMotion();
    // Spine's transform in the store's tree (Root, Hip, then Spine); those
    // below it stay local.
    EXPECT_TRUE(figure->at("Spine", 1) == io.getMotionStore().getGlobalTM("Spine", 1));
    EXPECT_TRUE(received("Head", 1));
}

TEST_F(MotionTransferTest, FramesAreAlignedOnceAndOnlyForCharactersWithoutAKind)
{
    // The empty type name is the character without a kind, whose frames are aligned; "Robot" is
    // the counterexample, whose frames must stay as they were.
    for (const std::string typeName : {"", "Robot"}) {
        SCOPED_TRACE(typeName);
        SetUp();
        figure->character.setTypeName(typeName);
        // The body part turned away from the frames, so that aligning them
        // to it shows.
        QXData::MetaBodyData& hipBody = *figure->joint("Hip").getMetaBody1();
        hipBody.getLocalTMRef().rotateAxisAngle(QX::Vector3(1.0f, 0.0f, 0.0f), 0.7f);
        // Noted after the body part is turned and before the transfer, so that a difference found
        // later comes from the transfer alone.
        const QX::Matrix4 original = figure->primaryAt("Hip", 2);
        // Four store frames transfer as frames 1 to 3, which takes the buffer past frame 2 and
        // shows whether the alignment is repeated.
        fillStore(4);
        io.transferMotion();
        const bool aligned = typeName.empty();
        // The alignment lands where the buffer stands after frame 1.
        EXPECT_EQ(aligned, !(figure->primaryAt("Hip", 2) == original));
        // Frame 3, reached later, is recorded from the frames' own
        // transforms and not aligned again: it does not take the aligned
        // rotation.
        if (aligned)
            EXPECT_FALSE(figure->primaryAt("Hip", 3).getRotation() == figure->primaryAt("Hip", 2).getRotation());
        else
            EXPECT_TRUE(figure->primaryAt("Hip", 3) == original);
    }
}

TEST_F(MotionTransferTest, AStoreOfOneFrameTransfersNothing)
{
    // The store holds frame 0 alone, and transfer begins at frame 1. The progress text is still
    // set, but no step follows and the buffer keeps its two frames.
    fillStore(1);
    io.transferMotion();
    for (const std::string& name : kTransferJointNames)
        EXPECT_TRUE(figure->at(name, 1) == before[name][1]) << name;
    EXPECT_EQ(2, figure->cursor().getNumFrames());
    EXPECT_EQ((std::vector<std::string>{"text Transferring..."}), progress.calls);
}

TEST_F(MotionTransferTest, AJointTheNamingCharacterLacksStopsTheTransferKeepingWhatWasDone)
{
    // The store is filled before "Tail" joins the target, so it holds the four common joints only.
    fillStore(3);
    // The target has a joint below Head that the character naming the
    // imported nodes does not.
    CharacterData& target = figure->character;
    // Has the same four joint names as the target, so the lookups succeed down to Head and fail at
    // "Tail".
    CharacterData naming;
    naming.getRoot()->setName("Root");
    StoredJoint* parent = naming.getRoot();
    for (const char* name : {"Hip", "Spine", "Head"}) {
        auto joint = std::make_unique<QXData::SkeletalJointData>();
        joint->setName(name);
        StoredJoint* added = joint.get();
        naming.addRelationship(std::move(joint));
        parent->addChildJoint(added);
        parent = added;
    }
    auto tail = std::make_unique<QXData::NullRelationshipData>();
    tail->setName("Tail");
    StoredJoint* added = tail.get();
    target.addRelationship(std::move(tail));
    target.getRelationship("Head").addChildJoint(added);

    // The request now names one character while transferFrames below is handed another. That is
    // why it is called directly and not through transferMotion.
    io.setImportRequest(io.getImportRequest().withTarget(&naming));
    try {
        io.transferFrames(target, figure->cursor());
        ADD_FAILURE() << "no NotFoundException";
    } catch (const NotFoundException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Tail")) << e.what();
    }
    // "Tail" hangs below Head, at the end of the chain. The four joints above it have their frame
    // 1 by then, and the exception does not take it back.
    for (const std::string& name : kTransferJointNames)
        EXPECT_TRUE(received(name, 1)) << name << " kept the frame done before the error";
}

} // namespace
