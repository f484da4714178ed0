/*
 * Drives the list editors of a property grid with simulated clicks, keys and wheel turns, and
 * checks where the list opens, which text ends up in the row's variable and what the grid is told.
 * A test keeps its strings in the fixture, binds rows to them, opens an editor and its list, acts,
 * and then compares the variable with the grid's log. The log has to be cleared after opening and
 * before acting, since its lines are compared whole. Screen placement depends on the shared screen
 * list, which tests replace and the teardown puts back.
 */
#include "app/propgrid/editors/JOZListBox.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/propgrid/editors/JOZPropInPlaceList.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using platform::ui::Rect;
using platform::ui::Screens;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

// A grid whose rows edit colour names through the list editors.
class ListDropDownTest : public EditorGridTest {
protected:
    // These ids come back as the first number in the log, so "changed 90 2 sent" speaks of the
    // colour row and its option 2.
    static constexpr std::uint32_t kColourId = 90;
    static constexpr std::uint32_t kShadeId = 91;
    static constexpr std::uint32_t kNameId = 92;

    // The screen list goes back first because it is shared beyond this fixture and a later test
    // would otherwise place its lists in a made-up work area. The grid can already be null here,
    // as one test resets it. Pending events are handled while the fixture's windows still exist.
    void TearDown() override
    {
        Screens::replaceList(std::nullopt);
        // An editor's text edit that still has the focus would tell the
        // test's grid while it goes.
        if (grid)
            grid->hideEditor();
        app().processEvents();
        EditorGridTest::TearDown();
    }
    // Adds a row bound to the variable by address, so the string must outlive the row. Callers get
    // that by passing strings from keep().
    JOZPropertyItem* addListRow(std::uint32_t id, const std::string& keyword, std::string& variable,
                                const std::vector<std::string>& options)
    {
        JOZPropertyItem* row = addRow(id, "Row " + std::to_string(id), keyword, JOZPropertyValue::kCStringType,
                                      &variable);
        // Options are numbered from 0 in the order given. An entry's index in the list therefore
        // equals the number in the log: "blue" is index 2 and is logged as 2.
        int number = 0;
        for (const std::string& option : options)
            row->getValue()->addOption(option, number++);
        return row;
    }
    // Opens the row's editor and drops its list down. The result is null when the row's editor is
    // not a list editor, so callers assert on it before use.
    JOZPropInPlaceList* openList(JOZPropertyItem* row)
    {
        auto* editor = dynamic_cast<JOZPropInPlaceList*>(openEditor(row));
        if (editor) {
            editor->openDropDown();
            app().processEvents();
            // Whatever opening logged is dropped, so that later checks see just what the test
            // itself causes.
            grid->log.clear();
        }
        return editor;
    }
    // The work area is put relative to where the editor lies on the screen.
    static void useWorkArea(const Rect& work) { Screens::replaceList(std::vector<Screens::Screen>{{work, work}}); }
    // A point in the middle of an entry of the open list, in its client
    // coordinates.
    static platform::ui::ChildWindow::Point rowPoint(const platform::ui::PopupListBox& list, int index)
    {
        // With entries 16 high, index 2 gives y = 2 * 16 + 8 = 40. This holds while the list shows
        // entry 0 at its top; in a scrolled list the same point lies on a later entry.
        return {4, index * list.itemHeight() + list.itemHeight() / 2};
    }

    // The rows' variables outlive the grid, whose editors commit as they go.
    std::string& keep(const std::string& text)
    {
        // The reference returned stays good while more strings are kept, because push_back on a
        // deque does not move the elements already there.
        storage.push_back(text);
        return storage.back();
    }
    // A deque and not a vector: rows hold pointers to these strings, and a growing vector would
    // move them.
    std::deque<std::string> storage;

    // The positions matter to the expected numbers below: red 0, green 1, blue 2, cyan 3, magenta
    // 4, yellow 5.
    const std::vector<std::string> colours{"red", "green", "blue", "cyan", "magenta", "yellow"};
};

