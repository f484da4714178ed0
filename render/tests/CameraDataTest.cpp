/*
 * Draws the frustum of a default CameraData in OpenGL feedback mode and turns the captured window
 * coordinates back into scene units. The largest extent on each axis must match the far plane
 * computed from the camera's default constants.
 */
#include "tools/cameras/CameraData.h"

#include "render/primitives/CameraFrustum.h"
#include "render/tests/Feedback.h"
#include "platform/gl/tests/GLContextTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using CameraFrustumDrawTest = GLContextTest;

TEST_F(CameraFrustumDrawTest, FrustumOfANewCameraReachesItsFarPlane)
{
    QXData::CameraData camera;
    Primitives::CameraFrustum frustum;
    frustum.initialise(&camera.getFrustumGeometry(), nullptr, nullptr);
    frustum.setGeometry(&camera.getFrustumGeometry());
    // Far plane at -1000: shrink the scene into the unit view volume.
    const float shrink = 1.0f / 2000.0f;
    // Brings the far plane to a depth of 0.5, inside the view volume, since clipping would
    // otherwise cut the captured vertices.
    glScalef(shrink, shrink, shrink);
    float farX = 0, farY = 0, farZ = 0;
    for (const auto& item : rendertest::captureFeedback([&] { frustum.drawGeometry(RenderGlobals::Opaque); }))
        for (const auto& v : item.vertices) {
            // Undoes the viewport and then the shrinking: 0.75 of the width gives 0.5, and 0.5 *
            // 2000 = 1000.
            farX = std::max(farX, std::fabs((v.x / kWidth * 2 - 1) / shrink));
            farY = std::max(farY, std::fabs((v.y / kHeight * 2 - 1) / shrink));
            farZ = std::max(farZ, std::fabs((v.z * 2 - 1) / shrink));
        }
    const float t = Primitives::CameraFrustum::kApertureScale * QXData::CameraData::kDefaultApertureX
                    / QXData::CameraData::kDefaultFocalLength;
    const float aspect = QXData::CameraData::kDefaultApertureX / QXData::CameraData::kDefaultApertureY;
    const float far = QXData::CameraData::kDefaultBackCutPlane;
    // Dividing by the shrink factor also enlarges rounding errors 2000 times, hence the wide
    // tolerance.
    EXPECT_NEAR(farX, t * far, 0.5f);
    EXPECT_NEAR(farY, t * far / aspect, 0.5f);
    EXPECT_NEAR(farZ, far, 0.5f);
}
