/*
 * Checks the sensor kinds that read a body part, each made by its kind name through makeSensor.
 * The fixtures build on OdeSensors, which owns the parts, puts them into an ODE world and steps
 * it; the derived ones add joints or a way to turn the body. A test usually places its parts,
 * simulates them, sets a motion and then compares the reading with the runtime body's own state or
 * with numbers worked out by hand. Some leave the parts out of the simulation on purpose, to see
 * what the sensors read from the scene alone. The last tests cover the factory's names and the
 * time kinds.
 */
#include "base/core/framebuffer/HasBufferedTM.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "control/sensors/metabody/SensorAbsoluteGeneralEulers.h"
#include "control/sensors/tests/SensorTestSupport.h"

#include "physics/joints/HingeData.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/Relationship.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using QXData::MetaBodyData;
using sensortest::expectMatrix;
using sensortest::expectVector;
using sensortest::makeSensor;

namespace {

constexpr float kMetaBodyBallRadius = 0.1f;
constexpr float kMetaBodyTolerance = 1e-4f;
constexpr int kMetaBodyOneSecond = 120;

// Body parts on ODE with gravity -y; the physics world is the live scene's.
struct OdeSensors : testing::Test, simtest::OdeSceneWorld {
    OdeSensors()
    {
        controltest::registerOnce();
    }

    // Runs after the members of a derived fixture are gone, so joints declared there are destroyed
    // before the parts they refer to. It also meets parts that were never incarnated, such as
    // those of the tests without simulation.
    ~OdeSensors() override
    {
        for (auto& part : parts)
            part->disincarnate();
    }

    // A ball of kMetaBodyBallRadius at the position, with one collision
    // surface and an inertial body of the density (none when it is 0).
    MetaBodyData& addBall(const std::string& name, float x, float y, float z, float density = 1.0f)
    {
        auto part = std::make_unique<MetaBodyData>();
        part->setName(name);
        // A part of density 0 has no inertial body at all, so body() must not be called for it.
        if (density > 0.0f) {
            auto inertial = std::make_unique<QXData::InertialBodyData>();
            inertial->getGeometry() = Geometry(Geometry::Sphere, QX::Vector3(kMetaBodyBallRadius, 0.0f, 0.0f));
            inertial->setDensity(density);
            part->setInertialBody(std::move(inertial));
        }
        auto model = std::make_unique<QXData::CollisionModelData>();
        model->setName(name);
        model->setGeometry(Geometry(Geometry::Sphere, QX::Vector3(kMetaBodyBallRadius, 0.0f, 0.0f)));
        part->addCollisionModel(std::move(model));
        part->getLocalTMRef() = nodetest::translation(x, y, z);
        parts.push_back(std::move(part));
        // The vector holds pointers, so this reference stays valid when later parts make the
        // vector grow. Fixtures with several parts keep such references as members.
        return *parts.back();
    }

    // For parts with an inertial body; body() can be used from here on.
    void simulate(MetaBodyData& part)
    {
        part.incarnate(&world.position);
        part.setPhysicsLevel(FullPhysics, &world.position);
    }

    // Dereferences both pointers unchecked, so the part needs a density above 0 and a call of
    // simulate() first.
    static RuntimeBody& body(MetaBodyData& part) { return *part.getInertialBody()->getRuntimeBody(); }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            adapter.step();
    }

    std::vector<std::unique_ptr<MetaBodyData>> parts;
};

