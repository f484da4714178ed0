/*
 * Drives the force tool with mouse steps in a made-up scene and checks its settings, its strength,
 * its drawing and what it tells its client. Activation reads the force event through the client
 * and turns the stored magnitude into a strength. Dragging the arrow changes that strength and
 * sends a magnitude back, which the recording client writes into the event, so that the release
 * can read it again. Strength and magnitude are tied by magnitude = maximum * strength * strength,
 * with the strength held between 0.1 and 1. Rotation goes through an inner tool that treats the
 * force tool as its client.
 */
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "events/physics/ForceEventData.h"
#include "tests/support/XMLText.h"
#include "base/core/persist/StoredNumbers.h"
#include "tools/ForceApplicationTool.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/SelectionTool.h"
#include "tools/ToolNumbers.h"
#include "tools/handles/ForceApplicatorHandleGraphic.h"
#include "tools/tests/TransformToolTestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace transformtooltest;
using ToolGraphics::ForceApplicatorHandleGraphic;

// The prefixed names keep clear of those brought in by the using directive for the shared test
// support.
constexpr int kForceLeft = platform::ui::MouseKeyFlags::kLeft;
constexpr int kForceFine = platform::ui::MouseKeyFlags::kLeft | platform::ui::MouseKeyFlags::kShift;
constexpr float kForceTolerance = 1e-4f;
// The rings are named by the axis they turn about.
constexpr int kForceZRingName = 2;

// Stands in for the tool engine over one force event: the force tool's
// matrix is the event's transform, and each uniform scale becomes the
// event's magnitude, as the engine sets it.
class ForceRecordingClient : public RecordingTransformClient {
public:
    QX::Matrix4 getToolMatrix(int kind) override
    {
        // Only the kind is noted; every kind gets the same matrix, that of the event at the time
        // of the call.
        kinds.push_back(kind);
        return event.getLocalTMRef();
    }
    void setSelectionScaleUniform(float magnitude) override
    {
        magnitudes.push_back(magnitude);
        // Without this write the event would keep its old magnitude, and the strength read back on
        // release would jump to where the drag began.
        event.setForceMagnitude(magnitude);
    }

    QXData::ForceEventData event{"push"};
    std::vector<float> magnitudes;
};

// The force tool over the scene of the transform tool tests (front view,
// kPixelsPerUnit pixels per unit, the origin at the window's centre) with a
// selection tool of its own to ask for handles.
class ForceApplicationToolTest : public ::testing::Test {
protected:
    ForceApplicationToolTest()
    {
        tool.setClient(&client);
        // The force at the origin along +x.
        client.event.setForce(QX::Vector3(12.5f, 0.0f, 0.0f));
    }

    MousePoint at(float x, float y) { return scene.windowPointOf(point(x, y, 0.0f)); }

    void useMagnitude(float magnitude)
    {
        // Setting the force alone does not reach the tool; activating it makes it read the event
        // again. The force is put back along +x, whatever an earlier step did to it.
        client.event.setForce(QX::Vector3(magnitude, 0.0f, 0.0f));
        tool.activate();
    }

    // A press on the arrow, one move, the release.
    void dragArrow(MousePoint from, MousePoint to, int flags)
    {
        // The scene's renderer reports this part for the pick, so the press takes the arrow
        // whatever lies under the cursor.
        scene.renderer.pickedPart = ForceApplicatorHandleGraphic::kArrowName;
        tool.leftDown(from, flags);
        // The button is still down when this returns, so strength and magnitudes can be checked in
        // the middle of a drag. A caller that wants the release sends leftUp() itself.
        tool.mouseMove(from, to, flags);
    }

    // Declared first because the selection tool and the force tool both hold pointers into it. The
    // selection tool in turn comes before the force tool that borrows it.
    TransformToolScene scene;
    std::vector<PickHit> picks;
    SelectionTool selection{&scene.viewports, &scene.renderer, &picks, &scene.state};
    ForceApplicationTool tool{&scene.viewports, scene.renderer, &selection, &scene.state};
    ForceRecordingClient client;
};

// ------------------------------------------------------------------- settings

