/*
 * Checks the sliding-window sum sensor, then the two axis kinds and the stored data that makes
 * them. The window tests need no scene: they push values in and compare the results with sums
 * worked out by hand. The axis tests share the Hips fixture, whose two named balls supply the
 * points. Pairs of position names are resolved to readers of the live bodies, a vector read turns
 * them into a unit axis, and component reads merely repeat that axis, so the order of reads
 * matters.
 */
#include "base/expr/values/SymbolResolver.h"
#include "control/sensors/metabody/AxisDefineSensorData.h"
#include "control/sensors/metabody/AxisSensor.h"
#include "control/sensors/metabody/HorizontalAxisSensor.h"
#include "control/sensors/metabody/SensorIntegral.h"
#include "control/sensors/tests/SensorTestSupport.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/tree/RuntimeBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using QXData::MetaBodyData;
using sensortest::expectVector;
using sensortest::makeSensor;
using sensortest::readReal;
using sensortest::readVector;
using sensortest::write;

namespace {

constexpr float kIntegralTolerance = 1e-5f;
constexpr float kIntegralBallRadius = 0.1f;
constexpr int kHalfSecond = 60;

// The cast is to a reference, so a sensor of another class throws std::bad_cast here and fails the
// test instead of handing on a null pointer.
Sensors::SensorIntegral& integralOf(std::unique_ptr<MetaBodySensor>& sensor)
{
    return dynamic_cast<Sensors::SensorIntegral&>(*sensor);
}

TEST(SensorIntegral, TheWindowSumsAndAveragesTheLastValuesPushedIn)
{
    controltest::registerOnce();
    struct Case {
        const char* what;
        int size;
        std::vector<float> inserted;
        float sum;
        float average;
    };
    const Case cases[] = {
        {"new: one sample of zero", -2, {}, 0.0f, 0.0f},
        {"window of 3 after 1..4 keeps 2, 3, 4", 3, {1.0f, 2.0f, 3.0f, 4.0f}, 9.0f, 3.0f},
        {"not yet full: the empty places count as 0", 4, {2.0f, 6.0f}, 8.0f, 2.0f},
        {"window of 1 holds the last value", 1, {5.0f, -7.5f}, -7.5f, -7.5f},
        {"wrapping twice", 2, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, 9.0f, 4.5f},
        {"size 0 gives one sample", 0, {3.0f, 8.0f}, 8.0f, 8.0f},
        {"a negative size gives one sample", -4, {3.0f, 8.0f}, 8.0f, 8.0f},
    };
    for (const Case& c : cases) {
        // A fresh sensor per case, so that no samples are left over from the case before.
        std::unique_ptr<MetaBodySensor> sensor = makeSensor("Integral", {});
        // -2 stands for "never sized".
        if (c.size != -2)
            write(*sensor, "Size", ExprParser::ValuePtr(static_cast<float>(c.size)));
        // Values go in after the size, since sizing empties the window. With size 2 and 1 to 5
        // pushed in, 4 and 5 remain: sum 9, average 4.5.
        for (float value : c.inserted)
            write(*sensor, "Insert", ExprParser::ValuePtr(value));
        EXPECT_FLOAT_EQ(c.sum, readReal(*sensor, "Sum")) << c.what;
        EXPECT_FLOAT_EQ(c.sum, sensor->getValue()) << c.what;
        // The divisor is the window's size and not the number of values pushed in: 2 and 6 in a
        // window of 4 average 8 / 4 = 2.
        EXPECT_FLOAT_EQ(c.average, readReal(*sensor, "Average")) << c.what;
        EXPECT_FALSE(std::isnan(integralOf(sensor).getAverage())) << c.what;
    }
}

TEST(SensorIntegral, SizeEmptiesTheWindowAndResetDoesNot)
{
    controltest::registerOnce();
    std::unique_ptr<MetaBodySensor> sensor = makeSensor("Integral", {});
    Sensors::SensorIntegral& integral = integralOf(sensor);
    integral.resize(2);
    integral.insert(4.0f);
    integral.insert(6.0f);
    sensor->reset();
    // Still 4 + 6: the reset has left both samples in place.
    EXPECT_FLOAT_EQ(10.0f, integral.getValue());
    integral.resize(3);
    EXPECT_FLOAT_EQ(0.0f, readReal(*sensor, "Sum"));
    integral.insert(1.0f);
    // One sample of 1 in a window of 3; the two empty places count in the divisor.
    EXPECT_FLOAT_EQ(1.0f / 3.0f, integral.getAverage());
}

// Two balls of a character on ODE, named so that scripts reach their
// positions; the right one is pushed along z while both fall.
struct Hips : testing::Test, simtest::OdeSceneWorld {
    Hips()
    {
        controltest::registerOnce();
        left = &addBall("LeftHip", -0.5f, 2.0f, 0.0f);
        right = &addBall("RightHip", 0.5f, 2.0f, 0.0f);
    }
    // The hero owns the parts, and it is destroyed after this body has run, with the physics world
    // going later still as a base. Both are therefore alive while the parts leave the simulation.
    ~Hips() override
    {
        for (MetaBodyData* part : {left, right})
            part->disincarnate();
    }

