#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "platform/gl/tests/GLContextTest.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CameraData.h"
#include "tools/tests/SceneCameraTestSupport.h"
#include "tests/support/ShownProperties.h"
#include "tools/ToolRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using QXData::CameraData;
using scenecameratest::MakingRenderer;
using scenecameratest::SceneCameraRig;

const MakingRenderer::Made* madeFor(const MakingRenderer& renderer, const Geometry& geometry)
{
    for (const MakingRenderer::Made& made : renderer.made)
        if (made.geometry == &geometry)
            return &made;
    return nullptr;
}

TEST(CameraDataRenderTest, BodyAndFrustumAreMadeWithTheirBindingsFlagsAndCompound)
{
    struct Case {
        const char* what;
        bool buffered;
    };
    for (const Case& c : {Case{"own transform", false}, Case{"frame buffer", true}}) {
        SCOPED_TRACE(c.what);
        SceneCameraRig rig;
        CameraData camera;
        if (c.buffered) {
            camera.setAddToFrameBuffer(true);
            camera.bindToFrameBuffer(&rig.position);
            ASSERT_TRUE(camera.isBuffered());
        }
        camera.createRenderObjectsRecursive(&rig.handle, nullptr);

        const MakingRenderer::Made* body = madeFor(rig.renderer, camera.getBodyGeometry());
        ASSERT_NE(nullptr, body);
        EXPECT_EQ(static_cast<RenderObjectOwner*>(&camera), body->owner);
        if (c.buffered) {
            EXPECT_EQ(camera.getBufferIndex(), body->bufferIndex);
        } else {
            EXPECT_EQ(&camera.getTMForBuffer(&rig.position), body->matrix);
        }
        EXPECT_EQ(RenderGlobals::Wireframe | RenderGlobals::Unlit, body->object->flags);

        const MakingRenderer::Made* frustum = madeFor(rig.renderer, camera.getFrustumGeometry());
        ASSERT_NE(nullptr, frustum);
        EXPECT_EQ(nullptr, frustum->owner);
        ASSERT_NE(nullptr, frustum->matrix);
        EXPECT_EQ(QX::Matrix4(), *frustum->matrix);
        EXPECT_EQ(frustum->object, camera.getFrustumRenderObject());
        EXPECT_FALSE(frustum->object->isVisible());
        EXPECT_FALSE(camera.isFrustumVisible());

        // One compound holds both and is the node's render object.
        auto* compound = dynamic_cast<nodetest::FakeCompound*>(camera.getRenderObject());
        ASSERT_NE(nullptr, compound);
        EXPECT_EQ(body->object, compound->head);
        EXPECT_EQ(std::vector<Renderable*>{frustum->object}, compound->members);
        EXPECT_EQ(2u, rig.renderer.made.size());

        // Built with the renderer's input: the viewport camera shows it.
        ASSERT_NE(nullptr, camera.getViewportCamera());
        EXPECT_EQ(&camera, camera.getViewportCamera()->getSceneCamera());
        EXPECT_EQ(&camera, rig.viewports.getCamera("cam").getSceneCamera());
    }
}

TEST(CameraDataRenderTest, TheFrustumFollowsAnAnimatedFocalLengthAtTheNextUpdate)
{
    SceneCameraRig rig;
    CameraData camera;
    camera.createRenderObjectsRecursive(&rig.handle, nullptr);
    Geometry& frustum = camera.getFrustumGeometry();
    frustum.markClean();

    // An animation channel takes over the value handle.
    *camera.getChannelValuePtr("focalLength") = ExprParser::ValuePtr(50.0f);
    EXPECT_FLOAT_EQ(50.0f, camera.getFocalLength());
    EXPECT_FLOAT_EQ(35.0f, frustum.getParam(CameraData::FOCAL_LENGTH));
    EXPECT_FALSE(frustum.isDirty());

    // The body's update asks its owner first: the shape takes the lens and
    // is marked for the rebuild.
    camera.prepareRenderObject();
    EXPECT_FLOAT_EQ(50.0f, frustum.getParam(CameraData::FOCAL_LENGTH));
    EXPECT_TRUE(frustum.isDirty());
    EXPECT_EQ(nullptr, camera.getChannelValuePtr("zoom"));
}

