/*
 * Exercises Geometry, a shape made of a kind, six float parameters and a strategy object that does
 * the work of that kind. The first tests cover the figures derived from the parameters, such as
 * volume, extents, mass and outline points; the later ones cover changes of kind, scaling,
 * copying, script access and refused sizes. Small recorders stand in for the owner, the collision
 * holder, the renderer and the runtime body, and log what the shape asks of them. A shape is
 * usually marked clean before a step, so that the dirty flag afterwards tells whether that step
 * changed it.
 */
#include "scene/nodes/tree/Geometry.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/expr/properties/ChangePropertyCommand.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/tree/CollisionHolder.h"
#include "scene/nodes/tree/GeometryParent.h"
#include "scene/nodes/tree/GeometryType.h"
#include "scene/nodes/tree/Primitive.h"
#include "scene/nodes/tree/PrimitiveFactory.h"
#include "scene/nodes/tree/RuntimeBody.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/RecordingRuntimeBody.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <string>
#include <vector>

namespace {

// Serves both as the answer for kinds without a distance and as a size that overflows to infinity
// once it is multiplied by 2 or more.
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// Goes through setParams, which throws for sizes the kind refuses, so the solid shapes in the
// tables below need finite sizes that are not negative. Parameters left out are 0.
Geometry make(Geometry::Kind kind, float p0, float p1 = 0.0f, float p2 = 0.0f, float p3 = 0.0f)
{
    Geometry geometry(kind);
    geometry.setParams(p0, p1, p2, p3);
    return geometry;
}

// Logs the order in which an owner is told things. The sizes are stored before the hook runs, and
// the hook runs inside the notification, so it sees the shape in the middle of the write.
class RecordingParent : public GeometryParent {
public:
    void geometryChanged() override { log.push_back("changed"); }
    void geometryResizing(float p0, float p1, float p2, float p3) override
    {
        sizes = {p0, p1, p2, p3};
        log.push_back("resizing");
        // Calling an empty std::function throws, so tests that set no hook need this check.
        if (onResizing)
            onResizing();
    }
    std::vector<std::string> log;
    std::array<float, 4> sizes{};
    std::function<void()> onResizing;
};

using RecordingBody = nodetest::RecordingRuntimeBody;

// Keeps a text of the latest request, with the sizes in the order they were passed. The text stays
// "nothing" when the shape asks for no collision model, which sets that outcome apart from any
// request.
class RecordingHolder : public CollisionHolder {
public:
    void makeSphere(float radius) override { made = "sphere " + text({radius}); }
    void makeBox(const QX::Vector3& sides) override { made = "box " + text({sides[0], sides[1], sides[2]}); }
    void makeCylinder(float radius, float length) override { made = "cylinder " + text({radius, length}); }
    void makeCapsule(float radius, float length) override { made = "capsule " + text({radius, length}); }
    void makePlane() override { made = "plane"; }
    // std::to_string writes six decimals, so 0.5 becomes "0.500000", and the expected texts in the
    // tests are spelled that way.
    static std::string text(std::initializer_list<float> values)
    {
        std::string out;
        for (float v : values)
            out += (out.empty() ? "" : " ") + std::to_string(v);
        return out;
    }
    std::string made = "nothing";
};

// Notes the steps a parameter write takes on the renderer.
class StepRenderer : public nodetest::FakeRenderer {
public:
    // Logged when the lock is to be taken, not when its holder checks it.
    CriticalSection& getCriticalSection() override
    {
        if (!lock.isHeldByCurrentThread())
            log->push_back("lock");
        return lock;
    }
    void requestRedraw() override
    {
        log->push_back("redraw");
        // The base class call keeps the redraws counter going, which the lock test reads from a
        // second thread.
        FakeRenderer::requestRedraw();
    }
    // Has to point at a log before the renderer is used, because both overrides write through it
    // without a check. Sharing one log with the parent's hook puts the steps of both into a single
    // order.
    std::vector<std::string>* log = nullptr;
};

class GeometryTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The script name tests need the bindings to be
    // registered by then.
    void SetUp() override { nodetest::registerOnce(); }
};

TEST_F(GeometryTest, ResetGivesTheDefaultSphere)
{
    Geometry geometry;
    // Clears the flag first, so that the dirty state found below can only come from reset.
    geometry.markClean();
    geometry.reset();
    EXPECT_EQ(Geometry::Sphere, geometry.getKind());
    EXPECT_EQ("Sphere", geometry.getTypeName());
    EXPECT_FLOAT_EQ(0.1f, geometry.getParam0());
    EXPECT_EQ(0.0f, geometry.getParam1());
    EXPECT_TRUE(geometry.isRendered());
    EXPECT_TRUE(geometry.isDirty());
    EXPECT_EQ("", geometry.getRenderMaterial());
    EXPECT_NE(nullptr, dynamic_cast<Geometry::SphereType*>(&geometry.getGeometryType()));
}

