/*
 * Checks how ValuePtr::assertEqual reports two values that differ. failure() turns the thrown
 * CompareException into one string, with empty meaning agreement, so a table of pairs can be
 * checked by plain string comparison. Kinds are compared before contents, and the tolerance
 * matters for floating-point contents but not for integers.
 */
#include "base/expr/values/tests/ValueTestSupport.h"

#include "base/math/CompareException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ExprParser::ValuePtr;
using namespace valuetest;

namespace {

// Where the compare failed, "" when the values agree.
std::string failure(const ValuePtr& a, const ValuePtr& b, double tolerance)
{
    try {
        ValuePtr::assertEqual(a, b, tolerance);
    } catch (const CppUnit::CompareException& e) {
        return e.location + ": " + e.expected + " / " + e.actual;
    }
    return "";
}

ValuePtr withoutType()
{
    ValuePtr h;
    // A default handle already has the Null type; clear() is what leaves it with no type at all.
    h.clear();
    return h;
}

} // namespace

TEST(ValueCompare, KindsFirstThenValuesUnderTheirLabels)
{
    struct Row {
        const char* name;
        ValuePtr a;
        ValuePtr b;
        double tolerance;
        std::string expected;
    };
    // Reals 1.0 and 1.05 differ by 0.05, which passes at 0.1 and fails at 0.01. Ints 1 and 2
    // differ even at 5.0, and Int 1 against Real 1.0 stops at the kind numbers.
    const std::vector<Row> rows = {
        {"Reals within tolerance", ValuePtr(1.0f), ValuePtr(1.05f), 0.1, ""},
        {"Reals outside tolerance", ValuePtr(1.0f), ValuePtr(1.05f), 0.01,
         "RealValue: 1.000000 / 1.050000"},
        {"Int and Real", intValue(1), ValuePtr(1.0f), 0.5, "TypeID: 1 / 0"},
        {"Ints", intValue(1), intValue(2), 5.0, "IntValue: 1 / 2"},
        {"Bools", boolValue(true), boolValue(false), 0.0, "BoolValue: true / false"},
        {"Strings", ValuePtr("a"), ValuePtr("b"), 0.0, "StringValue: a / b"},
        {"equal Strings", ValuePtr("a"), ValuePtr("a"), 0.0, ""},
        {"Vectors", vector3(1, 2, 3), vector3(1, 2, 3.5), 0.1,
         "Vector3Value: (1.000000, 2.000000, 3.000000) / (1.000000, 2.000000, 3.500000)"},
        {"Vectors within tolerance", vector3(1, 2, 3), vector3(1, 2, 3.05f), 0.1, ""},
        {"Vector4s", vector4(1, 2, 3, 4), vector4(1, 2, 3, 5), 0.1, "QX::Vector4.m_elements[3]: 4.000000 / 5.000000"},
        {"Nulls", ValuePtr(), ValuePtr(), 0.0, ""},
        {"no types", withoutType(), withoutType(), 0.0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, failure(row.a, row.b, row.tolerance));
    }
}

TEST(ValueCompare, AMissingTypeIsComparedAsTheTypeWord)
{
    const std::string message = failure(withoutType(), ValuePtr(1.0f), 0.0);
    EXPECT_EQ(0u, message.rfind("Type: 0x", 0)) << message;
    // Full pointer width, lower-case hexadecimal.
    const std::string zero = "0x" + std::string(2 * sizeof(void*), '0');
    // The 9 counts "Type: " (6 characters) and " / " (3). With 8-byte pointers zero has 18
    // characters, so the whole message has 45.
    EXPECT_EQ("Type: " + zero + " / ", message.substr(0, zero.size() + 9));
    EXPECT_EQ(message.size(), zero.size() * 2 + 9);
    EXPECT_EQ(std::string::npos, message.find_first_of("ABCDEF"));
}
