/*
 * Checks how the render settings object is filled from XML, written back, and kept in a user file
 * across starts. Some tests work on text alone through loadFromString and saveToString; the others
 * go through loadUserSettings, which takes no path and finds the file through the FileProject or
 * the user's configuration folder. Two small doubles stand in for the viewport manager and the
 * input, and are attached by pointer before a load so that their elements have somewhere to go.
 * Where messages matter, a ShownMessages recorder is created before the load whose messages it
 * must catch.
 */
#include "render/renderer/RenderProperties.h"

#include "base/core/persist/FileProject.h"
#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"
#include "render/renderer/ViewportCameraSettings.h"
#include "render/renderer/ViewportInputSettings.h"

#include "platform/os/MessageHook.h"

#include "tests/support/ShownMessages.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using AdvXMLParser::Element;

namespace {

const std::string kRenderDataDir = std::string(KESTROVA_TEST_DATA_DIR) + "/render/";

// The viewport manager's side: one camera name kept in "Cameras".
class CamerasDouble : public ViewportCameraSettings {
public:
    void setDefaults() override { camera = "Perspective"; }
    // Writes the same shape that loadCameras reads, a Camera child with a name attribute, so a
    // load followed by a save can give back the same text.
    void saveCameras(Element& cameras) override { cameras.addElement("Camera").addAttribute("name").setValue(camera); }
    void loadCameras(Element& cameras, StoredNumbers&) override
    {
        camera = cameras.getElement("Camera").getAttribute("name").getValue();
    }
    void selectSingleViewLayout() override { ++singleViewSelected; }

    // Neither the default "Perspective" nor a name used in the files, so a test can tell whether
    // setDefaults or loadCameras ran at all.
    std::string camera = "unset";
    // Tells a file that was read from a fallback to defaults: the tests expect 1 after a user file
    // loads, even with refused values in it, and 0 after a damaged one.
    int singleViewSelected = 0;
};

// The viewport input's side: one number kept in "Input".
class InputDouble : public ViewportInputSettings {
public:
    void setDefaults() override { sensitivity = 10; }
    void saveSettings(Element& input) override { input.addAttribute("pickingSensitivity").setIntValue(sensitivity); }
    void loadSettings(Element& input, StoredNumbers&) override
    {
        sensitivity = input.getAttribute("pickingSensitivity").getIntValue();
    }

    // Starts outside the values the tests expect, 10 from setDefaults and 7 from the fixture, so a
    // call that never arrives shows up as -1.
    int sensitivity = -1;
};

std::string saved(RenderProperties& properties)
{
    std::string text;
    // Tests that use this helper search the text for single fragments; the byte for byte
    // comparison passes true instead and calls saveToString itself.
    properties.saveToString(text, false);
    return text;
}

// A project whose user render file is `path`.
void nameUserFile(FileProject& project, const std::string& path)
{
    // The path is put into the attribute as it is, with no escaping, so it must not contain a
    // double quote, an ampersand or a less-than sign. The project has to be filled before
    // loadUserSettings or getUserSettingsPath is called, since neither is handed a path.
    project.loadFromString("<P><Imports><File type=\"Renderer\" name=\"userRenderer\" path=\"" + path +
                           "\"/></Imports></P>");
}

} // namespace

TEST(RenderPropertiesTest, DefaultsAreTheDocumentedOnes)
{
    RenderProperties properties;
    EXPECT_EQ("", properties.name); // only setDefaults or a file gives the strings
    EXPECT_EQ("", properties.fontTypeFace);
    CamerasDouble cameras;
    InputDouble input;
    // The manager and the input are attached before setDefaults because that call also resets
    // them; the checks on camera and sensitivity below depend on it.
    properties.viewportManager = &cameras;
    properties.input = &input;
    properties.setDefaults();
    EXPECT_EQ(RenderProperties::kDefaultName, properties.name);
    EXPECT_EQ(RenderProperties::kDefaultFontTypeFace, properties.fontTypeFace);
    EXPECT_EQ(RenderProperties::kDefaultCylinderAxis, properties.cylinderAxis);
    // The period is in milliseconds and matches 30 frames a second: 1000 / 30 = 33.3, kept as 33.
    EXPECT_EQ(33, properties.refreshPeriod);
    EXPECT_EQ(RenderProperties::kDefaultHRes, properties.hRes);
    EXPECT_TRUE(properties.isSingleThreaded);
    EXPECT_TRUE(properties.isRunningFirstTime);
    EXPECT_EQ("Perspective", cameras.camera);
    EXPECT_EQ(10, input.sensitivity);
}

