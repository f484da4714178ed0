/*
 * Drives a rig event from outside and checks the state it keeps: which rig types and tweaks it
 * offers, which it has chosen, the rig template below it and the target's rig nodes it has
 * collected. The choices depend on one another, so most tests set the target first, then the
 * source, the rig type and the tweak: the two characters decide the types on offer, and the type
 * decides the tweaks. Small recording classes stand in for the simulation engine and the renderer,
 * so that the order of calls can be compared as lists of words. Tests that install such a recorder
 * in shared state take it out again before it goes out of scope.
 */
#include "events/rig/tests/RigEventTestSupport.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/StandardTypes.h"
#include "events/SimulationSuspender.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/model/rigs/TargetRigNode.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"

#include <algorithm>
#include <functional>
#include <sstream>

using QXData::CharacterData;
using QXData::RigEventData;
using QXData::RigNode;
using rigtest::childNames;
using rigtest::Names;

namespace {

// The scope's requests of the engine, in order.
class RecordingEngine : public SimulationSuspender::Engine {
public:
    // Both directions become words in one list, so a comparison of the list checks the order of
    // suspending and resuming against stops and strobes too.
    void setSuspended(bool suspended) override { calls.push_back(suspended ? "suspend" : "resume"); }
    void stop() override { calls.push_back("stop"); }
    void requestStrobe() override { calls.push_back("strobe"); }
    Names calls;
};

// A renderer that notes when its lock is asked for.
class LockRecordingRenderer : public nodetest::RecordingRenderer {
public:
    // The request goes into the same list as the drawing calls before the base class hands out the
    // lock, so clearing that list also forgets earlier lock requests.
    CriticalSection& getCriticalSection() override
    {
        note("getCriticalSection");
        return RecordingRenderer::getCriticalSection();
    }
};

// A rig node that records, when the event shows or hides it, whether the
// simulation was suspended and the renderer's lock asked for.
class WatchingRigNode : public QXData::TargetRigNode {
public:
    // The node keeps only a reference and reads the renderer's calls at each visibility change, so
    // the renderer must be alive whenever one can happen.
    WatchingRigNode(LockRecordingRenderer& renderer) : renderer(renderer) {}
    void setVisibility(bool visible) override
    {
        TargetRigNode::setVisibility(visible);
        // Tells that the lock was asked for since the calls were last cleared, not that it is
        // still held. More than one request counts as well.
        const bool locked = std::count(renderer.calls.begin(), renderer.calls.end(), "getCriticalSection") > 0;
        // The suspension depth comes first, so "1 locked" stands for one open suspension and a
        // lock already requested.
        seen.push_back(std::to_string(SimulationSuspender::getDepth()) + (locked ? " locked" : " unlocked"));
    }
    LockRecordingRenderer& renderer;
    Names seen;
};

// Keeps the order of the list, so comparing the names also checks the order in which the nodes
// were collected.
Names nodeNames(const std::vector<RigNode*>& nodes)
{
    Names names;
    for (RigNode* node : nodes)
        names.push_back(node->getName());
    return names;
}

// Reads through the count and the per-index accessor, so a name's place in the result is its tweak
// index: "Loose" in second place is the one setTweakNameIndex(1) chooses.
Names tweaks(const RigEventData& event)
{
    Names names;
    for (int i = 0; i < event.getNumAvailableTweaks(); ++i)
        names.push_back(event.getAvailableTweakDescription(i));
    return names;
}

Names rigTypes(const RigEventData& event)
{
    Names names;
    for (int i = 0; i < event.getNumAvailableTypes(); ++i)
        names.push_back(event.getAvailableRigTypeName(i));
    return names;
}

class RigEventDataTest : public rigtest::RigWorld {
protected:
    // Hero follows Villain through the rig type "Arm".
    void heroFollowsVillain(RigEventData& event)
    {
        event.setCharacter(hero);
        event.setCharacterByName("Hero");
        // The source is set before the rig type because the types on offer are those both
        // characters carry: Hero alone offers two, Hero with Villain only "Arm".
        event.setSourceName("Villain");
        event.setRigTypeName("Arm");
        // The tweak comes last, since its list belongs to the rig type chosen just before. This
        // leaves the standard tweak at index 0, so a test that wants another one must choose it
        // itself.
        event.setTweakName("Standard Motion Transfer", hero);
    }
};

TEST_F(RigEventDataTest, ANewEventAnswersItsDefaults)
{
    // The first two numbers are the start and end frame; the copy test reads them back.
    RigEventData event("Rig01", 3, 40, 4);
    // Slot 0 holds the target's name and slot 1 the source's. An unset source is an empty string
    // here, while getSourceName() answers the placeholder text.
    EXPECT_EQ(Names({"", ""}), event.getObjectNames());
    EXPECT_EQ(Names{"Unspecified Target"}, const_cast<CharacterSelection&>(event.getTargetSelection()).getDependentNames());
    EXPECT_EQ(Names{"Unspecified Source"}, const_cast<CharacterSelection&>(event.getSourceSelection()).getDependentNames());
    EXPECT_EQ("Target Character", const_cast<CharacterSelection&>(event.getTargetSelection()).getName());
    EXPECT_EQ("Source Character", const_cast<CharacterSelection&>(event.getSourceSelection()).getName());
    EXPECT_EQ(1, event.getTargetSelection().getNumRequiredObjects());
    EXPECT_EQ(&event, event.getSourceSelection().getListener());
    EXPECT_EQ("Unspecified Source", event.getSourceName());
    EXPECT_EQ("Standard Character Rig", event.getRigTypeName());
    EXPECT_EQ("Standard Motion Transfer", event.getTweakName());
    EXPECT_FALSE(event.areRigNodeStrengthsEditable());
    // A new event starts dirty; choosing a tweak is what clears the mark, as later tests check.
    EXPECT_TRUE(event.isDirty());
    EXPECT_EQ(QXData::TriggeredEventInterface::RIG, event.getEventType());
    EXPECT_TRUE(event.isLocked());
    EXPECT_TRUE(event.isVisible());
    EXPECT_TRUE(event.isInitTargetPoseEnabled());
    EXPECT_FALSE(event.isUseSubTicksEnabled());
    EXPECT_TRUE(event.isGravityEnabled());
    EXPECT_TRUE(event.isFrictionEnabled());
    EXPECT_FLOAT_EQ(0.5f, event.getRootBias());
    EXPECT_EQ(8, event.getPhysicsTicks());
    EXPECT_EQ(20, event.getInitialPhysicsTicks());
    // The constructor that takes only a name starts from 30 ticks, the one with frames from 20.
    EXPECT_EQ(30, RigEventData("Loaded").getInitialPhysicsTicks());
    EXPECT_EQ("Character", event.getUserRetargetRefFrame());
    EXPECT_EQ(Geometry::Cuboid, event.getGeometry().getKind());
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(0.05f, event.getGeometry().getParam(i));
    // The template hangs below the event, not owned by it.
    EXPECT_EQ(&event, event.getRigRoot().getParent());
    EXPECT_FALSE(event.ownsChild(&event.getRigRoot()));
    EXPECT_EQ(&event.getSourceSelection(), event.getChildIteratorByName("Source").getPropertySource());
    EXPECT_TRUE(event.getChildIteratorByName("Target").isNull());
    EXPECT_EQ(&event, event.getChildIterator(XMLNames::getToken("Rig")).getPropertySource());
    // Moves the priority away from 4 first, so the next check can only pass if the default is
    // really put back.
    event.setPriority(0);
    event.setDefaultPriority();
    EXPECT_EQ(4, event.getPriority());
}

TEST_F(RigEventDataTest, TheRigTypesAreTheRigFilesBothCharactersCarry)
{
    RigEventData event("Rig01", 0, 10, 4);
    event.setCharacterByName("Hero");
    // No source: the target's rig types.
    EXPECT_EQ(Names({"Arm", "Standard Character Rig"}), rigTypes(event));
    // The default name is among the types on offer, so it stays chosen although "Arm" is listed
    // before it.
    EXPECT_EQ("Standard Character Rig", event.getRigTypeName());
    EXPECT_EQ(Names{"Hips"}, childNames(event.getRigRoot()));

    event.setSourceName("Villain");
    // Hero carries "Arm" and "Standard Character Rig", Villain shares only the first, so one type
    // is left.
    EXPECT_EQ(Names{"Arm"}, rigTypes(event));
    EXPECT_EQ(Names({"Hero", "Villain"}), event.getObjectNames());
    EXPECT_EQ("Villain", event.getSourceName());

    // Nothing in common: "n/a" alone, chosen without reading a file.
    event.getRigRoot().reset();
    event.setSourceName("Extra");
    EXPECT_EQ(Names{"n/a"}, rigTypes(event));
    EXPECT_EQ(0, event.getTypeNameIndex());
    EXPECT_EQ("n/a", event.getRigTypeName());
    EXPECT_TRUE(event.getRigRoot().getChildren().empty());
    EXPECT_EQ(Names{"n/a"}, tweaks(event));
    EXPECT_EQ("n/a", event.getTweakName());
    EXPECT_FALSE(event.isDirty());
}

TEST_F(RigEventDataTest, ARigTypeNamedInAnotherLetterCaseLoadsItsFile)
{
    RigEventData event("Rig01", 0, 10, 4);
    event.setCharacterByName("Hero");
    event.setSourceName("Villain");
    // The match ignores letter case, but the event keeps the spelling of the list, so "aRM" is
    // stored as "Arm".
    event.setRigTypeName("aRM");
    EXPECT_EQ("Arm", event.getRigTypeName());
    ASSERT_EQ(Names{"Shoulder"}, childNames(event.getRigRoot()));
    // The template is a tree with Elbow below Shoulder, whereas the collected target nodes checked
    // next form one flat list with the parent first.
    EXPECT_EQ(Names{"Elbow"}, childNames(*event.getRigRoot().getChildren().front()));
    // Loading collects the target's rig nodes of the type.
    EXPECT_EQ(Names({"Shoulder", "Elbow"}), nodeNames(event.getTargetRigNodes()));

    // A type nobody carries falls back; the template stays as it was.
    event.setRigTypeName("Leg");
    EXPECT_EQ(1, event.getTypeNameIndex()); // the list's count: no entry
    // The fallback is the default name even though the list for these two characters holds only
    // "Arm", which is why the index above points one past its last entry.
    EXPECT_EQ("Standard Character Rig", event.getRigTypeName());
    EXPECT_EQ(Names{"Shoulder"}, childNames(event.getRigRoot()));
}

TEST_F(RigEventDataTest, AnImportOfTheProjectGivesTheRigFileFirst)
{
    // The imported file has the content of the standard rig under another file name. Its root
    // child is Hips, while the "Arm" file of the rig folder would give Shoulder, so the child's
    // name tells which file was read.
    std::filesystem::copy_file(rigtest::fixture("rigs/standard.kpc"), dir / "work" / "other-arm.kpc");
    project = std::make_unique<FileProject>();
    project->loadFromString("<Project><Locations><Location name=\"CharacterRigs\" path=\"" + rigs() +
                            "\"/></Locations><Imports><File type=\"CharacterImport\" name=\"Arm\" path=\"" +
                            (dir / "work" / "other-arm.kpc").string() + "\"/></Imports></Project>");
    RigEventData event("Rig01", 0, 10, 4);
    event.setCharacterByName("Villain");
    event.setRigTypeName("Arm");
    EXPECT_EQ(Names{"Hips"}, childNames(event.getRigRoot()));
}

TEST_F(RigEventDataTest, TheTweaksAreTheTargetsGroupsOfTheType)
{
    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    struct Case {
        std::string asked;
        CharacterData* character;
        Names listed;
        std::string chosen;
    };
    // The character passed in decides the list, not the event's target, which stays Hero
    // throughout. The match ignores letter case ("LOOSE" finds "Loose"), an unknown name falls
    // back to the standard tweak, and a character without groups or a null one offers the standard
    // tweak alone.
    const Case cases[] = {
        {"LOOSE", hero, {"Standard Motion Transfer", "Loose", "Stiff"}, "Loose"},
        {"Stiff", hero, {"Standard Motion Transfer", "Loose", "Stiff"}, "Stiff"},
        {"Wobbly", hero, {"Standard Motion Transfer", "Loose", "Stiff"}, "Standard Motion Transfer"},
        {"Loose", villain, {"Standard Motion Transfer"}, "Standard Motion Transfer"},
        {"Loose", nullptr, {"Standard Motion Transfer"}, "Standard Motion Transfer"},
    };
    for (const Case& c : cases) {
        // Marked again for each case, so a clean event afterwards proves that this very call
        // cleared the mark.
        event.setDirty(true);
        event.setTweakName(c.asked, c.character);
        EXPECT_EQ(c.listed, tweaks(event)) << c.asked;
        EXPECT_EQ(c.chosen, event.getTweakName()) << c.asked;
        // Strengths can be edited only while a named group is the tweak; on the standard one the
        // answer is false.
        EXPECT_EQ(c.chosen != "Standard Motion Transfer", event.areRigNodeStrengthsEditable()) << c.asked;
        EXPECT_FALSE(event.isDirty()) << c.asked;
    }
}

// A rig group of the target renamed as the property editor renames it, and
// back as Undo does: the event lists it under its new name and, when it was
// the tweak, keeps it as the tweak with the same rig nodes.
TEST_F(RigEventDataTest, ARenamedRigGroupStaysTheTweakUnderItsNewName)
{
    struct Case {
        std::string group;
        std::string renamed;
        Names listed;
        std::string chosen;
    };
    // The first case renames the chosen tweak, so the choice must follow it. The second renames a
    // group that is not chosen, so only the list changes and "Loose" stays the tweak.
    const Case cases[] = {
        {"Loose", "Slack", {"Standard Motion Transfer", "Slack", "Stiff"}, "Slack"},
        {"Stiff", "Rigid", {"Standard Motion Transfer", "Loose", "Rigid"}, "Loose"},
    };
    auto owned = std::make_unique<RigEventData>("Rig01", 0, 10, 4);
    // The reference stays valid after the event goes to the scene, because moving the unique_ptr
    // passes on ownership without moving the object.
    RigEventData& event = *owned;
    heroFollowsVillain(event);
    world->getScene().addEvent(std::move(owned));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        event.setTweakName("Loose", hero);
        event.startSimulation();
        // A copy of the list, taken before the rename. Comparing pointers afterwards shows that
        // the same nodes are kept, not just nodes of equal names.
        const std::vector<RigNode*> nodes = event.getTargetRigNodes();
        QXData::Characterization& group = characterization(*hero, "Arm", c.group);
        group.changeName(c.renamed);
        EXPECT_EQ(c.listed, tweaks(event));
        EXPECT_EQ(c.chosen, event.getTweakName());
        EXPECT_EQ(nodes, event.getTargetRigNodes());
        // Renaming back is a check of its own and also restores the fixture's group names for the
        // next case.
        group.changeName(c.group);
        EXPECT_EQ(Names({"Standard Motion Transfer", "Loose", "Stiff"}), tweaks(event)) << "renamed back";
        EXPECT_EQ("Loose", event.getTweakName()) << "renamed back";
    }
    // The rig type's own characterization is named by its rig file.
    QXData::Characterization& rigType = characterization(*hero, "Arm", "Standard Motion Transfer");
    EXPECT_THROW(rigType.changeName("Leg"), QXException);
    EXPECT_EQ("Arm", rigType.getName());
    // The scene owned the event, so the reference must not be used after this call.
    world->getScene().removeEvent(&event);
}

