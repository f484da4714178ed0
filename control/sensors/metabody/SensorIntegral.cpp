/*
 * Keeps a ring of samples with a running sum, so reading the sum or mean never walks the window.
 * m_position marks the oldest sample, the next one to be replaced.
 */
#include "control/sensors/metabody/SensorIntegral.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"

#include <algorithm>

namespace Sensors {

void SensorIntegral::resize(int size)
{
    m_sum = 0.0f;
    m_samples.assign(static_cast<std::size_t>(std::max(size, kMinimumSize)), 0.0f);
    m_position = 0;
}

void SensorIntegral::insert(float value)
{
    // The outgoing sample must leave the sum before it is overwritten: in a full window of 1, 2,
    // 3, inserting 4 takes 6 to 5 and then 9.
    m_sum -= m_samples[m_position];
    m_samples[m_position] = value;
    m_sum += value;
    if (++m_position == m_samples.size())
        m_position = 0;
}

float SensorIntegral::getAverage() const
{
    // Zeros not yet overwritten count too: a lone 8 in a window of 4 averages 2.
    return m_sum / static_cast<float>(m_samples.size());
}

void SensorIntegral::registerBindings()
{
    using namespace ExprParser;
    using S = SensorIntegral;
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<S>());
    addBinding(table, "Size", WriteMethodType<S, int, &S::resize>::instance());
    addBinding(table, "Insert", WriteMethodType<S, float, &S::insert>::instance());
    addBinding(table, "Sum", ReadMethodType<S, float, &S::getValue>::instance());
    addBinding(table, "Average", ReadMethodType<S, float, &S::getAverage>::instance());
}

} // namespace Sensors