// One editor is opened and closed once per work area. The areas are built around the cell's real
// place on the screen, so the test does not depend on where the window happens to lie.
TEST_F(ListDropDownTest, TheListDropsBelowTheCellOrAboveItAndStaysInsideTheWorkArea)
{
    std::string& colour = keep("green");
    JOZPropertyItem* row = addListRow(kColourId, StandardFeels::kList, colour, colours);
    auto* editor = dynamic_cast<JOZPropInPlaceList*>(openEditor(row));
    ASSERT_NE(nullptr, editor);
    const Rect cell = editor->screenRect();
    const int item = editor->listBox()->itemHeight();
    ASSERT_GT(item, 0);
    const int n = static_cast<int>(colours.size());
    // The list starts 2 to the left of the cell and is 3 wider than it, which puts its right edge
    // 1 beyond the cell's.
    const int width = cell.width() + 3;
    // The height is that of the rows plus 2. Six entries of 16 make 6 * 16 + 2 = 98.
    const int full = n * item + 2;

    struct PlaceCase {
        const char* name;
        Rect work;
        // Nothing here takes an asked height back and the editor is the same throughout, so the
        // cases that ask for one come last.
        int rowsAsked; // 0: none asked
        Rect expected;
    };
    const int far = 1000;
    // The side is chosen by room. With 10 below and 1000 above, the list goes above. With 2 * item
    // + 5 above and 3 below it also goes above, cut to two rows plus 2, leaving 3 unused. With 5
    // above and 30 below it stays below and fills the 30 exactly, without rounding to whole rows.
    // Asking for 1 row gives 2, and asking for 40 gives the six there are.
    const PlaceCase cases[] = {
        {"plenty of room", {cell.left - far, cell.top - far, cell.right + far, cell.bottom + far}, 0,
         {cell.left - 2, cell.bottom, cell.left - 2 + width, cell.bottom + full}},
        {"near the bottom, more room above, all rows fit above",
         {cell.left - far, cell.top - far, cell.right + far, cell.bottom + 10}, 0,
         {cell.left - 2, cell.top - full, cell.left - 2 + width, cell.top}},
        {"near the bottom, more room above, cut to whole rows",
         {cell.left - far, cell.top - (2 * item + 5), cell.right + far, cell.bottom + 3}, 0,
         {cell.left - 2, cell.top - (2 * item + 2), cell.left - 2 + width, cell.top}},
        {"near the bottom, more room below", {cell.left - far, cell.top - 5, cell.right + far, cell.bottom + 30}, 0,
         {cell.left - 2, cell.bottom, cell.left - 2 + width, cell.bottom + 30}},
        {"near the right edge", {cell.left - far, cell.top - far, cell.right + 1, cell.bottom + far}, 0,
         {cell.right + 1 - width, cell.bottom, cell.right + 1, cell.bottom + full}},
        {"fewer than two rows asked", {cell.left - far, cell.top - far, cell.right + far, cell.bottom + far}, 1,
         {cell.left - 2, cell.bottom, cell.left - 2 + width, cell.bottom + 2 * item + 2}},
        {"more rows asked than options", {cell.left - far, cell.top - far, cell.right + far, cell.bottom + far}, 40,
         {cell.left - 2, cell.bottom, cell.left - 2 + width, cell.bottom + full}},
    };
    const GridMessages& messages = GridMessages::get();
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The work area has to be in place before the list opens, as the position is checked for
        // that opening.
        useWorkArea(c.work);
        if (c.rowsAsked > 0) {
            // The height message is answered with 0. The wanted number of rows travels in the
            // first word.
            EXPECT_EQ(0, editor->send(messages.feelListSetHeight, platform::ui::MessageWord::number(c.rowsAsked),
                                      platform::ui::MessageWord::number(0))
                             .toNumber());
        }
        editor->openDropDown();
        app().processEvents();
        ASSERT_TRUE(editor->isDroppedDown());
        // The row counts as busy just as long as its list is open; the check after closing is the
        // other half of this.
        EXPECT_TRUE(row->isBusy());
        const Rect placed = editor->listBox()->screenRect();
        EXPECT_EQ(c.expected.left, placed.left);
        EXPECT_EQ(c.expected.top, placed.top);
        EXPECT_EQ(c.expected.right, placed.right);
        EXPECT_EQ(c.expected.bottom, placed.bottom);
        // The value's entry is the one selected.
        EXPECT_EQ(1, editor->listBox()->selected());
        // False closes without accepting the selected entry, so "green" is still the value when
        // the next case opens the list.
        editor->closeDropDown(false);
        EXPECT_FALSE(row->isBusy());
    }
}

