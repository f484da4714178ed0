#include "platform/xsi/detail/Numbers.h"

#include <charconv>
#include <system_error>

namespace platform::xsi::detail {

std::optional<ParsedNumber> parseNumber(std::string_view text)
{
    // from_chars takes no leading '+', which other writers may put there.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    ParsedNumber parsed;
    const char* end = text.data() + text.size();
    const auto asDouble = std::from_chars(text.data(), end, parsed.number);
    if (asDouble.ptr != end || asDouble.ec != std::errc())
        return std::nullopt;
    // Past a float's range (or below its smallest subnormal) the float
    // reading fails; rounding the double then gives infinity or the nearest.
    const auto asFloat = std::from_chars(text.data(), end, parsed.single);
    if (asFloat.ec != std::errc())
        parsed.single = static_cast<float>(parsed.number);
    return parsed;
}

std::string formatFloat(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatInteger(long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace platform::xsi::detail
