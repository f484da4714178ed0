#include "tarnock/StoredNumbers.h"

#include <charconv>
#include <cmath>

namespace {

// The shortest text that reads back as the value; a float's own where the
// value is one, so a stored 1e30 shows as 1e+30.
std::string NumberText(double value)
{
    char text[32];
    const float narrow = static_cast<float>(value);
    const auto result = static_cast<double>(narrow) == value ? std::to_chars(text, text + sizeof text, narrow)
                                                             : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

std::optional<std::string> StoredNumberProblem(const std::string& what, double value)
{
    if (!std::isfinite(value))
        return what + " is " + NumberText(value) + ", not a finite number";
    return std::nullopt;
}

std::optional<std::string> StoredNumberProblem(const std::string& what, double value, double lowest, double highest)
{
    if (auto problem = StoredNumberProblem(what, value))
        return problem;
    if (value < lowest || value > highest)
        return what + " is " + NumberText(value) + ", outside " + NumberText(lowest) + " to " + NumberText(highest);
    return std::nullopt;
}
