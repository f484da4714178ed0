/*
 * Checks the compound kinds through the factory that makes them by name, feeding them input
 * sensors with fixed readings so that the expected numbers can be worked out by hand. make()
 * builds a sensor for a test, and expectReadings() compares its value, vector and components over
 * a table of cases. Readings are taken partly by direct calls and partly through the script
 * symbols, which also covers the bindings. Only the frame conversion test at the end sets up a
 * simulation, because a body part outside one has no rotation to undo.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "control/sensors/compound/CompoundSensor.h"
#include "control/sensors/compound/CompoundSensorPlanes.h"
#include "control/sensors/compound/SensorSimpleErrorFilter.h"
#include "control/sensors/tests/SensorTestSupport.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "platform/physics/Backend.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/tree/RuntimeBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using QXData::MetaBodyData;
using sensortest::expectVector;
using sensortest::readReal;
using sensortest::readVector;

namespace {

// For readings that involve rounding; checks that must match exactly pass 0.0f or use EXPECT_EQ
// instead.
constexpr float kCompoundTolerance = 1e-5f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// An input whose readings the test sets.
class FixedInputSensor : public Sensor {
public:
    // Not explicit, so that case tables can write an input as {value, vector, lower, upper}. With
    // the default bounds a reading and its normalised form are the same number.
    FixedInputSensor(float value, QX::Vector3 vector = QX::Vector3(), double lower = -1.0, double upper = 1.0)
        : value(value), vector(vector)
    {
        setBounds(lower, upper);
    }

    float getValue() override { return value; }
    const QX::Vector3& getVector3() override { return vector; }
    // Answered from the vector so that kinds reading their inputs by component, such as the error
    // filter, get the numbers the test set.
    float getComponent(int index) override { return vector[index]; }

    // Open to the tests, which change them after a sensor is built; the sensor sees the change
    // because it asks its inputs anew at each reading.
    float value;
    QX::Vector3 vector;
};

// Builds a sensor the way a stored record does: by kind name, then reference body, then inputs in
// order. The sensor keeps plain pointers, so the inputs and the body must outlive it.
std::unique_ptr<CompoundSensor> make(const std::string& kind, const std::vector<Sensor*>& inputs = {},
                                     MetaBodyData* reference = nullptr)
{
    controltest::registerOnce();
    std::unique_ptr<CompoundSensor> sensor = ClassFactory<CompoundSensor>::getInstance().create(kind, nullptr, true);
    sensor->setReferenceBody(reference);
    for (Sensor* input : inputs)
        sensor->addInput(input);
    return sensor;
}

// The first test pairs these by index with its list of class names, so the two lists must keep the
// same order.
const char* const kAllKinds[] = {"AbsoluteDifference", "Minimum",         "SimpleErrorFilter", "RelativeAngle",
                                "RelativeAngleEl",    "ConvertRefFrame", "Average",           "FrontalPlane",
                                "SagittalPlane",      "HorizontalPlane"};

// Checks the two names of each kind, the one it is made by and the one of its class, and that
// script lookup climbs from there to the base classes.
TEST(CompoundSensorKinds, EachKindNameMakesItsClassWhichScriptsReachThroughItsChain)
{
    controltest::registerOnce();
    const char* const classes[] = {"SensorAbsoluteDifference", "SensorMinimum",
                                   "SensorSimpleErrorFilter",  "CompoundSensorRelativeAngle",
                                   "CompoundSensorRelativeAngleEl", "CompoundSensorConvertRefFrame",
                                   "CompoundSensorAverage",    "CompoundSensorFrontalPlane",
                                   "CompoundSensorSagittalPlane", "CompoundSensorHorizontalPlane"};
    for (size_t i = 0; i < std::size(kAllKinds); ++i) {
        std::unique_ptr<CompoundSensor> sensor = make(kAllKinds[i]);
        EXPECT_EQ(classes[i], sensor->getClassName()) << kAllKinds[i];
        EXPECT_EQ(classes[i], *ClassFactory<CompoundSensor>::getInstance().findClassName(kAllKinds[i]));
        // "Normalized" comes from Sensor, through CompoundSensor (and the
        // planes' own class for the plane kinds).
        EXPECT_FALSE(sensortest::isNullValue(sensortest::symbol(*sensor, "Normalized"))) << kAllKinds[i];
        // The suffix picks out the three plane kinds: "checkDistance" must be found on those and
        // be null on the other seven.
        const bool plane = std::string(kAllKinds[i]).ends_with("Plane");
        EXPECT_EQ(plane, !sensortest::isNullValue(sensortest::symbol(*sensor, "checkDistance"))) << kAllKinds[i];
    }
}

TEST(CompoundSensorKinds, ACopyCarriesTheBoundsAndTheInputsAndAnotherKindIsRefused)
{
    FixedInputSensor one(1.0f);
    FixedInputSensor three(3.0f);
    std::unique_ptr<CompoundSensor> source = make("AbsoluteDifference", {&one, &three});
    source->setBounds(-4.0, 0.0);
    std::unique_ptr<CompoundSensor> copy =
        ClassFactory<CompoundSensor>::getInstance().create("AbsoluteDifference", source.get(), true);
    // Comparing the lists compares pointers: the copy refers to the same input sensors, not to
    // duplicates of them.
    EXPECT_EQ(source->getInputs(), copy->getInputs());
    EXPECT_EQ(-4.0, copy->getLower());
    // 1 - 3 = -2 lies midway between -4 and 0, and the middle of the bounds normalises to 0.
    EXPECT_FLOAT_EQ(0.0f, copy->getNormalizedValue());
    EXPECT_THROW(ClassFactory<CompoundSensor>::getInstance().create("Minimum", source.get(), true), QXException);
}

struct Reading {
    const char* what;
    const char* kind;
    std::vector<FixedInputSensor> inputs;
    float value;
    QX::Vector3 vector;
};

// Runs the kinds other than the planes on small numbers. Kinds without a value or a vector of
// their own are expected to read 0.0 or the zero vector there.
TEST(CompoundSensorKinds, EachKindReadsItsInputs)
{
    const QX::Vector3 a(1.0f, 2.0f, 3.0f);
    const QX::Vector3 b(3.0f, 2.0f, 1.0f);
    const std::vector<Reading> cases = {
        {"difference is signed", "AbsoluteDifference", {{1.0f, a}, {3.0f, b}}, -2.0f, {-2.0f, 0.0f, 2.0f}},
        {"minimum of two", "Minimum", {{5.0f, a}, {3.0f, b}}, 3.0f, {}},
        {"minimum on a tie", "Minimum", {{2.0f, a}, {2.0f, b}}, 2.0f, {}},
        {"minimum keeps input 0's NaN", "Minimum", {{kNaN}, {1.0f}}, kNaN, {}},
        {"minimum's input 1 wins below", "Minimum", {{1.0f}, {kNaN}}, 1.0f, {}},
        // Input 0 normalised over [-1, 1]: 0.5, (., 0.5, -0.5).
        {"error filter",
         "SimpleErrorFilter",
         {{0.5f, {0.0f, 0.5f, -0.5f}}, {2.0f, {0.0f, 3.0f, 1.0f}}, {1.0f, {0.0f, 1.0f, 2.0f}}},
         0.5f + Sensors::SensorSimpleErrorFilter::kDefaultGain * (1.0f - Sensors::SensorSimpleErrorFilter::kErrorOffset),
         {0.7f, 0.9f, -0.7f}},
        {"relative angle computes nothing", "RelativeAngle", {{4.0f, a}, {1.0f, b}}, 0.0f, {}},
        {"relative angle el computes nothing", "RelativeAngleEl", {{4.0f, a}, {1.0f, b}}, 0.0f, {}},
        {"frame conversion without a body", "ConvertRefFrame", {{4.0f, a}}, 0.0f, a},
        {"average", "Average", {{4.0f, a}, {1.0f, b}}, 0.0f, {2.0f, 2.0f, 2.0f}},
        {"average of three", "Average", {{0.0f, a}, {0.0f, b}, {0.0f, {2.0f, 2.0f, 5.0f}}}, 0.0f, {2.0f, 2.0f, 3.0f}},
    };
    // Copied from the const table because the input pointers must be non-const; the copy lives
    // until the end of the pass, longer than the sensor that refers to it.
    for (Reading c : cases) {
        std::vector<Sensor*> inputs;
        for (FixedInputSensor& input : c.inputs)
            inputs.push_back(&input);
        std::unique_ptr<CompoundSensor> sensor = make(c.kind, inputs);
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(sensor->getValue())) << c.what;
        else
            EXPECT_NEAR(c.value, sensor->getValue(), kCompoundTolerance) << c.what;
        expectVector(c.vector, readVector(*sensor, "Vector"), kCompoundTolerance, c.what);
    }
}

TEST(CompoundSensorKinds, ComponentsAndNormalisedReadingsFollowTheKindsReadings)
{
    FixedInputSensor first(0.0f, {1.0f, 2.0f, 3.0f});
    FixedInputSensor second(0.0f, {3.0f, 4.0f, 5.0f});
    for (const char* kind : {"Average", "ConvertRefFrame"}) {
        std::unique_ptr<CompoundSensor> sensor = make(kind, {&first, &second});
        // The mean of (1, 2, 3) and (3, 4, 5) is (2, 3, 4); the frame conversion uses the first
        // input alone and, having no body, passes it on unchanged.
        const QX::Vector3 expected = std::string(kind) == "Average" ? QX::Vector3(2.0f, 3.0f, 4.0f) : first.vector;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(expected[i], sensor->getComponent(i)) << kind << i;
        EXPECT_FLOAT_EQ(expected[1], readReal(*sensor, "Y")) << kind;
    }
    for (const char* kind : {"RelativeAngle", "RelativeAngleEl"}) {
        std::unique_ptr<CompoundSensor> sensor = make(kind, {&first, &second});
        sensor->setBounds(0.0, 2.0);
        EXPECT_FLOAT_EQ(-1.0f, readReal(*sensor, "Normalized")) << kind << ": 0.0 at the low end";
    }
    std::unique_ptr<CompoundSensor> difference = make("AbsoluteDifference", {&second, &first});
    // Set after the sensor was made. The inputs are second, then first, so the reading is 2 - 1 =
    // 1, and 1 over [0, 4] normalises to 2 * 1 / 4 - 1 = -0.5.
    first.value = 1.0f;
    second.value = 2.0f;
    difference->setBounds(0.0, 4.0);
    EXPECT_FLOAT_EQ(-0.5f, readReal(*difference, "Normalized"));
}

// The inputs read non-zero numbers, so a kind that used the ones it has would show up against the
// expected zeros.
TEST(CompoundSensorKinds, KindsShortOfInputsReadZero)
{
    FixedInputSensor one(1.0f, {1.0f, 1.0f, 1.0f});
    FixedInputSensor two(2.0f, {2.0f, 2.0f, 2.0f});
    struct Case {
        const char* kind;
        std::vector<Sensor*> inputs;
    };
    const Case cases[] = {{"AbsoluteDifference", {}}, {"AbsoluteDifference", {&one}}, {"Minimum", {&one}},
                          {"SimpleErrorFilter", {&one, &two}}, {"ConvertRefFrame", {}}, {"Average", {}}};
    for (const Case& c : cases) {
        std::unique_ptr<CompoundSensor> sensor = make(c.kind, c.inputs);
        const std::string what = std::string(c.kind) + " with " + std::to_string(c.inputs.size()) + " inputs";
        EXPECT_FLOAT_EQ(0.0f, sensor->getValue()) << what;
        expectVector(QX::Vector3(), sensor->getVector3(), 0.0f, what);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(0.0f, sensor->getComponent(i)) << what;
    }
}

// One reading of a kind: its inputs, then the value and vector it reads.
struct KindCase {
    const char* what;
    std::vector<FixedInputSensor> inputs;
    float value;
    QX::Vector3 vector;
};

// Reads the kind over each case's inputs; exact where the readings are
// single-precision sums and products of exact inputs. Only the kinds that
// compute components answer them from their vector; the others read 0.
enum class Components { FromVector, Zero };

// Takes the cases by value, since the sensors need non-const pointers to the inputs inside them.
// Kinds whose components are read as 0 use the default of the last parameter.
void expectReadings(const char* kind, std::vector<KindCase> cases, Components components = Components::Zero)
{
    for (KindCase& c : cases) {
        SCOPED_TRACE(std::string(kind) + ": " + c.what);
        std::vector<Sensor*> inputs;
        for (FixedInputSensor& input : c.inputs)
            inputs.push_back(&input);
        std::unique_ptr<CompoundSensor> sensor = make(kind, inputs);
        const float value = sensor->getValue();
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(value));
        else {
            EXPECT_EQ(c.value, value);
            // -0.0 and 0.0 compare equal, so the sign is checked separately; the tie cases of
            // Minimum depend on it.
            EXPECT_EQ(std::signbit(c.value), std::signbit(value));
        }
        // Copied, because getComponent() below may recompute the vector that the reference stands
        // for.
        const QX::Vector3 vector = sensor->getVector3();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.vector[i], vector[i]) << "[" << i << "]";
            const float component = components == Components::FromVector ? c.vector[i] : 0.0f;
            EXPECT_EQ(component, sensor->getComponent(i)) << "component " << i;
        }
    }
}

// The vector case works element by element: 1 - 3, 2 - 2 and 3 - (-1) give (-2, 0, 4). Components
// read 0 all the same, as this kind does not answer them from its vector.
TEST(CompoundSensorReadings, AbsoluteDifferenceIsInput0MinusInput1WithItsSign)
{
    expectReadings("AbsoluteDifference",
                   {
                       {"1 and 3 read -2, not 2", {{1.0f}, {3.0f}}, -2.0f, {}},
                       {"3 and 1", {{3.0f}, {1.0f}}, 2.0f, {}},
                       {"equal", {{-1.5f}, {-1.5f}}, 0.0f, {}},
                       {"vectors", {{0.0f, {1.0f, 2.0f, 3.0f}}, {0.0f, {3.0f, 2.0f, -1.0f}}}, 0.0f, {-2.0f, 0.0f, 4.0f}},
                   });
}

// The expected results come from one comparison, first > second. It is false for equal numbers and
// for NaN on either side, and false means input 0 is kept.
TEST(CompoundSensorReadings, MinimumTakesInput0UnlessInput1IsSmallerAndComputesNoVector)
{
    expectReadings("Minimum",
                   {
                       {"input 1 smaller", {{5.0f}, {3.0f}}, 3.0f, {}},
                       {"input 0 smaller", {{-3.0f}, {5.0f}}, -3.0f, {}},
                       // -0 and +0 are equal: the tie gives input 0's zero.
                       {"a tie gives input 0", {{-0.0f}, {0.0f}}, -0.0f, {}},
                       {"a tie the other way", {{0.0f}, {-0.0f}}, 0.0f, {}},
                       {"unordered: input 0's NaN", {{kNaN}, {1.0f}}, kNaN, {}},
                       {"unordered: input 0's number", {{1.0f}, {kNaN}}, 1.0f, {}},
                       {"inputs' vectors are not read",
                        {{2.0f, {1.0f, 2.0f, 3.0f}}, {1.0f, {4.0f, 5.0f, 6.0f}}},
                        1.0f,
                        {}},
                   });
}

TEST(CompoundSensorReadings, ErrorFilterCorrectsInput0sNormalisedReadingByTheGainedError)
{
    // Input 0's bounds [-1, 1] unless given: its value is its normalised
    // reading. Gain 0.2.
    expectReadings("SimpleErrorFilter",
                   {
                       // 0.5 + (1 - 0.03) * 0.2 and 0.5 + 1 * 0.2.
                       {"the value takes off 0.03, the vector's x does not",
                        {{0.5f}, {2.0f}, {1.0f}},
                        0.694f,
                        {0.7f, 0.0f, 0.0f}},
                       {"input 0 normalised over its own bounds",
                        {{3.0f, {2.0f, 1.0f, 4.0f}, 0.0, 4.0}, {1.0f, {0.0f, 2.0f, 1.0f}}, {1.0f, {0.0f, 1.0f, 1.0f}}},
                        0.494f,
                        {0.5f, -0.3f, 1.0f}},
                       // In single precision throughout; computed in double
                       // and rounded once this would read -1.60600007.
                       {"single precision", {{-1.0f}, {-5.0f}, {-2.0f}}, -1.60599995f, {-1.6f, 0.0f, 0.0f}},
                   });
}

// The expected digits hold only for multiplying by a float reciprocal; replacing that with a
// division in computeVector() would fail the case of three inputs.
TEST(CompoundSensorReadings, AverageScalesTheSumByTheSinglePrecisionReciprocal)
{
    expectReadings("Average",
                   {
                       {"one input", {{7.0f, {1.0f, -2.0f, 3.0f}}}, 0.0f, {1.0f, -2.0f, 3.0f}},
                       {"two inputs, no scalar", {{4.0f, {1.0f, 2.0f, 3.0f}}, {1.0f, {3.0f, 2.0f, 1.0f}}}, 0.0f,
                        {2.0f, 2.0f, 2.0f}},
                       // A sum of (5, 7, 10) times the float 1/3 rounds up
                       // where dividing by 3 would round down.
                       {"three inputs",
                        {{0.0f, {1.0f, 2.0f, 3.0f}}, {0.0f, {1.0f, 2.0f, 3.0f}}, {0.0f, {3.0f, 3.0f, 4.0f}}},
                        0.0f,
                        {1.66666675f, 2.33333349f, 3.33333349f}},
                   },
                   Components::FromVector);
}

// Two ways to have nothing to undo: no reference body, and a body whose orientation is the
// identity. Either way the vector must come through exactly.
TEST(CompoundSensorReadings, FrameConversionWithoutARotationLeavesInput0sVector)
{
    expectReadings("ConvertRefFrame",
                   {
                       {"no reference body", {{4.0f, {1.0f, 2.0f, 3.0f}}}, 0.0f, {1.0f, 2.0f, 3.0f}},
                       {"only input 0 counts", {{0.0f, {-1.0f, 0.5f, 2.0f}}, {0.0f, {9.0f, 9.0f, 9.0f}}}, 0.0f,
                        {-1.0f, 0.5f, 2.0f}},
                   },
                   Components::FromVector);
    // A reference body outside the simulation has the identity rotation.
    auto part = std::make_unique<MetaBodyData>();
    // The value 4 must not leak through: this kind converts the vector only, and its value stays
    // 0.0.
    FixedInputSensor input(4.0f, {1.0f, 2.0f, 3.0f});
    std::unique_ptr<CompoundSensor> sensor = make("ConvertRefFrame", {&input}, part.get());
    expectVector(input.vector, sensor->getVector3(), 0.0f, "identity rotation");
    EXPECT_EQ(0.0f, sensor->getValue());
}

TEST(CompoundSensorReadings, RelativeAngleStartsWithTheZeroVector)
{
    expectReadings("RelativeAngle", {{"new", {{4.0f, {1.0f, 2.0f, 3.0f}}, {1.0f, {3.0f, 2.0f, 1.0f}}}, 0.0f, {}}});
}

// A body part standing at a point, outside the simulation.
std::unique_ptr<MetaBodyData> bodyAt(float x, float y, float z)
{
    auto part = std::make_unique<MetaBodyData>();
    part->setName("Pelvis");
    part->getLocalTMRef() = nodetest::translation(x, y, z);
    return part;
}

// Calls the method as a script would: the symbol yields a function value bound to the sensor,
// whose type performs the call with one argument and writes the result.
float callCheckDistance(SymbolSource& sensor, const QX::Vector3& point)
{
    ExprParser::ValuePtr function = sensortest::symbol(sensor, "checkDistance");
    ExprParser::ValuePtr argument;
    argument.setVector3(point.data());
    ExprParser::ValuePtr result;
    function.getType()->call1(result, function, argument);
    return result.getType()->getReal(result);
}

// With V = (0, 1, 0) and H = (1, 0, 0) the normals come out along +z for the frontal plane, -x for
// the sagittal and +y for the horizontal one, so the expected distances can be read off a single
// coordinate.
TEST(CompoundSensorPlanes, EachPlanePassesThroughTheReferenceBodyOnItsSide)
{
    FixedInputSensor vertical(0.0f, {0.0f, 1.0f, 0.0f});
    FixedInputSensor horizontal(0.0f, {1.0f, 0.0f, 0.0f});
    struct Case {
        const char* kind;
        QX::Vector3 origin;
        QX::Vector3 point;
        float distance;
        QX::Vector3 normalDirection;
    };
    // Moving the origin shifts the plane: for the sagittal plane through x = 2, the point at x = 3
    // lies 1 away on the negative side. Coordinates along the plane, such as the 7 and -3 in the
    // third case, must not matter.
    const Case cases[] = {
        {"FrontalPlane", {}, {0.0f, 0.0f, 2.0f}, 2.0f, {0.0f, 0.0f, 1.0f}},
        {"FrontalPlane", {}, {0.0f, 0.0f, -2.0f}, -2.0f, {0.0f, 0.0f, 1.0f}},
        {"FrontalPlane", {0.0f, 0.0f, 1.0f}, {7.0f, -3.0f, 2.0f}, 1.0f, {0.0f, 0.0f, 1.0f}},
        {"SagittalPlane", {}, {3.0f, 0.0f, 0.0f}, -3.0f, {-1.0f, 0.0f, 0.0f}},
        {"SagittalPlane", {2.0f, 5.0f, 5.0f}, {3.0f, 0.0f, 0.0f}, -1.0f, {-1.0f, 0.0f, 0.0f}},
        {"HorizontalPlane", {0.0f, 1.0f, 0.0f}, {5.0f, 4.0f, 5.0f}, 3.0f, {0.0f, 1.0f, 0.0f}},
        {"HorizontalPlane", {0.0f, 1.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, -0.5f, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MetaBodyData> reference = bodyAt(c.origin[0], c.origin[1], c.origin[2]);
        std::unique_ptr<CompoundSensor> sensor = make(c.kind, {&vertical, &horizontal}, reference.get());
        auto& plane = dynamic_cast<Sensors::CompoundSensorPlanes&>(*sensor);
        expectVector(QX::Vector3(), readVector(*sensor, "getVertAxis"), 0.0f, "before any distance");
        expectVector(QX::Vector3(), readVector(*sensor, "getHorzAxis"), 0.0f, "before any distance");
        EXPECT_NEAR(c.distance, callCheckDistance(*sensor, c.point), kCompoundTolerance) << c.kind;
        // Copied to be normalised, since the stored normal keeps whatever length the plane's
        // coefficients have.
        QX::Vector3 normal = plane.getNormal();
        expectVector(c.normalDirection, normal.normalize(), kCompoundTolerance, c.kind);
        expectVector(vertical.vector, readVector(*sensor, "getVertAxis"), 0.0f, c.kind);
        expectVector(horizontal.vector, readVector(*sensor, "getHorzAxis"), 0.0f, c.kind);
        // The plain readings stay at their defaults.
        EXPECT_FLOAT_EQ(0.0f, sensor->getValue()) << c.kind;
        expectVector(QX::Vector3(), sensor->getVector3(), 0.0f, c.kind);
    }
}

// The vertical axis of length 2 also checks that the distance is divided by the normal's length:
// the sagittal normal here is (-16, 0, 0), and 4 * -16 / 16 gives -4.
TEST(CompoundSensorPlanes, TiltedAxesGiveTheSameSidesInTheirOwnFrame)
{
    // A horizontal axis that is not orthogonal to the vertical one: only its
    // orthogonal part counts.
    FixedInputSensor vertical(0.0f, {0.0f, 2.0f, 0.0f});
    FixedInputSensor horizontal(0.0f, {1.0f, 1.0f, 0.0f});
    std::unique_ptr<MetaBodyData> reference = bodyAt(0.0f, 0.0f, 0.0f);
    std::unique_ptr<CompoundSensor> sagittal = make("SagittalPlane", {&vertical, &horizontal}, reference.get());
    std::unique_ptr<CompoundSensor> horizontalPlane =
        make("HorizontalPlane", {&vertical, &horizontal}, reference.get());
    auto& sagittalPlane = dynamic_cast<Sensors::CompoundSensorPlanes&>(*sagittal);
    auto& level = dynamic_cast<Sensors::CompoundSensorPlanes&>(*horizontalPlane);
    EXPECT_NEAR(-4.0f, sagittalPlane.checkDistance({4.0f, 9.0f, 3.0f}), kCompoundTolerance);
    EXPECT_NEAR(9.0f, level.checkDistance({4.0f, 9.0f, 3.0f}), kCompoundTolerance);
}

// Missing parts and parallel axes fail at different points. The first stop before an axis is
// stored, while parallel axes are read and stored, then span no plane, so getVertAxis() still
// answers the vertical input.
TEST(CompoundSensorPlanes, WhatAPlaneCannotBeBuiltFromReadsZero)
{
    FixedInputSensor vertical(0.0f, {0.0f, 1.0f, 0.0f});
    FixedInputSensor horizontal(0.0f, {1.0f, 0.0f, 0.0f});
    FixedInputSensor parallel(0.0f, {0.0f, 3.0f, 0.0f});
    std::unique_ptr<MetaBodyData> reference = bodyAt(0.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        std::vector<Sensor*> inputs;
        MetaBodyData* reference;
        QX::Vector3 verticalAxis;
    };
    const Case cases[] = {
        {"no reference body", {&vertical, &horizontal}, nullptr, {}},
        {"one input", {&vertical}, reference.get(), {}},
        {"parallel axes", {&vertical, &parallel}, reference.get(), vertical.vector},
    };
    for (const Case& c : cases)
        for (const char* kind : {"FrontalPlane", "SagittalPlane", "HorizontalPlane"}) {
            std::unique_ptr<CompoundSensor> sensor = make(kind, c.inputs, c.reference);
            const float distance = callCheckDistance(*sensor, {1.0f, 2.0f, 3.0f});
            EXPECT_EQ(0.0f, distance) << kind << ": " << c.what;
            expectVector(c.verticalAxis, readVector(*sensor, "getVertAxis"), 0.0f, c.what);
        }
}

// The same sensor is read before and after its body part enters the simulation. Since it asks the
// body for its orientation at each reading, it needs no further setup to follow the change.
TEST(CompoundSensorConvertRefFrame, AVectorIsExpressedInTheReferenceBodysFrame)
{
    controltest::registerOnce();
    platform::physics::installBackend(nullptr);
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    adapter.create(settings.engine);
    nodetest::SimulationWorld world;
    world.adapter = &adapter;
    auto part = std::make_unique<MetaBodyData>();
    part->setName("Chest");
    auto inertial = std::make_unique<QXData::InertialBodyData>();
    inertial->getGeometry() = Geometry(Geometry::Sphere, QX::Vector3(0.1f, 0.0f, 0.0f));
    inertial->setDensity(1.0f);
    part->setInertialBody(std::move(inertial));
    part->getLocalTMRef() = nodetest::rotationZ(0.7f, 0.0f, 1.0f, 0.0f);

    // Outside the simulation the body part has no rotation to undo.
    FixedInputSensor input(0.0f, {1.0f, 2.0f, 3.0f});
    std::unique_ptr<CompoundSensor> sensor = make("ConvertRefFrame", {&input}, part.get());
    expectVector(input.vector, sensor->getVector3(), kCompoundTolerance, "identity");

    part->incarnate(&world.position);
    part->setPhysicsLevel(FullPhysics, &world.position);
    const QX::Matrix3 rotation = part->getInertialBody()->getRuntimeBody()->getTransform().getRotation();
    // With a rotation near the identity the loop would pass even if nothing were converted.
    ASSERT_FALSE(rotation.isIdentity(0.1f));
    // Each of the body's own axes, given in world terms, reads as that axis.
    for (int axis = 0; axis < 3; ++axis) {
        // Row axis of the matrix is that body axis in world terms; undoing the rotation must turn
        // it into a unit vector, such as (0, 1, 0) for axis 1.
        input.vector = QX::Vector3(rotation(axis, 0), rotation(axis, 1), rotation(axis, 2));
        QX::Vector3 expected;
        expected[axis] = 1.0f;
        // Looser than kCompoundTolerance, because the orientation goes through angles and back
        // into a matrix before it is applied.
        expectVector(expected, sensor->getVector3(), 1e-4f, "axis " + std::to_string(axis));
        EXPECT_NEAR(expected[axis], sensor->getComponent(axis), 1e-4f) << axis;
    }
    // Taken out of the simulation while the world and the adapter still exist.
    part->disincarnate();
}

} // namespace