TEST_F(RigEventDataTest, TheTypeIndexReloadsOnlyForAnotherIndex)
{
    RigEventData event("Rig01", 0, 10, 4);
    event.setCharacter(hero);
    event.setCharacterByName("Hero");
    ASSERT_EQ(Names({"Arm", "Standard Character Rig"}), rigTypes(event));
    // Index 0 is "Arm", while the default type stands at index 1, so this is a real change and
    // loads the file with Shoulder.
    event.setTypeNameIndex(0);
    event.setTweakName("Loose", hero);
    ASSERT_EQ(1, event.getTweakNameIndex());
    EXPECT_EQ(Names{"Shoulder"}, childNames(event.getRigRoot()));

    event.getRigRoot().reset(); // no reload would bring it back
    event.setTypeNameIndex(0);
    EXPECT_TRUE(event.getRigRoot().getChildren().empty());
    // Setting the same index again leaves the tweak alone as well: "Loose" is still chosen.
    EXPECT_EQ(1, event.getTweakNameIndex());

    // Another index loads its file, puts the tweak back to index 0 and collects the nodes of the
    // new type. Hero has no groups for that type, so only the standard tweak is listed.
    event.setTypeNameIndex(1);
    EXPECT_EQ("Standard Character Rig", event.getRigTypeName());
    EXPECT_EQ(0, event.getTweakNameIndex());
    EXPECT_EQ(Names{"Hips"}, childNames(event.getRigRoot()));
    EXPECT_EQ(Names{"Standard Motion Transfer"}, tweaks(event));
    EXPECT_EQ(Names{"Hips"}, nodeNames(event.getTargetRigNodes()));
}

