/*
 * Feeds mouse events, view commands and selection changes to the tools' input object and checks
 * where they end up. Scripted tools, a noting client and a noting parent window write into one
 * shared log, so a test can compare the order of calls across all of them. The renderer keeps its
 * own list of calls and can pretend that a tool handle lies under the cursor. Since setting up and
 * switching tools also writes to the log, most tests clear it just before the step they check.
 */
#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "events/physics/ForceEventData.h"
#include "events/poses/DesiredPoseEventData.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "tools/CameraTool.h"
#include "tools/Input.h"
#include "tools/InputParentWindow.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/SelectionTool.h"
#include "tools/Tool.h"
#include "tools/ToolClient.h"
#include "tools/ToolEngine.h"
#include "tools/handles/ToolGraphicPickName.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Short names for the event tables. The flags passed with an event tell which buttons and modifier
// keys are down after it, so a right release during a left drag carries kL.
constexpr int kL = platform::ui::MouseKeyFlags::kLeft;
constexpr int kR = platform::ui::MouseKeyFlags::kRight;
constexpr int kM = platform::ui::MouseKeyFlags::kMiddle;
constexpr int kShiftControl = platform::ui::MouseKeyFlags::kShift | platform::ui::MouseKeyFlags::kControl;
// The handle part a picking renderer reports under the cursor.
constexpr std::uint32_t kPickedHandle = 5;

// A renderer whose pick finds one tool handle when asked to.
class HandleRenderer : public nodetest::RecordingRenderer {
public:
    // Stands in for a GL pick and returns the number of hit records. It writes six values into the
    // caller's buffer without resizing it, so the buffer must already hold at least that many.
    int pick(std::vector<std::uint32_t>& buffer, const PickRect&) override
    {
        if (!handleUnderCursor)
            return 0;
        // One hit record: three names, depths, then object, marker, part.
        const std::vector<std::uint32_t> record{3, 0, 0, 0, ToolGraphicPickName::kMarker, kPickedHandle};
        std::copy(record.begin(), record.end(), buffer.begin());
        return 1;
    }
    // Off at first, so presses find no handle until a test asks for one.
    bool handleUnderCursor = false;
};

// An edit the history can take back.
class NoteCommand : public Command {
public:
    // Keeps a reference to the log and writes to it when executed or undone, which makes the
    // history's work visible between the tools' own lines.
    NoteCommand(std::vector<std::string>& log, std::string name)
        : Command(kUndoable)
        , m_log(log)
        , m_name(std::move(name))
    {
    }
    void execute() override { m_log.push_back(m_name + " done"); }
    void undo() override { m_log.push_back(m_name + " undone"); }
    std::string getDescription() const override { return m_name; }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A tool that notes each call and answers as told; its drag records a
// command on release when `records` is set.
class ScriptedTool : public Tool {
public:
    // Takes the viewports and the state from the input it will serve, so that queries such as
    // isLeftDragged see the same state the input updates. The type number also becomes the tool's
    // name in the log: type 2 writes "tool2".
    ScriptedTool(int type, Input& input, Renderer& renderer, std::vector<std::string>& log)
        : Tool(&input.getViewports(), &input.getState())
        , m_type(type)
        , m_renderer(renderer)
        , m_log(log)
    {
    }

    // The answer decides the routing: with 0 the tool declines the event, otherwise it has taken
    // it. Tests change `handles` to switch between the two.
    int mouseMove(MousePoint, MousePoint to, int) override { return note("move", to, handles); }
    int leftDown(MousePoint p, int) override { return note("leftDown", p, handles); }
    int leftUp(MousePoint p, int) override
    {
        // Submits before noting the release, so a recorded drag logs "tool2 drag done" ahead of
        // "tool2 leftUp". A press and release without a move records nothing.
        if (records && isLeftDragged())
            CommandHistory::getInstance()->submit(std::make_unique<NoteCommand>(m_log, name() + " drag"));
        return note("leftUp", p, handles);
    }
    // Double clicks are declined and middle buttons taken whatever `handles` says.
    int doubleClick(MousePoint p, int) override { return note("doubleClick", p, 0); }
    int middleDown(MousePoint p, int) override { return note("middleDown", p, 1); }
    int middleUp(MousePoint p, int) override { return note("middleUp", p, 1); }
    int rightDown(MousePoint p, int) override { return note("rightDown", p, handles); }
    int rightUp(MousePoint p, int) override { return note("rightUp", p, handles); }
    void onPicked(MousePoint, int handle) override
    {
        m_log.push_back(name() + " picked " + std::to_string(handle));
        // Holding a handle part lasts until the tool is deactivated. While it does,
        // isHandleEngaged answers true and the input must not sync the handle.
        engaged = true;
    }
    void onActivate() override { m_log.push_back(name() + " activate"); }
    void onDeactivate() override
    {
        engaged = false;
        m_log.push_back(name() + " deactivate");
    }
    bool isHandleEngaged() override { return engaged; }
    int getType() override { return m_type; }
    void draw(int, ViewportRecord*) override {}
    // The next frame draws the handle the sync moves.
    void syncHandleToClient() override
    {
        // Writes a different line when the renderer lock is not held, so a test that expects
        // "tool2 sync" also checks the locking.
        m_log.push_back(name() + (RendererLock::isHeld(&m_renderer) ? " sync" : " sync without the renderer lock"));
    }
    void onSelectionEvent(SelectionEventSource*) override { m_log.push_back(name() + " selection"); }

