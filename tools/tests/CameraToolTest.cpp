/*
 * Checks that mouse drags, the wheel and view commands reach the cameras through the camera tool,
 * and that the tool draws its axes and stores its settings properly. The motion tests keep two
 * viewport managers with the same defaults: one is driven through the tool, the other by direct
 * calls with the expected amounts, and their orbits are then compared. Drawing is checked with a
 * renderer that records the OpenGL state at the moment of a call. The settings tests save an Input
 * object to XML and load it into the same or another one.
 */
#include "base/core/xml/Element.h"
#include "platform/gl/Context.h"
#include "platform/gl/CurrentContext.h"
#include "platform/ui/keys/KeyState.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tests/support/XMLText.h"
#include "tools/cameras/Camera.h"
#include "tools/CameraTool.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolClient.h"
#include "tools/ToolInputState.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace Keys = platform::ui::MouseKeyFlags;

// A tiny frame is enough, since the drawing tests read matrices and flags but no pixels.
constexpr int kCameraTestFrameSide = 16;

// Alt held, or not, while it lives.
class CameraToolAltState {
public:
    // Installing a hook hands back the one that was there, which is kept for the destructor. The
    // lambda copies the value because it is called after the constructor's argument is gone.
    explicit CameraToolAltState(bool held) : m_previous(platform::ui::setAltKeyHook([held] { return held; })) {}
    ~CameraToolAltState() { platform::ui::setAltKeyHook(m_previous); }
    // A copy would put the earlier hook back a second time, possibly over one installed since.
    CameraToolAltState(const CameraToolAltState&) = delete;
    CameraToolAltState& operator=(const CameraToolAltState&) = delete;

private:
    platform::ui::AltKeyHook m_previous;
};

// Counts the context-menu suppressions the navigation asks for.
class CameraToolClient : public ToolClient {
public:
    // The tool's client has to supply a matrix; these tests do not depend on its value.
    QX::Matrix4 getToolMatrix(int) override { return m_matrix; }
    bool isNothingManipulable() override { return false; }
    void suppressContextMenuIfInput() override { ++suppressions; }
    int suppressions = 0;

private:
    QX::Matrix4 m_matrix;
};

// Notes each utility graphic with the state it was drawn in.
class CameraAxesRenderer : public nodetest::RecordingRenderer {
public:
    // One recorded call together with the matrix and lighting that were in force during it.
    struct Drawn {
        UtilityGraphic graphic;
        float scale;
        unsigned flags;
        std::array<float, 16> modelView;
        bool lit;
    };
    void drawUtilityGraphic(UtilityGraphic graphic, float scale, unsigned flags) override
    {
        Drawn drawn{graphic, scale, flags, {}, glIsEnabled(GL_LIGHTING) == GL_TRUE};
        // Read during the call, because the tool puts the matrix back afterwards and nothing would
        // be left to see.
        glGetFloatv(GL_MODELVIEW_MATRIX, drawn.modelView.data());
        graphics.push_back(drawn);
    }
    std::vector<Drawn> graphics;
};

// Collects the current orbits in a fixed order, so that whole managers can be compared at once and
// an index means the same view in both. Index 0 is the perspective view and 1 the top view.
std::vector<CameraOrbit> cameraOrbits(const ViewportManager& viewports)
{
    std::vector<CameraOrbit> orbits;
    for (const char* view : {"Perspective View", "Top View", "Left View", "Front View", "Back View"})
        orbits.push_back(viewports.getCamera(view).getCurrentOrbit());
    return orbits;
}

// ------------------------------------------------------------- the mapping

struct CameraMotionCase {
    const char* what;
    // Mouse buttons and the Ctrl and Shift keys, combined as bits. Alt is not among them and is
    // given separately through the hook.
    int flags;
    bool alt;
    CameraTool::Motion motion;
};

void PrintTo(const CameraMotionCase& c, std::ostream* out)
{
    *out << c.what;
}