TEST_F(RigEventDataTest, TheTweakIndexCollectsUnderTheSuspensionAndTheRendererLock)
{
    LockRecordingRenderer renderer;
    world->getRenderer().renderer = &renderer;
    RecordingEngine engine;
    // The engine is set for the whole process and points at a local object, so it must be set back
    // to null before the test returns; the same goes for the renderer in the world's handle.
    SimulationSuspender::setEngine(&engine);
    auto watching = std::make_unique<WatchingRigNode>(renderer);
    watching->setName("Wrist");
    // The characterization takes over the node below, so this plain pointer is kept to read what
    // the node has seen.
    WatchingRigNode* wrist = watching.get();
    characterization(*hero, "Arm", "Loose").addChild(std::move(watching));

    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    // The set-up has already chosen a type and a tweak. Without clearing all three lists, its lock
    // requests could make the later record read "locked" for the wrong reason.
    wrist->seen.clear();
    renderer.calls.clear();
    engine.calls.clear();
    event.setTweakNameIndex(1);

    EXPECT_EQ("Loose", event.getTweakName());
    EXPECT_EQ(Names({"Shoulder", "Wrist"}), nodeNames(event.getTargetRigNodes()));
    // One entry means the node's visibility was set exactly once, at a depth of one and after the
    // lock was requested.
    EXPECT_EQ(Names{"1 locked"}, wrist->seen);
    // One suspension spans the whole collection: the stop falls inside it, and the strobe is
    // requested only after the engine has resumed.
    EXPECT_EQ(Names({"suspend", "stop", "resume", "strobe"}), engine.calls);
    EXPECT_EQ(0, SimulationSuspender::getDepth());
    SimulationSuspender::setEngine(nullptr);
    world->getRenderer().renderer = nullptr;
}

