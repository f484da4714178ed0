/*
 * Runs the snap translate and reshape tools through presses, moves and releases, and checks which
 * requests reach their client and what they do to nodes and undo history. One fixture drives a
 * tool directly: a press engages the handle, a move makes the tool pick through real GL selection,
 * the hits go to the client's findSnapTarget, and its answer decides between a snap offset and the
 * ordinary translate step. A tool gets its client before it is activated. The second fixture sends
 * the same kind of drag through Input and ToolEngine, onto a selected node whose matrix can be
 * compared before and after.
 */
#include "base/core/commands/CommandHistory.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "tools/ForceApplicationTool.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ReshapeCommand.h"
#include "tools/ReshapeTool.h"
#include "tools/SnapTranslateTool.h"
#include "tools/ToolEngine.h"
#include "tools/ToolNumbers.h"
#include "tools/handles/TranslateHandleGraphic.h"
#include "tools/tests/SelectionTestSupport.h"
#include "tools/tests/TransformToolTestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace transformtooltest;
using ToolGraphics::TranslateHandleGraphic;

constexpr int kSnapLeft = platform::ui::MouseKeyFlags::kLeft;
// Positions go through window points and back in floats, so moves are compared within this margin
// and not exactly.
constexpr float kSnapTolerance = 1e-4f;
// Pick names of the scene's objects.
constexpr std::uint32_t kSnapBodyName = 1;
// Both pick names differ from 0, the name the picking pass keeps at the bottom of the name stack.
constexpr std::uint32_t kSnapJointName = 2;
// Half the side of the squares the picking renderer draws, in pixels.
constexpr int kSnapHalfSide = 6;
// Eye-space depths: the body stands in front of the joint.
constexpr float kSnapBodyDepth = 1.0f;
constexpr float kSnapJointDepth = 2.0f;
// Near and far planes lie at minus and plus this value, so depths 0, 1 and 2 are all inside the
// volume; a square beyond it would be clipped and give no hit.
constexpr double kSnapDepthRange = 10.0;
// The renderable type of the body: a mass object.
constexpr int kSnapBodyType = 0;
// Every renderable type shown, as before any tool narrows them.
constexpr std::uint32_t kSnapAllTypes = 0xFFFFFFFFu;

// An owner the tests compare by address.
class SnapTestOwner : public RenderObjectOwner {
public:
    int getCategory() override { return 0; }
    void translate(const QX::Vector3&) override {}
    void rotateAbout(const QX::Vector3&, const QX::Vector3&, float) override {}
    void setDimensions(const QX::Vector4&) override {}
    void getDimensions(QX::Vector4&) override {}
    // The joint's owner answers 0 as well. The picking renderer filters by Square::renderableType
    // and never asks the owner.
    int getRenderableType() override { return 0; }
    bool removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>&) override { return false; }
};

// Real GL selection passes over squares of the window (y up): scene
// objects under their pick names, each only while its renderable type is
// among the current ones, and the tool handle's part under the marker.
class SnapPickingRenderer : public nodetest::RecordingRenderer {
public:
    struct Square {
        // A window point with y down, as the mouse delivers it; drawSquare flips it.
        MousePoint centre;
        float depth;
        std::uint32_t name;
        int renderableType;
        // Not owned. It has to outlive the renderer's use of the square, since findPickedOwner
        // hands it out.
        SnapTestOwner* owner;
    };

    float getToolScale() override { return kHandleScale; }
    float getToolLineWidth() override { return 1.5f; }
    RenderableTypes getCurrentRenderableTypes() override { return types; }
    void setCurrentRenderableTypes(const RenderableTypes& shown) override { types = shown; }

