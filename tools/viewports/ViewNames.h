#pragma once

#include <array>
#include <string_view>

// The names of the seven built-in views, in the order the viewport manager
// makes them and stores them in a layout.
namespace ViewNames {

inline constexpr const char* kPerspective = "Perspective View";
inline constexpr const char* kTop = "Top View";
inline constexpr const char* kLeft = "Left View";
inline constexpr const char* kFront = "Front View";
inline constexpr const char* kBottom = "Bottom View";
inline constexpr const char* kRight = "Right View";
inline constexpr const char* kBack = "Back View";

inline constexpr std::array<std::string_view, 7> kBuiltIn = {kPerspective, kTop, kLeft, kFront, kBottom, kRight, kBack};

// What an orthogonal view turned away from its home orientation calls
// itself: prefix, the view's own name, suffix.
inline constexpr const char* kTurnedPrefix = "Orthogonal View (";
inline constexpr const char* kTurnedSuffix = ")";

} // namespace ViewNames
