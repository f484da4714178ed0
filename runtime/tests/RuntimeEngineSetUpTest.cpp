/*
 * Checks how the engine is built, joined to its renderer and tools, reset and torn down, and when
 * it accepts a strobe request. Test renderers and tool engines write their calls to journals, so
 * the tests compare the order of calls as well as the resulting state. The graphics switch, the
 * registration and the main-frame flag are shared by the whole process, so tests that change the
 * switch or the flag set it back. Scopes and renderers are declared before the engine so that they
 * outlive it.
 */
#include "runtime/tests/RuntimeTestSupport.h"
#include "runtime/tests/TestRenderer.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "runtime/NullRenderer.h"
#include "runtime/RuntimeCreators.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using runtimetest::EventLog;
using runtimetest::Journal;
using runtimetest::StarterScope;
using runtimetest::TestRenderer;
using runtimetest::ToolEngineScope;

namespace {

// Puts the graphics switch back for the other tests of the program.
class GraphicsSwitchScope {
public:
    explicit GraphicsSwitchScope(bool disabled) { GraphicsSwitch::setGraphicsDisabled(disabled); }
    // Sets the switch to disabled whatever it was before, so an inner scope would turn graphics
    // off for the rest of an outer one.
    ~GraphicsSwitchScope() { GraphicsSwitch::setGraphicsDisabled(true); }
};

// Builds an engine that has no renderer until createRenderer is called. The registration routine
// is installed first, so it is in place when the engine is constructed.
std::unique_ptr<RuntimeEngine> makeEngine()
{
    runtimetest::installRegistration();
    return std::make_unique<RuntimeEngine>();
}

TEST(RuntimeEngineSetUpTest, CreateRendererTakesTheNullRendererUnlessGraphicsAreOnAndAStarterIsInstalled)
{
    struct Case {
        const char* name;
        bool graphicsDisabled;
        bool starter;
        bool testRenderer;
    };
    const Case table[] = {
        {"graphics off, starter installed", true, true, false},
        {"graphics on, no starter", false, false, false},
        {"graphics off, no starter", true, false, false},
        {"graphics on, starter installed", false, true, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        GraphicsSwitchScope graphics(c.graphicsDisabled);
        TestRenderer renderer;
        // Declared after the renderer and before the engine, so destruction runs engine, starter,
        // renderer. The engine still calls its renderer while it is torn down.
        std::unique_ptr<StarterScope> starter = c.starter ? std::make_unique<StarterScope>(renderer) : nullptr;
        std::unique_ptr<RuntimeEngine> engine = makeEngine();
        EXPECT_EQ(nullptr, engine->getRenderer());
        engine->createRenderer();
        Renderer* expected = c.testRenderer ? static_cast<Renderer*>(&renderer) : &NullRenderer::getInstance();
        EXPECT_EQ(expected, engine->getRenderer());
        // The world and the image exporter hold the renderer too, so all three must name the same
        // one, or they would work with different renderers.
        EXPECT_EQ(expected, engine->getWorld()->getRenderer().renderer);
        EXPECT_EQ(expected, engine->getImageExporter().getRenderer());
        engine.reset();
    }
}

TEST(RuntimeEngineSetUpTest, TearDownClearsTheInstanceAndTheInterfacesItImplements)
{
    std::unique_ptr<RuntimeEngine> engine = makeEngine();
    EXPECT_EQ(engine.get(), RuntimeEngine::getInstance());
    EXPECT_EQ(engine.get(), RuntimeTickListeners::getInstance());
    EXPECT_NE(nullptr, World::getInstance());
    EXPECT_TRUE(engine->isStrobeThreadRunning());
    {
        // The suspender is given no engine; it finds the current one itself, and its destructor
        // lifts the suspension at the closing brace.
        SimulationSuspender scope;
        EXPECT_TRUE(engine->isSuspended());
    }
    EXPECT_FALSE(engine->isSuspended());

    engine.reset();
    EXPECT_EQ(nullptr, RuntimeEngine::getInstance());
    EXPECT_EQ(nullptr, RuntimeTickListeners::getInstance());
    EXPECT_EQ(nullptr, World::getInstance());
    // The depth belongs to the class and not to an engine, so it still counts to 1 when there is
    // no engine to suspend.
    SimulationSuspender afterwards; // reaches no engine
    EXPECT_EQ(1, SimulationSuspender::getDepth());
}

TEST(RuntimeEngineSetUpTest, TheRegistrationRoutineRunsOncePerProcess)
{
    std::unique_ptr<RuntimeEngine> first = makeEngine();
    first.reset();
    std::unique_ptr<RuntimeEngine> second = makeEngine();
    EXPECT_TRUE(RuntimeEngine::isRegistered());
    // The count covers the whole process, so it stays 1 however many engines this and the other
    // tests have built.
    EXPECT_EQ(1, runtimetest::registrationRuns().load());
}

TEST(RuntimeEngineSetUpTest, TheRendererAndTheToolsArePairedAndParted)
{
    Journal journal;
    ToolEngineScope tools(journal);
    GraphicsSwitchScope graphics(false);
    TestRenderer renderer;
    StarterScope starter(renderer);
    std::unique_ptr<RuntimeEngine> engine = makeEngine();
    ASSERT_NE(nullptr, engine->getToolEngine());
    // Set before there is a renderer, the client is passed on during createRenderer: its entry
    // comes after the reset for the new renderer and before the input is connected.
    engine->setToolEngineClient(reinterpret_cast<ToolEngineClient*>(&journal));

    engine->createRenderer();
    EXPECT_EQ((std::vector<std::string>{"reset tool state", "reset for new renderer", "client", "connect input"}),
              journal.entries());
    EXPECT_EQ(1, renderer.redrawRequests.load());

    journal.clear();
    engine->createRenderer();
    EXPECT_EQ((std::vector<std::string>{"reset for new renderer"}), journal.entries())
        << "a renderer exists already: the selection stays";

    journal.clear();
    renderer.journal.clear();
    engine.reset();
    // Input is disconnected before the tools are destroyed, so no input can reach a destroyed
    // tool. On the renderer side the strobe range goes to 0 before the renderables are deleted.
    EXPECT_EQ((std::vector<std::string>{"disconnect input", "tools destroyed"}), journal.entries());
    EXPECT_EQ((std::vector<std::string>{"strobe range 0", "delete renderables"}), renderer.journal.entries());
}

TEST(RuntimeEngineSetUpTest, ResetReturnsCountersFlagsIndicesAndStrobeSettings)
{
    Journal journal;
    ToolEngineScope tools(journal);
    runtimetest::EngineFixture fixture;
    RuntimeEngine& engine = *fixture.engine;
    engine.setTimerRate(120);
    engine.runTicks(6);
    ASSERT_TRUE(engine.isPrepared());
    // Drops the entries made by the set-up and the run, so that only those of reset() are
    // compared.
    journal.clear();

    engine.reset();
    EXPECT_EQ((std::vector<std::string>{"reset tool state", "reset selection"}), journal.entries());
    EXPECT_EQ(0, engine.getTickCount());
    EXPECT_EQ(0, engine.getNumTicksToRun());
    EXPECT_EQ(0, engine.getTimerRate());
    EXPECT_EQ(0, engine.getRecordFrame());
    EXPECT_FALSE(engine.isPrepared());
    EXPECT_FALSE(engine.isRunning());
    EXPECT_TRUE(engine.isPlayingForward() == false && engine.isPlayingBackward() == false);
    // A reset leaves the world empty, which goes further than returnToEditing, after which the
    // world is still prepared.
    EXPECT_EQ(World::EMPTY, engine.getWorld()->getSimulationState());
    const RuntimeEngine::FrameIndices indices = engine.getFrameIndices();
    EXPECT_EQ(0, indices.currentFrameIndex);
    EXPECT_EQ(0, indices.lastFrameIndex);
    const StrobeSettings strobe = engine.getStrobeSettings();
    EXPECT_EQ(StrobeSettings::kDefaultInterval, strobe.interval);
    EXPECT_EQ(0u, strobe.range);
    EXPECT_TRUE(strobe.enabled);
}

TEST(RuntimeEngineSetUpTest, AStopRefreshesTheToolAndReachingTheTickLimitEndsAPoseToolRunOfTheInput)
{
    Journal journal;
    ToolEngineScope tools(journal);
    GraphicsSwitchScope graphics(false);
    TestRenderer renderer;
    StarterScope starter(renderer);
    runtimetest::EngineFixture fixture(false);
    RuntimeEngine& engine = *fixture.engine;
    engine.setTimerRate(120);
    journal.clear();
    engine.runTicks(2);
    const std::vector<std::string> entries = journal.entries();
    ASSERT_LE(2u, entries.size());
    // Only the last two entries are compared, because the run may write others before them. The
    // tool is refreshed first, then the pose-tool run is ended.
    EXPECT_EQ((std::vector<std::string>{"refresh tool", "end pose-tool run"}),
              std::vector<std::string>(entries.end() - 2, entries.end()));
}

TEST(RuntimeEngineSetUpTest, AMultiThreadedRendererDrawsEachTimerTickAndIsForcedOnceTheMainFrameExists)
{
    GraphicsSwitchScope graphics(false);
    TestRenderer renderer;
    renderer.singleThreaded = false;
    StarterScope starter(renderer);
    runtimetest::EngineFixture fixture(false);
    RuntimeEngine& engine = *fixture.engine;
    engine.setTimerRate(120);
    // At timer rate 120 with 120 Hz physics a timer tick holds one physics tick, so two ticks give
    // two redraws.
    engine.runTicks(2);
    EXPECT_EQ((std::vector<std::string>{"redraw", "redraw"}), renderer.journal.entries());
    renderer.journal.clear();
    RuntimeEngine::setMainFrameCreated(true);
    engine.runTicks(1);
    // The flag is static and would outlive this engine, so it is cleared again before the result
    // is checked.
    RuntimeEngine::setMainFrameCreated(false);
    EXPECT_EQ((std::vector<std::string>{"redraw forced"}), renderer.journal.entries());
}

// A selection whose subject reports its changes through a dispatcher.
class Selection : public SelectionEventSource {
public:
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return nodes; }
    BaseEventDispatcher* getRefreshTarget() override { return &changes; }

    std::vector<ObjectNode*> nodes;
    BaseEventDispatcher changes;
};

// Leaves getRefreshTarget to the base class, which covers a selection that offers no dispatcher to
// register with.
class EmptySelection : public SelectionEventSource {
public:
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return nodes; }
    std::vector<ObjectNode*> nodes;
};

