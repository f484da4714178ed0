/*
 * Exercises SceneData as the owner of a scene's characters, poses, events, file settings and
 * channels. Tests on the fixture share one fresh scene, fill it through small helpers and then
 * compare what its queries return; several build further local scenes so that table rows cannot
 * influence one another. An event passes through createEvent, which names and registers it, then
 * addEvent, which lists it, and possibly removeEvent, which hands it back. Many checks turn on the
 * difference between a registered name and a listed event. The closing tests cover the document
 * factory and the refusal of malformed scene text, judged by the exact wording of the error.
 */
#include "scene/model/document/SceneData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Parser.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolResolver.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/characters/RuntimeEffector.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/model/document/tests/TestFileIO.h"
#include "scene/model/document/tests/TestTriggeredEvent.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/Channel.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

using QXData::CharacterData;
using QXData::SceneData;
using QXData::TriggeredEventInterface;
using scenetest::TestTriggeredEvent;
using Kind = TriggeredEventInterface::Kind;

namespace {

using scenetest::TestFileIO;
using scenetest::registerFormatsOnce;

// The scene is a member, so it is built before SetUp runs and destroyed after TearDown. By the
// time it dies, the event creator has already been reset to null.
class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before every test of the fixture, so these two registrations are called many
        // times in one process and have to tolerate the repetition.
        characterfile::registerOnce();
        registerFormatsOnce();
        // The creator is set outside any particular scene, which is why the local SceneData
        // objects in later tests get test events too. It has to be in place before the first
        // createEvent.
        QXData::setTriggeredEventCreator(&scenetest::createTestEvent);
    }
    // Resets the shared creator, so that tests outside this fixture do not inherit it.
    void TearDown() override { QXData::setTriggeredEventCreator(nullptr); }

    // Creates and lists an event in one step and returns a plain pointer to it. The scene owns the
    // event, so the pointer is good until the event is removed and destroyed or the events are
    // cleared. A kind for which createEvent gives null would be passed on to addEvent as null, so
    // the test of such kinds calls createEvent itself.
    TestTriggeredEvent* add(int kind, int start, int end, int priority = 0, CharacterData* character = nullptr)
    {
        std::unique_ptr<TriggeredEventInterface> event = scene.createEvent(kind, start, end, priority, character);
        // The cast is unchecked: it relies on the creator installed in SetUp making nothing but
        // TestTriggeredEvent objects. The pointer is taken before the move below empties the
        // owner.
        auto* added = static_cast<TestTriggeredEvent*>(event.get());
        scene.addEvent(std::move(event));
        return added;
    }

    // Gives the character the same name as its key in the scene, which later renames depend on.
    // Ownership goes to the scene; the returned pointer is only a view of the character.
    CharacterData* addCharacter(const std::string& name)
    {
        auto character = std::make_unique<CharacterData>();
        character->setName(name);
        CharacterData* added = character.get();
        scene.insertCharacter(name, std::move(character));
        return added;
    }

    // Lists names in the scene's own event order, so it serves to check sorting as well as
    // content.
    std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : scene.getEvents())
            names.push_back(event->getEventName());
        return names;
    }

    SceneData scene;
};

using testsupport::messageOf;

TEST_F(SceneDataTest, ANewSceneHasItsDefaultsAndIsCurrent)
{
    // No call made this scene current: constructing it was enough.
    EXPECT_EQ(SceneData::getCurrentScene(), &scene);
    EXPECT_TRUE(scene.isDirty());
    EXPECT_EQ(scene.getReleaseVersion(), SceneData::kCurrentReleaseVersion);
    EXPECT_EQ(scene.getCharacterVersion(), SceneData::kCurrentCharacterVersion);
    EXPECT_EQ(scene.getCpuType(), "Unknown");
    EXPECT_EQ(scene.getEventsNode().getName(), "Events");
    EXPECT_EQ(scene.getElementName(), "Scene");
    EXPECT_TRUE(scene.getEditContext().isInactive());
    EXPECT_EQ(scene.getLastEventFrame(), 0);
    // Both variables start with the opposite of the expected result, so the checks fail if getNote
    // leaves either of them unwritten.
    bool show = true;
    std::string text = "x";
    scene.getNote(show, text);
    EXPECT_FALSE(show);
    EXPECT_EQ(text, "");
}

TEST_F(SceneDataTest, TheCurrentScenePointerGoesWithTheScene)
{
    {
        SceneData other;
        // The newest scene takes over as current although the fixture's scene is still alive.
        EXPECT_EQ(SceneData::getCurrentScene(), &other);
        other.markClean();
        QXData::markSceneModified();
        EXPECT_TRUE(other.isDirty());
    }
    // The pointer becomes null when the current scene dies; it does not fall back to the fixture's
    // older scene.
    EXPECT_EQ(SceneData::getCurrentScene(), nullptr);
    // With no current scene there is nothing to mark, and the call has to get through that without
    // failing.
    QXData::markSceneModified();
}

// Notes the calibrations it is switched to.
class RecordingRuntimeEffector : public RuntimeEffector {
public:
    void setCalibration(const std::string& calibrationName) override { calibrations.push_back(calibrationName); }
    std::vector<std::string> calibrations;
};

