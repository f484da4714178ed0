#include "platform/gl/tests/GLContextTest.h"
#include "tools/cameras/Orthogonal.h"
#include "tools/cameras/CentralProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using CameraConversionTest = GLContextTest;

struct ConversionFlags {
    bool yUp = true;
    bool orthoLock = false;
};

// The view height of the default perspective camera at depth 10:
// 2 * 10 * tan 30 degrees.
const float kHeightAtTen = 20.0f * std::tan(float(M_PI) / 6.0f);

// Eye at (0, 0, 10) looking at the origin along -z, y up.
std::unique_ptr<Camera> straightCamera(bool orthogonal, ConversionFlags& flags, int width, int height)
{
    std::unique_ptr<Camera> camera;
    if (orthogonal)
        camera = std::make_unique<QXCamera::Orthogonal>(&flags.yUp, &flags.orthoLock);
    else
        camera = std::make_unique<QXCamera::CentralProjection>(&flags.yUp, &flags.orthoLock);
    camera->setCurrentOrbit({0.0f, 0.0f, 10.0f, QX::Vector3(0.0f, 0.0f, -1.0f), QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f),
                             QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f)});
    camera->setViewportSize(width, height);
    return camera;
}

void expectNear(const QX::Vector4& expected, const QX::Vector4& actual, float tolerance = 1e-4f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
}

TEST_F(CameraConversionTest, PixelsComeBackFromViewSpace)
{
    ConversionFlags flags;
    struct Size {
        int width, height;
    };
    for (const bool orthogonal : {false, true}) {
        for (const Size size : {Size{100, 100}, Size{640, 480}, Size{33, 71}}) {
            auto camera = straightCamera(orthogonal, flags, size.width, size.height);
            for (const ViewportPixel pixel : {ViewportPixel{0, 0}, ViewportPixel{size.width / 2, size.height / 2},
                                              ViewportPixel{size.width - 1, size.height - 1},
                                              ViewportPixel{size.width / 3, size.height - 2}}) {
                for (const float depth : {-0.5f, -10.0f, -73.25f}) {
                    EXPECT_EQ(pixel, camera->viewToPixel(camera->pixelToView(pixel, depth)))
                        << orthogonal << " " << size.width << "x" << size.height << " (" << pixel.x << ", "
                        << pixel.y << ") at " << depth;
                }
            }
        }
    }
}

TEST_F(CameraConversionTest, CentrePixelOfEvenSizesIsOnTheViewAxis)
{
    ConversionFlags flags;
    for (const bool orthogonal : {false, true}) {
        auto camera = straightCamera(orthogonal, flags, 640, 480);
        const QX::Vector4 centre = camera->pixelToView({320, 240}, -10.0f);
        EXPECT_EQ(QX::Vector4(0.0f, 0.0f, -10.0f, 1.0f), centre) << orthogonal;
        // The top-left corner pixel: half the view up, half the width left.
        const float height = orthogonal ? 10.0f : kHeightAtTen;
        expectNear(QX::Vector4(-height / 2 * 640.0f / 480.0f, height / 2, -10.0f, 1.0f),
                   camera->pixelToView({0, 0}, -10.0f));
    }
}

TEST_F(CameraConversionTest, WorldAndViewSpaceAreInverse)
{
    ConversionFlags flags;
    flags.yUp = false;
    QXCamera::CentralProjection camera(&flags.yUp, &flags.orthoLock);
    camera.setOrbit(0.4f, -1.1f, 6.0f);
    const QX::Vector4 point(1.0f, -2.0f, 3.0f, 1.0f);
    expectNear(point, camera.viewToWorld(camera.worldToView(point)));
    // The look-at point, seen from a Z-up scene's turned frame, lies on the
    // view axis at the zoom's distance.
    const QX::Vector4 lookAt = camera.getLookAt();
    expectNear(QX::Vector4(0.0f, 0.0f, -6.0f, 1.0f),
               camera.worldToView(QX::Vector4(lookAt[0], -lookAt[2], lookAt[1], 1.0f)));
}

TEST_F(CameraConversionTest, ScreenPointsOnViewPlanesSpheresAndOffsets)
{
    ConversionFlags flags;
    auto camera = straightCamera(false, flags, 100, 100);
    const float x = kHeightAtTen / 4.0f; // pixel 75 of 100, at depth 10
    const QX::Vector4 origin(0.0f, 0.0f, 0.0f, 1.0f);

    expectNear(QX::Vector4(x, 0.0f, 0.0f, 1.0f), camera->screenToViewPlane({75, 50}, origin));
    expectNear(QX::Vector4(x, 0.0f, 0.0f, 0.0f), camera->screenToViewOffset({75, 50}, origin));
    // On the sphere's near side under the centre; beside it, in the plane
    // through the centre.
    expectNear(QX::Vector4(0.0f, 0.0f, 2.0f, 1.0f), camera->screenToSphere({50, 50}, 2.0f, origin));
    expectNear(QX::Vector4(x, 0.0f, 0.0f, 1.0f), camera->screenToSphere({75, 50}, 2.0f, origin));
    const float inside = kHeightAtTen / 10.0f; // pixel 60
    expectNear(QX::Vector4(inside, 0.0f, std::sqrt(4.0f - inside * inside), 1.0f),
               camera->screenToSphere({60, 50}, 2.0f, origin));
}

