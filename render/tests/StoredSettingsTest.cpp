// Every number the user's display settings file holds, through the readers
// of the settings themselves, the viewport manager and the viewport input:
// one that a later step cannot use is refused on its own and named in the
// one box; the person's other settings are kept, in memory and in the file.

#include "render/renderer/RenderProperties.h"

#include "base/core/persist/FileProject.h"
#include "render/renderer/InputSettings.h"
#include "render/renderer/ViewportManagerSettings.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tools/CameraTool.h"
#include "tools/ForceApplicationTool.h"
#include "tools/Input.h"
#include "tools/ToolNumbers.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewNames.h"
#include "tools/viewports/ViewportManager.h"

#include "tests/support/ShownMessages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The person's own settings, beside the one value of each case.
struct StoredSettingsParts {
    // The fields hold raw file text, not parsed numbers, so a case can put in what no number type
    // holds, such as 1e39 or 0x400. Their starting values must agree with the numbers in
    // expectThePersonsOtherSettings.
    std::string hRes = "1280";
    std::string view = "<Grid><Width>40.0</Width></Grid>";
    std::string cameras = "<Viewports frameThickness=\"2\"/>";
    // Holds complete elements, so a case that replaces this text must write the sphere and the
    // cylinder again, or their checks would find other values.
    std::string primitives = "<Geometry type=\"Sphere\"><Slices>24</Slices><Stacks>12</Stacks></Geometry>"
                             "<Geometry type=\"Cylinder\"><Slices>20</Slices><Stacks>3</Stacks></Geometry>";
    // This and the two fields below are attribute lists only; text() supplies the element around
    // them.
    std::string selection = "pickingSensitivity=\"7\" initialSelectBufSize=\"1024\"";
    std::string calibration = "yawPitch=\"0.25\" panCrane=\"2.0\" mouseDolly=\"0.5\" wheelDolly=\"-0.125\"";
    std::string force = "maxCentralVelocity=\"40\"";

    // The name, VRes, FrameRate and showAxes are fixed here. No case can spoil them, so they are
    // checked in every case.
    std::string text() const
    {
        return "<Renderer name=\"mine\"><View><HRes>" + hRes + "</HRes><VRes>720</VRes><FrameRate>20</FrameRate>" + view +
               "</View><Cameras>" + cameras + "</Cameras><Graphics><PrimitiveGraphics>" + primitives +
               "</PrimitiveGraphics></Graphics><Input><SelectionTool " + selection +
               "/><CameraTool showAxes=\"true\"><MouseCalibration " + calibration + "/></CameraTool><ForceTool " +
               force + "/></Input></Renderer>";
    }
};

// Each case writes the file at the path the project names, then loads it through a new Loaded. The
// file, not any object in memory, is what links one load to the next.
class StoredSettingsTest : public ::testing::Test {
protected:
    // Stands for one start of the program. The order of the members matters: input is built from
    // renderer and viewports, and the two settings readers from viewports and input, so what is
    // referred to is built earlier and destroyed later.
    struct Loaded {
        ViewportManager viewports;
        nodetest::RecordingRenderer renderer;
        Input input{renderer, viewports};
        ViewportManagerSettings cameraSettings{viewports};
        InputSettings inputSettings{input};
        RenderProperties properties;

        Loaded()
        {
            // The built-in views must be there before the file is read over them. The test resets
            // its own manager in the same way, so a value the file could not change compares equal
            // in both.
            viewports.resetDefaults();
            // These pointers lead to members of this same object. A copied Loaded would have
            // properties that still fill the readers of the first one.
            properties.viewportManager = &cameraSettings;
            properties.input = &inputSettings;
        }
        // Gives -1 when the tool is absent or of another type, so the comparison with 40 fails
        // instead of a null pointer being followed.
        float maxCentralVelocity()
        {
            auto* force = dynamic_cast<ForceApplicationTool*>(input.getTools().getTool(ToolNumbers::kForceApplication));
            return force ? force->getMaxCentralVelocity() : -1.0f;
        }
    };

    // The project only names the user file here; the file itself is written later, by each case.
    // The path is already set, because member initialisers run before the constructor's body.
    StoredSettingsTest()
    {
        project.loadFromString("<P><Imports><File type=\"Renderer\" name=\"userRenderer\" path=\"" + path +
                               "\"/></Imports></P>");
    }

