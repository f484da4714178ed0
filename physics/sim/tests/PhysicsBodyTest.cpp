/*
 * Exercises PhysicsBody from creation out of a stored record through mass, motion, force and
 * transform changes to its removal from the world. Tests on RecordedWorld first build a world on
 * the recording backend, create bodies from the data that record() makes, then compare the logged
 * operations and the state read back from the body or its kit body. A world has to exist before a
 * body is created, because create() takes no world and the body joins the current one. Tests that
 * count operations clear the log after their setup. The last test uses two plain adapters instead,
 * to check bodies whose world is not current or is already gone.
 */
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsBody.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/SimRegistration.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/math/Velocity.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMath.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/RuntimeBodyCreator.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using platform::physics::Op;
using platform::physics::RecordedCall;
using platform::physics::ScopedRecordingBackend;

namespace {

// Absolute where vectors are compared, but multiplied by the expected mass where masses are, so
// that 4 and 31 are held to the same relative precision.
constexpr float kTolerance = 1e-4f;

// A created physics world on the recording backend.
struct RecordedWorld {
    // The flag has to be in the settings before create() is handed them. Clearing the log
    // afterwards drops whatever building the world recorded, so a test sees body operations from
    // the first entry on.
    explicit RecordedWorld(bool nonSpherical = false)
    {
        settings.engine.setEnableNonSphericalInertialBodies(nonSpherical);
        adapter.create(settings.engine);
        recording->clear();
    }

    // Reduces the log to its operations in call order, without arguments, so that a whole sequence
    // can be compared with one equality.
    std::vector<Op> bodyOps() const
    {
        std::vector<Op> ops;
        for (const RecordedCall& call : recording.backend().calls())
            ops.push_back(call.op);
        return ops;
    }

    // Walks the whole log and keeps overwriting the match, which leaves the latest one. The answer
    // is null when the operation was not recorded since the last clear, and that is what the tests
    // here look at.
    const RecordedCall* last(Op op) const
    {
        const RecordedCall* found = nullptr;
        for (const RecordedCall& call : recording.backend().calls())
            if (call.op == op)
                found = &call;
        return found;
    }

