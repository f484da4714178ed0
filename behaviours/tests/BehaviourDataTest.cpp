/*
 * Exercises a behaviour event through its whole life: finding and loading its behaviour by name,
 * offering behaviours that suit its character, saving and reading, and running a machine frame by
 * frame. Small scope classes put a project or a compatibility table in place and take it away
 * again, so a test declares them before the events that rely on them. The running tests add a
 * World with one robot whose effectors write to a shared journal, which shows what an event did to
 * them and in what order. Most expectations rest on the windmill fixture, whose amplitude is 2.
 */
#include "behaviours/BehaviourData.h"

#include "base/core/persist/FileProject.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/core/errors/NotFoundException.h"
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/BehaviourCompatibilityTable.h"
#include "behaviours/BehaviourConstants.h"
#include "behaviours/StateMachineState.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "behaviours/tests/EventsDir.h"
#include "base/expr/values/SymbolResolver.h"
#include "control/EffectorBase.h"
#include "control/EffectorGroup.h"
#include "events/SimulationSuspender.h"
#include "control/RuntimeCharacter.h"
#include "events/TriggeredEventFactory.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/model/document/World.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/UserInterfaceFlagScope.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using QXData::BehaviourData;
using QXData::TopLevelState;
using QXData::ValuePtrData;
using testsupport::UserInterfaceFlagScope;

namespace {

using behaviourtest::kEventsDir;

const std::string kDefaultName(BehaviourConstants::kDefaultBehaviourName);

// The current file project while it lasts: "wave" and "windmill" as
// behaviour imports, "stroll" (the wave's file again) as a state import,
// and, when asked, the default behaviour (the windmill's file again) as a
// behaviour import of its own, in place of the installed one.
class EventProject {
public:
    // The import named broken is listed for every test, but its unreadable file matters only once
    // an event imports it; the project itself loads.
    explicit EventProject(bool withDefault)
    {
        std::string text = "<Project><Imports>";
        for (const char* name : {"wave", "windmill", "broken"})
            text += "<File type=\"BehaviourImport\" name=\"" + std::string(name) + "\" path=\"" + kEventsDir + name +
                    ".xml\"/>";
        text += "<File type=\"StateImport\" name=\"stroll\" path=\"" + kEventsDir + "wave.xml\"/>";
        if (withDefault)
            text += "<File type=\"BehaviourImport\" name=\"" + kDefaultName + "\" path=\"" + kEventsDir +
                    "windmill.xml\"/>";
        text += "</Imports></Project>";
        m_project.loadFromString(text);
    }

private:
    FileProject m_project;
};

// The compatibility table of the fixtures while it lasts.
class TableScope {
public:
    TableScope()
    {
        m_table.load(kEventsDir + "walker.csv", false);
        BehaviourData::setCompatibilityTable(&m_table);
    }
    // The event class keeps only the table's address. Clearing it here, before the member is
    // destroyed, leaves no pointer to a table that is gone.
    ~TableScope() { BehaviourData::setCompatibilityTable(nullptr); }

private:
    BehaviourCompatibilityTable m_table;
};

// Looks in the active behaviour, which may be one of the World's instead of the event's own.
// Callers use the result at once, so they must pass a name the behaviour has.
ValuePtrData* variable(BehaviourData& event, const std::string& name)
{
    return event.getActiveState()->getVariables().find(name);
}

// Entries come in index order, so a position in this list is the number that setBehaviourNameIndex
// takes.
std::vector<std::string> behaviourList(BehaviourData& event)
{
    std::vector<std::string> list;
    for (int i = 0; i < event.getNumCompatibleBehaviours(); ++i)
        list.push_back(event.getCompatibleBehaviourDescription(i));
    return list;
}

std::string saved(BehaviourData& event)
{
    std::string text;
    event.saveToString(text, false);
    return text;
}

class BehaviourDataTest : public testing::Test {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }

    // Whether the World's own behaviours are offered depends on this flag. It is off for every
    // test here, and a test that needs it on nests a second scope.
    UserInterfaceFlagScope flag{false};
};

TEST_F(BehaviourDataTest, CreationOfABehaviourNoProjectHasFailsWithItsMessage)
{
    EventProject project(false);
    // The message speaks of a BehaviourImport although a state import of that name would have
    // served as well.
    EXPECT_EQ(testsupport::messageOf<NotFoundException>([] { BehaviourData("Behaviour01", 0, 10, 1, "nowhere"); }),
              "BehaviourImport with the name 'nowhere' could not be found.");
}

