#include "control/EffectorWithModes.h"

EffectorWithModes::EffectorWithModes() : m_errorSamples(defaultMemorySpan, 0.0f) {}

namespace {

// A run of floats written round and round: counter c counts the writes, and
// once the run was filled (c >= size) it stays within size + 1 .. 2 size.
void push(std::vector<float>& ring, unsigned& counter, float value)
{
    const auto size = static_cast<unsigned>(ring.size());
    if (size == 0)
        return;
    const unsigned index = counter % size;
    if (index == 0 && counter != 0)
        counter = size;
    ++counter;
    ring[index] = value;
}

} // namespace

void EffectorWithModes::setMemorySpan(unsigned span)
{
    const unsigned oldSpan = m_memorySpan;
    // The samples below the new span survive; new places hold no error.
    m_errorSamples.resize(span, 0.0f);
    m_errorSamplesCounter = 0;
    if (span > oldSpan) {
        unsigned zeros = 0;
        if (m_windowFunctionName == flatWindow)
            zeros = span - oldSpan;
        else if (m_windowFunctionName == diagUpWindow)
            zeros = span;
        for (unsigned i = 0; i < zeros; ++i)
            push(m_errorSamples, m_errorSamplesCounter, 0.0f);
    }
    m_memorySpan = span;
    m_windowWeights.assign(span, 0.0f);
    m_windowWeightsCounter = 0;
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

void EffectorWithModes::computeWindowWeights()
{
    const std::string& name = m_windowFunctionName;
    if (name != flatWindow && name != diagUpWindow && name != diagDownWindow && name != triangleWindow &&
        name != zeroWindow)
        m_windowFunctionName = flatWindow;
    for (unsigned k = 0; k < m_memorySpan; ++k)
        push(m_windowWeights, m_windowWeightsCounter, windowWeight(k, m_memorySpan));
}

float EffectorWithModes::windowWeight(unsigned k, unsigned n) const
{
    // Spans too small for a window divide by zero; the stored span is
    // expected to suit its window.
    const float gain = m_windowGain;
    const auto position = static_cast<float>(k);
    const auto last = static_cast<float>(n) - 1.0f;
    if (m_windowFunctionName == diagUpWindow)
        return position / last * gain;
    if (m_windowFunctionName == diagDownWindow)
        return (last - position) / last * gain;
    if (m_windowFunctionName == triangleWindow) {
        const unsigned half = n / 2;
        const auto middle = static_cast<float>(half);
        if (k < half)
            return position / (middle - 1.0f) * gain;
        return ((middle - position) / (middle - 1.0f) + 1.0f) * gain;
    }
    if (m_windowFunctionName == zeroWindow)
        return 0.0f;
    return gain;
}
