#pragma once

// The style bits of a button window that the custom buttons read.
namespace ButtonStyle {
inline constexpr unsigned kTypeMask = 0x1F;
inline constexpr unsigned kOwnerDraw = 0x0B;
inline constexpr unsigned kLeft = 0x100;
inline constexpr unsigned kRight = 0x200;
inline constexpr unsigned kCentre = 0x300;
inline constexpr unsigned kTop = 0x400;
inline constexpr unsigned kBottom = 0x800;
inline constexpr unsigned kVerticalCentre = 0xC00;
inline constexpr unsigned kPushLike = 0x1000;
inline constexpr unsigned kMultiLine = 0x2000;
} // namespace ButtonStyle
