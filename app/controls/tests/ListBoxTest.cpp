/*
 * Checks a list box that shows tab-separated columns and can mark items in bold. Two tables test
 * the text work on its own, through the static functions that shorten a text to a width and cut it
 * at tabs. The fixture tests create the list on a form and only then add items, since marks and
 * drawing depend on the items present; drawing goes into an image through DrawItem.
 */
#include "app/controls/ListBox.h"
#include "app/controls/PanelLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ten pixels a character, so the cases read plainly.
int tenPerCharacter(const std::string& text)
{
    return 10 * static_cast<int>(text.size());
}

struct FitCase {
    const char* name;
    std::string text;
    int width;
    std::string shown;
};

class ListBoxFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(ListBoxFitTable, ShortensWithEllipsis)
{
    EXPECT_EQ(GetParam().shown, ListBox::fitText(tenPerCharacter, GetParam().text, GetParam().width));
}

// A text fits when its width plus 4 is within the width given: abc is 30, so 34 takes it and 33
// does not. The same margin holds with the dots: a... needs 44 and fits in 50, while ab... needs
// 54. When not even the first letter fits, the dots are returned although they may be wider than
// the space, as with width 5.
INSTANTIATE_TEST_SUITE_P(Cases, ListBoxFitTable,
                         ::testing::Values(FitCase{"FitsExactly", "abc", 34, "abc"},
                                           FitCase{"OneTooWide", "abc", 33, "..."},
                                           FitCase{"KeepsWhatFits", "abcdef", 50, "a..."},
                                           FitCase{"KeepsMore", "abcdef", 63, "ab..."},
                                           FitCase{"NothingFits", "abcdef", 5, "..."},
                                           FitCase{"Empty", "", 4, ""}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    std::string text;
    int clientWidth;
    std::vector<std::string> pieces;
    int columnWidth;
};

class ListBoxSplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ListBoxSplitTable, CutsAtTabs)
{
    const ListBox::Columns columns = ListBox::splitColumns(GetParam().text, GetParam().clientWidth);
    EXPECT_EQ(GetParam().pieces, columns.pieces);
    EXPECT_EQ(GetParam().columnWidth, columns.columnWidth);
}

// The client width is shared evenly by whole-number division, so three pieces in 200 give 66 and 2
// pixels stay over. Tabs at either end or in a row make no empty piece. Without pieces the column
// width is 0, so nothing is divided by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListBoxSplitTable,
    ::testing::Values(SplitCase{"TwoWords", "walk\trun", 200, {"walk", "run"}, 100},
                      SplitCase{"OneWord", "walk", 200, {"walk"}, 200},
                      SplitCase{"RunOfTabsIsOne", "\twalk\t\t\trun\t", 200, {"walk", "run"}, 100},
                      SplitCase{"ThreeColumnsTruncate", "a\tb\tc", 200, {"a", "b", "c"}, 66},
                      SplitCase{"NoPieces", "\t\t", 200, {}, 0}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

class ListBoxTest : public UiTest {};

TEST_F(ListBoxTest, MarksStayInsideTheItems)
{
    platform::ui::Form form("list");
    ListBox list;
    list.create(form);
    list.addString("a");
    list.addString("b");
    // With two items the valid indices are 0 and 1; marks just outside on either side must be
    // ignored.
    list.setMarked(-1, true);
    list.setMarked(2, true);
    EXPECT_FALSE(list.isMarked(-1));
    EXPECT_FALSE(list.isMarked(2));
    list.setMarked(1, true);
    // Marking twice must not count twice, because one unmark below has to clear it.
    list.setMarked(1, true);
    list.setMarked(0, true);
    EXPECT_TRUE(list.isMarked(0));
    EXPECT_TRUE(list.isMarked(1));
    list.setMarked(1, false);
    EXPECT_FALSE(list.isMarked(1));
    EXPECT_TRUE(list.isMarked(0));
    list.clearMarks();
    EXPECT_FALSE(list.isMarked(0));
    // Marked items are measured with the bold font.
    list.setMarked(0, true);
    const platform::ui::Font bold(PanelLook::kBoldTypeface, PanelLook::kTextPoints);
    EXPECT_EQ(bold.textExtent("Aj").height + 1, list.MeasureItem(0));
    EXPECT_TRUE(list.fontFor(0).bold());
    EXPECT_FALSE(list.fontFor(1).bold());
}

TEST_F(ListBoxTest, DrawsColumnsAtTheirStarts)
{
    platform::ui::Form form("list");
    form.setClientSize(300, 200);
    ListBox list;
    list.create(form);
    list.window()->setBounds(0, 0, 250, 150);
    list.addString("a very long first column that cannot fit\tend");
    const int clientWidth = list.window()->clientWidth();
    ASSERT_GT(clientWidth, 0);
    const platform::ui::Font font(PanelLook::kTypeface, PanelLook::kTextPoints);
    const int height = list.MeasureItem(0);
    // The text holds one tab, so the client width is halved; that width is asked of the window
    // because it need not be the 250 set above.
    const int columnWidth = clientWidth / 2;

    platform::ui::Image drawn(clientWidth, height);
    platform::ui::Canvas canvas(drawn);
    platform::ui::OwnerDrawListBox::ItemDraw item;
    item.width = clientWidth;
    item.height = height;
    item.text = list.window()->itemText(0);
    list.DrawItem(canvas, item);

    // What the columns should be: the first shortened with "...", both at their starts.
    platform::ui::Image expected(clientWidth, height);
    expected.fill(toUiColor(PanelLook::kBackground));
    platform::ui::Canvas expectedCanvas(expected);
    const auto widthOf = [&](const std::string& text) { return font.textExtent(text).width; };
    const std::string first = ListBox::fitText(widthOf, "a very long first column that cannot fit", columnWidth);
    // Makes sure the first column really was shortened; otherwise the picture would not test the
    // ellipsis.
    ASSERT_EQ("...", first.substr(first.size() - 3));
    font.drawText(expectedCanvas, ListBox::kFirstColumnX, 0, first, toUiColor(PanelLook::kText));
    font.drawText(expectedCanvas, ListBox::kFirstColumnX + columnWidth, 0, "end", toUiColor(PanelLook::kText));
    EXPECT_TRUE(drawn.samePixels(expected));
}

TEST_F(ListBoxTest, EmptyListDrawsNothing)
{
    platform::ui::Form form("list");
    ListBox list;
    list.create(form);
    platform::ui::Image image(50, 10);
    image.fill(platform::ui::Color::white());
    platform::ui::Canvas canvas(image);
    platform::ui::OwnerDrawListBox::ItemDraw item;
    item.width = 50;
    item.height = 10;
    // The item carries a text although the list holds none, so DrawItem has to go by the list's
    // own items and leave the white pixel alone.
    item.text = "x";
    list.DrawItem(canvas, item);
    EXPECT_EQ(platform::ui::Color::white(), image.pixel(0, 0));
}

} // namespace