// The other bound on the width: an entry wider than the cell makes the list grow beyond the cell's
// width plus 3.
TEST_F(ListDropDownTest, TheListIsAsWideAsItsWidestEntryNeedsAndWhereTheEditorIs)
{
    std::string& colour = keep("red");
    const std::string wide(60, 'W');
    JOZPropertyItem* row = addListRow(kColourId, StandardFeels::kList, colour, {"red", wide});
    auto* editor = openList(row);
    ASSERT_NE(nullptr, editor);
    // The width wanted is that of the widest text plus 20, so a text 600 wide needs a list 620
    // wide.
    const int needed = editor->listBox()->textExtent(wide).width + 16 + 4;
    // Guards the test itself. Were the cell wide enough already, the next check would say nothing
    // about the entry's width.
    ASSERT_GT(needed, editor->width() + 3);
    EXPECT_EQ(needed, editor->listBox()->screenRect().width());
    EXPECT_TRUE(editor->listBox()->isOwnedBy(*editor));
}

// Each case rebuilds the row, opens its list, may move the selection, and then ends in one of the
// ways below. A log line is expected when a choice gives a text different from the value, or when
// the value was mixed.
TEST_F(ListDropDownTest, ChoosingAndClosing)
{
    // ReleaseOnRow is a mouse release with no press in the list before it, while ClickRow is a
    // press followed by a release.
    enum class Act { Enter, Escape, ReleaseOnRow, ClickRow, ClickOutside, ClickGrid, ClickEditor, ScrollBarClick };
    struct ChooseCase {
        const char* name;
        const char* before;
        int rowsAsked;
        int pickRow; // moved to before acting, -1: leave as opened
        Act act;
        const char* after;
        // The expected log, compared whole. Empty means the grid must hear of no change at all,
        // even where the list closes by accepting.
        std::vector<std::string> log;
        bool stillOpen;
        // The row stands for objects that disagree.
        bool mixed = false;
    };
    // Some traces: "GREEN" finds entry 1 without regard to case, and Enter then writes "green",
    // which differs and is logged. Accepting "green" over "green" logs nothing. A mixed "green"
    // logs the same choice, because the objects did not agree before. "purple" matches no entry,
    // so Enter has nothing to write and the value stays.
    const ChooseCase cases[] = {
        {"a value matching no option, then Enter", "purple", 0, -1, Act::Enter, "purple", {}, false},
        {"Escape after moving", "green", 0, 3, Act::Escape, "green", {}, false},
        {"choosing the current text", "green", 0, -1, Act::ReleaseOnRow, "green", {}, false},
        {"choosing another entry", "green", 0, 2, Act::ClickRow, "blue", {"changed 90 2 sent"}, false},
        {"the case of the text", "GREEN", 0, -1, Act::Enter, "green", {"changed 90 1 sent"}, false},
        {"Enter after moving", "red", 0, 4, Act::Enter, "magenta", {"changed 90 4 sent"}, false},
        {"a click outside", "green", 0, 3, Act::ClickOutside, "green", {}, false},
        {"a click on the grid", "green", 0, 3, Act::ClickGrid, "green", {}, false},
        {"a click on the editor accepts", "green", 0, 5, Act::ClickEditor, "yellow", {"changed 90 5 sent"}, false},
        {"a click on the scroll bar of a list that scrolls", "green", 2, 3, Act::ScrollBarClick, "green", {},
         true},
        {"a click in the rows of a list that scrolls", "green", 2, 0, Act::ClickRow, "red", {"changed 90 0 sent"},
         false},
        {"a mixed value, then Escape", "green", 0, -1, Act::Escape, "green", {}, false, true},
        {"a mixed value, choosing the entry its variable holds", "green", 0, 1, Act::ClickRow, "green",
         {"changed 90 1 sent"}, false, true},
    };
    for (const ChooseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh string for each case. The string of the case before must still exist when its
        // row and editor are taken away on the next line.
        std::string& colour = keep(c.before);
        grid->removeAllItems();
        // Removing the items takes the category with them, so a new one is made before a row is
        // added.
        category = grid->addCategory(1, "Editors", JOZCategoryItem::kNoImage);
        JOZPropertyItem* row = addListRow(kColourId, StandardFeels::kList, colour, colours);
        // The value is marked mixed before the editor opens, so that the list already opens with
        // no entry selected.
        row->getValue()->setMixed(c.mixed);
        auto* editor = dynamic_cast<JOZPropInPlaceList*>(openEditor(row));
        ASSERT_NE(nullptr, editor);
        // Asked for before opening, so that the list opens with two rows and has to scroll through
        // its six entries.
        if (c.rowsAsked > 0)
            editor->send(GridMessages::get().feelListSetHeight, platform::ui::MessageWord::number(c.rowsAsked),
                         platform::ui::MessageWord::number(0));
        editor->openDropDown();
        app().processEvents();
        platform::ui::PopupListBox& list = *editor->listBox();
        ASSERT_TRUE(editor->isDroppedDown());
        // Of all list editors, the static accessor names the one whose list is open. It must be
        // null again once that list closes.
        ASSERT_EQ(editor, JOZPropInPlaceList::droppedDownEditor());
        // No entry is chosen for a value that is none of them, nor for
        // a mixed one.
        if (std::string(c.before) == "purple" || c.mixed) {
            EXPECT_EQ(-1, list.selected());
        }
        // Moving the selection alone commits nothing. The Escape case shows it: entry 3 is
        // selected, yet "green" remains.
        if (c.pickRow >= 0)
            list.setSelected(c.pickRow);
        // A list of two rows that shows its second entry shows its first too.
        const int target = c.act == Act::ClickRow ? std::max(c.pickRow, 0) : list.selected();
        // Cleared right before the action, as opening and selecting are not what the expected log
        // describes.
        grid->log.clear();
        act([&] {
            switch (c.act) {
            case Act::Enter:
                platform::ui::pressKeys(*editor, "Return");
                break;
            case Act::Escape:
                platform::ui::pressKeys(*editor, "Escape");
                break;
            // With the list as opened, the target is the entry of the current text, so the release
            // closes the list but logs no change.
            case Act::ReleaseOnRow:
                platform::ui::releaseMouse(list, rowPoint(list, target).x, rowPoint(list, target).y);
                break;
            case Act::ClickRow:
                platform::ui::pressMouse(list, rowPoint(list, target).x, rowPoint(list, target).y);
                platform::ui::releaseMouse(list, rowPoint(list, target).x, rowPoint(list, target).y);
                break;
            case Act::ClickOutside:
                platform::ui::clickMouse(*outside, 3, 3);
                break;
            // A click on the grid itself drops the moved selection, whereas a click on the
            // editor's own cell accepts it.
            case Act::ClickGrid:
                platform::ui::clickMouse(*window, 3, 3);
                break;
            case Act::ClickEditor:
                platform::ui::clickMouse(*editor, 3, 3);
                break;
            case Act::ScrollBarClick: {
                // The client width leaves out the scroll bar, so a point 4 beyond it lies on the
                // bar and not on an entry.
                const int x = list.clientWidth() + 4;
                platform::ui::pressMouse(list, x, 3);
                platform::ui::releaseMouse(list, x, 3);
                break;
            }
            }
        });
        EXPECT_EQ(c.after, colour);
        // The number in the line is the option's number. Choosing "blue" over "green" must give
        // exactly "changed 90 2 sent", once.
        EXPECT_EQ(c.log, grid->log);
        // A choice made is the value of every object.
        EXPECT_EQ(c.mixed && c.log.empty(), row->getValue()->isMixed());
        EXPECT_EQ(c.stillOpen, editor->isDroppedDown());
        if (!c.stillOpen) {
            EXPECT_EQ(nullptr, JOZPropInPlaceList::droppedDownEditor());
            EXPECT_FALSE(row->isBusy());
        }
        // Needed for the scroll bar case, which leaves its list open. The next case would
        // otherwise remove the row from under it.
        editor->closeDropDown(false);
    }
}

