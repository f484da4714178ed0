/*
 * Plays whole sessions against a shown, active grid: simulated mouse presses, drags, key presses
 * and focus changes go in, and the selection, scroll position, editor and capture are compared
 * afterwards. The rows share one recording feel, so a selected row opens an editor that notes the
 * presses, keys and focus questions it receives. Selecting, scrolling and losing the focus all
 * open, hide or move that editor, and much of what is tested is the order in which this happens.
 * Two tests let the owner rebuild the rows in the middle of such a step, when pointers to the old
 * rows are no longer good.
 */
#include "app/propgrid/tests/GridEditorSupport.h"
#include "app/propgrid/tests/GridWindowSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/keys/AcceleratorTable.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using platform::ui::Rect;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

constexpr int kSessionWidth = 400;
constexpr int kSessionPageRows = 5;
// With the category this makes 21 shown rows, so the last page starts at 21 - 5 = 16.
constexpr int kSessionTextRows = 20;

// A shown, active grid of one category and twenty rows, five to a page, each
// row edited by the recording feel.
class GridSessionFixture : public GridWindowTest {
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        // A fatal failure in the base SetUp does not stop this one by itself, and the lines below
        // need the form and the grid.
        if (HasFatalFailure())
            return;
        // Focus tests need an active form, so it is activated and its events are handled before
        // the rows go in.
        form->activate();
        app().processEvents();
        sizeGrid(kSessionWidth, measuredRowHeight() * kSessionPageRows);
        category = addTextRows(kSessionTextRows);
        // The grid becomes the owner in the next line; the tests keep the raw pointer to read what
        // the editor has recorded.
        feel = new RecordingFeel(grid.get());
        grid->registerFeel("recording", std::unique_ptr<JOZPropertyFeel>(feel));
        // The rows get the feel but the category does not, so an editor seen in these tests
        // belongs to a row.
        for (int i = 0; i < category->getChildCount(); ++i)
            category->getChild(i)->setFeel(feel);
    }
    // Counts the category's children, so it is one behind the shown index: row(0) is the second
    // row on the screen.
    JOZPropertyItem* row(int index) const { return category->getChild(index); }
    std::string selectedName() const
    {
        // Answers a readable word when nothing is selected, so a failed comparison prints it and
        // no null pointer is followed.
        return grid->getSelectedItem() ? grid->getSelectedItem()->getName() : std::string("<none>");
    }
    int rowMiddle(const JOZPropertyItem* item) const
    {
        // The rectangle follows the scroll position, so the result has to be asked for again after
        // scrolling.
        const Rect rect = grid->getItemRect(item);
        return (rect.top + rect.bottom) / 2;
    }

    // Points to the grid's current category; the tests that rebuild the rows must set it again,
    // since row() reads it.
    JOZCategoryItem* category = nullptr;
    RecordingFeel* feel = nullptr;
};

TEST_F(GridSessionFixture, TheSplitterDragStopsAtItsClamps)
{
    const int m = grid->getMarginWidth();
    const int y = rowMiddle(row(0));
    // One pixel past the splitter line, which is counted from the margin.
    const int x = m + grid->getSplitterPosition() + 1;
    platform::ui::pressMouse(*window, x, y);
    EXPECT_TRUE(grid->isDraggingSplitter());
    EXPECT_TRUE(window->hasCapture());
    platform::ui::moveMouse(*window, 0, y);
    EXPECT_EQ(JOZPropertiesCtrl::kMinSplitterGap, grid->getSplitterPosition());
    // Fifty pixels past the right edge: with the mouse captured the drag goes on outside the
    // window, and the clamp has to hold there too.
    platform::ui::moveMouse(*window, kSessionWidth + 50, y);
    // The scroll bar shows beside the twenty rows.
    ASSERT_TRUE(grid->isScrollBarShown());
    // The right clamp leaves the minimum gap free before the scroll bar. The margin is taken off
    // as well, because the splitter position starts counting behind it.
    EXPECT_EQ(kSessionWidth - JOZPropertiesCtrl::kMinSplitterGap - platform::ui::SystemMetrics::kVerticalScrollWidth -
                  m,
              grid->getSplitterPosition());
    platform::ui::releaseMouse(*window, kSessionWidth + 50, y);
    EXPECT_FALSE(grid->isDraggingSplitter());
    EXPECT_FALSE(window->hasCapture());
    const int kept = grid->getSplitterPosition();
    // A move after the release must change nothing; otherwise the drag would have outlived its
    // button.
    platform::ui::moveMouse(*window, 100, y);
    EXPECT_EQ(kept, grid->getSplitterPosition());
}