    int pick(std::vector<std::uint32_t>& buffer, const PickRect& rect) override
    {
        // An empty or reversed rectangle must stop here: gluPickMatrix does nothing for a size of
        // zero or less, so the pass would hit squares all over the window. Such a pick is not
        // logged in typesAtPicks either.
        if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
            return 0;
        // Logged during the pick because the tool puts the types back afterwards, when the
        // narrowed set could no longer be seen.
        typesAtPicks.push_back(types.getBits());
        // GL needs the selection buffer before it enters GL_SELECT, and it ignores name stack
        // calls outside that mode, so these steps cannot change places.
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        // This base name stays below all the others. A hit on the body therefore carries the names
        // 0, 1, and a hit on the handle carries 0, the marker and the part.
        glPushName(0);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        GLint view[4] = {0, 0, kWindowSide, kWindowSide};
        // The pick matrix has to be multiplied in before glOrtho, so that it enlarges the picked
        // region of the finished projection to the full clip volume. A rectangle from 10 to 14
        // gives centre 12 and size 4.
        gluPickMatrix((rect.x0 + rect.x1) / 2.0, (rect.y0 + rect.y1) / 2.0, rect.x1 - rect.x0, rect.y1 - rect.y0,
                      view);
        // One unit is one pixel with y up, matching the pick rectangle. With planes at -10 and 10
        // and the default depth range, depth 0 lands at 0.5, the body's 1 at 0.55 and the joint's
        // 2 at 0.6, so a smaller depth is reported as nearer.
        glOrtho(0.0, kWindowSide, 0.0, kWindowSide, -kSnapDepthRange, kSnapDepthRange);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        for (const Square& square : squares) {
            // Selection mode makes no depth test, so the joint gives a hit even though the body
            // covers it. This filter alone is what keeps the body out of a pick.
            if ((types.getBits() & RenderGlobals::renderableTypeToBit(square.renderableType)) == 0)
                continue;
            glPushName(square.name);
            drawSquare(square.centre, square.depth);
            glPopName();
        }
        // The handle is drawn whatever the current types are; a negative part means no handle at
        // all.
        if (handlePart >= 0) {
            glPushName(ToolGraphicPickName::kMarker);
            glPushName(static_cast<GLuint>(handlePart));
            drawSquare(handleCentre, 0.0f);
            glPopName();
            glPopName();
        }
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopName();
        // Leaving selection mode returns the number of hit records, or -1 when the buffer was too
        // small for them.
        return glRenderMode(GL_RENDER);
    }

    RenderObjectOwner* findPickedOwner(std::uint32_t name) override
    {
        // The first square with the name wins, so names must be unique. A name that no square has,
        // such as the base name 0, gives null.
        for (const Square& square : squares)
            if (square.name == name)
                return square.owner;
        return nullptr;
    }

    std::vector<Square> squares;
    MousePoint handleCentre;
    // Stays at -1 until a test presses a handle.
    int handlePart = -1;
    // Every type shown until a tool narrows them.
    RenderableTypes types{kSnapAllTypes};
    std::vector<std::uint32_t> typesAtPicks;

private:
    // Window points are y down; the pick works y up.
    static void drawSquare(MousePoint centre, float depth)
    {
        const float x = static_cast<float>(centre.x);
        // Turns y down into y up: a point 10 pixels below the top edge ends up at kWindowSide -
        // 10.
        const float y = static_cast<float>(kWindowSide - centre.y);
        const float h = static_cast<float>(kSnapHalfSide);
        glBegin(GL_QUADS);
        // The eye looks along negative z, so the depth is negated to put larger depths farther
        // away.
        glVertex3f(x - h, y - h, -depth);
        glVertex3f(x + h, y - h, -depth);
        glVertex3f(x + h, y + h, -depth);
        glVertex3f(x - h, y + h, -depth);
        glEnd();
    }
};

// The tool engine's part for the snap and reshape tools: the hits it is
// asked to snap to, and a snap offset from the selection to the joint of
// another character when that joint is among them.
class SnapRecordingClient : public RecordingTransformClient {
public:
    bool findSnapTarget(const Picks& picked, QX::Vector4& offset) override
    {
        // The ask is logged before the hits are examined, so a pick that found nothing still
        // leaves an empty entry and can be told from no ask at all.
        snapAsks.push_back({});
        for (const PickHit& hit : picked)
            snapAsks.back().push_back(hit.owner);
        for (const PickHit& hit : picked) {
            if (hit.owner == otherJoint) {
                // The offset leads from the selection's present position to the joint: from the
                // origin to (2, 1, 0) it is (2, 1, 0). Setting w to 0 makes it a direction,
                // whatever w the two positions carry. When no hit matches, the offset is left
                // untouched.
                offset = jointPosition - frame.getPosition();
                offset[3] = 0.0f;
                return true;
            }
        }
        return false;
    }
    void changeSelection(const Picks&, int) override { calls.push_back("changeSelection"); }
    void reshapeTranslateSelection(const QX::Vector3& delta) override
    {
        // Logged by name and then passed on as a plain translation, so a reshape move leaves its
        // name in calls while the move itself is handled like any other.
        calls.push_back("reshapeTranslateSelection");
        translateSelection(delta);
    }
    void beginReshape() override { calls.push_back("beginReshape"); }
    void endReshape() override { calls.push_back("endReshape"); }
    void setSelectionScaleUniform(float) override { calls.push_back("setSelectionScaleUniform"); }

