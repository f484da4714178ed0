/*
 * Checks how PoseTool and JointTool turn mouse input into requests to their client, and how Input
 * passes double clicks and mode settings to the pose tool. No real tool engine takes part:
 * PoseRecordingClient writes each request into a list, and PoseToolRenderer decides what a pick
 * finds and notes the graphics drawn. A test sets pickedPart or bodyUnderCursor, dispatches mouse
 * events at window points computed from scene points, then compares the recorded calls.
 * PoseRecordingClient also shifts its frame on every pose translation, so the handle's following
 * can be seen. The tools' drawing and the renderer read real GL state.
 */
#include "tools/Input.h"
#include "tools/JointTool.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/PoseTool.h"
#include "tools/ToolEngine.h"
#include "tools/ToolNumbers.h"
#include "tools/TranslateTool.h"
#include "tools/handles/RotateHandleGraphic.h"
#include "tools/handles/TranslateHandleGraphic.h"
#include "tools/tests/TransformToolTestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace transformtooltest;
using ToolGraphics::RotateHandleGraphic;
using ToolGraphics::TranslateHandleGraphic;

// These flags show up as numbers in the recorded calls: left is 1 and right is 2, as in
// "pickPoseObjects 1 2".
constexpr int kPoseLeft = platform::ui::MouseKeyFlags::kLeft;
constexpr int kPoseRight = platform::ui::MouseKeyFlags::kRight;
// Ties the two halves of a pick together: pick() writes this name into the hit record and
// findPickedOwner() maps it back to the body.
constexpr std::uint32_t kPoseBodyPickName = 7;
// The handles' axis parts are their first names, in axis order.
constexpr int kPoseXAxisName = TranslateHandleGraphic::kFirstName;
// Two past the first name, as the parts run X, Y, Z.
constexpr int kPoseZAxisName = TranslateHandleGraphic::kFirstName + 2;
constexpr int kPoseXRingName = RotateHandleGraphic::kFirstName;

// A body the picks find; compared by address only.
class PoseToolTestBody : public RenderObjectOwner {
public:
    // The overrides only make the class concrete; the tools under test are expected to pass its
    // address along.
    int getCategory() override { return 0; }
    void translate(const QX::Vector3&) override {}
    void rotateAbout(const QX::Vector3&, const QX::Vector3&, float) override {}
    void setDimensions(const QX::Vector4&) override {}
    void getDimensions(QX::Vector4&) override {}
    int getRenderableType() override { return 0; }
    bool removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>&) override { return false; }
};

