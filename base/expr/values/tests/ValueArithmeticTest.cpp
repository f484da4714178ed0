/*
 * Pins down arithmetic, assignment and equality between values of different kinds. The operation
 * is called through the type of the left operand, which decides how the right one is read, while
 * the result may turn the left value into another kind. The tables compare a short text made of
 * kind number and printed value, or the error that was thrown, so one expected string covers both
 * outcomes. Four-component vectors, NaN and operands that are the same object have tests of their
 * own.
 */
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using namespace valuetest;

namespace {

// The kind and text of a value, or what reading it threw.
std::string describe(const ValuePtr& h)
{
    std::string out;
    // The text is built inside the guarded call, so out stays empty if reading the kind or the
    // text throws, and the error is returned in its place.
    const std::string error = thrown([&] { out = std::to_string(kind(h)) + " " + text(h); });
    return error == "no exception" ? out : error;
}

using Operation = std::function<void(ValuePtr&, const ValuePtr&)>;

// The left operand's type is fetched before the call and picks the implementation; the call may
// then give the left value a different type.
const Operation kAdd = [](ValuePtr& a, const ValuePtr& b) { a.getType()->addAssign(a, b); };
const Operation kSubtract = [](ValuePtr& a, const ValuePtr& b) { a.getType()->subtractAssign(a, b); };
const Operation kMultiply = [](ValuePtr& a, const ValuePtr& b) { a.getType()->multiplyAssign(a, b); };
// For vectors this is the cross product: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1).
const Operation kPower = [](ValuePtr& a, const ValuePtr& b) { a.getType()->powerAssign(a, b); };
// Takes a second operand only to fit the common signature and ignores it, so the rows pass an
// empty value.
const Operation kAbsolute = [](ValuePtr& a, const ValuePtr&) { a.getType()->absolute(a); };

} // namespace

