/*
 * Tests the translate tool by itself: picks and mouse moves go straight into TranslateTool, and a
 * recording client notes each translation it is sent and shifts its own frame by it. A grab first
 * activates the tool, which takes over the client's frame, and then passes a part name with the
 * window point of a world position. Results are checked as translations in world units and, for
 * the free handle, by projecting the moved frame back to pixels. Failed projections and moves the
 * tool turns down are covered too.
 */
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/TranslateTool.h"
#include "tools/tests/TransformToolTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace transformtooltest;
using ToolGraphics::TranslateHandleGraphic;

constexpr int kTranslateLeft = platform::ui::MouseKeyFlags::kLeft;

class TranslateToolTest : public ::testing::Test {
protected:
    TranslateToolTest() { tool.setClient(&client); }

    // The tool starts on the client's frame and grabs the part at a point.
    void grab(int name, const QX::Vector4& at)
    {
        // Activation comes first because it fetches the client's frame, and the grab offset is
        // measured from that frame's origin. The name goes directly to onPicked, so the renderer's
        // pick plays no part.
        tool.activate();
        tool.onPicked(scene.windowPointOf(at), name);
    }

    TransformToolScene scene;
    RecordingTransformClient client;
    // Declared last, and so destroyed first, because it is built on the scene's viewports,
    // renderer and state and is given the client's address.
    TranslateTool tool{&scene.viewports, scene.renderer, &scene.state};
};

// ----------------------------------------------------------- free square

struct TranslateFreeGrabCase {
    const char* what;
    bool orthogonal;
    bool fourViews;
};

void PrintTo(const TranslateFreeGrabCase& c, std::ostream* out)
{
    *out << c.what;
}

class TranslateFreeGrabTest : public TranslateToolTest, public ::testing::WithParamInterface<TranslateFreeGrabCase> {};

TEST_P(TranslateFreeGrabTest, TheGrabbedPointNotTheOriginStaysUnderTheCursor)
{
    const TranslateFreeGrabCase& c = GetParam();
    if (c.fourViews) {
        // lookStraight and windowPointOf both work on the active viewport, so the view is chosen
        // before the camera is turned.
        scene.viewports.setMultiView(ViewportManager::kFourViews);
        scene.viewports.setActiveView(2); // bottom right: the pixels are offset both ways
    }
    scene.lookStraight(c.orthogonal);
    client.frame(3, 0) = 0.5f;
    client.frame(3, 1) = 0.25f;
    grab(TranslateHandleGraphic::kFreeName, point(0.8f, 0.45f, 0.0f));
    // The offset is the grabbed point less the origin: 0.8 - 0.5 = 0.3 and 0.45 - 0.25 = 0.2. The
    // tolerance allows for the point coming back from a whole pixel, 0.025 units wide in the full
    // orthographic window. A difference of two points has w 0, so adding it to the origin gives a
    // point again.
    const QX::Vector4 offset = tool.getGrabOffset();
    EXPECT_NEAR(0.3f, offset[0], 0.05f);
    EXPECT_NEAR(0.2f, offset[1], 0.05f);
    EXPECT_FLOAT_EQ(0.0f, offset[3]);

    MousePoint previous = scene.windowPointOf(point(0.8f, 0.45f, 0.0f));
    const MousePoint start = previous;
    // In the full orthographic window the start is (232, 182) and the first cursor (255, 175). The
    // origin then goes 0.575 right and 0.175 up to (1.075, 0.425); with the offset that is (1.375,
    // 0.625), which is pixel (255, 175) again. The later moves turn back past the start and then
    // go on by a single pixel, which must not get lost.
    for (const MousePoint cursor : {MousePoint{start.x + 23, start.y - 7}, MousePoint{start.x - 8, start.y + 33},
                                    MousePoint{start.x - 7, start.y + 34}}) {
        EXPECT_EQ(1, tool.mouseMove(previous, cursor, kTranslateLeft));
        // mouseMove takes the step from the last position to the new one, so the last position has
        // to keep up.
        previous = cursor;
        const QX::Vector4 origin = client.frame.getPosition();
        EXPECT_EQ(cursor, scene.windowPointOf(origin + tool.getGrabOffset())) << "the grabbed point left the cursor";
        EXPECT_NE(cursor, scene.windowPointOf(origin)) << "the origin jumped to the cursor";
        EXPECT_EQ(origin, tool.getHandleFrame().getPosition()) << "the handle did not follow the client";
        EXPECT_NEAR(0.0f, origin[2], 1e-5f) << "a move in the view plane changed the depth";
    }
    EXPECT_EQ(3u, client.translations.size());
}

INSTANTIATE_TEST_SUITE_P(Views, TranslateFreeGrabTest,
                         ::testing::Values(TranslateFreeGrabCase{"orthographic", true, false},
                                           TranslateFreeGrabCase{"perspective", false, false},
                                           TranslateFreeGrabCase{"orthographic bottom right of four", true, true},
                                           TranslateFreeGrabCase{"perspective bottom right of four", false, true}));

// ------------------------------------------------------ failed projections

struct TranslateFailedProjectionCase {
    const char* what;
    // Handle part name: 2 is the z axis, 3 the YZ plane and 4 the XZ plane.
    int name;
    // A failed plane projection keeps the offset of the earlier grab; a
    // failed axis projection clears it.
    bool keepsOffset;
};

void PrintTo(const TranslateFailedProjectionCase& c, std::ostream* out)
{
    *out << c.what;
}