TEST_F(GridSessionFixture, TheDescriptionDragStopsAtItsClamps)
{
    // Twelve rows high instead of five, which gives the pane room to move between its smallest and
    // its largest height.
    const int height = measuredRowHeight() * 12;
    sizeGrid(kSessionWidth, height);
    grid->showDescription(true);
    const int y = grid->getDescriptionRect().top + 2;
    EXPECT_EQ(JOZPropertiesCtrl::kHitDescriptionHandle, grid->hitTestCode(10, y));
    platform::ui::pressMouse(*window, 10, y);
    EXPECT_TRUE(grid->isDraggingDescription());
    // Dragging up makes the pane higher. It stops where the rows above it still keep the minimum
    // height, and dragging far below the window brings the pane itself down to that minimum.
    platform::ui::moveMouse(*window, 10, -500);
    EXPECT_EQ(height - JOZPropertiesCtrl::kMinPaneHeight, grid->getDescriptionHeight());
    platform::ui::moveMouse(*window, 10, height + 500);
    EXPECT_EQ(JOZPropertiesCtrl::kMinPaneHeight, grid->getDescriptionHeight());
    platform::ui::releaseMouse(*window, 10, height + 500);
    EXPECT_FALSE(grid->isDraggingDescription());
    EXPECT_FALSE(window->hasCapture());
}

TEST_F(GridSessionFixture, TheSizingCursorsShowOverTheSplitterAndTheHandle)
{
    const int y = rowMiddle(row(0));
    platform::ui::hoverMouse(*window, grid->getMarginWidth() + grid->getSplitterPosition() + 1, y);
    EXPECT_EQ(platform::ui::CursorShape::HorizontalResize, platform::ui::cursorOf(*window));
    // At 400 / 2 + 40 = 240 the pointer is off the splitter, so the arrow must come back and the
    // sizing shape must not stick.
    platform::ui::hoverMouse(*window, kSessionWidth / 2 + 40, y);
    EXPECT_EQ(platform::ui::CursorShape::Arrow, platform::ui::cursorOf(*window));
    // Shown only now, as the handle has no place before the pane is there.
    grid->showDescription(true);
    platform::ui::hoverMouse(*window, 10, grid->getDescriptionRect().top + 1);
    EXPECT_EQ(platform::ui::CursorShape::VerticalResize, platform::ui::cursorOf(*window));
}

TEST_F(GridSessionFixture, AClickOnAnUnselectedValueCellSelectsTheRowAndReachesItsEditor)
{
    JOZPropertyItem* target = row(2);
    const Rect cell = grid->getValueCellRect(grid->getItemRect(target));
    const int x = cell.left + 7;
    const int y = rowMiddle(target);
    // The grid hands the press on to whatever lies under the real pointer, so the pointer has to
    // be moved there too; the simulated press alone does not move it.
    platform::ui::warpPointer(*window, x, y);
    platform::ui::pressMouse(*window, x, y);
    EXPECT_EQ(target, grid->getSelectedItem());
    ASSERT_NE(nullptr, feel->editor);
    EXPECT_EQ(feel->editor, grid->getEditor());
    // The single click both opens the editor and reaches it, and it must arrive once.
    ASSERT_EQ(1u, feel->editor->presses.size());
    // The editor gets the press in its own coordinates: the click 7 pixels into the cell arrives
    // as x = 7.
    EXPECT_EQ(x - cell.left, feel->editor->presses[0].x);
    EXPECT_EQ(y - cell.top, feel->editor->presses[0].y);

    // A click on a name cell: the press handed on finds the grid under the
    // pointer, not the editor, and ends there.
    JOZPropertyItem* other = row(3);
    const int nameX = grid->getMarginWidth() + 10;
    platform::ui::warpPointer(*window, nameX, rowMiddle(other));
    platform::ui::pressMouse(*window, nameX, rowMiddle(other));
    EXPECT_EQ(other, grid->getSelectedItem());
    // Still the one press from the value cell; the click on the name selected the row and added
    // none.
    EXPECT_EQ(1u, feel->editor->presses.size());
}

