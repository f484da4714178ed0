/*
 * Resolves name pairs into value handles and turns those into a unit direction on demand. Pairs
 * must be resolved before they can affect the axis; getVector3 then refreshes m_axis through the
 * concrete kind's computeAxis, while getComponent reads it without refreshing.
 */
#include "control/sensors/metabody/AxisSensor.h"

#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "control/sensors/VectorComponent.h"
#include "scene/model/characters/CharacterData.h"

namespace Sensors {

namespace {

bool isNullValue(const ExprParser::ValuePtr& value)
{
    return value.getType() == ExprParser::ValuePtr().getType();
}

QX::Vector3 vectorOf(const ExprParser::ValuePtr& value)
{
    const float* xyz = value.getType()->getVector3(value);
    return QX::Vector3(xyz[0], xyz[1], xyz[2]);
}

} // namespace

const QX::Vector3& AxisSensor::getVector3()
{
    computeAxis();
    return m_axis;
}

float AxisSensor::getComponent(int index)
{
    return vectorComponent(m_axis, index);
}

void AxisSensor::resolvePairs(const Names& names)
{
    SymbolResolver& resolver = SymbolResolver::getCurrent();
    SymbolSource* scope = m_character;
    // Appends to the pairs already held; a second call does not replace the first call's pairs.
    for (const auto& [fromName, toName] : names) {
        ExprParser::ValuePtr from = resolver.resolveValue(fromName, scope, nullptr);
        ExprParser::ValuePtr to = resolver.resolveValue(toName, scope, nullptr);
        if (!isNullValue(from) && !isNullValue(to))
            m_pairs.emplace_back(std::move(from), std::move(to));
    }
}

void AxisSensor::sumPairDifferences()
{
    QX::Vector3 sum;
    for (const Pair& pair : m_pairs) {
        const QX::Vector3 from = vectorOf(pair.first);
        sum = sum + (vectorOf(pair.second) - from);
    }
    // Tested before m_axis is touched. Differences (2,0,0) and (0,2,0) sum to (2,2,0), giving
    // about (0.707,0.707,0); opposite ones cancel and return here.
    if (sum.calcNorm() == 0.0f)
        return;
    m_axis = sum;
    m_axis.normalize();
}

} // namespace Sensors