TEST_F(OdeSensors, AFallingBodyReadsItsPlaceAndVelocity)
{
    // Three different coordinates, one of them negative, so that a mixed-up axis or a lost sign
    // shows.
    MetaBodyData& ball = addBall("ball", 0.5f, 3.0f, -0.25f);
    simulate(ball);
    // The sensors are made before the fall. A value captured at creation would therefore differ
    // from the body's place at the end.
    std::unique_ptr<MetaBodySensor> position = makeSensor("AbsolutePosition", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> height = makeSensor("AbsoluteHeight", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> alongZ = makeSensor("AbsolutePosAlongZ", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> vertical = makeSensor("AbsoluteVerticalVelocity", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> verticalMag = makeSensor("AbsoluteVerticalVelocityMag", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> velocity = makeSensor("AbsoluteVelocity", {.metaBody = &ball});
    steps(kMetaBodyOneSecond / 2);

    const QX::Vector3 at = body(ball).getPosition();
    // Makes sure that the ball has dropped by more than 0.5; otherwise the comparisons below could
    // pass on the starting height.
    ASSERT_LT(at[1], 2.5f);
    expectVector(at, position->getVector3(), kMetaBodyTolerance, "AbsolutePosition");
    // The three kinds share the position and differ in which coordinate is the value: x here, then
    // y, then z.
    EXPECT_FLOAT_EQ(at[0], position->getValue());
    EXPECT_FLOAT_EQ(at[1], height->getValue());
    EXPECT_FLOAT_EQ(at[2], alongZ->getValue());
    // The components still read x, y and z, also as outputs.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(at[i], height->getComponent(i)) << i;
        EXPECT_FLOAT_EQ(at[i], height->getOutput(i)) << i;
    }
    EXPECT_EQ(3, height->getNumOutputs());
    // By either name a script gets component 0, which is x, even from the kind whose value is the
    // height.
    EXPECT_FLOAT_EQ(at[0], sensortest::readReal(*height, "X"));
    EXPECT_FLOAT_EQ(at[0], sensortest::readReal(*height, "Alpha"));

    // Downwards is negative, and the Mag kind drops that sign: a fall at -4.9 reads as 4.9.
    EXPECT_LT(vertical->getValue(), -1.0f);
    EXPECT_FLOAT_EQ(-vertical->getValue(), verticalMag->getValue());
    expectVector(body(ball).getLinearVelocity(), velocity->getVector3(), kMetaBodyTolerance, "AbsoluteVelocity");
    // The velocity can be read as a vector but offers no outputs, unlike the position kinds with
    // their three.
    EXPECT_EQ(0, velocity->getNumOutputs());
}

TEST_F(OdeSensors, ABodyAtRestOnTheGroundReadsItsHeight)
{
    // Density 0 leaves the ground without an inertial body, so it can't fall. The box is 0.2 high
    // around y = -0.1 and its top face lies at y = 0.
    MetaBodyData& ground = addBall("ground", 0.0f, -0.1f, 0.0f, 0.0f);
    // Swaps the ball shape that addBall gave the surface. This comes before the part is
    // incarnated, so that the simulated surface is made as a box.
    ground.getCollisionModels().begin()->second->setGeometry(
        Geometry(Geometry::Cuboid, QX::Vector3(2.0f, 0.2f, 2.0f)));
    ground.incarnate(&world.position);
    ground.setPhysicsLevel(CollisionOnly, &world.position);
    MetaBodyData& ball = addBall("ball", 0.0f, 0.5f, 0.0f);
    simulate(ball);
    std::unique_ptr<MetaBodySensor> height = makeSensor("AbsoluteHeight", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> speed = makeSensor("AbsoluteVerticalVelocityMag", {.metaBody = &ball});
    // Long enough for the drop from 0.5 and for the contact to settle.
    steps(2 * kMetaBodyOneSecond);
    // The centre of a ball resting on y = 0 is one radius up. The margin of 0.01 leaves room for a
    // little sinking into the contact.
    EXPECT_NEAR(kMetaBodyBallRadius, height->getValue(), 0.01f);
    EXPECT_LT(speed->getValue(), 0.05f);
}

TEST_F(OdeSensors, HorizontalMotionReadsItsSpeedAndAzimuth)
{
    // Without gravity a velocity set on the body is still the same after the step, so the cases
    // can be compared with what was set.
    adapter.setGravity(QX::Vector3(0.0f, 0.0f, 0.0f));
    MetaBodyData& ball = addBall("ball", 0.0f, 1.0f, 0.0f);
    simulate(ball);
    std::unique_ptr<MetaBodySensor> azimuth = makeSensor("AbsoluteVelocityAz", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> horizontal = makeSensor("AbsoluteHorizontalVelocity", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> horizontalMag = makeSensor("AbsoluteHorizontalVelocityMag", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> alongX = makeSensor("AbsoluteVelocityX", {.metaBody = &ball});
    std::unique_ptr<MetaBodySensor> alongZ = makeSensor("AbsoluteVelocityZ", {.metaBody = &ball});
    struct Case {
        QX::Vector3 velocity;
        float azimuth;
    };
    const float pi = std::numbers::pi_v<float>;
    // The expected azimuths are those of atan2(z, x): straight along +z is pi/2, along -x is pi,
    // along -z is -pi/2. The case (1, 5, 1) shows that the vertical part is left out: its angle is
    // pi/4 and its speed the square root of 2, not of 27.
    for (const Case& c : {Case{QX::Vector3(0.0f, 0.0f, 2.0f), pi / 2.0f}, Case{QX::Vector3(-3.0f, 0.0f, 0.0f), pi},
                          Case{QX::Vector3(1.0f, 5.0f, 1.0f), pi / 4.0f},
                          Case{QX::Vector3(0.0f, 0.0f, -1.0f), -pi / 2.0f}}) {
        // One ball serves for all the cases. It drifts from case to case, which doesn't matter as
        // no position is compared.
        body(ball).setLinearVelocity(c.velocity);
        steps(1);
        const float speed = std::hypot(c.velocity[0], c.velocity[2]);
        EXPECT_NEAR(c.azimuth, azimuth->getValue(), kMetaBodyTolerance) << c.azimuth;
        EXPECT_NEAR(speed, horizontal->getValue(), kMetaBodyTolerance) << c.azimuth;
        EXPECT_NEAR(speed, horizontalMag->getValue(), kMetaBodyTolerance) << c.azimuth;
        EXPECT_NEAR(c.velocity[0], alongX->getValue(), kMetaBodyTolerance) << c.azimuth;
        EXPECT_NEAR(c.velocity[2], alongZ->getValue(), kMetaBodyTolerance) << c.azimuth;
    }
}

// A body turned about y by a quarter of a radian, without gravity.
struct TurnedBody : OdeSensors {
    // The body starts unturned; each test gives it its rotation with turn(). The base has been
    // built by the time ball is set, so addBall already has its list of parts.
    TurnedBody() : ball(addBall("ball", 1.0f, 2.0f, 3.0f))
    {
        adapter.setGravity(QX::Vector3(0.0f, 0.0f, 0.0f));
        simulate(ball);
    }

    // Turns the body by the rotation in front of its present one, so that
    // the present rotation times the old one's transpose is that turn.
    void turn(const QX::Vector3& axis, float angle)
    {
        QX::Matrix3 by;
        by.setRotation(axis, angle);
        // The product is written to the first argument, so it needs a matrix of its own. The new
        // turn is the left factor; swapping the two would turn about the body's own axes, and the
        // differences checked below would no longer equal the plain turn.
        QX::Matrix3 rotation;
        by.multiply(rotation, body(ball).getRotation());
        body(ball).setRotation(rotation);
    }

    MetaBodyData& ball;
};

TEST_F(TurnedBody, TheTransformKindReadsPositionAndRotation)
{
    turn(QX::Vector3(0.0f, 1.0f, 0.0f), 0.25f);
    std::unique_ptr<MetaBodySensor> tm = makeSensor("AbsoluteTM", {.metaBody = &ball});
    QX::Matrix3 expected;
    expected.setRotationY(0.25f);
    expectMatrix(expected, tm->getOrientation(), kMetaBodyTolerance, "rotation");
    // Turning the body about its own centre leaves the position as it was placed.
    expectVector(QX::Vector3(1.0f, 2.0f, 3.0f), tm->getVector3(), kMetaBodyTolerance, "position");
}

TEST_F(TurnedBody, OrientationDifferencesStartAtZeroAndRestartOnSetReference)
{
    // The body is turned before the sensor exists, so the reference isn't the identity.
    // Differences of zero then prove that they are taken against the pose at creation and not
    // against the world.
    turn(QX::Vector3(0.0f, 1.0f, 0.0f), 0.25f);
    std::unique_ptr<MetaBodySensor> sensor = makeSensor("AbsoluteOrientation", {.metaBody = &ball});
    const std::vector<std::string> differences = {"DiffShoulders", "DiffTwistSwing", "DiffTwistSwingAngles",
                                                  "DiffEulers"};
    for (const std::string& name : differences)
        expectVector(QX::Vector3(), sensortest::readVector(*sensor, name), kMetaBodyTolerance, name + " at the start");

    turn(QX::Vector3(1.0f, 0.0f, 0.0f), 0.5f);
    // The orientation itself is not relative to the reference: it holds both turns, 0.25 about y
    // and then 0.5 about x.
    expectMatrix(body(ball).getRotation(), sensor->getOrientation(), kMetaBodyTolerance, "orientation");
    // The turn since the reference: 0.5 about x.
    QX::Matrix3 turned;
    // With the reference R, the body now stands at X(0.5) R. Multiplying by R's transpose cancels
    // R and leaves X(0.5), so the first turn must not show up in the differences.
    turned.rotateX(0.5f);
    expectVector(turned.toEulers(0), sensortest::readVector(*sensor, "DiffEulers"), kMetaBodyTolerance, "DiffEulers");
    expectVector(turned.toTSA(), sensortest::readVector(*sensor, "DiffTwistSwingAngles"), kMetaBodyTolerance, "TSA");
    // Checked for being clearly non-zero only; the exact figures are compared for the other two
    // forms.
    EXPECT_GT(sensortest::readVector(*sensor, "DiffTwistSwing").calcNorm(), 0.1f);

    // Writing the property is what sets the reference. The 7 has no visible effect: the
    // differences become zero, not something that depends on it.
    sensortest::write(*sensor, "SetReference", ExprParser::ValuePtr(7.0f));
    for (const std::string& name : differences)
        expectVector(QX::Vector3(), sensortest::readVector(*sensor, name), kMetaBodyTolerance,
                     name + " after SetReference");
    // A reset keeps the reference.
    turn(QX::Vector3(0.0f, 0.0f, 1.0f), 0.3f);
    // Had the reset taken a new reference, the difference would be zero here instead of the 0.3
    // turned since SetReference.
    sensor->reset();
    QX::Matrix3 third;
    third.rotateZ(0.3f);
    expectVector(third.toEulers(0), sensortest::readVector(*sensor, "DiffEulers"), kMetaBodyTolerance, "after reset");
}

TEST_F(TurnedBody, EulerKindsReadTheBodysRotation)
{
    turn(QX::Vector3(0.0f, 0.0f, 1.0f), 0.4f);
    // The expected angles come from the matrix the body really holds, through the same
    // conversions, so the test is about which angle each kind picks and not about the formulas.
    QX::Matrix3 rotation = body(ball).getRotation();
    QX::Vector3 shoulder;
    rotation.toShoulderEulers(shoulder);
    const QX::Vector3 general = rotation.toEulers(Sensors::SensorAbsoluteGeneralEulers::kEulerOrder);
    struct Case {
        const char* kind;
        float value;
    };
    // The first two kinds share the first angle as their value. Whichever angle is the value, the
    // vector of every kind in this list holds all three.
    for (const Case& c : {Case{"AbsoluteShoulderEulers", shoulder[0]}, Case{"AbsoluteShoulderAlpha", shoulder[0]},
                          Case{"AbsoluteShoulderBeta", shoulder[1]}, Case{"AbsoluteShoulderGamma", shoulder[2]}}) {
        std::unique_ptr<MetaBodySensor> sensor = makeSensor(c.kind, {.metaBody = &ball});
        EXPECT_NEAR(c.value, sensor->getValue(), kMetaBodyTolerance) << c.kind;
        expectVector(shoulder, sensor->getVector3(), kMetaBodyTolerance, c.kind);
    }
    std::unique_ptr<MetaBodySensor> eulers = makeSensor("AbsoluteGeneralEulers", {.metaBody = &ball});
    expectVector(general, eulers->getVector3(), kMetaBodyTolerance, "AbsoluteGeneralEulers");
    // A turn about a single axis puts its whole angle into one of the three places. Adding the
    // absolute values gives 0.4 without the test having to know which place the order uses or
    // which sign it gives.
    EXPECT_NEAR(0.4f, std::fabs(general[1]) + std::fabs(general[0]) + std::fabs(general[2]), kMetaBodyTolerance);
    EXPECT_EQ(3, eulers->getNumOutputs());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(general[i], eulers->getOutput(i), kMetaBodyTolerance) << i;
}

// An arm without gravity: shoulder - upper (three times as dense) - hand,
// each hanging from a joint, and a loose ball hanging from none.
struct Arm : OdeSensors {
    // The balls have equal radii, so the density of 3 makes the upper arm weigh three times as
    // much as each of the others.
    Arm()
        : shoulder(addBall("shoulder", 0.0f, 1.0f, 0.0f)), upper(addBall("upper", 1.0f, 1.0f, 0.0f, 3.0f)),
          hand(addBall("hand", 2.0f, 1.5f, 0.5f)), loose(addBall("loose", -1.0f, 4.0f, 2.0f))
    {
        adapter.setGravity(QX::Vector3(0.0f, 0.0f, 0.0f));
        // Body 1 is the part that hangs from the joint and body 0 the one it hangs on. The
        // shoulder joint has no body 0, as it is the root of the chain.
        shoulderJoint.setMetaBody1(&shoulder);
        upperJoint.setMetaBody0(&shoulder);
        upperJoint.setMetaBody1(&upper);
        handJoint.setMetaBody0(&upper);
        handJoint.setMetaBody1(&hand);
        // The limb is found through the joints, so they have to be linked to each other as well as
        // to their bodies.
        shoulderJoint.addChildJoint(&upperJoint);
        upperJoint.addChildJoint(&handJoint);
        for (MetaBodyData* part : {&shoulder, &upper, &hand, &loose})
            simulate(*part);
        // Each body moves along an axis of its own, or along y at a different speed, so that every
        // share can be told apart in an average. The tests of this fixture run no steps, so places
        // and velocities stay as set.
        body(shoulder).setLinearVelocity(QX::Vector3(1.0f, 0.0f, 0.0f));
        body(upper).setLinearVelocity(QX::Vector3(0.0f, 2.0f, 0.0f));
        body(hand).setLinearVelocity(QX::Vector3(0.0f, 0.0f, 5.0f));
        body(loose).setLinearVelocity(QX::Vector3(0.0f, -1.0f, 0.0f));
    }

    MetaBodyData& shoulder;
    MetaBodyData& upper;
    MetaBodyData& hand;
    MetaBodyData& loose;
    nodetest::TestStoredJoint shoulderJoint{"shoulder"};
    nodetest::TestStoredJoint upperJoint{"elbow"};
    nodetest::TestStoredJoint handJoint{"wrist"};
};

TEST_F(Arm, TheLimbCentreOfMassWeighsItsBodies)
{
    // Masses 1, 3 and 1 (in units of the shoulder's).
    struct Case {
        MetaBodyData* part;
        QX::Vector3 centre;
        QX::Vector3 velocity;
    };
    // Whole arm: x is (1*0 + 3*1 + 1*2) / 5 = 1, y is (1 + 3 + 1.5) / 5 = 1.1 and z is 0.5 / 5 =
    // 0.1. Its velocity is (1, 3*2, 5) / 5 = (0.2, 1.2, 1). From the upper arm down the shoulder
    // drops out and the divisor is 4: x is (3 + 2) / 4 = 1.25, and the velocity along y is 6 / 4 =
    // 1.5.
    for (const Case& c : {Case{&shoulder, QX::Vector3(1.0f, 1.1f, 0.1f), QX::Vector3(0.2f, 1.2f, 1.0f)},
                          Case{&upper, QX::Vector3(1.25f, 1.125f, 0.125f), QX::Vector3(0.0f, 1.5f, 1.25f)},
                          // No joint below: the hand itself.
                          Case{&hand, QX::Vector3(2.0f, 1.5f, 0.5f), QX::Vector3(0.0f, 0.0f, 5.0f)},
                          // No joint at all: the body part itself.
                          Case{&loose, QX::Vector3(-1.0f, 4.0f, 2.0f), QX::Vector3(0.0f, -1.0f, 0.0f)}}) {
        const std::string name = c.part->getName();
        std::unique_ptr<MetaBodySensor> centre = makeSensor("TreeCentreOfMass", {.metaBody = c.part});
        expectVector(c.centre, centre->getVector3(), kMetaBodyTolerance, name);
        // The plain kinds take y as their value, for the place and for the velocity alike.
        EXPECT_NEAR(c.centre[1], centre->getValue(), kMetaBodyTolerance) << name;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.centre[i], centre->getComponent(i), kMetaBodyTolerance) << name << i;
        std::unique_ptr<MetaBodySensor> velocity = makeSensor("TreeCentreOfMassVelocity", {.metaBody = c.part});
        expectVector(c.velocity, velocity->getVector3(), kMetaBodyTolerance, name + " velocity");
        EXPECT_NEAR(c.velocity[1], velocity->getValue(), kMetaBodyTolerance) << name;

        const char* axes[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            // The kind names differ from the plain one in the letter at the end, and axes[i]
            // matches coordinate i. The sensor is a temporary that lives until the comparison is
            // finished.
            EXPECT_NEAR(c.centre[i], makeSensor(std::string("TreeCentreOfMass") + axes[i], {.metaBody = c.part})->getValue(),
                        kMetaBodyTolerance)
                << name << axes[i];
            EXPECT_NEAR(c.velocity[i],
                        makeSensor(std::string("TreeCentreOfMassVelocity") + axes[i], {.metaBody = c.part})->getValue(),
                        kMetaBodyTolerance)
                << name << axes[i];
        }
    }
}

TEST_F(Arm, TheBufferedCentreIsATranslation)
{
    std::unique_ptr<MetaBodySensor> sensor = makeSensor("TreeCentreOfMass", {.metaBody = &upper});
    // The result is not needed, but the read has to come first: it computes the centre that the
    // matrix is then expected to hold.
    sensor->getVector3();
    QX::Matrix4& buffered = dynamic_cast<HasBufferedTM&>(*sensor).getTMToBuffer();
    // The translation lies in row 3, with 1 at its end. The rest must stay an identity rotation,
    // since a centre of mass has no orientation.
    EXPECT_NEAR(1.25f, buffered(3, 0), kMetaBodyTolerance);
    EXPECT_NEAR(1.125f, buffered(3, 1), kMetaBodyTolerance);
    EXPECT_NEAR(0.125f, buffered(3, 2), kMetaBodyTolerance);
    EXPECT_FLOAT_EQ(1.0f, buffered(3, 3));
    EXPECT_TRUE(buffered.getRotation().isIdentity(1e-6f));
}

TEST_F(OdeSensors, WithoutASimulatedBodyTheKinematicKindsReadTheSceneAndStandStill)
{
    // Density 0 gives no inertial body, and the part is never incarnated, so the scene's transform
    // is the sole source of its pose.
    MetaBodyData& ghost = addBall("ghost", 0.5f, 2.0f, -1.0f, 0.0f);
    // Adds a turn of 0.5 about z at the same place, so that the transform kind has a rotation to
    // show.
    ghost.getLocalTMRef() = nodetest::rotationZ(0.5f, 0.5f, 2.0f, -1.0f);
    const QX::Vector3 at(0.5f, 2.0f, -1.0f);
    expectVector(at, makeSensor("AbsolutePosition", {.metaBody = &ghost})->getVector3(), kMetaBodyTolerance,
                 "position");
    expectVector(at, makeSensor("AbsoluteTM", {.metaBody = &ghost})->getVector3(), kMetaBodyTolerance, "transform");
    expectMatrix(ghost.getWorldTMToBuffer().getRotation(), makeSensor("AbsoluteTM", {.metaBody = &ghost})->getOrientation(),
                 kMetaBodyTolerance, "rotation");
    // With no mass to weigh, the centre falls back to the place of the part instead of dividing by
    // a total of 0.
    expectVector(at, makeSensor("TreeCentreOfMass", {.metaBody = &ghost})->getVector3(), kMetaBodyTolerance, "centre");
    // Compared with a tolerance of 0: nothing is simulated, so the velocity has to be exactly
    // zero.
    for (const char* kind : {"AbsoluteVelocity", "TreeCentreOfMassVelocity"})
        expectVector(QX::Vector3(), makeSensor(kind, {.metaBody = &ghost})->getVector3(), 0.0f, kind);
    // The hinge kinds find neither a body nor a joint here and must answer 0 rather than fail.
    for (const char* kind : {"AbsoluteVerticalVelocityMag", "AbsoluteHorizontalVelocity", "ActualHingeAngle",
                             "ActualHingeAngularVelocity"})
        EXPECT_FLOAT_EQ(0.0f, makeSensor(kind, {.metaBody = &ghost})->getValue()) << kind;
}

// A ball on an arm of 0.5, hinged to the world about z at (0, 1, 0); it
// starts level with the pivot and swings down.
struct Pendulum : OdeSensors {
    // The ball's offset counts from the hinge, which makes the arm 0.5 long. Nothing is incarnated
    // yet, so that a test can read the sensor before the joint runs.
    Pendulum() : ball(addBall("ball", 0.0f, 0.5f, 0.0f))
    {
        hinge.setName("shoulder");
        hinge.setMetaBody1(&ball);
        hinge.getLocalTMRef() = jointtest::hingeAboutWorldZ(0.0f, 1.0f, 0.0f);
    }

    // Runs before the base's destructor, so the hinge leaves the simulation while the ball it
    // holds is still in it.
    ~Pendulum() override { hinge.disincarnate(&world.position); }

    // The ball goes first, as the hinge needs the body it is to hold.
    void incarnate()
    {
        simulate(ball);
        hinge.incarnate(nullptr, &world.position);
        hinge.setPhysicsLevel(FullPhysics, &world.position);
    }

    // To be called after incarnate(): without a runtime joint there is nothing to point to.
    float actual() { return hinge.getRuntimeJoint()->getActual(0); }

    MetaBodyData& ball;
    QXData::HingeData hinge;
};

TEST_F(Pendulum, TheHingeAngleIsTheJointsFirstDegree)
{
    // Being body 1 of the hinge makes it the ball's owner joint, and through that the sensor gets
    // from a body part to an angle.
    ASSERT_EQ(&hinge, ball.getOwnerJoint());
    std::unique_ptr<MetaBodySensor> angle = makeSensor("ActualHingeAngle", {.metaBody = &ball});
    // The joint has no runtime side yet, and the angle then reads 0. The same sensor picks up the
    // live joint afterwards.
    EXPECT_FLOAT_EQ(0.0f, angle->getValue());
    incarnate();
    steps(kMetaBodyOneSecond / 4);
    // Rules out that the next comparison passes with both sides at zero.
    ASSERT_GT(std::fabs(actual()), 0.1f);
    EXPECT_FLOAT_EQ(actual(), angle->getValue());
    EXPECT_EQ(1, angle->getNumOutputs());
    // There is one output, but the index isn't looked at: 1 and 7 lie past the end and give the
    // same angle.
    for (int index : {0, 1, 7})
        EXPECT_FLOAT_EQ(actual(), angle->getOutput(index)) << index;
}

TEST_F(Pendulum, TheHingeRateDividesTheTurnByTheTimeSinceTheLastRead)
{
    incarnate();
    std::unique_ptr<MetaBodySensor> rate = makeSensor("ActualHingeAngularVelocity", {.metaBody = &ball});
    // No time has passed: no rate yet.
    EXPECT_FLOAT_EQ(0.0f, rate->getValue());

    steps(kMetaBodyOneSecond / 8);
    const float firstAngle = actual();
    const float firstTime = adapter.getSimulationTime();
    ASSERT_GT(firstTime, 0.0f);
    const float first = rate->getValue();
    // The first interval starts at zero for both quantities, so the rate is simply angle over
    // time: a turn of 0.1 in 0.125 seconds would read as 0.8.
    EXPECT_NEAR(firstAngle / firstTime, first, 1e-3f);
    // Read again at the same moment: the same rate, not zero over zero.
    EXPECT_FLOAT_EQ(first, rate->getValue());

    steps(kMetaBodyOneSecond / 8);
    // Counts from the previous moment and not from the start, so the mean over the whole swing
    // would be wrong here. It also shows that the repeated read above has not disturbed the stored
    // angle and time.
    const float expected = (actual() - firstAngle) / (adapter.getSimulationTime() - firstTime);
    ASSERT_GT(std::fabs(expected), 0.1f);
    EXPECT_NEAR(expected, rate->getValue(), 1e-3f);
}

TEST_F(OdeSensors, RelativeOrientationWithoutAJointFollowsTheBodysOwnTurn)
{
    MetaBodyData& ghost = addBall("ghost", 0.0f, 0.0f, 0.0f, 0.0f);
    // The part is already turned when the sensor is made, so the identity expected of the fresh
    // sensor means that this pose became its reference.
    ghost.getLocalTMRef() = nodetest::rotationZ(0.5f);
    std::unique_ptr<MetaBodySensor> sensor = makeSensor("RelativeOrientation", {.metaBody = &ghost});
    expectMatrix(QX::Matrix3(), sensor->getOrientation(), kMetaBodyTolerance, "fresh");
    ghost.getLocalTMRef() = nodetest::rotationZ(0.8f);
    // The local transform was written directly through its reference, so the change is announced
    // before the sensor reads the pose again.
    world.position.setChanged(true);
    // 0.8 now less 0.5 at creation leaves 0.3 about z.
    expectMatrix(nodetest::rotationZ(0.3f).getRotation(), sensor->getOrientation(), kMetaBodyTolerance, "turned");
}

// Upper arm and forearm hanging from a shoulder and an elbow joint.
struct JointedArm : OdeSensors {
    // Both parts have density 0 and are never incarnated; these tests work on the scene's
    // transforms alone.
    JointedArm() : upper(addBall("upper", 0.0f, 0.0f, 0.0f, 0.0f)), lower(addBall("lower", 0.0f, -0.5f, 0.0f, 0.0f))
    {
        shoulderJoint.setName("shoulder");
        elbowJoint.setName("elbow");
        // The upper arm hangs from the shoulder; the elbow joins it to the forearm and is the
        // shoulder's child, so a turn of the shoulder carries both parts along.
        shoulderJoint.setMetaBody1(&upper);
        elbowJoint.setMetaBody0(&upper);
        elbowJoint.setMetaBody1(&lower);
        shoulderJoint.addChildJoint(&elbowJoint);
    }

    MetaBodyData& upper;
    MetaBodyData& lower;
    QXData::HingeData shoulderJoint;
    QXData::HingeData elbowJoint;
};

TEST_F(JointedArm, RelativeOrientationMeasuresAgainstTheParentBody)
{
    ASSERT_EQ(&shoulderJoint, elbowJoint.getParentJoint());
    std::unique_ptr<MetaBodySensor> sensor = makeSensor("RelativeOrientation", {.metaBody = &lower});
    expectMatrix(QX::Matrix3(), sensor->getOrientation(), kMetaBodyTolerance, "fresh");
    // The whole arm turns: the forearm keeps its turn against the upper arm.
    shoulderJoint.getLocalTMRef() = nodetest::rotationZ(0.7f);
    world.position.setChanged(true);
    // The forearm has really turned in the world, so the identity expected next can't come from a
    // pose that was never updated.
    ASSERT_FALSE(lower.getWorldTMToBuffer().getRotation().isIdentity(0.1f));
    expectMatrix(QX::Matrix3(), sensor->getOrientation(), kMetaBodyTolerance, "turned rigidly");
    // The forearm alone turns.
    lower.getLocalTMRef() = nodetest::rotationZ(0.4f, 0.0f, -0.5f, 0.0f);
    world.position.setChanged(true);
    // The shoulder is still turned by 0.7 at this point. The result must be the forearm's own 0.4
    // and not the 1.1 it has against the world.
    QX::Matrix3 turned = sensor->getOrientation();
    EXPECT_FALSE(turned.isIdentity(0.1f));
    expectMatrix(nodetest::rotationZ(0.4f).getRotation(), turned, kMetaBodyTolerance, "forearm turned");
}

TEST_F(OdeSensors, CollisionSurfaceKindsReadTheSurfacesPlace)
{
    MetaBodyData& ball = addBall("ball", 1.0f, 2.0f, 3.0f);
    simulate(ball);
    // The expected pose is the runtime surface's own transform, which exists because the ball has
    // been simulated. Its row 3 is the position.
    const QX::Matrix4& surface = ball.getCollisionModels().begin()->second->getRuntimeModel()->getTransform();
    std::unique_ptr<MetaBodySensor> position = makeSensor("CollisionPosition", {.metaBody = &ball, .index = 0});
    std::unique_ptr<MetaBodySensor> orientation = makeSensor("CollisionOrientation", {.metaBody = &ball, .index = 0});
    expectVector(QX::Vector3(surface(3, 0), surface(3, 1), surface(3, 2)), position->getVector3(), kMetaBodyTolerance,
                 "position");
    // Checked against plain numbers too, so that a surface left at the origin could not match
    // itself unnoticed.
    expectVector(QX::Vector3(1.0f, 2.0f, 3.0f), position->getVector3(), kMetaBodyTolerance, "position");
    expectMatrix(surface.getRotation(), orientation->getOrientation(), kMetaBodyTolerance, "rotation");
    // An index past the surfaces (or before them) reads the zero vector and
    // the identity.
    for (int index : {1, 5, -1}) {
        expectVector(QX::Vector3(), makeSensor("CollisionPosition", {.metaBody = &ball, .index = index})->getVector3(),
                     0.0f, "past " + std::to_string(index));
        expectMatrix(QX::Matrix3(),
                     makeSensor("CollisionOrientation", {.metaBody = &ball, .index = index})->getOrientation(), 0.0f,
                     "past " + std::to_string(index));
    }
}

TEST(MetaBodySensorKinds, EachKindNameMakesItsClassAttachedToTheBodyPart)
{
    controltest::registerOnce();
    // Bare parts without bodies, surfaces or joints, so making a sensor of any kind listed must
    // not depend on them. They are declared before the sensors and so outlive them.
    MetaBodyData part;
    MetaBodyData other;
    struct Case {
        const char* kind;
        const char* className;
    };
    // Mostly the class name is the kind name with Sensor in front. The exceptions are the two time
    // kinds, whose classes are worded differently, and the two axis kinds, where Sensor comes
    // last.
    for (const Case& c : {Case{"AbsolutePosition", "SensorAbsolutePosition"},
                          Case{"AbsoluteHeight", "SensorAbsoluteHeight"},
                          Case{"AbsolutePosAlongX", "SensorAbsolutePosAlongX"},
                          Case{"AbsolutePosAlongZ", "SensorAbsolutePosAlongZ"},
                          Case{"AbsoluteVelocity", "SensorAbsoluteVelocity"},
                          Case{"AbsoluteVerticalVelocity", "SensorAbsoluteVerticalVelocity"},
                          Case{"AbsoluteVerticalVelocityMag", "SensorAbsoluteVerticalVelocityMag"},
                          Case{"AbsoluteHorizontalVelocity", "SensorAbsoluteHorizontalVelocity"},
                          Case{"AbsoluteHorizontalVelocityMag", "SensorAbsoluteHorizontalVelocityMag"},
                          Case{"AbsoluteVelocityAz", "SensorAbsoluteVelocityAz"},
                          Case{"AbsoluteVelocityX", "SensorAbsoluteVelocityX"},
                          Case{"AbsoluteVelocityZ", "SensorAbsoluteVelocityZ"},
                          Case{"AbsoluteTM", "SensorAbsoluteTM"},
                          Case{"AbsoluteOrientation", "SensorAbsoluteOrientation"},
                          Case{"RelativeOrientation", "SensorRelativeOrientation"},
                          Case{"AbsoluteShoulderEulers", "SensorAbsoluteShoulderEulers"},
                          Case{"AbsoluteShoulderAlpha", "SensorAbsoluteShoulderAlpha"},
                          Case{"AbsoluteShoulderBeta", "SensorAbsoluteShoulderBeta"},
                          Case{"AbsoluteShoulderGamma", "SensorAbsoluteShoulderGamma"},
                          Case{"AbsoluteGeneralEulers", "SensorAbsoluteGeneralEulers"},
                          Case{"ActualHingeAngle", "SensorActualHingeAngle"},
                          Case{"IsColliding", "SensorIsColliding"},
                          Case{"IsCollidingWith", "SensorIsCollidingWith"},
                          Case{"IsCollidingWithCharacter", "SensorIsCollidingWithCharacter"},
                          Case{"CollisionOrientation", "SensorCollisionOrientation"},
                          Case{"CollisionPosition", "SensorCollisionPosition"},
                          Case{"TreeCentreOfMass", "SensorTreeCentreOfMass"},
                          Case{"TreeCentreOfMassX", "SensorTreeCentreOfMassX"},
                          Case{"TreeCentreOfMassY", "SensorTreeCentreOfMassY"},
                          Case{"TreeCentreOfMassZ", "SensorTreeCentreOfMassZ"},
                          Case{"TreeCentreOfMassVelocity", "SensorTreeCentreOfMassVelocity"},
                          Case{"TreeCentreOfMassVelocityX", "SensorTreeCentreOfMassVelocityX"},
                          Case{"TreeCentreOfMassVelocityY", "SensorTreeCentreOfMassVelocityY"},
                          Case{"TreeCentreOfMassVelocityZ", "SensorTreeCentreOfMassVelocityZ"},
                          Case{"ActualHingeAngularVelocity", "SensorActualHingeAngularVelocity"},
                          Case{"AbsoluteTime", "SensorAbsoluteMetaBodyTime"},
                          Case{"MBRelativeTime", "SensorMetaBodyRelativeTime"},
                          Case{"Integral", "SensorIntegral"},
                          Case{"VerticalAxis", "VerticalAxisSensor"},
                          Case{"HorizontalAxis", "HorizontalAxisSensor"}}) {
        // Whatever is printed while a sensor is made is caught and dropped. Googletest allows one
        // capture at a time, so each round has to end its own before the next begins.
        testing::internal::CaptureStdout();
        std::unique_ptr<MetaBodySensor> sensor = makeSensor(c.kind, {.metaBody = &part, .metaBody1 = &other});
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.className, sensor->getClassName()) << c.kind;
        EXPECT_TRUE(sensor->isAttachedTo(&part)) << c.kind;
        // The second body part is handed over as well, but a sensor counts as attached to the
        // first alone.
        EXPECT_FALSE(sensor->isAttachedTo(&other)) << c.kind;
        // The factory can name the class without making a sensor, and both answers have to agree.
        EXPECT_EQ(c.className, *MetaBodySensorFactory::getInstance().findClassName(c.kind)) << c.kind;
    }
}

TEST(MetaBodySensorKinds, AnUnknownKindThrowsNamingTheFamily)
{
    controltest::registerOnce();
    try {
        makeSensor("Telepathy", {});
        // Reached when nothing was thrown; it records the failure and leaves the test. An
        // exception of another type passes the catch below and fails the test as well.
        FAIL() << "no exception";
    } catch (const UnregisteredTypeException& error) {
        // The message has to carry the kind that was asked for and the family it was looked up in,
        // so that a misspelt name in the data can be traced.
        const std::string message = error.what();
        EXPECT_NE(std::string::npos, message.find("Telepathy")) << message;
        EXPECT_NE(std::string::npos, message.find("MetaBodySensor")) << message;
    }
}

TEST(MetaBodySensorKinds, TheTimeKindsReadTheSimulatedTime)
{
    controltest::registerOnce();
    sensortest::ClockWorld scene;
    MetaBodyData part;
    std::unique_ptr<MetaBodySensor> absolute = makeSensor("AbsoluteTime", {.metaBody = &part});
    std::unique_ptr<MetaBodySensor> relative = makeSensor("MBRelativeTime", {.metaBody = &part});
    scene.clock.time = 10.0f;
    EXPECT_FLOAT_EQ(10.0f, absolute->getValue());
    // Until it is set, the relative time counts from 0 and equals the absolute one.
    EXPECT_FLOAT_EQ(10.0f, relative->getValue());
    // Set gives the value for the present moment, and time runs on from there: 2.5 at time 10
    // becomes 2.5 + (11 - 10) = 3.5 at time 11.
    sensortest::write(*relative, "Set", ExprParser::ValuePtr(2.5f));
    scene.clock.time = 11.0f;
    EXPECT_FLOAT_EQ(3.5f, relative->getValue());
    relative->reset();
    // The reset has not restarted the count, and UnNormalized gives the same figure as the value
    // does.
    EXPECT_FLOAT_EQ(3.5f, sensortest::readReal(*relative, "UnNormalized"));
    EXPECT_FLOAT_EQ(11.0f, sensortest::readReal(*absolute, "UnNormalized"));
}

} // namespace
