/*
 * Checks the event that switches a character's physics level once, from its defaults and file
 * format to its effect in a run. The first tests work on an event alone, through its properties
 * and its saved text. The later ones use a fixture with a World and a character that has a
 * runtime, a render object and a journalled effector. A run there goes startSimulation(), update()
 * at the start frame 5 and stopSimulation(), with refresh() allowing another firing; the results
 * are read back from the character and its flags.
 */
#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ValuePtrType.h"
#include "events/TriggeredEventFactory.h"
#include "events/physics/IncarnationEventData.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/EffectorBaseData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include "base/core/xml/InvalidXMLException.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::IncarnationEventData;
using QXData::SceneData;

namespace {

// The tests often set both bits beforehand, so that a bit the event ought to clear shows up as
// well as one it ought to set.
constexpr unsigned kNoPhysicsFlag = CharacterData::kNoPhysicsRenderFlag;
constexpr unsigned kCollisionOnlyFlag = CharacterData::kCollisionOnlyRenderFlag;

// Returns a handle onto the event's property, so assigning through it changes the event.
ExprParser::ValuePtr property(IncarnationEventData& event, const char* name)
{
    return event.getPropertyValue(XMLNames::getToken(name));
}

// Gives the whole document with its XML declaration, the form element() builds, so the two can be
// compared as text.
std::string saved(IncarnationEventData& event)
{
    std::string text;
    event.saveToString(text, false);
    return text;
}

// The attributes go before the common ones and must end in a space to stay apart from "name". The
// fixed part matches an event called "SimulationSwitch" that starts at frame 4 and has no objects.
std::string element(const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IncarnationEvent " + attributes +
           "name=\"SimulationSwitch\" visible=\"true\" addToFrameBuffer=\"false\" startFrameNumber=\"4\" "
           "endFrameNumber=\"5\" priority=\"0\" enabled=\"true\">\n\t<Objects/>\n</IncarnationEvent>";
}

TEST(IncarnationEventTest, ANewEventIsOneFrameAtFullSimulation)
{
    eventtest::registerOnce();
    IncarnationEventData event("Switch", 10);
    EXPECT_EQ(10, event.getStartFrameNumber());
    EXPECT_EQ(11, event.getEndFrameNumber());
    EXPECT_EQ(0, event.getPriority());
    EXPECT_EQ(FullPhysics, event.getPhysicsLevel());
    EXPECT_EQ("Full Simulation", event.getPhysicsLevelName());
    EXPECT_EQ(1.0f, event.getMomentumScaleFactor());
    EXPECT_TRUE(event.isEnabled());

    // The timeline's factory keeps one frame and priority 0 whatever it is given.
    std::unique_ptr<QXData::TriggeredEventData> made = QXData::TriggeredEventFactory::createTriggeredEvent(
        "Made", QXData::TriggeredEventInterface::INCARNATION, 3, 40, 7);
    ASSERT_NE(nullptr, dynamic_cast<IncarnationEventData*>(made.get()));
    EXPECT_EQ(4, made->getEndFrameNumber());
    EXPECT_EQ(0, made->getPriority());
}

TEST(IncarnationEventTest, ThePhysicsLevelPropertyTakesKeysAndDisplayNames)
{
    eventtest::registerOnce();
    struct Case {
        const char* text;
        int level;
        const char* shown;
    };
    // A key and its display name lead to the same level, and a level without a display name of its
    // own shows its key. Text that is neither gives level 0; that includes "6", since the
    // property, unlike loading, takes no numbers.
    const std::vector<Case> cases = {
        {"FullPhysics", 6, "Full Simulation"},     {"Full Simulation", 6, "Full Simulation"},
        {"Collision Only", 2, "Collision Only"},   {"CollisionOnlyWithInertia", 4, "Collision With Momentum"},
        {"PosingCollision", 3, "PosingCollision"}, {"bogus", 0, "No Simulation"},
        {"6", 0, "No Simulation"},                 {"", 0, "No Simulation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh event stands at full simulation, level 6, so a result of 0 proves that the
        // assignment took place.
        IncarnationEventData event("Switch", 0);
        ExprParser::ValuePtr level = property(event, "physicsLevel");
        level.getType()->assign(level, ExprParser::ValuePtr(c.text));
        EXPECT_EQ(c.level, event.getPhysicsLevel());
        std::string text;
        EXPECT_EQ(c.shown, level.getType()->getString(text, level));
    }
}

TEST(IncarnationEventTest, ScaleIsOfferedOnlyWithMomentum)
{
    eventtest::registerOnce();
    IncarnationEventData event("Switch", 0);
    for (int level = 0; level < kNumPhysicsLevels; ++level) {
        SCOPED_TRACE(level);
        event.setKindValue(level);
        ExprParser::ValuePtr scale = property(event, "scale");
        // A default ValuePtr has the type of a missing property, so a differing type means that
        // "scale" is offered.
        EXPECT_EQ(level == CollisionOnlyWithInertia, scale.getType() != ExprParser::ValuePtr().getType());
    }
    // The loop ended on another level; the property has to be fetched anew once the level offers
    // it.
    event.setKindValue(CollisionOnlyWithInertia);
    ExprParser::ValuePtr scale = property(event, "scale");
    scale.getType()->assign(scale, ExprParser::ValuePtr(0.25f));
    EXPECT_EQ(0.25f, event.getMomentumScaleFactor());
}

TEST(IncarnationEventTest, LoadingFallsBackFromKeyToDisplayNameToNumber)
{
    eventtest::registerOnce();
    struct Case {
        const char* attributes;
        int level;
        float scale;
    };
    // A number in a file is not simply the level: "3" loads as 6, full simulation, while "2" loads
    // as 2. A missing level gives 0, not the full simulation a new event starts with. The scale is
    // read whatever the level is and defaults to 1.
    const std::vector<Case> cases = {
        {"physicsLevel=\"Collision Only\" ", 2, 1.0f},
        {"physicsLevel=\"CollisionOnly\" momentumScale=\"0.5\" ", 2, 0.5f},
        {"physicsLevel=\"3\" ", 6, 1.0f},
        {"physicsLevel=\"2\" ", 2, 1.0f},
        {"", 0, 1.0f},
        {"momentumScale=\"2\" ", 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        IncarnationEventData event("", 0);
        event.loadFromString(element(c.attributes));
        EXPECT_EQ(c.level, event.getPhysicsLevel());
        EXPECT_EQ(c.scale, event.getMomentumScaleFactor());
        EXPECT_EQ(4, event.getStartFrameNumber());
    }
    // A level that is neither a name of the tables nor one whole number is
    // refused naming its text, where it read as level 0 or as the digits
    // before a word.
    for (const char* level : {"12abc", "Sideways", "2.5"}) {
        SCOPED_TRACE(level);
        IncarnationEventData event("", 0);
        // The message quotes the text as it stood in the file, so "2.5" is refused whole and not
        // cut to 2.
        EXPECT_EQ("The attribute physicsLevel of <IncarnationEvent> is " + std::string(level) + ", not a whole number",
                  testsupport::messageOf<InvalidXMLException>([&] {
                      event.loadFromString(element("physicsLevel=\"" + std::string(level) + "\" "));
                  }));
    }
}

TEST(IncarnationEventTest, SavesTheKeyAndTheScaleBeforeTheCommonPart)
{
    eventtest::registerOnce();
    const std::string text = element("physicsLevel=\"CollisionOnlyWithInertia\" momentumScale=\"0.5\" ");
    IncarnationEventData event("", 0);
    event.loadFromString(text);
    // The file holds the key, while this getter gives the display name.
    EXPECT_EQ("Collision With Momentum", event.getPhysicsLevelName());
    EXPECT_EQ(text, saved(event));

    IncarnationEventData plain("SimulationSwitch", 4);
    // The scale is written even at its default, as "1.0".
    EXPECT_EQ(element("physicsLevel=\"FullPhysics\" momentumScale=\"1.0\" "), saved(plain));

    // A level outside the tables keeps its number through a save and a load.
    plain.setKindValue(9);
    const std::string odd = saved(plain);
    EXPECT_EQ(element("physicsLevel=\"9\" momentumScale=\"1.0\" "), odd);
    IncarnationEventData reloaded("", 0);
    reloaded.loadFromString(odd);
    // The number 9 comes back unchanged, unlike the "3" in the loading test, which is translated.
    EXPECT_EQ(9, reloaded.getPhysicsLevel());
}

// A World with one incarnated character, drawn by a render object that notes
// its flags.
class IncarnationRunTest : public ::testing::Test {
protected:
    IncarnationRunTest()
    {
        eventtest::registerOnce();
        hero = fixture.addCharacter("Hero");
        // A run acts on an incarnated character, so it gets a runtime before any event is made.
        hero->setRuntimeCharacter(fixture.runtimeCharacters.create());
        hero->setRenderObject(&drawn);
        // The effector reports to the journal, which is how a test can tell whether firing
        // calibrated the character.
        hero->addEffector("Drive", std::make_unique<worldtest::RunningEffector>(&drive));
        hero->addCalibration(QXData::EffectorBaseData::kDefaultCalibrationName, nullptr);
    }
    // The render object is a member of this fixture, so the character lets go of it first.
    ~IncarnationRunTest() override { hero->releaseRenderObject(); }

    std::unique_ptr<IncarnationEventData> makeEvent(int level, int start = 5)
    {
        auto event = std::make_unique<IncarnationEventData>("Switch", start);
        event->setKindValue(level);
        // Comes last and is more than a lookup: in scenes before release 13 it already marks the
        // character's flags, as the release test checks.
        event->setCharacterByName("Hero");
        return event;
    }
    int frame() { return FrameBufferPositions::getCurrent()->getFrameNumber(); }
    // The flags kept for the current frame, which are separate from drawn.flags and have to be
    // checked on their own.
    unsigned bufferedFlags() { return drawn.bufferedFlags[frame()]; }

    // Declared before the World so that it outlives the character that points at it.
    nodetest::FakeRenderObject drawn{nullptr, nullptr};
    worldtest::Journal calibrations;
    // Built from the journal, so it has to stand after it.
    worldtest::JournalEffector drive{"Hero", calibrations};
    worldtest::WorldFixture fixture;
    CharacterData* hero = nullptr;
};

TEST_F(IncarnationRunTest, FiringSetsTheLevelTheMomentumAndTheFlagsOfTheLevel)
{
    struct Case {
        int level;
        float factor;
        float momentum;
        unsigned flags;
        bool calibrated;
    };
    // The factor 0.5 reaches the character only at the level with momentum; the other levels set
    // 1. Both collision levels share one flag, no physics has its own, and full and posing physics
    // have none. Full physics alone calibrates.
    const std::vector<Case> cases = {
        {CollisionOnlyWithInertia, 0.5f, 0.5f, kCollisionOnlyFlag, false},
        {CollisionOnly, 0.5f, 1.0f, kCollisionOnlyFlag, false},
        {NoPhysics, 0.5f, 1.0f, kNoPhysicsFlag, false},
        {FullPhysics, 0.5f, 1.0f, 0, true},
        {PosingPhysics, 0.5f, 1.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Start away from the level so that the event has something to do.
        hero->setPhysicsLevel(c.level == FullPhysics ? CollisionOnly : FullPhysics, nullptr);
        // No case expects 3, so a momentum left untouched would be noticed.
        hero->setMomentumScaleFactor(3.0f);
        // Both bits start set, so the event has to clear the wrong ones as well as set the right
        // one.
        drawn.flags = kNoPhysicsFlag | kCollisionOnlyFlag;
        // Drops entries made by the preparation above, leaving those of the firing.
        calibrations.clear();
        std::unique_ptr<IncarnationEventData> event = makeEvent(c.level);
        event->setMomentumScaleFactor(c.factor);
        event->startSimulation();
        // Frame 4 comes before the start frame 5, so the event must hold still.
        event->update(4);
        EXPECT_FALSE(event->hasFired());
        event->update(5);
        EXPECT_TRUE(event->hasFired());
        EXPECT_EQ(c.level, hero->getPhysicsLevel());
        EXPECT_EQ(c.momentum, hero->getMomentumScaleFactor());
        EXPECT_EQ(c.flags, drawn.flags);
        EXPECT_EQ(c.calibrated, !calibrations.empty());
        event->stopSimulation();
    }
}

TEST_F(IncarnationRunTest, FiresOnceAndOnlyWhenTheLevelDiffers)
{
    std::unique_ptr<IncarnationEventData> event = makeEvent(CollisionOnly);
    hero->setPhysicsLevel(FullPhysics, nullptr);
    event->startSimulation();
    event->update(5);
    ASSERT_TRUE(event->hasFired());
    // Puts the level back by hand, so that a second firing at the same frame would show.
    hero->setPhysicsLevel(FullPhysics, nullptr);
    event->update(5);
    EXPECT_EQ(FullPhysics, hero->getPhysicsLevel());
    // A frame before the start does not make the event ready again.
    event->update(-1);
    EXPECT_TRUE(event->hasFired());
    // Only a new start or a refresh lets it fire again.
    event->refresh();
    event->update(5);
    EXPECT_EQ(CollisionOnly, hero->getPhysicsLevel());

    // Already at the level: nothing is applied and the event stays unfired.
    std::unique_ptr<IncarnationEventData> same = makeEvent(CollisionOnly);
    same->startSimulation();
    // Firing would set the momentum to 1 at this level, so the surviving 3 proves that nothing was
    // applied.
    hero->setMomentumScaleFactor(3.0f);
    same->update(5);
    EXPECT_FALSE(same->hasFired());
    EXPECT_EQ(3.0f, hero->getMomentumScaleFactor());
}

TEST_F(IncarnationRunTest, ADisabledEventDoesNothing)
{
    std::unique_ptr<IncarnationEventData> event = makeEvent(NoPhysics);
    event->setEnabled(false);
    hero->setPhysicsLevel(FullPhysics, nullptr);
    // Set by hand to show that a disabled event does not clear the flags at the start either.
    drawn.flags = kNoPhysicsFlag;
    event->startSimulation();
    EXPECT_EQ(kNoPhysicsFlag, drawn.flags);
    event->update(5);
    EXPECT_FALSE(event->hasFired());
    EXPECT_EQ(FullPhysics, hero->getPhysicsLevel());
}

TEST_F(IncarnationRunTest, StoppingGivesBackTheFullLevelAndClearsBothFlags)
{
    for (int level : {NoPhysics, CollisionOnly, CollisionOnlyWithInertia}) {
        SCOPED_TRACE(level);
        std::unique_ptr<IncarnationEventData> event = makeEvent(level);
        hero->setPhysicsLevel(FullPhysics, nullptr);
        // Set apart from the full level, so that its return after the stop can be seen.
        hero->setStoredPhysicsLevel(NoPhysics);
        event->startSimulation();
        event->update(5);
        // Dirties the current frame's copy too, because stopping has to clear both that and
        // drawn.flags.
        drawn.bufferedFlags[frame()] = kNoPhysicsFlag | kCollisionOnlyFlag;
        event->stopSimulation();
        // The level switch lives for one run and is released by the stop.
        EXPECT_EQ(nullptr, event->getLevelSwitch());
        EXPECT_EQ(FullPhysics, hero->getStoredPhysicsLevel());
        EXPECT_EQ(0u, drawn.flags);
        EXPECT_EQ(0u, bufferedFlags());
    }
    // Dropping an event in the middle of a run releases its switch too.
    std::unique_ptr<IncarnationEventData> dropped = makeEvent(NoPhysics);
    dropped->startSimulation();
    hero->setStoredPhysicsLevel(NoPhysics);
    // No stopSimulation() here: destroying the event must restore the stored level by itself.
    dropped.reset();
    EXPECT_EQ(FullPhysics, hero->getStoredPhysicsLevel());
}

TEST_F(IncarnationRunTest, AnUnknownCharacterChangesNothing)
{
    std::unique_ptr<IncarnationEventData> event = makeEvent(CollisionOnly);
    // The lambda turns the outcome into text, so a call that does not throw fails the comparison
    // with a readable word.
    EXPECT_EQ("character", [&] {
        try {
            event->setCharacterByName("Nobody");
        } catch (const NotFoundException& e) {
            return std::string("character");
        }
        return std::string("no exception");
    }());
    // The failed call must leave the name and the character that makeEvent() set.
    EXPECT_EQ(std::vector<std::string>{"Hero"}, event->getObjectNames());
    EXPECT_EQ(hero, event->getCharacter());
}

// Scenes before release 13 mark the character as animated at the start and
// reset its stored level at each refresh; later ones do neither.
TEST_F(IncarnationRunTest, TheReleaseDecidesTheOlderRules)
{
    characterfile::FileJointCreator joints;
    FileProject project;
    project.loadFromString("<Project><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                           std::string(KESTROVA_TEST_DATA_DIR) + "/background.kpc\"/></ProjectFiles></Project>");
    struct Case {
        int release;
        bool older;
    };
    // 12 and 13 stand on either side of the change.
    for (const Case c : {Case{12, true}, Case{13, false}}) {
        SCOPED_TRACE(c.release);
        // The render object is used again for the next character, so the old one gives it up
        // before it is removed.
        hero->releaseRenderObject();
        fixture.world->removeCharacter("Hero");
        fixture.scene().loadFromString(("<Scene releaseVersion=\"" + std::to_string(c.release) + "\"/>").c_str());
        ASSERT_EQ(c.release, fixture.scene().getReleaseVersion());
        // hero has to point at the new character, because the fixture's destructor uses it. The
        // effector and the calibration are left out, as this test reads just flags and stored
        // levels.
        hero = fixture.addCharacter("Hero");
        hero->setRuntimeCharacter(fixture.runtimeCharacters.create());
        hero->setRenderObject(&drawn);
        drawn.flags = 0;
        drawn.bufferedFlags.clear();

        std::unique_ptr<IncarnationEventData> event = makeEvent(CollisionOnly);
        // No run has started yet: naming the character in makeEvent() is what marks it.
        EXPECT_EQ(c.older ? kNoPhysicsFlag : 0u, drawn.flags);
        // Cleared so that the mark made by startSimulation() can be told from the one before.
        drawn.flags = 0;
        event->startSimulation();
        EXPECT_EQ(c.older ? kNoPhysicsFlag : 0u, drawn.flags);
        EXPECT_EQ(c.older ? kNoPhysicsFlag : 0u, bufferedFlags());
        // Starts at the full level, so the older rule shows as a drop to no physics and the newer
        // one as no change.
        hero->setStoredPhysicsLevel(FullPhysics);
        event->refresh();
        EXPECT_EQ(c.older ? NoPhysics : FullPhysics, hero->getStoredPhysicsLevel());
        event->stopSimulation();
    }
}

} // namespace
