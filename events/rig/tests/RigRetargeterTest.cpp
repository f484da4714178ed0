/*
 * Runs the transfer of motion from a source character to a target character and checks the joints
 * it builds, the physics calls it makes and the motion that comes out. The tests build a
 * TransferScene, have its event or a temporary one make a retargeter, and then call update() with
 * frame numbers: the first frame of the range engages the joints and the end frame releases them.
 * On the recording backend the physics calls are logged by name and counted; one test runs on ODE
 * because it needs bodies that really move. The request to repeat the initial pose belongs to the
 * RigRetargeter class and not to an object, so it outlives a scene, and tests clear it where a
 * leftover would change their step counts.
 */
#include "events/rig/RigRetargeter.h"

#include "base/core/errors/QXException.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/rig/RigEventData.h"
#include "events/tests/EventTestSupport.h"
#include "events/tests/PhysicsKitTestSupport.h"
#include "base/core/util/tests/LogFile.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/tests/RecordingJoints.h"
#include "physics/sim/MagnetJoint.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/Relationship.h"
#include "physics/sim/tests/RuntimeJointSupport.h"
#include "platform/physics/KitMath.h"
#include "platform/physics/RproJoint.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/rigs/TargetRigNode.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/RuntimeBody.h"

#include "tests/support/TempDir.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using QXData::CharacterData;
using QXData::RigNode;
using QXData::RigRetargeter;

// The scene's event keeps the rig type it was constructed with, so the characterizations must
// carry this name for the transfer to find them.
constexpr const char* kRigType = "Standard Character Rig";
// The strength expected of the "Full" hold modes, in place of the rig node's own values.
constexpr float kLargest = platform::physics::kLargestFloat;

// The six components all differ, so a swapped axis or a mix-up of linear and angular strength
// shows up in the comparison.
const QX::Vector3 kPositionStrength(1.0f, 2.0f, 3.0f);
const QX::Vector3 kAngularStrength(4.0f, 5.0f, 6.0f);

// count() reads the recorded calls, so it is of use only in scenes on the Recording backend.
enum class Backend { Recording, Ode };

// On the recording backend (or ODE): a World holding a created physics adapter, a
// target "Target" with a simulated body part "pelvis" and a source "Source"
// with a body part "chest", both characterized for the standard rig type by
// one rig node "Hips", and a rig event of the target over frames 0 to 3 whose
// template is a root "Skeleton" with the child "Hips".
struct TransferScene {
    // The kit is set up before the adapter is created on it, and the World has its physics before
    // a body part is incarnated. The hold mode goes to the target's rig node alone.
    explicit TransferScene(int holdMode = RigNode::TranslationAndRotationHold, Backend backend = Backend::Recording)
    {
        eventtest::setUpPhysicsKit(recording, backend == Backend::Recording);
        adapter.create(settings.engine);
        world = std::make_unique<World>();
        world->setPhysics(&adapter);
        resolver = std::make_unique<SymbolResolver>(world.get());
        target = addCharacter("Target", "pelvis", testsupport::translation(0.0f, 1.0f, 0.0f));
        source = addCharacter("Source", "chest", testsupport::translation(2.0f, 1.0f, 0.0f));
        pelvis = target->findMetaBody("pelvis");
        // Only the target's part gets a runtime body, since the magnets act on it. The source's
        // chest is just read for its place.
        pelvis->incarnate(&world->getSimulationCursor());
        targetNode = characterize(*target, "pelvis", holdMode);
        characterize(*source, "chest", RigNode::NoHold);

        event = std::make_unique<QXData::RigEventData>("Transfer", 0, 3, 4);
        event->getRigRoot().setName("Skeleton");
        auto hips = std::make_unique<RigNode>();
        hips->setName("Hips");
        // Neither character has a part of this name. The template's node meets the characters'
        // nodes by the node name "Hips", and each of those names its own part, "pelvis" or
        // "chest".
        hips->setMetaBodyName("hips");
        event->getRigRoot().addChild(std::move(hips));
        // An event built in code has read no XML, so its target rig nodes must be gathered by
        // hand. The test of the render objects depends on them.
        event->collectTargetRigNodes(target);
    }

    // Takes things down in the reverse order of their making: the event first, because its joints
    // hold the pelvis, then the pelvis's runtime body while the World still has its physics, and
    // the resolver before the World it was built on. The adapter is a member and lives on past
    // this body, so the World lets go of it before it is destroyed.
    ~TransferScene()
    {
        event.reset();
        pelvis->disincarnate();
        resolver.reset();
        world->setPhysics(nullptr);
        world.reset();
    }

    // The scene takes ownership of the character and the character that of its body part, so the
    // pointers returned and kept are borrowed and end with the World.
    CharacterData* addCharacter(const std::string& name, const std::string& bodyName, const QX::Matrix4& place)
    {
        auto character = std::make_unique<CharacterData>();
        character->setName(name);
        CharacterData* made = character.get();
        world->getScene().insertCharacter(name, std::move(character));
        world->addCharacter(made);
        std::unique_ptr<QXData::MetaBodyData> body = jointsim::makeBodyPart(bodyName);
        // The character itself is not moved, so the same matrix serves as the part's local and its
        // current place.
        body->getLocalTMRef() = place;
        body->getCurrentTMRef() = place;
        QXData::MetaBodyData* added = body.get();
        made->addMetaBody(bodyName, std::move(body));
        made->addChild(added, false);
        return made;
    }

    // Adds a characterization with a single rig node "Hips" that stands for the given body part.
    // Both strengths are set for every hold mode; the mode decides whether the transfer uses them.
    // The node returned belongs to the character.
    RigNode* characterize(CharacterData& character, const std::string& bodyName, int holdMode)
    {
        auto characterization = std::make_unique<QXData::Characterization>();
        characterization->setName(kRigType);
        auto node = std::make_unique<QXData::TargetRigNode>();
        node->setName("Hips");
        node->setMetaBodyName(bodyName);
        node->setHoldMode(holdMode);
        node->setPositionStrength(kPositionStrength);
        node->setAngularStrength(kAngularStrength);
        RigNode* made = node.get();
        characterization->addChild(std::move(node));
        character.addChild(std::move(characterization));
        return made;
    }

