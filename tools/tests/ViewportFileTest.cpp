/*
 * Checks what a viewport file keeps and what reading one may change: the layout, the wireframe
 * switches, the cameras shown and the orbits of the built-in views. Text goes through saveToString
 * and loadFromString, files through save and load, and loadSettings is called directly where the
 * refused numbers are to be inspected. Each manager is given its defaults before it loads, since a
 * file is laid over the built-in views. The written text doubles as a snapshot for showing that a
 * refused or foreign document changed nothing. Scene cameras are not written, and a turned view is
 * left out as well.
 */
#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Parser.h"
#include "scene/model/document/ViewportLayout.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewNames.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the stored file that the byte-exact test reads.
const std::string kViewportFixtureDir = std::string(KESTROVA_TEST_DATA_DIR) + "/viewports/";

// Besides producing the file, the text is used to compare two managers or two moments. It covers
// only what the file holds, so cameras that are not written have to be checked with hasCamera.
std::string renderViewportFile(ViewportManager& manager)
{
    std::string text;
    manager.saveToString(text, true);
    return text;
}

// Where the camera stands. The look-at point's w is left out: the
// built-in views start with 0 there, and a camera read from a file has 1.
void expectSameStand(const CameraOrbit& expected, const CameraOrbit& actual, const std::string& name)
{
    // Compared exactly, not within a tolerance: the numbers in the file must read back to the very
    // same floats.
    EXPECT_EQ(expected.pitch, actual.pitch) << name;
    EXPECT_EQ(expected.yaw, actual.yaw) << name;
    EXPECT_EQ(expected.zoom, actual.zoom) << name;
    EXPECT_EQ(expected.direction, actual.direction) << name;
    EXPECT_EQ(expected.up, actual.up) << name;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(expected.lookAt[i], actual.lookAt[i]) << name << " look-at " << i;
}

std::array<std::string, 4> shownCameraNames(const ViewportManager& manager)
{
    std::array<std::string, 4> names;
    // Each viewport must have a camera already, so call this only after resetDefaults.
    for (int i = 0; i < 4; ++i)
        names[i] = manager.getViewport(i).getCamera()->getName();
    return names;
}

// The names of the root's "Camera" children, in document order.
std::vector<std::string> rootCameraNames(const std::string& text)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    std::vector<std::string> names;
    // Walks all children of the root and passes over those that are not cameras, such as the
    // Viewports element.
    for (AdvXMLParser::ElementIterator it(document->getRootElement()); !it.atEnd(); ++it) {
        if (it->getName() == "Camera")
            names.push_back(it->getAttribute("name").getValue());
    }
    return names;
}

// The projection takes the addresses of these two flags, so they live at namespace level, where
// they outlast every manager in the tests.
constexpr bool kYUpForScene = true;
constexpr bool kLockForScene = true;

// Four views, the bottom right one active, wireframe in two, the
// perspective view and the top view moved away from their home orbits
// (the top view only zoomed, so it stays at home), and a scene camera
// beside the built-in views.
void arrangeForViewportFile(ViewportManager& manager, QXData::CameraData& scene)
{
    // Comes first because the steps after it change the built-in views that this call sets up.
    manager.resetDefaults();
    manager.setMultiView(ViewportManager::kFourViews);
    manager.resize(640, 480);
    manager.getViewport(1).setWireframe(true);
    manager.getViewport(3).setWireframe(true);
    // The orbit and dolly calls act on the active view, so each change is preceded by choosing its
    // view. Viewport 2 is chosen last and stays active, which is the number the saved file must
    // bring back.
    manager.setActiveView(0);
    manager.setOrbit(-0.25f, 0.75f, 6.5f);
    manager.setActiveView(1);
    manager.dolly(1.0f);
    manager.setActiveView(2);
    manager.setActiveViewportCamera(ViewNames::kBack);

    scene.setName("shot");
    auto viewCamera = std::make_unique<QXCamera::CentralProjection>(&kYUpForScene, &kLockForScene);
    viewCamera->setSceneCamera(&scene);
    manager.registerCamera(std::move(viewCamera));
}

