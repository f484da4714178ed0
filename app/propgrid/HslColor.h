#pragma once

#include <cstdint>

// Colours between red, green and blue (0x00BBGGRR) and hue, saturation and
// lightness, each in [0, 1], as the grid blends its fills.
struct HslColor {
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
};

HslColor rgbToHsl(std::uint32_t color);
std::uint32_t hslToRgb(double hue, double saturation, double lightness);
// One component from the two HSL levels and a hue shifted into [0, 1].
double hueToRgb(double m1, double m2, double hue);
// Halves away from zero.
int roundToInt(double x);