TEST_F(GeometryTest, ConstructorsFillTheParameters)
{
    // The three components of the vector become the first three parameters, and the rest are 0.
    Geometry sized(Geometry::Cuboid, QX::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(3.0f, sized.getParam2());
    EXPECT_EQ(0.0f, sized.getParam(3));

    // The arrays hold doubles while the parameters are floats. The chosen values have exact float
    // forms, so they can be compared without a tolerance. An array shorter than six leaves the
    // remaining parameters at 0.
    const std::array<double, 6> camera = {1, 2, 3, 4, 5, 6};
    Geometry frustum(Geometry::CameraFrustum, camera);
    EXPECT_EQ(6.0f, frustum.getParam(5));
    const std::array<double, 2> sensor = {0.5, 0.25};
    Geometry helper(Geometry::Sensor, sensor);
    EXPECT_EQ(0.25f, helper.getParam1());
    EXPECT_EQ(0.0f, helper.getParam2());
    EXPECT_NE(nullptr, dynamic_cast<Geometry::SensorType*>(&helper.getGeometryType()));

    // Outside the six parameters there is nothing to read or point at.
    EXPECT_EQ(0.0f, helper.getParam(6));
    EXPECT_EQ(nullptr, helper.getParamPtr(-1));
}

TEST_F(GeometryTest, Volumes)
{
    struct Case {
        Geometry geometry;
        float volume;
    };
    // The sphere of radius 1 gives 4/3 pi, and the capsule adds that to its cylinder part: 4.18879
    // + 6.28319 = 10.47198. The frustum is taken as a cylinder of the mean radius, (1 + 3) / 2 =
    // 2, so pi * 4 * 2 = 25.13274. Plane and Marker enclose nothing and give 0.
    const Case cases[] = {
        {make(Geometry::Sphere, 1.0f), 4.18879032f},
        {make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f), 6.0f},
        {make(Geometry::Cylinder, 1.0f, 2.0f), 6.28318548f},
        {make(Geometry::Sphyl, 1.0f, 2.0f), 10.47198f},
        {make(Geometry::Frustum, 1.0f, 3.0f, 2.0f), 25.13274f},
        {make(Geometry::Plane, 1.0f, 2.0f, 3.0f), 0.0f},
        {make(Geometry::Marker, 1.0f), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.volume, c.geometry.getVolume(), 1e-4f) << c.geometry.getTypeName();
}

TEST_F(GeometryTest, NearestPoints)
{
    struct Case {
        Geometry geometry;
        QX::Vector4 point;
        QX::Vector4 nearest;
        float distance;
    };
    // Outside a cuboid each coordinate is clamped to the half side. With sides 2, 4, 2 the point
    // (3, -5, 0.5) goes to (1, -2, 0.5), a distance of sqrt(4 + 9) = 3.60555. The cylinder clamps
    // radius and height separately: 2 outwards and 4 upwards give sqrt(20) = 4.47214. A point at a
    // sphere's centre or on a capsule's axis has no outward direction, so it is returned itself
    // with distance 0.
    const Case cases[] = {
        {make(Geometry::Cuboid, 2.0f, 2.0f, 2.0f), {0.5f, 0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.0f, 1.0f}, 0.0f},
        {make(Geometry::Cuboid, 2.0f, 4.0f, 2.0f), {3.0f, -5.0f, 0.5f, 1.0f}, {1.0f, -2.0f, 0.5f, 1.0f},
         3.6055513f},
        // Inside a sphere the distance is to its surface.
        {make(Geometry::Sphere, 1.0f), {0.5f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 0.5f},
        {make(Geometry::Sphere, 1.0f), {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f},
        {make(Geometry::Cylinder, 1.0f, 2.0f), {3.0f, 0.0f, 5.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}, 4.472136f},
        {make(Geometry::Cylinder, 1.0f, 2.0f), {0.5f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}, 0.0f},
        {make(Geometry::Sphyl, 1.0f, 2.0f), {0.0f, 0.0f, 4.0f, 1.0f}, {0.0f, 0.0f, 2.0f, 1.0f}, 2.0f},
        {make(Geometry::Sphyl, 1.0f, 2.0f), {0.5f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 0.5f},
        {make(Geometry::Sphyl, 1.0f, 2.0f), {0.0f, 0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.5f, 1.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        // Starts from values that no case expects, so a component the call fails to write is
        // noticed.
        QX::Vector4 nearest(9.0f, 9.0f, 9.0f, 9.0f);
        EXPECT_NEAR(c.distance, c.geometry.getDistanceToPoint(nearest, c.point), 1e-5f) << c.geometry.getTypeName();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.nearest[i], nearest[i], 1e-6f) << c.geometry.getTypeName() << " component " << i;
    }

    // Display kinds answer the largest float and leave the point alone.
    QX::Vector4 untouched(9.0f, 8.0f, 7.0f, 6.0f);
    EXPECT_EQ(kLargestFloat, make(Geometry::Frustum, 1, 1, 1).getDistanceToPoint(untouched, QX::Vector4(0, 0, 0, 1)));
    EXPECT_EQ(8.0f, untouched[1]);
}

TEST_F(GeometryTest, AreasSeenAlongADirection)
{
    struct Case {
        Geometry geometry;
        QX::Vector4 direction;
        float area;
    };
    const float pi = 3.14159274f;
    // Along x a cuboid of 1, 2, 3 shows 2 * 3 = 6. A cylinder seen from the side shows 2 * radius
    // * length = 4 and keeps the sign of the direction, hence -4 along -x, while along the axis it
    // shows pi for either sign. A capsule seen along y adds a full circle for its two caps, which
    // makes 4 + pi.
    const Case cases[] = {
        {make(Geometry::Sphere, 2.0f), {0.0f, 1.0f, 0.0f, 0.0f}, 4 * pi},
        {make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f), {-1.0f, 0.0f, 0.0f, 0.0f}, 6.0f},
        // Only the x term of a cuboid takes its absolute value.
        {make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f), {0.0f, -1.0f, 0.0f, 0.0f}, -3.0f},
        {make(Geometry::Cylinder, 1.0f, 2.0f), {-1.0f, 0.0f, 0.0f, 0.0f}, -4.0f},
        {make(Geometry::Cylinder, 1.0f, 2.0f), {0.0f, 0.0f, -1.0f, 0.0f}, pi},
        {make(Geometry::Sphyl, 1.0f, 2.0f), {0.0f, 1.0f, 0.0f, 0.0f}, 4.0f + pi},
        {make(Geometry::Sphyl, 1.0f, 2.0f), {0.0f, 0.0f, 1.0f, 0.0f}, pi},
        {make(Geometry::Plane, 1.0f, 2.0f, 3.0f), {1.0f, 1.0f, 1.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.area, c.geometry.getAreaToNormal(c.direction), 1e-5f) << c.geometry.getTypeName();
}

TEST_F(GeometryTest, HalfExtents)
{
    struct Case {
        Geometry geometry;
        std::array<float, 4> extents; // axes 0..3
    };
    // Sides and lengths are halved while radii are used whole: the cylinder of radius 1 and length
    // 2 gives 1 on all three axes. SwingLimit hands back its parameters unhalved. Axis 3 gives 0
    // for each kind listed, even for SwingLimit, whose fourth parameter is 4.
    const Case cases[] = {
        {make(Geometry::Sphere, 0.5f), {0.5f, 0.5f, 0.5f, 0.0f}},
        {make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f), {0.5f, 1.0f, 1.5f, 0.0f}},
        {make(Geometry::Cylinder, 1.0f, 2.0f), {1.0f, 1.0f, 1.0f, 0.0f}},
        // The capsule's z extent leaves out its caps.
        {make(Geometry::Sphyl, 1.0f, 2.0f), {1.0f, 1.0f, 1.0f, 0.0f}},
        {make(Geometry::SwingLimit, 1.0f, 2.0f, 3.0f, 4.0f), {1.0f, 2.0f, 3.0f, 0.0f}},
    };
    for (const Case& c : cases)
        for (int axis = 0; axis < 4; ++axis)
            EXPECT_EQ(c.extents[static_cast<std::size_t>(axis)], c.geometry.getHalfExtent(axis))
                << c.geometry.getTypeName() << " axis " << axis;
}

// The density comes from the body, and the mass is volume times density times 1000. Apart from the
// sphere, the inertia is that of a box, mass / 12 times the sum of the squares of the other two
// sides. The cuboid of 1, 2, 3 with mass 6000 gives 500 * (4 + 9) = 6500 about x, 500 * (1 + 9) =
// 5000 about y and 500 * (1 + 4) = 2500 about z.
TEST_F(GeometryTest, MassPropertiesGoToTheRuntimeBody)
{
    struct Case {
        Geometry geometry;
        float density;
        float mass;
        QX::Vector3 inertia;
    };
    // The factor 0.001 is the cube of the radius 0.1, and its square 0.01 appears in the inertia
    // below as 0.4 * mass * radius squared.
    const float sphereMass = 4.18879032f * 0.001f * 0.75f * 1000.0f;
    const float cylinderMass = 3.14159274f * 2.0f * 1000.0f;
    const float sphylMass = (2.0f + 4.0f / 3.0f) * 3.14159274f * 1000.0f;
    // The mean radius of 1 and 3 is 2, so 4 is its square, followed by the length 2 and the
    // density 0.5. The box for the inertia uses the three parameters 1, 3, 2 directly as sides,
    // which gives the sums 13, 5 and 10.
    const float frustumMass = 3.14159274f * 4.0f * 2.0f * 0.5f * 1000.0f;
    const Case cases[] = {
        {make(Geometry::Sphere, 0.1f), 0.75f, sphereMass,
         {0.4f * sphereMass * 0.01f, 0.4f * sphereMass * 0.01f, 0.4f * sphereMass * 0.01f}},
        {make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f), 1.0f, 6000.0f, {6500.0f, 5000.0f, 2500.0f}},
        // A cylinder's inertia is that of its bounding box (2r, 2r, L).
        {make(Geometry::Cylinder, 1.0f, 2.0f), 1.0f, cylinderMass,
         {cylinderMass / 12 * 8, cylinderMass / 12 * 8, cylinderMass / 12 * 8}},
        // A capsule's box is (2r, 2r, 2r + L).
        {make(Geometry::Sphyl, 1.0f, 2.0f), 1.0f, sphylMass,
         {sphylMass / 12 * 20, sphylMass / 12 * 20, sphylMass / 12 * 8}},
        {make(Geometry::Frustum, 1.0f, 3.0f, 2.0f), 0.5f, frustumMass,
         {frustumMass / 12 * 13, frustumMass / 12 * 5, frustumMass / 12 * 10}},
    };
    for (const Case& c : cases) {
        RecordingBody body(c.density);
        c.geometry.setBodyMassProperties(body);
        // The tolerance grows with the expected value, since the masses run from about 3 to over
        // 12000 and one fixed tolerance would not suit both ends.
        EXPECT_NEAR(c.mass, body.mass, c.mass * 1e-5f) << c.geometry.getTypeName();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.inertia[i], body.inertia[i], c.inertia[i] * 1e-5f) << c.geometry.getTypeName() << i;
    }

    // Other kinds leave the body as it was.
    RecordingBody plane(1.0f);
    // The recorder holds -1 until something is set, a value no real mass could have, so finding it
    // again shows that the body was not touched.
    make(Geometry::Plane, 1, 1, 1).setBodyMassProperties(plane);
    EXPECT_EQ(-1.0f, plane.mass);
    EXPECT_EQ(-1.0f, plane.inertia[0]);
}

TEST_F(GeometryTest, CollisionShapeRequested)
{
    struct Case {
        Geometry geometry;
        std::string made;
    };
    const Case cases[] = {
        {make(Geometry::Sphere, 0.5f), "sphere 0.500000"},
        {make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f), "box 1.000000 2.000000 3.000000"},
        {make(Geometry::Cylinder, 1.0f, 2.0f), "cylinder 1.000000 2.000000"},
        {make(Geometry::Sphyl, 1.0f, 2.0f), "capsule 1.000000 2.000000"},
        {make(Geometry::Plane, 1.0f, 2.0f, 3.0f), "plane"},
        {make(Geometry::Frustum, 1.0f, 2.0f, 3.0f), "nothing"},
        {make(Geometry::Mesh, 1.0f, 1.0f, 1.0f), "nothing"},
    };
    for (const Case& c : cases) {
        // A new holder for each case keeps the text of one shape from passing as the result of the
        // next.
        RecordingHolder holder;
        c.geometry.createCollisionModel(holder);
        EXPECT_EQ(c.made, holder.made) << c.geometry.getTypeName();
    }
}

TEST_F(GeometryTest, SurfacePoints)
{
    // Starts with five points so that the size check below also proves the old contents were
    // replaced and not added to.
    std::vector<QX::Vector3> points(5);
    make(Geometry::Sphere, 1.0f).getSurfacePoints(points, 30, 30);
    // The second argument counts rings and the third the points of each ring, 30 * 30 = 900. Ring
    // i lies at z = -1 + i * 2 / 30, so the last one, i = 29, stops a step short of the top. Index
    // 450 is the first point of ring 15, where z is 0.
    ASSERT_EQ(900u, points.size());
    EXPECT_FLOAT_EQ(-1.0f, points.front()[2]);
    EXPECT_NEAR(1.0f - 2.0f / 30.0f, points.back()[2], 1e-6f);
    EXPECT_NEAR(1.0f, points[450][0], 1e-6f); // the ring at z = 0 has the full radius
    // With no rings the list comes back empty and does not keep the 900 points of the call before.
    make(Geometry::Sphere, 1.0f).getSurfacePoints(points, 0, 30);
    EXPECT_TRUE(points.empty());

    // rings + 1 rings from -(rings/2) steps of L/rings.
    make(Geometry::Cylinder, 2.0f, 4.0f).getSurfacePoints(points, 4, 3);
    // Five rings of three points make 15. The step is 4 / 4 = 1 and the first ring lies two steps
    // below the middle, so z runs from -2 to 2, and unlike the sphere both ends are reached.
    ASSERT_EQ(15u, points.size());
    EXPECT_FLOAT_EQ(-2.0f, points.front()[2]);
    EXPECT_FLOAT_EQ(2.0f, points.front()[0]);
    EXPECT_FLOAT_EQ(2.0f, points.back()[2]);

    // Two lower cap rings, the middle ring and two upper cap rings.
    make(Geometry::Sphyl, 1.0f, 2.0f).getSurfacePoints(points, 5, 4);
    // Five rings of four points make 20. The first ring shrinks to the lower pole at z = -2, which
    // is half the length plus the radius. Index 8 starts the third ring, the middle one, at full
    // radius, and index 19 lies at the upper pole.
    ASSERT_EQ(20u, points.size());
    EXPECT_FLOAT_EQ(-2.0f, points[0][2]);
    EXPECT_NEAR(0.0f, points[0][0], 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, points[8][2]);
    EXPECT_FLOAT_EQ(1.0f, points[8][0]);
    EXPECT_FLOAT_EQ(2.0f, points[19][2]);
    make(Geometry::Sphyl, 1.0f, 2.0f).getSurfacePoints(points, 1, 4);
    EXPECT_EQ(4u, points.size());

    make(Geometry::Cuboid, 2.0f, 4.0f, 6.0f).getSurfacePoints(points, 29, 30);
    // A cuboid gives its eight corners whatever the ring counts are. Points 0 and 6 are opposite
    // corners, so the two checks fix the signs and the half sides 1, 2 and 3 as well as the order.
    ASSERT_EQ(8u, points.size());
    EXPECT_EQ(QX::Vector3(-1.0f, 2.0f, 3.0f), points[0]);
    EXPECT_EQ(QX::Vector3(1.0f, -2.0f, -3.0f), points[6]);

    // A plane has no outline here and leaves the list as it found it, unlike a sphere with no
    // rings, which empties it.
    points.assign(3, QX::Vector3());
    make(Geometry::Plane, 1, 1, 1).getSurfacePoints(points, 29, 30);
    EXPECT_EQ(3u, points.size());
}

// Outlines are written to files: a sphere or capsule of no radius gives
// its rings at the axis, not points of no number.
TEST_F(GeometryTest, SurfacePointsOfAShapeOfNoRadiusLieOnTheAxis)
{
    for (const Geometry& shape : {make(Geometry::Sphere, 0.0f), make(Geometry::Sphyl, 0.0f, 2.0f)}) {
        SCOPED_TRACE(shape.getTypeName());
        std::vector<QX::Vector3> points;
        shape.getSurfacePoints(points, 29, 30);
        // Without this check an empty list would skip the loop below and the test would pass
        // without looking at a single point.
        ASSERT_FALSE(points.empty());
        for (const QX::Vector3& point : points) {
            EXPECT_EQ(0.0f, point[0]);
            EXPECT_EQ(0.0f, point[1]);
            EXPECT_TRUE(std::isfinite(point[2]));
        }
    }
}

TEST_F(GeometryTest, KindChangesByName)
{
    struct Case {
        Geometry from;
        const char* to;
        std::array<float, 3> params;
    };
    // The new sizes keep the old extent where they can. A sphere of radius 0.5 becomes a cylinder
    // of length 1, its diameter. A capsule of radius 1 and length 2 becomes a cylinder of length 2
    // + 2 = 4, and a cuboid of length 8 becomes a capsule of length 8 - 2 = 6. An empty second
    // size is filled from the first, which is why a sphere turned into a Frustum gets 0.5 twice.
    const Case cases[] = {
        {make(Geometry::Cuboid, 1.0f, 3.0f, 2.0f), "Cylinder", {1.0f, 2.0f, 2.0f}},
        {make(Geometry::Sphere, 0.5f), "Cylinder", {0.5f, 1.0f, 0.0f}},
        {make(Geometry::Sphere, 0.5f), "Sphyl", {0.5f, 0.5f, 0.0f}},
        // Length 1 - 2 becomes 0, then the empty length takes the radius.
        {make(Geometry::Cylinder, 1.0f, 1.0f), "Sphyl", {1.0f, 1.0f, 0.0f}},
        {make(Geometry::Sphyl, 1.0f, 2.0f), "Cuboid", {2.0f, 2.0f, 4.0f}},
        {make(Geometry::Cylinder, 1.0f, 2.0f), "Cuboid", {2.0f, 2.0f, 2.0f}},
        {make(Geometry::Cuboid, 1.0f, 3.0f, 8.0f), "Sphere", {1.0f, 0.0f, 0.0f}},
        {make(Geometry::Cuboid, 1.0f, 3.0f, 8.0f), "Sphyl", {1.0f, 6.0f, 8.0f}},
        {make(Geometry::Sphyl, 1.0f, 2.0f), "Cylinder", {1.0f, 4.0f, 0.0f}},
        // Unlisted sources give zeros, which the kind's fill then replaces.
        {make(Geometry::Plane, 5.0f, 6.0f, 7.0f), "Sphere", {0.0f, 0.0f, 0.0f}},
        {make(Geometry::Marker, 5.0f, 6.0f, 7.0f), "Cuboid", {0.0f, 0.0f, 0.0f}},
        // Kinds without a conversion keep their parameters.
        {make(Geometry::Sphere, 0.5f, 0.0f, 3.0f), "Frustum", {0.5f, 0.5f, 3.0f}},
    };
    for (const Case& c : cases) {
        Geometry geometry = c.from;
        RecordingParent parent;
        geometry.setGeometryParent(&parent);
        geometry.markClean();
        geometry.setTypeString(c.to);
        EXPECT_EQ(c.to, geometry.getTypeName());
        EXPECT_TRUE(geometry.isDirty());
        // Exactly one notice is expected. A change of kind is told as "changed", without the
        // "resizing" that a single parameter write sends.
        EXPECT_EQ(std::vector<std::string>{"changed"}, parent.log);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(c.params[static_cast<std::size_t>(i)], geometry.getParam(i))
                << c.from.getTypeName() << " to " << c.to << " p" << i;
    }

    // An unknown name changes nothing and tells nobody.
    Geometry cuboid = make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f);
    RecordingParent parent;
    cuboid.setGeometryParent(&parent);
    cuboid.markClean();
    // Names are matched with their case, so "sphere" is unknown although "Sphere" is a kind.
    cuboid.setTypeString("sphere");
    EXPECT_EQ(Geometry::Cuboid, cuboid.getKind());
    EXPECT_FALSE(cuboid.isDirty());
    EXPECT_TRUE(parent.log.empty());

    // The first kind of a shape without a strategy tells nobody.
    Geometry fresh;
    // The parent from the previous block is used again. Its log was just found empty, so the last
    // check covers this shape alone.
    fresh.setGeometryParent(&parent);
    fresh.setTypeString("Cuboid");
    EXPECT_EQ(Geometry::Cuboid, fresh.getKind());
    EXPECT_TRUE(parent.log.empty());
}

