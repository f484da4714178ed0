/*
 * Checks which calls the run and playback commands make, and in what order, by comparing a journal
 * of recorded strings with an expected list. A test sets state on runEdit or services, sends a
 * command through the frame's router or calls the run-edit commands directly, then reads
 * journal(). Expected lists are mostly built from kRunPrepared, so a change to the preparation
 * sequence is made there and in the literal list of the desired-pose test. The journal outlives a
 * table row, so the table-driven tests clear it before each dispatch.
 */
#include "app/shell/commands/tests/RunEditTestSupport.h"

#include "app/views/CommandIds.h"
#include "platform/ui/commands/CommandRouter.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace runedittest {

namespace {

using RunJournal = std::vector<std::string>;

// What the run's preparation asks of the frame services, in order, with no
// desired-pose event selected.
const RunJournal kRunPrepared = {"selection tool", "end secondary selection", "end in-place edit"};

// Works on a copy, so the shared list stays intact for the next row. runPreparedThen({"step"})
// gives four entries: the three preparation calls, then "step".
RunJournal runPreparedThen(const RunJournal& steps)
{
    RunJournal all = kRunPrepared;
    all.insert(all.end(), steps.begin(), steps.end());
    return all;
}

// Stopping reverses the usual order: its own three calls come first and the preparation follows,
// six entries in all.
RunJournal runStopSteps()
{
    RunJournal all = {"stop", "request strobe", "clear message"};
    all.insert(all.end(), kRunPrepared.begin(), kRunPrepared.end());
    return all;
}

} // namespace

TEST_F(RunEditFrameTest, TransportCommandsPrepareTheRunThenAskTheModeThroughTheRoute)
{
    using namespace CommandIds;
    const std::string frameEvent = "engine event 5";
    // Rows are filled by position, so a new field has to go at the end or every row shifts.
    struct Case {
        const char* name;
        int id;
        int current = 0;
        int last = 0;
        // Frame the mode stands on once it has stopped. With current 4 and 7 here, next frame must
        // ask for 8, not 5, which proves the command reads the frame after the stop.
        std::optional<int> frameAfterStop;
        // Empty means there are no strobe settings, which differs from a range of 0.
        std::optional<int> strobeRange;
        bool running = false;
        bool simulating = false;
        RunJournal expected;
        // Left empty, the range is not checked after the command.
        std::optional<int> strobeAfter = std::nullopt;
    };
    // Rows with an empty expected list are moves with nowhere to go, such as next frame at 9 of 9;
    // these must not even prepare the run or stop it. A strobe command that cannot change the
    // range still prepares, stops and sends the engine event, and just the "strobe range" call is
    // missing.
    const Case cases[] = {
        {"simulate", kSimulate, 0, 0, {}, {}, false, false, runPreparedThen({"image export client", "simulate"})},
        {"stop", kStop, 0, 0, {}, {}, true, true, runStopSteps()},
        {"single step", kSingleStep, 0, 0, {}, {}, false, false, runPreparedThen({"step"})},
        {"play forward", kPlayForward, 0, 0, {}, {}, false, false, runPreparedThen({"stop", "play forward"})},
        {"play backward", kPlayBackward, 0, 0, {}, {}, false, false, runPreparedThen({"stop", "play backward"})},
        {"clear frames", kClearFrames, 0, 0, {}, {}, false, false, runPreparedThen({"stop", "clear frames"})},
        {"first frame", kGoToStartFrame, 4, 9, {}, {}, false, false,
         runPreparedThen({"stop", "first frame", frameEvent})},
        {"last frame", kGoToEndFrame, 4, 9, {}, {}, false, false, runPreparedThen({"stop", "last frame", frameEvent})},
        {"next frame", kGoToNextFrame, 4, 9, {}, {}, false, false,
         runPreparedThen({"stop", "go to frame 5", frameEvent})},
        {"next frame read again after the stop", kGoToNextFrame, 4, 9, 7, {}, true, false,
         runPreparedThen({"stop", "go to frame 8", frameEvent})},
        {"next frame on the last frame", kGoToNextFrame, 9, 9, {}, {}, false, false, {}},
        {"next frame with nothing recorded", kGoToNextFrame, 0, 0, {}, {}, false, false, {}},
        {"previous frame", kGoToPreviousFrame, 4, 9, {}, {}, false, false,
         runPreparedThen({"stop", "go to frame 3", frameEvent})},
        {"previous frame on frame 0", kGoToPreviousFrame, 0, 9, {}, {}, false, false, {}},
        {"wider strobe", kIncreaseStrobeRange, 0, 0, {}, 2, false, false,
         runPreparedThen({"stop", "strobe range 3", frameEvent}), 3},
        {"wider strobe without strobe settings", kIncreaseStrobeRange, 0, 0, {}, {}, false, false,
         runPreparedThen({"stop", frameEvent})},
        {"narrower strobe", kDecreaseStrobeRange, 0, 0, {}, 2, false, false,
         runPreparedThen({"stop", "strobe range 1", frameEvent}), 1},
        {"narrower strobe at 0", kDecreaseStrobeRange, 0, 0, {}, 0, false, false, runPreparedThen({"stop", frameEvent}),
         0},
        {"play/stop while nothing runs", kPlayStop, 0, 0, {}, {}, false, false,
         runPreparedThen({"stop", "play forward"})},
        {"play/stop during a playback", kPlayStop, 0, 0, {}, {}, true, false, runStopSteps()},
        {"play/stop during a simulation", kPlayStop, 0, 0, {}, {}, true, true, runStopSteps()},
        {"play backwards while nothing runs", kPlayBackwards, 0, 0, {}, {}, false, false,
         runPreparedThen({"stop", "play backward"})},
        {"play backwards during a simulation", kPlayBackwards, 0, 0, {}, {}, true, true, runStopSteps()},
        {"simulate button during a simulation", kSimulateOrStop, 0, 0, {}, {}, true, true, runStopSteps()},
        // The button looks at the simulation alone.
        {"simulate button during a playback", kSimulateOrStop, 0, 0, {}, {}, true, false,
         runPreparedThen({"image export client", "simulate"})},
    };
    // The rows share one fixture, so each field a command may read is set again here; otherwise a
    // row would inherit what the previous command left behind.
    for (const Case& c : cases) {
        runEdit->currentFrame = c.current;
        runEdit->lastFrame = c.last;
        runEdit->frameAfterStop = c.frameAfterStop;
        runEdit->strobeRange = c.strobeRange;
        runEdit->running = c.running;
        runEdit->simulating = c.simulating;
        journal().clear();
        // True is expected even for the rows that make no calls: the command counts as handled
        // although it had nothing to do.
        EXPECT_TRUE(frame->getCommandRouter().dispatch(c.id)) << c.name;
        EXPECT_EQ(c.expected, journal()) << c.name;
        if (c.strobeAfter) {
            EXPECT_EQ(c.strobeAfter, runEdit->strobeRange) << c.name;
        }
    }
}

