/*
 * Checks the geometry of the two camera kinds, first with OpenGL and then without it. The OpenGL
 * tests set an orbit or lens, let the camera multiply its view or projection onto the current
 * matrix, and compare the result with one built independently. The others call the motion methods
 * and read back the orbit, name and aspect ratio. The cameras hold pointers to shared flags and
 * read them at the time of a call, so a test can change a flag after construction and see the
 * effect at once.
 */
#include "tests/support/MatrixNear.h"
#include "tools/cameras/Orthogonal.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewNames.h"
#include "platform/gl/tests/GLContextTest.h"
#include "tools/tests/GLMatrices.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <memory>
#include <string>

namespace {

using CameraGLTest = GLContextTest;

using toolstest::glProduct;
using toolstest::lookAtMatrix;
using toolstest::readMatrix;

// The rotation lock starts on here, so a test that turns an orthogonal camera has to clear it
// first.
struct Flags {
    bool yUp = true;
    bool orthoLock = true;
};

// The camera keeps the addresses of the caller's flags, so the flags must outlive the returned
// pointer.
std::unique_ptr<Camera> makeCamera(bool orthogonal, Flags& flags)
{
    if (orthogonal)
        return std::make_unique<QXCamera::Orthogonal>(&flags.yUp, &flags.orthoLock);
    return std::make_unique<QXCamera::CentralProjection>(&flags.yUp, &flags.orthoLock);
}

// Fixes the up vector to +y; its w is 0 because it is a direction, while callers pass look-at
// points with w = 1.
CameraOrbit orbitAt(float pitch, float yaw, float zoom, QX::Vector3 direction, QX::Vector4 lookAt)
{
    return {pitch, yaw, zoom, direction, lookAt, QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f)};
}

// ---------------------------------------------------------------- view matrix

struct ViewCase {
    const char* what;
    bool orthogonal;
    CameraOrbit orbit;
    QX::Vector3 eye; // worked out by hand from the orbit
};

// GoogleTest finds this by argument type and names the case in its messages with it; without it
// the parameter would be shown as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* out)
{
    *out << c.what;
}

// Takes the parameter through the interface class because the fixture already has a test base in
// GLContextTest.
class CameraViewTest : public GLContextTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraViewTest, ViewMatrixLooksFromTheOrbitsEyeAtItsLookAtPoint)
{
    const ViewCase& c = GetParam();
    Flags flags;
    auto camera = makeCamera(c.orthogonal, flags);
    camera->setCurrentOrbit(c.orbit);

    // The helper takes plain points, so w is dropped.
    const QX::Vector3 centre(c.orbit.lookAt[0], c.orbit.lookAt[1], c.orbit.lookAt[2]);
    const QX::Matrix4 expected = lookAtMatrix(c.eye, centre, QX::Vector3(0.0f, 1.0f, 0.0f));

    EXPECT_TRUE(testsupport::nearMatrix(camera->getViewMatrix(), expected)) << c.what;

    // applyView multiplies onto what is there.
    glMatrixMode(GL_MODELVIEW);
    // Starting from a translation instead of the identity tells multiplying apart from loading: a
    // camera that overwrote the matrix would lose (1, 2, 3).
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    camera->applyView();
    QX::Matrix4 moved;
    // OpenGL stores matrices by column, so elements 12 to 14 are the translation.
    moved.m_elements[12] = 1.0f;
    moved.m_elements[13] = 2.0f;
    moved.m_elements[14] = 3.0f;
    EXPECT_TRUE(testsupport::nearMatrix(readMatrix(GL_MODELVIEW_MATRIX), glProduct(moved, expected))) << c.what;
}

// Used for the pitched case: at zoom 10 and pitch -0.5 the eye rises by 10 * sin 0.5 = 4.794 above
// the look-at point and stands 10 * cos 0.5 = 8.776 in front of it.
const float kS05 = std::sin(0.5f);
const float kC05 = std::cos(0.5f);

