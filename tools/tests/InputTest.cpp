/*
 * Drives the viewport input with tool choices, mouse moves, wheel turns and a reset, and checks
 * where each ends up. The fixture puts log-writing tools in the input's tool list and a recording
 * renderer beneath it, so most tests compare the exact order of tool calls or look for renderer
 * calls. Whether the renderer claims to be drawing a frame decides if a move reaches a tool at
 * once or waits for processPendingMouseMove. Two tests bring in a second thread to check which
 * locks are held while tools are switched or moved. Setup steps write to the log too, so tests
 * clear it before the part they measure.
 */
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tools/cameras/Camera.h"
#include "tools/CameraTool.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/SelectionTool.h"
#include "tools/Tool.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tests/support/Patience.h"
#include "tests/support/RepeatingThread.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A renderer whose drawing flag the test sets.
class DrawingRenderer : public nodetest::RecordingRenderer {
public:
    // The input takes this answer as the sign that a frame is under way, so a test can hold moves
    // back without drawing anything.
    bool isDrawingFrame() override { return drawing; }
    bool drawing = false;
};

// A tool that notes what reaches it and takes mouse moves or not.
class NotingTool : public Tool {
public:
    NotingTool(int type, Input& input, std::vector<std::string>& log)
        : Tool(&input.getViewports(), &input.getState())
        , m_type(type)
        , m_log(log)
    {
    }

    int mouseMove(MousePoint previous, MousePoint current, int flags) override
    {
        // Both positions and the flags go into one entry, so a test sees where the input believes
        // the move began. A move from 0,0 to 9,7 with Shift held reads "tool2 move 0,0 -> 9,7
        // flags 4".
        m_log.push_back(name() + " move " + std::to_string(previous.x) + "," + std::to_string(previous.y) + " -> "
                        + std::to_string(current.x) + "," + std::to_string(current.y) + " flags "
                        + std::to_string(flags));
        // The hook runs before the move returns, so whatever it observes is the state of the input
        // in the middle of its call to the tool.
        if (duringMove)
            duringMove();
        // A result of 0 declines the move, which the input then offers to the selection tool.
        return takesMoves ? 1 : 0;
    }
    void onActivate() override { m_log.push_back(name() + " activate" + underLock()); }
    void onDeactivate() override { m_log.push_back(name() + " deactivate" + underLock()); }
    void suspend() override { m_log.push_back(name() + " suspend" + underLock()); }
    bool isHandleEngaged() override { return false; }
    int getType() override { return m_type; }
    void draw(int, ViewportRecord*) override {}

    bool takesMoves = true;
    // Run inside each move the tool takes.
    std::function<void()> duringMove;
    // Noted when held while the tool is switched.
    CriticalSection* watchedLock = nullptr;

private:
    std::string name() const { return "tool" + std::to_string(m_type); }
    // Gives an empty suffix when no lock is watched, so tests that don't set watchedLock can
    // expect the plain entry. The check is for the calling thread: a lock held by another thread
    // adds nothing.
    std::string underLock() const
    {
        return watchedLock && watchedLock->isHeldByCurrentThread() ? " under the renderer lock" : "";
    }

    int m_type;
    std::vector<std::string>& m_log;
};

// Starts each test with the selection tool current and a NotingTool in every place from kTranslate
// up. The lower places keep the input's own tools, and their entries in the tools array stay null,
// so a loop over that array must skip them.
class InputTest : public ::testing::Test {
protected:
    InputTest()
    {
        viewports.resetDefaults();
        for (int n = ToolNumbers::kTranslate; n < ToolNumbers::kCount; ++n) {
            auto tool = std::make_unique<NotingTool>(n, input, log);
            // The raw pointer is taken before ownership moves to the tool list. It stays usable
            // until that place is given another tool.
            tools[n] = tool.get();
            input.getTools().replaceTool(n, std::move(tool));
        }
    }

    // Looks through all calls recorded so far, whatever their order or number. Tests that care
    // about order compare renderer.calls itself.
    bool rendererCalled(const std::string& call) const
    {
        return std::count(renderer.calls.begin(), renderer.calls.end(), call) != 0;
    }