TEST(RenderPropertiesTest, ElementsReadAsTheirRulesSay)
{
    struct Case {
        const char* what;
        std::string xml;
        // Returning double lets integer, float and bool settings share one table; the bool readers
        // turn true into 1 and false into 0.
        std::function<double(const RenderProperties&)> field;
        double expected;
    };
    // The period is 1000 divided by the rate, rounded to the nearest millisecond: 60 gives 16.67
    // and so 17. A missing, empty, zero, negative or unreadable rate gives 33, and so does
    // "25fps", which is not read as 25 (that would be 40). A rate of 5000 would give 0.2 and round
    // to 0, so the period is held at 1.
    auto period = [](const RenderProperties& p) { return p.refreshPeriod; };
    // A missing or empty element counts as a first run. Once there is text, "true" means yes,
    // while "false" and other text such as "yes" mean no.
    auto firstRun = [](const RenderProperties& p) { return p.isRunningFirstTime ? 1.0 : 0.0; };
    // The size may come from a Size child or a size attribute, and the child wins: with the
    // attribute at 0.25 and the child at 2 the result is 2. A Geometry of an unknown type leaves
    // the sensor size at 0.
    auto sensor = [](const RenderProperties& p) { return p.sensorSize; };
    auto view = [](const std::string& inner) { return "<Renderer><View>" + inner + "</View></Renderer>"; };
    auto sensorGeometry = [](const std::string& inner) {
        return "<Renderer><Graphics><PrimitiveGraphics>" + inner + "</PrimitiveGraphics></Graphics></Renderer>";
    };
    // Missing and malformed are different cases here. A missing HRes, toolLineWidth or gridOn
    // reads as zero or false, not as its default, while HRes given as "800px" takes the default. A
    // missing geometry is a third case: sphereSlices keeps the value the new object already had.
    const std::vector<Case> cases = {
        {"missing integer", "<Renderer/>", [](const RenderProperties& p) { return p.hRes; }, 0},
        {"missing float", "<Renderer/>", [](const RenderProperties& p) { return p.toolLineWidth; }, 0},
        {"missing bool", "<Renderer/>", [](const RenderProperties& p) { return p.gridOn ? 1 : 0; }, 0},
        {"integer with trailing text", view("<HRes>800px</HRes>"), [](const RenderProperties& p) { return p.hRes; },
         RenderProperties::kDefaultHRes},
        {"missing geometry keeps its value", "<Renderer/>",
         [](const RenderProperties& p) { return p.sphereSlices; }, RenderProperties::kDefaultSphereSlices},
        {"FrameRate 30", view("<FrameRate>30</FrameRate>"), period, 33},
        {"FrameRate 60", view("<FrameRate>60</FrameRate>"), period, 17},
        {"FrameRate with a unit", view("<FrameRate>25fps</FrameRate>"), period, 33},
        {"FrameRate missing", "<Renderer/>", period, 33},
        {"FrameRate empty", view("<FrameRate/>"), period, 33},
        {"FrameRate 0", view("<FrameRate>0</FrameRate>"), period, 33},
        {"FrameRate negative", view("<FrameRate>-5</FrameRate>"), period, 33},
        {"FrameRate without digits", view("<FrameRate>fast</FrameRate>"), period, 33},
        {"FrameRate above the timer's resolution", view("<FrameRate>5000</FrameRate>"), period, 1},
        {"first run missing", "<Renderer/>", firstRun, 1},
        {"first run empty", view("<IsRunningFirstTime></IsRunningFirstTime>"), firstRun, 1},
        {"first run false", view("<IsRunningFirstTime>false</IsRunningFirstTime>"), firstRun, 0},
        {"first run true", view("<IsRunningFirstTime>true</IsRunningFirstTime>"), firstRun, 1},
        {"first run other text", view("<IsRunningFirstTime>yes</IsRunningFirstTime>"), firstRun, 0},
        {"sensor size child", sensorGeometry("<Geometry type=\"Sensor\"><Size>0.5</Size></Geometry>"), sensor, 0.5},
        {"sensor size attribute", sensorGeometry("<Geometry type=\"Sensor\" size=\"0.25\"/>"), sensor, 0.25},
        {"sensor size child first", sensorGeometry("<Geometry type=\"Sensor\" size=\"0.25\"><Size>2</Size></Geometry>"),
         sensor, 2},
        {"unknown geometry skipped", sensorGeometry("<Geometry type=\"Cone\"><Size>9</Size></Geometry>"), sensor, 0},
    };
    for (const Case& c : cases) {
        // A new object for each row, because a missing geometry keeps the earlier value and would
        // otherwise carry a result from one row into the next.
        RenderProperties properties;
        properties.loadFromString(c.xml);
        // The float results compare exactly as doubles because 0.5, 0.25 and 2 have exact binary
        // forms. A row expecting 0.1 would fail, since the float nearest to 0.1 is a different
        // double.
        EXPECT_DOUBLE_EQ(c.expected, c.field(properties)) << c.what;
    }
}

