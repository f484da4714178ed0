/*
 * Checks an OwnerDrawListBox for selection, data kept per row, the caret, horizontal scrolling,
 * tab stops and text measuring. Most tests build a form and a list of their own and fill it
 * through the fixture with the same four rows of fixed height, so row numbers and click positions
 * can be worked out by hand. Changes made through the list's methods are kept apart from a
 * simulated click, since only the click is expected to run the selection handler. The form is
 * shown where a test clicks or needs the client width.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/lists/OwnerDrawListBox.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RowList = std::vector<int>;

class ListBoxSelectionTest : public UiTest {
protected:
    // Gives rows 0 to 3, each 16 pixels high. Together they take 64 of the 100 pixels of height,
    // so they all fit without scrolling.
    void fill(platform::ui::OwnerDrawListBox& list)
    {
        list.setBounds(0, 0, 120, 100);
        list.onMeasureItem([](int) { return 16; });
        for (const char* text : {"Standard Motion Transfer", "Walk", "Run", "Jump"})
            list.addItem(text);
    }
};

TEST_F(ListBoxSelectionTest, SeveralRowsStaySelectedOnlyWithMultipleSelection)
{
    platform::ui::Form form("lists");
    struct {
        bool multiple;
        RowList selectedAfter;
    } const cases[] = {{true, {1, 3}}, {false, {3}}};
    // A new list for each case keeps selections apart. Selecting row 1 and then row 3 gives {1, 3}
    // with multiple selection, but without it row 3 replaces row 1 and {3} remains.
    for (const auto& c : cases) {
        platform::ui::OwnerDrawListBox list(form);
        fill(list);
        list.setMultipleSelection(c.multiple);
        EXPECT_EQ(c.multiple, list.multipleSelection());
        list.setItemSelected(1, true);
        list.setItemSelected(3, true);
        list.setItemSelected(7, true); // outside: ignored
        EXPECT_EQ(c.selectedAfter, list.selectedItems()) << c.multiple;
        EXPECT_TRUE(list.isItemSelected(3));
        list.setItemSelected(3, false);
        EXPECT_FALSE(list.isItemSelected(3));
    }
}

TEST_F(ListBoxSelectionTest, APersonsClickInAMultipleSelectionListIsReported)
{
    platform::ui::Form form("lists");
    form.setClientSize(150, 120);
    platform::ui::OwnerDrawListBox list(form);
    fill(list);
    list.setMultipleSelection(true);
    std::vector<int> reports;
    list.onSelectionChanged([&](int row) { reports.push_back(row); });
    form.show();
    list.setItemSelected(0, true);
    EXPECT_TRUE(reports.empty()) << "the owner's own calls are not a person's choice";
    // The y position is 16 * 2 + 5 = 37, inside row 2, which covers 32 to 47. The click adds that
    // row to row 0 selected before, so both are selected while the report names only row 2.
    platform::ui::clickMouse(list, 10, 16 * 2 + 5);
    ASSERT_EQ((RowList{2}), reports);
    EXPECT_EQ((RowList{0, 2}), list.selectedItems());
}

TEST_F(ListBoxSelectionTest, ItemDataAndTheCaretBelongToRows)
{
    platform::ui::Form form("lists");
    platform::ui::OwnerDrawListBox list(form);
    fill(list);
    list.setMultipleSelection(true);
    // 4200000000 is above 2147483647, the largest signed 32-bit value, so the test fails if the
    // data is narrowed on its way in or out.
    list.setItemData(2, 4200000000LL);
    list.setItemData(9, 5);
    EXPECT_EQ(4200000000LL, list.itemData(2));
    EXPECT_EQ(0, list.itemData(1));
    // Row 9 does not exist: the earlier write to it is dropped and reading it gives 0, the same
    // answer as for row 1, which was never given data.
    EXPECT_EQ(0, list.itemData(9));
    list.setItemSelected(0, true);
    list.setCaretIndex(3);
    EXPECT_EQ(3, list.caretIndex());
    EXPECT_EQ((RowList{0}), list.selectedItems()) << "moving the caret selects nothing";
    list.clear();
    EXPECT_EQ(-1, list.caretIndex());
}

TEST_F(ListBoxSelectionTest, AnExtentWiderThanTheListScrollsAndTabStopsReachTheDrawHook)
{
    platform::ui::Form form("lists");
    form.setClientSize(150, 120);
    platform::ui::OwnerDrawListBox list(form);
    fill(list);
    form.show();
    // The extents below are derived from the real client width, so the cases hold whatever the
    // border takes from the 120 pixels.
    const int client = list.clientWidth();
    ASSERT_GT(client, 0);
    struct {
        int extent;
        bool scrolls;
    } const cases[] = {{client + 200, true}, {client / 2, false}, {0, false}};
    // One list goes through all the cases in order, so the narrower extents after the wide one
    // also prove that the scroll range goes back to zero.
    for (const auto& c : cases) {
        list.setHorizontalExtent(c.extent);
        EXPECT_EQ(c.extent, list.horizontalExtent());
        EXPECT_EQ(c.scrolls, list.horizontalScrollRange() > 0) << c.extent;
    }
    list.setTabStops({45});
    EXPECT_EQ(std::vector<int>{45}, list.tabStops());
    std::vector<int> seen;
    // Each drawn row overwrites `seen`, so it ends up with the tab stops of the last row drawn. It
    // starts empty, and the check therefore also fails if render never calls the hook.
    list.onDrawItem([&](platform::ui::Canvas&, const platform::ui::OwnerDrawListBox::ItemDraw& item) {
        seen = item.tabStops;
    });
    list.render();
    EXPECT_EQ(std::vector<int>{45}, seen);
}

TEST_F(ListBoxSelectionTest, TextIsMeasuredInTheFontTheListWasGiven)
{
    platform::ui::Form form("lists");
    platform::ui::OwnerDrawListBox list(form);
    const platform::ui::Font small("Tahoma", 8.0);
    const platform::ui::Font large("Tahoma Bold", 16.0);
    const char* text = "Left Upper Arm";
    for (const platform::ui::Font* font : {&small, &large}) {
        list.setFont(*font);
        const platform::ui::Font::Extent measured = list.textExtent(text);
        EXPECT_EQ(font->textExtent(text).width, measured.width) << font->typeface();
        EXPECT_EQ(font->textExtent(text).height, measured.height) << font->typeface();
    }
    // The loop ends with the large font set, so the list's width is now the large one and has to
    // exceed the width in the small font.
    EXPECT_LT(small.textExtent(text).width, list.textExtent(text).width);
    EXPECT_EQ(0, list.textExtent("").width);
}

} // namespace
