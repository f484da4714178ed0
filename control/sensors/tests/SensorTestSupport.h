/*
 * Gives the sensor tests a scene with a settable clock, a way to make metabody sensors, and
 * helpers that read, write and compare values. Script access goes through one path: `symbol`
 * fetches a handle by name, and the type object of that handle then does the reading or the
 * assignment. The comparison helpers report through gtest, so a mismatch fails the test but does
 * not stop it.
 */
#pragma once

#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/Matrix3.h"
#include "base/math/Vector3.h"
#include "control/sensors/metabody/MetaBodySensor.h"
#include "control/tests/ControlTestSupport.h"
#include "scene/nodes/bodies/tests/SimulationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sensortest {

// A physics world whose clock the test sets.
class ClockAdapter : public nodetest::CountingPhysicsAdapter {
public:
    float getSimulationTime() const override { return time; }
    float time = 0.0f;
};

// A live scene whose physics world is a settable clock.
struct ClockWorld {
    ClockWorld() { world.adapter = &clock; }
    // Declared before `world`, which holds a pointer to it, so that the clock is destroyed last.
    ClockAdapter clock;
    nodetest::SimulationWorld world;
};

// A metabody sensor of the kind, made and initialised as a stored sensor
// makes it.
inline std::unique_ptr<MetaBodySensor> makeSensor(const std::string& kind, const MetaBodySensorArgs& args)
{
    // The null source asks for a new sensor rather than a clone. Construction and `initialise` are
    // separate steps and get the same arguments.
    std::unique_ptr<MetaBodySensor> sensor = MetaBodySensorFactory::getInstance().create(kind, nullptr, args, true);
    sensor->initialise(args);
    return sensor;
}

inline ExprParser::ValuePtr symbol(SymbolSource& object, const std::string& name)
{
    return object.getSymbol(name);
}

inline bool isNullValue(const ExprParser::ValuePtr& value)
{
    // Null is recognised by its type object, so a number that happens to be 0 does not count as
    // null.
    ExprParser::ValuePtr none;
    none.makeNull();
    return value.getType() == none.getType();
}

inline float readReal(SymbolSource& object, const std::string& name)
{
    // The local handle keeps the value alive until the number has been copied out.
    ExprParser::ValuePtr handle = symbol(object, name);
    return handle.getType()->getReal(handle);
}

inline QX::Vector3 readVector(SymbolSource& object, const std::string& name)
{
    ExprParser::ValuePtr handle = symbol(object, name);
    // Points at three floats reached through the handle, so they are copied into a vector before
    // the handle goes away.
    const float* xyz = handle.getType()->getVector3(handle);
    return QX::Vector3(xyz[0], xyz[1], xyz[2]);
}

inline void write(SymbolSource& object, const std::string& name, const ExprParser::ValuePtr& value)
{
    // The assignment goes through the handle to what the symbol stands for, so a later reading of
    // the object shows it. The name must therefore give a symbol that can be assigned to.
    ExprParser::ValuePtr handle = symbol(object, name);
    handle.getType()->assign(handle, value);
}

inline void expectVector(const QX::Vector3& expected, const QX::Vector3& actual, float tolerance,
                         const std::string& what)
{
    // The tolerance is absolute and applies to each component; 0 asks for equality.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " [" << i << "]";
}

inline void expectMatrix(const QX::Matrix3& expected, const QX::Matrix3& actual, float tolerance,
                         const std::string& what)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected(r, c), actual(r, c), tolerance) << what << " (" << r << ", " << c << ")";
}

} // namespace sensortest
