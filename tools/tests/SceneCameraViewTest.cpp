#include "platform/gl/tests/GLContextTest.h"
#include "tests/support/MatrixNear.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/Orthogonal.h"
#include "tools/cameras/Perspective.h"
#include "tools/viewports/ViewNames.h"
#include "tools/tests/GLMatrices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SceneCameraViewTest = GLContextTest;

struct SceneViewFlags {
    bool yUp = true;
    bool orthoLock = false;
};

// Standing at (1, 2, 3), turned a quarter about y: it looks along -x.
QX::Matrix4 sideTransform()
{
    return QX::Matrix4(QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0),
                       QX::Vector4(1, 2, 3, 1));
}

void expectNearViewVector(const QX::Vector4& expected, const QX::Vector4& actual, float tolerance = 1e-4f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
}

TEST_F(SceneCameraViewTest, ViewAndProjectionComeFromTheSceneCamera)
{
    SceneViewFlags flags;
    QXData::CameraData scene;
    scene.setName("shot");
    scene.setWorldTransform(ObjectNode::WorldFrame, sideTransform(), nullptr);
    QXCamera::Perspective camera(&flags.yUp, &flags.orthoLock);
    camera.setViewportSize(200, 100);
    camera.setSceneCamera(&scene);

    EXPECT_EQ("shot", camera.getName());
    // Its eye sits at the camera's position; the point it looks at is the
    // centre of interest, 5 units along -x.
    expectNearViewVector(QX::Vector4(0, 0, 0, 1), camera.worldToView(QX::Vector4(1, 2, 3, 1)));
    expectNearViewVector(QX::Vector4(0, 0, -5, 1), camera.worldToView(QX::Vector4(-4, 2, 3, 1)));
    expectNearViewVector(QX::Vector4(-4, 2, 3, 1), camera.getLookAt());
    EXPECT_FLOAT_EQ(5.0f, camera.getZoomValue());

    // The lens: 2 atan(0.945 * 12.7 / 35) vertically, and the scene
    // camera's cut planes.
    EXPECT_NEAR(37.85, camera.getFieldOfView(), 0.01);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    camera.applyProjection();
    EXPECT_TRUE(testsupport::nearMatrix(toolstest::readMatrix(GL_PROJECTION_MATRIX),
                                        toolstest::perspectiveMatrix(camera.getFieldOfView(), 2.0, 0.01, 1000.0),
                                        1e-5f));

    // A narrower viewport than the film back widens the view so the film
    // back's width fits: the half-angle's tangent grows by 1.4995.
    scene.setViewportCamera(&camera);
    camera.setViewportSize(100, 100);
    EXPECT_NEAR(54.42, camera.getFieldOfView(), 0.01);

    // The up axis still turns a Z-up scene.
    flags.yUp = false;
    const QX::Matrix4 turned = camera.getViewMatrix();
    flags.yUp = true;
    EXPECT_TRUE(testsupport::nearMatrix(turned, toolstest::glProduct(camera.getViewMatrix(),
                                                                      toolstest::quarterTurn(0, -1.0f))));
}

TEST_F(SceneCameraViewTest, OrthogonalViewOfASceneCameraKeepsItsOwnCutPlanes)
{
    SceneViewFlags flags;
    QXData::CameraData scene;
    QXCamera::Orthogonal camera(&flags.yUp, &flags.orthoLock);
    camera.setName(ViewNames::kTop);
    camera.setViewportSize(200, 100);
    camera.setSceneCamera(&scene);
    camera.yaw(0.5f); // turns the scene camera, not the view's own orbit

    EXPECT_TRUE(camera.isAtHome());
    EXPECT_EQ("cam", camera.getName());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    camera.applyProjection();
    // Half the centre of interest up and down.
    EXPECT_TRUE(testsupport::nearMatrix(toolstest::readMatrix(GL_PROJECTION_MATRIX),
                                        toolstest::orthoMatrix(-5.0, 5.0, -2.5, 2.5, -50, 50), 1e-5f));
}