// The renderer's thread takes its copy of the lens for each frame while the
// window's thread saves: the save writes the stored focal length, never the
// frame drawn last, and a reload brings that value back.
TEST(CameraDataRenderTest, ASaveWritesTheStoredFocalLengthNotTheFrameDrawn)
{
    SceneCameraRig rig;
    CameraData camera;
    camera.setFocalLength(42.0f);
    camera.createRenderObjectsRecursive(&rig.handle, nullptr);
    *camera.getChannelValuePtr("focalLength") = ExprParser::ValuePtr(50.0f);
    camera.prepareRenderObject();
    ASSERT_FLOAT_EQ(50.0f, camera.getFrustumGeometry().getParam(CameraData::FOCAL_LENGTH));

    AdvXMLParser::Document document("Scene");
    AdvXMLParser::Element& element = camera.saveToXMLElement(document.getRootElement());
    EXPECT_FLOAT_EQ(42.0f, std::stof(element.getAttribute("focalLength").getValue()));
    CameraData reloaded;
    reloaded.loadFromXMLElement(element);
    EXPECT_FLOAT_EQ(42.0f, reloaded.getVPFocalLength());
}

TEST(CameraDataRenderTest, HidingAndShowingTheCameraHidesAndShowsItsFrustum)
{
    SceneCameraRig rig;
    CameraData camera;
    // Before render objects exist the flag is kept and used when they are
    // made.
    camera.setVisibility(true);
    EXPECT_TRUE(camera.isFrustumVisible());
    camera.setFrustumVisible(false);
    camera.createRenderObjectsRecursive(&rig.handle, nullptr);
    Renderable* frustum = camera.getFrustumRenderObject();
    ASSERT_NE(nullptr, frustum);
    EXPECT_FALSE(frustum->isVisible());

    camera.setVisibility(false);
    EXPECT_FALSE(camera.getVisibility());
    EXPECT_FALSE(frustum->isVisible());
    // Showing it shows the frustum although its flag was off.
    camera.setVisibility(true);
    EXPECT_TRUE(camera.getVisibility());
    EXPECT_TRUE(frustum->isVisible());
    EXPECT_TRUE(camera.isFrustumVisible());
    camera.setFrustumVisible(false);
    EXPECT_FALSE(frustum->isVisible());
    EXPECT_TRUE(camera.getVisibility());
}

// A viewport looking through a scene camera draws the gate the camera's
// "filmGateDisplay" names, over a red scene.
using CameraDataGateTest = GLContextTest;

