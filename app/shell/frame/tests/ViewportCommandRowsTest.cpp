/*
 * Runs the viewport commands by their ids and checks what they change and which check marks they
 * show. runRow and checkMark send an id to the fixture's command target, which asks for the view
 * through a function. Effects are read in two ways: as the list of calls the test renderer noted,
 * and as one text that describe makes from the viewports, the cameras and the client's log. The
 * check mark tests set the renderer's fields by hand, while the forwarding test compares with a
 * second input that is given the code directly.
 */
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/frame/MainCommandTargets.h"
#include "app/views/CommandIds.h"
#include "app/views/viewport/tests/RenderViewTestSupport.h"
#include "platform/ui/commands/CommandUpdate.h"
#include "tools/CameraTool.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using viewporttest::NotingClient;
using viewporttest::RenderViewTest;
using viewporttest::ViewRenderer;

// "cam1" to "cam9" and "cam0".
constexpr int kCameraListCount = CommandIds::kLastCameraList - CommandIds::kFirstCameraList + 1;

// The viewport view under the command table's rows, run and checked as the
// main frame's route does.
class ViewportCommandRowsTest : public RenderViewTest {
protected:
    // True says that a row binds the view to the id, not that anything happened: a camera position
    // beyond the list and a view without a renderer both give true.
    bool runRow(int id) { return target.onCommand(id); }
    // None when the row leaves the check mark to the frame.
    std::optional<bool> checkMark(int id)
    {
        // A new update for every question, so a mark set for one id can't show up in the answer
        // for the next.
        platform::ui::CommandUpdate update;
        if (!target.onUpdateCommand(id, update))
            return std::nullopt;
        return update.checked;
    }
    // Every id a row binds the view to.
    static std::vector<int> viewRowIds()
    {
        std::vector<int> ids;
        // Both lists are searched, and first and last both belong to a row's range: a row from 5
        // to 7 adds three ids, and a row with first equal to last adds one. An id bound by two
        // rows is added twice, which the count of 37 further down would show.
        for (const std::vector<MainCommandRow>* list : {&MainCommandMap::rows(), &MainCommandMap::otherRows()})
            for (const MainCommandRow& entry : *list)
                if (entry.viewRun)
                    for (int id = entry.first; id <= entry.last; ++id)
                        ids.push_back(id);
        return ids;
    }

    // The function reads the fixture's view at the time it is called, so the target keeps no
    // pointer of its own that could go stale.
    RenderViewCommandTarget target{[this] { return view.get(); }};
};

// What a caller can see of the viewports, the tools' client and the
// renderer after a view command.
std::string describe(Input& input, ViewportManager& viewports, const NotingClient& client, const ViewRenderer& renderer)
{
    // Two equal texts mean equal state as far as the text goes. Numbers are written with the
    // stream's usual six significant digits, so a smaller difference between two cameras is not
    // seen.
    std::ostringstream text;
    // The grid has no state in this text, only the number of noted "toggleGrid" calls. The callers
    // therefore empty the call list before the command, so that one toggle counts as 1 on both
    // sides.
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
    // The lines are written in the order they were noted, so a notice that comes twice or in
    // another order changes the text too.
    for (const std::string& line : client.log)
        text << ' ' << line;
    return text.str();
}

// The same start for the view's viewports and for a reference's: viewport
// 0 active, showing the top camera, wheeled away from its home.
void prepare(Input& input, ViewportManager& viewports)
{
    // The order matters: the viewport is chosen first, then its camera, and the wheel comes last
    // so that it moves the top camera. With the camera off its home, a command that brings it back
    // makes a difference describe can show.
    viewports.setActiveView(0);
    viewports.setActiveViewportCamera(ViewNames::kTop);
    input.getCameraTool().wheel(120);
}

// A command id and the input's code that its row has to forward.
struct InputCodeCase {
    int id;
    int code;
};