TEST(ValueArithmetic, OperationsOnEveryPlainKind)
{
    struct Row {
        const char* name;
        ValuePtr a;
        Operation operation;
        ValuePtr b;
        std::string expected; // kind and text of a afterwards, or the error
    };
    // The leading number is the kind: 0 real, 1 integer, 2 boolean, 3 string, 4 three-component
    // vector. Adding two integers gives a real, as in "0 5.0". Adding to a boolean works as a
    // logical or, and a true left side stays true even against a vector. Multiplying vectors gives
    // the dot product, 4 + 10 + 18 = 32. The length of a four-component vector leaves out the last
    // component, so (3, 4, 0, 9) gives 5, while its dot product includes it. An integer that is
    // not negative keeps its kind under absolute, but -2 becomes a real.
    const std::vector<Row> rows = {
        {"Real + Real", ValuePtr(1.5f), kAdd, ValuePtr(2.0f), "0 3.5"},
        {"Real - Int", ValuePtr(1.5f), kSubtract, intValue(2), "0 -0.5"},
        {"Real * Real", ValuePtr(1.5f), kMultiply, ValuePtr(2.0f), "0 3.0"},
        {"Real * Vector", ValuePtr(2.0f), kMultiply, vector3(1, 2, 3), "4 Vector(2.0, 4.0, 6.0)"},
        {"Real ^ Real", ValuePtr(2.0f), kPower, ValuePtr(10.0f), "0 1024.0"},
        {"Real + Vector", ValuePtr(2.0f), kAdd, vector3(1, 2, 3), kInvalid},
        {"Int + Int", intValue(2), kAdd, intValue(3), "0 5.0"},
        {"Int * Bool", intValue(2), kMultiply, boolValue(true), "0 2.0"},
        {"Bool false + true", boolValue(false), kAdd, boolValue(true), "2 true"},
        {"Bool false + false", boolValue(false), kAdd, boolValue(false), "2 false"},
        {"Bool true + false", boolValue(true), kAdd, boolValue(false), "2 true"},
        {"Bool true + Vector", boolValue(true), kAdd, vector3(1, 2, 3), "2 true"},
        {"Bool false + Real 2", boolValue(false), kAdd, ValuePtr(2.0f), "2 true"},
        {"Bool true - Real 0.5", boolValue(true), kSubtract, ValuePtr(0.5f), "0 0.5"},
        {"empty String + Int 5", ValuePtr(""), kAdd, intValue(5), "3 5"},
        {"String a + String b", ValuePtr("a"), kAdd, ValuePtr("b"), "3 ab"},
        {"String + Real", ValuePtr("x="), kAdd, ValuePtr(1.5f), "3 x=1.5"},
        {"String + Vector", ValuePtr("v="), kAdd, vector3(1, 0, 0), "3 v=Vector(1.0, 0.0, 0.0)"},
        {"String 5 - Int 2", ValuePtr("5"), kSubtract, intValue(2), "0 3.0"},
        {"String 3 * String 2", ValuePtr("3"), kMultiply, ValuePtr("2"), "0 6.0"},
        {"Vector + Vector", vector3(1, 2, 3), kAdd, vector3(4, 5, 6), "4 Vector(5.0, 7.0, 9.0)"},
        {"Vector - Vector", vector3(1, 2, 3), kSubtract, vector3(4, 5, 6), "4 Vector(-3.0, -3.0, -3.0)"},
        {"Vector * Vector", vector3(1, 2, 3), kMultiply, vector3(4, 5, 6), "0 32.0"},
        {"Vector * Real", vector3(1, 2, 3), kMultiply, ValuePtr(2.0f), "4 Vector(2.0, 4.0, 6.0)"},
        {"Vector * Int", vector3(1, 2, 3), kMultiply, intValue(-1), "4 Vector(-1.0, -2.0, -3.0)"},
        {"Vector ^ Vector", vector3(1, 0, 0), kPower, vector3(0, 1, 0), "4 Vector(0.0, 0.0, 1.0)"},
        {"|Vector|", vector3(3, 4, 0), kAbsolute, ValuePtr(), "0 5.0"},
        {"Vector + Real", vector3(1, 2, 3), kAdd, ValuePtr(1.0f), kInvalid},
        {"Vector * Vector4", vector3(1, 2, 3), kMultiply, vector4(1, 1, 1, 1), kInvalid},
        {"Vector4 * Vector4", vector4(1, 2, 3, 4), kMultiply, vector4(1, 1, 1, 1), "0 10.0"},
        {"|Vector4|", vector4(3, 4, 0, 9), kAbsolute, ValuePtr(), "0 5.0"},
        {"Real - Null", ValuePtr(1.0f), kSubtract, ValuePtr(), kRestricted},
        {"Null + Real", ValuePtr(), kAdd, ValuePtr(1.0f), kRestricted},
        {"|Real -2|", ValuePtr(-2.0f), kAbsolute, ValuePtr(), "0 2.0"},
        {"|Real -0|", ValuePtr(-0.0f), kAbsolute, ValuePtr(), "0 -0.0"},
        {"|Real 3|", ValuePtr(3.0f), kAbsolute, ValuePtr(), "0 3.0"},
        {"|Int -2|", intValue(-2), kAbsolute, ValuePtr(), "0 2.0"},
        {"|Int 2|", intValue(2), kAbsolute, ValuePtr(), "1 2"},
        {"|String -4|", ValuePtr("-4"), kAbsolute, ValuePtr(), "0 4.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The operation changes its left operand, so it gets a handle of its own and row.a remains
        // as the reference for the comparison after a failure.
        ValuePtr a = row.a;
        const std::string error = thrown([&] { row.operation(a, row.b); });
        // A row that expects a value but throws lands here too and fails, because the error text
        // differs from the expected one.
        if (error != "no exception") {
            EXPECT_EQ(row.expected, error);
            EXPECT_EQ(describe(row.a), describe(a)) << "a failed operation changes nothing";
        } else {
            EXPECT_EQ(row.expected, describe(a));
        }
    }
}

TEST(ValueArithmetic, FourVectorsKeepTheirKind)
{
    // Compares raw components, so the last one is checked directly and not through the printed
    // form.
    const auto components = [](const ValuePtr& h) {
        const float* v = h.getType()->getVector4(h);
        return std::vector<float>(v, v + 4);
    };
    ValuePtr a = vector4(1, 2, 3, 4);
    // The steps build on each other: adding ones gives 2, 3, 4, 5, subtracting twos gives 0, 1, 2,
    // 3, and doubling gives 0, 2, 4, 6.
    kAdd(a, vector4(1, 1, 1, 1));
    EXPECT_EQ((std::vector<float>{2, 3, 4, 5}), components(a));
    kSubtract(a, vector4(2, 2, 2, 2));
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3}), components(a));
    kMultiply(a, ValuePtr(2.0f));
    EXPECT_EQ((std::vector<float>{0, 2, 4, 6}), components(a));
    // The last components, 5 and 7, play no part in the cross product, and the result has 0 there.
    ValuePtr x = vector4(1, 0, 0, 5);
    kPower(x, vector4(0, 1, 0, 7));
    EXPECT_EQ((std::vector<float>{0, 0, 1, 0}), components(x));
    // 8 is the kind of four-component vectors; it must not drop to 4, the kind of the
    // three-component ones.
    EXPECT_EQ(8, kind(x));
}

