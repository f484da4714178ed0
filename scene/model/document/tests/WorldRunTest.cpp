/*
 * Checks what a World does while it runs: the order of work inside a tick, which behaviours get
 * state machines, what a reset calls, and how the states are passed up, down and on destruction.
 * Doubles note their calls in the fixture's journal, which the tests compare as a whole or line by
 * line. Expression entries write through symbol sources and are compiled after insertion and
 * before the tick that runs them. Some tests also check process-wide pointers, which a World sets
 * up and must clear again when it goes.
 */
#include "base/core/errors/QXException.h"
#include "base/expr/script/ExpressionEntry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

using QXData::CharacterData;
using QXData::TriggeredEventInterface;
using worldtest::Journal;

namespace {

// The entry returned is not compiled yet; tests that tick call compileAll on the manager after
// inserting it.
std::unique_ptr<ExpressionEntry> entry(const std::string& target, const std::string& expression)
{
    auto made = std::make_unique<ExpressionEntry>();
    made->setTarget(target);
    made->setExpression(expression);
    return made;
}

class WorldRunTest : public ::testing::Test, public worldtest::WorldFixture {
protected:
    void addBehaviour(const std::string& name)
    {
        world->addBehaviour(std::make_unique<worldtest::TestBehaviour>(name, journal));
    }
    worldtest::TestBehaviour& behaviour(std::size_t index)
    {
        // The cast holds because addBehaviour above puts in nothing but TestBehaviour objects. An
        // index out of range throws.
        return static_cast<worldtest::TestBehaviour&>(*world->getBehaviours().at(index));
    }
    // A scene loaded from an empty World file: state 1.
    void load() { world->loadFromString("<Element/>"); }
};

TEST_F(WorldRunTest, OneTickRunsCharactersEntriesMachinesEventsThenPhysics)
{
    worldtest::RecordingPhysics physics(journal);
    world->setPhysics(&physics);
    worldtest::JournalTarget robotProbe("RobotProbe", journal);
    worldtest::JournalTarget ballProbe("BallProbe", journal);
    worldtest::JournalTarget worldProbe("WorldProbe", journal);
    world->setSymbolSource("RobotProbe", &robotProbe);
    world->setSymbolSource("BallProbe", &ballProbe);
    world->setSymbolSource("WorldProbe", &worldProbe);
    SymbolResolver resolver(world.get());

    CharacterData* robot = addCharacter("Robot");
    CharacterData* ball = addCharacter("Ball");
    // Robot alone gets a runtime character, so there is one "effectors" line, while Ball's entry
    // runs all the same.
    robot->setRuntimeCharacter(std::make_unique<worldtest::RecordingCharacter>("Robot", journal));
    robot->getExpressionManager().insert(entry("RobotProbe.note", "TickNumber"));
    ball->getExpressionManager().insert(entry("BallProbe.note", "TickNumber"));
    // Sorted before the working entry; its target names nothing.
    world->getExpressionManager().insert(entry("Missing.note", "1"));
    // TickNumber is 0 during the first tick, so this entry notes 0 + 10 = 10. Its turn comes after
    // the entries of both characters.
    world->getExpressionManager().insert(entry("WorldProbe.note", "TickNumber + 10"));
    robot->getExpressionManager().compileAll(robot);
    ball->getExpressionManager().compileAll(ball);
    world->getExpressionManager().compileAll(nullptr);
    addBehaviour("Walk");
    addBehaviour("Wave");
    world->createStateMachines();
    auto* first = addEvent(TriggeredEventInterface::FORCE, 1, robot);
    auto* second = addEvent(TriggeredEventInterface::FORCE, 2, ball);
    const std::string a = first->getName();
    const std::string b = second->getName();
    // Creating the machines has already noted their initialization, which is not part of the tick.
    journal.clear();

    // The entry without a target reports its failure on standard output, so the output is caught
    // around the tick alone.
    testing::internal::CaptureStdout();
    world->tick();
    const std::string printed = testing::internal::GetCapturedStdout();

    // Both events get their preUpdate before either gets its update, and the physics steps last,
    // after the events have had their say.
    EXPECT_EQ((Journal{"RobotProbe 0", "effectors Robot", "BallProbe 0", "WorldProbe 10", "tick Walk", "tick Wave",
                       "preUpdate " + a + " 0", "preUpdate " + b + " 0", "update " + a + " 0", "update " + b + " 0",
                       "physics step"}),
              journal);
    // The failing entry is reported on a line of its own; the tick went on.
    EXPECT_NE(std::string::npos, printed.find('\n'));
    EXPECT_EQ(0, world->getSimulationTickNumber());
    // The physics double is a local and goes before the fixture's World, so it is detached first.
    world->setPhysics(nullptr);
}

TEST_F(WorldRunTest, EventsSeeTheSimulationFrameOfTheTick)
{
    CharacterData* robot = addCharacter("Robot");
    auto* event = addEvent(TriggeredEventInterface::FORCE, 1, robot);
    worldtest::recordFramesUpTo(*world, 3);
    journal.clear();
    world->tick();
    const std::string name = event->getName();
    // The tick test above, with no frames recorded, sees 0 in this place. Here it is 2, so the
    // number follows the recorded frames.
    EXPECT_EQ((Journal{"preUpdate " + name + " 2", "update " + name + " 2"}), journal);
}

TEST_F(WorldRunTest, AnEntryDrivingATransformMovesTheNodesBelowIt)
{
    CharacterData* robot = addCharacter("Robot");
    nodetest::TestNode hand("hand");
    robot->addChild(&hand, false);
    // Reading the position before the tick matters: a result kept from this call would show up
    // below as a stale 0.
    EXPECT_FLOAT_EQ(0.0f, nodetest::worldOf(hand)(3, 0));
    SymbolResolver resolver(world.get());
    world->getExpressionManager().insert(entry("Robot.tx", "2"));
    world->getExpressionManager().compileAll(nullptr);

    world->tick();

    EXPECT_FLOAT_EQ(2.0f, nodetest::worldOf(hand)(3, 0));
    // The node lives on the stack and goes before the fixture's World, so Robot must not keep it
    // as a child.
    robot->removeChild(&hand);
}

TEST_F(WorldRunTest, TheWorldNamesTheExpressionItsEntryDrivesAProperty)
{
    ExpressionEntry& driving = world->getExpressionManager().insert(entry("Robot.$data.Scale.x", "1 + 1"));

    ExprParser::ValuePtr text = world->findExpressionText("Robot.$data.Scale.x");
    ASSERT_NE(nullptr, text.getType());
    std::string shown;
    EXPECT_EQ("1 + 1", text.getType()->getString(shown, text));
    // The value refers to the entry's own text, so assigning through it changes the entry the
    // World holds, not a copy.
    text.getType()->assign(text, ExprParser::ValuePtr("2 + 2"));
    EXPECT_EQ("2 + 2", driving.getExpression());

    EXPECT_TRUE(ExprParser::isNullValue(world->findExpressionText("Robot.$data.Scale.y")));
}

TEST_F(WorldRunTest, OnlyBehavioursNeitherSkippedNorRunByAnEventGetAMachine)
{
    addBehaviour("Walk");
    addBehaviour("Skipped");
    addBehaviour("ByEvent");
    behaviour(1).skipped = true;
    // Set by hand, as if an event already ran this behaviour. createStateMachines respects the
    // mark; startRun clears such marks before it gets that far.
    behaviour(2).inUse = true;

    world->createStateMachines();

    EXPECT_EQ((Journal{"initialize Walk"}), journal);
    EXPECT_EQ(1u, world->getNumStateMachines());
    // Once its machine exists, a behaviour can be reached from the World by name.
    EXPECT_EQ(&behaviour(0).getSymbolSource(), world->getChildSymbol("Walk"));
}

TEST_F(WorldRunTest, ResettingCalibratesCharactersEntersMachinesThenUpdatesEventsAtFrameMinusOne)
{
    CharacterData* robot = addCharacter("Robot");
    CharacterData* ball = addCharacter("Ball");
    worldtest::JournalEffector robotGrip("Robot", journal);
    worldtest::JournalEffector ballSpin("Ball", journal);
    // Each character gets a running effector and a calibration under the default name, which is
    // the name the reset is expected to pass on.
    for (auto [character, runtime] : {std::pair{robot, &robotGrip}, std::pair{ball, &ballSpin}}) {
        character->addEffector("Drive", std::make_unique<worldtest::RunningEffector>(runtime));
        character->addCalibration(QXData::EffectorBaseData::kDefaultCalibrationName, nullptr);
    }
    addBehaviour("Walk");
    addBehaviour("Wave");
    world->createStateMachines();
    const std::string a = addEvent(TriggeredEventInterface::FORCE, 1, robot)->getName();
    const std::string b = addEvent(TriggeredEventInterface::FORCE, 2, robot)->getName();
    journal.clear();

    world->resetSimulation();

    const std::string calibration = QXData::EffectorBaseData::kDefaultCalibrationName;
    // Characters are calibrated first to last here. The events get an update without a preUpdate,
    // with -1 for the frame, since no frame belongs to a reset.
    EXPECT_EQ((Journal{"calibrate Robot " + calibration, "calibrate Ball " + calibration, "enter Walk", "enter Wave",
                       "update " + a + " -1", "update " + b + " -1"}),
              journal);
}

TEST_F(WorldRunTest, BehavioursShowThePlaybackFrameOnlyWhileSimulatingAndBeforeTheLastFrame)
{
    addBehaviour("Walk");
    load();
    worldtest::recordFramesUpTo(*world, 3);
    world->getPlaybackCursor().goToFrame(1);

    world->showBehavioursAtPlaybackFrame();
    EXPECT_TRUE(journal.empty());

    world->setSimulationState(World::SIMULATING);
    journal.clear();
    // The step up moves the playback cursor to the last frame, so it has to be put back on frame
    // 1.
    world->getPlaybackCursor().goToFrame(1);
    world->showBehavioursAtPlaybackFrame();
    EXPECT_EQ((Journal{"show Walk 1"}), journal);

    journal.clear();
    // On the last frame nothing is shown, even while simulating.
    world->getPlaybackCursor().goToLastFrame();
    world->showBehavioursAtPlaybackFrame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(WorldRunTest, PreparingARunTellsTheListenersAndPointsTheVariablesAtTheBuffer)
{
    struct Listener : WorldPrepareListener {
        Listener(std::string name, Journal& journal) : name(std::move(name)), journal(journal) {}
        void worldPrepared() override { journal.push_back("prepared " + name); }
        std::string name;
        Journal& journal;
    } first("first", journal), second("second", journal);
    world->addPrepareListener(&first);
    world->addPrepareListener(&second);
    worldtest::recordFramesUpTo(*world, 2);
    load();

    world->setSimulationState(World::PREPARED);

    // Listeners are told in the order in which they were added.
    EXPECT_EQ((Journal{"prepared first", "prepared second"}), journal);
    EXPECT_EQ(&world->getFrameBuffer(), QXData::ValuePtrData::getVariableFrameBuffer());
    // Both cursors end on the last recorded frame.
    EXPECT_EQ(2, world->getSimulationCursor().getFrameNumber());
    EXPECT_EQ(2, world->getPlaybackCursor().getFrameNumber());
    world->setSimulationState(World::SIMULATING);
    // Still two lines: going on from PREPARED to SIMULATING does not tell the listeners again.
    EXPECT_EQ(2u, journal.size());
}

TEST_F(WorldRunTest, StatesArePassedOneByOneAndSettingTheSameOneDoesNothing)
{
    worldtest::RecordingPhysics physics(journal);
    world->setPhysics(&physics);
    CharacterData* robot = addCharacter("Robot");
    const std::string event = addEvent(TriggeredEventInterface::FORCE, 1, robot)->getName();
    world->setSimulationState(World::SIMULATING);
    EXPECT_EQ(World::EMPTY, world->getSimulationState()) << "no step up from the empty state";

    load();
    journal.clear();
    world->setSimulationState(World::SIMULATING);
    EXPECT_EQ(World::SIMULATING, world->getSimulationState());
    // One call leads straight to SIMULATING, yet the physics is created on the way, which shows
    // that PHYSICAL is passed through and not jumped over.
    const Journal up = {"physics create", "start " + event + " 0"};
    EXPECT_EQ(up, journal);
    world->setSimulationState(World::SIMULATING);
    EXPECT_EQ(up, journal);

    addBehaviour("Walk");
    world->createStateMachines();
    journal.clear();
    world->setSimulationState(World::PHYSICAL);
    EXPECT_EQ(World::PHYSICAL, world->getSimulationState());
    ASSERT_EQ(2u, journal.size());
    EXPECT_EQ("destroy Walk", journal[0]);
    // An rfind from position 0 that returns 0 means the line begins with "stop "; the rest of the
    // line is left open.
    EXPECT_EQ(0u, journal[1].rfind("stop ", 0));
    world->setPhysics(nullptr);
}

TEST_F(WorldRunTest, DestroyingARunningWorldStepsItDownAndLetsGoOfEverything)
{
    worldtest::RecordingPhysics physics(journal);
    world->setPhysics(&physics);
    CharacterData* robot = addCharacter("Robot");
    addEvent(TriggeredEventInterface::FORCE, 1, robot);
    addBehaviour("Walk");
    load();
    world->setSimulationState(World::SIMULATING);
    world->createStateMachines();
    EXPECT_EQ(&world->getFrameBuffer(), QXData::ValuePtrData::getVariableFrameBuffer());
    journal.clear();

    // Destroyed inside the test, while the physics double is still alive to take the last calls.
    world.reset();

    // Three steps in order: the machines go, then the events stop, then the physics is destroyed.
    ASSERT_EQ(3u, journal.size());
    EXPECT_EQ("destroy Walk", journal[0]);
    EXPECT_EQ(0u, journal[1].rfind("stop ", 0));
    EXPECT_EQ("physics destroy", journal[2]);
    EXPECT_EQ(nullptr, QXData::ValuePtrData::getVariableFrameBuffer());
    EXPECT_EQ(nullptr, WorldAccessor::getInstance());
}

TEST_F(WorldRunTest, AStepDownThatFailsAsTheWorldGoesIsReportedAndThePointersStillGo)
{
    struct FailingPhysics : worldtest::RecordingPhysics {
        using RecordingPhysics::RecordingPhysics;
        // Makes the step down from PHYSICAL fail part way. The World's destructor has to catch
        // this, because an exception that leaves a destructor ends the program.
        void destroy() override { throw QXException("no physics world"); }
    } physics(journal);
    world->setPhysics(&physics);
    load();
    world->setSimulationState(World::PHYSICAL);

    testing::internal::CaptureStdout();
    world.reset();

    EXPECT_EQ("The World could not step down: no physics world\n", testing::internal::GetCapturedStdout());
    // Both pointers are reachable from anywhere, so they must be cleared even though the step down
    // broke off; otherwise they would point at a World that is gone.
    EXPECT_EQ(nullptr, WorldAccessor::getInstance());
    EXPECT_EQ(nullptr, FrameBufferPositions::getCurrent());
}

TEST_F(WorldRunTest, SteppingDownToEmptyForgetsTheCharactersAndSources)
{
    CharacterData* robot = addCharacter("Robot");
    addBehaviour("Walk");
    world->addSensor(std::make_unique<worldtest::NamedSource>("s"), "Gauge");
    load();

    world->setSimulationState(World::EMPTY);

    EXPECT_TRUE(world->getCharacters().empty());
    EXPECT_TRUE(world->getChildren().empty());
    EXPECT_TRUE(world->getBehaviours().empty());
    EXPECT_TRUE(world->getSensors().empty());
    EXPECT_EQ(nullptr, world->getChildSymbol("Robot"));
    // The scene still owns Robot, so it can be asked here. Its link back to the World must be
    // gone, and its slot lookup gives -1 for not listed.
    EXPECT_EQ(nullptr, robot->getWorld());
    EXPECT_EQ(-1, world->findCharacterSlot(robot));
    // The document keeps its characters for the next set-up.
    EXPECT_EQ(robot, scene().findCharacter("Robot"));
}

} // namespace
