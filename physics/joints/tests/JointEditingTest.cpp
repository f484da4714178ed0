/*
 * Edits small joint trees and checks where the nodes end up: drawing bones, dragging and
 * stretching, scaling, rebasing on a recorded pose, removal and moves between characters. The
 * fixture gives joints to a character, hangs them below each other and reads world positions back.
 * Fakes record the rest: the renderer's objects keep their shape and size, body parts keep the
 * stretch factors they get, and the deletion context keeps names. Transforms written directly need
 * the subtree marked dirty before world positions are read.
 */
#include "physics/joints/HingeData.h"
#include "physics/joints/RootRelationshipData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "physics/joints/tests/RecordingJoints.h"

#include "base/core/containers/ClassFactory.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/tree/StretchRecord.h"

#include "tests/support/MatrixNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using QX::Matrix4;
using QX::Vector3;
using QXData::CharacterData;
using QXData::MetaBodyData;
using QXData::RelationshipData;
using jointtest::TestJoint;
using nodetest::translation;
using nodetest::worldOf;

namespace {

using testsupport::nearMatrix;

constexpr float kQuarterTurn = 1.5707963f;
// The flag that shows or hides a render object.
constexpr unsigned kHiddenFlag = 4096;

// The translation sits in row 3 of a matrix, so elements (3, 0) to (3, 2) are the node's world
// origin.
Vector3 positionOf(ObjectNode& node)
{
    const Matrix4 world = worldOf(node);
    return Vector3(world(3, 0), world(3, 1), world(3, 2));
}

// Compares the world origin within 1e-4 and prints the node's name, which tells in a chain of
// joints which one is off.
void expectAt(ObjectNode& node, float x, float y, float z)
{
    const Vector3 p = positionOf(node);
    EXPECT_NEAR(x, p[0], 1e-4f) << node.getName();
    EXPECT_NEAR(y, p[1], 1e-4f) << node.getName();
    EXPECT_NEAR(z, p[2], 1e-4f) << node.getName();
}

// A render object that keeps the shape it draws and the size it is given.
class SizedRenderObject : public nodetest::FakeRenderObject {
public:
    SizedRenderObject(const Geometry* shape, const Matrix4* binding, std::vector<std::string>* log)
        : FakeRenderObject(binding, log), kind(shape ? shape->getKind() : Geometry::Null)
    {
    }
    // Copies kParamCount floats, so the array passed in must hold at least that many. The copy
    // stays readable after the caller's array is gone.
    void setSize(const float* values) override { size.assign(values, values + Geometry::kParamCount); }