// Runs the row on the fixture's input and the code on a reference input from the same start, then
// compares the two descriptions. The test says which code a row forwards, not what that code does;
// a change inside the input shows on both sides and leaves it passing.
TEST_F(ViewportCommandRowsTest, EachForwardedCommandHasTheInputRunItsCode)
{
    // The names don't always match: the four custom views stand for the viewports by place,
    // kCustomView1 for top left, kCustomView2 for top right, kCustomView3 for bottom left and
    // kCustomView4 for bottom right.
    const InputCodeCase cases[] = {
        {CommandIds::kZoomIn, Input::kZoomIn},
        {CommandIds::kZoomOut, Input::kZoomOut},
        {CommandIds::kToggleCoordinateSystem, Input::kToggleCoordinateSystem},
        {CommandIds::kFocusViewport, Input::kFocusViewport},
        {CommandIds::kToggleGrid, Input::kToggleGrid},
        {CommandIds::kResetViewport, Input::kResetViewport},
        {CommandIds::kPerspectiveView, Input::kPerspectiveView},
        {CommandIds::kFrontBackView, Input::kFrontBackView},
        {CommandIds::kLeftRightView, Input::kLeftRightView},
        {CommandIds::kTopBottomView, Input::kTopBottomView},
        {CommandIds::kCustomView1, Input::kTopLeftViewport},
        {CommandIds::kCustomView2, Input::kTopRightViewport},
        {CommandIds::kCustomView3, Input::kBottomLeftViewport},
        {CommandIds::kCustomView4, Input::kBottomRightViewport},
        {CommandIds::kToggleMultipleViewports, Input::kToggleMultiView},
    };
    for (const InputCodeCase& c : cases) {
        SCOPED_TRACE(c.id);
        NotingClient client;
        input.setToolClient(&client);
        // The fixture's viewports are shared by all rounds, so the command of the round before has
        // to be undone here. The reference is built anew each time.
        viewports.resetDefaults();
        prepare(input, viewports);
        renderer.calls.clear();
        // Used in the failure message alone, where it shows whether the command changed anything
        // at all.
        const std::string before = describe(input, viewports, client, renderer);

        // A reference input of its own, given the code directly.
        // The client outlives the input, which lets go of it when it goes.
        NotingClient referenceClient;
        // Locals are destroyed in reverse order, so the reference input goes before the viewports
        // and the renderer it was built with. Moving it above them would turn that round.
        ViewRenderer referenceRenderer;
        ViewportManager referenceViewports;
        Input reference(referenceRenderer, referenceViewports);
        referenceViewports.resetDefaults();
        reference.setToolClient(&referenceClient);
        prepare(reference, referenceViewports);
        referenceRenderer.calls.clear();
        reference.executeViewCommand(c.code);

        EXPECT_TRUE(runRow(c.id));
        EXPECT_EQ(describe(reference, referenceViewports, referenceClient, referenceRenderer),
                  describe(input, viewports, client, renderer))
            << "before: " << before;
        // The client ends with this round while the input lives on, so the input has to let go of
        // it first.
        input.setToolClient(nullptr);
    }
}

// The layout the renderer reports before the command, and the exact calls expected after it.
struct RendererCallCase {
    int id;
    int layoutBefore;
    std::vector<std::string> calls;
};

TEST_F(ViewportCommandRowsTest, LayoutOrthoLockAndLinkedCameraCommandsCallTheRendererThenAskForAFrame)
{
    const std::string four = "setFourViewLayout " + std::to_string(ViewportManager::kFourViews);
    const std::string single = "setFourViewLayout " + std::to_string(ViewportManager::kSingleView);
    // Multi-view and current-only ask for a fixed layout, even when it is already there, as the
    // second case shows. The toolbar button looks at the layout first: from the single view it
    // asks for four, and from four views for the single one.
    const RendererCallCase cases[] = {
        {CommandIds::kMultiView, ViewportManager::kSingleView, {four, "requestRedraw"}},
        {CommandIds::kMultiView, ViewportManager::kFourViews, {four, "requestRedraw"}},
        {CommandIds::kCurrentViewOnly, ViewportManager::kFourViews, {single, "requestRedraw"}},
        {CommandIds::kToggleMultipleViewportsButton, ViewportManager::kSingleView, {four, "requestRedraw"}},
        {CommandIds::kToggleMultipleViewportsButton, ViewportManager::kFourViews, {single, "requestRedraw"}},
        {CommandIds::kOrthoLock, ViewportManager::kSingleView, {"toggleOrthoLock", "requestRedraw"}},
        {CommandIds::kLinkedCameras, ViewportManager::kSingleView, {"toggleCameraSync", "requestRedraw"}},
    };
    for (const RendererCallCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " from layout " + std::to_string(c.layoutBefore));
        // Set by hand for every case, so the result doesn't depend on what the case before left
        // behind.
        renderer.fourView = c.layoutBefore;
        renderer.calls.clear();
        EXPECT_TRUE(runRow(c.id));
        // The whole list is compared, so the redraw has to come after the change, and one call
        // more or less fails the case.
        EXPECT_EQ(c.calls, renderer.calls);
    }
    EXPECT_TRUE(toolLog.empty());
}