// Holds the two managers that are compared. The tool is given a null renderer because nothing is
// drawn in these tests.
class CameraToolMotionTest : public ::testing::TestWithParam<CameraMotionCase> {
protected:
    CameraToolMotionTest()
    {
        moved.resetDefaults();
        expected.resetDefaults();
        tool.setClient(&client);
    }

    // The managers and the state are declared before the tool, which is built from their
    // addresses.
    ViewportManager moved;
    ViewportManager expected;
    ToolInputState state;
    CameraTool tool{&moved, nullptr, &state};
    CameraToolClient client;
};

// A drag of (6, -4) pixels: the dolly takes the wider horizontal part.
TEST_P(CameraToolMotionTest, ADragMovesTheActiveCameraAsItsButtonsAndKeysAsk)
{
    const CameraMotionCase& c = GetParam();
    // Must stay alive across the mouse move, since the tool asks for the Alt key while handling
    // it.
    const CameraToolAltState alt(c.alt);
    constexpr int kDx = 6;
    constexpr int kDy = -4;
    // The result is 1 even for a combination that moves nothing.
    EXPECT_EQ(1, tool.mouseMove(MousePoint{10, 20}, MousePoint{10 + kDx, 20 + kDy}, c.flags));
    switch (c.motion) {
    case CameraTool::Motion::None:
        break;
    case CameraTool::Motion::Orbit:
        // Horizontal pixels turn into yaw and vertical ones into pitch, so the default factor of
        // 0.00592 gives 6 * 0.00592 = 0.0355 radians of yaw.
        expected.yaw(kDx * CameraTool::kDefaultYawPitch);
        expected.pitch(kDy * CameraTool::kDefaultYawPitch);
        break;
    case CameraTool::Motion::Pan:
        expected.pan(kDx * CameraTool::kDefaultPanCrane, kDy * CameraTool::kDefaultPanCrane);
        break;
    case CameraTool::Motion::Dolly:
        // Of (6, -4) the 6 is used, as it is the larger in size. The scale is applied on top of
        // the calibrated factor.
        expected.dolly(kDx * CameraTool::kMouseDollyScale * CameraTool::kDefaultMouseDolly);
        break;
    }
    EXPECT_EQ(cameraOrbits(expected), cameraOrbits(moved));
    // A drag that navigates asks once for the context menu to be held back; one that does not
    // leaves the menu alone.
    EXPECT_EQ(c.motion == CameraTool::Motion::None ? 0 : 1, client.suppressions);
    ViewportManager untouched;
    untouched.resetDefaults();
    // Guards against a false pass: if neither manager had moved they would still be equal, so a
    // real motion must also differ from fresh defaults.
    EXPECT_EQ(c.motion == CameraTool::Motion::None, cameraOrbits(untouched) == cameraOrbits(moved));
}