// While the list is open, wheel turns over the list, the grid or the editor all move the
// selection, and the grid's scroll position must not change.
TEST_F(ListDropDownTest, TheWheelOverTheOpenListMovesItsSelectionAndLeavesTheGridWhereItWas)
{
    // Forty rows ahead of the list row give the grid something to scroll. Without them an
    // unchanged scroll position would prove nothing.
    for (int i = 0; i < 40; ++i)
        addRow(100 + static_cast<std::uint32_t>(i), "Filler " + std::to_string(i), StandardFeels::kEdit,
               JOZPropertyValue::kCStringType, &keep(""));
    std::string& colour = keep("blue");
    JOZPropertyItem* row = addListRow(kColourId, StandardFeels::kList, colour, colours);
    grid->onSize(kEditorGridWidth, kEditorGridHeight);
    window->setFocus();
    app().processEvents();
    // The list row is the first one shown.
    for (int i = 0; i < 40; ++i)
        window->scroll(platform::ui::ChildWindow::ScrollAction::LineDown);
    app().processEvents();
    auto* editor = openList(row);
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(editor->isDroppedDown());
    // The position after scrolling is the reference for every turn below, and for the last check
    // that the grid scrolls again.
    const int top = window->scrollPosition();
    platform::ui::PopupListBox& list = *editor->listBox();
    ASSERT_EQ(2, list.selected());

    struct WheelCase {
        const char* over;
        int delta;
        int selected;
    };
    // The cases build on one another, starting at entry 2. A turn of 120 is one entry: -120 gives
    // 3, -240 gives 5, and another -120 stays at 5, the last. Then 120 gives 4 and 360 gives 1. A
    // turn of 60 is half a step and moves nothing. 240 stops at 0, and so does the final 120.
    const WheelCase cases[] = {
        {"list", -120, 3}, {"list", -240, 5}, {"list", -120, 5}, {"grid", 120, 4},
        {"editor", 360, 1}, {"list", 60, 1},  {"grid", 240, 0},  {"list", 120, 0},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(std::string(c.over) + " " + std::to_string(c.delta));
        platform::ui::Widget& over = std::string(c.over) == "list"     ? static_cast<platform::ui::Widget&>(list)
                                     : std::string(c.over) == "grid" ? static_cast<platform::ui::Widget&>(*window)
                                                                     : static_cast<platform::ui::Widget&>(*editor);
        platform::ui::turnWheel(over, c.delta);
        app().processEvents();
        EXPECT_EQ(c.selected, list.selected());
        EXPECT_EQ(top, window->scrollPosition());
        EXPECT_TRUE(editor->isDroppedDown());
    }
    // Closed, the wheel scrolls the grid again.
    editor->closeDropDown(false);
    // Turned upwards, because the grid was scrolled down before and so has room in that direction.
    platform::ui::turnWheel(*window, 120);
    EXPECT_NE(top, window->scrollPosition());
}

