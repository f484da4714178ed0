/*
 * Checks a store that keeps a motion as numbered frames, where a frame is a set of named trees of
 * local transforms. The tests build frame 0 from a character, append frames of the same shape or
 * frames made from rows of values, and then read transforms back by joint name, alone or composed
 * up the tree. Appending needs a frame to copy the shape from, so it follows initFromCharacter;
 * insertFrame takes a frame built by hand. The fixture's character gives the same five tree paths
 * throughout, and describe turns a frame into lines that show its shape and its moved nodes
 * together.
 */
#include "fileio/MotionStore.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RootRelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "tests/support/MatrixNear.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::StoredJoint;
using testsupport::messageOf;
using testsupport::nearMatrix;
using testsupport::quarterTurnAboutZ;
using testsupport::translation;

namespace {

// Every node of the frame as "path" lines, roots and children in name order,
// with whether its transform is the identity.
void describeNode(const std::string& path, const HierachicalTMObject& node, std::vector<std::string>& lines)
{
    // The mark tells the value, not whether somebody wrote it: a node set to the identity reads
    // like an untouched one.
    lines.push_back(path + (node.getLocalTM() == QX::Matrix4::identity() ? "" : " (moved)"));
    for (const auto& [name, child] : node.getChildren()) {
        // The lines alone would not show a child that still points at the node it was copied from,
        // so the link back to the parent is checked here.
        EXPECT_EQ(&node, child->getParent()) << path << "/" << name;
        describeNode(path + "/" + name, *child, lines);
    }
}

// The paths come in the frame's own name order, so the lists the tests expect have to be sorted:
// "prop" stands before "root".
std::vector<std::string> describe(const MotionStore::Frame& frame)
{
    std::vector<std::string> lines;
    for (const auto& [name, root] : frame) {
        EXPECT_EQ(nullptr, root->getParent()) << name;
        describeNode(name, *root, lines);
    }
    return lines;
}

// A character with its root joint holding Hip and Knee below it, a further
// top-level root "prop" holding Lid, and a top-level joint of another kind
// ("Loose") that the store leaves out.
class MotionStoreTest : public ::testing::Test {
protected:
    // Before the fixture's character is made: it takes its root joint from
    // the creator that the joint library installs.
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    void SetUp() override
    {
        hero.setName("Hero");
        ASSERT_NE(nullptr, hero.getRoot());
        StoredJoint* hip = addJoint("Hip");
        hero.getRoot()->addChildJoint(hip);
        hip->addChildJoint(addJoint("Knee"));

        // This joint is of the root kind, so the store mirrors it as a second tree beside the
        // character's own root. The plain pointer is taken before the move, because the character
        // owns the joint afterwards.
        auto prop = std::make_unique<QXData::RootRelationshipData>();
        prop->setName("prop");
        StoredJoint* propRoot = prop.get();
        hero.addTopLevelRelationship(std::move(prop));
        propRoot->addChildJoint(addJoint("Lid"));

        auto loose = std::make_unique<QXData::NullRelationshipData>();
        loose->setName("Loose");
        looseJoint = loose.get();
        hero.addTopLevelRelationship(std::move(loose));
    }

    // Gives the joint to the character and returns a plain pointer to it. Registering does not
    // place the joint in the tree; the caller still hangs it below its parent with addChildJoint.
    StoredJoint* addJoint(const std::string& name)
    {
        auto joint = std::make_unique<QXData::SkeletalJointData>();
        joint->setName(name);
        StoredJoint* added = joint.get();
        hero.addRelationship(std::move(joint));
        return added;
    }