// A combination must match exactly. Middle orbits, but with Alt it pans, and with Shift or Ctrl it
// does nothing. The rows that expect no motion add a key or button to a working combination, or
// leave one out, to show that there is no nearest match.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraToolMotionTest,
    ::testing::Values(
        CameraMotionCase{"middle orbits", Keys::kMiddle, false, CameraTool::Motion::Orbit},
        CameraMotionCase{"middle and right pan", Keys::kMiddle | Keys::kRight, false, CameraTool::Motion::Pan},
        CameraMotionCase{"Alt left orbits", Keys::kLeft, true, CameraTool::Motion::Orbit},
        CameraMotionCase{"Alt middle pans", Keys::kMiddle, true, CameraTool::Motion::Pan},
        CameraMotionCase{"Alt right dollies", Keys::kRight, true, CameraTool::Motion::Dolly},
        CameraMotionCase{"Alt left and middle dolly", Keys::kLeft | Keys::kMiddle, true, CameraTool::Motion::Dolly},
        CameraMotionCase{"Ctrl Alt left pans", Keys::kLeft | Keys::kControl, true, CameraTool::Motion::Pan},
        CameraMotionCase{"Ctrl Shift right dollies", Keys::kRight | Keys::kControl | Keys::kShift, false,
                         CameraTool::Motion::Dolly},
        CameraMotionCase{"left alone", Keys::kLeft, false, CameraTool::Motion::None},
        CameraMotionCase{"right alone", Keys::kRight, false, CameraTool::Motion::None},
        CameraMotionCase{"Shift middle", Keys::kMiddle | Keys::kShift, false, CameraTool::Motion::None},
        CameraMotionCase{"Shift right", Keys::kRight | Keys::kShift, false, CameraTool::Motion::None},
        CameraMotionCase{"Alt Shift left", Keys::kLeft | Keys::kShift, true, CameraTool::Motion::None},
        CameraMotionCase{"Ctrl Alt Shift right", Keys::kRight | Keys::kControl | Keys::kShift, true,
                         CameraTool::Motion::None},
        CameraMotionCase{"Ctrl middle", Keys::kMiddle | Keys::kControl, false, CameraTool::Motion::None},
        CameraMotionCase{"Alt all three", Keys::kLeft | Keys::kMiddle | Keys::kRight, true,
                         CameraTool::Motion::None},
        CameraMotionCase{"no button", 0, true, CameraTool::Motion::None}));

// A drag in pixels and the single signed pixel count that the dolly should take from it.
struct CameraDiagonalCase {
    int dx;
    int dy;
    int dollyPixels;
};

void PrintTo(const CameraDiagonalCase& c, std::ostream* out)
{
    *out << "(" << c.dx << ", " << c.dy << ")";
}

class CameraToolDiagonalTest : public ::testing::TestWithParam<CameraDiagonalCase> {};

TEST_P(CameraToolDiagonalTest, ADiagonalDragDolliesByItsLargerPartWithItsSign)
{
    const CameraDiagonalCase& c = GetParam();
    ViewportManager moved;
    ViewportManager expected;
    moved.resetDefaults();
    expected.resetDefaults();
    ToolInputState state;
    CameraTool tool(&moved, nullptr, &state);
    // A factor other than the default shows that the tool uses the calibrated value.
    tool.setMouseDolly(0.5f);
    // This combination dollies without Alt, so no key hook is needed.
    tool.mouseMove(MousePoint{0, 0}, MousePoint{c.dx, c.dy}, Keys::kRight | Keys::kControl | Keys::kShift);
    expected.dolly(static_cast<float>(c.dollyPixels) * CameraTool::kMouseDollyScale * 0.5f);
    EXPECT_EQ(cameraOrbits(expected), cameraOrbits(moved)) << c.dx << "," << c.dy;
}

// Size decides and the sign is kept: (3, 7) gives 7 and (-9, 2) gives -9. In the tie (5, -5) the
// vertical part wins and gives -5.
INSTANTIATE_TEST_SUITE_P(Drags, CameraToolDiagonalTest,
                         ::testing::Values(CameraDiagonalCase{3, 7, 7}, CameraDiagonalCase{-9, 2, -9},
                                           CameraDiagonalCase{5, -5, -5}, CameraDiagonalCase{-8, -1, -8},
                                           CameraDiagonalCase{0, 4, 4}));

