/*
 * Checks how characters join, leave and are looked up in a World, and what else changes with them:
 * slots, marker colours, poses, events, channels, symbols and frame buffer entries. The scene owns
 * the characters and the World lists them, so many tests compare both sides after one call.
 * makeCharacter puts a character into the scene alone, while addCharacter also lets it join the
 * World. Helpers at the top find a character's entries in the frame buffer by address, which works
 * even after the character has been freed.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/HasBufferedTM.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>

using QXData::CharacterData;
using QXData::TriggeredEventInterface;

namespace {

// The address as a person reads it: lower-case hexadecimal, every digit of
// a pointer shown.
std::string fullWidthHex(const void* pointer)
{
    std::ostringstream text;
    // Two digits for each byte, so 16 on a 64-bit platform, with zeros in front. Going through an
    // integer avoids the stream's own pointer format, which differs between libraries.
    text << std::hex << std::setfill('0') << std::setw(static_cast<int>(2 * sizeof(void*)))
         << reinterpret_cast<std::uintptr_t>(pointer);
    return text.str();
}

using testsupport::messageOf;

// The buffer's entries that reach the character: its transition factor and
// the transforms of its nodes. Slots the World's fixture hands out stay well
// below the scanned count.
constexpr int kScannedRealSlots = 64;

// Taken while the character is alive, so that its entries can be looked
// for after it is freed.
struct BufferedParts {
    // The conversion to the buffered base and the walk over the nodes both need a living
    // character, so this has to be built before the removal under test.
    explicit BufferedParts(CharacterData& character) : factor(&character) { collect(character); }
    void collect(ObjectNode& node)
    {
        // Not each node has a buffered transform; the cast gives null for those without one, but
        // their children are visited all the same.
        if (const auto* buffered = dynamic_cast<const HasBufferedTM*>(&node))
            nodes.push_back(buffered);
        for (ObjectNode* child : node.getChildren())
            collect(*child);
    }
    // Kept for comparing addresses. After a removal the pointers may dangle, so they must not be
    // followed.
    const HasBufferedPReal* factor;
    std::vector<const HasBufferedTM*> nodes;
};

// Counts instead of flags, so that a character recorded twice is noticed too.
struct BufferEntries {
    int factors = 0;
    int transforms = 0;
};

BufferEntries entriesOf(FrameBuffer& buffer, const BufferedParts& parts)
{
    BufferEntries entries;
    // A factor in a slot at or above the limit would go unseen, and a count of 0 would then prove
    // nothing. Tests therefore check that the count is 1 while the character is still in.
    for (int i = 0; i < kScannedRealSlots; ++i)
        if (buffer.getBufferedPRealObject(i) == parts.factor)
            ++entries.factors;
    // Goes through the buffer's slots, not the nodes, so a node that holds two slots counts twice.
    for (int i = 0; i < buffer.getTMCount(); ++i)
        if (std::find(parts.nodes.begin(), parts.nodes.end(), buffer.getBufferedTMObject(i)) != parts.nodes.end())
            ++entries.transforms;
    return entries;
}

class WorldCharactersTest : public ::testing::Test, public worldtest::WorldFixture {
protected:
    // Names in the order the World lists its characters, which the tests compare as well.
    std::vector<std::string> listedNames() const
    {
        std::vector<std::string> names;
        for (CharacterData* character : world->getCharacters())
            names.push_back(character->getName());
        return names;
    }
    // Names of all nodes hanging under the World, which may include events besides the characters.
    std::vector<std::string> childNames() const
    {
        std::vector<std::string> names;
        for (ObjectNode* child : world->getChildren())
            names.push_back(child->getName());
        return names;
    }
};

TEST_F(WorldCharactersTest, ANewWorldIsEmptyAndAtTheStartOfARun)
{
    EXPECT_EQ(-1, world->getSimulationTickNumber());
    EXPECT_EQ(World::EMPTY, world->getSimulationState());
    EXPECT_TRUE(world->getCharacters().empty());
    EXPECT_TRUE(scene().getCharacters().empty());
    EXPECT_TRUE(scene().getEvents().empty());
    EXPECT_EQ(world.get(), World::getInstance());
}

TEST_F(WorldCharactersTest, SlotsCountUpAndColoursCycleThroughSeven)
{
    const char* colours[] = {"blue", "brown", "green", "red", "cyan", "magenta", "yellow", "blue"};
    // The names run from "ca" to "ch". Slot 7 starts the colours over, since 7 modulo 7 is 0.
    for (int i = 0; i < 8; ++i) {
        CharacterData* character = addCharacter("c" + std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(i, world->findCharacterSlot(character));
        EXPECT_EQ(i, world->lookupOrThrow(character));
        EXPECT_EQ(character, world->getCharacterForSlot(i));
        EXPECT_EQ(colours[i], character->getMarkerMaterial()) << "slot " << i;
    }
    EXPECT_EQ(nullptr, world->getCharacterForSlot(8));
}

TEST_F(WorldCharactersTest, OnlyTheHighestFreedSlotIsGivenOutAgain)
{
    addCharacter("a");
    addCharacter("b");
    addCharacter("c");

    // a, b and c hold slots 0, 1 and 2. Freeing 2, the highest, lets d have it again together with
    // its colour, green.
    ASSERT_TRUE(world->removeCharacter("c"));
    CharacterData* d = addCharacter("d");
    EXPECT_EQ(2, world->findCharacterSlot(d));
    EXPECT_EQ("green", d->getMarkerMaterial());

    // Slot 1 now lies below a slot in use and stays empty, so e gets 3. Its colour is red, the
    // fourth, although it is the third character present: the colour follows the slot and not the
    // number of characters.
    ASSERT_TRUE(world->removeCharacter("b"));
    EXPECT_EQ(nullptr, world->getCharacterForSlot(1));
    CharacterData* e = addCharacter("e");
    EXPECT_EQ(3, world->findCharacterSlot(e));
    EXPECT_EQ("red", e->getMarkerMaterial());
    EXPECT_EQ(nullptr, world->getCharacterForSlot(1));
}

TEST_F(WorldCharactersTest, ACharacterWithASlotIsRefusedBeforeAnythingChanges)
{
    CharacterData* robot = addCharacter("Robot");
    int dispatches = 0;
    // Counts dispatched events through a reference to the test's own variable. It is registered
    // after Robot has joined, so the count starts at 0 for the refused call.
    struct Counter : BaseEventListener {
        explicit Counter(int& n) : n(n) {}
        void onEvent(int) override { ++n; }
        int& n;
    } counter(dispatches);
    world->getCharacterDispatcher().addBaseListener(&counter);

    const std::string message = messageOf([&] { world->addCharacter(robot); });

    EXPECT_EQ("int with the name '" + fullWidthHex(robot) + "' already exists.", message);
    EXPECT_EQ(std::vector<std::string>{"Robot"}, listedNames());
    EXPECT_EQ(std::vector<std::string>{"Robot"}, childNames());
    EXPECT_EQ(0, world->findCharacterSlot(robot));
    EXPECT_EQ(0, dispatches);
    // The listener is a local of the test and the World outlives it, so it has to be taken off
    // before the test ends.
    world->getCharacterDispatcher().removeBaseListener(&counter);
}

TEST_F(WorldCharactersTest, ACharacterWithoutASlotIsNotFoundByItsAddress)
{
    CharacterData* stranger = makeCharacter("Stranger");
    // The two lookups differ for a character without a slot: this one answers -1, the other throws
    // and names the address.
    EXPECT_EQ(-1, world->findCharacterSlot(stranger));
    EXPECT_EQ("int with the name '" + fullWidthHex(stranger) + "' could not be found.",
              messageOf([&] { world->lookupOrThrow(stranger); }));
}

TEST_F(WorldCharactersTest, AJoiningCharacterHangsUnderTheWorldAndIsReachedByName)
{
    CharacterData* robot = addCharacter("Robot");
    EXPECT_EQ(world.get(), robot->getParent());
    EXPECT_EQ(world.get(), robot->getWorld());
    EXPECT_EQ(robot, world->getChildSymbol("Robot"));
    EXPECT_EQ(robot, world->getCharacterAt(0));
    EXPECT_TRUE(world->hasCharacterNamed("Robot"));
    EXPECT_TRUE(world->hasCharacterWithDisplayName("Robot"));
}

TEST_F(WorldCharactersTest, ACharacterAddedAfterSetUpGetsAnEmptyPoseOfItsName)
{
    // Makes sure that the pose found below was created by the join and was not there before.
    ASSERT_TRUE(scene().getPoses().empty());
    addCharacter("Robot");
    const QXData::PoseData& pose = scene().getPose("Robot");
    EXPECT_EQ("Robot", pose.characterName);
    EXPECT_TRUE(pose.relationships.empty());
    EXPECT_TRUE(pose.metaBodies.empty());
}

TEST_F(WorldCharactersTest, APoseTheSceneHasAlreadyIsKept)
{
    auto stored = std::make_unique<QXData::PoseData>();
    stored->characterName = "Robot";
    // One relationship marks the stored pose, because the pose a join creates would be empty.
    stored->addRelationship("root", QX::Matrix4());
    scene().addPose("Robot", std::move(stored));

    addCharacter("Robot");

    EXPECT_EQ(1u, scene().getPose("Robot").relationships.size());
    EXPECT_EQ(1u, scene().getPoses().size());
}

TEST_F(WorldCharactersTest, RemovalTakesTheCharactersEventsChannelsPoseSymbolAndSlot)
{
    CharacterData* robot = addCharacter("Robot");
    CharacterData* other = addCharacter("Other");
    // The event of the other character is at frame 3, between those at 1, 5 and 9, so the removal
    // has to pick events by character and not by a range of frames.
    for (int frame : {1, 5, 9})
        addEvent(TriggeredEventInterface::FORCE, frame, robot);
    scenetest::TestTriggeredEvent* kept = addEvent(TriggeredEventInterface::FORCE, 3, other);
    // Channels are kept for nodes the frame buffer records.
    robot->bindToFrameBuffer(&world->getSimulationCursor());
    robot->createChannelsRecursive(&scene(), true);
    // Without a channel to begin with, finding none after the removal would say nothing.
    ASSERT_NE(nullptr, scene().findChannel(robot->getChannelName(AnimatableTransform::TX)));
    // Slot and channel name are copied now, because removeCharacter frees the robot and it cannot
    // be asked afterwards.
    const std::int32_t slot = world->findCharacterSlot(robot);
    const std::string txChannel = robot->getChannelName(AnimatableTransform::TX);

    EXPECT_TRUE(world->removeCharacter("Robot"));

    ASSERT_EQ(1u, scene().getEvents().size());
    EXPECT_EQ(kept, scene().getEvents().front().get());
    EXPECT_EQ(nullptr, scene().findChannel(txChannel));
    EXPECT_EQ(0u, scene().getPoses().count("Robot"));
    EXPECT_EQ(nullptr, scene().findCharacter("Robot"));
    EXPECT_EQ(nullptr, world->getChildSymbol("Robot"));
    EXPECT_EQ(nullptr, world->getCharacterForSlot(slot));
    EXPECT_EQ(std::vector<std::string>{"Other"}, listedNames());
    // Events hang under the World too.
    EXPECT_EQ((std::vector<std::string>{"Other", kept->getName()}), childNames());
}

// A character that leaves a prepared World leaves nothing in its frame
// buffer, which would otherwise ask a freed character for its values at the
// next recorded frame (an undone import whose history went, a deletion);
// brought back, it is recorded again.
TEST_F(WorldCharactersTest, ACharacterLeavesTheFrameBufferWithTheWorldAndJoinsItAgainWhenItComesBack)
{
    // Outlives the character, as a joint an editing step still holds may.
    auto hip = std::make_unique<nodetest::TestStoredJoint>("hip");
    // Has to be in place before the characters are made, since the robot's root joint is used
    // below.
    charactertest::JointCreatorScope joints;
    CharacterData* robot = addCharacter("Robot");
    CharacterData* other = addCharacter("Other");
    // The nodes are marked for recording and the hip is attached before the World is prepared, so
    // that the buffer's entries can be counted right after that step.
    for (AnimatableTransform* node : {static_cast<AnimatableTransform*>(robot),
                                      static_cast<AnimatableTransform*>(other), static_cast<AnimatableTransform*>(hip.get())})
        node->setAddToFrameBuffer(true);
    robot->getRoot()->addChildJoint(hip.get());
    world->loadFromString("<Element/>");
    world->setSimulationState(World::PREPARED);
    worldtest::recordFramesUpTo(*world, 2);
    FrameBuffer& buffer = world->getFrameBuffer();
    const BufferedParts robotParts(*robot);
    const BufferedParts otherParts(*other);
    // The starting counts. The checks after the release mean something only if there were entries
    // before, which is why a failure here ends the test.
    const BufferEntries prepared = entriesOf(buffer, robotParts);
    ASSERT_EQ(1, prepared.factors);
    ASSERT_GT(prepared.transforms, 0);

    // Ownership passes to the caller and the object stays where it is, so robot remains usable for
    // as long as released holds it.
    std::unique_ptr<CharacterData> released = world->releaseCharacter("Robot");
    ASSERT_EQ(robot, released.get());
    EXPECT_EQ(0, entriesOf(buffer, robotParts).factors);
    EXPECT_EQ(0, entriesOf(buffer, robotParts).transforms);
    EXPECT_EQ(1, entriesOf(buffer, otherParts).factors);
    // No frame is recorded between setting and reading, so getting 0.25 back shows that the value
    // no longer comes from the buffer. A bound character behaves differently, as the steps with
    // 0.5 and 0.75 show.
    robot->setTransitionFactor(0.25f);
    EXPECT_FLOAT_EQ(0.25f, robot->getTransitionFactorValue()) << "read from the character once unbound";

    // The scene takes the character back first; the World is then given a plain pointer to the
    // same object.
    scene().insertCharacter("Robot", std::move(released));
    world->addCharacter(robot);
    const BufferEntries back = entriesOf(buffer, robotParts);
    EXPECT_EQ(1, back.factors);
    // The same number as before means that the whole subtree has returned and no node was entered
    // twice.
    EXPECT_EQ(prepared.transforms, back.transforms);
    robot->setTransitionFactor(0.5f);
    world->getSimulationCursor().recordNextFrame();
    // Set after the frame was recorded, so a bound character still answers with the recorded 0.5.
    robot->setTransitionFactor(0.75f);
    EXPECT_FLOAT_EQ(0.5f, robot->getTransitionFactorValue()) << "the recorded frame's value";

    // Freed at once, as a deletion does; the next frames ask only the
    // characters still there.
    for (const char* name : {"Robot", "Other"})
        EXPECT_TRUE(world->removeCharacter(name));
    // Both characters are gone by now; their old addresses are compared with the buffer's entries
    // and not followed.
    EXPECT_EQ(0, entriesOf(buffer, robotParts).factors);
    EXPECT_EQ(0, entriesOf(buffer, otherParts).transforms);
    world->getSimulationCursor().recordNextFrame();
    world->setSimulationState(World::SIMULATING);
    world->getSimulationCursor().recordNextFrame();
    // Recording went up to frame 2, then came one frame after the robot's return, one after the
    // deletions and one while simulating: 2 + 3 = 5. A leftover entry would have been asked for
    // its values during the last two.
    EXPECT_EQ(5, world->getSimulationCursor().getFrameNumber());
}

TEST_F(WorldCharactersTest, AnUnknownNameRemovesNothing)
{
    addCharacter("Robot");
    // An unknown name is answered with false. An exception is kept for a name that is found but
    // cannot be removed, as the test of failed removals shows.
    EXPECT_FALSE(world->removeCharacter("Nobody"));
    EXPECT_EQ(std::vector<std::string>{"Robot"}, listedNames());
    EXPECT_EQ(1u, scene().getPoses().size());
}

TEST_F(WorldCharactersTest, ACharacterWithoutAStoredPoseIsRemovedWithNothingToErase)
{
    addCharacter("Robot");
    // Takes away the pose that joining created, so the removal meets a character that has none.
    scene().erasePose("Robot");
    EXPECT_TRUE(world->removeCharacter("Robot"));
    EXPECT_EQ(nullptr, scene().findCharacter("Robot"));
    EXPECT_TRUE(world->getCharacters().empty());
}

TEST_F(WorldCharactersTest, AFailedRemovalLeavesWorldAndSceneAsTheyWere)
{
    CharacterData* listed = addCharacter("Listed");
    addEvent(TriggeredEventInterface::FORCE, 1, listed);
    // A character of the document that never joined the World has no slot.
    CharacterData* unlisted = makeCharacter("Unlisted");
    addEvent(TriggeredEventInterface::FORCE, 2, unlisted);
    // The scene itself holds the background, which joins the World like any other character and so
    // gets listed.
    world->addCharacter(&scene().getBackground());
    struct Case {
        std::string name;
        std::string message;
    };
    // The two removals fail at different places: Unlisted has no slot to look up, while the
    // background has one but is refused by the scene. In both cases the failure must come before
    // anything is taken away, or be undone.
    const Case cases[] = {
        {"Unlisted", "int with the name '" + fullWidthHex(unlisted) + "' could not be found."},
        // The environment is listed, but the document cannot erase it.
        {"background", "character with the name 'background' could not be found."},
    };
    // Both cases run against the same World, so the second also shows that the first left nothing
    // behind.
    for (const Case& c : cases) {
        EXPECT_EQ(c.message, messageOf([&] { world->removeCharacter(c.name); })) << c.name;
        EXPECT_EQ((std::vector<std::string>{"Listed", "background"}), listedNames()) << c.name;
        EXPECT_EQ(2u, scene().getEvents().size()) << c.name;
        EXPECT_EQ(unlisted, scene().findCharacter("Unlisted")) << c.name;
        EXPECT_EQ(2u, scene().getPoses().size()) << c.name;
        EXPECT_NE(nullptr, world->getChildSymbol("background")) << c.name;
    }
}

TEST_F(WorldCharactersTest, CharacterObserversHearOfAdditionsAndRemovals)
{
    struct Observer : ContainerObserver<CharacterData> {
        void elementAdded(CharacterData* c, bool) override { lines.push_back("added " + c->getName()); }
        // Reads the name from the character, so the notice has to arrive while the character still
        // exists.
        void elementRemoved(CharacterData* c) override { lines.push_back("removed " + c->getName()); }
        void containerChanged(int code) override { lines.push_back("changed " + std::to_string(code)); }
        std::vector<std::string> lines;
    } observer;
    world->getCharacterDispatcher().addListener(&observer);

    addCharacter("Robot");
    world->notifyCharactersChanged();
    world->removeCharacter("Robot");

    // Joining gives "added Robot" and "changed 0", the explicit notice one more "changed 0", and
    // leaving "removed Robot" and "changed 0". Comparing the whole list fixes the order as well as
    // the number.
    EXPECT_EQ((std::vector<std::string>{"added Robot", "changed 0", "changed 0", "removed Robot", "changed 0"}),
              observer.lines);
    // The observer ends with the test, before the World does, so it must not stay registered.
    world->getCharacterDispatcher().removeListener(&observer);
}

TEST_F(WorldCharactersTest, LookupsByNameAndDisplayNameGoThroughTheScene)
{
    CharacterData* robot = addCharacter("Robot");
    // Until now the display name equalled the name. From here on "Robot" finds the character by
    // name alone and "Walker" by display name alone.
    robot->setDisplayName("Walker");
    EXPECT_EQ(robot, world->findCharacter("Robot"));
    EXPECT_EQ(&scene().getBackground(), world->findCharacter("background"));
    EXPECT_EQ(nullptr, world->findCharacter("Nobody"));
    EXPECT_EQ(robot, world->findCharacterByDisplayName("Walker"));
    EXPECT_EQ(nullptr, world->findCharacterByDisplayName("Robot"));
    // find answers an unknown name with null, get with an exception.
    EXPECT_THROW(world->getCharacter("Nobody"), NotFoundException);
}

TEST_F(WorldCharactersTest, TheDefaultBodyIsTheFirstJointsBodyBelowTheRootOfTheFirstCharacter)
{
    EXPECT_EQ(nullptr, world->getDefaultBody());

    // Characters get their root joints from the joint library's creator.
    charactertest::JointCreatorScope joints;
    // Made in the reverse of alphabetical order, so the character taken first is not simply the
    // one made first.
    makeCharacter("beta");
    CharacterData* alpha = makeCharacter("alpha");
    auto rootBody = std::make_unique<QXData::MetaBodyData>();
    // Kept because the character takes over the body in the next call, which leaves rootBody
    // empty.
    QXData::MetaBodyData* rootBodyPtr = rootBody.get();
    alpha->addMetaBody("pelvis", std::move(rootBody));
    alpha->getRoot()->setMetaBody1(rootBodyPtr);
    // With no joint below the root yet, the root's own body is the answer.
    EXPECT_EQ(rootBodyPtr, world->getDefaultBody());

    auto thighBody = std::make_unique<QXData::MetaBodyData>();
    QXData::MetaBodyData* thighBodyPtr = thighBody.get();
    alpha->addMetaBody("thigh", std::move(thighBody));
    auto hip = std::make_unique<nodetest::TestStoredJoint>("hip");
    hip->setMetaBody1(thighBodyPtr);
    alpha->getRoot()->addChildJoint(hip.get());
    // A body on a joint below the root now comes before the root's body, although that one is
    // still set.
    EXPECT_EQ(thighBodyPtr, world->getDefaultBody());
    // The test owns the hip and frees it on leaving, while alpha lives on in the scene. Without
    // this step the root would keep a pointer to a freed joint.
    alpha->getRoot()->removeChildJoint(hip.get());
}

TEST_F(WorldCharactersTest, CountsAddUpEveryCharactersBodiesAndCollisionModels)
{
    // A local object to which the World is given a plain pointer; that is why the test sets the
    // pointer back to null at its end.
    worldtest::RecordingPhysics physics(journal);
    world->setPhysics(&physics);
    CharacterData* a = addCharacter("a");
    CharacterData* b = addCharacter("b");
    for (const char* name : {"x", "y"})
        a->addMetaBody(name, std::make_unique<QXData::MetaBodyData>());
    auto body = std::make_unique<QXData::MetaBodyData>();
    for (const char* name : {"m1", "m2"}) {
        auto model = std::make_unique<QXData::CollisionModelData>();
        model->setName(name);
        body->addCollisionModel(std::move(model));
    }
    b->addMetaBody("z", std::move(body));

    // Two bodies of a and one of b make 3. Both collision models sit on b's single body and are
    // counted one by one, which gives 2.
    EXPECT_EQ(3, world->countInertialBodies());
    EXPECT_EQ(2, world->countCollisionSurfaces());
    EXPECT_EQ(100, world->getMaxNumBodies());
    EXPECT_EQ(199, world->getMaxNumCollisionSurfaces());
    world->setPhysics(nullptr);
}

} // namespace
