/*
 * Fixes the edge cases of the text helpers: trimming, replacing, splitting, tokenizing and turning
 * numbers into text. Many helpers write into arguments passed by the caller, so several tests fill
 * those with "stale" first to prove that old content is discarded. The number texts are checked
 * down to rounding, length limit and sign, and once more under a locale that writes a decimal
 * comma. That locale is process-wide state and has to be put back for the tests that follow.
 */
#include "base/core/util/StringUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

TEST(StringUtils, WhitespaceIsBlankTabCrAndLf)
{
    // Looping over a std::string leaves out the terminating null that a literal array would add.
    for (char c : std::string(" \t\r\n"))
        EXPECT_TRUE(isWhitespace(c)) << int(c);
    // Vertical tab and form feed do not count here, although std::isspace accepts them in the "C"
    // locale.
    for (char c : std::string("a\v\f_0"))
        EXPECT_FALSE(isWhitespace(c)) << int(c);
}

TEST(StringUtils, TrimmingAndRemoving)
{
    struct Case {
        std::string text, trimmed, noWhitespace;
    };
    // Trimming touches the ends alone, so the blank inside "a b" survives it but not the removal.
    // Text made up of whitespace becomes empty.
    const Case cases[] = {
        {"  a b \r\n", "a b", "ab"},
        {"\t\r\n ", "", ""},
        {"", "", ""},
        {"x", "x", "x"},
        {"\va\v", "\va\v", "\va\v"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimmedCopy(c.text), c.trimmed);
        std::string inPlace = c.text;
        trimWhitespace(inPlace);
        EXPECT_EQ(inPlace, c.trimmed);
        inPlace = c.text;
        removeWhitespace(inPlace);
        EXPECT_EQ(inPlace, c.noWhitespace);
    }
    std::string text = "a-b--c";
    removeChar(text, '-');
    EXPECT_EQ(text, "abc");
}

