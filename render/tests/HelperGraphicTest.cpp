/*
 * Checks the graphic markers that behaviours show, first as plain objects and then drawn by a
 * renderer. A locator keeps its look in a shape with three parameters, size, type code and line
 * axis index, and its place in a transform whose first three rows are the axes and whose fourth is
 * the position. The drawing tests put locators in the opaque list and look for their colour in the
 * picture, replay them from a World's recorded frames, and check that changes wait for the
 * renderer lock. Locators are destroyed before their World lets go of the renderer.
 */
#include "render/utility/HelperGraphic.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "behaviours/BehaviourData.h"
#include "render/primitives/Sensor.h"
#include "render/renderer/CompoundRenderable.h"
#include "render/tests/FrameTestSupport.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tests/support/MatrixNear.h"
#include "tests/support/Patience.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rendertest::FrameTest;
using Kind = Primitives::Sensor::DisplayKind;

const std::string kLocatorData = std::string(KESTROVA_TEST_DATA_DIR) + "/locators/";

// Binary mode keeps line ends as stored, which the byte-for-byte comparison needs. A file that
// cannot be opened gives an empty string.
std::string readLocatorFile(const std::string& name)
{
    std::ifstream in(kLocatorData + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Length of one axis of the transform, leaving out the fourth column. For a pure rotation it is 1,
// and after scaling it is the scale.
float rowLength(const QX::Matrix4& m, int row)
{
    return std::sqrt(m(row, 0) * m(row, 0) + m(row, 1) * m(row, 1) + m(row, 2) * m(row, 2));
}

void expectNear(const QX::Vector3& actual, const QX::Vector3& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

// A script property of the locator, read as text.
std::string propertyText(HelperGraphic& locator, const std::string& name)
{
    ExprParser::ValuePtr value = locator.getSymbol(name);
    std::string text;
    if (value.getType())
        value.getType()->getString(text, value);
    return text;
}

// --- Without a World ----------------------------------------------------------------

class LocatorTest : public testing::Test {
protected:
    LocatorTest() { rendertest::ensureRenderClasses(); }
};

TEST_F(LocatorTest, ANewLocatorIsAHiddenRedBallAlongZ)
{
    HelperGraphic locator;
    EXPECT_EQ(locator.getType(), "Ball Locator");
    EXPECT_EQ(locator.getLineAxisName(), "Z");
    EXPECT_FALSE(locator.getFSMVisibility());
    EXPECT_EQ(locator.getSize(), 1.0f);
    EXPECT_EQ(locator.getFSMScale(), 1.0f);
    expectNear(locator.getColour(), QX::Vector3(1.0f, 0.0f, 0.0f), "colour");
    EXPECT_EQ(locator.getFSMAlpha(), 1.0f);
    EXPECT_EQ(locator.getShape().getKind(), Geometry::Sensor);
    EXPECT_EQ(locator.getShape().getParam(0), 1.0f);
    // The code is stored as a float among the shape's parameters, so comparisons cast the
    // enumerator.
    EXPECT_EQ(locator.getShape().getParam(1), static_cast<float>(Kind::Ball));
    EXPECT_EQ(locator.getShape().getParam(2), 2.0f) << "Z";
    // Without a World there are no frames to keep a colour in, so the colour has no buffer index.
    EXPECT_EQ(locator.getBufferedColourIndex(), HelperGraphic::kColourNotRegistered);
    EXPECT_TRUE(locator.getAsType(0).isNull());
}

TEST_F(LocatorTest, ScriptsReachThirteenPropertiesByName)
{
    std::vector<std::string> names;
    ReflectionRegistry::getInstance().collectSymbolNames("HelperGraphic", names);
    const std::vector<std::string> expected = {"Color",          "Orientation",  "OrientationE", "OrientationTS",
                                               "OrientationTSA", "Position",     "Quaternion",   "Vector",
                                               "alpha",          "lineAxis",     "scale",        "type",
                                               "visible"};
    // Guards the iterator range below, which takes the first 13 names. The locator's own
    // properties must come before any further ones; their order among themselves is left open by
    // the sort.
    ASSERT_GE(names.size(), expected.size());
    std::vector<std::string> own(names.begin(), names.begin() + static_cast<long>(expected.size()));
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own, expected);

    HelperGraphic locator;
    EXPECT_EQ(propertyText(locator, "type"), "Ball Locator");
    // The value refers to the locator's property, so assigning through its type must reach the
    // locator.
    ExprParser::ValuePtr visible = locator.getSymbol("visible");
    ExprParser::ValuePtr on;
    on.setBool(true);
    visible.getType()->assign(visible, on);
    EXPECT_TRUE(locator.getFSMVisibility());
    ExprParser::ValuePtr axis = locator.getSymbol("lineAxis");
    ExprParser::ValuePtr name;
    // The script form is the name, while the locator stores the index: -X becomes 3.
    name.setString("-X");
    axis.getType()->assign(axis, name);
    EXPECT_EQ(locator.getLineAxis(), 3);
}

TEST_F(LocatorTest, TypeNamesSetTheShapesCode)
{
    struct Case {
        const char* name;
        int code;
    };
    // Box is the one type here whose code comes from HelperGraphic and not from the sensor's
    // display kinds.
    const Case cases[] = {
        {"Disk Locator", Kind::ScreenLocator},
        {"Ball Locator", Kind::Ball},
        {"Cross Locator", Kind::Cross},
        {"Cube Locator", Kind::Cube},
        {"Line", Kind::Line},
        {"Stippled Line", Kind::StippledLine},
        {"Arrow", Kind::Arrow},
        {"Spiral Arrow", Kind::Spiral},
        {"Axis", Kind::Axes},
        {"Plane", Kind::Plane},
        {"Box", HelperGraphic::kBoxCode},
    };
    for (const Case& c : cases) {
        HelperGraphic locator;
        locator.setType(c.name);
        EXPECT_EQ(locator.getShape().getParam(1), static_cast<float>(c.code)) << c.name;
        EXPECT_EQ(propertyText(locator, "type"), c.name);
    }
    HelperGraphic locator;
    // Spiral Arrow goes first so that the kept code differs from a new locator's Ball; otherwise a
    // reset to the default could not be told from no change.
    locator.setType("Spiral Arrow");
    locator.setType("Sphere");
    EXPECT_EQ(locator.getType(), "Sphere") << "a name outside the table is kept";
    EXPECT_EQ(locator.getShape().getParam(1), static_cast<float>(Kind::Spiral)) << "while the code stays";
}

TEST_F(LocatorTest, LineAxisNamesGiveTheirIndex)
{
    struct Case {
        const char* name;
        int index;
        const char* readBack;
    };
    // A minus sign adds three to the index, so -Y is 1 + 3 = 4. Unknown and empty names fall back
    // to 0 and therefore read back as X.
    const Case cases[] = {
        {"X", 0, "X"},  {"Y", 1, "Y"},  {"Z", 2, "Z"}, {"-X", 3, "-X"},
        {"-Y", 4, "-Y"}, {"-Z", 5, "-Z"}, {"W", 0, "X"}, {"", 0, "X"},
    };
    for (const Case& c : cases) {
        HelperGraphic locator;
        locator.setLineAxisName(c.name);
        EXPECT_EQ(locator.getLineAxis(), c.index) << c.name;
        EXPECT_EQ(locator.getShape().getParam(2), static_cast<float>(c.index)) << c.name;
        EXPECT_EQ(locator.getLineAxisName(), c.readBack) << c.name;
    }
}

TEST_F(LocatorTest, ScaleReplacesAnEarlierScale)
{
    HelperGraphic locator;
    // A rotated frame spreads each axis over several matrix cells, so the row lengths below
    // measure the scale for real, and the position shows that translation is not scaled.
    locator.setOrientationE(QX::Vector3(0.3f, -0.2f, 0.5f));
    locator.setPosition(QX::Vector3(1.0f, 2.0f, 3.0f));
    locator.setFSMScale(2.0f);
    // Set twice on purpose: were the factor multiplied in, the rows would come out with length 4.
    locator.setFSMScale(2.0f);
    const QX::Matrix4& m = locator.getCurrentTM();
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(rowLength(m, row), 2.0f, 1e-5f) << row;
    expectNear(locator.getPosition(), QX::Vector3(1.0f, 2.0f, 3.0f), "position");
    EXPECT_EQ(locator.getFSMScale(), 2.0f);
}

TEST_F(LocatorTest, TheXAxisRebuildsTheFrameOrResetsTheWholeTransform)
{
    HelperGraphic locator;
    locator.setPosition(QX::Vector3(1.0f, 2.0f, 3.0f));
    // The vector gives a direction only: (0, 3, 0) is normalised to (0, 1, 0).
    locator.setOrientationXVector(QX::Vector3(0.0f, 3.0f, 0.0f));
    expectNear(locator.getOrientationXVector(), QX::Vector3(0.0f, 1.0f, 0.0f), "unit X axis");
    const QX::Matrix4& m = locator.getCurrentTM();
    // The frame is rebuilt around the new X: the Y row has unit length and its dot product with
    // the X row is zero.
    EXPECT_NEAR(rowLength(m, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(m(0, 0) * m(1, 0) + m(0, 1) * m(1, 1) + m(0, 2) * m(1, 2), 0.0f, 1e-5f);
    expectNear(locator.getPosition(), QX::Vector3(1.0f, 2.0f, 3.0f), "position kept");

    // A zero vector has no direction to normalise, so the transform goes back to the default
    // matrix and the position (1, 2, 3) is lost with it.
    locator.setOrientationXVector(QX::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(locator.getCurrentTM(), QX::Matrix4()) << "position included";
}

TEST_F(LocatorTest, OrientationForms)
{
    HelperGraphic locator;
    // Three different non-zero angles, so that a swapped axis or order would change the result.
    const QX::Vector3 eulers(0.4f, 0.3f, -0.6f);
    locator.setOrientationE(eulers);
    expectNear(locator.getOrientationE(), eulers, "Euler angles");
    const QX::Vector3 shoulder = locator.getOrientationSE();
    // If both forms read the same triple, the copy through the SE form below could not tell them
    // apart. The sum of absolute differences must exceed 0.001.
    float difference = 0.0f;
    for (int i = 0; i < 3; ++i)
        difference += std::fabs(shoulder[i] - eulers[i]);
    EXPECT_GT(difference, 1e-3f) << "shoulder Euler angles are another triple";

    // Each form, set from what it reads on another locator, gives the same
    // rotation, and the translation stays.
    struct Form {
        const char* name;
        std::function<void(HelperGraphic& to, HelperGraphic& from)> copy;
    };
    const Form forms[] = {
        {"OrientationE", [](HelperGraphic& to, HelperGraphic& from) { to.setOrientationSE(from.getOrientationSE()); }},
        {"Orientation", [](HelperGraphic& to, HelperGraphic& from) { to.setOrientationE(from.getOrientationE()); }},
        {"OrientationTS", [](HelperGraphic& to, HelperGraphic& from) { to.setOrientationTS(from.getOrientationTS()); }},
        {"OrientationTSA",
         [](HelperGraphic& to, HelperGraphic& from) { to.setOrientationTSA(from.getOrientationTSA()); }},
        {"Quaternion",
         [](HelperGraphic& to, HelperGraphic& from) { to.setOrientationQuat(from.getOrientationQuat()); }},
    };
    for (const Form& form : forms) {
        HelperGraphic target;
        // The source stays at the origin, so a setter that also wrote the translation would lose
        // (4, 5, 6).
        target.setPosition(QX::Vector3(4.0f, 5.0f, 6.0f));
        form.copy(target, locator);
        // Row 3 holds the translation, so the expected matrix is the source's rotation with the
        // target's position put in.
        QX::Matrix4 expected = locator.getCurrentTM();
        expected(3, 0) = 4.0f;
        expected(3, 1) = 5.0f;
        expected(3, 2) = 6.0f;
        EXPECT_TRUE(testsupport::nearMatrix(target.getCurrentTM(), expected)) << form.name;
    }
}

TEST_F(LocatorTest, TheStoredFormReadsAndWritesByteForByte)
{
    const std::string stored = readLocatorFile("arrow.xml");
    ASSERT_FALSE(stored.empty());
    HelperGraphic locator;
    locator.loadFromString(stored);
    EXPECT_EQ(locator.getType(), "Arrow");
    EXPECT_EQ(locator.getSize(), 0.5f);
    EXPECT_EQ(locator.getLineAxis(), 1);
    // Size, type and axis appear twice, in the locator and in its shape, and loading must bring
    // both up to date.
    EXPECT_EQ(locator.getShape().getParam(0), 0.5f);
    EXPECT_EQ(locator.getShape().getParam(1), static_cast<float>(Kind::Arrow));
    EXPECT_EQ(locator.getShape().getParam(2), 1.0f);
    expectNear(locator.getColour(), QX::Vector3(0.0f, 0.5f, 1.0f), "material");
    expectNear(locator.getPosition(), QX::Vector3(1.0f, 2.0f, 3.0f), "transform");

    std::string written;
    // Saving without any change in between must give the same bytes, so number format, attribute
    // order and line ends count too.
    locator.saveToString(written, true);
    EXPECT_EQ(written, stored);
}

TEST_F(LocatorTest, AMissingStoredValueReadsAsNothing)
{
    HelperGraphic locator;
    // Green differs from the default red, so a colour reset by loading would show.
    locator.setColour(QX::Vector3(0.0f, 1.0f, 0.0f));
    // Neither type nor size is stored here, and the axis name is unknown. A missing value replaces
    // the default: the type turns empty and the size 0, not 1.
    locator.loadFromString("<HelperGraphic name=\"bare\" lineAxis=\"sideways\"/>");
    EXPECT_EQ(locator.getType(), "");
    EXPECT_EQ(locator.getSize(), 0.0f);
    EXPECT_EQ(locator.getLineAxis(), 0);
    EXPECT_EQ(locator.getShape().getParam(1), static_cast<float>(Kind::Ball)) << "an empty type keeps the code";
    expectNear(locator.getColour(), QX::Vector3(0.0f, 1.0f, 0.0f), "no material, the colour stays");
}

TEST_F(LocatorTest, TheFactoryMakesNewLocatorsAndCopiesOnlyLocators)
{
    ClassFactory<SymbolSource>& factory = ClassFactory<SymbolSource>::getInstance();
    std::unique_ptr<SymbolSource> made = factory.create("HelperGraphic", nullptr, true);
    auto* fresh = dynamic_cast<HelperGraphic*>(made.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getType(), "Ball Locator");

    HelperGraphic source;
    source.setType("Cube Locator");
    source.setSize(0.25f);
    // Index 4 is -Y; like the other values set here it differs from a new locator's, so a field
    // left uncopied is noticed.
    source.setLineAxis(4);
    source.setColour(QX::Vector3(0.0f, 0.0f, 1.0f));
    source.setFSMVisibility(true);
    source.setFSMScale(3.0f);
    std::unique_ptr<SymbolSource> copied = factory.create("HelperGraphic", &source, true);
    auto* copy = dynamic_cast<HelperGraphic*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getType(), "Cube Locator");
    EXPECT_EQ(copy->getShape().getParam(1), static_cast<float>(Kind::Cube));
    EXPECT_EQ(copy->getSize(), 0.25f);
    EXPECT_EQ(copy->getLineAxis(), 4);
    expectNear(copy->getColour(), QX::Vector3(0.0f, 0.0f, 1.0f), "material");
    EXPECT_TRUE(copy->getFSMVisibility());
    EXPECT_EQ(copy->getFSMScale(), 1.0f) << "the behaviour's scale starts again";

    // A transform node is accepted by the factory's signature but is no locator, so create()
    // throws instead of copying part of it.
    TransformNode other;
    EXPECT_EQ(testsupport::messageOf([&] { factory.create("HelperGraphic", &other, true); }),
              "Incorrect source type for cloning SymbolSource");
}

TEST_F(LocatorTest, CopyingTakesOnlyFromALocator)
{
    HelperGraphic source;
    source.setType("Axis");
    source.setSize(2.0f);
    source.setLineAxis(0);
    source.setColour(QX::Vector3(0.5f, 0.5f, 0.5f));
    source.setPosition(QX::Vector3(7.0f, 8.0f, 9.0f));
    HelperGraphic target;
    TransformNode other;
    // Unlike the factory, copyFrom() does not throw for another kind of node; the type stays as it
    // was.
    target.copyFrom(&other);
    EXPECT_EQ(target.getType(), "Ball Locator");
    target.copyFrom(&source);
    EXPECT_EQ(target.getType(), "Axis");
    EXPECT_EQ(target.getShape().getParam(1), static_cast<float>(Kind::Axes));
    EXPECT_EQ(target.getSize(), 2.0f);
    EXPECT_EQ(target.getLineAxis(), 0);
    expectNear(target.getColour(), QX::Vector3(0.5f, 0.5f, 0.5f), "material");
    expectNear(target.getPosition(), QX::Vector3(7.0f, 8.0f, 9.0f), "transform");
}

// --- Drawn by the renderer ---------------------------------------------------------------

class LocatorDrawingTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Locators are of no particular renderable type: shown by a view
        // that shows every type.
        renderer->getViewportManager().getActiveViewport().setVisibleTypes(
            ViewportRecord::RenderableTypes(0xffffffffu));
    }

    // A locator of the type and colour at the place, in the opaque list.
    Renderable* place(HelperGraphic& locator, RendererHandle& handle)
    {
        // Callers hold the renderer lock, as this adds to a list the renderer draws from. A null
        // result is passed back without touching the list, for the caller's assertion.
        Renderable* object = locator.createRenderObject(handle, nullptr);
        if (object)
            renderer->addToOpaqueList(object);
        return object;
    }

    // The mean column of the pixels of the colour; -1 when there are none.
    static float meanColumn(const platform::gl::Pixels& pixels, const QX::Color& colour, int& count)
    {
        // Columns 10, 12 and 14 give 12. The count comes back separately because the tests also
        // need to know whether anything was drawn, and it guards against a division by zero.
        float sum = 0.0f;
        count = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (near(pixels.at(x, y), colour)) {
                    sum += static_cast<float>(x);
                    ++count;
                }
        return count ? sum / static_cast<float>(count) : -1.0f;
    }

    static inline const QX::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
};

TEST_F(LocatorDrawingTest, EachTypeButABoxDrawsInItsColourAtItsPlace)
{
    const RendererLock held(*renderer);
    RendererHandle handle;
    handle.renderer = renderer.get();
    struct Case {
        const char* type;
        const char* axis;
        bool drawn;
    };
    const Case cases[] = {
        {"Disk Locator", "X", true}, {"Ball Locator", "X", true}, {"Cross Locator", "X", true},
        {"Cube Locator", "X", true}, {"Line", "X", true},         {"Stippled Line", "X", true},
        {"Arrow", "X", true},        {"Spiral Arrow", "X", true}, {"Axis", "X", true},
        {"Plane", "Z", true},        {"Box", "X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Built anew for each type and destroyed at the end of the round, so the next round's
        // first picture, expected to have no yellow, also shows that nothing of this one stays
        // behind.
        HelperGraphic locator;
        locator.setType(c.type);
        locator.setLineAxisName(c.axis);
        locator.setSize(0.8f);
        locator.setColour(QX::Vector3(kYellow.red, kYellow.green, kYellow.blue));
        ASSERT_NE(place(locator, handle), nullptr);
        int hidden = 0;
        meanColumn(drawAndRead(), kYellow, hidden);
        EXPECT_EQ(hidden, 0) << "a new locator waits for the behaviour to show it";

        locator.setFSMVisibility(true);
        locator.setPosition(QX::Vector3(-0.6f, 0.0f, 0.0f));
        int left = 0;
        const float leftColumn = meanColumn(drawAndRead(), kYellow, left);
        locator.setPosition(QX::Vector3(0.6f, 0.0f, 0.0f));
        int right = 0;
        const float rightColumn = meanColumn(drawAndRead(), kYellow, right);
        // A Box has a render object but puts no pixel of its colour in either picture.
        if (!c.drawn) {
            EXPECT_EQ(left + right, 0);
            continue;
        }
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
        EXPECT_GT(rightColumn, leftColumn) << "the pixels follow the locator";
    }
}

TEST_F(LocatorDrawingTest, VisibilityAndColourAreKeptPerFrameAndComeBackInPlayback)
{
    const RendererLock held(*renderer);
    World world;
    // The World only borrows the fixture's renderer; the pointer is cleared at the end, after the
    // locator in the inner scope is gone.
    world.getRenderer().renderer = renderer.get();
    {
        HelperGraphic locator;
        ASSERT_NE(place(locator, world.getRenderer()), nullptr);
        // Creating the render object through the World's handle is what registers transform and
        // colour with its frames; a locator without a World reports its colour as not registered.
        EXPECT_NE(locator.getBufferIndex(), -1) << "the transform is bound to the World's frames";
        EXPECT_NE(locator.getBufferedColourIndex(), HelperGraphic::kColourNotRegistered);
        auto* drawn = dynamic_cast<RenderObject*>(locator.getRenderObject());
        ASSERT_NE(drawn, nullptr);

        // What the behaviour does while each frame is the current one; the
        // frame after it is then recorded.
        struct Tick {
            QX::Vector3 colour;
            bool visible;
            float x;
        };
        // Neighbouring ticks differ in colour and place, so a value taken from the wrong frame is
        // noticed.
        const Tick ticks[] = {
            {QX::Vector3(1.0f, 0.0f, 0.0f), true, 0.5f},
            {QX::Vector3(0.0f, 1.0f, 0.0f), false, 1.5f},
            {QX::Vector3(0.0f, 0.0f, 1.0f), true, 2.5f},
            {QX::Vector3(1.0f, 1.0f, 0.0f), true, 3.5f},
        };
        FrameBufferIterator& record = world.getSimulationCursor();
        for (const Tick& tick : ticks) {
            locator.setColour(tick.colour);
            locator.setFSMVisibility(tick.visible);
            locator.setPosition(QX::Vector3(tick.x, 0.0f, 0.0f));
            // Frame 0 exists before the loop; each pass sets values on the current frame and then
            // records the next one, so four ticks give five frames.
            record.recordNextFrame();
        }
        ASSERT_EQ(world.getFrameBuffer().getNumFrames(), 5);

        FrameBufferIterator& playback = world.getPlaybackCursor();
        const int bufferIndex = locator.getBufferIndex();
        for (int frame = 1; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            // Grey occurs in no tick, so a correct colour can only come from playback.
            locator.setColour(QX::Vector3(0.3f, 0.3f, 0.3f));
            // Going to frame 1, for example, must bring back the red of tick 0, but x = 1.5 and
            // the hidden state of tick 1.
            playback.goToFrame(frame);
            // A frame keeps the colour recorded with it: the one set on the
            // frame before.
            expectNear(locator.getColour(), ticks[frame - 1].colour, "colour");
            // Position and visibility are those set while the frame was
            // current.
            EXPECT_NEAR(playback.getBufferedTM(bufferIndex)(3, 0), ticks[frame].x, 1e-6f);
            // Visibility reaches the renderer as the Shown bit of the render object's draw modes,
            // so that bit is tested and not the locator's own flag.
            EXPECT_EQ((drawn->getEffectiveDrawModes() & RenderGlobals::Shown) != 0, ticks[frame].visible);
        }
        // The last frame carries the transform of the one before it, and is
        // left to the live colour.
        locator.setColour(QX::Vector3(0.3f, 0.3f, 0.3f));
        playback.goToFrame(4);
        EXPECT_NEAR(playback.getBufferedTM(bufferIndex)(3, 0), ticks[3].x, 1e-6f);
        expectNear(locator.getColour(), QX::Vector3(0.3f, 0.3f, 0.3f), "live colour");
    }
    world.getRenderer().renderer = nullptr;
}

// A behaviour's script changes a locator during a tick while the renderer
// thread may be drawing it: each change of what a frame reads waits for the
// renderer lock. Held here as a frame being drawn holds it, a change that
// gets through at once took no lock.
TEST_F(LocatorDrawingTest, EachChangeOfTheShapeOrTransformWaitsForTheFrameBeingDrawn)
{
    // Long enough for a change on another thread to have been made if it
    // could; a wrong answer can only let the test pass, never fail it.
    constexpr auto kBlockedProbe = std::chrono::milliseconds(100);
    World world;
    world.getRenderer().renderer = renderer.get();
    {
        HelperGraphic locator;
        HelperGraphic source;
        source.setSize(0.5f);
        {
            const RendererLock held(*renderer);
            ASSERT_NE(place(locator, world.getRenderer()), nullptr);
        }
        struct Case {
            const char* change;
            std::function<void()> make;
        };
        const Case cases[] = {
            {"size", [&] { locator.setSize(0.5f); }},
            {"type", [&] { locator.setType("Cube Locator"); }},
            {"line axis", [&] { locator.setLineAxis(1); }},
            {"scale", [&] { locator.setFSMScale(2.0f); }},
            {"position", [&] { locator.setPosition(QX::Vector3(1.0f, 2.0f, 3.0f)); }},
            {"orientation TS", [&] { locator.setOrientationTS(QX::Vector3(0.1f, 0.2f, 0.0f)); }},
            {"orientation TSA", [&] { locator.setOrientationTSA(QX::Vector3(0.1f, 0.2f, 0.3f)); }},
            {"orientation SE", [&] { locator.setOrientationSE(QX::Vector3(0.1f, 0.2f, 0.3f)); }},
            {"orientation E", [&] { locator.setOrientationE(QX::Vector3(0.1f, 0.2f, 0.3f)); }},
            {"orientation quaternion", [&] { locator.setOrientationQuat(QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f)); }},
            {"X axis", [&] { locator.setOrientationXVector(QX::Vector3(0.0f, 1.0f, 0.0f)); }},
            {"shape and transform copied from another", [&] { locator.copyFrom(&source); }},
            {"colour", [&] { locator.setColour(QX::Vector3(0.0f, 1.0f, 0.0f)); }},
            {"alpha", [&] { locator.setFSMAlpha(0.5f); }},
            {"visibility", [&] { locator.setFSMVisibility(true); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.change);
            // Declared outside the lock's scope: the destructor of a future from std::async waits
            // for its thread, and doing so with the lock held would never end.
            std::future<void> change;
            {
                const RendererLock drawing(*renderer);
                // std::launch::async forces a thread of its own; a deferred change would not run
                // until asked for, and wait_for would report it as deferred.
                change = std::async(std::launch::async, c.make);
                EXPECT_EQ(std::future_status::timeout, change.wait_for(kBlockedProbe))
                    << "the locator's " << c.change << " changed while a frame was drawn";
            }
            // With the lock released the change must go through; that tells waiting for the lock
            // from being stuck.
            ASSERT_EQ(std::future_status::ready, change.wait_for(Patience::kLimit));
            change.get();
        }
        // The copy came after the scale and its source has scale 1, so copyFrom() leaves the
        // behaviour's scale alone.
        EXPECT_EQ(locator.getFSMScale(), 2.0f);
        EXPECT_EQ(locator.getShape().getParam(0), 0.5f);
    }
    world.getRenderer().renderer = nullptr;
}

TEST_F(LocatorDrawingTest, ARunningBehavioursLocatorsAreDrawnInItsCompoundAndHiddenWithIt)
{
    useImports({{"BehaviourImport", "markers", kLocatorData + "markers.xml"}});
    World world;
    world.getRenderer().renderer = renderer.get();
    {
        QXData::BehaviourData event("Behaviour01", 0, 10, 1, "markers");
        CompoundRenderable* compound = nullptr;
        {
            const RendererLock held(*renderer);
            event.createRenderObjectsRecursive(&world.getRenderer(), nullptr);
            compound = dynamic_cast<CompoundRenderable*>(event.getRenderObject()->getContainer());
            ASSERT_NE(compound, nullptr);
            renderer->addToOpaqueList(compound);
        }

        // Loading the behaviour opens a simulation-suspension scope, which
        // is never opened under the renderer lock (it waits for the engine).
        event.incarnate();
        // Taken only now that incarnate() has returned, and held to the end of the scope while
        // locators, pictures and the stop are checked.
        const RendererLock held(*renderer);
        ASSERT_EQ(event.getHelperGraphics().size(), 2u);
        std::vector<Renderable*> drawn;
        for (HelperGraphicInterface* graphic : event.getHelperGraphics()) {
            auto* locator = dynamic_cast<HelperGraphic*>(graphic);
            ASSERT_NE(locator, nullptr);
            // Collected in the order of the behaviour's list, as the compound is expected to hold
            // the same objects in the same order.
            drawn.push_back(locator->getRenderObject());
            locator->setColour(QX::Vector3(kYellow.red, kYellow.green, kYellow.blue));
            locator->setFSMVisibility(true);
        }
        EXPECT_EQ(compound->getMembers().getChildren(), drawn);
        // The declarations' stored forms made the locators.
        auto* aim = dynamic_cast<HelperGraphic*>(event.getHelperGraphics()[0]);
        EXPECT_EQ(aim->getType(), "Cross Locator");
        EXPECT_EQ(aim->getShape().getParam(0), 0.8f);
        const ViewportRect whole{0, 0, kFrameWidth, kFrameHeight};
        EXPECT_GT(countNear(drawAndRead(), whole, kYellow), 0);

        // The test leaves the locators' own flags on, so what disappears and returns here follows
        // from the behaviour's visibility.
        event.setVisibility(false);
        EXPECT_EQ(countNear(drawAndRead(), whole, kYellow), 0);
        event.setVisibility(true);
        EXPECT_GT(countNear(drawAndRead(), whole, kYellow), 0);

        // Stopping takes the locators out of the compound, while the compound itself stays usable
        // for the check that follows.
        event.stopSimulation();
        EXPECT_TRUE(compound->getMembers().getChildren().empty());
        EXPECT_EQ(countNear(drawAndRead(), whole, kYellow), 0);
    }
    world.getRenderer().renderer = nullptr;
}

} // namespace
