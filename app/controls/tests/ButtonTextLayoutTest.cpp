/*
 * Checks where ButtonTextLayout puts the lines of a button's text and which format it picks for a
 * style. Each table row gives text, style bits and rectangle with the expected format, lines and
 * first top; one parameterised test computes the layout and derives the remaining line edges from
 * those values.
 */
#include "app/controls/ButtonStyle.h"
#include "app/controls/ButtonTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TextLayoutCase {
    const char* name;
    std::string text;
    unsigned style;
    ButtonTextLayout::Rect rect;
    ButtonTextLayout::Format format;
    std::vector<std::string> lines;
    // Top of the first line; the later tops follow from it in steps of the line height.
    int firstTop;
};

// Odd on purpose of the sums below: 24 - 13 = 11 halves to 5, so the centred rows also pin the
// rounding.
constexpr int kLayoutLineHeight = 13;

class ButtonTextLayoutTable : public ::testing::TestWithParam<TextLayoutCase> {};

TEST_P(ButtonTextLayoutTable, PlacesLines)
{
    const TextLayoutCase& c = GetParam();
    const ButtonTextLayout layout = ButtonTextLayout::compute(c.text, c.style, c.rect, kLayoutLineHeight);
    EXPECT_EQ(c.format, layout.format);
    // Must stop the test on a mismatch, since the loop indexes layout.lines by the expected count.
    ASSERT_EQ(c.lines.size(), layout.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const ButtonTextLayout::Line& line = layout.lines[i];
        EXPECT_EQ(c.lines[i], line.text);
        EXPECT_EQ(c.rect.left + 3, line.left);
        EXPECT_EQ(c.rect.right - 3, line.right);
        EXPECT_EQ(c.firstTop + static_cast<int>(i) * kLayoutLineHeight, line.top);
        EXPECT_EQ(line.top + kLayoutLineHeight, line.bottom);
    }
}

using F = ButtonTextLayout::Format;
namespace S = ButtonStyle;

// Top rows count from the rectangle's top plus 2, while centred rows use its height alone: for 10
// to 40 the top is (30 - 13) / 2 - 1 = 7. In the last row (20 - 39) / 2 is -9, so the first line
// starts at -10.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTextLayoutTable,
    ::testing::Values(
        // Unpressed rectangles are the item moved by (-1, -1), pressed ones the item itself.
        TextLayoutCase{"TopUnpressed", "OK", S::kTop, {-1, -1, 79, 23}, F::CentreSingleLine, {"OK"}, 1},
        TextLayoutCase{"TopPressed", "OK", S::kTop, {0, 0, 80, 24}, F::CentreSingleLine, {"OK"}, 2},
        TextLayoutCase{"CentredUnpressed", "OK", 0, {-1, -1, 79, 23}, F::CentreSingleLine, {"OK"}, (24 - 13) / 2 - 1},
        TextLayoutCase{"CentredPressed", "OK", 0, {0, 0, 80, 24}, F::CentreSingleLine, {"OK"}, (24 - 13) / 2 - 1},
        TextLayoutCase{"Bottom", "OK", S::kBottom | S::kLeft, {0, 0, 80, 24}, F::Left, {"OK"}, 24 - 13 - 2},
        TextLayoutCase{"BothVerticalBits", "OK", S::kVerticalCentre | S::kRight, {0, 10, 80, 40}, F::Right, {"OK"},
                       (30 - 13) / 2 - 1},
        TextLayoutCase{"LineFeedWithoutMultiLine", "a\nb", S::kCentre, {0, 0, 80, 40}, F::Centre, {"a\nb"},
                       (40 - 13) / 2 - 1},
        TextLayoutCase{"MultiLine", "a\nb", S::kMultiLine | S::kCentre, {0, 0, 80, 40}, F::Centre, {"a", "b"},
                       (40 - 26) / 2 - 1},
        TextLayoutCase{"TrailingLineFeedGivesEmptyLine", "A\n", S::kMultiLine | S::kCentre, {0, 0, 80, 40},
                       F::Centre, {"A", ""}, (40 - 26) / 2 - 1},
        // Negative halves truncate toward zero.
        TextLayoutCase{"TallerThanButton", "a\nb\nc", S::kMultiLine, {0, 0, 80, 20}, F::CentreSingleLine,
                       {"a", "b", "c"}, (20 - 39) / 2 - 1}),
    [](const ::testing::TestParamInfo<TextLayoutCase>& info) { return std::string(info.param.name); });

} // namespace