    int handles = 1;
    bool records = false;
    bool engaged = false;

private:
    std::string name() const { return "tool" + std::to_string(m_type); }
    // Logs the tool, the call and the position, as in "tool2 move 6,6", and hands the answer back
    // so that an event handler fits on one line.
    int note(const char* what, MousePoint p, int answer)
    {
        m_log.push_back(name() + " " + what + " " + std::to_string(p.x) + "," + std::to_string(p.y));
        return answer;
    }

    int m_type;
    Renderer& m_renderer;
    std::vector<std::string>& m_log;
};

// Logs the requests that tools and input send to their client. The two queries answer without
// logging: an unchanging matrix, and that there is something to manipulate.
class NotingClient : public ToolClient {
public:
    explicit NotingClient(std::vector<std::string>& log) : m_log(log) {}
    void addSelectionListener(SelectionListener*) override { m_log.push_back("client addSelectionListener"); }
    void toggleLocalCoordinates() override { m_log.push_back("client toggleLocalCoordinates"); }
    void restoreCharacterPoses() override { m_log.push_back("client restoreCharacterPoses"); }
    void editSelectedEventPose() override { m_log.push_back("client editSelectedEventPose"); }
    QX::Matrix4 getToolMatrix(int) override { return m_matrix; }
    bool isNothingManipulable() override { return false; }

private:
    std::vector<std::string>& m_log;
    QX::Matrix4 m_matrix;
};

// Shows in the log when, and at what position, the input asks for the context menu.
class NotingParent : public InputParentWindow {
public:
    explicit NotingParent(std::vector<std::string>& log) : m_log(log) {}
    void showContextMenu(MousePoint p) override
    {
        m_log.push_back("menu " + std::to_string(p.x) + "," + std::to_string(p.y));
    }

private:
    std::vector<std::string>& m_log;
};

// One event or view command fed to the input.
enum class Kind { Move, LeftDown, LeftUp, MiddleDown, MiddleUp, RightDown, RightUp, DoubleClick };

struct Event {
    Kind kind;
    int flags;
    int x;
    int y;
};

// A selection of exactly one object that is one timeline event, or of
// nothing.
class OneEventSource : public SelectionEventSource {
public:
    // Lists the event both as a selected node and as a selected triggered event, since the input
    // may look at either. A null pointer leaves both lists empty. The event is not owned and must
    // outlive this source.
    explicit OneEventSource(QXData::TriggeredEventData* event)
    {
        if (event) {
            m_nodes.push_back(event);
            m_events.push_back(event);
        }
    }
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return m_nodes; }
    const std::vector<QXData::TriggeredEventData*>& getSelectedTriggeredEvents() override { return m_events; }

private:
    std::vector<ObjectNode*> m_nodes;
    std::vector<QXData::TriggeredEventData*> m_events;
};

// An input with a scripted tool at every number from kTranslate up. The selection and camera tools
// below it stay the real ones, so they write nothing to the log and are checked through their own
// state.
class InputEventTest : public ::testing::Test {
protected:
    InputEventTest()
    {
        viewports.resetDefaults();
        for (int n = ToolNumbers::kTranslate; n < ToolNumbers::kCount; ++n) {
            auto tool = std::make_unique<ScriptedTool>(n, input, renderer, log);
            // Keeps a plain pointer for the tests before ownership passes to the input's tool set.
            tools[n] = tool.get();
            input.getTools().replaceTool(n, std::move(tool));
        }
        input.setToolClient(&client);
        input.setParentWindow(&parent);
        // An earlier edit that a cancelled drag must leave alone.
        history.submit(std::make_unique<NoteCommand>(log, "earlier"));
        // Drops the "earlier done" line, so a later "earlier undone" could come only from an undo
        // that reached too far.
        log.clear();
    }

