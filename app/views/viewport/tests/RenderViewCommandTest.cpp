#include "app/views/viewport/tests/RenderViewTestSupport.h"

#include "events/physics/ForceEventData.h"
#include "events/poses/DesiredPoseEventData.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "tools/CameraTool.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using viewporttest::NotingClient;
using viewporttest::RenderViewTest;
using viewporttest::ViewRenderer;

// What a caller can see of the viewports, the tools' client and the
// renderer after a view command.
std::string describe(Input& input, ViewportManager& viewports, const NotingClient& client, const ViewRenderer& renderer)
{
    std::ostringstream text;
    text << "active " << viewports.getActiveView() << " shows " << viewports.getActiveCameraName() << ", multi "
         << viewports.getMultiView() << ", ortho " << viewports.isOrthoRotationLocked() << ", linked "
         << viewports.isLinked() << ", grid toggles "
         << std::count(renderer.calls.begin(), renderer.calls.end(), std::string("toggleGrid")) << ", cameras";
    std::vector<std::string> names;
    input.getCameraNames(names);
    for (const std::string& name : names) {
        const Camera& camera = viewports.getCamera(name);
        const QX::Vector4 eye = camera.getEye();
        const QX::Vector4 at = camera.getLookAt();
        text << ' ' << name << " zoom " << camera.getZoomValue() << " eye " << eye[0] << ',' << eye[1] << ',' << eye[2]
             << " at " << at[0] << ',' << at[1] << ',' << at[2];
    }
    text << ", client";
    for (const std::string& line : client.log)
        text << ' ' << line;
    return text.str();
}

// The same start for the view's viewports and for a reference's: viewport
// 0 active, showing the top camera, wheeled away from its home.
void prepare(Input& input, ViewportManager& viewports)
{
    viewports.setActiveView(0);
    viewports.setActiveViewportCamera(ViewNames::kTop);
    input.getCameraTool().wheel(120);
}

struct InputCodeCase {
    int id;
    int code;
};

TEST_F(RenderViewTest, EachForwardedCommandHasTheInputRunItsCode)
{
    const InputCodeCase cases[] = {
        {RenderView::kZoomInCommand, Input::kZoomIn},
        {RenderView::kZoomOutCommand, Input::kZoomOut},
        {RenderView::kToggleCoordinateSystemCommand, Input::kToggleCoordinateSystem},
        {RenderView::kFocusViewportCommand, Input::kFocusViewport},
        {RenderView::kGridCommand, Input::kToggleGrid},
        {RenderView::kResetViewportCommand, Input::kResetViewport},
        {RenderView::kPerspectiveViewCommand, Input::kPerspectiveView},
        {RenderView::kFrontBackViewCommand, Input::kFrontBackView},
        {RenderView::kLeftRightViewCommand, Input::kLeftRightView},
        {RenderView::kTopBottomViewCommand, Input::kTopBottomView},
        {RenderView::kCustomView1Command, Input::kTopLeftViewport},
        {RenderView::kCustomView2Command, Input::kTopRightViewport},
        {RenderView::kCustomView3Command, Input::kBottomLeftViewport},
        {RenderView::kCustomView4Command, Input::kBottomRightViewport},
        {RenderView::kToggleMultipleViewportsCommand, Input::kToggleMultiView},
    };
    for (const InputCodeCase& c : cases) {
        SCOPED_TRACE(c.id);
        NotingClient client;
        input.setToolClient(&client);
        viewports.resetDefaults();
        prepare(input, viewports);
        renderer.calls.clear();
        const std::string before = describe(input, viewports, client, renderer);

        // A reference input of its own, given the code directly.
        // The client outlives the input, which lets go of it when it goes.
        NotingClient referenceClient;
        ViewRenderer referenceRenderer;
        ViewportManager referenceViewports;
        Input reference(referenceRenderer, referenceViewports);
        referenceViewports.resetDefaults();
        reference.setToolClient(&referenceClient);
        prepare(reference, referenceViewports);
        referenceRenderer.calls.clear();
        reference.executeViewCommand(c.code);

        EXPECT_TRUE(view->OnCommand(c.id));
        EXPECT_EQ(describe(reference, referenceViewports, referenceClient, referenceRenderer),
                  describe(input, viewports, client, renderer))
            << "before: " << before;
        input.setToolClient(nullptr);
    }
}