TEST(CameraToolTest, LinkedViewportsOrbitTogetherByTheCalibratedFactor)
{
    ViewportManager moved;
    ViewportManager expected;
    moved.resetDefaults();
    expected.resetDefaults();
    for (ViewportManager* viewports : {&moved, &expected}) {
        // With the lock on, the orthogonal cameras would ignore the orbit and linking would have
        // nothing to show in them.
        viewports->setOrthoRotationLocked(false);
        viewports->setLinked(true);
    }
    ToolInputState state;
    CameraTool tool(&moved, nullptr, &state);
    tool.setYawPitch(0.01f);
    // Holds Alt up whatever the real keyboard says; with Alt the middle button would pan.
    const CameraToolAltState alt(false);
    tool.mouseMove(MousePoint{0, 0}, MousePoint{12, 5}, Keys::kMiddle);
    // The drag of (12, 5) at 0.01 per pixel is a yaw of 0.12 and a pitch of 0.05.
    expected.yaw(12 * 0.01f);
    expected.pitch(5 * 0.01f);
    const std::vector<CameraOrbit> orbits = cameraOrbits(moved);
    EXPECT_EQ(cameraOrbits(expected), orbits);
    // Given the same lock and link settings as the other two, so that the drag is the one
    // difference left.
    ViewportManager untouched;
    untouched.resetDefaults();
    untouched.setOrthoRotationLocked(false);
    untouched.setLinked(true);
    EXPECT_NE(cameraOrbits(untouched)[1], orbits[1]) << "a camera that is not active moved too";
}

// ------------------------------------------------------- commands and wheel

TEST(CameraToolTest, ZoomCommandsDollyByATenthEitherWay)
{
    ViewportManager viewports;
    viewports.resetDefaults();
    nodetest::RecordingRenderer renderer;
    // Input builds its camera tool on this manager, so commands given to it act on the active view
    // below.
    Input input(renderer, viewports);
    viewports.setActiveView(1); // "Top View", zoom 3
    const float zoom = viewports.getCamera("Top View").getZoomValue();
    input.executeViewCommand(Input::kZoomIn);
    ViewportManager expected;
    expected.resetDefaults();
    expected.setActiveView(1);
    // Zooming in is a dolly of -0.1, a tenth of the present zoom: 3 - 0.3 = 2.7.
    expected.dolly(-0.1f);
    EXPECT_FLOAT_EQ(expected.getCamera("Top View").getZoomValue(), viewports.getCamera("Top View").getZoomValue());
    // Makes sure the command did something; otherwise the comparison above would not show that a
    // step was taken.
    ASSERT_NE(zoom, viewports.getCamera("Top View").getZoomValue());
    input.executeViewCommand(Input::kZoomOut);
    // The way back is a tenth of 2.7, so the zoom ends at 2.97 and not at 3. This is why the
    // expected value comes from a second manager and not from the starting zoom.
    expected.dolly(0.1f);
    EXPECT_FLOAT_EQ(expected.getCamera("Top View").getZoomValue(), viewports.getCamera("Top View").getZoomValue());
}

TEST(CameraToolTest, ResetViewAndUpAxisCommandsGoThroughTheCameraTool)
{
    ViewportManager viewports;
    viewports.resetDefaults();
    nodetest::RecordingRenderer renderer;
    Input input(renderer, viewports);
    const std::vector<CameraOrbit> home = cameraOrbits(viewports);
    input.getCameraTool().wheel(120);
    // Without a real change here, the reset below would pass by doing nothing.
    ASSERT_NE(home, cameraOrbits(viewports));
    input.executeViewCommand(Input::kResetViewport);
    EXPECT_EQ(home, cameraOrbits(viewports));

    ASSERT_TRUE(viewports.isYUp());
    input.executeViewCommand(Input::kToggleUpAxis);
    EXPECT_FALSE(viewports.isYUp());
    // The command and the direct call flip the same setting, so the second undoes the first.
    input.getCameraTool().toggleUpAxis();
    EXPECT_TRUE(viewports.isYUp());
}

// ------------------------------------------------------------------ tripod

