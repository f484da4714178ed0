/*
 * Checks that an AxisIndicatorScope replaces the modelview matrix and line width while it lives
 * and gives both back when it ends. The camera's view matrix supplies the expected turn, while the
 * translation must be the fixed corner position. All matrices are flat arrays in OpenGL's column
 * order, with the translation at 12 to 14.
 */
#include "platform/gl/tests/GLContextTest.h"
#include "base/math/Matrix4.h"
#include "render/renderer/AxisIndicatorScope.h"
#include "tools/cameras/CentralProjection.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>

namespace {

using AxisIndicatorScopeTest = GLContextTest;

std::array<float, 16> currentModelview()
{
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

TEST_F(AxisIndicatorScopeTest, TripodTakesTheViewTurnInTheCornerAndWideLines)
{
    const bool yUp = true;
    const bool lock = true;
    QXCamera::CentralProjection camera(&yUp, &lock);
    camera.setViewportSize(64, 64);
    // Both orbit angles are away from zero, so the view has a real turn to compare.
    camera.setOrbit(-0.4f, 0.9f, 6.0f);
    QX::Matrix4 viewMatrix = camera.getViewMatrix();
    const float* view = viewMatrix.data();

    // A shift of (5, 6, 7) that the scope must neither mix into its own matrix nor lose.
    const std::array<float, 16> outside = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    glLoadMatrixf(outside.data());
    glLineWidth(1.0f);
    {
        AxisIndicatorScope placed(camera);
        const std::array<float, 16> m = currentModelview();
        // The turn as the camera gives it, column by column...
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 4; ++row)
                EXPECT_FLOAT_EQ(view[column * 4 + row], m[column * 4 + row]) << column << ", " << row;
        }
        // ... and a turned camera's turn is no identity.
        EXPECT_GT(std::abs(m[1]) + std::abs(m[2]), 0.1f);
        // Its translation moved into the overlay box's corner.
        EXPECT_FLOAT_EQ(0.07f, m[12]);
        EXPECT_FLOAT_EQ(0.07f, m[13]);
        EXPECT_FLOAT_EQ(0.07f, m[14]);
        EXPECT_FLOAT_EQ(1.0f, m[15]);
        GLfloat width = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_FLOAT_EQ(2.0f, width);
    }
    // The scope has ended, so the saved matrix must be back exactly, and the line width with it.
    EXPECT_EQ(outside, currentModelview());
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(1.0f, width);
}

} // namespace
