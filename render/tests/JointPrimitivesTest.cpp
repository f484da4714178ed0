/*
 * Drives the joint, limit, bone, sensor and arrow primitives through a live GL context and checks
 * what they emit. A typical check builds a Geometry from a few parameters, calls initialise with
 * the shared render settings, and then draws through drawn(), which returns the GL feedback items.
 * itemsOf() narrows those to lines or polygons and vertices() flattens them to points, whose
 * distances and angles are compared with values worked out from the parameters. Flags, sizes,
 * visibility and dirty state are read straight from the objects. Where rasterised output matters,
 * pixels are sampled or the whole frame is compared with a stored image.
 */
#include "render/materials/DIB.h"
#include "render/gl/HasConstantTMPtr.h"
#include "render/materials/Material.h"
#include "render/renderer/RenderProperties.h"
#include "render/primitives/Arrow.h"
#include "render/primitives/Bone.h"
#include "render/primitives/Hinge.h"
#include "render/primitives/HingeLimit.h"
#include "render/primitives/Marker.h"
#include "render/primitives/NullJoint.h"
#include "render/primitives/RPRO.h"
#include "render/primitives/RadiusLimit.h"
#include "render/primitives/Root.h"
#include "render/primitives/Sensor.h"
#include "render/primitives/Sensor2.h"
#include "render/primitives/SkeletalJoint.h"
#include "render/primitives/SwingLimit.h"
#include "render/primitives/TwistLimit.h"
#include "render/tests/PrimitivesFixture.h"
#include "render/tests/RenderTestSupport.h"
#include "render/utility/Arrow.h"
#include "render/utility/Axis.h"
#include "render/utility/BallLocator.h"
#include "render/utility/CrossLocator.h"
#include "render/utility/CubeLocator.h"
#include "render/utility/Line.h"
#include "render/utility/Locator.h"
#include "render/utility/Plane.h"
#include "render/utility/SpiralArrow.h"
#include "render/utility/StippledLine.h"
#include "scene/nodes/tree/Geometry.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace rendertest;
using namespace RenderGlobals;

namespace {

// Distance from the origin, which is also the apex or centre of the shapes measured with it, so it
// doubles as their radius.
float distance(const Point& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

// The angle between a point and the +X axis.
float angleFromX(const Point& p)
{
    // The clamp keeps rounding from pushing the cosine just past 1, where acos returns NaN. The
    // point must not be the origin, because the division would then be 0/0.
    return std::acos(std::clamp(p.x / distance(p), -1.0f, 1.0f));
}

// Keeps the items of one token in drawing order, which callers rely on when they index triangles
// or axes.
std::vector<FeedbackItem> itemsOf(const std::vector<FeedbackItem>& items, GLfloat token)
{
    // GL reports a segment that restarts the stipple pattern with the reset token, typically the
    // first of a strip. Asking for lines must accept both tokens, or the count would come out
    // short.
    std::vector<FeedbackItem> out;
    for (const FeedbackItem& item : items)
        if (item.token == token || (token == GL_LINE_TOKEN && item.token == GL_LINE_RESET_TOKEN))
            out.push_back(item);
    return out;
}

// A plain function per primitive type, so a table row can hold its address and build a fresh
// object for each case.
template <typename P>
std::unique_ptr<RenderObject> makeObject()
{
    return std::make_unique<P>();
}

// Adds the capture and image helpers to the fixture, which supplies the settings, the frame size
// and the conversion of feedback vertices.
class JointPrimitivesTest : public PrimitivesTest {
protected:
    // The geometry of the object drawn in scene units.
    std::vector<FeedbackItem> drawn(RenderObject& object)
    {
        // Calls drawGeometry directly, so no update() is needed first and the visibility that
        // update() sets is not consulted here. Feedback mode reports primitives instead of
        // rasterising them, so the colour buffer stays as it was.
        return captureFeedback([&] { object.drawGeometry(Opaque); });
    }

    // Flattens the items into one point list with each vertex passed through eye(). Corners shared
    // by neighbouring triangles appear once per triangle, so the size is a vertex count and not a
    // count of distinct points.
    std::vector<Point> vertices(const std::vector<FeedbackItem>& items)
    {
        std::vector<Point> out;
        for (const FeedbackItem& item : items)
            for (const FeedbackVertex& v : item.vertices)
                out.push_back(eye(v));
        return out;
    }

    // Compares the colour buffer with a checked-in BMP of the same size:
    // a pixel differs when its channels' sum is off by more than
    // PixelTolerance, and at most MaxDifferingShare of them may. With
    // KESTROVA_UPDATE_IMAGES set the image is written as the new reference.
    void expectMatchesReference(const std::string& name)
    {
        // The limit applies to the sum of the three channels. Grey 200 against grey 170 gives 600
        // - 510 = 90 and passes, while 200 against 167 gives 99 and counts as different.
        static constexpr int kPixelTolerance = 96;
        static constexpr double kMaxDifferingShare = 0.02;
        // Length of one padded row in bytes. The buffer size, the read and the indexing below all
        // depend on this one value.
        const int row = static_cast<int>(DIB::rowSize(DIB::kFrameBitCount, kWidth));
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(row) * kHeight);
        // GL pads each row it writes to this alignment. It has to agree with the row length above,
        // or every row after the first would be shifted and the last could run past the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, DIB::kRowAlignment);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        const std::string path = std::string(KESTROVA_TEST_DATA_DIR) + "/render/" + name + ".bmp";
        // Writing comes before loading, so an update run compares the frame with the file it has
        // just written and thereby checks the round trip as well.
        if (std::getenv("KESTROVA_UPDATE_IMAGES"))
            DIB::writeFrameBMP(path, kWidth, kHeight, DIB::kFrameBitCount, 0, 0, pixels);
        // The loader's memory is released by its own matching function, so the pointer carries
        // that as its deleter and frees the image on the early return below too.
        std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> reference(DIB::loadBMP(path, true), DIB::freeImage);
        // A fatal assertion in a helper leaves only the helper. The calling test records the
        // failure and goes on to its next image.
        ASSERT_NE(reference, nullptr) << path;
        // The loaded block begins with the info header and the pixels follow it. They are indexed
        // with the frame's own row length, so the stored image must share its width, height and
        // depth.
        const std::uint8_t* stored = reference.get() + DIB::kInfoHeaderSize;
        int differing = 0;
        int shown = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * row + x * 3;
                // Summing the channels makes the comparison independent of their order, so
                // red-first and blue-first data give the same figure. It also means that a pure
                // change of hue with an equal sum goes unnoticed.
                const int mine = pixels[at] + pixels[at + 1] + pixels[at + 2];
                const int theirs = stored[at] + stored[at + 1] + stored[at + 2];
                differing += std::abs(mine - theirs) > kPixelTolerance;
                shown += mine > 0;
            }
        // A thin drawing may cover less than the permitted share of pixels, so an empty frame
        // could pass the comparison alone. At least one pixel that is not black is therefore
        // required.
        EXPECT_GT(shown, 0) << name << " drew nothing";
        EXPECT_LE(differing, kMaxDifferingShare * kWidth * kHeight) << name;
    }
};