// A new event takes the default behaviour of the project's own, else the
// one the installed data brings, and marks its parameters.
TEST_F(BehaviourDataTest, CreationLoadsTheDefaultBehaviourAndMarksItsParameters)
{
    // The name of the loaded state tells the two sources apart: Windmill comes from the project's
    // own import, Arms Windmill from the installed data. The third member names a variable that is
    // not one of the known parameters.
    const struct {
        bool projectsOwn;
        const char* state;
        const char* plainVariable;
    } cases[] = {{true, "Windmill", "turns"}, {false, "Arms Windmill", "Rise"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EventProject project(c.projectsOwn);
        std::unique_ptr<QXData::TriggeredEventData> made = QXData::TriggeredEventFactory::createTriggeredEvent(
            "Behaviour01", QXData::TriggeredEventInterface::BEHAVIOUR, 3, 10, 1);
        auto* event = dynamic_cast<BehaviourData*>(made.get());
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->getBehaviourName(), kDefaultName);
        EXPECT_EQ(event->getStartFrameNumber(), 3);
        EXPECT_EQ(event->getEndFrameNumber(), 10);
        EXPECT_EQ(event->getTopLevelState().getName(), c.state);
        EXPECT_EQ(event->getActiveState(), &event->getTopLevelState());
        // Only the parameter names take their own property type.
        EXPECT_EQ(variable(*event, "Amplitude")->getPropertyType(), "Amplitude");
        EXPECT_EQ(variable(*event, c.plainVariable)->getPropertyType(), "");
        ASSERT_NE(event->getActiveState()->getAliases()->find(BehaviourData::kCharacterAlias), nullptr);
    }

    EventProject project(true);
    // A state import serves when no behaviour import has the name.
    BehaviourData stroll("Behaviour02", 0, 10, 1, "stroll");
    EXPECT_EQ(stroll.getTopLevelState().getName(), "Wave");
}

TEST_F(BehaviourDataTest, ACopyLoadsItsBehaviourAfresh)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    // The file gives the amplitude 2. Changing it to 7 before the copy shows that the copy takes
    // the value from the file and not from its source.
    variable(event, "Amplitude")->setInitialValue("7");
    std::unique_ptr<ObjectNode> copy = event.clone();
    auto& twin = dynamic_cast<BehaviourData&>(*copy);
    EXPECT_EQ(twin.getBehaviourName(), "windmill");
    EXPECT_EQ(variable(twin, "Amplitude")->getInitialValue(), "2");
    EXPECT_EQ(variable(event, "Amplitude")->getInitialValue(), "7");
    EXPECT_NE(&twin.getTopLevelState(), &event.getTopLevelState());
}

TEST_F(BehaviourDataTest, TheBehaviourListFollowsTheCharactersType)
{
    EventProject project(true);
    TableScope table;
    QXData::CharacterData walker;
    walker.setTypeName("walker");
    QXData::CharacterData flyer;
    flyer.setTypeName("flyer");
    QXData::CharacterData stranger;
    stranger.setTypeName("stranger");

    // The default behaviour is a legacy one for walkers: an extra entry.
    BehaviourData event("Behaviour01", 0, 10, 1, kDefaultName);
    // Walkers are offered two behaviours, at 0 and 1. The event's current behaviour is not among
    // them, so it is appended at 2, while the legacy index counts separately and is 0.
    event.setCharacter(&walker);
    EXPECT_EQ(behaviourList(event), (std::vector<std::string>{"Waving", "Arms windmill", "Default windmill"}));
    EXPECT_EQ(event.getBehaviourNameIndex(), 2);
    EXPECT_EQ(event.getLegacyIndex(), 0);
    // The extra entry loads the current legacy behaviour again.
    event.setBehaviourNameIndex(2);
    EXPECT_EQ(event.getBehaviourName(), kDefaultName);
    EXPECT_EQ(event.getBehaviourNameIndex(), 2);
    EXPECT_EQ(event.getName(), "Default windmill");

    // Once a regular entry is chosen the current behaviour is no longer a legacy one, and the list
    // shrinks from three entries to two.
    event.setBehaviourNameIndex(0);
    EXPECT_EQ(event.getBehaviourName(), "wave");
    EXPECT_EQ(event.getName(), "Waving");
    EXPECT_EQ(event.getTopLevelState().getName(), "Wave");
    EXPECT_EQ(event.getBehaviourNameIndex(), 0);
    EXPECT_EQ(behaviourList(event), (std::vector<std::string>{"Waving", "Arms windmill"}));

    // A behaviour the type does not offer falls back to its first one.
    BehaviourData other("Behaviour02", 0, 10, 1, "windmill");
    other.setCharacter(&flyer);
    EXPECT_EQ(other.getBehaviourName(), "wave");
    EXPECT_EQ(other.getBehaviourNameIndex(), 0);

    // A type the table does not know offers nothing.
    other.setCharacter(&stranger);
    EXPECT_EQ(other.getNumCompatibleBehaviours(), 0);
}

