#pragma once

#include "platform/ui/Color.h"

#include <cstdint>

// A colour as the window system stores it for devices: 0x00BBGGRR.
using DeviceColour = std::uint32_t;

constexpr DeviceColour rgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<DeviceColour>(red) | (static_cast<DeviceColour>(green) << 8) |
           (static_cast<DeviceColour>(blue) << 16);
}

constexpr platform::ui::Color toUiColor(DeviceColour colour)
{
    return platform::ui::Color::fromBgr(colour);
}

constexpr DeviceColour fromUiColor(platform::ui::Color color)
{
    return color.toBgr();
}
