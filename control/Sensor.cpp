/*
 * Supplies the fallback readings of a sensor, the scaled readings derived from them and the script
 * names that reach both. X, Y and Z go through getComponent, and the normalised readings through
 * getComponent or getValue, so a kind that overrides those two gets the rest without further code.
 * Readings a kind does not override answer zero, a default object or false.
 */
#include "control/Sensor.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/math/MapRangeClamped.h"
#include "control/sensors/metabody/MetaBodySensor.h"
#include "control/sensors/world/SensorRelativeTime.h"

// The result is a reference, so the fallback is a static object shared by all callers; a local one
// would be gone on return.
const QX::Vector3& Sensor::getVector3()
{
    static const QX::Vector3 kZero;
    return kZero;
}

const QX::Matrix3& Sensor::getOrientation()
{
    static const QX::Matrix3 kIdentity;
    return kIdentity;
}

float Sensor::getComponent(int)
{
    return 0.0f;
}

float Sensor::getValue()
{
    return 0.0f;
}

float Sensor::getX()
{
    return getComponent(0);
}

float Sensor::getY()
{
    return getComponent(1);
}

float Sensor::getZ()
{
    return getComponent(2);
}

int Sensor::getNumOutputs()
{
    return 0;
}

float Sensor::getOutput(int)
{
    return 0.0f;
}

float Sensor::getNormalizedComponent(int index)
{
    return static_cast<float>(
        QX::mapRangeClamped(m_lower, m_upper, kNormalizedLow, kNormalizedHigh, getComponent(index)));
}

// With bounds 0 and 10, a value of 7.5 gives 0.5, and 12 is pinned to 1.
float Sensor::getNormalizedValue()
{
    return static_cast<float>(QX::mapRangeClamped(m_lower, m_upper, kNormalizedLow, kNormalizedHigh, getValue()));
}

bool Sensor::isAttachedTo(QXData::MetaBodyData*)
{
    return false;
}

void Sensor::registerNormalisationNames()
{
    using namespace ExprParser;
    using S = Sensor;
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<Sensor>());
    addBinding(table, "Normalized", ReadMethodType<S, float, &S::getNormalizedValue>::instance());
    addBinding(table, "UnNormalized", ReadMethodType<S, float, &S::getValue>::instance());
    addBinding(table, "X", ReadMethodType<S, float, &S::getX>::instance());
    // Alpha, Beta and Gamma are second names for X, Y and Z and use the same getters.
    addBinding(table, "Alpha", ReadMethodType<S, float, &S::getX>::instance());
    addBinding(table, "Y", ReadMethodType<S, float, &S::getY>::instance());
    addBinding(table, "Beta", ReadMethodType<S, float, &S::getY>::instance());
    addBinding(table, "Z", ReadMethodType<S, float, &S::getZ>::instance());
    addBinding(table, "Gamma", ReadMethodType<S, float, &S::getZ>::instance());
    // The bound method is not virtual itself but calls getVector3, so a kind's own vector is still
    // the one read.
    addBinding(table, "Vector", ReadMethodType<S, const QX::Vector3&, &S::getMutableVector3>::instance());
    Sensors::SensorRelativeTime::registerBindings();
    MetaBodySensor::registerKindNames();
}