class CameraToolDrawTest : public ::testing::Test {
protected:
    // The context is created before it is made current. Members are destroyed in reverse order, so
    // it also stops being current before it goes away.
    CameraToolDrawTest() : m_context(kCameraTestFrameSide, kCameraTestFrameSide), m_current(m_context)
    {
        viewports.resetDefaults();
        viewports.setMultiView(ViewportManager::kFourViews);
        viewports.setActiveView(2);
        // Three different coordinates, so that a swapped axis or a lost sign would show in the
        // drawn position.
        viewports.setLookAt(QX::Vector4(1.0f, 2.0f, 3.0f, 1.0f), 0);
        glMatrixMode(GL_MODELVIEW);
        // From the identity, the translation seen during drawing is entirely the tool's own.
        glLoadIdentity();
        // Switched on so that the test can see the tool turn lighting off for drawing and on again
        // afterwards.
        glEnable(GL_LIGHTING);
    }

    platform::gl::Context m_context;
    platform::gl::CurrentContext m_current;
    ViewportManager viewports;
    CameraAxesRenderer renderer;
    ToolInputState state;
    CameraTool tool{&viewports, &renderer, &state};
};

TEST_F(CameraToolDrawTest, TheTripodIsDrawnUnlitAtTheLookAtPointOfTheActiveViewportOnly)
{
    const QX::Vector4 lookAt = viewports.getActiveViewport().getCamera()->getLookAt();
    // Viewport 1 is not the active one, and the next call is a selection pass; neither may draw,
    // or the axes would appear twice or be picked.
    tool.draw(GL_RENDER, &viewports.getViewport(1));
    tool.draw(GL_SELECT, &viewports.getActiveViewport());
    EXPECT_TRUE(renderer.graphics.empty()) << "drawn in another viewport or in a pick";

    tool.draw(GL_RENDER, &viewports.getActiveViewport());
    ASSERT_EQ(1u, renderer.graphics.size());
    const CameraAxesRenderer::Drawn& drawn = renderer.graphics.front();
    EXPECT_EQ(Renderer::UtilityGraphic::Axis, drawn.graphic);
    EXPECT_FLOAT_EQ(0.5f, drawn.scale);
    EXPECT_EQ(Renderer::kUtilityGraphicColoured | Renderer::kUtilityGraphicLabelled, drawn.flags);
    EXPECT_FALSE(drawn.lit);
    // Elements 12 to 14 hold the translation of a column-ordered matrix, here the look-at point
    // itself.
    EXPECT_FLOAT_EQ(lookAt[0], drawn.modelView[12]);
    EXPECT_FLOAT_EQ(lookAt[1], drawn.modelView[13]);
    EXPECT_FLOAT_EQ(lookAt[2], drawn.modelView[14]);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting not restored";
    std::array<float, 16> after{};
    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    // Set-up left zero here, so a translation that had not been undone would show.
    EXPECT_FLOAT_EQ(0.0f, after[12]) << "model-view not restored";

    // With z up, the view turns the scene a quarter turn back about x, so the tool has to place
    // the axes at the point that this turn brings to the look-at point. For (1, 2, 3) that is (1,
    // -3, 2).
    viewports.toggleUpAxis();
    tool.draw(GL_RENDER, &viewports.getActiveViewport());
    ASSERT_EQ(2u, renderer.graphics.size());
    EXPECT_FLOAT_EQ(lookAt[0], renderer.graphics.back().modelView[12]);
    EXPECT_FLOAT_EQ(-lookAt[2], renderer.graphics.back().modelView[13]);
    EXPECT_FLOAT_EQ(lookAt[1], renderer.graphics.back().modelView[14]);

    tool.setShowAxes(false);
    tool.draw(GL_RENDER, &viewports.getActiveViewport());
    // The renderer keeps earlier calls, so an unchanged count of two means that nothing was added.
    EXPECT_EQ(2u, renderer.graphics.size()) << "drawn with showAxes off";
}

// --------------------------------------------------------------- settings

class CameraToolSettingsTest : public ::testing::Test {
protected:
    CameraToolSettingsTest() { viewports.resetDefaults(); }

    // Saves the whole Input but returns the text of its CameraTool child alone, so other settings
    // cannot upset the comparison.
    static std::string cameraToolText(Input& input)
    {
        AdvXMLParser::Element saved(nullptr, "Input");
        input.saveToElement(saved);
        return testsupport::compactXML(saved.getElement("CameraTool"));
    }