TEST_F(RigEventDataTest, TargetRigNodesFollowTheEventsVisibilityAndReportToIt)
{
    nodetest::RecordingRenderer renderer;
    world->getRenderer().renderer = &renderer;
    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    event.setTweakNameIndex(1);
    ASSERT_EQ(Names{"Shoulder"}, nodeNames(event.getTargetRigNodes()));
    RigNode* shoulder = event.getTargetRigNodes().front();
    // The event lists the node without taking it over: its parent is still the target's
    // characterization, and only its update client is the event. That link is how a change of the
    // node reaches the event further down.
    EXPECT_EQ(&characterization(*hero, "Arm", "Loose"), shoulder->getParent());
    EXPECT_EQ(&event, shoulder->getUpdateClient());
    EXPECT_TRUE(shoulder->getVisibility());

    renderer.calls.clear();
    event.setIsVisible(false);
    EXPECT_FALSE(shoulder->getVisibility());
    // Hiding the event passes to the collected nodes, yet asks for a single redraw.
    EXPECT_EQ(Names{"requestRedraw"}, renderer.calls);
    // Collected again, the nodes take the event's visibility.
    event.setTweakNameIndex(0);
    EXPECT_FALSE(event.getTargetRigNodes().front()->getVisibility());

    // A changed node marks the event; choosing a tweak clears the mark.
    event.setTweakName("Loose", hero);
    EXPECT_FALSE(event.isDirty());
    shoulder->setHoldMode(RigNode::FullHold);
    EXPECT_TRUE(event.isDirty());
    // Strengths are the tweak's to edit, not the standard characterization's.
    EXPECT_TRUE(event.isRigEditable());
    world->getRenderer().renderer = nullptr;
}

