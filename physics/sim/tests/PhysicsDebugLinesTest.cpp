/*
 * Checks the lines drawn for debugging by counting them per colour and measuring how far they
 * reach. The first test calls the collector directly on a bare kit space, one shape at a time. The
 * fixture tests go through the adapter instead: a step or collision pass takes a picture of the
 * scene, getDebugLines returns it, and flush hands it to the callback. The drawing switches are
 * read when the picture is taken, so each change to them needs another step before it shows.
 */
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsDebugLines.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "platform/physics/Backend.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pp = platform::physics;

namespace {

using Line = PhysicsDebugLines::Line;

// Exact comparison works because each line's colour is expected to be one of the named constants
// unchanged, not the result of arithmetic.
bool sameColour(const QX::Vector3& a, const QX::Vector3& b)
{
    return a.getX() == b.getX() && a.getY() == b.getY() && a.getZ() == b.getZ();
}

int countOf(const std::vector<Line>& lines, const QX::Vector3& colour)
{
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const Line& line) { return sameColour(line.colour, colour); }));
}

float distance(const QX::Vector3& a, const pp::Vec3& b)
{
    return pp::length(pp::Vec3{a.getX(), a.getY(), a.getZ()} - b);
}

// A space of its own for each shape, which stands alone at a turned and
// moved placement.
TEST(PhysicsDebugLines, EveryShapeIsDrawnWithItsOwnCountOfLinesAroundItsPlacement)
{
    struct Case {
        pp::Shape shape;
        int lines;
        // The farthest any line reaches from the shape's centre.
        float reach;
    };
    const float r = 0.25f;
    const float h = 1.0f;
    // The reach is worked out by hand from half sizes. The box has half sides 0.1, 0.2 and 0.3, so
    // its corner lies sqrt(0.14), about 0.374, from the centre. The cylinder's rim is at
    // sqrt(0.0625 + 0.25), about 0.559, and the capsule's tip at 0.5 + 0.25 = 0.75. The plane has
    // no end, so it is drawn as a square and its corner is measured.
    const Case cases[] = {
        {pp::Shape::sphere(r), 48, r},
        {pp::Shape::box(0.2f, 0.4f, 0.6f), 12, std::sqrt(0.01f + 0.04f + 0.09f)},
        {pp::Shape::cylinder(r, h), 36, std::sqrt(r * r + h * h / 4)},
        {pp::Shape::capsule(r, h), 68, h / 2 + r},
        {pp::Shape::plane(), 5, PhysicsDebugLines::kPlaneHalfSize * std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape.type));
        pp::installBackend(nullptr);
        pp::DynamicsWorld world;
        pp::CollisionSpace space(world, pp::SpaceSettings{8, 16, 1.0f, nullptr});
        pp::Collider* model = space.createCollider(c.shape);
        pp::Matrix4 placement;
        // A quarter turn about x, then moved.
        placement.setRow(1, {0, 0, 1});
        // Each row says where a local axis points: x stays, y goes to z and z goes to -y. Row 3 is
        // the centre from which the reach is measured.
        placement.setRow(2, {0, -1, 0});
        placement.setRow(3, {1, 2, 3});
        model->place(placement);
        space.insert(*model, nullptr, 0);
        // With bounds and contacts off, and no joints in this world, the total is the shape's own
        // count.
        PhysicsDebugLines::Parts geometryOnly;
        geometryOnly.boundingBoxes = false;
        geometryOnly.contacts = false;

        std::vector<Line> lines;
        PhysicsDebugLines::collect(space, nullptr, world, geometryOnly, lines);

        EXPECT_EQ(c.lines, static_cast<int>(lines.size()));
        EXPECT_EQ(c.lines, PhysicsDebugLines::shapeLineCount(c.shape.type));
        // A collider without a body counts as still, so all its lines carry that colour.
        EXPECT_EQ(c.lines, countOf(lines, PhysicsDebugLines::kStillColour));
        // Turning does not change distances from the centre, so the reach comes out as in the
        // table only if every line was moved along with the shape. Lines left at the origin would
        // measure about 3.7 too far.
        float reach = 0;
        for (const Line& line : lines)
            reach = std::max({reach, distance(line.start, {1, 2, 3}), distance(line.end, {1, 2, 3})});
        EXPECT_NEAR(c.reach, reach, 1e-4f);
    }
}