struct RendererCallCase {
    int id;
    int layoutBefore;
    std::vector<std::string> calls;
};

TEST_F(RenderViewTest, LayoutOrthoLockAndLinkedCameraCommandsCallTheRendererThenAskForAFrame)
{
    const std::string four = "setFourViewLayout " + std::to_string(ViewportManager::kFourViews);
    const std::string single = "setFourViewLayout " + std::to_string(ViewportManager::kSingleView);
    const RendererCallCase cases[] = {
        {RenderView::kMultiViewCommand, ViewportManager::kSingleView, {four, "requestRedraw"}},
        {RenderView::kMultiViewCommand, ViewportManager::kFourViews, {four, "requestRedraw"}},
        {RenderView::kCurrentViewOnlyCommand, ViewportManager::kFourViews, {single, "requestRedraw"}},
        {RenderView::kToggleMultipleViewportsButton, ViewportManager::kSingleView, {four, "requestRedraw"}},
        {RenderView::kToggleMultipleViewportsButton, ViewportManager::kFourViews, {single, "requestRedraw"}},
        {RenderView::kOrthoLockCommand, ViewportManager::kSingleView, {"toggleOrthoLock", "requestRedraw"}},
        {RenderView::kLinkedCamerasCommand, ViewportManager::kSingleView, {"toggleCameraSync", "requestRedraw"}},
    };
    for (const RendererCallCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " from layout " + std::to_string(c.layoutBefore));
        renderer.fourView = c.layoutBefore;
        renderer.calls.clear();
        EXPECT_TRUE(view->OnCommand(c.id));
        EXPECT_EQ(c.calls, renderer.calls);
    }
    EXPECT_TRUE(toolLog.empty());
}

TEST_F(RenderViewTest, WithoutABoundRendererEveryCommandAndOperationIsInert)
{
    view->OnDestroy();
    EXPECT_EQ(nullptr, view->getRenderer());
    EXPECT_EQ(1, countCalls("shutdown"));
    EXPECT_EQ(nullptr, input.getState().m_parentWindow) << "the input no longer reaches the view";
    NotingClient client;
    input.setToolClient(&client);
    const std::string before = describe(input, viewports, client, renderer);
    renderer.calls.clear();

    for (const RenderView::ViewCommand& command : RenderView::viewCommands())
        EXPECT_TRUE(view->OnCommand(command.id)) << command.id;
    view->toggleGrid();
    view->toggleCameraTracking();
    view->stopCameraTracking();
    view->refreshViewports();
    view->pauseRendering();
    view->resumeRendering();
    view->requestRedraw();
    view->setStatusText();
    view->OnSize(kViewWidth, kViewHeight);
    view->OnLButtonDown(0, 1, 1);
    view->OnMouseMove(0, 2, 2);
    view->OnLButtonUp(0, 2, 2);
    EXPECT_FALSE(view->OnMouseWheel(0, 120, 1, 1));
    EXPECT_FALSE(view->isGridVisible());
    EXPECT_FALSE(view->isCameraTracking());
    EXPECT_FALSE(view->isWireframe());
    EXPECT_EQ(0, view->getToolType());
    EXPECT_EQ("", view->getActiveCameraName());
    std::vector<std::string> names;
    view->getCameraNames(names);
    EXPECT_TRUE(names.empty());

    EXPECT_EQ(std::vector<std::string>{}, renderer.calls);
    EXPECT_TRUE(toolLog.empty());
    EXPECT_EQ(before, describe(input, viewports, client, renderer));
    EXPECT_EQ(std::nullopt, view->getCheckMark(RenderView::kGridCommand));
    EXPECT_EQ(std::optional<bool>(false), view->getCheckMark(RenderView::kFrontCameraCommand));
    EXPECT_EQ(std::optional<bool>(false), view->getCheckMark(RenderView::kLinkedCamerasCommand));
    EXPECT_FALSE(view->OnCommand(1)) << "not a view command";
    input.setToolClient(nullptr);
}

