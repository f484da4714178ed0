/*
 * Looks up script names on body parts, collision models and fluid objects, uses them as a script
 * would, and compares the outcome with stored values or with a recording runtime body. The helpers
 * share one path: symbol() finds a handle by name, and the handle's type then reads, assigns or
 * calls it. The ScriptNames fixture builds a body with a small sphere; simulate() incarnates it,
 * gives the runtime double fixed replies and clears the shared journal, so later journal checks
 * start from nothing. ModelScriptNames hangs a collision model on that same body. Several tests
 * run their cases before and after simulate(), because the source of an answer changes there.
 */
#include "base/core/errors/NotFoundException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/threads/EngineLock.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/Matrix3.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/ListedMaterialNames.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/tests/SimulationTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using QXData::CollisionModelData;
using QXData::FluidObjectData;
using QXData::InertialBodyData;
using QXData::MetaBodyData;

namespace {

using Lines = std::vector<std::string>;
using ExprParser::ValuePtr;

// The distance that a body or model without a shape answers, so anything with a shape compares as
// nearer.
constexpr float kLargestFloat = std::numeric_limits<float>::max();
// Volume of a sphere of radius 0.1, and its mass at density 1.
constexpr float kSphereVolume = 0.00418879f;
// 4/3 * pi * 0.1^3 gives 0.00418879, and the mass is 1000 times that number: density 1 counts as
// 1000 units of mass per unit of volume.
constexpr float kSphereMass = 4.18879f;

ValuePtr vector(float x, float y, float z)
{
    const float xyz[] = {x, y, z};
    ValuePtr value;
    value.setVector3(xyz);
    return value;
}

QX::Vector3 asVector(const ValuePtr& value)
{
    const float* xyz = value.getType()->getVector3(value);
    return QX::Vector3(xyz[0], xyz[1], xyz[2]);
}

// Throws when the name yields a handle without a type. The helpers below call through getType()
// without checking, so an unknown name ends the test with its text instead of a null dereference.
ValuePtr symbol(SymbolSource& object, const std::string& name)
{
    ValuePtr handle = object.getSymbol(name);
    if (!handle.getType())
        throw std::runtime_error("no script name " + name);
    return handle;
}

QX::Vector3 readVector(SymbolSource& object, const std::string& name)
{
    return asVector(symbol(object, name));
}

float readReal(SymbolSource& object, const std::string& name)
{
    ValuePtr handle = symbol(object, name);
    return handle.getType()->getReal(handle);
}

// Assigns through the handle's type. Names such as "addForce" are driven this way too: for them
// the assignment is the action, and nothing needs to be readable afterwards.
void write(SymbolSource& object, const std::string& name, const ValuePtr& value)
{
    ValuePtr handle = symbol(object, name);
    handle.getType()->assign(handle, value);
}

ValuePtr call(SymbolSource& object, const std::string& name, const ValuePtr& argument)
{
    ValuePtr handle = symbol(object, name);
    ValuePtr out;
    handle.getType()->call1(out, handle, argument);
    return out;
}

// The two-argument form drops the result, because its callers check the journal instead.
void call(SymbolSource& object, const std::string& name, const ValuePtr& first, const ValuePtr& second)
{
    ValuePtr handle = symbol(object, name);
    ValuePtr out;
    handle.getType()->call2(out, handle, first, second);
}

// A script name without arguments is executed by asking for its value, so getValue() is what
// triggers it; the value itself is ignored.
void run(SymbolSource& object, const std::string& name)
{
    ValuePtr handle = symbol(object, name);
    ValuePtr out;
    handle.getType()->getValue(out, handle);
}

// Compares types, not contents: the reference type comes from a value on which makeNull() was
// called.
bool isNullHandle(const ValuePtr& value)
{
    ValuePtr none;
    none.makeNull();
    return value.getType() == none.getType();
}

// The tolerance is absolute, 1e-5 per component, and a failure names the component, as in
// "nearest[0]".
void expectVector(const QX::Vector3& expected, const QX::Vector3& actual, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << what << "[" << i << "]";
}

Geometry sphere(float radius)
{
    return Geometry(Geometry::Sphere, QX::Vector3(radius, 0.0f, 0.0f));
}

class ScriptNames : public ::testing::Test {
protected:
    // The sphere sits at (1, 2, 3), which is the answer for "Position" as long as no runtime body
    // is consulted. The inertial body is complete before it is moved in; afterwards it is reached
    // through the body.
    void SetUp() override
    {
        nodetest::registerOnce();
        body.setName("thigh");
        auto inertial = std::make_unique<InertialBodyData>();
        inertial->getGeometry() = sphere(0.1f);
        inertial->setDensity(1.0f);
        body.setInertialBody(std::move(inertial));
        body.getLocalTMRef() = nodetest::translation(1.0f, 2.0f, 3.0f);
    }

