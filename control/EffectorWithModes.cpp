#include "control/EffectorWithModes.h"

#include "physics/sim/EffectorClient.h"

#include <algorithm>
#include <cmath>

EffectorWithModes::EffectorWithModes() : m_errorSamples(kDefaultMemorySpan) {}

void EffectorWithModes::setMemorySpan(unsigned span)
{
    const unsigned oldSpan = m_memorySpan;
    const unsigned newSpan = std::clamp(span, kSmallestMemorySpan, kLargestMemorySpan);
    // The samples below the new span survive; new places hold no error.
    m_errorSamples.resize(newSpan);
    if (newSpan > oldSpan) {
        unsigned zeros = 0;
        if (m_windowFunctionName == kFlatWindow)
            zeros = newSpan - oldSpan;
        else if (m_windowFunctionName == kDiagUpWindow)
            zeros = newSpan;
        for (unsigned i = 0; i < zeros; ++i)
            m_errorSamples.push(0.0f);
    }
    m_memorySpan = newSpan;
    m_windowWeights = CyclicBuffer(newSpan);
    computeWindowWeights();
}

void EffectorWithModes::setWindowFunction(const std::string& name)
{
    m_windowFunctionName = name;
    computeWindowWeights();
}

void EffectorWithModes::setWindowGain(float gain)
{
    m_windowGain = gain;
    computeWindowWeights();
}

void EffectorWithModes::driveJoint()
{
    computeDrive();
    applyForceCap(*getClient(), m_forceCap);
}

void EffectorWithModes::computeDrive()
{
    const float error = commandVelocity(*getClient());
    m_errorSamples.push(std::fabs(error));
    computeForceCap();
}

void EffectorWithModes::computeForceCap()
{
    // Both runs hold the span, except the weights of an effector whose span
    // was never set: those are empty and weigh nothing.
    const unsigned count = std::min(m_windowWeights.size(), m_errorSamples.size());
    float sum = 0.0f;
    for (unsigned k = 0; k < count; ++k)
        sum += m_windowWeights.logical(k) * m_errorSamples.logical(k);
    m_forceCap = getForceBaseCap() + sum;
    if (m_maxAccumulation < m_forceCap)
        m_forceCap = m_maxAccumulation;
}

void EffectorWithModes::computeWindowWeights()
{
    const std::string& name = m_windowFunctionName;
    if (name != kFlatWindow && name != kDiagUpWindow && name != kDiagDownWindow && name != kTriangleWindow &&
        name != kZeroWindow)
        m_windowFunctionName = kFlatWindow;
    for (unsigned k = 0; k < m_memorySpan; ++k)
        m_windowWeights.push(windowWeight(k, m_memorySpan));
}

float EffectorWithModes::windowWeight(unsigned k, unsigned n) const
{
    // A span too small for its window would divide by zero: one sample for
    // the diagonals, two or three for the triangle. Such a weight is the
    // gain, so the joint never sees a force cap of not-a-number.
    const float gain = m_windowGain;
    const auto position = static_cast<float>(k);
    const auto last = static_cast<float>(n) - 1.0f;
    if (m_windowFunctionName == kDiagUpWindow)
        return last == 0.0f ? gain : position / last * gain;
    if (m_windowFunctionName == kDiagDownWindow)
        return last == 0.0f ? gain : (last - position) / last * gain;
    if (m_windowFunctionName == kTriangleWindow) {
        const unsigned half = n / 2;
        const auto middle = static_cast<float>(half);
        const float slope = middle - 1.0f;
        if (slope == 0.0f)
            return gain;
        if (k < half)
            return position / slope * gain;
        return ((middle - position) / slope + 1.0f) * gain;
    }
    if (m_windowFunctionName == kZeroWindow)
        return 0.0f;
    return gain;
}