TEST_F(BehaviourDataTest, TheWorldsBehavioursAreOfferedOnlyWithoutTheUserInterface)
{
    EventProject project(true);
    TableScope table;
    QXData::CharacterData walker;
    walker.setTypeName("walker");
    World world;
    auto own = std::make_unique<TopLevelState>();
    own->setName("Sketch");
    // The World takes ownership in the call below; this pointer stays for comparing identities
    // later.
    TopLevelState* sketch = own.get();
    world.addBehaviour(std::move(own));

    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    event.setCharacter(&walker);
    // The World's behaviour comes first and pushes the others up by one: the windmill, at 1 in the
    // walker's plain list, is now at 2.
    EXPECT_EQ(behaviourList(event), (std::vector<std::string>{"***DevBehaviour*** Sketch", "Waving", "Arms windmill"}));
    EXPECT_EQ(event.getBehaviourNameIndex(), 2);
    event.setBehaviourNameIndex(0);
    EXPECT_EQ(event.getActiveState(), sketch);
    EXPECT_EQ(event.getBehaviourName(), std::string(BehaviourConstants::kDevelopmentStateName));
    EXPECT_EQ(event.getName(), "***DevBehaviour*** Sketch");
    EXPECT_EQ(event.getBehaviourNameIndex(), 0);

    // This scope lies inside the fixture's and turns the flag on for the rest of the test.
    UserInterfaceFlagScope interactive(true);
    BehaviourData shown("Behaviour02", 0, 10, 1, "windmill");
    shown.setCharacter(&walker);
    EXPECT_EQ(behaviourList(shown), (std::vector<std::string>{"Waving", "Arms windmill"}));
}

TEST_F(BehaviourDataTest, IncarnationBuildsAMachineOverTheActiveBehaviourAndStopFreesIt)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    event.incarnate();
    ASSERT_NE(event.getRuntimeState(), nullptr);
    EXPECT_TRUE(event.getTopLevelState().isDrivenByEvent());
    EXPECT_EQ(event.getTopLevelState().getRuntimeState(), event.getRuntimeState());
    // Entering the first machine makes the replacement visible: the machine built by the second
    // incarnate has not been entered, so it must be inactive.
    event.getRuntimeState()->enter();
    EXPECT_TRUE(event.getRuntimeState()->isActive());
    // Incarnating again replaces the machine; the stored links follow.
    event.incarnate();
    EXPECT_FALSE(event.getRuntimeState()->isActive());
    EXPECT_EQ(event.getTopLevelState().getRuntimeState(), event.getRuntimeState());
    event.stopSimulation();
    EXPECT_EQ(event.getRuntimeState(), nullptr);
    EXPECT_EQ(event.getTopLevelState().getRuntimeState(), nullptr);
}

TEST_F(BehaviourDataTest, UpdateWithoutAMachineOrWhileDisabledDoesNothing)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    // No machine yet, no World: nothing is looked up.
    EXPECT_NO_THROW(event.update(0));
    event.incarnate();
    // The same call with the same frame succeeds while the event is disabled and throws once it is
    // enabled, so the flag is looked at before the character.
    event.setEnabled(false);
    EXPECT_NO_THROW(event.update(0));
    EXPECT_FALSE(event.getRuntimeState()->isActive());
    event.setEnabled(true);
    // Enabled, the character must exist.
    World world;
    EXPECT_THROW(event.update(0), NotFoundException);
}

TEST_F(BehaviourDataTest, ACharacterBelowFullSimulationIsLeftAlone)
{
    EventProject project(true);
    World world;
    auto owned = std::make_unique<QXData::CharacterData>();
    owned->setName("Robot");
    QXData::CharacterData* character = owned.get();
    // The scene owns the character from here on. The World gets the plain pointer, which was taken
    // before the move.
    world.getScene().insertCharacter("Robot", std::move(owned));
    world.addCharacter(character);
    ASSERT_NE(character->getPhysicsLevel(), BehaviourData::kFullSimulationLevel);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    event.setCharacterByName("Robot");
    EXPECT_EQ(event.getCharacterName(), "Robot");
    event.incarnate();
    // The frames are the one before the start, the start itself, one inside the range and the end,
    // so each branch of an update is tried below the full level.
    for (int frame : {-1, 0, 5, 10}) {
        event.update(frame);
        EXPECT_FALSE(event.getRuntimeState()->isActive()) << frame;
    }
}