    // Incarnated at the level, with what the runtime body answers.
    nodetest::RecordingRuntimeBody& simulate(int level)
    {
        // Incarnation comes first, because the runtime body fetched below from doubles.bodies.last
        // has to exist by then. The level is set afterwards and decides how far the script names
        // listen to it.
        body.incarnate(&world.position);
        body.setPhysicsLevel(level, &world.position);
        nodetest::RecordingRuntimeBody& runtime = *doubles.bodies.last;
        // Each vector reply has its own size, and the velocity, acceleration, force and torque
        // replies each have a single non-zero axis, so a name wired to the wrong quantity cannot
        // match by chance. No rotation is set here; the orientation cases expect zero angles.
        runtime.reply.position = QX::Vector3(7.0f, 8.0f, 9.0f);
        runtime.reply.linearVelocity = QX::Vector3(1.0f, 0.0f, 0.0f);
        runtime.reply.angularVelocity = QX::Vector3(0.0f, 2.0f, 0.0f);
        runtime.reply.linearAcceleration = QX::Vector3(0.0f, 0.0f, 3.0f);
        runtime.reply.angularAcceleration = QX::Vector3(4.0f, 0.0f, 0.0f);
        runtime.reply.force = QX::Vector3(0.0f, 5.0f, 0.0f);
        runtime.reply.torque = QX::Vector3(0.0f, 0.0f, 6.0f);
        runtime.reply.linearDamping = 0.25f;
        runtime.reply.angularDamping = 0.5f;
        // Drops whatever incarnation and the level change logged, so that a test can compare the
        // journal with its own calls alone.
        doubles.journal.clear();
        return runtime;
    }

    // Two frames recorded: the body has the transform on the first, where
    // `shown` goes, while the simulation stands on the last.
    void placeOnAnEarlierFrame(FrameBufferIterator& shown, const QX::Matrix4& transform)
    {
        // The order matters: the body is bound, then frames are recorded, then `shown` moves to
        // the first one, and only then is the transform written through it. Writing before the
        // move would put it on another frame. The world's position goes to the last frame at the
        // end, so the two iterators stand apart.
        body.bindToFrameBuffer(&world.position);
        FrameBufferIterator& record = world.buffer.getRecordIterator();
        record.recordNextFrame();
        record.recordNextFrame();
        shown.goToFrame(FrameBuffer::kFirstRecordedFrame);
        body.getTMForBufferRef(&shown) = transform;
        world.position.goToLastFrame();
    }