// Picks a handle part as the transform tools' renderer does, else the body
// while it is under the cursor; notes the utility graphics drawn.
class PoseToolRenderer : public HandleScaleRenderer {
public:
    // A chosen handle part wins over the body, as the base class then answers. The base also
    // answers when no body is under the cursor, so a test sets pickedPart to -1 to let the body be
    // found.
    int pick(std::vector<std::uint32_t>& buffer, const PickRect& rect) override
    {
        if (pickedPart >= 0 || !bodyUnderCursor)
            return HandleScaleRenderer::pick(buffer, rect);
        // One hit in the layout of GL's selection buffer: the number of names, nearest and
        // farthest depth, then the names themselves. Here there are two names, 0 and the body's 7,
        // and the count must agree with them.
        const std::uint32_t record[] = {2, 0, 0, 0, kPoseBodyPickName};
        // Needs room for five entries in the buffer; nothing here enlarges it.
        std::copy(std::begin(record), std::end(record), buffer.begin());
        // The number of hit records, not of names.
        return 1;
    }
    RenderObjectOwner* findPickedOwner(std::uint32_t name) override
    {
        return name == kPoseBodyPickName ? &body : nullptr;
    }
    // Reads colour and modelview back from GL at the moment of the call, so it catches what the
    // tool had set up by then. GL matrices are stored by column, which puts the translation at
    // elements 12 to 14.
    void drawUtilityGraphic(UtilityGraphic graphic, float scale, unsigned flags) override
    {
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        float matrix[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        graphics.push_back({graphic, scale, flags, colour[3], {matrix[12], matrix[13], matrix[14]}});
    }

    // What one utility graphic looked like when drawn: alpha is the fourth part of the current
    // colour, at is the position taken from the modelview matrix.
    struct Drawn {
        UtilityGraphic graphic;
        float scale;
        unsigned flags;
        float alpha;
        std::vector<float> at;
    };
    bool bodyUnderCursor = false;
    PoseToolTestBody body;
    std::vector<Drawn> graphics;
};

// Stands in for the tool engine: notes the pose requests by name with the
// number of objects and the flags, and moves its pose frame by each move.
class PoseRecordingClient : public ToolClient {
public:
    // Notes which kind of frame was asked for, so a test can tell moving from turning, and answers
    // with the same frame for either.
    QX::Matrix4 getToolMatrix(int kind) override
    {
        kinds.push_back(kind);
        return frame;
    }
    // Always reports something to work on, so the tools do not hold back their handles for want of
    // a selection.
    bool isNothingManipulable() override { return false; }
    bool isPoseSelectionEmpty() override { return false; }
    bool isLocalCoordinates() override { return local; }
    // Writes the call into the renderer's list too when one is set, which puts it in sequence with
    // beginGL and endGL.
    void setLocalCoordinates(bool on) override
    {
        local = on;
        calls.push_back(on ? "setLocalCoordinates true" : "setLocalCoordinates false");
        if (rendererCalls)
            rendererCalls->push_back(calls.back());
    }
    void changeSelection(const Picks&, int) override { calls.push_back("changeSelection"); }
    // Requests with picks go through note(), so the number of objects and the flags can be
    // compared as part of the string.
    void changePoseSelection(const Picks& picked, int flags) override { note("changePoseSelection", picked, flags); }
    void pickPoseObjects(const Picks& picked, int flags) override { note("pickPoseObjects", picked, flags); }
    void beginTransform() override { calls.push_back("beginTransform"); }
    void endTransform() override { calls.push_back("endTransform"); }
    void beginPoseEdit() override { calls.push_back("beginPoseEdit"); }
    void endPoseEdit() override { calls.push_back("endPoseEdit"); }
    void poseToolActivated() override { calls.push_back("poseToolActivated"); }
    void poseToolDeactivated() override { calls.push_back("poseToolDeactivated"); }
    void poseToolSuspended() override { calls.push_back("poseToolSuspended"); }
    void updatePoseRig() override { calls.push_back("updatePoseRig"); }
    void rebuildPoseRig() override { calls.push_back("rebuildPoseRig"); }
    void translateSelection(const QX::Vector3&) override { calls.push_back("translateSelection"); }
    // Moves the frame as the real pose would move, so the next getToolMatrix() returns the new
    // place. rotatePose() leaves the frame alone, so turning tests can check only the calls.
    void translatePose(const QX::Vector3& delta) override
    {
        calls.push_back("translatePose");
        translations.push_back(delta);
        for (int c = 0; c < 3; ++c)
            frame(3, c) += delta[c];
    }
    void rotatePose(const QX::Vector3&, const QX::Vector3&, float) override { calls.push_back("rotatePose"); }
    void jointToolClicked(const QX::Vector4& click) override { clicks.push_back(click); }

    // Matches whole strings: a pick request must be given with its count and flags, or it is not
    // found.
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    QX::Matrix4 frame;
    bool local = false;
    // Where the renderer notes its calls, to see what runs inside its GL scope.
    std::vector<std::string>* rendererCalls = nullptr;
    std::vector<std::string> calls;
    std::vector<int> kinds;
    std::vector<QX::Vector3> translations;
    std::vector<QX::Vector4> clicks;

private:
    // Builds entries such as "changePoseSelection 1 1": name, number of picked objects, flags.
    void note(const std::string& name, const Picks& picked, int flags)
    {
        calls.push_back(name + " " + std::to_string(picked.size()) + " " + std::to_string(flags));
    }
};

class PoseToolTest : public ::testing::Test {
protected:
    // The client is declared before the tool, so it exists when it is set here and is still there
    // when the tool is destroyed.
    PoseToolTest() { tool.setClient(&client); }

