/*
 * Runs the edit, tool, simulation and undo history commands on a real frame and checks what they
 * ask of recording services. Some tests need only the frame; the others use a fixture that adds a
 * viewport view over a recording renderer, so that pausing, resuming and redrawing can be seen.
 * Two logs are read side by side: the journal of service calls and the renderer's list of calls.
 * Tests clear them just before the step they measure, since setting up a view or starting a
 * simulation leaves entries of its own.
 */
#include "app/shell/commands/tests/RunEditTestSupport.h"

#include "app/dialogs/UndoHistoryDialog.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/views/CommandIds.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/viewport/tests/RenderViewTestSupport.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/commands/CommandRouter.h"
#include "tools/PoseTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace runedittest {

using EditJournal = std::vector<std::string>;

// The frame with a viewport view over a recording renderer and the real
// viewport input, whose tools from translate on note what reaches them.
class RunEditViewTest : public RunEditFrameTest {
protected:
    void SetUp() override
    {
        RunEditFrameTest::SetUp();
        viewports.resetDefaults();
        renderer.input = &input;
        // Only the tools from kTranslate upwards are replaced. The entries of tools below that
        // stay null, which is why users of the array check the pointer first.
        for (int n = ToolNumbers::kTranslate; n < ToolNumbers::kCount; ++n) {
            auto tool = std::make_unique<viewporttest::NotingTool>(n, input, toolLog);
            // The input takes over the tool in the next statement, so the plain pointer has to be
            // saved here.
            tools[n] = tool.get();
            input.getTools().replaceTool(n, std::move(tool));
        }
        view = std::make_unique<RenderView>(nullptr, frame.get());
        ASSERT_TRUE(view->Create(frame->window()));
        frame->setRenderView(view.get());
        // Creating and attaching the view may have left calls behind; both logs start empty so
        // that a test sees only its own.
        renderer.calls.clear();
        journal().clear();
    }

    void TearDown() override
    {
        // The frame lets go of the view before the view is destroyed, so it is not left with a
        // dangling pointer. The check covers a SetUp that ended before there was a frame.
        if (frame)
            frame->setRenderView(nullptr);
        view.reset();
        RunEditFrameTest::TearDown();
    }

    // Finds the first entry equal to the whole text, or gives -1. With the calls "pause", "draw",
    // "resume", asking for "resume" gives 2, so two results can be compared to check order.
    int indexOfCall(const std::string& call) const
    {
        const auto found = std::find(renderer.calls.begin(), renderer.calls.end(), call);
        return found == renderer.calls.end() ? -1 : static_cast<int>(found - renderer.calls.begin());
    }
    bool timelineSuspended() const { return frame->panes().getTriggeredEventView()->isPaintSuspended(); }

    // The declaration order matters: starter and input are built on the renderer, and input on the
    // viewports as well. Members are destroyed in reverse, so the objects referred to outlive
    // those that use them.
    viewporttest::ViewRenderer renderer;
    viewporttest::StarterScope starter{renderer};
    ViewportManager viewports;
    Input input{renderer, viewports};
    std::vector<std::string> toolLog;
    viewporttest::NotingTool* tools[ToolNumbers::kCount] = {};
    std::unique_ptr<RenderView> view;
};

TEST_F(RunEditFrameTest, ToolCommandsAskTheModeForTheirToolAndMoveFollowsTheDocumentKind)
{
    using namespace CommandIds;
    struct Case {
        int id;
        int kind;
        std::string call;
    };
    const int scene = OrvActionDoc::kSceneDocument;
    const int character = OrvActionDoc::kCharacterDocument;
    // The move command appears once for each document kind because its tool depends on the kind:
    // translate in a scene, reshape for a character. The other commands are tried in one kind
    // each.
    const Case cases[] = {
        {kMoveTool, scene, "translate tool"},
        {kMoveTool, character, "reshape tool"},
        {kSelectionTool, character, "select tool"},
        {kCameraTool, scene, "camera tool"},
        {kRotateTool, character, "rotate tool"},
        {kScaleTool, scene, "resize tool"},
        {kPoseMove, scene, "pose move tool"},
        {kPoseRotate, character, "pose rotate tool"},
        {kJointTool, scene, "joint tool"},
        {kSelectionGranularity1, scene, "granularity 1"},
        {kSelectionGranularity2, scene, "granularity 2"},
        {kSelectionGranularity3, character, "granularity 3"},
        {kSelectionGranularity4, scene, "granularity 4"},
    };
    for (const Case& c : cases) {
        services->documentKind = c.kind;
        journal().clear();
        EXPECT_TRUE(frame->getCommandRouter().dispatch(c.id)) << c.id;
        // Comparing the whole journal with a single entry also fails when a command makes a second
        // call.
        EXPECT_EQ(EditJournal{c.call}, journal()) << c.id << " in kind " << c.kind;
    }
}

