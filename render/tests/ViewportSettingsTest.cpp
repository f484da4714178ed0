/*
 * Checks what the renderer keeps of its viewport state along three routes: the render properties
 * as XML text, a reset to defaults, and a viewport file. Each test changes the ViewportManager
 * taken from the fixture's renderer, goes through one route and compares cameras, layout, active
 * view or wireframe with fixed values. For the text route, writtenOrbits turns the saved camera
 * elements into rows that can be compared in one go.
 */
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/Parser.h"
#include "render/renderer/OglRenderer.h"
#include "render/tests/RendererFixture.h"
#include "tools/cameras/Camera.h"
#include "tools/viewports/ViewNames.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ViewportSettingsTest = rendertest::RendererTest;

// The pitch, yaw and zoom written for each camera of a "Cameras" element.
struct WrittenOrbit {
    std::string name;
    std::string pitch, yaw, zoom;

    bool operator==(const WrittenOrbit&) const = default;
};

// Walks the child elements in stored order and skips those that are not cameras, such as the
// Viewports element beside them. The numbers stay as text, so a comparison also pins their format:
// "3.0" and "3" would differ.
std::vector<WrittenOrbit> writtenOrbits(const AdvXMLParser::Element& cameras)
{
    std::vector<WrittenOrbit> orbits;
    for (AdvXMLParser::ElementIterator it(cameras); !it.atEnd(); ++it) {
        if (it->getName() != "Camera")
            continue;
        const AdvXMLParser::Element& v = it->getElement("Position").getElement("Vector3");
        orbits.push_back({it->getAttribute("name").getValue(), v.getAttribute("x").getValue(),
                          v.getAttribute("y").getValue(), v.getAttribute("z").getValue()});
    }
    return orbits;
}

TEST_F(ViewportSettingsTest, UserSettingsCarryTheBuiltInViewsAtHomeAndReadThemBack)
{
    ViewportManager& viewports = renderer->getViewportManager();
    // Both orbits differ from home, so the home values expected in the text show that the save
    // left these moves out.
    viewports.getCamera(ViewNames::kPerspective).setOrbit(-0.25f, 1.0f, 7.0f);
    viewports.getCamera(ViewNames::kTop).setOrbit(0.0f, 0.0f, 6.0f);

    std::string text;
    renderer->getRenderProperties().saveToString(text, false);
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    const AdvXMLParser::Element& cameras = document->getRootElement().getElement("Cameras");
    EXPECT_EQ("1", cameras.getElement("Viewports").getAttribute("frameThickness").getValue());
    // Map order, home orbits: what the person moved is not kept.
    EXPECT_EQ((std::vector<WrittenOrbit>{{"Back View", "0.0", "0.0", "3.0"},
                                         {"Bottom View", "0.0", "0.0", "3.0"},
                                         {"Front View", "0.0", "0.0", "3.0"},
                                         {"Left View", "0.0", "0.0", "3.0"},
                                         {"Perspective View", "-0.5", "0.0", "3.25"},
                                         {"Right View", "0.0", "0.0", "3.0"},
                                         {"Top View", "0.0", "0.0", "3.0"}}),
              writtenOrbits(cameras));

    // Read back, the cameras stand at those orbits again.
    viewports.setMultiView(ViewportManager::kFourViews);
    // The text was saved before the change to four views and view 2, so the single view and view 0
    // expected below must come from the load.
    viewports.setActiveView(2);
    renderer->getRenderProperties().loadFromString(text);
    const CameraOrbit& perspective = viewports.getCamera(ViewNames::kPerspective).getCurrentOrbit();
    EXPECT_FLOAT_EQ(-0.5f, perspective.pitch);
    EXPECT_FLOAT_EQ(0.0f, perspective.yaw);
    EXPECT_FLOAT_EQ(3.25f, perspective.zoom);
    EXPECT_FLOAT_EQ(3.0f, viewports.getCamera(ViewNames::kTop).getZoomValue());
    EXPECT_EQ(ViewportManager::kSingleView, viewports.getMultiView());
    EXPECT_EQ(0, viewports.getActiveView());
}

TEST_F(ViewportSettingsTest, DefaultSettingsResetTheViewports)
{
    ViewportManager& viewports = renderer->getViewportManager();
    // View 1 has to be active first, because the camera call below acts on the active viewport and
    // the checks look at viewport 1.
    viewports.setActiveView(1);
    viewports.setActiveViewportCamera(ViewNames::kBack);
    viewports.getViewport(1).setWireframe(true);
    renderer->getRenderProperties().setDefaults();
    EXPECT_EQ(0, viewports.getActiveView());
    EXPECT_EQ("Top View", viewports.getViewport(1).getCamera()->getName());
    EXPECT_FALSE(viewports.getViewport(1).isWireframe());
}

TEST_F(ViewportSettingsTest, ViewportFileSavedAndLoadedThroughTheRenderer)
{
    const RendererLock held(*renderer);
    ViewportManager& viewports = renderer->getViewportManager();
    viewports.setMultiView(ViewportManager::kFourViews);
    viewports.setActiveView(3);
    viewports.getViewport(3).setWireframe(true);
    // Lands in viewport 3, made active above, so the active camera name checked at the end is the
    // right view.
    viewports.setActiveViewportCamera(ViewNames::kRight);
    viewports.getCamera(ViewNames::kPerspective).setOrbit(-0.1f, 0.2f, 5.0f);
    const std::string path = (dir / "views" / "saved.qxv").string();
    renderer->saveViewports(path);
    const std::string saved = TempDir::readFile(path);
    EXPECT_NE(std::string::npos, saved.find("<Cameras releaseVersion=")) << saved.substr(0, 80);

    renderer->getRenderProperties().setDefaults();
    // Stops the test if the reset failed: with four views still set, the checks after the load
    // would prove nothing.
    ASSERT_EQ(ViewportManager::kSingleView, viewports.getMultiView());
    renderer->loadViewports(path);
    EXPECT_EQ(ViewportManager::kFourViews, viewports.getMultiView());
    EXPECT_EQ(3, viewports.getActiveView());
    EXPECT_TRUE(viewports.getViewport(3).isWireframe());
    EXPECT_EQ("Right View", viewports.getActiveCameraName());
    // The moved zoom of 5 comes back here, while the settings text in the first test returns this
    // camera to 3.25.
    EXPECT_FLOAT_EQ(5.0f, viewports.getCamera(ViewNames::kPerspective).getZoomValue());
}

} // namespace
