/*
 * Measures a body part's rotation and its turn away from a stored reference. The difference reads
 * all start from difference(), which takes the rotation now, and vary only in how they express the
 * turn. They share m_difference, so a caller that wants two forms must copy the first before
 * asking for the second.
 */
#include "control/sensors/metabody/SensorAbsoluteOrientation.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"

namespace Sensors {

namespace {

// The Euler order the difference reads in.
constexpr int kDiffEulerOrder = 0;

} // namespace

SensorAbsoluteOrientation::SensorAbsoluteOrientation(const MetaBodySensorArgs& args) : MetaBodySensor(args)
{
    // Without this first reference the differences would have nothing meaningful to measure from
    // until a script sets one.
    setReference(0);
}

const QX::Matrix3& SensorAbsoluteOrientation::getOrientation()
{
    m_current = bodyRotation();
    return m_current;
}

void SensorAbsoluteOrientation::setReference(int)
{
    m_reference = bodyRotation();
}

QX::Matrix3 SensorAbsoluteOrientation::difference() const
{
    // Multiplying by the transpose undoes the reference: with 20 degrees stored and 50 now about
    // the same axis, the turn is 30.
    QX::Matrix3 turn = bodyRotation();
    turn.multiplyTransposed(m_reference);
    return turn;
}

const QX::Vector3& SensorAbsoluteOrientation::getDiffShoulders()
{
    difference().toShoulderEulers(m_difference);
    return m_difference;
}

const QX::Vector3& SensorAbsoluteOrientation::getDiffTwistSwing()
{
    m_difference = difference().toTS();
    return m_difference;
}

const QX::Vector3& SensorAbsoluteOrientation::getDiffTwistSwingAngles()
{
    m_difference = difference().toTSA();
    return m_difference;
}

const QX::Vector3& SensorAbsoluteOrientation::getDiffEulers()
{
    m_difference = difference().toEulers(kDiffEulerOrder);
    return m_difference;
}

void SensorAbsoluteOrientation::registerBindings()
{
    using namespace ExprParser;
    using S = SensorAbsoluteOrientation;
    using V = QX::Vector3;
    // The table is keyed by this class's type name, so scripts find these names on this kind.
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<S>());
    addBinding(table, "SetReference", WriteMethodType<S, int, &S::setReference>::instance());
    addBinding(table, "DiffShoulders", ReadMethodType<S, const V&, &S::getDiffShoulders>::instance());
    addBinding(table, "DiffTwistSwing", ReadMethodType<S, const V&, &S::getDiffTwistSwing>::instance());
    addBinding(table, "DiffTwistSwingAngles", ReadMethodType<S, const V&, &S::getDiffTwistSwingAngles>::instance());
    addBinding(table, "DiffEulers", ReadMethodType<S, const V&, &S::getDiffEulers>::instance());
}

} // namespace Sensors