TEST_F(SceneDataTest, TheDefaultCalibrationReachesTheNamedCharactersEffectorsOnly)
{
    RecordingRuntimeEffector walkerGrip;
    RecordingRuntimeEffector otherGrip;
    // Both characters get an effector and a calibration of the same names, so only the character's
    // name can tell the two recorders apart.
    for (auto [name, runtime] : {std::pair{"walker", &walkerGrip}, std::pair{"other", &otherGrip}}) {
        CharacterData* character = addCharacter(name);
        character->addEffector("Grip", std::make_unique<worldtest::RunningEffector>(runtime));
        character->addCalibration(QXData::EffectorBaseData::kDefaultCalibrationName, nullptr);
    }

    scene.applyDefaultCalibration("walker");
    // A name no character has is passed over quietly: nothing is thrown and neither recorder gains
    // an entry.
    scene.applyDefaultCalibration("nobody");
    EXPECT_EQ(walkerGrip.calibrations, std::vector<std::string>{QXData::EffectorBaseData::kDefaultCalibrationName});
    EXPECT_TRUE(otherGrip.calibrations.empty());
}

TEST_F(SceneDataTest, BackgroundAlwaysNamesTheEnvironment)
{
    // A character stored under this name does not shadow the environment: both lookups below still
    // return getBackground().
    addCharacter("background");
    CharacterData* walker = addCharacter("walker");
    walker->setDisplayName("Walker One");
    EXPECT_EQ(scene.findCharacter("background"), &scene.getBackground());
    EXPECT_EQ(&scene.getCharacter("background"), &scene.getBackground());
    EXPECT_EQ(scene.findCharacter("walker"), walker);
    EXPECT_EQ(scene.findCharacter("nobody"), nullptr);
    EXPECT_EQ(scene.findCharacterByDisplayName("Walker One"), walker);
    EXPECT_EQ(scene.findCharacterByDisplayName("Environment"), nullptr);
}

TEST_F(SceneDataTest, ContainersNameTheirKindOnDuplicatesAndMisses)
{
    addCharacter("walker");
    scene.addPose("stand", std::make_unique<QXData::PoseData>());
    scene.getFileIOOptions("BVH");
    struct Case {
        std::function<void()> action;
        std::string message;
    };
    // The expected texts come from the exception classes themselves, so the cases check the kind
    // and name that were passed, not the phrasing. The actions capture by reference and run only
    // in the loop below, after the event that takes Force01 has been added.
    const std::vector<Case> cases = {
        {[&] { scene.insertCharacter("walker", std::make_unique<CharacterData>()); },
         DuplicateNameException("character", "walker").what()},
        {[&] { scene.getCharacter("nobody"); }, NotFoundException("character", "nobody").what()},
        {[&] { scene.eraseCharacter("background"); }, NotFoundException("character", "background").what()},
        {[&] { scene.addPose("stand", std::make_unique<QXData::PoseData>()); },
         DuplicateNameException("pose", "stand").what()},
        {[&] { scene.getPose("sit"); }, NotFoundException("pose", "sit").what()},
        {[&] { scene.erasePose("sit"); }, NotFoundException("pose", "sit").what()},
        {[&] { scene.addIOOptions("BVH", std::make_unique<TestFileIO>()); },
         DuplicateNameException("IOSession", "BVH").what()},
        {[&] { scene.registerEventName("Force01", nullptr); },
         DuplicateNameException("TriggeredEventData", "Force01").what()},
    };
    // Takes the name Force01, which the last case then tries to register a second time.
    add(Kind::FORCE, 0, 5);
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.action), c.message);
    // The refused insertions changed nothing: the one character and the one pose added at the
    // start are still the only ones.
    EXPECT_EQ(scene.getCharacters().size(), 1u);
    EXPECT_EQ(scene.getPoses().size(), 1u);
    scene.eraseCharacter("walker");
    scene.erasePose("stand");
    EXPECT_TRUE(scene.getCharacters().empty());
    EXPECT_TRUE(scene.getPoses().empty());
}

TEST_F(SceneDataTest, AmcSettingsFollowTheAsfSettingsOnEveryRequest)
{
    auto* amc = static_cast<TestFileIO*>(scene.getFileIOOptions("AMC"));
    ASSERT_NE(amc, nullptr);
    // One request for AMC made two entries, since the ASF settings it follows are created along
    // with it.
    EXPECT_EQ(scene.getIOOptions().size(), 2u);
    auto* asf = static_cast<TestFileIO*>(scene.getFileIOOptions("ASF"));
    asf->importOptions = "in";
    asf->exportOptions = "out";
    // The second request returns the same AMC object but first copies the ASF options into it. The
    // call is therefore what brings "in" and "out" across; the pointer held from before sees them
    // because the object was not replaced.
    EXPECT_EQ(scene.getFileIOOptions("AMC"), amc);
    EXPECT_EQ(amc->importOptions, "in");
    EXPECT_EQ(amc->exportOptions, "out");

    auto* bvh = static_cast<TestFileIO*>(scene.getFileIOOptions("BVH"));
    bvh->importOptions = "kept";
    // Settings without such a partner are simply kept: a repeated request neither resets nor
    // replaces them.
    EXPECT_EQ(static_cast<TestFileIO*>(scene.getFileIOOptions("BVH"))->importOptions, "kept");
    EXPECT_THROW(scene.getFileIOOptions("XYZ"), UnregisteredTypeException);
    // The count is AMC, ASF and BVH; the refused XYZ left no entry behind.
    EXPECT_EQ(scene.getIOOptions().size(), 3u);
}

