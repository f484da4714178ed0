/*
 * Drives a RenderView against the fixture's recording renderer, input, tools and main frame, and
 * compares what they were asked to do with exact lists of calls. The tests call the view's
 * handlers directly, so no real rendering takes place. State goes both ways: a test sets a flag on
 * the renderer, input or frame and expects the view's queries to answer it, or calls an operation
 * and reads the log. As the log keeps growing, a test clears it before a step whose calls it
 * checks in full.
 */
#include "app/views/viewport/tests/RenderViewTestSupport.h"

#include "events/physics/ForceEventData.h"
#include "events/poses/DesiredPoseEventData.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "tools/PoseTool.h"
#include "tools/ToolEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using viewporttest::NotingClient;
using viewporttest::RenderViewTest;
using viewporttest::ViewRenderer;

// A selection of the given objects.
class ObjectsSource : public SelectionEventSource {
public:
    // Holds bare pointers and owns nothing, so the objects must outlive the source. Callers get a
    // reference to the stored list, which lives as long as the source does.
    explicit ObjectsSource(std::vector<ObjectNode*> nodes) : m_nodes(std::move(nodes)) {}
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return m_nodes; }

private:
    std::vector<ObjectNode*> m_nodes;
};

TEST_F(RenderViewTest, TheOverlayTextFollowsTheSelectionsWithSelectingFirst)
{
    QXData::DesiredPoseEventData pose("pose");
    QXData::DesiredPoseEventData otherPose("other pose");
    QXData::ForceEventData force("force");
    ObjectsSource onePose({&pose});
    ObjectsSource twoPoses({&pose, &otherPose});
    ObjectsSource oneForce({&force});
    ObjectsSource nothing({});

    // One event sent to the view, the overlay text that must follow, and whether the input may
    // then open a context menu.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
        bool menuPermitted;
    };
    // The steps share one view, so their order matters. The pose selected while target editing is
    // on changes no text, yet it must be remembered: when editing ends, "Editing Active Pose..."
    // appears without a new selection event.
    const Step steps[] = {
        {"a desired-pose event alone", [&] { view->selectionChanged(&onePose); }, "Editing Active Pose...", true},
        {"target editing starts", [&] { view->secondarySelectionStatusChanged(true); }, "Selecting...", false},
        {"selecting goes first", [&] { view->selectionChanged(&onePose); }, "Selecting...", false},
        {"target editing ends", [&] { view->secondarySelectionStatusChanged(false); }, "Editing Active Pose...",
         true},
        {"two objects", [&] { view->selectionChanged(&twoPoses); }, "", true},
        {"another event kind", [&] { view->selectionChanged(&oneForce); }, "", true},
        {"the pose again", [&] { view->selectionChanged(&onePose); }, "Editing Active Pose...", true},
        {"nothing", [&] { view->selectionChanged(&nothing); }, "", true},
    };
    for (const Step& step : steps) {
        // With the log emptied, the comparison proves that a step sends exactly one status message
        // and nothing else. An empty text is sent too, as "setStatusMessage " with nothing after
        // the space, which is how an old overlay text is removed.
        renderer.calls.clear();
        step.act();
        EXPECT_EQ(std::vector<std::string>{"setStatusMessage " + std::string(step.text)}, renderer.calls) << step.what;
        EXPECT_EQ(step.menuPermitted, input.getState().m_contextMenuEnabled) << step.what;
    }

    // A right click while selecting opens no menu; the tool has the release.
    view->secondarySelectionStatusChanged(true);
    // Press and release share the point 4,5, so this counts as a click and not a drag. While
    // selecting, both events still reach the tool, and the frame hears nothing.
    view->OnRButtonDown(0, 4, 5);
    view->OnRButtonUp(0, 4, 5);
    EXPECT_TRUE(frame.log.empty());
    EXPECT_EQ(std::vector<std::string>({"rightDown 4,5 flags 0", "rightUp 4,5 flags 0"}), toolLog);
    view->secondarySelectionStatusChanged(false);
    view->OnRButtonDown(0, 4, 5);
    view->OnRButtonUp(0, 4, 5);
    // The size is asserted first because front() needs an entry. rfind with position 0 yields 0
    // only when the entry starts with "menu ", so the rest of the entry is left open.
    ASSERT_EQ(1u, frame.log.size());
    EXPECT_EQ(0u, frame.log.front().rfind("menu ", 0));
}

