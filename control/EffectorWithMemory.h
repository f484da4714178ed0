#pragma once

#include "base/math/RunningMeanWindow.h"
#include "control/Effector.h"

// The effector kind "WithMemory": a plain effector that remembers its last
// absolute errors, so that its force cap grows with their mean, pushing
// harder while it keeps missing its target.
class EffectorWithMemory : public Effector {
public:
    static constexpr unsigned kDefaultMemorySpan = 20;
    // A window needs a sample to take a mean of, so a span of 0 keeps one.
    static constexpr unsigned kSmallestMemorySpan = 1;
    // The longest memory a stored span may ask for (over nine minutes at
    // 120 ticks a second): a span read from a file sizes the sample store.
    static constexpr unsigned kLargestMemorySpan = 1u << 16;

    // Publishes "SetIntegralGradient"; part of the effectors' registration.
    static void registerSymbols();

    EffectorWithMemory();
    EffectorWithMemory(const EffectorWithMemory&) = default;
    EffectorWithMemory& operator=(const EffectorWithMemory&) = default;

    float getIntegralGradient() const { return m_integralGradient; }
    void setIntegralGradient(float gradient) { m_integralGradient = gradient; }
    unsigned getMemorySpan() const { return m_memorySpan; }
    // A new span starts a window of that many zeros (one for a span of 0).
    void setMemorySpan(unsigned span);
    float getForceCap() const { return m_forceCap; }
    const RunningMeanWindow& getErrorWindow() const { return m_errorWindow; }

    // The capped velocity towards the desired value and the force cap the
    // errors earned; no desired position goes to the joint.
    void driveJoint() override;

private:
    // The velocity command, the error remembered and the new force cap.
    void computeDrive();

    float m_integralGradient = 0.0f;
    // The force cap of the last tick.
    float m_forceCap = 0.0f;
    unsigned m_memorySpan = kDefaultMemorySpan;
    RunningMeanWindow m_errorWindow;
};