TEST_F(SceneDataTest, NewEventsTakeTheFirstFreeNumberedName)
{
    add(Kind::FORCE, 0, 5);
    add(Kind::FORCE, 0, 5);
    add(Kind::FORCE, 0, 5);
    add(Kind::TRANSITION, 0, 5);
    add(Kind::DESIRED_POSE, 0, 5);
    std::vector<std::string> names = eventNames();
    // The scene keeps events in run order, with the transition first, so the names are sorted to
    // make this test independent of that order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ActivePose01", "Force01", "Force02", "Force03", "Transition01"}));

    // Names can be registered without an event, which allows a gap to be set up directly. With 01
    // and 03 taken, the search from the bottom stops at 02 instead of continuing after the highest
    // number.
    SceneData gap;
    gap.registerEventName("Force01", nullptr);
    gap.registerEventName("Force03", nullptr);
    EXPECT_EQ(gap.makeUniqueEventName("Force"), "Force02");
    // makeUniqueEventName only proposes a name. Each round has to register the result, or the next
    // call would give the same one again. After 99 rounds Sever01 to Sever99 are taken.
    for (int i = 1; i <= 99; ++i)
        gap.registerEventName(gap.makeUniqueEventName("Sever"), nullptr);
    // Numbers are padded to two digits but not limited to them, so 99 is followed by 100.
    EXPECT_EQ(gap.makeUniqueEventName("Sever"), "Sever100");
}

TEST_F(SceneDataTest, CreateEventParentsNamesAndGivesTheCharacter)
{
    CharacterData* walker = addCharacter("walker");
    std::unique_ptr<TriggeredEventInterface> event = scene.createEvent(Kind::BEHAVIOUR, 2, 8, 3, walker);
    auto* created = static_cast<TestTriggeredEvent*>(event.get());
    EXPECT_EQ(created->getName(), "Behaviour01");
    EXPECT_EQ(created->getParent(), &scene.getEventsNode());
    EXPECT_EQ(created->getCharacter(), walker);
    EXPECT_EQ(created->characterName, "walker");
    EXPECT_EQ(created->createdCalls, 1);
    // Creation names the event, gives it its parent and its character, yet leaves it out of the
    // list. findEvent ignores it too until addEvent is called, although its name is already
    // reserved.
    EXPECT_TRUE(scene.getEvents().empty());
    EXPECT_EQ(scene.findEvent("Behaviour01"), nullptr);
    scene.markClean();
    scene.addEvent(std::move(event));
    EXPECT_TRUE(scene.isDirty());
    EXPECT_EQ(scene.findEvent("Behaviour01"), created);
}

// A character's keys are kept under its parts' full names, which begin
// with its own: renamed, and renamed back, its keys follow it and no other
// character's do.
TEST_F(SceneDataTest, TheKeysOfARenamedCharacterFollowItsName)
{
    CharacterData* walker = addCharacter("walker");
    // This name also begins with "walker", so a rename that compared prefixes without the
    // following dot would wrongly move its key as well.
    addCharacter("walker2");
    for (const char* name : {"walker.Joints.Hip.tx", "walker.MetaBodies.Pelvis.rq", "walker2.Joints.Hip.tx"})
        ASSERT_NE(nullptr, scene.getOrCreateChannel(QXData::CHANNEL_REAL, name));
    const auto channelNames = [&] {
        std::vector<std::string> names;
        for (const auto& [name, channel] : scene.getChannels())
            names.push_back(name);
        return names;
    };
    // The order matters: the character takes its new name first, then the scene is told the old
    // one. It needs both to turn "walker.Joints.Hip.tx" into "hiker.Joints.Hip.tx".
    walker->setName("hiker");
    scene.characterRenamed(*walker, "walker");
    EXPECT_EQ(std::vector<std::string>({"hiker.Joints.Hip.tx", "hiker.MetaBodies.Pelvis.rq", "walker2.Joints.Hip.tx"}),
              channelNames());
    ASSERT_NE(nullptr, scene.findChannel("hiker.Joints.Hip.tx"));
    // The channel carries its own copy of the name, which has to change together with the key it
    // is stored under.
    EXPECT_EQ("hiker.Joints.Hip.tx", scene.findChannel("hiker.Joints.Hip.tx")->getChannelName());
    walker->setName("walker");
    scene.characterRenamed(*walker, "hiker");
    EXPECT_EQ(std::vector<std::string>({"walker.Joints.Hip.tx", "walker.MetaBodies.Pelvis.rq", "walker2.Joints.Hip.tx"}),
              channelNames());
}

TEST_F(SceneDataTest, AKindTheFactoryDoesNotMakeGivesNullAndRegistersNothing)
{
    // A refused kind must leave no trace: no reserved name that would push later numbering up, and
    // no child under the events node.
    for (int kind : {1, -1, 10, 42}) {
        EXPECT_EQ(scene.createEvent(kind, 0, 5, 0, nullptr), nullptr) << kind;
        EXPECT_TRUE(scene.getEventNames().empty()) << kind;
        EXPECT_EQ(scene.getEventsNode().getChildren().size(), 0u) << kind;
    }
}

TEST_F(SceneDataTest, EventsRunTransitionsThenIncarnationsThenByPriorityAndFrames)
{
    struct Spec {
        int kind, start, end, priority;
    };
    // Names follow the order of adding, so the forces 3-9, 3-7 and 1-9 become Force01, Force02 and
    // Force03. The transition and the incarnation lead despite the lowest priority and the latest
    // frames. Priority 5 then goes before 1. Among the forces the earlier start wins, and with
    // equal starts the earlier end, giving Force03, Force02, Force01.
    const std::vector<Spec> specs = {
        {Kind::BEHAVIOUR, 0, 10, 5}, {Kind::FORCE, 3, 9, 1},     {Kind::FORCE, 3, 7, 1},
        {Kind::FORCE, 1, 9, 1},      {Kind::INCARNATION, 50, 60, 0}, {Kind::TRANSITION, 70, 80, 0},
    };
    for (const Spec& s : specs)
        add(s.kind, s.start, s.end, s.priority);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"Transition01", "Simulation01", "Behaviour01", "Force03",
                                                      "Force02", "Force01"}));
}

