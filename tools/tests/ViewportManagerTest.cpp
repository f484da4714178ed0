/*
 * Tests of ViewportManager, which splits a window into four viewports and gives them cameras by
 * name. A manager starts without cameras, so nearly every test calls resetDefaults first, then
 * moves the active and drawing viewports and reads back rectangles, camera names and orbits.
 * Camera changes reach the active viewport's camera, or all of them while linked, and a
 * ViewportLayout carries the state from one manager to another. The tests that read or run against
 * OpenGL state use the GLContextTest fixture, while the plain ones need only the manager. Scene
 * cameras made from CameraData come last.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "scene/model/document/ViewportLayout.h"
#include "tests/support/MatrixNear.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/Orthogonal.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewNames.h"
#include "tools/viewports/ViewportManager.h"
#include "platform/gl/tests/GLContextTest.h"
#include "tools/tests/GLMatrices.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ViewportManagerGLTest = GLContextTest;

// Gives the camera name of each viewport in index order. A viewport may have no camera at all, and
// then its entry reads "(none)" instead of a null pointer being followed.
std::array<std::string, 4> shownNames(const ViewportManager& manager)
{
    std::array<std::string, 4> names;
    for (int i = 0; i < 4; ++i) {
        const Camera* camera = manager.getViewport(i).getCamera();
        names[i] = camera ? camera->getName() : "(none)";
    }
    return names;
}

// A camera of the scene's own, added beside the built-in views.
std::unique_ptr<Camera> namedCamera(const std::string& name)
{
    // The constructor takes the addresses of these flags, not their values. Being static, they are
    // still there after this function has returned the camera.
    static const bool kYUp = true;
    static const bool kLock = true;
    auto camera = std::make_unique<QXCamera::CentralProjection>(&kYUp, &kLock);
    camera->setName(name);
    return camera;
}

// -------------------------------------------------------------------- layouts

struct ResizeCase {
    int layout;
    int width, height;
    // Indexed by viewport number. Each rectangle is left, bottom, right, top with y counted
    // upwards, so {0, 240, 320, 480} is the top left quarter of a 640 x 480 window.
    std::array<ViewportRect, 4> rects;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter, so it
// has to stay in the same namespace as ResizeCase.
void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << (c.layout == ViewportManager::kSingleView ? "one view " : "four views ") << c.width << " x " << c.height;
}

class ViewportLayoutRectsTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ViewportLayoutRectsTest, ResizeLaysOutTheFourRectangles)
{
    const ResizeCase& c = GetParam();
    ViewportManager manager;
    // The cameras come from this call. Without it the viewports would have none, and the aspect
    // ratio loop below would follow null pointers.
    manager.resetDefaults();
    manager.setMultiView(c.layout);
    manager.resize(c.width, c.height);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.rects[i], manager.getViewport(i).getRect()) << "viewport " << i;
    // Integer halves, in the single view as well: 801 x 599 gives the centre 400, 299, which is
    // also where the four views meet.
    EXPECT_EQ(c.width / 2, manager.getCentreX());
    EXPECT_EQ(c.height / 2, manager.getCentreY());
    // Every camera learns the size of its own viewport.
    for (int i = 0; i < 4; ++i) {
        // An empty side counts as 1, so the ratio never divides by zero and never becomes zero. At
        // 801 x 599 viewport 0 is 401 by 300 and expects 401/300; in the 1 x 1 window viewport 3
        // is 0 by 0 and expects 1.
        const ViewportRect& r = c.rects[i];
        EXPECT_DOUBLE_EQ(double(r.width() == 0 ? 1 : r.width()) / (r.height() == 0 ? 1 : r.height()),
                         manager.getViewport(i).getCamera()->getAspectRatio())
            << "viewport " << i;
    }
}

constexpr int kOne = ViewportManager::kSingleView;
constexpr int kFour = ViewportManager::kFourViews;

// In the single view all four records hold the whole window. The 1 x 1 window splits at 0, 0,
// which leaves only viewport 0 with an area: viewport 1 has no width, viewport 2 no height and
// viewport 3 neither.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, ViewportLayoutRectsTest,
    ::testing::Values(
        ResizeCase{kOne, 640, 480, {{{0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}}}},
        // Records 0 top right, 1 top left, 2 bottom right, 3 bottom left.
        ResizeCase{kFour, 640, 480, {{{320, 240, 640, 480}, {0, 240, 320, 480}, {320, 0, 640, 240}, {0, 0, 320, 240}}}},
        // Odd sizes: the split point is truncated and the right and top
        // viewports take the extra pixel.
        ResizeCase{kFour, 801, 599, {{{400, 299, 801, 599}, {0, 299, 400, 599}, {400, 0, 801, 299}, {0, 0, 400, 299}}}},
        ResizeCase{kFour, 1, 1, {{{0, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}}}}));

TEST(ViewportManagerTest, LayoutChangeMakesTheActiveViewportTheDrawingOne)
{
    ViewportManager manager;
    manager.resetDefaults();
    manager.resize(640, 480);
    // A manager with default settings shows the single view, so each pass is a real change, and
    // both directions are covered. The active and drawing viewports are set apart again every
    // time, since the previous change made them equal.
    for (int layout : {kFour, kOne, kFour}) {
        manager.setActiveView(2);
        manager.setDrawingView(3);
        manager.setMultiView(layout);
        EXPECT_EQ(layout, manager.getMultiView());
        EXPECT_EQ(2, manager.getDrawingView()) << "layout " << layout;
    }
    // The window size was given before the last change to four views, so setMultiView must lay the
    // rectangles out again from the remembered size.
    EXPECT_EQ((ViewportRect{320, 0, 640, 240}), manager.getViewport(2).getRect());
}

TEST(ViewportManagerTest, ClickSelectsAViewportOnlyInTheFourViewLayout)
{
    ViewportManager manager;
    manager.resetDefaults();
    manager.resize(640, 480);
    // In the single view a click selects nothing and reports no change, although the rectangles of
    // all four viewports contain the point.
    EXPECT_FALSE(manager.selectViewportAt(10, 470));
    EXPECT_EQ(0, manager.getActiveView());

    manager.setMultiView(kFour);
    // The expected active viewport after the click, and the expected return value, which is true
    // only if the selection moved.
    struct Click {
        int x, y; // y down
        int active;
        bool changed;
    };
    // Clicks count y down while the rectangles count it up. In a 480 high window y = 470 lies near
    // the bottom, so 10, 470 falls in viewport 3 at the bottom left. Repeating that click returns
    // false, as viewport 3 is already active.
    for (const Click& c : {Click{10, 470, 3, true}, Click{10, 470, 3, false}, Click{600, 10, 0, true},
                           Click{10, 10, 1, true}, Click{600, 470, 2, true}}) {
        EXPECT_EQ(c.changed, manager.selectViewportAt(c.x, c.y)) << c.x << ", " << c.y;
        EXPECT_EQ(c.active, manager.getActiveView()) << c.x << ", " << c.y;
    }
}

TEST(ViewportManagerTest, ViewportIndicesOutsideTheFourAreRefused)
{
    ViewportManager manager;
    EXPECT_THROW(manager.getViewport(4), std::out_of_range);
    // The refused index must leave the active viewport as it was, which the next check confirms.
    EXPECT_THROW(manager.setActiveView(-1), std::out_of_range);
    EXPECT_EQ(0, manager.getActiveView());
}

// -------------------------------------------------------------- layout record

TEST(ViewportManagerTest, DefaultsShowTheFourStandardViewsAndMakeSevenCameras)
{
    ViewportManager manager;
    EXPECT_EQ(0u, manager.getCameraCount());
    EXPECT_EQ(ViewportManager::kDefaultFrameThickness, manager.getFrameThickness());
    EXPECT_EQ(QX::Color(1.0f, 0.0f, 0.0f, 1.0f), manager.getActiveFrameColour());

    manager.resetDefaults();
    // The four cameras shown below plus the right, back and bottom views, which exist without
    // being in a viewport.
    EXPECT_EQ(7u, manager.getCameraCount());
    EXPECT_EQ((std::array<std::string, 4>{"Perspective View", "Top View", "Left View", "Front View"}),
              shownNames(manager));
    EXPECT_EQ(1, manager.getFrameThickness());
    // No resize has been called, so the centre comes from the defaults and matches a 640 x 480
    // window.
    EXPECT_EQ(320, manager.getCentreX());
    EXPECT_EQ(240, manager.getCentreY());
    EXPECT_TRUE(manager.isYUp());
    EXPECT_TRUE(manager.getCamera("Bottom View").isOrthogonal());
    EXPECT_DOUBLE_EQ(0.1, manager.getCamera("Perspective View").getFrontCutPlane());
    const CameraOrbit& front = manager.getCamera("Front View").getCurrentOrbit();
    EXPECT_EQ(QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f), front.up);
    EXPECT_FLOAT_EQ(3.0f, front.zoom);
}

TEST(ViewportManagerTest, StoredLayoutAppliedToAnotherManagerIsStoredBackUnchanged)
{
    ViewportManager source;
    source.resetDefaults();
    source.resize(800, 600);
    source.setMultiView(kFour);
    source.setActiveView(2);
    // From here on the settings are moved away from what resetDefaults gives, because a value left
    // at its default would match in the target even if the layout had not carried it.
    source.setYUp(false);
    source.setFrameThickness(3);
    source.getViewport(1).setWireframe(true);
    source.getViewport(3).setWireframe(true);
    // Goes to viewport 2, still the active one. Viewport 0 must become active before dolly and
    // yaw, so that they move "Perspective View" and not "Back View".
    source.setActiveViewportCamera("Back View");
    source.setActiveView(0);
    source.dolly(0.5f);
    source.yaw(0.25f);
    // "Right View" is in no viewport, so this checks that cameras out of sight are stored and
    // restored too.
    source.getCamera("Right View").setLookAt(QX::Vector4(1.0f, 2.0f, 3.0f, 1.0f), 0);

    ViewportLayout stored;
    source.storeLayout(stored);
    EXPECT_EQ(kFour, stored.viewConfig);
    EXPECT_EQ(0, stored.activeView);
    EXPECT_EQ(0, stored.isYUp);
    EXPECT_EQ(3, stored.frameThickness);
    EXPECT_EQ(400, stored.centreX);
    EXPECT_EQ(300, stored.centreY);
    EXPECT_EQ((std::array<std::string, 4>{"Perspective View", "Top View", "Back View", "Front View"}),
              stored.cameraNames);
    EXPECT_EQ((std::array<bool, 4>{false, true, false, true}), stored.wireframe);

    ViewportManager target;
    target.resetDefaults();
    // This size alone would put the centre at 512, 384. The comparison with the stored 400, 300
    // further down therefore shows that applyLayout takes the centre from the layout.
    target.resize(1024, 768);
    target.applyLayout(stored);
    EXPECT_EQ(shownNames(source), shownNames(target));
    EXPECT_EQ(source.getCamera("Perspective View").getCurrentOrbit(),
              target.getCamera("Perspective View").getCurrentOrbit());
    EXPECT_EQ(source.getCamera("Perspective View").getEye(), target.getCamera("Perspective View").getEye());
    EXPECT_EQ(source.getCamera("Right View").getCurrentOrbit(), target.getCamera("Right View").getCurrentOrbit());
    EXPECT_FALSE(target.isYUp());

    // Storing the target again and comparing field by field catches anything that applyLayout
    // drops or alters.
    ViewportLayout again;
    target.storeLayout(again);
    EXPECT_EQ(stored.viewConfig, again.viewConfig);
    EXPECT_EQ(stored.activeView, again.activeView);
    EXPECT_EQ(stored.isYUp, again.isYUp);
    EXPECT_EQ(stored.frameThickness, again.frameThickness);
    EXPECT_EQ(stored.centreX, again.centreX);
    EXPECT_EQ(stored.centreY, again.centreY);
    EXPECT_EQ(stored.cameraNames, again.cameraNames);
    EXPECT_EQ(stored.wireframe, again.wireframe);
    for (int i = 0; i < ViewportLayout::kCameraRecordCount; ++i) {
        EXPECT_EQ(stored.cameras[i].name, again.cameras[i].name);
        // Compared exactly, without a tolerance: a store and apply round trip may not change a
        // camera value even by rounding.
        for (int v = 0; v < ViewportLayout::CameraRecord::kValueCount; ++v)
            EXPECT_EQ(stored.cameras[i].values[v], again.cameras[i].values[v]) << "camera " << i << " value " << v;
    }
}

TEST(ViewportManagerTest, LayoutNamingUnknownCamerasShowsEachViewportsDefaultView)
{
    ViewportManager manager;
    manager.resetDefaults();
    ViewportLayout layout;
    manager.storeLayout(layout);
    // A name that matches no camera affects only its own viewport: viewport 1 goes back to "Top
    // View", while viewports 0 and 3 still take the cameras named for them.
    layout.cameraNames = {"Back View", "no such camera", "", "Bottom View"};
    manager.applyLayout(layout);
    EXPECT_EQ((std::array<std::string, 4>{"Back View", "Top View", "Left View", "Bottom View"}), shownNames(manager));
}

TEST(ViewportManagerTest, LayoutWithAnActiveViewOutsideTheFourKeepsTheActiveViewport)
{
    ViewportManager manager;
    manager.resetDefaults();
    // Viewport 2 rather than 0, so that a fallback to the first viewport would be noticed.
    manager.setActiveView(2);
    ViewportLayout layout;
    manager.storeLayout(layout);
    // 4 is the first index past the end. Where setActiveView throws for a bad index, applyLayout
    // ignores it and keeps the current viewport, so a bad record does not stop the rest from being
    // applied.
    for (int bad : {4, -1, 1000}) {
        layout.activeView = bad;
        manager.applyLayout(layout);
        EXPECT_EQ(2, manager.getActiveView()) << bad;
        EXPECT_EQ(2, manager.getDrawingView()) << bad;
    }
}

TEST(ViewportManagerTest, ALayoutNobodyFilledLeavesViewsAndCamerasAlone)
{
    ViewportManager manager;
    manager.resetDefaults();
    manager.setMultiView(kFour);
    manager.setActiveView(3);
    manager.getCamera("Top View").setOrbit(0.0f, 0.0f, 9.0f);
    const auto shown = shownNames(manager);
    // It was never passed to storeLayout and its valid flag is not touched here. Filling in other
    // fields by hand, as below, is not enough to make applyLayout act on it.
    ViewportLayout layout; // as a scene without "Viewports" reads
    layout.viewConfig = 1;
    layout.cameraNames = {"Back View", "Back View", "Back View", "Back View"};
    manager.applyLayout(layout);
    EXPECT_EQ(kFour, manager.getMultiView());
    EXPECT_EQ(3, manager.getActiveView());
    EXPECT_EQ(shown, shownNames(manager));
    EXPECT_FLOAT_EQ(9.0f, manager.getCamera("Top View").getZoomValue());
}

TEST(ViewportManagerTest, LayoutCameraRecordsFindTheirCamerasByName)
{
    ViewportManager source;
    source.resetDefaults();
    // Differs from the default zoom of 3, so finding 9 in the target proves that the record was
    // applied.
    source.getCamera("Top View").setOrbit(0.0f, 0.0f, 9.0f);
    ViewportLayout layout;
    source.storeLayout(layout);
    EXPECT_TRUE(layout.valid);
    EXPECT_EQ("Perspective View", layout.cameras[0].name);
    // Records in another order, one of them naming no camera: each still
    // reaches the camera of its own name.
    std::swap(layout.cameras[0], layout.cameras[1]);
    // A record without a matching camera is skipped without an exception, and the other records
    // still take effect.
    layout.cameras[2].name = "no such camera";

    ViewportManager target;
    target.resetDefaults();
    target.applyLayout(layout);
    EXPECT_FLOAT_EQ(9.0f, target.getCamera("Top View").getZoomValue());
    EXPECT_EQ(source.getCamera("Perspective View").getCurrentOrbit(),
              target.getCamera("Perspective View").getCurrentOrbit());
}

// ---------------------------------------------------------------- grid turns

struct GridCase {
    const char* view;
    // The modelview matrix expected when applyGridRotation starts from the identity.
    QX::Matrix4 expected;
};

void PrintTo(const GridCase& c, std::ostream* out)
{
    *out << c.view;
}

// The base fixture is not itself a parameterised one, so WithParamInterface is added beside it.
// The tests need the context because the grid turn is applied to OpenGL's current matrix.
class ViewportGridTest : public GLContextTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(ViewportGridTest, GridTurnsIntoThePlaneOfTheDrawingViewportsOrthographicView)
{
    const GridCase& c = GetParam();
    ViewportManager manager;
    manager.resetDefaults();
    // setActiveViewportCamera works on the active viewport, so viewport 3 is active just long
    // enough to receive the view. Viewport 0, showing the perspective view, then becomes active
    // again and would give no turn if it were the one consulted.
    manager.setActiveView(3);
    manager.setActiveViewportCamera(c.view);
    manager.setActiveView(0);
    manager.setDrawingView(3); // the drawing viewport counts, not the active one

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    manager.applyGridRotation();
    EXPECT_TRUE(testsupport::nearMatrix(toolstest::readMatrix(GL_MODELVIEW_MATRIX), c.expected)) << c.view;
}

// Opposite views share one turn, left with right and front with back. The top, bottom and
// perspective views leave the grid as it is.
INSTANTIATE_TEST_SUITE_P(BuiltInViews, ViewportGridTest,
                         ::testing::Values(GridCase{"Left View", toolstest::quarterTurn(2, -1.0f)},
                                           GridCase{"Right View", toolstest::quarterTurn(2, -1.0f)},
                                           GridCase{"Front View", toolstest::quarterTurn(0, 1.0f)},
                                           GridCase{"Back View", toolstest::quarterTurn(0, 1.0f)},
                                           GridCase{"Top View", QX::Matrix4()},
                                           GridCase{"Bottom View", QX::Matrix4()},
                                           GridCase{"Perspective View", QX::Matrix4()}));

TEST_F(ViewportManagerGLTest, GridStaysFlatForASideViewTurnedAwayFromHome)
{
    ViewportManager manager;
    manager.resetDefaults();
    // Lifted first, since the test depends on yaw really turning an orthographic view.
    manager.setOrthoRotationLocked(false);
    manager.setActiveView(2); // shows "Left View"
    manager.setDrawingView(2);
    // The same "Left View" gets a quarter turn while it stands at home, as the cases above show.
    // After this yaw the matrix must stay untouched, so the camera's name alone does not decide
    // the turn.
    manager.yaw(0.3f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    manager.applyGridRotation();
    EXPECT_TRUE(testsupport::nearMatrix(toolstest::readMatrix(GL_MODELVIEW_MATRIX), QX::Matrix4()));
}

// -------------------------------------------------------------------- cameras

TEST(ViewportManagerTest, CamerasByNameRefuseDuplicatesAndUnknownNames)
{
    ViewportManager manager;
    manager.resetDefaults();
    EXPECT_THROW(manager.addCamera("Top View", namedCamera("Top View")), DuplicateNameException);
    EXPECT_THROW(manager.getCamera("camera1"), NotFoundException);
    EXPECT_THROW(manager.removeCamera("camera1"), NotFoundException);

    manager.addCamera("camera1", namedCamera("camera1"));
    manager.addCamera("a camera", namedCamera("a camera"));
    // The list leaves out the built-in views, and "a camera" comes first though it was added last.
    // The name check below is case-sensitive.
    EXPECT_EQ((std::vector<std::string>{"a camera", "camera1"}), manager.getCameraNames());
    EXPECT_TRUE(ViewportManager::isBuiltInCamera("Back View"));
    EXPECT_FALSE(ViewportManager::isBuiltInCamera("back view"));
}

TEST(ViewportManagerTest, RemovingAShownCameraFallsBackToEachViewportsDefaultView)
{
    ViewportManager manager;
    manager.resetDefaults();
    manager.addCamera("camera1", namedCamera("camera1"));
    Camera* camera = &manager.getCamera("camera1");
    // Two viewports show the camera at once, so removal has to search them all and give each its
    // own default: "Top View" for 1 and "Front View" for 3.
    for (int i : {1, 3}) {
        manager.setActiveView(i);
        manager.setActiveViewportCamera("camera1");
    }
    manager.removeCamera(camera);
    EXPECT_FALSE(manager.hasCamera("camera1"));
    EXPECT_EQ((std::array<std::string, 4>{"Perspective View", "Top View", "Left View", "Front View"}),
              shownNames(manager));

    // Removed by name while shown: no viewport keeps the deleted camera.
    manager.addCamera("camera2", namedCamera("camera2"));
    manager.setActiveView(2);
    manager.setActiveViewportCamera("camera2");
    manager.removeCamera("camera2");
    EXPECT_EQ("Left View", shownNames(manager)[2]);
    // Viewport 1 shows this camera and also has it as its default, so nothing is left to fall back
    // on and the viewport ends without a camera.
    manager.removeCamera("Top View");
    EXPECT_EQ("(none)", shownNames(manager)[1]);
}

TEST(ViewportManagerTest, ShowViewActivatesTheFirstViewportShowingItInTheOrder1032)
{
    ViewportManager manager;
    manager.resetDefaults();
    manager.setMultiView(kFour);
    manager.showView("Perspective View");
    EXPECT_EQ(0, manager.getActiveView());

    // "Perspective View" is now in viewports 0 and 1, with 2 active. Searching in the order 1, 0,
    // 3, 2 finds viewport 1 first; counting up from 0 would pick viewport 0.
    manager.setActiveView(1);
    manager.setActiveViewportCamera("Perspective View");
    manager.setActiveView(2);
    manager.showView("Perspective View");
    EXPECT_EQ(1, manager.getActiveView());

    // Not shown anywhere: the active viewport shows it; unknown: nothing.
    manager.showView("Back View");
    EXPECT_EQ(1, manager.getActiveView());
    EXPECT_EQ("Back View", manager.getActiveCameraName());
    // An unknown name is ignored here, whereas getCamera throws NotFoundException for one.
    manager.showView("Nowhere View");
    EXPECT_EQ("Back View", manager.getActiveCameraName());
}

TEST(ViewportManagerTest, CameraOperationsGoToTheActiveCameraOrEveryCameraWhileLinked)
{
    ViewportManager manager;
    manager.resetDefaults();
    manager.setActiveView(1); // "Top View", zoom 3
    // The step is a fraction of the zoom: 3 + 0.5 * 3 = 4.5. "Left View" is not active and stays
    // at 3.
    manager.dolly(0.5f);
    EXPECT_FLOAT_EQ(4.5f, manager.getCamera("Top View").getZoomValue());
    EXPECT_FLOAT_EQ(3.0f, manager.getCamera("Left View").getZoomValue());

    manager.setLinked(true); // every camera now at zoom 4.5
    manager.dolly(-0.5f);
    for (const auto& name : ViewNames::kBuiltIn) {
        const Camera& camera = manager.getCamera(std::string(name));
        // An orthogonal view steps by its zoom, the perspective view by
        // its 60-degree view height at that depth.
        const float step = camera.isOrthogonal() ? 4.5f : 2.0f * 4.5f * std::tan(float(M_PI) / 6.0f);
        EXPECT_NEAR(4.5f - 0.5f * step, camera.getZoomValue(), 1e-5f) << name;
    }
}

TEST(ViewportManagerTest, ToggleAllViewportsAlignsEveryCameraWithTheActiveOneWhenItLinks)
{
    ViewportManager manager;
    manager.resetDefaults();
    manager.setActiveView(0);
    Camera& active = manager.getCamera("Perspective View");
    active.setLookAt(QX::Vector4(1.0f, 2.0f, 3.0f, 1.0f), 0);
    active.setOrbit(-0.2f, 0.7f, 6.0f);

    manager.toggleAllViewports();
    EXPECT_TRUE(manager.isLinked());
    for (const auto& name : ViewNames::kBuiltIn) {
        const CameraOrbit& orbit = manager.getCamera(std::string(name)).getCurrentOrbit();
        EXPECT_EQ(QX::Vector4(1.0f, 2.0f, 3.0f, 1.0f), orbit.lookAt) << name;
        EXPECT_FLOAT_EQ(-0.2f, orbit.pitch) << name;
        EXPECT_FLOAT_EQ(0.7f, orbit.yaw) << name;
        EXPECT_FLOAT_EQ(6.0f, orbit.zoom) << name;
    }

    // Unlinking moves nothing.
    active.setOrbit(0.0f, 0.0f, 2.0f);
    // The orbit above was set on the camera itself and not through the manager, so the others
    // still stand at zoom 6. If unlinking aligned them again, "Top View" would read 2.
    manager.toggleAllViewports();
    EXPECT_FALSE(manager.isLinked());
    EXPECT_FLOAT_EQ(6.0f, manager.getCamera("Top View").getZoomValue());
}

// ------------------------------------------------- operations and scene cameras

// A camera operation as the tools ask the manager for it, and the same
// asked of one camera directly.
struct CameraOperationCase {
    const char* name;
    // Plain function pointers, so the lambdas in the case list must not capture anything.
    void (*onManager)(ViewportManager&);
    void (*onCamera)(Camera&);
};

void PrintTo(const CameraOperationCase& c, std::ostream* out)
{
    *out << c.name;
}

class ViewportCameraOperationTest : public GLContextTest,
                                    public ::testing::WithParamInterface<std::tuple<CameraOperationCase, bool>> {};

TEST_P(ViewportCameraOperationTest, GoesToTheActiveCameraOrToEveryCameraWhileLinked)
{
    const auto& [operation, linked] = GetParam();
    ViewportManager manager;
    manager.resetDefaults();
    manager.setMultiView(kFour);
    manager.resize(640, 480);
    manager.setOrthoRotationLocked(false);
    manager.setActiveView(3); // "Front View"
    manager.setLinked(linked);
    // The same cameras, each asked directly where the manager should ask it.
    ViewportManager expected;
    // Must repeat the setup of the first manager step by step, since a setting made on only one of
    // them would show up as a difference in the orbits. Linking matters here too, because it
    // aligns the cameras before the operation runs.
    expected.resetDefaults();
    expected.setMultiView(kFour);
    expected.resize(640, 480);
    expected.setOrthoRotationLocked(false);
    expected.setActiveView(3);
    expected.setLinked(linked);

    operation.onManager(manager);
    for (const auto& name : ViewNames::kBuiltIn) {
        const std::string view(name);
        // Unlinked, only the front view is moved on the expected side, so the comparison also
        // proves that the manager left the other six cameras alone.
        if (linked || view == ViewNames::kFront)
            operation.onCamera(expected.getCamera(view));
        EXPECT_EQ(expected.getCamera(view).getCurrentOrbit(), manager.getCamera(view).getCurrentOrbit()) << view;
    }
}

// Combine pairs the five operations with both linked states, which makes ten tests. Each pair of
// lambdas must make the same calls with the same values in the same order.
INSTANTIATE_TEST_SUITE_P(
    Operations, ViewportCameraOperationTest,
    ::testing::Combine(
        ::testing::Values(
            CameraOperationCase{"pan", [](ViewportManager& m) { m.pan(12.0f, -7.0f); },
                                [](Camera& c) { c.pan(12.0f, -7.0f); }},
            CameraOperationCase{"setOrbit", [](ViewportManager& m) { m.setOrbit(-0.2f, 0.4f, 5.0f); },
                                [](Camera& c) { c.setOrbit(-0.2f, 0.4f, 5.0f); }},
            CameraOperationCase{"setLookAt", [](ViewportManager& m) { m.setLookAt({1.0f, 2.0f, 3.0f, 1.0f}, 0); },
                                [](Camera& c) { c.setLookAt({1.0f, 2.0f, 3.0f, 1.0f}, 0); }},
            CameraOperationCase{"yaw and pitch",
                                [](ViewportManager& m) {
                                    m.yaw(0.3f);
                                    m.pitch(-0.2f);
                                },
                                [](Camera& c) {
                                    c.yaw(0.3f);
                                    c.pitch(-0.2f);
                                }},
            CameraOperationCase{"resetView",
                                [](ViewportManager& m) {
                                    // Moves the camera away first, so that resetView has something
                                    // to undo even in the unlinked run, where "Front View" still
                                    // has its default orbit.
                                    m.setOrbit(0.1f, 0.2f, 9.0f);
                                    m.resetView();
                                },
                                [](Camera& c) {
                                    c.setOrbit(0.1f, 0.2f, 9.0f);
                                    c.resetView();
                                }}),
        ::testing::Bool()));

TEST(ViewportManagerTest, FrontBackViewCommandAlternatesInTheActiveViewport)
{
    ViewportManager manager;
    manager.resetDefaults();
    manager.setMultiView(kFour);
    // The view command's rule: the back view when the front one is active,
    // else the front view.
    const auto frontBack = [&manager] {
        manager.showView(manager.getActiveCameraName() == ViewNames::kFront ? ViewNames::kBack : ViewNames::kFront);
    };
    // The perspective view is active at first, so the rule asks for the front view. Viewport 3
    // already shows it and simply becomes active.
    frontBack();
    EXPECT_EQ(3, manager.getActiveView());
    EXPECT_EQ("Front View", manager.getActiveCameraName());
    // Each view replaces the other in viewport 3, so the one asked for next is in no viewport, and
    // showView puts it into the active one.
    for (const char* next : {"Back View", "Front View", "Back View"}) {
        frontBack();
        EXPECT_EQ(3, manager.getActiveView());
        EXPECT_EQ(next, manager.getActiveCameraName());
    }
}

// A scene camera's viewport camera, as the scene camera makes it.
std::unique_ptr<Camera> sceneViewCamera(QXData::CameraData& scene)
{
    static const bool kSceneYUp = true;
    static const bool kSceneLock = true;
    auto camera = std::make_unique<QXCamera::CentralProjection>(&kSceneYUp, &kSceneLock);
    // No setName call is needed: the camera goes by the scene camera's name, which the manager
    // then uses as its key.
    camera->setSceneCamera(&scene);
    return camera;
}

TEST(ViewportManagerTest, RemovedSceneCameraGivesWayToEachViewportsDefaultCamera)
{
    // Declared before the manager and therefore destroyed after it, so the scene data outlives the
    // camera that was given a pointer to it.
    QXData::CameraData scene;
    scene.setName("shot");
    ViewportManager manager;
    manager.resetDefaults();
    manager.registerCamera(sceneViewCamera(scene));
    EXPECT_EQ(std::vector<std::string>{"shot"}, manager.getCameraNames());
    // A second camera for the same scene data has the same name, and registerCamera refuses it as
    // addCamera does.
    EXPECT_THROW(manager.registerCamera(sceneViewCamera(scene)), DuplicateNameException);
    Camera* shown = &manager.getCamera("shot");
    for (int i : {0, 2}) {
        manager.setActiveView(i);
        manager.setActiveViewportCamera("shot");
    }
    EXPECT_EQ((std::array<std::string, 4>{"shot", "Top View", "shot", "Front View"}), shownNames(manager));
    manager.removeCamera(shown);
    EXPECT_FALSE(manager.hasCamera("shot"));
    EXPECT_EQ((std::array<std::string, 4>{"Perspective View", "Top View", "Left View", "Front View"}),
              shownNames(manager));
}

TEST(ViewportManagerTest, LinkingFromASceneCameraGivesEveryCameraItsLookAtAndAZeroOrbit)
{
    QXData::CameraData scene;
    scene.setName("shot");
    ViewportManager manager;
    manager.resetDefaults();
    manager.registerCamera(sceneViewCamera(scene));
    manager.setActiveViewportCamera("shot");
    // Read before linking, so the comparison uses the look-at point the scene camera had at that
    // moment.
    const QX::Vector4 lookAt = manager.getCamera("shot").getLookAt();
    manager.setLinked(true);
    for (const auto& name : ViewNames::kBuiltIn) {
        const CameraOrbit& orbit = manager.getCamera(std::string(name)).getCurrentOrbit();
        EXPECT_EQ(lookAt, orbit.lookAt) << name;
        // An ordinary active camera hands on its own pitch, yaw and zoom when linking. From a
        // scene camera they are set to exactly zero, zoom included, hence no tolerance.
        EXPECT_EQ(0.0f, orbit.pitch) << name;
        EXPECT_EQ(0.0f, orbit.yaw) << name;
        EXPECT_EQ(0.0f, orbit.zoom) << name;
    }
}

TEST(ViewportManagerTest, ResettingKeepsRegisteredSceneCamerasWhoseOwnersStillHoldThem)
{
    QXData::CameraData scene;
    scene.setName("shot");
    ViewportManager manager;
    manager.resetDefaults();
    manager.registerCamera(sceneViewCamera(scene));
    // Kept to compare addresses after the reset: the same object must survive, not a new camera of
    // the same name.
    Camera* registered = &manager.getCamera("shot");
    manager.setActiveViewportCamera("shot");
    manager.getCamera("Top View").setOrbit(0.0f, 0.0f, 8.0f);

    manager.resetDefaults();
    // The seven built-in cameras and "shot". The built-in ones return to their defaults, zoom 8
    // going back to 3, and viewport 0 shows its default view again although "shot" is still
    // registered.
    EXPECT_EQ(8u, manager.getCameraCount());
    EXPECT_EQ(registered, &manager.getCamera("shot"));
    EXPECT_FLOAT_EQ(3.0f, manager.getCamera("Top View").getZoomValue());
    EXPECT_EQ("Perspective View", shownNames(manager)[0]);
    // Its owner still takes it away.
    manager.removeCamera(registered);
    EXPECT_EQ(7u, manager.getCameraCount());
}

} // namespace