    MetaBodyData& addBall(const std::string& name, float x, float y, float z)
    {
        auto part = std::make_unique<MetaBodyData>();
        part->setName(name);
        auto inertial = std::make_unique<QXData::InertialBodyData>();
        inertial->getGeometry() = Geometry(Geometry::Sphere, QX::Vector3(kIntegralBallRadius, 0.0f, 0.0f));
        inertial->setDensity(1.0f);
        part->setInertialBody(std::move(inertial));
        auto model = std::make_unique<QXData::CollisionModelData>();
        model->setName(name);
        model->setGeometry(Geometry(Geometry::Sphere, QX::Vector3(kIntegralBallRadius, 0.0f, 0.0f)));
        part->addCollisionModel(std::move(model));
        part->getLocalTMRef() = nodetest::translation(x, y, z);
        // Taken before the move below: the pointer changes owner, but the part stays where it is,
        // so the reference remains good for as long as the hero keeps the part.
        MetaBodyData& added = *part;
        hero.addMetaBody(name, std::move(part));
        return added;
    }

    // Called by each axis test before its first read, because body() needs the runtime bodies that
    // come from here.
    void simulate()
    {
        for (MetaBodyData* part : {left, right}) {
            part->incarnate(&world.position);
            part->setPhysicsLevel(FullPhysics, &world.position);
        }
    }

    // Neither pointer is checked: the part must have an inertial body and must have been through
    // simulate().
    static RuntimeBody& body(MetaBodyData& part) { return *part.getInertialBody()->getRuntimeBody(); }

    // An axis sensor of the kind with the pairs, made as a stored sensor
    // makes it.
    std::unique_ptr<MetaBodySensor> makeAxis(const char* kind, const Sensors::AxisSensor::Names& names)
    {
        std::unique_ptr<MetaBodySensor> sensor = makeSensor(kind, {.metaBody = left, .character = &hero});
        dynamic_cast<Sensors::AxisSensor&>(*sensor).resolvePairs(names);
        return sensor;
    }

