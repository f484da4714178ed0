#include "platform/xsi/detail/Layouts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <limits>

namespace platform::xsi::detail {

namespace {

std::string parameterCountProblem(const Template& node, std::size_t expected)
{
    return describe(node) + " has " + std::to_string(node.parameterCount()) + " parameters, " +
           std::to_string(expected) + " expected";
}

std::optional<std::string> requireCount(const Template& node, std::size_t expected)
{
    if (node.parameterCount() != expected)
        return parameterCountProblem(node, expected);
    return std::nullopt;
}

std::optional<std::string> requireNumbers(const Template& node, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (node.parameter(i).quoted || !node.parameter(i).number)
            return "parameter " + std::to_string(i + 1) + " of " + describe(node) + " is not a number";
        // "nan" reads as a number: a scene ending at none would read as one
        // frame, a transform of none place its model nowhere.
        if (!std::isfinite(*node.parameter(i).number))
            return "parameter " + std::to_string(i + 1) + " of " + describe(node) + " is not a finite number";
    }
    return std::nullopt;
}

std::optional<std::string> requireIntegers(const Template& node, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        if (node.parameter(i).quoted || !integerOf(node.parameter(i)))
            return "parameter " + std::to_string(i + 1) + " of " + describe(node) + " is not a whole number";
    return std::nullopt;
}

// A whole number from a closed list, first to last: any other would read as
// one of the list's (an axis pointing nowhere, so the scene's up axis lost)
// without a word.
std::optional<std::string> requireIntegersIn(const Template& node, std::size_t from, std::size_t to, int first,
                                             int last)
{
    if (auto problem = requireIntegers(node, from, to))
        return problem;
    for (std::size_t i = from; i < to; ++i) {
        const int value = *integerOf(node.parameter(i));
        if (value < first || value > last)
            return "parameter " + std::to_string(i + 1) + " of " + describe(node) + " is " + std::to_string(value) +
                   ", none of " + std::to_string(first) + " to " + std::to_string(last);
    }
    return std::nullopt;
}

// A word from a closed list.
template <std::size_t kCount>
std::optional<std::string> requireWordIn(const Template& node, std::size_t at, const std::string_view (&words)[kCount])
{
    const std::string_view text = node.parameter(at).text;
    if (std::find(std::begin(words), std::end(words), text) != std::end(words))
        return std::nullopt;
    std::string listed;
    for (std::size_t i = 0; i < kCount; ++i)
        listed += std::string(i == 0 ? "" : i + 1 == kCount ? " and " : ", ") + std::string(words[i]);
    return "parameter " + std::to_string(at + 1) + " of " + describe(node) + " is \"" + std::string(text) +
           "\", none of " + listed;
}

std::optional<std::string> checkCurve(const Template& node)
{
    if (node.parameterCount() < kCurveHeaderParameters)
        return describe(node) + " has " + std::to_string(node.parameterCount()) +
               " parameters, at least " + std::to_string(kCurveHeaderParameters) + " expected";
    if (auto problem = requireIntegers(node, kCurveCountAt, kCurveHeaderParameters))
        return problem;
    if (auto problem = requireWordIn(node, kCurveInterpolationAt, kInterpolationTexts))
        return problem;
    const int curveCount = *integerOf(node.parameter(kCurveCountAt));
    const int valueCount = *integerOf(node.parameter(kCurveValuesAt));
    const int keyCount = *integerOf(node.parameter(kCurveKeyCountAt));
    if (curveCount < 0 || valueCount < 0 || keyCount < 0)
        return describe(node) + " has a negative count";
    const auto curves = static_cast<std::uint64_t>(curveCount);
    const auto values = static_cast<std::uint64_t>(valueCount);
    const auto keys = static_cast<std::uint64_t>(keyCount);
    // Counts are below 2^31 each, so this cannot overflow 64 bits.
    const std::uint64_t expected = kCurveHeaderParameters + keys * (1 + curves * values);
    if (node.parameterCount() != expected)
        return describe(node) + " has " + std::to_string(node.parameterCount()) + " parameters, " +
               std::to_string(expected) + " expected for its " + std::to_string(keys) + " keys";
    if (node.childCount() != 0)
        return describe(node) + " holds a nested template";
    if (auto problem = requireNumbers(node, kCurveHeaderParameters, node.parameterCount()))
        return problem;
    // A curve is named after its model and kind; a name that disagrees
    // with them means one of them was damaged, and the curve would move
    // another channel or none.
    const std::string expectedName =
        std::string(node.parameter(kCurveModelAt).text) + "-" + std::string(node.parameter(kCurveKindAt).text);
    if (node.hasName() && node.name() != expectedName)
        return describe(node) + " is not named after its model and kind, " + expectedName;
    // A key at no frame ("nan") or of no value would be sorted and sampled
    // as if it were one.
    for (std::size_t i = kCurveHeaderParameters; i < node.parameterCount(); ++i)
        if (!std::isfinite(*node.parameter(i).number))
            return "parameter " + std::to_string(i + 1) + " of " + describe(node) + " is not a finite number";
    return std::nullopt;
}

} // namespace

