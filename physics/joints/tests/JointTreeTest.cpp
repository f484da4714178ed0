/*
 * Builds joint trees inside characters and checks how joints, bodies and frames find each other,
 * and how trees are copied, saved and read back. The character owns the joints and bodies, while
 * the node tree above them only links to them, so parent and ownership are checked separately.
 * Bodies are found by name, in the character first and, for parent bodies, then in the environment
 * of the live scene. Bodies must therefore be in the character before a joint that names them as
 * its child body is set up, loaded or copied.
 */
#include "physics/joints/MagnetJointData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RootRelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "physics/joints/tests/RecordingJoints.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/characters/Character.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "scene/nodes/bodies/StoredJointCreator.h"
#include "tests/support/TestDataFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using AdvXMLParser::Element;
using QXData::CharacterData;
using QXData::MetaBodyData;
using QXData::RelationshipData;
using QXData::RPROJointData;
using QXData::StoredJoint;
using jointtest::TestJoint;

namespace {

// A live scene whose environment the test chooses.
class SceneWithEnvironment : public nodetest::FakeWorld {
public:
    CharacterData* getEnvironmentCharacter() override { return environment; }
    // Not owned. A test points it at a character of its own, and null stands for a scene without
    // an environment.
    CharacterData* environment = nullptr;
};

// The name is given twice, to the body itself and as the key under which the character finds it.
// The returned pointer is borrowed, since the character owns the body.
MetaBodyData* addBody(CharacterData& character, const std::string& name)
{
    auto body = std::make_unique<MetaBodyData>();
    body->setName(name);
    MetaBodyData* added = body.get();
    character.addMetaBody(name, std::move(body));
    return added;
}

// A joint of the test kind, owned by the character.
TestJoint* addJoint(CharacterData& character, const std::string& name)
{
    auto joint = std::make_unique<TestJoint>();
    joint->setName(name);
    // Taken before the move empties the unique_ptr; the character owns the joint from the next
    // line on.
    TestJoint* added = joint.get();
    character.addRelationship(std::move(joint));
    return added;
}

// A character's "Relationships" element: each element is a top-level joint
// that the character owns; child joints come through "ChildJoints".
class CharacterJoints : public LoadableFromXML {
public:
    explicit CharacterJoints(CharacterData& character) : m_character(character) {}
    void loadFromElement(Element& element) override
    {
        for (const auto& node : element.getChildren()) {
            // Children that are not elements, such as the text between tags, are passed over; the
            // cast below is valid only for elements.
            if (!node->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
                continue;
            std::unique_ptr<StoredJoint> joint = QXData::StoredJointCreator::getInstance()->createFromElement(
                static_cast<Element&>(*node), &m_character, nullptr);
            // Noted while the unique_ptr still holds the joint, because the next line hands it to
            // the character.
            topLevel.push_back(joint.get());
            m_character.addRelationship(std::move(joint));
        }
    }
    Element& saveToElement(Element& element) override
    {
        // Only top-level joints are written here. Child joints are saved by their parents, so
        // going through all joints of the character would write them twice.
        for (StoredJoint* joint : topLevel)
            joint->saveToXMLElement(element);
        return element;
    }
    std::string getElementName() const override { return "Relationships"; }

    // Borrowed pointers in file order; the character owns the joints, so it has to outlive any use
    // of this list.
    std::vector<StoredJoint*> topLevel;

private:
    CharacterData& m_character;
};

class JointTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jointtest::registerOnce();
        jointtest::registerRecordingKinds();
        hero.setName("Hero");
    }

    // Declared before hero so that the scene is still there while the character and its joints are
    // destroyed.
    SceneWithEnvironment world;
    CharacterData hero;
};