TEST_F(RigEventDataTest, SelectionsChooseTheTargetAndTheSource)
{
    RigEventData event("Rig01", 0, 10, 4);
    event.setCharacter(hero);
    event.setRigTypeName("Arm");
    SelectionFilter in;
    SelectionFilter out;
    int drawMode = 0;
    int secondary = 0;
    event.getSelectionSettings(in, out, drawMode, secondary);
    // Characters, at most two: a click inside one picks the character.
    constexpr std::uint32_t kCharacters =
        SelectionFilter::kEditedCharacterCategory | SelectionFilter::kKeepParts | SelectionFilter::kClimbToOwner;
    EXPECT_EQ(SelectionFilter(kCharacters, 2, nullptr), in);
    EXPECT_EQ(in, out);
    EXPECT_EQ(6, drawMode);
    EXPECT_EQ(6, secondary);

    eventtest::TestSelection selection;
    event.setDependentSelection(&selection); // nothing selected: nothing changes
    EXPECT_EQ(Names({"Hero", ""}), event.getObjectNames());
    // The order of the selection matters: the first character becomes the target, the second the
    // source.
    selection.nodes = {hero, villain};
    event.setDependentSelection(&selection);
    EXPECT_EQ(Names({"Hero", "Villain"}), event.getObjectNames());
    EXPECT_EQ("Villain", event.getSourceName());
    EXPECT_EQ(Names({"Shoulder", "Elbow"}), nodeNames(event.getTargetRigNodes()));
    // A single selected character is taken as the target, and the former source is dropped rather
    // than kept.
    selection.nodes = {villain};
    event.setDependentSelection(&selection);
    EXPECT_EQ(Names({"Villain", ""}), event.getObjectNames());
    EXPECT_EQ("Unspecified Source", event.getSourceName());
    EXPECT_TRUE(event.getTargetRigNodes().empty()); // Villain's "Arm" has no rig nodes

    // A selection variable edited in the viewports tells the event.
    selection.nodes = {hero};
    // This edits the selection object itself instead of calling the event, so the new target can
    // only arrive through the listener the event registered there.
    const_cast<CharacterSelection&>(event.getTargetSelection()).setDependentSelection(&selection);
    EXPECT_EQ("Hero", event.getObjectNames()[0]);
    EXPECT_EQ(Names({"Shoulder", "Elbow"}), nodeNames(event.getTargetRigNodes()));
}

