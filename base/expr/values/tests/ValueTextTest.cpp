/*
 * Pins down how expression values turn into text and back: reals, ints and bools to strings, and
 * strings or doubles to ints. Tables of rows drive the wider cases, and each failure prints the
 * input so the row can be found. The tests share no state and run in any order.
 */
#include "base/expr/values/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace ExprParser;

TEST(ValueText, RealsKeepOneDigitAfterThePoint)
{
    // Six decimals are formed before trailing zeros go, so 1e-7f ends as "0.0". The large rows
    // show the float's own value: -1.5e10f lies between two floats and is stored as -15000000512.
    const struct {
        float value;
        const char* text;
    } rows[] = {
        {2.5f, "2.5"},          {3.0f, "3.0"},    {-0.25f, "-0.25"}, {100.0f, "100.0"},
        {0.0f, "0.0"},          {-0.0f, "-0.0"},  {1e-7f, "0.0"},    {0.1f, "0.1"},
        {123456.789f, "123456.789062"}, {-1.5e10f, "-15000000512.0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.text, realToString(row.value)) << row.value;
    EXPECT_EQ("inf", realToString(std::numeric_limits<float>::infinity()));
}

TEST(ValueText, IntsAndBools)
{
    EXPECT_EQ("0", intToString(0));
    EXPECT_EQ("-2147483648", intToString(std::numeric_limits<int>::min()));
    EXPECT_EQ("true", boolToString(true));
    EXPECT_EQ("false", boolToString(false));
}

TEST(ValueText, TextsToIntsRoundHalfAwayFromZero)
{
    // Leading blanks and trailing junk are tolerated, text without a number gives 0, and "-1e30"
    // stops at the smallest int.
    const struct {
        const char* text;
        int value;
    } rows[] = {
        {"2.5", 3}, {"-2.5", -3}, {"2.4999", 2}, {"-0.5", -1}, {"0.49999997", 0}, {"7", 7},
        {" 7", 7},  {"3.7xyz", 4}, {"abc", 0},   {"", 0},      {"1e3", 1000},     {"-1e30", std::numeric_limits<int>::min()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.value, stringToInt(row.text)) << '"' << row.text << '"';
}

TEST(ValueText, RoundingHalfAwayFromZero)
{
    EXPECT_EQ(1, roundHalfAwayFromZero(0.5));
    EXPECT_EQ(-1, roundHalfAwayFromZero(-0.5));
    EXPECT_EQ(0, roundHalfAwayFromZero(0.4999));
    EXPECT_EQ(0, roundHalfAwayFromZero(-0.4999));
    EXPECT_EQ(0, roundHalfAwayFromZero(std::nan("")));
    EXPECT_EQ(std::numeric_limits<int>::max(), roundHalfAwayFromZero(1e300));
    EXPECT_EQ(std::numeric_limits<int>::max(), roundHalfAwayFromZero(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(std::numeric_limits<int>::min(), roundHalfAwayFromZero(-1e300));
    // Rounds up to exactly the largest int, so clamping must not start below it.
    EXPECT_EQ(2147483647, roundHalfAwayFromZero(2147483646.6));
}

TEST(ValueText, WholeNumbersAreReadWideAndNothingElseIs)
{
    // 99999999999999 does not fit an int, hence the double result; a fraction, exponent or
    // trailing character rejects the whole text.
    const struct {
        const char* text;
        std::optional<double> value;
    } rows[] = {
        {"7", 7.0},          {" -12 ", -12.0},     {"+3", 3.0},          {"99999999999999", 99999999999999.0},
        {"abc", std::nullopt}, {"", std::nullopt},  {"-", std::nullopt},  {"1.5", std::nullopt},
        {"1e3", std::nullopt}, {"12abc", std::nullopt}, {"1 2", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.value, wholeNumberOf(row.text)) << '"' << row.text << '"';
}