    const RenderObjectOwner* otherJoint = nullptr;
    QX::Vector4 jointPosition;
    // One entry for each findSnapTarget call, holding the owners in the order of the hits.
    std::vector<std::vector<const RenderObjectOwner*>> snapAsks;
};

// The snap and reshape tools alone, in the transform tools' scene whose
// renderer picks for real: a body of another character in front of one of
// its joints, at (2, 1); the selection and the handle at the origin.
class SnapToolTest : public ::testing::Test {
protected:
    SnapToolTest()
    {
        client.otherJoint = &joint;
        client.jointPosition = point(2.0f, 1.0f, 0.0f);
        // Both squares share one window position, so a pick there covers both and the renderable
        // type decides which are reported. The joint's point equals client.jointPosition, which
        // makes a snap from the origin end exactly under the cursor.
        renderer.squares = {
            {at(2.0f, 1.0f), kSnapBodyDepth, kSnapBodyName, kSnapBodyType, &body},
            {at(2.0f, 1.0f), kSnapJointDepth, kSnapJointName, SnapTranslateTool::kRelationshipRenderableType, &joint},
        };
        renderer.handleCentre = at(0.0f, 0.0f);
    }

    MousePoint at(float x, float y) { return scene.windowPointOf(point(x, y, 0.0f)); }

    // A press on the handle part as the input makes it: the tool first, the
    // handle pick and onPicked when the tool answers 0.
    void press(Tool& tool, int part)
    {
        // Set before the press, since the tool may pick while handling it. Nothing resets it, so
        // the handle is still drawn at the origin in the picks of later moves.
        renderer.handlePart = part;
        const MousePoint p = at(0.0f, 0.0f);
        if (tool.leftDown(p, kSnapLeft) == 0)
            tool.onPicked(p, part);
    }

    // The tools are locals of the test bodies, so they are destroyed before these members, whose
    // addresses they are given.
    TransformToolScene scene;
    SnapPickingRenderer renderer;
    SnapRecordingClient client;
    SnapTestOwner body;
    SnapTestOwner joint;
};

TEST_F(SnapToolTest, OnlyTheFreeHandleSnapsOntoTheJointUnderTheCursor)
{
    for (int part = TranslateHandleGraphic::kFirstName; part <= TranslateHandleGraphic::kLastName; ++part) {
        // Hides the fixture's client, so that each part starts with empty logs and an unmoved
        // selection. The renderer is shared, and its types and pick log carry over from part to
        // part.
        SnapRecordingClient client;
        client.otherJoint = &joint;
        client.jointPosition = point(2.0f, 1.0f, 0.0f);
        SnapTranslateTool tool(&scene.viewports, renderer, &scene.state);
        tool.setClient(&client);
        tool.activate();
        press(tool, part);
        ASSERT_TRUE(tool.isHandleEngaged()) << part;
        // The move is expected to return 1 for every part, whether it snaps or not.
        EXPECT_EQ(1, tool.mouseMove(at(0.0f, 0.0f), at(2.0f, 1.0f), kSnapLeft));
        const bool free = part == TranslateHandleGraphic::kFreeName;
        EXPECT_EQ(free, tool.hasSnapped()) << part;
        EXPECT_EQ(free, !client.snapAsks.empty()) << part;
        if (free) {
            // Only the joint reaches the client: the body in front is no
            // snap type.
            EXPECT_EQ((std::vector<const RenderObjectOwner*>{&joint}), client.snapAsks.front());
            ASSERT_EQ(1u, client.translations.size());
            transformtooltest::expectNearVector(QX::Vector3(2.0f, 1.0f, 0.0f), client.translations.front(), kSnapTolerance,
                             "the snap move");
            // The handle followed the selection.
            EXPECT_EQ(client.frame.getPosition(), tool.getTranslateTool().getHandleFrame().getPosition());
        }
        // A translation is kept in client.translations and not named in calls, so activation is
        // the one entry even for the part that moved the selection.
        EXPECT_EQ(std::vector<std::string>{"toolActivated true"}, client.calls)
            << part << ": the selection stays as it was and no command is opened";
        EXPECT_EQ(kSnapAllTypes, renderer.types.getBits()) << "the pick types are put back";
        EXPECT_FALSE(tool.getSelectionTool().getClickSelects()) << "the press on a handle selects nothing";
    }
    // The log has outlived the loop's clients. Its last pick must have seen the snap types,
    // although the full set was back in place after each move.
    EXPECT_EQ(SnapTranslateTool::snapPickTypes().getBits(), renderer.typesAtPicks.back());
}

