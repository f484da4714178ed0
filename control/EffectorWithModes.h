#pragma once

#include "control/CyclicBuffer.h"
#include "control/Effector.h"

#include <string>

// The effector kind "WithModes": a plain effector whose force cap adds its
// last absolute errors weighted by a window function chosen by name, so it
// can favour its oldest errors, its newest or the middle of its memory.
class EffectorWithModes : public Effector {
public:
    static constexpr unsigned kDefaultMemorySpan = 20;
    // A span of 0 keeps one sample, like the memory kind.
    static constexpr unsigned kSmallestMemorySpan = 1;
    // The longest memory a stored span may ask for (over nine minutes at
    // 120 ticks a second): a span read from a file sizes the sample store.
    static constexpr unsigned kLargestMemorySpan = 1u << 16;
    static constexpr const char* kDefaultWindowFunction = "Flat";
    static constexpr float kDefaultMaxAccumulation = 20.0f;

    EffectorWithModes();
    EffectorWithModes(const EffectorWithModes&) = default;
    EffectorWithModes& operator=(const EffectorWithModes&) = default;

    // One weight per remembered sample, oldest first; empty until a span is
    // set.
    const CyclicBuffer& getWindowWeights() const { return m_windowWeights; }
    unsigned getMemorySpan() const { return m_memorySpan; }
    // The stored effector's settings, in this order; each makes the window
    // weights anew. A new span keeps the remembered errors below it, and
    // grows the history with zeros for the "Flat" and "DiagUp" windows.
    void setMemorySpan(unsigned span);
    // A name that is none of the window functions becomes "Flat".
    void setWindowFunction(const std::string& name);
    void setWindowGain(float gain);
    const CyclicBuffer& getErrorSamples() const { return m_errorSamples; }
    const std::string& getWindowFunctionName() const { return m_windowFunctionName; }
    float getForceCap() const { return m_forceCap; }
    float getMaxAccumulation() const { return m_maxAccumulation; }
    // The force cap's only bound: it may fall below zero but never rise
    // above this.
    void setMaxAccumulation(float cap) { m_maxAccumulation = cap; }
    float getWindowGain() const { return m_windowGain; }

    // The capped velocity towards the desired value and the force cap of
    // the weighted errors; no desired position goes to the joint.
    void driveJoint() override;

    // The window functions by name.
    static constexpr const char* kFlatWindow = "Flat";
    static constexpr const char* kDiagUpWindow = "DiagUp";
    static constexpr const char* kDiagDownWindow = "DiagDown";
    static constexpr const char* kTriangleWindow = "Triangle";
    static constexpr const char* kZeroWindow = "Zero";

private:
    // The velocity command, the error remembered and the new force cap.
    void computeDrive();
    // The base force cap plus each weight times the error of its age.
    void computeForceCap();
    // Pushes the span's weights, oldest sample first, continuing the
    // weights' write counter.
    void computeWindowWeights();
    // The weight of the k-th oldest of n samples.
    float windowWeight(unsigned k, unsigned n) const;

    CyclicBuffer m_windowWeights;
    unsigned m_memorySpan = kDefaultMemorySpan;
    // The last absolute errors.
    CyclicBuffer m_errorSamples;
    std::string m_windowFunctionName = kDefaultWindowFunction;
    // The force cap of the last tick.
    float m_forceCap = 0.0f;
    float m_maxAccumulation = kDefaultMaxAccumulation;
    // Set from the stored effector.
    float m_windowGain = 0.0f;
};