TEST_F(RenderViewTest, TheTransformToolCycleFollowsTheDocumentKind)
{
    // The tools are compared as a list, so their order in the cycle counts as well as their
    // presence.
    struct Case {
        const char* what;
        bool scene;
        bool character;
        std::vector<int> tools;
    };
    const Case cases[] = {
        {"scene", true, false, {ToolNumbers::kTranslate, ToolNumbers::kRotate, ToolNumbers::kResize}},
        {"character", false, true, {ToolNumbers::kReshape, ToolNumbers::kRotate, ToolNumbers::kResize}},
        {"neither", false, false, {}},
    };
    for (const Case& c : cases) {
        // The joint tool is in none of the expected lists. Seeding it shows that the cycle is
        // really replaced, and in the "neither" case that it is emptied and not merely left alone.
        input.setCycleTools({ToolNumbers::kJoint});
        frame.sceneDocument = c.scene;
        frame.characterDocument = c.character;
        view->updateToolCycle();
        EXPECT_EQ(c.tools, input.getCycleTools()) << c.what;
    }
    // After OnDestroy no renderer is bound, so even a scene document must leave the seeded joint
    // tool in place.
    view->OnDestroy();
    input.setCycleTools({ToolNumbers::kJoint});
    frame.sceneDocument = true;
    view->updateToolCycle();
    EXPECT_EQ(std::vector<int>{ToolNumbers::kJoint}, input.getCycleTools()) << "no renderer, no change";
}

TEST_F(RenderViewTest, TheMainFramesOperationsReachTheRendererAndTheInput)
{
    view->toggleGrid();
    EXPECT_EQ((std::vector<std::string>{"toggleGrid", "requestRedraw"}), renderer.calls);
    renderer.gridOn = true;
    EXPECT_TRUE(view->isGridVisible());

    renderer.calls.clear();
    // The toggle takes its direction from the renderer's current state. Switching on also sets the
    // input's tracking, while switching off sends only the renderer's call; a redraw ends both.
    view->toggleCameraTracking();
    EXPECT_EQ((std::vector<std::string>{"setCameraTracking true", "setInputTracking true", "requestRedraw"}),
              renderer.calls);
    renderer.tracking = true;
    EXPECT_TRUE(view->isCameraTracking());
    renderer.calls.clear();
    view->toggleCameraTracking();
    EXPECT_EQ((std::vector<std::string>{"setCameraTracking false", "requestRedraw"}), renderer.calls);
    renderer.calls.clear();
    view->stopCameraTracking();
    EXPECT_EQ((std::vector<std::string>{"setCameraTracking false", "requestRedraw"}), renderer.calls);

    renderer.calls.clear();
    // Despite its name, refreshViewports flips the wireframe display and then asks for a redraw.
    // Pausing and resuming add one call each, so the last redraw in the list comes from
    // requestRedraw itself.
    view->refreshViewports();
    view->pauseRendering();
    view->resumeRendering();
    view->requestRedraw();
    EXPECT_EQ((std::vector<std::string>{"toggleWireframe", "requestRedraw", "pause", "resume", "requestRedraw"}),
              renderer.calls);
    renderer.wireframe = true;
    EXPECT_TRUE(view->isWireframe());

    // The fixture starts with the translate tool active. The pose mode is read from the pose tool,
    // here set to 1 by hand.
    EXPECT_EQ(ToolNumbers::kTranslate, view->getToolType());
    input.setActiveTool(ToolNumbers::kPose);
    tools[ToolNumbers::kPose]->mode = 1;
    EXPECT_EQ(ToolNumbers::kPose, view->getToolType());
    EXPECT_EQ(1, view->getPoseToolMode());

    input.getState().m_contextMenuShown = true;
    view->endContextMenu();
    EXPECT_FALSE(input.getState().m_contextMenuShown);

    // Outside full screen the asked rectangle comes back unchanged. In full screen it is ignored
    // in favour of the frame's window, and leaving full screen restores the first answer.
    const platform::ui::Rect asked{10, 20, 110, 220};
    EXPECT_EQ(asked, view->CalcWindowRect(asked));
    view->setFullScreen(true);
    EXPECT_EQ(frame.windowRect, view->CalcWindowRect(asked));
    view->setFullScreen(false);
    EXPECT_EQ(asked, view->CalcWindowRect(asked));
}