    // Passes the events on in order, with flags and positions untouched, as a window would deliver
    // them.
    void feed(const std::vector<Event>& events)
    {
        for (const Event& e : events) {
            switch (e.kind) {
            case Kind::Move: input.onMouseMove(e.flags, e.x, e.y); break;
            case Kind::LeftDown: input.onLeftButtonDown(e.flags, e.x, e.y); break;
            case Kind::LeftUp: input.onLeftButtonUp(e.flags, e.x, e.y); break;
            case Kind::MiddleDown: input.onMiddleButtonDown(e.flags, e.x, e.y); break;
            case Kind::MiddleUp: input.onMiddleButtonUp(e.flags, e.x, e.y); break;
            case Kind::RightDown: input.onRightButtonDown(e.flags, e.x, e.y); break;
            case Kind::RightUp: input.onRightButtonUp(e.flags, e.x, e.y); break;
            case Kind::DoubleClick: input.onLeftButtonDoubleClick(e.flags, e.x, e.y); break;
            }
        }
    }

    // Tells whether the renderer received a call with exactly this text, arguments included, at
    // any point since the list was last cleared.
    bool rendererCalled(const std::string& call) const
    {
        return std::count(renderer.calls.begin(), renderer.calls.end(), call) != 0;
    }

    CommandHistory history;
    HandleRenderer renderer;
    ViewportManager viewports;
    // Built from the renderer and the viewports, so both are declared before it. In the same way
    // the log comes before the client and the parent window that refer to it.
    Input input{renderer, viewports};
    std::vector<std::string> log;
    NotingClient client{log};
    NotingParent parent{log};
    // Indexed by tool number and not owning. The entries below kTranslate stay null, so the camera
    // and selection tools are reached through the input instead.
    ScriptedTool* tools[ToolNumbers::kCount] = {};
};

// ------------------------------------------------------------ event tables

struct SequenceCase {
    // A list of events and the complete log they must produce. The tool has to be a scripted one,
    // because the test looks it up in `tools`. With `records` set, a drag submits a command on
    // release.
    const char* what;
    int tool;
    bool records;
    std::vector<Event> events;
    std::vector<std::string> expected;
};

// Lets googletest print the description of a failing case instead of the raw bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* out)
{
    *out << c.what;
}

class InputSequenceTest : public InputEventTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(InputSequenceTest, EventsReachTheToolsTheMenuAndTheHistoryAsRouted)
{
    const SequenceCase& c = GetParam();
    input.setActiveTool(c.tool);
    tools[c.tool]->records = c.records;
    // Switching to the tool has logged its activation, which is not part of the expected events.
    log.clear();
    feed(c.events);
    // Compares the whole log, so a call too many fails just as a missing or misplaced one does.
    EXPECT_EQ(c.expected, log);
}

// In the recorded drag, the right press at 6,6 ends the drag as a left release would: the command
// is done, leftUp is noted, then the command is undone. Neither the right press nor its release
// reaches the tool, and no menu opens. In the first case a move to 0,0 is ignored because that is
// the starting position, and the second move to 4,4 because nothing changed, although the flags
// did.
INSTANTIATE_TEST_SUITE_P(
    Sequences, InputSequenceTest,
    ::testing::Values(
        SequenceCase{"a move to the last position reaches no tool",
                     ToolNumbers::kTranslate,
                     false,
                     {{Kind::Move, 0, 0, 0}, {Kind::Move, 0, 4, 4}, {Kind::Move, kL, 4, 4}},
                     {"tool2 move 4,4"}},
        SequenceCase{"right click during a recorded drag ends and undoes that drag only",
                     ToolNumbers::kTranslate,
                     true,
                     {{Kind::LeftDown, kL, 5, 5},
                      {Kind::Move, kL, 6, 6},
                      {Kind::RightDown, kL | kR, 6, 6},
                      {Kind::RightUp, kL, 6, 6}},
                     {"tool2 leftDown 5,5", "tool2 move 6,6", "tool2 drag done", "tool2 leftUp 6,6",
                      "tool2 drag undone"}},
        SequenceCase{"right click during a drag that recorded nothing undoes nothing",
                     ToolNumbers::kTranslate,
                     false,
                     {{Kind::LeftDown, kL, 5, 5},
                      {Kind::Move, kL, 6, 6},
                      {Kind::RightDown, kL | kR, 6, 6},
                      {Kind::RightUp, kL, 6, 6}},
                     {"tool2 leftDown 5,5", "tool2 move 6,6", "tool2 leftUp 6,6"}},
        SequenceCase{"Control and Shift right click reaches no tool",
                     ToolNumbers::kTranslate,
                     false,
                     {{Kind::RightDown, kR | kShiftControl, 7, 8}},
                     {}},
        SequenceCase{"a plain right click opens the context menu",
                     ToolNumbers::kTranslate,
                     false,
                     {{Kind::RightDown, kR, 7, 8}, {Kind::RightUp, 0, 7, 8}},
                     {"tool2 rightDown 7,8", "menu 7,8"}},
        SequenceCase{"right and left chord opens no menu",
                     ToolNumbers::kTranslate,
                     false,
                     {{Kind::RightDown, kR, 1, 1},
                      {Kind::LeftDown, kL | kR, 1, 1},
                      {Kind::LeftUp, kR, 1, 1},
                      {Kind::RightUp, 0, 1, 1}},
                     {"tool2 rightDown 1,1", "tool2 leftDown 1,1", "tool2 leftUp 1,1", "tool2 rightUp 1,1"}},
        SequenceCase{"middle and right chord opens no menu",
                     ToolNumbers::kTranslate,
                     false,
                     {{Kind::MiddleDown, kM, 2, 2}, {Kind::RightDown, kM | kR, 2, 2}, {Kind::RightUp, kM, 2, 2}},
                     {"tool2 middleDown 2,2", "tool2 rightDown 2,2", "tool2 rightUp 2,2"}}));