TEST_F(JointPrimitivesTest, InitialiseSetsAndClearsEachPrimitivesBits)
{
    // One row per primitive. The set bits must all be on after initialise and the cleared bits all
    // off; a bit in neither column is left unchecked.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<RenderObject>()> make;
        std::uint32_t set;
        std::uint32_t cleared;
    };
    const Case cases[] = {
        {"Root", makeObject<Primitives::Root>, Overlay | Unlit, Opaque},
        {"NullJoint", makeObject<Primitives::NullJoint>, Overlay | Unlit, Opaque},
        {"Marker", makeObject<Primitives::Marker>, Unlit, Selected | Strobe | Pickable | Opaque},
        {"Hinge", makeObject<Primitives::Hinge>, Overlay | DetailShown | Unlit, Strobe},
        {"SkeletalJoint", makeObject<Primitives::SkeletalJoint>, Overlay | DetailShown | Opaque, Unlit | Strobe},
        {"RPRO", makeObject<Primitives::RPRO>, Overlay | Unlit, Opaque},
        {"SwingLimit", makeObject<Primitives::SwingLimit>, Overlay, Strobe},
        {"TwistLimit", makeObject<Primitives::TwistLimit>, Overlay, Strobe},
        {"HingeLimit", makeObject<Primitives::HingeLimit>, Overlay, Strobe},
        {"RadiusLimit", makeObject<Primitives::RadiusLimit>, Overlay, Strobe},
        {"Arrow", makeObject<Primitives::Arrow>, Overlay, Ghosted},
        {"Bone", makeObject<Primitives::Bone>, Overlay | Unlit, Opaque},
        {"Sensor", makeObject<Primitives::Sensor>, Overlay | Unlit, Pickable | Opaque},
        {"Sensor2", makeObject<Primitives::Sensor2>, Overlay | Unlit, Pickable | Opaque},
    };
    // One geometry serves every row, since only flags and the owner are examined. Four parameters
    // are enough for the primitive here that takes the most, the bone with its end point and
    // width.
    Geometry shape = makeGeometry(Geometry::Root, {1, 1, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner outlives the object that points at it.
        rendertest::TestOwner owner;
        std::unique_ptr<RenderObject> object = c.make();
        object->reset();
        // Start from every bit to clear set and every bit to set clear, so
        // initialise must change each.
        setBits(*object, (Shown | Selected | Strobe | Pickable | Opaque | Ghosted | Unlit) & ~c.set);
        // For SkeletalJoint the starting bits leave out Opaque, which it must switch on, and
        // include Unlit and Strobe, which it must switch off. A bit that initialise failed to
        // touch would therefore show.
        object->initialise(&shape, &properties, &owner);
        const std::uint32_t bits = object->getDrawModes().getBits();
        // Comparing with the whole mask demands every listed bit; a test for non-zero would be
        // satisfied by just one of them.
        EXPECT_EQ(bits & c.set, c.set);
        EXPECT_EQ(bits & c.cleared, 0u);
        EXPECT_EQ(object->getOwner(), &owner);
    }
}

