/*
 * Drives the OrvSEngine facade over a loaded project and checks what its editing calls leave in
 * the scene, the undo history, the property selection, the tools and the renderer. The fixture
 * installs creators for recording doubles before it loads the runtime, so a test reaches the
 * engine's own parts through the doubles made last. A typical test resets a journal, a call list
 * or a counter, makes one facade call, then reads the double or the undo count. The doubles keep
 * their notes between the cases of a loop, which is why many loops reset them first. The last
 * tests cover an engine without a renderer, the evolution calls and an unloaded runtime.
 */
#include "runtime/tests/FacadeTestSupport.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/BaseEventListener.h"
#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/commands/CommandHistoryChangedListener.h"
#include "events/TriggeredEventData.h"
#include "base/expr/values/SymbolSource.h"
#include "runtime/EvolutionRunControl.h"
#include "runtime/GraphEngine.h"
#include "runtime/GraphEngineData.h"
#include "runtime/OrvSEngine.h"
#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/DefaultImplementation.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/services/EvolveEngineInterface.h"
#include "scene/model/editing/MirrorTool.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/document/World.h"
#include "tests/support/Patience.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using facadetest::GraphicsScope;
using facadetest::ModeInputRenderer;
using facadetest::ProjectCopy;
using facadetest::TestViewManager;
using facadetest::ViewManagerScope;
using runtimetest::Journal;
using runtimetest::StarterScope;
using runtimetest::TestToolEngine;
using Kind = QXData::TriggeredEventInterface::Kind;
using Change = EditingSelection::Change;

namespace {

// Counts the events of one table entry.
class EventCounter : public BaseEventListener {
public:
    // The event number is ignored, so a counter registered for several entries would mix their
    // events into one count.
    void onEvent(int) override { ++count; }
    int count = 0;
};

// The property selection, noting every change it is asked for.
class TestPropertySelection : public PropertySelectionEngineInterface {
public:
    // The object list is copied, so it outlives the caller's vector; the objects and the refresh
    // target stay bare pointers, to be compared by identity.
    struct Call {
        std::vector<PropertySource*> objects;
        Change change;
        BaseEventDispatcher* refreshTarget;
    };

    // Answers from the set the tests fill by hand, since changeSelection leaves it alone.
    bool isAnythingSelected() override { return !shown.empty(); }
    bool isPrimarySelectionFlagSet() override { return primaryFlag; }
    void clearSelection() override
    {
        ++clears;
        shown.clear();
    }
    void resetDisplay() override {}
    // Notes the request without applying it. The shown set stays as the test made it, so one
    // request can't influence what the engine asks for next.
    void changeSelection(const std::vector<PropertySource*>& objects, Change change,
                         BaseEventDispatcher* refreshTarget) override
    {
        calls.push_back({objects, change, refreshTarget});
    }
    const UnsortedSet<PropertySource*>& getShownObjects() override { return shown; }
    // A set holds the same listener once however often it is added, so its size is the number of
    // distinct listeners.
    void addPropertySelectionListener(PropertySelectionListener* listener) override { listeners.insert(listener); }
    void removePropertySelectionListener(PropertySelectionListener* listener) override { listeners.erase(listener); }

    std::vector<Call> calls;
    UnsortedSet<PropertySource*> shown;
    UnsortedSet<PropertySelectionListener*> listeners;
    int clears = 0;
    // The answer of isPrimarySelectionFlagSet; the save test raises it to see the selection kept.
    bool primaryFlag = false;
};

// Registers the editing tools' test doubles for one scope; the engine's
// parts are reached through the last ones made.
class ToolsScope {
public:
    // Both creators capture this scope, so it must exist, at the same address, for as long as an
    // engine may call them. The bare pointers are taken before ownership goes to the engine and
    // are good only while the engine keeps the double.
    ToolsScope()
    {
        RuntimeCreators::setToolEngineCreator([this](RuntimeEngine&) {
            auto tools = std::make_unique<TestToolEngine>(journal);
            lastTools = tools.get();
            return tools;
        });
        RuntimeCreators::setPropertySelectionEngineCreator(
            [this](ToolEngineInterface&, XMLSchema&, CommandHistory&) {
                auto selection = std::make_unique<TestPropertySelection>();
                lastSelection = selection.get();
                return selection;
            });
    }
    ~ToolsScope()
    {
        // Clearing the creators drops the lambdas that point at this scope; left registered, the
        // next engine made would write into a destroyed object.
        RuntimeCreators::setToolEngineCreator(nullptr);
        RuntimeCreators::setPropertySelectionEngineCreator(nullptr);
    }
    // A copy would leave the registered creators writing to the first scope while the test reads
    // the second.
    ToolsScope(const ToolsScope&) = delete;
    ToolsScope& operator=(const ToolsScope&) = delete;

    // The tool engine made here writes its notes to this journal, so the scope has to outlive the
    // engine.
    Journal journal;
    TestToolEngine* lastTools = nullptr;
    TestPropertySelection* lastSelection = nullptr;
};

// A loaded engine over the fixture project (the ball over the default
// environment) with the editing tools' doubles and a renderer.
class OrvSEngineEditingTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the creators, the renderer and the state
    // directory are in place when the engine is made and loaded. The journal is cleared last, so a
    // test starts without anything noted during loading.
    OrvSEngineEditingTest()
    {
        runtimetest::installRegistration();
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        tools.journal.clear();
    }
    // The engine is destroyed in the body, while the journal, the renderer and the project copy
    // still exist; the members go only after the body ends.
    ~OrvSEngineEditingTest() override { engine.reset(); }

    RuntimeEngine& runtime() { return *engine->getRuntimeEngine(); }
    QXData::SceneData& scene() { return runtime().getWorld()->getScene(); }
    QXData::CharacterData& ball() { return scene().getCharacter("Ball"); }
    CommandHistory& history() { return engine->getCommandHistory(); }
    // Valid once the engine has called the creator, which it has by the time the fixture's
    // constructor ends.
    TestPropertySelection& selection() { return *tools.lastSelection; }
    // Relies on the view manager scope below having supplied a TestViewManager; with another type
    // the cast would give null and the dereference would be undefined.
    TestViewManager& views() { return *dynamic_cast<TestViewManager*>(engine->getViewManager()); }
    int undoCount() { return history().getNumUndo(); }
    // Makes a force, so the end passed in does not stick: addEvent(2, 9, ...) gives an event from
    // frame 2 to 3. The result belongs to the scene, not to the caller.
    QXData::TriggeredEventData* addEvent(int start, int end, int priority, QXData::CharacterData* character)
    {
        return engine->createEvent(Kind::FORCE, start, end, priority, character);
    }
    // Records frames by running the ball for the ticks.
    void record(int ticks)
    {
        // The run is stopped again, so the test goes on with recorded frames and no simulation in
        // progress.
        runtime().runTicks(ticks);
        runtime().stop();
    }