    // Members are destroyed in reverse order: the body goes first, while the doubles and the world
    // it may still refer to are alive.
    nodetest::SimulationWorld world;
    nodetest::SimulationDoubles doubles;
    MetaBodyData body;
};

// --- Body parts ---

struct VectorCase {
    const char* name;
    // `outside` is expected before incarnation, `simulated` once the runtime body answers.
    QX::Vector3 outside;
    QX::Vector3 simulated;
};

TEST_F(ScriptNames, BodyVectorReadsInAndOutOfTheSimulation)
{
    // The three orientation rows stay zero on both sides because the stored transform is a pure
    // translation and the runtime reply sets no rotation.
    const std::vector<VectorCase> cases = {
        {"Position", {1, 2, 3}, {7, 8, 9}},
        {"getLinearVelocity", {0, 0, 0}, {1, 0, 0}},
        {"getAngularVelocity", {0, 0, 0}, {0, 2, 0}},
        {"getLinearAccel", {0, 0, 0}, {0, 0, 3}},
        {"getAngularAccel", {0, 0, 0}, {4, 0, 0}},
        {"getForce", {0, 0, 0}, {0, 5, 0}},
        {"getTorque", {0, 0, 0}, {0, 0, 6}},
        {"Orientation", {0, 0, 0}, {0, 0, 0}},
        {"OrientationTS", {0, 0, 0}, {0, 0, 0}},
        {"OrientationTSA", {0, 0, 0}, {0, 0, 0}},
    };
    for (const VectorCase& c : cases)
        expectVector(c.outside, readVector(body, c.name), std::string("outside ") + c.name);
    // CollisionOnly is enough for all these names to follow the runtime body; full physics is not
    // needed.
    simulate(CollisionOnly);
    for (const VectorCase& c : cases)
        expectVector(c.simulated, readVector(body, c.name), std::string("simulated ") + c.name);
    // The slots keep the last simulated answers once the body is gone.
    body.disincarnate();
    for (const VectorCase& c : cases)
        if (std::string(c.name) != "Position")
            expectVector(c.simulated, readVector(body, c.name), std::string("after ") + c.name);
    // Position has no such slot: it falls back to the stored transform, (1, 2, 3), as soon as the
    // runtime body is gone.
    expectVector({1, 2, 3}, readVector(body, "Position"), "after Position");
}

TEST_F(ScriptNames, BodyPositionFollowsTheRuntimeBodyOnlyFromCollisionOnly)
{
    // A runtime body exists at this level and would answer (7, 8, 9), yet the stored place is
    // read. The level decides, not the mere existence of the body. Height is the y component, so
    // it goes from 2 to 8 together with Position.
    simulate(NoPhysics);
    expectVector({1, 2, 3}, readVector(body, "Position"), "level 0");
    EXPECT_FLOAT_EQ(2.0f, readReal(body, "Height"));
    body.setPhysicsLevel(CollisionOnly, &world.position);
    expectVector({7, 8, 9}, readVector(body, "Position"), "level 2");
    EXPECT_FLOAT_EQ(8.0f, readReal(body, "Height"));
}

// After a run the simulation stands on its last frame, where the runtime
// body is, while the user plays back or steps through the recorded ones: the
// body's placement is then the frame on screen's. A simulation step or a
// posing step (under the engine lock) still reads the runtime body.
TEST_F(ScriptNames, BodyPlacementIsTheShownFramesWhileARunIsPlayedBack)
{
    FrameBufferIterator shown(&world.buffer);
    // A quarter turn about Z placed at (4, 5, 6), which differs from both the stored (1, 2, 3) and
    // the runtime (7, 8, 9), so each possible source is recognisable by its numbers.
    const QX::Matrix4 shownTM = nodetest::rotationZ(nodetest::kQuarterTurn, 4.0f, 5.0f, 6.0f);
    placeOnAnEarlierFrame(shown, shownTM);
    const QX::Vector3 shownAngles(0.0f, 0.0f, nodetest::kQuarterTurn);
    // The expected angles are computed from the same matrix, so this test checks which transform
    // is read and leaves the angle conversions themselves alone.
    const QX::Matrix3 shownRotation = shownTM.getRotation();
    QX::Vector3 shownSE;
    shownRotation.toShoulderEulers(shownSE);
    struct Case {
        const char* name;
        QX::Vector3 shown;
    };
    const std::vector<Case> cases = {
        {"Position", {4, 5, 6}},
        {"Orientation", shownAngles},
        {"OrientationTS", shownRotation.toTS()},
        {"OrientationTSA", shownRotation.toTSA()},
        {"OrientationSE", shownSE},
    };
    // The first pass has no runtime body. The second incarnates it and must still show the
    // recorded frame, which proves that the viewed frame wins over the runtime body.
    for (bool simulated : {false, true}) {
        SCOPED_TRACE(simulated ? "simulated" : "edited");
        if (simulated)
            simulate(CollisionOnly);
        FrameBufferPositions::setViewed(&shown);
        for (const Case& c : cases)
            expectVector(c.shown, readVector(body, c.name), std::string("shown ") + c.name);
        if (simulated) {
            // The lock is held until this block closes. While it is held the same read counts as
            // part of a step and gives the runtime body's (7, 8, 9) instead of the viewed (4, 5,
            // 6).
            CriticalSection::Scope step(getEngineLock());
            expectVector({7, 8, 9}, readVector(body, "Position"), "a step reads the runtime body");
            expectVector({0, 0, 0}, readVector(body, "Orientation"), "a step reads the runtime rotation");
        }
        // On the simulation's own frame the runtime body is what is shown.
        FrameBufferPositions::setViewed(&world.position);
        // With the world's position viewed, no pointer to the local `shown` stays registered when
        // the test ends. The edited pass reads the stored (1, 2, 3), the simulated pass the
        // runtime (7, 8, 9).
        expectVector(simulated ? QX::Vector3(7, 8, 9) : QX::Vector3(1, 2, 3), readVector(body, "Position"),
                     "on the simulation's frame");
    }
    body.disincarnate();
}

// The property grid shows a body's orientations in the user's angle unit;
// scripts keep the radians.
TEST_F(ScriptNames, TheGridShowsTheOrientationsInTheUsersAngleUnit)
{
    // A quarter turn about Z on the frame shown.
    FrameBufferIterator shown(&world.buffer);
    // A rotation without translation: only the angles matter for this test.
    placeOnAnEarlierFrame(shown, nodetest::rotationZ(nodetest::kQuarterTurn));
    FrameBufferPositions::setViewed(&shown);
    // The same quarter turn is 90 in unit 0, unchanged in unit 1 and 0.25 in unit 2: degrees,
    // radians and whole turns.
    const struct {
        int unit;
        float quarterTurn;
    } units[] = {{0, 90.0f}, {1, nodetest::kQuarterTurn}, {2, 0.25f}};
    for (const auto& unit : units) {
        SCOPED_TRACE(unit.unit);
        world.angleUnit = unit.unit;
        for (const char* name : {"Orientation", "OrientationTS", "OrientationTSA", "OrientationSE"}) {
            SCOPED_TRACE(name);
            // Both reads concern the same property of the same body. This one takes the script
            // path through symbol(); the row below comes from the secondary reflection registry,
            // where the unit is applied.
            const QX::Vector3 radians = readVector(body, name);
            ValuePtr row;
            ReflectionRegistry::getSecondaryInstance().getSymbol(row, &body, name, nullptr);
            ASSERT_NE(nullptr, row.getType());
            const QX::Vector3 inUnit = asVector(row);
            // Dividing by a quarter turn gives the angle in quarter turns, and the unit's own
            // value scales it back: a z angle of one quarter turn must read 1 * 90 in unit 0. The
            // tolerance scales as well, to 0.009 there and 0.000025 in unit 2.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(radians[i] / nodetest::kQuarterTurn * unit.quarterTurn, inUnit[i],
                            1e-4f * unit.quarterTurn);
        }
        expectVector({0, 0, nodetest::kQuarterTurn}, readVector(body, "Orientation"), "the script's radians");
    }
    // Makes the world's position the viewed one again, because `shown` is a local that ends with
    // this test.
    FrameBufferPositions::setViewed(&world.position);
}