    CharacterData hero;
    // Owned by hero. It is kept so that a test can hang it below the root joint and rename it to
    // make a repeated name.
    StoredJoint* looseJoint = nullptr;
    MotionStore store;
};

// The trees of hero as describe lists them. No line carries the moved mark, so comparing with this
// list also demands identity transforms, and "Loose" must be absent.
const std::vector<std::string> kHeroTrees = {"prop", "prop/Lid", "root", "root/Hip", "root/Hip/Knee"};

TEST_F(MotionStoreTest, FrameZeroMirrorsTheRootTreesWithIdentityTransforms)
{
    store.initFromCharacter(hero);
    ASSERT_EQ(1, store.getNumFrames());
    EXPECT_EQ(kHeroTrees, describe(store.getFrame(0)));

    // A second init starts again from an empty store.
    EXPECT_EQ(1, store.appendFrame());
    // The store holds two frames here. If init added to what is there, the count would not fall
    // back to 1.
    store.initFromCharacter(hero);
    EXPECT_EQ(1, store.getNumFrames());
}

TEST_F(MotionStoreTest, AppendedFramesCopyTheShapeWithIdentityTransforms)
{
    // An empty store has no frame whose shape could be copied, so the append reports this value
    // and leaves the store empty.
    EXPECT_EQ(MotionStore::kNoFrameAppended, store.appendFrame());
    EXPECT_TRUE(store.isEmpty());

    store.initFromCharacter(hero);
    // getLocalTM hands out a reference, and assigning to it changes the frame. Frame 0 is moved
    // before the appends so that unmarked lines in frames 1 and 2 prove that names were copied and
    // transforms were not.
    store.getLocalTM("root", 0) = translation(1.0f, 0.0f, 0.0f);
    store.getLocalTM("Knee", 0) = translation(0.0f, -0.4f, 0.0f);
    EXPECT_EQ(1, store.appendFrame());
    EXPECT_EQ(2, store.appendFrame());
    ASSERT_EQ(3, store.getNumFrames());
    EXPECT_EQ(kHeroTrees, describe(store.getFrame(1)));
    EXPECT_EQ(kHeroTrees, describe(store.getFrame(2)));
    // Frame 0 keeps its own transforms, and the frames share no node.
    EXPECT_EQ(translation(0.0f, -0.4f, 0.0f), store.getLocalTM("Knee", 0));
    EXPECT_NE(store.getFrame(0).at("root").get(), store.getFrame(1).at("root").get());
}

TEST_F(MotionStoreTest, RepeatedAndMissingNamesRaiseWithTheStoreNames)
{
    store.initFromCharacter(hero);
    // Frame 0 exists since the init, and an insert does not replace a frame: the number itself is
    // reported as the repeated name.
    EXPECT_EQ("HierachicalTMObjectToInt with the name '0' already exists.",
              messageOf<DuplicateNameException>([&] { store.insertFrame(0, MotionStore::Frame()); }));
    EXPECT_EQ("HierachicalTMObjectToInt with the name '7' could not be found.",
              messageOf<NotFoundException>([&] { store.getFrame(7); }));
    EXPECT_EQ("HierachicalTMObjectToInt with the name '7' could not be found.",
              messageOf<NotFoundException>([&] { store.getLocalTM("Hip", 7); }));
    // Frame numbers may leave gaps. Frame 7 goes in while 1 to 6 do not exist, and an empty frame
    // is accepted; the same lookup that raised above now succeeds.
    store.insertFrame(7, MotionStore::Frame());
    EXPECT_TRUE(store.getFrame(7).empty());

    HierachicalTMObject node;
    node.addChild("Hip");
    EXPECT_EQ("HierachicalTMObjectToString with the name 'Hip' already exists.",
              messageOf<DuplicateNameException>([&] { node.addChild("Hip"); }));
    // The refused child has neither replaced the first "Hip" nor been added beside it.
    EXPECT_EQ(1u, node.getChildren().size());
}

TEST_F(MotionStoreTest, ACharacterWithANameTakenTwiceIsRefusedAndTheStoreKept)
{
    store.initFromCharacter(hero);
    store.appendFrame();

    // A second child "Hip" below the root joint.
    hero.getRoot()->addChildJoint(looseJoint);
    looseJoint->setName("Hip");
    EXPECT_EQ("HierachicalTMObjectToString with the name 'Hip' already exists.",
              messageOf<DuplicateNameException>([&] { store.initFromCharacter(hero); }));
    // Both frames from before the refused init are still there, so the new frame 0 has to be built
    // completely before the old frames are dropped.
    EXPECT_EQ(2, store.getNumFrames());

    // A further root named like the character's root joint.
    CharacterData twin;
    auto second = std::make_unique<QXData::RootRelationshipData>();
    // The name is read from the character itself, so the two roots clash whatever the default root
    // name is. Names have to be unique among the roots of a frame just as among the children of
    // one node.
    second->setName(twin.getRoot()->getName());
    twin.addTopLevelRelationship(std::move(second));
    EXPECT_EQ("HierachicalTMObjectToString with the name 'root' already exists.",
              messageOf<DuplicateNameException>([&] { store.initFromCharacter(twin); }));
    EXPECT_EQ(kHeroTrees, describe(store.getFrame(1)));
}

TEST_F(MotionStoreTest, TransformsAreFoundByNameAndComposedUpTheTree)
{
    store.initFromCharacter(hero);
    store.appendFrame();
    // Only frame 1 is written, and the three transforms differ. Hip turns as well as moves, so
    // composing in the wrong order would put Knee in another place.
    const QX::Matrix4 root = translation(1.0f, 0.0f, 0.0f);
    const QX::Matrix4 hip = quarterTurnAboutZ(0.0f, 2.0f, 0.0f);
    const QX::Matrix4 knee = translation(3.0f, 0.0f, 0.0f);
    store.getLocalTM("root", 1) = root;
    store.getLocalTM("Hip", 1) = hip;
    store.getLocalTM("Knee", 1) = knee;

    struct Case {
        const char* name;
        QX::Matrix4 local;
        QX::Matrix4 global;
    };
    // Hip's place (0, 2, 0) is shifted by the root's (1, 0, 0) to (1, 2, 0), and its quarter turn
    // stays. "Lid" exists but was not written, while "Loose" and the empty name are not in the
    // frame; these three read as the identity.
    const Case cases[] = {
        {"root", root, root},
        {"Hip", hip, quarterTurnAboutZ(1.0f, 2.0f, 0.0f)},
        // Knee's origin (3, 0, 0) turns to (0, 3, 0) in the hip, which sits
        // at (0, 2, 0) in the root, which sits at (1, 0, 0).
        {"Knee", knee, quarterTurnAboutZ(1.0f, 5.0f, 0.0f)},
        {"Lid", QX::Matrix4(), QX::Matrix4()},
        {"Loose", QX::Matrix4(), QX::Matrix4()},
        {"", QX::Matrix4(), QX::Matrix4()},
    };
    // The const reference selects the reading overload of getLocalTM, which has to agree with the
    // one that hands out a writable transform.
    const MotionStore& reading = store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(nearMatrix(store.getLocalTM(c.name, 1), c.local));
        EXPECT_TRUE(nearMatrix(reading.getLocalTM(c.name, 1), c.local));
        EXPECT_TRUE(nearMatrix(store.getGlobalTM(c.name, 1), c.global));
    }
    // Frame 0 was not touched.
    EXPECT_EQ(QX::Matrix4(), store.getGlobalTM("Knee", 0));
}