TEST_F(JointTreeTest, ChildWithPrimaryFrameHangsItsInitialFrameNodeUnderTheParent)
{
    TestJoint* elbow = addJoint(hero, "Elbow");
    TestJoint* wrist = addJoint(hero, "Wrist");
    TestJoint* plain = addJoint(hero, "Plain");
    auto frame = std::make_unique<QXData::Constraint>();
    QXData::Constraint* primary = frame.get();
    // The frame must be in place before the joint is hung under its parent, as that is when the
    // extra node is made. The joint named Plain, which has no frame, gets none.
    wrist->setPrimaryFrame(std::move(frame));
    wrist->getLocalTMRef() = nodetest::translation(0.0f, 0.5f, 0.0f);

    elbow->addChildJoint(wrist);
    elbow->addChildJoint(plain);

    TransformRefNode* initial = wrist->getInitialFrameNode();
    ASSERT_NE(nullptr, initial);
    EXPECT_EQ("WristInitial", initial->getName());
    EXPECT_EQ(elbow, initial->getParent());
    // The chain runs from the parent through the initial node to the primary frame, but neither
    // link owns what hangs below it.
    EXPECT_FALSE(elbow->ownsChild(initial));
    EXPECT_EQ(initial, primary->getParent());
    EXPECT_FALSE(initial->ownsChild(primary));
    // It stands for the child's transform, live.
    wrist->getLocalTMRef() = nodetest::translation(0.0f, 0.7f, 0.0f);
    EXPECT_EQ(nodetest::translation(0.0f, 0.7f, 0.0f), initial->getTMForBuffer(FrameBufferPositions::getCurrent()));
    std::string path;
    initial->appendDisplayPath(path);
    // The display path shows the child's own name and not the node's, which has "Initial" added.
    EXPECT_EQ("Elbow.Wrist", path);
    EXPECT_EQ(nullptr, plain->getInitialFrameNode());

    // Hanging the child elsewhere replaces the node.
    TestJoint* shoulder = addJoint(hero, "Shoulder");
    // The elbow must lose the old node. The loop at the end looks for any node of that type among
    // its children, where the plain joint still hangs.
    shoulder->addChildJoint(wrist);
    ASSERT_NE(nullptr, wrist->getInitialFrameNode());
    EXPECT_EQ(shoulder, wrist->getInitialFrameNode()->getParent());
    EXPECT_EQ(wrist->getInitialFrameNode(), primary->getParent());
    for (ObjectNode* child : elbow->getChildren())
        EXPECT_EQ(nullptr, dynamic_cast<TransformRefNode*>(child));
}

TEST_F(JointTreeTest, AttachedUnderANodeTheInitialFrameNodeHangsThere)
{
    TestJoint* magnet = addJoint(hero, "Magnet");
    QXData::Constraint holder;
    holder.setName("Holder");
    // Without a primary frame there is nothing to hang.
    magnet->attachUnder(holder);
    EXPECT_EQ(nullptr, magnet->getInitialFrameNode());
    EXPECT_TRUE(holder.getChildren().empty());

    auto frame = std::make_unique<QXData::Constraint>();
    QXData::Constraint* primary = frame.get();
    magnet->setPrimaryFrame(std::move(frame));
    // The same call did nothing before; now that there is a primary frame, it makes the node and
    // hangs it under the holder.
    magnet->attachUnder(holder);
    TransformRefNode* initial = magnet->getInitialFrameNode();
    ASSERT_NE(nullptr, initial);
    EXPECT_EQ("MagnetInitial", initial->getName());
    EXPECT_EQ(&holder, initial->getParent());
    EXPECT_FALSE(holder.ownsChild(initial));
    EXPECT_EQ(initial, primary->getParent());
    magnet->getLocalTMRef() = nodetest::translation(0.0f, 0.3f, 0.0f);
    EXPECT_EQ(nodetest::translation(0.0f, 0.3f, 0.0f), initial->getTMForBuffer(FrameBufferPositions::getCurrent()));
}

