#pragma once

#include "base/math/CompareException.h"

#include <string>
#include <vector>

namespace QX {
class Vector3;
class Vector4;
} // namespace QX

// Helpers of the data objects' field-by-field compare operations. Each does
// nothing when the values agree and otherwise throws
// CppUnit::CompareException naming the field.

// True when both are finite and |a - b| <= tolerance.
bool nearlyEqual(double a, double b, double tolerance);

void compareFloatsOrThrow(float expected, float actual, double tolerance, const std::string& label);
void compareIntsOrThrow(int expected, int actual, const std::string& label);
// Both values as "%u" text.
void compareUnsignedOrThrow(unsigned expected, unsigned actual, const std::string& label);
void compareStringsOrThrow(const std::string& expected, const std::string& actual, const std::string& label);
// False when equal; otherwise throws naming the field as label + "[index]".
bool compareIndexedStringsOrThrow(const std::string& expected, const std::string& actual, const std::string& label,
                                  long index);
void compareBoolsOrThrow(bool expected, bool actual, const std::string& label);
// Element by element as compareStringsOrThrow; differing lengths fail at
// label + ".size".
void compareStringVectorsOrThrow(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                                 const std::string& label);
void compareVector3(const QX::Vector3& expected, const QX::Vector3& actual, double tolerance,
                    const std::string& label);
// Element by element as QX::Vector4::compare ("m_elements[0]" to "[3]");
// the failure's field is then put under "QX::Vector4", joined by ".".
void compareVector4(const QX::Vector4& expected, const QX::Vector4& actual, double tolerance);

// Element i is reported as label + "[i]"; when every common element agrees
// but the lengths differ, the failure is located at label + ".size".
void compareFloatRanges(double tolerance, const float* first, const float* firstEnd, const float* second,
                        const float* secondEnd, const std::string& label);