TEST_F(RenderViewTest, TheViewCommandsCarryTheirLabels)
{
    struct Case {
        int id;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {RenderView::kZoomInCommand, {"Zoom In"}},
        {RenderView::kFocusViewportCommand, {"Focus Viewport", "Focus"}},
        {RenderView::kGridCommand, {"Grid", "Toggle Grid"}},
        {RenderView::kResetViewportCommand, {"Reset Viewport", "Reset"}},
        {RenderView::kLeftRightViewCommand, {"Left/Right View"}},
        {RenderView::kCustomView4Command, {"Custom View 4"}},
        {RenderView::kToggleMultipleViewportsCommand, {"Toggle Multiple Viewports"}},
        {RenderView::kToggleMultipleViewportsButton, {"Toggle Multiple Viewports"}},
        {RenderView::kCurrentViewOnlyCommand, {"Current View Only"}},
        {RenderView::kLinkedCamerasCommand, {}},
        {RenderView::kSideCameraCommand, {"side"}},
        {RenderView::kFirstCameraListCommand, {"cam1"}},
        {RenderView::kFirstCameraListCommand + RenderView::kCameraListCommandCount - 1, {"cam0"}},
    };
    const std::vector<RenderView::ViewCommand>& commands = RenderView::viewCommands();
    EXPECT_EQ(37u, commands.size());
    for (const Case& c : cases) {
        const auto found = std::find_if(commands.begin(), commands.end(),
                                        [&](const RenderView::ViewCommand& command) { return command.id == c.id; });
        ASSERT_NE(commands.end(), found) << c.id;
        EXPECT_EQ(c.labels, found->labels) << c.id;
    }
}