TEST_F(JointTreeTest, BodiesResolveInTheCharacterThenTheEnvironment)
{
    CharacterData environment;
    environment.setName("background");
    world.environment = &environment;
    MetaBodyData* chest = addBody(hero, "Chest");
    MetaBodyData* hand = addBody(hero, "Hand");
    MetaBodyData* ground = addBody(environment, "Ground");
    // A second body named "Hand", there to be passed over: the search must stop at the character's
    // own one.
    addBody(environment, "Hand");

    struct Case {
        const char* parentName;
        MetaBodyData* expected;
    };
    // The world name is recognised in any mixture of upper and lower case and means no body.
    // "Ground" exists only in the environment and is found there. An unknown parent name also
    // gives null and does not throw, unlike an unknown child name.
    const Case cases[] = {
        {"WORLD", nullptr}, {"world", nullptr}, {"WoRlD", nullptr}, {"Chest", chest},
        {"Ground", ground},  {"Nowhere", nullptr},
    };
    TestJoint* wrist = addJoint(hero, "Wrist");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentName);
        wrist->setMetaBodyName0(c.parentName);
        EXPECT_EQ(c.expected, wrist->getMetaBody0());
        // The name is kept exactly as it was written, also when it led to no body.
        EXPECT_EQ(c.parentName, wrist->getMetaBodyName0());
    }

    // The character's own body wins over the environment's of that name.
    wrist->setMetaBodyName1("Hand");
    EXPECT_EQ(hand, wrist->getMetaBody1());
    EXPECT_EQ(wrist, hand->getParent());
    // The joint becomes the body's parent node and its owner joint, but the character still owns
    // the memory.
    EXPECT_FALSE(wrist->ownsChild(hand));
    EXPECT_EQ(wrist, hand->getOwnerJoint());
    for (const char* worldName : {"world", "World"}) {
        wrist->setMetaBodyName1(worldName);
        EXPECT_EQ(nullptr, wrist->getMetaBody1());
    }

    // A body taken by another joint leaves the first one.
    wrist->setMetaBodyName1("Hand");
    TestJoint* grip = addJoint(hero, "Grip");
    // A body has one owner joint, and the last joint to name it wins. The loop below makes sure
    // that the wrist's list of children was updated too.
    grip->setMetaBodyName1("Hand");
    EXPECT_EQ(grip, hand->getParent());
    EXPECT_EQ(grip, hand->getOwnerJoint());
    for (ObjectNode* child : wrist->getChildren())
        EXPECT_NE(hand, child);
}

TEST_F(JointTreeTest, MissingChildBodyThrowsNamingIt)
{
    CharacterData environment;
    addBody(environment, "Ground");
    world.environment = &environment;
    TestJoint* wrist = addJoint(hero, "Wrist");
    try {
        wrist->setMetaBodyName1("Ground"); // the environment is only asked for parent bodies
        // Reached only when the setter did not throw; without it a silent success would pass.
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_EQ("Ground", e.getName());
        EXPECT_EQ(std::string("MetaBodyData with the name 'Ground' could not be found."), e.what());
    }
    // The name stays; the next resolution throws again until it changes.
    EXPECT_EQ("Ground", wrist->getMetaBodyName1());
    // The setter stored the name before it failed, so each new resolution meets the same missing
    // body.
    EXPECT_THROW(wrist->resolveMetaBodies(), NotFoundException);
    // Replaces the failing child name with one that needs no body, so that what follows depends on
    // the parent name alone.
    wrist->setMetaBodyName1("WORLD");
    // Without an environment the parent body is simply absent.
    world.environment = nullptr;
    wrist->setMetaBodyName0("Ground");
    EXPECT_EQ(nullptr, wrist->getMetaBody0());
}

TEST_F(JointTreeTest, ChildJointsAreReadIntoTheCharacterAndSavedAgainByteForByte)
{
    // The joints in the file name these as child bodies, and a missing child body throws, so they
    // have to exist before loading.
    for (const char* name : {"Pelvis", "Thigh", "Shin", "Foot", "Tail"})
        addBody(hero, name);
    const std::string text = testsupport::readTestDataFile("character_joints.xml");
    ASSERT_FALSE(text.empty());
    CharacterJoints document(hero);
    document.loadFromString(text);

    ASSERT_EQ(1u, document.topLevel.size());
    // The one top-level joint brings three more with it: Hip, Knee, Ankle and Tail all belong to
    // the character, though only Hip went through the document's own list.
    EXPECT_EQ(4u, hero.getRelationships().size());
    EXPECT_EQ(hero.findMetaBody("Foot"), hero.getRelationship("Ankle").getMetaBody1());
    auto& hip = dynamic_cast<RelationshipData&>(hero.getRelationship("Hip"));
    ASSERT_EQ(2, hip.getNumChildJoints());
    RelationshipData* knee = hip.getChildJoint(0);
    EXPECT_EQ("Knee", knee->getName());
    EXPECT_EQ(&hip, knee->getParentJoint());
    EXPECT_EQ(&hero, knee->getCharacter());
    EXPECT_EQ(&hip, knee->getParent());
    // A child joint's parent body is its parent joint's child body.
    EXPECT_EQ("Thigh", knee->getMetaBodyName0());
    EXPECT_EQ(hero.findMetaBody("Thigh"), knee->getMetaBody0());
    EXPECT_EQ(hero.findMetaBody("Shin"), knee->getMetaBody1());
    EXPECT_EQ(knee, hero.findMetaBody("Shin")->getParent());
    RelationshipData* ankle = knee->getChildJoint(0);
    EXPECT_EQ("Ankle", ankle->getName());
    EXPECT_EQ(&hero.getRelationship("Ankle"), ankle);
    EXPECT_EQ("Tail", hip.getChildJoint(1)->getName());

    std::string saved;
    document.saveToString(saved, false);
    // The whole text is compared, so the order of elements and attributes and the way numbers are
    // written count as much as the values.
    EXPECT_EQ(text, saved);
}

