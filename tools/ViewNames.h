#pragma once

#include <array>
#include <string_view>

// The names of the seven built-in views, in the order the viewport manager
// makes them and stores them in a layout.
namespace ViewNames {

inline constexpr const char* perspective = "Perspective View";
inline constexpr const char* top = "Top View";
inline constexpr const char* left = "Left View";
inline constexpr const char* front = "Front View";
inline constexpr const char* bottom = "Bottom View";
inline constexpr const char* right = "Right View";
inline constexpr const char* back = "Back View";

inline constexpr std::array<std::string_view, 7> builtIn = {perspective, top, left, front, bottom, right, back};

// What an orthogonal view turned away from its home orientation calls
// itself: prefix, the view's own name, suffix.
inline constexpr const char* turnedPrefix = "Orthogonal View (";
inline constexpr const char* turnedSuffix = ")";

} // namespace ViewNames