    DrawingRenderer renderer;
    ViewportManager viewports;
    // Holds on to the renderer and viewports it is given, so both are declared before it and
    // outlive it.
    Input input{renderer, viewports};
    std::vector<std::string> log;
    NotingTool* tools[ToolNumbers::kCount] = {};
};

// ------------------------------------------------------------------ tool choice

struct ToolChoiceCase {
    int selectedEventKind;
    int asked;
    // Differs from the tool asked for when rotate is asked for on a force event: asked 3, current
    // 7.
    int current;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the struct.
void PrintTo(const ToolChoiceCase& c, std::ostream* out)
{
    *out << "event kind " << c.selectedEventKind << ", tool " << c.asked;
}

class InputToolChoiceTest : public InputTest, public ::testing::WithParamInterface<ToolChoiceCase> {};

TEST_P(InputToolChoiceTest, SetActiveToolMakesTheToolCurrentAndAsksForARedraw)
{
    const ToolChoiceCase& c = GetParam();
    // The event kind has to be in place before the tool is asked for, because the choice between
    // rotate and force application depends on it.
    input.getState().m_selectedEventKind = c.selectedEventKind;
    input.setActiveTool(c.asked);
    EXPECT_EQ(c.current, input.getTools().getCurrentIndex());
    // The requested tool is the one finally chosen, not the one asked for, so both getters must
    // agree even where rotate gave way.
    EXPECT_EQ(c.current, input.getRequestedTool());
    EXPECT_EQ(input.getTools().getTool(c.current), input.getTools().getCurrent());
    EXPECT_TRUE(rendererCalled("requestRedraw"));
}

// Event kind 3 is a force event: the rotate tool (3) gives way to the
// force-application tool (7); kind 10 is no single event.
INSTANTIATE_TEST_SUITE_P(EventKinds, InputToolChoiceTest,
                         ::testing::Values(ToolChoiceCase{ToolInputState::kForceEventKind, ToolNumbers::kRotate,
                                                          ToolNumbers::kForceApplication},
                                           ToolChoiceCase{ToolInputState::kNoEventKind, ToolNumbers::kRotate,
                                                          ToolNumbers::kRotate},
                                           ToolChoiceCase{ToolInputState::kDesiredPoseEventKind, ToolNumbers::kRotate,
                                                          ToolNumbers::kRotate},
                                           ToolChoiceCase{ToolInputState::kForceEventKind, ToolNumbers::kTranslate,
                                                          ToolNumbers::kTranslate},
                                           ToolChoiceCase{ToolInputState::kForceEventKind, ToolNumbers::kCamera,
                                                          ToolNumbers::kCamera}));

TEST_F(InputTest, ToolListDeactivatesOrSuspendsTheToolItReplaces)
{
    // Activating a tool may take the engine lock, which comes before the
    // renderer's: neither activation nor its end runs under the latter.
    for (NotingTool* tool : tools)
        if (tool)
            tool->watchedLock = &renderer.getCriticalSection();
    // The second argument decides how the outgoing tool is left: false deactivates it, true
    // suspends it. So tool 2 is deactivated on the way to 3, and tool 3 is suspended on the way to
    // 4. The first switch leaves the selection tool, which writes no log.
    ToolList& list = input.getTools();
    list.setCurrent(ToolNumbers::kTranslate, false);
    list.setCurrent(ToolNumbers::kRotate, false);
    list.setCurrent(ToolNumbers::kResize, true);
    list.setCurrent(ToolNumbers::kResize, false); // already current
    list.setCurrent(ToolNumbers::kNone, false);   // 10 and up are no tools
    list.setCurrent(42, false);
    // The whole log is compared, so a switch made under the renderer lock would show as a longer
    // entry, and a reaction to the repeated or refused numbers as an extra one.
    EXPECT_EQ((std::vector<std::string>{"tool2 activate", "tool2 deactivate", "tool3 activate", "tool3 suspend",
                                        "tool4 activate"}),
              log);
    EXPECT_EQ(ToolNumbers::kResize, list.getCurrentIndex());
}

TEST_F(InputTest, TheCurrentToolChangesUnderTheRendererLockWhileAnotherThreadDraws)
{
    // Each frame draws the current tool on the renderer's thread, under the
    // renderer lock; this thread switches tools as the tool keys do.
    // Unordered, the thread sanitizer reports the two.
    std::atomic<Tool*> lastSeen{nullptr};
    // Stands in for the renderer's thread. The pointer it stores is atomic because this test reads
    // it without the lock at the end, which leaves the tool list as the data whose ordering is
    // being tested.
    const RepeatingThread drawing([&] {
        const RendererLock locked(renderer);
        lastSeen = input.getTools().getCurrent();
    });
    for (int tool : {ToolNumbers::kTranslate, ToolNumbers::kRotate, ToolNumbers::kResize, ToolNumbers::kSelection}) {
        // Waiting for a round before each switch makes sure the reads really alternate with the
        // writes; otherwise all four switches could be over before the thread first ran.
        EXPECT_TRUE(drawing.waitForANewRound()) << "the drawing thread reads the current tool";
        input.setActiveTool(tool);
    }
    // One more round has to pass after the last switch, or lastSeen could still hold the resize
    // tool.
    EXPECT_TRUE(drawing.waitForANewRound());
    EXPECT_EQ(input.getTools().getTool(ToolNumbers::kSelection), lastSeen.load());
}

TEST(ToolListTest, RefusesToolsWithoutAPlaceOrForATakenPlace)
{
    // Builds its own input instead of using the fixture, so the list holds the tools the input
    // itself put there and the comparisons with getCameraTool and getSelectionTool mean something.
    ViewportManager viewports;
    nodetest::RecordingRenderer renderer;
    Input input(renderer, viewports);
    ToolList& list = input.getTools();
    EXPECT_EQ(&input.getCameraTool(), list.getTool(ToolNumbers::kCamera));
    EXPECT_EQ(&input.getSelectionTool(), list.getTool(ToolNumbers::kSelection));
    for (int n = 0; n < ToolNumbers::kCount; ++n)
        EXPECT_NE(nullptr, list.getTool(n)) << "every place has its tool: " << n;
    EXPECT_EQ(ToolNumbers::kSelection, list.getCurrentIndex());

    auto camera = std::make_unique<CameraTool>(&viewports, nullptr, &input.getState());
    EXPECT_THROW(list.addTool(ToolNumbers::kCamera, std::move(camera)), std::invalid_argument);
    // Places run from 0 to kCount - 1, so kCount is the first number past the end.
    EXPECT_THROW(list.addTool(ToolNumbers::kCount, std::make_unique<CameraTool>(&viewports, nullptr, &input.getState())),
                 std::invalid_argument);
    EXPECT_THROW(list.addTool(ToolNumbers::kJoint, nullptr), std::invalid_argument);

    // A number without a tool changes nothing.
    list.setCurrent(ToolNumbers::kCount, false);
    EXPECT_EQ(ToolNumbers::kSelection, list.getCurrentIndex());

    // A replacement hands back the tool it replaces, but never the current
    // one.
    Tool* translate = list.getTool(ToolNumbers::kTranslate);
    auto replacement = std::make_unique<CameraTool>(&viewports, nullptr, &input.getState());
    Tool* placed = replacement.get();
    // The returned owner is a temporary, so the old tool is destroyed when this statement ends.
    // After that, translate must not be followed.
    EXPECT_EQ(translate, list.replaceTool(ToolNumbers::kTranslate, std::move(replacement)).get());
    EXPECT_EQ(placed, list.getTool(ToolNumbers::kTranslate));
    // The selection tool is still current here, and that is what makes the list refuse. Translate
    // could be replaced above because it was not current.
    EXPECT_THROW(list.replaceTool(ToolNumbers::kSelection,
                                  std::make_unique<CameraTool>(&viewports, nullptr, &input.getState())),
                 std::invalid_argument);
    EXPECT_EQ(&input.getSelectionTool(), list.getTool(ToolNumbers::kSelection));
}

// ---------------------------------------------------------------- mouse moves

TEST_F(InputTest, MovesWaitingForAFrameAreHandledOnceFromTheLastHandledPositionToTheNewest)
{
    input.setActiveTool(ToolNumbers::kTranslate);
    // Drops the activation entry that setActiveTool has just caused, so the log holds nothing but
    // moves.
    log.clear();
    renderer.drawing = true;
    // Both moves arrive during a frame and merge into one. The position 5,5 is never reported: the
    // tool gets a single move from 0,0 to 9,7, with the flags of the newest move.
    input.onMouseMove(0, 5, 5);
    input.onMouseMove(platform::ui::MouseKeyFlags::kShift, 9, 7);
    EXPECT_TRUE(log.empty()) << "a move reached a tool while a frame was drawn";
    EXPECT_TRUE(input.isMovePending());

    input.processPendingMouseMove();
    // The second call finds nothing pending and must not repeat the move; the log below would
    // otherwise have two entries.
    input.processPendingMouseMove();
    EXPECT_EQ((std::vector<std::string>{"tool2 move 0,0 -> 9,7 flags 4"}), log);
    EXPECT_EQ((MousePoint{9, 7}), input.getLastMouse());
    EXPECT_FALSE(input.isMovePending());

    // The next one starts where the last one ended.
    input.onMouseMove(platform::ui::MouseKeyFlags::kMiddle, 12, 3);
    input.processPendingMouseMove();
    EXPECT_EQ("tool2 move 9,7 -> 12,3 flags 16", log.back());
}

// A tool's move may take the engine lock (a pose drag settles the figure),
// which comes before the tool-input lock: the move runs with that lock free,
// so another thread reads the input meanwhile, whether the move is handled
// at once or waited for a frame.
TEST_F(InputTest, AToolsMoveRunsWithTheToolInputLockFree)
{
    input.setActiveTool(ToolNumbers::kTranslate);
    std::vector<bool> readMeanwhile;
    tools[ToolNumbers::kTranslate]->duringMove = [&] {
        // The read runs on a thread of its own, since a lock that its holder may enter again would
        // let a read from this thread through and prove nothing.
        std::packaged_task<MousePoint()> read([&] { return input.getLastMouse(); });
        // The future has to be taken before the task is moved into the thread.
        std::future<MousePoint> answer = read.get_future();
        std::thread reader(std::move(read));
        readMeanwhile.push_back(answer.wait_for(Patience::kLimit) == std::future_status::ready);
        reader.join();
    };
    // This move comes outside a frame and is handled at once; the next waits and is handled by
    // processPendingMouseMove. Each runs the hook once, hence the two results expected.
    input.onMouseMove(platform::ui::MouseKeyFlags::kLeft, 3, 4);
    renderer.drawing = true;
    input.onMouseMove(0, 6, 8);
    input.processPendingMouseMove();
    EXPECT_EQ((std::vector<bool>{true, true}), readMeanwhile);
    EXPECT_EQ((MousePoint{6, 8}), input.getLastMouse());
}

TEST_F(InputTest, MoveTheCurrentToolDeclinesGoesToTheSelectionTool)
{
    struct Case {
        bool currentTakes;
        std::vector<std::string> expected;
    };
    // The selection tool takes a move with the left button down by
    // stretching its band from the press to the cursor.
    for (const Case& c : {Case{true, {"tool4 move 0,0 -> 3,4 flags 1"}}, Case{false, {"tool4 move 0,0 -> 3,4 flags 1"}}}) {
        // These locals hide the fixture's members, so each case starts with the mouse at 0,0 and
        // an untouched selection band.
        DrawingRenderer renderer;
        ViewportManager viewports;
        viewports.resetDefaults();
        Input input(renderer, viewports);
        std::vector<std::string> log;
        auto tool = std::make_unique<NotingTool>(ToolNumbers::kResize, input, log);
        tool->takesMoves = c.currentTakes;
        input.getTools().replaceTool(ToolNumbers::kResize, std::move(tool));
        input.setActiveTool(ToolNumbers::kResize);
        log.clear();
        const ViewportRect before = input.getSelectionTool().getRect();
        input.onMouseMove(platform::ui::MouseKeyFlags::kLeft, 3, 4);
        // The log is the same in both cases because the current tool is asked first either way;
        // what differs is whether the selection tool hears of the move afterwards.
        EXPECT_EQ(c.expected, log);
        const ViewportRect after = input.getSelectionTool().getRect();
        // The band must change exactly when the current tool declined: it stays as it was with
        // true and is stretched with false.
        EXPECT_EQ(!c.currentTakes, !(after == before)) << c.currentTakes;
    }
}

TEST_F(InputTest, MoveOutsideAFrameGoesToTheToolAtOnceWithTheContextCurrent)
{
    input.setActiveTool(ToolNumbers::kTranslate);
    log.clear();
    // Choosing the tool has already asked for a redraw, so the record is emptied to compare the
    // calls of the move alone.
    renderer.calls.clear();
    input.onMouseMove(platform::ui::MouseKeyFlags::kLeft, 2, 2);
    EXPECT_EQ((std::vector<std::string>{"tool2 move 0,0 -> 2,2 flags 1"}), log);
    // The context is taken and released once around the move, and a single redraw follows.
    EXPECT_EQ((std::vector<std::string>{"beginGL", "endGL", "redraw false"}), renderer.calls);
    EXPECT_FALSE(input.isMovePending());

    // The same position again reaches no tool and draws nothing.
    input.onMouseMove(platform::ui::MouseKeyFlags::kLeft, 2, 2);
    EXPECT_EQ(1u, log.size());
    EXPECT_EQ(3u, renderer.calls.size());
}

TEST_F(InputTest, DragWithATransformToolIsNotKeptWaitingForTheFrame)
{
    input.setActiveTool(ToolNumbers::kTranslate);
    log.clear();
    renderer.drawing = true;
    // Left and right drags reach the tool even while a frame is drawn. A move with the middle
    // button or just Control is held back.
    struct Case {
        int flags;
        bool waits;
    };
    int x = 10;
    for (const Case& c : {Case{platform::ui::MouseKeyFlags::kLeft, false}, Case{platform::ui::MouseKeyFlags::kRight, false},
                          Case{platform::ui::MouseKeyFlags::kMiddle, true}, Case{platform::ui::MouseKeyFlags::kControl, true}}) {
        log.clear();
        // The position changes with every case, from 11,1 to 14,1, because a move to the position
        // last handled reaches no tool and would look like one that waits.
        input.onMouseMove(c.flags, ++x, 1);
        EXPECT_EQ(c.waits, input.isMovePending()) << c.flags;
        EXPECT_EQ(c.waits, log.empty()) << c.flags;
        // Handles a move that was held back, so the next case starts with none pending.
        input.processPendingMouseMove();
    }

    // With the camera tool current even a drag waits.
    input.setActiveTool(ToolNumbers::kCamera);
    input.onMouseMove(platform::ui::MouseKeyFlags::kLeft, 40, 40);
    EXPECT_TRUE(input.isMovePending());
}

// ---------------------------------------------------------------------- wheel

struct WheelCase {
    const char* what;
    // Handed over as it stands; the input uses the low 16 bits as a signed number. 0x10078 leaves
    // 0x0078, which is 120, and 0xFF88 is 65416 - 65536 = -120.
    int delta;
    float zoomChange; // of an orthogonal view at zoom 3: 3 * 2 * delta * -0.001
};

void PrintTo(const WheelCase& c, std::ostream* out)
{
    *out << c.what << " (" << c.delta << ")";
}

class InputWheelTest : public InputTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(InputWheelTest, WheelZoomsTheActiveCameraOrEveryCameraWhileLinked)
{
    const WheelCase& c = GetParam();
    viewports.setActiveView(1); // "Top View"
    // The camera tool is not made current first: the wheel zooms whichever tool is active.
    input.onMouseWheel(0, c.delta, 100, 100);
    // One notch away takes the zoom from 3 to 3 - 0.72 = 2.28, while the view that is not active
    // stays at 3.
    EXPECT_NEAR(3.0f + c.zoomChange, viewports.getCamera("Top View").getZoomValue(), 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(3.0f, viewports.getCamera("Left View").getZoomValue()) << c.what;
    // Expected for a delta of 0 as well, where the zoom does not change.
    EXPECT_TRUE(rendererCalled("redraw false"));

    viewports.toggleAllViewports(); // every view now at the active one's zoom
    // The change is proportional to the zoom, so the second turn is checked as a factor. One notch
    // away gives 1 - 0.72 / 3 = 0.76, taking 2.28 to about 1.733 in all four views.
    const float linkedZoom = viewports.getCamera("Top View").getZoomValue();
    input.onMouseWheel(0, c.delta, 100, 100);
    for (const char* view : {"Top View", "Left View", "Front View", "Back View"})
        EXPECT_NEAR(linkedZoom * (1.0f + c.zoomChange / 3.0f), viewports.getCamera(view).getZoomValue(), 1e-5f)
            << c.what << ": " << view;
}

INSTANTIATE_TEST_SUITE_P(
    Deltas, InputWheelTest,
    ::testing::Values(WheelCase{"one notch away", 120, -0.72f}, WheelCase{"one notch back", -120, 0.72f},
                      WheelCase{"high bits ignored", 0x10078, -0.72f},
                      WheelCase{"low 16 bits are signed", 0xFF88, 0.72f}, WheelCase{"no turn", 0, 0.0f}));

TEST_F(InputTest, WheelUsesTheCalibratedFactor)
{
    viewports.setActiveView(1);
    // Twice the default factor doubles the relative change: 2 * 120 * -0.002 = -0.48, so the zoom
    // goes from 3 to 1.56.
    input.getCameraTool().setWheelDolly(-0.002f);
    input.onMouseWheel(0, 120, 0, 0);
    EXPECT_NEAR(3.0f - 3.0f * 0.48f, viewports.getCamera("Top View").getZoomValue(), 1e-5f);
}

// --------------------------------------------------------------- the defaults

TEST_F(InputTest, ResetDefaultsRestoresPickingAndCameraSettingsAndTheSelectionTool)
{
    // Each setting is first moved away from its default, so a value that the reset left alone
    // would fail its check below.
    input.setPickingSensitivity(3);
    input.setSelectRectColor(QX::Color(0.0f, 0.0f, 0.0f, 1.0f));
    input.getPickBuffer().resize(2048);
    CameraTool& camera = input.getCameraTool();
    camera.setYawPitch(0.0f);
    camera.setPanCrane(0.0f);
    camera.setMouseDolly(0.0f);
    camera.setWheelDolly(0.0f);
    camera.setShowAxes(false);
    input.setActiveTool(ToolNumbers::kPose);

    input.resetDefaults();
    EXPECT_EQ(10, input.getPickingSensitivity());
    EXPECT_EQ(QX::Color(1.0f, 1.0f, 1.0f, 1.0f), input.getSelectRectColor());
    // The pick buffer was enlarged to 2048 entries, so the reset has to shrink it, not merely make
    // sure it is large enough.
    EXPECT_EQ(512u, input.getPickBuffer().size());
    EXPECT_FLOAT_EQ(0.00592f, camera.getYawPitch());
    EXPECT_FLOAT_EQ(1.0f, camera.getPanCrane());
    EXPECT_FLOAT_EQ(0.02f, camera.getMouseDolly());
    EXPECT_FLOAT_EQ(-0.001f, camera.getWheelDolly());
    EXPECT_TRUE(camera.getShowAxes());
    // The reset also leaves the pose tool chosen above, so the tool list itself is switched back
    // along with the settings.
    EXPECT_EQ(ToolNumbers::kSelection, input.getTools().getCurrentIndex());
}

} // namespace
