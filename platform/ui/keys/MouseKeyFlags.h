#pragma once

namespace platform::ui {

// The key flags that come with every mouse and wheel message, with the window
// system's values: the handlers test them bit by bit.
namespace MouseKeyFlags {

inline constexpr int kLeft = 0x0001;
inline constexpr int kRight = 0x0002;
inline constexpr int kShift = 0x0004;
inline constexpr int kControl = 0x0008;
inline constexpr int kMiddle = 0x0010;

} // namespace MouseKeyFlags

} // namespace platform::ui
