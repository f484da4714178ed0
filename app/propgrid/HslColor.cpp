/*
 * Converts packed colours to hue, saturation and lightness and back, working in doubles from 0 to
 * 1 and rounding only when a component is packed again. Red sits in the lowest byte in both
 * directions.
 */
#include "app/propgrid/HslColor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullComponent = 255.0;

} // namespace

int roundToInt(double x)
{
    const double t = std::trunc(x);
    if (std::fabs(x - t) < 0.5)
        return static_cast<int>(t);
    return static_cast<int>(x > 0 ? t + 1 : t - 1);
}

HslColor rgbToHsl(std::uint32_t color)
{
    const double r = (color & 0xFF) / kFullComponent;
    const double g = ((color >> 8) & 0xFF) / kFullComponent;
    const double b = ((color >> 16) & 0xFF) / kFullComponent;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    HslColor hsl;
    hsl.lightness = (max + min) / 2;
    // Greys leave with hue and saturation 0; the divisions below would otherwise divide by zero.
    if (max == min)
        return hsl;
    const double d = max - min;
    hsl.saturation = hsl.lightness < 0.5 ? d / (max + min) : d / (2 - max - min);
    if (r == max)
        hsl.hue = (g - b) / d;
    else if (g == max)
        hsl.hue = 2 + (b - r) / d;
    else
        hsl.hue = 4 + (r - g) / d;
    // Sixths of the circle become [0, 1]. Magenta, 0x00FF00FF, has (0 - 1) / 1 = -1, then -1/6,
    // and wraps to 5/6.
    hsl.hue /= 6;
    if (hsl.hue < 0)
        hsl.hue += 1;
    return hsl;
}

double hueToRgb(double m1, double m2, double hue)
{
    // One wrap is enough, as hslToRgb shifts a hue in [0, 1] by a third at most.
    if (hue < 0)
        hue += 1;
    if (hue > 1)
        hue -= 1;
    if (6 * hue < 1)
        return m1 + (m2 - m1) * 6 * hue;
    if (2 * hue < 1)
        return m2;
    if (3 * hue < 2)
        return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6;
    return m1;
}

std::uint32_t hslToRgb(double hue, double saturation, double lightness)
{
    double r = lightness;
    double g = lightness;
    double b = lightness;
    if (saturation != 0) {
        // Pure green, hue 1/3 with saturation 1 and lightness 0.5, gives m2 = 1 and m1 = 0, and
        // packs to 0x0000FF00.
        const double m2 =
            lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
        const double m1 = 2 * lightness - m2;
        r = hueToRgb(m1, m2, hue + 1.0 / 3.0);
        g = hueToRgb(m1, m2, hue);
        b = hueToRgb(m1, m2, hue - 1.0 / 3.0);
    }
    const auto component = [](double level) {
        return static_cast<std::uint32_t>(roundToInt(level * kFullComponent)) & 0xFF;
    };
    return component(r) | (component(g) << 8) | (component(b) << 16);
}