    // Target and source share the simulation cursor here. The test with temporary events passes
    // two separate ones.
    void transfer() { event->createRetargeter(target, source, cursor(), cursor()); }
    FrameBufferIterator* cursor() { return &world->getSimulationCursor(); }
    RigRetargeter& retargeter() { return *event->getRetargeter(); }

    // Counts from the start of the recording or from its last clear(), so tests that look at a
    // single frame take the difference of two counts.
    int count(const char* op)
    {
        const Names names = recording->backend().opNames();
        return static_cast<int>(std::count(names.begin(), names.end(), op));
    }

    // Declared first and therefore destroyed last, so the recording is still there when the
    // adapter goes.
    std::optional<platform::physics::ScopedRecordingBackend> recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    std::unique_ptr<World> world;
    std::unique_ptr<SymbolResolver> resolver;
    CharacterData* target = nullptr;
    CharacterData* source = nullptr;
    QXData::MetaBodyData* pelvis = nullptr;
    RigNode* targetNode = nullptr;
    // Empty while a test has handed the event over to the World's scene; retargeter() and
    // transfer() must not be called then.
    std::unique_ptr<QXData::RigEventData> event;
};

struct Strengths {
    QX::Vector3 linear;
    QX::Vector3 angular;
};

// The translation magnet keeps its strengths in its kit joint, the rotation
// magnet in its degree records (rotations 0-2, translations 3-5).
Strengths strengthsOf(Relationship& runtime)
{
    // The cast tells the two magnet kinds apart, because they keep their strengths in different
    // places.
    if (auto* magnet = dynamic_cast<MagnetJoint*>(&runtime)) {
        const platform::physics::Vec3 linear = magnet->getKitJoint()->linearStrength();
        const platform::physics::Vec3 angular = magnet->getKitJoint()->angularStrength();
        return {QX::Vector3(linear.x, linear.y, linear.z), QX::Vector3(angular.x, angular.y, angular.z)};
    }
    Strengths strengths;
    // For axis 1, for example, the angular strength comes from record 1 and the linear one from
    // record 4.
    for (unsigned axis = 0; axis < 3; ++axis) {
        strengths.angular[static_cast<int>(axis)] = static_cast<float>(runtime.getDofRecord(axis).maxForce);
        strengths.linear[static_cast<int>(axis)] = static_cast<float>(runtime.getDofRecord(axis + 3).maxForce);
    }
    return strengths;
}

// The tolerance of the float comparison grows with the value, so it suits strengths of a few units
// as well as kLargest.
void expectVector(const QX::Vector3& expected, const QX::Vector3& actual, const std::string& what)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(expected[axis], actual[axis]) << what << " axis " << axis;
}

