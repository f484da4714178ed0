#pragma once

#include "app/controls/DeviceColour.h"

// The look that the panels, panes, custom controls and dialogs share.
namespace PanelLook {

inline constexpr const char* kTypeface = "Tahoma";
inline constexpr const char* kBoldTypeface = "Tahoma Bold";
// Panes and lists.
inline constexpr double kTextPoints = 8.5;

inline constexpr DeviceColour kBackground = rgbColour(98, 102, 117);
inline constexpr DeviceColour kText = rgbColour(255, 255, 255);
inline constexpr DeviceColour kDisabledText = rgbColour(127, 127, 127);

// The caption colours of the program's docking panes, in the order the panes
// set them.
inline constexpr DeviceColour kCaptionLight = rgbColour(176, 176, 176);
inline constexpr DeviceColour kCaptionLighter = rgbColour(208, 208, 208);
inline constexpr DeviceColour kCaptionDark = rgbColour(49, 50, 55);
inline constexpr DeviceColour kCaptionDarker = rgbColour(33, 34, 39);

} // namespace PanelLook