TEST_F(RunEditFrameTest, SimulateMakesTheFrameTheImageExportClientOnlyOnceTheRunIsPrepared)
{
    bool preparedFirst = false;
    // The hook runs after the call is journaled, so the size must be 4: the three preparation
    // calls plus this one. If the call never comes, the flag stays false and the test fails.
    runEdit->onCall = [this, &preparedFirst](const std::string& call) {
        if (call == "image export client")
            preparedFirst = journal().size() == kRunPrepared.size() + 1;
    };
    frame->commands().runEdit().startSimulation();
    EXPECT_TRUE(preparedFirst);
    // The cast gives the frame's address as the interface type, so both sides compare as the same
    // kind of pointer.
    EXPECT_EQ(static_cast<WindowImageExportClient*>(frame.get()), runEdit->imageExportClient);
    EXPECT_EQ(runPreparedThen({"image export client", "simulate"}), journal());
}

// A run that cannot start, or a step that fails (a behaviour whose code
// does not build or run), shows why in one box, and the command's steps
// after it still happen: the window goes on.
TEST_F(RunEditFrameTest, ARunOrStepThatFailsShowsWhyAndTheWindowGoesOn)
{
    struct Case {
        int id;
        const char* failing;
        RunJournal expected;
    };
    const Case cases[] = {
        {CommandIds::kSimulate, "simulate", runPreparedThen({"image export client", "simulate"})},
        {CommandIds::kSimulateOrStop, "simulate", runPreparedThen({"image export client", "simulate"})},
        {CommandIds::kSingleStep, "step", runPreparedThen({"step"})},
    };
    for (const Case& c : cases) {
        // These rows have no name, so the command id marks which one failed.
        SCOPED_TRACE(c.id);
        const std::string failure = std::string("Behaviour event cannot ") + c.failing;
        // Keyed by the journal name of the call that is to fail, with the text the box must show.
        // Assigning the whole container drops the previous row's failure.
        runEdit->failures = {{c.failing, failure}};
        journal().clear();
        questions.clear();
        EXPECT_TRUE(frame->getCommandRouter().dispatch(c.id));
        EXPECT_EQ(c.expected, journal());
        // Comparing the whole list also catches a second box or a missing one.
        EXPECT_EQ(std::vector<std::string>{failure}, questions);
    }
}

TEST_F(RunEditFrameTest, DesiredPoseEventsLeaveTheSelectionBeforeAFrameMove)
{
    // Only the address of this byte matters: it serves as a distinct identity for the event and
    // must never be dereferenced as a PropertySource.
    char poseEvent = 0;
    PropertySource* pose = reinterpret_cast<PropertySource*>(&poseEvent);
    services->names = {{"pose", pose}};
    services->selected = {{QXData::TriggeredEventInterface::DESIRED_POSE, pose}};
    // Leaves room to move; with the last frame at 0 the command would return without a call, and
    // the deselection would not be seen.
    runEdit->lastFrame = 3;
    frame->commands().runEdit().OnGoToNextFrame();
    // The parentheses keep the macro from splitting the braced list at its commas. "deselect pose"
    // has to come after the preparation and before "stop".
    EXPECT_EQ((RunJournal{"selection tool", "end secondary selection", "end in-place edit", "deselect pose", "stop",
                       "go to frame 1", "engine event 5"}),
              journal());
    EXPECT_TRUE(services->selected.empty());
}

TEST_F(RunEditFrameTest, TheTransportIsRefusedOutsideAScene)
{
    services->documentKind = OrvActionDoc::kCharacterDocument;
    for (int id : {CommandIds::kSimulate, CommandIds::kPlayStop, CommandIds::kGoToNextFrame, CommandIds::kStop}) {
        // The state must be explicitly false. An empty optional, meaning the command reported
        // nothing, does not equal false and would fail here.
        EXPECT_EQ(false, frame->getCommandRouter().update(id).enabled) << id;
        EXPECT_FALSE(frame->getCommandRouter().execute(id)) << id;
    }
    // The journal is not cleared between the ids, so one check covers all four commands.
    EXPECT_TRUE(journal().empty());
}

} // namespace runedittest