TEST(ViewportFileTest, SavedFileRestoresLayoutWireframeAndCurrentOrbitsWithoutSceneCameras)
{
    TempDir dir;
    // Declared before the manager, and so destroyed after it, because a camera registered there is
    // given this object's address.
    QXData::CameraData scene;
    ViewportManager source;
    arrangeForViewportFile(source, scene);
    // Makes the later absence of "shot" meaningful: the camera was there to be written and was
    // left out.
    ASSERT_TRUE(source.hasCamera("shot"));
    source.save((dir / "views.qxv").string());
    const std::string saved = TempDir::readFile(dir / "views.qxv");
    EXPECT_EQ(std::string::npos, saved.find("shot"));
    // The built-in views in map order; scene cameras are not written.
    EXPECT_EQ((std::vector<std::string>{"Back View", "Bottom View", "Front View", "Left View", "Perspective View",
                                        "Right View", "Top View"}),
              rootCameraNames(saved));

    ViewportManager target;
    target.resetDefaults();
    // Another size than the source's 640 by 480, so the layout has to be restored in a window of
    // different dimensions.
    target.resize(800, 600);
    target.load((dir / "views.qxv").string());
    EXPECT_EQ(ViewportManager::kFourViews, target.getMultiView());
    EXPECT_EQ(2, target.getActiveView());
    // Viewport 2 shows the back view chosen in the source; the other three still have their
    // default cameras.
    EXPECT_EQ((std::array<std::string, 4>{"Perspective View", "Top View", "Back View", "Front View"}),
              shownCameraNames(target));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i == 1 || i == 3, target.getViewport(i).isWireframe()) << "viewport " << i;
    for (const auto& name : ViewNames::kBuiltIn) {
        const std::string view(name);
        expectSameStand(source.getCamera(view).getCurrentOrbit(), target.getCamera(view).getCurrentOrbit(), view);
        // The home orbit is the settings' business, not the file's.
        EXPECT_EQ(source.getCamera(view).getHomeOrbit(), target.getCamera(view).getHomeOrbit()) << view;
    }
    EXPECT_FALSE(target.hasCamera("shot"));
    // Once read, the file is written and read again to the same bytes.
    const std::string again = renderViewportFile(target);
    ViewportManager third;
    third.resetDefaults();
    third.loadFromString(again);
    EXPECT_EQ(again, renderViewportFile(third));
}

TEST(ViewportFileTest, FixtureIsReadAndWrittenByteExactly)
{
    const std::string fixture = TempDir::readFile(kViewportFixtureDir + "fourViews.qxv");
    ViewportManager manager;
    manager.resetDefaults();
    manager.loadFromString(fixture);
    EXPECT_EQ(ViewportManager::kFourViews, manager.getMultiView());
    EXPECT_EQ(3, manager.getActiveView());
    EXPECT_EQ(2, manager.getFrameThickness());
    EXPECT_EQ(400, manager.getCentreX());
    EXPECT_EQ(300, manager.getCentreY());
    EXPECT_EQ((std::array<std::string, 4>{"Top View", "Perspective View", "Right View", "Front View"}),
              shownCameraNames(manager));
    EXPECT_TRUE(manager.getViewport(2).isWireframe());
    EXPECT_FALSE(manager.getViewport(0).isWireframe());
    const CameraOrbit& perspective = manager.getCamera(ViewNames::kPerspective).getCurrentOrbit();
    EXPECT_FLOAT_EQ(-0.25f, perspective.pitch);
    EXPECT_FLOAT_EQ(0.5f, perspective.yaw);
    EXPECT_FLOAT_EQ(4.0f, perspective.zoom);
    // Equal byte for byte, so a change in attribute order, number format or spacing on writing
    // also requires a new fixture.
    EXPECT_EQ(fixture, renderViewportFile(manager));
}

TEST(ViewportFileTest, TurnedTopViewIsListedUnderItsComposedNameAndNotWritten)
{
    ViewportManager manager;
    manager.resetDefaults();
    // Unlocked first so that the yaw below can turn the orthogonal top view.
    manager.setOrthoRotationLocked(false);
    manager.setActiveView(1);
    manager.yaw(0.3f);
    const std::string composed =
        std::string(ViewNames::kTurnedPrefix) + ViewNames::kTop + ViewNames::kTurnedSuffix;
    // The list holds the turned view alone; the built-in views that were not touched do not appear
    // in it.
    EXPECT_EQ(std::vector<std::string>{composed}, manager.getCameraNames());
    // The leftover entry shows that the list is replaced, not added to.
    std::vector<std::string> out{"stale"};
    manager.getCameraNames(out);
    EXPECT_EQ(std::vector<std::string>{composed}, out);

    const std::vector<std::string> written = rootCameraNames(renderViewportFile(manager));
    // Seven built-in views less the turned one. Its composed name is no built-in name, and it is
    // not written under its plain name either.
    EXPECT_EQ(6u, written.size());
    for (const std::string& name : written)
        EXPECT_NE(std::string(ViewNames::kTop), name);

    // The layout stores it under that name, so applying it finds it no
    // more and the top view keeps its own orbit.
    ViewportLayout layout;
    manager.storeLayout(layout);
    // Index 1 is the viewport that shows the top view. Both the stored camera and the viewport's
    // camera name carry the composed form.
    EXPECT_EQ(composed, layout.cameras[1].name);
    EXPECT_EQ(composed, layout.cameraNames[1]);
}