TEST_F(ScriptNames, BodyRealReadsInAndOutOfTheSimulation)
{
    struct Case {
        const char* name;
        float outside;
        float simulated;
    };
    // Mass and volume come from the stored inertial body in both states. The dampings are 0
    // without a runtime body and take its replies, 0.25 and 0.5, with one.
    const std::vector<Case> cases = {
        {"mass", kSphereMass, kSphereMass},
        {"getVolume", kSphereVolume, kSphereVolume},
        {"linearVelocityDamping", 0.0f, 0.25f},
        {"angularVelocityDamping", 0.0f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.outside, readReal(body, c.name), 1e-4f) << "outside " << c.name;
    simulate(FullPhysics);
    for (const Case& c : cases)
        EXPECT_NEAR(c.simulated, readReal(body, c.name), 1e-4f) << "simulated " << c.name;
}

TEST_F(ScriptNames, BodyWritesReachOnlyARuntimeBody)
{
    struct Case {
        const char* name;
        ValuePtr value;
        const char* line;
    };
    // One journal line is expected per write. The four orientation names differ in their angle
    // convention but all end in the same setRotation call, which is logged without its values.
    const std::vector<Case> cases = {
        {"Position", vector(9, 9, 9), "setPosition 9 9 9"},
        {"Orientation", vector(0, 0, 0), "setRotation"},
        {"OrientationTS", vector(0, 0, 0), "setRotation"},
        {"OrientationTSA", vector(0, 0, 0), "setRotation"},
        {"OrientationSE", vector(0, 0, 0), "setRotation"},
        {"mass", ValuePtr(5.0f), "setMass 5.000000"},
        {"linearVelocityDamping", ValuePtr(0.5f), "setLinearVelocityDamping 0.500000"},
        {"angularVelocityDamping", ValuePtr(0.75f), "setAngularVelocityDamping 0.750000"},
        {"applyImpulseViaVelocity", vector(0, 1, 0), "applyImpulseViaVelocity 0 1 0"},
        {"addForce", vector(0, 10, 0), "addForce 0 10 0"},
        {"addTorque", vector(1, 0, 0), "addTorque 1 0 0"},
        {"addImpulse", vector(0, 0, 2), "addImpulse 0 0 2"},
    };
    for (const Case& c : cases)
        write(body, c.name, c.value);
    // Writes without a runtime body are dropped: nothing is logged, and the (9, 9, 9) written to
    // Position has not reached the stored transform either.
    EXPECT_TRUE(doubles.journal.empty());
    expectVector({1, 2, 3}, readVector(body, "Position"), "stored position");

    simulate(FullPhysics);
    for (const Case& c : cases) {
        // Cleared for each case, so a write that made a second call, or none, would fail the
        // comparison below.
        doubles.journal.clear();
        write(body, c.name, c.value);
        EXPECT_EQ(Lines({c.line}), doubles.journal) << c.name;
    }
    // The stored mass stays.
    EXPECT_NEAR(kSphereMass, readReal(body, "mass"), 1e-4f);
}

TEST_F(ScriptNames, BodyMethodsReachOnlyARuntimeBody)
{
    // The same three calls are made without and with a runtime body. The strings are lookup keys
    // and must match the registered script names exactly as spelled here; the journal uses the
    // runtime body's own wording.
    auto callAll = [&] {
        call(body, "addForceAtPostion", vector(1, 0, 0), vector(0, 1, 0));
        call(body, "addImpulseAtPostion", vector(0, 2, 0), vector(3, 0, 0));
        run(body, "resetForcesAndImpulses");
    };
    callAll();
    EXPECT_TRUE(doubles.journal.empty());
    // Forces already reach the runtime body at this level, below full physics.
    simulate(CollisionOnlyWithInertia);
    callAll();
    EXPECT_EQ(Lines({"addForceAtPosition 1 0 0 at 0 1 0", "addImpulseAtPosition 0 2 0 at 3 0 0",
                     "resetForcesAndImpulses"}),
              doubles.journal);
}

TEST_F(ScriptNames, BodyFunctions)
{
    expectVector({0, 0, 0}, asVector(call(body, "getVelocityAtPoint", vector(1, 1, 1))), "outside");
    // Outside and inside alike, the shape queries use the stored transform.
    for (bool simulated : {false, true}) {
        if (simulated)
            simulate(FullPhysics);
        // The centre (1, 2, 3) is 1 away from the point (2, 2, 3); less the radius 0.1 this leaves
        // 0.9, with the nearest surface point at (1.1, 2, 3). Had the second pass used the runtime
        // position (7, 8, 9), the distance would be about 9.7.
        ValuePtr distance = call(body, "distanceToPoint", vector(2, 2, 3));
        EXPECT_NEAR(0.9f, distance.getType()->getReal(distance), 1e-5f);
        expectVector({1.1f, 2, 3}, asVector(call(body, "nearestToPoint", vector(2, 2, 3))), "nearest");
    }
    // (2, 1, 1) is the queried point plus the linear velocity (1, 0, 0). Rigid-body motion about
    // (7, 8, 9) would give (-15, 0, 12), so the number shows that the runtime double was asked and
    // is no physical reference.
    expectVector({2, 1, 1}, asVector(call(body, "getVelocityAtPoint", vector(1, 1, 1))), "simulated");
}

TEST_F(ScriptNames, BodyAreaToNormalTurnsTheDirectionWithoutMovingIt)
{
    auto box = std::make_unique<InertialBodyData>();
    box->getGeometry() = Geometry(Geometry::Cuboid, QX::Vector3(1.0f, 2.0f, 4.0f));
    // The fourth component is 0, which marks a direction: a transform then turns it but cannot
    // move it. Both areas are taken in the box's own axes before the box is handed to the body.
    const float alongX = box->getAreaToNormal(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    const float alongY = box->getAreaToNormal(QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f));
    // If the two areas were equal, the check below would pass even without turning the direction.
    ASSERT_NE(alongX, alongY);
    body.setInertialBody(std::move(box));
    // Turned a quarter about z and far away: the world y axis is the local x.
    body.getLocalTMRef() = nodetest::rotationZ(static_cast<float>(M_PI / 2), 50.0f, -20.0f, 7.0f);
    // A point would be shifted by (50, -20, 7) on its way into the local frame. The direction (0,
    // 1, 0) must simply become local x and yield that area.
    ValuePtr area = call(body, "areaToNormal", vector(0, 1, 0));
    EXPECT_NEAR(alongX, area.getType()->getReal(area), 1e-4f);
}

TEST_F(ScriptNames, BodyWithoutInertialBody)
{
    // Without an inertial body there is no shape or mass to ask. The names still resolve and give
    // neutral answers: zero, the origin, or the largest float for the distance.
    MetaBodyData bare;
    EXPECT_EQ(0.0f, readReal(bare, "mass"));
    EXPECT_EQ(0.0f, readReal(bare, "getVolume"));
    ValuePtr distance = call(bare, "distanceToPoint", vector(1, 0, 0));
    EXPECT_EQ(kLargestFloat, distance.getType()->getReal(distance));
    expectVector({0, 0, 0}, asVector(call(bare, "nearestToPoint", vector(1, 0, 0))), "nearest");
    ValuePtr area = call(bare, "areaToNormal", vector(0, 1, 0));
    EXPECT_EQ(0.0f, area.getType()->getReal(area));
}

TEST_F(ScriptNames, IsInFullPhysicsOnlyAtLevel6)
{
    // Incarnates once; the loop then changes levels on the same runtime body. The value is fetched
    // anew after each change.
    simulate(NoPhysics);
    for (int level : {NoPhysics, CollisionOnly, CollisionOnlyWithInertia, PosingPhysics, FullPhysics}) {
        body.setPhysicsLevel(level, &world.position);
        ValuePtr full = symbol(body, "isInFullPhysics");
        EXPECT_EQ(level == FullPhysics, full.getType()->getBool(full)) << level;
    }
}

TEST_F(ScriptNames, PhysicsPositionAndShoulderOrientation)
{
    QX::Vector3 identityAngles;
    QX::Matrix3().toShoulderEulers(identityAngles);
    // Starts at 5 in every component, so a query that returned its argument without writing it
    // would be noticed. Outside the simulation the physics position is the origin, unlike the
    // script's Position, which would be (1, 2, 3).
    QX::Vector3 out(5.0f, 5.0f, 5.0f);
    expectVector({0, 0, 0}, body.getPhysicsPosition(out), "outside position");
    expectVector(identityAngles, body.getPhysicsOrientationSE(out), "outside angles");
    simulate(CollisionOnly);
    expectVector({7, 8, 9}, body.getPhysicsPosition(out), "simulated position");
    expectVector(identityAngles, body.getPhysicsOrientationSE(out), "simulated angles");
}

// A sensor layer that answers 1 for every pair and notes each question.
class AnsweringSensors : public CollisionSensorLookup {
public:
    // The object's lifetime is the installation: it becomes the global sensor layer on
    // construction and leaves none behind on destruction. Two of them must not overlap, since the
    // first to go would clear the instance for the other.
    AnsweringSensors() { CollisionSensorLookup::setInstance(this); }
    ~AnsweringSensors() override { CollisionSensorLookup::setInstance(nullptr); }
    ValuePtr getCollisionValue(MetaBodyData& asking, MetaBodyData& other, QXData::CharacterData&) override
    {
        questions.push_back(asking.getName() + " about " + other.getName());
        return ValuePtr(1.0f);
    }
    Lines questions;
};

TEST_F(ScriptNames, CollisionWithSensorAsksTheSensorLayerForBodyParts)
{
    // The asking body reaches a character through its owner joint, so the joint gets one here.
    QXData::CharacterData character;
    nodetest::TestStoredJoint joint("knee");
    joint.setCharacter(&character);
    MetaBodyData shin;
    shin.setName("shin");
    nodetest::TestNode lamp("lamp");
    // The tree is given nodes it did not allocate, two of them locals of this test. They are taken
    // out again at the end, before they are destroyed.
    world.root.addChild(&body, false);
    world.root.addChild(&shin, false);
    world.root.addChild(&lamp, false);
    SymbolResolver resolver(&world.root);
    struct Case {
        const char* name;
        bool owned;
        bool sensors;
        bool answers;
    };
    // The first four cases each break one condition: no owner joint, no sensor layer, a name
    // nobody has, and a node that is not a body part. Each must give the null value. The fifth
    // meets all of them and gets the layer's answer.
    for (const Case& c : {Case{"shin", false, true, false}, Case{"shin", true, false, false},
                          Case{"nothing", true, true, false}, Case{"lamp", true, true, false},
                          Case{"shin", true, true, true}}) {
        // Joint and body are linked from both sides, and both links are cleared together in the
        // case without an owner.
        joint.setMetaBody1(c.owned ? &body : nullptr);
        body.setOwnerJoint(c.owned ? &joint : nullptr);
        std::unique_ptr<AnsweringSensors> sensors(c.sensors ? new AnsweringSensors : nullptr);
        ValuePtr answer = call(body, "getCollisionWithSensor", ValuePtr(c.name));
        EXPECT_EQ(!c.answers, isNullHandle(answer)) << c.name << c.owned << c.sensors;
        if (c.answers) {
            EXPECT_EQ(1.0f, answer.getType()->getReal(answer));
            // Exactly one question is asked, with the body whose script name was called first and
            // the named body second.
            EXPECT_EQ(Lines({"thigh about shin"}), sensors->questions);
        }
    }
    world.root.removeChild(&lamp);
    world.root.removeChild(&shin);
    world.root.removeChild(&body);
}

// --- Collision models and fluid objects ---

class ModelScriptNames : public ScriptNames {
protected:
    // Replaces the base fixture's placement. The body stands at (0, 1, 0) and the model is offset
    // by (0.2, 0, 0), so the model's world position is (0.2, 1, 0), a value several tests expect.
    void SetUp() override
    {
        ScriptNames::SetUp();
        body.getLocalTMRef() = nodetest::translation(0.0f, 1.0f, 0.0f);
        auto model = std::make_unique<CollisionModelData>();
        model->setName("col");
        model->setGeometry(sphere(0.5f));
        model->getLocalTMRef() = nodetest::translation(0.2f, 0.0f, 0.0f);
        body.addCollisionModel(std::move(model));
        // The body owns the model after the move, so the pointer is fetched back from it. The
        // model was named "col" but is found under "col01".
        collision = body.getCollisionModels().find("col01");
    }
    CollisionModelData* collision = nullptr;
};

TEST_F(ModelScriptNames, PositionIsTheNodesUnlessTheRuntimeModelIsEnabled)
{
    expectVector({0.2f, 1, 0}, readVector(*collision, "Position"), "before");
    body.incarnate(&world.position);
    // The cast relies on the fixture's doubles having made this runtime model. The reference is
    // used while the body stays incarnated.
    auto& runtime = static_cast<nodetest::NamedRuntimeModel&>(*collision->getRuntimeModel());
    // The runtime model is moved away before it is enabled. Position must ignore that at first:
    // existing is not enough, the enabled flag switches the source.
    runtime.transform = nodetest::translation(5.0f, 6.0f, 7.0f);
    expectVector({0.2f, 1, 0}, readVector(*collision, "Position"), "incarnated");
    collision->enableRuntimeModel();
    expectVector({5, 6, 7}, readVector(*collision, "Position"), "enabled");
    EXPECT_FLOAT_EQ(6.0f, readReal(*collision, "Height"));
    collision->disableRuntimeModel();
    expectVector({0.2f, 1, 0}, readVector(*collision, "Position"), "disabled");
}

TEST_F(ModelScriptNames, AxesComeFromTheNode)
{
    // The body does not rotate, so the model's own quarter turn is its world rotation: x goes to
    // (0, 1, 0), y to (-1, 0, 0), and z stays.
    collision->getLocalTMRef() = nodetest::rotationZ(static_cast<float>(M_PI / 2), 0.2f, 0.0f, 0.0f);
    expectVector({0, 1, 0}, readVector(*collision, "getLocalXAxis"), "x");
    expectVector({-1, 0, 0}, readVector(*collision, "getLocalYAxis"), "y");
    expectVector({0, 0, 1}, readVector(*collision, "getLocalZAxis"), "z");
}

TEST_F(ModelScriptNames, BodyValuesComeFromTheBodyPart)
{
    // A model without an owner body. It stays at zero even while the simulation runs, whereas the
    // owned model passes on the runtime body's replies.
    CollisionModelData loose;
    struct Case {
        const char* name;
        QX::Vector3 loose;
        QX::Vector3 owned;
    };
    const std::vector<Case> cases = {
        {"getLinearVelocity", {0, 0, 0}, {1, 0, 0}},
        {"getAngularVelocity", {0, 0, 0}, {0, 2, 0}},
        {"getLinearAccel", {0, 0, 0}, {0, 0, 3}},
        {"getAngularAccel", {0, 0, 0}, {4, 0, 0}},
    };
    simulate(FullPhysics);
    for (const Case& c : cases) {
        expectVector(c.loose, readVector(loose, c.name), std::string("loose ") + c.name);
        expectVector(c.owned, readVector(*collision, c.name), std::string("owned ") + c.name);
    }
    EXPECT_EQ(0.0f, readReal(loose, "getMass"));
    EXPECT_NEAR(kSphereMass, readReal(*collision, "getMass"), 1e-4f);
    expectVector({0, 0, 0}, asVector(call(loose, "getVelocityAtPoint", vector(1, 1, 1))), "loose point");
    // The point reaches the body part unchanged: the answer equals the body's own for the same
    // point.
    expectVector({2, 1, 1}, asVector(call(*collision, "getVelocityAtPoint", vector(1, 1, 1))), "owned point");
}

TEST_F(ModelScriptNames, ForcesActOnTheBodyPartAtTheModel)
{
    CollisionModelData loose;
    write(loose, "addForce", vector(0, 10, 0));
    write(loose, "addTorque", vector(0, 10, 0));
    run(loose, "resetForcesAndImpulses");
    simulate(FullPhysics);
    EXPECT_TRUE(doubles.journal.empty());

    // Force and impulse are given without a point, so they act at the model's world position (0.2,
    // 1, 0) and are logged as the "at position" calls. A torque has no point of action and stays a
    // plain addTorque. The two calls with explicit points keep those points.
    write(*collision, "addForce", vector(0, 10, 0));
    write(*collision, "addImpulse", vector(0, 0, 1));
    write(*collision, "addTorque", vector(1, 0, 0));
    call(*collision, "addForceAtPostion", vector(1, 0, 0), vector(0, 2, 0));
    call(*collision, "addImpulseAtPostion", vector(0, 1, 0), vector(3, 0, 0));
    run(*collision, "resetForcesAndImpulses");
    EXPECT_EQ(Lines({"addForceAtPosition 0 10 0 at 0.2 1 0", "addImpulseAtPosition 0 0 1 at 0.2 1 0",
                     "addTorque 1 0 0", "addForceAtPosition 1 0 0 at 0 2 0", "addImpulseAtPosition 0 1 0 at 3 0 0",
                     "resetForcesAndImpulses"}),
              doubles.journal);
}

TEST_F(ModelScriptNames, ShapeQueriesUseTheOwnShapeOnly)
{
    // With both transforms at identity, local and world coordinates agree: the point (1, 0, 0)
    // lies 0.5 outside the sphere of radius 0.5, and the volume is 4/3 * pi * 0.125.
    body.getLocalTMRef() = QX::Matrix4();
    collision->getLocalTMRef() = QX::Matrix4();
    ValuePtr distance = call(*collision, "distanceToPoint", vector(1, 0, 0));
    EXPECT_NEAR(0.5f, distance.getType()->getReal(distance), 1e-5f);
    expectVector({0.5f, 0, 0}, asVector(call(*collision, "nearestToPoint", vector(1, 0, 0))), "nearest");
    EXPECT_NEAR(4.0f / 3.0f * M_PI * 0.125f, readReal(*collision, "getVolume"), 1e-4f);

    // This model has no shape, although its body has one and so has its sibling. The neutral
    // answers below show that neither is borrowed.
    auto bare = std::make_unique<CollisionModelData>();
    bare->setName("bare");
    body.addCollisionModel(std::move(bare));
    CollisionModelData& without = *body.getCollisionModels().find("bare01");
    ValuePtr far = call(without, "distanceToPoint", vector(1, 0, 0));
    EXPECT_EQ(kLargestFloat, far.getType()->getReal(far));
    expectVector({0, 0, 0}, asVector(call(without, "nearestToPoint", vector(1, 0, 0))), "bare nearest");
    EXPECT_EQ(0.0f, readReal(without, "getVolume"));
    ValuePtr area = call(without, "areaToNormal", vector(0, 1, 0));
    EXPECT_EQ(0.0f, area.getType()->getReal(area));
}

TEST_F(ModelScriptNames, AreaToNormalTurnsTheDirectionWithoutMovingIt)
{
    const Geometry box(Geometry::Cuboid, QX::Vector3(1.0f, 2.0f, 4.0f));
    const float alongX = box.getAreaToNormal(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    // Guards the comparison below, which could not tell a turned direction from an unturned one if
    // the areas matched.
    ASSERT_NE(alongX, box.getAreaToNormal(QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f)));
    collision->setGeometry(box);
    // The offset (30, 40, -9) must not influence the result; the quarter turn alone maps world y
    // to the box's local x.
    collision->getLocalTMRef() = nodetest::rotationZ(static_cast<float>(M_PI / 2), 30.0f, 40.0f, -9.0f);
    ValuePtr area = call(*collision, "areaToNormal", vector(0, 1, 0));
    EXPECT_NEAR(alongX, area.getType()->getReal(area), 1e-4f);
}

TEST_F(ModelScriptNames, FluidObjectsShareTheNamesAndAnswerAsFluids)
{
    FluidObjectData fluid;
    fluid.setGeometry(sphere(0.5f));
    // The same name is registered for both kinds and answers by kind, true for the fluid and false
    // for the collision model.
    ValuePtr fluidFlag = symbol(fluid, "isFluidEnabled");
    ValuePtr modelFlag = symbol(*collision, "isFluidEnabled");
    EXPECT_TRUE(fluidFlag.getType()->getBool(fluidFlag));
    EXPECT_FALSE(modelFlag.getType()->getBool(modelFlag));
    EXPECT_NEAR(4.0f / 3.0f * M_PI * 0.125f, readReal(fluid, "getVolume"), 1e-4f);
    // Nothing to drive: the run-time operations change nothing.
    fluid.enableRuntimeModel();
    // All arguments are null, which is accepted because there is no runtime model to place.
    fluid.placeRuntimeModel(nullptr, nullptr, nullptr);
    fluid.clearContacts();
    EXPECT_FALSE(fluid.isRuntimeModelEnabled());
    EXPECT_TRUE(doubles.journal.empty());
}

TEST_F(ModelScriptNames, MaterialByScriptAndByTheGrid)
{
    // The list of material names is shared state, so the old list is kept and put back at the end
    // for other tests.
    const std::vector<std::string> saved = listedMaterialNames();
    replaceListedMaterialNames({"default", "rubber", "ice"});
    write(*collision, "Material", ValuePtr("ice"));
    EXPECT_EQ("ice", collision->getMaterialName());
    // A name outside the list throws and leaves the earlier choice in place.
    EXPECT_THROW(write(*collision, "Material", ValuePtr("glass")), NotFoundException);
    EXPECT_EQ("ice", collision->getMaterialName());

    ValuePtr choice;
    // The grid addresses the material by its position in the list, not by name: "ice" reads as 2,
    // and assigning 1 picks "rubber".
    ReflectionRegistry::getSecondaryInstance().getSymbol(choice, collision, "materialName", nullptr);
    ASSERT_FALSE(isNullHandle(choice));
    EXPECT_EQ(2, choice.getType()->getInt(choice));
    choice.getType()->assign(choice, ValuePtr(1.0f));
    EXPECT_EQ("rubber", collision->getMaterialName());
    FluidObjectData fluid;
    ReflectionRegistry::getSecondaryInstance().getSymbol(choice, &fluid, "materialName", nullptr);
    ASSERT_FALSE(isNullHandle(choice));
    choice.getType()->assign(choice, ValuePtr(2.0f));
    EXPECT_EQ("ice", fluid.getMaterialName());
    replaceListedMaterialNames(saved);
}

// --- Run-time model operations ---

TEST_F(ModelScriptNames, RuntimeModelOperationsAndTheirFlag)
{
    struct Step {
        const char* line;
        bool enabled;
    };
    // Replays a journal line as the operation it describes, so one string serves as both input and
    // expected log. Anything other than the first two lines disables.
    auto apply = [](CollisionModelData& model, const std::string& line) {
        if (line == "col enable")
            model.enableRuntimeModel();
        else if (line == "col clearContacts")
            model.clearContacts();
        else
            model.disableRuntimeModel();
    };
    // Before incarnation there is no runtime model, so enabling leaves the flag false.
    apply(*collision, "col enable");
    EXPECT_FALSE(collision->isRuntimeModelEnabled());
    body.incarnate(&world.position);
    // Clearing the contacts also ends the enabled state, which is why the model is enabled again
    // before the disable step. Otherwise that step would start from false and prove nothing.
    for (const Step& step : {Step{"col enable", true}, Step{"col clearContacts", false}, Step{"col enable", true},
                             Step{"col disable", false}}) {
        doubles.journal.clear();
        apply(*collision, step.line);
        EXPECT_EQ(Lines({step.line}), doubles.journal);
        EXPECT_EQ(step.enabled, collision->isRuntimeModelEnabled()) << step.line;
    }
}

TEST_F(ModelScriptNames, PlacingAttachesToARuntimeBodyOrStandsFree)
{
    body.incarnate(&world.position);
    auto& runtime = static_cast<nodetest::NamedRuntimeModel&>(*collision->getRuntimeModel());
    // The offsets use different axes: z for the reference, y for the given own transform and x for
    // the node's own 0.2. Each check below therefore identifies one source.
    const QX::Matrix4 reference = nodetest::translation(0.0f, 0.0f, 9.0f);
    const QX::Matrix4 own = nodetest::translation(0.0f, 3.0f, 0.0f);
    doubles.journal.clear();

    // Attached to a body and given no own transform, the model uses the node's local one, found as
    // 0.2 in the translation row, row 3.
    collision->placeRuntimeModel(body.getInertialBody(), nullptr, nullptr);
    EXPECT_FLOAT_EQ(0.2f, runtime.placedOwn(3, 0));
    collision->placeRuntimeModel(nullptr, &reference, &own);
    EXPECT_FLOAT_EQ(9.0f, runtime.placedReference(3, 2));
    EXPECT_FLOAT_EQ(3.0f, runtime.placedOwn(3, 1));
    // A missing reference replaces the earlier one: its z goes back from 9 to 0 instead of keeping
    // the previous call's value.
    collision->placeRuntimeModel(nullptr, nullptr, &own);
    EXPECT_FLOAT_EQ(0.0f, runtime.placedReference(3, 2));

    EXPECT_EQ(Lines({"col place on body", "col place free", "col place free"}), doubles.journal);
}

} // namespace