TEST_F(SceneDataTest, OverlapFlagsMarkTheEventThatEndsInsideAnother)
{
    struct Case {
        int aStart, aEnd, bStart, bEnd;
        bool aEnabled;
        bool aFlagged, bFlagged;
    };
    // Row by row: 0-10 ends inside 5-20, so the first is flagged; 5-10 ends inside 0-20, so the
    // second is. Events that only touch at frame 10 do not overlap, and a shared end does not
    // count as ending inside. In the last row the disabled first event is ignored, so the second
    // goes unflagged although its frames equal those of row two.
    const std::vector<Case> cases = {
        {0, 10, 5, 20, true, true, false},  {0, 20, 5, 10, true, false, true},
        {0, 10, 10, 20, true, false, false}, {0, 10, 5, 10, true, false, false},
        {0, 20, 5, 10, false, false, false},
    };
    for (const Case& c : cases) {
        SceneData local;
        // Returns the plain pointer next to the owner, so the event can be adjusted before it is
        // added and still be inspected after its ownership has moved to the scene.
        auto make = [&](int start, int end) {
            std::unique_ptr<TriggeredEventInterface> event = local.createEvent(Kind::BEHAVIOUR, start, end, 0, nullptr);
            auto* made = static_cast<TestTriggeredEvent*>(event.get());
            return std::make_pair(made, std::move(event));
        };
        auto [a, aOwned] = make(c.aStart, c.aEnd);
        auto [b, bOwned] = make(c.bStart, c.bEnd);
        a->enabled = c.aEnabled;
        // A stale flag is planted on purpose: adding events has to clear flags that no longer
        // hold, not merely set new ones.
        b->overlapping = true;
        local.addEvent(std::move(aOwned));
        local.addEvent(std::move(bOwned));
        EXPECT_EQ(a->overlapping, c.aFlagged) << c.aStart << "-" << c.aEnd << " " << c.bStart << "-" << c.bEnd;
        EXPECT_EQ(b->overlapping, c.bFlagged) << c.aStart << "-" << c.aEnd << " " << c.bStart << "-" << c.bEnd;
    }
}

TEST_F(SceneDataTest, OverlapsAreCountedPerCharacterTrack)
{
    CharacterData* one = addCharacter("one");
    CharacterData* two = addCharacter("two");
    TestTriggeredEvent* a = add(Kind::BEHAVIOUR, 0, 10, 0, one);
    TestTriggeredEvent* b = add(Kind::DESIRED_POSE, 5, 20, 0, two);
    // Completes the track of "one": the behaviour ends at 10, inside this event's 5-20, so it is
    // flagged even though the kinds differ. The event of "two" has the same frames as this one but
    // sits on another track.
    TestTriggeredEvent* c = add(Kind::DESIRED_POSE, 5, 20, 0, one);
    EXPECT_TRUE(a->overlapping);
    EXPECT_FALSE(b->overlapping);
    EXPECT_FALSE(c->overlapping);
}

TEST_F(SceneDataTest, AnimationEventsSplitWhereOthersStartOrEnd)
{
    TestTriggeredEvent* a = add(Kind::ANIMATION, 0, 30);
    TestTriggeredEvent* b = add(Kind::ANIMATION, 10, 20);
    TestTriggeredEvent* c = add(Kind::ANIMATION, 10, 40);
    TestTriggeredEvent* off = add(Kind::ANIMATION, 5, 35);
    // Disabled only after it was added, so the splits have to be worked out again by the call
    // below. Were it counted, its frames 5 and 35 would split the first and the third event.
    off->enabled = false;
    scene.updateAnimationEventSplits();
    // Frames strictly inside 0-30 are 10, where two events start but which is listed once, and 20,
    // where one ends. For 10-40 they are 20 and 30. The event 10-20 has none, because its own
    // first and last frames do not split it.
    EXPECT_EQ(a->splitFrames, (std::vector<int>{10, 20}));
    EXPECT_EQ(b->splitFrames, (std::vector<int>{}));
    EXPECT_EQ(c->splitFrames, (std::vector<int>{20, 30}));
    EXPECT_EQ(off->splitFrames, (std::vector<int>{}));
}

TEST_F(SceneDataTest, RescalingRoundsFramesAndKeepsClampedKindsApart)
{
    struct Case {
        int kind, start, end;
        float newRate, oldRate;
        int expectedStart, expectedEnd;
    };
    // Frames are multiplied by new rate over old rate and halves round up. From 100 to 50, frames
    // 5 and 6 become 2.5 and 3, both 3. The force's end is then pushed on to 4 so that it keeps
    // some length, while behaviour, desired pose and animation events may collapse to 3-3. Frames
    // 10 and 12 give 5 and 6 and need no push.
    const std::vector<Case> cases = {
        {Kind::FORCE, 10, 25, 100, 50, 20, 50},       {Kind::FORCE, 5, 6, 50, 100, 3, 4},
        {Kind::BEHAVIOUR, 5, 6, 50, 100, 3, 3},       {Kind::FORCE, 10, 12, 50, 100, 5, 6},
        {Kind::DESIRED_POSE, 5, 6, 50, 100, 3, 3},    {Kind::ANIMATION, 5, 6, 50, 100, 3, 3},
        {Kind::INCARNATION, 10, 12, 200, 100, 20, 24},
    };
    for (const Case& c : cases) {
        SceneData local;
        std::unique_ptr<TriggeredEventInterface> event = local.createEvent(c.kind, c.start, c.end, 0, nullptr);
        TriggeredEventInterface* made = event.get();
        local.addEvent(std::move(event));
        local.rescaleEventFrames(c.newRate, c.oldRate);
        EXPECT_EQ(made->getStartFrameNumber(), c.expectedStart) << c.kind << " " << c.start;
        EXPECT_EQ(made->getEndFrameNumber(), c.expectedEnd) << c.kind << " " << c.start;
    }
}