TEST_F(JointPrimitivesTest, SizesAndTessellationComeFromTheRenderSettings)
{
    // The slice and stack counts all differ from one another, so a primitive that reads the wrong
    // setting yields a wrong number and not an accidental match.
    properties.hingeSize = 2.0f;
    properties.swingLimitSlices = 7;
    properties.sphereSlices = 9;
    properties.sphereStacks = 4;
    properties.cylinderSlices = 11;
    properties.cylinderStacks = 3;
    properties.forceArrowSize = 3.0f;
    properties.forceArrowSlices = 5;
    properties.sensorSize = 0.25f;
    const float h = properties.hingeSize;

    // A locator or frame of p0 when positive, else of the hinge size.
    for (float p0 : {0.0f, -1.0f, 0.5f}) {
        // With a hinge size of 2, the parameters 0 and -1 both give an expected size of 2, while
        // 0.5 is used as it stands.
        SCOPED_TRACE(p0);
        Geometry shape = makeGeometry(Geometry::Root, {p0});
        const float expected = p0 > 0 ? p0 : h;
        Primitives::Root root;
        Primitives::NullJoint nullJoint;
        Primitives::Marker marker;
        Primitives::RPRO rpro;
        for (RenderObject* object : std::initializer_list<RenderObject*>{&root, &nullJoint, &marker, &rpro}) {
            object->initialise(&shape, &properties, nullptr);
            EXPECT_FLOAT_EQ(object->getSize().getX(), expected);
        }
        // The null joint's cube is drawn at that scale.
        float reach = 0;
        // The largest absolute coordinate over all vertices is the cube's half edge, because the
        // cube is centred on the origin and aligned with the axes. At 0.5 it must be half of
        // kHalfSize.
        for (const Point& p : vertices(drawn(nullJoint)))
            reach = std::max({reach, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
        EXPECT_NEAR(reach, UtilityGraphics::CubeLocator::kHalfSize * expected, 1e-4f);
    }

    // These three parameters matter only to the arrow. The other primitives in the list must
    // ignore them and take their sizes from the settings, which the checks below would reveal if
    // they did not.
    Geometry shape = makeGeometry(Geometry::Arrow, {2, 0.5f, 0.25f});
    Primitives::Hinge hinge;
    Primitives::SkeletalJoint skeletal;
    Primitives::SwingLimit swing;
    Primitives::TwistLimit twist;
    Primitives::HingeLimit hingeLimit;
    Primitives::RadiusLimit radius;
    Primitives::Arrow arrow;
    Primitives::Sensor2 sensor2;
    for (RenderObject* object : std::initializer_list<RenderObject*>{
             &hinge, &skeletal, &swing, &twist, &hingeLimit, &radius, &arrow, &sensor2})
        object->initialise(&shape, &properties, nullptr);
    EXPECT_FLOAT_EQ(hinge.getSize().getX(), h);
    EXPECT_FLOAT_EQ(skeletal.getSize().getX(), h);
    EXPECT_EQ(skeletal.getSlices(), 11);
    EXPECT_EQ(skeletal.getStacks(), 3);
    // A limit's length is a fixed share of the hinge size, not the hinge size itself. Its segment
    // count comes from the swing limit slices for swing, twist and hinge limits alike, while the
    // radius limit uses the sphere settings.
    EXPECT_FLOAT_EQ(swing.getLength(), Primitives::SwingLimit::kLengthShare * h);
    EXPECT_EQ(swing.getSegments(), 7);
    EXPECT_FLOAT_EQ(twist.getLength(), Primitives::TwistLimit::kLengthShare * h);
    EXPECT_EQ(twist.getSegments(), 7);
    EXPECT_FLOAT_EQ(hingeLimit.getLength(), Primitives::HingeLimit::kLengthShare * h);
    EXPECT_EQ(hingeLimit.getSegments(), 7);
    EXPECT_EQ(radius.getSegments(), 9);
    EXPECT_EQ(radius.getStacks(), 4);
    const QX::Vector3 arrowSize = arrow.getSize();
    // Each component is the geometry's parameter times the force arrow size: 2, 0.5 and 0.25
    // become 6, 1.5 and 0.75.
    EXPECT_FLOAT_EQ(arrowSize.getX(), 2 * 3.0f);
    EXPECT_FLOAT_EQ(arrowSize.getY(), 0.5f * 3.0f);
    EXPECT_FLOAT_EQ(arrowSize.getZ(), 0.25f * 3.0f);
    EXPECT_EQ(arrow.getArrow().getSlices(), 5);
    EXPECT_FLOAT_EQ(sensor2.getSize().getX(), 0.25f);
}

TEST_F(JointPrimitivesTest, ArrowPointsAtTheOriginFromMinusXAsLongAsItsLength)
{
    properties.forceArrowSize = 1.5f;
    Geometry shape = makeGeometry(Geometry::Arrow, {2, 0.3f, 0.1f});
    Primitives::Arrow arrow;
    arrow.initialise(&shape, &properties, nullptr);
    // The bounds start far outside the expected range so the first vertex replaces them. If
    // nothing were drawn they would stay there and the comparisons would fail.
    float lowX = 1e9f, highX = -1e9f, reach = 0;
    for (const Point& p : vertices(drawn(arrow))) {
        lowX = std::min(lowX, p.x);
        highX = std::max(highX, p.x);
        reach = std::max(reach, std::hypot(p.y, p.z));
    }
    // Length 2 at a force arrow size of 1.5 spans x from -3 to 0, and the larger radius of 0.3
    // becomes 0.45. The tip therefore touches the origin and the body lies on the negative side.
    EXPECT_NEAR(highX, 0.0f, 1e-4f);
    EXPECT_NEAR(lowX, -3.0f, 1e-4f);
    EXPECT_NEAR(reach, 0.45f, 1e-3f);
    const float resized[3] = {1, 0.2f, 0.1f};
    // setSize takes final values and does not multiply by the force arrow size again, so 1 stays 1
    // and does not become 1.5. The slice count survives the resize.
    arrow.setSize(resized);
    EXPECT_EQ(arrow.getSize(), QX::Vector3(1, 0.2f, 0.1f));
    EXPECT_EQ(arrow.getArrow().getSlices(), properties.forceArrowSlices);
}

TEST_F(JointPrimitivesTest, HingeResizedScalesEverythingItDrawsAndRebuildsTheSpiral)
{
    properties.hingeSize = 1.0f;
    Geometry shape(Geometry::Hinge);
    Primitives::Hinge hinge;
    hinge.initialise(&shape, &properties, nullptr);
    // Captured at size 1, so the later capture can be compared vertex by vertex. That works
    // because resizing changes coordinates but neither the number of vertices nor their order.
    const std::vector<Point> before = vertices(drawn(hinge));
    const float size[3] = {2, 0, 0};
    // The flag is cleared first so that the dirty state seen afterwards can only come from
    // setSize.
    hinge.markClean();
    hinge.setSize(size);
    EXPECT_TRUE(hinge.isDirty());
    EXPECT_FLOAT_EQ(hinge.getSize().getX(), 2.0f);
    const std::vector<Point> after = vertices(drawn(hinge));
    // The sizes must agree before the loop indexes both lists, and an empty list would make the
    // loop pass without checking anything.
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].x, 2 * before[i].x, 1e-4f);
        EXPECT_NEAR(after[i].y, 2 * before[i].y, 1e-4f);
        EXPECT_NEAR(after[i].z, 2 * before[i].z, 1e-4f);
    }
    // Spiral of height 0.666 and radius 0.1 for a size of 2.
    const UtilityGraphics::SpiralArrow& spiral = hinge.getSpiral();
    EXPECT_FLOAT_EQ(spiral.getRadius(), 0.1f);
    const int points = spiral.getPointCount();
    EXPECT_EQ(points, Primitives::Hinge::kSpiralTurns * Primitives::Hinge::kSpiralPointsPerTurn);
    // Points are stored as x, y, z triples, so the index picks the last point's z. The steps
    // divide the height by the point count, which leaves the last point one step short of the full
    // 0.666.
    EXPECT_NEAR(spiral.getPoints()[(points - 1) * 3 + 2], 0.666f * (points - 1) / points, 1e-5f);
    EXPECT_FLOAT_EQ(hinge.getCross().getScale(), 0.2f);
    // The dashes reach +-0.166 of the size along X.
    float reach = 0;
    // The dashes are stippled, so itemsOf() has to accept the stipple-reset token for them to be
    // found. At size 2 the expected reach is 0.166 * 2 = 0.332.
    for (const FeedbackItem& line : itemsOf(drawn(hinge), GL_LINE_TOKEN))
        for (const FeedbackVertex& v : line.vertices)
            reach = std::max(reach, eye(v).x);
    EXPECT_NEAR(reach, 0.332f, 1e-3f);
}

