#pragma once

#include "base/core/persist/Color.h"

// The colours, line widths and text sizes a behaviour's diagram is drawn
// with.
struct DiagramColours {
    static inline const QX::Color state{0.0f, 0.0f, 0.0f, 1.0f};
    static inline const QX::Color selectedState{0.8f, 0.0f, 0.0f, 1.0f};
    static inline const QX::Color activeState{0.0f, 0.0f, 0.8f, 1.0f};
    static inline const QX::Color deactivatedState{0.0f, 0.5f, 0.0f, 1.0f};
    static inline const QX::Color transition{0.5f, 0.5f, 0.5f, 1.0f};
    static inline const QX::Color selectedTransition{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const QX::Color firedTransition{0.7f, 0.0f, 0.7f, 1.0f};
    static inline const QX::Color text{0.0f, 0.0f, 0.0f, 1.0f};

    static constexpr int normalWidth = 1;
    static constexpr int selectedStateWidth = 2;
    static constexpr int firedTransitionWidth = 2;

    // The two marks at a transition's label corner.
    static constexpr float labelMarkLength = 0.1f;

    // A state's name is drawn at textSizePerFontSize times the view's font
    // size, textSizePerDepth smaller for each level down, never below
    // minimumTextSize; its body bodyTextReduction smaller still.
    static constexpr int textSizePerFontSize = 10;
    static constexpr int textSizePerDepth = 15;
    static constexpr int bodyTextReduction = 5;
    static constexpr int minimumTextSize = 1;
};
