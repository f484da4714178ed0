/*
 * Drives the translate, rotate and resize tools and checks what reaches their client. One fixture
 * feeds window mouse events to Input with a real ToolEngine behind it, so a drag runs from the
 * pick through the tool and the engine to the box's matrix and the undo history. The other builds
 * one tool by itself, over a recording client or none, and checks the calls it sends. The first
 * also relies on the scene's renderer, which reports the handle part the test chose wherever the
 * cursor is.
 */
#include "base/core/commands/CommandHistory.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ResizeTool.h"
#include "tools/RotateTool.h"
#include "tools/ToolEngine.h"
#include "tools/ToolNumbers.h"
#include "tools/TranslateTool.h"
#include "tools/tests/SelectionTestSupport.h"
#include "tools/tests/TransformToolTestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace transformtooltest;

constexpr int kInputLeft = platform::ui::MouseKeyFlags::kLeft;

// The viewport input of a square window over a box at the origin, with
// the tool engine as the tools' client and the box selected.
class TransformToolInputTest : public ::testing::Test {
protected:
    TransformToolInputTest()
    {
        root.addChild(&box, false);
        // The one link between the engine and the input: it makes the engine the client of the
        // input's tools.
        engine.connectInput(input);
        engine.changeSelection({PickHit{&box}}, kInputLeft);
    }
    ~TransformToolInputTest() override
    {
        // The tool state is reset while the input is still connected. The box is declared after
        // the root and so is destroyed before it; taking it out here keeps the root from holding a
        // dead child.
        engine.resetToolState();
        engine.disconnectInput(input);
        root.removeChild(&box);
    }

    MousePoint at(float x, float y) { return scene.windowPointOf(point(x, y, 0.0f)); }

    // A press on the part, moves through the points, the release.
    void drag(int part, const std::vector<MousePoint>& points)
    {
        // The pick returns this part for any rectangle, so the points decide only the travel, not
        // which handle is grabbed.
        scene.renderer.pickedPart = part;
        input.onLeftButtonDown(kInputLeft, points.front().x, points.front().y);
        // The first move goes to the press point itself, so a list of one point gives a press, a
        // move of no length and a release. The list must not be empty, since front and back are
        // read.
        for (const MousePoint& p : points)
            input.onMouseMove(kInputLeft, p.x, p.y);
        input.onLeftButtonUp(0, points.back().x, points.back().y);
    }

    // The input is built from the scene's renderer and viewports, and the resolver from the root,
    // so those are declared earlier.
    TransformToolScene scene;
    CommandHistory history;
    nodetest::TestRoot root;
    SymbolResolver resolver{&root};
    selectiontest::MarkedNode box{"box"};
    Input input{scene.renderer, scene.viewports};
    ToolEngine engine{nullptr};
};

TEST_F(TransformToolInputTest, TheInputMakesTheThreeToolsInTheirPlaces)
{
    ToolList& tools = input.getTools();
    EXPECT_NE(nullptr, dynamic_cast<TranslateTool*>(tools.getTool(ToolNumbers::kTranslate)));
    EXPECT_NE(nullptr, dynamic_cast<RotateTool*>(tools.getTool(ToolNumbers::kRotate)));
    EXPECT_NE(nullptr, dynamic_cast<ResizeTool*>(tools.getTool(ToolNumbers::kResize)));
    for (const int n : {ToolNumbers::kTranslate, ToolNumbers::kRotate, ToolNumbers::kResize}) {
        // The number a tool reports must be the place it is stored under, as the tests use one
        // number for both.
        EXPECT_EQ(n, tools.getTool(n)->getType());
        EXPECT_EQ(&engine, tools.getTool(n)->getClient());
    }
}

TEST_F(TransformToolInputTest, ADoubleClickOnAnEngagedHandleCyclesTheThreeTools)
{
    scene.renderer.pickedPart = 0;
    input.setActiveTool(ToolNumbers::kTranslate);
    std::vector<int> seen;
    // Three clicks would only come back to the start; the fourth shows that the cycle goes on from
    // there.
    for (int i = 0; i < 4; ++i) {
        const MousePoint p = at(1.0f, 0.0f);
        input.onLeftButtonDoubleClick(kInputLeft, p.x, p.y);
        input.onLeftButtonUp(0, p.x, p.y);
        seen.push_back(input.getTools().getCurrentIndex());
    }
    EXPECT_EQ((std::vector<int>{ToolNumbers::kRotate, ToolNumbers::kResize, ToolNumbers::kTranslate,
                                ToolNumbers::kRotate}),
              seen);
}