TEST_F(MotionStoreTest, WritesForAMissingNameAreDropped)
{
    store.initFromCharacter(hero);
    // The writable lookup must return a reference even for a name the frame lacks. What is written
    // there may not show up in the next lookup, which has to give the identity again, nor may it
    // create a node.
    store.getLocalTM("Loose", 0) = translation(5.0f, 5.0f, 5.0f);
    EXPECT_EQ(QX::Matrix4(), store.getLocalTM("Loose", 0));
    // A default matrix equals the identity. The other expectations rely on this where they write
    // QX::Matrix4() for an untouched transform.
    EXPECT_EQ(QX::Matrix4(), QX::Matrix4::identity());
    EXPECT_EQ(kHeroTrees, describe(store.getFrame(0)));
}

TEST_F(MotionStoreTest, RootsComeFirstThenEachTreeDepthFirstInNameOrder)
{
    // The name "twin" occurs three times: below a/arm, directly below a, and below b. The name
    // "hand" is both a node below a/arm and a root that sorts last.
    MotionStore::Frame frame;
    auto first = std::make_unique<HierachicalTMObject>();
    HierachicalTMObject& arm = first->addChild("arm");
    HierachicalTMObject& deepHand = arm.addChild("hand");
    HierachicalTMObject& deepTwin = arm.addChild("twin");
    first->addChild("twin");
    auto second = std::make_unique<HierachicalTMObject>();
    second->addChild("twin");
    auto hand = std::make_unique<HierachicalTMObject>();
    // The tests below compare addresses to tell nodes of the same name apart. Moving the owning
    // pointers into the frame leaves the nodes where they are, so pointers and references taken
    // earlier stay valid.
    HierachicalTMObject* handRoot = hand.get();
    frame.emplace("a", std::move(first));
    frame.emplace("b", std::move(second));
    frame.emplace("hand", std::move(hand));
    store.insertFrame(0, std::move(frame));

    // A root of the name wins over a node of it in an earlier tree.
    EXPECT_EQ(&handRoot->getLocalTM(), &store.getLocalTM("hand", 0));
    EXPECT_NE(&deepHand.getLocalTM(), &store.getLocalTM("hand", 0));
    // Tree "a" before "b", and in it "arm"'s branch before the shallower
    // "twin" that sorts after it.
    EXPECT_EQ(&deepTwin.getLocalTM(), &store.getLocalTM("twin", 0));
}