TEST(ViewportFileTest, DocumentsThatAreNotViewportFilesAreIgnored)
{
    ViewportManager manager;
    manager.resetDefaults();
    const std::string before = renderViewportFile(manager);
    // The content would be acceptable, but the root is Renderer and not Cameras. Nothing inside is
    // looked at, and no exception is thrown.
    manager.loadFromString("<Renderer><Viewports viewConfig=\"1\" activeView=\"2\"/>"
                           "<Camera type=\"perspective\" name=\"extra\"/></Renderer>");
    EXPECT_EQ(before, renderViewportFile(manager));
    EXPECT_FALSE(manager.hasCamera("extra"));
}

TEST(ViewportFileTest, ActiveViewOutsideTheFourIsRefusedNamingTheFileAndChangesNothing)
{
    TempDir dir;
    ViewportManager manager;
    manager.resetDefaults();
    const std::string before = renderViewportFile(manager);
    // The active view may stand on Viewports or on its ViewportCameras child, so both places are
    // tried. Valid numbers are 0 to 3, and the two values lie just outside at either end.
    for (const char* where : {"<Viewports viewConfig=\"1\" activeView=\"4\"/>",
                              "<Viewports viewConfig=\"1\"><ViewportCameras activeView=\"-1\"/></Viewports>"}) {
        const auto path = dir / "bad.qxv";
        // The extra camera would give away a load that began adding cameras before it noticed the
        // bad number.
        TempDir::writeFile(path, std::string("<Cameras>") + where +
                                     "<Camera type=\"orthogonal\" name=\"extra\"/></Cameras>");
        try {
            // Loaded from a file and not from text, because the refusal has to name the file as
            // well as the attribute.
            manager.load(path.string());
            ADD_FAILURE() << where << " was accepted";
        } catch (const InvalidXMLException& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find("bad.qxv")) << e.what();
            EXPECT_NE(std::string::npos, std::string(e.what()).find("activeView")) << e.what();
        }
        EXPECT_EQ(before, renderViewportFile(manager)) << where;
        EXPECT_FALSE(manager.hasCamera("extra"));
    }
}

TEST(ViewportFileTest, UnknownCamerasOfAKnownKindAreAddedAtTheirHomeOthersSkipped)
{
    ViewportManager manager;
    manager.resetDefaults();
    // The viewport names "extra" before the document defines it, so names can be resolved only
    // once the cameras are read. The capital in "Perspective" does not matter, while "fisheye" is
    // no known kind and its camera is skipped. In Position, x, y and z hold pitch, yaw and zoom,
    // which makes the zoom 7.
    manager.loadFromString(
        "<Cameras><Viewports viewConfig=\"0\"><ViewportCameras activeView=\"0\" cam0=\"extra\"/></Viewports>"
        "<Camera type=\"Perspective\" name=\"extra\" fieldOfView=\"45\" frontCutPlane=\"0.5\" backCutPlane=\"50\">"
        "<Position><Vector3 x=\"-0.1\" y=\"0.2\" z=\"7\"/></Position><UpVector><Vector3 y=\"1\"/></UpVector></Camera>"
        "<Camera type=\"fisheye\" name=\"odd\"/></Cameras>");
    ASSERT_TRUE(manager.hasCamera("extra"));
    EXPECT_FALSE(manager.hasCamera("odd"));
    const Camera& extra = manager.getCamera("extra");
    EXPECT_FALSE(extra.isOrthogonal());
    EXPECT_DOUBLE_EQ(45.0, extra.getFieldOfView());
    EXPECT_FLOAT_EQ(7.0f, extra.getHomeOrbit().zoom);
    // An added camera has no earlier home, so the orbit from the file serves as both. The built-in
    // views keep their own home orbit when a file is read.
    EXPECT_EQ(extra.getHomeOrbit(), extra.getCurrentOrbit());
    EXPECT_EQ("extra", manager.getActiveCameraName());
    // Missing names fall back to each viewport's default view.
    EXPECT_EQ("Top View", manager.getViewport(1).getCamera()->getName());
}

