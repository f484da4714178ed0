#include "runtime/modes/tests/ModeTestSupport.h"

#include "runtime/EvolutionRunControl.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/StartSimulationEventListener.h"
#include "runtime/modes/DefaultImplementation.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/services/EvolveEngineInterface.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/renderer/RenderGlobals.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

using modetest::EventCounter;
using modetest::MarkCommand;
using runtimetest::Journal;
using runtimetest::ToolEngineScope;
using M = OrvSModeManager;

namespace {

// A mode-input renderer that also notes the viewport messages and every
// visibility set it is given.
class NotingRenderer : public facadetest::ModeInputRenderer {
public:
    void setMessage(const std::string& message) override { journal.note("message " + message); }
    void setVisibleRenderableTypes(RenderableTypes types) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sets.push_back(types.getBits());
    }
    std::vector<std::uint32_t> sets() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_sets;
    }
    void clearSets()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sets.clear();
    }
    bool messaged(const std::string& message) const
    {
        for (const std::string& entry : journal.entries())
            if (entry == "message " + message)
                return true;
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::uint32_t> m_sets;
};

// Notes, at each preparation of a run, whether the look-ahead was held
// back then.
class StartProbe : public StartSimulationEventListener {
public:
    explicit StartProbe(RuntimeEngine& runtime) : m_runtime(runtime) { m_runtime.addStartSimulationListener(this); }
    ~StartProbe() override { m_runtime.removeStartSimulationListener(this); }
    StartProbe(const StartProbe&) = delete;
    StartProbe& operator=(const StartProbe&) = delete;

    void onStartSimulation() override { suspended.push_back(m_runtime.isSuspended()); }

    std::vector<bool> suspended;

private:
    RuntimeEngine& m_runtime;
};

// Evolution settings whose engine notes what the facade asks of it.
class StopRecordingEvolution : public EvolveEngineInterface, public EvolutionRunControl {
public:
    explicit StopRecordingEvolution(Journal& journal) : m_journal(journal) {}
    SymbolSource& getSymbolSource() override { return m_symbols; }
    EvaluationTask* getTask() override { return nullptr; }
    void addEvolutionListener(EvolutionEventListener*) override {}
    void requestStop() override { m_journal.note("stop"); }
    void setGraphEngine(GraphEngine*) override {}
    void announceStart() override {}
    void announceResume() override {}

private:
    Journal& m_journal;
    SymbolSource m_symbols;
};

// A loaded engine over the fixture project whose renderer notes messages
// and visibility sets; the editing tools and the view manager are there.
class SimulationCommandsTest : public ::testing::Test {
protected:
    SimulationCommandsTest()
    {
        runtimetest::installRegistration();
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        engine->addEventListener(OrvSEngine::FrameBuffer, &frameBufferEvents);
    }
    ~SimulationCommandsTest() override { engine.reset(); }

    OrvSModeManager& manager() { return *engine->getModeManager(); }
    RuntimeEngine& runtime() { return *engine->getRuntimeEngine(); }
    OrvSMode& current() { return *engine->getCurrentMode(); }
    CommandHistory& history() { return engine->getCommandHistory(); }
    void markHistory() { history().submit(std::make_unique<MarkCommand>()); }
    void record(int ticks)
    {
        runtime().runTicks(ticks);
        runtime().stop();
    }
    runtimetest::TestToolEngine& toolEngine()
    {
        return dynamic_cast<runtimetest::TestToolEngine&>(*runtime().getToolEngine());
    }
    int lastFrame() { return runtime().getFrameIndices().lastFrameIndex; }
    int currentFrame() { return runtime().getFrameIndices().currentFrameIndex; }

    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    facadetest::ProjectCopy project;
    facadetest::GraphicsScope graphics{false};
    NotingRenderer renderer;
    runtimetest::StarterScope starter{renderer};
    Journal toolJournal;
    ToolEngineScope tools{toolJournal};
    facadetest::ViewManagerScope views;
    EventCounter frameBufferEvents;
    std::unique_ptr<OrvSEngine> engine;
};

