#include "control/EffectorWithMemory.h"

EffectorWithMemory::EffectorWithMemory() : m_errorWindow(defaultMemorySpan, 0.0f) {}

void EffectorWithMemory::setMemorySpan(unsigned span)
{
    m_errorWindow = RunningMeanWindow(span, 0.0f);
    m_memorySpan = span;
}
