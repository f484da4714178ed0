#include "base/core/persist/FiniteNumbers.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/persist/HexListGroups.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/NodeContainer.h"

#include <cmath>
#include <string>
#include <string_view>

namespace {

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

constexpr size_t kHexGroupLength = 8;

std::string_view trimmedText(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The words std::to_chars writes for a value that is not finite, which is
// what every number writer of the program gives one.
bool isNonFiniteWord(std::string_view text)
{
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    return text == "nan" || text == "inf";
}

// How far a decimal reaches past the range of what reads it: a float's
// reader narrows the double it parses and gets an infinity past a float's
// range (1e39), a double's past a double's (1e999). Only an exponent, or
// more digits than the largest float has (39), can reach past either.
enum class DecimalReach { Within, PastAFloat, PastADouble };

DecimalReach decimalReach(std::string_view text)
{
    if (text.find_first_of("eE") == std::string_view::npos && text.size() <= 38)
        return DecimalReach::Within;
    double value = 0;
    if (!AdvXMLParser::parseWholeDouble(text, value))
        return DecimalReach::Within;
    if (!std::isfinite(value))
        return DecimalReach::PastADouble;
    return std::isfinite(static_cast<float>(value)) ? DecimalReach::Within : DecimalReach::PastAFloat;
}

bool isHexGroup(std::string_view text)
{
    if (text.size() != kHexGroupLength)
        return false;
    for (char c : text)
        if (hexDigitValue(c) < 0)
            return false;
    return true;
}

// Groups of eight hexadecimal digits separated by blanks, at least `least`
// of them; their number in `count`.
bool isHexGroupList(std::string_view text, size_t least, size_t& count)
{
    count = 0;
    bool allGroups = true;
    forEachHexListGroup(text, [&](std::string_view group) {
        allGroups = isHexGroup(group);
        count += allGroups ? 1 : 0;
        return allGroups;
    });
    return allGroups && count >= least;
}

// The first group that is not finite, else empty.
std::string_view nonFiniteHexGroup(std::string_view text)
{
    std::string_view found;
    forEachHexListGroup(text, [&](std::string_view group) {
        if (std::isfinite(hexToFloat(std::string(group))))
            return true;
        found = group;
        return false;
    });
    return found;
}

// `readAsDouble` is asked only of a decimal past a float's range: most
// numbers never are.
template <typename ReadAsDouble>
bool isNonFiniteDecimal(std::string_view text, ReadAsDouble readAsDouble)
{
    if (isNonFiniteWord(text))
        return true;
    switch (decimalReach(text)) {
    case DecimalReach::Within:
        return false;
    case DecimalReach::PastAFloat:
        return !readAsDouble();
    case DecimalReach::PastADouble:
        break;
    }
    return true;
}

// The decimals a scene or a character keeps as a double; every other number
// in them is read into a float or an int. An empty element name stands for
// any element.
struct DoubleAttribute {
    std::string_view element;
    std::string_view attribute;
};
constexpr DoubleAttribute kDoubleAttributes[] = {
    {"", "value"},       // beside "bin", the decimal of a double stored exactly
    {"Scale", "lower"},  // the range a controller's output is scaled to
    {"Scale", "upper"},
};

bool isReadAsDouble(const Element& element, const std::string& attribute)
{
    for (const DoubleAttribute& stored : kDoubleAttributes) {
        if (stored.attribute != attribute || (!stored.element.empty() && stored.element != element.getName()))
            continue;
        if (attribute == "value")
            return !XMLNode::isNull(element.getAttribute("bin"));
        return true;
    }
    return false;
}

// The number of hexadecimal digits the text begins with.
size_t leadingHexDigits(std::string_view text)
{
    size_t count = 0;
    while (count < text.size() && hexDigitValue(text[count]) >= 0)
        ++count;
    return count;
}

// What of the attribute's text is not finite, as the message quotes it,
// else empty. The exact forms ExactNumbers writes are bit patterns, whose
// digits may read as a decimal (3e800000): a float's under a name starting
// with "b", a double's as "bin", a mesh list of three or more, of which the
// one group is quoted. Any other text is a decimal.
std::string_view nonFiniteAttributeText(const Element& element, const std::string& name, std::string_view text)
{
    size_t groups = 0;
    if (name == "bin" && isHexGroupList(text, 2, groups) && groups == 2)
        return std::isfinite(hexToDouble(std::string(text))) ? std::string_view() : text;
    // The exact reader takes the digits a bit pattern begins with, and more
    // than eight of them read as every bit set: whatever it would take is
    // judged as it would read it (fewer than eight are always finite).
    if (name.size() > 1 && name[0] == 'b' && leadingHexDigits(text) >= kHexGroupLength)
        return std::isfinite(name == "bin" ? hexToDouble(std::string(text)) : hexToFloat(std::string(text)))
                   ? std::string_view()
                   : text;
    if (isHexGroupList(text, 3, groups))
        return nonFiniteHexGroup(text);
    return isNonFiniteDecimal(text, [&] { return isReadAsDouble(element, name); }) ? text : std::string_view();
}

bool hasChildElements(const Element& element)
{
    for (const auto& child : element.getChildren())
        if (child->isKindOf(XMLNode::ELEMENT_NODE))
            return true;
    return false;
}

void refuseInElement(const Element& element)
{
    for (const auto& attribute : element.getAttributes()) {
        const std::string value = attribute->getValue();
        const std::string_view text = trimmedText(value);
        const std::string_view quoted = nonFiniteAttributeText(element, attribute->getName(), text);
        if (!quoted.empty())
            throw InvalidXMLException::impossibleNumber(element, attribute->getName(), quoted,
                                                        InvalidXMLException::kNotFiniteNumber);
    }
    if (!hasChildElements(element)) {
        const std::string value = element.getValue();
        const std::string_view text = trimmedText(value);
        if (isNonFiniteDecimal(text, [] { return false; }))
            throw InvalidXMLException::impossibleValue(element, text, InvalidXMLException::kNotFiniteNumber);
        return;
    }
    for (const auto& child : element.getChildren())
        if (child->isKindOf(XMLNode::ELEMENT_NODE))
            refuseInElement(static_cast<const Element&>(*child));
}

} // namespace

void refuseNonFiniteNumbers(const Element& root)
{
    if (XMLNode::isNull(root))
        return;
    refuseInElement(root);
}
