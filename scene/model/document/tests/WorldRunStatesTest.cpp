/*
 * Drives a World up and down its simulation states and checks what happens at each step: physics
 * and characters built and torn down, poses stored, tasks released, cursors moved and keys baked.
 * Joints, physics, tasks and behaviours are doubles that write into one shared journal, so
 * comparing it proves the order of calls across all of them. Tests add their content, load a
 * minimal scene to leave the empty state, step to the state they need, and often clear the journal
 * just before the call under test so that the set-up does not count.
 */
#include "base/core/errors/NotFoundException.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::TriggeredEventInterface;
using worldtest::Journal;

namespace {

// A top-level joint that notes its incarnation, level changes and resets.
class RunJoint : public charactertest::JournalJoint {
public:
    RunJoint(const std::string& name, Journal& journal) : JournalJoint(name, journal), m_journal(journal) {}
    void incarnate(Character*, FrameBufferIterator*) override { m_journal.push_back("incarnate " + getName()); }
    void disincarnate(FrameBufferIterator*) override { m_journal.push_back("disincarnate " + getName()); }

private:
    Journal& m_journal;
};

// The physics double, with its resets noted.
class ResetNotingPhysics : public worldtest::RecordingPhysics {
public:
    explicit ResetNotingPhysics(Journal& journal) : RecordingPhysics(journal), m_journal(journal) {}
    void reset() override
    {
        // The recording double's own reset runs first, so whatever it does is done before the line
        // is noted.
        RecordingPhysics::reset();
        m_journal.push_back("physics reset");
    }

private:
    Journal& m_journal;
};

class WorldRunStatesTest : public ::testing::Test, public worldtest::WorldFixture {
protected:
    // The journal and the World belong to the fixture base, which is built before this class's
    // members, so both exist by the time physics is made and handed over.
    WorldRunStatesTest() : physics(journal) { world->setPhysics(&physics); }
    ~WorldRunStatesTest() override
    {
        // Members are destroyed before base classes, so without this the physics double would be
        // gone by the time the fixture base let go of the World, whose step down still calls it.
        world.reset();
        // The physics double goes with the fixture; the World must not
        // outlive it.
    }

    // A character of the World whose one top-level joint is named
    // after it.
    CharacterData* addRunner(const std::string& name)
    {
        CharacterData* character = addCharacter(name);
        character->addTopLevelRelationship(std::make_unique<RunJoint>(name + "Hip", journal));
        return character;
    }
    void addBehaviour(const std::string& name)
    {
        world->addBehaviour(std::make_unique<worldtest::TestBehaviour>(name, journal));
    }
    // Takes the World out of the empty state, from which setSimulationState makes no step up.
    void load() { world->loadFromString("<Element/>"); }
    // "Robot" with a knee below its hip, prepared, the knee then moved 4
    // along z.
    void preparedRobotWithAPlacedKnee()
    {
        CharacterData* robot = addRunner("Robot");
        auto knee = std::make_unique<RunJoint>("RobotKnee", journal);
        // The hip is linked by bare pointer while knee still holds the joint; the next line moves
        // ownership to the character and leaves knee empty, so the two calls cannot be swapped.
        robot->findRelationship("RobotHip")->addChildJoint(knee.get());
        robot->addRelationship(std::move(knee));
        load();
        world->setSimulationState(World::PREPARED);
        QX::Matrix4 placed;
        // Row 3 of the matrix holds the translation, so column 2 is the z offset.
        placed(3, 2) = 4.0f;
        // Placed after the step to PREPARED, so the 4 exists in the live joint alone until
        // something stores a pose.
        robot->findRelationship("RobotKnee")->getLocalTMRef() = placed;
    }