// ------------------------------------------------- what the tools share

struct TransformSharedCallsCase {
    const char* what;
    int tool;
    const char* begin;
    const char* end;
};

// GoogleTest finds this overload by the argument's type and prints the name of a failed case;
// without it the struct would show as raw bytes.
void PrintTo(const TransformSharedCallsCase& c, std::ostream* out)
{
    *out << c.what;
}

class TransformToolSharedTest : public ::testing::TestWithParam<TransformSharedCallsCase> {
protected:
    std::unique_ptr<Tool> make(int number)
    {
        switch (number) {
        case ToolNumbers::kTranslate:
            return std::make_unique<TranslateTool>(&scene.viewports, scene.renderer, &scene.state);
        case ToolNumbers::kRotate:
            return std::make_unique<RotateTool>(&scene.viewports, scene.renderer, &scene.state);
        // Any other number also gives a resize tool; the getType check in the first test would
        // catch a case with a wrong number.
        default:
            return std::make_unique<ResizeTool>(&scene.viewports, scene.renderer, &scene.state);
        }
    }

    TransformToolScene scene;
    RecordingTransformClient client;
};

TEST_P(TransformToolSharedTest, ButtonsAndActivationTellTheClientInOrder)
{
    const TransformSharedCallsCase& c = GetParam();
    std::unique_ptr<Tool> tool = make(c.tool);
    tool->setClient(&client);
    EXPECT_EQ(c.tool, tool->getType());
    tool->activate();
    // Activation asks the client for its matrix exactly once, with the tool's own number as the
    // kind.
    EXPECT_EQ(std::vector<int>{c.tool}, client.kinds) << "the handle is synced after the client hears";
    const MousePoint p{210, 190};
    // The 0 leaves the press to the caller, which does the picking; here the test plays that role
    // and hands over part 0 itself.
    EXPECT_EQ(0, tool->leftDown(p, kInputLeft)) << "the input must look for the handle";
    tool->onPicked(p, 0);
    EXPECT_TRUE(tool->isHandleEngaged());
    EXPECT_EQ(0, tool->leftUp(p, 0));
    EXPECT_FALSE(tool->isHandleEngaged());
    tool->deactivate();
    // The list is compared whole, so an extra, missing or swapped call fails, and the resize tool
    // has to use its own begin and end pair.
    EXPECT_EQ((std::vector<std::string>{"toolActivated true", c.begin, c.end, "toolDeactivated"}), client.calls);
}

// Without a client the button handlers and activation do nothing to
// anyone, the drag still runs on the tool's own handle, and nothing is
// drawn.
TEST_P(TransformToolSharedTest, WithoutAClientNothingIsSentAndNothingDrawn)
{
    std::unique_ptr<Tool> tool = make(GetParam().tool);
    tool->activate();
    const MousePoint p{240, 200};
    tool->leftDown(p, kInputLeft);
    tool->onPicked(p, 0);
    EXPECT_TRUE(tool->isHandleEngaged());
    // The result is 1, a move the tool has used, although no client receives it.
    EXPECT_EQ(1, tool->mouseMove(p, MousePoint{250, 180}, kInputLeft));
    tool->rightDown(p, platform::ui::MouseKeyFlags::kRight | platform::ui::MouseKeyFlags::kControl);
    tool->rightDown(p, platform::ui::MouseKeyFlags::kRight);
    tool->leftUp(p, 0);
    tool->deactivate();
    EXPECT_TRUE(tool->isNothingManipulable());
    float before[16];
    // The scene keeps an OpenGL context current, so the matrix can be read. All 16 values must
    // match exactly afterwards, which a handle transform left on the matrix would break.
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    tool->draw(GL_RENDER, &scene.viewports.getActiveViewport());
    float after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_TRUE(std::equal(before, before + 16, after));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TransformToolSharedTest,
    ::testing::Values(TransformSharedCallsCase{"translate", ToolNumbers::kTranslate, "beginTransform", "endTransform"},
                      TransformSharedCallsCase{"rotate", ToolNumbers::kRotate, "beginTransform", "endTransform"},
                      TransformSharedCallsCase{"resize", ToolNumbers::kResize, "beginResize", "endResize"}));

// ------------------------------------------------------ one drag, one step

struct TransformDragCase {
    const char* what;
    int tool;
    // Handle part to grab, numbered within its tool: 0 is the x axis for translate and resize, 2
    // the z axis for rotate.
    int part;
    const char* description;
};

void PrintTo(const TransformDragCase& c, std::ostream* out)
{
    *out << c.what;
}