    // The person's own values, whichever one a case spoilt.
    static void expectThePersonsOtherSettings(Loaded& loaded, const std::string& spoilt)
    {
        // The name of the spoilt element excuses its whole group of checks, not just the one
        // attribute. A case that spoils one of two attributes therefore looks at the other itself,
        // in tookItsDefault.
        const RenderProperties& p = loaded.properties;
        EXPECT_EQ("mine", p.name);
        if (spoilt != "HRes") {
            EXPECT_EQ(1280, p.hRes);
        }
        EXPECT_EQ(720, p.vRes);
        // The file holds a rate and the property a period in milliseconds: 1000 / 20 = 50.
        EXPECT_EQ(50, p.refreshPeriod);
        if (spoilt != "Width") {
            EXPECT_EQ(40.0f, p.width);
        }
        if (spoilt != "Sphere") {
            EXPECT_EQ(24, p.sphereSlices);
        }
        if (spoilt != "Cylinder") {
            EXPECT_EQ(20, p.cylinderSlices);
            EXPECT_EQ(3, p.cylinderStacks);
        }
        if (spoilt != "SelectionTool") {
            EXPECT_EQ(7, loaded.input.getPickingSensitivity());
            EXPECT_EQ(1024u, loaded.input.getState().m_pickBuffer.size());
        }
        if (spoilt != "MouseCalibration") {
            EXPECT_EQ(0.25f, loaded.input.getCameraTool().getYawPitch());
            EXPECT_EQ(2.0f, loaded.input.getCameraTool().getPanCrane());
        }
        // showAxes sits on CameraTool, outside MouseCalibration, so a refused calibration must
        // leave it alone and no case excuses this check.
        EXPECT_TRUE(loaded.input.getCameraTool().getShowAxes());
        if (spoilt != "ForceTool") {
            EXPECT_EQ(40.0f, loaded.maxCentralVelocity());
        }
        if (spoilt != "Viewports") {
            EXPECT_EQ(2, loaded.viewports.getFrameThickness());
        }
    }

    // Keep this order: path is computed from dir, and the constructor reads path to fill the
    // project.
    TempDir dir;
    const std::string path = (dir / "userRenderer.xml").string();
    FileProject project;
};