// After OnDestroy the view object still exists but has no renderer. Its rows still have to report
// the id as handled, while neither the renderer, the viewports nor the client may notice anything.
TEST_F(ViewportCommandRowsTest, WithoutABoundRendererEveryCommandAndOperationIsInert)
{
    view->OnDestroy();
    EXPECT_EQ(nullptr, view->getRenderer());
    EXPECT_EQ(1, countCalls("shutdown"));
    EXPECT_EQ(nullptr, input.getState().m_parentWindow) << "the input no longer reaches the view";
    NotingClient client;
    input.setToolClient(&client);
    // Taken after OnDestroy, so what the destruction itself changed isn't blamed on the commands
    // below.
    const std::string before = describe(input, viewports, client, renderer);
    // Drops the noted "shutdown", so that the empty list at the end proves that nothing below
    // reached the renderer.
    renderer.calls.clear();

    for (const int id : viewRowIds())
        EXPECT_TRUE(runRow(id)) << id;
    // The view's own operations and window handlers are called as well, since callers can reach
    // them without going through a row.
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
    // Unlike the rows, the wheel reports that it was not handled.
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
    // The grid's row leaves the mark to the frame even with a renderer, so it gives none here. The
    // camera and link rows do answer, and without a renderer their answer is unchecked.
    EXPECT_EQ(std::nullopt, checkMark(CommandIds::kToggleGrid));
    EXPECT_EQ(std::optional<bool>(false), checkMark(CommandIds::kFrontCamera));
    EXPECT_EQ(std::optional<bool>(false), checkMark(CommandIds::kLinkedCameras));
    EXPECT_FALSE(runRow(1)) << "no row binds the view to it";
    input.setToolClient(nullptr);
}

// The view's thirty-seven commands are rows of the one table, and those
// with a menu label or a key name carry them there.
TEST_F(ViewportCommandRowsTest, TheViewportRowsCarryTheirLabelsAndKeyNames)
{
    struct Case {
        int id;
        const char* label;
        const char* keyName;
    };
    // A sample that covers the combinations: both texts, a key name alone, a label alone, and
    // neither. Where a row has both they may differ, as with "Grid" in the menu and "Toggle Grid"
    // in the key list.
    const Case cases[] = {
        {CommandIds::kZoomIn, nullptr, "Zoom In"},
        {CommandIds::kFocusViewport, "Focus Viewport", "Focus Viewport"},
        {CommandIds::kToggleGrid, "Grid", "Toggle Grid"},
        {CommandIds::kResetViewport, "Reset Viewport", "Reset Viewport"},
        {CommandIds::kLeftRightView, nullptr, "Left/Right View"},
        {CommandIds::kCustomView4, nullptr, "Custom View 4"},
        {CommandIds::kToggleMultipleViewports, nullptr, "Toggle Multiple Viewports"},
        {CommandIds::kOrthoLock, "Ortho Lock", nullptr},
        {CommandIds::kLinkedCameras, nullptr, nullptr},
        {CommandIds::kSideCamera, nullptr, nullptr},
    };
    constexpr std::size_t kViewCommandCount = 37;
    // Counts ids and not rows, so a row over a range counts once for every id in it. A new view
    // command has to raise the number.
    EXPECT_EQ(kViewCommandCount, viewRowIds().size());
    for (const Case& c : cases) {
        // The assertion ends the whole test when a row isn't found, because the lines after it
        // read through the pointer.
        const MainCommandRow* entry = MainCommandMap::findViewRow(c.id);
        ASSERT_NE(nullptr, entry) << c.id;
        // Copied into strings so that the text is compared and not the address. A null pointer
        // becomes an empty string, so a row with no label and one with an empty label count as the
        // same.
        EXPECT_EQ(c.label ? std::string(c.label) : std::string(), entry->label ? std::string(entry->label) : std::string())
            << c.id;
        EXPECT_EQ(c.keyName ? std::string(c.keyName) : std::string(),
                  entry->key.name ? std::string(entry->key.name) : std::string())
            << c.id;
    }
}