TEST_F(JointTreeTest, AMagnetJointInACharacterIsSavedAndReadBack)
{
    for (const char* name : {"Pelvis", "Thigh", "Shin"})
        addBody(hero, name);
    const std::string text = testsupport::readTestDataFile("character_magnet.xml");
    ASSERT_FALSE(text.empty());
    CharacterJoints document(hero);
    document.loadFromString(text);
    // The cast shows that the tag in the file led to a joint of the magnet kind and not just to
    // some joint of that name.
    auto* magnet = dynamic_cast<QXData::MagnetJointData*>(&hero.getRelationship("Pull"));
    ASSERT_NE(nullptr, magnet);
    EXPECT_EQ(RelationshipData::CoordsLinearAndTwist, magnet->getFixedCoords());
    EXPECT_FALSE(magnet->getIsRendered());
    EXPECT_EQ(hero.findMetaBody("Shin"), magnet->getMetaBody1());

    std::string saved;
    document.saveToString(saved, false);
    EXPECT_EQ(text, saved);
}

TEST_F(JointTreeTest, AJointNamedTwiceInAFileIsRefusedByTheCharacter)
{
    addBody(hero, "Shin");
    CharacterJoints document(hero);
    // The inner joint belongs to the same character as the outer one, so a name must be unique
    // over the whole tree and not only among siblings.
    EXPECT_THROW(document.loadFromString("<Relationships><TestJoint name=\"Knee\" metaBody1=\"Shin\"><ChildJoints>"
                                         "<TestJoint name=\"Knee\"/></ChildJoints></TestJoint></Relationships>"),
                 DuplicateNameException);
}

TEST_F(JointTreeTest, SubtreeCopiesIntoAnotherCharacter)
{
    for (const char* name : {"Thigh", "Shin", "Foot"})
        addBody(hero, name);
    TestJoint* hip = addJoint(hero, "Hip");
    TestJoint* knee = addJoint(hero, "Knee");
    TestJoint* ankle = addJoint(hero, "Ankle");
    hip->setMetaBodyName1("Thigh");
    hip->addChildJoint(knee);
    knee->setMetaBodyName1("Shin");
    knee->addChildJoint(ankle);
    ankle->setMetaBodyName1("Foot");
    // An offset other than the identity, so that the check on the copy can tell a copied transform
    // from a default one.
    knee->getLocalTMRef() = nodetest::translation(0.0f, -0.4f, 0.0f);

    CharacterData target;
    target.setName("background");
    // The copies look up their bodies by name in the target, so it needs bodies of its own under
    // the same names.
    for (const char* name : {"Thigh", "Shin", "Foot"})
        addBody(target, name);
    StoredJoint* copy = hip->copySubtreeInto(target, nullptr);

    ASSERT_NE(nullptr, copy);
    EXPECT_NE(hip, copy);
    EXPECT_EQ(3u, target.getRelationships().size());
    EXPECT_EQ(copy, &target.getRelationship("Hip"));
    auto* kneeCopy = dynamic_cast<RelationshipData*>(&target.getRelationship("Knee"));
    ASSERT_NE(nullptr, kneeCopy);
    EXPECT_EQ(copy, kneeCopy->getParentJoint());
    EXPECT_EQ(&target, kneeCopy->getCharacter());
    EXPECT_EQ(target.findMetaBody("Shin"), kneeCopy->getMetaBody1());
    // The parent body was never named for the knee; it is the child body of its parent joint, here
    // resolved among the target's bodies and not the source's.
    EXPECT_EQ(target.findMetaBody("Thigh"), kneeCopy->getMetaBody0());
    EXPECT_EQ(nodetest::translation(0.0f, -0.4f, 0.0f), kneeCopy->getLocalTM());
    EXPECT_EQ(kneeCopy, target.getRelationship("Ankle").getParentJoint());
    // The source tree is untouched.
    EXPECT_EQ(hip, knee->getParentJoint());
    EXPECT_EQ(knee, hero.findMetaBody("Shin")->getOwnerJoint());

    CharacterData lacking;
    // Lacks "Shin", which is the knee's child body, so copying from the knee downward fails at its
    // first joint.
    addBody(lacking, "Thigh");
    try {
        knee->copySubtreeInto(lacking, nullptr);
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_EQ("Shin", e.getName());
    }
    // The failed copy is not left behind in the target character.
    EXPECT_EQ(nullptr, lacking.findRelationship("Knee"));
}