TEST_F(RigEventDataTest, TheTargetsBodyNamesComeFromTheWorld)
{
    RigEventData event("Rig01", 0, 10, 4);
    // The old entry shows that the list is emptied even when there is no target to fill it from.
    Names names{"stale"};
    event.getTargetBodyNames(names);
    EXPECT_TRUE(names.empty()); // no target chosen
    event.setCharacterByName("Hero");
    event.getTargetBodyNames(names);
    EXPECT_EQ(Names({"LowerArm", "Pelvis", "UpperArm"}), names);
    event.getObjectNames()[0] = "Nobody";
    // The name is changed in the event's list and in the selection, so both agree on a character
    // the world does not have and the lookup throws.
    const_cast<CharacterSelection&>(event.getTargetSelection()).setTargetName("Nobody");
    EXPECT_THROW(event.getTargetBodyNames(names), NotFoundException);
}

TEST_F(RigEventDataTest, ATweakIsWrittenBackIntoTheTargetsFile)
{
    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    // This is Hero's file in the test's own work folder, so writing the tweak leaves the fixtures
    // as they are.
    const std::string path = (dir / "work" / "hero.kpc").string();
    const std::string original = TempDir::readFile(path);
    // The standard characterization is never written.
    event.saveTweakToStockCharacter(0);
    EXPECT_EQ(original, TempDir::readFile(path));

    event.setTweakName("Loose", hero);
    // The cast to a reference throws if the child is not a rig node, which ends the test there
    // instead of going on with a null pointer.
    auto& shoulder = dynamic_cast<RigNode&>(*characterization(*hero, "Arm", "Loose").getChild("Shoulder"));
    shoulder.setHoldMode(RigNode::TranslationHold);
    shoulder.setPositionStrength(QX::Vector3(0.5f, 0.25f, 2.0f));
    event.saveTweakToStockCharacter(0);
    // The whole text is compared, so the edit must appear and the rest of the file must match the
    // expected result as well.
    EXPECT_EQ(TempDir::readFile(rigtest::fixture("hero-saved.kpc")), TempDir::readFile(path));
    EXPECT_EQ(0, event.getSaveTweakToStockCharacterDummy());
}