TEST_F(SimulationCommandsTest, SimulateWithoutACountLeavesTheRunOnTheTimerAndReturns)
{
    Journal evolution;
    runtime().getWorld()->setEvolveEngine(std::make_unique<StopRecordingEvolution>(evolution));
    QXData::CharacterData* ball = runtime().getWorld()->getScene().getCharacters().begin()->second.get();
    ASSERT_TRUE(current().editCharacter(ball));
    // Goes before the engine, whose listener list it leaves.
    std::optional<StartProbe> probe(std::in_place, runtime());
    frameBufferEvents.count = 0;

    current().simulate(0);

    EXPECT_EQ(M::SIMULATION_MODE, manager().getCurrentIndex());
    EXPECT_TRUE(runtime().isRunning());
    EXPECT_TRUE(runtime().isSimulating());
    EXPECT_FALSE(runtime().isBlocking());
    // The look-ahead was held back while the run was set up (leaving the
    // character editing cleared the frames before), and no more.
    ASSERT_FALSE(probe->suspended.empty());
    EXPECT_TRUE(probe->suspended.back());
    EXPECT_FALSE(runtime().isSuspended());
    EXPECT_FALSE(runtime().getWorld()->getScene().getEditContext().isActive());
    EXPECT_EQ(std::vector<std::string>{"stop"}, evolution.entries());
    EXPECT_EQ(std::vector<HasDependentSelection*>{nullptr}, toolEngine().selection.targets);
    EXPECT_GE(frameBufferEvents.count.load(), 2);
    EXPECT_TRUE(renderer.messaged(OrvSModes::DefaultImplementation::kSimulatingMessage));

    current().stop();
    EXPECT_FALSE(runtime().isRunning());
    EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
    // The World's evolution engine notes into the journal until it goes.
    probe.reset();
    engine.reset();
}

TEST_F(SimulationCommandsTest, SimulateWithACountReturnsAfterThatManyTicksRecordedFromTheStart)
{
    record(60);
    const int recorded = lastFrame();
    StartProbe probe(runtime());

    current().simulate(5);

    EXPECT_EQ(M::SIMULATION_MODE, manager().getCurrentIndex());
    EXPECT_FALSE(runtime().isRunning());
    EXPECT_EQ(5, runtime().getTickCount());
    // The earlier recording was dropped: five ticks record fewer frames.
    EXPECT_LT(lastFrame(), recorded);
    EXPECT_EQ(std::vector<bool>{true}, probe.suspended);
    EXPECT_FALSE(runtime().isSuspended());
    EXPECT_TRUE(renderer.messaged(OrvSModes::DefaultImplementation::kSimulatingMessage));
}

// Simulating from editing empties the undo history; the viewport message
// says so when that dropped steps, and only then.
TEST_F(SimulationCommandsTest, SimulateSaysWhenItClearedTheUndoHistory)
{
    struct Case {
        const char* name;
        bool withSteps;
    };
    const Case cases[] = {{"steps to undo", true}, {"an empty history", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().setMode(M::EDIT_MODE);
        history().clear();
        renderer.journal.clear();
        if (c.withSteps)
            markHistory();

        current().simulate(5);

        EXPECT_FALSE(history().canUndo());
        EXPECT_EQ(c.withSteps, renderer.messaged(OrvSModes::DefaultImplementation::kSimulatingHistoryClearedMessage));
        EXPECT_TRUE(renderer.messaged(OrvSModes::DefaultImplementation::kSimulatingMessage));
    }
}

// A run starts where the scene stands before any run (the World's edited,
// prepared state on the live frame), never from the first frame an earlier
// run recorded: equal runs record the same frames, the first run and every
// later one alike.
TEST_F(SimulationCommandsTest, EverySimulateRunStartsFromTheScenesOwnStart)
{
    QXData::SceneData& scene = runtime().getWorld()->getScene();
    QXData::CharacterData& ball = *scene.getCharacters().begin()->second;
    auto incarnation = scene.createEvent(QXData::TriggeredEventInterface::INCARNATION, 0, 1000, 0, &ball);
    ASSERT_NE(nullptr, incarnation);
    incarnation->setPhysicsLevel(FullPhysics);
    scene.addEvent(std::move(incarnation));
    FrameBuffer& buffer = runtime().getWorld()->getFrameBuffer();
    std::vector<int> frames;
    for (int run = 0; run < 3; ++run) {
        current().simulate(30);
        EXPECT_EQ(30, runtime().getTickCount());
        frames.push_back(buffer.getNumFrames());
        current().stop();
    }
    EXPECT_GT(frames[0], FrameBuffer::kFirstRecordedFrame);
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[2], frames[0]);
}