struct ForceSettingsCase {
    const char* what;
    const char* element;
    float maximum;
    float relativeAcceleration;
    int type;
    float strength;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct. It
// names a failing case by its text instead of dumping its bytes.
void PrintTo(const ForceSettingsCase& c, std::ostream* out)
{
    *out << c.what;
}

class ForceSettingsTest : public ForceApplicationToolTest, public ::testing::WithParamInterface<ForceSettingsCase> {};

TEST_P(ForceSettingsTest, SettingsLoadWithinTheirLimits)
{
    const ForceSettingsCase& c = GetParam();
    const std::unique_ptr<AdvXMLParser::Document> document = testsupport::parseXML(c.element);
    // Stops here if the XML did not parse, since the next step dereferences the document.
    ASSERT_TRUE(document);
    StoredNumbers numbers;
    tool.loadSettings(document->getRootElement(), numbers);
    EXPECT_FLOAT_EQ(c.maximum, tool.getMaxCentralVelocity());
    EXPECT_FLOAT_EQ(c.relativeAcceleration, tool.getRelativeAcceleration());
    EXPECT_EQ(c.type, tool.getForceType());
    EXPECT_FLOAT_EQ(c.strength, tool.getStrength());
}

constexpr int kForceLinear = ForceApplicationTool::kLinearVelocity;
constexpr int kForceImpulse = ForceApplicationTool::kImpulse;
constexpr float kForceDefaultMaximum = ForceApplicationTool::kDefaultMaxCentralVelocity;

// Absent numbers are read as 0 and do not keep the tool's defaults: relativeAcceleration becomes
// 0, and a missing strength is raised to 0.1. A maximum of 0 or less is replaced by the default,
// which matters because magnitudes are divided by it. The type is matched exactly, letter case
// included, and anything but "Impulse" gives linear velocity.
INSTANTIATE_TEST_SUITE_P(
    Elements, ForceSettingsTest,
    ::testing::Values(
        ForceSettingsCase{"strength above the range",
                          R"(<ForceTool maxCentralVelocity="40" relativeAcceleration="0.5" type="Impulse" )"
                          R"(initialStrengthScale="5"/>)",
                          40.0f, 0.5f, kForceImpulse, 1.0f},
        ForceSettingsCase{"strength below the range",
                          R"(<ForceTool maxCentralVelocity="40" initialStrengthScale="0.01"/>)", 40.0f, 0.0f,
                          kForceLinear, 0.1f},
        ForceSettingsCase{"strength that is no number", R"(<ForceTool initialStrengthScale="nan"/>)",
                          kForceDefaultMaximum, 0.0f, kForceLinear, 0.1f},
        ForceSettingsCase{"strength inside the range", R"(<ForceTool initialStrengthScale="0.25"/>)",
                          kForceDefaultMaximum, 0.0f, kForceLinear, 0.25f},
        ForceSettingsCase{"type in another case", R"(<ForceTool type="impulse" initialStrengthScale="1"/>)",
                          kForceDefaultMaximum, 0.0f, kForceLinear, 1.0f},
        ForceSettingsCase{"type linear velocity", R"(<ForceTool type="LinearVelocity" initialStrengthScale="1"/>)",
                          kForceDefaultMaximum, 0.0f, kForceLinear, 1.0f},
        ForceSettingsCase{"type of another kind", R"(<ForceTool type="Impulses" initialStrengthScale="1"/>)",
                          kForceDefaultMaximum, 0.0f, kForceLinear, 1.0f},
        ForceSettingsCase{"no attributes", R"(<ForceTool/>)", kForceDefaultMaximum, 0.0f, kForceLinear, 0.1f},
        ForceSettingsCase{"zero maximum", R"(<ForceTool maxCentralVelocity="0" initialStrengthScale="1"/>)",
                          kForceDefaultMaximum, 0.0f, kForceLinear, 1.0f},
        ForceSettingsCase{"negative maximum", R"(<ForceTool maxCentralVelocity="-20" initialStrengthScale="1"/>)",
                          kForceDefaultMaximum, 0.0f, kForceLinear, 1.0f}));

TEST_F(ForceApplicationToolTest, TheSettingsElementIsWrittenAndReadBackByteForByte)
{
    // A tool that has loaded nothing writes its built-in defaults, which differ from what loading
    // an empty element gives: acceleration 0.2 and strength 1.0 here, 0 and 0.1 there.
    AdvXMLParser::Element fresh(nullptr, "ForceTool");
    tool.saveSettings(fresh);
    EXPECT_EQ(R"(<ForceTool maxCentralVelocity="50.0" relativeAcceleration="0.2" type="LinearVelocity" )"
              R"(initialStrengthScale="1.0"/>)",
              testsupport::compactXML(fresh));

    // Every value differs from the default, so an attribute that was skipped on loading would show
    // up. The numbers are exact in binary and come back without rounding digits.
    const std::string stored = R"(<ForceTool maxCentralVelocity="20.5" relativeAcceleration="0.75" type="Impulse" )"
                               R"(initialStrengthScale="0.25"/>)";
    const std::unique_ptr<AdvXMLParser::Document> document = testsupport::parseXML(stored);
    ASSERT_TRUE(document);
    // A second tool starts from defaults, so what it writes can only come from the loaded element.
    ForceApplicationTool other(&scene.viewports, scene.renderer, &selection, &scene.state);
    StoredNumbers numbers;
    other.loadSettings(document->getRootElement(), numbers);
    AdvXMLParser::Element written(nullptr, "ForceTool");
    other.saveSettings(written);
    EXPECT_EQ(stored, testsupport::compactXML(written));
}

// ------------------------------------------------------------------ strength

TEST_F(ForceApplicationToolTest, AStoredMagnitudeShowsTheStrengthOfTheInverseRule)
{
    struct Case {
        const char* settings;
        float magnitude;
        float strength;
    };
    // The strength is the square root of magnitude / maximum, then limited. 12.5 / 50 = 0.25 gives
    // 0.5, while 200 / 50 = 4 gives 2 and is cut to 1. 0.02 / 50 = 0.0004 gives 0.02 and is raised
    // to 0.1. With a maximum of 20, 5 / 20 gives 0.5 again, and the maximum of 0 counts as 50.
    const Case table[] = {
        {R"(<ForceTool initialStrengthScale="1"/>)", 12.5f, 0.5f},
        {R"(<ForceTool initialStrengthScale="1"/>)", 50.0f, 1.0f},
        {R"(<ForceTool initialStrengthScale="1"/>)", 200.0f, 1.0f},
        {R"(<ForceTool initialStrengthScale="1"/>)", 0.02f, 0.1f},
        {R"(<ForceTool maxCentralVelocity="20" initialStrengthScale="1"/>)", 5.0f, 0.5f},
        {R"(<ForceTool maxCentralVelocity="0" initialStrengthScale="1"/>)", 12.5f, 0.5f},
    };
    for (const Case& c : table) {
        const std::unique_ptr<AdvXMLParser::Document> document = testsupport::parseXML(c.settings);
        ASSERT_TRUE(document);
        StoredNumbers numbers;
        tool.loadSettings(document->getRootElement(), numbers);
        // The settings come first because activation divides by the maximum they hold. Their
        // strength of 1 is replaced by the one worked out from the event.
        useMagnitude(c.magnitude);
        EXPECT_NEAR(c.strength, tool.getStrength(), kForceTolerance) << c.settings << " " << c.magnitude;
        // The handle keeps the direction without the magnitude.
        transformtooltest::expectNearVector(QX::Vector3(1.0f, 0.0f, 0.0f),
                         QX::Vector3(tool.getHandleFrame()(0, 0), tool.getHandleFrame()(0, 1),
                                     tool.getHandleFrame()(0, 2)),
                         kForceTolerance, c.settings);
    }
}

TEST_F(ForceApplicationToolTest, AtTheLowestStrengthADragAlongTheForceKeepsItAndStillSendsTheLowestMagnitude)
{
    // 0.5 / 50 = 0.01, whose root is 0.1, exactly the lower limit.
    useMagnitude(0.5f);
    ASSERT_NEAR(ForceApplicationTool::kMinStrength, tool.getStrength(), kForceTolerance);
    // One unit along the force would take the strength to 0.1 - 1 = -0.9. It is held at 0.1, and
    // the client still hears 50 * 0.1 * 0.1 = 0.5.
    dragArrow(at(-0.5f, 0.0f), at(0.5f, 0.0f), kForceLeft);
    ASSERT_EQ(1u, client.magnitudes.size());
    EXPECT_NEAR(0.5f, client.magnitudes.front(), kForceTolerance);
    EXPECT_NEAR(ForceApplicationTool::kMinStrength, tool.getStrength(), kForceTolerance);
}

TEST_F(ForceApplicationToolTest, DraggingAgainstTheForceRaisesTheStrengthAndShiftIsTenTimesFiner)
{
    struct Case {
        int flags;
        float strength;
    };
    // From strength 0.5, a fifth of a unit against the force.
    for (const Case& c : {Case{kForceLeft, 0.7f}, Case{kForceFine, 0.52f}}) {
        // Both cases share one client, so the magnitude of the first must not count towards the
        // second.
        client.magnitudes.clear();
        useMagnitude(12.5f);
        dragArrow(at(-0.5f, 0.0f), at(-0.7f, 0.0f), c.flags);
        EXPECT_NEAR(c.strength, tool.getStrength(), kForceTolerance) << c.flags;
        ASSERT_EQ(1u, client.magnitudes.size());
        // Strength 0.7 sends 50 * 0.49 = 24.5 and 0.52 sends 13.52. The tolerance is wider than
        // for strengths because the maximum scales the rounding error up.
        EXPECT_NEAR(kForceDefaultMaximum * c.strength * c.strength, client.magnitudes.front(), 1e-3f);
        // On release the strength is worked out anew from the event, and the root of 24.5 / 50 is
        // 0.7 again. This holds only because the client stored the magnitude that was sent.
        tool.leftUp(at(-0.7f, 0.0f), 0);
        EXPECT_NEAR(c.strength, tool.getStrength(), kForceTolerance) << "read back from the event";
    }
}

TEST_F(ForceApplicationToolTest, AStepWhoseAxisProjectionFailsChangesNothing)
{
    // The force points at the camera: no cursor motion runs along it.
    client.event.setForce(QX::Vector3(0.0f, 0.0f, 12.5f));
    // Activated directly, since useMagnitude() would turn the force back to +x.
    tool.activate();
    dragArrow(at(0.0f, 0.0f), at(1.0f, 1.0f), kForceLeft);
    EXPECT_TRUE(client.magnitudes.empty());
    // The length of the force is still 12.5, so activation gives 0.5 and the failed step must
    // leave it there.
    EXPECT_NEAR(0.5f, tool.getStrength(), kForceTolerance);
}

// -------------------------------------------------------------------- drawing

// Every name that a GL selection pass over the tool's drawing records in a
// 3 x 3 pixel square at the world point (x, 0).
std::set<GLuint> forceToolNamesAt(ForceApplicationTool& tool, ViewportRecord& viewport, float x)
{
    // Leaves the viewport and both matrices as set here; each call starts them over, so calls do
    // not depend on one another.
    constexpr double kHalf = kViewHeight / 2.0;
    std::vector<GLuint> buffer(256);
    GLint frame[4] = {0, 0, kWindowSide, kWindowSide};
    glViewport(0, 0, kWindowSide, kWindowSide);
    // GL wants the buffer named before selection mode is entered and refuses it afterwards.
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The pick matrix has to be multiplied in before the projection. It narrows the view to the
    // small square, so only what is drawn there leaves a record. The window's centre is the world
    // origin, and x is turned into pixels from there.
    gluPickMatrix(kWindowSide / 2.0 + x * kPixelsPerUnit, kWindowSide / 2.0, 3.0, 3.0, frame);
    glOrtho(-kHalf, kHalf, -kHalf, kHalf, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    tool.draw(GL_SELECT, &viewport);
    // Leaving selection mode returns the number of records, or -1 if the buffer was too small, in
    // which case the loop below reads nothing.
    const int hits = glRenderMode(GL_RENDER);
    // Records: name count, two depths, the names.
    std::set<GLuint> names;
    std::size_t at = 0;
    for (int i = 0; i < hits; ++i) {
        // A record with two names takes five entries: the count at 0, the depths at 1 and 2, the
        // names at 3 and 4. The next record then starts at 5.
        names.insert(buffer.begin() + at + 3, buffer.begin() + at + 3 + buffer[at]);
        at += 3 + buffer[at];
    }
    return names;
}

TEST_F(ForceApplicationToolTest, TheArrowIsDrawnBehindTheForceFartherWithMoreStrength)
{
    ViewportRecord& viewport = scene.viewports.getActiveViewport();
    for (const float magnitude : {12.5f, 50.0f}) {
        useMagnitude(magnitude);
        // The drawing moves to the force's place by changing the model-view matrix, so the matrix
        // is compared before and after to show that the change was undone.
        float before[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        tool.draw(GL_RENDER, &viewport);
        float after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_TRUE(std::equal(before, before + 16, after)) << "the model-view matrix was not restored";
        // The diamond's centre: the strength plus a fifth of the handle's
        // size behind the origin; in front of the origin there is none.
        const float size = tool.getArrowGraphic().getSize();
        // Negative because the force points along +x and the arrow stands behind it. The same
        // distance with the sign turned is the spot in front.
        const float diamond = -(tool.getStrength() + ForceApplicatorHandleGraphic::kShaftExtra * size);
        EXPECT_EQ(1u, forceToolNamesAt(tool, viewport, diamond).count(ForceApplicatorHandleGraphic::kArrowName))
            << magnitude;
        EXPECT_EQ(0u, forceToolNamesAt(tool, viewport, -diamond).count(ForceApplicatorHandleGraphic::kArrowName))
            << magnitude;
    }
    // The arrow of the weaker force stands where the stronger one's does not.
    const float weakDiamond = -(0.5f + ForceApplicatorHandleGraphic::kShaftExtra * tool.getArrowGraphic().getSize());
    EXPECT_EQ(0u, forceToolNamesAt(tool, viewport, weakDiamond).count(ForceApplicatorHandleGraphic::kArrowName));
}

// ------------------------------------------------------- client and handles

TEST_F(ForceApplicationToolTest, ButtonsAndActivationTellTheClientInOrder)
{
    tool.activate();
    EXPECT_EQ(ToolNumbers::kForceApplication, tool.getType());
    // A return of 1 means the tool has taken the event, although with no button down it changes
    // nothing and tells the client nothing.
    EXPECT_EQ(1, tool.mouseMove(at(0.0f, 0.0f), at(1.0f, 0.0f), 0)) << "moves without the left button are kept";
    scene.renderer.pickedPart = ForceApplicatorHandleGraphic::kArrowName;
    EXPECT_EQ(1, tool.leftDown(at(-0.5f, 0.0f), kForceLeft));
    EXPECT_TRUE(tool.isHandleEngaged());
    // A press and release without a move still make a full begin and end pair, but send no
    // magnitude.
    EXPECT_EQ(1, tool.leftUp(at(-0.5f, 0.0f), 0));
    EXPECT_FALSE(tool.isHandleEngaged());
    EXPECT_FLOAT_EQ(ForceApplicationTool::kIdleArrowIntensity, tool.getArrowGraphic().getIntensity());
    tool.deactivate();
    // The whole list is compared, so an extra call, such as one from the idle move above, would
    // fail as well.
    EXPECT_EQ((std::vector<std::string>{"toolActivated true", "beginTransform", "endTransform", "toolDeactivated"}),
              client.calls);
    EXPECT_TRUE(client.magnitudes.empty());
}

TEST_F(ForceApplicationToolTest, TheRotateRingsTurnTheHandleWithTheEvent)
{
    tool.activate();
    scene.renderer.pickedPart = kForceZRingName;
    tool.leftDown(at(1.0f, 0.0f), kForceLeft);
    EXPECT_TRUE(tool.isHandleEngaged());
    // From (1, 0) to (0, 1) is a quarter turn about the origin.
    tool.mouseMove(at(1.0f, 0.0f), at(0.0f, 1.0f), kForceLeft);
    ASSERT_EQ(1u, client.rotations.size());
    // acos(0) is half of pi. Only the size of the angle is checked here; the direction shows in
    // the turned axis below.
    EXPECT_NEAR(std::acos(0.0f), std::fabs(client.rotations.front().angle), 1e-3f);
    // The frame turned with the event: its X axis now points along y.
    transformtooltest::expectNearVector(QX::Vector3(0.0f, 1.0f, 0.0f),
                     QX::Vector3(tool.getHandleFrame()(0, 0), tool.getHandleFrame()(0, 1), tool.getHandleFrame()(0, 2)),
                     1e-3f, "the handle's x axis");
    EXPECT_TRUE(client.translations.empty());
    EXPECT_TRUE(client.scales.empty());
}

TEST_F(ForceApplicationToolTest, TheInnerToolsFrameFollowsTheClientsCoordinates)
{
    QX::Vector3 direction(0.0f, 3.0f, 0.0f);
    client.event.setForce(direction);
    // Row 3 holds the translation, so the force now sits at x = 2.
    client.event.getLocalTMRef()(3, 0) = 2.0f;
    tool.activate();
    // The inner tools see the force tool through this interface, so the checks go through it too.
    ToolClient& asClient = tool;
    client.local = true;
    EXPECT_EQ(tool.getHandleFrame(), asClient.getToolMatrix(ToolNumbers::kRotate));
    client.local = false;
    // In world coordinates the frame keeps the force's place and drops its direction.
    QX::Matrix4 world;
    world(3, 0) = 2.0f;
    EXPECT_EQ(world, asClient.getToolMatrix(ToolNumbers::kRotate));
    // Still true although the client was just set to world coordinates: the answer given to the
    // inner tools is the force tool's own.
    EXPECT_TRUE(asClient.isLocalCoordinates());
    EXPECT_FALSE(asClient.isNothingManipulable());
    // A force can only be turned and given a magnitude, so moves and scalings from an inner tool
    // stop here and do not reach the client.
    asClient.translateSelection(QX::Vector3(1.0f, 0.0f, 0.0f));
    asClient.scaleSelection(QX::Vector3(2.0f, 2.0f, 2.0f), QX::Vector3(), 0);
    EXPECT_TRUE(client.translations.empty());
    EXPECT_TRUE(client.scales.empty());
    QX::Vector4 offset;
    EXPECT_FALSE(asClient.findSnapTarget({}, offset));
}

} // namespace