// After every switch the marks of all seven cameras are asked, which makes 49 questions. A mark
// left on the camera shown before would fail just like one that doesn't appear.
TEST_F(ViewportCommandRowsTest, NamedCameraCommandsShowTheirCameraAndCheckIt)
{
    struct Case {
        int id;
        const char* camera;
    };
    const Case cases[] = {
        {CommandIds::kPerspCamera, "Perspective View"}, {CommandIds::kTopCamera, "Top View"},
        {CommandIds::kSideCamera, "Left View"},         {CommandIds::kFrontCamera, "Front View"},
        {CommandIds::kBottomCamera, "Bottom View"},     {CommandIds::kRightCamera, "Right View"},
        {CommandIds::kBackCamera, "Back View"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(runRow(c.id));
        EXPECT_EQ(c.camera, viewports.getActiveCameraName());
        EXPECT_EQ(c.camera, view->getActiveCameraName());
        for (const Case& other : cases)
            EXPECT_EQ(std::optional<bool>(other.id == c.id), checkMark(other.id))
                << c.camera << " shown, " << other.camera << " asked";
    }
}

TEST_F(ViewportCommandRowsTest, ListCameraCommandsTakeTheCameraAtTheirPositionAndNothingBeyondTheList)
{
    // The list holds the cameras registered beside the built-in views.
    bool yUp = true;
    bool orthoLock = true;
    // Registers "shot n" for n from the first number up to, but not including, the second, and
    // hands each camera over to the input. A later call can go on where the last one stopped
    // without using a name twice.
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
    // A command's distance from the first id is its position in the list. With three cameras the
    // last one is at first + 2, and first + 3 is the nearest id that has no camera.
    const int last = CommandIds::kFirstCameraList + kFewCameras - 1;
    const int beyond = CommandIds::kFirstCameraList + kFewCameras;

    // Starts on another camera than the last, so that the mark and the name can both be seen to
    // change.
    viewports.setActiveViewportCamera(names.front());
    EXPECT_EQ(std::optional<bool>(false), checkMark(last));
    EXPECT_TRUE(runRow(last));
    EXPECT_EQ(names.back(), viewports.getActiveCameraName());
    EXPECT_EQ(std::optional<bool>(true), checkMark(last));
    EXPECT_EQ(std::optional<bool>(false), checkMark(CommandIds::kFirstCameraList));

    EXPECT_TRUE(runRow(beyond));
    EXPECT_EQ(names.back(), viewports.getActiveCameraName()) << "beyond the list nothing changes";
    EXPECT_EQ(std::optional<bool>(false), checkMark(beyond));
    // "cam0" is the last id of the range and not the first, at first + 9 for ten ids. With three
    // cameras it lies beyond the list as well.
    const int camZero = CommandIds::kFirstCameraList + kCameraListCount - 1;
    EXPECT_TRUE(runRow(camZero));
    EXPECT_EQ(names.back(), viewports.getActiveCameraName());
    EXPECT_EQ(std::optional<bool>(false), checkMark(camZero));

    // With ten cameras "cam0" takes the tenth.
    addCameras(kFewCameras, kCameraListCount);
    // The vector still holds the three names from before. Ten names after the call show that the
    // list is replaced; adding to it would give thirteen.
    view->getCameraNames(names);
    ASSERT_EQ(static_cast<std::size_t>(kCameraListCount), names.size());
    // The camera shown is still the third one, so "cam0" now has a camera but no mark until it is
    // run.
    EXPECT_EQ(std::optional<bool>(false), checkMark(camZero));
    EXPECT_TRUE(runRow(camZero));
    EXPECT_EQ(names.back(), viewports.getActiveCameraName());
    EXPECT_EQ(std::optional<bool>(true), checkMark(camZero));
}

TEST_F(ViewportCommandRowsTest, PairedViewCommandsAlternateAndStartFromTheFirstOfThePair)
{
    struct Case {
        int id;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {CommandIds::kFrontBackView, ViewNames::kFront, ViewNames::kBack},
        {CommandIds::kLeftRightView, ViewNames::kLeft, ViewNames::kRight},
        {CommandIds::kTopBottomView, ViewNames::kTop, ViewNames::kBottom},
    };
    for (const Case& c : cases) {
        // The perspective camera belongs to none of the pairs, so the first run has to give the
        // pair's first view. Without this line a round would start from the camera the round
        // before ended on.
        viewports.setActiveViewportCamera(ViewNames::kPerspective);
        // Four runs show that the pair goes round: front, back, front, back for the first case.
        const char* expected[] = {c.first, c.second, c.first, c.second};
        for (const char* camera : expected) {
            runRow(c.id);
            EXPECT_EQ(camera, viewports.getActiveCameraName()) << c.first;
        }
    }
}

// The renderer state a question is asked in and the mark expected for the id. No value means that
// the row leaves the mark alone.
struct CheckCase {
    const char* what;
    int fourView;
    bool orthoLocked;
    bool linked;
    int id;
    std::optional<bool> checked;
};

TEST_F(ViewportCommandRowsTest, UpdateHandlersSetOnlyTheCheckMark)
{
    // Multi-view is checked at layout 1 and current-only at 0 and below, so the two are not simple
    // opposites: at 2 neither of them is checked.
    const CheckCase cases[] = {
        {"four views: multi-view", 1, false, false, CommandIds::kMultiView, true},
        {"four views: current only", 1, false, false, CommandIds::kCurrentViewOnly, false},
        {"one view: multi-view", 0, false, false, CommandIds::kMultiView, false},
        {"one view: current only", 0, false, false, CommandIds::kCurrentViewOnly, true},
        {"below 0 counts as one view", -1, false, false, CommandIds::kCurrentViewOnly, true},
        {"a layout above 1 is neither", 2, false, false, CommandIds::kMultiView, false},
        {"a layout above 1 is neither", 2, false, false, CommandIds::kCurrentViewOnly, false},
        {"ortho locked", 0, true, false, CommandIds::kOrthoLock, true},
        {"ortho free", 0, false, false, CommandIds::kOrthoLock, false},
        {"cameras linked", 0, false, true, CommandIds::kLinkedCameras, true},
        {"cameras free", 0, false, false, CommandIds::kLinkedCameras, false},
        {"the toolbar toggle never shows one", 1, false, false, CommandIds::kToggleMultipleViewportsButton,
         std::nullopt},
        {"nor do forwarded commands", 1, false, false, CommandIds::kToggleMultipleViewports, std::nullopt},
        {"nor do forwarded commands", 1, false, false, CommandIds::kToggleGrid, std::nullopt},
    };
    for (const CheckCase& c : cases) {
        // The fields are set without running a command, so a mark that was remembered from an
        // earlier command instead of read from the renderer would be wrong here.
        renderer.fourView = c.fourView;
        renderer.orthoLocked = c.orthoLocked;
        renderer.camerasLinked = c.linked;
        renderer.calls.clear();
        EXPECT_EQ(c.checked, checkMark(c.id)) << c.what;
        // Asking for a mark must not change anything, so no call may have been noted.
        EXPECT_TRUE(renderer.calls.empty()) << c.what;
    }

    // The ortho lock asks the renderer singleton, bound or not.
    view->OnDestroy();
    renderer.orthoLocked = true;
    EXPECT_EQ(std::optional<bool>(true), checkMark(CommandIds::kOrthoLock));
    // This layout gave a checked multi-view in the first case above. With the view unbound the
    // same value no longer counts, while the ortho lock just before still answered true.
    renderer.fourView = 1;
    EXPECT_EQ(std::optional<bool>(false), checkMark(CommandIds::kMultiView));
}

} // namespace