// The eye lies opposite the viewing direction from the look-at point. A perspective camera stands
// off by its zoom, so a yaw of a quarter turn moves it from (0, 0, 10) to (10, 0, 0). An
// orthogonal one stands off by one unit: looking along +x at (2, 0, 0) with zoom 7 puts it at (1,
// 0, 0).
INSTANTIATE_TEST_SUITE_P(
    KnownOrbits, CameraViewTest,
    ::testing::Values(
        ViewCase{"perspective straight ahead", false,
                 orbitAt(0.0f, 0.0f, 10.0f, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}), {0.0f, 0.0f, 10.0f}},
        ViewCase{"perspective yawed a quarter turn", false,
                 orbitAt(0.0f, float(M_PI / 2), 10.0f, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}),
                 {10.0f, 0.0f, 0.0f}},
        ViewCase{"perspective pitched down, look-at raised", false,
                 orbitAt(-0.5f, 0.0f, 10.0f, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}),
                 {0.0f, 1.0f + 10.0f * kS05, 10.0f * kC05}},
        ViewCase{"orthogonal stands one unit off whatever the zoom", true,
                 orbitAt(0.0f, 0.0f, 3.0f, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}), {0.0f, 1.0f, 1.0f}},
        ViewCase{"orthogonal from the left", true,
                 orbitAt(0.0f, 0.0f, 7.0f, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f, 1.0f}), {1.0f, 0.0f, 0.0f}}));

TEST_F(CameraGLTest, ZUpSceneTurnsTheViewAQuarterTurnBackAboutX)
{
    Flags flags;
    flags.yUp = false;
    QXCamera::CentralProjection camera(&flags.yUp, &flags.orthoLock);
    camera.setCurrentOrbit(orbitAt(0.0f, 0.0f, 10.0f, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}));

    const QX::Matrix4 view = lookAtMatrix({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // The turn is the right-hand factor, so it acts on the scene before the view does. It takes
    // (x, y, z) to (x, z, -y), which makes the scene's +z point up on the screen.
    EXPECT_TRUE(testsupport::nearMatrix(camera.getViewMatrix(), glProduct(view, toolstest::quarterTurn(0, -1.0f))));

    flags.yUp = true; // the camera reads the flag when it draws
    EXPECT_TRUE(testsupport::nearMatrix(camera.getViewMatrix(), view));
}

TEST_F(CameraGLTest, ReadingTheViewMatrixLeavesTheCallersMatricesAndModeAlone)
{
    Flags flags;
    QXCamera::Orthogonal camera(&flags.yUp, &flags.orthoLock);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(4.0f, 5.0f, 6.0f);
    const QX::Matrix4 before = readMatrix(GL_MODELVIEW_MATRIX);
    // Leaves a mode other than model-view selected, so that a camera which switches modes and does
    // not switch back is noticed.
    glMatrixMode(GL_PROJECTION);

    // The result is dropped on purpose; what matters is the state left behind.
    camera.getViewMatrix();

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_PROJECTION, mode);
    EXPECT_TRUE(testsupport::nearMatrix(readMatrix(GL_MODELVIEW_MATRIX), before));
    // OpenGL calls fail silently, so an error raised inside the camera would show up here and
    // nowhere else in this test.
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// ----------------------------------------------------------------- projection

struct ProjectionCase {
    const char* what;
    bool orthogonal;
    float zoom;
    int width, height;
    QX::Matrix4 expected;
};

void PrintTo(const ProjectionCase& c, std::ostream* out)
{
    *out << c.what;
}

// Pairs the OpenGL fixture with a size, a zoom and the matrix they should produce.
class CameraProjectionTest : public GLContextTest,
                             public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(CameraProjectionTest, ProjectionForTheViewportSizeIsMultipliedOntoTheProjectionMatrix)
{
    const ProjectionCase& c = GetParam();
    Flags flags;
    auto camera = makeCamera(c.orthogonal, flags);
    camera->setOrbit(0.0f, 0.0f, c.zoom);
    // The size has to be set before the projection is applied, because the aspect ratio comes from
    // it.
    camera->setViewportSize(c.width, c.height);

    glMatrixMode(GL_PROJECTION);
    // The camera multiplies onto what is there, so the identity leaves its own matrix to be read
    // back.
    glLoadIdentity();
    camera->applyProjection();

    EXPECT_TRUE(testsupport::nearMatrix(readMatrix(GL_PROJECTION_MATRIX), c.expected, 1e-5f)) << c.what;
}

// For the wide orthogonal case zoom 4 gives 2 up and down, and 2 * 200 / 100 = 4 to each side. For
// the tall one zoom 3 gives 1.5 up and down, and 1.5 * 100 / 300 = 0.5 to each side.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CameraProjectionTest,
    ::testing::Values(
        // Half the zoom up and down, times the aspect ratio across; the cut
        // planes of an orthogonal camera are -50 and 50.
        ProjectionCase{"orthogonal, wide", true, 4.0f, 200, 100, toolstest::orthoMatrix(-4, 4, -2, 2, -50, 50)},
        ProjectionCase{"orthogonal, tall", true, 3.0f, 100, 300,
                       toolstest::orthoMatrix(-0.5, 0.5, -1.5, 1.5, -50, 50)},
        // 60 degrees with cut planes 0.01 and 100; the zoom does not count.
        ProjectionCase{"perspective, wide", false, 4.0f, 200, 100, toolstest::perspectiveMatrix(60, 2.0, 0.01, 100)},
        ProjectionCase{"perspective, square", false, 9.0f, 64, 64, toolstest::perspectiveMatrix(60, 1.0, 0.01, 100)}));

