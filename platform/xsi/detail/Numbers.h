#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::xsi::detail {

// Number texts of the format, independent of the locale. A float is written
// in its shortest form that reads back to the same bits.
struct ParsedNumber {
    double number = 0.0;
    float single = 0.0f; // read from the text directly, so it is exact
};

std::optional<ParsedNumber> parseNumber(std::string_view text);
std::string formatFloat(float value);
std::string formatDouble(double value);
std::string formatInteger(long long value);

} // namespace platform::xsi::detail
