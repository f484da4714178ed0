#include "render/renderer/CameraData.h"

#include "render/primitives/CameraFrustum.h"
#include "render/tests/Feedback.h"
#include "platform/gl/tests/GLContextTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using CameraDataTest = GLContextTest;

TEST_F(CameraDataTest, SettersChangeTheFrustumShapeAndMarkItChanged)
{
    QXData::CameraData camera;
    Geometry& shape = camera.getGeometry();
    EXPECT_EQ(shape.getKind(), Geometry::CameraFrustum);
    EXPECT_FLOAT_EQ(shape.getParam(0), QXData::CameraData::kDefaultFocalLength);
    EXPECT_FLOAT_EQ(shape.getParam(5), QXData::CameraData::kDefaultSqueezeRatio);

    struct Case {
        void (QXData::CameraData::*set)(float);
        float (QXData::CameraData::*get)() const;
        int param;
    };
    const Case cases[] = {
        {&QXData::CameraData::setFocalLength, &QXData::CameraData::getFocalLength, 0},
        {&QXData::CameraData::setHorizontalAperture, &QXData::CameraData::getHorizontalAperture, 1},
        {&QXData::CameraData::setVerticalAperture, &QXData::CameraData::getVerticalAperture, 2},
        {&QXData::CameraData::setNearDistance, &QXData::CameraData::getNearDistance, 3},
        {&QXData::CameraData::setFarDistance, &QXData::CameraData::getFarDistance, 4},
        {&QXData::CameraData::setSqueezeRatio, &QXData::CameraData::getSqueezeRatio, 5},
    };
    float value = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        shape.markClean();
        (camera.*c.set)(value);
        EXPECT_FLOAT_EQ(shape.getParam(c.param), value);
        EXPECT_FLOAT_EQ((camera.*c.get)(), value);
        EXPECT_TRUE(shape.isDirty());
        value += 1.0f;
    }
}

TEST_F(CameraDataTest, FrustumOfANewCameraReachesItsFarPlane)
{
    QXData::CameraData camera;
    Primitives::CameraFrustum frustum;
    frustum.initialise(&camera.getGeometry(), nullptr, nullptr);
    frustum.setGeometry(&camera.getGeometry());
    // Far plane at -1000: shrink the scene into the unit view volume.
    const float shrink = 1.0f / 2000.0f;
    glScalef(shrink, shrink, shrink);
    float farX = 0, farY = 0, farZ = 0;
    for (const auto& item : rendertest::captureFeedback([&] { frustum.drawGeometry(RenderGlobals::Opaque); }))
        for (const auto& v : item.vertices) {
            farX = std::max(farX, std::fabs((v.x / kWidth * 2 - 1) / shrink));
            farY = std::max(farY, std::fabs((v.y / kHeight * 2 - 1) / shrink));
            farZ = std::max(farZ, std::fabs((v.z * 2 - 1) / shrink));
        }
    const float t = Primitives::CameraFrustum::kApertureScale * QXData::CameraData::kDefaultHorizontalAperture
                    / QXData::CameraData::kDefaultFocalLength;
    const float aspect = QXData::CameraData::kDefaultHorizontalAperture / QXData::CameraData::kDefaultVerticalAperture;
    const float far = QXData::CameraData::kDefaultFarDistance;
    EXPECT_NEAR(farX, t * far, 0.5f);
    EXPECT_NEAR(farY, t * far / aspect, 0.5f);
    EXPECT_NEAR(farZ, far, 0.5f);
}