TEST_F(CameraGLTest, PerspectiveProjectionFollowsTheFieldOfViewAndCutPlanes)
{
    Flags flags;
    QXCamera::CentralProjection camera(&flags.yUp, &flags.orthoLock);
    camera.setFieldOfView(45.0);
    camera.setCutPlanes(0.1, 100.0);
    // The aspect ratio becomes 300 / 200 = 1.5, a value that integer division would cut to 1.
    camera.setViewportSize(300, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    camera.applyProjection();
    EXPECT_TRUE(testsupport::nearMatrix(readMatrix(GL_PROJECTION_MATRIX),
                                        toolstest::perspectiveMatrix(45, 1.5, 0.1, 100), 1e-5f));
}

// ------------------------------------------------------------ without OpenGL

TEST(CameraTest, ViewportSizeGivesTheAspectRatioAndAZeroSideCountsAsOne)
{
    Flags flags;
    QXCamera::CentralProjection camera(&flags.yUp, &flags.orthoLock);
    struct Case {
        int w, h;
        double aspect;
    };
    // A zero side is replaced by one before dividing: 0 x 0 gives 1 / 1 and 50 x 0 gives 50 / 1,
    // so no division by zero can reach the projection.
    for (const Case& c : {Case{200, 100, 2.0}, Case{100, 400, 0.25}, Case{0, 0, 1.0}, Case{50, 0, 50.0}}) {
        camera.setViewportSize(c.w, c.h);
        EXPECT_DOUBLE_EQ(c.aspect, camera.getAspectRatio()) << c.w << " x " << c.h;
    }
}

TEST(CameraTest, DollyStepsByTheViewSizeAtTheZoomAndStopsAtTheMinimum)
{
    Flags flags;
    // A perspective camera sees 2 * 10 * tan 30 degrees at depth 10,
    // whatever its field of view.
    QXCamera::CentralProjection perspective(&flags.yUp, &flags.orthoLock);
    // If the field of view counted, the step would be 2 * 10 * tan 10 degrees = 3.527 and the zoom
    // 13.527. The fixed 30 degrees give 11.547 and so 21.547.
    perspective.setFieldOfView(20.0);
    perspective.setOrbit(0.0f, 0.0f, 10.0f);
    perspective.dolly(1.0f);
    EXPECT_NEAR(21.547f, perspective.getZoomValue(), 1e-3f);

    // An orthogonal camera's view size is its zoom: 3 - 2.7 = 0.3, then
    // 0.3 - 0.27 = 0.03, which stops at 0.1.
    QXCamera::Orthogonal orthogonal(&flags.yUp, &flags.orthoLock);
    orthogonal.setOrbit(0.0f, 0.0f, 3.0f);
    orthogonal.dolly(-0.9f);
    EXPECT_NEAR(0.3f, orthogonal.getZoomValue(), 1e-6f);
    orthogonal.dolly(-0.9f);
    EXPECT_FLOAT_EQ(Camera::kMinimumZoom, orthogonal.getZoomValue());
}

TEST(CameraTest, PitchIsSubtractedAndHeldWithinTheLimit)
{
    Flags flags;
    QXCamera::CentralProjection camera(&flags.yUp, &flags.orthoLock);
    camera.setOrbit(0.0f, 0.0f, 10.0f);
    // Subtracting -2 from 0 gives +2, which is cut to the upper limit. The next call subtracts 4,
    // enough to cross the whole range and be cut at the lower limit.
    camera.pitch(-2.0f);
    EXPECT_FLOAT_EQ(Camera::kPitchLimit, camera.getCurrentOrbit().pitch);
    camera.pitch(4.0f);
    EXPECT_FLOAT_EQ(-Camera::kPitchLimit, camera.getCurrentOrbit().pitch);
    // Yaw is subtracted in the same way as pitch, so a positive argument lowers the angle.
    camera.yaw(0.25f);
    EXPECT_FLOAT_EQ(-0.25f, camera.getCurrentOrbit().yaw);
}

TEST(CameraTest, RotationLockHoldsOrthogonalCamerasOnlyAndLeavesDollyFree)
{
    Flags flags;
    QXCamera::Orthogonal orthogonal(&flags.yUp, &flags.orthoLock);
    QXCamera::CentralProjection perspective(&flags.yUp, &flags.orthoLock);
    orthogonal.setOrbit(0.0f, 0.0f, 3.0f);

    orthogonal.yaw(0.5f);
    orthogonal.pitch(0.5f);
    perspective.yaw(0.5f);
    // Exact comparison is right here: a locked call must leave the zero untouched.
    EXPECT_EQ(0.0f, orthogonal.getCurrentOrbit().yaw);
    EXPECT_EQ(0.0f, orthogonal.getCurrentOrbit().pitch);
    EXPECT_EQ(-0.5f, perspective.getCurrentOrbit().yaw);
    // The step is a fraction of the zoom, so 3 + 0.5 * 3 = 4.5 even while rotation is locked.
    orthogonal.dolly(0.5f);
    EXPECT_FLOAT_EQ(4.5f, orthogonal.getZoomValue());

    // Clearing the flag frees the existing camera, since it looks the flag up when asked to turn.
    flags.orthoLock = false;
    orthogonal.yaw(0.5f);
    EXPECT_EQ(-0.5f, orthogonal.getCurrentOrbit().yaw);
}

TEST(CameraTest, OrthogonalViewTurnedFromHomeSaysSoInItsNameUntilReset)
{
    Flags flags;
    // With the lock on, the yaw below would be ignored and the camera would stay at home.
    flags.orthoLock = false;
    QXCamera::Orthogonal camera(&flags.yUp, &flags.orthoLock);
    camera.setName(ViewNames::kTop);
    EXPECT_EQ("Top View", camera.getName());

    camera.setOrbit(0.0f, 0.0f, 5.0f); // zoom is not part of the orientation
    EXPECT_TRUE(camera.isAtHome());
    camera.yaw(0.1f);
    EXPECT_FALSE(camera.isAtHome());
    // The longer name is worked out from the orientation when asked for; the base name itself does
    // not change.
    EXPECT_EQ("Orthogonal View (Top View)", camera.getName());
    EXPECT_EQ("Top View", camera.getBaseName());

    camera.resetView();
    EXPECT_EQ("Top View", camera.getName());
    // The reset also takes back the zoom of 5 set above, although that alone did not count as
    // leaving home.
    EXPECT_EQ(QXCamera::Orthogonal::kHomeZoom, camera.getZoomValue());
}

TEST(CameraTest, ConstructorsStartAtTheirHomeOrbits)
{
    Flags flags;
    QXCamera::CentralProjection perspective(&flags.yUp, &flags.orthoLock);
    EXPECT_EQ(perspective.getHomeOrbit(), perspective.getCurrentOrbit());
    EXPECT_FLOAT_EQ(QXCamera::CentralProjection::kHomePitch, perspective.getCurrentOrbit().pitch);
    EXPECT_FLOAT_EQ(QXCamera::CentralProjection::kHomeZoom, perspective.getZoomValue());
    EXPECT_DOUBLE_EQ(60.0, perspective.getFieldOfView());
    EXPECT_FALSE(perspective.isOrthogonal());

    QXCamera::Orthogonal orthogonal(&flags.yUp, &flags.orthoLock);
    EXPECT_EQ(orthogonal.getHomeOrbit(), orthogonal.getCurrentOrbit());
    EXPECT_DOUBLE_EQ(-50.0, orthogonal.getFrontCutPlane());
    EXPECT_DOUBLE_EQ(50.0, orthogonal.getBackCutPlane());
    // An orthogonal camera has no field of view to speak of and reports zero.
    EXPECT_DOUBLE_EQ(0.0, orthogonal.getFieldOfView());
    EXPECT_TRUE(orthogonal.isOrthogonal());
}

TEST(CameraTest, PitchWhileLookingAlongTheUpAxisKeepsTheEyesDistance)
{
    // Looking straight down the up axis leaves no side axis to pitch about;
    // the eye must stay where it is rather than creep towards the point.
    Flags flags;
    QXCamera::CentralProjection camera(&flags.yUp, &flags.orthoLock);
    // The direction is opposite to the up vector, so their cross product is zero and the pitch of
    // 0.3 has no axis to turn about. The eye is then ten units against the direction, at (0, 10,
    // 0).
    camera.setCurrentOrbit(orbitAt(0.3f, 0.0f, 10.0f, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(QX::Vector4(0.0f, 10.0f, 0.0f, 1.0f), camera.getEye());
}

TEST(CameraTest, LookAtModeOneTurnsThePerspectiveViewInPlace)
{
    Flags flags;
    QXCamera::CentralProjection camera(&flags.yUp, &flags.orthoLock);
    camera.setName(ViewNames::kPerspective);
    camera.setCurrentOrbit(orbitAt(0.0f, 0.0f, 10.0f, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}));
    // Kept as a copy, because the camera is about to be turned.
    const QX::Vector4 eye = camera.getEye();

    // A point off to the side at twice the distance: the eye stays, the
    // camera turns and the zoom doubles.
    camera.setLookAt(QX::Vector4(-20.0f, 0.0f, 10.0f, 1.0f), 1);
    // The eye is at (0, 0, 10) and the new point at (-20, 0, 10), so the distance, and with it the
    // zoom, becomes 20.
    EXPECT_NEAR(20.0f, camera.getZoomValue(), 1e-4f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(eye[i], camera.getEye()[i], 1e-4f) << i;

    // Mode 0 carries the eye along with the point.
    camera.setLookAt(QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f), 0);
    // The point moves by (20, 0, -10), and the same shift takes the eye from (0, 0, 10) to (20, 0,
    // 0).
    EXPECT_NEAR(20.0f, camera.getEye()[0], 1e-4f);
}

} // namespace