TEST_F(RunEditViewTest, ToolItemsAreCheckedByTheViewportToolInBothDocumentKinds)
{
    using namespace CommandIds;
    const int toolItems[] = {kCameraTool, kSelectionTool, kMoveTool, kRotateTool,
                             kScaleTool,  kPoseMove,      kPoseRotate, kJointTool};
    struct Case {
        int tool;
        int poseMode;
        // The one item checked, if any.
        std::optional<int> checkedItem;
    };
    // The pose tool appears twice because its mode decides which of two items is checked. An empty
    // optional stands for a tool that no item represents.
    const Case cases[] = {
        {ToolNumbers::kCamera, 0, kCameraTool},
        {ToolNumbers::kSelection, 0, kSelectionTool},
        {ToolNumbers::kTranslate, 0, kMoveTool},
        {ToolNumbers::kRotate, 0, kRotateTool},
        {ToolNumbers::kResize, 0, kScaleTool},
        {ToolNumbers::kJoint, 0, kJointTool},
        {ToolNumbers::kPose, PoseTool::kMoveMode, kPoseMove},
        {ToolNumbers::kPose, PoseTool::kRotateMode, kPoseRotate},
        // Rotate may leave the input on the force tool.
        {ToolNumbers::kForceApplication, 0, kRotateTool},
        {ToolNumbers::kSnapTranslate, 0, std::nullopt},
        {ToolNumbers::kReshape, 0, kMoveTool},
    };
    for (int kind : {OrvActionDoc::kSceneDocument, OrvActionDoc::kCharacterDocument}) {
        services->documentKind = kind;
        for (const Case& c : cases) {
            // The mode is set before the item states are asked for, as the pose items depend on
            // it.
            if (tools[c.tool])
                tools[c.tool]->mode = c.poseMode;
            input.setActiveTool(c.tool);
            ASSERT_EQ(c.tool, view->getToolType());
            // An empty optional equals no item, so for the snap tool every item has to be
            // unchecked. For the others exactly the named item must be checked, which also catches
            // two items checked at once.
            for (int item : toolItems)
                EXPECT_EQ(c.checkedItem == item, frame->getCommandState(item).checked)
                    << "item " << item << " with tool " << c.tool << " mode " << c.poseMode << " in kind " << kind;
        }
    }
}

TEST_F(RunEditViewTest, ScenesEditsRunWithTheViewsSuspendedAndFailuresAreShownAfterTheyResume)
{
    using namespace CommandIds;
    std::vector<platform::ui::MessageRequest> shown;
    bool suspendedInBox = true;
    // The suspension is sampled while the message is being shown, because looking after dispatch()
    // returns could not tell whether the views resumed before or after the box.
    platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        suspendedInBox = timelineSuspended();
        return platform::ui::MessageAnswer::Ok;
    });
    struct Case {
        int id;
        EditJournal calls;
    };
    // Adding a character is the one case with two calls, so it also shows that the suspension
    // spans a whole command and not just its first call.
    const Case cases[] = {
        {kPaste, {"paste"}},
        {kCut, {"cut"}},
        {kCopy, {"copy"}},
        {kDelete, {"delete"}},
        {kUndo, {"undo"}},
        {kRedo, {"redo"}},
        {kAddCharacter, {"clear selection", "add character dialog"}},
    };
    for (bool failing : {false, true}) {
        for (const Case& c : cases) {
            // The last call is the one made to fail. For adding a character, "clear selection"
            // still succeeds and the dialog then fails with "Could not run add character dialog",
            // so the expected journal is the same with and without a failure.
            const std::string failure = "Could not run " + c.calls.back();
            runEdit->failures.clear();
            if (failing)
                runEdit->failures.push_back({c.calls.back(), failure});
            std::vector<bool> suspendedDuring;
            // Evaluated inside each service call: the timeline must be suspended, the renderer
            // already paused and not yet resumed. One result is kept per call.
            runEdit->onCall = [&](const std::string&) {
                suspendedDuring.push_back(timelineSuspended() && indexOfCall("pause") >= 0 &&
                                          indexOfCall("resume") < 0);
            };
            renderer.calls.clear();
            journal().clear();
            shown.clear();

            EXPECT_TRUE(frame->getCommandRouter().dispatch(c.id)) << c.id;

            EXPECT_EQ(c.calls, journal()) << c.id;
            // Checks the count as well as the values: adding a character has to give exactly two
            // results, both true.
            EXPECT_EQ(std::vector<bool>(c.calls.size(), true), suspendedDuring) << c.id;
            EXPECT_FALSE(timelineSuspended()) << c.id;
            // A resume that never came gives -1 and fails here. That the pause did come is already
            // settled by the samples above.
            EXPECT_LT(indexOfCall("pause"), indexOfCall("resume")) << c.id;
            if (failing) {
                ASSERT_EQ(1u, shown.size()) << c.id;
                EXPECT_EQ(kApplicationTitle, shown[0].caption);
                EXPECT_EQ(failure, shown[0].text);
                EXPECT_EQ(platform::ui::MessageButtons::Ok, shown[0].buttons);
                EXPECT_FALSE(suspendedInBox) << c.id;
            } else {
                EXPECT_TRUE(shown.empty()) << c.id;
            }
        }
    }
    // The callback refers to a vector local to the loop body, which is gone by now, so it must not
    // be called again.
    runEdit->onCall = nullptr;
}

