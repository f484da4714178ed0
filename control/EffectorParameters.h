#pragma once

// The five settings an effector drives with, shared by the stored effector
// (as loaded) and the run-time one (its working copy).
struct EffectorParameters {
    static constexpr float kDefaultGradient = 1.0f;
    static constexpr float kDefaultGradientCap = 1.0f;
    static constexpr float kDefaultBaseForceCap = 10.0f;

    // Desired velocity per unit of error.
    float m_gradient = kDefaultGradient;
    // Bound on that velocity, either way.
    float m_gradientCap = kDefaultGradientCap;
    // Largest force the drive may use while the effector is active.
    float m_baseForceCap = kDefaultBaseForceCap;
    // The desired value in [-1, +1] over the degree's limits.
    float m_rawDesiredDisplacement = 0.0f;
    bool m_isActive = true;

    bool operator==(const EffectorParameters&) const = default;
};