// The file's own rate is not remembered, only the period made from it. 5000 is held at a period of
// 1 ms, and writing turns that back into 1000 / 1 = 1000.
TEST(RenderPropertiesTest, AFrameRateTooHighForTheTimerSavesTheFastestRateItKeeps)
{
    RenderProperties properties;
    properties.loadFromString("<Renderer><View><FrameRate>5000</FrameRate></View></Renderer>");
    const std::string text = saved(properties);
    EXPECT_NE(std::string::npos, text.find("<FrameRate>1000</FrameRate>")) << text;
}

TEST(RenderPropertiesTest, WritingFixesTrackingAndFirstRunAndGivesTheRate)
{
    RenderProperties properties;
    properties.setDefaults();
    // Tracking and first run are set to true on purpose, as the writer puts false for both
    // whatever the object holds. fullScreen is the contrast: an ordinary flag that is written with
    // its real value.
    properties.useCameraTracking = true;
    properties.isRunningFirstTime = true;
    properties.fullScreen = true;
    const std::string text = saved(properties);
    EXPECT_NE(std::string::npos, text.find("useCameraTracking=\"false\"")) << text;
    EXPECT_NE(std::string::npos, text.find("<IsRunningFirstTime>false</IsRunningFirstTime>")) << text;
    // The rate is worked out from the period: 1000 / 33 = 30.3, written as 30. Reading 30 gives 33
    // again, so repeated loads and saves do not drift.
    EXPECT_NE(std::string::npos, text.find("<FrameRate>30</FrameRate>")) << text;
    EXPECT_NE(std::string::npos, text.find("<FullScreen>true</FullScreen>")) << text;
    // The bracket straight after the type shows that no size attribute follows it and that the
    // element is not written in its self-closing form.
    EXPECT_NE(std::string::npos, text.find("<Geometry type=\"Sensor\">")) << text;

    RenderProperties again;
    again.loadFromString(text);
    EXPECT_FALSE(again.useCameraTracking);
    EXPECT_FALSE(again.isRunningFirstTime);
    EXPECT_EQ(33, again.refreshPeriod);
}

