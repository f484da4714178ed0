/*
 * Checks how a scene camera keeps its lens, film and display settings, how they travel to and from
 * its XML element, and how the camera is registered with an input as a viewport camera. Cameras
 * are constructed, copied or read from element text, then observed through getters, symbol
 * handles, the written element and the rig's viewports. After attachViewportCamera, a rename or
 * type change has to show up in the viewport manager's lookup by name. Each SceneCameraRig is
 * declared before the cameras that use it, so the cameras are destroyed first, while the input
 * they unregister from still exists.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/core/xml/XMLNames.h"
#include "scene/model/document/ViewportLayout.h"
#include "tests/support/XMLText.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/Camera.h"
#include "tools/tests/SceneCameraTestSupport.h"
#include "tools/viewports/ViewNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using QXData::CameraData;
using scenecameratest::SceneCameraRig;

// The camera read from the text of its element.
std::unique_ptr<CameraData> readSceneCamera(const std::string& text)
{
    // The parsed document is held in a local until the load is done; it goes away on return, while
    // the camera lives on.
    auto document = testsupport::parseXML(text);
    auto camera = std::make_unique<CameraData>();
    camera->loadFromXMLElement(document->getRootElement());
    return camera;
}

// The camera's element alone, on one line.
std::string writtenSceneCamera(CameraData& camera)
{
    // A throwaway root for the camera's element. It has to last until the text has been made from
    // the element that saveToXMLElement returns by reference.
    AdvXMLParser::Document document("Scene");
    return testsupport::compactXML(camera.saveToXMLElement(document.getRootElement()));
}

// Reads the angle by the route an expression takes: the symbol is looked up by name and the
// value's own type fetches the number. Comparing this with getVPFieldOfView shows whether both
// routes agree.
float fieldOfViewByHandle(CameraData& camera)
{
    ExprParser::ValuePtr value = camera.getSymbol("fieldOfView");
    return value.getType()->getReal(value);
}

// Runs one list of default checks over a constructed camera and one loaded from an element that
// holds nothing but a name. The film gate is the one value expected per case: NONE when
// constructed, MASK when the element has no filmGate attribute.
TEST(CameraDataTest, NewAndReadCamerasHaveTheDefaultsAndOnlyTheGateDiffers)
{
    const auto read = readSceneCamera("<Camera name=\"cam\"/>");
    CameraData made;
    struct Case {
        const char* what;
        // Not owned: it points at the local camera or into the unique_ptr, and both outlive the
        // loop.
        CameraData* camera;
        int gate;
    };
    for (const Case& c : {Case{"new", &made, CameraData::NONE}, Case{"read", read.get(), CameraData::MASK}}) {
        SCOPED_TRACE(c.what);
        CameraData& camera = *c.camera;
        EXPECT_EQ("cam", camera.getName());
        EXPECT_EQ(c.gate, camera.getFilmGateDrawMode());
        EXPECT_FLOAT_EQ(35.0f, camera.getFocalLength());
        EXPECT_FLOAT_EQ(1.417f, camera.getApertureX());
        EXPECT_FLOAT_EQ(0.945f, camera.getApertureY());
        EXPECT_FLOAT_EQ(0.01f, camera.getFrontCutPlane());
        EXPECT_FLOAT_EQ(1000.0f, camera.getBackCutPlane());
        EXPECT_FLOAT_EQ(1.0f, camera.getSqueezeRatio());
        EXPECT_FLOAT_EQ(5.0f, camera.getCentreOfInterest());
        EXPECT_FLOAT_EQ(5.6f, camera.getFStop());
        EXPECT_FLOAT_EQ(5.0f, camera.getFocusDistance());
        EXPECT_FLOAT_EQ(144.0f, camera.getShutterAngle());
        EXPECT_FLOAT_EQ(1.0f, camera.getOverscanRatio());
        EXPECT_EQ("perspective", camera.getCameraTypeName());
        EXPECT_EQ("free", camera.getCameraModeName());
        EXPECT_FALSE(camera.isVideoPlaneEnabled());
        EXPECT_FALSE(camera.isSettingsLocked());
        EXPECT_FALSE(camera.isFrustumVisible());
        EXPECT_EQ(nullptr, camera.getViewportCamera());
        // The body and the frustum are separate geometries: the body comes from a file with its
        // first three parameters at 1, the frustum is a built-in kind.
        Geometry& body = camera.getBodyGeometry();
        EXPECT_EQ(Geometry::File, body.getKind());
        EXPECT_EQ("camera01", body.getFileName());
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(1.0f, body.getParam(i)) << i;
        EXPECT_EQ(Geometry::CameraFrustum, camera.getFrustumGeometry().getKind());
    }
}

// Sends each word through both ways in, the filmGate attribute and setFilmGateDrawModeName, so the
// two must go on mapping words alike.
TEST(CameraDataTest, FilmGateTextsGiveTheirModesAndTrueMeansTheLine)
{
    struct Case {
        const char* text;
        int mode;
    };
    // Matching is case sensitive: "line" gives LINE but "Line" gives NONE. An unknown word in the
    // attribute therefore ends at NONE, which differs from a missing attribute, where the loaded
    // camera gets MASK.
    const Case cases[] = {
        {"none", CameraData::NONE}, {"line", CameraData::LINE},   {"mask", CameraData::MASK},
        {"letterbox", CameraData::LETTERBOX}, {"true", CameraData::LINE}, {"Line", CameraData::NONE},
        {"false", CameraData::NONE}, {"", CameraData::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = readSceneCamera(std::string("<Camera filmGate=\"") + c.text + "\"/>");
        EXPECT_EQ(c.mode, read->getFilmGateDrawMode());
        CameraData set;
        set.setFilmGateDrawModeName(c.text);
        EXPECT_EQ(c.mode, set.getFilmGateDrawMode());
    }
    CameraData named;
    named.setFilmGateDrawMode(CameraData::LETTERBOX);
    EXPECT_EQ("letterbox", named.getFilmGateDrawModeName());
    // Unknown type and mode words fall back to the first of their tables.
    named.setCameraTypeName("orthogonal");
    // Type and mode are first moved away from "perspective" and "free", so that the fallback
    // further down is seen to change them and is not just the default left in place.
    named.setCameraModeName("upVector");
    EXPECT_EQ(CameraData::ORTHOGONAL, named.getCameraType());
    EXPECT_EQ(CameraData::UP_VECTOR, named.getCameraMode());
    named.setCameraTypeName("fisheye");
    named.setCameraModeName("Free");
    EXPECT_EQ("perspective", named.getCameraTypeName());
    EXPECT_EQ("free", named.getCameraModeName());
}

// The ratio is derived from the two apertures. Setting it keeps the vertical aperture and
// recomputes the horizontal one: 2.0 * 0.945 = 1.89.
TEST(CameraDataTest, PictureRatioIsTheAperturesRatioAndSetsTheHorizontalOne)
{
    CameraData camera;
    EXPECT_FLOAT_EQ(1.417f / 0.945f, camera.getPictureRatio());
    camera.setPictureRatio(2.0f);
    EXPECT_FLOAT_EQ(1.89f, camera.getApertureX());
    EXPECT_FLOAT_EQ(0.945f, camera.getApertureY());
    EXPECT_FLOAT_EQ(2.0f, camera.getPictureRatio());
}

// Covers both directions of the angle, which use different apertures: reading starts from the
// vertical one, 0.945, and setting solves for the focal length with the horizontal one, 1.417.
TEST(CameraDataTest, FieldOfViewFitsAWidePerspectiveViewportAndIsSetThroughTheHorizontalAperture)
{
    SceneCameraRig rig;
    CameraData camera;
    // 2 atan(0.945 * 12.7 / 35) without a viewport camera.
    EXPECT_NEAR(37.85f, camera.getVPFieldOfView(), 0.01f);
    EXPECT_FLOAT_EQ(camera.getVPFieldOfView(), fieldOfViewByHandle(camera));

    // The viewport size belongs to the viewport camera, so the fitting can be tested only once the
    // camera is attached.
    camera.attachViewportCamera(&rig.input);
    ASSERT_NE(nullptr, camera.getViewportCamera());
    camera.getViewportCamera()->setViewportSize(100, 100);
    // The square viewport is narrower than the film back: the half angle's
    // tangent grows by the picture ratio, 1.4995.
    EXPECT_NEAR(54.42f, fieldOfViewByHandle(camera), 0.01f);
    // At 3.0 this viewport is wider than the film back's 1.4995, so the angle is not widened and
    // returns to the unfitted value.
    camera.getViewportCamera()->setViewportSize(300, 100);
    EXPECT_NEAR(37.85f, fieldOfViewByHandle(camera), 0.01f);
    // An orthogonal view is not fitted.
    camera.setCameraType(CameraData::ORTHOGONAL);
    // The same square size gave 54.42 under perspective. The viewport camera is fetched again
    // because a type change registers it anew.
    camera.getViewportCamera()->setViewportSize(100, 100);
    EXPECT_NEAR(37.85f, fieldOfViewByHandle(camera), 0.01f);

    // Setting the angle uses the horizontal aperture: the focal length
    // becomes about 52.48, not 35.
    ExprParser::ValuePtr handle = camera.getSymbol("fieldOfView");
    // The handle takes degrees, hence the factor 57.29578 on the radians from atan. The angle
    // assigned is 37.85, whose half has the tangent 0.945 * 12.7 / 35 = 0.3429; with the
    // horizontal aperture the focal length becomes 1.417 * 12.7 / 0.3429, about 52.48.
    handle.getType()->assign(handle, ExprParser::ValuePtr(2.0f * std::atan(0.945f * 12.7f / 35.0f) * 57.29578f));
    EXPECT_NEAR(52.48f, camera.getFocalLength(), 0.01f);
}

// One row per setter: what it does to the camera, what to read back, and
// whether it changes anything while the settings are locked and asks for a
// redraw when unlocked.
struct LockCase {
    // Names the row in failure messages through SCOPED_TRACE.
    const char* what;
    // Runs on a locked and on an unlocked camera, so it must produce a value different from the
    // default on the unlocked one.
    std::function<void(CameraData&)> change;
    // Gives enums and flags as float too, so that one comparison serves every row.
    std::function<float(CameraData&)> read;
    // True for the rows that get past the lock.
    bool changesWhileLocked;
    // Judged on the unlocked camera alone; the row does not say whether a locked camera asks for a
    // redraw.
    bool redraws;
};

// Applies each row to two fresh cameras. The locked one shows whether the lock stops the change;
// the unlocked one proves that the change has an effect at all, without which an unchanged locked
// camera would mean nothing.
TEST(CameraDataTest, LockedSettingsIgnoreLensFilmAndTypeSettersButNotPlaneFrustumLockOrScriptHandle)
{
    // Writes the value through its symbol handle and not through setFocalLength. The table expects
    // this route to pass the lock and to ask for no redraw, unlike the setter.
    const auto scriptFocalLength = [](CameraData& c) {
        ExprParser::ValuePtr handle = c.getSymbol("focalLength");
        handle.getType()->assign(handle, ExprParser::ValuePtr(50.0f));
    };
    // The new values are picked to differ from the defaults, such as 50 against a focal length of
    // 35, or 2 against a front cut plane of 0.01. A row whose value equals the default would fail
    // the check on the unlocked camera.
    const std::vector<LockCase> cases = {
        {"focalLength", [](CameraData& c) { c.setFocalLength(50.0f); }, [](CameraData& c) { return c.getFocalLength(); },
         false, true},
        {"apertureX", [](CameraData& c) { c.setApertureX(2.0f); }, [](CameraData& c) { return c.getApertureX(); },
         false, true},
        {"apertureY", [](CameraData& c) { c.setApertureY(2.0f); }, [](CameraData& c) { return c.getApertureY(); },
         false, true},
        {"frontCutPlane", [](CameraData& c) { c.setFrontCutPlane(2.0f); },
         [](CameraData& c) { return c.getFrontCutPlane(); }, false, true},
        {"backCutPlane", [](CameraData& c) { c.setBackCutPlane(2.0f); },
         [](CameraData& c) { return c.getBackCutPlane(); }, false, true},
        {"squeezeRatio", [](CameraData& c) { c.setSqueezeRatio(2.0f); },
         [](CameraData& c) { return c.getSqueezeRatio(); }, false, true},
        {"pictureRatio", [](CameraData& c) { c.setPictureRatio(2.0f); },
         [](CameraData& c) { return c.getPictureRatio(); }, false, true},
        {"overscan", [](CameraData& c) { c.setOverscanRatio(2.0f); },
         [](CameraData& c) { return c.getOverscanRatio(); }, false, true},
        {"centreOfInterest", [](CameraData& c) { c.setCentreOfInterest(2.0f); },
         [](CameraData& c) { return c.getCentreOfInterest(); }, false, true},
        {"type", [](CameraData& c) { c.setCameraTypeName("orthogonal"); },
         [](CameraData& c) { return float(c.getCameraType()); }, false, false},
        {"mode", [](CameraData& c) { c.setCameraModeName("lookAt"); },
         [](CameraData& c) { return float(c.getCameraMode()); }, false, false},
        {"filmGateDisplay", [](CameraData& c) { c.setFilmGateDrawModeName("mask"); },
         [](CameraData& c) { return float(c.getFilmGateDrawMode()); }, false, true},
        {"videoPlane", [](CameraData& c) { c.setIsVideoPlaneEnabled(true); },
         [](CameraData& c) { return float(c.isVideoPlaneEnabled()); }, true, true},
        {"frustumVisible", [](CameraData& c) { c.setFrustumVisible(true); },
         [](CameraData& c) { return float(c.isFrustumVisible()); }, true, false},
        {"lockSettings", [](CameraData& c) { c.setIsSettingsLocked(!c.isSettingsLocked()); },
         [](CameraData& c) { return float(c.isSettingsLocked()); }, true, false},
        {"focalLength handle", scriptFocalLength, [](CameraData& c) { return c.getFocalLength(); }, true, false},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each row keeps redraws and registrations from one row out of the next.
        SceneCameraRig rig;
        CameraData locked;
        locked.setIsSettingsLocked(true);
        // Read after locking, so the lockSettings row starts from true and its toggle to false
        // counts as a change.
        const float before = c.read(locked);
        c.change(locked);
        EXPECT_EQ(c.changesWhileLocked, c.read(locked) != before);

        CameraData open;
        const float openBefore = c.read(open);
        // Taken after the locked camera's turn, so redraws it may have asked for are not counted
        // for the unlocked one.
        const int redraws = rig.renderer.redraws;
        c.change(open);
        EXPECT_NE(openBefore, c.read(open));
        // Any increase is enough; the number of redraws per change is not fixed here.
        EXPECT_EQ(c.redraws, rig.renderer.redraws > redraws);
    }
}

// A second input does not take the camera away from the input that holds
// its viewport camera: destroying the camera unregisters it there, so no
// viewport camera is left pointing at the destroyed camera.
TEST(CameraDataTest, ASecondInputLeavesTheViewportCameraWithTheFirst)
{
    SceneCameraRig rig;
    // The second input shares the rig's renderer but has its own viewport manager, so a camera
    // registered there by mistake would show up in its own list of names.
    ViewportManager otherViewports;
    otherViewports.resetDefaults();
    Input other{rig.renderer, otherViewports};
    std::vector<std::string> before;
    // The list before the camera exists, compared at the end with the list after its destruction.
    rig.input.getCameraNames(before);
    {
        CameraData camera;
        camera.setName("dolly");
        camera.attachViewportCamera(&rig.input);
        ASSERT_NE(nullptr, camera.getViewportCamera());
        Camera* made = camera.getViewportCamera();
        // Neither another input nor a null one takes effect while a viewport camera exists: the
        // camera keeps its input and the very same viewport camera object.
        camera.attachViewportCamera(&other);
        camera.attachViewportCamera(nullptr);
        EXPECT_EQ(&rig.input, camera.getViewportInput());
        EXPECT_EQ(made, camera.getViewportCamera());
        std::vector<std::string> names;
        other.getCameraNames(names);
        EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "dolly"));
    }
    // The inner scope has ended and the camera is destroyed, so "dolly" must be gone from the
    // first input.
    std::vector<std::string> after;
    rig.input.getCameraNames(after);
    EXPECT_EQ(before, after);
}

// Registering makes names unique. Three cameras start out as "cam"; the first keeps it, the others
// get the stem plus the lowest free number from 01.
TEST(CameraDataTest, TakenNamesGetTheFirstFreeTwoDigitCounterAndFreeNamesStay)
{
    SceneCameraRig rig;
    CameraData first;
    first.attachViewportCamera(&rig.input);
    CameraData second;
    second.attachViewportCamera(&rig.input);
    CameraData third;
    third.attachViewportCamera(&rig.input);
    EXPECT_EQ("cam", first.getName());
    EXPECT_EQ("cam01", second.getName());
    EXPECT_EQ("cam02", third.getName());

    struct Case {
        const char* asked;
        const char* given;
    };
    // view07 is taken by the first camera; renaming the third to it drops
    // the digits before counting.
    first.setName("view07");
    // The third camera is renamed step by step, so each row starts from the name before it. Asking
    // for "view07" strips it to "view" and gives "view01". Asking for "cam01", which the second
    // camera holds, gives "cam02", although plain "cam" is free by then. "take5" is free and keeps
    // its single digit; asking for it again shows that a camera's own name does not count as
    // taken.
    for (const Case& c : {Case{"view07", "view01"}, Case{"cam01", "cam02"}, Case{"take5", "take5"},
                          Case{"take5", "take5"}}) {
        SCOPED_TRACE(c.asked);
        third.setName(c.asked);
        EXPECT_EQ(c.given, third.getName());
        ASSERT_NE(nullptr, third.getViewportCamera());
        // The registration must follow the rename: looking up the name that was given leads back
        // to this camera.
        EXPECT_EQ(&third, rig.viewports.getCamera(c.given).getSceneCamera());
    }
    std::vector<std::string> names;
    rig.input.getCameraNames(names);
    // The exact list shows that no earlier name such as "cam02" or "view01" stays registered.
    EXPECT_EQ((std::vector<std::string>{"cam01", "take5", "view07"}), names);
}

// A clash with a built-in view throws, whereas a clash with another scene camera is settled with a
// counter. The refusal must come without side effects: name, viewport camera and registration are
// compared with their state before the call.
TEST(CameraDataTest, ABuiltInViewsNameIsRefusedAndLeavesTheCameraAsItWas)
{
    SceneCameraRig rig;
    CameraData camera;
    camera.attachViewportCamera(&rig.input);
    Camera* viewportCamera = camera.getViewportCamera();
    ASSERT_NE(nullptr, viewportCamera);
    EXPECT_THROW(camera.setName(ViewNames::kPerspective), DuplicateNameException);
    EXPECT_EQ("cam", camera.getName());
    EXPECT_EQ(viewportCamera, camera.getViewportCamera());
    EXPECT_EQ(viewportCamera, &rig.viewports.getCamera("cam"));
    // The built-in view is untouched and the camera can be named again.
    EXPECT_EQ(nullptr, rig.viewports.getCamera(ViewNames::kPerspective).getSceneCamera());
    // A rename after the failed one shows that the exception left the camera in a usable state.
    camera.setName("shot");
    EXPECT_EQ(&camera, rig.viewports.getCamera("shot").getSceneCamera());
}

// A camera two viewports look through, renamed as the property editor
// renames it and named back as Undo does: both viewports go on showing it,
// and the layout the scene stores, and the viewport settings, name it by
// the name it has, so applying that layout again shows it again.
TEST(CameraDataTest, ARenamedCameraStaysInTheViewportsShowingItAndTheLayoutNamesItsNewName)
{
    // Two views that are not neighbours, so updating just the active or the first viewport would
    // not pass.
    constexpr int kShowingViews[] = {0, 2};
    constexpr const char* kOldName = "cam";
    constexpr const char* kNewName = "closeUp";
    SceneCameraRig rig;
    CameraData camera;
    camera.attachViewportCamera(&rig.input);
    ASSERT_EQ(kOldName, camera.getName());
    Camera* viewportCamera = camera.getViewportCamera();
    ASSERT_NE(nullptr, viewportCamera);
    for (int view : kShowingViews) {
        // setActiveViewportCamera acts on the active view, so each view has to be made active
        // first.
        rig.viewports.setActiveView(view);
        rig.viewports.setActiveViewportCamera(kOldName);
    }
    // Checks one name against the camera, both viewports, the stored layout and the written
    // settings. It ends with the camera shown in both views again, which the next rename relies
    // on.
    const auto expectShown = [&](const std::string& name) {
        EXPECT_EQ(name, camera.getName());
        EXPECT_EQ(viewportCamera, camera.getViewportCamera());
        EXPECT_EQ(viewportCamera, &rig.viewports.getCamera(name));
        for (int view : kShowingViews)
            EXPECT_EQ(viewportCamera, rig.viewports.getViewport(view).getCamera()) << "viewport " << view;
        ViewportLayout layout;
        rig.viewports.storeLayout(layout);
        for (int view : kShowingViews)
            EXPECT_EQ(name, layout.cameraNames[view]) << "viewport " << view;
        AdvXMLParser::Document settings("Settings");
        const std::string written =
            testsupport::compactXML(rig.viewports.saveToElement(settings.getRootElement().addElement("Cameras")));
        // The quotes are part of the search, so "cam" is not found inside a longer value that
        // merely contains it.
        EXPECT_NE(std::string::npos, written.find("\"" + name + "\"")) << written;

        // The stored form read back and applied after the views changed.
        AdvXMLParser::Document scene("Scene");
        layout.saveToXML(scene.getRootElement());
        ViewportLayout read;
        read.loadFromXML(scene.getRootElement().getElement(ViewportLayout::kElementName));
        // Both views are switched to the top view first; otherwise the camera could still be
        // showing from before, and applyLayout would pass without doing anything.
        for (int view : kShowingViews) {
            rig.viewports.setActiveView(view);
            rig.viewports.setActiveViewportCamera(ViewNames::kTop);
        }
        rig.viewports.applyLayout(read);
        for (int view : kShowingViews)
            EXPECT_EQ(viewportCamera, rig.viewports.getViewport(view).getCamera()) << "viewport " << view;
    };
    // Rename, back to the old name, and rename again, so a name that has been given up must be
    // usable once more.
    for (const char* name : {kNewName, kOldName, kNewName}) {
        SCOPED_TRACE(name);
        camera.changeName(name);
        expectShown(name);
    }
}

// Follows one registration through a type change, a rename and a detach. The camera count must
// stay one above the rig's own throughout, which would fail if an old entry stayed behind.
TEST(CameraDataTest, TypeChangesAndRenamesRegisterTheViewportCameraAgain)
{
    SceneCameraRig rig;
    // Counted before the camera exists, so the checks do not depend on how many cameras the rig
    // brings along.
    const std::size_t builtIn = rig.input.getCameraCount();
    CameraData camera;
    // The plane is switched on before attaching, so the viewport camera has to pick it up when it
    // is made and again after the type change.
    camera.setIsVideoPlaneEnabled(true);
    camera.attachViewportCamera(&rig.input);
    EXPECT_FALSE(rig.viewports.getCamera("cam").isOrthogonal());
    EXPECT_EQ(&camera.getVideoPlane(), camera.getViewportCamera()->getVideoPlane());

    camera.setCameraType(CameraData::ORTHOGONAL);
    // Looked up anew after the type change; the camera's own pointer must lead to the object now
    // registered under the name.
    Camera& orthogonal = rig.viewports.getCamera("cam");
    EXPECT_TRUE(orthogonal.isOrthogonal());
    EXPECT_EQ(&orthogonal, camera.getViewportCamera());
    EXPECT_EQ(&camera.getVideoPlane(), orthogonal.getVideoPlane());
    EXPECT_EQ(builtIn + 1, rig.input.getCameraCount());

    camera.setName("shot");
    std::vector<std::string> names;
    rig.input.getCameraNames(names);
    EXPECT_EQ(std::vector<std::string>{"shot"}, names);
    EXPECT_TRUE(rig.viewports.getCamera("shot").isOrthogonal());
    EXPECT_EQ(builtIn + 1, rig.input.getCameraCount());

    camera.detachViewportCamera();
    EXPECT_EQ(builtIn, rig.input.getCameraCount());
    EXPECT_EQ(nullptr, camera.getViewportCamera());
}

// While the plane is off, the child lookup gives a null iterator; once it is on, the iterator's
// source is the camera's own plane object.
TEST(CameraDataTest, TheVideoPlaneIsASubElementOnlyWhileItIsOn)
{
    CameraData camera;
    const int token = XMLNames::getToken("VideoPlane");
    EXPECT_TRUE(camera.getChildIterator(token).isNull());
    camera.setIsVideoPlaneEnabled(true);
    EXPECT_EQ(&camera.getVideoPlane(), camera.getChildIterator(token).getPropertySource());
    EXPECT_EQ(XMLNames::getToken("Camera"), camera.getTypeToken(0));
    // The transform matrix is still the node's.
    EXPECT_EQ(static_cast<PropertySource*>(&camera),
              camera.getChildIterator(PropertyTokens::kTransformMatrix).getPropertySource());
}

// An explicit settingsLocked wins either way. Without it, addToFrameBuffer="true" makes the camera
// load locked, and an element with neither loads unlocked.
TEST(CameraDataTest, AnElementWithoutSettingsLockedLoadsLockedWhenItsTransformIsAnimated)
{
    struct Case {
        const char* attributes;
        bool locked;
    };
    // Each text begins with a space because it is appended directly behind the name attribute.
    for (const Case& c : {Case{"", false}, Case{" addToFrameBuffer=\"true\"", true},
                          Case{" addToFrameBuffer=\"true\" settingsLocked=\"false\"", false},
                          Case{" settingsLocked=\"true\"", true}}) {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(c.locked, readSceneCamera(std::string("<Camera name=\"c\"") + c.attributes + "/>")->isSettingsLocked());
    }
}

// Fixes the order of the written attributes, then reads the text and writes it again; equal text
// shows that nothing written is lost or reformatted on the way.
TEST(CameraDataTest, TheElementIsWrittenInItsOrderAndReadBackToTheSameBytes)
{
    CameraData camera;
    camera.setName("shot");
    camera.setCameraType(CameraData::ORTHOGONAL);
    camera.setCameraMode(CameraData::LOOK_AT);
    // The fractions set here are exact in binary, so they survive the trip through text without
    // rounding. They also differ from the defaults, so an attribute ignored on reading would show.
    camera.setApertureX(1.25f);
    camera.setApertureY(0.75f);
    camera.setSqueezeRatio(1.5f);
    camera.setOverscanRatio(1.125f);
    camera.setFocalLength(50.0f);
    camera.setCentreOfInterest(7.5f);
    camera.setFrontCutPlane(0.5f);
    camera.setBackCutPlane(250.0f);
    camera.setFilmGateDrawMode(CameraData::LETTERBOX);
    camera.setIsVideoPlaneEnabled(true);
    camera.getVideoPlane().setXScale(0.5f);
    camera.setFrustumVisible(true);
    // The lock comes last, because once it is set the lens, film, type and mode setters are
    // ignored.
    camera.setIsSettingsLocked(true);

    AdvXMLParser::Document document("Scene");
    AdvXMLParser::Element& element = camera.saveToXMLElement(document.getRootElement());
    EXPECT_EQ("Camera", element.getName());
    std::vector<std::string> names;
    for (const auto& attribute : element.getAttributes())
        names.push_back(attribute->getName());
    std::vector<std::string> own;
    const std::vector<std::string> order = {"type",        "mode",          "apertureX",    "apertureY",
                                            "squeezeRatio", "overscan",      "focalLength",  "centreOfInterest",
                                            "frontCutPlane", "backCutPlane", "filmGate",     "videoPlaneEnabled",
                                            "settingsLocked", "frustumVisible", "focusDistance", "fStop",
                                            "shutterAngle"};
    // Keeps just the camera's own attributes, in the order written. An expected attribute that is
    // missing, doubled or out of place makes the lists differ, while the node's other attributes
    // do not matter.
    for (const std::string& name : names)
        if (std::find(order.begin(), order.end(), name) != order.end())
            own.push_back(name);
    EXPECT_EQ(order, own);
    // The node's own attributes come first; the plane sits between the
    // flags and the stored-only values.
    EXPECT_EQ("name", names.front());
    EXPECT_EQ("shutterAngle", names.back());
    EXPECT_EQ("orthogonal", element.getAttribute("type").getValue());
    EXPECT_EQ("lookAt", element.getAttribute("mode").getValue());
    EXPECT_EQ("letterbox", element.getAttribute("filmGate").getValue());
    EXPECT_EQ("true", element.getAttribute("settingsLocked").getValue());
    EXPECT_FALSE(AdvXMLParser::XMLNode::isNull(element.getElement("VideoPlane")));

    const std::string text = testsupport::compactXML(element);
    const auto read = readSceneCamera(text);
    // The element says settingsLocked="true", so this also shows that loading restores the lens
    // values although the camera ends up locked.
    EXPECT_EQ(text, writtenSceneCamera(*read));
    EXPECT_EQ("shot", read->getName());
    EXPECT_FLOAT_EQ(50.0f, read->getFocalLength());
    EXPECT_FLOAT_EQ(0.5f, read->getVideoPlane().getXScale());
    EXPECT_TRUE(read->isVideoPlaneEnabled());
    // Reading opens no movie and makes no viewport camera.
    EXPECT_FALSE(read->getVideoPlane().hasMovie());
    EXPECT_EQ(nullptr, read->getViewportCamera());
}

// Leaves out one attribute at a time. The missing value must come out as its default, and the
// three that are present must still be read.
TEST(CameraDataTest, MissingLensValuesKeepTheirResetValuesInsteadOfZero)
{
    const std::string all =
        " apertureX=\"2\" apertureY=\"1\" focalLength=\"70\" centreOfInterest=\"9\"";
    struct Case {
        const char* missing;
        float apertureX, apertureY, focalLength, centreOfInterest;
    };
    const Case cases[] = {
        {"apertureX", 1.417f, 1.0f, 70.0f, 9.0f},
        {"apertureY", 2.0f, 0.945f, 70.0f, 9.0f},
        {"focalLength", 2.0f, 1.0f, 35.0f, 9.0f},
        {"centreOfInterest", 2.0f, 1.0f, 70.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        std::string attributes = all;
        // The leading space and the equals sign make the match a whole attribute name.
        const std::size_t at = attributes.find(std::string(" ") + c.missing + "=");
        // Erases from the space up to and including the closing quote: the inner find gives the
        // opening quote, the outer one the quote after it. For apertureX these are at 11 and 13,
        // so 14 characters go. A name that is not in the text would make erase throw
        // std::out_of_range.
        attributes.erase(at, attributes.find('"', attributes.find('"', at) + 1) + 1 - at);
        const auto camera = readSceneCamera("<Camera" + attributes + "/>");
        EXPECT_FLOAT_EQ(c.apertureX, camera->getApertureX());
        EXPECT_FLOAT_EQ(c.apertureY, camera->getApertureY());
        EXPECT_FLOAT_EQ(c.focalLength, camera->getFocalLength());
        EXPECT_FLOAT_EQ(c.centreOfInterest, camera->getCentreOfInterest());
        // A vertical aperture of zero would make the ratio a division by zero.
        EXPECT_TRUE(std::isfinite(camera->getPictureRatio()));
        // A focal length of zero would push the half angle to 90 degrees, and the whole angle to
        // 180.
        EXPECT_LT(camera->getVPFieldOfView(), 180.0f);
    }
}

// The copy remembers the input but has no viewport camera until it is attached itself, so one
// viewport camera is never shared by two scene cameras here.
TEST(CameraDataTest, ACopyHasTheSettingsButNoViewportCameraAndItsOwnValueHandles)
{
    SceneCameraRig rig;
    CameraData camera;
    camera.setFocalLength(50.0f);
    camera.setFilmGateDrawMode(CameraData::LINE);
    camera.setCameraType(CameraData::ORTHOGONAL);
    camera.attachViewportCamera(&rig.input);
    CameraData copy(camera);
    EXPECT_EQ(nullptr, copy.getViewportCamera());
    EXPECT_EQ(&rig.input, copy.getViewportInput());
    EXPECT_FLOAT_EQ(50.0f, copy.getFocalLength());
    EXPECT_EQ(CameraData::LINE, copy.getFilmGateDrawMode());
    EXPECT_EQ(CameraData::ORTHOGONAL, copy.getCameraType());
    ExprParser::ValuePtr handle = copy.getSymbol("focalLength");
    // Written through the copy's handle, the 20 must land in the copy. A handle carried over from
    // the original would change the original's 50 instead.
    handle.getType()->assign(handle, ExprParser::ValuePtr(20.0f));
    EXPECT_FLOAT_EQ(20.0f, copy.getFocalLength());
    EXPECT_FLOAT_EQ(50.0f, camera.getFocalLength());
}

} // namespace