TEST_F(BehaviourDataTest, TheElementRoundTripsByteForByte)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 2, 30, 1, "windmill");
    variable(event, "Amplitude")->setInitialValue("3");
    event.getTargetSelection().setTargetName("LeftArm");
    // Without a character the index settles on the first entry, as it does
    // when the event is read.
    event.setCharacter(nullptr);
    const std::string text = saved(event);
    EXPECT_NE(text.find("<SecondaryBehaviour"), std::string::npos);
    EXPECT_NE(text.find("behaviourName=\"windmill\""), std::string::npos);
    EXPECT_NE(text.find("<Parameters>"), std::string::npos);
    EXPECT_NE(text.find("<TargetSelection"), std::string::npos);

    // An event built with an empty name gets its behaviour only from the text. Reading 3 and not
    // the file's 2 proves that the saved parameter was applied after the behaviour had been
    // loaded.
    BehaviourData read("");
    read.loadFromString(text);
    EXPECT_EQ(read.getBehaviourName(), "windmill");
    EXPECT_EQ(variable(read, "Amplitude")->getInitialValue(), "3");
    EXPECT_EQ(read.getTargetSelection().getDependentNames(), (std::vector<std::string>{"LeftArm"}));
    EXPECT_EQ(saved(read), text);
}

TEST_F(BehaviourDataTest, LegacyParameterAttributesSetTheParameters)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 2, 30, 1, "windmill");
    std::string text = saved(event);
    // The older layout: no parameters, the value as an attribute.
    const auto open = text.find("<Parameters>");
    const auto close = text.find("</Parameters>");
    ASSERT_NE(close, std::string::npos);
    // The erased span runs from the opening tag through the whole closing tag, so the element
    // stays well formed. The attribute then goes in just before behaviourName, and a result of 5
    // can come from nowhere else.
    text.erase(open, close + std::string("</Parameters>").size() - open);
    text.replace(text.find("behaviourName="), 0, "Amplitude=\"5\" ");
    BehaviourData read("");
    read.loadFromString(text);
    EXPECT_EQ(variable(read, "Amplitude")->getInitialValue(), "5");
    EXPECT_EQ(variable(read, "Amplitude")->getPropertyType(), "Amplitude");
}

// A run-time effector that notes the calibrations it is given.
class CalibrationEffector : public EffectorBase {
public:
    CalibrationEffector(std::string label, std::vector<std::string>& journal)
        : m_label(std::move(label)), m_journal(journal)
    {
    }
    // A note is the label, a space and the calibration, as in "Knee Default". The effectors share
    // one journal, so the order of calls across them can be checked too.
    void setCalibration(const std::string& name) override { m_journal.push_back(m_label + " " + name); }
    // The body part the effector drives, when the test gives one.
    SymbolSource* getParent(bool withinScope) override
    {
        // Without a body part the base class answers, so tests that set none see ordinary scoping.
        return parent ? parent : EffectorBase::getParent(withinScope);
    }
    void tick() override {}
    void reset() override {}
    void initFromData(const QXData::EffectorBaseData&) override {}
    bool isActive() const override { return true; }
    void setDesiredPose(const std::string&) override {}
    void setActive(bool) override {}
    void getRawDesiredForTransform(QX::Vector4&, const QX::Matrix4&) override {}

    SymbolSource* parent = nullptr;

private:
    std::string m_label;
    std::vector<std::string>& m_journal;
};

// A body part as scripts see it: a named object that ends a scope.
class ScopeObject : public SymbolSource {
public:
    explicit ScopeObject(std::string name) : m_name(std::move(name)) {}
    const std::string& getName() override { return m_name; }
    bool isScopeBoundary() override { return true; }

private:
    std::string m_name;
};