// Two boxes at rest on the ground, joined by a hinge: their wire frames in
// the moving colour, the ground's in the still one, a box around each box,
// a cross and an upward normal per contact point, and the hinge's frame.
struct DebuggedBoxes : testing::Test {
    DebuggedBoxes()
    {
        pp::installBackend(nullptr);
        adapter.create(settings.engine);
        // Drawing has to be on before the step whose picture is wanted.
        adapter.setIsDebugDrawEnabled(true);
        Space& space = adapter.getWorld().getSpace();
        pp::CollisionSpace& kitSpace = *space.getKitSpace();
        pp::Collider* plane = kitSpace.createCollider(pp::Shape::plane());
        pp::Matrix4 upright;
        // This points the plane's local z axis along world y, which makes it a floor for boxes
        // that stand upright in y.
        upright.setRow(1, {0, 0, -1});
        upright.setRow(2, {0, 1, 0});
        plane->place(upright);
        kitSpace.insert(*plane, space.getPairMatrix(), 1);
        pp::DynamicsWorld& world = *adapter.getWorld().getDynamics().getKitWorld();
        for (int i = 0; i < 2; ++i) {
            bodies[i] = world.createBody();
            bodies[i]->setMass(1);
            bodies[i]->setBoxInertia(1, kSide, kSide, kSide);
            // The centres are at x = -0.2 and 0.2 and half a side above the ground. The undersides
            // start exactly at y = 0, and a gap of 0.2 stays between the boxes, so the only
            // contacts are with the floor.
            bodies[i]->setPosition({i == 0 ? -kSide : kSide, kSide / 2, 0});
            pp::Collider* model = kitSpace.createCollider(pp::Shape::box(kSide, kSide, kSide));
            model->attachTo(*bodies[i], pp::Matrix4{});
            kitSpace.insert(*model, space.getPairMatrix(), 2 + i);
        }
        // The hinge ties the two boxes together and is what gives the picture its three joint
        // lines.
        hinge = world.createHinge();
        hinge->setBodies(bodies[0], bodies[1]);
        hinge->setFrame(0, {{0, kSide / 2, 0}, {0, 0, 1}, {1, 0, 0}});
        hinge->setFrame(1, {{0, kSide / 2, 0}, {0, 0, 1}, {1, 0, 0}});
        hinge->enable();
    }

    static constexpr float kSide = 0.2f;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    pp::RigidBody* bodies[2] = {};
    pp::HingeJoint* hinge = nullptr;
};

TEST_F(DebuggedBoxes, TheAdapterDrawsShapesBoundsContactsAndJointsAndHandsThemToTheCallback)
{
    // At the default step of 1/120 second this is a quarter of a second, enough for the contacts
    // to form under both boxes.
    for (int i = 0; i < 30; ++i)
        adapter.step();
    const std::vector<Line> lines = adapter.getDebugLines();

    EXPECT_EQ(2 * 12, countOf(lines, PhysicsDebugLines::kMovingColour));
    EXPECT_EQ(5, countOf(lines, PhysicsDebugLines::kStillColour));
    EXPECT_EQ(2 * PhysicsDebugLines::kBoundsLineCount, countOf(lines, PhysicsDebugLines::kBoundsColour));
    const int contactLines = countOf(lines, PhysicsDebugLines::kContactColour);
    // Each box stands on its four corners.
    EXPECT_EQ(2 * 4 * PhysicsDebugLines::kContactLineCount, contactLines);
    // A contact's cross and its normal share one colour, so the normals are picked out by their
    // rise in y. Two boxes with four corners each give 8.
    int upwardNormals = 0;
    for (const Line& line : lines)
        if (sameColour(line.colour, PhysicsDebugLines::kContactColour) &&
            std::fabs(line.end.getY() - line.start.getY() - PhysicsDebugLines::kContactNormalLength) < 1e-4f)
            ++upwardNormals;
    EXPECT_EQ(8, upwardNormals);
    for (const QX::Vector3& colour : {PhysicsDebugLines::kJointPrimaryColour, PhysicsDebugLines::kJointOrthogonalColour,
                                      PhysicsDebugLines::kJointThirdColour})
        EXPECT_EQ(1, countOf(lines, colour));

    std::vector<Line> handed;
    adapter.setDebugLineCallback([&](const QX::Vector3& start, const QX::Vector3& end, const QX::Vector3& colour) {
        handed.push_back({start, end, colour});
    });
    // Two flushes with no step between them: the picture is kept after the first, so the callback
    // receives it twice.
    adapter.flush();
    adapter.flush();
    EXPECT_EQ(2 * lines.size(), handed.size()) << "every flush hands the whole picture over";

    // Switched off, the next step takes no picture and a flush hands nothing.
    adapter.setIsDebugDrawEnabled(false);
    adapter.step();
    handed.clear();
    adapter.flush();
    EXPECT_TRUE(adapter.getDebugLines().empty());
    EXPECT_TRUE(handed.empty());
    // The callback holds a reference to a local vector, while the adapter belongs to the fixture
    // and outlives this function. Clearing it keeps a later flush from writing to a vector that is
    // gone.
    adapter.setDebugLineCallback(nullptr);
}

TEST_F(DebuggedBoxes, TheSwitchesChooseTheParts)
{
    adapter.setIsDrawGeometryEnabled(false);
    adapter.setIsDrawAABBSEnabled(false);
    adapter.setIsDrawContactsEnabled(false);
    adapter.step();
    const std::vector<Line> lines = adapter.getDebugLines();
    EXPECT_EQ(3u, lines.size()) << "only the joint's frame";

    // A disabled body's models and its joint go with the enabled-only switch.
    adapter.setIsDrawGeometryEnabled(true);
    bodies[1]->disable();
    hinge->disable();
    // A collision pass takes a new picture too, and it leaves the bodies where they are.
    adapter.stepCollisionOnly();
    // One enabled box gives 12 lines and the ground 5. The ground has no body that could be
    // disabled, so it stays in the picture.
    EXPECT_EQ(12 + 5, static_cast<int>(adapter.getDebugLines().size()));
    adapter.setIsDrawEnabledOnlyEnabled(false);
    adapter.stepCollisionOnly();
    // Now the disabled box adds its 12 and the disabled hinge its 3, which makes 32. Bounds and
    // contacts are still off from the start of the test.
    EXPECT_EQ(12 + 12 + 5 + 3, static_cast<int>(adapter.getDebugLines().size()));
}

} // namespace