TEST_F(GridSessionFixture, KeysTypedWithoutCtrlOrAltInTheGridOrItsEditorAreNoShortcutsOfItsWindow)
{
    // Collects what the router sees. The router answers that the key belongs to the control, so it
    // goes on to the focused widget.
    std::vector<platform::ui::KeyMessage> seen;
    platform::ui::setKeyRouter(*form, [&](const platform::ui::KeyMessage& key) {
        seen.push_back(key);
        return platform::ui::KeyRoute::Control;
    });
    // Opens the editor, which is the second widget in the loop below.
    grid->setSelectedItem(row(1));
    ASSERT_NE(nullptr, grid->getEditor());
    for (platform::ui::Widget* focus : {static_cast<platform::ui::Widget*>(window), grid->getEditor()}) {
        focus->setFocus();
        // The focus may arrive only after some events are handled, and a key sent earlier would be
        // tested against the wrong widget.
        ASSERT_TRUE(waitFor([&] { return focus->hasFocus(); }));
        platform::ui::pressKeys(*focus, "N");
        // Guards the call to back() below, which is not allowed on an empty vector.
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(seen.back().focusKeepsPlainKeys) << (focus == window ? "the grid" : "its editor");
    }
    platform::ui::setKeyRouter(*form, nullptr);
}

struct CheckCase {
    const char* name;
    bool categoryEnabled;
    bool rowEnabledAfter;
};

class GridCheckBoxTest : public GridSessionFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(GridCheckBoxTest, TogglesOnlyUnderAnEnabledCategory)
{
    const CheckCase& c = GetParam();
    // Starts ticked, so a press that takes effect turns the row off.
    std::uint8_t tick = 1;
    JOZPropertyItem* target = row(1);
    target->setCheckBox(true, &tick);
    category->setEnabled(c.categoryEnabled);
    // Used in the failure message alone, where it tells whether the press changed the state or
    // found it so.
    const bool before = target->isEnabled();
    const Rect box = JOZPropertyItem::checkBoxRect(grid->getNameCellRect(grid->getItemRect(target)));
    const int x = (box.left + box.right) / 2;
    const int y = (box.top + box.bottom) / 2;
    // Makes sure the point is on the box before pressing. It holds in both cases, so a disabled
    // category does not take the box out of the hit test.
    ASSERT_EQ(JOZPropertiesCtrl::kHitCheckBox, grid->hitTestCode(x, y));
    platform::ui::pressMouse(*window, x, y);
    EXPECT_EQ(c.rowEnabledAfter, target->isEnabled()) << "enabled before: " << before;
}

INSTANTIATE_TEST_SUITE_P(Categories, GridCheckBoxTest,
                         ::testing::Values(CheckCase{"EnabledCategory", true, false},
                                           CheckCase{"DisabledCategory", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    int start; // index in the shown rows; 0 is the category
    const char* keys;
    const char* selected;
};

class GridTabKeyTest : public GridSessionFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GridTabKeyTest, MovesTheSelectionWithWrapAround)
{
    const KeyCase& c = GetParam();
    // The shown index is one ahead of the child index: a start of 3 is row(2).
    JOZPropertyItem* start = c.start == 0 ? static_cast<JOZPropertyItem*>(category) : row(c.start - 1);
    // Brings a start further down into view as the last row of the page: 20 scrolls to 20 - 5 + 1
    // = 16.
    if (c.start > kSessionPageRows)
        grid->onVScroll(platform::ui::ChildWindow::ScrollAction::ThumbTrack, c.start - kSessionPageRows + 1);
    grid->setSelectedItem(start);
    // The key goes to the window with the focus: the editor when one is open.
    platform::ui::Widget* focus = grid->getEditor() ? grid->getEditor() : static_cast<platform::ui::Widget*>(window);
    platform::ui::pressKeys(*focus, c.keys);
    EXPECT_EQ(c.selected, selectedName());
    // The new row is scrolled into view before its editor opens.
    const Rect rect = grid->getItemRect(grid->getSelectedItem());
    // Together the two checks want the whole row in view, also after a wrap from one end of the
    // list to the other.
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.bottom, grid->getRowsRect().bottom);
}

