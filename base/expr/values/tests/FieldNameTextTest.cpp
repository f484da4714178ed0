/*
 * Checks the helpers that match dotted names, write an index in brackets and turn C strings into
 * std::string.
 */
#include "base/expr/values/FieldNameText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace ExprParser;

TEST(FieldNameText, SameOrDottedChildNeedsTheWholePrefixAndThenADot)
{
    // "armour" starts with "arm" but goes on with 'o' instead of a dot, so it is no child. The
    // empty prefix follows the same rule: ".x" matches and "x" does not.
    const struct {
        const char* prefix;
        const char* name;
        bool matches;
    } rows[] = {
        {"arm", "arm", true},
        {"arm", "arm.left", true},
        {"arm", "arm.left.hand", true},
        {"arm", "arm.", true},
        {"arm", "armour", false},
        {"arm", "ar", false},
        {"arm", "", false},
        {"arm", "Arm.left", false},
        {"arm", "leg.arm", false},
        {"arm.left", "arm", false},
        {"", "", true},
        {"", ".x", true},
        {"", "x", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.matches, isSameOrDottedChild(row.prefix, row.name)) << row.prefix << " / " << row.name;
}

TEST(FieldNameText, IndexTextIsTheDecimalInBrackets)
{
    // The smallest int has no positive counterpart, so dropping the sign before printing would
    // overflow.
    const struct {
        int index;
        const char* text;
    } rows[] = {
        {3, "[3]"},
        {0, "[0]"},
        {-1, "[-1]"},
        {1234567, "[1234567]"},
        {std::numeric_limits<int>::min(), "[-2147483648]"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.text, indexToString(row.index));
    EXPECT_EQ("name[3]", "name" + indexToString(3));
}

TEST(FieldNameText, CStringsAreCopiedAndNullGivesEmpty)
{
    EXPECT_EQ("", stringFromCString(nullptr));
    EXPECT_EQ("", stringFromCString(""));
    char buffer[] = "Hips";
    const std::string copy = stringFromCString(buffer);
    // Changing the source after the call shows that the string has storage of its own.
    buffer[0] = 'X';
    EXPECT_EQ("Hips", copy);
    // Bytes above 0x7F must pass through unchanged.
    EXPECT_EQ("h\xC3\xBC", stringFromCString("h\xC3\xBC"));
}