// Resolves the test's objects by their names, while it lasts.
class ObjectsResolver : public SymbolResolver {
public:
    ObjectsResolver(SymbolSource* owner, std::vector<ScopeObject*> objects)
        : SymbolResolver(owner), m_objects(std::move(objects))
    {
    }
    SymbolSource* resolveSource(const std::string& path, SymbolSource* rootA, SymbolSource* rootB,
                                bool dropLast) override
    {
        // Only an exact match of the whole path finds a test object; any other path goes on to the
        // base class, so ordinary names still resolve.
        for (ScopeObject* object : m_objects)
            if (object->getName() == path)
                return object;
        return SymbolResolver::resolveSource(path, rootA, rootB, dropLast);
    }

private:
    std::vector<ScopeObject*> m_objects;
};

// A World with the character "Robot" at full simulation, whose run-time
// character has the effectors Knee and Hip, and the project of the
// fixtures.
class RunningRobot : public BehaviourDataTest {
protected:
    RunningRobot()
    {
        // A fixture's constructor runs before SetUp, so the registration cannot wait for it.
        behaviourtest::registerOnce();
        // Scripts reach the double's methods as those of any effector.
        static std::once_flag once;
        // The registry outlives the fixture, which is built anew for each test, so the double's
        // class is added only once per process.
        std::call_once(once, [] {
            ReflectionRegistry::getInstance().getClassSymbols("CalibrationEffector",
                                                              getStaticTypeName<EffectorBase>());
        });
        auto owned = std::make_unique<QXData::CharacterData>();
        owned->setName("Robot");
        robot = owned.get();
        world.getScene().insertCharacter("Robot", std::move(owned));
        world.addCharacter(robot);
        auto runtime = std::make_unique<RuntimeCharacter>();
        runtime->addEffector("Knee", &knee);
        runtime->addEffector("Hip", &hip);
        robot->setRuntimeCharacter(std::move(runtime));
        robot->setPhysicsLevel(BehaviourData::kFullSimulationLevel, nullptr);
    }

    // An incarnated windmill event of the robot over the frames.
    std::unique_ptr<BehaviourData> windmill(int start, int end)
    {
        // The event comes back incarnated but not entered: its machine stays inactive until an
        // update reaches it.
        auto event = std::make_unique<BehaviourData>("Behaviour01", start, end, 1, "windmill");
        event->setCharacterByName("Robot");
        event->incarnate();
        return event;
    }

    // The machine's turn count: each tick adds the amplitude (2) and
    // entering sets it to 0.
    static float turns(BehaviourData& event)
    {
        // Reads the variable in the running machine, not the stored initial value. The event must
        // therefore have a machine, which it no longer has after stopSimulation.
        ExprParser::ValuePtr* live = event.getRuntimeState()->findVariable("turns");
        return live->getType()->getReal(*live);
    }

    // Declared first, so the project is in place before any event is built and goes away after the
    // other members.
    EventProject project{true};
    World world;
    QXData::CharacterData* robot = nullptr;
    // Stands before the effectors because they hold a reference to it: it is built earlier and
    // destroyed later than they are.
    std::vector<std::string> journal;
    CalibrationEffector knee{"Knee", journal};
    CalibrationEffector hip{"Hip", journal};
};