// Each number of a stored camera goes through the bounded reader: the one it
// refuses is named and keeps what the camera held, the camera's other
// numbers are read.
TEST(ViewportFileTest, ACameraNumberNoViewCanUseCostsThatNumberAloneAndIsNamed)
{
    // The largest float is about 3.4e38, so 1e39 is treated as infinite. Trailing text as in "3x"
    // and the hexadecimal "0x10" are no numbers here. The last three cases have a good position
    // and spoil one number of the lens instead.
    const struct {
        const char* attributes;
        const char* position; // pitch, yaw and zoom
        std::string refusal;
    } cases[] = {
        {"", "x=\"nan\" y=\"0.5\" z=\"3\"", "The attribute x of <Vector3> is nan, not a finite number"},
        {"", "x=\"0.25\" y=\"-inf\" z=\"3\"", "The attribute y of <Vector3> is -inf, not a finite number"},
        {"", "x=\"0.25\" y=\"0.5\" z=\"1e39\"", "The attribute z of <Vector3> is 1e39, not a finite number"},
        {"", "x=\"0.25\" y=\"0.5\" z=\"3x\"", "The attribute z of <Vector3> is 3x, not a number"},
        {" fieldOfView=\"180\"", "x=\"0.25\" y=\"0.5\" z=\"3\"",
         "The attribute fieldOfView of <Camera> is 180, above 179.99: a perspective's angle lies between 0 and 180 "
         "degrees"},
        {" frontCutPlane=\"0\" backCutPlane=\"50\"", "x=\"0.25\" y=\"0.5\" z=\"3\"",
         "The attribute frontCutPlane of <Camera> is 0, below 1e-06: a perspective view's front cut plane lies in "
         "front of the eye"},
        {" frontCutPlane=\"0.5\" backCutPlane=\"0x10\"", "x=\"0.25\" y=\"0.5\" z=\"3\"",
         "The attribute backCutPlane of <Camera> is 0x10, not a number"},
    };
    // An untouched manager supplies the values that a refused number has to leave in place.
    ViewportManager fresh;
    fresh.resetDefaults();
    const Camera& original = fresh.getCamera(ViewNames::kPerspective);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        ViewportManager manager;
        manager.resetDefaults();
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(
            std::string("<Cameras><Camera name=\"Perspective View\" type=\"perspective\"") + c.attributes +
            "><Position><Vector3 " + c.position + "/></Position><Lookat><Vector3 x=\"1\" y=\"2\" z=\"3\"/>"
            "</Lookat><UpVector><Vector3 y=\"1\"/></UpVector><Direction><Vector3 z=\"-1\"/></Direction></Camera>"
            "</Cameras>");
        // Collects the refusals instead of letting the first one end the load, which is what
        // allows the camera's remaining numbers to be read.
        StoredNumbers numbers;

        manager.loadSettings(document->getRootElement(), numbers);

        // Must stop the test on failure, since the next line takes the first entry.
        ASSERT_EQ(1u, numbers.refused().size());
        EXPECT_NE(std::string::npos, std::string(numbers.refused()[0].what()).find(c.refusal))
            << numbers.refused()[0].what();
        const Camera& camera = manager.getCamera(ViewNames::kPerspective);
        const CameraOrbit& orbit = camera.getCurrentOrbit();
        const CameraOrbit& held = original.getCurrentOrbit();
        // Each value is the file's, or what the camera held where refused.
        const bool pitchRefused = c.refusal.find("attribute x of") != std::string::npos;
        const bool yawRefused = c.refusal.find("attribute y of") != std::string::npos;
        const bool zoomRefused = c.refusal.find("attribute z of") != std::string::npos;
        EXPECT_EQ(pitchRefused ? held.pitch : 0.25f, orbit.pitch);
        EXPECT_EQ(yawRefused ? held.yaw : 0.5f, orbit.yaw);
        EXPECT_EQ(zoomRefused ? held.zoom : 3.0f, orbit.zoom);
        // The document gives no w, and it is filled in as 1.
        EXPECT_EQ(QX::Vector4(1.0f, 2.0f, 3.0f, 1.0f), orbit.lookAt);
        // Holds for every case: whichever number was refused, the lens that remains can be used
        // for drawing.
        EXPECT_TRUE(std::isfinite(camera.getFieldOfView()) && camera.getFieldOfView() > 0.0);
        EXPECT_GT(camera.getFrontCutPlane(), 0.0);
        EXPECT_TRUE(std::isfinite(camera.getBackCutPlane()));
        if (c.refusal.find("fieldOfView") != std::string::npos) {
            EXPECT_EQ(original.getFieldOfView(), camera.getFieldOfView());
        }
        if (c.refusal.find("backCutPlane") != std::string::npos) {
            // The two cut planes are judged separately: the front one takes 0.5 from the file
            // although the back one beside it is refused.
            EXPECT_EQ(0.5, camera.getFrontCutPlane());
            EXPECT_EQ(original.getBackCutPlane(), camera.getBackCutPlane());
        }
    }
}

