/*
 * Checks the root joint of a character and the operations that run through it: lookup by name,
 * levels, resets, restart, poses, render flags and collision filters. The root is made by the
 * joint library while the character is constructed, so a JointCreatorScope has to exist before the
 * character does. Joints and runtime character share the creator's journal, in which the root
 * comes before the top-level joints and those follow in name order. Most tests build a walker,
 * clear the journal after the setup and then compare what a single operation wrote.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/expr/script/ExpressionEntry.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/characters/tests/TestRuntimeCharacter.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/tests/RecordingRuntimeBody.h"
#include "scene/nodes/bodies/tests/SimulationTestSupport.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::StoredJoint;
using charactertest::JointCreatorScope;
using charactertest::JournalJoint;
using charactertest::TestRuntimeCharacter;
using testsupport::translation;

namespace {

// A character with a root joint, two top-level joints (added out of name
// order) and a nested one, all writing to the creator's journal.
struct RootedWalker {
    // Has to come before the character: the character's constructor takes its root from this
    // creator, and the joints write to its journal until they are destroyed.
    JointCreatorScope joints;
    CharacterData character;
    StoredJoint* root = nullptr;
    StoredJoint* knee = nullptr;

    explicit RootedWalker(bool incarnated)
    {
        // The root exists already at this point; it is fetched, not added.
        root = character.getRoot();
        character.addTopLevelRelationship(std::make_unique<JournalJoint>("Spine", joints.journal));
        character.addTopLevelRelationship(std::make_unique<JournalJoint>("Hip", joints.journal));
        auto nested = std::make_unique<JournalJoint>("Knee", joints.journal);
        // Taken before the move hands the joint over to the character.
        knee = nested.get();
        character.addRelationship(std::move(nested));
        if (incarnated)
            character.setRuntimeCharacter(std::make_unique<TestRuntimeCharacter>(joints.journal));
    }
};

class CharacterRootTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
};

TEST_F(CharacterRootTest, TheRootIsMadeByTheJointLibraryAndStaysTheFirstChild)
{
    JointCreatorScope joints;
    CharacterData character;
    // Constructing the character asks the library for exactly one joint, of the kind "Root". The
    // name "root" checked below is separate from the kind.
    EXPECT_EQ(std::vector<std::string>{"Root"}, joints.kinds);
    StoredJoint* root = character.getRoot();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("root", root->getName());
    EXPECT_EQ(&character, root->getCharacter());
    ASSERT_FALSE(character.getChildren().empty());
    EXPECT_EQ(root, character.getChildren().front());
    // The root is listed among the children, yet it does not count as an owned child.
    EXPECT_FALSE(character.ownsChild(root));

    character.addTopLevelRelationship(std::make_unique<JournalJoint>("Hip", joints.journal));
    // A changed name shows that the reset really names the root again. Comparing with the old
    // pointer shows that the same joint is kept and not replaced by a new one.
    root->setName("pelvis");
    character.reset();
    // The reset root is named afresh and listed once, the joints are gone.
    EXPECT_EQ(std::vector<ObjectNode*>{root}, character.getChildren());
    EXPECT_EQ("root", root->getName());
    EXPECT_EQ(&character, root->getCharacter());
    EXPECT_EQ(root, character.getRoot());
}

TEST_F(CharacterRootTest, WithoutAJointLibraryTheCharacterHasNoRoot)
{
    // No JointCreatorScope is alive here, so there is nothing to make a root. The lookup then
    // answers null and the child list stays empty.
    CharacterData character;
    EXPECT_EQ(nullptr, character.getRoot());
    EXPECT_TRUE(character.getChildren().empty());
    EXPECT_EQ(nullptr, character.findRelationship("root"));
}

TEST_F(CharacterRootTest, JointLookupsFindTheRootBetweenNestedAndTopLevelJoints)
{
    struct Case {
        const char* what;
        const char* nestedName;
        const char* topLevelName;
        const char* asked;
        const char* found; // "root", "nested", "top" or null
    };
    // The cases pin the search order: nested joints, then the root, then top-level joints. When a
    // nested joint and the root are both called "root" the nested one is found; when the root and
    // a top-level joint share the name, the root is.
    const Case cases[] = {
        {"the root by its name", "Knee", "Hip", "root", "root"},
        {"a nested joint named like the root hides it", "root", "Hip", "root", "nested"},
        {"the root hides a top-level joint of its name", "Knee", "root", "root", "root"},
        {"a top-level joint", "Knee", "Hip", "Hip", "top"},
        {"a missing name", "Knee", "Hip", "Tail", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JointCreatorScope joints;
        CharacterData character;
        auto nested = std::make_unique<JournalJoint>(c.nestedName, joints.journal);
        StoredJoint* nestedJoint = nested.get();
        character.addRelationship(std::move(nested));
        auto top = std::make_unique<JournalJoint>(c.topLevelName, joints.journal);
        StoredJoint* topJoint = top.get();
        character.addTopLevelRelationship(std::move(top));

        // Stays null for the case that looks for a missing name.
        StoredJoint* expected = nullptr;
        if (c.found)
            expected = std::string(c.found) == "root"     ? character.getRoot()
                       : std::string(c.found) == "nested" ? nestedJoint
                                                          : topJoint;
        EXPECT_EQ(expected, character.findRelationship(c.asked));
        std::string upper = c.asked;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. "Hip" becomes "HIP", which has to find the same joint, under the same
        // search order, as the exact lookup.
        for (char& letter : upper)
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        EXPECT_EQ(expected, character.findRelationshipNoCase(upper));
    }

    JointCreatorScope joints;
    CharacterData character;
    // A direct child of the character: scripts reach it as Robot.root.
    EXPECT_EQ(character.getRoot(), character.getChildSymbol("root"));
    // getRelationship returns a reference, so its address is compared with the root pointer.
    EXPECT_EQ(character.getRoot(), &character.getRelationship("root"));
}

TEST_F(CharacterRootTest, LevelsAndResetsReachTheRootBeforeTheTopLevelJoints)
{
    RootedWalker walker(true);
    walker.character.setPhysicsLevel(CollisionOnly, nullptr);
    // Hip precedes Spine although Spine was added first, and the nested Knee gets no call of its
    // own from the character.
    const std::vector<std::string> levels = {"root 2", "Hip 2", "Spine 2"};
    EXPECT_EQ(levels, walker.joints.journal);

    walker.joints.journal.clear();
    walker.character.resetRuntime(nullptr);
    // The three levels are lowered before the first joint is reset, and the runtime character is
    // reset after all the joints.
    const std::vector<std::string> resets = {"root 0",     "Hip 0",       "Spine 0",      "root reset",
                                             "Hip reset", "Spine reset", "runtime reset"};
    EXPECT_EQ(resets, walker.joints.journal);

    // Without a runtime character a level request does not reach the joints, the root included.
    RootedWalker resting(false);
    resting.character.setPhysicsLevel(FullPhysics, nullptr);
    EXPECT_TRUE(resting.joints.journal.empty());
}

TEST_F(CharacterRootTest, RestartResetsToThePoseAndTakesTheRestartLevel)
{
    struct Case {
        const char* what;
        bool incarnated;
        int storedLevel;
        std::vector<std::string> journal;
        int finalLevel;
    };
    // With 6 stored, the restart lowers the joints to 0, resets them and raises them to 3. With 0
    // stored, the last step finds the character at level 0 already and writes nothing. Unlike
    // resetRuntime, a restart leaves no "runtime reset" in the journal. Without a runtime
    // character nothing happens at all.
    const Case cases[] = {
        {"not incarnated", false, 6, {}, 0},
        {"stored level 6",
         true,
         6,
         {"root 0", "Hip 0", "Spine 0", "root reset", "Hip reset", "Spine reset", "root 3", "Hip 3", "Spine 3"},
         3},
        {"stored level 0",
         true,
         0,
         {"root 0", "Hip 0", "Spine 0", "root reset", "Hip reset", "Spine reset"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before the body is incarnated below, since its log is where the runtime
        // body's calls are looked up.
        nodetest::RecordingBodyCreator bodies;
        RootedWalker walker(c.incarnated);
        walker.character.setStoredPhysicsLevel(c.storedLevel);
        auto body = std::make_unique<QXData::MetaBodyData>();
        body->setName("Leg");
        body->setInertialBody(std::make_unique<QXData::InertialBodyData>());
        body->getInertialBody()->incarnate(QX::Matrix4());
        walker.character.addMetaBody("Leg", std::move(body));
        // Raises the character off level 0, so that the restart has a level to lower. In the case
        // that is not incarnated this call has no effect.
        walker.character.setPhysicsLevel(FullPhysics, nullptr);
        // Both logs are emptied so that the checks see only the calls made by the restart.
        walker.joints.journal.clear();
        bodies.log.clear();
        auto made = std::make_unique<ExpressionEntry>();
        made->setTarget("tx");
        made->setExpression("1.5");
        // The manager owns the entry from here on; the returned reference is used to look at it
        // after the restart.
        ExpressionEntry& entry = walker.character.getExpressionManager().insert(std::move(made));

        walker.character.resetForRestart(nullptr);
        // The entries are bound to the character anew.
        EXPECT_EQ(c.incarnated, entry.isCompiled());
        EXPECT_EQ(c.journal, walker.joints.journal);
        EXPECT_EQ(c.finalLevel, walker.character.getPhysicsLevel());
        // An incarnated restart both stops the runtime body and sets its mass to 0.1. The two
        // calls are searched for separately, so their order and other calls between them do not
        // matter.
        const bool stoppedAndLightened =
            std::find(bodies.log.begin(), bodies.log.end(), "stop") != bodies.log.end()
            && std::find(bodies.log.begin(), bodies.log.end(), "setMass 0.100000") != bodies.log.end();
        EXPECT_EQ(c.incarnated, stoppedAndLightened);
    }
}

TEST_F(CharacterRootTest, ResetControllersClearsTheEntriesAndUpdatesTheEffectorsOnce)
{
    for (bool incarnated : {true, false}) {
        SCOPED_TRACE(incarnated);
        RootedWalker walker(incarnated);
        walker.character.getExpressionManager().insert(std::make_unique<ExpressionEntry>());
        walker.character.resetControllers();
        EXPECT_EQ(0u, walker.character.getExpressionManager().size());
        // The entries go in both cases, but the effectors are updated only through a runtime
        // character. Comparing the whole journal makes a second update fail the test.
        EXPECT_EQ(incarnated ? std::vector<std::string>{"runtime effectors"} : std::vector<std::string>{},
                  walker.joints.journal);
    }
}

TEST_F(CharacterRootTest, ApplyPoseSetsTheNamedJointsAndSkipsMissingOnes)
{
    nodetest::FakeWorld world;
    RootedWalker walker(false);
    auto body = std::make_unique<QXData::MetaBodyData>();
    body->setName("Leg");
    QXData::MetaBodyData* leg = body.get();
    walker.character.addMetaBody("Leg", std::move(body));
    FrameBufferIterator* position = &world.position;
    // Copies from before the pose: the leg has to equal its copy afterwards, and the knee has to
    // differ from its own.
    const QX::Matrix4 kneeBefore = walker.knee->getTMForBuffer(position);
    const QX::Matrix4 legBefore = leg->getTMForBuffer(position);

    QXData::PoseData pose;
    pose.addRelationship("Knee", translation(0.0f, -0.5f, 0.0f));
    // No joint has this name, so the entry is passed over and the ones around it still take
    // effect.
    pose.addRelationship("Ghost", translation(9.0f, 9.0f, 9.0f));
    pose.addRelationship("root", translation(0.0f, 1.0f, 0.0f));
    pose.addMetaBody("Leg", translation(5.0f, 5.0f, 5.0f));
    pose.characterTM = translation(2.0f, 0.0f, 0.0f);
    // The pose's reference frame is handed on to the joints it sets, as the check on the knee
    // shows.
    pose.refFrame = ObjectNode::ParentFrame;
    walker.character.applyPose(pose, position);

    EXPECT_EQ(translation(0.0f, -0.5f, 0.0f), walker.knee->getTMForBuffer(position));
    EXPECT_EQ(ObjectNode::ParentFrame, walker.knee->getRefFrame());
    EXPECT_EQ(translation(0.0f, 1.0f, 0.0f), walker.root->getTMForBuffer(position));
    EXPECT_EQ(translation(2.0f, 0.0f, 0.0f), walker.character.getTMForBuffer(position));
    EXPECT_EQ(legBefore, leg->getTMForBuffer(position)) << "body-part entries are not applied";
    EXPECT_NE(kneeBefore, walker.knee->getTMForBuffer(position));

    // An empty pose with a root near the identity changes nothing.
    QXData::PoseData empty;
    // An offset of 1e-7 still counts as the identity. If it were taken for a placement, the
    // character would lose the 2, 0, 0 set by the pose above.
    empty.characterTM(3, 0) = 1e-7f;
    walker.character.applyPose(empty, position);
    EXPECT_EQ(translation(2.0f, 0.0f, 0.0f), walker.character.getTMForBuffer(position));
    EXPECT_EQ(translation(0.0f, -0.5f, 0.0f), walker.knee->getTMForBuffer(position));
    // Only the root moved: that is still a pose.
    QXData::PoseData rootOnly;
    // There are no joint entries here, but an offset of 4 is far from the identity, so the pose is
    // applied.
    rootOnly.characterTM = translation(0.0f, 0.0f, 4.0f);
    walker.character.applyPose(rootOnly, position);
    EXPECT_EQ(translation(0.0f, 0.0f, 4.0f), walker.character.getTMForBuffer(position));
}

TEST_F(CharacterRootTest, ScriptLevelChangesSetTheRenderFlagsOfTheSubtree)
{
    struct Case {
        int level;
        bool notSimulated;
        bool collisionOnly;
    };
    // Each level sets at most one of the two flags. The posing levels and full physics set
    // neither, so the flags put on beforehand have to be cleared for them.
    const Case cases[] = {
        {NoPhysics, true, false},          {PosingNoPhysics, false, false},
        {CollisionOnly, false, true},      {PosingCollision, false, false},
        {CollisionOnlyWithInertia, false, true}, {FullPhysics, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        nodetest::FakeWorld world;
        RootedWalker walker(true);
        // Starting above level 0 makes the reset lower the joints first, which the journal index
        // checked below relies on.
        walker.character.setPhysicsLevel(FullPhysics, nullptr);
        walker.character.createRenderObjectsRecursive(&world.handle, nullptr);
        auto* own = static_cast<nodetest::FakeRenderObject*>(walker.character.getRenderObject());
        auto* root = static_cast<nodetest::FakeRenderObject*>(walker.root->getRenderObject());
        ASSERT_NE(nullptr, own);
        ASSERT_NE(nullptr, root);
        // Flags left by an earlier level go.
        walker.character.setRenderFlagRecursive(CharacterData::kNoPhysicsRenderFlag | CharacterData::kCollisionOnlyRenderFlag,
                                                true);
        walker.joints.journal.clear();

        walker.character.setPhysicsLevelFromFSM(c.level);
        EXPECT_EQ(c.level, walker.character.getPhysicsLevel());
        // The reset first writes three levels (root, Hip, Spine), at 0 to 2, and three joint
        // resets, at 3 to 5. The runtime character's own reset is therefore at index 6, before any
        // entry for the new level.
        EXPECT_EQ("runtime reset", walker.joints.journal.at(6)) << "the run-time state is reset first";
        // The flags have to reach the root joint's render object as well as the character's own.
        for (auto* object : {own, root}) {
            EXPECT_EQ(c.notSimulated, (object->flags & CharacterData::kNoPhysicsRenderFlag) != 0);
            EXPECT_EQ(c.collisionOnly, (object->flags & CharacterData::kCollisionOnlyRenderFlag) != 0);
        }
    }
}

TEST_F(CharacterRootTest, OnlyRaisingToACollidingLevelRefreshesTheBodyPartsCollisionFilters)
{
    struct Case {
        int from;
        int to;
        bool refreshed;
    };
    // A refresh needs both a rise and a colliding target. NoPhysics to PosingNoPhysics rises to a
    // level that does not collide, and FullPhysics to CollisionOnly ends at a colliding level but
    // falls, so neither refreshes.
    const Case cases[] = {
        {NoPhysics, CollisionOnly, true},    {NoPhysics, PosingNoPhysics, false},
        {FullPhysics, CollisionOnly, false}, {PosingCollision, CollisionOnlyWithInertia, true},
        {NoPhysics, FullPhysics, true},      {CollisionOnlyWithInertia, PosingCollision, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        nodetest::SimulationWorld world;
        nodetest::SimulationDoubles doubles;
        JointCreatorScope joints;
        CharacterData character;
        // A thigh below the pelvis whose model keeps clear of its parent's.
        std::vector<QXData::MetaBodyData*> bodies;
        for (const char* name : {"pelvis", "thigh"}) {
            auto body = std::make_unique<QXData::MetaBodyData>();
            body->setName(name);
            auto model = std::make_unique<QXData::CollisionModelData>();
            model->setName(name);
            model->setGeometry(Geometry(Geometry::Sphere, QX::Vector3(0.1f, 0.0f, 0.0f)));
            model->setCollidesWithParent(std::string(name) != "thigh");
            body->addCollisionModel(std::move(model));
            bodies.push_back(body.get());
            character.addMetaBody(name, std::move(body));
        }
        auto hip = std::make_unique<JournalJoint>("Hip", joints.journal);
        auto knee = std::make_unique<JournalJoint>("Knee", joints.journal);
        // Hip carries the pelvis, and Knee joins the pelvis to the thigh. This makes the pelvis
        // the thigh's parent, which the thigh's collision setting refers to.
        hip->setMetaBody1(bodies[0]);
        knee->setMetaBody0(bodies[0]);
        knee->setMetaBody1(bodies[1]);
        // Links the joints by plain pointer while both are still held here; the two calls below
        // then hand them to the character.
        hip->addChildJoint(knee.get());
        character.addTopLevelRelationship(std::move(hip));
        character.addRelationship(std::move(knee));
        for (QXData::MetaBodyData* body : bodies)
            body->incarnate(&world.position);
        // Attached before the first level is set, because without it the starting level would be
        // dropped and each case would begin at 0.
        character.setRuntimeCharacter(std::make_unique<TestRuntimeCharacter>(joints.journal));
        character.setPhysicsLevel(c.from, &world.position);
        // Reaching the starting level may already have refreshed the filters, so only the step to
        // the target is left to be judged.
        doubles.journal.clear();

        character.setPhysicsLevel(c.to, &world.position);
        // A refreshed filter is recognised by a journal line that contains " x ".
        const bool refreshed = std::any_of(doubles.journal.begin(), doubles.journal.end(), [](const std::string& line) {
            return line.find(" x ") != std::string::npos;
        });
        EXPECT_EQ(c.refreshed, refreshed);
        EXPECT_EQ(c.to, character.getPhysicsLevel());
    }
}

} // namespace