// The evolution evaluator's run: blocking, from the start, with no stop of
// the evolution, no message and the look-ahead left alone.
TEST_F(SimulationCommandsTest, SimulateTicksRunsExactlyThatManyTicksAndNothingElse)
{
    Journal evolution;
    runtime().getWorld()->setEvolveEngine(std::make_unique<StopRecordingEvolution>(evolution));
    record(60);
    const int recorded = lastFrame();
    // Goes before the engine, whose listener list it leaves.
    std::optional<StartProbe> probe(std::in_place, runtime());
    renderer.journal.clear();
    frameBufferEvents.count = 0;

    current().simulateTicks(4);

    EXPECT_EQ(M::SIMULATION_MODE, manager().getCurrentIndex());
    EXPECT_FALSE(runtime().isRunning());
    EXPECT_EQ(4, runtime().getTickCount());
    EXPECT_EQ(4, runtime().getNumTicksToRun());
    EXPECT_LT(lastFrame(), recorded);
    EXPECT_EQ(std::vector<bool>{false}, probe->suspended);
    EXPECT_TRUE(evolution.entries().empty());
    EXPECT_TRUE(toolEngine().selection.targets.empty());
    EXPECT_FALSE(renderer.messaged(OrvSModes::DefaultImplementation::kSimulatingMessage));
    EXPECT_GE(frameBufferEvents.count.load(), 2);
    probe.reset();
    engine.reset();
}