TEST_F(SceneDataTest, PhysicsLevelRangesFollowIncarnationsAndTransitions)
{
    constexpr float kOpen = std::numeric_limits<float>::max();
    CharacterData* walker = addCharacter("walker");
    CharacterData* other = addCharacter("other");
    TestTriggeredEvent* incarnation = add(Kind::INCARNATION, 10, 11, 0, walker);
    incarnation->physicsLevel = 2;
    TestTriggeredEvent* toOne = add(Kind::TRANSITION, 30, 40, 0, walker);
    toOne->physicsLevel = 1;
    TestTriggeredEvent* toTwo = add(Kind::TRANSITION, 60, 70, 0, walker);
    toTwo->physicsLevel = 2;
    TestTriggeredEvent* disabled = add(Kind::TRANSITION, 80, 90, 0, walker);
    disabled->physicsLevel = 1;
    disabled->enabled = false;
    add(Kind::TRANSITION, 5, 6, 0, other)->physicsLevel = 1;

    struct Case {
        int level;
        bool transitionsOnly;
        SceneData::Ranges expected;
    };
    // The incarnation puts the walker at level 2 from frame 10 until the first transition starts
    // at 30. That transition ends at 40, so level 1 holds until the next one starts at 60, and
    // level 2 returns at 70 with no end. With transitionsOnly set, the spans of the transitions to
    // that level are given instead. The disabled transition would otherwise close the last range
    // at 80, and the other character's transition has no say.
    const std::vector<Case> cases = {
        {2, false, {{10, 30}, {70, kOpen}}},
        {1, false, {{40, 60}}},
        {0, false, {}},
        {1, true, {{30, 40}}},
        {2, true, {{60, 70}}},
    };
    for (const Case& c : cases) {
        // Starts with a bogus range to show that the call replaces the contents instead of
        // appending to them.
        SceneData::Ranges ranges = {{-1, -1}};
        scene.getPhysicsLevelRanges(walker, c.level, ranges, c.transitionsOnly);
        EXPECT_EQ(ranges, c.expected) << c.level << " " << c.transitionsOnly;
    }
}

TEST_F(SceneDataTest, AnIncarnationInsideATransitionIsLeftToTheTransition)
{
    CharacterData* walker = addCharacter("walker");
    // The incarnation at frame 35 lies within the transition 30-40. It opens no range of its own,
    // so level 2 begins at 40, where the transition ends, and not at 35.
    add(Kind::INCARNATION, 35, 36, 0, walker)->physicsLevel = 2;
    add(Kind::TRANSITION, 30, 40, 0, walker)->physicsLevel = 2;
    SceneData::Ranges ranges;
    scene.getPhysicsLevelRanges(walker, 2, ranges, false);
    EXPECT_EQ(ranges, (SceneData::Ranges{{40, std::numeric_limits<float>::max()}}));
}

TEST_F(SceneDataTest, EventQueriesAnswerForTheCharacterAndTheEnvironment)
{
    CharacterData* a = addCharacter("a");
    CharacterData* b = addCharacter("b");
    TestTriggeredEvent* incarnation = add(Kind::INCARNATION, 0, 40, 0, b);
    TestTriggeredEvent* behaviour = add(Kind::BEHAVIOUR, 0, 5);
    TestTriggeredEvent* force = add(Kind::FORCE, 0, 5);
    force->objectNames = {"b"};
    EXPECT_EQ(scene.getLastEventFrame(), 40);
    EXPECT_TRUE(scene.hasIncarnationEvent(b));
    EXPECT_FALSE(scene.hasIncarnationEvent(a));

    struct Case {
        TestTriggeredEvent* event;
        std::vector<std::string> names;
        CharacterData* expected;
    };
    // An incarnation answers with the character it names, or with the environment if no character
    // has that name. A behaviour without names falls back to a character, here "a". A force
    // belongs to the environment even when its name list contains a character.
    const std::vector<Case> cases = {
        {incarnation, {"b"}, b},  {incarnation, {"zz"}, &scene.getBackground()},
        {behaviour, {}, a},       {force, {"b"}, &scene.getBackground()},
    };
    for (const Case& c : cases) {
        c.event->objectNames = c.names;
        EXPECT_EQ(scene.getEventCharacter(*c.event), c.expected) << c.event->getName();
    }
    // With no characters to fall back on, even a behaviour gets the environment, and it is the one
    // of the scene that was asked. The event itself was never added to that scene.
    SceneData empty;
    TestTriggeredEvent alone("x", Kind::BEHAVIOUR, 0, 1, 0);
    EXPECT_EQ(empty.getEventCharacter(alone), &empty.getBackground());
}

TEST_F(SceneDataTest, ADeletedObjectLeavesEveryEventsNameList)
{
    TestTriggeredEvent* a = add(Kind::FORCE, 0, 5);
    TestTriggeredEvent* b = add(Kind::FORCE, 0, 5);
    // The name is listed twice to show that every occurrence goes, yet the event is notified once,
    // not once per entry. The second event does not hold the name and hears nothing.
    a->objectNames = {"box", "ball", "box"};
    b->objectNames = {"ball"};
    scene.removeObjectNameFromEvents("box");
    EXPECT_EQ(a->objectNames, (std::vector<std::string>{"ball"}));
    EXPECT_EQ(a->objectNamesChangedCalls, 1);
    EXPECT_EQ(b->objectNamesChangedCalls, 0);
}

