#include "platform/gl/tests/GLContextTest.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/tests/SceneCameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using QXData::CameraData;

constexpr float kNavTolerance = 1e-4f;
constexpr float kHalfPi = 1.5707963267948966f;
// An orbit about the side axis is refused once the up axis would turn past
// acos(0.01), about 89.43 degrees.
constexpr float kBelowThePole = 1.56f;
constexpr float kPastThePole = 1.562f;

// Standing at (1, 2, 3), turned a quarter about y: it looks along -x, at
// (-4, 2, 3) at the default distance of 5.
QX::Matrix4 navStart()
{
    return QX::Matrix4(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0),
                       QX::Vector4(1, 2, 3, 1));
}

QX::Matrix4 navPlaced(const QX::Vector4& x, const QX::Vector4& y, const QX::Vector4& z, float px, float py, float pz)
{
    return QX::Matrix4(x, y, z, QX::Vector4(px, py, pz, 1));
}

// The start turned by the side orbit's angle: it rises on the circle about
// (-4, 2, 3) in the x-y plane and looks down at it.
QX::Matrix4 navRaised(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return navPlaced(QX::Vector4(0, 0, -1, 0), QX::Vector4(-s, c, 0, 0), QX::Vector4(c, s, 0, 0), -4 + 5 * c,
                     2 + 5 * s, 3);
}

// Rolled about its own axis at the origin.
QX::Matrix4 navRolled()
{
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    return navPlaced(QX::Vector4(c, s, 0, 0), QX::Vector4(-s, c, 0, 0), QX::Vector4(0, 0, 1, 0), 0, 0, 0);
}

// The height of the default film back's view at the distance.
float navViewHeight(float distance)
{
    return distance * CameraData::kDefaultApertureY * 25.4f / CameraData::kDefaultFocalLength;
}

void expectNavMatrix(const QX::Matrix4& expected, const QX::Matrix4& actual)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected(r, c), actual(r, c), kNavTolerance) << "row " << r << " column " << c;
}

void expectNavVector(const QX::Vector4& expected, const QX::Vector4& actual)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], kNavTolerance) << "component " << i;
}

// Position minus Z times the distance.
QX::Vector4 navInterestPoint(const QX::Matrix4& m, float distance)
{
    return QX::Vector4(m(3, 0) - m(2, 0) * distance, m(3, 1) - m(2, 1) * distance, m(3, 2) - m(2, 2) * distance, 1);
}

struct NavigationCase {
    const char* name;
    int mode;
    QX::Matrix4 start;
    float startDistance;
    std::function<void(CameraData&)> move;
    QX::Matrix4 expected;
    float expectedDistance;
    // Whether locked settings stop it.
    bool stoppedByLock;
};