// A stored camera whose orbit shows nothing (no up, the eye at the point it
// looks at, a view along up) is refused whole and named: a built-in view
// keeps the orbit it held, a camera the file adds is left out. The others
// are read.
TEST(ViewportFileTest, AStoredCameraThatShowsNothingKeepsWhatItHeldAndIsNamed)
{
    // An up vector of 1e-45 is tiny but not zero and is taken. A zoom of 3e38 along (3, 0, -1),
    // whose length is about 3.16, gives some 9.5e38, more than a float holds. Up 2 and direction
    // -0.5 on y are neither equal nor of the same sign, yet they lie on one line and are refused.
    const struct {
        const char* name;
        const char* type;
        const char* zoom;
        const char* up;
        const char* direction;
        const char* problem; // empty: taken
    } cases[] = {
        {"Perspective View", "perspective", "3", "x=\"0\" y=\"0\" z=\"0\"", "z=\"-1\"", "its up vector has no length"},
        {"Perspective View", "perspective", "3", "y=\"1e-45\"", "z=\"-1\"", ""},
        {"Perspective View", "perspective", "3", "y=\"1\"", "x=\"0\" y=\"0\" z=\"0\"",
         "its eye is at the point it looks at"},
        {"Perspective View", "perspective", "0", "y=\"1\"", "z=\"-1\"", "its eye is at the point it looks at"},
        {"Perspective View", "perspective", "3e38", "y=\"1\"", "x=\"3\" z=\"-1\"",
         "its eye lies farther from the point it looks at than a float holds"},
        {"Perspective View", "perspective", "3", "y=\"2\"", "y=\"-0.5\"", "it looks along its up vector"},
        {"Top View", "orthogonal", "3", "z=\"-1\"", "y=\"-1\"", ""},
        {"Top View", "orthogonal", "3", "y=\"1\"", "y=\"-1\"", "it looks along its up vector"},
        // An orthogonal view stands at its direction alone: its zoom is a size.
        {"Top View", "orthogonal", "0", "z=\"-1\"", "y=\"-1\"", ""},
        {"added", "perspective", "3", "x=\"0\"", "z=\"-1\"", "its up vector has no length"},
        {"added", "orthogonal", "3", "y=\"1\"", "z=\"-1\"", ""},
    };
    ViewportManager fresh;
    fresh.resetDefaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.zoom + " " + c.up + " / " + c.direction);
        ViewportManager manager;
        manager.resetDefaults();
        // The frame thickness stands beside the camera to show that refusing the camera does not
        // cost the rest of the file.
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(
            std::string("<Cameras><Viewports frameThickness=\"3\"/><Camera name=\"") + c.name + "\" type=\"" + c.type +
            "\"><Position><Vector3 x=\"0.25\" y=\"0.5\" z=\"" + c.zoom + "\"/></Position><UpVector><Vector3 " + c.up +
            "/></UpVector><Direction><Vector3 " + c.direction + "/></Direction></Camera></Cameras>");
        StoredNumbers numbers;

        manager.loadSettings(document->getRootElement(), numbers);

        EXPECT_EQ(3, manager.getFrameThickness()) << "the file's other values are read";
        const bool added = std::string(c.name) == "added";
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(numbers.refused().empty()) << numbers.refused().front().what();
            ASSERT_TRUE(manager.hasCamera(c.name));
            // An empty refusal list alone could also mean the camera was passed over; the yaw of
            // 0.5 proves that its orbit was taken.
            EXPECT_EQ(0.5f, manager.getCamera(c.name).getCurrentOrbit().yaw);
            continue;
        }
        ASSERT_EQ(1u, numbers.refused().size());
        // Compared whole, because the message must say which camera is meant as well as what is
        // wrong with it.
        EXPECT_EQ("<Camera> is unexpected in this context: the camera " + std::string(c.name) + " shows nothing: " +
                      c.problem,
                  numbers.refused()[0].what());
        if (added) {
            // There is no earlier orbit for an added camera to fall back on, so it is not
            // registered at all.
            EXPECT_FALSE(manager.hasCamera(c.name));
            continue;
        }
        const Camera& camera = manager.getCamera(c.name);
        // The whole orbit is kept, unlike with a single bad number: the file's valid pitch and yaw
        // are dropped together with the part that was wrong.
        EXPECT_EQ(fresh.getCamera(c.name).getCurrentOrbit(), camera.getCurrentOrbit());
        for (float value : {camera.getEye()[0], camera.getEye()[1], camera.getEye()[2]})
            EXPECT_TRUE(std::isfinite(value));
    }
}

} // namespace
