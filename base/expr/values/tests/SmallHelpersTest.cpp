/*
 * Runs small helpers of the value, vector, matrix and container code through one table of cases.
 * Each case is a function that does its work and returns the outcome as text, which a single loop
 * compares with the expected text. The text helpers at the top turn vectors, transforms and
 * comparison failures into strings, so that such different results fit one table.
 */
#include "base/core/containers/NullifyPointerInList.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "base/math/CompareException.h"
#include "base/math/CompareHelpers.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using ExprParser::ValuePtr;

namespace {

// std::to_string prints six decimals, so 0.6f appears as 0.600000 and its rounding error stays
// hidden.
std::string vectorText(const QX::Vector3& v)
{
    return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
}

// Row lengths of the rotation block, then the translation, rounded to
// millionths so the text does not hang on the last bit.
std::string transformText(const QX::Matrix4& m)
{
    std::string text;
    for (int row = 0; row < 3; ++row) {
        // Each product has a double factor, so the squares are summed in double and not in float.
        // A row (2, 0, 0) gives 2.000000.
        const double length = std::sqrt(double(m(row, 0)) * m(row, 0) + double(m(row, 1)) * m(row, 1) +
                                        double(m(row, 2)) * m(row, 2));
        text += std::to_string(length) + " ";
    }
    // The translation is in the fourth row, elements (3, 0) to (3, 2).
    return text + "at " + std::to_string(m(3, 0)) + " " + std::to_string(m(3, 1)) + " " + std::to_string(m(3, 2));
}

// Where a vector comparison failed, "" when it passed.
std::string vectorFailure(const QX::Vector4& expected, const QX::Vector4& actual)
{
    try {
        // The comparison throws at the first element that differs by more than the tolerance, so
        // the returned text names one element even when several differ.
        compareVector4(expected, actual, 1e-6);
    } catch (const CppUnit::CompareException& e) {
        return e.location + ": " + e.expected + " / " + e.actual;
    }
    return "";
}

TEST(SmallHelpers, AnswerAsTheirCallersRelyOn)
{
    // The first case builds ValuePtr handles, whose types come from the standard table.
    valuetest::registerStandardTypesOnce();
    struct Case {
        const char* name;
        std::function<std::string()> run;
        std::string expected;
    };
    const Case cases[] = {
        {"copy of a handle without a type is the null value",
         [] {
             // The handle starts as a Real and loses its type in clear(). The target starts as a
             // Real as well, so a getValue that did nothing would show kind 0 and not Null.
             ValuePtr untyped(2.0f);
             untyped.clear();
             ValuePtr copy(5.0f);
             untyped.getValue(copy);
             return std::to_string(valuetest::kind(copy)) + " " + std::to_string(untyped.getType() == nullptr);
         },
         std::to_string(ExprParser::ValueKinds::Null) + " 1"},
        {"equal vectors", [] { return vectorFailure({1, -2, 3, 4}, {1, -2, 3, 4}); }, ""},
        {"vectors differing in the fourth element",
         [] { return vectorFailure({1, 2, 3, 4}, {1, 2, 3, 4.5f}); },
         "QX::Vector4.m_elements[3]: 4.000000 / 4.500000"},
        {"vectors differing in the first and third element: the first fails",
         [] { return vectorFailure({1, 2, 3, 4}, {0, 2, 0, 4}); }, "QX::Vector4.m_elements[0]: 1.000000 / 0.000000"},
        {"normalising a zero vector",
         [] {
             // The length is 0, so dividing by it would give NaN; the vector must stay zero.
             QX::Vector3 zero(0, 0, 0);
             return vectorText(zero.normalize());
         },
         "0.000000 0.000000 0.000000"},
        {"normalising a non-zero vector",
         [] {
             // The length is 5, so 3 and 4 become 0.6 and 0.8.
             QX::Vector3 v(0, 3, 4);
             return vectorText(v.normalize());
         },
         "0.000000 0.600000 0.800000"},
        {"normaliseRotation of a transform scaled by 2 along X",
         [] {
             QX::Matrix4 m;
             m(0, 0) = 2;
             // The translation is not of unit length, so a normalisation that reached the fourth
             // row would change it.
             m(3, 0) = 5;
             m(3, 1) = -6;
             m(3, 2) = 7;
             m.normaliseRotation();
             return transformText(m);
         },
         "1.000000 1.000000 1.000000 at 5.000000 -6.000000 7.000000"},
        {"setIdentity after any matrix",
         [] {
             QX::Matrix4 m;
             // Fills the matrix with -7, -4 and so on up to 38. None of these is 0 or 1, so
             // setIdentity has to write all sixteen elements to pass.
             for (int i = 0; i < 16; ++i)
                 m.data()[i] = float(i * 3 - 7);
             m.setIdentity();
             return std::string(m == QX::Matrix4::identity() ? "identity" : "not identity");
         },
         "identity"},
        {"nullifyPointerInList with a pointer held twice",
         [] {
             int a = 1;
             int b = 2;
             // Both entries for a must become null while b, the existing null and the list's
             // length stay, hence "4: null b null null".
             std::vector<int*> list = {&a, &b, &a, nullptr};
             nullifyPointerInList(list, &a);
             std::string text = std::to_string(list.size()) + ":";
             // An entry still pointing to a would print as "other".
             for (int* entry : list)
                 text += entry == nullptr ? " null" : entry == &b ? " b" : " other";
             return text;
         },
         "4: null b null null"},
    };
    for (const Case& c : cases) {
        // All cases share one assertion, so the trace is what names the failing case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.run());
    }
}

} // namespace
