#pragma once

#include "base/core/persist/Color.h"

// The colours, line widths and text sizes a behaviour's diagram is drawn
// with.
struct DiagramColours {
    static inline const QX::Color kState{0.0f, 0.0f, 0.0f, 1.0f};
    static inline const QX::Color kSelectedState{0.8f, 0.0f, 0.0f, 1.0f};
    static inline const QX::Color kActiveState{0.0f, 0.0f, 0.8f, 1.0f};
    static inline const QX::Color kDeactivatedState{0.0f, 0.5f, 0.0f, 1.0f};
    static inline const QX::Color kTransition{0.5f, 0.5f, 0.5f, 1.0f};
    static inline const QX::Color kSelectedTransition{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const QX::Color kFiredTransition{0.7f, 0.0f, 0.7f, 1.0f};
    static inline const QX::Color kText{0.0f, 0.0f, 0.0f, 1.0f};

    static constexpr int kNormalWidth = 1;
    static constexpr int kSelectedStateWidth = 2;
    static constexpr int kFiredTransitionWidth = 2;

    // The two marks at a transition's label corner.
    static constexpr float kLabelMarkLength = 0.1f;

    // A state's name is drawn at textSizePerFontSize times the view's font
    // size, textSizePerDepth smaller for each level down, never below
    // minimumTextSize; its body bodyTextReduction smaller still.
    static constexpr int kTextSizePerFontSize = 10;
    static constexpr int kTextSizePerDepth = 15;
    static constexpr int kBodyTextReduction = 5;
    static constexpr int kMinimumTextSize = 1;
};