// No square lies at (-2, -1) and the handle at the origin is out of reach, so the pick is empty
// and findSnapTarget answers false. The tool then falls back to moving by the cursor's own path,
// from (0, 0) to (-2, -1).
TEST_F(SnapToolTest, AMoveOverNothingRunsTheOrdinaryTranslateStep)
{
    SnapTranslateTool tool(&scene.viewports, renderer, &scene.state);
    tool.setClient(&client);
    tool.activate();
    press(tool, TranslateHandleGraphic::kFreeName);
    tool.mouseMove(at(0.0f, 0.0f), at(-2.0f, -1.0f), kSnapLeft);
    EXPECT_FALSE(tool.hasSnapped());
    ASSERT_EQ(1u, client.snapAsks.size()) << "the empty pick is offered once";
    EXPECT_TRUE(client.snapAsks.front().empty());
    ASSERT_EQ(1u, client.translations.size());
    transformtooltest::expectNearVector(QX::Vector3(-2.0f, -1.0f, 0.0f), client.translations.front(), kSnapTolerance,
                     "the free-plane move");
    tool.leftUp(at(-2.0f, -1.0f), 0);
    tool.deactivate();
    EXPECT_EQ(std::vector<std::string>{"toolActivated true"}, client.calls)
        << "no command, and the deactivation is not passed on";
}

// The first move ends on the joint and snaps; the second ends over nothing and takes the ordinary
// step. Both must arrive as reshapeTranslateSelection, between a single beginReshape and a single
// endReshape.
TEST_F(SnapToolTest, ThroughTheReshapeToolTheSnapIsAReshapeMoveInsideOneReshape)
{
    ReshapeTool tool(&scene.viewports, renderer, &scene.state);
    tool.setClient(&client);
    EXPECT_EQ(ToolNumbers::kReshape, tool.getType());
    tool.activate();
    press(tool, TranslateHandleGraphic::kFreeName);
    tool.mouseMove(at(0.0f, 0.0f), at(2.0f, 1.0f), kSnapLeft);
    tool.mouseMove(at(2.0f, 1.0f), at(-1.0f, 0.0f), kSnapLeft);
    tool.leftUp(at(-1.0f, 0.0f), 0);
    EXPECT_EQ((std::vector<std::string>{"toolActivated true", "beginReshape", "reshapeTranslateSelection",
                                        "reshapeTranslateSelection", "endReshape"}),
              client.calls);
    EXPECT_FALSE(tool.isHandleEngaged());
}