// Walks from a plain text row to a list row and on to an editable list row, once with Tab and once
// with Down, and records the keys the application dispatches on the way.
TEST_F(ListDropDownTest, TabAndDownOntoAListKeepTheFocusInTheGridUnlessTheListIsEditable)
{
    std::string& name = keep("first");
    std::string& plain = keep("red");
    std::string& typed = keep("teal");
    JOZPropertyItem* first = addRow(kNameId, "Name", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &name);
    JOZPropertyItem* listRow = addListRow(kColourId, StandardFeels::kList, plain, colours);
    JOZPropertyItem* editRow = addListRow(kShadeId, StandardFeels::kEditList, typed, colours);

    struct KeySeen {
        int key;
        bool inText;
    };
    // Filled by the hook below, which captures it by reference, so the hook must be gone before
    // this is.
    std::vector<KeySeen> seen;
    app().setPreDispatchHook([&](const platform::ui::InputMessage& message) {
        if (message.kind == platform::ui::InputMessageKind::KeyDown)
            seen.push_back({message.virtualKey, message.focusTakesText});
        // False lets the message go on its way. The hook only watches, and the keys still have to
        // move the grid.
        return false;
    });
    // Takes the hook out when the test ends, also when a failed ASSERT returns early. It is
    // declared after the list of keys and is therefore destroyed before it, so the hook never
    // writes to a list that is gone.
    struct HookRemoval {
        platform::ui::Application& application;
        ~HookRemoval() { application.setPreDispatchHook({}); }
    } removal{app()};
    struct NavigationKey {
        const char* name;
        int code;
    };
    for (const NavigationKey& navigation : {NavigationKey{"Tab", VirtualKeys::kTab}, NavigationKey{"Down", VirtualKeys::kDown}}) {
        const char* key = navigation.name;
        SCOPED_TRACE(key);
        // Both rounds start from the first row with the focus in the grid, so the Down round does
        // not depend on where the Tab round ended.
        grid->setSelectedItem(first);
        window->setFocus();
        app().processEvents();
        ASSERT_TRUE(window->hasFocus());

        seen.clear();
        platform::ui::pressKeys(*window, key);
        // Events are handled before counting, so that a key sent a second time would show up in
        // the count.
        app().processEvents();
        EXPECT_EQ(listRow, grid->getSelectedItem());
        auto* plainEditor = dynamic_cast<JOZPropInPlaceList*>(grid->getEditor());
        ASSERT_NE(nullptr, plainEditor);
        EXPECT_TRUE(plainEditor->visible());
        EXPECT_TRUE(window->hasFocus());
        // Nothing more than the key pressed.
        EXPECT_EQ(1u, seen.size());

        seen.clear();
        // Here the events are left waiting at first. The selection, the focus and the text are
        // checked as they stand right after the key, before its repeat is delivered.
        platform::ui::pressKeys(*window, key);
        EXPECT_EQ(editRow, grid->getSelectedItem());
        auto* editable = dynamic_cast<JOZPropInPlaceList*>(grid->getEditor());
        ASSERT_NE(nullptr, editable);
        ASSERT_NE(nullptr, editable->edit());
        EXPECT_TRUE(editable->edit()->hasFocus());
        // The text is still the row's own value when the edit takes the focus.
        EXPECT_EQ("teal", editable->edit()->text());
        app().processEvents();
        // The key came again, to the text edit, which held the focus.
        ASSERT_EQ(2u, seen.size());
        EXPECT_EQ(navigation.code, seen[1].key);
        EXPECT_TRUE(seen[1].inText);
        // It moved the grid no further, and the edit keeps the keyboard.
        EXPECT_EQ(editRow, grid->getSelectedItem());
        EXPECT_TRUE(editable->edit()->hasFocus());
    }
}