// Equality over the whole text also covers element order, number format and white space. As the
// writer puts false for camera tracking and first run, the fixture must hold false for both, and a
// change to the writer's layout needs the fixture changed with it.
TEST(RenderPropertiesTest, AFileRoundTripsByteForByte)
{
    const std::string fixture = TempDir::readFile(kRenderDataDir + "userRenderer.xml");
    RenderProperties properties;
    CamerasDouble cameras;
    InputDouble input;
    properties.viewportManager = &cameras;
    properties.input = &input;
    properties.loadFromString(fixture);
    // The values checked here differ from the doubles' starting values and from the 33 ms default
    // period, so a loader that skipped these elements would be noticed before the text is
    // compared. The period of 50 stands for 20 frames a second.
    EXPECT_EQ("Front View", cameras.camera);
    EXPECT_EQ(7, input.sensitivity);
    EXPECT_EQ(0.75f, properties.sensorSize);
    EXPECT_EQ(50, properties.refreshPeriod);
    EXPECT_EQ("DejaVu Sans", properties.fontTypeFace);

    std::string text;
    properties.saveToString(text, true);
    EXPECT_EQ(fixture, text);
}

// The fixture does hold a camera and an input value, but without the two objects nothing keeps
// them. The save still writes both elements, only empty, so saving from such an object drops what
// the file had there.
TEST(RenderPropertiesTest, WithoutManagerOrInputTheirElementsStayEmpty)
{
    RenderProperties properties;
    properties.loadFromString(TempDir::readFile(kRenderDataDir + "userRenderer.xml"));
    const std::string text = saved(properties);
    EXPECT_NE(std::string::npos, text.find("<Cameras/>")) << text;
    EXPECT_NE(std::string::npos, text.find("<Input/>")) << text;
}

