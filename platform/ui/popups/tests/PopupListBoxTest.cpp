/*
 * Checks the drop-down list box: floating under an owner without taking the focus, searching by
 * whole text, row heights and counts, the handlers that run ahead of the list's own, and keys
 * passed to it. The fixture gives the focus to an edit field before it makes the list, so that any
 * theft of the focus shows. Tests fill the list, float it with setOwner and then place it with
 * showAt, whose bounds include the border; most expected numbers are worked out from itemHeight,
 * as the font's height differs between machines.
 */
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/popups/PopupListBox.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::ui::PopupListBox;
using platform::ui::Rect;

namespace {

class PopupListBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Owner");
        form->setBounds(40, 40, 300, 200);
        edit = std::make_unique<platform::ui::LineEdit>(*form);
        edit->setBounds(10, 10, 120, 24);
        form->show();
        form->activate();
        // The form must be shown and active before the field can really hold the focus.
        edit->setFocus();
        app().processEvents();
        list = std::make_unique<PopupListBox>(*form);
    }
    void TearDown() override
    {
        // The list goes before the edit field and the form it was built on or owned by.
        list.reset();
        edit.reset();
        form.reset();
        UiTest::TearDown();
    }
    void fill(const std::vector<std::string>& entries)
    {
        // Starts from an empty list, so the entries' indexes match their places in `entries`.
        list->clear();
        for (const std::string& entry : entries)
            list->addItem(entry);
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<platform::ui::LineEdit> edit;
    std::unique_ptr<PopupListBox> list;
};

TEST_F(PopupListBoxTest, FloatsOwnedByItsOwnerWhereItIsPutWithoutTakingTheFocus)
{
    fill({"one", "two", "three"});
    ASSERT_TRUE(edit->hasFocus());
    list->setOwner(edit.get());
    // Checked right after the call too, as turning the list into a window of its own could already
    // move the focus.
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_TRUE(list->isFloating());
    EXPECT_EQ(edit.get(), list->owner());
    EXPECT_TRUE(list->isOwnedBy(*edit));
    // Floating cuts the tie to the form it was built on; ownership by the field is a separate
    // relation.
    EXPECT_FALSE(list->isChildOf(*form));
    EXPECT_FALSE(list->visible());

    // Three rows and one border pixel above and below, which is just enough for visibleRows to
    // answer 3.
    const Rect bounds{400, 300, 480, 300 + 3 * list->itemHeight() + 2 * PopupListBox::kFloatingBorder};
    list->showAt(bounds);
    app().processEvents();
    EXPECT_TRUE(list->visible());
    EXPECT_EQ(bounds.left, list->screenRect().left);
    EXPECT_EQ(bounds.top, list->screenRect().top);
    EXPECT_EQ(bounds.width(), list->screenRect().width());
    EXPECT_EQ(bounds.height(), list->screenRect().height());
    EXPECT_EQ(3, list->visibleRows());
    // The owner's window keeps the keyboard, even after a click on a row.
    EXPECT_TRUE(edit->hasFocus());
    // A client point two pixels into the second row, hence index 1.
    platform::ui::clickMouse(*list, 5, list->itemHeight() + 2);
    app().processEvents();
    EXPECT_EQ(1, list->selected());
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(PopupListBoxTest, ItOutlivesItsOwnerAndAnUnownedListBelongsToNoWindow)
{
    auto owner = std::make_unique<platform::ui::LineEdit>(*form);
    list->setOwner(owner.get());
    EXPECT_TRUE(list->isOwnedBy(*owner));
    owner.reset();
    // The list must forget the destroyed owner rather than keep a pointer to it, and its entries
    // stay usable.
    EXPECT_EQ(nullptr, list->owner());
    fill({"still", "here"});
    EXPECT_EQ(2, list->count());
    EXPECT_EQ("here", list->itemText(1));

    // An owner is set first so that the null call has one to take away; the list stays floating.
    list->setOwner(edit.get());
    list->setOwner(nullptr);
    EXPECT_TRUE(list->isFloating());
    EXPECT_EQ(nullptr, list->owner());
    EXPECT_FALSE(list->isOwnedBy(*edit));
    EXPECT_FALSE(list->isOwnedBy(*form));
}

TEST_F(PopupListBoxTest, FindsWholeTextsWithoutCaseFromTheEntryAfterTheOneGivenRoundToIt)
{
    fill({"Red", "green", "GREEN", "Blue"});
    struct FindCase {
        int after;
        const char* text;
        int found;
    };
    // "green" after 1 starts at 2 and finds 2, while after 2 it starts at 3, wraps to 0 and finds
    // 1. "red" after 0 goes all the way round and ends at entry 0 itself. "gre" is only the
    // beginning of an entry and does not match, and a start of 9, past the end, still finds entry
    // 3.
    const FindCase cases[] = {
        {0, "green", 1},  {1, "green", 2},  {2, "Green", 1}, {0, "red", 0},     {3, "red", 0},
        {-1, "RED", 0},   {3, "BLUE", 3},   {0, "gre", PopupListBox::kNotFound},
        {0, "", PopupListBox::kNotFound},   {9, "blue", 3},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.after) + " " + c.text);
        EXPECT_EQ(c.found, list->findStringExact(c.after, c.text));
    }
    // With no entries, a start of 0 lies past the end as well.
    fill({});
    EXPECT_EQ(PopupListBox::kNotFound, list->findStringExact(0, "Red"));
}