TEST_F(RunningRobot, UpdateEntersTicksAndExitsOverTheFrames)
{
    ASSERT_EQ(robot->getPhysicsLevel(), BehaviourData::kFullSimulationLevel);
    // Each step: the frame, then whether the machine is active and its
    // turn count afterwards.
    struct Step {
        int frame;
        bool active;
        float turns;
    };
    struct Case {
        const char* what;
        int start;
        int end;
        std::vector<Step> steps;
    };
    // In the first case frame -1 enters with 0 turns, frames 0, 1 and 2 add 2 each to reach 6, and
    // frame 3, the end, exits without a tick. In the second case frame 10 enters and ticks in one
    // update, giving 2. In the last one the return to frame 2 sets the 4 back to 0 and ticks once,
    // giving 2 again.
    const Case cases[] = {
        {"from frame 0: entered at the reset, not restarted at 0", 0, 3,
         {{-1, true, 0}, {0, true, 2}, {1, true, 4}, {2, true, 6}, {3, false, 6}, {4, false, 6}}},
        {"from frame 10: nothing before, restarted at 10", 10, 12,
         {{-1, false, 0}, {9, false, 0}, {10, true, 2}, {11, true, 4}, {12, false, 4}, {13, false, 4}}},
        {"a run started inside the range enters and ticks at once", 0, 5, {{3, true, 2}, {4, true, 4}}},
        {"the start frame again restarts an active machine", 2, 5, {{2, true, 2}, {3, true, 4}, {2, true, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh event, but its steps share one machine, so every count builds on
        // the step before it.
        std::unique_ptr<BehaviourData> event = windmill(c.start, c.end);
        for (const Step& step : c.steps) {
            event->update(step.frame);
            EXPECT_EQ(event->getRuntimeState()->isActive(), step.active) << step.frame;
            EXPECT_FLOAT_EQ(turns(*event), step.turns) << step.frame;
        }
    }
}

TEST_F(RunningRobot, TheEndFrameGivesEveryEffectorTheDefaultCalibration)
{
    for (const bool overlaps : {false, true}) {
        SCOPED_TRACE(overlaps);
        // The journal belongs to the fixture and still holds the notes of the first round when the
        // second begins.
        journal.clear();
        std::unique_ptr<BehaviourData> event = windmill(0, 2);
        event->setKindFlag(overlaps);
        event->update(-1);
        event->update(0);
        event->update(1);
        EXPECT_TRUE(journal.empty());
        event->update(2);
        EXPECT_EQ(journal, (std::vector<std::string>{"Knee Default", "Hip Default"}));
        // One frame past the end the count is still 2: the default is given once, on the end
        // frame, and not on each later one.
        event->update(3);
        EXPECT_EQ(journal.size(), 2u);
    }
}

TEST_F(RunningRobot, BelowFullSimulationNothingHappensEvenAtTheEnd)
{
    std::unique_ptr<BehaviourData> event = windmill(0, 2);
    // The machine is entered at full level, and only then does the level drop to 3. Frame 0 then
    // adds no turn, and the end frame neither exits the machine nor calibrates an effector.
    event->update(-1);
    robot->setPhysicsLevel(3, nullptr);
    event->update(0);
    EXPECT_FLOAT_EQ(turns(*event), 0);
    event->update(2);
    EXPECT_TRUE(event->getRuntimeState()->isActive());
    EXPECT_TRUE(journal.empty());
}

// A failure of the behaviour's code leaves update, and incarnate, naming
// the event, its behaviour and its character before the problem; a machine
// that could not be built is dropped and the event then does nothing.
TEST_F(RunningRobot, ErrorsFromTheMachineNameTheEvent)
{
    std::unique_ptr<BehaviourData> event = windmill(0, 2);
    const std::string prefix = "Behaviour event \"" + event->getName() + "\" (behaviour \"windmill\") on Robot: ";
    // This code can be built into a machine but fails when it runs, so incarnate succeeds and the
    // error waits for the first tick. Frame -1 only enters; frame 0 ticks and throws.
    event->getTopLevelState().setDuringCode("1 < 2 < 3");
    // The existing machine was built from the earlier code, so it has to be replaced for the new
    // code to count.
    event->incarnate();
    event->update(-1);
    const std::string running = testsupport::messageOf<QXException>([&] { event->update(0); });
    EXPECT_EQ(prefix, running.substr(0, prefix.size())) << running;
    EXPECT_GT(running.size(), prefix.size()) << "the problem itself";

    // Here the unknown name is already noticed while the machine is being built, so incarnate
    // itself throws.
    event->getTopLevelState().setDuringCode("nowhere.turns = 1");
    const std::string building = testsupport::messageOf<QXException>([&] { event->incarnate(); });
    EXPECT_EQ(prefix, building.substr(0, prefix.size())) << building;
    EXPECT_NE(std::string::npos, building.find("nowhere.turns")) << building;
    EXPECT_EQ(nullptr, event->getRuntimeState());
    EXPECT_EQ(nullptr, event->getTopLevelState().getRuntimeState());
    EXPECT_NO_THROW(event->update(-1));
    EXPECT_NO_THROW(event->update(0));
}

TEST_F(RunningRobot, MovingAnEventRecomputesTheOverlapsOfItsCharactersEvents)
{
    ASSERT_EQ(QXData::SceneData::getCurrentScene(), &world.getScene());
    auto first = std::make_unique<BehaviourData>("Behaviour01", 0, 10, 1, "windmill");
    auto second = std::make_unique<BehaviourData>("Behaviour02", 20, 30, 1, "wave");
    // The scene takes both events over below; these pointers are used to move them afterwards.
    BehaviourData* a = first.get();
    BehaviourData* b = second.get();
    a->setCharacter(robot);
    b->setCharacter(robot);
    world.getScene().addEvent(std::move(first));
    world.getScene().addEvent(std::move(second));
    // The second event starts inside the first and ends after it.
    a->setFrameRange(0, 25);
    EXPECT_TRUE(a->getOverlap());
    EXPECT_FALSE(b->getOverlap());
    a->setFrameRange(0, 10);
    // Setting the end frame alone gives the same overlapping range but does not recompute the
    // flag, which stays false. The change of the start frame after it does recompute: 1 to 25
    // again reaches into 20 to 30.
    a->setEndFrameOnly(25);
    EXPECT_FALSE(a->getOverlap());
    a->setStartFrameNumber(1);
    EXPECT_TRUE(a->getOverlap());
    a->setFrameRange(0, 10);
    EXPECT_FALSE(a->getOverlap());
    EXPECT_FALSE(b->getOverlap());
}

TEST_F(RunningRobot, TheGridReadsAndWritesTheCharacterAndTheEnabledFlag)
{
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    // The value is tied to the event: assigning through its type changes the event itself, not
    // just the local copy.
    ExprParser::ValuePtr character = event.getPropertyValue(XMLNames::getToken("character"));
    character.getType()->assign(character, ExprParser::ValuePtr("Robot"));
    EXPECT_EQ(event.getCharacterName(), "Robot");
    EXPECT_EQ(event.getCharacter(), robot);
    // A name the World does not know changes nothing.
    character.getType()->assign(character, ExprParser::ValuePtr("Nobody"));
    EXPECT_EQ(event.getCharacterName(), "Robot");

    ExprParser::ValuePtr enabled = event.getPropertyValue(XMLNames::getToken("enabled"));
    ExprParser::ValuePtr off;
    off.setBool(false);
    enabled.getType()->assign(enabled, off);
    EXPECT_FALSE(event.isEnabled());

    for (int hidden : {XMLNames::getToken("type"), static_cast<int>(XMLNames::kSymbolSourceToken)}) {
        ExprParser::ValuePtr value = event.getPropertyValue(hidden);
        // The type of a default-built value stands for no value at all, which is how these two
        // properties stay out of the grid.
        EXPECT_EQ(value.getType(), ExprParser::ValuePtr().getType()) << hidden;
    }
}

TEST_F(RunningRobot, GroupsReachOnlyTheTargetedEffectorsWhileTheEventUpdates)
{
    ScopeObject leftArm("LeftArm");
    ScopeObject rightLeg("RightLeg");
    ObjectsResolver resolver(&world, {&leftArm, &rightLeg});
    // The parents place the knee under LeftArm and the hip under RightLeg, so a target of LeftArm
    // selects the knee alone.
    knee.parent = &leftArm;
    hip.parent = &rightLeg;
    EffectorGroup limbs;
    limbs.addMember(&knee);
    limbs.addMember(&hip);
    dynamic_cast<RuntimeCharacter&>(*robot->getRuntimeCharacter()).addEffector("Limbs", &limbs);

    BehaviourData event("Behaviour01", 0, 2, 1, "windmill");
    event.setCharacterByName("Robot");
    event.getTargetSelection().setTargetName("LeftArm");
    event.incarnate();
    EXPECT_EQ(event.getSelectedEffectors(), (std::vector<EffectorBase*>{&knee}));
    // The resolver's scope list must be set only while the event is at work. Were it left behind,
    // later calls to the group from elsewhere would still be narrowed to the event's targets.
    EXPECT_EQ(resolver.getScopeList(), nullptr);

    event.update(-1);
    event.update(0);
    event.update(1);
    EXPECT_TRUE(journal.empty());
    // Every effector gets the default; the group only passes it to the
    // targeted knee.
    event.update(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Knee Default", "Hip Default", "Knee Default"}));
    // Afterwards the group reaches all its members again.
    journal.clear();
    limbs.setCalibration("After");
    EXPECT_EQ(journal, (std::vector<std::string>{"Knee After", "Hip After"}));
    EXPECT_EQ(resolver.getScopeList(), nullptr);

    // Also when the behaviour's code fails.
    event.getTopLevelState().setDuringCode("1 < 2 < 3");
    event.incarnate();
    event.update(-1);
    // The update leaves by an exception here, and the restriction must end on that path as well.
    // Otherwise the hip would be missing from the notes that follow.
    EXPECT_THROW(event.update(0), QXException);
    journal.clear();
    limbs.setCalibration("Again");
    EXPECT_EQ(journal, (std::vector<std::string>{"Knee Again", "Hip Again"}));
    EXPECT_EQ(resolver.getScopeList(), nullptr);
}

TEST_F(BehaviourDataTest, TheToolsEditTheTargetSelectionTwoBodyPartsAtATime)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    SelectionFilter in;
    SelectionFilter out;
    int drawMode = 0;
    int secondary = 0;
    event.getSelectionSettings(in, out, drawMode, secondary);
    constexpr std::uint32_t kParts = SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts;
    // The two filters differ in a single flag: the incoming one also climbs to the owner. Kind,
    // maximum count and the null last argument are the same.
    EXPECT_EQ(in, SelectionFilter(kParts | SelectionFilter::kClimbToOwner, BehaviourData::kSelectionMaxCount, nullptr));
    EXPECT_EQ(out, SelectionFilter(kParts, BehaviourData::kSelectionMaxCount, nullptr));
    EXPECT_EQ(drawMode, SelectionVariable::kSelectionDrawMode);
    EXPECT_EQ(secondary, SelectionVariable::kSelectionDrawMode);
    event.getTargetSelection().setTargetName("LeftArm");
    EXPECT_EQ(event.getDependentNames(), (std::vector<std::string>{"LeftArm"}));
}

// The runtime engine as the suspension scope sees it: notes what it is asked.
class NotingEngine : public SimulationSuspender::Engine {
public:
    void setSuspended(bool suspended) override { calls.push_back(suspended ? "suspend" : "resume"); }
    void stop() override { calls.push_back("stop"); }
    void requestStrobe() override { calls.push_back("strobe"); }
    std::vector<std::string> calls;
};

TEST_F(BehaviourDataTest, LoadingABehaviourSuspendsTheSimulation)
{
    EventProject project(true);
    NotingEngine engine;
    SimulationSuspender::setEngine(&engine);
    {
        BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
        // The order counts: the engine is suspended before it is stopped, and it resumes before a
        // new strobe is asked for. One load gives exactly one such round.
        EXPECT_EQ(engine.calls, (std::vector<std::string>{"suspend", "stop", "resume", "strobe"}));
    }
    // The engine is a local object, so its address is withdrawn before it goes out of scope. A
    // depth of 0 then shows that each suspension was also ended.
    SimulationSuspender::setEngine(nullptr);
    EXPECT_EQ(SimulationSuspender::getDepth(), 0);
}

TEST_F(BehaviourDataTest, ABehaviourFileThatCannotBeReadLeavesTheLoadedBehaviour)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    variable(event, "Amplitude")->setInitialValue("6");
    // The failed read is reported on standard output and not thrown, so the output is captured to
    // find the file's name in it.
    testing::internal::CaptureStdout();
    event.importBehaviour("broken");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("broken.xml"), std::string::npos) << out;
    EXPECT_EQ(event.getTopLevelState().getName(), "Windmill");
    EXPECT_EQ(variable(event, "Amplitude")->getInitialValue(), "6");
    // A name the project does not know changes nothing at all.
    event.importBehaviour("nowhere");
    // The failed import had already changed the event's behaviour name to broken, though the
    // windmill and its amplitude of 6 stayed loaded. Finding that same name here shows that the
    // unknown one was not even stored.
    EXPECT_EQ(event.getBehaviourName(), "broken");
}

TEST_F(BehaviourDataTest, AWorldBehaviourRunByAnEventGetsNoMachineOfTheWorlds)
{
    EventProject project(true);
    TableScope table;
    QXData::CharacterData walker;
    walker.setTypeName("walker");
    World world;
    // Sketch is added first, which makes it entry 0 both in the World's list and in the list the
    // event offers.
    for (const char* name : {"Sketch", "Other"}) {
        auto own = std::make_unique<TopLevelState>();
        own->setName(name);
        world.addBehaviour(std::move(own));
    }
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    event.setCharacter(&walker);
    event.setBehaviourNameIndex(0);
    event.incarnate();
    auto& sketch = dynamic_cast<TopLevelState&>(*world.getBehaviours()[0]);
    EXPECT_TRUE(sketch.isInUse());
    EXPECT_EQ(sketch.getRuntimeState(), event.getRuntimeState());
    world.createStateMachines();
    // Of the two behaviours only Other gets a machine from the World. Sketch is marked as in use
    // by the event, and its link must still lead to the event's machine afterwards.
    EXPECT_EQ(world.getNumStateMachines(), 1u);
    EXPECT_EQ(sketch.getRuntimeState(), event.getRuntimeState());
    event.stopSimulation();
    EXPECT_EQ(sketch.getRuntimeState(), nullptr);
}

} // namespace