// The anchor is taken only with Control and Shift held together. The second press has Shift alone,
// so the anchor stays at 7,8 and does not move to 9,9.
TEST_F(InputEventTest, ControlShiftRightPressStoresTheAnchor)
{
    input.onRightButtonDown(kR | kShiftControl, 7, 8);
    EXPECT_EQ((MousePoint{7, 8}), input.getAnchor());
    input.onRightButtonDown(kR | platform::ui::MouseKeyFlags::kShift, 9, 9);
    EXPECT_EQ((MousePoint{7, 8}), input.getAnchor());
}

// A press passes on to the selection tool when the translate tool answers 0, but not when it
// answers 1. The camera tool keeps the press to itself in any case.
TEST_F(InputEventTest, LeftPressReachesTheSelectionToolOnlyWhenTheCurrentToolDeclines)
{
    struct Case {
        int tool;
        int handles;
        bool selectionPressed;
    };
    for (const Case& c : {Case{ToolNumbers::kCamera, 0, false}, Case{ToolNumbers::kTranslate, 0, true},
                          Case{ToolNumbers::kTranslate, 1, false}}) {
        // Releases the button of the previous round, so that isLeftDown below speaks of this
        // round's press.
        input.onLeftButtonUp(0, 0, 0);
        input.setActiveTool(c.tool);
        // Set on the translate tool in all rounds; in the camera round it plays no part, because
        // that tool is not current.
        tools[ToolNumbers::kTranslate]->handles = c.handles;
        input.onLeftButtonDown(kL, 3, 3);
        EXPECT_EQ(c.selectionPressed, input.getSelectionTool().isLeftDown()) << c.tool << " " << c.handles;
    }
}

// The tool first gets the press and declines it, then the pick finds the handle and the tool
// learns the part. The 5 is the last name of the hit record that HandleRenderer writes.
TEST_F(InputEventTest, LeftPressOnAHandleTellsTheCurrentToolWhichPart)
{
    tools[ToolNumbers::kTranslate]->handles = 0;
    input.setActiveTool(ToolNumbers::kTranslate);
    renderer.handleUnderCursor = true;
    log.clear();
    input.onLeftButtonDown(kL, 3, 3);
    EXPECT_EQ((std::vector<std::string>{"tool2 leftDown 3,3", "tool2 picked 5"}), log);
}

// With a handle under the cursor, a double click steps from translate (2) to rotate (3), to resize
// (4) and back to translate.
TEST_F(InputEventTest, DoubleClickOnAHandleCyclesTranslateRotateResize)
{
    renderer.handleUnderCursor = true;
    input.setActiveTool(ToolNumbers::kTranslate);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        input.onLeftButtonDoubleClick(kL, 3, 3);
        seen.push_back(input.getTools().getCurrentIndex());
    }
    // Four double clicks starting at 2 give 3, 4, 2 and 3, so the wrap from resize to translate is
    // covered.
    EXPECT_EQ((std::vector<int>{3, 4, 2, 3}), seen);

    // Outside the cycle, or with nothing under the cursor, nothing changes.
    input.setActiveTool(ToolNumbers::kJoint);
    input.onLeftButtonDoubleClick(kL, 3, 3);
    EXPECT_EQ(ToolNumbers::kJoint, input.getTools().getCurrentIndex());
    renderer.handleUnderCursor = false;
    input.setActiveTool(ToolNumbers::kTranslate);
    input.onLeftButtonDoubleClick(kL, 3, 3);
    EXPECT_EQ(ToolNumbers::kTranslate, input.getTools().getCurrentIndex());
}