// What the compound tools answer their inner tools.
struct SnapInnerRequestCase {
    // Names the case in failure messages through PrintTo.
    const char* what;
    // Called on the compound tool itself, which is a ToolClient to its inner tools, so the case
    // plays the part of an inner tool.
    std::function<void(ToolClient&)> request;
    std::vector<std::string> snapCalls;
    std::vector<std::string> reshapeCalls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; otherwise a failing case would be printed as raw bytes.
void PrintTo(const SnapInnerRequestCase& c, std::ostream* out)
{
    *out << c.what;
}

// SnapToolTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class SnapInnerRequestTest : public SnapToolTest, public ::testing::WithParamInterface<SnapInnerRequestCase> {};

// Neither tool is activated, so whatever is in client.calls comes from the request alone. The list
// is cleared between the tools because both report to the same client.
TEST_P(SnapInnerRequestTest, RequestsAreAnsweredRedirectedOrDropped)
{
    const SnapInnerRequestCase& c = GetParam();
    SnapTranslateTool snap(&scene.viewports, renderer, &scene.state);
    ReshapeTool reshape(&scene.viewports, renderer, &scene.state);
    snap.setClient(&client);
    c.request(snap);
    EXPECT_EQ(c.snapCalls, client.calls) << "snap translate";
    EXPECT_TRUE(client.rotations.empty() && client.scales.empty());
    client.calls.clear();
    reshape.setClient(&client);
    c.request(reshape);
    EXPECT_EQ(c.reshapeCalls, client.calls) << "reshape";
    EXPECT_TRUE(client.rotations.empty() && client.scales.empty());
    EXPECT_FALSE(static_cast<ToolClient&>(snap).isLocalCoordinates());
    EXPECT_FALSE(static_cast<ToolClient&>(reshape).isLocalCoordinates());
}

using SnapCalls = std::vector<std::string>;

// Rotation, scaling, the transform command and deactivation stop at both tools, while activation
// and selection pass through both. The empty snap list for the move does not mean that it is
// dropped: a plain translation is not named in calls, and only the reshape tool turns it into a
// named request.
INSTANTIATE_TEST_SUITE_P(
    Requests, SnapInnerRequestTest,
    ::testing::Values(
        SnapInnerRequestCase{"rotate", [](ToolClient& c) { c.rotateSelection(QX::Vector3(0, 0, 1), QX::Vector3(), 1.0f); },
                         SnapCalls{}, SnapCalls{}},
        SnapInnerRequestCase{"scale",
                         [](ToolClient& c) { c.scaleSelection(QX::Vector3(2, 2, 2), QX::Vector3(), kSnapLeft); },
                         SnapCalls{}, SnapCalls{}},
        SnapInnerRequestCase{"transform command",
                         [](ToolClient& c) {
                             // Sent as a pair because an inner tool brackets its drag with them.
                             // Neither compound tool lets them through; the reshape tool has its
                             // own bracket of beginReshape and endReshape.
                             c.beginTransform();
                             c.endTransform();
                         },
                         SnapCalls{}, SnapCalls{}},
        SnapInnerRequestCase{"deactivation", [](ToolClient& c) { c.toolDeactivated(); }, SnapCalls{}, SnapCalls{}},
        SnapInnerRequestCase{"activation", [](ToolClient& c) { c.toolActivated(true); }, SnapCalls{"toolActivated true"},
                         SnapCalls{"toolActivated true"}},
        SnapInnerRequestCase{"move", [](ToolClient& c) { c.translateSelection(QX::Vector3(1, 0, 0)); }, SnapCalls{},
                         SnapCalls{"reshapeTranslateSelection"}},
        SnapInnerRequestCase{"selection", [](ToolClient& c) { c.changeSelection({}, 0); }, SnapCalls{"changeSelection"},
                         SnapCalls{"changeSelection"}}));

// ------------------------------------------------ in the input, with the engine

// A joint with a body below it, as the reshape command records them.
class SnapTestPart : public selectiontest::MarkedNode {
public:
    // In joint(joint) the member is set from the parameter of the same name. The two queries below
    // are opposites, so a part is either a joint or a body, never both.
    SnapTestPart(const std::string& name, bool joint) : MarkedNode(name), joint(joint) {}
    bool isJoint() override { return joint; }
    bool isBodyPart() override { return !joint; }

    bool joint;
};

// The viewport input with the tool engine as client; the thigh, a body
// below the hip joint, is selected.
class SnapInputTest : public ::testing::Test {
protected:
    SnapInputTest()
    {
        // The chain is root, hip, thigh, and it is complete before the thigh is selected, so the
        // engine meets the thigh with its joint above it.
        root.addChild(&hip, false);
        hip.addChild(&thigh, false);
        engine.connectInput(input);
        engine.changeSelection({PickHit{&thigh}}, kSnapLeft);
    }
    ~SnapInputTest() override
    {
        // Members are destroyed in reverse order, the engine before the input and the children
        // before their parents. The engine is therefore reset and disconnected while the input
        // still exists, and the nodes, which are members too, are unlinked before a parent could
        // be left holding a destroyed child.
        engine.resetToolState();
        engine.disconnectInput(input);
        hip.removeChild(&thigh);
        root.removeChild(&hip);
    }

    MousePoint at(float x, float y) { return scene.windowPointOf(point(x, y, 0.0f)); }

