#include "control/EffectorWithModes.h"

EffectorWithModes::EffectorWithModes() : m_errorSamples(defaultMemorySpan, 0.0f) {}
