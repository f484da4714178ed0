/*
 * Checks the rotate tool in a GL context: how its rings are sized, drawn, picked and dragged, and
 * how centre mode moves the point they turn about. The fixture activates the tool and draws once,
 * because the ring radius comes from a draw. A test then grabs a part by name and feeds mouse
 * steps; a step that turns something reaches the client as axis, angle and centre, and turns the
 * handle frame too. In centre mode a drag moves the centre and sends the client nothing, and
 * onActivate() takes frame and centre from the client again.
 */
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/RotateTool.h"
#include "tools/tests/TransformToolTestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace transformtooltest;
using ToolGraphics::RotateHandleGraphic;
using ToolGraphics::TranslateHandleGraphic;

constexpr int kRotateLeft = platform::ui::MouseKeyFlags::kLeft;
constexpr float kRotatePi = 3.14159265f;

class RotateToolTest : public ::testing::Test {
protected:
    RotateToolTest()
    {
        // Activation takes the handle frame from the client, so the client has to be set first and
        // the draw has to come last.
        tool.setClient(&client);
        tool.activate();
        // A draw sizes the rings for the view: radius 0.15 x 10.
        tool.draw(GL_RENDER, &scene.viewports.getActiveViewport());
    }

    MousePoint at(float x, float y, float z = 0.0f) { return scene.windowPointOf(point(x, y, z)); }

    // The tool is built from the scene's parts and is given the client's address, so both are
    // declared before it and outlive it.
    TransformToolScene scene;
    RecordingTransformClient client;
    RotateTool tool{&scene.viewports, scene.renderer, &scene.state};
};

TEST_F(RotateToolTest, TheDrawGivesTheRingsTheViewsSizeAndLeavesTheGLStateAsItWas)
{
    EXPECT_FLOAT_EQ(kHandleScale * kViewHeight, tool.getRotationGraphic().getRadius());
    glEnable(GL_LIGHTING);
    float before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    // Row 3 holds the position. With the object at x = 2, which onActivate() takes over, the rings
    // are drawn away from the origin, so a model-view matrix left behind by the draw would show.
    client.frame(3, 0) = 2.0f;
    tool.onActivate();
    tool.draw(GL_RENDER, &scene.viewports.getActiveViewport());
    float after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // An exact comparison: a matrix pushed and popped comes back bit for bit, while one undone by
    // multiplying with an inverse could carry rounding errors.
    EXPECT_TRUE(std::equal(before, before + 16, after)) << "the model-view matrix was not restored";
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting was not restored";

    // Nothing to manipulate: nothing drawn, the size not even looked at.
    client.nothingManipulable = true;
    // A marker value: a draw that sized the rings would replace it with the view's own scale, so
    // finding 1 afterwards shows that the draw left the size alone.
    tool.getRotationGraphic().setViewScale(1.0f);
    tool.draw(GL_RENDER, &scene.viewports.getActiveViewport());
    EXPECT_FLOAT_EQ(1.0f, tool.getRotationGraphic().getViewScale());
}

TEST_F(RotateToolTest, ARingFacingTheViewerTurnsByTheCursorsAngleAboutTheCentre)
{
    tool.onPicked(at(1.5f, 0.0f), 2);
    ASSERT_TRUE(tool.isHandleEngaged());
    // From (1, 0) to (0, 1) is a quarter turn about the centre. Both points lie inside the ring of
    // radius 1.5, because a drag counts the direction from the centre and not the distance.
    EXPECT_EQ(1, tool.mouseMove(at(1.0f, 0.0f), at(0.0f, 1.0f), kRotateLeft));
    ASSERT_EQ(1u, client.rotations.size());
    const RecordingTransformClient::Rotation& r = client.rotations.front();
    expectNearVector(QX::Vector3(0.0f, 0.0f, 1.0f), r.axis, 1e-4f, "axis");
    EXPECT_NEAR(kRotatePi / 2.0f, r.angle, 1e-4f);
    EXPECT_EQ(QX::Vector3(), r.centre);
    // The rings follow the drag: the frame's x axis now points along y.
    expectNearVector(QX::Vector3(0.0f, 1.0f, 0.0f),
                     QX::Vector3(tool.getHandleFrame()(0, 0), tool.getHandleFrame()(0, 1), tool.getHandleFrame()(0, 2)),
                     1e-4f, "frame x axis");
}

struct RotateEdgeOnCase {
    const char* what;
    // World units on the z = 0 plane. The points have to stay inside the sphere of radius 1.5, or
    // the square root in the expected angle would get a negative number.
    float fromX, fromY, toX, toY;
};

void PrintTo(const RotateEdgeOnCase& c, std::ostream* out)
{
    *out << c.what;
}