// The starts are shown indices and the results are names: start 3 is "row 2", so one step up gives
// "row 1". Stepping past either end comes out at the other, with the category counted as the first
// row.
INSTANTIATE_TEST_SUITE_P(Keys, GridTabKeyTest,
                         ::testing::Values(KeyCase{"TabMovesDown", 1, "Tab", "row 1"},
                                           KeyCase{"TabWrapsToTheFirst", kSessionTextRows, "Tab", "Rows"},
                                           KeyCase{"ShiftTabWrapsToTheLast", 0, "Shift+Tab", "row 19"},
                                           KeyCase{"ShiftTabMovesUp", 3, "Shift+Tab", "row 1"},
                                           KeyCase{"DownWraps", kSessionTextRows, "Down", "Rows"},
                                           KeyCase{"UpWraps", 0, "Up", "row 19"},
                                           KeyCase{"UpMovesUp", 2, "Up", "row 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridSessionFixture, AnEditorThatDeclinesTheFocusLeavesItInTheGrid)
{
    grid->setSelectedItem(row(0));
    ASSERT_NE(nullptr, feel->editor);
    // The key must go to the grid and not to the editor that the selection has just opened.
    window->takeFocus();
    feel->editor->focusAnswer = JOZPropertiesCtrl::kEditorDeclinesFocus;
    platform::ui::pressKeys(*window, "Down");
    EXPECT_EQ("row 1", selectedName());
    // One entry, from the key: selecting the first row by a call did not ask the editor about the
    // focus.
    EXPECT_EQ(std::vector<int>{VirtualKeys::kDown}, feel->editor->wantFocusKeys);
    EXPECT_TRUE(window->hasFocus());
    EXPECT_FALSE(feel->editor->hasFocus());

    // With this answer the editor takes the focus, so the next Down moves it out of the grid.
    feel->editor->focusAnswer = 0;
    platform::ui::pressKeys(*window, "Down");
    EXPECT_EQ("row 2", selectedName());
    EXPECT_TRUE(feel->editor->hasFocus());
}

struct PageKeyCase {
    const char* name;
    int start;
    const char* keys;
    const char* selected;
    int position;
};

class GridPageKeyTest : public GridSessionFixture, public ::testing::WithParamInterface<PageKeyCase> {};

TEST_P(GridPageKeyTest, MovesTheSelectionAndScrolls)
{
    const PageKeyCase& c = GetParam();
    // Half a row more shows the sixth row in part: a step onto it scrolls.
    sizeGrid(kSessionWidth, measuredRowHeight() * kSessionPageRows + measuredRowHeight() / 2);
    // The page counts whole rows only, so the half row does not make it six.
    ASSERT_EQ(kSessionPageRows, window->scrollPage());
    JOZPropertyItem* start = c.start == 0 ? static_cast<JOZPropertyItem*>(category) : row(c.start - 1);
    // The start becomes the last whole row on the page: 10 scrolls to 6. PgUp then goes four back
    // to index 6, which is "row 5", and the position stays at 6.
    if (c.start >= kSessionPageRows)
        grid->onVScroll(platform::ui::ChildWindow::ScrollAction::ThumbTrack, c.start - kSessionPageRows + 1);
    grid->setSelectedItem(start);
    // Selecting the row opened its editor; the keys here are meant for the grid.
    window->takeFocus();
    platform::ui::pressKeys(*window, c.keys);
    EXPECT_EQ(c.selected, selectedName());
    // The view moves no further than needed. PgDown from 2 lands on index 6, and 2 is the smallest
    // position that shows it whole: 6 - 5 + 1. From 18 it would pass the end, so it stops at index
    // 20 with position 16.
    EXPECT_EQ(c.position, window->scrollPosition());
}

// Four rows a page: one less than the five that fit.
INSTANTIATE_TEST_SUITE_P(Keys, GridPageKeyTest,
                         ::testing::Values(PageKeyCase{"PageDownInView", 0, "PgDown", "row 3", 0},
                                           PageKeyCase{"PageDownScrolls", 2, "PgDown", "row 5", 2},
                                           PageKeyCase{"PageDownStopsAtTheLast", 18, "PgDown", "row 19", 16},
                                           PageKeyCase{"PageUpScrolls", 10, "PgUp", "row 5", 6},
                                           PageKeyCase{"PageUpStopsAtTheFirst", 2, "PgUp", "Rows", 0},
                                           PageKeyCase{"Home", 12, "Home", "Rows", 0},
                                           PageKeyCase{"End", 1, "End", "row 19", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridSessionFixture, EnterLeftAndRightOpenAndCloseCategories)
{
    grid->setSelectedItem(category);
    window->takeFocus();
    platform::ui::pressKeys(*window, "Return");
    EXPECT_FALSE(category->isExpanded());
    // Return and Enter do the same: one press closes the open category and the next opens it
    // again.
    platform::ui::pressKeys(*window, "Enter");
    EXPECT_TRUE(category->isExpanded());
    platform::ui::pressKeys(*window, "Left");
    EXPECT_FALSE(category->isExpanded());
    EXPECT_EQ("Rows", selectedName());
    platform::ui::pressKeys(*window, "Right");
    EXPECT_TRUE(category->isExpanded());
    EXPECT_EQ("Rows", selectedName());
    // On a category that is already open, Right steps to its first row instead.
    platform::ui::pressKeys(*window, "Right");
    EXPECT_EQ("row 0", selectedName());
    // A row has nothing to close, so Left goes up to its category and leaves that open.
    platform::ui::pressKeys(*window, "Left");
    EXPECT_EQ("Rows", selectedName());
}

TEST_F(GridSessionFixture, TheRightButtonSelectsOutsideTheExpandBoxAndTellsTheOwner)
{
    const int y = rowMiddle(row(1));
    platform::ui::pressMouse(*window, kSessionWidth / 2 + 30, y, true);
    EXPECT_EQ("row 1", selectedName());
    platform::ui::releaseMouse(*window, kSessionWidth / 2 + 30, y, true);
    // The owner is told once, with the row's name and the point in the window's coordinates, so
    // press and release use the same point.
    EXPECT_EQ(std::vector<std::string>{"right row 1 " + std::to_string(kSessionWidth / 2 + 30) + "," +
                                       std::to_string(y)},
              grid->events);
    const Rect box = grid->getExpandBoxRect(category, grid->getItemRect(category));
    // In the expand box the right button does neither: the selection stays on "row 1" and the
    // category stays open.
    platform::ui::pressMouse(*window, (box.left + box.right) / 2, (box.top + box.bottom) / 2, true);
    EXPECT_EQ("row 1", selectedName());
    EXPECT_TRUE(category->isExpanded());
}

TEST_F(GridSessionFixture, TheEditorFollowsItsCellInAndOutOfView)
{
    JOZPropertyItem* target = row(1);
    grid->setSelectedItem(target);
    ASSERT_EQ(feel->editor, grid->getEditor());
    // row(1) has the shown index 2, so three steps put the top at 3 and the row just above the
    // view. Two steps back put the top at 1 and show it again as the second row.
    for (int i = 0; i < 3; ++i)
        grid->onVScroll(platform::ui::ChildWindow::ScrollAction::LineDown, 0);
    EXPECT_EQ(nullptr, grid->getEditor()) << "its row scrolled out above";
    // The grid gives up its editor but the feel's object is only hidden, and the same one comes
    // back below.
    EXPECT_FALSE(feel->editor->visible());
    grid->onVScroll(platform::ui::ChildWindow::ScrollAction::LineUp, 0);
    grid->onVScroll(platform::ui::ChildWindow::ScrollAction::LineUp, 0);
    ASSERT_EQ(feel->editor, grid->getEditor());
    EXPECT_TRUE(feel->editor->visible());
    EXPECT_EQ(grid->getValueCellRect(grid->getItemRect(target)).top, feel->editor->top());
}

TEST_F(GridSessionFixture, FocusOpensAndClosesTheEditorUnlessTheRowIsBusy)
{
    grid->setSelectedItem(row(0));
    ASSERT_EQ(feel->editor, grid->getEditor());
    // Null stands for the focus going to no known widget, which closes the editor; the row stays
    // selected, so getting the focus back opens it again.
    grid->onKillFocus(nullptr);
    EXPECT_EQ(nullptr, grid->getEditor());
    grid->onSetFocus(nullptr);
    EXPECT_EQ(feel->editor, grid->getEditor());
    // Focus moving into the editor keeps it.
    grid->onKillFocus(feel->editor);
    EXPECT_EQ(feel->editor, grid->getEditor());
    row(0)->setBusy(true);
    grid->onKillFocus(nullptr);
    EXPECT_EQ(feel->editor, grid->getEditor());
    // Cleared so that the message checks below run on a row that is not busy.
    row(0)->setBusy(false);

    const unsigned looseFocus = GridMessages::get().inPlaceLooseFocus;
    // The message carries a widget: with the grid's own window the editor stays, with the form
    // around it the editor closes.
    grid->send(looseFocus, platform::ui::MessageWord::pointer(static_cast<platform::ui::Widget*>(window)), {});
    EXPECT_EQ(feel->editor, grid->getEditor());
    grid->send(looseFocus, platform::ui::MessageWord::pointer(static_cast<platform::ui::Widget*>(form.get())), {});
    EXPECT_EQ(nullptr, grid->getEditor());
}

TEST_F(GridSessionFixture, AnOwnerThatRebuildsWhileTheEditorCommitsLeavesNoSelection)
{
    grid->setSelectedItem(row(0));
    ASSERT_NE(nullptr, feel->editor);
    // The editor must hold the focus, or hiding it would not make it lose the focus and the
    // rebuild would never run.
    feel->editor->setFocus();
    ASSERT_TRUE(feel->editor->hasFocus());
    int rebuilds = 0;
    // Hiding the editor moves the focus out of it; its commit makes the
    // owner rebuild the rows.
    feel->editor->whenFocusLost = [&] {
        feel->editor->whenFocusLost = nullptr;
        ++rebuilds;
        grid->removeAllItems();
        // The rows point into these strings, so they are emptied only after the rows have been
        // removed.
        texts.clear();
        category = addTextRows(2);
    };
    // The pointer to row(3) is taken before the call, and the rebuild inside the call removes that
    // row. The grid must therefore drop the new selection instead of going on with it.
    grid->setSelectedItem(row(3));
    EXPECT_EQ(1, rebuilds);
    EXPECT_EQ(nullptr, grid->getSelectedItem());
    EXPECT_EQ(nullptr, grid->getEditor());
    // The editor outlives the rows it served, so it can still be asked, and it must not be left
    // showing over the new ones.
    EXPECT_FALSE(feel->editor->visible());
}

TEST_F(GridSessionFixture, AnOwnerThatRebuildsWhileAKeyScrollsLeavesNoSelection)
{
    // The last row in view: Down scrolls, and the scroll bar takes the focus
    // from the editor, whose commit rebuilds the rows.
    grid->setSelectedItem(row(kSessionPageRows - 2));
    ASSERT_NE(nullptr, feel->editor);
    feel->editor->setFocus();
    ASSERT_TRUE(feel->editor->hasFocus());
    int rebuilds = 0;
    feel->editor->whenFocusLost = [&] {
        feel->editor->whenFocusLost = nullptr;
        ++rebuilds;
        // This runs while the grid is still handling the key, so the row it was moving to is gone
        // when the scrolling returns.
        grid->removeAllItems();
        texts.clear();
        category = addTextRows(2);
    };
    platform::ui::pressKeys(*feel->editor, "Down");
    EXPECT_EQ(1, rebuilds);
    // The new rows must not inherit a selection from the old ones, even though two of them have
    // the same names.
    EXPECT_EQ(nullptr, grid->getSelectedItem());
    EXPECT_EQ(nullptr, grid->getEditor());
}

TEST_F(GridSessionFixture, TheSelectedRowAndItsEditorRenderToAPicture)
{
    JOZPropertyItem* target = row(1);
    grid->setSelectedItem(target);
    ASSERT_EQ(feel->editor, grid->getEditor());
    // Lets the selection and the editor's placing take effect before the window is rendered.
    app().processEvents();
    const platform::ui::Image shot = window->render();
    const Rect rect = grid->getItemRect(target);
    const Rect cell = grid->getValueCellRect(rect);
    // The pixel lies near the left end of the name cell, outside the editor, where the row's own
    // background shows.
    EXPECT_EQ(platform::ui::Color::fromBgr(grid->getSelectedBackgroundColour()),
              shot.pixel(grid->getMarginWidth() + 3, rect.top + 2));
    EXPECT_TRUE(feel->editor->visible());
    // The editor has to start exactly at the value cell's corner, as the cell moves with the
    // splitter and the scroll position.
    EXPECT_EQ(cell.left, feel->editor->left());
    EXPECT_EQ(cell.top, feel->editor->top());
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "propgrid_selected_editor.png";
    platform::ui::savePngFile(shot, file);
    // Shows only that something was written; the picture itself is not compared.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
