/*
 * Runs the frame's commands against a live engine and checks the results in the runtime, the mode
 * manager and the command history, along with the checked and enabled states the router reports.
 * The fixture connects the frame to the engine through DocumentRunEditServices, and the tests then
 * execute commands by id. Steps within a test build on each other, so most executions are asserted
 * and a failure ends the test there.
 */
#include "app/shell/commands/DocumentRunEditServices.h"
#include "app/shell/frame/tests/LiveEngineFrameTestSupport.h"

#include "app/views/CommandIds.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "base/core/commands/CommandHistory.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/commands/CommandRouter.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/modes/OrvSModeManager.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace runedittest {

// The frame over a loaded engine (a ball prop over the environment), its
// commands reaching the engine through the program's own services, in a
// scene document.
class RunEditLiveEngineTest : public mainframetest::LiveEngineMainFrameTest {
protected:
    // The order matters: the base set-up and makeLiveFrame come first, because the last step needs
    // both the engine and the frame. The services get a callback returning a plain pointer, which
    // does not keep the engine alive.
    void SetUp() override
    {
        LiveEngineMainFrameTest::SetUp();
        makeLiveFrame();
        OrvSEngine* facade = engine.get();
        frame->commands().setRunEditServices(std::make_unique<DocumentRunEditServices>([facade] { return facade; }));
    }

    RuntimeEngine& runtime() { return *engine->getRuntimeEngine(); }
    // A command that reports no checked state counts as unchecked, so a false result alone does
    // not prove that the state was reported.
    bool checked(int id) { return frame->getCommandRouter().update(id).checked.value_or(false); }
    bool enabled(int id) { return frame->getCommandRouter().update(id).enabled.value_or(false); }
};

TEST_F(RunEditLiveEngineTest, PlayStopAndSimulateAreCheckedByWhatTheRuntimeRuns)
{
    using namespace CommandIds;
    // Sixty ticks are run and stopped before going back to the first frame, so that the forward
    // playback has frames ahead of it.
    runtime().runTicks(60);
    runtime().stop();
    engine->getCurrentMode()->goToFirstFrame();
    EXPECT_FALSE(checked(kPlayStop) || checked(kPlayBackwards) || checked(kSimulateOrStop));

    ASSERT_TRUE(frame->getCommandRouter().execute(kPlayStop));
    EXPECT_TRUE(runtime().isPlayingForward());
    EXPECT_TRUE(checked(kPlayStop));
    EXPECT_FALSE(checked(kPlayBackwards));
    EXPECT_FALSE(checked(kSimulateOrStop));
    // Pressed again while the playback runs, it stops.
    ASSERT_TRUE(frame->getCommandRouter().execute(kPlayStop));
    EXPECT_FALSE(runtime().isRunning());
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());

    // Backward playback needs frames behind it, so it starts from the last one.
    engine->getCurrentMode()->goToLastFrame();
    ASSERT_TRUE(frame->getCommandRouter().execute(kPlayBackwards));
    EXPECT_TRUE(runtime().isPlayingBackward());
    EXPECT_TRUE(checked(kPlayBackwards));
    EXPECT_FALSE(checked(kPlayStop));
    ASSERT_TRUE(frame->getCommandRouter().execute(kStop));
    EXPECT_FALSE(runtime().isRunning());

    // The simulate button starts the real-time simulation; Play/Stop then
    // stops it rather than starting a playback.
    ASSERT_TRUE(frame->getCommandRouter().execute(kSimulateOrStop));
    EXPECT_TRUE(runtime().isSimulating());
    EXPECT_EQ(OrvSModeManager::SIMULATION_MODE, engine->getModeManager()->getCurrentIndex());
    EXPECT_TRUE(checked(kSimulateOrStop));
    EXPECT_FALSE(checked(kPlayStop));
    ASSERT_TRUE(frame->getCommandRouter().execute(kPlayStop));
    EXPECT_FALSE(runtime().isRunning());
    EXPECT_FALSE(checked(kSimulateOrStop));
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());
}

TEST_F(RunEditLiveEngineTest, UndoAndRedoAreEnabledByTheHistoryAndReachIt)
{
    using namespace CommandIds;
    CommandHistory& history = engine->getCommandHistory();
    // Empties the history first, so that both commands start out disabled whatever the set-up
    // submitted.
    history.clear();
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_FALSE(enabled(kRedo));
    // Executing a disabled command is refused with false.
    EXPECT_FALSE(frame->getCommandRouter().execute(kUndo));

    // One submitted command is enough: undo moves it to the redo side and redo brings it back, so
    // the two enabled states swap each time.
    history.submit(std::make_unique<facadetest::MarkCommand>());
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_FALSE(enabled(kRedo));

    ASSERT_TRUE(frame->getCommandRouter().execute(kUndo));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_TRUE(enabled(kRedo));

    ASSERT_TRUE(frame->getCommandRouter().execute(kRedo));
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_FALSE(enabled(kRedo));
}

TEST_F(RunEditLiveEngineTest, AddCharacterRunsTheAddCharacterDialogWhileTheTimelineWaits)
{
    std::vector<std::string> titles;
    bool timelineWaited = false;
    // The hook stands in for the user. It samples the timeline while the dialog is open, then
    // presses Escape so the test does not wait for input. It captures locals by reference, so it
    // must be replaced before they go out of scope.
    const auto previous = platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
        titles.push_back(dialog.title());
        timelineWaited = frame->panes().getTriggeredEventView()->isPaintSuspended();
        dialog.pressKey(platform::ui::DialogKey::Escape);
    });
    // The result is kept and checked later, so the previous hook is back in place before any
    // expectation is evaluated. Cancelling the dialog still counts as a command that ran.
    const bool ran = frame->getCommandRouter().execute(CommandIds::kAddCharacter);
    platform::ui::setDialogHook(previous);
    EXPECT_TRUE(ran);
    EXPECT_EQ(std::vector<std::string>{"Add Character"}, titles);
    EXPECT_TRUE(timelineWaited);
    // The suspension must end with the dialog, even a cancelled one, or the timeline would stay
    // unpainted.
    EXPECT_FALSE(frame->panes().getTriggeredEventView()->isPaintSuspended());
}

} // namespace runedittest