TEST(SceneCameraNavigationTest, ViewportNavigationMovesTheSceneCamera)
{
    SceneViewFlags flags;
    QXData::CameraData scene;
    QXCamera::Perspective camera(&flags.yUp, &flags.orthoLock);
    camera.setViewportSize(100, 100);
    camera.setSceneCamera(&scene);
    scene.setViewportCamera(&camera);
    const CameraOrbit orbit = camera.getCurrentOrbit();

    // The dolly step is the film back's height at the distance:
    // 5 * 0.945 * 25.4 / 35.
    camera.dolly(1.0f);
    EXPECT_NEAR(5.0f + 5.0f * 0.945f * 25.4f / 35.0f, scene.getCentreOfInterest(), 1e-4f);
    expectNearViewVector(QX::Vector4(0, 0, -5, 1), scene.getCentreOfInterestPoint());
    camera.dolly(-100.0f);
    EXPECT_FLOAT_EQ(QXData::CameraData::kMinimumCentreOfInterest, scene.getCentreOfInterest());
    expectNearViewVector(QX::Vector4(0, 0, -5, 1), scene.getCentreOfInterestPoint());

    camera.setLookAt(QX::Vector4(1, 1, 1, 1), 0);
    expectNearViewVector(QX::Vector4(1, 1, 1, 1), scene.getCentreOfInterestPoint());
    camera.resetView();
    EXPECT_EQ(QX::Matrix4(), scene.getViewedTransform());
    EXPECT_FLOAT_EQ(QXData::CameraData::kDefaultCentreOfInterest, scene.getCentreOfInterest());

    // A quarter yaw swings the camera about the point it looks at.
    camera.yaw(float(M_PI) / 2.0f);
    expectNearViewVector(QX::Vector4(0, 0, -5, 1), scene.getCentreOfInterestPoint());
    const QX::Matrix4 swung = scene.getViewedTransform();
    EXPECT_NEAR(5.0f, std::fabs(swung(3, 0)), 1e-4f);
    EXPECT_NEAR(-5.0f, swung(3, 2), 1e-4f);

    // A drag to the right moves the camera left along its own x axis.
    camera.resetView();
    camera.pan(10.0f, 0.0f);
    const float step = 10.0f * 5.0f * 0.945f * 25.4f / 35.0f / 100.0f;
    EXPECT_NEAR(-step, scene.getViewedTransform()(3, 0), 1e-4f);

    // The view's own orbit stays; it reports none.
    camera.setOrbit(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(orbit, camera.getCurrentOrbit());
    float pitch = 1, yaw = 1, zoom = 1;
    camera.getOrbit(pitch, yaw, zoom);
    EXPECT_EQ(0.0f, pitch + yaw + zoom);

    // Detached, the view moves itself again.
    camera.setSceneCamera(nullptr);
    camera.dolly(0.5f);
    EXPECT_NE(orbit.zoom, camera.getZoomValue());
}

TEST(SceneCameraNavigationTest, LockedSettingsStopNavigationAndLensChanges)
{
    QXData::CameraData scene;
    scene.setIsSettingsLocked(true);
    scene.dolly(1.0f);
    scene.orbitAroundUpAxis(0.5f);
    scene.orbitAroundSideAxis(0.5f);
    scene.track(QX::Vector4(1, 1, 1, 0));
    scene.setCentreOfInterestPoint(QX::Vector4(3, 3, 3, 1));
    scene.setFocalLength(50.0f);
    scene.setCentreOfInterest(9.0f);
    EXPECT_EQ(QX::Matrix4(), scene.getViewedTransform());
    EXPECT_FLOAT_EQ(QXData::CameraData::kDefaultCentreOfInterest, scene.getCentreOfInterest());
    EXPECT_FLOAT_EQ(QXData::CameraData::kDefaultFocalLength, scene.getFocalLength());
    // The gate is not a locked setting.
    scene.setFilmGateDrawMode(QXData::CameraData::LETTERBOX);
    EXPECT_EQ(QXData::CameraData::LETTERBOX, scene.getFilmGateDrawMode());
}

TEST(SceneCameraNavigationTest, OrbitsOverThePoleAreRefusedAndAimModesKeepTheCameraUpright)
{
    QXData::CameraData scene;
    scene.orbitAroundSideAxis(1.57f); // more than about 89.4 degrees
    EXPECT_EQ(QX::Matrix4(), scene.getViewedTransform());

    // Rolled about its axis: free keeps the roll, any other mode levels
    // the x axis against the up vector it is given.
    const float roll = 0.3f;
    const QX::Matrix4 rolled(QX::Vector4(std::cos(roll), std::sin(roll), 0, 0),
                             QX::Vector4(-std::sin(roll), std::cos(roll), 0, 0), QX::Vector4(0, 0, 1, 0),
                             QX::Vector4(0, 0, 0, 1));
    for (const int mode : {int(QXData::CameraData::FREE), int(QXData::CameraData::LOOK_AT),
                           int(QXData::CameraData::UP_VECTOR), int(QXData::CameraData::LOOK_AT_AND_UP_VECTOR)}) {
        QXData::CameraData camera;
        camera.setCameraMode(mode);
        camera.setWorldTransform(ObjectNode::WorldFrame, rolled, nullptr);
        camera.keepUpright(QX::Vector4(0, 1, 0, 0));
        const QX::Matrix4 t = camera.getViewedTransform();
        if (mode == QXData::CameraData::FREE) {
            EXPECT_EQ(rolled, t);
        } else {
            EXPECT_NEAR(0.0f, t(0, 1), 1e-6f) << mode;
            EXPECT_NEAR(1.0f, t(1, 1), 1e-6f) << mode;
            EXPECT_EQ(1.0f, t(2, 2)) << mode;
        }
    }
}

TEST(SceneCameraDataTest, LensSettersChangeTheFrustumShapeAndMarkItChanged)
{
    QXData::CameraData camera;
    Geometry& shape = camera.getFrustumGeometry();
    EXPECT_EQ(shape.getKind(), Geometry::CameraFrustum);
    struct Case {
        void (QXData::CameraData::*set)(float);
        float (QXData::CameraData::*get)() const;
        int param;
        float initial;
    };
    const Case cases[] = {
        {&QXData::CameraData::setFocalLength, &QXData::CameraData::getFocalLength, 0, 35.0f},
        {&QXData::CameraData::setApertureX, &QXData::CameraData::getApertureX, 1, 1.417f},
        {&QXData::CameraData::setApertureY, &QXData::CameraData::getApertureY, 2, 0.945f},
        {&QXData::CameraData::setFrontCutPlane, &QXData::CameraData::getFrontCutPlane, 3, 0.01f},
        {&QXData::CameraData::setBackCutPlane, &QXData::CameraData::getBackCutPlane, 4, 1000.0f},
        {&QXData::CameraData::setSqueezeRatio, &QXData::CameraData::getSqueezeRatio, 5, 1.0f},
    };
    float value = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        EXPECT_FLOAT_EQ(c.initial, shape.getParam(c.param));
        shape.markClean();
        (camera.*c.set)(value);
        EXPECT_FLOAT_EQ(shape.getParam(c.param), value);
        EXPECT_FLOAT_EQ((camera.*c.get)(), value);
        EXPECT_TRUE(shape.isDirty());
        value += 1.0f;
    }
    // A picture ratio sets the horizontal aperture from the vertical one.
    QXData::CameraData fresh;
    fresh.setPictureRatio(2.0f);
    EXPECT_FLOAT_EQ(1.89f, fresh.getApertureX());
    EXPECT_FLOAT_EQ(0.945f, fresh.getApertureY());
}

} // namespace