TEST_F(MotionStoreTest, ACopyHoldsItsOwnNodesWithTheSameTransforms)
{
    store.initFromCharacter(hero);
    store.appendFrame();
    store.getLocalTM("Knee", 1) = translation(0.0f, -0.4f, 0.0f);
    MotionStore copy(store);
    // The source is emptied before the copy is read, so a copy that shared the store's contents
    // would show it here.
    store.clear();
    EXPECT_TRUE(store.isEmpty());
    ASSERT_EQ(2, copy.getNumFrames());
    EXPECT_EQ(kHeroTrees, describe(copy.getFrame(0)));
    EXPECT_EQ(translation(0.0f, -0.4f, 0.0f), copy.getLocalTM("Knee", 1));
    // Root and Hip are the identity in frame 1, so Knee's composed transform equals its local one.
    EXPECT_EQ(translation(0.0f, -0.4f, 0.0f), copy.getGlobalTM("Knee", 1));

    MotionStore assigned;
    assigned = copy;
    copy.getLocalTM("Knee", 1) = QX::Matrix4();
    // The source changed after the assignment, and the assigned store must still hold the earlier
    // transform.
    EXPECT_EQ(translation(0.0f, -0.4f, 0.0f), assigned.getLocalTM("Knee", 1));
}

TEST_F(MotionStoreTest, AppendedFramesAskedForAsTreesKeepWhatTheQueriesWrote)
{
    store.initFromCharacter(hero);
    const char* names[] = {"root", "Hip", "Knee", "prop", "Lid"};
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_EQ(frame, store.appendFrame());
        // The step counts through the names and starts again in the next frame, so x tells the
        // joint and y the frame: Knee in frame 2 gets (3, 2, 0).
        float step = 1.0f;
        for (const char* name : names)
            store.getLocalTM(name, frame) = quarterTurnAboutZ(step++, static_cast<float>(frame), 0.0f);
    }
    // Frame 0 changes shape: later frames take the new one, earlier keep
    // theirs.
    store.getFrame(0).at("root")->findChild("Hip")->addChild("Toe");
    // The shape of an appended frame comes from frame 0 as it is now, so frame 4 has "Toe" while
    // frames 1 to 3 do not.
    ASSERT_EQ(4, store.appendFrame());
    store.getLocalTM("Toe", 4) = translation(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(QX::Matrix4(), store.getLocalTM("Toe", 3));

    // These are read before an appended frame is asked for as trees, and serve as the reference
    // for the reads afterwards: 4 frames of 6 names make 24 entries.
    std::vector<QX::Matrix4> globals;
    for (int frame = 1; frame <= 4; ++frame)
        for (const char* name : {"root", "Hip", "Knee", "prop", "Lid", "Toe"})
            globals.push_back(store.getGlobalTM(name, frame));
    MotionStore copy(store);
    EXPECT_EQ(std::vector<std::string>(
                  {"prop (moved)", "prop/Lid (moved)", "root (moved)", "root/Hip (moved)", "root/Hip/Knee (moved)"}),
              describe(store.getFrame(2)));
    // Frame 4 was appended after the loop that wrote the others, so its single moved node is
    // "Toe".
    EXPECT_EQ(std::vector<std::string>({"prop", "prop/Lid", "root", "root/Hip", "root/Hip/Knee", "root/Hip/Toe (moved)"}),
              describe(store.getFrame(4)));
    // Runs through globals in the order they were stored, frame by frame and name by name, so both
    // loops need the same names in the same order. "root" in frame 2 is entry 6.
    std::size_t next = 0;
    for (int frame = 1; frame <= 4; ++frame) {
        // Frames 1 and 3 are read from the store and 2 and 4 from the copy. Asking the store for
        // its frames 2 and 4 as trees must change neither its other frames nor the copy.
        const MotionStore& held = frame % 2 ? store : copy;
        for (const char* name : {"root", "Hip", "Knee", "prop", "Lid", "Toe"}) {
            SCOPED_TRACE(std::string(name) + " in frame " + std::to_string(frame));
            EXPECT_EQ(globals[next++], held.getGlobalTM(name, frame));
        }
    }
    EXPECT_EQ(quarterTurnAboutZ(3.0f, 2.0f, 0.0f), store.getLocalTM("Knee", 2));
    // After the frame was asked for as trees, the lookup by name and the tree itself must give the
    // same transform.
    EXPECT_EQ(quarterTurnAboutZ(3.0f, 2.0f, 0.0f), store.getFrame(2).at("root")->findDescendant("Knee")->getLocalTM());
}

