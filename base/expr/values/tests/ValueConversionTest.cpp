/*
 * Pins down what each kind of value answers when read as a float, int, bool, text or vector.
 * readAll() performs the six reads on one handle and turns each into text, either the result or
 * the error, so one table row describes a value completely. The remaining tests cover a failed
 * read, rounding at the limits of int, and the text form used in expressions.
 */
#include "base/expr/values/tests/ValueTestSupport.h"

#include "base/expr/values/StringType.h"
#include "base/expr/values/ValuePtrTokenType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using namespace valuetest;

namespace {

// The %g format drops trailing zeros and switches to an exponent for small numbers, which is why
// the table expects "3" for 3.0 and "1e-07" for 1e-7.
std::string number(double value)
{
    char out[64];
    std::snprintf(out, sizeof out, "%g", value);
    return out;
}

std::string floats(const float* v, int count)
{
    std::string out = "(";
    for (int i = 0; i < count; ++i)
        out += (i ? ", " : "") + number(v[i]);
    return out + ")";
}

// Every read of the value, each as its result's text or what it threw.
struct Reads {
    std::string asFloat, asInt, asBool, asText, asVector3, asVector4;
};

Reads readAll(const ValuePtr& h)
{
    // The read runs inside thrown(), which answers "no exception" when it completes. Otherwise the
    // error text takes the place of the result, so one failing read does not stop the other five.
    const auto attempt = [&](auto read) {
        std::string result;
        const std::string error = thrown([&] { result = read(); });
        return error == "no exception" ? result : error;
    };
    return {
        attempt([&] { return number(real(h)); }),
        attempt([&] { return std::to_string(integer(h)); }),
        attempt([&] { return std::string(boolean(h) ? "true" : "false"); }),
        attempt([&] { return text(h); }),
        attempt([&] { return floats(h.getType()->getVector3(h), 3); }),
        attempt([&] { return floats(h.getType()->getVector4(h), 4); }),
    };
}

// The type says String but no text was ever stored. Such a handle must still read as empty text, 0
// and false.
ValuePtr stringWithoutBlock()
{
    ValuePtr h;
    h.setTypeWord(ExprParser::StringType::instance());
    return h;
}

ValuePtr token(int value)
{
    ValuePtr h;
    h.setTypeWord(ExprParser::ValuePtrTokenType::instance());
    h.setPayloadInt(value);
    return h;
}

// The expected reads are filled by position, in the order float, int, bool, text, vector3,
// vector4, the same order readAll() uses.
struct Row {
    const char* name;
    ValuePtr value;
    Reads expected;
};

} // namespace