    Geometry::Kind kind;
    std::vector<float> size;
};

// Hands out SizedRenderObjects that all write to this renderer's log, so a test can cast a bone
// back and read its shape and size.
class ShapeRecordingRenderer : public nodetest::FakeRenderer {
public:
    Renderable* createRenderObject(const Geometry* shape, const Matrix4* binding, RenderObjectOwner*,
                                   const std::string&) override
    {
        // The base's version is not called, so the object is counted here.
        ++made;
        return new SizedRenderObject(shape, binding, &log);
    }
};

// A body part as the stretch and resize walks see it.
class StretchablePart : public nodetest::TestBodyPart {
public:
    using TestBodyPart::TestBodyPart;
    // Says yes to stretching, so the list below tells two cases apart: an empty list means no
    // stretch reached the part, while a 1.0 in it means a stretch that kept the length.
    bool isStretchable() override { return true; }
    void stretch(const StretchRecord& record) override { stretches.push_back(record.factor); }
    std::vector<float> stretches;
};

// Keeps names instead of pointers, so the list can be compared whatever has become of the nodes,
// and keeps them in the order they were reported.
class RecordingDeletion : public NodeDeletionContext {
public:
    void collectDeletedNodes(const std::vector<ObjectNode*>& nodes) override
    {
        for (ObjectNode* node : nodes)
            names.push_back(node->getName());
    }
    std::vector<std::string> names;
};

// Differs from a plain character only in its answer to isEnvironment, which is what decides
// whether its root joint is drawn.
class EnvironmentCharacter : public CharacterData {
public:
    bool isEnvironment() const override { return true; }
};

class JointEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jointtest::registerOnce();
        jointtest::registerRecordingKinds();
        // The handle has to carry this renderer before a test creates render objects through it,
        // or the casts to SizedRenderObject would fail.
        world.handle.renderer = &renderer;
        hero.setName("Hero");
        // An ordinary type name makes the hero a user character. The resize test later switches it
        // to the reference type to reach the other walk.
        hero.setTypeName("Biped");
    }

    // A joint of the test kind owned by the character: top level, or below
    // the parent at the local translation.
    TestJoint* addJoint(const std::string& name, TestJoint* parent, const Vector3& at,
                        CharacterData* character = nullptr)
    {
        CharacterData& owner = character ? *character : hero;
        auto joint = std::make_unique<TestJoint>();
        joint->setName(name);
        joint->getLocalTMRef() = translation(at[0], at[1], at[2]);
        // The raw pointer is taken before the move, which leaves the unique_ptr empty.
        TestJoint* added = joint.get();
        if (parent) {
            // The character takes ownership first, then the parent gets the link. A joint with a
            // parent is not added as top level, so it has one place in the tree.
            owner.addRelationship(std::move(joint));
            parent->addChildJoint(added);
        } else {
            owner.addTopLevelRelationship(std::move(joint));
        }
        return added;
    }

    // Hangs a part as an ordinary node child, not as a child joint. Its position is local to the
    // node it hangs under.
    StretchablePart* addPart(ObjectNode& under, const std::string& name, const Vector3& at)
    {
        auto* part = new StretchablePart(name);
        part->getLocalTMRef() = translation(at[0], at[1], at[2]);
        under.addChild(part, true);
        return part;
    }

    // root -> hip (1, 0, 0) -> knee (1, 0, 0) -> ankle (0, 1, 0): the knee
    // is its parent's only child and the hip is not the root.
    void buildLeg()
    {
        root = addJoint("root", nullptr, Vector3(0, 0, 0));
        // Marks the joint as a root by hand. The hip's refusal to stretch depends on it, as a
        // joint right below the root moves instead.
        root->root = true;
        hip = addJoint("hip", root, Vector3(1, 0, 0));
        knee = addJoint("knee", hip, Vector3(1, 0, 0));
        ankle = addJoint("ankle", knee, Vector3(0, 1, 0));
        // World positions after this: hip (1, 0, 0), knee (2, 0, 0), ankle (2, 1, 0), thigh (1.5,
        // 0, 0). The expected values in the tests below are worked out from these.
        thigh = addPart(*hip, "thigh", Vector3(0.5f, 0, 0));
    }

    nodetest::FakeWorld world;
    ShapeRecordingRenderer renderer;
    CharacterData hero;
    // Borrowed pointers into the hero's tree. They stay null in tests that do not call buildLeg,
    // and a test that removes a joint must not use its pointer afterwards.
    TestJoint* root = nullptr;
    TestJoint* hip = nullptr;
    TestJoint* knee = nullptr;
    TestJoint* ankle = nullptr;
    StretchablePart* thigh = nullptr;
};

TEST_F(JointEditingTest, BoneRadiusFollowsTheBoneLengthUpToACap)
{
    struct Case {
        float distance;
        bool frozen;
        float radius;
    };
    // The radius is a tenth of the length, at most 0.05, and a frozen character takes 95 percent
    // of that. The reduction comes after the cap: length 1 gives 0.1, capped to 0.05, then 0.0475,
    // where the other order would give 0.05.
    const Case cases[] = {
        {0.3f, false, 0.03f}, {1.0f, false, 0.05f}, {0.3f, true, 0.0285f}, {1.0f, true, 0.0475f}, {0.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.frozen ? " frozen" : ""));
        // A new character for each case, passed to addJoint explicitly, because the frozen flag
        // belongs to the character and the joint names repeat.
        CharacterData character;
        character.setFrozen(c.frozen);
        TestJoint* top = addJoint("top", nullptr, Vector3(0, 0, 0), &character);
        addJoint("child", top, Vector3(0, c.distance, 0), &character);
        top->createRenderObjectsRecursive(&world.handle, nullptr);
        ASSERT_EQ(1u, top->getBoneRenderObjects().size());
        auto* bone = dynamic_cast<SizedRenderObject*>(top->getBoneRenderObjects()[0]);
        ASSERT_NE(nullptr, bone);
        EXPECT_EQ(Geometry::Bone, bone->kind);
        ASSERT_EQ(static_cast<std::size_t>(Geometry::kParamCount), bone->size.size());
        EXPECT_NEAR(c.radius, bone->size[Geometry::kBoneWidthParam], 1e-6f);
        // The child lies along y, so the bone's end is read from the second of the end parameters.
        EXPECT_NEAR(c.distance, bone->size[Geometry::kBoneEndParam + 1], 1e-6f);
        EXPECT_NEAR(c.radius, RelationshipData::getBoneRadius(c.distance, c.frozen), 1e-6f);
    }
}