    ResetNotingPhysics physics;
};

TEST_F(WorldRunStatesTest, PhysicalStepIncarnatesLastToFirstAndTheStepDownTakesThemDownFirstToLast)
{
    addRunner("Robot");
    addRunner("Ball");
    load();
    world->setSimulationState(World::PREPARED);
    journal.clear();

    world->setSimulationState(World::PHYSICAL);
    // Robot was added first and Ball second, so going last to first puts BallHip ahead. The
    // physics has to be there before the first joint is incarnated.
    EXPECT_EQ((Journal{"physics create", "incarnate BallHip", "incarnate RobotHip"}), journal);
    for (CharacterData* character : world->getCharacters())
        EXPECT_NE(nullptr, character->getRuntimeCharacter()) << character->getName();

    journal.clear();
    world->setSimulationState(World::PREPARED);
    // The exact mirror of the way up: the joints let go first, and the physics they were built in
    // goes last.
    EXPECT_EQ((Journal{"disincarnate RobotHip", "disincarnate BallHip", "physics destroy"}), journal);
    for (CharacterData* character : world->getCharacters())
        EXPECT_EQ(nullptr, character->getRuntimeCharacter()) << character->getName();
}

TEST_F(WorldRunStatesTest, TheStepDownFromPreparedStoresThePosesAndTheStepUpNeedsOne)
{
    preparedRobotWithAPlacedKnee();

    world->setSimulationState(World::TRANSFORMS_UPDATED);
    // A reference into the scene's own pose, as is the matrix pointer found in it, so both are
    // read only before the pose is erased below.
    const QXData::PoseData& pose = scene().getPose("Robot");
    EXPECT_EQ("Robot", pose.characterName);
    EXPECT_EQ(ObjectNode::ParentFrame, pose.refFrame);
    const QX::Matrix4* stored = pose.relationships.find("RobotKnee");
    ASSERT_NE(nullptr, stored);
    EXPECT_FLOAT_EQ(4.0f, (*stored)(3, 2));
    EXPECT_EQ(1u, pose.relationships.size()) << "the top-level joint is not part of the pose";

    // Without a pose of its name the step up fails at its last part, once
    // the run is prepared.
    scene().erasePose("Robot");
    EXPECT_THROW(world->setSimulationState(World::PREPARED), NotFoundException);
    // The exception does not undo the step: the state already reads PREPARED, which is why the
    // next call is a step down and not a second try at the step up.
    EXPECT_EQ(World::PREPARED, world->getSimulationState());
    // Storing needs a pose under the character's name as well and does not create one. The empty
    // pose added next is enough to let the same step succeed.
    EXPECT_THROW(world->setSimulationState(World::TRANSFORMS_UPDATED), NotFoundException);
    auto empty = std::make_unique<QXData::PoseData>();
    empty->characterName = "Robot";
    scene().addPose("Robot", std::move(empty));
    world->setSimulationState(World::TRANSFORMS_UPDATED);
    EXPECT_EQ(World::TRANSFORMS_UPDATED, world->getSimulationState());
}

TEST_F(WorldRunStatesTest, SavingTheSceneStoresTheLivePosesFirst)
{
    preparedRobotWithAPlacedKnee();

    std::string text;
    // No step down comes before this, so the 4 can have reached the stored pose only through the
    // save itself.
    scene().saveToString(text, false);
    const QX::Matrix4* stored = scene().getPose("Robot").relationships.find("RobotKnee");
    ASSERT_NE(nullptr, stored);
    EXPECT_FLOAT_EQ(4.0f, (*stored)(3, 2));
    EXPECT_NE(std::string::npos, text.find("RobotKnee")) << "the stored pose is written";
}

TEST_F(WorldRunStatesTest, RunStartPreparesCharactersTaskSymbolsEventsAndMachinesInOrder)
{
    addRunner("Robot");
    CharacterData* ball = addRunner("Ball");
    const std::string event = addEvent(TriggeredEventInterface::FORCE, 1, ball)->getName();
    addBehaviour("Walk");
    addBehaviour("Skipped");
    // A skipped behaviour still has its in-use mark cleared and is still bound, but it gets no
    // initialize line in the expected journal and no state machine.
    static_cast<worldtest::TestBehaviour&>(*world->getBehaviours().back()).skipped = true;
    worldtest::TestTask task("individual", &journal);
    load();
    world->setSimulationState(World::PREPARED);
    world->setSimulationState(World::SIMULATING);
    EXPECT_EQ(&task, world->setCurrentTask(&task));
    // Index 1 is Ball, the second character added. Its level becomes 3 while Robot keeps the 6 it
    // has without any change, so the two joint lines show that each character gets its own level.
    world->getCharacters()[1]->setStoredPhysicsLevel(3);
    journal.clear();

    world->startRun();

    // Compared as a whole because the order matters across groups: the task prepares before the
    // behaviours are touched, the event is incarnated before any behaviour is bound, and the task
    // is initialized after the machine.
    const Journal expected = {
        // Characters last to first, each at its stored level.
        "BallHip 3", "RobotHip 6",
        "task prepare individual",
        "clear in use Walk", "clear in use Skipped",
        "incarnate " + event + " 0",
        "bind Walk", "bind Skipped",
        "initialize Walk",
        "task initialize individual"};
    EXPECT_EQ(expected, journal);
    // No tick has run yet. The first one brings the number to 0, as the tick test in WorldRunTest
    // shows.
    EXPECT_EQ(-1, world->getSimulationTickNumber());
    // Walk counts, Skipped does not.
    EXPECT_EQ(1u, world->getNumStateMachines());
    EXPECT_EQ(World::SIMULATING, world->getSimulationState());
    // The task goes before the world, whose tear-down releases its task.
    world->setCurrentTask(nullptr);
}

TEST_F(WorldRunStatesTest, TheStepDownFromSimulatingReleasesTheCurrentTaskOnce)
{
    addRunner("Robot");
    worldtest::TestTask task("individual", &journal);
    load();
    world->setSimulationState(World::SIMULATING);
    world->setCurrentTask(&task);
    world->startRun();
    journal.clear();

    world->setSimulationState(World::PHYSICAL);
    // Counted instead of comparing the whole journal, since the test is about this one line and
    // not about what else the step down notes.
    EXPECT_EQ(1, std::count(journal.begin(), journal.end(), "task release individual"));
    journal.clear();
    world->setSimulationState(World::PREPARED); // below the run: nothing more
    EXPECT_EQ(0, std::count(journal.begin(), journal.end(), "task release individual"));
}

TEST_F(WorldRunStatesTest, RestartAndStopResetThePhysicsAndTheCharactersLastToFirst)
{
    addRunner("Robot");
    CharacterData* ball = addRunner("Ball");
    const std::string event = addEvent(TriggeredEventInterface::FORCE, 1, ball)->getName();
    load();
    // Both calls below are made from PHYSICAL, so neither needs a simulation that is under way.
    world->setSimulationState(World::PHYSICAL);
    journal.clear();

    world->restartRun();
    // The physics is reset before the joints that live in it, and the events are refreshed last,
    // at frame 0, once the characters are back in place.
    EXPECT_EQ((Journal{"physics reset", "BallHip reset", "RobotHip reset", "refresh " + event + " 0"}), journal);

    journal.clear();
    world->stopRun();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ("physics reset", journal.front());
    // Ball's joint is reset before Robot's.
    auto position = [this](const std::string& line) {
        return std::find(journal.begin(), journal.end(), line) - journal.begin();
    };
    EXPECT_LT(position("BallHip reset"), position("RobotHip reset"));
    // A missing line would get the position journal.size(). RobotHip lying below that proves it
    // was found, and BallHip, lying below RobotHip, was then found too.
    EXPECT_LT(position("RobotHip reset"), static_cast<long>(journal.size()));
}

TEST_F(WorldRunStatesTest, RewindRebuildsThePreparedStateOnFrameOne)
{
    addRunner("Robot");
    load();
    world->setSimulationState(World::TRANSFORMS_UPDATED);
    journal.clear();
    world->rewind();
    EXPECT_TRUE(journal.empty()) << "below the prepared state nothing happens";
    EXPECT_EQ(World::TRANSFORMS_UPDATED, world->getSimulationState());

    // Frames are recorded first so that the rewind has something to drop; otherwise the cursor
    // checks at the end would hold without it.
    worldtest::recordFramesUpTo(*world, 3);
    world->setSimulationState(World::PHYSICAL);
    journal.clear();
    world->rewind();
    EXPECT_EQ((Journal{"disincarnate RobotHip", "physics destroy"}), journal);
    EXPECT_EQ(World::PREPARED, world->getSimulationState());
    // The recorded frames went with the step down: both cursors stand on
    // the live frame, as far towards frame 1 as the buffer goes.
    world->getSimulationCursor().goToLastFrame();
    EXPECT_EQ(0, world->getSimulationCursor().getFrameNumber());
    EXPECT_EQ(0, world->getPlaybackCursor().getFrameNumber());
    EXPECT_EQ(1u, world->getCharacters().size()) << "the characters stay listed";
}

TEST_F(WorldRunStatesTest, RebuildingTearsABuiltSimulationDownAndBuildsItAgain)
{
    addRunner("Robot");
    load();
    world->setSimulationState(World::TRANSFORMS_UPDATED);
    journal.clear();
    world->rebuildSimulation();
    EXPECT_TRUE(journal.empty()) << "below the prepared state nothing happens";
    EXPECT_EQ(World::TRANSFORMS_UPDATED, world->getSimulationState());

    world->setSimulationState(World::PHYSICAL);
    journal.clear();
    world->rebuildSimulation();
    // No "physics create" follows: from PHYSICAL the simulation is rebuilt up to PREPARED and no
    // further, so a caller who wants the physics back has to step up again.
    EXPECT_EQ((Journal{"disincarnate RobotHip", "physics destroy"}), journal);
    EXPECT_EQ(World::PREPARED, world->getSimulationState());
    EXPECT_EQ(world->getPlaybackCursor().getFrameNumber(), world->getSimulationCursor().getFrameNumber());
}

TEST_F(WorldRunStatesTest, TheCurrentTaskFallsBackToTheDefaultThenTheEvolution)
{
    worldtest::TestTask given("given");
    // With neither a default task nor evolution settings there is nothing to fall back to, so the
    // current task is null.
    EXPECT_EQ(nullptr, world->setCurrentTask(nullptr));

    auto engine = std::make_unique<worldtest::TestEvolveEngine>();
    // The address is kept before ownership moves to the World, to compare with later. The same is
    // done for the default task below.
    EvaluationTask* evolved = &engine->task;
    world->setEvolveEngine(std::move(engine));
    EXPECT_EQ(evolved, world->setCurrentTask(nullptr));

    auto own = std::make_unique<worldtest::TestTask>("own");
    EvaluationTask* defaultTask = own.get();
    world->setDefaultTask(std::move(own));
    EXPECT_EQ(defaultTask, world->getCurrentTask()) << "a new default task is current";
    EXPECT_EQ(&given, world->setCurrentTask(&given));
    // The evolution settings are still in place here, so this shows that the default task wins
    // over the evolved one.
    EXPECT_EQ(defaultTask, world->setCurrentTask(nullptr));
    EXPECT_EQ(&given.interpreters, world->setCurrentTask(&given)->getInterpreterSymbols());
}

TEST_F(WorldRunStatesTest, CapturedPosesFollowTheCharactersAndApplyingNeedsTheirNames)
{
    addRunner("Robot");
    addRunner("Ball");
    load();
    std::vector<std::unique_ptr<QXData::PoseData>> poses;
    // One pose stands ready for two characters, so the capture has to fill the entry it finds and
    // add the missing one.
    poses.push_back(std::make_unique<QXData::PoseData>());
    world->captureCharacterPoses(poses);
    ASSERT_EQ(2u, poses.size());
    EXPECT_EQ("Robot", poses[0]->characterName);
    EXPECT_EQ("Ball", poses[1]->characterName);
    world->applyPoses(poses);

    // Poses find their character by name and not by position: entry 1 still lines up with Ball,
    // yet applying it fails.
    poses[1]->characterName = "Nobody";
    EXPECT_THROW(world->applyPoses(poses), NotFoundException);
}

TEST_F(WorldRunStatesTest, NewEvolutionSettingsTakeTheOldSettingsTaskWithThem)
{
    world->setEvolveEngine(std::make_unique<worldtest::TestEvolveEngine>());
    EvaluationTask* evolved = world->setCurrentTask(nullptr);
    ASSERT_NE(nullptr, evolved);

    world->setEvolveEngine(std::make_unique<worldtest::TestEvolveEngine>());
    // The old task was owned by the settings just replaced, so a pointer kept to it would dangle.
    // The new settings' task does not step in by itself; it becomes current with the next
    // setCurrentTask(nullptr).
    EXPECT_EQ(nullptr, world->getCurrentTask()) << "the old task went with its settings";
    EXPECT_EQ(world->getEvolveEngine()->getTask(), world->setCurrentTask(nullptr));
}

TEST_F(WorldRunStatesTest, CreatingKeysBakesTheCharactersThatAreNotDrawnCached)
{
    // Characters with a root, and joints below it, all recorded in the
    // frame buffer.
    characterfile::FileJointCreator joints;
    auto hang = [](CharacterData& character, const std::string& name) {
        character.getRoot()->setAddToFrameBuffer(true);
        auto joint = std::make_unique<characterfile::FileJoint>("Null", false);
        joint->setName(name);
        joint->setAddToFrameBuffer(true);
        // Kept because the joint moves into the character on the next line. The character owns it,
        // and the root then links it twice, as a child joint and as a child node.
        QXData::StoredJoint* added = joint.get();
        character.addRelationship(std::move(joint));
        character.getRoot()->addChildJoint(added);
        character.getRoot()->addChild(added, false);
        return added;
    };
    CharacterData* robot = addCharacter("Robot");
    QXData::StoredJoint* hip = hang(*robot, "Hip");
    hang(*robot, "Neck");
    CharacterData* prop = addCharacter("Prop");
    QXData::StoredJoint* lid = hang(*prop, "Lid");
    prop->setDrawnCached(true);
    load();
    world->setSimulationState(World::PREPARED);
    worldtest::recordFramesUpTo(*world, 3);
    // A key of an earlier bake far beyond the recorded frames, and a channel
    // of the cached character.
    const std::string hipX = hip->getChannelName(AnimatableTransform::TX);
    // The key at 100 lies far past the three recorded frames, so the channel's end time later
    // tells whether this key survived the bake.
    scene().getOrCreateChannel(QXData::CHANNEL_REAL, hipX)->setKeyFrameAt(100.0f, 7.0f);
    const std::string lidX = lid->getChannelName(AnimatableTransform::TX);
    scene().getOrCreateChannel(QXData::CHANNEL_REAL, lidX)->setKeyFrameAt(100.0f, 7.0f);
    // Baking has to visit the recorded frames, so the cursor's place is noted here and must be the
    // same afterwards.
    const int cursorFrame = world->getSimulationCursor().getFrameNumber();

    scenefile::RecordingProgress progress;
    world->createKeys(&progress);

    ASSERT_LE(2u, progress.calls.size());
    EXPECT_EQ("text Preparing to create keys...", progress.calls[0]);
    // The 3 is Hip, Neck and Lid. Lid counts towards the range although Prop is not baked.
    EXPECT_EQ("range 0 3", progress.calls[1]) << "every joint below a root counts";
    const std::vector<std::string> texts = progress.texts();
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Baking Robot"));
    EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), "Baking Prop"));

    // Looked up afresh by name, since the bake puts a new channel in place of the one created
    // above.
    QXData::Channel* baked = scene().findChannel(hipX);
    ASSERT_NE(nullptr, baked);
    EXPECT_LT(baked->getEndTime(), 100.0f) << "the earlier channel was replaced";
    EXPECT_GT(baked->getNumKeys(), 0);
    // The root's own rotation is baked too, not just the joints below it.
    EXPECT_NE(nullptr, scene().findChannel(robot->getRoot()->getChannelName(AnimatableTransform::QUAT)));
    QXData::Channel* kept = scene().findChannel(lidX);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(100.0f, kept->getEndTime()) << "the cached character is left alone";
    EXPECT_EQ(cursorFrame, world->getSimulationCursor().getFrameNumber());
}