void appendIdentityTransform(Template& transform)
{
    for (std::size_t i = kScaleAt; i < kRotationAt; ++i)
        transform.appendFloat(1.0f);
    for (std::size_t i = kRotationAt; i < kTransformParameters; ++i)
        transform.appendFloat(0.0f);
}

std::optional<int> integerOf(const Parameter& parameter)
{
    if (!parameter.number)
        return std::nullopt;
    const double value = *parameter.number;
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) ||
        std::floor(value) != value)
        return std::nullopt;
    return static_cast<int>(value);
}

std::string describe(const Template& node)
{
    return node.hasName() ? node.type() + " " + node.name() : node.type();
}

namespace {

// A model's transforms are named after it: one that is not means a
// damaged name, and the joint would take the other.
std::optional<std::string> checkModelNames(const Template& node)
{
    if (!node.hasName())
        return std::nullopt;
    // A name that lost its prefix is checked whole, and disagrees.
    const std::string model =
        node.name().starts_with(kModelPrefix) ? node.name().substr(kModelPrefix.size()) : node.name();
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const Template& child = node.child(i);
        if (child.type() != kTransformType || !child.hasName())
            continue;
        for (const std::string_view prefix : {kTransformPrefix, kBasePosePrefix})
            if (child.name().starts_with(prefix) && child.name().substr(prefix.size()) != model)
                return describe(child) + " in " + describe(node) + " is not named after its model";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> checkLayout(const Template& node)
{
    const std::string& type = node.type();
    if (type == kModelType)
        return checkModelNames(node);
    if (type == kTransformType) {
        if (auto problem = requireCount(node, kTransformParameters))
            return problem;
        return requireNumbers(node, 0, kTransformParameters);
    }
    if (type == kFCurveType)
        return checkCurve(node);
    if (type == kSceneInfoType) {
        if (auto problem = requireCount(node, kSceneInfoParameters))
            return problem;
        static constexpr std::string_view kTimings[] = {kFramesText, kSecondsText};
        if (auto problem = requireWordIn(node, kTimingAt, kTimings))
            return problem;
        return requireNumbers(node, kStartAt, kSceneInfoParameters);
    }
    if (type == kFileInfoType)
        return requireCount(node, kFileInfoParameters);
    if (type == kCoordinateSystemType) {
        if (auto problem = requireCount(node, kCoordinateSystemParameters))
            return problem;
        if (auto problem = requireIntegersIn(node, 0, kSwitchesBefore, 0, kLastSwitch))
            return problem;
        return requireIntegersIn(node, kAxisDirectionsAt, kCoordinateSystemParameters, kDirectionRight,
                                 kDirectionOut);
    }
    // An angle type of neither kind leaves the import's angle unit as the
    // person set it, which the import dialog shows.
    if (type == kAngleType || type == kVisibilityType) {
        const std::size_t count = type == kAngleType ? kAngleParameters : kVisibilityParameters;
        if (auto problem = requireCount(node, count))
            return problem;
        return requireIntegers(node, 0, count);
    }
    if (type == kIKJointType) {
        if (auto problem = requireCount(node, kIKJointParameters))
            return problem;
        if (auto problem = requireNumbers(node, kJointLengthAt, kJointLengthAt + 1))
            return problem;
        return requireIntegers(node, kJointSolverAt, kJointSolverAt + 1);
    }
    return std::nullopt;
}

} // namespace platform::xsi::detail