std::vector<NavigationCase> navigationCases()
{
    const float grown = CameraData::kDefaultCentreOfInterest + navViewHeight(CameraData::kDefaultCentreOfInterest);
    const float step = CameraData::kMinimumCentreOfInterest;
    const QX::Matrix4 upright = navPlaced(QX::Vector4(1, 0, 0, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(0, 0, 1, 0), 0,
                                          0, 0);
    const QX::Vector4 tiltedUp(0, std::cos(0.4f), std::sin(0.4f), 0);
    std::vector<NavigationCase> cases = {
        {"getters only", CameraData::FREE, navStart(), 5, [](CameraData& c) { c.getViewMatrix(); }, navStart(), 5,
         true},
        // Without a viewport camera the step is the film back's view height.
        {"dolly out", CameraData::FREE, navStart(), 5, [](CameraData& c) { c.dolly(1.0f); },
         navPlaced(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0), -4 + grown, 2, 3),
         grown, true},
        {"dolly in past the minimum", CameraData::FREE, navStart(), 5, [](CameraData& c) { c.dolly(-100.0f); },
         navPlaced(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0), -4 + step, 2, 3), step,
         true},
        // A quarter turn about its up axis through the point it looks at.
        {"up orbit", CameraData::FREE, navStart(), 5, [](CameraData& c) { c.orbitAroundUpAxis(kHalfPi); },
         navPlaced(QX::Vector4(1, 0, 0, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(0, 0, 1, 0), -4, 2, 8), 5, true},
        {"side orbit", CameraData::FREE, navStart(), 5, [](CameraData& c) { c.orbitAroundSideAxis(0.5f); },
         navRaised(0.5f), 5, true},
        {"side orbit just below the pole", CameraData::LOOK_AT, navStart(), 5,
         [](CameraData& c) { c.orbitAroundSideAxis(kBelowThePole); }, navRaised(kBelowThePole), 5, true},
        {"side orbit past the pole", CameraData::LOOK_AT, navStart(), 5,
         [](CameraData& c) { c.orbitAroundSideAxis(kPastThePole); }, navStart(), 5, true},
        {"track", CameraData::FREE, navStart(), 5, [](CameraData& c) { c.track(QX::Vector4(1, -1, 2, 0)); },
         navPlaced(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0), 0, 3, 1), 5, true},
        {"centre of interest point", CameraData::FREE, navStart(), 5,
         [](CameraData& c) { c.setCentreOfInterestPoint(QX::Vector4(0, 0, 0, 1)); },
         navPlaced(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0), 5, 0, 0), 5, true},
        {"reset", CameraData::FREE, navStart(), 7, [](CameraData& c) { c.resetTransform(); }, QX::Matrix4(),
         CameraData::kDefaultCentreOfInterest, true},
    };
    // Upright per aim mode: free keeps the roll; every other mode levels the
    // x axis against the previous up, normalising what the products leave
    // shorter. It runs only after an orbit was allowed, so the lock does
    // not stop it.
    for (const int mode : {int(CameraData::FREE), int(CameraData::LOOK_AT), int(CameraData::UP_VECTOR),
                           int(CameraData::LOOK_AT_AND_UP_VECTOR)}) {
        const bool free = mode == CameraData::FREE;
        cases.push_back({"upright", mode, navRolled(), 5, [=](CameraData& c) { c.keepUpright(tiltedUp); },
                         free ? navRolled() : upright, 5, false});
    }
    return cases;
}

TEST(SceneCameraNavigationTest, EachMoveWorksOnTheViewedTransformAndALockedCameraIgnoresIt)
{
    for (const bool locked : {false, true}) {
        for (const NavigationCase& c : navigationCases()) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode) + (locked ? ", locked" : ""));
            CameraData camera;
            camera.setCameraMode(c.mode);
            camera.setCentreOfInterest(c.startDistance);
            camera.setWorldTransform(ObjectNode::WorldFrame, c.start, nullptr);
            camera.setIsSettingsLocked(locked);
            c.move(camera);
            const bool moves = !locked || !c.stoppedByLock;
            const QX::Matrix4 expected = moves ? c.expected : c.start;
            const float distance = moves ? c.expectedDistance : c.startDistance;
            expectNavMatrix(expected, camera.getViewedTransform());
            EXPECT_NEAR(distance, camera.getCentreOfInterest(), kNavTolerance);
            // The getters answer whatever the lock says.
            expectNavVector(navInterestPoint(expected, distance), camera.getCentreOfInterestPoint());
            QX::Vector4 up;
            expected.getRow(up, 1);
            expectNavVector(up, camera.getUpVector());
        }
    }
}

TEST(SceneCameraNavigationTest, TheDefaultCameraLooksAtItsCentreOfInterestThroughTheRigidInverse)
{
    CameraData fresh;
    expectNavVector(QX::Vector4(0, 0, -5, 1), fresh.getCentreOfInterestPoint());

    // The view matrix takes the camera to the origin and the point it looks
    // at onto -z; a transform whose axes drifted from unit length is made
    // orthonormal first.
    for (const float drift : {1.0f, 1.01f}) {
        SCOPED_TRACE(drift);
        QX::Matrix4 start = navStart();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                start(r, c) *= drift;
        CameraData camera;
        camera.setWorldTransform(ObjectNode::WorldFrame, start, nullptr);
        const QX::Matrix4 view = camera.getViewMatrix();
        const QX::Vector4 eye = QX::Vector4(1, 2, 3, 1).transform(view);
        const QX::Vector4 target = QX::Vector4(-4, 2, 3, 1).transform(view);
        expectNavVector(QX::Vector4(0, 0, 0, 1), eye);
        expectNavVector(QX::Vector4(0, 0, -5, 1), target);
    }
}