TEST(StringUtils, RemoveBlankLinesEndsEachKeptLine)
{
    struct Case {
        std::string text, expected;
    };
    // A kept line ends in "\n" even if the input's last line had none. A line holding just "\r"
    // counts as blank, but the "\r" of a kept line stays.
    const Case cases[] = {
        {"a\n\n  \nb", "a\nb\n"},
        {"\n\t\n", ""},
        {"", ""},
        {"only", "only\n"},
        {"x\r\n\r\ny\n", "x\r\ny\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        removeBlankLines(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(StringUtils, ReplaceAllNeverReplacesInsertedText)
{
    std::string text = "aaa";
    // The search goes on behind the inserted text. Looking at it again would find a new "a" each
    // time and never finish.
    EXPECT_EQ(replaceAll(text, "a", "aa"), 3);
    EXPECT_EQ(text, "aaaaaa");

    text = "one two one";
    // The last argument stops after the first match.
    EXPECT_EQ(replaceAll(text, "one", "1", true), 1);
    EXPECT_EQ(text, "1 two one");

    text = "abcabc";
    EXPECT_EQ(replaceAll(text, "bc", ""), 2);
    EXPECT_EQ(text, "aa");

    text = "unchanged";
    // An empty search text matches nothing and leaves the text alone.
    EXPECT_EQ(replaceAll(text, "", "x"), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(replaceAll(text, "zz", "x"), 0);
}

TEST(StringUtils, SubstringAndCase)
{
    EXPECT_TRUE(containsSubstring("Hips_Joint", "Joint"));
    EXPECT_FALSE(containsSubstring("Hips", "joint"));
    EXPECT_TRUE(containsSubstring("abc", ""));

    // The escaped bytes are two-byte UTF-8 letters. Case changes apply to ASCII letters, so these
    // bytes must come through untouched.
    std::string text = "Motion Capture 3d \xc3\xa9t\xc3\xa9";
    toUpperCase(text);
    EXPECT_EQ(text, "MOTION CAPTURE 3D \xc3\xa9T\xc3\xa9");
    toLowerCase(text);
    EXPECT_EQ(text, "motion capture 3d \xc3\xa9t\xc3\xa9");
    capitalize(text);
    EXPECT_EQ(text, "Motion capture 3d \xc3\xa9t\xc3\xa9");
    std::string empty;
    capitalize(empty);
    EXPECT_EQ(empty, "");
}

TEST(StringUtils, Tokenize)
{
    struct Case {
        std::string text, delimiters;
        std::vector<std::string> tokens;
    };
    // Each character of delimiters separates on its own, and runs of them give no empty tokens:
    // "x,,y" yields two.
    const Case cases[] = {
        {"  a b\tc ", " \t", {"a", "b", "c"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"whole", ",", {"whole"}},
        {"x,,y", ",", {"x", "y"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens{"stale"};
        EXPECT_EQ(tokenize(c.text, c.delimiters, tokens), static_cast<int>(c.tokens.size())) << c.text;
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
}

TEST(StringUtils, TokenizeQuoted)
{
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    // A quote begins a new token even in the middle of a word, so a"b c" gives "a" and "b c".
    // Empty quotes give no token, and an unclosed quote runs to the end of the text.
    const Case cases[] = {
        {"open \"My Scene.kps\" now", {"open", "My Scene.kps", "now"}},
        {"a\"b c\"", {"a", "b c"}},
        {"\"\" x \"\"", {"x"}},
        {"say \"unclosed text here", {"say", "unclosed text here"}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens{"stale"};
        EXPECT_EQ(tokenizeQuoted(c.text, " ", tokens), static_cast<int>(c.tokens.size())) << c.text;
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
}

TEST(StringUtils, SplitAtFirstAndLastDelimiter)
{
    struct Case {
        std::string text;
        std::string firstHead, firstTail, lastHead, lastTail;
    };
    // Both functions skip leading delimiters. The first-delimiter split then swallows the whole
    // run after the head, while the last-delimiter split cuts at one character: "a  b" gives "a"
    // and "b" in the one case, "a " and "b" in the other. Without a delimiter the whole text is
    // the head.
    const Case cases[] = {
        {"a b c", "a", "b c", "a b", "c"},
        {"a  b", "a", "b", "a ", "b"},
        {"word", "word", "", "word", ""},
        {"a b  ", "a", "b  ", "a b ", ""},
        {"  a b", "a", "b", "a", "b"},
        {"   ", "", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string head = "stale", tail = "stale";
        splitAtFirstDelimiter(c.text, " ", head, tail);
        EXPECT_EQ(head, c.firstHead) << '"' << c.text << '"';
        EXPECT_EQ(tail, c.firstTail) << '"' << c.text << '"';
        head = tail = "stale";
        splitAtLastDelimiter(c.text, " ", head, tail);
        EXPECT_EQ(head, c.lastHead) << '"' << c.text << '"';
        EXPECT_EQ(tail, c.lastTail) << '"' << c.text << '"';
    }
}

TEST(StringUtils, NumberTexts)
{
    EXPECT_EQ(doubleToString(1.5), "1.5");
    // Trailing zeros are trimmed, but one decimal always stays.
    EXPECT_EQ(doubleToString(2.0), "2.0");
    EXPECT_EQ(doubleToString(-0.25), "-0.25");
    EXPECT_EQ(doubleToString(0.1), "0.100000000000000006"); // all 18 decimals of the nearest double
    // 31 digits, the point and 18 decimals make exactly 50.
    EXPECT_EQ(doubleToString(4e30), "4000000000000000079538499354624.0"); // 50 characters before trimming: fits
    EXPECT_EQ(doubleToString(2e31), ""); // 51 characters: too long
    // The minus sign counts too and pushes this one to 51.
    EXPECT_EQ(doubleToString(-4e30), "");
    // The "%lf" form: six decimals, nothing trimmed, the same length limit.
    const std::pair<double, const char*> sixDecimals[] = {
        {1.5, "1.500000"}, {2.0, "2.000000"}, {-0.25, "-0.250000"}, {0.1, "0.100000"},
        {1.0 / 3.0, "0.333333"}, {1e43, ""},
    };
    for (const auto& [value, text] : sixDecimals)
        EXPECT_EQ(doubleToString(value, DoubleTextForm::SixDecimals), text) << value;
    // 43 digits, the point and six decimals reach the limit of 50; 1e43 above has one digit more
    // and gives an empty text.
    EXPECT_EQ(doubleToString(1e42, DoubleTextForm::SixDecimals).size(), 50u);
    // The nearest float to 0.1 is about 0.1000000015, and the excess must not show.
    EXPECT_EQ(floatToString(0.1f), "0.1");
    EXPECT_EQ(floatToString(3.0f), "3.0");
    EXPECT_EQ(floatToString(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(formatFloat(3.14159, 2), "3.14");
    // 2.5 lies exactly between 2 and 3, and the tie goes to the even digit.
    EXPECT_EQ(formatFloat(2.5, 0), "2");
    // A negative count falls back to six decimals.
    EXPECT_EQ(formatFloat(1.0, -1), "1.000000");
    EXPECT_EQ(intToHexString(255), "000000ff");
    EXPECT_EQ(intToHexString(0), "00000000");
    // Negative values appear as their 32-bit two's complement pattern.
    EXPECT_EQ(intToHexString(-1), "ffffffff");
    EXPECT_EQ(intToHexString(std::numeric_limits<int>::min()), "80000000");
    const std::pair<double, const char*> readable[] = {
        {-5.0, "-5"}, {0.25, "0.25"}, {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"}, {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    // Infinity keeps its sign but NaN loses it, so both NaN entries read the same.
    for (const auto& [value, text] : readable)
        EXPECT_EQ(readableNumber(value), text) << value;
}

TEST(StringUtils, NumberTextsIgnoreACommaDecimalLocale)
{
    const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    const char* chosen = nullptr;
    // std::setlocale returns null for a locale that is not installed and then changes nothing.
    for (const char* name : locales)
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    // Without such a locale the checks would pass without proving anything, so the test is
    // skipped.
    if (!chosen)
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(doubleToString(1.5), "1.5");
    EXPECT_EQ(floatToString(0.25f), "0.25");
    // 2.75 is an exact tie as well, and 8 is the even digit.
    EXPECT_EQ(formatFloat(2.75, 1), "2.8");
    EXPECT_EQ(doubleToString(2.5, DoubleTextForm::SixDecimals), "2.500000");
    EXPECT_EQ(readableNumber(-0.5), "-0.5");
    // The EXPECT checks above carry on after a failure, so this line is still reached. An ASSERT
    // there could leave the comma locale in force for later tests.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(StringUtils, UnsignedAndAddressTexts)
{
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0u, "0"}, {42u, "42"}, {4294967295u, "4294967295"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(uintToString(value), text);

    // Addresses are padded to two hex digits per byte: with 8-byte pointers, 13 zeros and "abc".
    const std::string address = pointerToHexString(reinterpret_cast<const void*>(std::uintptr_t{0xabc}));
    EXPECT_EQ(address.size(), sizeof(void*) * 2);
    EXPECT_EQ(address, std::string(sizeof(void*) * 2 - 3, '0') + "abc");
    // All bits set shows that the upper half is not cut off.
    const std::string high = pointerToHexString(reinterpret_cast<const void*>(~std::uintptr_t{0}));
    EXPECT_EQ(high, std::string(sizeof(void*) * 2, 'f'));
}