class TranslateFailedProjectionTest : public TranslateToolTest,
                                      public ::testing::WithParamInterface<TranslateFailedProjectionCase> {};

TEST_P(TranslateFailedProjectionTest, NothingMovesAndOnlyAFailedAxisClearsTheOffset)
{
    const TranslateFailedProjectionCase& c = GetParam();
    grab(TranslateHandleGraphic::kFreeName, point(0.3f, 0.2f, 0.0f));
    const QX::Vector4 earlier = tool.getGrabOffset();
    // The earlier offset must not be zero, or a kept and a cleared one would look the same below.
    ASSERT_NE(QX::Vector4(), earlier);

    // The camera looks along -z: the z axis points at the viewer and the YZ
    // and XZ planes are seen edge-on.
    tool.onPicked(scene.windowPointOf(point(0.0f, 0.0f, 0.5f)), c.name);
    // The part is engaged even though its projection fails. The pick went to onPicked without a
    // new activation, so nothing else can have touched the offset.
    ASSERT_TRUE(tool.isHandleEngaged());
    EXPECT_EQ(c.keepsOffset ? earlier : QX::Vector4(), tool.getGrabOffset());

    const MousePoint from = scene.windowPointOf(point(0.1f, 0.1f, 0.0f));
    // In the view plane this move would be 1 unit right and 0.625 up. The tool still uses it,
    // hence the 1, but the step it sends is a zero vector and the client's frame stays at the
    // origin.
    EXPECT_EQ(1, tool.mouseMove(from, MousePoint{from.x + 40, from.y - 25}, kTranslateLeft));
    ASSERT_EQ(1u, client.translations.size()) << "a failed step still tells the client";
    EXPECT_EQ(QX::Vector3(), client.translations.front());
    EXPECT_EQ(QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f), client.frame.getPosition());
}

INSTANTIATE_TEST_SUITE_P(HandleParts, TranslateFailedProjectionTest,
                         ::testing::Values(TranslateFailedProjectionCase{"z axis at the viewer", 2, false},
                                           TranslateFailedProjectionCase{"YZ plane edge-on", 3, true},
                                           TranslateFailedProjectionCase{"XZ plane edge-on", 4, true}));

// ------------------------------------------------------------ axis and plane

TEST_F(TranslateToolTest, AnAxisDragMovesAlongThatAxisByTheCursorsTravel)
{
    grab(0, point(1.0f, 0.0f, 0.0f));
    const MousePoint from = scene.windowPointOf(point(1.0f, 0.0f, 0.0f));
    // Half a unit right and a third up: only the half unit along x counts.
    const MousePoint to{from.x + static_cast<int>(0.5f * kPixelsPerUnit), from.y - 13};
    EXPECT_EQ(1, tool.mouseMove(from, to, kTranslateLeft));
    ASSERT_EQ(1u, client.translations.size());
    expectNearVector(QX::Vector3(0.5f, 0.0f, 0.0f), client.translations.front(), 1e-4f, "x axis drag");
}

TEST_F(TranslateToolTest, APlaneDragMovesInThatPlaneOnly)
{
    // Local axes turned so that the frame's XY plane is the world's XZ
    // plane, which a camera from above sees face on.
    client.frame = frameWithAxes({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    // The camera looks down -y with -z as its up direction, so right in the window is +x and up is
    // -z.
    scene.camera().setCurrentOrbit({0.0f, 0.0f, kViewHeight, QX::Vector3(0.0f, -1.0f, 0.0f),
                                    QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f), QX::Vector4(0.0f, 0.0f, -1.0f, 0.0f)});
    grab(TranslateHandleGraphic::kXyPlaneName, point(0.2f, 0.0f, -0.2f));
    const MousePoint from = scene.windowPointOf(point(0.2f, 0.0f, -0.2f));
    // 40 pixels right give 1 along x, and 20 up give 0.5 along the frame's y axis, which is -0.5
    // in world z. World y is the plane's normal and stays 0.
    EXPECT_EQ(1, tool.mouseMove(from, MousePoint{from.x + 40, from.y - 20}, kTranslateLeft));
    ASSERT_EQ(1u, client.translations.size());
    expectNearVector(QX::Vector3(1.0f, 0.0f, -0.5f), client.translations.front(), 1e-4f, "plane drag");
}

TEST_F(TranslateToolTest, WithoutTheLeftButtonOrAnEngagedPartMovesGoToTheSelectionTool)
{
    tool.activate();
    const MousePoint a{200, 200};
    const MousePoint b{230, 190};
    // A result of 0 passes the move on, while the 1 in the tests above keeps it with the tool.
    EXPECT_EQ(0, tool.mouseMove(a, b, kTranslateLeft)) << "nothing engaged";
    tool.onPicked(a, TranslateHandleGraphic::kLastName + 1);
    EXPECT_FALSE(tool.isHandleEngaged()) << "a name outside 0..6 engages nothing";
    EXPECT_EQ(0, tool.mouseMove(a, b, kTranslateLeft));
    tool.onPicked(a, TranslateHandleGraphic::kFreeName);
    // The free handle is engaged by now, so the button alone makes the tool turn this move down.
    EXPECT_EQ(0, tool.mouseMove(a, b, platform::ui::MouseKeyFlags::kRight)) << "moves act only with the left button";
    EXPECT_TRUE(client.translations.empty());
}

} // namespace