TEST_F(JointPrimitivesTest, HingePlateShowsOnlyWithDetail)
{
    properties.hingeSize = 2.0f;
    Geometry shape(Geometry::Hinge);
    Primitives::Hinge hinge;
    hinge.initialise(&shape, &properties, nullptr);
    // The hinge may draw other polygons as well, so the plate is counted as the difference between
    // two captures. The counts are unsigned, so if hiding detail added polygons the result would
    // wrap to a huge number and fail.
    const std::size_t withPlate = itemsOf(drawn(hinge), GL_POLYGON_TOKEN).size();
    hinge.setDrawModeFlag(DetailShown, false);
    const std::size_t without = itemsOf(drawn(hinge), GL_POLYGON_TOKEN).size();
    // Six faces of two triangles each.
    EXPECT_EQ(withPlate - without, 12u);
}

TEST_F(JointPrimitivesTest, SwingConeRimLiesOnItsSphereWithTheAnglesClamped)
{
    properties.hingeSize = 4.0f;
    properties.swingLimitSlices = 12;
    // The expected cone length follows from the setting alone, since the geometry's two parameters
    // are angles.
    const float length = Primitives::SwingLimit::kLengthShare * properties.hingeSize;
    struct Case {
        float swing1, swing2;
        float firstAngle;  // of rim point 0, towards +Y
        float quarterAngle; // of the rim point a quarter round, towards +Z
    };
    // Each parameter is a full swing, so its half is the expected angle, limited to the allowed
    // range. In the second row -3 falls to the minimum while 1 gives 0.5; in the last, 10 and 3.5
    // are both held at the maximum.
    const Case cases[] = {
        {0.0f, 0.0f, Primitives::SwingLimit::kMinHalfAngle, Primitives::SwingLimit::kMinHalfAngle},
        {-3.0f, 1.0f, Primitives::SwingLimit::kMinHalfAngle, 0.5f},
        {1.0f, 2.0f, 0.5f, 1.0f},
        {20.0f, 7.0f, Primitives::SwingLimit::kMaxHalfAngle, Primitives::SwingLimit::kMaxHalfAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swing1 << ", " << c.swing2);
        Geometry shape = makeGeometry(Geometry::SwingLimit, {c.swing1, c.swing2});
        Primitives::SwingLimit cone;
        cone.initialise(&shape, &properties, nullptr);
        cone.setGeometry(&shape);
        const auto triangles = itemsOf(drawn(cone), GL_POLYGON_TOKEN);
        // Two triangles per slice make 24 for 12 slices. The count must hold before triangles 0
        // and 3 are indexed below.
        ASSERT_EQ(triangles.size(), 2u * 12);
        // A vertex may lie only at the apex, at distance 0, or on the sphere whose radius is the
        // cone's length. A flat-based cone with unequal angles would put rim points at other
        // distances.
        for (const Point& p : vertices(triangles)) {
            const float d = distance(p);
            EXPECT_TRUE(d < 1e-3f || std::abs(d - length) < 1e-3f) << d;
        }
        // The outer triangle i starts at the apex, then rim point i.
        const Point first = eye(triangles[0].vertices[1]);
        // With 12 slices a quarter turn is three slices, so triangle 3 holds the rim point towards
        // +Z. Changing the slice count means changing this index too.
        const Point quarter = eye(triangles[3].vertices[1]);
        EXPECT_NEAR(angleFromX(first), c.firstAngle, 2e-3f);
        EXPECT_NEAR(angleFromX(quarter), c.quarterAngle, 2e-3f);
        // The angle from the X axis carries no sign, so these two checks tell a rim point on the
        // positive side from its mirror image.
        EXPECT_GE(first.y, -1e-4f);
        EXPECT_GE(quarter.z, -1e-4f);
    }
}

TEST_F(JointPrimitivesTest, SwingConeInLineModeShowsOnlyItsRim)
{
    properties.hingeSize = 4.0f;
    properties.swingLimitSlices = 32;
    const float length = Primitives::SwingLimit::kLengthShare * properties.hingeSize;
    // A round cone of half angle 0.8, seen down its axis: the rim is a
    // circle about the apex.
    const float halfAngle = 0.8f;
    const float rimRadius = length * std::sin(halfAngle);
    // The parameters are full swings, hence the doubling: 1.6 in each direction gives the half
    // angle of 0.8, and equal angles make the rim round.
    Geometry shape = makeGeometry(Geometry::SwingLimit, {2 * halfAngle, 2 * halfAngle});
    Primitives::SwingLimit cone;
    cone.initialise(&shape, &properties, nullptr);
    cone.setGeometry(&shape);
    // Turns +X onto +Z, so the cone's axis points along the line of sight and its rim appears as a
    // circle in the image plane.
    glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);
    // Samples three radii at three angles, nine in all. Radius 0 hits the apex pixel three times,
    // so a filled cone must score 9 and a bare rim 0.
    auto inside = [&] {
        int count = 0;
        for (float r : {0.0f, 0.3f * rimRadius, 0.6f * rimRadius})
            for (float angle : {0.3f, 1.9f, 4.0f})
                count += lit(pixel(r * std::cos(angle)), pixel(r * std::sin(angle)));
        return count;
    };
    // Steps of 0.5 from 0 to 6.0 give 13 samples. Each accepts a lit pixel in a 3 by 3 block,
    // because the drawn rim is a polygon of 32 chords lying slightly inside the circle and a thin
    // line may round to a neighbouring pixel.
    auto onRim = [&] {
        int count = 0;
        for (float angle = 0.0f; angle < 6.28f; angle += 0.5f) {
            bool near = false;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    near = near
                           || lit(pixel(rimRadius * std::cos(angle)) + dx, pixel(rimRadius * std::sin(angle)) + dy);
            count += near;
        }
        return count;
    };
    cone.drawGeometry(Opaque);
    EXPECT_EQ(inside(), 9);
    // Without this clear the filled cone would remain and the inside samples would still be lit.
    glClear(GL_COLOR_BUFFER_BIT);
    // In line mode GL skips a polygon edge whose edge flag is off. The slanted edges from apex to
    // rim must be flagged that way, or the samples near the apex would light up.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    cone.drawGeometry(Opaque);
    EXPECT_EQ(inside(), 0);
    EXPECT_EQ(onRim(), 13);
    // The edge flag is back on afterwards.
    GLboolean flag = GL_FALSE;
    // The edge flag is GL state that outlives the draw call. Left off, it would make edges vanish
    // from whatever is next drawn in line mode.
    glGetBooleanv(GL_EDGE_FLAG, &flag);
    EXPECT_EQ(flag, GL_TRUE);
}