// A step prepares the run only when it is not prepared yet: the tick count
// starts again at a preparation and goes on otherwise.
TEST_F(SimulationCommandsTest, StepSimulationPreparesOnlyWhenNeeded)
{
    current().setStepTicks(3);
    StartProbe probe(runtime());
    struct Step {
        const char* name;
        std::function<void()> before;
        int ticks;
        std::size_t preparations;
    };
    const Step steps[] = {
        {"from editing", [] {}, 3, 1},
        {"again", [] {}, 6, 1},
        {"after a return to editing", [this] { runtime().returnToEditing(); }, 3, 2},
        {"with more ticks", [this] { current().setStepTicks(2); }, 5, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        const int redraws = renderer.redrawRequests.load();
        frameBufferEvents.count = 0;

        current().stepSimulation();

        EXPECT_EQ(M::SIMULATION_MODE, manager().getCurrentIndex());
        EXPECT_EQ(step.ticks, runtime().getTickCount());
        EXPECT_EQ(step.preparations, probe.suspended.size());
        EXPECT_FALSE(runtime().isRunning());
        EXPECT_EQ(lastFrame() - 1, currentFrame());
        EXPECT_GT(renderer.redrawRequests.load(), redraws);
        EXPECT_GE(frameBufferEvents.count.load(), 1);
    }
}

// SimulationMode's stop gives the ranges that follow the recording the
// recorded frames and leaves custom ranges alone.
TEST_F(SimulationCommandsTest, StopSettlesDefaultRangesKeepsCustomOnesAndAsksForALookAhead)
{
    StrobeSettings settings = runtime().getStrobeSettings();
    // With a range of 0 a request stays pending where the test can see it.
    settings.range = 0;
    runtime().setStrobeSettings(settings);
    struct Case {
        const char* name;
        bool customPlayback;
        bool customSave;
    };
    const Case cases[] = {
        {"default ranges", false, false},
        {"custom playback range", true, false},
        {"custom save range", false, true},
        {"both custom", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().setMode(M::EDIT_MODE);
        runtime().setPlaybackRange({1, 2});
        runtime().setSaveRange({1, 2});
        runtime().setUsePlaybackRange(c.customPlayback);
        runtime().setUseSaveRange(c.customSave);
        current().simulate(60);
        const int last = lastFrame();
        ASSERT_GT(last, 3);
        markHistory();
        frameBufferEvents.count = 0;

        current().stop();

        EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
        const RuntimeEngine::FrameIndices indices = runtime().getFrameIndices();
        EXPECT_EQ(c.customPlayback ? 1 : 0, indices.playbackStartIndex);
        EXPECT_EQ(c.customPlayback ? 2 : last - 1, indices.playbackEndIndex);
        EXPECT_EQ(c.customSave ? (std::pair<int, int>{1, 2}) : (std::pair<int, int>{0, last - 1}),
                  runtime().getSaveRange());
        EXPECT_GE(frameBufferEvents.count.load(), 1);
        EXPECT_FALSE(history().canUndo());
        EXPECT_FALSE(history().canRedo());
        EXPECT_TRUE(runtime().isStrobeRequested());
    }
}

// Each navigation from each editing mode: where it lands and whether the
// undo history survives. Only going to the frame on screen keeps it.
TEST_F(SimulationCommandsTest, NavigationLandsOnItsFrameAndEndsUndoUnlessItStays)
{
    record(60);
    const int last = lastFrame();
    ASSERT_GT(last, 8);
    runtime().setPlaybackRange({2, 6});
    runtime().setUsePlaybackRange(true);
    struct Case {
        const char* name;
        int from;
        std::function<void(OrvSMode&)> call;
        int frame;
        bool historyKept;
    };
    const Case cases[] = {
        {"another frame", M::EDIT_MODE, [](OrvSMode& m) { m.goToFrame(7); }, 7, false},
        {"the frame shown", M::EDIT_MODE, [](OrvSMode& m) { m.goToFrame(4); }, 4, true},
        {"playback start", M::EDIT_MODE, [](OrvSMode& m) { m.goToPlaybackStartFrame(); }, 2, false},
        {"playback end", M::EDIT_MODE, [](OrvSMode& m) { m.goToPlaybackEndFrame(); }, 6, false},
        {"first frame", M::EDIT_MODE, [](OrvSMode& m) { m.goToFirstFrame(); }, 0, false},
        {"last frame", M::EDIT_MODE, [](OrvSMode& m) { m.goToLastFrame(); }, last - 1, false},
        {"another frame from simulation", M::SIMULATION_MODE, [](OrvSMode& m) { m.goToFrame(7); }, 7, false},
        {"first frame from simulation", M::SIMULATION_MODE, [](OrvSMode& m) { m.goToFirstFrame(); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().setMode(M::EDIT_MODE);
        current().goToFrame(4);
        ASSERT_EQ(4, currentFrame());
        manager().setMode(c.from);
        markHistory();

        c.call(current());

        EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
        EXPECT_EQ(c.frame, currentFrame());
        EXPECT_EQ(c.historyKept, history().canUndo());
    }
}

// Going to the frame on screen does nothing at all: not even a look-ahead
// request or a stop.
TEST_F(SimulationCommandsTest, GoingToTheFrameShownTouchesNothing)
{
    StrobeSettings settings = runtime().getStrobeSettings();
    settings.range = 0;
    runtime().setStrobeSettings(settings);
    record(60);
    current().goToFrame(5);
    runtime().requestStrobe();
    ASSERT_TRUE(runtime().isStrobeRequested());
    const int redraws = renderer.redrawRequests.load();

    current().goToFrame(currentFrame());

    EXPECT_TRUE(runtime().isStrobeRequested());
    EXPECT_EQ(redraws, renderer.redrawRequests.load());
}

TEST_F(SimulationCommandsTest, RebuildingTheGraphicsResendsTheUnchangedVisibilitySet)
{
    record(10);
    ASSERT_EQ(World::SIMULATING, runtime().getWorld()->getSimulationState());
    const int hiddenType = 9;
    engine->toggleRenderableTypeVisible(hiddenType);
    ASSERT_FALSE(engine->isRenderableTypeVisible(hiddenType));
    const std::uint32_t visible = renderer.sets().back();
    renderer.clearSets();
    renderer.journal.clear();
    toolJournal.clear();
    runtime().getToolEngine()->setToolFlag(true);
    toolJournal.clear();
    struct CountingRefreshClient : RefreshGraphicsClient {
        void refreshGraphics() override { ++calls; }
        int calls = 0;
    } refreshClient;
    runtime().getWorld()->addRefreshGraphicsClient(&refreshClient);

    manager().setMode(M::SIMULATION_MODE);
    current().rebuildGraphics();
    runtime().getWorld()->removeRefreshGraphicsClient(&refreshClient);
    // The scene's views are told once, after the graphics were rebuilt.
    EXPECT_EQ(1, refreshClient.calls);

    EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
    // Every type toggled twice, and the set in the end as it was.
    const std::vector<std::uint32_t> sets = renderer.sets();
    ASSERT_EQ(static_cast<std::size_t>(2 * RenderGlobals::kRenderableTypeCount), sets.size());
    EXPECT_EQ(visible, sets.back());
    EXPECT_FALSE(engine->isRenderableTypeVisible(hiddenType));
    for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type)
        EXPECT_EQ(type != hiddenType, engine->isRenderableTypeVisible(type)) << type;
    // The World dropped the run-time objects of the old graphics (the test's
    // tool engine does not return it to editing).
    EXPECT_EQ(World::LOADED, runtime().getWorld()->getSimulationState());
    // The scene edit sets the selection aside, and the tool flag comes back
    // after it.
    const std::vector<std::string> asked = toolJournal.entries();
    const auto begin = std::find(asked.begin(), asked.end(), "begin scene edit, selection aside");
    const auto end = std::find(asked.begin(), asked.end(), "end scene edit");
    const auto flag = std::find(asked.begin(), asked.end(), "tool flag on");
    ASSERT_NE(asked.end(), begin);
    ASSERT_NE(asked.end(), end);
    ASSERT_NE(asked.end(), flag);
    EXPECT_LT(begin, end);
    EXPECT_LT(end, flag);
    EXPECT_FALSE(runtime().isSuspended());
}

// The display options' rebuild makes the render objects again with the
// renderer's settings and keeps the recording, the frame shown and its pose;
// the views are told and the renderer gets the visibility set again.
TEST_F(SimulationCommandsTest, RebuildingTheRenderObjectsKeepsTheRecordingAndTheFrameShown)
{
    record(10);
    current().goToFrame(4);
    ASSERT_EQ(4, currentFrame());
    const int recorded = lastFrame();
    ASSERT_GT(recorded, 4);
    World& world = *runtime().getWorld();
    const int state = world.getSimulationState();
    QXData::CharacterData* figure = world.getCharacters().front();
    ObjectNode& part = *figure->getChildren().front();
    const QX::Matrix4 shown = part.getWorldTM(&world.getPlaybackCursor());
    renderer.clearSets();
    struct CountingRefreshClient : RefreshGraphicsClient {
        void refreshGraphics() override { ++calls; }
        int calls = 0;
    } refreshClient;
    world.addRefreshGraphicsClient(&refreshClient);

    manager().setMode(M::SIMULATION_MODE);
    engine->refreshRenderObjects();
    world.removeRefreshGraphicsClient(&refreshClient);

    EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
    EXPECT_EQ(recorded, lastFrame()) << "the recording is kept";
    EXPECT_EQ(4, currentFrame()) << "the frame shown is kept";
    EXPECT_EQ(state, world.getSimulationState());
    EXPECT_TRUE(shown == part.getWorldTM(&world.getPlaybackCursor())) << "the pose shown is the frame's";
    EXPECT_EQ(1, refreshClient.calls);
    EXPECT_EQ(static_cast<std::size_t>(2 * RenderGlobals::kRenderableTypeCount), renderer.sets().size());
    // Its other frames are still there to go to.
    current().goToFrame(2);
    EXPECT_EQ(2, currentFrame());
}

// Hiding a character to look at another, then showing it again, keeps what
// was recorded: every frame stays there to go to, and the frame shown stays
// shown. The character's nodes are hidden meanwhile, and the renderer gets
// the visibility set again each time.
TEST_F(SimulationCommandsTest, HidingAndShowingACharacterKeepsTheRecordingAndTheFrameShown)
{
    World& world = *runtime().getWorld();
    QXData::CharacterData& ball = world.getScene().getCharacter("Ball");
    // A collision model on the ball's body, a kind that hiding takes.
    auto* body = dynamic_cast<QXData::MetaBodyData*>(ball.findBodyPart("Ball"));
    ASSERT_NE(nullptr, body);
    auto model = std::make_unique<QXData::CollisionModelData>();
    ObjectNode& collision = *model;
    body->addCollisionModel(std::move(model));
    record(10);
    current().goToFrame(4);
    ASSERT_EQ(4, currentFrame());
    const int recorded = lastFrame();
    ASSERT_GT(recorded, 4);
    const int state = world.getSimulationState();

    const struct {
        const char* step;
        std::function<void()> command;
        bool visible;
    } steps[] = {
        {"hide", [&] { engine->hideCharacter(&ball); }, false},
        {"show", [&] { engine->showCharacter(&ball); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        renderer.clearSets();
        step.command();
        EXPECT_EQ(step.visible, collision.getVisibility());
        EXPECT_EQ(static_cast<std::size_t>(2 * RenderGlobals::kRenderableTypeCount), renderer.sets().size());
        EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
        EXPECT_EQ(recorded, lastFrame()) << "the recording is kept";
        EXPECT_EQ(4, currentFrame()) << "the frame shown is kept";
        EXPECT_EQ(state, world.getSimulationState());
    }
    // The recorded frames are still there to go to.
    current().goToFrame(recorded - 1);
    EXPECT_EQ(recorded - 1, currentFrame());
    EXPECT_EQ(recorded, lastFrame());
}

// Loading the runtime in mode 0 rebuilds the graphics: the new renderer
// gets the visibility set.
TEST_F(SimulationCommandsTest, LoadingTheRuntimeHandsTheVisibilitySetToTheRenderer)
{
    renderer.clearSets();

    current().loadRuntimeEngine();

    EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
    EXPECT_EQ(static_cast<std::size_t>(2 * RenderGlobals::kRenderableTypeCount), renderer.sets().size());
}

} // namespace