TEST_F(PopupListBoxTest, RowsAreOneLineOfItsFontHighAndItTellsHowManyItShows)
{
    const int small = list->itemHeight();
    EXPECT_EQ(list->textExtent("0j").height, small);
    list->setFont(platform::ui::Font("MS Sans Serif", 20));
    const int large = list->itemHeight();
    EXPECT_GT(large, small);
    fill({"a", "b", "c", "d", "e", "f"});
    list->setOwner(form.get());
    struct RowsCase {
        int height;
        int rows;
    };
    // The two border pixels come off first: 4 rows and 2 pixels show 4 rows, one pixel less cuts
    // the last row and leaves 3, and half a row shows none.
    const RowsCase cases[] = {{4 * large + 2, 4}, {4 * large + 1, 3}, {6 * large + 2, 6}, {large / 2, 0}};
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.height);
        list->showAt({100, 100, 200, 100 + c.height});
        app().processEvents();
        EXPECT_EQ(c.rows, list->visibleRows());
    }
}

TEST_F(PopupListBoxTest, RowsTakeTheHeightGivenAndTheScrollBarShowsWhenTheyDoNotFit)
{
    const int line = list->itemHeight();
    // Seven pixels more than a line, so a height still taken from the font would be noticed.
    const int row = line + 7;
    list->setItemHeight(row);
    EXPECT_EQ(row, list->itemHeight());
    fill({"a", "b", "c", "d", "e", "f"});
    list->setOwner(form.get());
    struct FitCase {
        int rowsRoom;
        int rowsShown;
        bool scrollBar;
    };
    // Six entries: room for exactly six needs no scroll bar, room for four does, and it must go
    // again when the list grows. With room for eight the answer is 8, as visibleRows counts the
    // room and not the entries.
    const FitCase cases[] = {{6, 6, false}, {4, 4, true}, {8, 8, false}};
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.rowsRoom);
        list->showAt({100, 100, 200, 100 + c.rowsRoom * row + 2 * PopupListBox::kFloatingBorder});
        app().processEvents();
        EXPECT_EQ(c.rowsShown, list->visibleRows());
        EXPECT_EQ(c.scrollBar, list->scrollBarShown());
        // The rows are drawn that high: the second row starts one row down.
        EXPECT_EQ(0, list->indexAt(5, row - 1));
        EXPECT_EQ(1, list->indexAt(5, row + 1));
        const platform::ui::Image seen = list->renderWindow();
        // The image covers the outer bounds, 200 - 100 wide, with the border included in its
        // height.
        EXPECT_EQ(100, seen.width());
        EXPECT_EQ(c.rowsRoom * row + 2 * PopupListBox::kFloatingBorder, seen.height());
    }
    list->setItemHeight(0);
    EXPECT_EQ(line, list->itemHeight());
}

TEST_F(PopupListBoxTest, TellsPressesAndWheelTurnsFirstAndWhetherAPointLiesInItsRows)
{
    fill({"a", "b", "c", "d", "e", "f", "g", "h"});
    list->setOwner(form.get());
    const int row = list->itemHeight();
    // Eight entries in room for three, so the scroll bar that is probed below is there.
    list->showAt({200, 200, 300, 200 + 3 * row + 2});
    app().processEvents();

    std::vector<int> pressedRows;
    std::vector<int> deltas;
    list->onPress([&](int x, int y) { pressedRows.push_back(list->indexAt(x, y)); });
    list->onWheel([&](int delta) { deltas.push_back(delta); });
    // One pixel into the third row, so the handler's indexAt gives 2.
    platform::ui::pressMouse(*list, 4, 2 * row + 1);
    platform::ui::releaseMouse(*list, 4, 2 * row + 1);
    // Two notches in one turn reach the handler as a single delta of -240.
    list->turnWheel(-240);
    EXPECT_EQ(std::vector<int>{2}, pressedRows);
    EXPECT_EQ(std::vector<int>{-240}, deltas);
    // The list's own handling follows: the press selected the row.
    EXPECT_EQ(2, list->selected());

    const Rect screen = list->screenRect();
    EXPECT_TRUE(list->clientContains(screen.left + 5, screen.top + 5));
    // The border, the scroll bar at the right edge and points outside.
    EXPECT_FALSE(list->clientContains(screen.left, screen.top + 5));
    // The right edge is exclusive and the last column inside it is border, so two pixels in from
    // it is the scroll bar.
    EXPECT_FALSE(list->clientContains(screen.right - 2, screen.top + 5));
    EXPECT_FALSE(list->clientContains(screen.left + 5, screen.bottom + 3));
    // The same point that lay in the rows above counts as outside once the list is hidden.
    list->setVisible(false);
    EXPECT_FALSE(list->clientContains(screen.left + 5, screen.top + 5));
}

TEST_F(PopupListBoxTest, KeysPressedForItMoveItsSelection)
{
    fill({"a", "b", "c"});
    // The list is neither shown nor focused here; pressKey must work regardless. Down goes from 0
    // to 1, End to the last entry, 2.
    list->setSelected(0);
    list->pressKey(platform::ui::VirtualKeys::kDown);
    EXPECT_EQ(1, list->selected());
    list->pressKey(platform::ui::VirtualKeys::kEnd);
    EXPECT_EQ(2, list->selected());
}

} // namespace
