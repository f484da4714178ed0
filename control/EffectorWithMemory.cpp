/*
 * Each tick, driveJoint commands a velocity, records the size of the error and applies a force cap
 * raised by the mean of the recent errors.
 */
#include "control/EffectorWithMemory.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "physics/sim/EffectorClient.h"

#include <algorithm>
#include <cmath>

EffectorWithMemory::EffectorWithMemory() : m_errorWindow(kDefaultMemorySpan, 0.0f) {}

void EffectorWithMemory::registerSymbols()
{
    using M = EffectorWithMemory;
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<EffectorWithMemory>(), getStaticTypeName<Effector>());
    addBinding(table, "SetIntegralGradient",
               ExprParser::WriteMethodType<M, float, &M::setIntegralGradient>::instance());
}

void EffectorWithMemory::setMemorySpan(unsigned span)
{
    const unsigned kept = std::clamp(span, kSmallestMemorySpan, kLargestMemorySpan);
    // Discards the remembered errors, so the cap restarts from the base cap.
    m_errorWindow = RunningMeanWindow(kept, 0.0f);
    m_memorySpan = kept;
}

void EffectorWithMemory::computeDrive()
{
    const float error = commandVelocity(*getClient());
    // Without the absolute value, errors of 2 and -2 would average 0 instead of 2.
    m_errorWindow.push(std::fabs(error));
    // A mean of 0.5, gradient 100 and base cap 20 give 70.
    m_forceCap = m_errorWindow.mean() * m_integralGradient + getForceBaseCap();
}

void EffectorWithMemory::driveJoint()
{
    computeDrive();
    applyForceCap(*getClient(), m_forceCap);
}
