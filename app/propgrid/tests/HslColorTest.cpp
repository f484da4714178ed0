/*
 * Checks the rounding helper and the conversions between packed colours and hue, saturation and
 * lightness, all three held as fractions from 0 to 1. Known colours are tested in each direction,
 * then others must survive the round trip exactly.
 */
#include "app/propgrid/HslColor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Red sits in the lowest byte, so bgr(255, 128, 0) is 0x0080FF. Parts must lie in 0 to 255, as
// nothing masks them.
std::uint32_t bgr(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

TEST(HslColor, RoundToIntTakesHalvesAwayFromZero)
{
    // The negative halves matter most: adding 0.5 and cutting off would turn -0.5 into 0 instead
    // of -1.
    const std::pair<double, int> cases[] = {{0.5, 1},  {-0.5, -1}, {1.49, 1}, {-1.5, -2},
                                            {2.5, 3},  {0.49, 0},  {-0.49, 0}, {127.5, 128}, {-2.0, -2}};
    for (const auto& [x, rounded] : cases)
        EXPECT_EQ(rounded, roundToInt(x)) << x;
}

TEST(HslColor, ColoursConvertToHueSaturationAndLightness)
{
    struct Case {
        std::uint32_t color;
        double hue;
        double saturation;
        double lightness;
    };
    // For (64, 32, 0) the lightness is (64 + 0) / 2 / 255 = 32/255, and the hue is (32 - 0) / (64
    // - 0) / 6 = 1/12, or 30 degrees.
    const Case cases[] = {
        {bgr(128, 128, 128), 0.0, 0.0, 128 / 255.0},
        {bgr(0, 0, 0), 0.0, 0.0, 0.0},
        {bgr(255, 0, 0), 0.0, 1.0, 0.5},
        {bgr(0, 255, 0), 1 / 3.0, 1.0, 0.5},
        {bgr(0, 0, 255), 2 / 3.0, 1.0, 0.5},
        {bgr(255, 0, 255), 5 / 6.0, 1.0, 0.5},
        {bgr(255, 128, 128), 0.0, 1.0, (255 + 128) / 510.0},
        {bgr(64, 32, 0), 30 / 360.0, 1.0, 32 / 255.0},
    };
    for (const Case& c : cases) {
        const HslColor hsl = rgbToHsl(c.color);
        EXPECT_NEAR(c.hue, hsl.hue, 1e-9) << std::hex << c.color;
        EXPECT_NEAR(c.saturation, hsl.saturation, 1e-9) << std::hex << c.color;
        EXPECT_NEAR(c.lightness, hsl.lightness, 1e-9) << std::hex << c.color;
    }
    // Half of 255 is 127.5, which comes back as 128.
    EXPECT_EQ(bgr(128, 128, 128), hslToRgb(0, 0, 0.5));
    EXPECT_EQ(bgr(255, 0, 0), hslToRgb(0, 1, 0.5));
    EXPECT_EQ(bgr(0, 0, 255), hslToRgb(2 / 3.0, 1, 0.5));
}

TEST(HslColor, ColoursComeBackFromTheirHueSaturationAndLightness)
{
    for (const std::uint32_t color : {bgr(12, 200, 99), bgr(255, 255, 255), bgr(1, 2, 3), bgr(250, 10, 130),
                                      bgr(77, 79, 86), bgr(98, 102, 117), bgr(0, 128, 255)}) {
        const HslColor hsl = rgbToHsl(color);
        EXPECT_EQ(color, hslToRgb(hsl.hue, hsl.saturation, hsl.lightness)) << std::hex << color;
    }
}

TEST(HslColor, HueToRgbWrapsTheHueAndPicksItsSegment)
{
    // Rising part, below 1/6: 0.2 + 0.6 * 0.6 = 0.56. The next three lines take the flat top, the
    // falling part and the flat bottom.
    EXPECT_DOUBLE_EQ(0.2 + 0.6 * 6 * 0.1, hueToRgb(0.2, 0.8, 0.1));
    EXPECT_DOUBLE_EQ(0.8, hueToRgb(0.2, 0.8, 0.3));
    EXPECT_DOUBLE_EQ(0.2 + 0.6 * (2 / 3.0 - 0.6) * 6, hueToRgb(0.2, 0.8, 0.6));
    EXPECT_DOUBLE_EQ(0.2, hueToRgb(0.2, 0.8, 0.9));
    EXPECT_DOUBLE_EQ(hueToRgb(0.2, 0.8, 0.9), hueToRgb(0.2, 0.8, -0.1));
    EXPECT_DOUBLE_EQ(hueToRgb(0.2, 0.8, 0.1), hueToRgb(0.2, 0.8, 1.1));
}

} // namespace