TEST_F(SceneDataTest, ARemovedEventIsHandedBackAndNeverFoundByNameOnceDestroyed)
{
    TestTriggeredEvent* force = add(Kind::FORCE, 0, 5);
    scene.markClean();
    std::unique_ptr<TriggeredEventInterface> removed = scene.removeEvent(force);
    ASSERT_EQ(removed.get(), force);
    EXPECT_TRUE(scene.isDirty());
    // Removal also detaches the event from the events node, so a removed event does not point back
    // to a parent.
    EXPECT_EQ(force->getParent(), nullptr);
    EXPECT_EQ(scene.findEvent("Force01"), nullptr);
    // The event is still alive, held by "removed", so passing its pointer is valid. An event that
    // is no longer listed gives null and changes nothing.
    EXPECT_EQ(scene.removeEvent(force), nullptr);
    // An undone removal finds its name still registered.
    scene.addEvent(std::move(removed));
    EXPECT_EQ(scene.findEvent("Force01"), force);

    removed = scene.removeEvent(force);
    removed.reset();
    EXPECT_EQ(scene.findEvent("Force01"), nullptr);
    // The destroyed event cannot be found, but its name stays reserved: a new force gets 02, not
    // the freed-looking 01. Only clearing or renaming releases a name.
    EXPECT_EQ(scene.makeUniqueEventName("Force"), "Force02");
}

TEST_F(SceneDataTest, ClearingEventsForgetsTheirNames)
{
    add(Kind::FORCE, 0, 5);
    add(Kind::SEVER, 0, 5);
    // Unlike a single removal, clearing releases the names too, which is why the next force is
    // numbered 01 again.
    scene.clearEvents();
    EXPECT_TRUE(scene.getEvents().empty());
    EXPECT_TRUE(scene.getEventNames().empty());
    EXPECT_EQ(scene.findEvent("Force01"), nullptr);
    EXPECT_EQ(scene.getEventsNode().getChildren().size(), 0u);
    EXPECT_EQ(add(Kind::FORCE, 0, 5)->getName(), "Force01");
}

// Collects the names a script would be offered, through the symbol container and not through the
// event list, so that the two can be compared.
std::vector<std::string> symbolNames(SceneData& scene)
{
    std::vector<std::string> names;
    scene.getEventSymbols().getChildNames(names);
    return names;
}

TEST_F(SceneDataTest, EventSymbolsReachAndListOnlyTheListedEvents)
{
    TestTriggeredEvent* force = add(Kind::FORCE, 0, 5);
    TestTriggeredEvent* sever = add(Kind::SEVER, 0, 5);
    // Kept in a local owner for the whole test, so Force02 stays in the state between creation and
    // adding.
    std::unique_ptr<TriggeredEventInterface> created = scene.createEvent(Kind::FORCE, 0, 5, 0, nullptr);
    SceneData::EventSymbols& symbols = scene.getEventSymbols();
    // Registered but not yet added: neither a child nor listed.
    EXPECT_EQ(symbols.getChildSymbol("Force02"), nullptr);
    EXPECT_EQ(symbolNames(scene), (std::vector<std::string>{"Force01", "Sever01"}));

    // Scripts reach them through the name the World publishes.
    SymbolContainer world("World");
    world.add("Events", &symbols);
    SymbolResolver resolver(&world);
    EXPECT_EQ(resolver.resolveSource("Events.Sever01", nullptr, nullptr, false), sever);
    // An event that is not listed resolves to null here, just as an unknown name would; the script
    // path gives no way round the listing rule.
    EXPECT_EQ(resolver.resolveSource("Events.Force02", nullptr, nullptr, false), nullptr);

    // A removal hides the event, its undoing shows it again.
    std::unique_ptr<TriggeredEventInterface> removed = scene.removeEvent(force);
    EXPECT_EQ(symbols.getChildSymbol("Force01"), nullptr);
    EXPECT_EQ(symbolNames(scene), (std::vector<std::string>{"Sever01"}));
    scene.addEvent(std::move(removed));
    EXPECT_EQ(symbols.getChildSymbol("Force01"), force);

    // Destroyed after its removal, it is never handed out.
    scene.removeEvent(force).reset();
    EXPECT_EQ(symbols.getChildSymbol("Force01"), nullptr);
    EXPECT_EQ(symbolNames(scene), (std::vector<std::string>{"Sever01"}));

    scene.clearEvents();
    EXPECT_EQ(symbols.getChildSymbol("Sever01"), nullptr);
    EXPECT_TRUE(symbolNames(scene).empty());
}