TEST_F(JointEditingTest, KindShapesCarryTheRenderedFlagAndTheJointTags)
{
    struct Case {
        const char* kind;
        Geometry::Kind shape;
    };
    const Case cases[] = {
        {"Null", Geometry::NullRelationship}, {"Root", Geometry::Root},     {"Hinge", Geometry::Hinge},
        {"SkeletalJoint", Geometry::Root},    {"FixedPathJoint", Geometry::RPRO}, {"RPROJoint", Geometry::RPRO},
        {"RPROMagnet", Geometry::RPRO},       {"MagnetJointData", Geometry::RPRO},
    };
    CharacterData frozen;
    frozen.setFrozen(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<RelationshipData> joint =
            ClassFactory<RelationshipData>::getInstance().create(c.kind, nullptr, true);
        // With no character yet there is nothing to be frozen, so the first geometry carries the
        // joint tag alone.
        joint->setIsRendered(false);
        const Geometry& plain = joint->getGeometry();
        EXPECT_EQ(c.shape, plain.getKind());
        EXPECT_FALSE(plain.isRendered());
        EXPECT_EQ(std::vector<std::string>{"joint"}, plain.getMaterialTags());
        joint->setIsRendered(true);
        joint->setCharacter(&frozen);
        // Fetched again after the changes. The first reference is not read past this point, since
        // the joint may hand out the same object with new contents.
        const Geometry& greyed = joint->getGeometry();
        EXPECT_TRUE(greyed.isRendered());
        EXPECT_EQ((std::vector<std::string>{"joint", "frozenJoint"}), greyed.getMaterialTags());
        // The joint was never added to the character, it only points at it, so the link is taken
        // off before the joint is destroyed.
        joint->setCharacter(nullptr);
    }
    // The environment's root is not drawn.
    EnvironmentCharacter environment;
    // Declared after its character, so it is destroyed first and its pointer does not outlive what
    // it points to.
    QXData::RootRelationshipData environmentRoot;
    environmentRoot.setCharacter(&environment);
    EXPECT_EQ(&Geometry::getNullGeometry(), &environmentRoot.getGeometry());
}