    // The free handle pressed at the origin, moved through the points and
    // released.
    void dragFreeHandle(const std::vector<MousePoint>& points)
    {
        // This fixture picks through the scene's own renderer and not SnapPickingRenderer, so the
        // part is set there, before the press that needs it.
        scene.renderer.pickedPart = TranslateHandleGraphic::kFreeName;
        const MousePoint start = at(0.0f, 0.0f);
        input.onLeftButtonDown(kSnapLeft, start.x, start.y);
        for (const MousePoint& p : points)
            input.onMouseMove(kSnapLeft, p.x, p.y);
        // The release happens at the last point, so the list of points must not be empty.
        input.onLeftButtonUp(0, points.back().x, points.back().y);
    }

    // The declaration order matters: the resolver takes the root's address and the input is built
    // from the scene's renderer and viewports, so those come first.
    TransformToolScene scene;
    CommandHistory history;
    nodetest::TestRoot root;
    SymbolResolver resolver{&root};
    SnapTestPart hip{"hip", true};
    SnapTestPart thigh{"thigh", false};
    Input input{scene.renderer, scene.viewports};
    ToolEngine engine{nullptr};
};

TEST_F(SnapInputTest, TheInputMakesTheThreeToolsInTheirPlaces)
{
    ToolList& tools = input.getTools();
    // The casts check the concrete class in each slot; the loop below checks that a tool's own
    // number agrees with the slot it was found in.
    EXPECT_NE(nullptr, dynamic_cast<ForceApplicationTool*>(tools.getTool(ToolNumbers::kForceApplication)));
    EXPECT_NE(nullptr, dynamic_cast<SnapTranslateTool*>(tools.getTool(ToolNumbers::kSnapTranslate)));
    EXPECT_NE(nullptr, dynamic_cast<ReshapeTool*>(tools.getTool(ToolNumbers::kReshape)));
    for (const int n : {ToolNumbers::kForceApplication, ToolNumbers::kSnapTranslate, ToolNumbers::kReshape}) {
        EXPECT_EQ(n, tools.getTool(n)->getType());
        EXPECT_EQ(&engine, tools.getTool(n)->getClient());
    }
}

TEST_F(SnapInputTest, SnapMovesRecordNothingAndTheSameReshapeMovesAreOneUndoableStep)
{
    // Has to be a copy. getCurrentTMRef gives access to the live matrix, and a reference would
    // follow the drag and always compare equal.
    const QX::Matrix4 before = thigh.getCurrentTMRef();
    const std::vector<MousePoint> moves{at(0.5f, 0.5f), at(1.0f, 0.25f), at(1.5f, -0.5f)};

    input.setActiveTool(ToolNumbers::kSnapTranslate);
    dragFreeHandle(moves);
    const QX::Matrix4 snapped = thigh.getCurrentTMRef();
    EXPECT_NE(before, snapped) << "the drag moved nothing";
    EXPECT_EQ(0, history.getNumUndo()) << "a snap translate drag records no command";

    // Written straight into the node, past the history, so that the second drag starts from the
    // same pose with the undo count still at 0.
    thigh.getCurrentTMRef() = before;
    input.setActiveTool(ToolNumbers::kReshape);
    dragFreeHandle(moves);
    EXPECT_EQ(snapped, thigh.getCurrentTMRef()) << "the reshape moves as the snap translate tool does";
    ASSERT_EQ(1, history.getNumUndo());
    EXPECT_EQ(std::vector<std::string>{Commands::ReshapeCommand::kDescription}, history.getUndoDescriptions());
    // One undo has to take back all three moves and return to the pose before the drag, not to the
    // one before the last move.
    history.undo();
    EXPECT_EQ(before, thigh.getCurrentTMRef());
}

TEST_F(SnapInputTest, ChangedTimelineEventsRefreshTheCurrentForceTool)
{
    input.setActiveTool(ToolNumbers::kForceApplication);
    // The unchecked cast relies on this slot holding a ForceApplicationTool.
    auto& force = static_cast<ForceApplicationTool&>(*input.getTools().getTool(ToolNumbers::kForceApplication));
    // The engine's force matrix is the selected node's whole transform.
    QX::Matrix4 stored;
    for (int i = 0; i < 3; ++i)
        stored(i, i) = 12.5f;
    // The matrix is changed behind the tool's back, so only the containerChanged call that follows
    // can make it read the new value. The scale of 12.5 must come out as strength 0.5, and the
    // handle frame must be free of it, with 1 in its first element.
    thigh.getCurrentTMRef() = stored;
    input.containerChanged(0);
    EXPECT_NEAR(0.5f, force.getStrength(), 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, force.getHandleFrame()(0, 0));
}

} // namespace