TEST_F(ListDropDownTest, AnEditableListOpensFromItsButtonAndTellsWhatIsTyped)
{
    std::string& shade = keep("teal");
    JOZPropertyItem* row = addListRow(kShadeId, StandardFeels::kEditList, shade, colours);
    auto* editor = dynamic_cast<JOZPropInPlaceList*>(openEditor(row));
    ASSERT_NE(nullptr, editor);
    ASSERT_NE(nullptr, editor->edit());
    // A press on the text opens nothing; one on the button does.
    platform::ui::clickMouse(*editor, 2, 2);
    EXPECT_FALSE(editor->isDroppedDown());
    // A point 3 from the right edge is on the button. The press alone opens the list, with no
    // release needed.
    act([&] { platform::ui::pressMouse(*editor, editor->width() - 3, 3); });
    EXPECT_TRUE(editor->isDroppedDown());
    editor->listBox()->setSelected(4);
    // True accepts the selected entry. It goes into the variable and into the text edit, and the
    // grid is told its number, 4.
    act([&] { editor->closeDropDown(true); });
    EXPECT_EQ("magenta", shade);
    EXPECT_EQ("magenta", editor->edit()->text());
    EXPECT_EQ(std::vector<std::string>{"changed 91 4 sent"}, grid->log);

    // Typed text reaches the grid as the edit's change, with -1.
    grid->log.clear();
    editor->edit()->setFocus();
    app().processEvents();
    // Setting the text commits nothing by itself. The change is made when the focus leaves for the
    // other window.
    editor->edit()->setText("olive");
    act([&] { outside->setFocus(); });
    EXPECT_EQ("olive", shade);
    // "olive" is none of the options, hence -1 in place of an option number. The line is searched
    // for, since the log may hold others from the focus changes.
    EXPECT_NE(grid->log.end(), std::find(grid->log.begin(), grid->log.end(), "changed 91 -1 sent"));
}

