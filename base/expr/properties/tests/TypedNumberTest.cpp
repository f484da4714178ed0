/*
 * Feeds a table of texts to TypedNumber::read and compares the fault, the value and the full
 * refusal message. Each row picks a number type and a range, so the same call covers whole
 * numbers, reals and angles. A reading holds either a value or a refusal, not both.
 */
#include "base/expr/properties/TypedNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Properties::TypedNumber;

// A double holds both int limits exactly, so 2147483648 can be told apart from the largest allowed
// 2147483647.
constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();
constexpr double kFloatMax = std::numeric_limits<float>::max();

// What a text typed into a box of each type and range gives: the number,
// or the refusal that names the box and the text, and why.
TEST(TypedNumberTest, TakesOneNumberOfTheRangeAndRefusesAnyOtherTextSayingWhy)
{
    using Type = TypedNumber::Type;
    using Fault = TypedNumber::Fault;
    // The value counts only when fault is None; in the refused rows its 0 is a filler that is not
    // compared. An accepted row expects an empty refusal.
    struct Case {
        Type type;
        TypedNumber::Range range;
        const char* text;
        Fault fault;
        double value;
        const char* refusal;
    };
    const TypedNumber::Range whole{kIntMin, kIntMax};
    const TypedNumber::Range frames{0, kIntMax};
    // The lower end is the negated maximum, because numeric_limits<float>::min() is the smallest
    // positive normal number, not the most negative one.
    const TypedNumber::Range real{-kFloatMax, kFloatMax};
    // The third member excludes the lower bound itself: "0" is refused as not above 0, while
    // "1e-30" passes.
    const TypedNumber::Range positive{0, kFloatMax, true};
    // Narrower than the float range: 1e38 would fit a float but is refused, since the limit is
    // 5e+37.
    const TypedNumber::Range angle{-TypedNumber::kLargestAngle, TypedNumber::kLargestAngle};
    // The form of the text matters before its size: "1e3" is no whole number here although it
    // equals 1000. Digits too many for any integer type, and 1e400, which is beyond a double,
    // still count as OutOfRange and not as malformed or NotFinite.
    const Case cases[] = {
        {Type::Whole, whole, " -12 ", Fault::None, -12, ""},
        {Type::Whole, whole, "+7", Fault::None, 7, ""},
        {Type::Whole, whole, "-2147483648", Fault::None, kIntMin, ""},
        {Type::Whole, whole, "2147483648", Fault::OutOfRange, 0,
         "Box cannot be \"2147483648\": it must be a whole number from -2147483648 to 2147483647"},
        {Type::Whole, whole, "99999999999999999999999", Fault::OutOfRange, 0,
         "Box cannot be \"99999999999999999999999\": it must be a whole number from -2147483648 to 2147483647"},
        {Type::Whole, frames, "-1", Fault::OutOfRange, 0,
         "Box cannot be \"-1\": it must be a whole number from 0 to 2147483647"},
        {Type::Whole, whole, "12abc", Fault::NotOneNumber, 0, "Box cannot be \"12abc\": it must be one whole number"},
        {Type::Whole, whole, "2.5", Fault::NotOneNumber, 0, "Box cannot be \"2.5\": it must be one whole number"},
        {Type::Whole, whole, "1e3", Fault::NotOneNumber, 0, "Box cannot be \"1e3\": it must be one whole number"},
        {Type::Whole, whole, "+-5", Fault::NotOneNumber, 0, "Box cannot be \"+-5\": it must be one whole number"},
        {Type::Whole, whole, "", Fault::NotOneNumber, 0, "Box cannot be \"\": it must be one whole number"},
        {Type::Whole, whole, "NaN", Fault::NotFinite, 0, "Box cannot be \"NaN\": it must be a whole number"},
        {Type::Real, real, "1e1", Fault::None, 10, ""},
        {Type::Real, real, " -0.25 ", Fault::None, -0.25, ""},
        {Type::Real, real, "3.4e38", Fault::None, 3.4e38, ""},
        {Type::Real, real, "1e40", Fault::OutOfRange, 0,
         "Box cannot be \"1e40\": it must be a number from -3.40282e+38 to 3.40282e+38"},
        {Type::Real, real, "1e400", Fault::OutOfRange, 0,
         "Box cannot be \"1e400\": it must be a number from -3.40282e+38 to 3.40282e+38"},
        {Type::Real, real, "nan", Fault::NotFinite, 0, "Box cannot be \"nan\": it must be a finite number"},
        {Type::Real, real, "-Infinity", Fault::NotFinite, 0, "Box cannot be \"-Infinity\": it must be a finite number"},
        {Type::Real, real, "0x1p3", Fault::NotOneNumber, 0, "Box cannot be \"0x1p3\": it must be one number"},
        {Type::Real, real, "1,5", Fault::NotOneNumber, 0, "Box cannot be \"1,5\": it must be one number"},
        {Type::Real, real, "1 2", Fault::NotOneNumber, 0, "Box cannot be \"1 2\": it must be one number"},
        {Type::Real, positive, "0", Fault::OutOfRange, 0,
         "Box cannot be \"0\": it must be a number above 0 and at most 3.40282e+38"},
        {Type::Real, positive, "1e-30", Fault::None, 1e-30, ""},
        {Type::Angle, angle, "-720", Fault::None, -720, ""},
        {Type::Angle, angle, "1e38", Fault::OutOfRange, 0, "Box cannot be \"1e38\": it must be a number from -5e+37 to 5e+37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedNumber::Reading reading = TypedNumber::read(c.type, c.range, "Box", c.text);
        EXPECT_EQ(c.fault, reading.fault);
        EXPECT_EQ(c.refusal, reading.refusal);
        if (c.fault == Fault::None) {
            // The value is dereferenced next, so a missing one has to stop the test here; the
            // remaining rows are then not run.
            ASSERT_TRUE(reading.value);
            // Exact equality works because both sides are doubles. Rounding the reading to float
            // would already break the rows 3.4e38 and 1e-30.
            EXPECT_EQ(c.value, *reading.value);
        } else {
            EXPECT_FALSE(reading.value);
        }
    }
}

} // namespace