    // Declaration order matters from here down: the directory exists before the variable names it,
    // the renderer before the starter that takes it, and the creators before the engine.
    // Destruction runs the other way, so a new member the engine depends on belongs above the
    // engine.
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    ProjectCopy project;
    GraphicsScope graphics{false};
    ModeInputRenderer renderer;
    StarterScope starter{renderer};
    ViewManagerScope viewManagers;
    ToolsScope tools;
    std::unique_ptr<OrvSEngine> engine;
};

// The range commands run once and stay out of the undo list; a playback
// boundary's command tells the frame-buffer listeners when it runs.
TEST_F(OrvSEngineEditingTest, EachBoundarySubmitsItsCommandOnlyWhenTheValueChanges)
{
    // Thirty ticks are recorded so that the boundaries set below, 12 or 13, lie within the
    // recording.
    record(30);
    EventCounter frameBufferEvents;
    engine->addEventListener(OrvSEngine::FrameBuffer, &frameBufferEvents);
    // Pairs a setter with the getter of the same boundary, and says whether its command raises the
    // frame-buffer event.
    struct Case {
        const char* name;
        std::function<void(OrvSEngine&, int)> set;
        std::function<int(OrvSEngine&)> get;
        bool tellsFrameBuffer;
    };
    const Case cases[] = {
        {"playback start", [](OrvSEngine& e, int v) { e.setPlaybackStartFrame(v); },
         [](OrvSEngine& e) { return e.getPlaybackRangeIndices().first; }, true},
        {"playback end", [](OrvSEngine& e, int v) { e.setPlaybackEndFrame(v); },
         [](OrvSEngine& e) { return e.getPlaybackRangeIndices().second; }, true},
        {"save start", [](OrvSEngine& e, int v) { e.setSaveStartFrame(v); },
         [](OrvSEngine& e) { return e.getSaveRange().first; }, false},
        {"save end", [](OrvSEngine& e, int v) { e.setSaveEndFrame(v); },
         [](OrvSEngine& e) { return e.getSaveRange().second; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int current = c.get(*engine);
        // The counter is shared by the cases, so it starts again at zero for each boundary.
        frameBufferEvents.count = 0;
        // Setting the value already held must submit nothing, which shows as a count still at 0
        // even for a playback boundary.
        c.set(*engine, current);
        EXPECT_EQ(current, c.get(*engine));
        EXPECT_EQ(0, frameBufferEvents.count);

        // Picks a value sure to differ: a boundary at 0 goes to 12, and one already at 12 goes to
        // 13. The playback boundaries then count one event, and repeating the same value leaves it
        // at one.
        const int changed = current == 12 ? 13 : 12;
        c.set(*engine, changed);
        EXPECT_EQ(changed, c.get(*engine));
        EXPECT_EQ(c.tellsFrameBuffer ? 1 : 0, frameBufferEvents.count);
        c.set(*engine, changed);
        EXPECT_EQ(c.tellsFrameBuffer ? 1 : 0, frameBufferEvents.count);
        // The command has run by now, so an empty undo list shows that it was kept out, not that
        // it was skipped.
        EXPECT_FALSE(history().canUndo());
    }
    // The counter is a local of this test and the engine outlives it, so the engine must not keep
    // the pointer.
    engine->removeEventListener(OrvSEngine::FrameBuffer, &frameBufferEvents);
}

TEST_F(OrvSEngineEditingTest, TheRangeFlagsReachTheRuntime)
{
    for (bool use : {true, false}) {
        // The two flags get opposite values, so a setter that wrote the other one's flag would
        // show. The first round has playback on and save off, the second the reverse.
        engine->setUsePlaybackRange(use);
        engine->setUseSaveRange(!use);
        EXPECT_EQ(use, engine->usesPlaybackRange());
        EXPECT_EQ(use, runtime().usesPlaybackRange());
        EXPECT_EQ(!use, engine->usesSaveRange());
        EXPECT_EQ(!use, runtime().usesSaveRange());
    }
}

TEST_F(OrvSEngineEditingTest, GoToFrameMovesToTheFrameAndANegativeFrameIsFrameZero)
{
    record(30);
    // The command takes the index the frame displays show: index 0 is the
    // first recorded frame.
    struct Case {
        int asked;
        int reached;
    };
    // From the second case on, the target differs from the frame reached before it: -3 is asked at
    // frame 5 and -1 at frame 9. Arriving at 0 is therefore a real move, not a call that did
    // nothing.
    for (const Case& c : {Case{5, 5}, Case{-3, 0}, Case{12, 12}, Case{0, 0}, Case{9, 9}, Case{-1, 0}}) {
        SCOPED_TRACE(c.asked);
        engine->goToFrame(c.asked);
        EXPECT_EQ(c.reached, engine->getCurrentMode()->getCurrentFrame());
        // Going to a frame is not a step of its own.
        EXPECT_FALSE(history().canUndo());
    }
}

TEST_F(OrvSEngineEditingTest, EachStrobeSetterReplacesItsOwnFieldAndIntervalZeroIsOne)
{
    // All three fields get known values first, so that a later setter which rebuilt the settings
    // from defaults would lose the 7 or the enabled flag.
    engine->setStrobeRange(7);
    engine->setStrobeInterval(3);
    engine->setStrobeEnabled(true);
    EXPECT_EQ(7, engine->getStrobeRange());
    EXPECT_EQ(3, engine->getStrobeInterval());
    EXPECT_TRUE(engine->isStrobeEnabled());

    // Zero is raised to 1, and the runtime holds the same 1 as the facade reports, so the
    // correction is in the stored settings and not just in the getter.
    engine->setStrobeInterval(0);
    EXPECT_EQ(1, engine->getStrobeInterval());
    EXPECT_EQ(1u, runtime().getStrobeSettings().interval);
    EXPECT_EQ(7, engine->getStrobeRange());
    EXPECT_TRUE(engine->isStrobeEnabled());

    // Turning the strobe off must keep range 7 and interval 1, so that turning it on again brings
    // back the same strobe.
    engine->setStrobeEnabled(false);
    EXPECT_FALSE(runtime().getStrobeSettings().enabled);
    EXPECT_EQ(7u, runtime().getStrobeSettings().range);
    EXPECT_EQ(1u, runtime().getStrobeSettings().interval);
}

TEST_F(OrvSEngineEditingTest, UndoAndRedoAskForARedraw)
{
    // Creating the event and moving it are two steps. The undo below takes back only the move from
    // 1 to 4, so the event stays in the scene and its pointer can still be read.
    QXData::TriggeredEventData* event = addEvent(1, 10, 0, &ball());
    engine->setEventStartFrame(event, 4);
    // Read after the edits, so that the redraws they may have asked for are not counted; undo and
    // redo then add exactly one each.
    const int before = renderer.redrawRequests;
    engine->undo();
    EXPECT_EQ(1, event->getStartFrameNumber());
    EXPECT_EQ(before + 1, renderer.redrawRequests);
    engine->redo();
    EXPECT_EQ(4, event->getStartFrameNumber());
    EXPECT_EQ(before + 2, renderer.redrawRequests);
}

TEST_F(OrvSEngineEditingTest, ACreatedEventIsInTheSceneAsOneStep)
{
    QXData::TriggeredEventData* event = addEvent(4, 20, 2, &ball());
    ASSERT_NE(nullptr, event);
    ASSERT_EQ(1u, scene().getEvents().size());
    // The returned pointer is the very object the scene owns, so a caller must not delete it.
    EXPECT_EQ(event, scene().getEvents().front().get());
    EXPECT_EQ(4, event->getStartFrameNumber());
    // A force lasts one frame whatever end it is made with.
    EXPECT_EQ(5, event->getEndFrameNumber());
    EXPECT_EQ(2, event->getPriority());
    EXPECT_EQ(&ball(), event->getCharacter());
    EXPECT_EQ(1, undoCount());

    // A kind that makes no event changes nothing.
    EXPECT_EQ(nullptr, engine->createEvent(Kind::KIND_COUNT, 1, 2, 0, nullptr));
    EXPECT_EQ(1u, scene().getEvents().size());
    EXPECT_EQ(1, undoCount());

    // One undo empties the scene, because the refused kind above added no step of its own.
    engine->undo();
    EXPECT_TRUE(scene().getEvents().empty());
}

TEST_F(OrvSEngineEditingTest, TheEventSettersSubmitOnlyForAGivenEventWhoseValuesChange)
{
    // A force made at frame 4 ends at 5.
    QXData::TriggeredEventData* event = addEvent(4, 5, 2, &ball());
    ASSERT_NE(nullptr, event);
    // The event is passed to the call rather than captured; the cases without an event ignore it
    // and hand over null.
    struct Case {
        const char* name;
        std::function<void(OrvSEngine&, QXData::TriggeredEventData*)> call;
        bool submits;
    };
    // A submitting case is undone before the next one, so the table can be read against one
    // starting state: frames 4 to 5, priority 2, enabled. The case "same range" repeats exactly 4,
    // 5, 2, and each range case after it changes one of the three numbers.
    const Case cases[] = {
        {"same start", [](OrvSEngine& e, auto* ev) { e.setEventStartFrame(ev, 4); }, false},
        {"new start", [](OrvSEngine& e, auto* ev) { e.setEventStartFrame(ev, 6); }, true},
        {"same enabled", [](OrvSEngine& e, auto* ev) { e.setEventEnabled(ev, true); }, false},
        {"disabled", [](OrvSEngine& e, auto* ev) { e.setEventEnabled(ev, false); }, true},
        {"same range", [](OrvSEngine& e, auto* ev) { e.setEventFrameRange(ev, 4, 5, 2); }, false},
        {"new start in range", [](OrvSEngine& e, auto* ev) { e.setEventFrameRange(ev, 3, 5, 2); }, true},
        {"new end", [](OrvSEngine& e, auto* ev) { e.setEventFrameRange(ev, 4, 25, 2); }, true},
        {"new track", [](OrvSEngine& e, auto* ev) { e.setEventFrameRange(ev, 4, 5, 3); }, true},
        {"no event start", [](OrvSEngine& e, auto*) { e.setEventStartFrame(nullptr, 6); }, false},
        {"no event enabled", [](OrvSEngine& e, auto*) { e.setEventEnabled(nullptr, false); }, false},
        {"no event range", [](OrvSEngine& e, auto*) { e.setEventFrameRange(nullptr, 1, 2, 3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, since only the difference the call makes is compared: 1 for a
        // change, 0 for the same values or for no event.
        const int before = undoCount();
        c.call(*engine, event);
        EXPECT_EQ(before + (c.submits ? 1 : 0), undoCount());
        if (c.submits) {
            // Each change is undone back to where the event was.
            engine->undo();
            EXPECT_EQ(4, event->getStartFrameNumber());
            EXPECT_EQ(5, event->getEndFrameNumber());
            EXPECT_EQ(2, event->getPriority());
            EXPECT_TRUE(event->isEnabled());
        }
    }
    // All three numbers change in one call, so swapped arguments would show. The end of 30 also
    // shows that the one-frame length of a force is applied when it is created and not when its
    // range is set.
    engine->setEventFrameRange(event, 8, 30, 5);
    EXPECT_EQ(8, event->getStartFrameNumber());
    EXPECT_EQ(30, event->getEndFrameNumber());
    EXPECT_EQ(5, event->getPriority());
}

TEST_F(OrvSEngineEditingTest, DeleteAllEventsIsOneStepAndAlwaysStopsAndAsksForAStrobe)
{
    // The second round has nothing to delete: no step may be added, yet playback must still stop
    // and a strobe be asked for. It finds an empty scene because the first round ends with the
    // redo of its deletion.
    for (int events : {3, 0}) {
        SCOPED_TRACE(events);
        history().clear();
        for (int i = 0; i < events; ++i)
            addEvent(1 + i, 10 + i, i, &ball());
        // The history was cleared, so this is 3 in the first round and 0 in the second. The first
        // round then expects 4 steps, the deletion of three events counting as one.
        const int before = undoCount();
        // Playback needs recorded frames to run over.
        record(20);
        runtime().startPlayback(true, false);
        ASSERT_TRUE(runtime().isPlayingBack());

        engine->deleteAllEvents();

        EXPECT_FALSE(runtime().isPlayingBack());
        EXPECT_TRUE(runtime().isStrobeRequested());
        // The runtime must not be left suspended once the call returns, whether or not there were
        // events to delete.
        EXPECT_FALSE(runtime().isSuspended());
        EXPECT_TRUE(scene().getEvents().empty());
        if (events == 0) {
            EXPECT_EQ(before, undoCount());
            continue;
        }
        EXPECT_EQ(before + 1, undoCount());
        EXPECT_EQ(OrvSEngine::kDeleteAllEventsMacro, history().getUndoDescriptions().back());
        // A single undo brings back all three events, which shows that the deletions were grouped
        // and not merely given a common description.
        engine->undo();
        EXPECT_EQ(static_cast<size_t>(events), scene().getEvents().size());
        engine->redo();
        EXPECT_TRUE(scene().getEvents().empty());
    }
}

// Looks at the look-ahead pass from inside an edit: the history tells its
// listeners before the facade call returns.
class StrobeDuringEditProbe : public CommandHistoryChangedListener {
public:
    // The engine is held by reference and the history holds a bare pointer to the probe, so the
    // probe has to be removed from the history before it goes out of scope.
    explicit StrobeDuringEditProbe(RuntimeEngine& engine) : m_engine(engine) {}
    void historyChanged() override
    {
        // The flag is sticky: an edit may tell the listeners more than once, and a later quiet
        // call must not hide that an earlier one saw the pass running.
        passRunning = passRunning || m_engine.isStrobePassRunning();
        // Asks for a pass in the middle of the edit. The runtime is expected to refuse it, since a
        // pass started now would read the scene while it is being changed.
        m_engine.requestStrobe();
        requestTaken = requestTaken || m_engine.isStrobeRequested();
    }
    bool passRunning = false;
    bool requestTaken = false;

private:
    RuntimeEngine& m_engine;
};

TEST_F(OrvSEngineEditingTest, EventEditsAndUndoEndTheLookAheadPassAndAskForOneAfter)
{
    record(20);
    // No tick limit, so a pass runs until it is ended.
    runtime().setNumTicksToRun(0);
    QXData::TriggeredEventData* event = addEvent(2, 8, 0, &ball());
    ASSERT_NE(nullptr, event);
    runtime().goToFrame(1);
    StrobeSettings settings;
    // Interval 1 over a range of 5000 gives the pass so much work that it is still running when
    // the edit begins.
    settings.interval = 1;
    settings.range = 5000;
    runtime().setStrobeSettings(settings);
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // The edits capture this by reference and read it when they run, not when the table is built.
    // The range case is the second, so it sets frames 6 to 14, which differ from those the event
    // was made with.
    int round = 0;
    // The order counts: the undo takes back the range change just before it, and the redo needs
    // that undo to have something to repeat.
    const Case cases[] = {
        {"create", [&] { addEvent(3, 9, 1, &ball()); }},
        {"range", [&] { engine->setEventFrameRange(event, 4 + round, 12 + round, 0); }},
        {"undo", [&] { engine->undo(); }},
        {"redo", [&] { engine->redo(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        runtime().requestStrobe();
        // The pass may start some time after the request returns, so the test polls for it. The
        // deadline turns a pass that does not start into a failed assertion instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
        while (!runtime().isStrobePassRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(runtime().isStrobePassRunning());
        // Attached only once the pass is known to be running, so what it sees belongs to this one
        // edit.
        StrobeDuringEditProbe probe(runtime());
        history().addListener(&probe);
        c.edit();
        history().removeListener(&probe);
        // The pass had ended before the history told its listeners, hence before the facade call
        // returned; checking after the call alone could not tell the two apart.
        EXPECT_FALSE(probe.passRunning);
        EXPECT_FALSE(probe.requestTaken);
        EXPECT_TRUE(runtime().isStrobeRequested()) << "the ended pass is asked for again";
    }
    // The last round leaves a request open. It is cancelled while the runtime is suspended, so the
    // test ends with no pass pending.
    runtime().setSuspended(true);
    runtime().cancelStrobe();
    runtime().setSuspended(false);
}

TEST_F(OrvSEngineEditingTest, AnEventEditLeavesARunningSimulationRunning)
{
    record(4);
    // Without a tick limit the simulation doesn't end by itself, so if it has stopped at the end
    // of the test, the edit or the undo stopped it.
    runtime().setNumTicksToRun(0);
    runtime().runSimulation(false);
    ASSERT_TRUE(runtime().isRunning());
    ASSERT_NE(nullptr, addEvent(2, 8, 0, &ball()));
    engine->undo();
    EXPECT_TRUE(runtime().isRunning());
    runtime().stop();
}

TEST_F(OrvSEngineEditingTest, TrackDeletionTakesOnlyTheCharactersEventsOfExactlyThatPriority)
{
    QXData::CharacterData* environment = &scene().getBackground();
    struct Event {
        QXData::CharacterData* character;
        int priority;
        bool deleted;
    };
    // Two events match both the ball and priority 1. The others miss in one respect: another
    // priority, another character, or no character at all, which must not be taken as a match for
    // every character.
    const Event events[] = {
        {&ball(), 1, true}, {&ball(), 2, false}, {environment, 1, false}, {&ball(), 1, true}, {nullptr, 1, false},
    };
    // Keeps each event with its expected fate, in the order of creation.
    std::vector<std::pair<QXData::TriggeredEventData*, bool>> made;
    for (const Event& e : events)
        made.emplace_back(addEvent(2, 9, e.priority, e.character), e.deleted);
    const int before = undoCount();

    engine->deleteCharacterTrackEvents(&ball(), 1);

    // Two events go, but the history grows by one step.
    EXPECT_EQ(before + 1, undoCount());
    EXPECT_EQ(OrvSEngine::kDeleteTrackEventsMacro, history().getUndoDescriptions().back());
    for (const auto& [event, deleted] : made) {
        bool listed = false;
        // The scene is searched by address and the made pointers are not dereferenced, since a
        // deleted event may no longer be there to read.
        for (const auto& kept : scene().getEvents())
            listed = listed || kept.get() == event;
        EXPECT_EQ(!deleted, listed);
    }
}

TEST_F(OrvSEngineEditingTest, TheSelectionOperationsGoThroughThePropertySelection)
{
    // Held as the base type, so that the pointers compare directly with the recorded object lists.
    PropertySource* first = &ball();
    PropertySource* second = &scene().getBackground();
    BaseEventDispatcher* sceneEvents = engine->getSceneEventsDispatcher();
    struct Case {
        const char* name;
        std::function<void(OrvSEngine&)> call;
        std::vector<PropertySource*> objects;
        Change change;
    };
    // The last case finds the ball by its name and must produce the same request as selecting it
    // directly. The list case expects its two objects in the order given.
    const Case cases[] = {
        {"single", [&](OrvSEngine& e) { e.selectSingle(first); }, {first}, Change::Replace},
        {"add", [&](OrvSEngine& e) { e.addToSelection(second); }, {second}, Change::Add},
        {"remove", [&](OrvSEngine& e) { e.removeFromSelection(first); }, {first}, Change::Remove},
        {"list", [&](OrvSEngine& e) { e.selectObjects({first, second}, Change::Toggle); }, {first, second},
         Change::Toggle},
        {"by name", [](OrvSEngine& e) { e.selectByName("Ball"); }, {first}, Change::Replace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection().calls.clear();
        c.call(*engine);
        // Exactly one request per operation; the index below would be out of bounds without this
        // assertion.
        ASSERT_EQ(1u, selection().calls.size());
        EXPECT_EQ(c.objects, selection().calls[0].objects);
        EXPECT_EQ(c.change, selection().calls[0].change);
        // These operations name the scene's dispatcher as the one to refresh, unlike the graph
        // settings and the collision pairs further down.
        EXPECT_EQ(sceneEvents, selection().calls[0].refreshTarget);
    }
}

// Selected active pose events leave the selection before a save; the rest
// stays in its order. A set primary-selection flag keeps the selection, and
// so does a selection without a pose event.
TEST_F(OrvSEngineEditingTest, PreparingASaveDropsActivePoseEventsFromTheSelection)
{
    PropertySource* force = engine->createEvent(Kind::FORCE, 1, 5, 0, &ball());
    PropertySource* pose = engine->createEvent(Kind::DESIRED_POSE, 2, 6, 0, &ball());
    PropertySource* character = &ball();
    ASSERT_NE(nullptr, force);
    ASSERT_NE(nullptr, pose);
    // The kept list is read only when rebuilt is true; in the other cases it is left empty and
    // means nothing.
    struct Case {
        const char* name;
        std::vector<PropertySource*> selected;
        bool primaryFlag;
        bool rebuilt;
        std::vector<PropertySource*> kept;
    };
    // In the first case {force, pose, character} becomes {force, character}. A lone pose event
    // still gives a request, a Replace with an empty list, which is how the selection gets
    // emptied.
    const Case cases[] = {
        {"pose event among others", {force, pose, character}, false, true, {force, character}},
        {"only a pose event", {pose}, false, true, {}},
        // Nothing to drop: the selection is left alone, so no selection
        // step joins the history and Undo after a save undoes the edit.
        {"no pose event", {character, force}, false, false, {}},
        {"primary-selection flag set", {force, pose}, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The set is filled directly because the double doesn't apply requests. The kept list is
        // compared in order, so the test relies on the set being walked in the order of insertion.
        selection().shown.clear();
        for (PropertySource* object : c.selected)
            selection().shown.insert(object);
        selection().primaryFlag = c.primaryFlag;
        selection().calls.clear();

        engine->getCurrentMode()->prepareForSave();

        if (!c.rebuilt) {
            EXPECT_TRUE(selection().calls.empty());
            continue;
        }
        ASSERT_EQ(1u, selection().calls.size());
        EXPECT_EQ(c.kept, selection().calls[0].objects);
        EXPECT_EQ(Change::Replace, selection().calls[0].change);
    }
}

TEST_F(OrvSEngineEditingTest, SelectByNameOfWhatIsNoPropertySourceSelectsNothing)
{
    // The graph engine is a symbol source scripts reach, not a property
    // source; the other name resolves to nothing.
    ASSERT_NE(nullptr, runtime().getWorld()->getChildSymbol(GraphEngine::kScriptName));
    // The first name resolves to something of the wrong type, the second to nothing. Both must end
    // without any request, not with an empty Replace, which would clear what is selected.
    for (const char* name : {GraphEngine::kScriptName, "NoSuchObject"}) {
        SCOPED_TRACE(name);
        engine->selectByName(name);
        EXPECT_TRUE(selection().calls.empty());
    }
}

TEST_F(OrvSEngineEditingTest, TheGraphSettingsAreShownForTheGraphViewsDispatcher)
{
    engine->showGraphViewProperties();
    ASSERT_EQ(1u, selection().calls.size());
    // The address is compared, so the properties shown are the facade's own settings and not a
    // copy whose edits would be lost.
    EXPECT_EQ((std::vector<PropertySource*>{&engine->getGraphSettings()}), selection().calls[0].objects);
    EXPECT_EQ(Change::Replace, selection().calls[0].change);
    EXPECT_EQ(engine->getEventDispatcher(OrvSEngine::GraphView), selection().calls[0].refreshTarget);
}

TEST_F(OrvSEngineEditingTest, DeselectAllClearsOnlyASelectionThatExistsAndAlwaysResetsTheTools)
{
    // Nothing is selected yet, so the property selection is left alone, but the tools are reset
    // all the same; that is the first of the two journal entries checked at the end.
    engine->deselectAll();
    EXPECT_EQ(0, selection().clears);
    selection().shown.insert(&ball());
    engine->deselectAll();
    EXPECT_EQ(1, selection().clears);
    EXPECT_EQ((std::vector<std::string>{"reset tool state", "reset tool state"}), tools.journal.entries());
}

TEST_F(OrvSEngineEditingTest, DisabledCollisionPairsOfTheFirstCharacterHoldingASelectedObject)
{
    ObjectNode& eventsNode = scene().getEventsNode();
    ASSERT_FALSE(ball().getChildren().empty());
    // The child list was asserted to be non-empty just before, as front() on an empty list is
    // undefined.
    ObjectNode* part = ball().getChildren().front();
    struct Case {
        const char* name;
        std::vector<ObjectNode*> selected;
        PropertySource* edited;
    };
    // The selected nodes are tried in order. In the third case the events node belongs to no
    // character and is passed over, the part leads to the ball, and the environment after it no
    // longer matters; the fourth puts the environment first and gets its pairs instead.
    const Case cases[] = {
        {"nothing selected", {}, nullptr},
        {"outside any character", {&eventsNode}, nullptr},
        {"a part of the ball", {&eventsNode, part, &scene().getBackground()}, &ball().getDisabledCollisionPairs()},
        {"the environment first", {&scene().getBackground(), part},
         &scene().getBackground().getDisabledCollisionPairs()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection().calls.clear();
        // Sets the tools' selection directly; this operation starts from the selected nodes and
        // not from the property selection.
        tools.lastTools->selection.selected = c.selected;
        engine->editDisabledCollisionPairs();
        if (!c.edited) {
            EXPECT_TRUE(selection().calls.empty());
            continue;
        }
        ASSERT_EQ(1u, selection().calls.size());
        EXPECT_EQ((std::vector<PropertySource*>{c.edited}), selection().calls[0].objects);
        EXPECT_EQ(Change::Replace, selection().calls[0].change);
        // The pairs are shown without a dispatcher to refresh.
        EXPECT_EQ(nullptr, selection().calls[0].refreshTarget);
    }
}

TEST_F(OrvSEngineEditingTest, ListenersAndTargetEditingReachTheTools)
{
    // Null is enough here, as the double just notes which call arrived. The five calls must give
    // five entries in the same order, which also tells the two kinds of listener apart.
    engine->addToolSelectionListener(nullptr);
    engine->removeToolSelectionListener(nullptr);
    engine->addSelectionListener(nullptr);
    engine->removeSelectionListener(nullptr);
    engine->clearSecondarySelection();
    EXPECT_EQ((std::vector<std::string>{"selection listener", "selection listener removed", "status listener",
                                        "status listener removed", "clear secondary, told"}),
              tools.journal.entries());

    auto* owner = static_cast<HasDependentSelection*>(addEvent(1, 5, 0, &ball()));
    const int redraws = renderer.redrawRequests;
    // A null target is dropped by the facade. The null in the list further down therefore comes
    // from endSecondarySelection, which clears the target by passing null to the tools.
    engine->setSecondarySelectionTarget(nullptr);
    EXPECT_TRUE(tools.lastTools->selection.targets.empty());
    engine->setSecondarySelectionTarget(owner);
    engine->endSecondarySelection();
    EXPECT_EQ((std::vector<HasDependentSelection*>{owner, nullptr}), tools.lastTools->selection.targets);
    // One redraw over all three calls, counted from before the ignored null target.
    EXPECT_EQ(redraws + 1, renderer.redrawRequests);
}

TEST_F(OrvSEngineEditingTest, PropertySelectionListenersAreAddedOnce)
{
    struct Listener : PropertySelectionListener {
        void propertySelectionChanged(const UnsortedSet<PropertySource*>*) override {}
    } listener;
    engine->addPropertySelectionListener(&listener);
    // The same listener is added twice on purpose; a single removal must then leave none behind.
    engine->addPropertySelectionListener(&listener);
    EXPECT_EQ(1u, selection().listeners.size());
    engine->removePropertySelectionListener(&listener);
    EXPECT_EQ(0u, selection().listeners.size());
}

TEST_F(OrvSEngineEditingTest, ATypeToggledTwiceRestoresTheSetAndTheRendererGetsEachSet)
{
    // The starting set has the four types below visible, as the first check in the loop confirms;
    // it is the value each pair of toggles has to return to.
    const std::uint32_t all = views().visibility.getBits();
    for (int type : {OrvSEngine::MassObjects, OrvSEngine::Joints, OrvSEngine::Events, OrvSEngine::Bones}) {
        SCOPED_TRACE(type);
        renderer.visibleTypes.clear();
        const int redraws = renderer.redrawRequests;
        EXPECT_TRUE(engine->isRenderableTypeVisible(type));
        engine->toggleRenderableTypeVisible(type);
        EXPECT_FALSE(engine->isRenderableTypeVisible(type));
        engine->toggleRenderableTypeVisible(type);
        EXPECT_TRUE(engine->isRenderableTypeVisible(type));
        EXPECT_EQ(all, views().visibility.getBits());
        // Two toggles send two sets: the first without the type, the second equal to the starting
        // one. The first is compared only for being different, so the test doesn't depend on which
        // bit a type uses.
        ASSERT_EQ(2u, renderer.visibleTypes.size());
        EXPECT_NE(all, renderer.visibleTypes[0]);
        EXPECT_EQ(all, renderer.visibleTypes[1]);
        EXPECT_EQ(redraws + 2, renderer.redrawRequests);
    }
}

// Appends the node itself and then its subtree, parents before children. The list holds bare
// pointers to the tree as it is now, so nodes added later are missing from it.
void collectNodes(ObjectNode& node, std::vector<ObjectNode*>& out)
{
    out.push_back(&node);
    for (ObjectNode* child : node.getChildren())
        collectNodes(*child, out);
}

// In the edit mode the graphics are rebuilt after each change: the
// renderer gets the visibility set again; the not-loaded mode rebuilds
// nothing.
TEST_F(OrvSEngineEditingTest, HidingACharacterHidesItsPartsAndShowingShowsThemAll)
{
    // The types that hiding a character takes away; nodes of other types in the same character
    // must stay visible.
    const std::vector<int> hidden{OrvSEngine::MassObjects,      OrvSEngine::CollisionObjects,
                                  OrvSEngine::FluidObjects,     OrvSEngine::Relationships,
                                  OrvSEngine::Joints,           OrvSEngine::GraphicalObjects,
                                  OrvSEngine::CharacterCubes,   OrvSEngine::Bones};
    const auto isHiddenType = [&](ObjectNode* node) {
        return std::find(hidden.begin(), hidden.end(), node->getRenderableType()) != hidden.end();
    };
    // A collision model on the ball's body, a type the hiding takes.
    auto* body = dynamic_cast<QXData::MetaBodyData*>(ball().findBodyPart("Ball"));
    ASSERT_NE(nullptr, body);
    // Added before the nodes are collected, so that the new model is among those checked.
    body->addCollisionModel(std::make_unique<QXData::CollisionModelData>());
    std::vector<ObjectNode*> nodes;
    collectNodes(ball(), nodes);
    std::vector<ObjectNode*> environment;
    collectNodes(scene().getBackground(), environment);
    // Without a node of a hidden type the checks below would pass even if hiding did nothing.
    ASSERT_TRUE(std::any_of(nodes.begin(), nodes.end(), isHiddenType));

    const struct {
        int mode;
        bool rebuilds;
    } cases[] = {{OrvSModeManager::NOT_LOADED_MODE, false}, {OrvSModeManager::EDIT_MODE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        engine->getModeManager()->setMode(c.mode);
        // Cleared after the mode change, as are the renderer's notes, so that what is found below
        // comes from the facade calls alone.
        scene().setDirty(false);
        renderer.visibleTypes.clear();

        // Null hides nothing, leaves the scene unmodified and sends nothing to the renderer, in
        // the edit mode too.
        engine->hideCharacter(nullptr);
        for (ObjectNode* node : nodes)
            EXPECT_TRUE(node->getVisibility()) << node->getName();
        EXPECT_FALSE(scene().isDirty());
        EXPECT_TRUE(renderer.visibleTypes.empty());

        engine->hideCharacter(&ball());
        for (ObjectNode* node : nodes)
            EXPECT_EQ(!isHiddenType(node), node->getVisibility()) << node->getName();
        // The ball's body goes as a mass object, and the character itself is
        // known to be hidden, for the menus that offer to show it again.
        EXPECT_FALSE(body->getVisibility());
        EXPECT_FALSE(ball().getVisibility());
        // The environment is checked as well, since hiding by type without regard to the owner
        // would take its nodes too.
        for (ObjectNode* node : environment)
            EXPECT_TRUE(node->getVisibility()) << node->getName();
        EXPECT_TRUE(scene().isDirty());
        // The rebuild is seen indirectly, through the visibility set the renderer gets again.
        EXPECT_EQ(c.rebuilds, !renderer.visibleTypes.empty());
        // Rebuilding the graphics must leave the mode as it was.
        EXPECT_EQ(c.mode, engine->getModeManager()->getCurrentIndex());

        renderer.visibleTypes.clear();
        engine->showCharacter(&ball());
        for (ObjectNode* node : nodes)
            EXPECT_TRUE(node->getVisibility()) << node->getName();
        EXPECT_TRUE(ball().getVisibility());
        EXPECT_EQ(c.rebuilds, !renderer.visibleTypes.empty());
        EXPECT_EQ(c.mode, engine->getModeManager()->getCurrentIndex());
    }
}

TEST_F(OrvSEngineEditingTest, TheScenesNotesAreCopiedBothWaysAndTheSceneIsModified)
{
    scene().setDirty(false);
    engine->setSceneNotes(true, "Remember the ball");
    // These start out different from what was stored, so the checks pass only if both values are
    // really copied out.
    bool shown = false;
    std::string text;
    engine->getSceneNotes(shown, text);
    EXPECT_TRUE(shown);
    EXPECT_EQ("Remember the ball", text);
    EXPECT_TRUE(scene().isDirty());
}

TEST_F(OrvSEngineEditingTest, MirrorNeedsAnEditedCharacterAndIsOneMirrorToolStep)
{
    // Without an edited character the call answers false and leaves no step behind.
    EXPECT_FALSE(engine->mirrorLeftToRight());
    EXPECT_FALSE(history().canUndo());

    QXData::CharacterEditContext& context = scene().getEditContext();
    ASSERT_TRUE(context.beginSingleEditing(&ball()));
    // Drops whatever steps came before, so the counts below belong to the mirror calls.
    history().clear();
    struct Case {
        const char* name;
        std::function<bool(OrvSEngine&)> call;
    };
    const Case cases[] = {
        {"left to right", [](OrvSEngine& e) { return e.mirrorLeftToRight(); }},
        {"right to left", [](OrvSEngine& e) { return e.mirrorRightToLeft(); }},
        {"selected left to right", [](OrvSEngine& e) { return e.mirrorSelectedLeftToRight(); }},
        {"selected right to left", [](OrvSEngine& e) { return e.mirrorSelectedRightToLeft(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = undoCount();
        // Starts each case from the camera tool; otherwise the selection tool of the case before
        // would hide a call that doesn't switch.
        renderer.modeInput.current = OrvSModes::DefaultImplementation::kCameraTool;
        EXPECT_TRUE(c.call(*engine));
        EXPECT_EQ(before + 1, undoCount());
        EXPECT_EQ(MirrorTool::kMacroName, history().getUndoDescriptions().back());
        // The selection tool was made current first.
        EXPECT_EQ(OrvSModes::DefaultImplementation::kSelectionTool, renderer.modeInput.current);
    }
}

// A character with a left and a right foot: the left foot stands off the
// mirror plane through the root (x = 0), the right one on it. Positions are
// compared in the world, where the mirror image is taken.
TEST_F(OrvSEngineEditingTest, MirrorReflectsThePairedSideInOneStepThatUndoes)
{
    QXData::CharacterData character;
    character.load(runtimetest::fixture("mirror/mirrored.kpc"));
    auto* left = dynamic_cast<QXData::MetaBodyData*>(character.findMetaBody("LeftFoot"));
    auto* right = dynamic_cast<QXData::MetaBodyData*>(character.findMetaBody("RightFoot"));
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    // Set after loading, so the left foot stands at x 1.5 and y 0.25 while the right one is still
    // at x 0.
    left->setTX(1.5f);
    left->setTY(0.25f);
    // The translation is in row 3 of the world matrix, so axis 0 reads x and axis 1 reads y.
    const auto worldOf = [](QXData::MetaBodyData* body, int axis) { return body->getWorldTM(nullptr)(3, axis); };
    ASSERT_FLOAT_EQ(0.0f, worldOf(right, 0));
    QXData::CharacterEditContext& context = scene().getEditContext();
    ASSERT_TRUE(context.beginSingleEditing(&character));
    // The character is a local while the scene belongs to the engine, so the context must let go
    // of it first. Being declared after the character, this guard runs before the character is
    // destroyed, also when an assertion returns early.
    struct Leave {
        QXData::CharacterEditContext& context;
        ~Leave() { context.clear(); }
    } leave{context};
    history().clear();

    ASSERT_TRUE(engine->mirrorLeftToRight());

    ASSERT_EQ(1, undoCount());
    EXPECT_EQ(MirrorTool::kMacroName, history().getUndoDescriptions().back());
    // Mirroring across x = 0 turns 1.5 into -1.5 and leaves y at 0.25; the left foot, being the
    // source, does not move.
    EXPECT_FLOAT_EQ(-1.5f, worldOf(right, 0));
    EXPECT_FLOAT_EQ(0.25f, worldOf(right, 1));
    EXPECT_FLOAT_EQ(1.5f, worldOf(left, 0));

    // One undo returns both coordinates of the right foot.
    engine->undo();
    EXPECT_FLOAT_EQ(0.0f, worldOf(right, 0));
    EXPECT_FLOAT_EQ(0.0f, worldOf(right, 1));
    EXPECT_FLOAT_EQ(1.5f, worldOf(left, 0));
}

TEST_F(OrvSEngineEditingTest, TheActiveEditCharacterReachesTheToolsOnlyWhileEditing)
{
    // Not editing: nothing happens.
    engine->setActiveEditCharacter(0, true);
    engine->switchActiveEditCharacter(true);
    EXPECT_TRUE(tools.journal.entries().empty());

    QXData::CharacterEditContext& context = scene().getEditContext();
    ASSERT_TRUE(context.beginSingleEditing(&ball()));
    // The null renderer makes no render objects; the ball is given one.
    struct Shape : Renderable {
        void draw(unsigned) override {}
    } shape;
    ball().setRenderObject(&shape);
    // The shape is a local and the ball outlives it. Declared after the shape, this guard takes
    // the pointer back before the shape is gone.
    struct Unset {
        QXData::CharacterData& character;
        ~Unset() { character.setRenderObject(nullptr); }
    } unset{ball()};
    Renderable* shown = &shape;
    for (bool select : {true, false}) {
        SCOPED_TRACE(select);
        tools.journal.clear();
        renderer.modeInput.current = OrvSModes::DefaultImplementation::kCameraTool;
        engine->setActiveEditCharacter(0, select);
        EXPECT_EQ(OrvSModes::DefaultImplementation::kSelectionTool, renderer.modeInput.current);
        // With select true the viewport selection is the ball's one render object, with false it
        // is empty, so the journal ends in "viewport selection 1" or "viewport selection 0".
        const std::vector<Renderable*> expected =
            select ? std::vector<Renderable*>{shown} : std::vector<Renderable*>{};
        // The order is part of the check: the pose selection is cleared before the tools get their
        // new character, and the viewport selection comes last.
        EXPECT_EQ((std::vector<std::string>{"clear pose selection", "edited character",
                                            "viewport selection " + std::to_string(expected.size())}),
                  tools.journal.entries());
        EXPECT_EQ(&ball(), tools.lastTools->editedCharacter);
        EXPECT_EQ(expected, tools.lastTools->viewportSelection);
    }

    // One character edited alone has no pair member to switch to.
    tools.journal.clear();
    engine->switchActiveEditCharacter(true);
    EXPECT_TRUE(tools.journal.entries().empty());
}

// The ball beside a user character makes a pair: the walker is the
// simulation member, the ball the reference. Each switch makes the other
// member the one the tools edit.
TEST_F(OrvSEngineEditingTest, SwitchingTheActiveEditCharacterAlternatesBetweenThePair)
{
    auto walker = std::make_unique<QXData::CharacterData>();
    walker->load(runtimetest::fixture("pair/walker.kpc"));
    // The bare pointer is taken while the unique pointer still owns the walker; afterwards the
    // scene owns it and this is the way to reach it.
    QXData::CharacterData* added = walker.get();
    // The name is read through the bare pointer, since the order in which arguments are evaluated
    // is not fixed and walker may already have been emptied.
    scene().insertCharacter(added->getName(), std::move(walker));
    runtime().getWorld()->addCharacter(added);
    QXData::CharacterEditContext& context = scene().getEditContext();
    ASSERT_TRUE(context.beginPairEditing());
    // Ends the pair editing before the fixture takes the engine and its scene down, also when an
    // assertion returns early.
    struct Leave {
        QXData::CharacterEditContext& context;
        ~Leave() { context.clear(); }
    } leave{context};
    ASSERT_EQ(added, context.getCharacter(QXData::CharacterEditContext::kSimulationMember));
    ASSERT_EQ(&ball(), context.getCharacter(QXData::CharacterEditContext::kReferenceMember));
    // The walker is current at the start, so the first switch goes to the ball.
    ASSERT_EQ(added, context.getCurrent());

    // Three switches give ball, walker, ball, which shows that the change goes both ways and
    // doesn't stop at the second member.
    for (QXData::CharacterData* expected : {&ball(), added, &ball()}) {
        SCOPED_TRACE(expected->getName());
        tools.journal.clear();
        // The argument false asks for no viewport selection, hence the 0 in the journal below.
        engine->switchActiveEditCharacter(false);
        EXPECT_EQ(expected, context.getCurrent());
        EXPECT_EQ(expected, tools.lastTools->editedCharacter);
        EXPECT_EQ((std::vector<std::string>{"clear pose selection", "edited character", "viewport selection 0"}),
                  tools.journal.entries());
    }
}

TEST(OrvSEngineEditingWithoutRendererTest, MirrorWithoutARendererAnswersFalse)
{
    // The setup is repeated here because the fixture brings a renderer along. The engine is
    // declared last, so it is destroyed before the project copy and the state directory it uses.
    runtimetest::installRegistration();
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    ProjectCopy project;
    // Given true, this scope leaves the runtime without a renderer, as the assertion below
    // confirms; the fixture passes false.
    GraphicsScope graphics{true};
    OrvSEngine engine;
    ASSERT_EQ(nullptr, engine.getRuntimeEngine()->getRenderer());
    // Mirroring has to make the selection tool current first, which needs a renderer; the call
    // answers false and adds no step.
    EXPECT_FALSE(engine.mirror(OrvSEngine::MirrorLeftToRight));
    EXPECT_FALSE(engine.getCommandHistory().canUndo());
}

// Evolution settings whose engine notes what the facade asks of it.
class TestEvolution : public EvolveEngineInterface, public EvolutionRunControl {
public:
    explicit TestEvolution(Journal& journal) : m_journal(journal) {}
    SymbolSource& getSymbolSource() override { return m_source; }
    EvaluationTask* getTask() override { return nullptr; }
    void addEvolutionListener(EvolutionEventListener*) override { m_journal.note("listener"); }
    void requestStop() override { m_journal.note("stop"); }
    // The two notes tell a real graph engine from null, so the test can see that one was actually
    // handed over.
    void setGraphEngine(GraphEngine* graphEngine) override
    {
        m_journal.note(graphEngine ? "graph engine" : "no graph engine");
    }
    void announceStart() override { m_journal.note("start"); }
    void announceResume() override { m_journal.note("resume"); }

private:
    Journal& m_journal;
    SymbolSource m_source;
};

TEST_F(OrvSEngineEditingTest, TheEvolutionOperationsActOnlyWhileEvolutionIsAvailable)
{
    Journal journal;
    const auto run = [this] {
        engine->startEvolution();
        engine->stopEvolution();
        engine->resumeEvolution();
    };
    EXPECT_FALSE(engine->isEvolutionAvailable());
    // With no evolution set in the world the three calls must simply return.
    run();

    // The world takes ownership, but the object keeps a reference to the local journal, so it has
    // to be removed again before this test ends.
    runtime().getWorld()->setEvolveEngine(std::make_unique<TestEvolution>(journal));
    EXPECT_TRUE(engine->isEvolutionAvailable());
    run();
    // Starting hands over the graph engine before the start is announced; stopping and resuming
    // leave one note each.
    EXPECT_EQ((std::vector<std::string>{"graph engine", "start", "stop", "resume"}), journal.entries());
    // The journal goes before the engine does.
    runtime().getWorld()->setEvolveEngine(nullptr);
}

TEST_F(OrvSEngineEditingTest, AnUnloadedEngineAnswersNeutralValuesAndChangesNothing)
{
    // The engine object stays while its runtime goes, so the fixture's runtime(), scene(), ball()
    // and selection() helpers must not be used from here on.
    engine->unloadRuntime();
    EXPECT_EQ((std::pair<int, int>{0, 0}), engine->getPlaybackRangeIndices());
    EXPECT_EQ((std::pair<int, int>{0, 0}), engine->getSaveRange());
    EXPECT_FALSE(engine->usesPlaybackRange());
    EXPECT_FALSE(engine->usesSaveRange());
    EXPECT_EQ(0, engine->getStrobeRange());
    // Zero stands for no runtime here; a loaded one turns an interval of 0 into 1.
    EXPECT_EQ(0, engine->getStrobeInterval());
    EXPECT_FALSE(engine->isStrobeEnabled());
    EXPECT_FALSE(engine->isRenderableTypeVisible(OrvSEngine::MassObjects));
    EXPECT_FALSE(engine->isEvolutionAvailable());
    EXPECT_EQ(nullptr, engine->createEvent(Kind::FORCE, 1, 2, 0, nullptr));
    EXPECT_FALSE(engine->mirrorLeftToRight());
    // Both start with values the call would have no reason to write, so any write to them would
    // show: with no scene to read, the output arguments stay untouched.
    bool shown = true;
    std::string text = "kept";
    engine->getSceneNotes(shown, text);
    EXPECT_TRUE(shown);
    EXPECT_EQ("kept", text);
    // None of these may reach the gone runtime.
    engine->setStrobeRange(3);
    engine->setStrobeInterval(0);
    engine->setStrobeEnabled(true);
    engine->setUsePlaybackRange(true);
    engine->setPlaybackStartFrame(4);
    engine->setSaveEndFrame(4);
    engine->deleteAllEvents();
    engine->deleteCharacterTrackEvents(nullptr, 0);
    engine->toggleRenderableTypeVisible(OrvSEngine::Bones);
    engine->editDisabledCollisionPairs();
    engine->setActiveEditCharacter(0, true);
    engine->switchActiveEditCharacter(true);
    engine->startEvolution();
    engine->stopEvolution();
    engine->resumeEvolution();
    // The history belongs to the engine and can still be asked after the unload; none of the calls
    // above may have left a step in it.
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
}

} // namespace
