#pragma once

#include <cstdint>

namespace platform::ui {

// An opaque 24-bit colour.
struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // From and to a colour value laid out 0x00BBGGRR (255 is red).
    static constexpr Color fromBgr(std::uint32_t value)
    {
        return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
                static_cast<std::uint8_t>((value >> 16) & 0xFF)};
    }
    constexpr std::uint32_t toBgr() const
    {
        return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
               (static_cast<std::uint32_t>(blue) << 16);
    }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color black() { return {0, 0, 0}; }
    static constexpr Color white() { return {255, 255, 255}; }
};

} // namespace platform::ui