TEST(RenderPropertiesTest, AFileThatFailsIsReportedOnceAndGivesTheDefaults)
{
    TempDir dir;
    const std::string path = (dir / "broken.xml").string();
    // The Unclosed element makes the XML malformed after a name and an HRes that are fine by
    // themselves. Neither may survive: a file that cannot be parsed gives the defaults as a whole,
    // not a mixture.
    TempDir::writeFile(path, "<Renderer name=\"mine\"><View><HRes>12</HRes></View><Unclosed></Renderer>");
    FileProject project;
    nameUserFile(project, path);

    ShownMessages messages;
    RenderProperties properties;
    CamerasDouble cameras;
    properties.viewportManager = &cameras;
    // Set to the opposite of the default, so that true after the load shows the defaults were
    // applied.
    properties.isSingleThreaded = false;
    properties.loadUserSettings();
    // An ASSERT, since the lines below index the first message and must not run when there is
    // none.
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ("ERROR", messages.shown[0].caption);
    EXPECT_EQ(platform::os::MessageIcon::Warning, messages.shown[0].icon);
    // A reference into the recorder's list. It is used up before the next load, because another
    // message could move the stored ones and leave it dangling.
    const std::string& text = messages.shown[0].text;
    EXPECT_EQ(0u, text.find("Renderer Preferences file failed to load!\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find(path)) << text;
    EXPECT_TRUE(text.ends_with("\r\nkestrova will revert to defaults.")) << text;

    // A failed file still counts as loaded; the flag means that the settings are settled, not that
    // the file was good.
    EXPECT_TRUE(properties.loaded);
    EXPECT_EQ(RenderProperties::kDefaultName, properties.name);
    EXPECT_EQ(RenderProperties::kDefaultHRes, properties.hRes);
    EXPECT_TRUE(properties.isSingleThreaded);
    EXPECT_EQ("Perspective", cameras.camera);
    EXPECT_EQ(0, cameras.singleViewSelected);

    properties.loadUserSettings(); // once per run
    EXPECT_EQ(1u, messages.shown.size());

    // The defaults were written over the damaged file: the next start is quiet.
    RenderProperties nextStart;
    nextStart.loadUserSettings();
    EXPECT_EQ(1u, messages.shown.size()) << messages.shown.back().text;
    EXPECT_EQ(RenderProperties::kDefaultHRes, nextStart.hRes);
}

// Numbers no edit can make are refused with the file, the element and the
// value, each on its own: the refused one takes its default and every other
// setting is kept. A count of 4294967295 grid divisions once held every
// start before the window showed; a count written 9999999e-6 was checked
// as 9.999999 and drawn as 9999999.
TEST(RenderPropertiesTest, ImpossibleNumbersAreRefusedNamingTheFileElementAndValue)
{
    // The view and graphics parts are pasted into an otherwise good file, and refusal is the piece
    // of the message that must name the element or attribute with its value as written.
    struct Case {
        std::string view;     // inside <View>
        std::string graphics; // inside <Graphics>
        std::string refusal;
        std::function<bool(const RenderProperties&)> tookItsDefault;
    };
    const std::string tooMany = ": no viewport shows more than 4096 grid lines across";
    // Covers nan and inf as well as 1e99 and -1e300, which are finite as doubles but lie past a
    // float's largest value of about 3.4e38. Text with something left over, such as "2.0 4" or
    // "0.15x", is reported as not a number instead.
    const std::string notFinite = "not a finite number";
    auto grid = [](const std::string& inner) { return "<Grid>" + inner + "</Grid>"; };
    using P = RenderProperties;
    // The count is judged as written, before it becomes an integer. 99999999999999999999 does not
    // fit in 64 bits and is still reported with all its digits, -1 is refused instead of wrapping
    // to a huge count, and 9999999e-6 is 9.999999, so not whole.
    auto major = [](const P& p) { return p.numMajor == P::kDefaultNumMajor; };
    // The limit for minor divisions depends on the major count, because the two multiply. With 20
    // major ones it is 4096 / 20 rounded down, 204: 20 * 204 = 4080 fits and 20 * 205 = 4100 does
    // not. With 100 major ones it is 40, so 41 is refused.
    auto minor = [](const P& p) { return p.numMinor == P::kDefaultNumMinor; };
    auto altMajor = [](const P& p) { return p.altNumMajor == P::kDefaultAltNumMajor; };
    auto altMinor = [](const P& p) { return p.altNumMinor == P::kDefaultAltNumMinor; };
    // 4294967296 is 2 to the power 32 and would become 0, an allowed size, if it were cut to 32
    // bits before the range check.
    auto font = [](const P& p) { return p.fontSize == P::kDefaultFontSize; };
    // Each row has exactly one bad value, with good neighbours where the element needs them, so
    // the single message can be tied to that value.
    const std::vector<Case> cases = {
        {grid("<NumMajor>4294967295</NumMajor>"), "", "The value of <NumMajor> is 4294967295, above 4096" + tooMany,
         major},
        {grid("<NumMajor>99999999999999999999</NumMajor>"), "",
         "The value of <NumMajor> is 99999999999999999999, above 4096" + tooMany, major},
        {grid("<NumMajor>-1</NumMajor>"), "",
         "The value of <NumMajor> is -1, below 0: a grid cannot have fewer than no divisions", major},
        {grid("<NumMajor>9999999e-6</NumMajor>"), "", "The value of <NumMajor> is 9999999e-6, not a whole number",
         major},
        {grid("<NumMajor>20</NumMajor><NumMinor>99999e-4</NumMinor>"), "",
         "The value of <NumMinor> is 99999e-4, not a whole number", minor},
        {grid("<NumMajor>20</NumMajor><NumMinor>5 lines</NumMinor>"), "",
         "The value of <NumMinor> is 5 lines, not a whole number", minor},
        {grid("<NumMajor>20</NumMajor><NumMinor>999999999</NumMinor>"), "",
         "The value of <NumMinor> is 999999999, above 204" + tooMany, minor},
        {grid("<NumMajor>100</NumMajor><NumMinor>41</NumMinor>"), "", "The value of <NumMinor> is 41, above 40" + tooMany,
         minor},
        {grid("<altNumMajor>5000</altNumMajor>"), "", "The value of <altNumMajor> is 5000, above 4096" + tooMany,
         altMajor},
        {grid("<altNumMinor>-3</altNumMinor>"), "",
         "The value of <altNumMinor> is -3, below 0: a grid cannot have fewer than no divisions", altMinor},
        {grid("<Width>nan</Width>"), "", "The value of <Width> is nan, " + notFinite,
         [](const P& p) { return p.width == P::kDefaultGridWidth; }},
        {grid("<Length>inf</Length>"), "", "The value of <Length> is inf, " + notFinite,
         [](const P& p) { return p.length == P::kDefaultGridLength; }},
        {grid("<Length>2.0 4</Length>"), "", "The value of <Length> is 2.0 4, not a number",
         [](const P& p) { return p.length == P::kDefaultGridLength; }},
        {grid("<altWidth>-inf</altWidth>"), "", "The value of <altWidth> is -inf, " + notFinite,
         [](const P& p) { return p.altWidth == P::kDefaultAltWidth; }},
        {grid("<altLength>1e99</altLength>"), "", "The value of <altLength> is 1e99, " + notFinite,
         [](const P& p) { return p.altLength == P::kDefaultAltLength; }},
        {"<Font typeFace=\"Tahoma\" size=\"-9\"/>", "",
         "The attribute size of <Font> is -9, below 0: a text cannot be smaller than nothing", font},
        {"<Font typeFace=\"Tahoma\" size=\"9pt\"/>", "", "The attribute size of <Font> is 9pt, not a whole number",
         font},
        {"<Font typeFace=\"Tahoma\" size=\"4294967296\"/>", "", "The attribute size of <Font> is 4294967296, above 4096: no text is drawn taller than a screen",
         font},
        {"", "<ToolGraphics lineWidth=\"nan\" scale=\"0.15\" inactiveDim=\"0.3\"/>",
         "The attribute lineWidth of <ToolGraphics> is nan, " + notFinite,
         [](const P& p) { return p.toolLineWidth == P::kDefaultToolLineWidth; }},
        {"", "<ToolGraphics lineWidth=\"1.5\" scale=\"inf\" inactiveDim=\"0.3\"/>",
         "The attribute scale of <ToolGraphics> is inf, " + notFinite,
         [](const P& p) { return p.toolScale == P::kDefaultToolScale; }},
        // A number past a float's range is named as the file holds it, not
        // as the "inf" a float makes of it.
        {"", "<ToolGraphics lineWidth=\"1E40\" scale=\"0.15\" inactiveDim=\"0.3\"/>",
         "The attribute lineWidth of <ToolGraphics> is 1E40, " + notFinite,
         [](const P& p) { return p.toolLineWidth == P::kDefaultToolLineWidth; }},
        {"", "<ToolGraphics lineWidth=\"1.5\" scale=\"0.15x\" inactiveDim=\"0.3\"/>",
         "The attribute scale of <ToolGraphics> is 0.15x, not a number",
         [](const P& p) { return p.toolScale == P::kDefaultToolScale; }},
        {"", "<ToolGraphics lineWidth=\"1.5\" scale=\"0.15\" inactiveDim=\"-1e300\"/>",
         "The attribute inactiveDim of <ToolGraphics> is -1e300, " + notFinite,
         [](const P& p) { return p.toolInactiveDim == P::kDefaultToolInactiveDim; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        TempDir dir;
        const std::string path = (dir / "userRenderer.xml").string();
        // The name, HRes and FrameRate are good values that must come through beside the bad one;
        // the rate of 20 is checked below as a period of 1000 / 20 = 50.
        TempDir::writeFile(path, "<Renderer name=\"mine\"><View><HRes>12</HRes><FrameRate>20</FrameRate>" + c.view +
                                     "</View><Graphics>" + c.graphics + "</Graphics></Renderer>");
        FileProject project;
        nameUserFile(project, path);
        ShownMessages messages;
        RenderProperties properties;
        CamerasDouble cameras;
        properties.viewportManager = &cameras;
        properties.loadUserSettings();
        // A failure here ends the whole test, not just this row; the trace above tells which row
        // it was.
        ASSERT_EQ(1u, messages.shown.size());
        EXPECT_EQ("ERROR", messages.shown[0].caption);
        const std::string& text = messages.shown[0].text;
        EXPECT_EQ(0u, text.find(RenderProperties::kValuesRefusedText)) << text;
        EXPECT_NE(std::string::npos, text.find("Error in file '" + path + "'")) << text;
        EXPECT_NE(std::string::npos, text.find(c.refusal)) << text;
        EXPECT_TRUE(text.ends_with(RenderProperties::kValuesRefusedEnd)) << text;
        EXPECT_TRUE(c.tookItsDefault(properties));
        // The rest of the file is kept.
        EXPECT_EQ("mine", properties.name);
        EXPECT_EQ(12, properties.hRes);
        EXPECT_EQ(50, properties.refreshPeriod);
        // A file with a refused value still counts as read, so the single view layout is selected,
        // unlike after a file that cannot be parsed.
        EXPECT_EQ(1, cameras.singleViewSelected);
        EXPECT_TRUE(properties.loaded);
    }
    // The bounds themselves are taken.
    RenderProperties properties;
    // Both ends of the range are allowed. With 4096 major divisions the minor limit is 4096 / 4096
    // = 1, so 1 just fits. A major count of 0 cannot serve as a divisor, and a minor count of 4096
    // is still taken beside it.
    properties.loadFromString("<Renderer><View><Font size=\"0\"/><Grid><NumMajor>4096</NumMajor><NumMinor>1</NumMinor>"
                              "<altNumMajor>0</altNumMajor><altNumMinor>4096</altNumMinor></Grid></View></Renderer>");
    EXPECT_EQ(4096, properties.numMajor);
    EXPECT_EQ(1, properties.numMinor);
    EXPECT_EQ(0, properties.altNumMajor);
    EXPECT_EQ(4096, properties.altNumMinor);
    EXPECT_TRUE(properties.refused.empty());
}

// One bad count once threw the whole file away, and the next save of the
// display options wrote the defaults over the user's settings.
TEST(RenderPropertiesTest, RefusedValuesAreNamedInOneMessageAndASaveKeepsTheRest)
{
    TempDir dir;
    const std::string path = (dir / "userRenderer.xml").string();
    // Two bad counts, each next to a good one, so the test can see that both are named in one
    // message and that neither affects its neighbour.
    TempDir::writeFile(path, "<Renderer name=\"mine\"><View><HRes>1280</HRes><Font typeFace=\"Courier\" size=\"12\"/>"
                             "<Grid><GridOn>true</GridOn><Width>40.0</Width><NumMajor>9999999e-6</NumMajor>"
                             "<NumMinor>8</NumMinor><altNumMajor>-4</altNumMajor><altNumMinor>2</altNumMinor></Grid>"
                             "</View></Renderer>");
    FileProject project;
    nameUserFile(project, path);
    ShownMessages messages;
    RenderProperties properties;
    properties.loadUserSettings();
    ASSERT_EQ(1u, messages.shown.size());
    const std::string& text = messages.shown[0].text;
    EXPECT_NE(std::string::npos, text.find("The value of <NumMajor> is 9999999e-6")) << text;
    EXPECT_NE(std::string::npos, text.find("The value of <altNumMajor> is -4")) << text;
    EXPECT_EQ(2u, properties.refused.size());
    EXPECT_EQ(RenderProperties::kDefaultNumMajor, properties.numMajor);
    EXPECT_EQ(RenderProperties::kDefaultAltNumMajor, properties.altNumMajor);
    // A refused major count does not take its minor count with it: 8 and 2 stay although both
    // majors went back to their defaults.
    EXPECT_EQ(8, properties.numMinor);
    EXPECT_EQ(2, properties.altNumMinor);
    EXPECT_EQ(40.0f, properties.width);
    EXPECT_EQ(1280, properties.hRes);
    EXPECT_EQ("Courier", properties.fontTypeFace);
    EXPECT_EQ(12, properties.fontSize);

    // Told once: the file now holds the kept values and the refused ones'
    // defaults, so the next start reads it without a word, as it does the
    // file a save of the display options writes.
    const auto expectAQuietStartKeepingTheRest = [] {
        ShownMessages nextStart;
        RenderProperties reread;
        reread.loadUserSettings();
        // The text after << is evaluated only when the check fails, and then the list has an
        // element, so front() is never called on an empty list.
        EXPECT_TRUE(nextStart.shown.empty()) << nextStart.shown.front().text;
        EXPECT_EQ(RenderProperties::kDefaultNumMajor, reread.numMajor);
        EXPECT_EQ(8, reread.numMinor);
        EXPECT_EQ(1280, reread.hRes);
        EXPECT_EQ(12, reread.fontSize);
        EXPECT_EQ(40.0f, reread.width);
    };
    expectAQuietStartKeepingTheRest();
    properties.saveUserSettings();
    expectAQuietStartKeepingTheRest();
}

TEST(RenderPropertiesTest, NoUserFileYetGivesTheDefaultsWithoutAWord)
{
    TempDir dir;
    // The prefs folder is not created by the test, so a missing folder, like a missing file, has
    // to count as a normal first start and not as an error.
    const std::string path = (dir / "prefs" / "userRenderer.xml").string();
    FileProject project;
    nameUserFile(project, path);

    ShownMessages messages;
    RenderProperties properties;
    CamerasDouble cameras;
    properties.viewportManager = &cameras;
    // A value other than the default, so the check below proves that the load put the defaults in
    // rather than leaving the object as it was.
    properties.hRes = 12;
    properties.loadUserSettings();
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_TRUE(properties.loaded);
    EXPECT_EQ(RenderProperties::kDefaultName, properties.name);
    EXPECT_EQ(RenderProperties::kDefaultHRes, properties.hRes);
    EXPECT_TRUE(properties.isSingleThreaded);
    EXPECT_EQ("Perspective", cameras.camera);
}

// The file asks for refresh that is not single threaded in both rows. During a first run that wish
// is overruled and the flag ends up true; it is followed only when the file says the first run is
// over.
TEST(RenderPropertiesTest, AFirstRunKeepsSingleThreadedRefresh)
{
    struct Case {
        const char* firstRun;
        bool expectedSingleThreaded;
    };
    for (const Case& c : {Case{"true", true}, Case{"false", false}}) {
        SCOPED_TRACE(c.firstRun);
        TempDir dir;
        const std::string path = (dir / "user.xml").string();
        // The std::string around the first literal is needed because c.firstRun is a plain
        // pointer, and two character pointers cannot be joined with +.
        TempDir::writeFile(path, std::string("<Renderer><View><IsSingleThreaded>false</IsSingleThreaded>"
                                             "<IsRunningFirstTime>") +
                                     c.firstRun + "</IsRunningFirstTime></View></Renderer>");
        FileProject project;
        nameUserFile(project, path);
        ShownMessages messages;
        RenderProperties properties;
        CamerasDouble cameras;
        properties.viewportManager = &cameras;
        properties.loadUserSettings();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(c.expectedSingleThreaded, properties.isSingleThreaded);
        // The layout is selected in both rows, so the first run flag affects the threading choice
        // but not this step.
        EXPECT_EQ(1, cameras.singleViewSelected);
        EXPECT_TRUE(properties.loaded);
    }
}

TEST(RenderPropertiesTest, TheUserFileLivesInTheUsersConfigurationFolder)
{
    TempDir dir;
    // Has to be set before the path is asked for, as the configuration folder is taken from this
    // variable when the project names no user render file. It also keeps the test away from the
    // real user's settings.
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    FileProject project; // names no user render file
    const std::string path = (dir / "kestrova-suite/userRenderer.xml").string();
    EXPECT_EQ(path, RenderProperties::getUserSettingsPath());

    RenderProperties properties;
    properties.setDefaults();
    properties.hRes = 1280;
    // Nothing in the test creates the kestrova-suite folder, so the save has to create it for the
    // later load to find the file.
    properties.saveUserSettings();
    RenderProperties again;
    ShownMessages messages;
    again.loadUserSettings();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(1280, again.hRes);
    // setDefaults had set this to true, but the writer puts false, so one save is enough to end
    // the first run for later starts.
    EXPECT_FALSE(again.isRunningFirstTime);
}
