/*
 * Converts numbers to and from text with to_chars and from_chars. Parsing first decides from the
 * characters whether a token is whole or real, then accepts it only if the conversion consumes all
 * of it.
 */
#include "platform/fbx/detail/FbxNumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

namespace platform::fbx::detail {

void appendFbxDouble(std::string& out, double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    out += text;
    // 3.0 comes out as "3" and needs the suffix; 0.5 and 1e+30 do not.
    if (text.find_first_of(".eEn") == std::string_view::npos) // "inf" and "nan" hold an 'n'
        out += ".0";
}

void appendFbxInteger(std::string& out, std::int64_t value)
{
    // The longest value, the lowest 64-bit one, takes 20 characters.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

FbxNumber parseFbxNumber(std::string_view token)
{
    FbxNumber number;
    if (token.empty())
        return number;
    std::string_view digits = token;
    if (digits.front() == '+') { // from_chars takes no '+'
        digits.remove_prefix(1);
        // Refuses a lone "+" and a second sign, as in "+-5", which from_chars would otherwise
        // accept as -5.
        if (digits.empty() || digits.front() == '-' || digits.front() == '+')
            return number;
    }
    // A misplaced '-' also passes here: "1-2" counts as whole, but conversion stops after the 1
    // and the token stays NotANumber.
    const bool whole = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (whole) {
        const auto result = std::from_chars(first, last, number.integer);
        if (result.ec == std::errc::result_out_of_range && result.ptr == last) {
            number.kind = FbxNumberKind::OutOfRange;
            return number;
        }
        if (result.ec != std::errc() || result.ptr != last)
            return number;
        number.kind = FbxNumberKind::Integer;
        return number;
    }
    const auto result = std::from_chars(first, last, number.real);
    if (result.ec == std::errc::result_out_of_range && result.ptr == last) {
        number.kind = FbxNumberKind::OutOfRange;
        return number;
    }
    if (result.ec != std::errc() || result.ptr != last)
        return number;
    number.kind = FbxNumberKind::Real;
    return number;
}

} // namespace platform::fbx::detail
