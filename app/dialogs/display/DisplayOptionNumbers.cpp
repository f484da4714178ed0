#include "app/dialogs/display/DisplayOptionNumbers.h"

#include "base/core/util/StringUtils.h"
#include "base/core/xml/NodeContainer.h"
#include "base/expr/values/ValueText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>

namespace {

bool isDisplayOptionDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipDisplayOptionDigits(const std::string& text, std::size_t at)
{
    while (at < text.size() && isDisplayOptionDigit(text[at]))
        ++at;
    return at;
}

// The decimal number the text starts with after blanks, sign included, as
// its own text: digits with an optional fraction and exponent for a float,
// digits alone for an integer; empty when there is none. Words such as
// "inf" or "nan" and hexadecimal forms are no decimal numbers.
std::string leadingDisplayOptionNumber(const std::string& text, bool withFraction)
{
    std::size_t at = 0;
    while (at < text.size() && isWhitespace(text[at]))
        ++at;
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const std::size_t wholeStart = at;
    at = skipDisplayOptionDigits(text, at);
    bool digits = at > wholeStart;
    if (withFraction && at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = skipDisplayOptionDigits(text, at + 1);
        digits = digits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!digits)
        return {};
    if (withFraction && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = skipDisplayOptionDigits(text, exponent);
        if (exponentEnd > exponent)
            at = exponentEnd;
    }
    return text.substr(start, at - start);
}

} // namespace

std::string DisplayOptionNumbers::floatText(float value)
{
    return floatToString(value);
}

std::string DisplayOptionNumbers::intText(int value)
{
    return ExprParser::intToString(value);
}

float DisplayOptionNumbers::readFloat(const std::string& text)
{
    const std::string number = leadingDisplayOptionNumber(text, true);
    if (number.empty())
        return 0.0f;
    const float value = static_cast<float>(AdvXMLParser::parseDouble(number));
    return std::isfinite(value) ? value : 0.0f;
}

int DisplayOptionNumbers::readInt(const std::string& text)
{
    std::string number = leadingDisplayOptionNumber(text, false);
    if (number.empty())
        return 0;
    // from_chars takes no plus sign.
    if (number.front() == '+')
        number.erase(0, 1);
    long long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    static_cast<void>(end);
    if (error == std::errc::result_out_of_range || value > INT_MAX || value < INT_MIN)
        return number.front() == '-' ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}