// setType is the lower half of a change of kind: it swaps the strategy and fills empty sizes, but
// converts nothing, leaves the kind number alone and does not mark the shape dirty. The second
// parameter, 0, takes the radius 2, while the third keeps its 5.
TEST_F(GeometryTest, KindChangesByNumber)
{
    Geometry geometry = make(Geometry::Sphere, 2.0f, 0.0f, 5.0f);
    // Kept for comparing addresses only. The strategy it points to is replaced below, so it must
    // not be dereferenced after that.
    auto* before = &geometry.getGeometryType();
    geometry.markClean();
    geometry.setType(Geometry::Plane);
    EXPECT_EQ(2.0f, geometry.getParam1());
    EXPECT_EQ(5.0f, geometry.getParam2());
    EXPECT_NE(nullptr, dynamic_cast<Geometry::PlaneType*>(&geometry.getGeometryType()));
    EXPECT_EQ(Geometry::Sphere, geometry.getKind()); // the kind number is the caller's
    EXPECT_FALSE(geometry.isDirty());
    EXPECT_NE(before, &geometry.getGeometryType());

    auto* plane = &geometry.getGeometryType();
    // Numbers that belong to no kind are ignored, and the plane's strategy object stays the very
    // same one.
    geometry.setType(24);
    geometry.setType(-1);
    EXPECT_EQ(plane, &geometry.getGeometryType());
    EXPECT_EQ(5.0f, geometry.getParam2());
}