// What a viewport manager operation does to the scene camera its active
// viewport shows.
struct ViewportMoveCase {
    const char* name;
    std::function<void(ViewportManager&)> move;
    QX::Matrix4 expected;
    float expectedDistance;
};

// The viewport camera turns screen drags into the scene through the view
// matrix it reads back from OpenGL.
using SceneCameraViewportNavigationTest = GLContextTest;

TEST_F(SceneCameraViewportNavigationTest, TheViewportManagersOperationsMoveTheSceneCameraItsViewportShows)
{
    const float grown = CameraData::kDefaultCentreOfInterest + navViewHeight(CameraData::kDefaultCentreOfInterest);
    // A drag of 10 pixels to the right in a 100-pixel-high viewport moves
    // the camera left along its own x axis (world -z here) by a tenth of the
    // view's height at the distance.
    const float panned = 10.0f * navViewHeight(CameraData::kDefaultCentreOfInterest) / 100.0f;
    const ViewportMoveCase cases[] = {
        {"dolly", [](ViewportManager& m) { m.dolly(1.0f); },
         navPlaced(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0), -4 + grown, 2, 3),
         grown},
        {"yaw", [](ViewportManager& m) { m.yaw(kHalfPi); },
         navPlaced(QX::Vector4(1, 0, 0, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(0, 0, 1, 0), -4, 2, 8), 5},
        {"pitch", [](ViewportManager& m) { m.pitch(0.5f); }, navRaised(0.5f), 5},
        {"pitch past the pole", [](ViewportManager& m) { m.pitch(kPastThePole); }, navStart(), 5},
        {"pan", [](ViewportManager& m) { m.pan(10.0f, 0.0f); },
         navPlaced(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0), 1, 2, 3 + panned), 5},
        {"look at", [](ViewportManager& m) { m.setLookAt(QX::Vector4(0, 0, 0, 1), 0); },
         navPlaced(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0), 5, 0, 0), 5},
        {"reset", [](ViewportManager& m) { m.resetView(); }, QX::Matrix4(), 5},
        // The view's own orbit does not apply to a scene camera.
        {"orbit", [](ViewportManager& m) { m.setOrbit(1.0f, 1.0f, 1.0f); }, navStart(), 5},
    };
    for (const bool locked : {false, true}) {
        for (const ViewportMoveCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (locked ? ", locked" : ""));
            scenecameratest::SceneCameraRig rig;
            CameraData scene;
            scene.setName("shot");
            scene.setWorldTransform(ObjectNode::WorldFrame, navStart(), nullptr);
            scene.attachViewportCamera(&rig.input);
            rig.input.setActiveViewportCamera("shot");
            Camera* shown = rig.viewports.getActiveViewport().getCamera();
            ASSERT_EQ(scene.getViewportCamera(), shown);
            shown->setViewportSize(100, 100);
            scene.setIsSettingsLocked(locked);

            c.move(rig.viewports);
            expectNavMatrix(locked ? navStart() : c.expected, scene.getViewedTransform());
            EXPECT_NEAR(locked ? CameraData::kDefaultCentreOfInterest : c.expectedDistance,
                        scene.getCentreOfInterest(), kNavTolerance);
            // The viewport looks where the scene camera looks.
            expectNavVector(scene.getCentreOfInterestPoint(), shown->getLookAt());
        }
    }

    // A view showing a scene camera reports no orbit of its own; detached,
    // it moves itself again and leaves the scene camera where it is.
    const bool yUp = true, orthoLock = false;
    QXCamera::CentralProjection view(&yUp, &orthoLock);
    CameraData scene;
    view.setSceneCamera(&scene);
    float pitch = 1.0f, yaw = 1.0f, zoom = 1.0f;
    view.getOrbit(pitch, yaw, zoom);
    EXPECT_EQ(0.0f, pitch + yaw + zoom);
    view.setSceneCamera(nullptr);
    const float before = view.getZoomValue();
    view.dolly(0.5f);
    EXPECT_NE(before, view.getZoomValue());
    EXPECT_EQ(QX::Matrix4(), scene.getViewedTransform());
}

} // namespace