TEST_F(JointEditingTest, RenderObjectHasOneBonePerRenderedChildAndFollowsTheJointsModesAndFlags)
{
    TestJoint* top = addJoint("top", nullptr, Vector3(0, 0, 0));
    addJoint("a", top, Vector3(0, 0.3f, 0));
    TestJoint* skipped = addJoint("b", top, Vector3(1, 0, 0));
    skipped->setIsRendered(false);
    TestJoint* c = addJoint("c", top, Vector3(0, 0, 2));
    StretchablePart* part = addPart(*top, "part", Vector3(0, 0, 0));
    part->createRenderObjectsRecursive(&world.handle, nullptr);

    top->createRenderObjectsRecursive(&world.handle, nullptr);
    const std::vector<Renderable*>& bones = top->getBoneRenderObjects();
    // Three children but two bones, because b is not rendered. The order follows the children, so
    // index 0 belongs to a and index 1 to c.
    ASSERT_EQ(2u, bones.size());
    for (Renderable* bone : bones) {
        const auto* made = static_cast<nodetest::FakeRenderObject*>(bone);
        EXPECT_EQ(RenderGlobals::BoneShown, made->flags & RenderGlobals::BoneShown) << "a shown joint's bones are drawn";
        // The joint's own object, the compound's head, places them.
        EXPECT_EQ(nullptr, made->binding) << "a bone is bound to nothing but its joint's frame";
    }
    auto* toC = dynamic_cast<SizedRenderObject*>(bones[1]);
    ASSERT_NE(nullptr, toC);
    // The first three values are the child's translation and the fourth is the radius: a tenth of
    // 2 is 0.2, capped to 0.05.
    EXPECT_EQ((std::vector<float>{0, 0, 2, 0.05f, 0, 0}), toC->size);

    // A refresh sets the bones again from the children's translations.
    c->getLocalTMRef() = translation(0, 0, 0.4f);
    top->updateAfterEdit();
    // A tenth of 0.4 is 0.04, below the cap, so the width follows the length again. The pointer is
    // the one taken before, so the refresh has to resize the existing bone.
    EXPECT_NEAR(0.04f, toC->size[Geometry::kBoneWidthParam], 1e-6f);
    EXPECT_NEAR(0.4f, toC->size[Geometry::kBoneEndParam + 2], 1e-6f);

    struct ModeCase {
        int given;
        int shown;
    };
    // Modes 1 and 2 reach the bones as 3 and 4, while 0 and 5 pass unchanged. The mode shown is
    // therefore not the one given, and a test of bones has to expect the mapped value.
    for (const ModeCase& m : {ModeCase{1, 3}, ModeCase{2, 4}, ModeCase{5, 5}, ModeCase{0, 0}}) {
        top->setDrawMode(m.given);
        for (Renderable* bone : bones)
            EXPECT_EQ(m.shown, static_cast<nodetest::FakeRenderObject*>(bone)->drawMode) << m.given;
    }
    // Only a forced change reaches the node children that are not joints.
    auto* partObject = static_cast<nodetest::FakeRenderObject*>(part->getRenderObject());
    ASSERT_NE(nullptr, partObject);
    top->setDrawMode(2);
    EXPECT_EQ(0, partObject->drawMode);
    top->forceDrawMode(2);
    EXPECT_EQ(2, partObject->drawMode);

    // The bones are hidden with the joint.
    top->setDrawModeFlag(kHiddenFlag, true);
    for (Renderable* bone : bones)
        EXPECT_EQ(kHiddenFlag, static_cast<nodetest::FakeRenderObject*>(bone)->flags & kHiddenFlag);

    // A hidden joint's bones are made undrawn.
    TestJoint* hidden = addJoint("hidden", nullptr, Vector3(0, 0, 0));
    addJoint("below", hidden, Vector3(0, 1, 0));
    // Set before the render objects are made, because this case checks the flags a bone starts
    // with and not a later change.
    hidden->setVisibility(false);
    hidden->createRenderObjectsRecursive(&world.handle, nullptr);
    ASSERT_EQ(1u, hidden->getBoneRenderObjects().size());
    EXPECT_EQ(0u, static_cast<nodetest::FakeRenderObject*>(hidden->getBoneRenderObjects()[0])->flags &
                      RenderGlobals::BoneShown);
}

TEST_F(JointEditingTest, DrawOrderComesFromTheTopOfTheJointTree)
{
    TestJoint* top = addJoint("top", nullptr, Vector3(0, 0, 0));
    TestJoint* child = addJoint("child", top, Vector3(1, 0, 0));
    // Neither joint is a root here, so the tree has the top joint's order. With a
    // RootRelationshipData on top, the child takes the root's order instead, though its own kind
    // is unchanged.
    EXPECT_EQ(RelationshipData::kTopJointDrawOrder, top->getCategory());
    EXPECT_EQ(RelationshipData::kTopJointDrawOrder, child->getCategory());
    QXData::RootRelationshipData skeleton;
    TestJoint below;
    skeleton.addChildJoint(&below);
    EXPECT_EQ(RelationshipData::kRootDrawOrder, skeleton.getCategory());
    EXPECT_EQ(RelationshipData::kRootDrawOrder, below.getCategory());
    // Both joints are locals and the child is destroyed first, so the link is undone while both
    // still exist.
    skeleton.removeChildJoint(&below);
}