TEST(ValueArithmetic, AbsoluteOfNaNLeavesItUnchanged)
{
    ValuePtr a(std::nanf(""));
    kAbsolute(a, a);
    EXPECT_EQ(0, kind(a));
    // NaN compares unequal even to itself, so an equality check could not confirm the value.
    EXPECT_TRUE(std::isnan(real(a)));
}

TEST(ValueArithmetic, AValueMayBeItsOwnOperand)
{
    // Target and operand are one object in this test, so an operation has to finish reading the
    // operand before it overwrites the parts it still needs. An implementation that clears or
    // retypes the target too early would give wrong results here.
    ValuePtr s("ab");
    kAdd(s, s);
    EXPECT_EQ("abab", text(s));
    ValuePtr v = vector3(1, 2, 3);
    kAdd(v, v);
    EXPECT_EQ("Vector(2.0, 4.0, 6.0)", text(v));
    ValuePtr dot = vector3(1, 2, 3);
    kMultiply(dot, dot);
    // 1 + 4 + 9 is 14. The value changes from vector to real while it is also the operand.
    EXPECT_EQ("0 14.0", describe(dot));
    ValuePtr cross = vector3(1, 2, 3);
    kPower(cross, cross);
    // The cross product of a vector with itself is zero. Writing a component before the others are
    // computed could break that.
    EXPECT_EQ("Vector(0.0, 0.0, 0.0)", text(cross));
    ValuePtr q = vector4(1, 2, 3, 4);
    kMultiply(q, q);
    // All four components count: 1 + 4 + 9 + 16 is 30.
    EXPECT_EQ("0 30.0", describe(q));
    ValuePtr r(3.0f);
    kPower(r, r);
    EXPECT_EQ("27.0", text(r));
}