TEST_F(WorldRunStatesTest, ABodyPartRemovedWhilePreparedLeavesNothingForTheWalkDownAndUp)
{
    // A prop (its body parts may be deleted) whose body part, with its
    // marker and collision model, is recorded in the frame buffer.
    characterfile::FileJointCreator joints;
    CharacterData* prop = addCharacter("Crate");
    prop->setTypeName(CharacterData::kPropTypeName);
    auto joint = std::make_unique<characterfile::FileJoint>("Null", false);
    joint->setName("LidJoint");
    QXData::StoredJoint* lidJoint = joint.get();
    prop->addRelationship(std::move(joint));
    prop->getRoot()->addChildJoint(lidJoint);
    prop->getRoot()->addChild(lidJoint, false);
    auto body = std::make_unique<QXData::MetaBodyData>();
    body->setName("Lid");
    auto inertial = std::make_unique<QXData::InertialBodyData>();
    inertial->getGeometry() = Geometry(Geometry::Cuboid, QX::Vector3(1.0f, 0.2f, 1.0f));
    inertial->getGeometry().setGeometryParent(inertial.get());
    body->setInertialBody(std::move(inertial));
    // Body, joint and inertial body all move into their owners, so the bare pointers taken here
    // and above are what the rest of the set-up works with.
    QXData::MetaBodyData* lid = body.get();
    lidJoint->setMetaBody1(lid);
    lidJoint->addChild(lid, false);
    prop->addMetaBody("Lid", std::move(body));
    lid->addCollisionModel(std::make_unique<QXData::CollisionModelData>());
    lid->createMarker(*prop, lid->getInertialBody()->getGeometry());
    // The flags are set on the whole chain before the step to PREPARED, so that the body part and
    // what hangs on it really have places in the frame buffer when it is removed.
    for (AnimatableTransform* node : std::vector<AnimatableTransform*>{prop->getRoot(), lidJoint, lid})
        node->setAddToFrameBuffer(true);
    lid->getCollisionModels().begin()->second->setAddToFrameBuffer(true);
    for (const auto& [name, marker] : prop->getMarkers())
        marker->setAddToFrameBuffer(true);
    ASSERT_FALSE(prop->getMarkers().empty());
    load();
    world->setSimulationState(World::PREPARED);
    worldtest::recordFramesUpTo(*world, 3);
    // Guards the test itself: if Lid had no place in the buffer, its removal would have nothing to
    // leave behind and the walk below would prove little.
    ASSERT_TRUE(lid->isBuffered());

    std::vector<ObjectNode*> references = {lid};
    nodetest::CollectingDeletionContext context;
    ASSERT_TRUE(lid->removeFromScene(context, references));
    // From here on the checks go by name or through the prop and the joint, and no longer through
    // the pointer to the removed part.
    ASSERT_EQ(nullptr, prop->findMetaBody("Lid"));

    world->setSimulationState(World::TRANSFORMS_UPDATED);
    EXPECT_EQ(nullptr, scene().getPose("Crate").metaBodies.find("Lid")) << "the stored pose knows no Lid";
    // The second round trip runs on a buffer set up and recorded without Lid, while the step down
    // before it had to deal with one set up when Lid was still there.
    world->setSimulationState(World::PREPARED);
    worldtest::recordFramesUpTo(*world, 3);
    world->setSimulationState(World::TRANSFORMS_UPDATED);
    world->setSimulationState(World::PREPARED);

    EXPECT_EQ(World::PREPARED, world->getSimulationState());
    EXPECT_TRUE(prop->getMarkers().empty());
    // The joint's link to its body must be cleared with the removal, or the next walk would follow
    // a pointer to a part that is no longer in the scene.
    EXPECT_EQ(nullptr, lidJoint->getMetaBody1());
}

} // namespace