TEST_F(GeometryTest, Scaling)
{
    struct Case {
        Geometry geometry;
        std::array<float, 4> params;
    };
    // All sizes start at 1, so each result shows the factor that was applied, and the sign of -2
    // is dropped. The cylinder and the capsule take the x factor for the radius and the z factor
    // for the length, while the cuboid takes x, y and z in order. SwingLimit applies x once more
    // to its fourth parameter, which the cylinder leaves at 1.
    const Case cases[] = {
        {make(Geometry::Cylinder, 1.0f, 1.0f, 1.0f, 1.0f), {2.0f, 4.0f, 3.0f, 1.0f}},
        {make(Geometry::Sphyl, 1.0f, 1.0f), {2.0f, 4.0f, 0.0f, 0.0f}},
        {make(Geometry::Cuboid, 1.0f, 1.0f, 1.0f), {2.0f, 3.0f, 4.0f, 0.0f}},
        {make(Geometry::SwingLimit, 1.0f, 1.0f, 1.0f, 1.0f), {2.0f, 3.0f, 4.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        Geometry geometry = c.geometry;
        geometry.markClean();
        geometry.scale(-2.0f, 3.0f, 4.0f);
        EXPECT_TRUE(geometry.isDirty());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.params[static_cast<std::size_t>(i)], geometry.getParam(i)) << geometry.getTypeName() << i;
    }
}

TEST_F(GeometryTest, CopiesOwnTheirStrategy)
{
    Geometry file(Geometry::File);
    file.setFileName("props/lamp.x");
    file.setRenderMaterial("brass");
    file.setParams(2.0f, 0.0f, 0.0f, 0.0f);
    RecordingParent parent;
    file.setGeometryParent(&parent);

    // The copy takes kind, sizes, file name and material but not the parent, so changes to the
    // copy are not reported to the owner of the original.
    Geometry copy(file);
    EXPECT_EQ("props/lamp.x", copy.getFileName());
    EXPECT_EQ("brass", copy.getRenderMaterial());
    EXPECT_EQ(2.0f, copy.getParam0());
    EXPECT_EQ(nullptr, copy.getGeometryParent());
    // Two shapes sharing one strategy would see each other's changes and both would own it. The
    // rename below shows that the original is unaffected.
    EXPECT_NE(&file.getGeometryType(), &copy.getGeometryType());
    copy.setFileName("other.x");
    EXPECT_EQ("props/lamp.x", file.getFileName());

    // Mesh lists are not copied.
    Geometry mesh(Geometry::Mesh);
    // A cast to a reference throws if the strategy is of another type, so the lists below belong
    // to a mesh for certain.
    auto& lists = dynamic_cast<Geometry::MeshType&>(mesh.getGeometryType());
    lists.vertices().push_back(QX::Vector3(1, 2, 3));
    lists.faces().push_back(Geometry::MeshFace{{0, 1, 2}, {}, {}});
    mesh.setParams(1.0f, 2.0f, 3.0f, 0.0f);
    Geometry meshCopy;
    meshCopy = mesh;
    EXPECT_EQ(Geometry::Mesh, meshCopy.getKind());
    EXPECT_EQ(3.0f, meshCopy.getParam2());
    EXPECT_TRUE(meshCopy.getGeometryType().getVertices().empty());
    EXPECT_TRUE(meshCopy.getGeometryType().getFaces().empty());
    // The lists are left out of the copy but not moved away: the source still has its vertex.
    EXPECT_EQ(1u, mesh.getGeometryType().getVertices().size());

    // Every kind keeps its file name, through copies and a change of kind
    // (an imported mesh keeps the name of the file it came from).
    Geometry sphere(Geometry::Sphere);
    sphere.markClean();
    sphere.setFileName("kept.x");
    EXPECT_EQ("kept.x", sphere.getFileName());
    EXPECT_TRUE(sphere.isDirty());
    Geometry importedMesh(Geometry::Mesh);
    importedMesh.setFileName("meshImport");
    Geometry meshKept;
    meshKept = importedMesh;
    EXPECT_EQ("meshImport", meshKept.getFileName());
    // A change of kind replaces the strategy object, so the name has to be carried over to the new
    // one. Only reset, a few lines down, clears it.
    meshKept.setTypeString("Cuboid");
    EXPECT_EQ(Geometry::Cuboid, meshKept.getKind());
    EXPECT_EQ("meshImport", meshKept.getFileName());
    meshKept.reset();
    EXPECT_EQ("", meshKept.getFileName());

    // Copying onto itself changes nothing.
    file.markClean();
    // Self-assignment has to leave everything in place. A copy that gave up its own strategy first
    // would destroy the source it is about to read. The parent also survives, although a new copy
    // would have none.
    file = *&file;
    EXPECT_FALSE(file.isDirty());
    EXPECT_EQ(&parent, file.getGeometryParent());
}

// Each call returns the same object, so code can recognise the null shape by its address as well
// as by its kind.
TEST_F(GeometryTest, NullGeometryIsSharedAndOfKindNull)
{
    EXPECT_EQ(&Geometry::getNullGeometry(), &Geometry::getNullGeometry());
    EXPECT_EQ(Geometry::Null, Geometry::getNullGeometry().getKind());
    EXPECT_EQ(0.0f, Geometry::getNullGeometry().getVolume());
}

TEST_F(GeometryTest, PrimitivesComeFromTheRegisteredCreators)
{
    class TestPrimitive : public Primitives::Primitive {};
    // Registering a kind twice throws, and a test can run more than once in the same process, for
    // instance when GoogleTest is told to repeat. The flag outlives the runs and keeps the
    // registration to one.
    static std::once_flag once;
    std::call_once(once, [] {
        PrimitiveFactory::getInstance().registerCreator(Geometry::Arrow,
                                                        [] { return std::make_unique<TestPrimitive>(); });
    });
    EXPECT_NE(nullptr, dynamic_cast<TestPrimitive*>(Geometry(Geometry::Arrow).createPrimitive().get()));
    // A kind without a registered creator gives a null pointer and no exception, so callers have
    // to check the result.
    EXPECT_EQ(nullptr, Geometry(Geometry::Bone).createPrimitive());
    // Depends on the registration above having taken place. The creator passed here is not
    // expected to run, as the call is refused for the kind alone.
    EXPECT_THROW(PrimitiveFactory::getInstance().registerCreator(Geometry::Arrow, [] { return nullptr; }),
                 DuplicateNameException);
}

// getString is given a local buffer to work with. Returning a std::string by value keeps the text
// usable after that buffer is gone.
std::string readText(ExprParser::ValuePtr handle)
{
    std::string text;
    return handle.getType()->getString(text, handle);
}

TEST_F(GeometryTest, ScriptNamesOfEachKind)
{
    struct Case {
        Geometry::Kind kind;
        const char* name;
        int param;
    };
    // Each row ties a script name to the index of a parameter. The same name can stand for
    // different indexes: "length" is 2 for a cuboid, 1 for a cylinder and 0 for an arrow.
    const Case cases[] = {
        {Geometry::Sphere, "radius", 0},   {Geometry::Cuboid, "width", 0},    {Geometry::Cuboid, "height", 1},
        {Geometry::Cuboid, "length", 2},   {Geometry::Plane, "width", 0},     {Geometry::Plane, "height", 1},
        {Geometry::Cylinder, "radius", 0}, {Geometry::Cylinder, "length", 1}, {Geometry::Sphyl, "radius", 0},
        {Geometry::Sphyl, "length", 1},    {Geometry::Frustum, "radius0", 0}, {Geometry::Frustum, "radius1", 1},
        {Geometry::Frustum, "length", 2},  {Geometry::Marker, "scale", 0},    {Geometry::File, "scale", 0},
        {Geometry::Arrow, "length", 0},    {Geometry::Mesh, "scale0", 0},     {Geometry::Mesh, "scale1", 1},
        {Geometry::Mesh, "scale2", 2},
    };
    for (const Case& c : cases) {
        Geometry geometry = make(c.kind, 1.5f, 2.5f, 3.5f);
        ExprParser::ValuePtr handle = geometry.getSymbol(c.name);
        // An unknown name gives a handle whose type equals that of a default ValuePtr, so
        // comparing types is how a found name is told from a missing one. The check is fatal
        // because the next lines work through the handle.
        ASSERT_NE(ExprParser::ValuePtr().getType(), handle.getType()) << geometry.getTypeName() << "." << c.name;
        EXPECT_EQ(geometry.getParam(c.param), handle.getType()->getReal(handle));
        // Writing through the handle changes the shape itself, not a value held by the handle. The
        // shape therefore has to outlive its handles.
        handle.getType()->assign(handle, ExprParser::ValuePtr(7.0f));
        EXPECT_EQ(7.0f, geometry.getParam(c.param)) << geometry.getTypeName() << "." << c.name;
    }

    // Names of other kinds, and every name of the display kinds, are absent.
    for (auto [kind, name] : {std::pair{Geometry::Sphere, "width"}, {Geometry::Cuboid, "radius"},
                              {Geometry::Bone, "length"}, {Geometry::Sensor, "scale"}, {Geometry::Null, "radius"}})
        EXPECT_EQ(ExprParser::ValuePtr().getType(), Geometry(kind).getSymbol(name).getType()) << name;

    // "type" reads and writes the kind by name.
    Geometry geometry = make(Geometry::Sphere, 0.5f);
    ExprParser::ValuePtr type = geometry.getSymbol("type");
    EXPECT_EQ("Sphere", readText(type));
    // Assigning a name runs the same conversion as setTypeString: the sphere of radius 0.5 becomes
    // a cylinder of length 1.
    type.getType()->assign(type, ExprParser::ValuePtr("Cylinder"));
    EXPECT_EQ(Geometry::Cylinder, geometry.getKind());
    EXPECT_EQ(1.0f, geometry.getParam1());

    Geometry file(Geometry::File);
    ExprParser::ValuePtr name = file.getSymbol("file");
    // Setting the name above already marked the shape dirty or may have, so the flag is cleared to
    // show the effect of the assignment alone.
    file.markClean();
    name.getType()->assign(name, ExprParser::ValuePtr("a.x"));
    EXPECT_EQ("a.x", file.getFileName());
    EXPECT_TRUE(file.isDirty());
    EXPECT_EQ("a.x", readText(file.getSymbol("file")));

    // A second registration is refused.
    EXPECT_THROW(Geometry::registerBindings(), DuplicateNameException);
}

TEST_F(GeometryTest, ScriptNameConversions)
{
    Geometry geometry = make(Geometry::Sphere, 2.5f);
    // One handle is used for the reads that follow. It looks up the parameter each time, so it
    // sees values set after it was fetched.
    ExprParser::ValuePtr radius = geometry.getSymbol("radius");
    EXPECT_EQ(3, radius.getType()->getInt(radius)); // half away from zero
    // No edit gives a sphere a negative radius; the conversion is the
    // binding's all the same.
    *geometry.getParamPtr(0) = -2.5f;
    // The pointer from getParamPtr writes past the checks of the setters, which is how a sphere
    // gets -2.5 here. Rounding goes away from zero on both sides, 2.5 to 3 and -2.5 to -3.
    EXPECT_EQ(-3, radius.getType()->getInt(radius));
    // A number counts as true from 1e-6 upwards, and 0.9e-6 just below that limit counts as false.
    geometry.setParams(1e-6f, 0, 0, 0);
    EXPECT_TRUE(radius.getType()->getBool(radius));
    geometry.setParams(0.9e-6f, 0, 0, 0);
    EXPECT_FALSE(radius.getType()->getBool(radius));

    Geometry file(Geometry::File);
    // Reading a text as a number uses the digits at its start and ignores the rest, so 12.25abc
    // gives 12.25, or 12 as an integer. As a truth value the same text is false, since only
    // certain spellings of true count and "True" is not among them.
    file.setFileName("12.25abc");
    ExprParser::ValuePtr name = file.getSymbol("file");
    EXPECT_FLOAT_EQ(12.25f, name.getType()->getReal(name));
    EXPECT_EQ(12, name.getType()->getInt(name));
    EXPECT_FALSE(name.getType()->getBool(name));
    for (const char* text : {"true", "TRUE"}) {
        file.setFileName(text);
        EXPECT_TRUE(name.getType()->getBool(name)) << text;
    }
    file.setFileName("True");
    EXPECT_FALSE(name.getType()->getBool(name));

    // A handle without its object is an invalid use.
    ExprParser::ValuePtr orphan = geometry.getSymbol("radius");
    // The payload word is what leads a handle to its object. Cleared to 0, it makes the read throw
    // instead of following a null pointer.
    orphan.setPayloadWord(0);
    EXPECT_THROW(orphan.getType()->getReal(orphan), ExprParser::ValuePtrType::Exception);
}

TEST_F(GeometryTest, ParameterWritesLockNotifyStoreAndRedraw)
{
    nodetest::FakeWorld world;
    std::vector<std::string> log;
    StepRenderer renderer;
    // Has to be set before the first write to the shape, since the renderer logs through this
    // pointer as soon as its lock is asked for.
    renderer.log = &log;
    world.handle.renderer = &renderer;

    Geometry geometry = make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f, 4.0f);
    RecordingParent parent;
    parent.log = {};
    geometry.setGeometryParent(&parent);
    std::future<int> probe;
    // Runs in the middle of setParam1, while the writing thread holds the lock. The old value, 2,
    // is still in the shape, whereas the sizes passed to the parent already contain the new 5.
    parent.onResizing = [&] {
        log.push_back("resizing p1=" + std::to_string(static_cast<int>(geometry.getParam1())));
        // Gets the lock only once the write has released it, after the redraw.
        probe = std::async(std::launch::async, [&] {
            // The second thread waits here until the write is over. Reading a count of 1 then
            // shows that the redraw was requested before the lock was released; a request made
            // afterwards could still be missing.
            CriticalSection::Scope scope(renderer.lock);
            return renderer.redraws;
        });
    };
    geometry.markClean();
    geometry.setParam1(5.0f);

    // The single "lock" entry comes first, so the parent is told under the lock, and the redraw is
    // requested after that.
    EXPECT_EQ((std::vector<std::string>{"lock", "resizing p1=2", "redraw"}), log);
    EXPECT_EQ((std::array<float, 4>{1.0f, 5.0f, 3.0f, 4.0f}), parent.sizes);
    EXPECT_EQ(5.0f, geometry.getParam1());
    EXPECT_TRUE(geometry.isDirty());
    // The wait has a limit, and get is called only once the result is known to be ready.
    ASSERT_EQ(std::future_status::ready, probe.wait_for(Patience::kLimit));
    EXPECT_EQ(1, probe.get());

    // Without a renderer the value is still stored and the parent told.
    world.handle.renderer = nullptr;
    log.clear();
    // The hook writes to the log and starts a thread, and the log has to stay empty for the check
    // that no renderer was used.
    parent.onResizing = nullptr;
    geometry.setParam0(6.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(6.0f, geometry.getParam0());
    EXPECT_EQ((std::array<float, 4>{6.0f, 5.0f, 3.0f, 4.0f}), parent.sizes);

    // setParams and scale tell nobody.
    parent.log.clear();
    geometry.setParams(1, 1, 1, 1);
    geometry.scale(2, 2, 2);
    EXPECT_TRUE(parent.log.empty());
}

// Values that are not finite are refused for display shapes as well as for solid ones, whereas
// negative sizes are refused for the solid ones only.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Every ordered comparison with this value is false, so a test for "below 0" alone would let it
// through. It needs the check for finite numbers.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each size an edit can try, through the property-change command that the
// property grid and scripts submit: what the reader of a file refuses is
// refused with the reader's reason on the console, and the shape, its owner
// and its size stay as they were; the command stays in the history.
TEST_F(GeometryTest, EditsToSizesNoFileCanHoldAreRefusedWithTheReason)
{
    struct Case {
        Geometry::Kind kind;
        const char* name;
        float value;
        const char* refusal; // null: taken
    };
    // The check for a finite number comes before the check of the sign: -inf on the capsule is
    // reported as not finite, not as below 0. The message uses the script name of the size, so the
    // same parameter is called height on one kind and radius1 on another. Zero is a valid size.
    const Case cases[] = {
        {Geometry::Sphere, "radius", -5.0f,
         "The radius of the Sphere cannot be -5, below 0: the size of a Sphere cannot be negative"},
        {Geometry::Sphere, "radius", kNaN, "The radius of the Sphere cannot be nan, not a finite number"},
        {Geometry::Cuboid, "height", kInfinity, "The height of the Cuboid cannot be inf, not a finite number"},
        {Geometry::Cuboid, "length", -0.5f,
         "The length of the Cuboid cannot be -0.5, below 0: the size of a Cuboid cannot be negative"},
        {Geometry::Cylinder, "length", -1.0f,
         "The length of the Cylinder cannot be -1, below 0: the size of a Cylinder cannot be negative"},
        {Geometry::Sphyl, "radius", -kInfinity, "The radius of the Sphyl cannot be -inf, not a finite number"},
        {Geometry::Frustum, "radius1", -2.0f,
         "The radius1 of the Frustum cannot be -2, below 0: the size of a Frustum cannot be negative"},
        // A display shape may point backwards, but not by no number.
        {Geometry::Arrow, "length", kNaN, "The length of the Arrow cannot be nan, not a finite number"},
        {Geometry::Arrow, "length", -2.0f, nullptr},
        {Geometry::Sphere, "radius", 0.0f, nullptr},
        {Geometry::Sphyl, "length", 0.75f, nullptr},
    };
    for (const Case& c : cases) {
        Geometry geometry = make(c.kind, 1.5f, 2.5f, 3.5f);
        SCOPED_TRACE(geometry.getTypeName() + "." + c.name + " = " + std::to_string(c.value));
        RecordingParent parent;
        geometry.setGeometryParent(&parent);
        geometry.markClean();
        // Taken from the shape and not from the literals above, so the comparison holds whatever
        // the shape made of them when it was set up.
        const std::array<float, 3> before = {geometry.getParam0(), geometry.getParam1(), geometry.getParam2()};
        const ExprParser::ValuePtr handle = geometry.getSymbol(c.name);
        ASSERT_NE(ExprParser::ValuePtr().getType(), handle.getType());
        // A new history for each case makes the undo count a plain 0 or 1.
        CommandHistory history;
        testing::internal::CaptureStdout();
        // The refusal does not come out of submit as an exception. It is printed, which is why
        // standard output is captured around this call.
        history.submit(std::make_unique<Commands::ChangePropertyCommand>(handle, nullptr, 0, handle,
                                                                         ExprParser::ValuePtr(c.value)));
        // Capturing ends before any check runs, because GoogleTest prints its own failures to the
        // same output and they would otherwise be swallowed.
        const std::string console = testing::internal::GetCapturedStdout();
        // A refused size changed nothing: there is no step to undo.
        EXPECT_EQ(c.refusal ? 0 : 1, history.getNumUndo());
        const std::array<float, 3> after = {geometry.getParam0(), geometry.getParam1(), geometry.getParam2()};
        if (c.refusal) {
            // The whole output is compared, so the reason has to appear exactly once, on a line of
            // its own.
            EXPECT_EQ(std::string(c.refusal) + "\n", console);
            EXPECT_EQ(before, after);
            EXPECT_FALSE(geometry.isDirty());
            EXPECT_TRUE(parent.log.empty());
        } else {
            EXPECT_EQ("", console);
            EXPECT_EQ(c.value, handle.getType()->getReal(handle));
        }
    }
}

// The tools' and importers' ways to a size refuse what the setters refuse,
// and change nothing then: all four values are checked before any is set.
TEST_F(GeometryTest, SizesSetTogetherAreRefusedWhole)
{
    Geometry cuboid = make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f, 1.0f);
    cuboid.markClean();
    try {
        // The first two values are valid and the third is not. Param0 still being 1 afterwards
        // shows that 4 was not stored before -6 was found.
        cuboid.setParams(4.0f, 5.0f, -6.0f, 1.0f);
        // ADD_FAILURE does not leave the test, so the checks on the unchanged sizes still run and
        // show what a wrongly accepted call did.
        ADD_FAILURE() << "a negative length taken";
    } catch (const QXException& e) {
        EXPECT_EQ("The length of the Cuboid cannot be -6, below 0: the size of a Cuboid cannot be negative",
                  std::string(e.what()));
    }
    // A cuboid has no use for a fourth size, yet that value is checked too, since it would be
    // stored with the others.
    EXPECT_THROW(cuboid.setParams(4.0f, 5.0f, 6.0f, kNaN), QXException);
    EXPECT_EQ(1.0f, cuboid.getParam0());
    EXPECT_EQ(3.0f, cuboid.getParam2());
    EXPECT_FALSE(cuboid.isDirty());
    // A display shape takes negative sizes.
    Geometry swing = make(Geometry::SwingLimit, -1.0f, -2.0f, -3.0f, -4.0f);
    // make would have thrown if the sizes had been refused; the last of the four is read back to
    // show that it was stored with its sign.
    EXPECT_EQ(-4.0f, swing.getParam(3));
}