TEST(RuntimeEngineSetUpTest, ATwiceSelectedObjectRegistersTheEngineOnceAndEachChangeRequestsAStrobe)
{
    runtimetest::EngineFixture fixture;
    RuntimeEngine& engine = *fixture.engine;
    Selection selection;
    engine.selectionChanged(&selection);
    EXPECT_TRUE(engine.isStrobeRequested());
    engine.selectionChanged(&selection);
    // Stopping an idle engine also withdraws a pending strobe request. The loop below relies on
    // this to see that each change makes a new request.
    engine.stop();
    EXPECT_FALSE(engine.isStrobeRequested());

    for (int change = 0; change < 2; ++change) {
        selection.changes.dispatch(1);
        EXPECT_TRUE(engine.isStrobeRequested()) << "change " << change;
        engine.stop();
    }
    // If the second selectionChanged had registered the engine again, one registration would
    // survive this removal and the dispatch below would still raise a request.
    selection.changes.removeBaseListener(&engine);
    selection.changes.dispatch(1);
    EXPECT_FALSE(engine.isStrobeRequested()) << "one removal takes the engine out: it was registered once";

    EmptySelection without;
    engine.selectionChanged(&without);
    EXPECT_TRUE(engine.isStrobeRequested()) << "a selection without a dispatcher still asks";
}

TEST(RuntimeEngineSetUpTest, StrobeRequestsAreRefusedWhileRunningOrSuspended)
{
    runtimetest::EngineFixture fixture;
    RuntimeEngine& engine = *fixture.engine;
    {
        SimulationSuspender scope;
        engine.requestStrobe();
        EXPECT_FALSE(engine.isStrobeRequested());
    }
    // The request refused inside the scope is not the one seen here; ending the suspension makes
    // its own.
    EXPECT_TRUE(engine.isStrobeRequested()) << "the end of the outermost scope asks for one";
    engine.stop();

    // Puts the engine in the running state without any tick, which is enough for a request to be
    // refused until stop() is called.
    engine.beginPoseToolRun();
    engine.requestStrobe();
    EXPECT_FALSE(engine.isStrobeRequested());
    engine.stop();
    engine.requestStrobe();
    EXPECT_TRUE(engine.isStrobeRequested());
    // A cancel with no pass in progress only returns.
    engine.cancelStrobe();
    engine.runTicks(1);
    EXPECT_FALSE(engine.isStrobeRequested()) << "a run clears the request";
}

} // namespace
