/*
 * Does the arithmetic, packing, colour-space conversion and XML storage of a four-channel colour.
 * Scaling, adding and inverting leave the channels in [0, 1], while set, fromHSL and the first
 * readRGB store their values unlimited, so later steps can meet values outside that range. Both
 * readers pick one of two stored layouts by looking for child elements; the second also hands each
 * number to StoredNumbers with the allowed range.
 */
#include "base/core/persist/Color.h"

#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"

#include <algorithm>
#include <cmath>

namespace QX {

namespace {

float clamped(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The low eight bits of value * 255 truncated toward zero. Out-of-range and
// NaN products would make the plain float-to-int conversion undefined; they
// give the bits of the nearest representable count, and NaN gives 0.
std::int32_t channelByte(float value)
{
    // Truncation makes 0.5 give 127 (from 127.5) and 1.0 give 255. A value above 1 wraps: 1.01
    // gives 257, whose low eight bits are 1.
    const double scaled = std::trunc(double(value) * 255.0);
    if (std::isnan(scaled))
        return 0;
    // The limits are plus and minus 2 to the 62nd, which a 64-bit integer holds, so the cast is
    // defined even for infinity.
    const double limited = std::clamp(scaled, -4611686018427387904.0, 4611686018427387904.0);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(limited) & 0xff);
}

// One channel at hue position h: it climbs from m1 to m2 in the first sixth of the turn, stays
// there up to one half, falls until two thirds and rests at m1. Wrapping once is enough for a hue
// from 0 to 1, since fromHSL shifts it by one third.
double hueChannel(double m1, double m2, double h)
{
    if (h < 0.0)
        h += 1.0;
    else if (h > 1.0)
        h -= 1.0;
    if (6.0 * h < 1.0)
        return m1 + (m2 - m1) * 6.0 * h;
    if (2.0 * h < 1.0)
        return m2;
    if (3.0 * h < 2.0)
        return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
    return m1;
}

} // namespace

void Color::set(float r, float g, float b, float a)
{
    red = r;
    green = g;
    blue = b;
    alpha = a;
}

void Color::clamp()
{
    red = clamped(red);
    green = clamped(green);
    blue = clamped(blue);
    alpha = clamped(alpha);
}

void Color::scale(float factor)
{
    red *= factor;
    green *= factor;
    blue *= factor;
    alpha *= factor;
    clamp();
}

Color& Color::operator+=(const Color& other)
{
    red += other.red;
    green += other.green;
    blue += other.blue;
    alpha += other.alpha;
    clamp();
    return *this;
}

void Color::invert()
{
    // Without this a red of 1.5 would turn into -0.5.
    clamp();
    red = 1.0f - red;
    green = 1.0f - green;
    blue = 1.0f - blue;
}

std::int32_t Color::toRGB() const
{
    return channelByte(red) | (channelByte(green) << 8) | (channelByte(blue) << 16);
}

void Color::toHSL(float& hue, float& saturation, float& lightness) const
{
    const double r = red, g = green, b = blue;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) / 2.0;
    lightness = static_cast<float>(l);
    // A grey has no hue, and d would be a divisor of 0 below.
    if (max == min) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    const double d = max - min;
    saturation = static_cast<float>(l < 0.5 ? d / (max + min) : d / (2.0 - max - min));
    const auto delta = [&](double c) { return ((max - c) / 6.0 + d / 2.0) / d; };
    double h;
    // Comparing exactly works because max is a copy of one channel. For (1, 0, 0.5), delta(b) is
    // 0.583 and delta(g) 0.667, so h is -0.083 and wraps to 0.917.
    if (r == max)
        h = delta(b) - delta(g);
    else if (g == max)
        h = 1.0 / 3.0 + delta(r) - delta(b);
    else
        h = 2.0 / 3.0 + delta(g) - delta(r);
    if (h < 0.0)
        h += 1.0;
    if (h > 1.0)
        h -= 1.0;
    hue = static_cast<float>(h);
}

void Color::fromHSL(float hue, float saturation, float lightness)
{
    if (saturation == 0.0f) {
        red = green = blue = lightness;
        return;
    }
    const double h = hue, s = saturation, l = lightness;
    // Hue 1/3, saturation 1 and lightness 0.5 give m2 = 1 and m1 = 0, so green becomes 1 and the
    // others about 0.
    const double m2 = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    red = static_cast<float>(hueChannel(m1, m2, h + 1.0 / 3.0));
    green = static_cast<float>(hueChannel(m1, m2, h));
    blue = static_cast<float>(hueChannel(m1, m2, h - 1.0 / 3.0));
}

void Color::writeRGB(AdvXMLParser::Element& element) const
{
    element.addAttribute("r").setFloatValue(red);
    element.addAttribute("g").setFloatValue(green);
    element.addAttribute("b").setFloatValue(blue);
    element.addAttribute("opacity").setFloatValue(alpha);
}

void Color::readRGB(const AdvXMLParser::Element& element)
{
    // A single child element of any name switches all four channels to the child layout; text
    // nodes do not count.
    const auto& children = element.getChildren();
    const bool hasChildElements = std::any_of(children.begin(), children.end(), [](const auto& child) {
        return child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE);
    });
    if (hasChildElements) {
        red = element.getElement("R").getFloatValue();
        green = element.getElement("G").getFloatValue();
        blue = element.getElement("B").getFloatValue();
        alpha = element.getElement("Opacity").getFloatValue();
    } else {
        red = element.getAttribute("r").getFloatValue();
        green = element.getAttribute("g").getFloatValue();
        blue = element.getAttribute("b").getFloatValue();
        alpha = element.getAttribute("opacity").getFloatValue();
    }
}

void Color::readRGB(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    static constexpr StoredNumbers::RealRange kComponent{kLowestChannel, kHighestChannel,
                                                         "a colour's component lies between 0 and 1"};
    const auto& children = element.getChildren();
    const bool hasChildElements = std::any_of(children.begin(), children.end(), [](const auto& child) {
        return child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE);
    });
    // Pairs both stored names of a channel with its field, so one loop serves either layout.
    const struct {
        const char* child;
        const char* attribute;
        float* value;
    } components[] = {{"R", "r", &red}, {"G", "g", &green}, {"B", "b", &blue}, {"Opacity", "opacity", &alpha}};
    for (const auto& c : components) {
        *c.value = hasChildElements
                       ? numbers.realFloat(element.getElement(c.child), nullptr, kComponent, *c.value, 0.0f)
                       : numbers.realFloat(element, c.attribute, kComponent, *c.value, 0.0f);
    }
}

} // namespace QX