TEST_F(JointEditingTest, StretchAlongTheBoneLengthensItWithoutTurning)
{
    buildLeg();
    // The bone runs from the hip at x = 1 to the knee at x = 2. Dragging the knee to x = 3 doubles
    // its length, hence the factor 2, and keeps its direction, hence the angle 0.
    const StretchRecord record = knee->computeStretch(Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(2.0f, record.factor);
    EXPECT_FLOAT_EQ(1.0f, record.offset[0]);
    EXPECT_FLOAT_EQ(0.0f, record.offset[1]);
    EXPECT_FLOAT_EQ(0.0f, record.angle);

    // computeStretch only reports; the knee moves here. It ends at 3 and not 4, which shows that
    // the earlier call left the tree alone.
    knee->translate(Vector3(1, 0, 0));
    expectAt(*knee, 3, 0, 0);
    expectAt(*ankle, 3, 1, 0);
    expectAt(*hip, 1, 0, 0);
    EXPECT_TRUE(nearMatrix(worldOf(*hip), translation(1, 0, 0))) << "the parent does not turn";
    // One entry, so the hip's part was stretched exactly once.
    EXPECT_EQ(std::vector<float>{2.0f}, thigh->stretches);
    EXPECT_TRUE(nearMatrix(thigh->getLocalTM(), translation(1, 0, 0))) << "the body's offset grows with the bone";
}

TEST_F(JointEditingTest, StretchAcrossTheBoneTurnsTheParentWhileTheJointKeepsItsOrientation)
{
    buildLeg();
    // From (2, 0, 0) to (1, 1, 0): the bone from the hip at (1, 0, 0) turns
    // a quarter about z and keeps its length.
    const StretchRecord record = knee->computeStretch(Vector3(-1, 1, 0));
    EXPECT_NEAR(1.0f, record.factor, 1e-6f);
    EXPECT_NEAR(kQuarterTurn, record.angle, 1e-5f);
    EXPECT_NEAR(1.0f, record.axis[2], 1e-6f);

    knee->translate(Vector3(-1, 1, 0));
    // The ankle's offset (0, 1, 0) is added unturned and gives (1, 2, 0). Had the knee turned with
    // the hip, that offset would point to (-1, 0, 0) and the ankle would stand at (0, 1, 0).
    expectAt(*knee, 1, 1, 0);
    expectAt(*ankle, 1, 2, 0);
    EXPECT_TRUE(nearMatrix(worldOf(*hip), nodetest::rotationZ(kQuarterTurn, 1, 0, 0)));
    EXPECT_TRUE(nearMatrix(worldOf(*knee), translation(1, 1, 0))) << "the joint keeps its world orientation";
    EXPECT_TRUE(nearMatrix(worldOf(*ankle), translation(1, 2, 0)));
    // The body turns with the parent.
    expectAt(*thigh, 1, 0.5f, 0);
    // The part is told of the stretch even though the length is kept, so a turn alone arrives as
    // the factor 1.
    EXPECT_EQ(std::vector<float>{1.0f}, thigh->stretches);
}

TEST_F(JointEditingTest, AJointOnItsParentsOriginMovesWithoutStretchingAnything)
{
    buildLeg();
    knee->getLocalTMRef() = translation(0, 0, 0);
    // The local transform was written directly, so the world transforms from the hip down are
    // marked stale before they are read.
    hip->setDirtyRecursive();
    const StretchRecord record = knee->computeStretch(Vector3(0, 2, 0));
    // The old bone has length 0, so new length over old has no value. The factor 0 stands for no
    // stretch, and the drag has to fall back to a plain move.
    EXPECT_EQ(0.0f, record.factor);
    EXPECT_EQ(0.0f, record.angle);
    knee->translate(Vector3(0, 2, 0));
    expectAt(*knee, 1, 2, 0);
    EXPECT_TRUE(thigh->stretches.empty());
    EXPECT_TRUE(nearMatrix(worldOf(*hip), translation(1, 0, 0)));
    EXPECT_TRUE(nearMatrix(thigh->getLocalTM(), translation(0.5f, 0, 0)));
}

TEST_F(JointEditingTest, RootsAndBranchingParentsMoveInsteadOfStretching)
{
    buildLeg();
    EXPECT_TRUE(knee->canBeStretched());
    EXPECT_FALSE(hip->canBeStretched()) << "its parent is the root";
    EXPECT_FALSE(root->canBeStretched());

    // The hip carries its subtree: the knee goes from (2, 0, 0) to (2, 1, 0), while the root above
    // stays where it is.
    hip->translate(Vector3(0, 1, 0));
    expectAt(*hip, 1, 1, 0);
    expectAt(*knee, 2, 1, 0);
    expectAt(*root, 0, 0, 0);

    // A second child of the hip: the knee's drag is now an offset move.
    addJoint("tail", hip, Vector3(0, -1, 0));
    EXPECT_FALSE(knee->canBeStretched());
    knee->translate(Vector3(0, 0, 1));
    expectAt(*knee, 2, 1, 1);
    EXPECT_TRUE(nearMatrix(worldOf(*hip), translation(1, 1, 0)));
    EXPECT_TRUE(thigh->stretches.empty());

    // The root moves with its whole tree.
    root->translate(Vector3(5, 0, 0));
    expectAt(*root, 5, 0, 0);
    // The knee stood at (2, 1, 1) and the ankle one above it in y, at (2, 2, 1). Five in x gives
    // (7, 2, 1).
    expectAt(*ankle, 7, 2, 1);
}

TEST_F(JointEditingTest, MirrorPartnersBelowADraggedJointReturnToTheirPlaces)
{
    buildLeg();
    TestJoint* toe = addJoint("toe", ankle, Vector3(0, 0, 1));
    // A local node that is destroyed before the hero, so the ankle's link to it has to be cleared
    // before the test ends.
    nodetest::TestNode partner("partner");
    ankle->setMirrorPartner(&partner);
    // A small turn gives the ankle an orientation to lose, so the matrix comparison checks more
    // than its position.
    ankle->getLocalTMRef() = nodetest::rotationZ(0.3f, 0, 1, 0);
    hip->setDirtyRecursive();
    const Matrix4 ankleBefore = worldOf(*ankle);
    const Matrix4 toeBefore = worldOf(*toe);

    // This drag would carry the ankle to (1, 2, 0) as in the turning test. With a partner it has
    // to return to (2, 1, 0), its place before the drag.
    knee->translate(Vector3(-1, 1, 0));
    expectAt(*knee, 1, 1, 0);
    EXPECT_TRUE(nearMatrix(worldOf(*ankle), ankleBefore));
    EXPECT_TRUE(nearMatrix(worldOf(*toe), toeBefore)) << "the partner's subtree comes back with it";

    // Without a partner the ankle moves with the knee.
    ankle->setMirrorPartner(nullptr);
    knee->translate(Vector3(0, 1, 0));
    const Matrix4 moved = worldOf(*ankle);
    EXPECT_FALSE(nearMatrix(moved, ankleBefore));
}

TEST_F(JointEditingTest, ResizingATreeScalesEveryOffsetAndTheRootsDistanceFromTheOrigin)
{
    QXData::RootRelationshipData* skeleton = nullptr;
    {
        auto made = std::make_unique<QXData::RootRelationshipData>();
        made->getLocalTMRef() = translation(1, 0, 0);
        // Taken before the move for the same reason as in addJoint; the character owns the joint
        // from then on.
        skeleton = made.get();
        hero.addTopLevelRelationship(std::move(made));
    }
    auto spineOwned = std::make_unique<TestJoint>();
    spineOwned->setName("spine");
    spineOwned->getLocalTMRef() = translation(0, 1, 0);
    TestJoint* spine = spineOwned.get();
    hero.addRelationship(std::move(spineOwned));
    skeleton->addChildJoint(spine);
    TestJoint* head = addJoint("head", spine, Vector3(0, 0, 2));
    StretchablePart* chest = addPart(*spine, "chest", Vector3(0, 0.5f, 0));

    // Local offsets are doubled, not world positions. The root goes from x = 1 to 2, the spine's y
    // offset from 1 to 2 and the head's z offset from 2 to 4, which add up to (2, 2, 4) for the
    // head.
    skeleton->scaleSubtree(QX::Vector4(2, 2, 2, 1));
    expectAt(*skeleton, 2, 0, 0);
    expectAt(*spine, 2, 2, 0);
    expectAt(*head, 2, 2, 4);
    EXPECT_EQ(2.0f, chest->size);
    EXPECT_TRUE(nearMatrix(chest->getLocalTM(), translation(0, 1, 0)));
    EXPECT_TRUE(chest->stretches.empty()) << "a user character resizes its bodies";

    // The scene's auxiliary characters take the stretch walk instead.
    hero.setTypeName(CharacterData::kReferenceTypeName);
    // Half of the doubled tree is the first one again. The part now records a stretch by 0.5,
    // where the resize before left that list empty.
    skeleton->scaleSubtree(QX::Vector4(0.5f, 0.5f, 0.5f, 1));
    expectAt(*skeleton, 1, 0, 0);
    expectAt(*head, 1, 1, 2);
    EXPECT_EQ(std::vector<float>{0.5f}, chest->stretches);
}

TEST_F(JointEditingTest, RebasingMakesTheCurrentPoseTheJointsOwnAndKeepsTheFrameInPlace)
{
    buildLeg();
    auto frame = std::make_unique<QXData::Constraint>();
    QXData::Constraint* primary = frame.get();
    primary->getLocalTMRef() = nodetest::rotationZ(0.2f, 0, 0.1f, 0);
    TestJoint* heel = addJoint("heel", nullptr, Vector3(0, 0, 0));
    heel->setPrimaryFrame(std::move(frame));
    heel->getLocalTMRef() = translation(0, -1, 0);
    // addJoint made the heel top level; here it is hung below the ankle, which gives its frame a
    // parent to be placed under.
    ankle->addChildJoint(heel);
    // The binding comes before the frames are recorded, so that they hold a transform for the
    // heel.
    heel->bindToFrameBuffer(&world.position);
    world.buffer.getRecordIterator().recordNextFrame();
    world.buffer.getRecordIterator().recordNextFrame();
    world.position.goToLastFrame();
    ASSERT_TRUE(heel->isBuffered());

    // The pose of the current frame is the stored one: nothing changes.
    const Matrix4 ownBefore = heel->getLocalTM();
    const Matrix4 frameBefore = primary->getTMForBuffer(&world.position);
    heel->rebaseOnCurrentPose();
    EXPECT_TRUE(nearMatrix(heel->getLocalTM(), ownBefore));
    EXPECT_TRUE(nearMatrix(primary->getTMForBuffer(&world.position), frameBefore));

    // A posed frame becomes the joint's own; the frame's world placement
    // under the parent stays.
    const Matrix4 frameWorld = worldOf(*primary);
    const Matrix4 posed = nodetest::rotationZ(0.7f, 0.2f, -1, 0.3f);
    // Writes the current frame's transform only. The heel's own transform keeps its old value
    // until the rebase takes the pose over.
    heel->getTMForBufferRef(&world.position) = posed;
    heel->rebaseOnCurrentPose();
    EXPECT_TRUE(nearMatrix(heel->getLocalTM(), posed));
    // World transforms are read again after the rebase changed the local ones, so the subtree is
    // marked stale first.
    ankle->setDirtyRecursive();
    EXPECT_TRUE(nearMatrix(worldOf(*primary), frameWorld));
}

TEST_F(JointEditingTest, AnOffsetMoveOfABufferedJointMovesItsOwnTransformToo)
{
    TestJoint* top = addJoint("top", nullptr, Vector3(1, 0, 0));
    top->bindToFrameBuffer(&world.position);
    world.buffer.getRecordIterator().recordNextFrame();
    world.buffer.getRecordIterator().recordNextFrame();
    world.position.goToLastFrame();
    // The frame's transform is now at x = 3 and the joint's own at x = 1. Because they differ, the
    // test can tell adding the offset to both from copying one over the other.
    top->getTMForBufferRef(&world.position) = translation(3, 0, 0);
    top->setDirtyRecursive();
    top->moveByOffset(Vector3(0, 2, 0));
    EXPECT_TRUE(nearMatrix(top->getTMForBuffer(&world.position), translation(3, 2, 0)));
    EXPECT_TRUE(nearMatrix(top->getLocalTM(), translation(1, 2, 0)));
}

TEST_F(JointEditingTest, RemovalTakesTheJointAndItsSubtreeOutOfTheCharacter)
{
    buildLeg();
    // The list mixes joints inside and outside the removed subtree. Removal writes null in the
    // places of the former and keeps the list's length, so a caller's indices stay valid.
    std::vector<ObjectNode*> references{knee, root, ankle};
    RecordingDeletion deletion;
    EXPECT_TRUE(knee->removeFromScene(deletion, references));
    EXPECT_EQ((std::vector<ObjectNode*>{nullptr, root, nullptr}), references);
    EXPECT_EQ(nullptr, hero.findRelationship("knee"));
    EXPECT_EQ(nullptr, hero.findRelationship("ankle"));
    EXPECT_EQ(hip, hero.findRelationship("hip"));
    EXPECT_EQ(0, hip->getNumChildJoints());
    // Children are reported before their parent.
    EXPECT_EQ((std::vector<std::string>{"ankle", "knee"}), deletion.names);
    EXPECT_EQ(hip, thigh->getParent()) << "the parent's own nodes stay";
}

TEST_F(JointEditingTest, ReattachingHangsTheJointBelowTheBodysJointInThatCharacter)
{
    buildLeg();
    auto body = std::make_unique<MetaBodyData>();
    body->setName("shin");
    MetaBodyData* shin = body.get();
    hero.addMetaBody("shin", std::move(body));
    // Makes the knee the body's joint, which is where a joint moved onto that body has to hang.
    knee->setMetaBody1(shin);

    CharacterData other;
    other.setName("Other");
    TestJoint* paw = addJoint("paw", nullptr, Vector3(0, 0, 1), &other);
    TestJoint* claw = addJoint("claw", paw, Vector3(0, 0, 1), &other);
    auto* tag = new nodetest::TestNode("tag");
    paw->addChild(tag, true);

    // Success returns the moved joint itself, and a refusal returns null.
    EXPECT_EQ(paw, paw->moveInto(shin));
    EXPECT_EQ(knee, paw->getParentJoint());
    EXPECT_EQ(knee, paw->getParent());
    EXPECT_EQ(paw, tag->getParent()) << "the node children come along";
    EXPECT_EQ(&hero, paw->getCharacter());
    // The claw was not named in the call, so the move has to hand over the whole subtree, both the
    // character pointer and the lookup by name.
    EXPECT_EQ(&hero, claw->getCharacter());
    EXPECT_EQ(paw, hero.findRelationship("paw"));
    EXPECT_EQ(claw, hero.findRelationship("claw"));
    EXPECT_EQ(nullptr, other.findRelationship("paw"));
    EXPECT_EQ(nullptr, other.findRelationship("claw"));
    EXPECT_EQ("shin", paw->getMetaBodyName0());

    // A name the character holds for another joint: nothing moves.
    TestJoint* stray = addJoint("hip", nullptr, Vector3(0, 0, 0), &other);
    EXPECT_EQ(nullptr, stray->moveInto(shin));
    // A refused move leaves the joint with its old character and without a parent, so the name
    // clash is found before anything is detached.
    EXPECT_EQ(stray, other.findRelationship("hip"));
    EXPECT_EQ(nullptr, stray->getParentJoint());
    // Nor below its own subtree.
    EXPECT_EQ(nullptr, hip->moveInto(shin));
}

TEST_F(JointEditingTest, AVirtualMuscleFollowsItsBodysJoint)
{
    buildLeg();
    auto body = std::make_unique<MetaBodyData>();
    body->setName("calf");
    MetaBodyData* calf = body.get();
    hero.addMetaBody("calf", std::move(body));
    TestJoint* muscle = addJoint("muscle", nullptr, Vector3(0, 3, 0));
    muscle->setMetaBody1(calf);
    knee->setMetaBody1(calf); // the calf hangs from the knee

    // Without the flag the update does nothing, so the joint stays at its own place.
    muscle->updateVirtualMuscle();
    expectAt(*muscle, 0, 3, 0);
    muscle->setIsVirtualMuscle(true);
    muscle->updateVirtualMuscle();
    // The knee's world position, (2, 0, 0): the muscle moves to the joint that its body hangs
    // from.
    expectAt(*muscle, 2, 0, 0);
}

} // namespace