// Each hold mode adds one magnet for translation, one for rotation, both or none, and each magnet
// has zero strength in the half it does not hold. TranslationHold, for example, gives a
// MagnetJoint with linear (1, 2, 3) and angular (0, 0, 0).
TEST(RigRetargeterTest, SetUpMakesTheJointsOfTheHoldMode)
{
    const QX::Vector3 full(kLargest, kLargest, kLargest);
    const QX::Vector3 none(0.0f, 0.0f, 0.0f);
    struct Magnet {
        const char* kind;
        QX::Vector3 linear;
        QX::Vector3 angular;
    };
    struct Case {
        int holdMode;
        std::vector<Magnet> magnets;
    };
    // The three "Full" modes leave the rig node's own strengths aside and use the largest float on
    // each axis.
    const Case cases[] = {
        {RigNode::NoHold, {}},
        {RigNode::TranslationHold, {{"MagnetJoint", kPositionStrength, none}}},
        {RigNode::RotationHold, {{"RPROMagnet", none, kAngularStrength}}},
        {RigNode::TranslationAndRotationHold,
         {{"MagnetJoint", kPositionStrength, none}, {"RPROMagnet", none, kAngularStrength}}},
        {RigNode::FullHold, {{"MagnetJoint", full, none}, {"RPROMagnet", none, full}}},
        {RigNode::FullTranslationHold, {{"MagnetJoint", full, none}}},
        {RigNode::FullRotationHold, {{"RPROMagnet", none, full}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(RigNode::holdModeName(c.holdMode));
        TransferScene scene(c.holdMode);
        scene.transfer();
        // With TranslationAndRotationHold there are three: the pose joint at index 0 and the two
        // magnets at 1 and 2. The loop below relies on translation coming before rotation.
        const std::vector<QXData::RelationshipData*> joints = scene.retargeter().getJoints();
        // The root's rig node has no characterization entry; the hips carry
        // the pose in a "Null" joint, then the magnets.
        ASSERT_EQ(1 + c.magnets.size(), joints.size());
        EXPECT_EQ("Null", joints[0]->getRuntimeKindName());
        // The pose joint has no counterpart in the physics kit, so code that walks the joints has
        // to expect null here.
        EXPECT_EQ(nullptr, joints[0]->getRuntimeJoint());
        for (std::size_t i = 0; i < c.magnets.size(); ++i) {
            QXData::RelationshipData& magnet = *joints[i + 1];
            EXPECT_EQ(c.magnets[i].kind, magnet.getRuntimeKindName());
            EXPECT_EQ(scene.pelvis, magnet.getMetaBody1());
            EXPECT_EQ(scene.target, magnet.getCharacter());
            ASSERT_NE(nullptr, magnet.getRuntimeJoint());
            EXPECT_FALSE(magnet.isRuntimeEnabled()) << "waits for the first driven frame";
            const Strengths strengths = strengthsOf(*magnet.getRuntimeJoint());
            expectVector(c.magnets[i].linear, strengths.linear, std::string(c.magnets[i].kind) + " linear");
            expectVector(c.magnets[i].angular, strengths.angular, std::string(c.magnets[i].kind) + " angular");
        }
        // The body part stays with its character.
        EXPECT_EQ(scene.target, scene.pelvis->getParent());
    }
}

TEST(RigRetargeterTest, NothingIsBuiltWithoutTheTargetsCharacterization)
{
    TransferScene scene;
    // setName is used because changeName refuses to rename this node, as the test of the renames
    // shows.
    scene.target->findCharacterization(kRigType)->setName("Other Rig");
    // A retargeter is made all the same, but it has no joints, no source rig and no target.
    scene.transfer();
    EXPECT_TRUE(scene.retargeter().getJoints().empty());
    EXPECT_TRUE(scene.retargeter().getSourceRig().getChildren().empty());
    EXPECT_EQ(nullptr, scene.retargeter().getTarget());
    // Its frames change nothing.
    const int steps = scene.count("WorldStep");
    for (int frame = 0; frame < 4; ++frame)
        scene.event->update(frame);
    EXPECT_FALSE(scene.retargeter().isEngaged());
    EXPECT_EQ(steps, scene.count("WorldStep"));
}

// What the transfer finds by name, renamed as the property editor renames
// and renamed back as Undo does: the characters and the body parts the rig
// nodes hold take the new name, and the event (in the scene, naming both
// characters) builds the same rig on them under either name; the rig nodes
// and the rig type's characterization keep their rig file's names and
// refuse another with a message.
TEST(RigRetargeterTest, WhatTheTransferFindsByNameFollowsARenameOrRefusesIt)
{
    struct Case {
        const char* what;
        // A function and not a node, since each case builds its own scene and the node exists only
        // then.
        std::function<ObjectNode&(TransferScene&)> node;
        const char* newName;
        bool refused;
    };
    const auto sourceRigType = [](TransferScene& scene) -> ObjectNode& { return *scene.source->getChild(kRigType); };
    const Case cases[] = {
        {"the target", [](TransferScene& scene) -> ObjectNode& { return *scene.target; }, "Hero", false},
        {"the source", [](TransferScene& scene) -> ObjectNode& { return *scene.source; }, "Villain", false},
        {"the target's held body part", [](TransferScene& scene) -> ObjectNode& { return *scene.pelvis; },
         "pelvisPart", false},
        {"the source's held body part",
         [](TransferScene& scene) -> ObjectNode& { return *scene.source->findMetaBody("chest"); }, "chestPart",
         false},
        {"the target's rig node", [](TransferScene& scene) -> ObjectNode& { return *scene.targetNode; }, "Pelvis",
         true},
        {"the source's rig node",
         [&](TransferScene& scene) -> ObjectNode& { return *sourceRigType(scene).getChild("Hips"); }, "Chest", true},
        {"the target's characterization",
         [](TransferScene& scene) -> ObjectNode& { return *scene.target->getChild(kRigType); }, "Other Rig", true},
        {"the source's characterization", sourceRigType, "Other Rig", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferScene scene;
        // Fetched before a rename, after which the part can no longer be looked up as "chest". The
        // object stays the same, so the pointer serves for the whole case.
        QXData::MetaBodyData* chest = scene.source->findMetaBody("chest");
        QXData::RigEventData* event = scene.event.get();
        event->setCharacterByName("Target");
        event->setSourceName("Source");
        // From here the World's scene owns the event, which is how the event comes to follow
        // renames. scene.event is now empty, so the code below goes through the raw pointer.
        scene.world->getScene().addEvent(std::move(scene.event));
        // Makes the rig from the event's current names, checks that it sits on the same objects as
        // before, and drops it again so that the next call starts anew.
        const auto builds = [&](const std::string& when) {
            event->incarnate();
            ASSERT_NE(nullptr, event->getRetargeter()) << when;
            EXPECT_EQ(scene.target, event->getRetargeter()->getTarget()) << when;
            const std::vector<QXData::RelationshipData*> joints = event->getRetargeter()->getJoints();
            // The hips' "Null" joint, then the two magnets on the pelvis.
            EXPECT_EQ(3u, joints.size()) << when;
            for (std::size_t i = 1; i < joints.size(); ++i)
                EXPECT_EQ(scene.pelvis, joints[i]->getMetaBody1()) << when;
            ObjectNode* hips = event->getRetargeter()->getSourceRig().getChild("Hips");
            EXPECT_TRUE(hips && hips->getParent() == chest) << when << ": the copy rides on the source's chest";
            event->stopSimulation();
        };
        builds("before the rename");
        ObjectNode& node = c.node(scene);
        const std::string oldName = node.getName();
        if (c.refused) {
            // The refusal must leave the old name in place, and a transfer must still be able to
            // find the node by it.
            EXPECT_THROW(node.changeName(c.newName), QXException);
            EXPECT_EQ(oldName, node.getName());
            builds("after the refused rename");
        } else {
            node.changeName(c.newName);
            EXPECT_EQ(c.newName, node.getName());
            // The event's names are compared with the characters' present names, so a renamed
            // target or source has to show up in the list while a renamed body part leaves it
            // alone.
            EXPECT_EQ(Names({scene.target->getName(), scene.source->getName()}), event->getObjectNames());
            builds("after the rename");
            node.changeName(oldName);
            EXPECT_EQ(Names({"Target", "Source"}), event->getObjectNames());
            builds("renamed back");
        }
        // The event goes back to the TransferScene, whose destructor needs it there to destroy it
        // before the pelvis and the World.
        std::unique_ptr<QXData::TriggeredEventInterface> owned = scene.world->getScene().removeEvent(event);
        scene.event.reset(dynamic_cast<QXData::RigEventData*>(owned.release()));
        RigRetargeter::clearInitialPoseRepeat();
    }
}

// The link goes one way: the copied node names the chest as its parent and so moves with it, while
// the chest does not list it as a child. The copy's root lists the node instead, so a walk over
// the source character never meets it.
TEST(RigRetargeterTest, TheSourceCopyFollowsTheSourceBodyPartWithoutJoiningIt)
{
    TransferScene scene;
    scene.transfer();
    QXData::SourceRigNode& root = scene.retargeter().getSourceRig();
    EXPECT_EQ("Skeleton", root.getName());
    ASSERT_EQ(1u, root.getChildren().size());
    ObjectNode* hips = root.getChild("Hips");
    ASSERT_NE(nullptr, hips);
    EXPECT_NE(nullptr, dynamic_cast<QXData::SourceRigNode*>(hips));
    QXData::MetaBodyData* chest = scene.source->findMetaBody("chest");
    EXPECT_EQ(chest, hips->getParent());
    EXPECT_TRUE(chest->getChildren().empty());
}

TEST(RigRetargeterTest, TheRootOffsetInvertsTheRootRigNodesPlace)
{
    TransferScene scene;
    // A rig node for the template's root, placed on the pelvis with an
    // offset of its own.
    auto root = std::make_unique<QXData::TargetRigNode>();
    root->setName("Skeleton");
    root->setMetaBodyName("pelvis");
    root->getLocalTMRef() = testsupport::translation(0.0f, 0.5f, 0.25f);
    // Has to be in place before transfer(), which works out the root offset while it builds the
    // rig.
    scene.target->findCharacterization(kRigType)->addChild(std::move(root));
    scene.transfer();
    // The pelvis at (0, 1, 0) with no joint above it: the inverse of the
    // pelvis's place times the node's offset.
    const QX::Matrix4 expected = testsupport::translation(0.0f, -1.5f, -0.25f);
    jointsim::expectMatrix(scene.retargeter().getRootTarget(), expected, "root target");
}

// The flags given to the event and the switches expected of it. The gravity figure is an exact
// number of calls, whereas the friction figure tells only whether there are calls at all, since
// one switch re-types several contact pairs.
struct EngageCase {
    bool gravity;
    bool friction;
    int gravitySwitches;
    int frictionSwitches;
};

// A setting that stays on costs no call in either direction. One that is off is switched once on
// engaging and switched back once on release.
TEST(RigRetargeterTest, EngagementAndReleaseSwitchOnlyWhatTheEventSwitchesOff)
{
    const EngageCase cases[] = {{true, true, 0, 0}, {false, true, 1, 0}, {true, false, 0, 1}, {false, false, 1, 1}};
    for (const EngageCase& c : cases) {
        SCOPED_TRACE(std::string("gravity ") + (c.gravity ? "on" : "off") + ", friction " + (c.friction ? "on" : "off"));
        TransferScene scene;
        scene.event->setGravityEnabled(c.gravity);
        scene.event->setFrictionEnabled(c.friction);
        scene.transfer();
        // Cleared after the set-up, so the counts below come from frame 0 alone.
        scene.recording->backend().clear();
        scene.event->update(0);
        ASSERT_TRUE(scene.retargeter().isEngaged());
        for (QXData::RelationshipData* joint : scene.retargeter().getJoints()) {
            // Passes over the "Null" pose joint, which has no runtime joint to enable.
            if (joint->getRuntimeJoint()) {
                EXPECT_TRUE(joint->isRuntimeEnabled()) << joint->getRuntimeKindName();
            }
        }
        // Gravity off is one kit gravity call; friction off re-types the
        // contact pairs.
        EXPECT_EQ(c.gravitySwitches, scene.count("WorldGravity"));
        const int frictionCalls = scene.count("ContactType");
        EXPECT_EQ(c.frictionSwitches > 0, frictionCalls > 0);

        scene.recording->backend().clear();
        // Frame 3 is the end of the event's range and releases the rig, even though frames 1 and 2
        // were never driven.
        scene.event->update(3);
        EXPECT_FALSE(scene.retargeter().isEngaged());
        for (QXData::RelationshipData* joint : scene.retargeter().getJoints())
            EXPECT_FALSE(joint->isRuntimeEnabled()) << joint->getRuntimeKindName();
        EXPECT_EQ(c.gravitySwitches, scene.count("WorldGravity"));
        // Giving friction back takes as many contact calls as taking it away, and none if it was
        // never switched off.
        EXPECT_EQ(frictionCalls, scene.count("ContactType"));
        if (!c.gravity) {
            const std::vector<platform::physics::RecordedCall>& calls = scene.recording->backend().calls();
            // The recording was cleared before the release, so the first gravity call found is the
            // one that restores it.
            auto back = std::find_if(calls.begin(), calls.end(), [](const platform::physics::RecordedCall& call) {
                return call.op == platform::physics::Op::WorldGravity;
            });
            ASSERT_NE(calls.end(), back);
            EXPECT_FLOAT_EQ(-9.8f, static_cast<float>(back->args.at(1))) << "gravity comes back as it was";
        }
    }
}

// Counts the extra steps that the event makes itself. With the initial pose on and a start at
// frame 0, frames 0 and 1 take 3 each and frame 2 takes the usual 2. With a start at frame 1 the
// pose is not repeated, which gives 3, 2, 2. Sub-ticks govern only the later frames, so the pose
// still gets its steps without them.
TEST(RigRetargeterTest, PhysicsStepsPerFrame)
{
    struct Case {
        const char* what;
        int start;
        bool initialPose;
        bool subTicks;
        // Steps on each of the frames start, start + 1, start + 2.
        std::vector<int> steps;
    };
    // Initial pose 3 ticks, 2 extra ticks per later frame.
    const Case cases[] = {
        {"starting at frame 0 repeats the initial pose", 0, true, true, {3, 3, 2}},
        {"starting later poses once", 1, true, true, {3, 2, 2}},
        {"without sub-ticks no extra steps", 0, true, false, {3, 3, 0}},
        {"without the initial pose", 0, false, true, {0, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A request left over from an earlier test or case would add a second round of initial
        // steps.
        RigRetargeter::clearInitialPoseRepeat();
        TransferScene scene;
        scene.event->setFrameRange(c.start, c.start + 3);
        scene.event->setIsInitTargetPoseEnabled(c.initialPose);
        scene.event->setIsUseSubticksEnabled(c.subTicks);
        scene.event->setInitialPhysicsTicks(3);
        scene.event->setPhysicsTicks(2);
        scene.transfer();
        std::vector<int> steps;
        for (int frame = c.start; frame < c.start + 3; ++frame) {
            const int before = scene.count("WorldStep");
            scene.event->update(frame);
            steps.push_back(scene.count("WorldStep") - before);
        }
        EXPECT_EQ(c.steps, steps);
        // The request must be used up after three frames, or the next event to run would repeat
        // its pose as well.
        EXPECT_FALSE(RigRetargeter::isInitialPoseRepeatRequested());
    }
}

// With the limit check on, the settling reports a joint of the target's
// joint table that is outside its runtime limits to the run log and the
// console, once for each frame however many ticks the frame takes; without
// it, nothing is reported.
TEST(RigRetargeterTest, TheLimitCheckReportsAJointOutsideItsLimitsOncePerFrame)
{
    // The TestJoint objects below are incarnated as recording joints, whose limit answer the test
    // can set.
    jointtest::registerRecordingKinds();
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "checked" : "not checked");
        RigRetargeter::clearInitialPoseRepeat();
        TransferScene scene;
        // Elbow stays within its limits, so a report for each joint instead of each offending
        // joint would show up as extra lines.
        for (const char* name : {"Knee", "Elbow"}) {
            auto joint = std::make_unique<jointtest::TestJoint>();
            joint->setName(name);
            jointtest::TestJoint* added = joint.get();
            scene.target->addRelationship(std::move(joint));
            // The limits are asked of the runtime joint, so the joint must have one before the
            // frames run.
            added->incarnate(nullptr, scene.cursor());
        }
        auto* knee = dynamic_cast<QXData::RelationshipData*>(scene.target->findRelationship("Knee"));
        ASSERT_NE(nullptr, knee);
        // The recording joint gives this answer on every tick, so the offence lasts for all the
        // frames.
        dynamic_cast<jointtest::RecordingRelationship&>(*knee->getRuntimeJoint()).withinLimits = false;

        scene.event->setIsLimitCheckEnabled(check);
        scene.event->setIsInitTargetPoseEnabled(true);
        scene.event->setIsUseSubticksEnabled(true);
        // The three frames take 3, 3 and 2 ticks, eight in all, yet only three lines are expected.
        scene.event->setInitialPhysicsTicks(3);
        scene.event->setPhysicsTicks(2);
        scene.transfer();
        EXPECT_EQ(check, scene.retargeter().isLimitCheckEnabled());

        TempDir folder;
        std::string console;
        {
            // The block ends the log before its file is read back.
            LogFile log(folder / "run.log");
            testing::internal::CaptureStdout();
            for (int frame = 0; frame < 3; ++frame)
                scene.event->update(frame);
            console = testing::internal::GetCapturedStdout();
        }
        // Stays empty with the check off, so the comparisons below then demand that nothing was
        // printed or logged.
        Names expected;
        if (check)
            for (int frame = 0; frame < 3; ++frame)
                expected.push_back(std::string("Knee") + RigRetargeter::kLimitExceededText + std::to_string(frame));
        Names printed;
        std::istringstream lines(console);
        for (std::string line; std::getline(lines, line);)
            printed.push_back(line);
        EXPECT_EQ(expected, printed);
        Names logged;
        // The file may be missing when nothing was reported, and that counts as an empty log.
        if (std::filesystem::exists(folder / "run.log")) {
            std::istringstream logLines(TempDir::readFile(folder / "run.log"));
            for (std::string line; std::getline(logLines, line);)
                for (const std::string& text : expected)
                    if (line.size() > text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
                        logged.push_back(text);
        }
        EXPECT_EQ(expected, logged);
        // The joints were incarnated by this test and not by the event, so it takes them down
        // itself while the scene still stands.
        for (const auto& [name, joint] : scene.target->getRelationships())
            dynamic_cast<QXData::RelationshipData&>(*joint).disincarnate(scene.cursor());
    }
}

// Frame 1 would normally take steps, and frame 5, past the end of the range, would normally
// release the rig. Disabled, the event does neither and stays engaged.
TEST(RigRetargeterTest, ADisabledEventNeitherDrivesNorReleases)
{
    TransferScene scene;
    scene.transfer();
    scene.event->update(0);
    ASSERT_TRUE(scene.retargeter().isEngaged());
    scene.event->setEnabled(false);
    const int steps = scene.count("WorldStep");
    scene.event->update(1);
    scene.event->update(5);
    EXPECT_TRUE(scene.retargeter().isEngaged());
    EXPECT_EQ(steps, scene.count("WorldStep"));
    // Frame 0 asked for the initial pose to be repeated on the next frame, and the disabled event
    // never took that up.
    RigRetargeter::clearInitialPoseRepeat();
}

TEST(RigRetargeterTest, StopSimulationLeavesNoJointBehind)
{
    // FullHold makes a magnet for translation and one for rotation, so both kinds have to be
    // cleaned up.
    TransferScene scene(RigNode::FullHold);
    scene.transfer();
    scene.event->update(0);
    const int made = scene.count("ConstraintCreate");
    ASSERT_GT(made, 0);
    // Stops in the middle of the range, with the magnets engaged, so no release has gone before.
    scene.event->stopSimulation();
    EXPECT_EQ(nullptr, scene.event->getRetargeter());
    // Neither count was cleared since the scene began, so equal totals mean that each constraint
    // made has been destroyed.
    EXPECT_EQ(made, scene.count("ConstraintDestroy"));
    // The run's later frames find nothing to drive.
    scene.event->update(1);
    EXPECT_EQ(scene.target, scene.pelvis->getParent());
    RigRetargeter::clearInitialPoseRepeat();
}

// Unlike stopSimulation(), which drops the retargeter, reset() leaves the object in place with no
// joints, no source rig and a default root offset.
TEST(RigRetargeterTest, ResetEmptiesTheRigAndKeepsTheRetargeterUsable)
{
    TransferScene scene(RigNode::TranslationAndRotationHold);
    scene.transfer();
    scene.event->update(0);
    scene.retargeter().reset();
    EXPECT_FALSE(scene.retargeter().isEngaged());
    EXPECT_TRUE(scene.retargeter().getJoints().empty());
    EXPECT_TRUE(scene.retargeter().getSourceRig().getChildren().empty());
    EXPECT_EQ(scene.count("ConstraintCreate"), scene.count("ConstraintDestroy"));
    jointsim::expectMatrix(scene.retargeter().getRootTarget(), QX::Matrix4(), "root target");
    // A new set-up builds the rig again.
    scene.retargeter().setUp(*scene.event, scene.target, scene.source);
    // The pose joint and the two magnets, as after the first set-up.
    EXPECT_EQ(3u, scene.retargeter().getJoints().size());
    RigRetargeter::clearInitialPoseRepeat();
}

// The first name is the target and the second the source. Without a target there is no retargeter;
// a source that is not found is tolerated.
TEST(RigRetargeterTest, IncarnateTakesTheTargetAndTheSourceFromTheObjectNames)
{
    struct Case {
        Names names;
        bool made;
        bool withSource;
    };
    const Case cases[] = {
        {{"Target", "Source"}, true, true},
        {{"Target", "Nobody"}, true, false},
        {{"Nobody", ""}, false, false},
    };
    for (const Case& c : cases) {
        TransferScene scene;
        // Written straight into the list, so names that fit no character reach incarnate() without
        // a setter in between.
        scene.event->getObjectNames() = c.names;
        scene.event->incarnate();
        ASSERT_EQ(c.made, scene.event->getRetargeter() != nullptr) << c.names[0] << " " << c.names[1];
        if (!c.made)
            continue;
        EXPECT_EQ(scene.target, scene.retargeter().getTarget());
        // Only a source gives the copy a body part to ride on.
        ObjectNode* hips = scene.retargeter().getSourceRig().getChild("Hips");
        ASSERT_NE(nullptr, hips);
        // The node is copied from the template in both cases. Without a source it simply does not
        // hang on the chest.
        EXPECT_EQ(c.withSource, hips->getParent() == scene.source->findMetaBody("chest"));
    }
}

// As the importers' dynamic motion transfer drives them, outside the World's
// loop: a temporary rig event and a temporary desired-pose event on two
// cursors, the pose first, then one physics step, then the rig one frame
// behind.
TEST(RigRetargeterTest, TemporaryEventsDrivenFrameByFrameOutsideTheWorldsLoop)
{
    RigRetargeter::clearInitialPoseRepeat();
    TransferScene scene(RigNode::FullHold);
    constexpr int kFrames = 4;
    // Two copies of the simulation cursor that can move on their own. They are declared before the
    // events that are given their addresses, so they outlive them.
    FrameBufferIterator targetCursor(*scene.cursor());
    FrameBufferIterator sourceCursor(*scene.cursor());
    const int gravityBefore = scene.count("WorldGravity");

    auto rig = std::make_unique<QXData::RigEventData>("", 0, kFrames, 0);
    rig->setUserRetargetRefFrameIndex(ObjectNode::WorldFrame);
    rig->setIsUseSubticksEnabled(true);
    rig->setIsInitTargetPoseEnabled(true);
    rig->setInitialPhysicsTicks(2);
    rig->setPhysicsTicks(1);
    // Makes the engagement and the release visible as one gravity call each.
    rig->setGravityEnabled(false);
    rig->setName("autoretarget");
    rig->getRigRoot().setName("Skeleton");
    // No body part is named here, and the rig is built all the same, since the characters' own
    // nodes name theirs.
    auto hips = std::make_unique<RigNode>();
    hips->setName("Hips");
    rig->getRigRoot().addChild(std::move(hips));

    auto pose = std::make_unique<QXData::DesiredPoseEventData>("", 0, kFrames, 0);
    pose->setCharacterAndCapture(scene.target, false);
    // Captured on the target's cursor before the retargeter is made, so the pose is that of the
    // target before the transfer acts on it.
    pose->capturePoseAt(&targetCursor);
    pose->setStrength("1");
    rig->createRetargeter(scene.target, scene.source, &targetCursor, &sourceCursor);
    pose->buildBlender({});
    ASSERT_EQ(3u, rig->getRetargeter()->getJoints().size());

    std::vector<int> steps;
    for (int frame = 1; frame <= kFrames; ++frame) {
        const int before = scene.count("WorldStep");
        // The order matters: the pose sets what the step works towards, and the rig then drives
        // the frame that was just simulated. In the first round the pose is at frame 1 and the rig
        // at frame 0.
        pose->update(frame);
        scene.adapter.step();
        rig->update(frame - 1);
        steps.push_back(scene.count("WorldStep") - before);
        // The last rig frame is 3, one short of the end frame 4, so the rig is never released
        // inside the loop.
        EXPECT_TRUE(rig->getRetargeter()->isEngaged()) << frame;
    }
    // Frame 0 engages with the initial pose and repeats it on frame 1; the
    // later frames take one extra step each.
    EXPECT_EQ((std::vector<int>{1 + 2, 1 + 2, 1 + 1, 1 + 1}), steps);
    // Gravity went off with the engagement.
    EXPECT_EQ(gravityBefore + 1, scene.count("WorldGravity"));

    pose->stopSimulation();
    // The rig is still engaged, so stopping has to release it first, which is where the second
    // gravity call comes from.
    rig->stopSimulation();
    EXPECT_EQ(nullptr, rig->getRetargeter());
    EXPECT_EQ(gravityBefore + 2, scene.count("WorldGravity")) << "released on stopping";
    EXPECT_EQ(scene.count("ConstraintCreate"), scene.count("ConstraintDestroy"));
    // Both events are destroyed here, ahead of the end of the scope, so that the last check sees
    // the pelvis after they are gone.
    pose.reset();
    rig.reset();
    EXPECT_EQ(scene.target, scene.pelvis->getParent());
}

TEST(RigRetargeterTest, OnOdeTheTargetFollowsASourceMovingAlongALine)
{
    // After kSettleFrames the held pelvis, starting 2 m away, stays this
    // near the source's chest, which moves 1 cm a frame.
    constexpr float kTolerance = 0.05f;
    constexpr int kSettleFrames = 25;
    constexpr float kStride = 0.01f;
    constexpr int kFrames = 60;
    RigRetargeter::clearInitialPoseRepeat();
    TransferScene scene(RigNode::FullTranslationHold, Backend::Ode);
    scene.pelvis->setPhysicsLevel(FullPhysics, scene.cursor());
    // The last frame driven is 59 and the range ends at 61, so the rig holds on for the whole
    // loop.
    scene.event->setFrameRange(0, kFrames + 1);
    scene.event->setUserRetargetRefFrameIndex(ObjectNode::WorldFrame);
    // Without the settling of the initial pose and without gravity, it is the magnet that has to
    // bring the pelvis over and keep it there.
    scene.event->setIsInitTargetPoseEnabled(false);
    scene.event->setGravityEnabled(false);
    scene.transfer();
    QXData::MetaBodyData* chest = scene.source->findMetaBody("chest");
    RuntimeBody& body = *scene.pelvis->getInertialBody()->getRuntimeBody();
    for (int frame = 0; frame < kFrames; ++frame) {
        // x runs from 2.00 on frame 0 to 2.59 on frame 59, while y and z stay put.
        const QX::Matrix4 place = testsupport::translation(2.0f + kStride * static_cast<float>(frame), 1.0f, 0.0f);
        // The source's motion as the cursor holds it.
        chest->getTMForBufferRef(scene.cursor()) = place;
        // The matrix was written through a reference, so whatever is derived from it has to be
        // marked for recomputing before the event reads it.
        chest->setDirtyRecursive();
        scene.event->update(frame);
        // The event only sets where the magnet pulls; the body moves in this step, and so it is
        // checked afterwards.
        scene.adapter.step();
        if (frame < kSettleFrames)
            continue;
        const QX::Matrix4& reached = body.getTransform();
        EXPECT_NEAR(place(3, 0), reached(3, 0), kTolerance) << "frame " << frame;
        EXPECT_NEAR(place(3, 1), reached(3, 1), kTolerance) << "frame " << frame;
        EXPECT_NEAR(place(3, 2), reached(3, 2), kTolerance) << "frame " << frame;
    }
    scene.event->stopSimulation();
}

// On release the target takes over the velocity between its last two buffered frames, here 0.1 m
// divided by the frame period. At a period of 1/30 s, for example, that would be 3 m/s along x and
// nothing along y and z.
TEST(RigRetargeterTest, ReleaseHandsTheLastBufferedMotionsVelocityToTheTarget)
{
    constexpr float kMove = 0.1f;
    RigRetargeter::clearInitialPoseRepeat();
    TransferScene scene(RigNode::TranslationHold);
    scene.event->setIsInitTargetPoseEnabled(false);
    scene.transfer();
    scene.event->update(0);
    // The pelvis stood at (0, 1, 0) on frame 0 and stands 10 cm further
    // along x now, on frame 1.
    platform::physics::RigidBody* kit = jointsim::kitBody(*scene.pelvis);
    // Moves the kit's body directly, without a physics step, so the distance between the two
    // frames is known exactly.
    kit->setPosition({kMove, 1.0f, 0.0f});
    scene.cursor()->getFrameBuffer()->writeNextFrame(*scene.cursor());
    // A velocity needs two frames to compare, so the test stops here if the second was not
    // written.
    ASSERT_EQ(2, scene.cursor()->getNumFrames());
    scene.event->update(3);
    ASSERT_FALSE(scene.retargeter().isEngaged());
    const float expected = kMove / scene.cursor()->getFramePeriod();
    EXPECT_NEAR(expected, kit->linearVelocity().x, 1e-3f);
    EXPECT_NEAR(0.0f, kit->linearVelocity().y, 1e-3f);
    EXPECT_NEAR(0.0f, kit->linearVelocity().z, 1e-3f);
}

// A rig node's render object that notes its draw flags and its release, and
// whether the renderer's lock was held for each.
struct RenderProbe : Renderable {
    // Both are references to objects of the test, which have to outlive the probe.
    RenderProbe(CriticalSection& rendererLock, Names& journal) : m_lock(rendererLock), m_journal(journal) {}
    void draw(unsigned) override {}
    // Only notes the call and passes nothing on, so the journal holds the switches in the order
    // they were made.
    void setDrawModeFlag(unsigned mask, bool on) override
    {
        note("flag " + std::to_string(mask) + (on ? " on" : " off"));
    }
    // Notes the lock before the base class detaches the object, so the entry tells whether the
    // lock was held when the detaching began.
    void detachFromContainer() override
    {
        note("release");
        Renderable::detachFromContainer();
    }

private:
    void note(const std::string& what)
    {
        // Asks about the current thread, so a lock held by some other thread does not count.
        m_journal.push_back(what + (m_lock.isHeldByCurrentThread() ? " under the lock" : " unlocked"));
    }

    CriticalSection& m_lock;
    Names& m_journal;
};

TEST(RigRetargeterTest, TheTargetRigNodesAreShownWhileEngagedAndReleasedUnderTheRenderersLock)
{
    RigRetargeter::clearInitialPoseRepeat();
    // Both outlive the scene, which points at them.
    nodetest::RecordingRenderer renderer;
    Names journal;
    RenderProbe probe(renderer.getCriticalSection(), journal);
    TransferScene scene(RigNode::TranslationHold);
    // The lock that the probe watches is this renderer's, so the World has to be using this
    // renderer for the notes to mean anything.
    scene.world->getRendererHandle()->renderer = &renderer;
    scene.targetNode->setRenderObject(&probe);
    scene.event->setIsInitTargetPoseEnabled(false);
    scene.transfer();

    // Drops whatever the set-up noted, so the entry below is from frame 0.
    journal.clear();
    scene.event->update(0);
    EXPECT_EQ(Names({"flag 4096 on under the lock"}), journal) << "shown with the event's visibility";
    journal.clear();
    scene.event->update(3);
    EXPECT_EQ(Names({"flag 4096 off under the lock"}), journal) << "hidden";

    journal.clear();
    // Stopping comes after the release, so the journal shows the render object going and no second
    // switch of the flag.
    scene.event->stopSimulation();
    EXPECT_EQ(Names({"release under the lock"}), journal) << "the target rig node's render object goes";
    EXPECT_EQ(nullptr, scene.targetNode->getRenderObject());
    // The handle lets go of the test's renderer before the scene is torn down.
    scene.world->getRendererHandle()->renderer = nullptr;
}

// In the character frame the chest's place relative to the source, (2, 1, 0), is applied at the
// target's (0, 0, -3), which gives (2, 1, -3). The world and parent frames leave the chest where
// it is, at (2, 1, 0).
TEST(RigRetargeterTest, TheReferenceFrameChoosesWhereTheMagnetsPull)
{
    struct Case {
        int refFrame;
        QX::Vector3 expected;
    };
    // The source's chest stands 2 m along x and 1 m up from the source; the
    // target stands 3 m behind it. "Character" re-expresses the source's
    // motion at the target's place, the others pull to the source rig.
    const Case cases[] = {
        {ObjectNode::WorldFrame, QX::Vector3(2.0f, 1.0f, 0.0f)},
        {ObjectNode::CharacterFrame, QX::Vector3(2.0f, 1.0f, -3.0f)},
        {ObjectNode::ParentFrame, QX::Vector3(2.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refFrame);
        RigRetargeter::clearInitialPoseRepeat();
        // A rotation hold alone gives the pose joint and one magnet, so the magnet asked for its
        // transform is at index 1.
        TransferScene scene(RigNode::RotationHold);
        // The target's place is written at the cursor that the transfer reads, and marked dirty so
        // that its body part follows.
        scene.target->getTMForBufferRef(scene.cursor()) = testsupport::translation(0.0f, 0.0f, -3.0f);
        scene.target->setDirtyRecursive();
        scene.event->setUserRetargetRefFrameIndex(c.refFrame);
        scene.event->setIsInitTargetPoseEnabled(false);
        scene.transfer();
        scene.event->update(0);
        const std::vector<QXData::RelationshipData*> joints = scene.retargeter().getJoints();
        ASSERT_EQ(2u, joints.size());
        QX::Matrix4 target;
        joints[1]->getRuntimeJoint()->computeWorldTransform(target);
        // The bottom row of the matrix holds the translation.
        expectVector(c.expected, QX::Vector3(target(3, 0), target(3, 1), target(3, 2)), "magnet target");
    }
}

// Without the flag the magnet sits at the rig node's own offset from the pelvis, 0.2 up; with it,
// at the inverse, 0.2 down.
TEST(RigRetargeterTest, TheTemplatesIgnoreFlagPlacesTheTranslationMagnetAtTheInverseOfTheRigNode)
{
    struct Case {
        bool ignore;
        QX::Matrix4 expected;
    };
    // The target's rig node sits 20 cm above the pelvis.
    const Case cases[] = {
        {false, testsupport::translation(0.0f, 0.2f, 0.0f)},
        {true, testsupport::translation(0.0f, -0.2f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignore);
        TransferScene scene(RigNode::TranslationHold);
        scene.targetNode->getLocalTMRef() = testsupport::translation(0.0f, 0.2f, 0.0f);
        // The flag is set on the template's node while the offset is on the target's node, so the
        // set-up has to bring the two together by the name "Hips".
        static_cast<RigNode*>(scene.event->getRigRoot().getChild("Hips"))->setIgnoreRigNodePosition(c.ignore);
        scene.transfer();
        const std::vector<QXData::RelationshipData*> joints = scene.retargeter().getJoints();
        ASSERT_EQ(2u, joints.size());
        // The two cases hold the magnet's transform at different buffer positions: the current one
        // with the flag, the simulation cursor's without it.
        FrameBufferIterator* position = c.ignore ? FrameBufferPositions::getCurrent() : scene.cursor();
        jointsim::expectMatrix(joints[1]->getTMForBuffer(position), c.expected, "magnet transform");
    }
}

// The choice itself releases the rig at once, with no further frame, so gravity does not stay off
// for a transfer that has ended.
TEST(RigRetargeterTest, ChoosingAnotherTweakReleasesTheRunningTransfer)
{
    RigRetargeter::clearInitialPoseRepeat();
    TransferScene scene(RigNode::TranslationHold);
    scene.event->setIsInitTargetPoseEnabled(false);
    scene.event->setGravityEnabled(false);
    scene.transfer();
    scene.event->update(0);
    ASSERT_TRUE(scene.retargeter().isEngaged());
    // Taken after the engagement, whose own call to switch gravity off is therefore already
    // counted.
    const int gravity = scene.count("WorldGravity");
    scene.event->setTweakNameIndex(0);
    EXPECT_FALSE(scene.retargeter().isEngaged());
    EXPECT_EQ(gravity + 1, scene.count("WorldGravity")) << "gravity back on";
}

} // namespace