// An exception from a tool must travel through the input to its caller, and the renderer must
// still be released on the way out.
TEST_F(InputEventTest, ToolExceptionsReachTheCallerWithTheLockLeft)
{
    class ThrowingTool : public ScriptedTool {
    public:
        using ScriptedTool::ScriptedTool;
        int leftDown(MousePoint, int) override { throw std::runtime_error("tool failed"); }
    };
    // A separate input, so the throwing tool does not replace the fixture's own. It shares the
    // renderer, whose call list is therefore cleared before the press.
    Input other(renderer, viewports);
    other.getTools().replaceTool(ToolNumbers::kTranslate, std::make_unique<ThrowingTool>(2, other, renderer, log));
    other.setActiveTool(ToolNumbers::kTranslate);
    renderer.calls.clear();
    EXPECT_THROW(other.onLeftButtonDown(kL, 1, 1), std::runtime_error);
    // One beginGL matched by one endGL, although the tool threw between them, and no further call
    // such as a redraw after the failure.
    EXPECT_EQ((std::vector<std::string>{"beginGL", "endGL"}), renderer.calls);
}

// ------------------------------------------------------------ camera routing

TEST_F(InputEventTest, CameraCommandsSuspendAndRestoreTheRequestedTool)
{
    input.setActiveTool(ToolNumbers::kTranslate);
    log.clear();
    renderer.calls.clear();
    input.executeViewCommand(Input::kSuspendForCamera);
    // The view command does not set this mark, so the test sets it after suspending and clears it
    // after restoring.
    input.getCameraTool().setTemporary(true);
    EXPECT_EQ(ToolNumbers::kCamera, input.getTools().getCurrentIndex());
    // Just the deactivation shows, since the camera tool that takes over is the real one and does
    // not log.
    EXPECT_EQ((std::vector<std::string>{"tool2 deactivate"}), log);
    EXPECT_TRUE(input.getCameraTool().isTemporary());

    // A second command 0 does nothing at all, not even a redraw.
    renderer.calls.clear();
    // The camera tool is already current, so the command has to stop before it touches the
    // renderer.
    input.executeViewCommand(Input::kSuspendForCamera);
    EXPECT_TRUE(renderer.calls.empty());

    // The camera tool takes the press that started the navigation.
    input.onLeftButtonDown(kL, 4, 4);
    // The press ended at the camera tool and was not offered to the selection tool, which would
    // otherwise have begun a selection.
    EXPECT_FALSE(input.getSelectionTool().isLeftDown());
    input.onLeftButtonUp(0, 4, 4);

    input.executeViewCommand(Input::kRestoreRequestedTool);
    input.getCameraTool().setTemporary(false);
    EXPECT_EQ(ToolNumbers::kTranslate, input.getTools().getCurrentIndex());
    EXPECT_FALSE(input.getCameraTool().isTemporary());
    EXPECT_TRUE(rendererCalled("redraw false"));
}

// -------------------------------------------------------------- view commands

struct ViewCommandCase {
    int command;
    const char* what;
    std::function<void(InputEventTest&)> expect;
};

void PrintTo(const ViewCommandCase& c, std::ostream* out)
{
    *out << c.command << " " << c.what;
}

// Opens up the protected members of the fixture to the checks in the table, which are plain
// lambdas, and keeps the earlier state of the switches for them to compare with.
class InputViewCommandTest : public InputEventTest, public ::testing::WithParamInterface<ViewCommandCase> {
public:
    Input& getInput() { return input; }
    ViewportManager& getViewports() { return viewports; }
    std::vector<std::string>& getLog() { return log; }
    HandleRenderer& getRenderer() { return renderer; }

    // The switches as they were before the command.
    bool yUpBefore = false;
    bool lockedBefore = false;
    bool linkedBefore = false;
    int multiBefore = 0;
};

// Runs one command from a known start: translate tool, active viewport 0, empty log and call list.
TEST_P(InputViewCommandTest, CommandTakesEffectAndRedraws)
{
    const ViewCommandCase& c = GetParam();
    input.setActiveTool(ToolNumbers::kTranslate);
    viewports.setActiveView(0);
    log.clear();
    renderer.calls.clear();
    // Commands that toggle have no fixed result, so their checks compare with these values, which
    // must be read before the command runs.
    yUpBefore = viewports.isYUp();
    lockedBefore = viewports.isOrthoRotationLocked();
    linkedBefore = viewports.isLinked();
    multiBefore = viewports.getMultiView();
    input.executeViewCommand(c.command);
    c.expect(*static_cast<InputEventTest*>(this));
    // The redraw has to be the last renderer call, so that the next frame shows the finished
    // change.
    EXPECT_EQ("redraw false", renderer.calls.back()) << c.what;
}

// Every viewport starts with its default camera, the active one (0) with
// "Perspective View".
#define VIEW_EXPECT(body) [](InputEventTest& t) { auto& f = static_cast<InputViewCommandTest&>(t); body; }