TEST_F(SceneDataTest, ARenamedEventIsFoundUnderItsNewNameOnly)
{
    // Each case renames Force01 (listed) while Sever01 is listed and
    // Force02 has been removed but kept for an undo.
    struct Case {
        const char* newName;
        const char* foundAsNew;  // the event findEvent(newName) gives
        const char* nextForce;   // the name of a new force event
    };
    // The next force is Force01 in each row because the old name is released whatever becomes of
    // the new one. In the last row the renamed event loses the contest for Sever01 and can then be
    // found by neither name.
    const Case cases[] = {
        {"Kick", "Force01", "Force01"},
        // The removed event's entry gives way.
        {"Force02", "Force01", "Force01"},
        // A listed event keeps its name.
        {"Sever01", "Sever01", "Force01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        SceneData local;
        auto make = [&local](int kind) {
            std::unique_ptr<TriggeredEventInterface> event = local.createEvent(kind, 0, 5, 0, nullptr);
            auto* made = static_cast<TestTriggeredEvent*>(event.get());
            local.addEvent(std::move(event));
            return made;
        };
        // The order of these three calls fixes the names the table relies on: Force01, Sever01 and
        // Force02.
        TestTriggeredEvent* force = make(Kind::FORCE);
        TestTriggeredEvent* sever = make(Kind::SEVER);
        TestTriggeredEvent* kept = make(Kind::FORCE);
        std::unique_ptr<TriggeredEventInterface> removed = local.removeEvent(kept);

        // As with characters, the event is renamed first and the scene is then given the old name,
        // by which it finds the entry to move.
        force->setName(c.newName);
        local.eventRenamed(*force, "Force01");
        // Maps the original names to the events, since after the rename an event's own name no
        // longer tells which of them it was.
        const std::map<std::string, TestTriggeredEvent*> byName = {{"Force01", force}, {"Sever01", sever}};
        EXPECT_EQ(local.findEvent(c.newName), byName.at(c.foundAsNew));
        EXPECT_EQ(local.getEventSymbols().getChildSymbol(c.newName), byName.at(c.foundAsNew));
        EXPECT_EQ(local.findEvent("Force01"), nullptr);
        EXPECT_EQ(local.makeUniqueEventName("Force"), c.nextForce);
    }
}

TEST_F(SceneDataTest, ARenameOfAnEventTheIndexDoesNotKnowRegistersNothing)
{
    // The loader registers the names of the events it reads itself.
    TestTriggeredEvent loaded("", Kind::FORCE, 0, 5, 0);
    loaded.setName("001");
    // The old name has no entry in the index, so there is nothing to move, and the new name "001"
    // is not entered either.
    scene.eventRenamed(loaded, "");
    EXPECT_TRUE(scene.getEventNames().empty());

    // Nor does a rename to the same name change anything.
    TestTriggeredEvent* force = add(Kind::FORCE, 0, 5);
    // Dropping the old entry before entering the new one must not lose the event when both names
    // are equal: it is still found, and the index still has one entry.
    scene.eventRenamed(*force, "Force01");
    EXPECT_EQ(scene.findEvent("Force01"), force);
    EXPECT_EQ(scene.getEventNames().size(), 1u);
}

TEST_F(SceneDataTest, ClearDropsEventsSettingsAndChannelsAndKeepsTheRest)
{
    addCharacter("walker");
    scene.addPose("stand", std::make_unique<QXData::PoseData>());
    scene.setNote(true, "read me");
    scene.getFileIOOptions("BVH");
    scene.getOrCreateChannel(0, "walker.x");
    scene.getViewportLayout().activeView = 3;
    add(Kind::FORCE, 0, 5);
    // Marked clean last, after the setup calls, so that the dirty flag seen below can only come
    // from clear().
    scene.markClean();

    scene.clear();
    EXPECT_TRUE(scene.isDirty());
    EXPECT_TRUE(scene.getEvents().empty());
    EXPECT_TRUE(scene.getIOOptions().empty());
    EXPECT_TRUE(scene.getChannels().empty());
    EXPECT_EQ(scene.getViewportLayout().activeView, 0);
    // Characters, poses and the note survive clear(); the events, the file settings and the
    // channels go, and the viewport layout returns to its default.
    EXPECT_NE(scene.findCharacter("walker"), nullptr);
    EXPECT_EQ(scene.getPoses().size(), 1u);
    bool show = false;
    std::string text;
    scene.getNote(show, text);
    EXPECT_TRUE(show);
    EXPECT_EQ(text, "read me");
}

TEST_F(SceneDataTest, TheEnvironmentIsReadAgainAfterClear)
{
    characterfile::FileJointCreator joints;
    const std::string path = std::string(KESTROVA_TEST_DATA_DIR) + "/characters/old.kpc";
    auto read = [&] { scene.getBackground().load(path); };
    read();
    const size_t bodies = scene.getBackground().getMetaBodies().size();
    // Guards the checks that follow: with a file of no bodies, both the empty and the equal count
    // would hold without proving anything.
    ASSERT_GE(bodies, 1u);
    scene.clear();
    EXPECT_TRUE(scene.getBackground().getMetaBodies().empty());
    read();
    // An equal count shows that the second reading neither adds to leftovers of the first nor
    // skips anything as already loaded.
    EXPECT_EQ(scene.getBackground().getMetaBodies().size(), bodies);
}

TEST_F(SceneDataTest, AnEmptySceneLoadsFromItsOwnText)
{
    // A new scene takes its environment from the project.
    FileProject project;
    project.loadFromString("<Project><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                           std::string(KESTROVA_TEST_DATA_DIR) + "/scenes/background.kpc\"/></ProjectFiles></Project>");
    characterfile::FileJointCreator joints;
    add(Kind::FORCE, 0, 5);
    scene.loadEmptyScene();
    EXPECT_TRUE(scene.getEvents().empty());
    EXPECT_EQ(scene.getBackground().getName(), "background");
}

} // namespace

