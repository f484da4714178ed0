/*
 * Checks how sensors turn readings into normalised values, script symbols and clock times, and how
 * world sensors are made from XML, from the installed reader and by cloning. Two kinds of subject
 * are used: a local sensor with settable readings for the base class behaviour, and real world
 * sensors loaded from short XML strings. Time tests put a `ClockWorld` in place first, since the
 * sensors take the time from the physics world of the live scene. The fixture's registration has
 * to run before a kind is looked up by name. The last tests check the base class records and the
 * order of the factories.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "control/sensors/world/SensorAbsoluteTime.h"
#include "control/sensors/world/SensorRelativeTime.h"
#include "control/sensors/world/WorldSensor.h"
#include "control/sensors/tests/SensorTestSupport.h"
#include "scene/model/services/WorldSensorReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using sensortest::ClockWorld;

namespace {

// A sensor whose readings the test sets.
class FixedSensor : public Sensor {
public:
    // Returned as it stands, so a NaN or an out-of-range reading reaches the base class
    // normalisation unchanged.
    float getValue() override { return value; }
    // Index 1 is the one component with a reading; the others give 0. A script name that reads
    // back `component` has therefore been mapped to index 1.
    float getComponent(int index) override { return index == 1 ? component : 0.0f; }
    float value = 0.0f;
    float component = 0.0f;
};

struct SensorTest : testing::Test {
    // Runs again for each test, so recording the same base class pair repeatedly has to be
    // harmless.
    SensorTest()
    {
        controltest::registerOnce();
        // As a kind's registration records it.
        ReflectionRegistry::getInstance().addBaseClass("FixedSensor", "Sensor");
    }
};

std::unique_ptr<WorldSensor> loadWorldSensor(const std::string& text)
{
    // The document is destroyed on return, so the sensor handed back must not keep pointers into
    // its elements.
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    return WorldSensor::load(document->getRootElement());
}

TEST_F(SensorTest, NormalisationMapsTheBoundsOntoMinusOneToOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        double lower, upper;
        float x, expected;
    };
    // Within the bounds the result is 2 * (x - lower) / (upper - lower) - 1. For bounds 0 and 2, a
    // reading of 0.25 gives 2 * 0.25 / 2 - 1 = -0.75, and the midpoint 1 gives 0. Readings outside
    // the bounds are clamped: -7 with bounds -1 and 1 gives -1, and 3 gives 1.
    for (const Case& c : {Case{-1.0, 1.0, 0.25f, 0.25f}, Case{-1.0, 1.0, -1.0f, -1.0f}, Case{-1.0, 1.0, -7.0f, -1.0f},
                          Case{-1.0, 1.0, 1.0f, 1.0f}, Case{-1.0, 1.0, 3.0f, 1.0f}, Case{0.0, 2.0, 0.25f, -0.75f},
                          Case{0.0, 2.0, 1.0f, 0.0f}, Case{0.0, 2.0, 2.0f, 1.0f}, Case{0.0, 2.0, 0.0f, -1.0f},
                          // Reversed: at or above upper is +1, anything below it -1.
                          Case{2.0, 0.0, 0.0f, 1.0f}, Case{2.0, 0.0, 1.0f, 1.0f}, Case{2.0, 0.0, -0.5f, -1.0f},
                          // Equal bounds divide by nothing.
                          Case{1.0, 1.0, 1.0f, 1.0f}, Case{1.0, 1.0, 0.5f, -1.0f}}) {
        FixedSensor sensor;
        sensor.setBounds(c.lower, c.upper);
        sensor.value = c.x;
        // The component gets the same reading, so that the value, the component and the script
        // name can be checked against one expected result.
        sensor.component = c.x;
        EXPECT_FLOAT_EQ(c.expected, sensor.getNormalizedValue()) << c.lower << " " << c.upper << " " << c.x;
        EXPECT_FLOAT_EQ(c.expected, sensor.getNormalizedComponent(1)) << c.lower << " " << c.upper << " " << c.x;
        EXPECT_FLOAT_EQ(c.expected, sensortest::readReal(sensor, "Normalized"));
    }
    // Comparisons with NaN are false, so a clamp written the other way round could turn it into a
    // bound. The NaN has to come through, which keeps a bad reading visible to the caller.
    FixedSensor sensor;
    sensor.setBounds(-1.0, 1.0);
    sensor.value = nan;
    EXPECT_TRUE(std::isnan(sensor.getNormalizedValue()));
}

TEST_F(SensorTest, TheScriptNamesReadTheSensor)
{
    FixedSensor sensor;
    sensor.value = 2.5f;
    sensor.component = -4.0f;
    EXPECT_FLOAT_EQ(2.5f, sensortest::readReal(sensor, "UnNormalized"));
    // These names read a component other than 1, where the test sensor gives 0. "Y" and "Beta"
    // below are the two that must reach index 1 and its -4.
    for (const char* name : {"X", "Alpha", "Z", "Gamma"})
        EXPECT_FLOAT_EQ(0.0f, sensortest::readReal(sensor, name)) << name;
    for (const char* name : {"Y", "Beta"})
        EXPECT_FLOAT_EQ(-4.0f, sensortest::readReal(sensor, name)) << name;
    // With a tolerance of 0 the vector must equal a default-constructed one exactly.
    sensortest::expectVector(QX::Vector3(), sensortest::readVector(sensor, "Vector"), 0.0f, "Vector");
    // A plain sensor has nothing to set, so the name yields a null value rather than an error. The
    // relative time sensor is the one that answers to "Set" further down.
    EXPECT_TRUE(sensortest::isNullValue(sensor.getSymbol("Set")));
    // The defaults.
    EXPECT_EQ(0, sensor.getNumOutputs());
    EXPECT_FLOAT_EQ(0.0f, sensor.getOutput(0));
    EXPECT_TRUE(sensor.getOrientation().isIdentity(1e-6f));
    // A null body counts as not attached; the call has to accept it.
    EXPECT_FALSE(sensor.isAttachedTo(nullptr));
}

TEST_F(SensorTest, AWorldSensorElementGivesTheKindAndItsBounds)
{
    struct Case {
        const char* text;
        const char* className;
        double lower, upper;
    };
    // A missing "OutputScale" and an incomplete one differ. Without the element the bounds are -1
    // and 1, but once it is present a bound it leaves out reads as 0, so a lone "Lower" of 3 gives
    // the reversed range 3 to 0. Blanks around a number, as in " 10 ", are accepted.
    for (const Case& c :
         {Case{"<WorldSensor type='AbsoluteTime' name='clock'/>", "SensorAbsoluteTime", -1.0, 1.0},
          Case{"<WorldSensor type='RelativeTime' name='t'><OutputScale><Lower>-2.5</Lower><Upper> 10 </Upper>"
               "</OutputScale></WorldSensor>",
               "SensorRelativeTime", -2.5, 10.0},
          Case{"<WorldSensor type='RelativeTime' name='t'><OutputScale><Lower>3</Lower></OutputScale></WorldSensor>",
               "SensorRelativeTime", 3.0, 0.0},
          Case{"<WorldSensor type='AbsoluteTime' name='t'><OutputScale/></WorldSensor>", "SensorAbsoluteTime", 0.0,
               0.0}}) {
        std::unique_ptr<WorldSensor> sensor = loadWorldSensor(c.text);
        // Fatal on null, because the lines below dereference the sensor.
        ASSERT_NE(nullptr, sensor) << c.text;
        EXPECT_EQ(c.className, sensor->getClassName()) << c.text;
        EXPECT_DOUBLE_EQ(c.lower, sensor->getLower()) << c.text;
        EXPECT_DOUBLE_EQ(c.upper, sensor->getUpper()) << c.text;
    }
}

TEST_F(SensorTest, TheWorldReadsItsSensorsThroughTheInstalledReader)
{
    ASSERT_NE(nullptr, WorldSensorReader::getInstance());
    std::unique_ptr<AdvXMLParser::Document> document =
        AdvXMLParser::Parser().parse("<WorldSensor type='RelativeTime' name='t'/>");
    // The reader hands back a general `SymbolSource`, so the cast is what shows that the type
    // attribute chose the relative time class.
    std::unique_ptr<SymbolSource> sensor = WorldSensorReader::getInstance()->load(document->getRootElement());
    EXPECT_NE(nullptr, dynamic_cast<Sensors::SensorRelativeTime*>(sensor.get()));
}

TEST_F(SensorTest, AnUnknownWorldSensorKindThrows)
{
    // Caught by hand instead of with `EXPECT_THROW`, because the message is checked too: it has to
    // name both the unknown kind and the family it was looked up in.
    try {
        loadWorldSensor("<WorldSensor type='Sundial' name='t'/>");
        FAIL() << "no exception";
    } catch (const UnregisteredTypeException& error) {
        const std::string message = error.what();
        EXPECT_NE(std::string::npos, message.find("Sundial")) << message;
        EXPECT_NE(std::string::npos, message.find("WorldSensor")) << message;
    }
}

TEST_F(SensorTest, RelativeTimeCountsFromTheLastSet)
{
    // Declared before the sensors, so it is destroyed after them. The sensors ask for the time at
    // each reading, which is why changing `clock.time` is enough to move them.
    ClockWorld scene;
    std::unique_ptr<WorldSensor> absolute = loadWorldSensor("<WorldSensor type='AbsoluteTime' name='a'/>");
    std::unique_ptr<WorldSensor> relative = loadWorldSensor("<WorldSensor type='RelativeTime' name='r'/>");
    scene.clock.time = 10.0f;
    EXPECT_FLOAT_EQ(10.0f, absolute->getValue());
    EXPECT_FLOAT_EQ(10.0f, relative->getValue());

    // Setting 2.5 while the clock shows 10 puts the start at 10 - 2.5 = 7.5. When the clock moves
    // to 11 the sensor reads 11 - 7.5 = 3.5.
    sensortest::write(*relative, "Set", ExprParser::ValuePtr(2.5f));
    EXPECT_FLOAT_EQ(2.5f, relative->getValue());
    scene.clock.time = 11.0f;
    EXPECT_FLOAT_EQ(3.5f, sensortest::readReal(*relative, "UnNormalized"));
    // A reset keeps the start.
    relative->reset();
    EXPECT_FLOAT_EQ(3.5f, relative->getValue());
    // The absolute sensor ignores what was set on the relative one and still shows the plain
    // clock.
    EXPECT_FLOAT_EQ(11.0f, absolute->getValue());
    // Neither has components.
    EXPECT_FLOAT_EQ(0.0f, sensortest::readReal(*relative, "X"));
    EXPECT_FLOAT_EQ(0.0f, sensortest::readReal(*absolute, "Alpha"));
}

TEST_F(SensorTest, WithoutAPhysicsWorldTheTimeIsZero)
{
    // No `ClockWorld` is made here, so there is no clock to ask and the sensor must fall back to
    // 0.
    std::unique_ptr<WorldSensor> absolute = loadWorldSensor("<WorldSensor type='AbsoluteTime' name='a'/>");
    EXPECT_FLOAT_EQ(0.0f, absolute->getValue());
}

TEST_F(SensorTest, TheWorldFactoryClonesASourceOfItsKindOnly)
{
    ClockWorld scene;
    scene.clock.time = 4.0f;
    std::unique_ptr<WorldSensor> source = loadWorldSensor(
        "<WorldSensor type='RelativeTime' name='r'><OutputScale><Lower>1</Lower><Upper>2</Upper></OutputScale>"
        "</WorldSensor>");
    // Setting 1 at time 4 puts the start at 3. The copy reads 4 - 3 = 1 below, which shows that
    // the start is cloned with the bounds; a sensor still counting from 0 would read 4.
    sensortest::write(*source, "Set", ExprParser::ValuePtr(1.0f));
    WorldSensorFactory& factory = WorldSensorFactory::getInstance();
    std::unique_ptr<WorldSensor> copy = factory.create("RelativeTime", source.get(), true);
    EXPECT_DOUBLE_EQ(1.0, copy->getLower());
    EXPECT_DOUBLE_EQ(2.0, copy->getUpper());
    EXPECT_FLOAT_EQ(1.0f, copy->getValue());
    try {
        // The source is a relative time sensor, so the creator of the other kind has to refuse it
        // rather than copy a part of it.
        factory.create("AbsoluteTime", source.get(), true);
        FAIL() << "no exception";
    } catch (const QXException& error) {
        EXPECT_EQ(std::string("Incorrect source type for cloning WorldSensor"), error.what());
    }
}

TEST_F(SensorTest, KindsContinueTheirLookupThroughTheirFamilyToSensor)
{
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    struct Case {
        const char* className;
        const char* base;
    };
    // A lookup climbs one step at a time: "SensorAbsoluteTime" gives "WorldSensor", and that gives
    // "Sensor". The keys are class names, not the shorter type names that the XML uses.
    for (const Case& c : {Case{"SensorAbsoluteTime", "WorldSensor"}, Case{"SensorRelativeTime", "WorldSensor"},
                          Case{"WorldSensor", "Sensor"}, Case{"SensorAbsoluteHeight", "MetaBodySensor"},
                          Case{"SensorIsCollidingWithCharacter", "MetaBodySensor"},
                          Case{"SensorMetaBodyRelativeTime", "MetaBodySensor"}, Case{"MetaBodySensor", "Sensor"}}) {
        // Null means that no base is recorded for the name, so it is checked before the
        // dereference.
        const std::string* base = registry.findBaseClass(c.className);
        ASSERT_NE(nullptr, base) << c.className;
        EXPECT_EQ(c.base, *base) << c.className;
    }
}

TEST_F(SensorTest, TheMetabodyFactoryIsMadeBeforeTheWorldFactory)
{
    const std::vector<std::string> names = getFactoryNames();
    auto metaBody = std::find(names.begin(), names.end(), "MetaBodySensor");
    auto world = std::find(names.begin(), names.end(), "WorldSensor");
    // Both names must be found before the positions are compared. A missing "WorldSensor" would
    // leave `world` at the end, which is greater than a valid position, and the comparison would
    // pass for the wrong reason.
    ASSERT_NE(names.end(), metaBody);
    ASSERT_NE(names.end(), world);
    EXPECT_LT(metaBody, world);
}

} // namespace
