#include "platform/gl/tests/GLContextTest.h"
#include "tests/support/MatrixNear.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/Orthogonal.h"
#include "tools/cameras/CentralProjection.h"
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
    QXCamera::CentralProjection camera(&flags.yUp, &flags.orthoLock);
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
        if (c.param == QXData::CameraData::FOCAL_LENGTH) {
            // The shape holds the renderer's copy of the lens, taken at the
            // body's next update.
            EXPECT_FLOAT_EQ(c.initial, shape.getParam(c.param));
            camera.prepareRenderObject();
        }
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
