#include "base/core/persist/StoredNumbers.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/NodeContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using AdvXMLParser::Element;

std::string storedNumberText(const Element& element, const char* attribute)
{
    const std::string text = attribute ? element.getAttribute(attribute).getValue() : element.getValue();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string boundText(long long bound)
{
    return std::to_string(bound);
}

std::string boundText(double bound)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", bound);
    return text;
}

// "above <bound>" or "below <bound>", with what the bound keeps.
template <typename Bound>
std::string outsideRange(const char* side, Bound bound, std::string_view why)
{
    std::string problem = std::string(side) + " " + boundText(bound);
    if (!why.empty())
        problem += ": " + std::string(why);
    return problem;
}

// Hexadecimal forms are read by strtod but by no edit of the program: a
// stored 0x1p+100 is no number a person gave.
bool isHexadecimalNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

} // namespace

void StoredNumbers::refuse(const Element& element, const char* attribute, std::string_view text,
                           std::string_view problem)
{
    m_refused.push_back(attribute ? InvalidXMLException::impossibleNumber(element, attribute, text, problem)
                                  : InvalidXMLException::impossibleValue(element, text, problem));
}

int StoredNumbers::whole(const Element& element, const char* attribute, const WholeRange& range, int fallback,
                         int missing)
{
    const std::string text = storedNumberText(element, attribute);
    if (text.empty())
        return missing;
    long long value = 0;
    if (!AdvXMLParser::parseWholeInteger(text, value)) {
        refuse(element, attribute, text, InvalidXMLException::kNotWholeNumber);
        return fallback;
    }
    // An int holds every value a range may give: the ends are clamped to it.
    const long long lowest = std::max<long long>(range.lowest, INT_MIN);
    const long long highest = std::min<long long>(range.highest, INT_MAX);
    if (value < lowest) {
        refuse(element, attribute, text,
               outsideRange("below", lowest, range.whyBelow.empty() ? range.why : range.whyBelow));
        return fallback;
    }
    if (value > highest) {
        refuse(element, attribute, text, outsideRange("above", highest, range.why));
        return fallback;
    }
    return static_cast<int>(value);
}

double StoredNumbers::real(const Element& element, const char* attribute, const RealRange& range, double fallback,
                           double missing)
{
    const std::string text = storedNumberText(element, attribute);
    if (text.empty())
        return missing;
    double value = 0;
    if (isHexadecimalNumber(text) || !AdvXMLParser::parseWholeDouble(text, value)) {
        refuse(element, attribute, text, InvalidXMLException::kNotANumber);
        return fallback;
    }
    // Past a float's range a float's value is infinite, as the narrowing
    // would make it.
    const bool floatRange = range.lowest >= -FLT_MAX && range.highest <= FLT_MAX;
    if (floatRange && std::isfinite(value) && std::fabs(value) > FLT_MAX)
        value = value < 0 ? -HUGE_VAL : HUGE_VAL;
    // Named by its text as the file holds it: "1e39", not the "inf" a
    // float makes of it.
    if (!std::isfinite(value)) {
        refuse(element, attribute, text, InvalidXMLException::kNotFiniteNumber);
        return fallback;
    }
    if (value < range.lowest) {
        refuse(element, attribute, text, outsideRange("below", range.lowest, range.why));
        return fallback;
    }
    if (value > range.highest) {
        refuse(element, attribute, text, outsideRange("above", range.highest, range.why));
        return fallback;
    }
    return value;
}