    // Declared first so that it is constructed before the adapter and destroyed after it; the
    // adapter's world then lives entirely within the recording. Mutable because the const readers
    // above go through it to the backend.
    mutable ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
};

// Density counts in thousands of mass units per cubic unit: a cube of side 0.1 at the default
// density 1 weighs 0.001 * 1 * 1000 = 1. The meaning of the three sizes depends on the kind, and
// unused ones are left at zero.
QXData::InertialBodyData record(Geometry::Kind kind, QX::Vector3 sizes, float density = 1.0f)
{
    QXData::InertialBodyData data;
    data.getGeometry().copyFrom(Geometry(kind, sizes));
    data.setDensity(density);
    return data;
}

using testsupport::translation;

void expectVector(const QX::Vector3& actual, const QX::Vector3& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << what << " component " << i;
}

// Principal inertia of a solid box with full side lengths a, b and c. Each axis uses the two sides
// across it: mass 12 with sides 1, 2, 3 gives (4 + 9, 1 + 9, 1 + 4) = (13, 10, 5).
QX::Vector3 boxInertia(float mass, float a, float b, float c)
{
    return QX::Vector3(mass * (b * b + c * c) / 12, mass * (a * a + c * c) / 12, mass * (a * a + b * b) / 12);
}

// Expected values are worked out here by hand from the sizes, independently of the record's own
// mass, so an error in the stored formula would show as well.
TEST(PhysicsBody, MassAndInertiaFollowTheShapeKind)
{
    // The 0.001 is the radius 0.1 cubed, which makes the mass about 4.19.
    const float sphereMass = 4.0f / 3.0f * static_cast<float>(M_PI) * 0.001f * 1000.0f;
    struct Case {
        std::string name;
        Geometry::Kind kind;
        QX::Vector3 sizes;
        float density;
        float mass;
        QX::Vector3 inertia;
    };
    // 0.006 of volume at density 2 gives a mass of 12.
    const float cuboidMass = 0.1f * 0.2f * 0.3f * 2.0f * 1000.0f;
    const float cylinderMass = static_cast<float>(M_PI) * 0.01f * 1.0f * 1000.0f;
    // The sphere takes 2/5 of mass times radius squared, with 0.01 as the squared radius. The
    // cylinder is expected to have the inertia of its bounding box, not that of a true cylinder:
    // radius 0.1 and height 1 give sides 0.2, 0.2 and 1, with the height along z.
    const Case cases[] = {
        {"sphere", Geometry::Sphere, {0.1f, 0, 0}, 1.0f, sphereMass,
         QX::Vector3(0.4f * sphereMass * 0.01f, 0.4f * sphereMass * 0.01f, 0.4f * sphereMass * 0.01f)},
        {"cuboid", Geometry::Cuboid, {0.1f, 0.2f, 0.3f}, 2.0f, cuboidMass, boxInertia(cuboidMass, 0.1f, 0.2f, 0.3f)},
        {"cylinder", Geometry::Cylinder, {0.1f, 1.0f, 0}, 1.0f, cylinderMass,
         boxInertia(cylinderMass, 0.2f, 0.2f, 1.0f)},
    };
    for (const Case& c : cases) {
        RecordedWorld world;
        PhysicsBody body;
        body.create(record(c.kind, c.sizes, c.density), QX::Matrix4());
        EXPECT_NEAR(body.getMass(), c.mass, c.mass * kTolerance) << c.name;
        const platform::physics::Vec3 inertia = body.getKitBody()->inertia();
        expectVector(QX::Vector3(inertia.x, inertia.y, inertia.z), c.inertia, c.name);
    }
}

// Kinds without a formula of their own borrow a box for the inertia, while a kind that has no mass
// must leave the kit's mass and inertia untouched.
TEST(PhysicsBody, SphylAndFrustumTakeTheirBoxesAndOtherKindsSetNothing)
{
    struct Case {
        std::string name;
        Geometry::Kind kind;
        QX::Vector3 sizes;
        bool setsMass;
        QX::Vector3 sides;
    };
    // The sphyl's box includes both caps: 0.5 + 2 * 0.1 = 0.7 long and 0.2 across. The frustum's
    // three sizes serve as the box sides unchanged.
    const Case cases[] = {
        {"sphyl", Geometry::Sphyl, {0.1f, 0.5f, 0}, true, {0.2f, 0.2f, 0.7f}},
        {"frustum", Geometry::Frustum, {0.3f, 0.2f, 0.4f}, true, {0.3f, 0.2f, 0.4f}},
        {"plane", Geometry::Plane, {1, 1, 0}, false, {}},
    };
    for (const Case& c : cases) {
        RecordedWorld world;
        const QXData::InertialBodyData data = record(c.kind, c.sizes);
        PhysicsBody body;
        body.create(data, QX::Matrix4());
        const platform::physics::Vec3 inertia = body.getKitBody()->inertia();
        if (c.setsMass) {
            // The mass comes from the record here, so this test covers the choice of box and the
            // handing over of the mass, not the volume formulas.
            const float mass = data.getStoredMass();
            EXPECT_NEAR(body.getMass(), mass, mass * kTolerance) << c.name;
            expectVector(QX::Vector3(inertia.x, inertia.y, inertia.z),
                         boxInertia(mass, c.sides[0], c.sides[1], c.sides[2]), c.name);
        } else {
            // The log still holds everything create() did, so a null answer means the kit was not
            // told a mass at all, rather than told a default one.
            EXPECT_EQ(world.last(Op::BodyMass), nullptr) << c.name;
            EXPECT_EQ(world.last(Op::BodyInertia), nullptr) << c.name;
        }
    }
}

// Compares the complete sequence, so one extra, missing or reordered kit call during create()
// fails it. The inertia options belong directly after the inertia and before the velocities.
TEST(PhysicsBody, SetUpRunsInOrderWithTheInertiaOptionsOnlyWhenTheWorldAsks)
{
    struct Case {
        bool nonSpherical;
        std::vector<Op> ops;
    };
    const std::vector<Op> tail = {Op::BodyLinearVelocity, Op::BodyAngularVelocity, Op::BodyLinearDamping,
                                  Op::BodyAngularDamping, Op::BodyTransform};
    std::vector<Op> withOptions = {Op::BodyCreate, Op::BodySortKey, Op::BodyMass, Op::BodyInertia,
                                   Op::BodyInertiaOptions};
    withOptions.insert(withOptions.end(), tail.begin(), tail.end());
    std::vector<Op> without = {Op::BodyCreate, Op::BodySortKey, Op::BodyMass, Op::BodyInertia};
    without.insert(without.end(), tail.begin(), tail.end());
    const Case cases[] = {{true, withOptions}, {false, without}};
    for (const Case& c : cases) {
        RecordedWorld world(c.nonSpherical);
        // Every component and both dampings differ, so that swapping linear with angular values or
        // mixing up axes cannot go unnoticed.
        QXData::InertialBodyData data = record(Geometry::Sphere, {0.1f, 0, 0});
        data.setInitialLinearVelocity(QX::Vector3(1, 2, 3));
        data.setInitialAngularVelocity(QX::Vector3(4, 5, 6));
        data.setInitialLinearVelocityDamping(0.25f);
        data.setInitialAngularVelocityDamping(0.5f);
        PhysicsBody body;
        body.create(data, translation(7, 8, 9));
        EXPECT_EQ(world.bodyOps(), c.ops) << "non-spherical " << c.nonSpherical;
        expectVector(body.getLinearVelocity(), QX::Vector3(1, 2, 3), "linear velocity");
        expectVector(body.getAngularVelocity(), QX::Vector3(4, 5, 6), "angular velocity");
        EXPECT_FLOAT_EQ(body.getLinearVelocityDamping(), 0.25f);
        EXPECT_FLOAT_EQ(body.getAngularVelocityDamping(), 0.5f);
        expectVector(body.getPosition(), QX::Vector3(7, 8, 9), "position");
        EXPECT_EQ(body.getKitBody()->nonSphericalInertia(), c.nonSpherical);
    }
}

// Keys come from a counter held by the world, starting at zero and advanced once for each body
// created, so they follow creation order.
TEST(PhysicsBody, BodiesTakeSuccessiveSortKeys)
{
    RecordedWorld world;
    PhysicsBody first;
    PhysicsBody second;
    first.create(record(Geometry::Sphere, {0.1f, 0, 0}), QX::Matrix4());
    second.create(record(Geometry::Sphere, {0.1f, 0, 0}), QX::Matrix4());
    EXPECT_EQ(first.getKitBody()->sortKey(), 0);
    EXPECT_EQ(second.getKitBody()->sortKey(), 1);
    EXPECT_EQ(world.adapter.getWorld().getDynamics().nextBodyKey, 2);
}

// Reinitialising keeps the existing kit body: the sequence starts with clearing and goes straight
// to the mass, with no create or sort key in between.
TEST(PhysicsBody, ReinitialiseClearsTheAccumulatorsBeforeSettingUp)
{
    RecordedWorld world;
    PhysicsBody body;
    body.create(record(Geometry::Sphere, {0.1f, 0, 0}), QX::Matrix4());
    // Leaves something in the accumulator, without which the check for an empty force below would
    // prove nothing.
    body.addForce(QX::Vector3(1, 0, 0));
    world.recording->clear();
    body.reinitialise(record(Geometry::Cuboid, {0.1f, 0.1f, 0.1f}), translation(0, 1, 0));
    const std::vector<Op> ops = world.bodyOps();
    // Stops the test before the two indexed reads if too little was recorded.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], Op::BodyClearAccumulators);
    EXPECT_EQ(ops[1], Op::BodyMass);
    EXPECT_EQ(body.getKitBody()->accumulatedForce(), platform::physics::Vec3{});
    EXPECT_NEAR(body.getMass(), 1.0f, kTolerance);
    EXPECT_EQ(body.getShape().getKind(), Geometry::Cuboid);
}

// Immobilising gives the body the largest float as its mass and answers old mass over new mass,
// which is 1 over that maximum for this cube of mass 1.
TEST(PhysicsBody, ImmovableAnswersTheMassRatioAndTheNextMassMakesItDynamic)
{
    RecordedWorld world;
    PhysicsBody body;
    body.create(record(Geometry::Cuboid, {0.1f, 0.1f, 0.1f}), QX::Matrix4());
    world.recording->clear();
    const float ratio = body.immobilise();
    // The ratio is around 3e-39. Comparing in units of last place still tells it from zero, which
    // an absolute tolerance such as kTolerance would not.
    EXPECT_FLOAT_EQ(ratio, 1.0f / std::numeric_limits<float>::max());
    EXPECT_TRUE(body.getKitBody()->isImmovable());
    EXPECT_EQ(body.getMass(), std::numeric_limits<float>::max());
    EXPECT_EQ(world.last(Op::BodyInertia), nullptr);
    body.setMass(2.0f);
    EXPECT_FALSE(body.getKitBody()->isImmovable());
    EXPECT_FLOAT_EQ(body.getMass(), 2.0f);
}

// The body must reproduce the velocities of the free function, multiplied by the scale unless the
// scale is close enough to 1 to be ignored.
TEST(PhysicsBody, VelocitiesFromTransformsScaleOnlyBelowTheThreshold)
{
    // Vectors are rows: the translation sits in row 3 and the rotation in the upper 3x3 block,
    // here 0.2 rad about z together with one unit along x.
    QX::Matrix4 to = translation(1, 0, 0);
    const float angle = 0.2f;
    to(0, 0) = std::cos(angle);
    to(0, 1) = std::sin(angle);
    to(1, 0) = -std::sin(angle);
    to(1, 1) = std::cos(angle);
    QX::Vector3 linear;
    QX::Vector3 angular;
    QX::velocitiesFromTransforms(QX::Matrix4(), to, 0.5f, linear, angular);
    // One unit in 0.5 seconds is a speed of 2. Both references must be clearly non-zero, or the
    // scaled comparisons below would pass whatever the factor.
    ASSERT_NEAR(linear[0], 2.0f, kTolerance);
    ASSERT_GT(std::fabs(angular[2]), 0.1f);
    struct Case {
        float scale;
        float factor;
    };
    // A scale of 0.995 leaves the velocities whole while 0.98 is applied, so the threshold lies
    // between these two.
    const Case cases[] = {{0.995f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.98f, 0.98f}};
    for (const Case& c : cases) {
        RecordedWorld world;
        PhysicsBody body;
        body.create(record(Geometry::Sphere, {0.1f, 0, 0}), QX::Matrix4());
        world.recording->clear();
        body.setVelocityFromTransforms(QX::Matrix4(), to, 0.5f, c.scale);
        const std::string what = "scale " + std::to_string(c.scale);
        expectVector(body.getLinearVelocity(),
                     QX::Vector3(linear[0] * c.factor, linear[1] * c.factor, linear[2] * c.factor), what);
        expectVector(body.getAngularVelocity(),
                     QX::Vector3(angular[0] * c.factor, angular[1] * c.factor, angular[2] * c.factor), what);
        // The angular velocity is handed over before the linear one, and each exactly once.
        const std::vector<Op> expected = {Op::BodyAngularVelocity, Op::BodyLinearVelocity};
        EXPECT_EQ(world.bodyOps(), expected) << what;
    }
}

// The cubes weigh 1 and 1000, yet the same impulse has to give the same velocity. The second call
// adds to the first instead of replacing it.
TEST(PhysicsBody, ImpulseViaVelocityIgnoresTheMass)
{
    for (float side : {0.1f, 1.0f}) {
        RecordedWorld world;
        PhysicsBody body;
        body.create(record(Geometry::Cuboid, {side, side, side}), QX::Matrix4());
        body.applyImpulseViaVelocity(QX::Vector3(1, 0, 0));
        expectVector(body.getLinearVelocity(), QX::Vector3(1, 0, 0), "side " + std::to_string(side));
        body.applyImpulseViaVelocity(QX::Vector3(0, 2, 0));
        expectVector(body.getLinearVelocity(), QX::Vector3(1, 2, 0), "side " + std::to_string(side));
    }
}

// The torque is the arm from the body's position, (1, 0, 0), crossed with the force. For the force
// the arm is (1, 0, 0), and crossed with (0, 1, 0) it gives (0, 0, 1). For the impulse the arm is
// (0, 1, 0), and crossed with (0, 0, 3) it gives (3, 0, 0).
TEST(PhysicsBody, ForcesAndImpulsesAtPointsAddTheirTorque)
{
    RecordedWorld world;
    PhysicsBody body;
    body.create(record(Geometry::Sphere, {0.1f, 0, 0}), translation(1, 0, 0));
    body.addForceAtPosition(QX::Vector3(0, 1, 0), QX::Vector3(2, 0, 0));
    body.addImpulseAtPosition(QX::Vector3(0, 0, 3), QX::Vector3(1, 1, 0));
    const platform::physics::RigidBody& kit = *body.getKitBody();
    EXPECT_EQ(kit.accumulatedForce(), (platform::physics::Vec3{0, 1, 0}));
    EXPECT_EQ(kit.accumulatedTorque(), (platform::physics::Vec3{0, 0, 1}));
    EXPECT_EQ(kit.accumulatedImpulse(), (platform::physics::Vec3{0, 0, 3}));
    EXPECT_EQ(kit.accumulatedAngularImpulse(), (platform::physics::Vec3{3, 0, 0}));
    body.resetForcesAndImpulses();
    EXPECT_EQ(kit.accumulatedForce(), platform::physics::Vec3{});
    EXPECT_EQ(kit.accumulatedAngularImpulse(), platform::physics::Vec3{});
}

// Covers both calls from both states; a call that asks for the state the body already has must not
// reach the kit.
TEST(PhysicsBody, EnableAndDisableActOnlyOnADifferingState)
{
    struct Case {
        std::string name;
        bool disableFirst;
        bool enable;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {"enable an enabled body", false, true, {}},
        {"disable an enabled body", false, false, {Op::BodyDisable}},
        {"disable a disabled body", true, false, {}},
        {"enable a disabled body", true, true, {Op::BodyEnable}},
    };
    for (const Case& c : cases) {
        RecordedWorld world;
        PhysicsBody body;
        body.create(record(Geometry::Sphere, {0.1f, 0, 0}), QX::Matrix4());
        if (c.disableFirst)
            body.disable();
        // Drops creation and the preparatory disable, leaving the call under test alone in the
        // log.
        world.recording->clear();
        if (c.enable)
            body.enable();
        else
            body.disable();
        EXPECT_EQ(world.bodyOps(), c.ops) << c.name;
    }
}

// Holders may keep the reference from getTransform(), so later moves must update that same matrix,
// and what is written through it must count as the body's placement.
TEST(PhysicsBody, TheTransformStaysAtOneAddressAndWritesReachTheKit)
{
    RecordedWorld world;
    PhysicsBody body;
    body.create(record(Geometry::Sphere, {0.1f, 0, 0}), translation(1, 2, 3));
    QX::Matrix4& held = body.getTransform();
    EXPECT_FLOAT_EQ(held(3, 1), 2.0f);
    body.setPosition(QX::Vector3(4, 5, 6));
    EXPECT_EQ(&body.getTransform(), &held);
    EXPECT_FLOAT_EQ(held(3, 0), 4.0f);
    held = translation(-1, 0, 0);
    // Called for its effect, since the result is discarded; after it the position has to answer
    // the matrix written through the held reference.
    body.getTransform();
    expectVector(body.getPosition(), QX::Vector3(-1, 0, 0), "written transform");
}

// The x and z axes are stretched by 2 and 0.5; both must come back with unit length while the
// translation stays as it was.
TEST(PhysicsBody, StoredTransformsLoseTheirScaleOnTheWayToTheKit)
{
    RecordedWorld world;
    QX::Matrix4 scaled = translation(1, 0, 0);
    scaled(0, 0) = 2.0f;
    scaled(2, 2) = 0.5f;
    PhysicsBody body;
    body.create(record(Geometry::Sphere, {0.1f, 0, 0}), scaled);
    const QX::Matrix4& held = body.getTransform();
    EXPECT_FLOAT_EQ(held(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(held(2, 2), 1.0f);
    EXPECT_FLOAT_EQ(held(3, 0), 1.0f);
}

// Destroying twice must equal destroying once: the second call finds no kit body and records
// nothing. The body is disabled before it is destroyed.
TEST(PhysicsBody, DestroyingTheKitBodyTakesItOutOfTheWorld)
{
    RecordedWorld world;
    PhysicsBody body;
    body.create(record(Geometry::Sphere, {0.1f, 0, 0}), QX::Matrix4());
    world.recording->clear();
    body.destroyKitBody();
    body.destroyKitBody();
    const std::vector<Op> expected = {Op::BodyDisable, Op::BodyDestroy};
    EXPECT_EQ(world.bodyOps(), expected);
    EXPECT_EQ(body.getKitBody(), nullptr);
}

// Follows a record through the scene's own route: the registered creator builds the runtime body
// in the current world, and disincarnating takes it out again.
TEST(PhysicsBody, TheRegistrationInstallsTheCreatorForTheScene)
{
    RecordedWorld world;
    simtest::registerSimOnce();
    RuntimeBodyCreator* creator = RuntimeBodyCreator::getInstance();
    ASSERT_NE(creator, nullptr);
    // A second registration is refused by exception and must leave the installed creator in place.
    EXPECT_THROW(registerSimClasses(), DuplicateNameException);
    EXPECT_EQ(RuntimeBodyCreator::getInstance(), creator);
    QXData::InertialBodyData data = record(Geometry::Sphere, {0.1f, 0, 0});
    data.incarnate(translation(0, 3, 0));
    ASSERT_NE(data.getRuntimeBody(), nullptr);
    expectVector(data.getRuntimeBody()->getPosition(), QX::Vector3(0, 3, 0), "incarnated body");
    EXPECT_EQ(world.adapter.getWorld().getDynamics().getKitWorld()->bodies().size(), 1u);
    data.disincarnate();
    EXPECT_TRUE(world.adapter.getWorld().getDynamics().getKitWorld()->bodies().empty());
}

TEST(PhysicsBody, TheStepHandsTheKitWhatAHolderWroteAndNothingElse)
{
    // What a holder of the body's transform writes between steps, and what
    // the step's pass makes of it.
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*write)(QX::Matrix4& held);
        bool reachesTheKit;
        float x;
    };
    // Only the placement gets through. A value that is not a number is dropped in favour of the
    // old x of 1, and negative zero compares equal to the zero already there, so it does not count
    // as a change.
    const Case cases[] = {
        {"nothing", [](QX::Matrix4&) {}, false, 1.0f},
        {"a placement", [](QX::Matrix4& held) { held = translation(-1, 2, 0); }, true, -1.0f},
        {"not a number", [](QX::Matrix4& held) { held(3, 0) = std::numeric_limits<float>::quiet_NaN(); }, false,
         1.0f},
        {"the sign of a zero", [](QX::Matrix4& held) { held(3, 2) = -0.0f; }, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedWorld world;
        PhysicsBody body;
        // The z of zero is what gives the negative zero case something equal to overwrite.
        body.create(record(Geometry::Sphere, {0.1f, 0, 0}), translation(1, 2, 0));
        QX::Matrix4& held = body.getTransform();
        c.write(held);
        world.recording->clear();
        world.adapter.getWorld().getDynamics().step();
        EXPECT_EQ(c.reachesTheKit, world.last(Op::BodyTransform) != nullptr);
        // Afterwards the held transform is the kit's pose, bit for bit.
        const platform::physics::Matrix4& kit = body.getKitBody()->transform();
        // Compares bytes because float equality would take negative zero for zero; the rejected
        // writes must really have been replaced in the held matrix.
        EXPECT_EQ(0, std::memcmp(held.data(), kit.m, sizeof(kit.m)));
        EXPECT_FLOAT_EQ(c.x, kit.at(3, 0));
    }
}

// A body leaves the world it was made in, whichever world is current, and
// one whose world went first goes without reaching back into it.
TEST(PhysicsBody, ABodyLeavesItsOwnWorldWhicheverIsCurrent)
{
    // No recording here: the test relies on real stepping to see a body fall.
    simtest::Settings settings;
    auto older = std::make_unique<MainPhysicsAdapter>();
    older->create(settings.engine);
    auto leaving = std::make_unique<PhysicsBody>();
    leaving->create(record(Geometry::Sphere, {0.1f, 0, 0}), translation(0, 1, 0));
    auto outliving = std::make_unique<PhysicsBody>();
    outliving->create(record(Geometry::Sphere, {0.1f, 0, 0}), translation(1, 1, 0));
    // Refers into the older world, so it may be used only until that world is destroyed further
    // down.
    const platform::physics::DynamicsWorld& olderKit = *older->getWorld().getDynamics().getKitWorld();
    ASSERT_EQ(2u, olderKit.bodies().size());

    MainPhysicsAdapter newer;
    newer.create(settings.engine);
    // The rest of the test depends on this: the newer world must be current while bodies of the
    // older one are destroyed.
    ASSERT_EQ(PhysicsWorld::current, &newer.getWorld());
    leaving.reset();
    EXPECT_EQ(1u, olderKit.bodies().size());
    // The older world steps the body that is left, and only that one.
    older->step();
    // It started at height 1, so being lower shows that its own world still moves it.
    EXPECT_LT(outliving->getPosition()[1], 1.0f);

    // The world goes before its body, which must then answer a null kit body instead of keeping a
    // dangling pointer.
    older.reset();
    EXPECT_EQ(nullptr, outliving->getKitBody());
    // With its kit body gone the destructor has nothing to remove, and the newer world, though
    // current, must stay unaffected.
    outliving.reset();
    EXPECT_TRUE(newer.getWorld().getDynamics().getKitWorld()->bodies().empty());
}

} // namespace