// Covers command numbers 0 to 19, written as plain numbers so that a change to the numbering fails
// here. The pane commands 13 to 16 select views 1, 0, 3 and 2: within each row the left pane has
// the higher number.
INSTANTIATE_TEST_SUITE_P(
    Commands, InputViewCommandTest,
    ::testing::Values(
        ViewCommandCase{0, "camera tool", VIEW_EXPECT(EXPECT_EQ(0, f.getInput().getTools().getCurrentIndex()))},
        ViewCommandCase{1, "requested tool back",
                        VIEW_EXPECT(EXPECT_EQ(2, f.getInput().getTools().getCurrentIndex()))},
        ViewCommandCase{2, "coordinate system",
                        VIEW_EXPECT(EXPECT_EQ(std::vector<std::string>{"client toggleLocalCoordinates"},
                                              f.getLog()))},
        ViewCommandCase{3, "zoom in", VIEW_EXPECT(EXPECT_TRUE(f.getLog().empty()))},
        ViewCommandCase{4, "zoom out", VIEW_EXPECT(EXPECT_TRUE(f.getLog().empty()))},
        ViewCommandCase{5, "focus", VIEW_EXPECT(EXPECT_TRUE(f.getLog().empty()))},
        ViewCommandCase{6, "reset", VIEW_EXPECT(EXPECT_EQ("Perspective View", f.getViewports().getActiveCameraName()))},
        ViewCommandCase{7, "grid",
                        VIEW_EXPECT(EXPECT_EQ(1, std::count(f.getRenderer().calls.begin(),
                                                            f.getRenderer().calls.end(), "toggleGrid")))},
        ViewCommandCase{8, "up axis", VIEW_EXPECT(EXPECT_NE(f.yUpBefore, f.getViewports().isYUp()))},
        ViewCommandCase{9, "perspective",
                        VIEW_EXPECT(EXPECT_EQ("Perspective View", f.getViewports().getActiveCameraName()))},
        ViewCommandCase{10, "front",
                        VIEW_EXPECT(EXPECT_NE(std::string::npos,
                                              f.getViewports().getActiveCameraName().find("Front View")))},
        ViewCommandCase{11, "left",
                        VIEW_EXPECT(EXPECT_NE(std::string::npos,
                                              f.getViewports().getActiveCameraName().find("Left View")))},
        ViewCommandCase{12, "top",
                        VIEW_EXPECT(EXPECT_NE(std::string::npos,
                                              f.getViewports().getActiveCameraName().find("Top View")))},
        ViewCommandCase{13, "top left", VIEW_EXPECT(EXPECT_EQ(1, f.getViewports().getActiveView()))},
        ViewCommandCase{14, "top right", VIEW_EXPECT(EXPECT_EQ(0, f.getViewports().getActiveView()))},
        ViewCommandCase{15, "bottom left", VIEW_EXPECT(EXPECT_EQ(3, f.getViewports().getActiveView()))},
        ViewCommandCase{16, "bottom right", VIEW_EXPECT(EXPECT_EQ(2, f.getViewports().getActiveView()))},
        ViewCommandCase{17, "ortho lock", VIEW_EXPECT(EXPECT_NE(f.lockedBefore, f.getViewports().isOrthoRotationLocked()))},
        ViewCommandCase{18, "linked", VIEW_EXPECT(EXPECT_NE(f.linkedBefore, f.getViewports().isLinked()))},
        ViewCommandCase{19, "multi view",
                        VIEW_EXPECT(EXPECT_NE(f.multiBefore, f.getViewports().getMultiView()))}));

#undef VIEW_EXPECT

// Starting from the first camera of a pair, the same command goes to the opposite view and then
// back, for example "Front View", "Back View", "Front View".
TEST_F(InputEventTest, FrontBackAndTopBottomCommandsAlternate)
{
    struct Case {
        int command;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{Input::kFrontBackView, "Front View", "Back View"},
                          Case{Input::kLeftRightView, "Left View", "Right View"},
                          Case{Input::kTopBottomView, "Top View", "Bottom View"}}) {
        viewports.setActiveView(0);
        // Sets the starting camera by name, so the outcome does not depend on what the previous
        // pair left in the viewport.
        viewports.setActiveViewportCamera(c.first);
        input.executeViewCommand(c.command);
        EXPECT_EQ(c.second, viewports.getActiveCameraName()) << c.first;
        input.executeViewCommand(c.command);
        EXPECT_EQ(c.first, viewports.getActiveCameraName()) << c.first;
    }
}

// --------------------------------------------------------- event-kind swaps