TEST(ValueArithmetic, AssignConvertsToTheKindOfTheTarget)
{
    struct Row {
        const char* name;
        ValuePtr target;
        ValuePtr source;
        std::string expected;
    };
    // Unlike arithmetic, assignment keeps the target's kind and converts the source. Halves round
    // away from zero, so 2.5 becomes 3 and -2.5 becomes -3. A nonzero real such as 0.5 makes a
    // boolean true, but the string "True" makes it false; that target starts as true so that the
    // change is visible. A null source and a null target fail with different errors.
    const std::vector<Row> rows = {
        {"Real := Int", ValuePtr(1.0f), intValue(4), "0 4.0"},
        {"Real := String", ValuePtr(1.0f), ValuePtr("2.25"), "0 2.25"},
        {"Int := Real 2.5", intValue(1), ValuePtr(2.5f), "1 3"},
        {"Int := Real -2.5", intValue(1), ValuePtr(-2.5f), "1 -3"},
        {"Bool := Real 0.5", boolValue(false), ValuePtr(0.5f), "2 true"},
        {"Bool := String True", boolValue(true), ValuePtr("True"), "2 false"},
        {"String := Real", ValuePtr("old"), ValuePtr(3.0f), "3 3.0"},
        {"String := Vector", ValuePtr("old"), vector3(1, 2, 3), "3 Vector(1.0, 2.0, 3.0)"},
        {"Vector := Vector", vector3(0, 0, 0), vector3(1, 2, 3), "4 Vector(1.0, 2.0, 3.0)"},
        {"Vector := Real", vector3(0, 0, 0), ValuePtr(1.0f), kInvalid},
        {"Real := Vector", ValuePtr(1.0f), vector3(1, 2, 3), kInvalid},
        {"Real := Null", ValuePtr(1.0f), ValuePtr(), kRestricted},
        {"Null := Real", ValuePtr(), ValuePtr(1.0f), kInvalid},
        {"Vector4 := Vector3", vector4(1, 2, 3, 4), vector3(1, 2, 3), kInvalid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ValuePtr a = row.target;
        const std::string error = thrown([&] { a.getType()->assign(a, row.source); });
        // An error replaces the description, so a row that expects a value also fails when the
        // assignment throws.
        EXPECT_EQ(row.expected, error == "no exception" ? describe(a) : error);
    }
    ValuePtr q = vector4(0, 0, 0, 0);
    q.getType()->assign(q, vector4(1, 2, 3, 4));
    // Reads the fourth component, which an assignment of only three would leave at 0.
    EXPECT_EQ(4.0f, q.getType()->getVector4(q)[3]);
}

TEST(ValueEquality, TheLeftOperandsTypeDecides)
{
    struct Row {
        const char* name;
        ValuePtr a;
        ValuePtr b;
        std::string expected; // "equal", "unequal" or the error
    };
    // Declared ahead of the rows that refer to it, so it is still alive while they are compared.
    ValuePtr target(2.4f);
    const float nan = std::nanf("");
    // The right operand is converted to the left one's kind, so equality is not symmetric. Against
    // integer 2, the real 2.4 rounds to 2 and is equal; the other way round, 2.0 is compared with
    // 2.4 and is not. Integer 5 becomes true for a boolean, but true becomes 1 for an integer.
    // Real 3 prints as "3.0", which differs from the string "3". Reals match within a small
    // tolerance: a difference of 0.0000005 passes and 0.000002 does not. A NaN component makes
    // even identical vectors unequal.
    const std::vector<Row> rows = {
        {"Real 1 = Real 1.0000005", ValuePtr(1.0f), ValuePtr(1.0000005f), "equal"},
        {"Real 1 = Real 1.000002", ValuePtr(1.0f), ValuePtr(1.000002f), "unequal"},
        {"Int 2 = Real 2.4", intValue(2), ValuePtr(2.4f), "equal"},
        {"Real 2.4 = Int 2", ValuePtr(2.4f), intValue(2), "unequal"},
        {"Int 2 = Real 2.6", intValue(2), ValuePtr(2.6f), "unequal"},
        {"Bool true = Int 5", boolValue(true), intValue(5), "equal"},
        {"Int 5 = Bool true", intValue(5), boolValue(true), "unequal"},
        {"Real 3 = String 3", ValuePtr(3.0f), ValuePtr("3"), "equal"},
        {"String 3 = Real 3", ValuePtr("3"), ValuePtr(3.0f), "unequal"},
        {"String abc = String abc", ValuePtr("abc"), ValuePtr("abc"), "equal"},
        {"String abc = String ABC", ValuePtr("abc"), ValuePtr("ABC"), "unequal"},
        {"Vector = same Vector", vector3(1, 2, 3), vector3(1, 2, 3), "equal"},
        {"Vector = other Vector", vector3(1, 2, 3), vector3(1, 2, 4), "unequal"},
        {"Vector with NaN", vector3(1, nan, 3), vector3(1, nan, 3), "unequal"},
        {"Vector = Real", vector3(1, 2, 3), ValuePtr(1.0f), kInvalid},
        {"Vector4 = Vector4", vector4(1, 2, 3, 4), vector4(1, 2, 3, 4), "equal"},
        {"Vector4 differing in w", vector4(1, 2, 3, 4), vector4(1, 2, 3, 5), "unequal"},
        {"Null = Null", ValuePtr(), ValuePtr(), "equal"},
        {"Real = Null", ValuePtr(1.0f), ValuePtr(), kRestricted},
        {"ExtRO on Real 2.4 = Int 2", ValuePtr::extRO(target), intValue(2), "unequal"},
        {"Int 2 = ExtRO on Real 2.4", intValue(2), ValuePtr::extRO(target), "equal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool equal = false;
        const std::string error = thrown([&] { equal = row.a.getType()->equals(row.a, row.b); });
        // The error is looked at first, since equal keeps its initial false when the comparison
        // throws and would otherwise read as "unequal".
        EXPECT_EQ(row.expected, error != "no exception" ? error : equal ? "equal" : "unequal");
    }
}
