#pragma once

#include "base/math/RunningMeanWindow.h"
#include "control/Effector.h"

// The effector kind "WithMemory": a plain effector that remembers its last
// absolute errors, so that its force cap can grow with their mean.
class EffectorWithMemory : public Effector {
public:
    static constexpr unsigned defaultMemorySpan = 20;

    EffectorWithMemory();
    EffectorWithMemory(const EffectorWithMemory&) = default;
    EffectorWithMemory& operator=(const EffectorWithMemory&) = default;

    float getIntegralGradient() const { return m_integralGradient; }
    void setIntegralGradient(float gradient) { m_integralGradient = gradient; }
    unsigned getMemorySpan() const { return m_memorySpan; }
    // A new span starts a window of that many zeros.
    void setMemorySpan(unsigned span);
    float getForceCap() const { return m_forceCap; }
    const RunningMeanWindow& getErrorWindow() const { return m_errorWindow; }

private:
    float m_integralGradient = 0.0f;
    // The force cap of the last tick.
    float m_forceCap = 0.0f;
    unsigned m_memorySpan = defaultMemorySpan;
    RunningMeanWindow m_errorWindow;
};