    PoseToolRenderer renderer;
    TransformToolScene scene;
    PoseRecordingClient client;
    PoseTool tool{&scene.viewports, renderer, &scene.state};
};

// The order of the three calls matters: posing has to start before the rig is updated, and the rig
// is updated before it is rebuilt. The frame is then asked for once, and both the pose tool and
// its inner translate tool take their place from it.
TEST_F(PoseToolTest, ActivationStartsPosingAndPlacesTheHandleFromThePoseFrame)
{
    // Set before activation, which is when the handle reads the frame.
    client.frame(3, 0) = 2.0f;
    tool.activate();
    EXPECT_EQ((std::vector<std::string>{"poseToolActivated", "updatePoseRig", "rebuildPoseRig"}), client.calls);
    EXPECT_EQ(std::vector<int>{ToolEngine::kPoseMoveToolKind}, client.kinds);
    EXPECT_FLOAT_EQ(2.0f, tool.getHandleFrame()(3, 0));
    EXPECT_FLOAT_EQ(2.0f, tool.getTranslateTool().getHandleFrame()(3, 0)) << "the shown handle follows";
    EXPECT_EQ(&tool.getTranslateTool(), tool.getCurrentTool());

    client.calls.clear();
    // A changed selection refreshes the rig only; it must not start posing a second time.
    tool.selectionChanged(nullptr);
    EXPECT_EQ((std::vector<std::string>{"updatePoseRig", "rebuildPoseRig"}), client.calls);
    client.calls.clear();
    // Suspending and deactivating are separate requests, and each reaches the client once.
    tool.suspend();
    tool.deactivate();
    EXPECT_EQ((std::vector<std::string>{"poseToolSuspended", "poseToolDeactivated"}), client.calls);
}

// The mouse travels 30 pixels with the right button down, which would be a drag with the left one.
// The single recorded call shows that it stays a pin pick.
TEST_F(PoseToolTest, ARightClickOnABodyPinsItWithoutStartingADrag)
{
    tool.activate();
    client.calls.clear();
    renderer.bodyUnderCursor = true;
    const MousePoint at = scene.windowPointOf(point(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(1, tool.dispatchRightDown(at, kPoseRight));
    EXPECT_EQ(PoseTool::kRightButton, tool.getMouseState());
    EXPECT_EQ(1, tool.dispatchMouseMove(at, MousePoint{at.x + 30, at.y}, kPoseRight));
    EXPECT_EQ(1, tool.dispatchRightUp(MousePoint{at.x + 30, at.y}, kPoseRight));
    EXPECT_EQ(PoseTool::kNoButton, tool.getMouseState());
    EXPECT_EQ(std::vector<std::string>{"pickPoseObjects 1 2"}, client.calls) << "no edit, no move, no selection";
    ASSERT_EQ(1u, tool.getPickResult().size());
    // Compared by address, so the hit must have been resolved through findPickedOwner().
    EXPECT_EQ(&renderer.body, tool.getPickResult().front().owner);
}

// With no handle part picked, pressing and releasing on the body makes a single selection request
// for posing, and no edit is opened.
TEST_F(PoseToolTest, ALeftClickOffTheHandlesSelectsForPosing)
{
    tool.activate();
    client.calls.clear();
    renderer.bodyUnderCursor = true;
    const MousePoint at = scene.windowPointOf(point(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(1, tool.dispatchLeftDown(at, kPoseLeft));
    EXPECT_EQ(1, tool.dispatchLeftUp(at, kPoseLeft));
    EXPECT_EQ(std::vector<std::string>{"changePoseSelection 1 1"}, client.calls);
    EXPECT_EQ(PoseTool::kNoButton, tool.getMouseState());

    // A request while no button is pressed goes nowhere.
    client.calls.clear();
    // Called directly with a valid pick but no button down, so what stops the request is the
    // button state and not an empty pick.
    tool.changeSelection(ToolClient::Picks{PickHit{&renderer.body}}, 0);
    EXPECT_TRUE(client.calls.empty());
}

// The inner translate tool makes its own requests during a drag, and the pose tool has to turn
// them into pose requests. A press, one move and a release give one begin, one move and one end.
TEST_F(PoseToolTest, ALeftDragOnTheTranslateHandleMovesThePoseAsOneEdit)
{
    tool.activate();
    client.calls.clear();
    // Activation asked for frames as well; clearing leaves the kinds requested during the drag.
    client.kinds.clear();
    renderer.pickedPart = kPoseXAxisName;
    // From 0.5 to 1.5 along X is a move of 1.0. The points pass through window coordinates, hence
    // the tolerance of 0.02 in the checks below.
    const MousePoint grab = scene.windowPointOf(point(0.5f, 0.0f, 0.0f));
    const MousePoint to = scene.windowPointOf(point(1.5f, 0.0f, 0.0f));
    EXPECT_EQ(1, tool.dispatchLeftDown(grab, kPoseLeft));
    EXPECT_TRUE(tool.isHandleEngaged());
    EXPECT_EQ(1, tool.dispatchMouseMove(grab, to, kPoseLeft));
    EXPECT_EQ(1, tool.dispatchLeftUp(to, kPoseLeft));

    EXPECT_EQ(1, client.count("beginPoseEdit"));
    EXPECT_EQ(1, client.count("endPoseEdit"));
    EXPECT_EQ(1, client.count("translatePose"));
    // Counts cannot be negative, so a sum of zero means that each of the three is zero.
    EXPECT_EQ(0, client.count("beginTransform") + client.count("endTransform") + client.count("translateSelection"))
        << "the inner tool's own requests stop at the pose tool";
    EXPECT_EQ("beginPoseEdit", client.calls.front());
    ASSERT_EQ(1u, client.translations.size());
    expectNearVector(QX::Vector3(1.0f, 0.0f, 0.0f), client.translations.front(), 0.02f, "the pose move");
    EXPECT_NEAR(1.0f, tool.getHandleFrame()(3, 0), 0.02f) << "the handle follows the pose";
    EXPECT_FALSE(tool.isHandleEngaged());
    for (int kind : client.kinds)
        EXPECT_EQ(ToolEngine::kPoseMoveToolKind, kind);
}

// The trackball covers the body, so pressing on it opens an edit before the tool can know whether
// a drag follows. Without a move the edit closes empty and the release selects; with a move the
// pose is turned and nothing is selected.
TEST_F(PoseToolTest, InTurningModeATrackballClickSelectsAndATrackballDragTurnsThePose)
{
    struct Case {
        const char* what;
        bool dragged;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a click", false, {"beginPoseEdit", "endPoseEdit", "changePoseSelection 1 1"}},
        {"a drag", true, {"beginPoseEdit", "rotatePose", "endPoseEdit"}},
    };
    tool.activate();
    // Set after activation, so the turning handle replaces the moving one while the tool is in
    // use.
    tool.setMode(PoseTool::kRotateMode);
    const MousePoint grab = scene.windowPointOf(point(0.3f, 0.0f, 0.0f));
    const MousePoint to = scene.windowPointOf(point(0.0f, 0.3f, 0.0f));
    for (const Case& c : cases) {
        client.calls.clear();
        client.kinds.clear();
        // The press must find the trackball even though the body is under the cursor, which works
        // because pick() prefers a handle part.
        renderer.pickedPart = RotateHandleGraphic::kTrackballName;
        renderer.bodyUnderCursor = true;
        tool.dispatchLeftDown(grab, kPoseLeft);
        ASSERT_TRUE(tool.isHandleEngaged()) << c.what;
        if (c.dragged)
            tool.dispatchMouseMove(grab, to, kPoseLeft);
        // The release finds the body, not the handle.
        renderer.pickedPart = -1;
        tool.dispatchLeftUp(c.dragged ? to : grab, kPoseLeft);
        EXPECT_EQ(c.expected, client.calls) << c.what;
        for (int kind : client.kinds)
            EXPECT_EQ(ToolEngine::kPoseRotateToolKind, kind) << c.what;
    }
}

// Runs the same drag of a nearly end-on axis through the pose tool and a plain TranslateTool. The
// first has to answer with a step of zero, the second with a real one, so the difference comes
// from the tolerance and not from the mouse points.
TEST_F(PoseToolTest, TheInnerTranslateToolGivesUpOnAxesNearerTheViewThanAPlainOne)
{
    // The Z axis leans 0.03 rad off the viewing direction: beyond a plain
    // translate tool's tolerance, within the pose tool's.
    const float lean = 0.03f;
    // A frame turned by 0.03 rad about Y: Y stays, while X and Z tilt together and remain at right
    // angles.
    const QX::Matrix4 leaning = frameWithAxes(QX::Vector3(std::cos(lean), 0.0f, -std::sin(lean)),
                                              QX::Vector3(0.0f, 1.0f, 0.0f),
                                              QX::Vector3(std::sin(lean), 0.0f, std::cos(lean)));
    EXPECT_FLOAT_EQ(PoseTool::kProjectionTolerance, tool.getTranslateTool().getProjectionTolerance());
    renderer.pickedPart = kPoseZAxisName;
    const MousePoint from = scene.windowPointOf(point(0.0f, 0.0f, 0.0f));
    const MousePoint to = scene.windowPointOf(point(1.0f, 0.5f, 0.0f));

    // Has to be in place before activate(), which takes the handle's frame from the client.
    client.frame = leaning;
    tool.activate();
    tool.dispatchLeftDown(from, kPoseLeft);
    tool.dispatchMouseMove(from, to, kPoseLeft);
    // The move is still sent, only with a zero step, so one translation is expected and not none.
    ASSERT_EQ(1u, client.translations.size());
    expectNearVector(QX::Vector3(), client.translations.front(), 1e-6f, "the pose tool's step");

    RecordingTransformClient plainClient;
    plainClient.frame = leaning;
    TranslateTool plain(&scene.viewports, renderer, &scene.state);
    plain.setClient(&plainClient);
    plain.activate();
    // Engages the Z axis directly, without a press going through pick().
    plain.onPicked(from, kPoseZAxisName);
    plain.dispatchMouseMove(from, to, kPoseLeft);
    ASSERT_EQ(1u, plainClient.translations.size());
    EXPECT_GT(std::fabs(plainClient.translations.front()[2]), 1e-3f) << "a plain tool still projects";
}

// With no client the questions get fixed answers: world axes, and nothing to manipulate. Letting
// go of the handle must work all the same.
TEST_F(PoseToolTest, WithoutAClientTheToolAnswersAndOnlyLetsTheHandleGo)
{
    PoseTool alone(&scene.viewports, renderer, &scene.state);
    EXPECT_FALSE(alone.isLocalCoordinates());
    EXPECT_TRUE(alone.isNothingManipulable());
    const MousePoint at = scene.windowPointOf(point(0.5f, 0.0f, 0.0f));
    for (const bool suspend : {false, true}) {
        // Engages the handle again for each pass, since the pass before released it.
        alone.onPicked(at, kPoseXAxisName);
        ASSERT_TRUE(alone.isHandleEngaged());
        if (suspend)
            alone.suspend();
        else
            alone.deactivate();
        EXPECT_FALSE(alone.isHandleEngaged()) << (suspend ? "suspend" : "deactivate");
    }
    // The handlers need no client to run.
    renderer.bodyUnderCursor = true;
    alone.activate();
    EXPECT_EQ(1, alone.dispatchLeftDown(at, kPoseLeft));
    EXPECT_EQ(1, alone.dispatchLeftUp(at, kPoseLeft));
    EXPECT_EQ(1, alone.dispatchRightDown(at, kPoseRight));
    EXPECT_EQ(1, alone.dispatchRightUp(at, kPoseRight));
    alone.setMode(PoseTool::kRotateMode);
    EXPECT_EQ(PoseTool::kRotateMode, alone.getMode());
}

// ------------------------------------------------------- through the input

class PoseToolInputTest : public ::testing::Test {
protected:
    // The client is set before the tool is made active, so requests made on activation already
    // reach it. The cast gives null if the pose slot holds another type, which the tests assert
    // before using the pointer.
    PoseToolInputTest()
    {
        input.setToolClient(&client);
        input.setActiveTool(ToolNumbers::kPose);
        poseTool = dynamic_cast<PoseTool*>(input.getTools().getTool(ToolNumbers::kPose));
    }

    PoseToolRenderer renderer;
    TransformToolScene scene;
    // Outlives the input, which leaves it when it goes.
    PoseRecordingClient client;
    Input input{renderer, scene.viewports};
    // Borrowed from the input's tools, so it is valid only while the input lives.
    PoseTool* poseTool = nullptr;
};

// A double click on the handle toggles the mode, and local coordinates go along with it: on for
// turning, off for moving. The current tool in the set must stay the pose tool.
TEST_F(PoseToolInputTest, DoubleClickingTheHandleSwitchesBetweenMovingAndTurning)
{
    ASSERT_NE(nullptr, poseTool);
    ASSERT_NE(nullptr, dynamic_cast<JointTool*>(input.getTools().getTool(ToolNumbers::kJoint)));
    const MousePoint at = scene.windowPointOf(point(0.5f, 0.0f, 0.0f));
    // Drops the calls that came from making the tool active in the fixture.
    client.calls.clear();

    renderer.pickedPart = kPoseXAxisName;
    input.onLeftButtonDoubleClick(kPoseLeft, at.x, at.y);
    EXPECT_EQ(PoseTool::kRotateMode, poseTool->getMode());
    EXPECT_EQ(ToolEngine::kPoseRotateToolKind, poseTool->getType());
    EXPECT_EQ(&poseTool->getRotateTool(), poseTool->getCurrentTool());
    EXPECT_TRUE(client.local);
    EXPECT_EQ(1, client.count("setLocalCoordinates true"));
    EXPECT_FALSE(poseTool->getTranslateTool().isHandleEngaged()) << "the handle left behind is let go";
    EXPECT_EQ(ToolNumbers::kPose, input.getTools().getCurrentIndex()) << "no tool cycling";

    // The shown handle is now the rotate one, so the second double click has to land on one of its
    // own parts.
    renderer.pickedPart = kPoseXRingName;
    input.onLeftButtonDoubleClick(kPoseLeft, at.x, at.y);
    EXPECT_EQ(PoseTool::kMoveMode, poseTool->getMode());
    EXPECT_EQ(&poseTool->getTranslateTool(), poseTool->getCurrentTool());
    EXPECT_FALSE(client.local);
    EXPECT_EQ(1, client.count("setLocalCoordinates false"));

    // Off the handles nothing switches.
    renderer.pickedPart = -1;
    input.onLeftButtonDoubleClick(kPoseLeft, at.x, at.y);
    EXPECT_EQ(PoseTool::kMoveMode, poseTool->getMode());
}

// The setting arrives through Input instead of the mouse, and the client's call is checked in
// sequence with the renderer's own.
TEST_F(PoseToolInputTest, TheModesPoseSettingReachesThePoseTool)
{
    ASSERT_NE(nullptr, poseTool);
    // Both objects now write to one list, which is what makes the order between them visible.
    client.rendererCalls = &renderer.calls;
    renderer.calls.clear();
    input.setPoseToolSetting(ViewportTools::POSE_ROTATE);
    EXPECT_EQ(PoseTool::kRotateMode, poseTool->getMode());
    // The switch happens inside the renderer's GL scope, under its lock.
    EXPECT_EQ((std::vector<std::string>{"beginGL", "setLocalCoordinates true", "endGL", "requestRedraw"}),
              renderer.calls);
    // Setting the move mode has to bring the tool back from turning, so both directions are
    // covered.
    input.setPoseToolSetting(ViewportTools::POSE_MOVE);
    EXPECT_EQ(PoseTool::kMoveMode, poseTool->getMode());
}

// ---------------------------------------------------------------- joint tool

class JointToolTest : public ::testing::Test {
protected:
    // Same arrangement as PoseToolTest, with the client built before the tool that uses it.
    JointToolTest() { tool.setClient(&client); }

    PoseToolRenderer renderer;
    TransformToolScene scene;
    PoseRecordingClient client;
    JointTool tool{&scene.viewports, renderer, &scene.state};
};

// A click is reported on release, as a vector whose first element is 1 when the right button is
// among the flags and 0 otherwise. Without an engaged locator the release reports nothing, even
// with the right button held.
TEST_F(JointToolTest, AClickOnTheLocatorReportsTheRightButtonInTheFirstElement)
{
    struct Case {
        const char* what;
        bool picked;
        int flags;
        std::vector<QX::Vector4> expected;
    };
    const Case cases[] = {
        {"left alone", true, kPoseLeft, {QX::Vector4(0.0f, 0.0f, 0.0f, 0.0f)}},
        {"right held too", true, kPoseLeft | kPoseRight, {QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f)}},
        {"off the locator", false, kPoseLeft | kPoseRight, {}},
    };
    const MousePoint at{10, 10};
    for (const Case& c : cases) {
        client.clicks.clear();
        if (c.picked)
            tool.onPicked(at, 3);
        EXPECT_EQ(c.picked, tool.isHandleEngaged()) << c.what;
        // Expected to be 0 in every case, also when a click was reported, unlike the pose tool,
        // whose handlers return 1.
        EXPECT_EQ(0, tool.dispatchLeftUp(at, c.flags)) << c.what;
        EXPECT_EQ(c.expected, client.clicks) << c.what;
        EXPECT_FALSE(tool.isHandleEngaged()) << c.what;
    }
    EXPECT_EQ(ToolNumbers::kJoint, tool.getType());
}

// The selection's frame is at (1, 2, 0), and the locator must be drawn there with kLocatorAlpha.
TEST_F(JointToolTest, TheLocatorIsDrawnHalfSeenAtTheSelectionThroughTheRenderer)
{
    client.frame(3, 0) = 1.0f;
    client.frame(3, 1) = 2.0f;
    // Starting from the identity makes the matrix read back in drawUtilityGraphic() the locator's
    // own, without any camera transform in it.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    tool.draw(GL_RENDER, &scene.viewports.getActiveViewport());
    ASSERT_EQ(1u, renderer.graphics.size());
    const PoseToolRenderer::Drawn& drawn = renderer.graphics.front();
    EXPECT_EQ(Renderer::UtilityGraphic::Locator, drawn.graphic);
    EXPECT_FLOAT_EQ(JointTool::kLocatorAlpha, drawn.alpha);
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 0.0f}), drawn.at);

    // Shares the renderer with the first tool, so the count staying at 1 means that this one drew
    // nothing.
    JointTool alone(&scene.viewports, renderer, &scene.state);
    alone.draw(GL_RENDER, &scene.viewports.getActiveViewport());
    EXPECT_EQ(1u, renderer.graphics.size()) << "nothing without a client";
}

} // namespace