TEST_F(InputEventTest, ForceEventShowsTheForceToolInPlaceOfRotate)
{
    QXData::ForceEventData force("force");
    OneEventSource forceSelected(&force);
    OneEventSource nothing(nullptr);
    input.setActiveTool(ToolNumbers::kRotate);
    input.selectionChanged(&forceSelected);
    EXPECT_EQ(ToolNumbers::kForceApplication, input.getTools().getCurrentIndex());
    input.setActiveTool(ToolNumbers::kRotate);
    EXPECT_EQ(ToolNumbers::kForceApplication, input.getTools().getCurrentIndex());
    input.selectionChanged(&nothing);
    EXPECT_EQ(ToolNumbers::kRotate, input.getTools().getCurrentIndex());
}

// A selection change that arrives in the middle of a left release must not switch tools under the
// tool handling that release. It is marked as pending and carried out by a later release.
TEST_F(InputEventTest, SwapDuringALeftReleaseWaitsForItsEnd)
{
    QXData::ForceEventData force("force");
    OneEventSource forceSelected(&force);
    input.setActiveTool(ToolNumbers::kRotate);
    // Set by hand to stand for a selection change that a tool causes from within its own leftUp.
    input.getState().m_inLeftRelease = true;
    input.selectionChanged(&forceSelected);
    EXPECT_EQ(ToolNumbers::kRotate, input.getTools().getCurrentIndex());
    EXPECT_TRUE(input.getState().m_kindChangePending);
    input.getState().m_inLeftRelease = false;
    // With the mark cleared, an ordinary release finds the pending change, swaps rotate for the
    // force tool and clears the pending flag.
    input.onLeftButtonUp(0, 1, 1);
    EXPECT_EQ(ToolNumbers::kForceApplication, input.getTools().getCurrentIndex());
    EXPECT_FALSE(input.getState().m_kindChangePending);
}

// Selecting a pose event switches to the pose tool and has the client show that event's pose. The
// test goes through first selection, reselection, a different event and finally no event.
TEST_F(InputEventTest, DesiredPoseEventIsEditedWithThePoseToolAndLeftRestored)
{
    QXData::DesiredPoseEventData first("first");
    QXData::DesiredPoseEventData second("second");
    OneEventSource firstSelected(&first);
    OneEventSource secondSelected(&second);
    OneEventSource nothing(nullptr);
    input.setActiveTool(ToolNumbers::kTranslate);
    log.clear();

    // The old tool is deactivated before the client changes the pose, and the pose tool is
    // activated after it, so the new tool starts out from the edited pose.
    input.selectionChanged(&firstSelected);
    EXPECT_EQ(ToolNumbers::kPose, input.getTools().getCurrentIndex());
    EXPECT_EQ((std::vector<std::string>{"tool2 deactivate", "client editSelectedEventPose", "tool6 activate",
                                        "tool6 selection"}),
              log);

    log.clear();
    input.selectionChanged(&firstSelected);
    EXPECT_EQ((std::vector<std::string>{"tool6 selection"}), log) << "the same event again is no new edit";

    log.clear();
    // From one pose event to another the tool number stays the same, yet the tool is deactivated
    // and activated again so that it starts afresh on the new pose.
    input.selectionChanged(&secondSelected);
    EXPECT_EQ((std::vector<std::string>{"client editSelectedEventPose", "tool6 deactivate", "tool6 activate",
                                        "tool6 selection"}),
              log);

    // Without an event the client restores the poses the characters had. The pose tool restarts on
    // them and stays current; the input does not go back to translate.
    log.clear();
    input.selectionChanged(&nothing);
    EXPECT_EQ((std::vector<std::string>{"client restoreCharacterPoses", "tool6 deactivate", "tool6 activate",
                                        "tool6 selection"}),
              log);
    EXPECT_EQ(ToolNumbers::kPose, input.getTools().getCurrentIndex());
}

// -------------------------------------------------------------------- XML

TEST_F(InputEventTest, SettingsSaveInTheirOrderAndLoadEndsWithTheSelectionTool)
{
    AdvXMLParser::Element saved(nullptr, "Input");
    input.setPickingSensitivity(4);
    input.saveToElement(saved);
    std::vector<std::string> names;
    for (AdvXMLParser::ElementIterator child(saved); !child.atEnd(); ++child)
        names.push_back(child->getName());
    EXPECT_EQ((std::vector<std::string>{"SelectionTool", "CameraTool", "ForceTool"}), names);

    // Moves the sensitivity, the colour and the tool away from what loading should give, so that
    // values merely left in place cannot pass.
    input.setPickingSensitivity(10);
    input.setSelectRectColor(QX::Color(0.0f, 0.0f, 0.0f, 1.0f));
    input.setActiveTool(ToolNumbers::kResize);
    input.loadFromElement(saved);
    EXPECT_EQ(4, input.getPickingSensitivity());
    EXPECT_EQ(QX::Color(1.0f, 1.0f, 1.0f, 1.0f), input.getSelectRectColor()) << "no SelectRectColor: white";
    // Loading does not keep the resize tool that was active; it ends at the selection tool.
    EXPECT_EQ(ToolNumbers::kSelection, input.getTools().getCurrentIndex());
}

