#pragma once

// The five settings an effector drives with, shared by the stored effector
// (as loaded) and the run-time one (its working copy).
struct EffectorParameters {
    static constexpr float defaultGradient = 1.0f;
    static constexpr float defaultGradientCap = 1.0f;
    static constexpr float defaultBaseForceCap = 10.0f;

    // Desired velocity per unit of error.
    float m_gradient = defaultGradient;
    // Bound on that velocity, either way.
    float m_gradientCap = defaultGradientCap;
    // Largest force the drive may use while the effector is active.
    float m_baseForceCap = defaultBaseForceCap;
    // The desired value in [-1, +1] over the degree's limits.
    float m_rawDesiredDisplacement = 0.0f;
    bool m_isActive = true;

    bool operator==(const EffectorParameters&) const = default;
};