// A resize by a factor that is no number, or that overflows a size, leaves
// the shape as it was.
TEST_F(GeometryTest, AScaleToASizeNoFileCanHoldKeepsTheShape)
{
    // Each row spoils one size: 0.5 times infinity, a factor that is no number, the largest float
    // times 4, and 2 times the largest float. In the capsule only the length overflows while the
    // radius would stay valid, so an unchanged shape shows that the sizes are refused together.
    const struct {
        Geometry shape;
        std::array<float, 3> factors;
    } refused[] = {
        {make(Geometry::Sphere, 0.5f), {kInfinity, 1.0f, 1.0f}},
        {make(Geometry::Cuboid, 1.0f, 2.0f, 3.0f), {1.0f, kNaN, 1.0f}},
        {make(Geometry::Sphyl, 1.0f, kLargestFloat), {1.0f, 1.0f, 4.0f}},
        {make(Geometry::Marker, 2.0f), {kLargestFloat, 1.0f, 1.0f}},
    };
    for (const auto& c : refused) {
        Geometry shape = c.shape;
        shape.markClean();
        // Unlike setParams, scale reports a refusal through its return value and throws nothing,
        // so a caller has to look at the result.
        EXPECT_FALSE(shape.scale(c.factors[0], c.factors[1], c.factors[2])) << shape.getTypeName();
        for (int i = 0; i < Geometry::kParamCount; ++i)
            EXPECT_EQ(c.shape.getParam(i), shape.getParam(i)) << shape.getTypeName() << " p" << i;
        EXPECT_FALSE(shape.isDirty());
    }
    Geometry sphere = make(Geometry::Sphere, 0.5f);
    // A negative factor is not a reason to refuse, because its sign is dropped first: 0.5 * 3 =
    // 1.5.
    EXPECT_TRUE(sphere.scale(-3.0f, 1.0f, 1.0f));
    EXPECT_EQ(1.5f, sphere.getParam0());
}

