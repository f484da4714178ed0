/*
 * These tests check what ViewportRecord does to OpenGL state and to the camera it holds. The
 * parameterised test needs the live context of GLContextTest: it sets known GL state, applies a
 * render mode and reads the state back. The plain test needs no drawing and looks only at the size
 * the record passes to its camera.
 */
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewportRecord.h"
#include "platform/gl/tests/GLContextTest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The wireframe flag and renderMode are the inputs; the remaining values are the GL state expected
// afterwards, and what labels a failure.
struct PolygonModeCase {
    const char* what;
    bool wireframe;
    GLenum renderMode;
    GLint frontMode, backMode;
    bool culling;
    GLint cullFace;
};

// googletest finds this by argument lookup and prints the label instead of the raw bytes of the
// struct.
void PrintTo(const PolygonModeCase& c, std::ostream* out)
{
    *out << c.what;
}

class ViewportRecordRenderModeTest : public GLContextTest,
                                     public ::testing::WithParamInterface<PolygonModeCase> {};

TEST_P(ViewportRecordRenderModeTest, SetsPolygonModeAndCulling)
{
    const PolygonModeCase& c = GetParam();
    // Start from the opposite of everything the record sets.
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glFrontFace(GL_CW);
    // A case expecting GL_BACK starts from GL_FRONT and the reverse, so a record that sets nothing
    // cannot pass.
    glCullFace(c.cullFace == GL_BACK ? GL_FRONT : GL_BACK);
    if (c.culling)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);

    ViewportRecord record;
    record.setWireframe(c.wireframe);
    record.applyRenderMode(static_cast<int>(c.renderMode));

    // GL_POLYGON_MODE returns two values, front then back, so the array needs both places.
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(c.frontMode, modes[0]) << c.what;
    EXPECT_EQ(c.backMode, modes[1]) << c.what;
    EXPECT_EQ(c.culling, glIsEnabled(GL_CULL_FACE) == GL_TRUE) << c.what;
    GLint cullFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(c.cullFace, cullFace) << c.what;
    // The winding is checked for the solid cases only; the wireframe cases promise nothing about
    // it.
    if (!c.wireframe) {
        GLint frontFace = 0;
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        EXPECT_EQ(GL_CCW, frontFace) << c.what;
    }
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ViewportRecordRenderModeTest,
    ::testing::Values(PolygonModeCase{"solid, drawing", false, GL_RENDER, GL_FILL, GL_FILL, true, GL_BACK},
                      PolygonModeCase{"solid, picking", false, GL_SELECT, GL_FILL, GL_FILL, true, GL_BACK},
                      PolygonModeCase{"wireframe, drawing", true, GL_RENDER, GL_LINE, GL_LINE, false, GL_BACK},
                      PolygonModeCase{"wireframe, picking", true, GL_SELECT, GL_FILL, GL_FILL, true, GL_FRONT}));

TEST(ViewportRecordTest, CameraLearnsTheSizeOfTheNormalisedRectangle)
{
    bool yUp = true;
    bool lock = true;
    QXCamera::CentralProjection camera(&yUp, &lock);
    ViewportRecord record;
    // Sorting the corners gives 100 to 300 across and 0 to 200 up, hence width 200 and aspect 1.0
    // below.
    record.setRect({300, 200, 100, 0}); // corners given the wrong way round
    EXPECT_EQ((ViewportRect{100, 0, 300, 200}), record.getRect());

    record.setCamera(&camera);
    EXPECT_DOUBLE_EQ(200.0, camera.getViewportWidth());
    EXPECT_DOUBLE_EQ(1.0, camera.getAspectRatio());

    // With the camera already attached, a new rectangle must reach it without another setCamera:
    // 300 / 100 gives 3.0.
    record.setRect({0, 0, 300, 100});
    EXPECT_DOUBLE_EQ(3.0, camera.getAspectRatio());
}

} // namespace