// The input fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TransformToolDragTest : public TransformToolInputTest, public ::testing::WithParamInterface<TransformDragCase> {};

TEST_P(TransformToolDragTest, EachDragIsOneUndoableStepAlsoWithoutAMove)
{
    const TransformDragCase& c = GetParam();
    input.setActiveTool(c.tool);
    EXPECT_EQ(0, history.getNumUndo()) << "activating a manipulation tool empties the history";
    // A copy, since getCurrentTMRef gives a reference whose matrix the drag changes.
    const QX::Matrix4 before = box.getCurrentTMRef();

    // The drag runs from pixel (240, 200) to (200, 160): a quarter turn about z for rotate, one
    // unit towards -x for translate.
    drag(c.part, {at(1.0f, 0.0f), at(0.8f, 0.3f), at(0.0f, 1.0f)});
    ASSERT_EQ(1, history.getNumUndo());
    EXPECT_EQ(std::vector<std::string>{c.description}, history.getUndoDescriptions());
    const QX::Matrix4 after = box.getCurrentTMRef();
    // The resize case is not asked for a changed matrix; the history count and description are its
    // proof.
    if (c.tool != ToolNumbers::kResize) {
        EXPECT_NE(before, after) << "the drag moved nothing";
    }

    drag(c.part, {at(0.5f, 0.5f)});
    EXPECT_EQ(2, history.getNumUndo()) << "a press and release without a move records a step too";

    // Two undos take back the empty second step and then the real one. A single redo brings back
    // the first drag alone, so the matrix must equal the one saved after it.
    history.undo();
    history.undo();
    EXPECT_EQ(before, box.getCurrentTMRef());
    history.redo();
    EXPECT_EQ(after, box.getCurrentTMRef());
}

constexpr const char* kTransformMoveRotate = Commands::BufferTransformsCommand::kDescription;
constexpr const char* kTransformScale = Commands::ResizeCommand::kDescription;

INSTANTIATE_TEST_SUITE_P(
    Tools, TransformToolDragTest,
    ::testing::Values(TransformDragCase{"translate along x", ToolNumbers::kTranslate, 0, kTransformMoveRotate},
                      TransformDragCase{"rotate about z", ToolNumbers::kRotate, 2, kTransformMoveRotate},
                      TransformDragCase{"resize along x", ToolNumbers::kResize, 0, kTransformScale}));

TEST_F(TransformToolInputTest, TheTranslateDragMovesTheBoxByTheCursorsTravelAlongTheAxis)
{
    input.setActiveTool(ToolNumbers::kTranslate);
    // x goes from 1 to 2 in two moves of 20 pixels, and the box must follow by 1 in all; the half
    // unit of y travel is dropped.
    drag(0, {at(1.0f, 0.0f), at(1.5f, 0.25f), at(2.0f, 0.5f)});
    // Row 3 of the matrix holds the position.
    expectNearVector(QX::Vector3(1.0f, 0.0f, 0.0f),
                     QX::Vector3(box.getCurrentTMRef()(3, 0), box.getCurrentTMRef()(3, 1), box.getCurrentTMRef()(3, 2)),
                     1e-4f, "the box's position");
}

// ------------------------------------------------------- local and world

TEST_F(TransformToolInputTest, LocalAndWorldHandlesFollowTheEnginesSetting)
{
    // The box turned a quarter about z, at (2, 0, 0).
    QX::Matrix4 turned = frameWithAxes({0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    turned(3, 0) = 2.0f;
    box.getCurrentTMRef() = turned;
    // The same place with the world's axes, which translate and rotate handles take when local
    // coordinates are off.
    QX::Matrix4 world;
    world(3, 0) = 2.0f;
    struct Case {
        int tool;
        bool local;
        QX::Matrix4 expected;
    };
    // Resize expects the turned frame in both rows: its handles stay on the box's own axes
    // whatever the setting.
    const Case table[] = {
        {ToolNumbers::kTranslate, false, world}, {ToolNumbers::kTranslate, true, turned},
        {ToolNumbers::kRotate, false, world},    {ToolNumbers::kRotate, true, turned},
        {ToolNumbers::kResize, false, turned},   {ToolNumbers::kResize, true, turned},
    };
    for (const Case& c : table) {
        // The two rows of a tool follow each other, so a new setting must also show in the handle
        // of a tool that was already chosen.
        engine.setLocalCoordinates(c.local);
        input.setActiveTool(c.tool);
        EXPECT_EQ(c.expected, input.getTools().getTool(c.tool)->getHandleFrame()) << c.tool << " local " << c.local;
    }
}

} // namespace