// Every case goes through two starts. The first reads the spoilt file and must report one refusal;
// the second reads the same path with new objects. The test does not write the file in between, so
// a silent second start shows that the first one stored the corrected value.
TEST_F(StoredSettingsTest, ANumberNoLaterStepCanUseIsRefusedAloneAndTheRestIsKept)
{
    // The name in spoilt may be one that expectThePersonsOtherSettings does not know, such as
    // Hinge or Camera; then none of its checks is skipped. The predicate is run on both starts, so
    // it must depend on nothing but the Loaded it is given.
    struct Case {
        const char* spoilt; // the element whose value is refused
        std::function<void(StoredSettingsParts&)> spoil;
        std::string refusal;
        std::function<bool(Loaded&)> tookItsDefault;
    };
    using P = RenderProperties;
    // With the cylinder helper below, this lets a case spoil one number and restate its neighbours
    // at the values the shared checks expect.
    const auto sphere = [](const std::string& slices, const std::string& stacks) {
        return "<Geometry type=\"Sphere\"><Slices>" + slices + "</Slices><Stacks>" + stacks + "</Stacks></Geometry>";
    };
    const auto cylinder = [](const std::string& slices, const std::string& stacks) {
        return "<Geometry type=\"Cylinder\"><Slices>" + slices + "</Slices><Stacks>" + stacks + "</Stacks></Geometry>";
    };
    // The same ending serves both forms of the message, for an element's value and for an
    // attribute. The slices of 99999 give "The attribute slices of <Geometry> is 99999, above 256"
    // and so on.
    const std::string facets = ", above 256: a round shape shows no more facets than that";
    // The built-in perspective view as it starts, for the values refused.
    ViewportManager fresh;
    // This manager never reads a file, so it shows what a camera held before loading. The lambdas
    // below refer to it, and it outlives them as a local of the whole test.
    fresh.resetDefaults();
    const auto builtIn = [&fresh] { return fresh.getCamera(ViewNames::kPerspective).getCurrentOrbit(); };
    // The perspective view's current record, with the attributes given.
    const auto perspective = [](const std::string& attributes, const std::string& pitch, const std::string& yaw,
                                const std::string& zoom, const std::string& lookAtY,
                                const std::string& upY = "1") {
        // The position carries pitch, yaw and zoom as x, y and z, which is why a bad pitch is
        // reported as attribute x of a Vector3. The extra attributes follow the type directly, so
        // they must begin with a space. The frame thickness of 2 is repeated because this text
        // replaces the whole cameras field.
        return "<Viewports frameThickness=\"2\"/><Camera name=\"Perspective View\" type=\"perspective\"" +
               attributes + "><Position><Vector3 x=\"" + pitch + "\" y=\"" + yaw + "\" z=\"" + zoom +
               "\"/></Position><Lookat><Vector3 x=\"0\" y=\"" + lookAtY + "\" z=\"0\"/></Lookat><UpVector><Vector3 y=\"" +
               upY + "\"/></UpVector><Direction><Vector3 z=\"-1\"/></Direction></Camera>";
    };
    // The values fail for different reasons. 2147483647 is the largest 32-bit int, so it reads as
    // a whole number and only an upper bound can refuse it. nan and inf are refused for not being
    // finite, while 0x400 and 12abc are refused for their form.
    const std::vector<Case> cases = {
        {"SelectionTool",
         [](StoredSettingsParts& s) { s.selection = "pickingSensitivity=\"7\" initialSelectBufSize=\"2147483647\""; },
         "The attribute initialSelectBufSize of <SelectionTool> is 2147483647, above 1048576",
         [](Loaded& l) {
             // The shared checks skip this element, so the sensitivity beside the refused size is
             // checked here: it must still be the person's 7.
             return l.input.getState().m_pickBuffer.size() == ToolInputState::kDefaultPickBufferEntries &&
                    l.input.getPickingSensitivity() == 7;
         }},
        {"SelectionTool",
         [](StoredSettingsParts& s) { s.selection = "pickingSensitivity=\"2147483647\" initialSelectBufSize=\"1024\""; },
         "The attribute pickingSensitivity of <SelectionTool> is 2147483647, above 100",
         [](Loaded& l) {
             // The mirror of the case before: now the sensitivity falls back and the buffer keeps
             // its 1024 entries.
             return l.input.getPickingSensitivity() == ToolInputState::kDefaultPickingSensitivity &&
                    l.input.getState().m_pickBuffer.size() == 1024u;
         }},
        {"SelectionTool",
         [](StoredSettingsParts& s) { s.selection = "pickingSensitivity=\"7\" initialSelectBufSize=\"0x400\""; },
         "The attribute initialSelectBufSize of <SelectionTool> is 0x400, not a whole number",
         [](Loaded& l) { return l.input.getState().m_pickBuffer.size() == ToolInputState::kDefaultPickBufferEntries; }},
        {"MouseCalibration",
         [](StoredSettingsParts& s) { s.calibration = "yawPitch=\"nan\" panCrane=\"2.0\""; },
         "The attribute yawPitch of <MouseCalibration> is nan, not a finite number",
         [](Loaded& l) {
             // A refused nan in one attribute must not stop the next from being read, so panCrane
             // is still 2.
             return l.input.getCameraTool().getYawPitch() == CameraTool::kDefaultYawPitch &&
                    l.input.getCameraTool().getPanCrane() == 2.0f;
         }},
        {"MouseCalibration",
         [](StoredSettingsParts& s) { s.calibration = "yawPitch=\"0.25\" panCrane=\"1e30\""; },
         "The attribute panCrane of <MouseCalibration> is 1e30, above 1000",
         [](Loaded& l) { return l.input.getCameraTool().getPanCrane() == CameraTool::kDefaultPanCrane; }},
        {"ForceTool", [](StoredSettingsParts& s) { s.force = "maxCentralVelocity=\"inf\""; },
         "The attribute maxCentralVelocity of <ForceTool> is inf, not a finite number",
         [](Loaded& l) { return l.maxCentralVelocity() == ForceApplicationTool::kDefaultMaxCentralVelocity; }},
        {"Cylinder", [&](StoredSettingsParts& s) { s.primitives = sphere("24", "12") + cylinder("20", "2147483647"); },
         "The value of <Stacks> is 2147483647" + facets,
         [](Loaded& l) { return l.properties.cylinderStacks == P::kDefaultCylinderStacks; }},
        {"Cylinder", [&](StoredSettingsParts& s) { s.primitives = sphere("24", "12") + cylinder("2147483647", "3"); },
         "The value of <Slices> is 2147483647" + facets,
         [](Loaded& l) { return l.properties.cylinderSlices == P::kDefaultCylinderSlices; }},
        {"Sphere", [&](StoredSettingsParts& s) { s.primitives = sphere("-1", "12") + cylinder("20", "3"); },
         "The value of <Slices> is -1, below 0",
         [](Loaded& l) { return l.properties.sphereSlices == P::kDefaultSphereSlices; }},
        {"SwingLimit",
         [&](StoredSettingsParts& s) {
             // The extra element is appended after the usual two, so the sphere and cylinder
             // checks still apply in full.
             s.primitives = sphere("24", "12") + cylinder("20", "3") + "<Geometry type=\"SwingLimit\" slices=\"99999\"/>";
         },
         "The attribute slices of <Geometry> is 99999" + facets,
         [](Loaded& l) { return l.properties.swingLimitSlices == P::kDefaultSwingLimitSlices; }},
        {"ForceArrow",
         [&](StoredSettingsParts& s) {
             // As a number 1e3 is 1000, which is also above 256, but the refusal is for its form:
             // a count has to be written as a whole number.
             s.primitives = sphere("24", "12") + cylinder("20", "3") +
                            "<Geometry type=\"ForceArrow\" size=\"1.0\" slices=\"1e3\"/>";
         },
         "The attribute slices of <Geometry> is 1e3, not a whole number",
         [](Loaded& l) { return l.properties.forceArrowSlices == P::kDefaultForceArrowSlices; }},
        {"Hinge",
         [&](StoredSettingsParts& s) {
             s.primitives = sphere("24", "12") + cylinder("20", "3") + "<Geometry type=\"Hinge\"><Size>nan</Size></Geometry>";
         },
         "The value of <Size> is nan, not a finite number",
         [](Loaded& l) { return l.properties.hingeSize == P::kDefaultHingeSize; }},
        {"Width", [](StoredSettingsParts& s) { s.view = "<Grid><Width>0x1p+100</Width></Grid>"; },
         "The value of <Width> is 0x1p+100, not a number",
         [](Loaded& l) { return l.properties.width == P::kDefaultGridWidth; }},
        {"HRes", [](StoredSettingsParts& s) { s.hRes = "2147483647"; },
         "The value of <HRes> is 2147483647, above 16384",
         [](Loaded& l) { return l.properties.hRes == P::kDefaultHRes; }},
        {"Viewports", [](StoredSettingsParts& s) { s.cameras = "<Viewports frameThickness=\"2147483647\"/>"; },
         "The attribute frameThickness of <Viewports> is 2147483647, above 64",
         [](Loaded& l) { return l.viewports.getFrameThickness() == ViewportManager::kResetFrameThickness; }},
        {"Viewports", [](StoredSettingsParts& s) { s.cameras = "<Viewports frameThickness=\"2\" activeView=\"9\"/>"; },
         "The attribute activeView of <Viewports> is 9, above 3: no viewport has that index",
         [](Loaded& l) { return l.viewports.getFrameThickness() == 2; }},
        // A camera's numbers each go through the bounded reader: the one
        // refused keeps what the camera held (its others are read, as
        // ViewportFileTest shows).
        {"Camera", [&](StoredSettingsParts& s) { s.cameras = perspective("", "nan", "0.5", "3.0", "2.0"); },
         "The attribute x of <Vector3> is nan, not a finite number",
         [&](Loaded& l) {
             const CameraOrbit& orbit = l.viewports.getCamera(ViewNames::kPerspective).getCurrentOrbit();
             // Exact comparison is right here: a refused value leaves the field untouched, so no
             // rounding can come between the two.
             return orbit.pitch == builtIn().pitch;
         }},
        // Past a float: named by the text the file holds, not as "inf".
        {"Camera", [&](StoredSettingsParts& s) { s.cameras = perspective("", "0.25", "0.5", "1e39", "2.0"); },
         "The attribute z of <Vector3> is 1e39, not a finite number",
         [&](Loaded& l) {
             // The largest float is about 3.4e38, so 1e39 would become infinity on conversion.
             const CameraOrbit& orbit = l.viewports.getCamera(ViewNames::kPerspective).getCurrentOrbit();
             return orbit.zoom == builtIn().zoom;
         }},
        {"Camera", [&](StoredSettingsParts& s) { s.cameras = perspective("", "0.25", "0.5", "3.0", "12abc"); },
         "The attribute y of <Vector3> is 12abc, not a number",
         [&](Loaded& l) {
             const CameraOrbit& orbit = l.viewports.getCamera(ViewNames::kPerspective).getCurrentOrbit();
             // Index 1 is the y component, the one the file spoils.
             return orbit.lookAt[1] == builtIn().lookAt[1];
         }},
        // One whose numbers are each finite but whose orbit shows nothing
        // keeps the whole orbit it held.
        {"Camera", [&](StoredSettingsParts& s) { s.cameras = perspective("", "0.25", "0.5", "3.0", "2.0", "0"); },
         "<Camera> is unexpected in this context: the camera Perspective View shows nothing: its up vector has no "
         "length",
         [&](Loaded& l) {
             const CameraOrbit& orbit = l.viewports.getCamera(ViewNames::kPerspective).getCurrentOrbit();
             // The yaw of 0.5 in the file is a good number by itself, yet it must not be taken.
             // Comparing it beside the up vector tells a whole orbit kept from a single field
             // kept.
             return orbit.yaw == builtIn().yaw && orbit.up == builtIn().up;
         }},
        {"Camera",
         [&](StoredSettingsParts& s) { s.cameras = perspective(" fieldOfView=\"0\"", "0.25", "0.5", "3.0", "2.0"); },
         "The attribute fieldOfView of <Camera> is 0, below 0.01: a perspective's angle lies between 0 and 180 degrees",
         [](Loaded& l) {
             const Camera& camera = l.viewports.getCamera(ViewNames::kPerspective);
             return camera.getFieldOfView() == QXCamera::CentralProjection::kDefaultFieldOfView;
         }},
        {"Camera",
         [&](StoredSettingsParts& s) {
             s.cameras = perspective(" frontCutPlane=\"-1\" backCutPlane=\"50\"", "0.25", "0.5", "3.0", "2.0");
         },
         "The attribute frontCutPlane of <Camera> is -1, below 1e-06: a perspective view's front cut plane lies in "
         "front of the eye",
         [&](Loaded& l) {
             const Camera& camera = l.viewports.getCamera(ViewNames::kPerspective);
             // The expected plane comes from the untouched manager, so this case holds whatever
             // the built-in distance is.
             return camera.getFrontCutPlane() == fresh.getCamera(ViewNames::kPerspective).getFrontCutPlane();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // New parts for each case, so that one case's bad value does not carry over into the next.
        StoredSettingsParts parts;
        c.spoil(parts);
        // Written before anything is loaded; it also replaces the corrected file the previous case
        // left at this path.
        TempDir::writeFile(path, parts.text());
        {
            // The inner block ends the first start's objects before the second start makes its
            // own, so only the file can pass a setting from one to the other.
            ShownMessages messages;
            Loaded loaded;
            loaded.properties.loadUserSettings();
            // The next line takes the first message, so the test has to stop here if there is
            // none. One box is expected however many settings the file holds.
            ASSERT_EQ(1u, messages.shown.size());
            const std::string& text = messages.shown[0].text;
            // Found at position 0 means that the box opens with this text; the two searches below
            // accept their text anywhere in it.
            EXPECT_EQ(0u, text.find(RenderProperties::kValuesRefusedText)) << text;
            EXPECT_NE(std::string::npos, text.find("Error in file '" + path + "'")) << text;
            EXPECT_NE(std::string::npos, text.find(c.refusal)) << text;
            // One record as well as one box: a refusal that dragged a neighbouring value along
            // would count 2 here.
            EXPECT_EQ(1u, loaded.properties.refused.size()) << text;
            EXPECT_TRUE(c.tookItsDefault(loaded));
            expectThePersonsOtherSettings(loaded, c.spoilt);
        }
        // The file now holds the person's values with that one at its
        // default: the next start reads it without a word.
        ShownMessages nextStart;
        Loaded again;
        again.properties.loadUserSettings();
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(nextStart.shown.empty()) << nextStart.shown.front().text;
        // The same predicate now sees the default as an ordinary value read from the file, where
        // the first start had it as a fallback.
        EXPECT_TRUE(c.tookItsDefault(again));
        expectThePersonsOtherSettings(again, c.spoilt);
    }
}

} // namespace