// Moves "root" and "Knee" of the hero along x and y by the frame's values:
// root by values 0 and 1, Knee by values 2 and 3.
class TranslatingValues : public MotionValueTransform {
public:
    std::size_t valuesPerFrame() const override { return 4; }
    // The index returned here is the one handed to transform; -1 says that the values do not move
    // the node, which then keeps the identity.
    int nodeIndex(const std::string& name) const override
    {
        if (name == "root")
            return 0;
        return name == "Knee" ? 1 : -1;
    }
    QX::Matrix4 transform(int node, const float* frameValues) const override
    {
        // Each node owns two values of the row. For the row 1, 2, 3, 4, Knee is node 1, starts at
        // offset 2 and gets the translation (3, 4, 0). An index of -1 would point before the row
        // and must not get here.
        const float* values = frameValues + 2 * node;
        return translation(values[0], values[1], 0.0f);
    }
};

TEST_F(MotionStoreTest, FramesOfValuesMakeTheirTransformsFromTheValues)
{
    const auto values = std::make_shared<TranslatingValues>();
    // The values would make a whole frame, but the store is empty and has no tree shape to apply
    // them to.
    EXPECT_EQ(MotionStore::kNoFrameAppended, store.appendValueFrames({1, 2, 3, 4}, values));
    EXPECT_TRUE(store.isEmpty());
    store.initFromCharacter(hero);
    // Values that do not make whole frames add none.
    EXPECT_EQ(MotionStore::kNoFrameAppended, store.appendValueFrames({1, 2, 3}, values));
    EXPECT_EQ(MotionStore::kNoFrameAppended, store.appendValueFrames({1, 2, 3, 4}, nullptr));
    ASSERT_EQ(1, store.getNumFrames());

    // Eight values at four a frame make frames 1 and 2. The return value is the number of the
    // first frame added, not of the last.
    ASSERT_EQ(1, store.appendValueFrames({1, 2, 3, 4, 5, 6, 7, 8}, values));
    ASSERT_EQ(3, store.getNumFrames());
    EXPECT_EQ(3, store.appendFrame());

    struct Case {
        const char* name;
        int frame;
        QX::Matrix4 local;
        QX::Matrix4 global;
    };
    // In frame 2 the root has (5, 6, 0) and Knee (7, 8, 0), with Hip between them as the identity,
    // so Knee composes to (12, 14, 0). Whole numbers this small add without rounding, so the
    // comparison can be exact.
    const Case cases[] = {
        {"root", 1, translation(1, 2, 0), translation(1, 2, 0)},
        {"Knee", 1, translation(3, 4, 0), translation(4, 6, 0)},
        {"root", 2, translation(5, 6, 0), translation(5, 6, 0)},
        {"Knee", 2, translation(7, 8, 0), translation(12, 14, 0)},
        // Nodes the values do not move, and names the frame lacks.
        {"Hip", 2, QX::Matrix4(), translation(5, 6, 0)},
        {"Lid", 1, QX::Matrix4(), QX::Matrix4()},
        {"Loose", 1, QX::Matrix4(), QX::Matrix4()},
        // The frame appended after them is held as transforms.
        {"Knee", 3, QX::Matrix4(), QX::Matrix4()},
    };
    const MotionStore& reading = store;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in frame " + std::to_string(c.frame));
        EXPECT_EQ(c.local, reading.getLocalTM(c.name, c.frame));
        EXPECT_EQ(c.global, reading.getGlobalTM(c.name, c.frame));
    }
    // A missing frame raises, while a missing name within a frame reads as the identity.
    EXPECT_THROW(reading.getLocalTM("root", 4), NotFoundException);

    // A copy reads the same values after the store lets them go.
    MotionStore copy(store);
    store.clear();
    for (const Case& c : cases)
        EXPECT_EQ(c.global, copy.getGlobalTM(c.name, c.frame)) << c.name << " in frame " << c.frame;

    // A transform written keeps, beside the others made from the values;
    // and the frame asked for as trees holds them.
    copy.getLocalTM("Hip", 2) = translation(0, 0, 1);
    EXPECT_EQ(translation(0, 0, 1), copy.getLocalTM("Hip", 2));
    // Hip's written z of 1 joins the sums the values give for root and Knee, (12, 14, 0), so the
    // written transform and the computed ones compose together.
    EXPECT_EQ(translation(12, 14, 1), copy.getGlobalTM("Knee", 2));
    EXPECT_EQ(std::vector<std::string>({"prop", "prop/Lid", "root (moved)", "root/Hip", "root/Hip/Knee (moved)"}),
              describe(copy.getFrame(1)));
    EXPECT_EQ(translation(3, 4, 0), copy.getFrame(1).at("root")->findDescendant("Knee")->getLocalTM());
}