TEST_F(RenderViewTest, CreationBindsTheRendererInputAndButtonFaceAndDestructionUnbinds)
{
    // A second renderer, starter and input keep this binding apart from the fixture's own view.
    // They are declared before the view so that they are destroyed after it.
    ViewRenderer other;
    viewporttest::StarterScope otherStarter(other);
    Input otherInput(other, viewports);
    other.input = &otherInput;
    RenderView second(nullptr, &frame);
    ASSERT_TRUE(second.Create(*form));
    EXPECT_EQ(second.getWindow(), otherStarter.attachedTo);
    EXPECT_EQ(&other, second.getRenderer());
    EXPECT_EQ(&otherInput, second.getInput());
    EXPECT_EQ(&second, otherInput.getState().m_parentWindow);
    // The classic button face, 192 of 255 in each component.
    const float face = 192.0f / 255.0f;
    // The size check keeps at() from throwing. The input is fetched before the colour is set, and
    // 192 / 255 prints as 0.752941 for red, green and blue, followed by an alpha of 1.
    ASSERT_GE(other.calls.size(), 2u);
    EXPECT_EQ("getInput", other.calls.at(0));
    std::ostringstream expected;
    expected << "setBackgroundColour " << face << ',' << face << ',' << face << ",1";
    EXPECT_EQ(expected.str(), other.calls.at(1));

    second.OnPaint();
    EXPECT_EQ(&second, frame.renderView);
    EXPECT_EQ("requestRedraw", other.calls.back());
    // Closing must clear both directions: the view forgets its window and renderer, and the frame
    // and the input forget the view, so neither keeps a pointer to a closed view. At least one
    // shutdown is required; more are accepted.
    second.OnClose();
    EXPECT_EQ(nullptr, second.getWindow());
    EXPECT_EQ(nullptr, frame.renderView);
    EXPECT_EQ(nullptr, second.getRenderer());
    EXPECT_GE(std::count(other.calls.begin(), other.calls.end(), std::string("shutdown")), 1);
    EXPECT_EQ(nullptr, otherInput.getState().m_parentWindow);
}

// The pose tool reports its pose kind as its type; the view answers the
// tool's place, which the Edit menu's and the tool bar's checks compare.
TEST_F(RenderViewTest, ThePoseToolIsAnsweredByItsPlaceInEitherMode)
{
    // A real PoseTool takes the place of the recording one, because its type changes with its
    // mode. The reference is taken before ownership moves to the tool list, and the fixture's
    // pointer to the replaced tool is cleared.
    auto made = std::make_unique<PoseTool>(&input.getViewports(), renderer, &input.getState());
    PoseTool& pose = *made;
    input.getTools().replaceTool(ToolNumbers::kPose, std::move(made));
    tools[ToolNumbers::kPose] = nullptr;
    struct Case {
        int mode;
        int kind;
    };
    for (const Case c : {Case{PoseTool::kMoveMode, ToolEngine::kPoseMoveToolKind},
                         Case{PoseTool::kRotateMode, ToolEngine::kPoseRotateToolKind}}) {
        // Activated anew in each pass, since a pass ends on the translate tool. The reported kind
        // differs between the two modes while the answered place stays kPose, so the view cannot
        // be passing on getType().
        input.setActiveTool(ToolNumbers::kPose);
        pose.setMode(c.mode);
        EXPECT_EQ(c.kind, pose.getType()) << "mode " << c.mode;
        EXPECT_EQ(ToolNumbers::kPose, view->getToolType()) << "mode " << c.mode;
        EXPECT_EQ(c.mode, view->getPoseToolMode());
        input.setActiveTool(ToolNumbers::kTranslate);
        EXPECT_EQ(ToolNumbers::kTranslate, view->getToolType());
    }
}

} // namespace