// ------------------------------------------------------------- the client

TEST_F(InputEventTest, ToolClientReachesEveryToolAndHearsFromTheInput)
{
    EXPECT_EQ(&client, input.getSelectionTool().getClient());
    EXPECT_EQ(&client, input.getCameraTool().getClient());
    EXPECT_EQ(&client, tools[ToolNumbers::kReshape]->getClient());
    input.setToolClient(nullptr);
    EXPECT_EQ(nullptr, input.getSelectionTool().getClient());
}

// Connecting puts the engine in place of the fixture's client in all the tools checked here, and
// disconnecting leaves them without one.
TEST_F(InputEventTest, TheToolEngineBecomesTheToolsClientWhileConnected)
{
    {
        ToolEngine engine(nullptr);
        engine.connectInput(input);
        EXPECT_EQ(&engine, input.getSelectionTool().getClient());
        EXPECT_EQ(&engine, tools[ToolNumbers::kPose]->getClient());
        engine.disconnectInput(input);
        EXPECT_EQ(nullptr, input.getSelectionTool().getClient());
        // Connected again on purpose, so that the end of the scope destroys an engine still in use
        // and its destructor has to detach it. Otherwise the tools would keep a pointer to a
        // destroyed object.
        engine.connectInput(input);
    }
    // An engine that goes takes itself away from the tools.
    EXPECT_EQ(nullptr, input.getCameraTool().getClient());
}

// A left release sets the focus mode to 1. Updating the camera focus returns it to 0.
TEST_F(InputEventTest, CameraTrackingResetsTheFocusMode)
{
    input.onLeftButtonUp(0, 1, 1);
    EXPECT_EQ(1, input.getFocusMode());
    input.updateCameraFocus();
    EXPECT_EQ(0, input.getFocusMode());
}

// Two triggers but one sync: the first comes while the handle is free, the second after it is
// engaged. Moving a handle that is being dragged would pull it from under the cursor.
TEST_F(InputEventTest, SelectionTransformChangeResyncsAToolWhoseHandleIsFree)
{
    input.setActiveTool(ToolNumbers::kTranslate);
    log.clear();
    input.onSelectionTransformChanged();
    tools[ToolNumbers::kTranslate]->engaged = true;
    input.refreshCurrentTool();
    EXPECT_EQ((std::vector<std::string>{"tool2 sync"}), log);
}

// A stopping run refreshes the tool on the engine's thread and the timeline
// tells of its events on any: the handle the next frame draws moves under
// the renderer lock.
TEST_F(InputEventTest, AToolFollowsTheSceneUnderTheRendererLock)
{
    // Built from the tool number, in the same form as ScriptedTool writes it.
    const std::string forceSync = "tool" + std::to_string(ToolNumbers::kForceApplication) + " sync";
    struct Case {
        const char* trigger;
        int tool;
        std::function<void()> fire;
        std::string expected;
    };
    // The triggers capture the fixture by reference and run later in the loop, after the matching
    // tool has been made current and its activation cleared from the log.
    const Case cases[] = {
        {"refresh", ToolNumbers::kTranslate, [&] { input.refreshCurrentTool(); }, "tool2 sync"},
        {"events changed", ToolNumbers::kForceApplication, [&] { input.eventsChanged(); }, forceSync},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        input.setActiveTool(c.tool);
        log.clear();
        c.fire();
        EXPECT_EQ((std::vector<std::string>{c.expected}), log);
    }
}

// Uses the input through its ViewportTools interface, as an editing mode does.
TEST_F(InputEventTest, ModesChooseToolsThroughViewportTools)
{
    ViewportTools& modes = input;
    modes.selectTool(ToolNumbers::kResize);
    EXPECT_EQ(ToolNumbers::kResize, modes.getCurrentToolNumber());
    // kCount is one past the last tool number, so the request is ignored and resize stays current.
    modes.selectTool(ToolNumbers::kCount);
    EXPECT_EQ(ToolNumbers::kResize, modes.getCurrentToolNumber());
    // Here the requested and the current tool part ways: the mode change makes selection the
    // requested tool, while resize remains the one in use.
    input.modeChanged(nullptr);
    EXPECT_EQ(ToolNumbers::kSelection, input.getRequestedTool());
    EXPECT_EQ(ToolNumbers::kResize, modes.getCurrentToolNumber());
}

} // namespace