    ViewportManager viewports;
    nodetest::RecordingRenderer renderer;
    // Declared last because it is built from the renderer and the manager above.
    Input input{renderer, viewports};
};

TEST_F(CameraToolSettingsTest, TheCalibrationIsWrittenAndReadBackExactly)
{
    CameraTool& camera = input.getCameraTool();
    // These values are exact in binary and differ from the defaults, so the text is short and a
    // value that was not stored would be noticed.
    camera.setYawPitch(0.25f);
    camera.setPanCrane(2.0f);
    camera.setMouseDolly(0.5f);
    camera.setWheelDolly(-0.125f);
    camera.setShowAxes(false);
    const std::string text = cameraToolText(input);
    EXPECT_EQ("<CameraTool showAxes=\"false\"><MouseCalibration yawPitch=\"0.25\" panCrane=\"2.0\" "
              "mouseDolly=\"0.5\" wheelDolly=\"-0.125\"/></CameraTool>",
              text);

    // Loading expects the enclosing Input element, so the saved child is wrapped in one.
    const auto document = testsupport::parseXML("<Input>" + text + "</Input>");
    ViewportManager otherViewports;
    // A new object with its default factors, so equal text can come only from what was loaded.
    Input other(renderer, otherViewports);
    other.loadFromElement(document->getRootElement());
    EXPECT_EQ(text, cameraToolText(other));
    EXPECT_FALSE(other.getCameraTool().getShowAxes());
}

TEST_F(CameraToolSettingsTest, WithoutCalibrationTheFactorsReadZeroAndNavigationStops)
{
    const auto document = testsupport::parseXML("<Input><CameraTool showAxes=\"true\"/></Input>");
    input.loadFromElement(document->getRootElement());
    CameraTool& camera = input.getCameraTool();
    // Missing factors become zero; they do not keep their earlier values or fall back to the
    // defaults.
    EXPECT_EQ(0.0f, camera.getYawPitch());
    EXPECT_EQ(0.0f, camera.getPanCrane());
    EXPECT_EQ(0.0f, camera.getMouseDolly());
    EXPECT_EQ(0.0f, camera.getWheelDolly());
    EXPECT_TRUE(camera.getShowAxes());
    const std::vector<CameraOrbit> before = cameraOrbits(viewports);
    // The wheel amount is multiplied by its factor, and 120 * 0 leaves the zoom where it was.
    camera.wheel(120);
    EXPECT_EQ(before, cameraOrbits(viewports));

    const auto bare = testsupport::parseXML("<Input><CameraTool/></Input>");
    input.loadFromElement(bare->getRootElement());
    // A missing showAxes reads as false. The load before this one had set it to true, so the
    // change is visible.
    EXPECT_FALSE(camera.getShowAxes());
}

TEST_F(CameraToolSettingsTest, TheFactorsAreTheSameBeforeAndAfterTheFirstResetDefaults)
{
    // Taken before the reset, so it shows the factors the constructor sets. Those and the reset
    // values have to be changed together.
    const std::string fresh = cameraToolText(input);
    input.resetDefaults();
    EXPECT_EQ(fresh, cameraToolText(input));
    const CameraTool& camera = input.getCameraTool();
    // Fixes the actual defaults, since the text comparison would also pass if both places changed
    // alike. The wheel factor is negative, so a positive turn gives a negative dolly and moves
    // closer: 120 * -0.001 = -0.12.
    EXPECT_FLOAT_EQ(0.00592f, camera.getYawPitch());
    EXPECT_FLOAT_EQ(1.0f, camera.getPanCrane());
    EXPECT_FLOAT_EQ(0.02f, camera.getMouseDolly());
    EXPECT_FLOAT_EQ(-0.001f, camera.getWheelDolly());
    EXPECT_TRUE(camera.getShowAxes());
}

} // namespace