    QXData::CharacterData hero;
    MetaBodyData* left = nullptr;
    MetaBodyData* right = nullptr;
    SymbolResolver resolver{nullptr};
};

// Takes its vector by value, so that normalizing leaves the caller's as it was.
QX::Vector3 unit(QX::Vector3 v)
{
    return v.normalize();
}

TEST_F(Hips, BothAxisKindsFollowTheMovingBodiesAndReadComponentsAsLastComputed)
{
    simulate();
    for (const char* kind : {"VerticalAxis", "HorizontalAxis"}) {
        std::unique_ptr<MetaBodySensor> axis = makeAxis(kind, {{"LeftHip.Position", "RightHip.Position"}});
        // Resolving the pairs computes nothing; a component stays 0 until a vector read has run.
        EXPECT_FLOAT_EQ(0.0f, readReal(*axis, "X")) << kind << ": nothing read yet";
        // Second point minus first: 0.5 - (-0.5) = 1 along x, which is already of unit length.
        expectVector(QX::Vector3(1.0f, 0.0f, 0.0f), readVector(*axis, "Vector"), kIntegralTolerance, kind);
        EXPECT_FLOAT_EQ(1.0f, axis->getComponent(0)) << kind;
        EXPECT_FLOAT_EQ(0.0f, axis->getValue()) << kind;
    }
    std::unique_ptr<MetaBodySensor> axis = makeAxis("HorizontalAxis", {{"LeftHip.Position", "RightHip.Position"}});
    // Both balls fall alike, so only the push separates them further. At 2 per second, half a
    // second brings them about 1 apart along z besides the 1 along x, and the unit axis leans to
    // roughly (0.71, 0, 0.71).
    body(*right).setLinearVelocity(QX::Vector3(0.0f, 0.0f, 2.0f));
    for (int i = 0; i < kHalfSecond; ++i)
        adapter.step();
    const QX::Vector3 across = body(*right).getPosition() - body(*left).getPosition();
    ASSERT_GT(across[2], 0.5f);
    // This sensor was made before the push and has had no vector read, so it still answers its
    // initial 0 although the bodies have moved.
    EXPECT_FLOAT_EQ(0.0f, axis->getComponent(2)) << "components wait for the next vector read";
    expectVector(unit(across), axis->getVector3(), kIntegralTolerance, "after the push");
    EXPECT_FLOAT_EQ(unit(across)[2], axis->getComponent(2));
}

TEST_F(Hips, PairsSumTheirDifferencesAndUnresolvedPairsAreDropped)
{
    simulate();
    // The second and third pairs each have one name that doesn't resolve, and one is enough to
    // drop a pair. The remaining three add up to 1 - 1 + 1 = 1 along x, so the reversed pair does
    // count.
    std::unique_ptr<MetaBodySensor> axis = makeAxis(
        "VerticalAxis", {{"LeftHip.Position", "RightHip.Position"},
                         {"LeftHip.Position", "Nowhere.Position"},
                         {"Nowhere.Position", "RightHip.Position"},
                         {"RightHip.Position", "LeftHip.Position"},
                         {"LeftHip.Position", "RightHip.Position"}});
    EXPECT_EQ(3u, dynamic_cast<Sensors::AxisSensor&>(*axis).getPairs().size());
    expectVector(QX::Vector3(1.0f, 0.0f, 0.0f), axis->getVector3(), kIntegralTolerance, "sum of three pairs");
}

TEST_F(Hips, CoincidentPointsKeepThePreviousAxis)
{
    simulate();
    // A point paired with itself gives a zero difference, which has no direction to normalize.
    // Nothing replaces the axis, and a new sensor's axis is the zero vector.
    std::unique_ptr<MetaBodySensor> still = makeAxis("VerticalAxis", {{"LeftHip.Position", "LeftHip.Position"}});
    expectVector(QX::Vector3(), still->getVector3(), 0.0f, "never computed");
    std::unique_ptr<MetaBodySensor> none = makeAxis("VerticalAxis", {{"Nowhere.Position", "Elsewhere.Position"}});
    expectVector(QX::Vector3(), none->getVector3(), 0.0f, "every pair failed");

    std::unique_ptr<MetaBodySensor> axis = makeAxis("HorizontalAxis", {{"LeftHip.Position", "RightHip.Position"}});
    expectVector(QX::Vector3(1.0f, 0.0f, 0.0f), axis->getVector3(), kIntegralTolerance, "apart");
    // No step follows, so the overlapping balls aren't pushed apart before the read. The
    // difference is now zero and the axis computed a moment ago has to survive.
    body(*right).setPosition(body(*left).getPosition());
    expectVector(QX::Vector3(1.0f, 0.0f, 0.0f), axis->getVector3(), kIntegralTolerance, "together: kept");
}

TEST_F(Hips, TheStoredAxisHandsItsPairsToTheSensorItMakes)
{
    simulate();
    QXData::AxisDefineSensorData stored;
    stored.setName("Across");
    stored.m_type = "HorizontalAxis";
    stored.m_metaBodyName = "LeftHip";
    // The second pair can't be resolved, so the sensor made from this data ends up with one pair
    // out of two.
    stored.m_pairs = {{"LeftHip.Position", "RightHip.Position"}, {"LeftHip.Position", "Missing.Position"}};
    Sensor* made = stored.incarnate(hero, 1);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, stored.getRuntimeSensor());
    auto& axis = dynamic_cast<Sensors::HorizontalAxisSensor&>(*made);
    EXPECT_EQ(1u, axis.getPairs().size());
    expectVector(QX::Vector3(1.0f, 0.0f, 0.0f), axis.getVector3(), kIntegralTolerance, "handed over");

    // Any other kind is answered as made, without pairs.
    stored.releaseRuntime();
    stored.m_type = "AbsolutePosition";
    made = stored.incarnate(hero, 1);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, stored.getRuntimeSensor());
    // The pairs are still stored but play no part here; the value is the place of the body named
    // in m_metaBodyName, the left hip.
    expectVector(body(*left).getPosition(), made->getVector3(), kIntegralTolerance, "a plain kind");
    stored.releaseRuntime();
}

} // namespace