// The grid's owner may supply the list box for such a row. The test first leaves the request
// unanswered and then answers it.
TEST_F(ListDropDownTest, ACustomListUsesTheListItsOwnerGivesElseOneOfItsOwn)
{
    std::string& colour = keep("blue");
    JOZPropertyItem* row = addListRow(kColourId, StandardFeels::kCustomList, colour, colours);
    // Nobody answers: the row works as a plain list.
    auto* editor = openList(row);
    ASSERT_NE(nullptr, editor);
    ASSERT_NE(nullptr, editor->listBox());
    // The fallback is the editor's own kind of list box, filled with the row's options and with
    // "blue", entry 2, selected.
    EXPECT_NE(nullptr, dynamic_cast<JOZListBox*>(editor->listBox()));
    EXPECT_EQ(static_cast<int>(colours.size()), editor->listBox()->count());
    EXPECT_EQ(2, editor->listBox()->selected());
    editor->closeDropDown(false);

    // The owner's list is filled with the row's options and dropped down.
    platform::ui::PopupListBox given(*form);
    // An entry that is no option. The count of 6 below, and not 7, shows that the list is emptied
    // before it is filled.
    given.addItem("left over");
    grid->onMessage(GridMessages::get().requestListBox, [&](platform::ui::MessageWord, platform::ui::MessageWord) {
        return platform::ui::MessageWord::pointer(&given);
    });
    // The editor made while nobody answered already has its own list, so it is hidden first and
    // opening the row asks for a list anew.
    grid->hideEditor();
    editor = openList(row);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(&given, editor->listBox());
    EXPECT_EQ(static_cast<int>(colours.size()), given.count());
    EXPECT_TRUE(given.visible());
    EXPECT_TRUE(given.isOwnedBy(*editor));
    act([&] { platform::ui::pressKeys(*editor, "Escape"); });
    EXPECT_FALSE(given.visible());
    // The owner's list outlives the grid's editors.
    grid.reset();
    // The list still has its entries after the grid is gone, so the editor only borrowed it and
    // neither deleted nor cleared it.
    EXPECT_EQ(static_cast<int>(colours.size()), given.count());
}

TEST_F(ListDropDownTest, HidingTheEditorClosesItsListWithoutAChange)
{
    std::string& colour = keep("green");
    JOZPropertyItem* row = addListRow(kColourId, StandardFeels::kList, colour, colours);
    auto* editor = openList(row);
    ASSERT_NE(nullptr, editor);
    // The selection is moved off "green", so that a commit on hiding would show up as "red".
    editor->listBox()->setSelected(0);
    act([&] { grid->hideEditor(); });
    // The editor is still asked after it was hidden, so this test relies on the object outliving
    // hideEditor().
    EXPECT_FALSE(editor->isDroppedDown());
    EXPECT_EQ("green", colour);
    EXPECT_TRUE(grid->log.empty());
    EXPECT_FALSE(row->isBusy());
}

