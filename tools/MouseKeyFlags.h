#pragma once

// The key flags that come with every mouse message.
namespace MouseKeyFlags {

constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Shift = 4;
constexpr int Control = 8;
constexpr int Middle = 16;

} // namespace MouseKeyFlags
