#include "control/EffectorWithModes.h"

EffectorWithModes::EffectorWithModes() : m_errorSamples(defaultMemorySpan, 0.0f) {}

void EffectorWithModes::setMemorySpan(unsigned span)
{
    // The samples below the new span survive; new places hold no error.
    m_errorSamples.resize(span, 0.0f);
    m_errorSamplesCounter = 0;
    m_memorySpan = span;
}