TEST_F(RunEditViewTest, PasteWithoutSuspensionLeavesTheViewsDrawingAndItsFailureToItsCaller)
{
    runEdit->failures.push_back({"paste", "The clipboard is empty"});
    // Called directly rather than through the router, so that the exception reaches the test as it
    // would reach another caller of the method.
    EXPECT_THROW(frame->commands().runEdit().OnPasteWithoutSuspension(), QXException);
    EXPECT_EQ(EditJournal{"paste"}, journal());
    EXPECT_EQ(-1, indexOfCall("pause"));
    EXPECT_FALSE(timelineSuspended());
}

TEST_F(RunEditFrameTest, WithoutAViewportViewScenesEditsSuspendAndResumeTheTimelineAlone)
{
    bool suspended = false;
    // Sampled during the call, since the timeline has resumed by the time OnUndo() returns.
    runEdit->onCall = [&](const std::string&) { suspended = frame->panes().getTriggeredEventView()->isPaintSuspended(); };
    frame->commands().runEdit().OnUndo();
    EXPECT_TRUE(suspended);
    EXPECT_FALSE(frame->panes().getTriggeredEventView()->isPaintSuspended());
    EXPECT_EQ(EditJournal{"undo"}, journal());
}

TEST_F(RunEditViewTest, SimulateRefreshesTheViewportStatusAndStopRequestsARedraw)
{
    frame->commands().runEdit().startSimulation();
    // The length after starting is the mark against which OnStop() must add at least one more
    // journal entry.
    const int simulated = static_cast<int>(journal().size());
    EXPECT_EQ("simulate", journal().back());
    // The trailing space belongs to the text, as indexOfCall() compares entire entries.
    ASSERT_GE(indexOfCall("setStatusMessage "), 0);
    // Cleared so that the redraw found below can only come from stopping.
    renderer.calls.clear();
    frame->commands().runEdit().OnStop();
    EXPECT_GT(static_cast<int>(journal().size()), simulated);
    EXPECT_GE(indexOfCall("requestRedraw"), 0);
}

TEST_F(RunEditFrameTest, UndoHistoryShowsTheSameWindowCentredOverTheFrameEachTime)
{
    UndoHistoryDialog* history = frame->panes().getUndoHistoryDialog();
    ASSERT_NE(nullptr, history);
    // Compares the centres of both windows, allowing one pixel for integer halving: a width of 701
    // halves to 350, losing half a pixel. A window that is missing or not shown does not count as
    // centred.
    const auto centredOverFrame = [this, history] {
        const platform::ui::Widget* window = history->dialog().window();
        const platform::ui::Form& owner = frame->window();
        return window && history->dialog().shown() &&
               std::abs((window->left() + window->width() / 2) - (owner.left() + owner.width() / 2)) <= 1 &&
               std::abs((window->top() + window->height() / 2) - (owner.top() + owner.height() / 2)) <= 1;
    };
    frame->window().setBounds(100, 50, 900, 700);
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kUndoHistory));
    const platform::ui::Widget* first = history->dialog().window();
    EXPECT_TRUE(waitFor(centredOverFrame));

    // The frame gets another place and size, so a history window that merely stayed where it was
    // would fail the second check.
    frame->window().setBounds(260, 140, 700, 600);
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kUndoHistory));
    // The same pointer as before shows that the second command reused the window instead of
    // building another.
    EXPECT_EQ(first, history->dialog().window());
    EXPECT_TRUE(waitFor(centredOverFrame));
}

} // namespace runedittest