TEST(ValueConversions, EveryReadOfEveryPlainKind)
{
    registerStandardTypesOnce();
    // References store the address of the handle they are given, so both targets are named locals
    // that outlive the table.
    ValuePtr realTarget(2.5f);
    ValuePtr stringTarget("word");
    // Halves round away from zero: 2.5 gives 3, -0.5 gives -1 and -2.5 gives -3. A negative Real
    // is false while Int -12 is true, and a Real has to reach about 1e-6 to count as true. Of the
    // strings here just "TRUE" and "true" are true; "True" and "1" are not. Null refuses the
    // scalar and text reads as restricted but the vector reads as invalid.
    const std::vector<Row> rows = {
        {"Real 2.5", ValuePtr(2.5f), {"2.5", "3", "true", "2.5", kInvalid, kInvalid}},
        {"Real -0.5", ValuePtr(-0.5f), {"-0.5", "-1", "false", "-0.5", kInvalid, kInvalid}},
        {"Real 2.4999", ValuePtr(2.4999f), {"2.4999", "2", "true", "2.4999", kInvalid, kInvalid}},
        {"Real 0.5", ValuePtr(0.5f), {"0.5", "1", "true", "0.5", kInvalid, kInvalid}},
        {"Real 1e-7", ValuePtr(1e-7f), {"1e-07", "0", "false", "0.0", kInvalid, kInvalid}},
        {"Real 1e-6", ValuePtr(1e-6f), {"1e-06", "0", "true", "0.000001", kInvalid, kInvalid}},
        {"Real -3", ValuePtr(-3.0f), {"-3", "-3", "false", "-3.0", kInvalid, kInvalid}},
        {"Int 7", intValue(7), {"7", "7", "true", "7", kInvalid, kInvalid}},
        {"Int 0", intValue(0), {"0", "0", "false", "0", kInvalid, kInvalid}},
        {"Int -12", intValue(-12), {"-12", "-12", "true", "-12", kInvalid, kInvalid}},
        {"token 4", token(4), {"4", "4", "true", "4", kInvalid, kInvalid}},
        {"Bool true", boolValue(true), {"1", "1", "true", "true", kInvalid, kInvalid}},
        {"Bool false", boolValue(false), {"0", "0", "false", "false", kInvalid, kInvalid}},
        {"String 2.5", ValuePtr("2.5"), {"2.5", "3", "false", "2.5", kInvalid, kInvalid}},
        {"String -2.5", ValuePtr("-2.5"), {"-2.5", "-3", "false", "-2.5", kInvalid, kInvalid}},
        {"String TRUE", ValuePtr("TRUE"), {"0", "0", "true", "TRUE", kInvalid, kInvalid}},
        {"String true", ValuePtr("true"), {"0", "0", "true", "true", kInvalid, kInvalid}},
        {"String True", ValuePtr("True"), {"0", "0", "false", "True", kInvalid, kInvalid}},
        {"String 1", ValuePtr("1"), {"1", "1", "false", "1", kInvalid, kInvalid}},
        {"String abc", ValuePtr("abc"), {"0", "0", "false", "abc", kInvalid, kInvalid}},
        {"String without block", stringWithoutBlock(), {"0", "0", "false", "", kInvalid, kInvalid}},
        {"Vector3", vector3(1.0f, 0.0f, 0.5f),
         {kInvalid, kInvalid, kInvalid, "Vector(1.0, 0.0, 0.5)", "(1, 0, 0.5)", kInvalid}},
        {"Vector4", vector4(1.0f, 2.0f, 3.0f, 4.0f),
         {kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, "(1, 2, 3, 4)"}},
        {"Null", ValuePtr(), {kRestricted, kRestricted, kRestricted, kRestricted, kInvalid, kInvalid}},
        {"ExtRO on Real 2.5", ValuePtr::extRO(realTarget), {"2.5", "3", "true", "2.5", kInvalid, kInvalid}},
        {"VPtrProxy on String", ValuePtr::proxy(stringTarget), {"0", "0", "false", "word", kInvalid, kInvalid}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Reads reads = readAll(row.value);
        EXPECT_EQ(row.expected.asFloat, reads.asFloat);
        EXPECT_EQ(row.expected.asInt, reads.asInt);
        EXPECT_EQ(row.expected.asBool, reads.asBool);
        EXPECT_EQ(row.expected.asText, reads.asText);
        EXPECT_EQ(row.expected.asVector3, reads.asVector3);
        EXPECT_EQ(row.expected.asVector4, reads.asVector4);
    }
}

// A read that cannot be answered throws before touching the handle: kind 4 (Vector3) and all three
// components survive.
TEST(ValueConversions, AFailedReadLeavesTheValueAsItWas)
{
    ValuePtr v = vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(kInvalid, thrown([&] { real(v); }));
    EXPECT_EQ(4, kind(v));
    EXPECT_EQ("Vector(1.0, 2.0, 3.0)", text(v));
}

TEST(ValueConversions, RoundingSaturatesInsteadOfOverflowing)
{
    // This fits in a float but lies far outside int, where a plain cast would be undefined
    // behaviour. Out-of-range values clamp to the nearest int limit and NaN becomes 0; numbers
    // parsed from a String clamp the same way.
    const float huge = 3.0e38f;
    EXPECT_EQ(std::numeric_limits<int>::max(), integer(ValuePtr(huge)));
    EXPECT_EQ(std::numeric_limits<int>::min(), integer(ValuePtr(-huge)));
    EXPECT_EQ(0, integer(ValuePtr(std::nanf(""))));
    EXPECT_EQ(std::numeric_limits<int>::max(), integer(ValuePtr("1e30")));
}

TEST(ValueConversions, ExpressionTextsOfPlainValues)
{
    // The same buffer serves all three calls, so each result must replace the earlier text instead
    // of being appended to it.
    std::string out;
    ValuePtr s("say \"hi\"");
    // The text is wrapped in quotes and the inner quotes are kept as they are, without escaping.
    EXPECT_EQ("\"say \"hi\"\"", s.getType()->getExpressionText(out, s));
    ValuePtr r(2.0f);
    EXPECT_EQ("2.0", r.getType()->getExpressionText(out, r));
    ValuePtr v = vector3(0.0f, -1.0f, 0.25f);
    EXPECT_EQ("Vector(0.0, -1.0, 0.25)", v.getType()->getExpressionText(out, v));
}
