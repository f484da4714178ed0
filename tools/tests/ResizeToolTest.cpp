/*
 * Drives the resize tool through whole drags and checks both results: the factor the handle
 * graphic shows and the ratios the client is sent. A test sets the client's constraint or frame,
 * activates the tool, grabs a part by name at a window point, then moves and releases. The graphic
 * holds the factor since the grab, while each step sends the ratio to the step before, so the
 * ratios multiply up to the shown factor. A grab engages only when its measure is above zero,
 * since later measures are divided by it.
 */
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ResizeTool.h"
#include "tools/tests/TransformToolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using namespace transformtooltest;
using ToolGraphics::ResizeHandleGraphic;

constexpr int kResizeLeft = platform::ui::MouseKeyFlags::kLeft;

// Joins a scene, a client that records its calls and the tool under test. Activation is left to
// each test, because it takes the handle frame from the client, which some tests change first.
class ResizeToolTest : public ::testing::Test {
protected:
    ResizeToolTest() { tool.setClient(&client); }

    MousePoint at(float x, float y) { return scene.windowPointOf(point(x, y, 0.0f)); }

    // The scene and the client are declared before the tool, which is built from the scene's parts
    // and is given the client's address. Members are destroyed in reverse order, so the tool goes
    // first.
    TransformToolScene scene;
    RecordingTransformClient client;
    ResizeTool tool{&scene.viewports, scene.renderer, &scene.state};
};