TEST(HierachicalTMObject, ACopyKeepsNamesAndHierarchyButNotTransforms)
{
    HierachicalTMObject source;
    source.setLocalTM(translation(1.0f, 2.0f, 3.0f));
    HierachicalTMObject& arm = source.addChild("arm");
    arm.setLocalTM(translation(0.0f, 1.0f, 0.0f));
    arm.addChild("hand").setLocalTM(translation(0.0f, 0.5f, 0.0f));
    source.addChild("leg");

    // The copy starts at an inner node, so "arm" becomes a root without a parent, and its sibling
    // "leg" is not part of the copy.
    std::unique_ptr<HierachicalTMObject> copy = HierachicalTMObject::copy(arm);
    EXPECT_EQ(nullptr, copy->getParent());
    EXPECT_EQ(QX::Matrix4(), copy->getLocalTM());
    ASSERT_EQ(1u, copy->getChildren().size());
    HierachicalTMObject* hand = copy->findChild("hand");
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ(copy.get(), hand->getParent());
    EXPECT_EQ(QX::Matrix4(), hand->getLocalTM());
    EXPECT_EQ(nullptr, copy->findDescendant("leg"));
    EXPECT_EQ(nullptr, source.findDescendant("nobody"));
    // The source keeps its transforms: (1, 2, 3), (0, 1, 0) and (0, 0.5, 0) add up to (1, 3.5, 3).
    EXPECT_EQ(translation(1.0f, 3.5f, 3.0f), source.findDescendant("hand")->getGlobalTM());
}

} // namespace