// A kind whose sizes would be taken over as they are, or overflow, is
// refused like an edit of those sizes, and the shape keeps its kind.
TEST_F(GeometryTest, AKindChangeToSizesNoFileCanHoldIsRefused)
{
    // An arrow may have the length -2, and turning it into a frustum takes the sizes over without
    // conversion, so -2 would become radius0. The cuboid's width is the sphere's diameter, and
    // twice the largest float is infinity. The messages name the kind asked for, not the one the
    // shape has.
    const struct {
        Geometry shape;
        const char* to;
        const char* refusal;
    } cases[] = {
        {make(Geometry::Arrow, -2.0f, 1.0f, 1.0f), "Frustum",
         "The radius0 of the Frustum cannot be -2, below 0: the size of a Frustum cannot be negative"},
        {make(Geometry::Sphere, kLargestFloat), "Cuboid", "The width of the Cuboid cannot be inf, not a finite number"},
    };
    for (const auto& c : cases) {
        Geometry shape = c.shape;
        RecordingParent parent;
        shape.setGeometryParent(&parent);
        shape.markClean();
        try {
            shape.setTypeString(c.to);
            ADD_FAILURE() << "became a " << c.to;
        } catch (const QXException& e) {
            EXPECT_EQ(c.refusal, std::string(e.what()));
        }
        // The new sizes have to be checked before kind, parameters or strategy are touched and
        // before the parent is told. The checks below would each notice a change made too early.
        EXPECT_EQ(c.shape.getKind(), shape.getKind());
        for (int i = 0; i < Geometry::kParamCount; ++i)
            EXPECT_EQ(c.shape.getParam(i), shape.getParam(i)) << c.to << " p" << i;
        EXPECT_FALSE(shape.isDirty());
        EXPECT_TRUE(parent.log.empty());
    }
}

} // namespace

// Uses no fixture, so registerOnce is not called for it; the flag and the tags need none of the
// script bindings.
TEST(GeometryDisplayTest, RenderedFlagAndMaterialTagsTravelWithACopy)
{
    Geometry shape(Geometry::Root);
    EXPECT_TRUE(shape.isRendered());
    EXPECT_TRUE(shape.getMaterialTags().empty());
    shape.setRendered(false);
    shape.setMaterialTags({"joint", "frozenJoint"});
    Geometry copy(Geometry::Sphere);
    // The target starts as a rendered sphere without tags, so both values found below must have
    // come from the source.
    copy.copyFrom(shape);
    EXPECT_FALSE(copy.isRendered());
    EXPECT_EQ((std::vector<std::string>{"joint", "frozenJoint"}), copy.getMaterialTags());
}
