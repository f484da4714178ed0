/*
 * Checks the names a World offers to scripts and what stands behind them: registered symbols,
 * variables, child symbols, the accessor, channels and the viewport layout. The helpers work as a
 * script does: getSymbol gives a handle, and the handle's type carries out the read, the
 * assignment or the call. Tests then tick the World or move its frame cursors and compare the
 * answers. Sensor readers, collision lookups and the initial-value evaluator are installed
 * process-wide, so the tests that install them take them out again.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/properties/BaseRegistration.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/script/ExpressionTextEvaluator.h"
#include "base/expr/values/InitialValueEvaluator.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/document/CameraEvaluationScope.h"
#include "scene/model/services/WorldSensorReader.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/nodes/bodies/CollisionSensorLookup.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/NodeRegistration.h"
#include "scene/nodes/tree/RealChannel.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <algorithm>

using ExprParser::ValuePtr;
using QXData::CharacterData;

namespace {

// An unknown name comes back as a handle without a type. Throwing here gives a readable failure
// where the callers would otherwise use a null type.
ValuePtr symbol(SymbolSource& object, const std::string& name)
{
    ValuePtr handle = object.getSymbol(name);
    if (!handle.getType())
        throw std::runtime_error("no script name " + name);
    return handle;
}

// The type decides whether reading is allowed, so a write-only name throws from getReal and not
// from the lookup.
float readReal(SymbolSource& object, const std::string& name)
{
    ValuePtr handle = symbol(object, name);
    return handle.getType()->getReal(handle);
}

int readInt(SymbolSource& object, const std::string& name)
{
    ValuePtr handle = symbol(object, name);
    return handle.getType()->getInt(handle);
}

// The value is handed over as a real even for an Int variable: writing 7.0f to "alpha" reads back
// as 7.
void write(SymbolSource& object, const std::string& name, float value)
{
    ValuePtr handle = symbol(object, name);
    handle.getType()->assign(handle, ValuePtr(value));
}

using worldtest::recordFramesUpTo;

// Each test gets a new fixture and so a new World; tick counts and variables do not carry over.
class WorldSymbolsTest : public ::testing::Test, public worldtest::WorldFixture {};

TEST_F(WorldSymbolsTest, TheScenesRegistrationPublishesTheNineNames)
{
    std::vector<std::string> names;
    world->getSymbolNames(names);
    // Sorted because the order of registration is not under test. "getCollisionWithSensor" ends up
    // last, as lower case sorts after upper case.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> nine = {"ChannelFrameTime", "FrameNumber", "FrameTime",
                                           "SetFriction",      "SetGravity",  "SimulationFrameRate",
                                           "TickNumber",       "TimeStep",    "getCollisionWithSensor"};
    EXPECT_EQ(nine, names);
}

// The two refusals differ in type: a write to a read-only name throws from ValuePtrType, a read of
// a write-only name from RestrictedType.
TEST_F(WorldSymbolsTest, ReadOnlyNamesRefuseWritesAndWriteOnlyNamesRefuseReads)
{
    for (const char* name : {"TickNumber", "FrameNumber", "FrameTime", "ChannelFrameTime", "TimeStep",
                             "SimulationFrameRate"})
        EXPECT_THROW(write(*world, name, 1.0f), ExprParser::ValuePtrType::Exception) << name;
    for (const char* name : {"SetGravity", "SetFriction"})
        EXPECT_THROW(readReal(*world, name), ExprParser::RestrictedType::Exception) << name;
}

// Gravity and friction pass through to the adapter until the first tick. Later writes are accepted
// without an exception but leave the adapter's values as they were.
TEST_F(WorldSymbolsTest, PhysicsNamesReachTheAdapterAndChangeNothingAfterTheFirstStep)
{
    worldtest::RecordingPhysics physics(journal);
    world->setPhysics(&physics);
    EXPECT_FLOAT_EQ(0.01f, readReal(*world, "TimeStep"));
    write(*world, "SetGravity", -3.0f);
    write(*world, "SetFriction", 0.25f);
    EXPECT_FLOAT_EQ(-3.0f, physics.gravityY);
    EXPECT_FLOAT_EQ(0.25f, physics.friction);

    world->tick();
    write(*world, "SetGravity", -1.0f);
    write(*world, "SetFriction", 0.75f);
    EXPECT_FLOAT_EQ(-3.0f, physics.gravityY);
    EXPECT_FLOAT_EQ(0.25f, physics.friction);
    // One tick moves the time on by exactly one TimeStep of 0.01.
    EXPECT_FLOAT_EQ(0.01f, world->getSimulationTime());
    // The adapter is a local and is destroyed before the fixture's World, so it must be detached
    // first.
    world->setPhysics(nullptr);
}

TEST_F(WorldSymbolsTest, TheSimulationFrameRateIsTheScenesSetting)
{
    // Changed after the World was built, so the symbol has to read the setting at the time of the
    // call.
    scene().getEngine().m_simulationFrameRate = 240.0f;
    EXPECT_FLOAT_EQ(240.0f, readReal(*world, "SimulationFrameRate"));
}

TEST_F(WorldSymbolsTest, TheTickNumberStartsBeforeTheFirstTick)
{
    // The number is that of the last tick done, so it stands at -1 until tick 0 has run.
    EXPECT_EQ(-1, readInt(*world, "TickNumber"));
    world->tick();
    EXPECT_EQ(0, readInt(*world, "TickNumber"));
    world->tick();
    EXPECT_EQ(1, readInt(*world, "TickNumber"));
}

TEST_F(WorldSymbolsTest, FrameQueriesFollowTheCursors)
{
    world->getFrameBuffer().setFrameRate(50.0f);
    recordFramesUpTo(*world, 4);
    struct Case {
        int frame;
        int frameNumber;
    };
    // Frames 0 and 1 both read as 0.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{4, 3}}) {
        world->getSimulationCursor().goToFrame(c.frame);
        EXPECT_EQ(c.frameNumber, readInt(*world, "FrameNumber")) << c.frame;
        EXPECT_FLOAT_EQ(c.frameNumber / 50.0f, readReal(*world, "FrameTime")) << c.frame;
        // The playback cursor is moved separately and has its own number, which follows the same
        // rule.
        world->getPlaybackCursor().goToFrame(c.frame);
        EXPECT_EQ(c.frameNumber, world->getPlaybackFrameNumber()) << c.frame;
    }
}

TEST_F(WorldSymbolsTest, ChannelTimeFollowsThePlaybackCursorWhileACameraEvaluates)
{
    world->getFrameBuffer().setFrameRate(10.0f);
    recordFramesUpTo(*world, 6);
    world->getSimulationCursor().goToFrame(6);
    world->getPlaybackCursor().goToFrame(3);
    world->setChannelFrameOffset(2);

    // The simulation cursor at frame 6 gives number 5; with the offset of 2 that is 7 / 10 = 0.7.
    EXPECT_FLOAT_EQ((5 + 2) / 10.0f, readReal(*world, "ChannelFrameTime"));
    {
        // While this object lives the playback cursor counts instead: frame 3 gives number 2, and
        // (2 + 2) / 10 = 0.4. The closing brace ends the scope, and the next read is back at 0.7.
        CameraEvaluationScope camera;
        EXPECT_FLOAT_EQ((2 + 2) / 10.0f, readReal(*world, "ChannelFrameTime"));
    }
    EXPECT_FLOAT_EQ((5 + 2) / 10.0f, readReal(*world, "ChannelFrameTime"));
    // The channels' shared clock is that name.
    const ValuePtr& clock = QXData::Channel::getSharedClock();
    EXPECT_FLOAT_EQ((5 + 2) / 10.0f, clock.getType()->getReal(clock));
}

TEST_F(WorldSymbolsTest, ACameraScopeIsLoweredWhenItsEvaluationThrows)
{
    try {
        // Unwinding destroys the scope before the handler runs, so its destructor must lower the
        // flag on this path too.
        CameraEvaluationScope camera;
        throw std::runtime_error("evaluation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(CameraEvaluationScope::isActive());
}

TEST_F(WorldSymbolsTest, AWorldVariableHidesAScriptNameWhileBothAreListed)
{
    // Initial values are texts that the expression compiler evaluates.
    ExprParser::ExpressionTextEvaluator::install();
    // A destructor does the removal, so the evaluator is also taken out when an ASSERT leaves the
    // test early.
    struct Uninstall {
        ~Uninstall() { ExprParser::InitialValueEvaluator::install(nullptr); }
    } uninstall;
    // A variable may share its name with a registered symbol; only a second variable of the same
    // name is refused.
    world->addVariable(QXData::ValuePtrData("TickNumber", "Real", "5"));
    world->addVariable(QXData::ValuePtrData("alpha", "Int", "3"));
    EXPECT_THROW(world->addVariable(QXData::ValuePtrData("alpha", "Int", "4")), DuplicateNameException);

    // Adding a variable does not publish it. Until createWorldSymbols runs, the name still gives
    // the tick number, -1.
    EXPECT_EQ(-1, readInt(*world, "TickNumber"));
    world->createWorldSymbols();
    EXPECT_FLOAT_EQ(5.0f, readReal(*world, "TickNumber"));
    EXPECT_EQ(3, readInt(*world, "alpha"));
    // A proxy: a write reaches the stored value.
    write(*world, "alpha", 7.0f);
    EXPECT_EQ(7, readInt(*world, "alpha"));

    std::vector<std::string> names;
    world->getSymbolNames(names);
    // Nine registered names and two variables. The variables take places 9 and 10, so "TickNumber"
    // occurs twice, once in each part.
    ASSERT_EQ(11u, names.size());
    EXPECT_EQ("TickNumber", names[9]);
    EXPECT_EQ("alpha", names[10]);
    EXPECT_EQ(1, std::count(names.begin(), names.begin() + 9, "TickNumber"));
}

// Adds one possible answer after another for the same name, from the weakest to the strongest, and
// checks that each new one hides those before it.
TEST_F(WorldSymbolsTest, ChildSymbolsComeFromTheNamedSourcesThenInterpretersThenChildNodes)
{
    nodetest::TestNode interpretersNode("Interpreters");
    world->addChild(&interpretersNode, false);
    // Neither a task nor an evolution: the child node.
    EXPECT_EQ(&interpretersNode, world->getChildSymbol("Interpreters"));

    auto engine = std::make_unique<worldtest::TestEvolveEngine>();
    worldtest::TestEvolveEngine* evolution = engine.get();
    world->setEvolveEngine(std::move(engine));
    // No current task is set, so the evolution's own task supplies the interpreters and already
    // hides the child node.
    EXPECT_EQ(&evolution->task.interpreters, world->getChildSymbol("Interpreters"));
    EXPECT_EQ(&evolution->source, world->getChildSymbol("Evolution"));

    worldtest::TestTask run("run interpreters");
    // The call returns the task now in effect. Passing null, as below, falls back to the
    // evolution's task rather than to none.
    EXPECT_EQ(&run, world->setCurrentTask(&run));
    EXPECT_EQ(&run.interpreters, world->getChildSymbol("Interpreters"));
    EXPECT_EQ(&evolution->task, world->setCurrentTask(nullptr));

    worldtest::NamedSource named("named");
    world->setSymbolSource("Interpreters", &named);
    EXPECT_EQ(&named, world->getChildSymbol("Interpreters"));
    // The node is a local, so it has to leave the World before it is destroyed.
    world->removeChild(&interpretersNode);
}

TEST_F(WorldSymbolsTest, ChildNamesListTheSourcesInNameOrderThenInterpreters)
{
    worldtest::NamedSource b("b");
    worldtest::NamedSource a("a");
    world->setSymbolSource("b", &b);
    world->setSymbolSource("a", &a);
    // Setting a taken name replaces its source without an exception, and the name is still listed
    // once.
    world->setSymbolSource("b", &a);
    EXPECT_EQ(&a, world->getChildSymbol("b"));
    std::vector<std::string> names;
    world->getChildNames(names);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), names);

    world->setEvolveEngine(std::make_unique<worldtest::TestEvolveEngine>());
    names.clear();
    world->getChildNames(names);
    // "Evolution" leads because upper case sorts first, whereas "Interpreters" is added after the
    // sorted names.
    EXPECT_EQ((std::vector<std::string>{"Evolution", "a", "b", "Interpreters"}), names);
}

TEST_F(WorldSymbolsTest, ASensorWithATakenNameStaysWithTheCaller)
{
    world->addSensor(std::make_unique<worldtest::NamedSource>("s"), "Gauge");
    std::unique_ptr<SymbolSource> second = std::make_unique<worldtest::NamedSource>("t");
    EXPECT_THROW(world->addSensor(std::move(second), "Gauge"), DuplicateNameException);
    // std::move is only a cast, so a refused sensor can stay with the caller as long as addSensor
    // takes nothing before it throws. The pointer must still hold "t".
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(1u, world->getSensors().size());
    EXPECT_EQ(world->getSensors().front().get(), world->getChildSymbol("Gauge"));
}

TEST_F(WorldSymbolsTest, TheWorldFileGivesSensorsAndVariables)
{
    struct Reader : WorldSensorReader {
        std::unique_ptr<SymbolSource> load(const AdvXMLParser::Element& element) override
        {
            return std::make_unique<worldtest::NamedSource>(element.getAttribute("type").getValue());
        }
    } reader;
    WorldSensorReader::setInstance(&reader);
    world->loadFromString("<Element><Sensors><WorldSensor name=\"g\" type=\"Gravity\"/><Other name=\"x\"/>"
                          "</Sensors><ry><wx type=\"Real\" name=\"speed\" initialValue=\"2\"/></ry></Element>");
    // The reader is a local and is needed only during the load, so it is removed before the
    // checks, which may leave the test early.
    WorldSensorReader::setInstance(nullptr);

    EXPECT_EQ(World::LOADED, world->getSimulationState());
    ASSERT_EQ(1u, world->getSensors().size());
    EXPECT_EQ("Gravity", world->getChildSymbol("g")->getName());
    // Elements other than WorldSensor are passed over, so "x" names nothing.
    EXPECT_EQ(nullptr, world->getChildSymbol("x"));
    std::vector<std::string> names;
    world->getSymbolNames(names);
    EXPECT_EQ("speed", names.back());
}

TEST_F(WorldSymbolsTest, CollisionWithSensorAnswersForBodyPartsOnly)
{
    // Notes which body part asks about which; the returned 1 shows that the answer really came
    // from here.
    struct Lookup : CollisionSensorLookup {
        ValuePtr getCollisionValue(QXData::MetaBodyData& asking, QXData::MetaBodyData& other,
                                   CharacterData&) override
        {
            asked = asking.getName() + " with " + other.getName();
            return ValuePtr(1.0f);
        }
        std::string asked;
    } lookup;
    CollisionSensorLookup::setInstance(&lookup);
    CharacterData* robot = addCharacter("Robot");
    // The hand's joint tells the body part its character.
    nodetest::TestStoredJoint wrist("wrist");
    wrist.setCharacter(robot);
    for (const char* name : {"hand", "ball"}) {
        auto body = std::make_unique<QXData::MetaBodyData>();
        body->setName(name);
        robot->addMetaBody(name, std::move(body));
    }
    wrist.setMetaBody1(robot->findMetaBody("hand"));
    SymbolResolver resolver(world.get());

    ValuePtr handle = symbol(*world, "getCollisionWithSensor");
    ValuePtr answer;
    // call2 puts its result into the first argument, and the first path names the part that asks.
    handle.getType()->call2(answer, handle, ValuePtr("Robot.hand"), ValuePtr("Robot.ball"));
    EXPECT_FLOAT_EQ(1.0f, answer.getType()->getReal(answer));
    EXPECT_EQ("hand with ball", lookup.asked);

    // A character is no body part.
    handle.getType()->call2(answer, handle, ValuePtr("Robot"), ValuePtr("Robot.ball"));
    // The variable still held 1 from the call before, so a null value shows that this call
    // overwrote it.
    EXPECT_TRUE(ExprParser::isNullValue(answer));
    CollisionSensorLookup::setInstance(nullptr);
}

TEST_F(WorldSymbolsTest, TheAccessorAnswersForTheWorldWhileItExists)
{
    worldtest::RecordingPhysics physics(journal);
    world->setPhysics(&physics);
    // Added first, the background takes slot 0, which leaves slot 1 for the robot.
    world->addCharacter(&scene().getBackground());
    CharacterData* robot = addCharacter("Robot");
    world->getUnits().setAngleUnit(1);

    WorldAccessor* accessor = WorldAccessor::getInstance();
    // The World itself is the accessor, not a separate object that refers to it.
    ASSERT_EQ(world.get(), accessor);
    EXPECT_EQ(world.get(), accessor->getWorldNode());
    EXPECT_EQ(&world->getFrameBuffer(), accessor->getRendererHandle()->frameBuffer);
    EXPECT_EQ(&physics, accessor->getPhysicsAdapter());
    EXPECT_EQ(&scene(), accessor->getAnimationData());
    EXPECT_EQ(1, accessor->getAngleUnit());
    EXPECT_EQ(static_cast<CharacterData*>(&scene().getBackground()), accessor->getEnvironmentCharacter());
    EXPECT_EQ(robot, accessor->findCharacter("Robot"));
    EXPECT_EQ(&world->getSimulationCursor(), accessor->getFrameBufferDispatcher());
    EXPECT_EQ(1, accessor->getCharacterSlot(*robot));
    EXPECT_TRUE(accessor->isCharacterEditingInactive());
    EXPECT_EQ(&world->getSimulationCursor(), FrameBufferPositions::getCurrent());
    EXPECT_EQ(&world->getPlaybackCursor(), FrameBufferPositions::getViewed());

    // Here the World goes before the local adapter does, so the adapter need not be detached. The
    // global accessor and both frame positions must be null afterwards.
    world.reset();

    EXPECT_EQ(nullptr, WorldAccessor::getInstance());
    EXPECT_EQ(nullptr, World::getInstance());
    EXPECT_EQ(nullptr, FrameBufferPositions::getCurrent());
    EXPECT_EQ(nullptr, FrameBufferPositions::getViewed());
    const ValuePtr& clock = QXData::Channel::getSharedClock();
    // The shared clock remains usable without a World and then reads 0.
    EXPECT_FLOAT_EQ(0.0f, clock.getType()->getReal(clock));
}

TEST_F(WorldSymbolsTest, ChannelValuesAreReadAndKeyedByName)
{
    // The scene returns a general channel; the cast gives null if it is not one of real values.
    auto* channel =
        dynamic_cast<QXData::RealChannel*>(scene().getOrCreateChannel(QXData::CHANNEL_REAL, "Robot.tx"));
    ASSERT_NE(nullptr, channel);
    channel->setKeyFrameAt(0.0f, 4.0f);
    EXPECT_FLOAT_EQ(4.0f, world->getChannelValue("Robot.tx"));
    world->setChannelValue("Robot.tx", 6.0f);
    EXPECT_FLOAT_EQ(6.0f, world->getChannelValue("Robot.tx"));
    EXPECT_FLOAT_EQ(0.0f, world->getChannelValue("Nobody.tx"));
    // A write to an unknown channel is dropped and creates nothing, just as a read of one gives 0.
    world->setChannelValue("Nobody.tx", 1.0f);
    EXPECT_EQ(nullptr, scene().findChannel("Nobody.tx"));
}

TEST_F(WorldSymbolsTest, TheViewportLayoutIsStoredFromAndAppliedToTheRenderer)
{
    // No renderer is attached yet, so this pair must pass without effect. The count of two calls
    // below therefore belongs to the second pair alone.
    world->storeViewportLayout();
    world->applyViewportLayout();
    nodetest::RecordingRenderer renderer;
    world->getRenderer().renderer = &renderer;
    world->storeViewportLayout();
    world->applyViewportLayout();
    // The renderer is a local; it is detached before the ASSERT, which could otherwise end the
    // test with the World still pointing at it.
    world->getRenderer().renderer = nullptr;
    ASSERT_EQ(2u, renderer.calls.size());
    // rfind from position 0 can match only at the start, so this tests the beginning of the call's
    // text and leaves its arguments open.
    EXPECT_EQ(0u, renderer.calls[0].rfind("getViewportSettings ", 0));
    EXPECT_EQ(0u, renderer.calls[1].rfind("setViewportSettings ", 0));
}

} // namespace

namespace {

// Registration is once per process: the repeat runs in a freshly started
// child, so this program's own registration stays single.
TEST(WorldSymbolsDeathTest, TheScenesRoutinePublishesTheNamesAndARepeatThrowsOnTheFirst)
{
    // In this style the child runs the program anew and does not just fork, so it begins without
    // any registration done by other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 0 for the expected exception, 1 if the names were
    // not published, 2 if the exception names another symbol and 3 if the repeat did not throw.
    EXPECT_EXIT(
        {
            registerBaseClasses();
            registerNodeClasses();
            if (!ReflectionRegistry::getInstance().findBinding("World", "getCollisionWithSensor"))
                std::exit(1);
            try {
                World::registerSymbols();
            } catch (const DuplicateNameException& e) {
                std::exit(std::string(e.what()).find("'TickNumber'") != std::string::npos ? 0 : 2);
            }
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