TEST_F(CameraDataGateTest, AViewportShowingTheCameraDrawsItsGateMode)
{
    SceneCameraRig rig;
    CameraData camera;
    // Picture ratio 2 in a square viewport: the gate is the middle half of
    // the height.
    camera.setPictureRatio(2.0f);
    camera.attachViewportCamera(&rig.input);
    rig.input.setActiveViewportCamera("cam");
    ViewportRecord& viewport = rig.viewports.getActiveViewport();
    ASSERT_EQ(camera.getViewportCamera(), viewport.getCamera());
    viewport.getCamera()->setViewportSize(kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0.0, 1.0, 0.0, 1.0, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);

    struct Case {
        const char* gate;
        platform::gl::Pixels::Rgba band;
    };
    // The band above the gate: red, half grey blended over red, opaque
    // grey; a line gate leaves the band and draws white dashes on the edge.
    const Case cases[] = {
        {"none", {255, 0, 0, 255}},
        {"mask", {191, 64, 64, 255}},
        {"letterbox", {128, 128, 128, 255}},
        {"line", {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gate);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera.setFilmGateDrawModeName(c.gate);
        viewport.drawCameraOverlay();
        ASSERT_EQ(GL_NO_ERROR, glGetError());
        const platform::gl::Pixels pixels = context().readPixels();
        const platform::gl::Pixels::Rgba band = pixels.at(32, 4);
        EXPECT_NEAR(c.band.red, band.red, 2);
        EXPECT_NEAR(c.band.green, band.green, 2);
        EXPECT_NEAR(c.band.blue, band.blue, 2);
        EXPECT_EQ((platform::gl::Pixels::Rgba{255, 0, 0, 255}), pixels.at(32, 32)) << "inside the gate";
        int white = 0;
        for (int x = 2; x < kWidth - 2; ++x)
            for (int y = 14; y <= 17; ++y)
                white += pixels.at(x, y) == platform::gl::Pixels::Rgba{255, 255, 255, 255};
        EXPECT_EQ(c.gate == std::string("line"), white > 10) << white;
    }
}

// Registers as the program does, then checks the camera's fifteen
// published names, what the property grid shows of it, its place in the
// node factory and the value handles; false on the first difference.
bool registeredCameraWorks()
{
    registerToolClasses();
    const std::vector<std::string> expected{
        "apertureX",   "apertureY",  "backCutPlane",  "centreOfInterest", "filmGateDisplay",
        "focalLength", "frontCutPlane", "frustumVisible", "lockSettings",  "mode",
        "overscan",    "pictureRatio", "squeezeRatio", "type",             "videoPlane"};
    for (ReflectionRegistry* registry : {&ReflectionRegistry::getInstance(), &ReflectionRegistry::getSecondaryInstance()}) {
        for (const std::string& name : expected)
            if (!registry->findBinding("CameraData", name))
                return false;
        const std::string* base = registry->findBaseClass("CameraData");
        if (!base || *base != "TransformNode")
            return false;
    }
    CameraData camera;
    std::vector<std::string> names;
    camera.getSymbolNames(names);
    for (const std::string& name : expected)
        if (std::find(names.begin(), names.end(), name) == names.end())
            return false;
    // A published setter: locked, the gate text is ignored.
    ExprParser::ValuePtr gate = camera.getSymbol("filmGateDisplay");
    gate.getType()->assign(gate, ExprParser::ValuePtr("letterbox"));
    if (camera.getFilmGateDrawMode() != CameraData::LETTERBOX)
        return false;
    camera.setIsSettingsLocked(true);
    gate.getType()->assign(gate, ExprParser::ValuePtr("line"));
    if (camera.getFilmGateDrawMode() != CameraData::LETTERBOX)
        return false;
    // "focalLength" is the value handle, which the lock does not stop.
    ExprParser::ValuePtr focal = camera.getSymbol("focalLength");
    focal.getType()->assign(focal, ExprParser::ValuePtr(24.0f));
    if (camera.getFocalLength() != 24.0f)
        return false;

    // The property grid shows the fifteen under the installed schema, then
    // the name and visibility every node shows, and the video plane's
    // values only while it is on.
    CameraData shown;
    shown.setFilmGateDrawMode(CameraData::MASK);
    const testsupport::PropertyRows cameraRows{
        {"Camera", ""},          {"Type", "perspective"},    {"Mode", "free"},
        {"Film Gate Display", "mask"}, {"Centre Of Interest", "5.0"}, {"Focal Length", "35.0"},
        {"Aperture X", "1.417"},  {"Aperture Y", "0.945"},     {"Squeeze Ratio", "1.0"},
        {"Picture Ratio", "1.499471"}, {"Overscan", "1.0"},   {"Front Cut Plane", "0.01"},
        {"Back Cut Plane", "1000.0"}, {"Video Plane", "false"}, {"Frustum Visible", "false"},
        {"Lock Settings", "false"}, {"Name", "cam"}, {"Visible", "true"}};
    if (testsupport::shownRows(shown) != cameraRows)
        return false;
    shown.setIsVideoPlaneEnabled(true);
    testsupport::PropertyRows withPlane = cameraRows;
    withPlane[13].second = "true";
    const testsupport::PropertyRows planeRows{
        {"Video Plane", ""}, {"File", ""},      {"Start Frame", "0"}, {"End Frame", "0"},   {"Frame Offset", "0"},
        {"Frame Rate", "0.0"}, {"Time Code", "false"}, {"X Scale", "1.0"}, {"Y Scale", "1.0"}, {"X Offset", "0.0"},
        {"Y Offset", "0.0"}};
    withPlane.insert(withPlane.end(), planeRows.begin(), planeRows.end());
    if (testsupport::shownRows(shown) != withPlane)
        return false;

    const ClassFactory<ObjectNode>& factory = ClassFactory<ObjectNode>::getInstance();
    std::unique_ptr<ObjectNode> made = factory.create("Camera", nullptr, true);
    auto* madeCamera = dynamic_cast<CameraData*>(made.get());
    if (!madeCamera || madeCamera->getName() != "cam")
        return false;
    std::unique_ptr<ObjectNode> copy = factory.create("Camera", &camera, true);
    auto* copied = dynamic_cast<CameraData*>(copy.get());
    if (!copied || copied->getFocalLength() != 24.0f || !copied->isSettingsLocked())
        return false;
    TransformNode notACamera;
    try {
        factory.create("Camera", &notACamera, true);
        return false;
    } catch (const QXException& e) {
        return std::string(e.what()) == "Incorrect source type for cloning ObjectNode";
    }
}

// The registration runs once per process, so a fresh process checks it.
TEST(CameraDataRegistrationDeathTest, TheToolRegistrationPublishesTheCameraAndItsFactoryKind)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(registeredCameraWorks() ? 0 : 1), testing::ExitedWithCode(0), "");
}

} // namespace
