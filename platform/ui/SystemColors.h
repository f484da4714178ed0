/*
 * Maps a window system colour index to a fixed colour, without asking the machine and usable in
 * constant expressions.
 */
#pragma once

#include "platform/ui/Color.h"

namespace platform::ui {

// The window system's colours by their index, as the classic scheme sets
// them, so that windows look the same on every machine.
class SystemColors {
public:
    // The numbers are the indexes themselves, with gaps and not in order here, so a new entry
    // needs its explicit value.
    enum Index {
        kWindow = 5,
        kWindowText = 8,
        kButtonFace = 15,
        kHighlight = 13,
        kHighlightText = 14,
        kButtonShadow = 16,
        kGrayText = 17,
        kButtonText = 18,
        kButtonHighlight = 20,
        k3DDarkShadow = 21,
        k3DLight = 22,
        kInfoText = 23,
        kInfoBackground = 24,
    };

    static constexpr Color get(Index index)
    {
        // There is no default label, which lets a compiler warn when an added index has no case.
        switch (index) {
        case kWindow:
            return Color::white();
        case kWindowText:
            return Color::black();
        case kHighlightText:
            return Color::white();
        case kButtonShadow:
            return {128, 128, 128};
        case k3DDarkShadow:
            return Color::black();
        case k3DLight:
            return {192, 192, 192};
        case kInfoText:
            return Color::black();
        case kInfoBackground:
            return {255, 255, 225};
        case kButtonFace:
            return {192, 192, 192};
        case kHighlight:
            return {0, 0, 128};
        case kGrayText:
            return {128, 128, 128};
        case kButtonText:
            return Color::black();
        case kButtonHighlight:
            return Color::white();
        }
        // Reached by a number cast to Index that has no enumerator, such as 9, which gives black.
        return Color::black();
    }
};

} // namespace platform::ui