TEST_F(JointTreeTest, ChildObjectsAreTheFrames)
{
    TestJoint* joint = addJoint(hero, "Knee");
    const int constraint = XMLNames::getToken("Constraint");
    const int primaryToken = XMLNames::getToken("PrimaryConstraint");
    const int secondaryToken = XMLNames::getToken("SecondaryConstraint");
    // Converted to the base type once, so that it can be compared with what the iterators return.
    const PropertySource* self = joint;
    // Without frames every id goes to the node chain, which has no such child.
    for (int token : {constraint, primaryToken, secondaryToken})
        EXPECT_NE(self, joint->getChildIterator(token).getPropertySource());

    auto secondary = std::make_unique<QXData::Constraint>();
    QXData::Constraint* second = secondary.get();
    // With a single frame all three ids lead to it, so even the primary id answers with the
    // secondary frame.
    joint->setSecondaryFrame(std::move(secondary));
    for (int token : {constraint, primaryToken, secondaryToken})
        EXPECT_EQ(second, joint->getChildIterator(token).getPropertySource());

    auto primary = std::make_unique<QXData::Constraint>();
    QXData::Constraint* first = primary.get();
    joint->setPrimaryFrame(std::move(primary));
    // Once both frames exist the general id prefers the primary one, and the other two ids each
    // give their own frame.
    EXPECT_EQ(first, joint->getChildIterator(constraint).getPropertySource());
    EXPECT_EQ(first, joint->getChildIterator(primaryToken).getPropertySource());
    EXPECT_EQ(second, joint->getChildIterator(secondaryToken).getPropertySource());
    // The node chain's own children still answer.
    EXPECT_EQ(static_cast<PropertySource*>(joint),
              joint->getChildIterator(PropertyTokens::kTransformMatrix).getPropertySource());
}

TEST_F(JointTreeTest, BodyNamesAreReachedByTheirPropertyIds)
{
    MetaBodyData* thigh = addBody(hero, "Thigh");
    TestJoint* hip = addJoint(hero, "Hip");
    ExprParser::ValuePtr child = hip->getPropertyValue(XMLNames::getToken("metaBody1"));
    ASSERT_NE(nullptr, child.getType());
    ExprParser::ValuePtr given;
    given.setString("Thigh");
    // Assigning through the value goes through the joint's setter and does not just store a text,
    // so the body is looked up at once.
    child.getType()->assign(child, given);
    // The setter resolves the bodies, filling in the parent body's name.
    EXPECT_EQ(thigh, hip->getMetaBody1());
    std::string text;
    EXPECT_EQ("Thigh", child.getString(text));
    ExprParser::ValuePtr parent = hip->getPropertyValue(XMLNames::getToken("metaBody0"));
    ASSERT_NE(nullptr, parent.getType());
    // The joint has no parent joint to take a body from, so its parent body's name becomes that of
    // the world.
    EXPECT_EQ("WORLD", parent.getString(text));
}

