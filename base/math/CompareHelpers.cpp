/*
 * Compares single values, strings, vectors and float ranges, and reports the first difference by
 * throwing. Real numbers all pass through nearlyEqual, while ints, bools and strings must match
 * exactly. The sequence versions add the element index to the label before they hand over to the
 * single-value check or throw, so the exception names the exact spot. Nothing is kept between
 * calls.
 */
#include "base/math/CompareHelpers.h"

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The type name a failing vector comparison puts before the field.
const std::string kVector4TypeName = "QX::Vector4";

// As "%lf" prints it, but never with the locale's decimal comma.
std::string realText(double value)
{
    // The largest double takes 309 digits before the point, so with sign, point and six decimals
    // it fits. to_chars writes no terminating zero, which is why the string ends at result.ptr.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

template <typename Vector>
std::string vectorText(const Vector& v, int count)
{
    std::string text = "(";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ", ";
        text += realText(v[i]);
    }
    return text + ")";
}

template <typename Vector>
void compareVectors(const Vector& expected, const Vector& actual, int count, double tolerance,
                    const std::string& label)
{
    for (int i = 0; i < count; ++i) {
        // One bad element reports both whole vectors under the plain label, without an index.
        if (!nearlyEqual(expected[i], actual[i], tolerance))
            throw CppUnit::CompareException(vectorText(expected, count), vectorText(actual, count), label);
    }
}

} // namespace

bool nearlyEqual(double a, double b, double tolerance)
{
    // Infinities never match, not even themselves, and an infinite tolerance accepts nothing. NaN
    // fails on either side too.
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(tolerance) && std::fabs(a - b) <= tolerance;
}

void compareFloatsOrThrow(float expected, float actual, double tolerance, const std::string& label)
{
    if (!nearlyEqual(expected, actual, tolerance))
        throw CppUnit::CompareException(realText(expected), realText(actual), label);
}

void compareIntsOrThrow(int expected, int actual, const std::string& label)
{
    if (expected != actual)
        throw CppUnit::CompareException(std::to_string(expected), std::to_string(actual), label);
}

void compareUnsignedOrThrow(unsigned expected, unsigned actual, const std::string& label)
{
    if (expected != actual)
        throw CppUnit::CompareException(std::to_string(expected), std::to_string(actual), label);
}

void compareStringVectorsOrThrow(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                                 const std::string& label)
{
    // Elements are checked before lengths: {"a","b"} against {"a","c","d"} fails at label[1], not
    // at label.size.
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i)
        compareStringsOrThrow(expected[i], actual[i], label + "[" + std::to_string(i) + "]");
    if (expected.size() != actual.size())
        throw CppUnit::CompareException(std::to_string(expected.size()), std::to_string(actual.size()),
                                        label + ".size");
}

void compareStringsOrThrow(const std::string& expected, const std::string& actual, const std::string& label)
{
    if (expected != actual)
        throw CppUnit::CompareException(expected, actual, label);
}

bool compareIndexedStringsOrThrow(const std::string& expected, const std::string& actual, const std::string& label,
                                  long index)
{
    if (expected != actual)
        throw CppUnit::CompareException(expected, actual, label + "[" + std::to_string(index) + "]");
    // Reached only when the strings are equal, so true is never returned.
    return false;
}

void compareBoolsOrThrow(bool expected, bool actual, const std::string& label)
{
    if (expected != actual)
        throw CppUnit::CompareException(expected ? "true" : "false", actual ? "true" : "false", label);
}

void compareVector3(const QX::Vector3& expected, const QX::Vector3& actual, double tolerance,
                    const std::string& label)
{
    compareVectors(expected, actual, 3, tolerance, label);
}

void compareVector4(const QX::Vector4& expected, const QX::Vector4& actual, double tolerance)
{
    // Caught by reference so that the bare throw passes on this same object with its new location;
    // expected and actual stay as they were.
    try {
        expected.compare(actual, tolerance);
    } catch (CppUnit::CompareException& e) {
        e.location = e.location.empty() ? kVector4TypeName : kVector4TypeName + ("." + e.location);
        throw;
    }
}

void compareFloatRanges(double tolerance, const float* first, const float* firstEnd, const float* second,
                        const float* secondEnd, const std::string& label)
{
    // Stops at the end of the shorter range. Each end must be reachable from its start by stepping
    // forward, as only equality ends the loop.
    for (long i = 0; first + i != firstEnd && second + i != secondEnd; ++i)
        compareFloatsOrThrow(first[i], second[i], tolerance, label + "[" + std::to_string(i) + "]");
    // The two-argument constructor leaves isMismatch false and carries a message instead of the
    // two lengths, unlike the string vector check.
    if (firstEnd - first != secondEnd - second)
        throw CppUnit::CompareException("Comparable objects don't match", label + ".size");
}
