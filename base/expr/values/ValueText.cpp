/*
 * Converts bools, ints and reals to text and numeric text back to numbers, with one rounding rule
 * that saturates at the ends of the int range.
 */
#include "base/expr/values/ValueText.h"

#include "base/core/xml/NodeContainer.h"
#include "base/core/util/StringUtils.h"

#include <cmath>
#include <limits>

namespace ExprParser {

std::string boolToString(bool value)
{
    return value ? "true" : "false";
}

std::string realToString(float value)
{
    return floatToString(value);
}

std::string intToString(int value)
{
    return std::to_string(value);
}

int stringToInt(const std::string& text)
{
    // The narrowing to float comes before the rounding, so large integers lose digits: "16777217"
    // gives 16777216.
    return roundHalfAwayFromZero(static_cast<float>(AdvXMLParser::parseDouble(text)));
}

std::optional<double> wholeNumberOf(const std::string& text)
{
    const std::string trimmed = trimmedCopy(text);
    // Index of the first digit: 1 for "-12", 0 for "12". Empty text and a lone sign both leave it
    // equal to the size and are refused.
    std::size_t digits = trimmed.empty() || (trimmed[0] != '+' && trimmed[0] != '-') ? 0 : 1;
    if (digits == trimmed.size())
        return std::nullopt;
    for (std::size_t i = digits; i < trimmed.size(); ++i)
        if (trimmed[i] < '0' || trimmed[i] > '9')
            return std::nullopt;
    return AdvXMLParser::parseDouble(trimmed);
}

int roundHalfAwayFromZero(double value)
{
    // Truncating a double outside the int range is undefined; saturate.
    const double rounded = value >= 0.0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
    // NaN passes through trunc and would fail both range tests below, reaching the cast.
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

} // namespace ExprParser