struct PlaneCase {
    const char* what;
    QX::Vector4 point, normal;
    bool hits;
    QX::Vector4 hit;
};

TEST_F(CameraConversionTest, RaysMeetPlanesFacingThemInsideTheCutPlanes)
{
    ConversionFlags flags;
    auto camera = straightCamera(false, flags, 100, 100);
    const float x = kHeightAtTen / 4.0f;
    const PlaneCase cases[] = {
        {"facing plane through the origin", {0, 0, 0, 1}, {0, 0, 1, 0}, true, {x, 0, 0, 1}},
        {"tilted plane", {0, 0, -1, 1}, {0, 0.6f, 0.8f, 0}, true, {x * 1.1f, 0, -1.0f, 1}},
        {"edge-on plane", {0, 0, 0, 1}, {0, 1, 0, 0}, false, {}},
        {"behind the back cut plane", {0, 0, -200, 1}, {0, 0, 1, 0}, false, {}},
        {"behind the eye", {0, 0, 20, 1}, {0, 0, 1, 0}, false, {}},
    };
    for (const PlaneCase& c : cases) {
        QX::Vector4 out;
        ASSERT_EQ(c.hits, camera->screenToPlane({75, 50}, c.point, c.normal, out, 0.01f)) << c.what;
        if (c.hits)
            expectNear(c.hit, out, 1e-3f);
    }
}

TEST_F(CameraConversionTest, AxesAlongTheViewAnswerFalseOthersTheirPoint)
{
    ConversionFlags flags;
    auto camera = straightCamera(false, flags, 100, 100);
    const float x = kHeightAtTen / 4.0f;
    QX::Vector4 out;
    EXPECT_FALSE(camera->screenToAxis({75, 50}, {0, 0, 0, 1}, {0, 0, 1, 0}, out, 0.01f));
    ASSERT_TRUE(camera->screenToAxis({75, 50}, {0, 0, 0, 1}, {1, 0, 0, 0}, out, 0.01f));
    expectNear(QX::Vector4(x, 0.0f, 0.0f, 1.0f), out);
    // An axis through another point gives its component along the axis,
    // placed on the parallel through the origin.
    ASSERT_TRUE(camera->screenToAxis({50, 25}, {3, 1, 0, 1}, {0, 1, 0, 0}, out, 0.01f));
    expectNear(QX::Vector4(0.0f, x, 0.0f, 1.0f), out);
}

TEST_F(CameraConversionTest, ScreenDeltasTurnIntoTheFramesAxes)
{
    ConversionFlags flags;
    auto camera = straightCamera(true, flags, 100, 100); // 0.1 world units a pixel
    QX::Matrix4 frame;
    expectNear(QX::Vector4(1.0f, -0.5f, 0.0f, 0.0f), camera->screenDeltaToLocal(10, 5, frame));

    // A frame turned a quarter about z: its x axis is the view's y.
    QX::Matrix4 turned(QX::Vector4(0, 1, 0, 0), QX::Vector4(-1, 0, 0, 0), QX::Vector4(0, 0, 1, 0),
                       QX::Vector4(4, 5, 6, 1));
    expectNear(QX::Vector4(-0.5f, -1.0f, 0.0f, 0.0f), camera->screenDeltaToLocal(10, 5, turned));

    // A frame without axes cannot be undone: the delta stays in view axes.
    QX::Matrix4 flat(QX::Vector4(0, 0, 0, 0), QX::Vector4(0, 0, 0, 0), QX::Vector4(0, 0, 0, 0),
                     QX::Vector4(0, 0, 0, 1));
    const QX::Vector4 d = camera->screenDeltaToLocal(10, 5, flat);
    expectNear(QX::Vector4(1.0f, -0.5f, 0.0f, 0.0f), d);
    EXPECT_TRUE(std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]));
}

TEST_F(CameraConversionTest, PanMovesTheLookAtPointAgainstTheDragWhateverTheLock)
{
    struct Case {
        bool yUp;
        QX::Vector4 lookAt;
    };
    // A drag right and down by (10, 5) pixels at 0.1 units a pixel: the
    // point moves left and up in the view. In a Z-up scene the look-at
    // point lives in the frame turned to stand Y up, so it moves the same.
    for (const Case& c : {Case{true, {-1.0f, 0.5f, 0.0f, 1.0f}}, Case{false, {-1.0f, 0.5f, 0.0f, 1.0f}}}) {
        ConversionFlags flags;
        flags.yUp = c.yUp;
        flags.orthoLock = true;
        auto camera = straightCamera(true, flags, 100, 100);
        camera->pan(10.9f, 5.2f); // whole pixels count
        expectNear(c.lookAt, camera->getLookAt());
    }
}

} // namespace