TEST_F(RenderViewTest, NamedCameraCommandsShowTheirCameraAndCheckIt)
{
    struct Case {
        int id;
        const char* camera;
    };
    const Case cases[] = {
        {RenderView::kPerspCameraCommand, "Perspective View"}, {RenderView::kTopCameraCommand, "Top View"},
        {RenderView::kSideCameraCommand, "Left View"},         {RenderView::kFrontCameraCommand, "Front View"},
        {RenderView::kBottomCameraCommand, "Bottom View"},     {RenderView::kRightCameraCommand, "Right View"},
        {RenderView::kBackCameraCommand, "Back View"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(view->OnCommand(c.id));
        EXPECT_EQ(c.camera, viewports.getActiveCameraName());
        EXPECT_EQ(c.camera, view->getActiveCameraName());
        for (const Case& other : cases)
            EXPECT_EQ(std::optional<bool>(other.id == c.id), view->getCheckMark(other.id))
                << c.camera << " shown, " << other.camera << " asked";
    }
}

TEST_F(RenderViewTest, ListCameraCommandsTakeTheCameraAtTheirPositionAndNothingBeyondTheList)
{
    // The list holds the cameras registered beside the built-in views.
    bool yUp = true;
    bool orthoLock = true;
    const auto addCameras = [&](int from, int to) {
        for (int n = from; n < to; ++n) {
            auto camera = std::make_unique<QXCamera::CentralProjection>(&yUp, &orthoLock);
            camera->setName("shot " + std::to_string(n));
            input.registerCamera(std::move(camera));
        }
    };
    constexpr int kFewCameras = 3;
    addCameras(0, kFewCameras);
    std::vector<std::string> names;
    view->getCameraNames(names);
    ASSERT_EQ(static_cast<std::size_t>(kFewCameras), names.size());
    const int last = RenderView::kFirstCameraListCommand + kFewCameras - 1;
    const int beyond = RenderView::kFirstCameraListCommand + kFewCameras;

    viewports.setActiveViewportCamera(names.front());
    EXPECT_EQ(std::optional<bool>(false), view->getCheckMark(last));
    EXPECT_TRUE(view->OnCommand(last));
    EXPECT_EQ(names.back(), viewports.getActiveCameraName());
    EXPECT_EQ(std::optional<bool>(true), view->getCheckMark(last));
    EXPECT_EQ(std::optional<bool>(false), view->getCheckMark(RenderView::kFirstCameraListCommand));

    EXPECT_TRUE(view->OnCommand(beyond));
    EXPECT_EQ(names.back(), viewports.getActiveCameraName()) << "beyond the list nothing changes";
    EXPECT_EQ(std::optional<bool>(false), view->getCheckMark(beyond));
    const int camZero = RenderView::kFirstCameraListCommand + RenderView::kCameraListCommandCount - 1;
    EXPECT_TRUE(view->OnCommand(camZero));
    EXPECT_EQ(names.back(), viewports.getActiveCameraName());
    EXPECT_EQ(std::optional<bool>(false), view->getCheckMark(camZero));

    // With ten cameras "cam0" takes the tenth.
    addCameras(kFewCameras, RenderView::kCameraListCommandCount);
    view->getCameraNames(names);
    ASSERT_EQ(static_cast<std::size_t>(RenderView::kCameraListCommandCount), names.size());
    EXPECT_EQ(std::optional<bool>(false), view->getCheckMark(camZero));
    EXPECT_TRUE(view->OnCommand(camZero));
    EXPECT_EQ(names.back(), viewports.getActiveCameraName());
    EXPECT_EQ(std::optional<bool>(true), view->getCheckMark(camZero));
}

TEST_F(RenderViewTest, PairedViewCommandsAlternateAndStartFromTheFirstOfThePair)
{
    struct Case {
        int id;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {RenderView::kFrontBackViewCommand, ViewNames::kFront, ViewNames::kBack},
        {RenderView::kLeftRightViewCommand, ViewNames::kLeft, ViewNames::kRight},
        {RenderView::kTopBottomViewCommand, ViewNames::kTop, ViewNames::kBottom},
    };
    for (const Case& c : cases) {
        viewports.setActiveViewportCamera(ViewNames::kPerspective);
        const char* expected[] = {c.first, c.second, c.first, c.second};
        for (const char* camera : expected) {
            view->OnCommand(c.id);
            EXPECT_EQ(camera, viewports.getActiveCameraName()) << c.first;
        }
    }
}

struct CheckCase {
    const char* what;
    int fourView;
    bool orthoLocked;
    bool linked;
    int id;
    std::optional<bool> checked;
};

TEST_F(RenderViewTest, UpdateHandlersSetOnlyTheCheckMark)
{
    const CheckCase cases[] = {
        {"four views: multi-view", 1, false, false, RenderView::kMultiViewCommand, true},
        {"four views: current only", 1, false, false, RenderView::kCurrentViewOnlyCommand, false},
        {"one view: multi-view", 0, false, false, RenderView::kMultiViewCommand, false},
        {"one view: current only", 0, false, false, RenderView::kCurrentViewOnlyCommand, true},
        {"below 0 counts as one view", -1, false, false, RenderView::kCurrentViewOnlyCommand, true},
        {"a layout above 1 is neither", 2, false, false, RenderView::kMultiViewCommand, false},
        {"a layout above 1 is neither", 2, false, false, RenderView::kCurrentViewOnlyCommand, false},
        {"ortho locked", 0, true, false, RenderView::kOrthoLockCommand, true},
        {"ortho free", 0, false, false, RenderView::kOrthoLockCommand, false},
        {"cameras linked", 0, false, true, RenderView::kLinkedCamerasCommand, true},
        {"cameras free", 0, false, false, RenderView::kLinkedCamerasCommand, false},
        {"the toolbar toggle never shows one", 1, false, false, RenderView::kToggleMultipleViewportsButton,
         std::nullopt},
        {"nor do forwarded commands", 1, false, false, RenderView::kToggleMultipleViewportsCommand, std::nullopt},
        {"nor do forwarded commands", 1, false, false, RenderView::kGridCommand, std::nullopt},
    };
    for (const CheckCase& c : cases) {
        renderer.fourView = c.fourView;
        renderer.orthoLocked = c.orthoLocked;
        renderer.camerasLinked = c.linked;
        renderer.calls.clear();
        EXPECT_EQ(c.checked, view->getCheckMark(c.id)) << c.what;
        EXPECT_TRUE(renderer.calls.empty()) << c.what;
    }

    // The ortho lock asks the renderer singleton, bound or not.
    view->OnDestroy();
    renderer.orthoLocked = true;
    EXPECT_EQ(std::optional<bool>(true), view->getCheckMark(RenderView::kOrthoLockCommand));
    renderer.fourView = 1;
    EXPECT_EQ(std::optional<bool>(false), view->getCheckMark(RenderView::kMultiViewCommand));
}

// A selection of the given objects.
class ObjectsSource : public SelectionEventSource {
public:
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

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
        bool menuPermitted;
    };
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
        renderer.calls.clear();
        step.act();
        EXPECT_EQ(std::vector<std::string>{"setStatusMessage " + std::string(step.text)}, renderer.calls) << step.what;
        EXPECT_EQ(step.menuPermitted, input.getState().m_contextMenuEnabled) << step.what;
    }

    // A right click while selecting opens no menu; the tool has the release.
    view->secondarySelectionStatusChanged(true);
    view->OnRButtonDown(0, 4, 5);
    view->OnRButtonUp(0, 4, 5);
    EXPECT_TRUE(frame.log.empty());
    EXPECT_EQ(std::vector<std::string>({"rightDown 4,5 flags 0", "rightUp 4,5 flags 0"}), toolLog);
    view->secondarySelectionStatusChanged(false);
    view->OnRButtonDown(0, 4, 5);
    view->OnRButtonUp(0, 4, 5);
    ASSERT_EQ(1u, frame.log.size());
    EXPECT_EQ(0u, frame.log.front().rfind("menu ", 0));
}