// The owner of the grid may remove all rows while it is being told of a change. The editor then
// comes back from that call to a row that no longer exists and must not touch it.
TEST_F(ListDropDownTest, AChangeThatRebuildsTheRowsLeavesTheGoneRowAlone)
{
    std::string& colour = keep("green");
    JOZPropertyItem* row = addListRow(kColourId, StandardFeels::kList, colour, colours);
    auto* editor = openList(row);
    ASSERT_NE(nullptr, editor);
    platform::ui::PopupListBox& list = *editor->listBox();
    // A press in the list selects the entry under it and leaves the
    // keyboard with the editor.
    window->setFocus();
    app().processEvents();
    // The press selects entry 5 but does not accept it; that is left to the release below.
    platform::ui::pressMouse(list, rowPoint(list, 5).x, rowPoint(list, 5).y);
    EXPECT_EQ(5, list.selected());
    EXPECT_TRUE(editor->hasFocus());

    int changes = 0;
    // The handler runs in the middle of the editor's own commit and throws away the row the editor
    // is working for.
    grid->onMessage(GridMessages::get().propertyChanged, [&](platform::ui::MessageWord, platform::ui::MessageWord) {
        ++changes;
        grid->removeAllItems();
        category = grid->addCategory(1, "Rebuilt", JOZCategoryItem::kNoImage);
        return platform::ui::MessageWord();
    });
    // Taken before the change. A different generation afterwards is the grid's sign that the rows
    // are no longer the same ones.
    const unsigned generation = grid->getGeneration();
    act([&] { platform::ui::releaseMouse(list, rowPoint(list, 5).x, rowPoint(list, 5).y); });
    EXPECT_EQ(1, changes);
    // The variable belongs to the fixture and not to the row, so it can still be read, and it
    // holds the chosen text.
    EXPECT_EQ("yellow", colour);
    EXPECT_NE(generation, grid->getGeneration());
    EXPECT_FALSE(editor->isDroppedDown());
    EXPECT_EQ(nullptr, JOZPropInPlaceList::droppedDownEditor());
}

TEST_F(ListDropDownTest, AGridWithAnOpenListIsDrawnToAPicture)
{
    std::string& name = keep("Left forearm");
    std::string& colour = keep("cyan");
    addRow(kNameId, "Name", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &name);
    JOZPropertyItem* row = addListRow(kColourId, StandardFeels::kList, colour, colours);
    window->setFocus();
    app().processEvents();
    // Rendered before the editor exists, to compare the cell's pixels with later.
    const platform::ui::Image closed = window->render();
    auto* editor = openList(row);
    ASSERT_NE(nullptr, editor);
    platform::ui::PopupListBox& list = *editor->listBox();
    // The list is a window of its own, so it is rendered separately and put into the grid's
    // picture by hand.
    const platform::ui::Image rows = list.render();
    ASSERT_GT(rows.width(), 0);

    platform::ui::Image shot = window->render();
    platform::ui::Canvas canvas(shot);
    const Rect where = list.screenRect();
    const Rect gridOnScreen = window->screenRect();
    // Turns screen coordinates into the grid picture's own: a list at 130 on a screen where the
    // grid starts at 100 is drawn at 30.
    const int left = where.left - gridOnScreen.left;
    const int top = where.top - gridOnScreen.top;
    // Drawn one pixel in from the list's corner, which leaves room for the black frame around it.
    canvas.draw(left + 1, top + 1, rows);
    canvas.frameRect(left, top, left + where.width(), top + where.height(), platform::ui::Color::black());
    // The drop button shows pushed, and the list shows the options.
    const Rect cell = grid->getValueCellRect(grid->getItemRect(row));
    // One differing pixel is enough, and the flag in both conditions ends both loops. The list is
    // placed outside the cell, above or below it, so the pasted picture cannot cause the
    // difference.
    bool differs = false;
    for (int y = cell.top; y < cell.bottom && !differs; ++y)
        for (int x = cell.left; x < cell.right && !differs; ++x)
            differs = closed.pixel(x, y) != shot.pixel(x, y);
    EXPECT_TRUE(differs);

    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Saving needs the folder to exist. The call does no harm when it already does.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "propgrid_list_drop_down.png";
    platform::ui::savePngFile(shot, file);
    // Just the presence of data is checked. The picture itself is meant for people to look at and
    // is not compared with another.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