namespace {

// A loadable document that is not a scene, used as a source the factory has to turn down.
class TextDocument : public LoadableFromXMLStrictCompatible {
public:
    void loadFromElement(AdvXMLParser::Element&) override {}
};

TEST(SceneDocumentFactoryTest, MakesEmptyScenesAndRefusesOtherSources)
{
    // Registration lasts for the whole process and a second one throws, as checked below. The
    // static flag lets the test be repeated within one run.
    static bool registered = false;
    if (!registered) {
        SceneData::registerDocumentCreator();
        registered = true;
    }
    auto& factory = ClassFactory<ManagedFileDataObject>::getInstance();
    const std::vector<std::string> bases = getFactoryNames();
    EXPECT_NE(std::find(bases.begin(), bases.end(), "ManagedFileDataObject"), bases.end());
    EXPECT_THROW(SceneData::registerDocumentCreator(), DuplicateNameException);

    std::unique_ptr<ManagedFileDataObject> made = factory.create("SceneData", nullptr, true);
    auto* scene = dynamic_cast<SceneData*>(made.get());
    ASSERT_NE(scene, nullptr);
    // Gives the source something recognisable. The scene made from it has an empty note, so a
    // SceneData source is accepted but its content is not copied.
    scene->setNote(true, "source");
    std::unique_ptr<ManagedFileDataObject> copy = factory.create("SceneData", scene, true);
    auto* empty = dynamic_cast<SceneData*>(copy.get());
    ASSERT_NE(empty, nullptr);
    bool show = true;
    std::string text = "x";
    empty->getNote(show, text);
    EXPECT_EQ(text, "");

    TextDocument other;
    EXPECT_EQ(messageOf([&] { factory.create("SceneData", &other, true); }),
              "Incorrect source type for cloning ManagedFileDataObject");
}


// What a scene is refused for before it is read (a number past a float's
// range, a stored view showing nothing, more timeline rows than a timeline
// holds) leaves the scene open as it was.
TEST_F(SceneDataTest, AFileRefusedBeforeReadingLeavesTheSceneAsItWas)
{
    addCharacter("walker");
    add(Kind::FORCE, 0, 5);
    scene.getViewportLayout().activeView = 3;
    const struct {
        const char* text;
        const char* refusal;
    } cases[] = {
        {R"(<Scene><Engine unitLength="1e39"/></Scene>)",
         "The attribute unitLength of <Engine> is 1e39, not a finite number"},
        {R"(<Scene><Viewports><Camera name="Top View"><UpVector y="1"/><Direction y="-1"/></Camera></Viewports></Scene>)",
         "the camera Top View shows nothing: it looks along its up vector"},
        {R"(<Scene><Characters><Character name="c" timelineTrackCount="2147483647"/></Characters></Scene>)",
         "The attribute timelineTrackCount of <Character> is 2147483647, above 10000: the most rows a character's "
         "timeline holds"},
        {R"(<Scene><Events><ForceEvent name="f" priority="10000"/></Events></Scene>)",
         "The attribute priority of <ForceEvent> is 10000, above 9999: the last row of a character's timeline"},
        {R"(<Scene><Events><ForceEvent name="f" priority="4294967296"/></Events></Scene>)",
         "The attribute priority of <ForceEvent> is 4294967296, above 9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            scene.loadFromString(c.text);
            // Reached only if the text was accepted. It records a failure without throwing, so the
            // state checks after the handler still run for this row.
            ADD_FAILURE() << "taken";
        } catch (const InvalidXMLException& refusal) {
            // Searches for the refusal anywhere in the message, since other text may surround it.
            EXPECT_NE(std::string::npos, std::string(refusal.what()).find(c.refusal)) << refusal.what();
        }
        EXPECT_NE(scene.findCharacter("walker"), nullptr);
        EXPECT_EQ(scene.getEvents().size(), 1u);
        EXPECT_EQ(scene.getViewportLayout().activeView, 3);
    }
}

// A number of a scene file that is not one number of its kind is refused as
// the file is read, naming the file, the line, the element, the attribute
// and the text: a word read as 0 and "12abc" as 12. One that is not finite
// is refused before anything is read.
TEST_F(SceneDataTest, ANumberThatIsNotOneNumberIsRefusedNamingTheFile)
{
    TempDir folder;
    const struct {
        const char* scene;
        const char* refusal;
    } cases[] = {
        {R"(<Scene releaseVersion="18abc"/>)", "The attribute releaseVersion of <Scene> is 18abc, not a whole number"},
        {R"(<Scene><Engine><PlaybackRange start="abc" end="5"/></Engine></Scene>)",
         "The attribute start of <PlaybackRange> is abc, not a whole number"},
        {R"(<Scene><Engine><ViewableRange start="0" end="12abc"/></Engine></Scene>)",
         "The attribute end of <ViewableRange> is 12abc, not a whole number"},
        {R"(<Scene><Engine><SaveRange start="" end="5"/></Engine></Scene>)",
         "The attribute start of <SaveRange> is \"\", not a whole number"},
        {R"(<Scene><Engine><PlaybackRange start="1e3" end="5"/></Engine></Scene>)",
         "The attribute start of <PlaybackRange> is 1e3, not a whole number"},
        // Past every float, refused before anything is read whatever reads it.
        {R"(<Scene><Engine><PlaybackRange start="1e40" end="5"/></Engine></Scene>)",
         "The attribute start of <PlaybackRange> is 1e40, not a finite number"},
        {R"(<Scene><Engine unitLength="1.5e"/></Scene>)", "The attribute unitLength of <Engine> is 1.5e, not a number"},
        {R"(<Scene><Engine unitMass="nan"/></Scene>)", "The attribute unitMass of <Engine> is nan, not a finite number"},
        {R"(<Scene><Characters><Character name="c" timelineTrackCount="12abc"/></Characters></Scene>)",
         "The attribute timelineTrackCount of <Character> is 12abc, not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string path = (folder / "bad.kps").string();
        // The same file is overwritten for each row. The XML declaration takes the first line, so
        // the faulty scene text stands on a line of its own that the message can quote.
        TempDir::writeFile(path, std::string("<?xml version=\"1.0\"?>\n") + c.scene);
        const std::string message = messageOf<InvalidXMLException>([&] { scene.load(path); });
        EXPECT_EQ(0u, message.find("Error in file '" + path + "'")) << message;
        EXPECT_NE(std::string::npos, message.find(c.scene)) << "the line is quoted: " << message;
        // The refusal has to end the message: in one of 100 characters, a refusal of 40 must begin
        // at 60. Together with the check for position 0 above, this fixes both ends and leaves the
        // middle to the quoted line.
        EXPECT_EQ(message.size() - std::string(c.refusal).size(), message.rfind(c.refusal)) << message;
    }
}

} // namespace
