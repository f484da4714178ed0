#pragma once

#include <cstdint>

class StoredNumbers;

namespace AdvXMLParser {
class Element;
}

namespace QX {

// A colour of four single-precision channels, nominally 0 to 1.
class Color {
public:
    // The least and the most a channel may hold where a person or a file
    // sets it: outside them a colour draws no differently, so a value there
    // is a mistake rather than a choice.
    static constexpr double kLowestChannel = 0.0;
    static constexpr double kHighestChannel = 1.0;

    // Opaque black.
    Color() = default;
    Color(float red, float green, float blue, float alpha) : red(red), green(green), blue(blue), alpha(alpha) {}

    void set(float r, float g, float b, float a);
    // Limits each of the four channels to [0, 1].
    void clamp();
    // All four channels times the factor, then clamped.
    void scale(float factor);
    // Channel by channel, then clamped.
    Color& operator+=(const Color& other);
    // Clamps, then replaces red, green and blue by 1 minus their value.
    void invert();
    bool operator==(const Color& other) const = default;

    // Red in bits 0-7, green 8-15, blue 16-23 (the Windows colour order):
    // each channel times 255, truncated, its low eight bits. No alpha.
    std::int32_t toRGB() const;

    // Hue, saturation and lightness as fractions (hue 1 is a full turn).
    void toHSL(float& hue, float& saturation, float& lightness) const;
    // Alpha stays.
    void fromHSL(float hue, float saturation, float lightness);

    // The attributes "r", "g", "b" and "opacity".
    void writeRGB(AdvXMLParser::Element& element) const;
    // From the child elements "R", "G", "B" and "Opacity" when the element
    // has child elements, else from the attributes writeRGB writes. A
    // missing one reads as 0.
    void readRGB(const AdvXMLParser::Element& element);
    // The same through the bounded reader, each component a number from 0
    // to 1 (what a colour edit makes); one refused keeps its value and is
    // named in `numbers`.
    void readRGB(const AdvXMLParser::Element& element, StoredNumbers& numbers);

    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
};

} // namespace QX