class RotateEdgeOnTest : public RotateToolTest, public ::testing::WithParamInterface<RotateEdgeOnCase> {};

// The camera looks along -z, so the ring about x lies in the YZ plane and
// shows as a vertical line.
TEST_P(RotateEdgeOnTest, AnEdgeOnRingTurnsThroughTheSphereAboutItsOwnAxisOnly)
{
    const RotateEdgeOnCase& c = GetParam();
    const float r = tool.getRotationGraphic().getRadius();
    tool.onPicked(at(0.0f, 1.0f), 0);
    EXPECT_EQ(1, tool.mouseMove(at(c.fromX, c.fromY), at(c.toX, c.toY), kRotateLeft));
    ASSERT_EQ(1u, client.rotations.size());
    const RecordingTransformClient::Rotation& rotation = client.rotations.front();
    // Either sign of the axis is accepted, because the expected angle below is an absolute value
    // and says nothing of the sense of the turn.
    EXPECT_NEAR(1.0f, std::fabs(rotation.axis[0]), 1e-4f) << "not about x";
    // A point of the sphere's front half, flattened onto the ring, keeps
    // its y and its depth: its angle about x is atan2(y, depth).
    const auto angleOf = [r](float x, float y) { return std::atan2(y, std::sqrt(r * r - x * x - y * y)); };
    // Down the ring, with r = 1.5: atan2(0.5, 1.414) is about 0.340 and atan2(0.2, 1.487) about
    // 0.134, so the step turns by about 0.206.
    const float expected = std::fabs(angleOf(c.fromX, c.fromY) - angleOf(c.toX, c.toY));
    EXPECT_NEAR(expected, rotation.angle, 2e-3f);
}

// The second drag moves sideways as well, which must not tilt the axis away from x. The third
// crosses the middle, so its two angles have opposite signs and add up, about 0.41 + 0.27.
INSTANTIATE_TEST_SUITE_P(Drags, RotateEdgeOnTest,
                         ::testing::Values(RotateEdgeOnCase{"down the ring", 0.0f, 0.5f, 0.0f, 0.2f},
                                           RotateEdgeOnCase{"across it", 0.3f, 0.5f, -0.2f, 0.1f},
                                           RotateEdgeOnCase{"up from below", 0.1f, -0.6f, -0.1f, 0.4f}));

TEST_F(RotateToolTest, ATrackballStepBackToItsOwnStartSendsNothing)
{
    tool.onPicked(at(0.2f, 0.2f), RotateHandleGraphic::kTrackballName);
    EXPECT_TRUE(tool.passesClickToSelection());
    EXPECT_EQ(1, tool.mouseMove(at(0.2f, 0.2f), at(0.5f, 0.1f), kRotateLeft));
    ASSERT_EQ(1u, client.rotations.size());
    // Kept as a copy, so that the comparison after the second step is with the frame as it was and
    // not with itself.
    const QX::Matrix4 turned = tool.getHandleFrame();
    // Two equal points define no axis to turn about. The step still returns 1, as the drag goes
    // on, but neither the client nor the frame may see it.
    EXPECT_EQ(1, tool.mouseMove(at(0.5f, 0.1f), at(0.5f, 0.1f), kRotateLeft));
    EXPECT_EQ(1u, client.rotations.size()) << "a step of angle 0 was sent";
    EXPECT_EQ(turned, tool.getHandleFrame());
}

// The view ring's points lie in the view plane through the centre, so a
// cursor over the centre gives the centre itself and no direction.
TEST_F(RotateToolTest, AStepFromTheCentreItselfTurnsNothing)
{
    tool.onPicked(at(1.8f, 0.0f), RotateHandleGraphic::kViewRingName);
    const QX::Matrix4 before = tool.getHandleFrame();
    // A step starts at the point handed in, not at the picked one: (1.8, 0) would have given a
    // direction, and the step would have turned the rings.
    EXPECT_EQ(1, tool.mouseMove(at(0.0f, 0.0f), at(0.7f, 0.4f), kRotateLeft));
    EXPECT_TRUE(client.rotations.empty());
    EXPECT_EQ(before, tool.getHandleFrame());
    // The next step, off the centre, turns again.
    EXPECT_EQ(1, tool.mouseMove(at(0.7f, 0.4f), at(-0.3f, 0.6f), kRotateLeft));
    EXPECT_EQ(1u, client.rotations.size());
}

// ------------------------------------------------------------- centre mode