TEST_F(RigEventDataTest, ACopyKeepsTheSourcesNameAndChoosesItsRigAgain)
{
    auto original = std::make_unique<RigEventData>("Rig01", 2, 30, 4);
    heroFollowsVillain(*original);
    original->setTweakName("Loose", hero);
    original->setIsUseSubticksEnabled(true);
    original->setPhysicsTicks(3);
    original->setInitialPhysicsTicks(12);
    original->setGravityEnabled(false);
    original->setUserRetargetRefFrameIndex(0);
    // Taken before the move, because the unique_ptr is empty once the scene owns the event.
    RigEventData* listed = original.get();
    world->getScene().addEvent(std::move(original));

    RigEventData copy(*listed);
    EXPECT_EQ("Rig01", copy.getName()); // the scene already lists that name
    EXPECT_EQ(listed->getObjectNames(), copy.getObjectNames());
    EXPECT_EQ("Arm", copy.getRigTypeName());
    EXPECT_EQ("Loose", copy.getTweakName());
    // The copy has a template of its own, loaded for the chosen type, and its selections report to
    // the copy. If they still named the original as listener, an edit of the copy's target would
    // reach the wrong event.
    EXPECT_EQ(Names{"Shoulder"}, childNames(copy.getRigRoot()));
    EXPECT_EQ(&copy, copy.getRigRoot().getParent());
    EXPECT_NE(&listed->getRigRoot(), &copy.getRigRoot());
    EXPECT_EQ(&copy, copy.getTargetSelection().getListener());
    EXPECT_EQ(&copy, copy.getSourceSelection().getListener());
    EXPECT_TRUE(copy.isUseSubTicksEnabled());
    EXPECT_FALSE(copy.isGravityEnabled());
    EXPECT_EQ(3, copy.getPhysicsTicks());
    EXPECT_EQ(12, copy.getInitialPhysicsTicks());
    // Index 0 stands for "World"; a new event starts on "Character", so the value must have been
    // copied.
    EXPECT_EQ("World", copy.getUserRetargetRefFrame());
    EXPECT_EQ(2, copy.getStartFrameNumber());
    EXPECT_EQ(30, copy.getEndFrameNumber());
    std::unique_ptr<ObjectNode> cloned = listed->clone();
    EXPECT_EQ("Rig01", cloned->getName());
}

TEST_F(RigEventDataTest, TheDynamicTransferDrivesATemporaryEvent)
{
    RigEventData event("Transfer");
    event.setUserRetargetRefFrameIndex(0);
    event.setIsUseSubticksEnabled(true);
    event.setIsInitTargetPoseEnabled(true);
    event.setInitialPhysicsTicks(5);
    event.setPhysicsTicks(2);
    event.setName("Transfer");
    event.setRigTypeName("Arm");
    // No target is set on this event, so the groups come from the character passed here.
    event.setTweakName("Stiff", hero);
    EXPECT_EQ("Arm", event.getRigTypeName());
    EXPECT_EQ("Stiff", event.getTweakName());
    EXPECT_EQ(Names{"Shoulder"}, childNames(event.getRigRoot()));
    EXPECT_EQ("World", event.getUserRetargetRefFrame());
    EXPECT_EQ(5, event.getInitialPhysicsTicks());
    EXPECT_EQ(2, event.getPhysicsTicks());
    // Neither building nor configuring the event enters it in the scene, so it can serve for one
    // transfer without showing up among the scene's events.
    EXPECT_TRUE(world->getScene().getEvents().empty());
}

TEST_F(RigEventDataTest, ScriptsReachTheTwelveNames)
{
    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    std::string text;
    event.getSymbol("source").getString(text);
    EXPECT_EQ("Villain", text);
    event.getSymbol("retargetRefFrame").getString(text);
    EXPECT_EQ("Character", text);
    // The twelve names of the test's title and "enabled" on top; none may answer the null value.
    for (const char* name : {"source", "initTargetPose", "useAdditionalPhysicsTicks", "initialPoseTicks",
                             "retargettingTicks", "visibility", "gravity", "friction", "retargetRefFrame",
                             "rigTypeName", "rigTweakName", "saveCharacterization", "enabled"})
        EXPECT_FALSE(isNullValue(event.getSymbol(name))) << name;
}

TEST_F(RigEventDataTest, RefreshChoosesTheTypeAndTweakAgain)
{
    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    event.setTweakName("Loose", hero);
    event.refresh(); // both still offered: nothing changes
    EXPECT_EQ("Arm", event.getRigTypeName());
    EXPECT_EQ("Loose", event.getTweakName());

    // The tweak is gone: the standard one is taken and its nodes collected.
    QXData::Characterization& arm = characterization(*hero, "Arm", "Standard Motion Transfer");
    // Removes the chosen group behind the event's back. The event still names it until refresh()
    // compares its choice with what the target now offers.
    arm.removeChild(arm.getChild("Loose"));
    event.refresh();
    EXPECT_EQ(0, event.getTweakNameIndex());
    EXPECT_EQ(Names({"Standard Motion Transfer", "Stiff"}), tweaks(event));
    EXPECT_EQ(Names({"Shoulder", "Elbow"}), nodeNames(event.getTargetRigNodes()));

    // The type is gone: the first one offered is taken.
    villain->removeChild(villain->getChild("Arm"));
    event.refresh();
    EXPECT_EQ(Names{"n/a"}, rigTypes(event));
    EXPECT_EQ("n/a", event.getRigTypeName());
}

