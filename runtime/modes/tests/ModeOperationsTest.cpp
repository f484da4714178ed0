/*
 * Checks what the calls of OrvSMode do in each of the four modes of OrvSModeManager. A test puts
 * the engine in a known state, picks a mode with setMode, makes the call through current() and
 * then compares the mode index, the frame indices, the undo history, the input journal and the
 * frame buffer counter. The larger tests walk a table whose rows hold the call as a lambda beside
 * the results expected of it. Journals and counters are shared by the steps of a test, so they are
 * cleared after the setup and just before the call under test. Frames exist only after record(),
 * and several calls drop them again.
 */
#include "runtime/modes/tests/ModeTestSupport.h"

#include "base/core/commands/EventDispatcherWithArgs.h"
#include "base/expr/values/SymbolSource.h"
#include "events/ApplicationMode.h"
#include "runtime/EvolutionRunControl.h"
#include "runtime/IdleUpdateEventSource.h"
#include "runtime/IdleUpdateListener.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/services/EvolveEngineInterface.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <functional>
#include <string>
#include <vector>

using modetest::EventCounter;
using modetest::LoadedEngineTest;
using runtimetest::Journal;
using M = OrvSModeManager;

namespace {

// Evolution settings whose engine notes what the facade asks of it.
class RecordingEvolution : public EvolveEngineInterface, public EvolutionRunControl {
public:
    // Keeps a reference to the journal, so the journal has to live at least as long as this
    // object.
    explicit RecordingEvolution(Journal& journal) : m_journal(journal) {}
    SymbolSource& getSymbolSource() override { return m_symbols; }
    EvaluationTask* getTask() override { return nullptr; }
    void addEvolutionListener(EvolutionEventListener*) override { m_journal.note("listener"); }
    void requestStop() override { m_journal.note("stop"); }
    // Notes whether the pointer was set, so a row that expects "graph" also proves that a real
    // graph engine was handed over and not null.
    void setGraphEngine(GraphEngine* graphEngine) override { m_journal.note(graphEngine ? "graph" : "no graph"); }
    void announceStart() override { m_journal.note("start"); }
    void announceResume() override { m_journal.note("resume"); }

private:
    Journal& m_journal;
    SymbolSource m_symbols;
};

// Keeps the source of each idle update in order of arrival, so one comparison checks both how
// often the event fired and who sent it.
class IdleRecorder : public IdleUpdateListener {
public:
    void onIdleUpdate(IdleUpdateEventSource* source) override { sources.push_back(source); }
    std::vector<IdleUpdateEventSource*> sources;
};

using ModeOperationsTest = LoadedEngineTest;

// Modes 0 and 3 ignore every command and answer every query with the
// neutral value, whatever the state of the runtime.
TEST_F(ModeOperationsTest, TheNotLoadedAndRunEvolutionModesIgnoreCommandsAndAnswerNeutrally)
{
    // Recorded frames give goToFrame and clearFrames something to change. Without them an
    // unchanged last frame index would prove little.
    record(40);
    // A real character of the scene, so that the refusals of createAndSelectEvent and
    // editCharacter come from the mode and not from a null argument. The scene keeps ownership.
    QXData::CharacterData* ball = runtime().getWorld()->getScene().getCharacters().begin()->second.get();
    struct Query {
        const char* name;
        // Makes the call and judges the answer in one go: true means that the mode gave the
        // neutral value.
        std::function<bool(OrvSMode&)> neutral;
    };
    // The two strobe getters must return false and also leave their output argument alone, which
    // is why it starts at 7 and has to be 7 afterwards. Neutral does not mean consistent:
    // isCharacterSelectionEmpty answers false here just as the hasSelected queries do.
    const Query queries[] = {
        {"getStrobeRange", [](OrvSMode& m) { int v = 7; return !m.getStrobeRange(v) && v == 7; }},
        {"getStrobeInterval", [](OrvSMode& m) { int v = 7; return !m.getStrobeInterval(v) && v == 7; }},
        {"isStrobeEnabled", [](OrvSMode& m) { return !m.isStrobeEnabled(); }},
        {"isRunning", [](OrvSMode& m) { return !m.isRunning(); }},
        {"isPlayingBack", [](OrvSMode& m) { return !m.isPlayingBack(); }},
        {"onIdle", [](OrvSMode& m) { return !m.onIdle(); }},
        {"getCurrentFrame", [](OrvSMode& m) { return m.getCurrentFrame() == 0; }},
        {"getLastFrame", [](OrvSMode& m) { return m.getLastFrame() == 0; }},
        {"getViewportInputMode", [](OrvSMode& m) { return m.getViewportInputMode() == 0; }},
        {"createEvent", [](OrvSMode& m) { return m.createEvent(3, 1, 1, 0) == nullptr; }},
        {"createAndSelectEvent",
         [ball](OrvSMode& m) { return m.createAndSelectEvent(ball, 3, 1, 1, 0, "push") == nullptr; }},
        {"editCharacter", [ball](OrvSMode& m) { return !m.editCharacter(ball); }},
        {"canSelectCameraTool", [](OrvSMode& m) { return !m.canSelectCameraTool(); }},
        {"canSelectSelectionTool", [](OrvSMode& m) { return !m.canSelectSelectionTool(); }},
        {"canSelectJointTool", [](OrvSMode& m) { return !m.canSelectJointTool(); }},
        {"canResetPose", [](OrvSMode& m) { return !m.canResetPose(); }},
        {"isCharacterSelectionEmpty", [](OrvSMode& m) { return !m.isCharacterSelectionEmpty(); }},
        {"isSelectedCharacterInScene", [](OrvSMode& m) { return !m.isSelectedCharacterInScene(); }},
        {"selectedCharacterHasSimulationEvent", [](OrvSMode& m) { return !m.selectedCharacterHasSimulationEvent(); }},
        {"canEditPlaybackSettings", [](OrvSMode& m) { return !m.canEditPlaybackSettings(); }},
        {"canImport", [](OrvSMode& m) { return !m.canImport(); }},
        {"canEditStrobeSettings", [](OrvSMode& m) { return !m.canEditStrobeSettings(); }},
        {"hasMultipleFrames", [](OrvSMode& m) { return !m.hasMultipleFrames(); }},
        {"isEditMode", [](OrvSMode& m) { return !m.isEditMode(); }},
        {"canCut", [](OrvSMode& m) { return !m.canCut(); }},
        {"canCopy", [](OrvSMode& m) { return !m.canCopy(); }},
        {"canPaste", [](OrvSMode& m) { return !m.canPaste(); }},
        {"canPasteSpecial", [](OrvSMode& m) { return !m.canPasteSpecial(); }},
        {"canDelete", [](OrvSMode& m) { return !m.canDelete(); }},
        {"isSimulationMode", [](OrvSMode& m) { return !m.isSimulationMode(); }},
        {"hasSelectedCollisionObjects", [](OrvSMode& m) { return !m.hasSelectedCollisionObjects(); }},
        {"hasSelectedFluidObjects", [](OrvSMode& m) { return !m.hasSelectedFluidObjects(); }},
        {"hasSelectedMassObjects", [](OrvSMode& m) { return !m.hasSelectedMassObjects(); }},
        {"hasSelectedJoints", [](OrvSMode& m) { return !m.hasSelectedJoints(); }},
        {"hasSelectedEvents", [](OrvSMode& m) { return !m.hasSelectedEvents(); }},
        {"getSelectedCharacterName", [](OrvSMode& m) { return m.getSelectedCharacterName().empty(); }},
        {"getSelectedCharacterExportPath", [](OrvSMode& m) { return m.getSelectedCharacterExportPath().empty(); }},
        {"getEventObserver", [](OrvSMode& m) { return m.getEventObserver() == nullptr; }},
    };
    // Every command, each of which would switch modes, move frames, fire
    // events or touch the history in the other modes.
    const std::vector<std::pair<const char*, std::function<void(OrvSMode&)>>> commands = {
        {"simulate", [](OrvSMode& m) { m.simulate(0); }},
        {"simulateTicks", [](OrvSMode& m) { m.simulateTicks(2); }},
        {"stepSimulation", [](OrvSMode& m) { m.stepSimulation(); }},
        {"setStepTicks", [](OrvSMode& m) { m.setStepTicks(5); }},
        {"playForward", [](OrvSMode& m) { m.playForward(); }},
        {"playBackward", [](OrvSMode& m) { m.playBackward(); }},
        {"goToFrame", [](OrvSMode& m) { m.goToFrame(1); }},
        {"goToPlaybackStartFrame", [](OrvSMode& m) { m.goToPlaybackStartFrame(); }},
        {"goToPlaybackEndFrame", [](OrvSMode& m) { m.goToPlaybackEndFrame(); }},
        {"goToFirstFrame", [](OrvSMode& m) { m.goToFirstFrame(); }},
        {"goToLastFrame", [](OrvSMode& m) { m.goToLastFrame(); }},
        {"setStrobeRange", [](OrvSMode& m) { m.setStrobeRange(9); }},
        {"setStrobeInterval", [](OrvSMode& m) { m.setStrobeInterval(9); }},
        {"setStrobeEnabled", [](OrvSMode& m) { m.setStrobeEnabled(false); }},
        {"stop", [](OrvSMode& m) { m.stop(); }},
        {"clearFrames", [](OrvSMode& m) { m.clearFrames(); }},
        {"fireEngineEvent", [](OrvSMode& m) { m.fireEngineEvent(OrvSEngine::FrameBuffer); }},
        {"rebuildGraphics", [](OrvSMode& m) { m.rebuildGraphics(); }},
        {"rebuildRenderObjects", [](OrvSMode& m) { m.rebuildRenderObjects(); }},
        {"selectForceTool", [](OrvSMode& m) { m.selectForceTool(); }},
        {"selectPoseTool", [](OrvSMode& m) { m.selectPoseTool(); }},
        {"selectJointTool", [](OrvSMode& m) { m.selectJointTool(); }},
        {"selectResizeTool", [](OrvSMode& m) { m.selectResizeTool(); }},
        {"selectPoseMoveTool", [](OrvSMode& m) { m.selectPoseMoveTool(); }},
        {"selectPoseRotateTool", [](OrvSMode& m) { m.selectPoseRotateTool(); }},
        {"selectRotateTool", [](OrvSMode& m) { m.selectRotateTool(); }},
        {"selectTranslateTool", [](OrvSMode& m) { m.selectTranslateTool(); }},
        {"selectReshapeTool", [](OrvSMode& m) { m.selectReshapeTool(); }},
        {"selectSelectionTool", [](OrvSMode& m) { m.selectSelectionTool(); }},
        {"selectCameraTool", [](OrvSMode& m) { m.selectCameraTool(); }},
        {"setSelectionGranularity", [](OrvSMode& m) { m.setSelectionGranularity(4); }},
        {"selectObject", [](OrvSMode& m) { m.selectObject(nullptr); }},
        {"endSecondarySelection", [](OrvSMode& m) { m.endSecondarySelection(); }},
        {"leaveCharacterEditing", [](OrvSMode& m) { m.leaveCharacterEditing(); }},
        {"createKey", [](OrvSMode& m) { m.createKey(); }},
        {"copy", [](OrvSMode& m) { m.copy(); }},
        {"paste", [](OrvSMode& m) { m.paste(); }},
        {"deleteSelection", [](OrvSMode& m) { m.deleteSelection(); }},
        {"createMassBox", [](OrvSMode& m) { m.createMassBox(true); }},
        {"createCamera", [](OrvSMode& m) { m.createCamera(); }},
        {"addTemplateCharacter", [](OrvSMode& m) { m.addTemplateCharacter(0); }},
        {"prepareForSave", [](OrvSMode& m) { m.prepareForSave(); }},
        {"resetPose", [](OrvSMode& m) { m.resetPose(); }},
    };
    for (int index : {M::NOT_LOADED_MODE, M::RUN_EVOLUTION_MODE}) {
        SCOPED_TRACE(index);
        manager().setMode(index);
        // One reference serves the whole pass. That works because no command may change the mode,
        // which is checked after each of them.
        OrvSMode& mode = current();
        for (const Query& query : queries)
            EXPECT_TRUE(query.neutral(mode)) << query.name;
        // The baselines are read after the mode switch and the queries, so a difference found
        // below can only come from the commands.
        const int lastFrame = runtime().getFrameIndices().lastFrameIndex;
        const int stepTicks = engine->getStepTicks();
        // Puts something undoable into the history. A command that cleared the history would take
        // it away and fail the canUndo check after the loop.
        markHistory();
        inputJournal().clear();
        frameBufferEvents.count = 0;
        for (const auto& [name, command] : commands) {
            command(mode);
            // Checked after each command, so a failure names the culprit. The checks after the
            // loop cover all commands together and tell only the mode.
            EXPECT_EQ(index, manager().getCurrentIndex()) << name;
        }
        EXPECT_TRUE(engine->getCommandHistory().canUndo());
        EXPECT_EQ(lastFrame, runtime().getFrameIndices().lastFrameIndex);
        EXPECT_EQ(0, frameBufferEvents.count.load());
        // Catches a setStepTicks(5) that got through to the engine.
        EXPECT_EQ(stepTicks, engine->getStepTicks());
        EXPECT_TRUE(inputJournal().entries().empty());
    }
}

// Makes each evolution call from a given mode and compares what the evolution engine was asked, in
// order, and the mode that results. A start hands over the graph engine before it announces
// itself, while a resume only announces. A stop is passed on in each of the three modes tried, but
// it changes the mode only when evolution mode is current: from there it leads to edit mode, while
// edit and simulation mode stay as they are.
TEST_F(ModeOperationsTest, TheRunEvolutionModeHandsStartStopAndResumeToTheFacade)
{
    // A local of the test, while the engine belongs to the fixture and would outlive it. That is
    // why the engine is reset by hand at the end.
    Journal journal;
    runtime().getWorld()->setEvolveEngine(std::make_unique<RecordingEvolution>(journal));
    struct Case {
        const char* name;
        int from;
        std::function<void(OrvSMode&)> call;
        // The exact notes in their order, so an additional request fails the row as much as a lost
        // one.
        std::vector<std::string> asked;
        int mode;
    };
    const Case cases[] = {
        {"start from edit", M::EDIT_MODE, [](OrvSMode& m) { m.startEvolution(); }, {"graph", "start"},
         M::RUN_EVOLUTION_MODE},
        {"resume from simulation", M::SIMULATION_MODE, [](OrvSMode& m) { m.resumeEvolution(); }, {"resume"},
         M::RUN_EVOLUTION_MODE},
        {"start while running", M::RUN_EVOLUTION_MODE, [](OrvSMode& m) { m.startEvolution(); }, {"graph", "start"},
         M::RUN_EVOLUTION_MODE},
        {"stop while running", M::RUN_EVOLUTION_MODE, [](OrvSMode& m) { m.stopEvolution(); }, {"stop"},
         M::EDIT_MODE},
        {"stop in edit", M::EDIT_MODE, [](OrvSMode& m) { m.stopEvolution(); }, {"stop"}, M::EDIT_MODE},
        {"stop in simulation", M::SIMULATION_MODE, [](OrvSMode& m) { m.stopEvolution(); }, {"stop"},
         M::SIMULATION_MODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().setMode(c.from);
        // Cleared after setMode, so that requests made while entering the starting mode are not
        // taken for those of the call.
        journal.clear();
        c.call(current());
        EXPECT_EQ(c.asked, journal.entries());
        EXPECT_EQ(c.mode, manager().getCurrentIndex());
    }
    // The World's evolution engine notes into the journal until it goes.
    engine.reset();
}

// The default implementation hands a command to the mode that carries it
// out, some after a step of their own.
TEST_F(ModeOperationsTest, CommandsAreHandedOnToTheModeThatCarriesThemOut)
{
    record(60);
    const int last = runtime().getFrameIndices().lastFrameIndex;
    // The rows need frame 3, and they tell a stopped simulation by a playback end of last - 1.
    // With last at 4 or more that end is at least 3, so it cannot be confused with the end of 1
    // that is set before each row.
    ASSERT_GT(last, 3);
    struct Case {
        const char* name;
        int from;
        std::function<void(OrvSMode&)> call;
        // The visible frame index the call lands on.
        std::function<int(RuntimeEngine&)> frame;
        // The step taken first: SimulationMode's stop gives the playback
        // range the recorded frames, so the end lands on last - 1.
        bool stoppedFirst;
    };
    // The first two rows move without the stop, so the playback range stays at {0, 1}. The other
    // three go through SimulationMode's stop, which widens it.
    const Case cases[] = {
        {"first frame", M::SIMULATION_MODE, [](OrvSMode& m) { m.goToFirstFrame(); }, [](RuntimeEngine&) { return 0; },
         false},
        // The last frame's index is one below the last frame index.
        {"last frame", M::SIMULATION_MODE, [](OrvSMode& m) { m.goToLastFrame(); },
         [last](RuntimeEngine&) { return last - 1; }, false},
        {"a frame", M::SIMULATION_MODE, [](OrvSMode& m) { m.goToFrame(3); },
         [](RuntimeEngine&) { return 3; }, true},
        {"playback end", M::SIMULATION_MODE, [](OrvSMode& m) { m.goToPlaybackEndFrame(); },
         [](RuntimeEngine& r) { return r.getFrameIndices().playbackEndIndex; }, true},
        {"playback start", M::SIMULATION_MODE, [](OrvSMode& m) { m.goToPlaybackStartFrame(); },
         [](RuntimeEngine& r) { return r.getFrameIndices().playbackStartIndex; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, because a row that stops the simulation leaves the range widened
        // for the next one.
        runtime().setPlaybackRange({0, 1});
        runtime().setUsePlaybackRange(false);
        manager().setMode(M::EDIT_MODE);
        // Done in edit mode, since the same call in simulation mode would stop the simulation and
        // widen the range. Frame 2 is the target of no row: those are 0, 3 and last - 1, which is
        // at least 3. A call that fails to move is therefore noticed.
        current().goToFrame(2);
        manager().setMode(c.from);
        c.call(current());
        EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
        // The expected frame is worked out after the call. For the playback end this matters: it
        // is read as last - 1, the value the stop has just set, and not as the 1 set before.
        EXPECT_EQ(c.frame(runtime()), runtime().getFrameIndices().currentFrameIndex);
        // Works both ways: rows without a stop must still have a playback end other than last - 1.
        EXPECT_EQ(c.stoppedFirst, runtime().getFrameIndices().playbackEndIndex == last - 1);
    }
}

// Playing from simulation mode has to end in edit mode with playback under way in the direction
// asked for, after at least one frame buffer event.
TEST_F(ModeOperationsTest, PlayingFromSimulationModeAnnouncesTheFramesAndPlaysInEditMode)
{
    record(60);
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        // Starts at the end opposite to the direction of play, so that there are frames left to
        // run through. It is done before simulation mode is entered, where the same calls would
        // lead back to edit mode.
        if (forward)
            current().goToFirstFrame();
        else
            current().goToLastFrame();
        manager().setMode(M::SIMULATION_MODE);
        // Zeroed after the setup, so that only events from the play command count.
        frameBufferEvents.count = 0;

        if (forward)
            current().playForward();
        else
            current().playBackward();

        EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
        // A lower bound, because the test asks for the announcement and not for an exact number of
        // them.
        EXPECT_GE(frameBufferEvents.count.load(), 1);
        EXPECT_TRUE(runtime().isPlayingBack());
        EXPECT_EQ(forward, runtime().isPlayingForward());
        // Ends playback before the second pass. If it ran on, isPlayingBack would be true there
        // whatever playBackward did.
        runtime().stop();
    }
}

TEST_F(ModeOperationsTest, StoppingASimulationGivesTheRangesTheRecordedFramesAndEndsInEditMode)
{
    record(60);
    const int last = runtime().getFrameIndices().lastFrameIndex;
    // Both ranges start with an end of 1, so that the widening shows. After the stop they must run
    // from 0 to last - 1; with a last frame index of 10, for instance, that is 0 to 9.
    runtime().setPlaybackRange({0, 1});
    runtime().setSaveRange({0, 1});
    manager().setMode(M::SIMULATION_MODE);
    // Gives the history something to lose, as the stop is expected to clear it.
    markHistory();
    frameBufferEvents.count = 0;

    current().stop();

    EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
    EXPECT_EQ(0, runtime().getFrameIndices().playbackStartIndex);
    EXPECT_EQ(last - 1, runtime().getFrameIndices().playbackEndIndex);
    EXPECT_EQ((std::pair<int, int>{0, last - 1}), runtime().getSaveRange());
    EXPECT_GE(frameBufferEvents.count.load(), 1);
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
}

TEST_F(ModeOperationsTest, PlayingDoesNothingWithoutMoreThanOneRecordedFrame)
{
    // Precondition of the test: nothing has been recorded, so the last frame index is at most 1
    // and there is nothing to play.
    ASSERT_LE(runtime().getFrameIndices().lastFrameIndex, 1);
    inputJournal().clear();
    current().playForward();
    EXPECT_FALSE(runtime().isPlayingBack());
    // The empty journal shows that the call gave up before it reached the input side, and not
    // merely that playback failed to start.
    EXPECT_TRUE(inputJournal().entries().empty());
}

TEST_F(ModeOperationsTest, GoingToTheCurrentFrameKeepsTheHistory)
{
    record(60);
    // Comes before markHistory, because a real move clears the history and would remove the mark.
    current().goToFrame(2);
    markHistory();
    // Asks for the frame that is already shown, 2, which must count as no move and leave the
    // history alone. The step to frame 0 after it is a real move and clears the history.
    current().goToFrame(runtime().getFrameIndices().currentFrameIndex);
    EXPECT_TRUE(engine->getCommandHistory().canUndo());
    current().goToFirstFrame();
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
}

// Tool commands: the mode they end in, the tool made current (with
// "suspended" while a simulation suspension is open), the pose tool's
// setting and the frame-buffer event.
TEST_F(ModeOperationsTest, ToolCommandsSwitchModeAndSelectTheirTool)
{
    struct Case {
        const char* name;
        std::function<void(OrvSMode&)> call;
        // Whether frames are recorded before the call. The joint rows depend on it: without frames
        // the command stays in simulation mode and selects no tool, with frames it ends in edit
        // mode with tool 5.
        bool frames;
        int mode;
        // The journal entries expected, in order, counting only those that begin with "tool" or
        // "pose".
        std::vector<std::string> tools;
        // Whether at least one frame buffer event is expected; the number of them is not compared.
        bool frameBufferEvent;
    };
    // Each row starts in simulation mode. The editing tools lead to edit mode, while the selection
    // tool, the camera tool and the granularity leave the mode as it is. The pose move and rotate
    // commands select tool 6 first, inside a suspension, and choose the setting of the pose tool
    // afterwards.
    const Case cases[] = {
        {"force", [](OrvSMode& m) { m.selectForceTool(); }, false, M::EDIT_MODE, {"tool 7"}, false},
        {"pose", [](OrvSMode& m) { m.selectPoseTool(); }, false, M::EDIT_MODE, {"tool 6"}, true},
        {"joint without frames", [](OrvSMode& m) { m.selectJointTool(); }, false, M::SIMULATION_MODE, {}, false},
        {"joint with frames", [](OrvSMode& m) { m.selectJointTool(); }, true, M::EDIT_MODE, {"tool 5"}, false},
        {"resize", [](OrvSMode& m) { m.selectResizeTool(); }, false, M::EDIT_MODE, {"tool 4"}, false},
        // SimulationMode's stop announces the frames.
        {"pose move", [](OrvSMode& m) { m.selectPoseMoveTool(); }, false, M::EDIT_MODE,
         {"tool 6 suspended", "pose move"}, true},
        {"pose rotate", [](OrvSMode& m) { m.selectPoseRotateTool(); }, false, M::EDIT_MODE,
         {"tool 6 suspended", "pose rotate"}, true},
        {"rotate", [](OrvSMode& m) { m.selectRotateTool(); }, false, M::EDIT_MODE, {"tool 3"}, false},
        {"translate", [](OrvSMode& m) { m.selectTranslateTool(); }, false, M::EDIT_MODE, {"tool 2"}, false},
        {"reshape", [](OrvSMode& m) { m.selectReshapeTool(); }, false, M::EDIT_MODE, {"tool 9"}, false},
        {"selection", [](OrvSMode& m) { m.selectSelectionTool(); }, false, M::SIMULATION_MODE, {"tool 1"}, false},
        {"camera", [](OrvSMode& m) { m.selectCameraTool(); }, false, M::SIMULATION_MODE, {"tool 0"}, false},
        {"granularity", [](OrvSMode& m) { m.setSelectionGranularity(2); }, true, M::SIMULATION_MODE, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().setMode(M::EDIT_MODE);
        // Drops the frames of the row before. A row without frames would otherwise find those
        // recorded for "joint with frames" and take the other path.
        current().clearFrames();
        if (c.frames)
            record(60);
        manager().setMode(M::SIMULATION_MODE);
        inputJournal().clear();
        // The counter and the journal are cleared last, since clearFrames above announces the
        // frame buffer itself and the setup may use the tools.
        frameBufferEvents.count = 0;

        c.call(current());

        EXPECT_EQ(c.mode, manager().getCurrentIndex());
        std::vector<std::string> tools;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: "tool 6 suspended" and "pose move" are kept, and entries with another
        // beginning are left out of the comparison.
        for (const std::string& entry : inputJournal().entries())
            if (entry.rfind("tool", 0) == 0 || entry.rfind("pose", 0) == 0)
                tools.push_back(entry);
        // Leaving SimulationMode for EditMode selects nothing itself.
        EXPECT_EQ(c.tools, tools);
        EXPECT_EQ(c.frameBufferEvent, frameBufferEvents.count.load() > 0);
    }
}

TEST_F(ModeOperationsTest, FixedAnswersOfEachMode)
{
    struct Case {
        int mode;
        bool edit;
        bool simulation;
    };
    const Case cases[] = {
        {M::NOT_LOADED_MODE, false, false},
        {M::EDIT_MODE, true, false},
        {M::SIMULATION_MODE, false, true},
        {M::RUN_EVOLUTION_MODE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Fetched without making it current, so these answers must not depend on which mode is
        // active.
        OrvSMode& mode = *manager().getMode(c.mode);
        EXPECT_EQ(c.edit, mode.isEditMode());
        EXPECT_EQ(c.simulation, mode.isSimulationMode());
        EXPECT_EQ(0, mode.getViewportInputMode());
    }
    OrvSMode& edit = *manager().getMode(M::EDIT_MODE);
    EXPECT_TRUE(edit.canSelectCameraTool());
    EXPECT_TRUE(edit.canSelectSelectionTool());
    EXPECT_TRUE(edit.canImport());
    EXPECT_TRUE(edit.canEditPlaybackSettings());
    EXPECT_TRUE(edit.canEditStrobeSettings());
    EXPECT_TRUE(edit.canResetPose());
    // Follows the recorded frames and not the mode: false here, true once record() has run below.
    EXPECT_FALSE(edit.hasMultipleFrames());
    record(60);
    EXPECT_TRUE(edit.hasMultipleFrames());
    EXPECT_TRUE(edit.canSelectJointTool());
    // Needs the recording above. It moves away from frame 0, where the earlier reset check was
    // allowed.
    edit.goToFrame(4);
    // Off frame 0 only the pose tool allows a reset.
    EXPECT_FALSE(edit.canResetPose());
    edit.selectPoseTool();
    EXPECT_TRUE(edit.canResetPose());
}

TEST_F(ModeOperationsTest, StrobeSettingsPassThroughTheFacade)
{
    OrvSMode& edit = current();
    edit.setStrobeRange(24);
    // An interval of 0 is not kept: it reads back as 1. The range of 24 comes back unchanged.
    edit.setStrobeInterval(0);
    edit.setStrobeEnabled(false);
    // Neither -1 is an expected value, so a getter that returned true without writing its output
    // would be noticed.
    int range = -1;
    int interval = -1;
    EXPECT_TRUE(edit.getStrobeRange(range));
    EXPECT_TRUE(edit.getStrobeInterval(interval));
    EXPECT_EQ(24, range);
    EXPECT_EQ(1, interval);
    EXPECT_FALSE(edit.isStrobeEnabled());
    edit.setStepTicks(6);
    EXPECT_EQ(6, engine->getStepTicks());
}

TEST_F(ModeOperationsTest, IdleAndEngineEventsFireThroughTheFacade)
{
    IdleRecorder idle;
    auto* dispatcher = engine->getEventDispatcher(OrvSEngine::IdleUpdate);
    EventCounter fsm;
    engine->addEventListener(OrvSEngine::FsmEditor, &fsm);
    using IdleDispatcher = EventDispatcherWithArgs<IdleUpdateEventSource, IdleUpdateListener, &IdleUpdateListener::onIdleUpdate>;
    // The lookup returns a general dispatcher that does not know the listener type. The cast
    // succeeds only if the idle event was set up with exactly these template arguments, and the
    // assertion stops the test before a null pointer is used.
    auto* typed = dynamic_cast<IdleDispatcher*>(dispatcher);
    ASSERT_NE(nullptr, typed);
    typed->addListener(&idle);

    // The return value is false even though the event reaches its listener, so it does not tell
    // whether anything was notified.
    EXPECT_FALSE(current().onIdle());
    current().fireEngineEvent(OrvSEngine::FsmEditor);

    // Exactly one update, with the engine itself as its source.
    EXPECT_EQ((std::vector<IdleUpdateEventSource*>{engine.get()}), idle.sources);
    EXPECT_EQ(1, fsm.count.load());
    // The recorder is a local, so it leaves the dispatcher before it is destroyed.
    typed->removeListener(&idle);
}

// Enters and leaves character editing twice each. The first call changes the edit context and
// drops the frames, down to a last frame index of at most 1. The repeated call changes nothing and
// must keep them.
TEST_F(ModeOperationsTest, EditingACharacterClearsTheFramesOnlyWhenItChanges)
{
    QXData::CharacterData* ball = runtime().getWorld()->getScene().getCharacters().begin()->second.get();
    QXData::CharacterEditContext& context = runtime().getWorld()->getScene().getEditContext();

    record(60);
    EXPECT_TRUE(current().editCharacter(ball));
    EXPECT_TRUE(context.isEditingSingle());
    EXPECT_LE(runtime().getFrameIndices().lastFrameIndex, 1);

    // Recorded again, since the first edit dropped the frames and the repeated one needs some to
    // keep.
    record(60);
    const int recorded = runtime().getFrameIndices().lastFrameIndex;
    // The same character is already being edited. The call still reports success, but the
    // recording survives.
    EXPECT_TRUE(current().editCharacter(ball));
    EXPECT_EQ(recorded, runtime().getFrameIndices().lastFrameIndex);

    current().leaveCharacterEditing();
    EXPECT_FALSE(context.isActive());
    EXPECT_LE(runtime().getFrameIndices().lastFrameIndex, 1);

    record(60);
    const int kept = runtime().getFrameIndices().lastFrameIndex;
    // Editing has already ended, so there is nothing to leave and the new recording stays.
    current().leaveCharacterEditing();
    EXPECT_EQ(kept, runtime().getFrameIndices().lastFrameIndex);
}

TEST_F(ModeOperationsTest, ClearingFramesThatFailsReturnsToEditingReportsAndStillAnnounces)
{
    record(60);
    // Prepares the simulation, so that isPrepared() turning false can be put down to clearFrames.
    // The assertion makes sure that it was true to begin with.
    runtime().prepareSimulation(true);
    ASSERT_TRUE(runtime().isPrepared());
    // Makes the tool side fail in the middle of clearFrames. The failure must be caught and
    // printed, not passed on to the caller.
    renderer.modeInput.failSelection = true;
    frameBufferEvents.count = 0;

    // The error is reported on standard output, so that is captured around this one call.
    testing::internal::CaptureStdout();
    current().clearFrames();
    const std::string printed = testing::internal::GetCapturedStdout();

    // Switched off before the checks, so that nothing after the call runs into the failure.
    renderer.modeInput.failSelection = false;
    EXPECT_NE(std::string::npos, printed.find("Error during reset: the tools are busy\n")) << printed;
    EXPECT_FALSE(runtime().isPrepared());
    // Exactly one event: the failure neither suppresses the announcement nor doubles it.
    EXPECT_EQ(1, frameBufferEvents.count.load());
}

// The go-to-frame command of the timeline reaches the current mode through
// the events' interface.
TEST_F(ModeOperationsTest, GoToFrameThroughTheEventsInterfaceInEachMode)
{
    record(60);
    struct Case {
        int mode;
        // Whether the current frame leaves 0.
        bool moves;
        int endMode;
    };
    const Case cases[] = {
        {M::NOT_LOADED_MODE, false, M::NOT_LOADED_MODE},
        {M::EDIT_MODE, true, M::EDIT_MODE},
        {M::SIMULATION_MODE, true, M::EDIT_MODE},
        {M::RUN_EVOLUTION_MODE, false, M::RUN_EVOLUTION_MODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Returns to frame 0 by way of edit mode, because the not loaded and evolution modes
        // ignore goToFirstFrame and the simulation row ends in another mode than it began.
        manager().setMode(M::EDIT_MODE);
        current().goToFirstFrame();
        manager().setMode(c.mode);
        // The events side must see the very object the manager holds. It is asserted because the
        // next call goes through that pointer.
        ASSERT_EQ(manager().getCurrentMode(), ApplicationMode::getCurrent());

        // From frame 0 the call moves in edit and simulation mode, and simulation mode ends in
        // edit mode. The other two stay at 0 and keep their mode.
        ApplicationMode::getCurrent()->goToFrame(5);

        EXPECT_EQ(c.moves, runtime().getFrameIndices().currentFrameIndex != 0);
        EXPECT_EQ(c.endMode, manager().getCurrentIndex());
    }
}

} // namespace