TEST_F(JointPrimitivesTest, TwistLimitSweepsBothWaysAndAnUnusableLimitLeavesOnlyTheEndFaces)
{
    properties.hingeSize = 4.0f;
    properties.swingLimitSlices = 8;
    const float radius = Primitives::TwistLimit::kLengthShare * properties.hingeSize;
    struct Case {
        float limit;
        float halfSweep;
    };
    // The parameter is the full twist, so 1 sweeps 0.5 to each side and 10 is held at the maximum.
    // A negative or NaN limit gives no sweep at all; NaN needs its own row because comparisons
    // with it are false.
    const Case cases[] = {
        {-1.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {1.0f, 0.5f},
        {10.0f, Primitives::TwistLimit::kMaxHalfSweep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        Geometry shape = makeGeometry(Geometry::TwistLimit, {c.limit});
        Primitives::TwistLimit twist;
        twist.initialise(&shape, &properties, nullptr);
        twist.setGeometry(&shape);
        const auto polygons = itemsOf(drawn(twist), GL_POLYGON_TOKEN);
        if (c.halfSweep == 0.0f) {
            // Two end faces of two triangles each.
            EXPECT_EQ(polygons.size(), 4u);
        } else {
            EXPECT_GT(polygons.size(), 4u);
        }
        // The rim turns about X from -t to t, measured from +Y towards -Z
        // once the sector is turned onto the X axis.
        float lowest = 10, highest = -10;
        // Only vertices at the full radius count, because those near the axis have no meaningful
        // angle. The starting bounds of 10 and -10 lie outside what atan2 can return, so finding
        // no rim vertex fails the checks.
        for (const Point& p : vertices(polygons))
            if (std::hypot(p.y, p.z) > radius - 1e-3f) {
                const float a = std::atan2(-p.z, p.y);
                lowest = std::min(lowest, a);
                highest = std::max(highest, a);
            }
        EXPECT_NEAR(lowest, -c.halfSweep, 2e-3f);
        EXPECT_NEAR(highest, c.halfSweep, 2e-3f);
    }
}

TEST_F(JointPrimitivesTest, HingeLimitSectorSpansItsTwoLimits)
{
    properties.hingeSize = 4.0f;
    const float radius = Primitives::HingeLimit::kLengthShare * properties.hingeSize;
    // The two limits differ in size and sign, so swapping, mirroring or halving them would show.
    // Unlike the twist limit, the parameters are used directly as the start and end angles.
    Geometry shape = makeGeometry(Geometry::HingeLimit, {-0.5f, 1.0f});
    Primitives::HingeLimit limit;
    limit.initialise(&shape, &properties, nullptr);
    limit.setGeometry(&shape);
    float lowest = 10, highest = -10, thickness = 0;
    for (const Point& p : vertices(itemsOf(drawn(limit), GL_POLYGON_TOKEN))) {
        // The sector is centred on x = 0, so twice the largest absolute x is its full thickness.
        thickness = std::max(thickness, 2 * std::abs(p.x));
        if (std::hypot(p.y, p.z) > radius - 1e-3f) {
            const float a = std::atan2(-p.z, p.y);
            lowest = std::min(lowest, a);
            highest = std::max(highest, a);
        }
    }
    EXPECT_NEAR(lowest, -0.5f, 2e-3f);
    EXPECT_NEAR(highest, 1.0f, 2e-3f);
    EXPECT_NEAR(thickness, Primitives::HingeLimit::kThicknessShare * radius, 1e-3f);
}

TEST_F(JointPrimitivesTest, LimitUpdateLeavesTheGeometryDirtyAndDoesNotAskTheOwnerToPrepare)
{
    Geometry shape = makeGeometry(Geometry::SwingLimit, {1, 1});
    // The owner's type is 2, the same number that is turned into a bit for the update below, so
    // the limit counts as shown there.
    rendertest::TestOwner owner(2);
    Primitives::SwingLimit cone;
    cone.initialise(&shape, &properties, &owner);
    cone.setGeometry(&shape);
    // With the limit itself clean, the geometry's dirty flag set on the next line is the only
    // pending change when update() is called.
    cone.markClean();
    shape.setDirty();
    EXPECT_TRUE(cone.update(RenderObject::RenderableTypes(RenderGlobals::renderableTypeToBit(2))));
    // update() must read the geometry's flag without clearing it and must leave the owner's
    // prepared counter at 0.
    EXPECT_TRUE(shape.isDirty());
    EXPECT_EQ(owner.prepared, 0);
    EXPECT_TRUE(cone.isVisible());
    // An empty set of types contains no owner type, so the limit becomes hidden.
    cone.update(RenderObject::RenderableTypes(0));
    EXPECT_FALSE(cone.isVisible());
}

TEST_F(JointPrimitivesTest, BoneIsAWirePyramidPairOrALineAndOnlyWhenShown)
{
    struct Case {
        float x, y, z, width;
        std::size_t lines;
    };
    // A full bone has four ring edges, four edges to the origin and four to the end, 12 in all.
    // The other two rows are about 0.0005 and 0 long, too short to carry a ring, so one line is
    // drawn.
    const Case cases[] = {
        {2, 1, 0.5f, 0.3f, 12u},
        {0.0005f, 0.0002f, 0, 0.3f, 1u},
        {0, 0, 0, 0.3f, 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Geometry shape = makeGeometry(Geometry::Bone, {c.x, c.y, c.z, c.width});
        Primitives::Bone bone;
        bone.initialise(&shape, &properties, nullptr);
        // After initialise the bone draws nothing until BoneShown is switched on, even though
        // drawGeometry is called directly.
        EXPECT_TRUE(drawn(bone).empty());
        bone.setDrawModeFlag(BoneShown, true);
        const auto items = drawn(bone);
        const auto lines = itemsOf(items, GL_LINE_TOKEN);
        // Equal counts prove that the bone is made of lines alone, with no polygons or points
        // among the items.
        EXPECT_EQ(lines.size(), items.size());
        ASSERT_EQ(lines.size(), c.lines);
        const QX::Vector3 end(c.x, c.y, c.z);
        for (const Point& p : vertices(lines)) {
            const QX::Vector3 v(p.x, p.y, p.z);
            const float toOrigin = v.calcNorm();
            const float toEnd = (v - end).calcNorm();
            // The origin, the end, or a ring point one width along the bone
            // and one width off it.
            const bool ring = std::abs(toOrigin - c.width * std::sqrt(2.0f)) < 1e-3f;
            EXPECT_TRUE(toOrigin < 1e-3f || toEnd < 1e-3f || ring) << p.x << " " << p.y << " " << p.z;
        }
    }
    // setSize replaces the end point and width.
    Geometry shape = makeGeometry(Geometry::Bone, {1, 0, 0, 0.1f});
    Primitives::Bone bone;
    bone.initialise(&shape, &properties, nullptr);
    bone.markClean();
    // The first three values are the end point and the fourth is the width. The new end lies at y
    // = 2 while the ring stays near the origin, so the highest vertex must be the end point.
    const float size[4] = {0, 2, 0, 0.2f};
    bone.setSize(size);
    EXPECT_TRUE(bone.isDirty());
    bone.setDrawModeFlag(BoneShown, true);
    float top = 0;
    for (const Point& p : vertices(drawn(bone)))
        top = std::max(top, p.y);
    EXPECT_NEAR(top, 2.0f, 1e-4f);
}

// A bone is shown where its view shows its owner's type and the bones' type;
// a bone without an owner keeps its own visibility, which a view that hides
// bones only borrows.
TEST_F(JointPrimitivesTest, BoneIsShownOnlyWhereItsViewShowsBones)
{
    const unsigned joints = renderableTypeToBit(4);
    const unsigned bones = renderableTypeToBit(kBonesRenderableType);
    Geometry shape = makeGeometry(Geometry::Bone, {1, 0, 0, 0.1f});
    rendertest::TestOwner owner(4);
    Primitives::Bone owned;
    owned.initialise(&shape, &properties, &owner);
    Primitives::Bone lone;
    lone.initialise(&shape, &properties, nullptr);
    struct Case {
        Primitives::Bone* bone;
        unsigned shown;
        bool visible;
    };
    // The same two bones are reused from row to row, so the order matters. Each one is shown,
    // hidden and shown again, which proves that a view that hides it leaves no lasting mark.
    const Case cases[] = {
        {&owned, joints | bones, true}, {&owned, joints, false}, {&owned, bones, false},
        {&owned, joints | bones, true}, {&lone, bones, true},    {&lone, joints, false},
        {&lone, bones, true},
    };
    for (const Case& c : cases) {
        c.bone->update(RenderObject::RenderableTypes(c.shown));
        EXPECT_EQ(c.visible, c.bone->isVisible()) << (c.bone == &owned ? "owned" : "lone") << " bone, types " << c.shown;
    }
    // Here the bone is hidden by its own setting first. The passing view without bones must not
    // overwrite that setting, or the next view would bring the bone back.
    lone.setVisible(false);
    lone.update(RenderObject::RenderableTypes(joints));
    lone.update(RenderObject::RenderableTypes(bones));
    EXPECT_FALSE(lone.isVisible()) << "a lone bone hidden by itself stays hidden";
}

TEST_F(JointPrimitivesTest, SensorDisplayKinds)
{
    struct Case {
        int kind;
        const std::type_info* graphic; // null: nothing is shown
        bool everyFrame;
        bool solid;
    };
    // The last two rows lie just below and just above the valid kinds and must behave like
    // NoGraphic. Only ScreenLocator asks for an update every frame, and only Plane is solid.
    const Case cases[] = {
        {Primitives::Sensor::ScreenLocator, &typeid(UtilityGraphics::Locator), true, false},
        {Primitives::Sensor::Ball, &typeid(UtilityGraphics::BallLocator), false, false},
        {Primitives::Sensor::Cross, &typeid(UtilityGraphics::CrossLocator), false, false},
        {Primitives::Sensor::Cube, &typeid(UtilityGraphics::CubeLocator), false, false},
        {Primitives::Sensor::Line, &typeid(UtilityGraphics::Line), false, false},
        {Primitives::Sensor::StippledLine, &typeid(UtilityGraphics::StippledLine), false, false},
        {Primitives::Sensor::Arrow, &typeid(UtilityGraphics::Arrow), false, false},
        {Primitives::Sensor::Spiral, &typeid(UtilityGraphics::SpiralArrow), false, false},
        {Primitives::Sensor::Axes, &typeid(UtilityGraphics::Axis), false, false},
        {Primitives::Sensor::NoGraphic, nullptr, false, false},
        {Primitives::Sensor::Plane, &typeid(UtilityGraphics::Plane), false, true},
        {-1, nullptr, false, false},
        {11, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The parameters are the size, the kind and the facing; the values are stored as floats,
        // so the kind is converted both here and when it is rewritten below.
        Geometry shape = makeGeometry(Geometry::Sensor, {1.0f, static_cast<float>(c.kind), -1.0f});
        Primitives::Sensor sensor;
        sensor.reset();
        sensor.initialise(&shape, &properties, nullptr);
        sensor.setGeometry(&shape);
        // A previous graphic goes when the kind has none.
        *shape.getParamPtr(1) = Primitives::Sensor::Cross;
        drawn(sensor);
        *shape.getParamPtr(1) = static_cast<float>(c.kind);
        const auto items = drawn(sensor);
        Renderable* display = sensor.getDisplay();
        if (c.graphic) {
            // Must come before the typeid below, since applying typeid to a dereferenced null
            // pointer throws.
            ASSERT_NE(display, nullptr);
            EXPECT_TRUE(typeid(*display) == *c.graphic) << typeid(*display).name();
            EXPECT_FALSE(items.empty());
        } else {
            EXPECT_EQ(display, nullptr);
            EXPECT_TRUE(items.empty());
        }
        const std::uint32_t bits = sensor.getDrawModes().getBits();
        // A plane is drawn as a lit, opaque surface, while the other kinds and the empty ones are
        // unlit overlays. Neither is pickable, and the mask covers all four bits so a leftover bit
        // from the earlier cross would show.
        if (c.solid) {
            EXPECT_EQ(bits & (Opaque | Pickable | Overlay | Unlit), Opaque);
        } else {
            EXPECT_EQ(bits & (Opaque | Pickable | Overlay | Unlit), Overlay | Unlit);
        }
        // Both flags are cleared so that a true result from update() can only mean that the kind
        // wants a redraw each frame.
        shape.markClean();
        sensor.markClean();
        EXPECT_EQ(sensor.update(RenderObject::RenderableTypes(0)), c.everyFrame);
        // The sensor keeps its look whatever the selection.
        sensor.setDrawMode(1);
        EXPECT_FALSE(sensor.getDrawModes().get(Selected));
    }
}

TEST_F(JointPrimitivesTest, SensorTurnsToTheFacingItsThirdParameterNames)
{
    struct Case {
        int facing;
        Point tip; // where a line along +Z ends
    };
    // Facings 0 to 2 are +X, +Y and +Z, and 3 to 5 are their opposites. A value beyond these, here
    // 6, leaves the line along its own +Z.
    const Case cases[] = {
        {0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {0, 0, 1}}, {3, {-1, 0, 0}}, {4, {0, -1, 0}}, {5, {0, 0, -1}}, {6, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        Geometry shape = makeGeometry(Geometry::Sensor,
                                      {2.0f, static_cast<float>(Primitives::Sensor::Line), static_cast<float>(c.facing)});
        Primitives::Sensor sensor;
        sensor.initialise(&shape, &properties, nullptr);
        sensor.setGeometry(&shape);
        const auto lines = itemsOf(drawn(sensor), GL_LINE_TOKEN);
        ASSERT_EQ(lines.size(), 1u);
        // The farther end is taken as the tip, so the check does not depend on which end is
        // emitted first. The other end sits at the origin.
        Point far = eye(lines[0].vertices[0]);
        const Point other = eye(lines[0].vertices[1]);
        if (distance(other) > distance(far))
            far = other;
        // The sensor's first parameter is 2, so the line is 2 long and facing 3 must end at (-2,
        // 0, 0).
        EXPECT_NEAR(far.x, 2 * c.tip.x, 1e-3f);
        EXPECT_NEAR(far.y, 2 * c.tip.y, 1e-3f);
        EXPECT_NEAR(far.z, 2 * c.tip.z, 1e-3f);
    }
}

TEST_F(JointPrimitivesTest, SecondSensorDisplayDrawsNothingWhenPicking)
{
    Primitives::Sensor2 sensor;
    // This display has no geometry, so initialise must accept null and take its size from the
    // settings.
    sensor.initialise(nullptr, &properties, nullptr);
    // The pass passed to drawGeometry decides the outcome: the picking pass emits nothing, while
    // the opaque pass on the same object does.
    EXPECT_TRUE(captureFeedback([&] { sensor.drawGeometry(Pickable); }).empty());
    EXPECT_FALSE(captureFeedback([&] { sensor.drawGeometry(Opaque); }).empty());
    const float size[1] = {3};
    sensor.setSize(size);
    EXPECT_FLOAT_EQ(sensor.getSize().getX(), 3.0f);
}

TEST_F(JointPrimitivesTest, SecondSensorDisplayStandsAtItsPositionOrInItsOwnBindingWithTheExtra)
{
    // The binding holds a pointer to this matrix, so both are declared before the sensor and
    // outlive it.
    QX::Matrix4 position;
    position(3, 0) = 1.0f;
    position(3, 1) = 2.0f;
    HasConstantTMPtr positionBinding;
    positionBinding.setTMPtr(&position);
    Primitives::Sensor2 sensor;
    sensor.initialise(nullptr, &properties, nullptr);
    sensor.setPositionBinding(&positionBinding);
    const std::vector<Point> locator = vertices(drawn(sensor));
    ASSERT_FALSE(locator.empty());
    Point mean{0, 0, 0};
    // The locator is symmetric about its centre, so the mean of its vertices is that centre.
    // Dividing inside the loop accumulates the average directly.
    for (const Point& p : locator) {
        mean.x += p.x / locator.size();
        mean.y += p.y / locator.size();
    }
    EXPECT_NEAR(mean.x, 1.0f, 1e-3f);
    EXPECT_NEAR(mean.y, 2.0f, 1e-3f);
    // The move stays inside the drawing.
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Elements 12 and 13 are the x and y translation in GL's column-major layout. Exact zeros show
    // that the matrix was restored and not moved back by arithmetic.
    EXPECT_EQ(modelview[12], 0.0f);
    EXPECT_EQ(modelview[13], 0.0f);

    QX::Matrix4 own;
    own(3, 0) = -1.0f;
    // The position binding is still set at this point. The sensor's own matrix has to take over
    // for the extra line, not add to the position: the sum would put it at (0, 2).
    sensor.attachToConstantTM(&own);
    sensor.setExtra(std::make_unique<UtilityGraphics::Line>(1.5f));
    const auto lines = itemsOf(drawn(sensor), GL_LINE_TOKEN);
    // The locator may contribute lines as well, so the extra is recognised by its place and
    // length: it starts at x = -1, y = 0 and runs 1.5 along Z.
    const bool extraInOwnBinding = std::any_of(lines.begin(), lines.end(), [&](const FeedbackItem& line) {
        const Point from = eye(line.vertices[0]);
        const Point to = eye(line.vertices[1]);
        return std::abs(from.x + 1) < 1e-4f && std::abs(from.y) < 1e-4f && std::abs(to.z - from.z - 1.5f) < 1e-4f;
    });
    EXPECT_TRUE(extraInOwnBinding);
}

TEST_F(JointPrimitivesTest, GhostedJointsKeepTheirColoursAlphaAndMarkersTheirMaterial)
{
    Geometry shape(Geometry::Root);
    Primitives::Root root;
    root.initialise(&shape, &properties, nullptr);
    Material material(0.2f, 0.4f, 0.6f, 1.0f);
    root.setMaterial(&material);
    const RenderObject::DrawModeBits ghosted(Ghosted);
    const RenderObject::DrawModeBits plain(0);
    // Ghosting usually suggests a see-through colour, but here the alpha must match that of the
    // plain mode.
    EXPECT_FLOAT_EQ(root.getColour(ghosted).alpha, 1.0f);
    EXPECT_FLOAT_EQ(root.getColour(plain).alpha, 1.0f);

    Primitives::Marker marker;
    marker.initialise(&shape, &properties, nullptr);
    marker.setMaterial(&material);
    // Neither ghosting nor the frozen and selected states may replace the marker's material
    // colour.
    for (std::uint32_t bits : {0u, static_cast<std::uint32_t>(Ghosted), static_cast<std::uint32_t>(Frozen | Selected)}) {
        const QX::Color colour = marker.getColour(RenderObject::DrawModeBits(bits));
        EXPECT_FLOAT_EQ(colour.red, 0.2f);
        EXPECT_FLOAT_EQ(colour.blue, 0.6f);
        EXPECT_FLOAT_EQ(colour.alpha, 1.0f);
    }
}

TEST_F(JointPrimitivesTest, RproDrawsItsAxesInTheFrameItsCreatorWrites)
{
    Geometry shape = makeGeometry(Geometry::RPRO, {1.5f});
    Primitives::RPRO rpro;
    rpro.initialise(&shape, &properties, nullptr);
    // The frame's translation sits in its last row.
    rpro.getFrame()(3, 0) = 1.0f;
    // The frame is written through the reference after initialise and used by the next draw, so no
    // setter or dirty call is needed in between.
    rpro.getFrame()(3, 1) = -2.0f;
    const auto lines = itemsOf(drawn(rpro), GL_LINE_TOKEN);
    ASSERT_EQ(lines.size(), 3u);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const Point from = eye(lines[axis].vertices[0]);
        const Point to = eye(lines[axis].vertices[1]);
        EXPECT_NEAR(from.x, 1.0f, 1e-4f);
        EXPECT_NEAR(from.y, -2.0f, 1e-4f);
        const float along[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
        EXPECT_NEAR(along[axis], 1.5f, 1e-4f);
    }
    // The arrow kept for its writers follows the size.
    const float size[3] = {2, 0, 0};
    // One size value drives both helpers: the axes take it as their scale, and the arrow's length
    // and radii grow with it while its slice count stays fixed.
    rpro.setSize(size);
    EXPECT_FLOAT_EQ(rpro.getArrow().getLength(), 2.0f);
    EXPECT_FLOAT_EQ(rpro.getArrow().getHeadRadius(), Primitives::RPRO::kArrowHeadRadius * 2);
    EXPECT_FLOAT_EQ(rpro.getArrow().getTailRadius(), Primitives::RPRO::kArrowTailRadius * 2);
    EXPECT_EQ(rpro.getArrow().getSlices(), Primitives::RPRO::kArrowSlices);
    EXPECT_FLOAT_EQ(rpro.getAxes().getScale(), 2.0f);
}

TEST_F(JointPrimitivesTest, RadiusLimitIsASphereOfRadiusP3)
{
    // The radius is the fourth parameter. The first three are 0, so a primitive reading one of
    // them would collapse to a point and fail.
    Geometry shape = makeGeometry(Geometry::RadiusLimit, {0, 0, 0, 2.5f});
    Primitives::RadiusLimit limit;
    limit.initialise(&shape, &properties, nullptr);
    limit.setGeometry(&shape);
    const std::vector<Point> points = vertices(drawn(limit));
    ASSERT_FALSE(points.empty());
    // Tessellation places its vertices on the true sphere, so the radius can be checked closely
    // however coarse the slices are. Only points inside a facet would fall short of it.
    for (const Point& p : points)
        EXPECT_NEAR(distance(p), 2.5f, 1e-3f);
}

TEST_F(JointPrimitivesTest, SkeletalJointAddsItsNeedleOnlyWithDetail)
{
    properties.hingeSize = 4.0f;
    Geometry shape(Geometry::SkeletalJoint);
    Primitives::SkeletalJoint joint;
    joint.initialise(&shape, &properties, nullptr);
    // Farthest x over the polygons. It redraws on every call, so it reflects the flags as they are
    // at that moment.
    auto reach = [&] {
        float farthest = 0;
        for (const Point& p : vertices(itemsOf(drawn(joint), GL_POLYGON_TOKEN)))
            farthest = std::max(farthest, p.x);
        return farthest;
    };
    // The needle and its tip run along +X, the tip a tenth of the needle.
    const float needle = Primitives::SkeletalJoint::kNeedleLength * 4.0f;
    // The tip begins where the needle ends, so the two lengths add up. With detail off, what
    // remains must stay short of even the bare needle.
    EXPECT_NEAR(reach(), needle * (1 + Primitives::SkeletalJoint::kTipLength), 1e-3f);
    joint.setDrawModeFlag(DetailShown, false);
    EXPECT_LT(reach(), needle);
}

TEST_F(JointPrimitivesTest, DrawnImagesMatchTheirReferences)
{
    properties.hingeSize = 4.0f;
    properties.swingLimitSlices = 24;
    // A three-quarter view, so depth shows in the image.
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-40.0f, 0.0f, 1.0f, 0.0f);
    auto clear = [] { glClear(GL_COLOR_BUFFER_BIT); };

    Geometry hingeShape(Geometry::Hinge);
    Primitives::Hinge hinge;
    hinge.initialise(&hingeShape, &properties, nullptr);
    clear();
    hinge.drawGeometry(Opaque);
    expectMatchesReference("hinge");

    // Unequal swings of 1.4 and 0.9, half angles 0.7 and 0.45, make the cone elliptical, so
    // exchanged axes would change the picture.
    Geometry coneShape = makeGeometry(Geometry::SwingLimit, {1.4f, 0.9f});
    Primitives::SwingLimit cone;
    cone.initialise(&coneShape, &properties, nullptr);
    cone.setGeometry(&coneShape);
    clear();
    // Only the filled cone is lit, so its shading is part of the reference. Lighting is switched
    // off again before the line and bone images, which are drawn in plain colour.
    lightAlongAxes(1.0f);
    cone.drawGeometry(Opaque);
    glDisable(GL_LIGHTING);
    expectMatchesReference("swingConeFill");
    clear();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    cone.drawGeometry(Opaque);
    // Polygon mode is global GL state, so it is put back before the next primitive is drawn.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    expectMatchesReference("swingConeLine");

    Geometry boneShape = makeGeometry(Geometry::Bone, {2.5f, 2, 1, 0.4f});
    Primitives::Bone bone;
    bone.initialise(&boneShape, &properties, nullptr);
    // Needed before drawing, since a bone without this flag emits nothing and the image check
    // would report an empty frame.
    bone.setDrawModeFlag(BoneShown, true);
    clear();
    bone.drawGeometry(Opaque);
    expectMatchesReference("bone");
}

} // namespace