TEST_F(RotateToolTest, CentreModeIsEnteredWithControlAndLeftByAPlainRightClick)
{
    client.frame(3, 0) = 1.0f;
    tool.onActivate();
    // Drops what activation may have recorded, so the checks on calls below see only what the
    // clicks cause.
    client.calls.clear();
    // The return value is 1 with or without centre mode; what tells the two apart is whether the
    // client is asked to suppress the context menu.
    EXPECT_EQ(1, tool.rightDown(at(0.0f, 0.0f), platform::ui::MouseKeyFlags::kRight));
    EXPECT_FALSE(tool.isCentreMode()) << "a plain right click outside centre mode";
    EXPECT_TRUE(client.calls.empty()) << "the context menu must still open";

    EXPECT_EQ(1, tool.rightDown(at(0.0f, 0.0f), platform::ui::MouseKeyFlags::kRight | platform::ui::MouseKeyFlags::kControl));
    EXPECT_TRUE(tool.isCentreMode());
    EXPECT_FLOAT_EQ(RotateTool::kCentreModeIntensity, tool.getRotationGraphic().getIntensity());
    EXPECT_EQ((std::vector<std::string>{"suppressContextMenu"}), client.calls);

    // Drag the centre half a unit up along the centre graphic's y axis;
    // the selection is not touched.
    tool.onPicked(at(1.0f, 0.5f), 1);
    // The cursor moves by (0.5, 0.5), but part 1 is the y axis, so only the y part counts: the
    // centre goes from (1, 0) to (1, 0.5).
    EXPECT_EQ(1, tool.mouseMove(at(1.0f, 0.0f), at(1.5f, 0.5f), kRotateLeft));
    expectNearVector(QX::Vector3(1.0f, 0.5f, 0.0f),
                     QX::Vector3(tool.getRotationCentre()[0], tool.getRotationCentre()[1], tool.getRotationCentre()[2]),
                     1e-4f, "along y");
    // With Control it moves across the axis instead.
    EXPECT_EQ(1, tool.mouseMove(at(1.0f, 0.5f), at(1.5f, 1.0f), kRotateLeft | platform::ui::MouseKeyFlags::kControl));
    // With Control the same cursor step of (0.5, 0.5) keeps its x part instead, so the centre goes
    // from (1, 0.5) to (1.5, 0.5). The value is kept to check that leaving centre mode preserves
    // it exactly.
    const QX::Vector4 placed = tool.getRotationCentre();
    expectNearVector(QX::Vector3(1.5f, 0.5f, 0.0f), QX::Vector3(placed[0], placed[1], placed[2]), 1e-4f,
                     "across y");
    EXPECT_TRUE(client.translations.empty());
    EXPECT_TRUE(client.rotations.empty());
    tool.leftUp(at(1.5f, 1.0f), 0);
    EXPECT_TRUE(tool.isCentreMode()) << "a drag leaves centre mode on";

    client.calls.clear();
    EXPECT_EQ(1, tool.rightDown(at(0.0f, 0.0f), platform::ui::MouseKeyFlags::kRight));
    EXPECT_FALSE(tool.isCentreMode());
    EXPECT_FLOAT_EQ(HandleGraphic::kFullIntensity, tool.getRotationGraphic().getIntensity());
    EXPECT_EQ((std::vector<std::string>{"suppressContextMenu"}), client.calls);
    EXPECT_EQ(placed, tool.getRotationCentre()) << "the placed centre was lost";
    EXPECT_EQ(placed, tool.getHandleFrame().getPosition());

    // The rings now turn the selection about the placed centre.
    tool.onPicked(at(2.0f, 0.5f), 2);
    // From one unit right of the placed centre (1.5, 0.5) to one unit above it, a quarter turn
    // about that centre.
    tool.mouseMove(at(2.5f, 0.5f), at(1.5f, 1.5f), kRotateLeft);
    ASSERT_EQ(1u, client.rotations.size());
    expectNearVector(QX::Vector3(1.5f, 0.5f, 0.0f), client.rotations.front().centre, 1e-4f, "rotation centre");
    tool.leftUp(at(1.5f, 1.5f), 0);

    // The next sync that nothing protects takes the selection's origin.
    tool.onActivate();
    // The client's frame stayed at x = 1 throughout, so the centre returns there: a placed centre
    // lasts only until such a sync.
    EXPECT_EQ(point(1.0f, 0.0f, 0.0f), tool.getRotationCentre());
}