TEST_F(RigEventDataTest, TheEventIsDrawnAsItsRigGeometryAfterChoosingItsRig)
{
    nodetest::RecordingRenderer renderer;
    world->getRenderer().renderer = &renderer;
    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    event.setTweakName("Loose", hero);
    QXData::Characterization& arm = characterization(*hero, "Arm", "Standard Motion Transfer");
    arm.removeChild(arm.getChild("Loose"));
    // Cleared so that the single call expected below is the one made by createRenderObject.
    renderer.calls.clear();
    event.createRenderObject(&world->getRenderer());
    EXPECT_EQ("Standard Motion Transfer", event.getTweakName()); // chosen again first
    ASSERT_EQ(1u, renderer.calls.size());
    std::ostringstream geometry;
    // The geometry's address is printed to text because the recorder keeps its calls as strings.
    // The search is pinned to position 0, so it tests only how the call begins and ignores what
    // follows the geometry.
    geometry << &event.getGeometry();
    EXPECT_EQ(0u, renderer.calls.front().rfind("createRenderObject " + geometry.str(), 0)) << renderer.calls.front();
    world->getRenderer().renderer = nullptr;
}

TEST_F(RigEventDataTest, ADeletedSourceGivesThePlaceholderBack)
{
    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    // The scene removes the deleted object's name first.
    event.getObjectNames().pop_back();
    event.addKindDefaultObject();
    ASSERT_EQ(2u, event.getObjectNames().size());
    EXPECT_EQ("Unspecified Source", event.getSourceName());
    EXPECT_EQ("", event.getObjectNames()[1]);
    EXPECT_EQ(Names({"Arm", "Standard Character Rig"}), rigTypes(event)); // the target's alone
}

TEST_F(RigEventDataTest, StartingARunCollectsTheTargetsRigNodes)
{
    RigEventData event("Rig01", 0, 10, 4);
    heroFollowsVillain(event);
    event.setTweakName("Loose", hero);
    // A null character empties the list, so the node found after startSimulation() was collected
    // by that call and is not left over from choosing the tweak.
    event.collectTargetRigNodes(nullptr);
    EXPECT_TRUE(event.getTargetRigNodes().empty());
    event.startSimulation();
    EXPECT_EQ(Names{"Shoulder"}, nodeNames(event.getTargetRigNodes()));
}

TEST_F(RigEventDataTest, SettersMarkTheSceneModifiedAsTheirKindSays)
{
    RigEventData event("Rig01", 0, 10, 4);
    struct Case {
        const char* setter;
        std::function<void()> change;
        bool marks;
    };
    // The frame of reference marks the scene when set by index but not when set by name, and
    // visibility does not mark it either.
    const Case cases[] = {
        {"setIsInitTargetPoseEnabled", [&] { event.setIsInitTargetPoseEnabled(false); }, true},
        {"setIsUseSubticksEnabled", [&] { event.setIsUseSubticksEnabled(true); }, true},
        {"setGravityEnabled", [&] { event.setGravityEnabled(false); }, true},
        {"setFrictionEnabled", [&] { event.setFrictionEnabled(false); }, true},
        {"setInitialPhysicsTicks", [&] { event.setInitialPhysicsTicks(-4); }, true},
        {"setPhysicsTicks", [&] { event.setPhysicsTicks(0); }, true},
        {"setUserRetargetRefFrameIndex", [&] { event.setUserRetargetRefFrameIndex(2); }, true},
        {"setUserRetargetRefFrame", [&] { event.setUserRetargetRefFrame("World"); }, false},
        {"setIsVisible", [&] { event.setIsVisible(false); }, false},
    };
    for (const Case& c : cases) {
        // Reset before each setter, so a mark left by an earlier case cannot pass for this one's.
        world->getScene().setDirty(false);
        c.change();
        EXPECT_EQ(c.marks, world->getScene().isDirty()) << c.setter;
    }
    // No range check: the numbers are kept as given.
    EXPECT_EQ(-4, event.getInitialPhysicsTicks());
    EXPECT_EQ(0, event.getPhysicsTicks());
}

} // namespace