TEST_F(JointTreeTest, AVirtualMuscleHangsItsSecondaryFrameBelowItsBodysJoint)
{
    struct Incarnation : Character {
        void reset() override {}
        void updateEffectors() override {}
    };
    struct Case {
        bool virtualMuscle;
        int level;
        bool keepsWorld; // else the frame keeps its local transform
    };
    // The first case is an ordinary joint, whose frame stays where it is. A virtual muscle hands
    // the frame to the elbow: at level 0 its place in the world is kept and the local transform is
    // worked out anew, at level 5 the local transform is kept instead.
    const Case cases[] = {{false, 0, true}, {true, 0, true}, {true, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.virtualMuscle) + " " + std::to_string(c.level));
        CharacterData arm;
        addBody(arm, "Forearm");
        // The muscle takes the body first; the elbow then takes it over.
        auto made = std::make_unique<QXData::SkeletalJointData>();
        QXData::SkeletalJointData* muscle = made.get();
        muscle->setName("Biceps");
        muscle->setIsVirtualMuscle(c.virtualMuscle);
        muscle->getLocalTMRef() = nodetest::translation(1.0f, 0.0f, 0.0f);
        arm.addRelationship(std::move(made));
        muscle->setMetaBodyName1("Forearm");
        TestJoint* elbow = addJoint(arm, "Elbow");
        // The elbow is at (0, 5, 0) and the muscle at (1, 0, 0). To stay in place when moved from
        // one to the other, the frame's local position has to change by (1, -5, 0), so a frame
        // that is merely hung elsewhere fails the check.
        elbow->getLocalTMRef() = nodetest::translation(0.0f, 5.0f, 0.0f);
        // The order matters: the later joint takes the body over, so the elbow is its owner joint
        // when the muscle resolves its links, although the muscle still names it.
        elbow->setMetaBodyName1("Forearm");
        if (c.level > 0) {
            arm.setRuntimeCharacter(std::make_unique<Incarnation>());
            arm.setPhysicsLevel(c.level, &world.position);
            ASSERT_EQ(c.level, arm.getPhysicsLevel());
        }

        QXData::Constraint* secondary = muscle->getSecondaryFrame();
        // Both transforms are copied by value before the links are resolved, since a reference
        // could show the frame's new state instead of the old one.
        const QX::Matrix4 placed = secondary->getWorldTM(&world.position);
        const QX::Matrix4 local = secondary->getLocalTM();
        muscle->resolveLinks();
        EXPECT_EQ(c.virtualMuscle ? static_cast<ObjectNode*>(elbow) : muscle, secondary->getParent());
        if (c.keepsWorld) {
            const QX::Matrix4& now = secondary->getWorldTM(&world.position);
            // The new local transform is computed and multiplied out again, so a small rounding
            // error is allowed. In the other case nothing is recomputed, and equality is exact.
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(placed.m_elements[i], now.m_elements[i], 1e-6f) << i;
        } else {
            EXPECT_EQ(local, secondary->getLocalTM());
        }
        // The frame goes back to the muscle before the character goes.
        muscle->addChild(secondary, false);
        arm.setRuntimeCharacter(nullptr);
    }
}

TEST_F(JointTreeTest, TheEnvironmentsRootIsDrawnWithTheNullGeometry)
{
    struct Environment : CharacterData {
        bool isEnvironment() const override { return true; }
    };
    Environment background;
    CharacterData figure;
    struct Case {
        CharacterData* character;
        Geometry::Kind kind;
    };
    for (const Case& c : {Case{nullptr, Geometry::Root}, Case{&figure, Geometry::Root},
                          Case{&background, Geometry::Null}}) {
        // A new root for each case, so that no geometry chosen for an earlier character can be
        // carried over. A root without a character is drawn like that of an ordinary one.
        QXData::RootRelationshipData root;
        root.setCharacter(c.character);
        EXPECT_EQ(c.kind, root.getGeometry().getKind());
    }
    QXData::RootRelationshipData root;
    root.setCharacter(&background);
    // Compares addresses: the environment's root hands out the one shared null geometry and not
    // another object of that kind.
    EXPECT_EQ(&Geometry::getNullGeometry(), &root.getGeometry());
}

TEST_F(JointTreeTest, ACharactersOwnRootIsOnlyForgottenWhenRemoved)
{
    struct Context : NodeDeletionContext {
        void collectDeletedNodes(const std::vector<ObjectNode*>&) override {}
    } context;
    TransformNode holder;
    struct Case {
        ObjectNode* parent;
        bool stays;
    };
    // The root belongs to hero in both cases and only the parent node differs. Under its own
    // character it stays hung and the call returns false; under any other node it is unhooked and
    // the call returns true.
    for (const Case& c : {Case{&hero, true}, Case{&holder, false}}) {
        SCOPED_TRACE(c.stays);
        QXData::RootRelationshipData root;
        root.setCharacter(&hero);
        c.parent->addChild(&root, false);
        TransformNode other;
        // The root is listed twice with another node between. Every mention of it is set to null
        // in place, while the length of the list and the other node stay as they are.
        std::vector<ObjectNode*> references = {&root, &other, &root};
        EXPECT_EQ(!c.stays, root.removeFromScene(context, references));
        EXPECT_EQ((std::vector<ObjectNode*>{nullptr, &other, nullptr}), references);
        EXPECT_EQ(c.stays ? c.parent : nullptr, root.getParent());
        // The root is a local object hung without ownership under a longer-lived parent, so where
        // removal left it in place it must be unhooked before it is destroyed.
        if (c.stays)
            c.parent->removeChild(&root);
    }
}