TEST_F(RotateToolTest, PickingTheCentresXYSquareLeavesCentreModeWithoutMovingTheCentre)
{
    client.frame(3, 1) = 2.0f;
    tool.onActivate();
    tool.rightDown(at(0.0f, 0.0f), platform::ui::MouseKeyFlags::kRight | platform::ui::MouseKeyFlags::kControl);
    tool.onPicked(at(0.0f, 2.0f), 0);
    tool.mouseMove(at(0.0f, 2.0f), at(1.0f, 2.0f), kRotateLeft);
    tool.leftUp(at(1.0f, 2.0f), 0);
    // The release's command tells the selection's listeners, as the tool
    // engine's does.
    tool.onSelectionEvent(nullptr);
    ASSERT_NE(point(0.0f, 2.0f, 0.0f), tool.getRotationCentre());

    tool.onPicked(at(0.1f, 2.1f), RotateTool::kLeaveCentreName);
    EXPECT_FALSE(tool.isCentreMode());
    EXPECT_FALSE(tool.isHandleEngaged());
    EXPECT_EQ(point(0.0f, 2.0f, 0.0f), tool.getRotationCentre()) << "the centre went back to the selection";
    EXPECT_EQ(point(0.0f, 2.0f, 0.0f), tool.getHandleFrame().getPosition());
    tool.leftUp(at(0.1f, 2.1f), 0);
    EXPECT_FLOAT_EQ(HandleGraphic::kFullIntensity, tool.getRotationGraphic().getIntensity());
}

// Hits of a select pass of the tool over a few pixels around a world point
// of the z = 0 plane, seen as the fixture's camera sees it.
int rotateToolHitsAt(RotateTool& tool, ViewportRecord& viewport, float x, float y)
{
    constexpr double kHalf = kViewHeight / 2.0;
    // Room for the hit records. Should they overflow, glRenderMode returns -1, which fails both
    // the checks for more than 0 hits and the one for exactly 0.
    std::vector<GLuint> buffer(256);
    GLint frame[4] = {0, 0, kWindowSide, kWindowSide};
    glViewport(0, 0, kWindowSide, kWindowSide);
    // OpenGL wants the buffer before select mode is entered; the other way round glRenderMode
    // reports an error.
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Has to come before glOrtho: OpenGL multiplies on the right, so the pick region then applies
    // to the projected result. It narrows the view to 3 by 3 pixels around the point, counted from
    // the window's middle.
    gluPickMatrix(kWindowSide / 2.0 + x * kPixelsPerUnit, kWindowSide / 2.0 + y * kPixelsPerUnit, 3.0, 3.0, frame);
    glOrtho(-kHalf, kHalf, -kHalf, kHalf, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    tool.draw(GL_SELECT, &viewport);
    // Switching back to render mode both ends the select pass and returns its number of hits.
    return glRenderMode(GL_RENDER);
}

TEST_F(RotateToolTest, InCentreModeOnlyTheCentreGraphicIsDrawnForPicking)
{
    ViewportRecord& viewport = scene.viewports.getActiveViewport();
    // On the ring about z, well outside the centre graphic.
    const float ring = tool.getRotationGraphic().getRadius() * std::sqrt(0.5f);
    // 1.5 * sqrt(0.5) is about 1.06 in x and in y, which lies on the ring at 45 degrees, clear of
    // the other two rings, seen edge-on along the axes. The hit proves that the same spot can be
    // picked before centre mode starts.
    ASSERT_GT(rotateToolHitsAt(tool, viewport, ring, ring), 0);

    tool.rightDown(at(0.0f, 0.0f), platform::ui::MouseKeyFlags::kRight | platform::ui::MouseKeyFlags::kControl);
    EXPECT_EQ(0, rotateToolHitsAt(tool, viewport, ring, ring));
    const float free = TranslateHandleGraphic::kFreeCentre * kHandleScale * kViewHeight * RotateTool::kCentreSizeFactor;
    EXPECT_GT(rotateToolHitsAt(tool, viewport, free, free), 0) << "the centre graphic's free square";

    tool.draw(GL_RENDER, &viewport);
    EXPECT_FLOAT_EQ(kHandleScale * kViewHeight * RotateTool::kCentreSizeFactor, tool.getCentreGraphic().getSize());
    float colour[4];
    // The current colour is the last one the draw set, so this check depends on the rings' colour
    // being set after the centre graphic's.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(RotateTool::kCentreModeAlpha, colour[3]) << "the dimmed rings' colour";
}

// ------------------------------------------------------ local and world

TEST_F(RotateToolTest, WithLocalCoordinatesOffTheRingsAreWorldAligned)
{
    client.frame = frameWithAxes({0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    client.frame(3, 2) = 3.0f;
    for (const bool local : {true, false}) {
        client.local = local;
        tool.onActivate();
        // World alignment keeps nothing of the frame but its position, written on the next line.
        // In the local case that write changes nothing, since the frame already has z = 3.
        QX::Matrix4 expected = local ? client.frame : QX::Matrix4();
        expected(3, 2) = 3.0f;
        EXPECT_EQ(expected, tool.getHandleFrame()) << "local " << local;
        EXPECT_EQ(point(0.0f, 0.0f, 3.0f), tool.getRotationCentre());
    }
}

} // namespace
