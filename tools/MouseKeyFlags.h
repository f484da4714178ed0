#pragma once

// The key flags that come with every mouse message.
namespace MouseKeyFlags {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kShift = 4;
constexpr int kControl = 8;
constexpr int kMiddle = 16;

} // namespace MouseKeyFlags