TEST_F(JointTreeTest, FullNamesGoThroughTheCharacter)
{
    TestJoint* knee = addJoint(hero, "Knee");
    TestJoint* root = addJoint(hero, "Skeleton");
    // The flag marks the joint as the character's root, whose full name leaves out the "Joints"
    // part that other joints have.
    root->root = true;
    EXPECT_EQ("Hero.Joints.Knee", knee->getFullName());
    EXPECT_EQ("Hero.Skeleton", root->getFullName());

    TestJoint alone;
    alone.setName("Loose");
    TransformNode holder;
    holder.setName("Holder");
    holder.addChild(&alone, false);
    // Without a character the name is built from the parent node instead, with no "Joints" part
    // either.
    EXPECT_EQ("Holder.Loose", alone.getFullName());
    holder.removeChild(&alone);
}

// The scene makes, links, walks and saves joints through its own interface
// and the installed creator, never naming a joint class.
TEST_F(JointTreeTest, TheSceneBuildsWalksAndSavesATreeThroughItsInterfaceAlone)
{
    QXData::StoredJointCreator* creator = QXData::StoredJointCreator::getInstance();
    ASSERT_NE(nullptr, creator);
    MetaBodyData* pelvis = addBody(hero, "Pelvis");
    MetaBodyData* thigh = addBody(hero, "Thigh");

    std::unique_ptr<StoredJoint> made = creator->create("RPROJoint");
    made->setName("Hip");
    // The pointer is taken before the move, after which the same unique_ptr is free to receive the
    // second joint.
    StoredJoint* hip = made.get();
    hero.addRelationship(std::move(made));
    made = creator->create("RPROMagnet");
    made->setName("Knee");
    StoredJoint* knee = made.get();
    hero.addRelationship(std::move(made));
    EXPECT_EQ(&hero, hip->getCharacter());
    // This setter takes the body itself and not its name, so no lookup by name is involved.
    hip->setMetaBody1(pelvis);
    hip->addChildJoint(knee);
    knee->setMetaBody1(thigh);
    EXPECT_EQ(hip, knee->getParentJoint());
    EXPECT_EQ(knee, thigh->getOwnerJoint());
    EXPECT_EQ(&hero, thigh->getCharacter());

    ASSERT_EQ(1, hip->getNumChildJoints());
    EXPECT_EQ(knee, hip->getChildJoint(0));
    std::vector<StoredJoint*> below;
    hip->collectSubtree(below);
    // The list holds what lies below the joint and not the joint itself.
    EXPECT_EQ((std::vector<StoredJoint*>{knee}), below);

    AdvXMLParser::Document document("Relationships");
    Element& saved = hip->saveToXMLElement(document.getRootElement());
    EXPECT_EQ("RPROJoint", saved.getName());
    // The child is written inside its parent's element, and the magnet kind saves its child body
    // under "metaBody" and not "metaBody1".
    EXPECT_EQ("Thigh", saved.getElement("ChildJoints").getElement("RPROMagnet").getAttribute("metaBody").getValue());

    // Read back through the creator into a second character.
    CharacterData copy;
    // The second character needs bodies of the same names before reading, because the saved joints
    // refer to them by name only.
    addBody(copy, "Pelvis");
    addBody(copy, "Thigh");
    // The element read here is a part of the document above, which therefore has to stay alive
    // until the joints are made.
    std::unique_ptr<StoredJoint> read = creator->createFromElement(saved, &copy, nullptr);
    StoredJoint* readHip = read.get();
    copy.addRelationship(std::move(read));
    ASSERT_EQ(1, readHip->getNumChildJoints());
    EXPECT_EQ("Knee", readHip->getChildJoint(0)->getName());
    EXPECT_EQ(copy.findMetaBody("Thigh"), readHip->getChildJoint(0)->getMetaBody1());
    // An unknown kind is reported by an exception and not by a null pointer, so callers need not
    // check the result of create.
    EXPECT_THROW(creator->create("NoSuchKind"), UnregisteredTypeException);
}

} // namespace
