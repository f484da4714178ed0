/*
 * Checks how a viewport layout is written, read back and refused. Writing is compared byte for
 * byte with fixture files, while loaded layouts are compared through describe(), which turns the
 * fields into text. Loads start from a filled layout with tracking on, so a value that should have
 * been reset shows up in the comparison. Refused input has to give an exact message and leave the
 * layout as it was.
 */
#include "scene/model/document/ViewportLayout.h"

#include "base/core/xml/InvalidXMLException.h"
#include "scene/model/document/tests/ViewportLayoutTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using Record = ViewportLayout::CameraRecord;
using viewporttest::load;
using viewporttest::render;

std::string readFixture(const std::string& name)
{
    // Binary mode keeps the line endings as stored, which a comparison by bytes needs. A file that
    // cannot be opened yields an empty string, not an error.
    std::ifstream file(std::string(KESTROVA_TEST_DATA_DIR) + "/viewports/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The values lie in one flat array, and the index constants mark where a group begins: direction
// takes three places from its index, look-at and up take four each. Places not named here keep
// what the record held.
void setCamera(Record& record, const std::string& name, float pitch, float yaw, float zoom,
               std::array<float, 3> direction, std::array<float, 4> lookAt, std::array<float, 4> up)
{
    record.name = name;
    record.values[Record::kPitchIndex] = pitch;
    record.values[Record::kYawIndex] = yaw;
    record.values[Record::kZoomIndex] = zoom;
    for (int i = 0; i < 3; ++i)
        record.values[Record::kDirectionIndex + i] = direction[i];
    for (int i = 0; i < 4; ++i) {
        record.values[Record::kLookAtIndex + i] = lookAt[i];
        record.values[Record::kUpIndex + i] = up[i];
    }
}

// Four views with the active one bottom right, Z up, one view in wireframe
// and the seven built-in cameras, the first orbited away from home.
ViewportLayout fourViews()
{
    ViewportLayout layout;
    layout.viewConfig = 1;
    layout.activeView = 2;
    layout.isYUp = 0;
    layout.frameThickness = 2;
    layout.centreX = 512;
    layout.centreY = 384;
    // A view's camera name need not match a record: the last one has none. Its quotes, ampersand
    // and angle brackets have to be escaped in the attribute.
    layout.cameraNames = {"Perspective View", "Top View", "Left View", "Camera \"A\" & <B>"};
    layout.wireframe = {false, false, true, false};
    setCamera(layout.cameras[0], "Perspective View", -0.75f, 0.1f, 3.25f, {-0.8f, 0.15f, -0.8f}, {0, 0.8f, 0, 0},
              {0, 1, 0, 0});
    setCamera(layout.cameras[1], "Top View", 0, 0, 3, {0, -1, 0}, {0, 1, 0, 0}, {0, 0, -1, 0});
    setCamera(layout.cameras[2], "Left View", 0, 0, 3, {-1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0});
    setCamera(layout.cameras[3], "Front View", 0, 0, 3, {0, 0, -1}, {0, 1, 0, 0}, {0, 1, 0, 0});
    setCamera(layout.cameras[4], "Bottom View", 0, 0, 3, {0, 1, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});
    setCamera(layout.cameras[5], "Right View", 0, 0, 3, {1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0});
    setCamera(layout.cameras[6], "Back View", 0, 0, 3, {0, 0, 1}, {0, 1, 0, 0}, {0, 1, 0, 0});
    // Loading sets this flag, so it is set by hand here to let a loaded copy compare equal.
    layout.valid = true;
    return layout;
}

// Every stored field and the flags, for comparing two layouts.
std::string describe(const ViewportLayout& layout)
{
    // The stream prints floats with six significant digits, so tiny differences do not show; the
    // tests on fixtures cover those by comparing the written text. Names stand in brackets to make
    // empty ones visible.
    std::ostringstream out;
    out << layout.viewConfig << ' ' << layout.activeView << ' ' << layout.isYUp << ' ' << layout.frameThickness
        << ' ' << layout.centreX << ' ' << layout.centreY << " tracking " << layout.cameraTracking << " valid "
        << layout.valid << '\n';
    for (int view = 0; view < ViewportLayout::kViewCount; ++view)
        out << '[' << layout.cameraNames[view] << "] " << layout.wireframe[view] << '\n';
    for (const Record& record : layout.cameras) {
        out << '[' << record.name << ']';
        for (int i = 0; i < Record::kValueCount; ++i)
            out << ' ' << record.values[i];
        out << '\n';
    }
    return out.str();
}

TEST(ViewportLayoutTest, WritesTheFixtureAndReadsItBackByteForByte)
{
    const std::string fixture = readFixture("fourViews.xml");
    // Stops here if the fixture is missing, since the load further down needs a document to parse.
    ASSERT_FALSE(fixture.empty());
    const ViewportLayout written = fourViews();
    EXPECT_EQ(fixture, render(written));

    ViewportLayout read;
    load(read, fixture);
    EXPECT_EQ(describe(written), describe(read));
    // Writing the loaded layout again catches a value that changed too little for describe() to
    // show.
    EXPECT_EQ(fixture, render(read));
}

TEST(ViewportLayoutTest, TheResetLayoutRoundTripsAndLoadingMakesItValid)
{
    const std::string fixture = readFixture("reset.xml");
    ViewportLayout layout;
    EXPECT_FALSE(layout.valid);
    // A layout that is not valid can still be written; the flag does not hold back saving.
    EXPECT_EQ(fixture, render(layout));

    ViewportLayout read = fourViews();
    // Tracking is not among the stored values, so after the load it has to be back at the default
    // of a new layout.
    read.cameraTracking = true;
    load(read, fixture);
    ViewportLayout expected;
    expected.valid = true;
    EXPECT_EQ(describe(expected), describe(read));
}

TEST(ViewportLayoutTest, ReadingTakesOnlyTheStoredFields)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected; // describe() of the layout read
    };
    // The zeros are set explicitly so that the expectation does not lean on the defaults of these
    // fields. What is not set here is expected at the value a new layout has.
    ViewportLayout bare;
    bare.viewConfig = 0;
    bare.isYUp = 0;
    bare.frameThickness = 0;
    bare.centreX = 0;
    bare.centreY = 0;
    bare.valid = true;
    ViewportLayout picked = bare;
    picked.activeView = 3;
    picked.cameraNames[1] = "Top View";
    picked.wireframe[0] = true;
    picked.cameras[0].name = "Perspective View";
    // 40200000 is the bit pattern of the float 2.5 in hexadecimal: exponent 2 to the power 1,
    // times 1.25. The decimal z="9" beside it would give 9, so the number shows which attribute
    // was used.
    picked.cameras[0].values[Record::kZoomIndex] = 2.5f;
    // Within a vector the offsets 0, 1 and 2 stand for x, y and z, so this is the y="1" of
    // "UpVector" and the next line the z="-1" of "Direction".
    picked.cameras[0].values[Record::kUpIndex + 1] = 1.0f;
    picked.cameras[0].values[Record::kDirectionIndex + 2] = -1.0f;
    picked.cameras[1].name = "Top View";
    picked.cameras[1].values[Record::kUpIndex + 2] = -1.0f;
    picked.cameras[1].values[Record::kDirectionIndex + 1] = -1.0f;
    // A record without a name stands for no view: all of it may be 0.
    picked.cameras[2].values[Record::kZoomIndex] = 0.0f;
    ViewportLayout unread;
    const Case cases[] = {
        // Without a "Viewports" element the layout is reset and not valid.
        {"absent", "<Scene/>", describe(unread)},
        // Missing attributes and children read as 0, "" and false.
        {"empty", "<Scene><Viewports/></Scene>", describe(bare)},
        // The active view comes from "ViewportCameras" only; wireframe only
        // from "true"; the camera elements fill the records in order and a
        // camera's binary attribute wins over its decimal one.
        {"picked",
         "<Scene><Viewports activeView=\"1\"><ViewportCameras activeView=\"3\" cam1=\"Top View\"/>"
         "<WireFrame cam0=\"true\" cam1=\"TRUE\" cam2=\"1\"/><Other/>"
         "<Camera name=\"Perspective View\"><Position z=\"9\" bz=\"40200000\"/><UpVector y=\"1\"/>"
         "<Direction z=\"-1\"/></Camera><Camera name=\"Top View\"><UpVector z=\"-1\"/><Direction y=\"-1\"/></Camera>"
         "<Camera name=\"\"/></Viewports></Scene>",
         describe(picked)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing of these four views may remain, not even in the case without a "Viewports"
        // element, where the layout falls back to its reset state.
        ViewportLayout layout = fourViews();
        layout.cameraTracking = true;
        load(layout, c.text);
        EXPECT_EQ(c.expected, describe(layout));
    }
}

TEST(ViewportLayoutTest, RefusedElementsNameTheFaultAndChangeNothing)
{
    std::string eightCameras = "<Scene><Viewports>";
    // Each camera is usable by itself, with its up vector across its direction, so the number of
    // cameras is the one thing to object to. c0 to c6 fill the seven records and c7 is one too
    // many.
    for (int i = 0; i < 8; ++i)
        eightCameras += "<Camera name=\"c" + std::to_string(i) + "\"><UpVector y=\"1\"/><Direction z=\"-1\"/></Camera>";
    eightCameras += "</Viewports></Scene>";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // The last case shows that the direction has to be judged after turning: -z and the up vector
    // y are at right angles, but a pitch of 1.5707964, a quarter turn in radians, brings the view
    // onto the y axis. In "no direction" the position is given, yet without a direction the eye
    // and the point it looks at coincide.
    const Case cases[] = {
        {"eight cameras", eightCameras, "<Camera> is unexpected in this context: a viewport layout holds 7 cameras"},
        {"view 4", "<Scene><Viewports><ViewportCameras activeView=\"4\"/></Viewports></Scene>",
         "<ViewportCameras> is unexpected in this context: its activeView 4 is not a view index from 0 to 3"},
        {"view -1", "<Scene><Viewports><ViewportCameras activeView=\"-1\"/></Viewports></Scene>",
         "<ViewportCameras> is unexpected in this context: its activeView -1 is not a view index from 0 to 3"},
        // A named camera applied to its view would leave it showing nothing.
        {"no up", "<Scene><Viewports><Camera name=\"Top View\"><Direction y=\"-1\"/></Camera></Viewports></Scene>",
         "<Camera> is unexpected in this context: the camera Top View shows nothing: its up vector has no length"},
        {"no direction",
         "<Scene><Viewports><Camera name=\"Front View\"><Position z=\"3\"/><UpVector y=\"1\"/></Camera></Viewports>"
         "</Scene>",
         "<Camera> is unexpected in this context: the camera Front View shows nothing: its eye is at the point it "
         "looks at"},
        {"along up",
         "<Scene><Viewports><Camera name=\"Top View\"><UpVector y=\"1\"/><Direction y=\"-1\"/></Camera></Viewports>"
         "</Scene>",
         "<Camera> is unexpected in this context: the camera Top View shows nothing: it looks along its up vector"},
        {"pitched onto up",
         "<Scene><Viewports><Camera name=\"Front View\"><Position x=\"1.5707964\"/><UpVector y=\"1\"/>"
         "<Direction z=\"-1\"/></Camera></Viewports></Scene>",
         "<Camera> is unexpected in this context: the camera Front View shows nothing: it looks along its up vector"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewportLayout layout = fourViews();
        layout.cameraTracking = true;
        const std::string before = describe(layout);
        try {
            load(layout, c.text);
            // Records the failure without leaving the loop, so the comparison below and the
            // remaining cases still run.
            ADD_FAILURE() << "not refused";
        } catch (const InvalidXMLException& e) {
            EXPECT_STREQ(c.message, e.what());
        }
        // With eight cameras the fault comes after seven good ones, and none of those may have
        // reached the layout.
        EXPECT_EQ(before, describe(layout));
    }
}

} // namespace