TEST_F(RenderViewTest, TheTransformToolCycleFollowsTheDocumentKind)
{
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
        input.setCycleTools({ToolNumbers::kJoint});
        frame.sceneDocument = c.scene;
        frame.characterDocument = c.character;
        view->updateToolCycle();
        EXPECT_EQ(c.tools, input.getCycleTools()) << c.what;
    }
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
    view->refreshViewports();
    view->pauseRendering();
    view->resumeRendering();
    view->requestRedraw();
    EXPECT_EQ((std::vector<std::string>{"toggleWireframe", "requestRedraw", "pause", "resume", "requestRedraw"}),
              renderer.calls);
    renderer.wireframe = true;
    EXPECT_TRUE(view->isWireframe());

    EXPECT_EQ(ToolNumbers::kTranslate, view->getToolType());
    input.setActiveTool(ToolNumbers::kPose);
    tools[ToolNumbers::kPose]->mode = 1;
    EXPECT_EQ(ToolNumbers::kPose, view->getToolType());
    EXPECT_EQ(1, view->getPoseToolMode());

    input.getState().m_contextMenuShown = true;
    view->endContextMenu();
    EXPECT_FALSE(input.getState().m_contextMenuShown);

    const platform::ui::Rect asked{10, 20, 110, 220};
    EXPECT_EQ(asked, view->CalcWindowRect(asked));
    view->setFullScreen(true);
    EXPECT_EQ(frame.windowRect, view->CalcWindowRect(asked));
    view->setFullScreen(false);
    EXPECT_EQ(asked, view->CalcWindowRect(asked));
}

TEST_F(RenderViewTest, CreationBindsTheRendererInputAndButtonFaceAndDestructionUnbinds)
{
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
    ASSERT_GE(other.calls.size(), 2u);
    EXPECT_EQ("getInput", other.calls.at(0));
    std::ostringstream expected;
    expected << "setBackgroundColour " << face << ',' << face << ',' << face << ",1";
    EXPECT_EQ(expected.str(), other.calls.at(1));

    second.OnPaint();
    EXPECT_EQ(&second, frame.renderView);
    EXPECT_EQ("requestRedraw", other.calls.back());
    second.OnClose();
    EXPECT_EQ(nullptr, second.getWindow());
    EXPECT_EQ(nullptr, frame.renderView);
    EXPECT_EQ(nullptr, second.getRenderer());
    EXPECT_GE(std::count(other.calls.begin(), other.calls.end(), std::string("shutdown")), 1);
    EXPECT_EQ(nullptr, otherInput.getState().m_parentWindow);
}

} // namespace