TEST_F(ResizeToolTest, ActivationDrawsTheBoxUnstretchedOnTheObjectsFrame)
{
    EXPECT_EQ(ResizeHandleGraphic::kInitialStyle, tool.getGraphic().getStyle());
    // Stretches the graphic beforehand, so the check for 1 after activation passes only if
    // activation resets it.
    tool.getGraphic().setDisplayedScale(QX::Vector3(2.0f, 1.0f, 1.0f));
    client.local = false;
    client.frame = frameWithAxes({0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    tool.activate();
    EXPECT_EQ(ResizeHandleGraphic::kBoxStyle, tool.getGraphic().getStyle());
    EXPECT_EQ(QX::Vector3(1.0f, 1.0f, 1.0f), tool.getGraphic().getDisplayedScale());
    EXPECT_EQ(client.frame, tool.getHandleFrame()) << "the resize handle follows the object, local or not";
}

TEST_F(ResizeToolTest, DraggingAnAxisThroughTheOriginMirrorsAndNeverReachesZero)
{
    tool.activate();
    // A grab one unit out on the X axis makes the reference measure 1, so each factor below is
    // simply the cursor's x.
    tool.onPicked(at(1.0f, 0.0f), 0);
    EXPECT_EQ(ResizeTool::kAxisMeasure, tool.getDragMode());
    EXPECT_NEAR(1.0f, tool.getReferenceMeasure(), 1e-5f);

    const float xs[] = {1.0f, 0.5f, 0.0f, -0.5f};
    // These are 0.5 / 1, then 0 / 1 held at the floor, then -0.5 / 1. Without the floor the middle
    // step would send a ratio of 0, and the last would have to divide by it.
    const float factors[] = {0.5f, ResizeTool::kFactorFloor, -0.5f};
    QX::Vector3 product(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(1, tool.mouseMove(at(xs[i], 0.1f), at(xs[i + 1], 0.1f), kResizeLeft));
        const QX::Vector3& shown = tool.getGraphic().getDisplayedScale();
        EXPECT_NEAR(factors[i], shown[0], 1e-5f) << "step " << i;
        EXPECT_NE(0.0f, shown[0]);
        EXPECT_EQ(1.0f, shown[1]);
        EXPECT_EQ(1.0f, shown[2]);
        ASSERT_EQ(static_cast<std::size_t>(i + 1), client.scales.size());
        const RecordingTransformClient::Scale& sent = client.scales.back();
        EXPECT_EQ(kResizeLeft, sent.flags);
        EXPECT_EQ(QX::Vector3(), sent.centre);
        // The three ratios are 0.5, floor / 0.5 and -0.5 / floor. The floor cancels in the
        // product, which leaves -0.5, the mirrored size.
        for (int c = 0; c < 3; ++c)
            product[c] *= sent.ratio[c];
    }
    // The client's ratios add up to the factor the graphic shows.
    expectNearVector(QX::Vector3(-0.5f, 1.0f, 1.0f), product, 1e-4f, "product of ratios");
    tool.leftUp(at(-0.5f, 0.1f), 0);
    EXPECT_FALSE(tool.isHandleEngaged());
    EXPECT_EQ(QX::Vector3(1.0f, 1.0f, 1.0f), tool.getGraphic().getDisplayedScale());
}

// ---------------------------------------------- constraints shape factors

struct ResizeConstraintCase {
    const char* what;
    int constraint;
    // The part's pick name: 0 to 2 are the axes, and from kFirstPlaneName on come the planes,
    // numbered by the axis normal to them, so 3 is YZ.
    int name;
    // 'f' where the drag's factor goes, '1' where the component stays.
    const char* pattern;
};

void PrintTo(const ResizeConstraintCase& c, std::ostream* out)
{
    *out << c.what;
}

class ResizeConstraintTest : public ResizeToolTest, public ::testing::WithParamInterface<ResizeConstraintCase> {};

// Each case turns the frame so that the handle part lies where the camera
// (looking along -z) sees it: an axis along world x, a plane facing the
// viewer with its two axes along world x and y. Then the drag doubles the
// part's measure.
TEST_P(ResizeConstraintTest, TheScaleConstraintShapesTheFactors)
{
    const ResizeConstraintCase& c = GetParam();
    client.constraint = c.constraint;
    const QX::Vector3 worldAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    const bool plane = c.name >= ResizeTool::kFirstPlaneName;
    const int local = plane ? c.name - ResizeTool::kFirstPlaneName : c.name;
    // Local axis `local` goes to world x (axis) or world z (plane normal);
    // the others follow cyclically, so the frame stays a rotation.
    const int first = plane ? 2 : 0;
    QX::Vector3 rows[3];
    // For the XZ plane, name 4, local is 1 and first is 2: row 1 becomes world z, row 2 world x
    // and row 0 world y. Swapping just two rows would mirror the frame instead of turning it.
    for (int k = 0; k < 3; ++k)
        rows[(local + k) % 3] = worldAxes[(first + k) % 3];
    client.frame = frameWithAxes(rows[0], rows[1], rows[2]);
    tool.activate();

    // A plane is dragged from (0.5, 0.5) to (1, 1), an axis from (0.5, 0) to (1, 0). Either way
    // the measure doubles, so the expected factor is 2.
    const float y0 = plane ? 0.5f : 0.0f;
    tool.onPicked(at(0.5f, y0), c.name);
    // Stops here if the part fell back to the view measure: its constant term would turn the same
    // drag into a factor other than 2.
    ASSERT_EQ(plane ? ResizeTool::kPlaneMeasure : ResizeTool::kAxisMeasure, tool.getDragMode());
    tool.mouseMove(at(0.5f, y0), at(1.0f, 2.0f * y0), kResizeLeft);
    ASSERT_EQ(1u, client.scales.size());
    const QX::Vector3& factors = tool.getGraphic().getDisplayedScale();
    for (int i = 0; i < 3; ++i) {
        if (c.pattern[i] == 'f')
            EXPECT_NEAR(2.0f, factors[i], 1e-4f) << "component " << i;
        else
            EXPECT_EQ(1.0f, factors[i]) << "component " << i;
        EXPECT_NEAR(factors[i], client.scales.front().ratio[i], 1e-6f) << "the first ratio is the factor";
    }
}

// Constraint 2 ties x and y together and leaves z alone: an X or Y handle gives ff1, a Z handle
// 11f, and the YZ plane, which touches both groups, fff. Constraint 1 spreads the part's factor to
// all three components.
INSTANTIATE_TEST_SUITE_P(Table, ResizeConstraintTest,
                         ::testing::Values(
                             ResizeConstraintCase{"none, X handle", 0, 0, "f11"},
                             ResizeConstraintCase{"none, Z handle", 0, 2, "11f"},
                             ResizeConstraintCase{"uniform, Y handle", 1, 1, "fff"},
                             ResizeConstraintCase{"radius and length, X handle", 2, 0, "ff1"},
                             ResizeConstraintCase{"radius and length, Y handle", 2, 1, "ff1"},
                             ResizeConstraintCase{"radius and length, Z handle", 2, 2, "11f"},
                             ResizeConstraintCase{"three axes, Y handle", 3, 1, "1f1"},
                             ResizeConstraintCase{"several objects, X handle", 4, 0, "f11"},
                             ResizeConstraintCase{"none, YZ plane", 0, 3, "1ff"},
                             ResizeConstraintCase{"none, XZ plane", 0, 4, "f1f"},
                             ResizeConstraintCase{"none, XY plane", 0, 5, "ff1"},
                             ResizeConstraintCase{"uniform, XY plane", 1, 5, "fff"},
                             ResizeConstraintCase{"radius and length, YZ plane", 2, 3, "fff"},
                             ResizeConstraintCase{"radius and length, XZ plane", 2, 4, "fff"},
                             ResizeConstraintCase{"radius and length, XY plane", 2, 5, "ff1"},
                             ResizeConstraintCase{"three axes, XZ plane", 3, 4, "f1f"}));

// --------------------------------------------------- the uniform measure

TEST_F(ResizeToolTest, TheUniformSquareGrowsUpAndRightAndShrinksDownAndLeft)
{
    tool.activate();
    tool.onPicked(at(0.2f, 0.2f), ResizeTool::kUniformName);
    ASSERT_TRUE(tool.isHandleEngaged());
    EXPECT_EQ(ResizeTool::kViewPlaneMeasure, tool.getDragMode());
    // The view measure is weight * (x + y) + 1, here 0.707 * 0.4 + 1, about 1.283. The constant
    // keeps a grab at the very centre usable, where x + y is 0.
    const float m0 = ResizeTool::kMeasureWeight * 0.4f + 1.0f;
    EXPECT_NEAR(m0, tool.getReferenceMeasure(), 1e-4f);
    tool.mouseMove(at(0.2f, 0.2f), at(0.7f, 0.2f), kResizeLeft);
    const float f = (ResizeTool::kMeasureWeight * 0.9f + 1.0f) / m0;
    expectNearVector(QX::Vector3(f, f, f), tool.getGraphic().getDisplayedScale(), 1e-4f, "up and right");
    tool.mouseMove(at(0.7f, 0.2f), at(-0.3f, -0.2f), kResizeLeft);
    // x + y went from 0.9 to -0.5, so the factor drops from 1.636 / 1.283, about 1.28, to 0.646 /
    // 1.283, about 0.50. Both are taken against the grab, not against the previous step.
    const float g = (ResizeTool::kMeasureWeight * -0.5f + 1.0f) / m0;
    expectNearVector(QX::Vector3(g, g, g), tool.getGraphic().getDisplayedScale(), 1e-4f, "down and left");
    // The client gets only the change since the last step: m0 cancels in g / f, which is about
    // 0.395.
    expectNearVector(QX::Vector3(g / f, g / f, g / f), client.scales.back().ratio, 1e-4f, "the step's ratio");
}

struct ResizeNonPositiveGrabCase {
    const char* what;
    int name;
};

void PrintTo(const ResizeNonPositiveGrabCase& c, std::ostream* out)
{
    *out << c.what;
}

class ResizeNonPositiveGrabTest : public ResizeToolTest,
                                  public ::testing::WithParamInterface<ResizeNonPositiveGrabCase> {};

// Far down and left of the origin the view measure is zero or below: the
// grab engages nothing, so nothing mirrors and nothing divides by zero.
TEST_P(ResizeNonPositiveGrabTest, AGrabWhoseViewMeasureIsNotPositiveEngagesNothing)
{
    const int name = GetParam().name;
    tool.activate();
    // 0.707 (-1 - 1) + 1 < 0.
    tool.onPicked(at(-1.0f, -1.0f), name);
    EXPECT_FALSE(tool.isHandleEngaged());
    EXPECT_EQ(HandleGraphic::kFullIntensity, tool.getGraphic().getIntensity());
    EXPECT_EQ(0, tool.mouseMove(at(-1.0f, -1.0f), at(0.5f, 0.5f), kResizeLeft));
    EXPECT_TRUE(client.scales.empty());
    EXPECT_EQ(QX::Vector3(1.0f, 1.0f, 1.0f), tool.getGraphic().getDisplayedScale());

    // A grab up and right of that line engages as usual.
    tool.onPicked(at(-0.5f, -0.5f), name);
    // 0.707 * (-0.5 - 0.5) + 1 is about 0.29: still down and left of the centre, yet above zero,
    // so the grab counts.
    EXPECT_TRUE(tool.isHandleEngaged());
    EXPECT_GT(tool.getReferenceMeasure(), 0.0f);
}

// The YZ plane is seen edge-on and falls back to the view measure.
INSTANTIATE_TEST_SUITE_P(Grabs, ResizeNonPositiveGrabTest,
                         ::testing::Values(ResizeNonPositiveGrabCase{"uniform square", ResizeTool::kUniformName},
                                           ResizeNonPositiveGrabCase{"edge-on YZ plane", ResizeTool::kFirstPlaneName}));

struct ResizeOriginSideGrabCase {
    const char* what;
    int name;
    float x, y;
};

void PrintTo(const ResizeOriginSideGrabCase& c, std::ostream* out)
{
    *out << c.what;
}

class ResizeOriginSideGrabTest : public ResizeToolTest,
                                 public ::testing::WithParamInterface<ResizeOriginSideGrabCase> {};

// An axis or plane grab whose measure is zero or below engages nothing, as
// the view-plane grab does; the mirrored grab on the positive side engages.
TEST_P(ResizeOriginSideGrabTest, AnAxisOrPlaneGrabWhoseMeasureIsNotPositiveEngagesNothing)
{
    const ResizeOriginSideGrabCase& c = GetParam();
    tool.activate();
    tool.onPicked(at(c.x, c.y), c.name);
    EXPECT_FALSE(tool.isHandleEngaged());
    // The move ends where the measure would be positive, which shows that a refused grab does not
    // come to life later in the drag.
    EXPECT_EQ(0, tool.mouseMove(at(c.x, c.y), at(0.8f, 0.6f), kResizeLeft));
    EXPECT_TRUE(client.scales.empty());
    EXPECT_EQ(QX::Vector3(1.0f, 1.0f, 1.0f), tool.getGraphic().getDisplayedScale());

    // The extra 0.25 matters for the grab at the origin, where mirroring alone would give 0 again.
    const float x = std::fabs(c.x) + 0.25f;
    const float y = c.name == ResizeTool::kFirstPlaneName + 2 ? std::fabs(c.y) + 0.25f : 0.0f;
    tool.onPicked(at(x, y), c.name);
    EXPECT_TRUE(tool.isHandleEngaged());
    EXPECT_GT(tool.getReferenceMeasure(), 0.0f);
    EXPECT_EQ(c.name < ResizeTool::kFirstPlaneName ? ResizeTool::kAxisMeasure : ResizeTool::kPlaneMeasure,
              tool.getDragMode());
}

// On the XY plane's zero line x + y is 0, as with 0.3 and -0.3. That case and the grab at the
// origin check that zero itself is refused, not just negative measures.
INSTANTIATE_TEST_SUITE_P(Grabs, ResizeOriginSideGrabTest,
                         ::testing::Values(ResizeOriginSideGrabCase{"X axis behind the origin", 0, -0.5f, 0.0f},
                                           ResizeOriginSideGrabCase{"X axis at the origin", 0, 0.0f, 0.0f},
                                           ResizeOriginSideGrabCase{"XY plane down and left", 5, -0.5f, -0.5f},
                                           ResizeOriginSideGrabCase{"XY plane on its zero line", 5, 0.3f, -0.3f}));

} // namespace
