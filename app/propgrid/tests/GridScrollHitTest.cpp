/*
 * Checks how the grid scrolls and which code it answers for a point. The scroll tests fill a
 * window five rows high with a category and twenty rows, bring the grid to a start position, send
 * one scroll action or wheel turn, and compare the new position with the name of the top row. The
 * hit tests use a second, unscrolled grid of nested categories and work out their points from the
 * grid's own margin, splitter and row height, so they do not depend on a font's size. Each case
 * table is run by one parameterised test, and a new case is a new line in it.
 */
#include "app/propgrid/JOZHotLinkItem.h"
#include "app/propgrid/tests/GridEditorSupport.h"
#include "app/propgrid/tests/GridWindowSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using platform::ui::Rect;
using ScrollAction = platform::ui::ChildWindow::ScrollAction;
using ScrollArrow = platform::ui::ChildWindow::ScrollArrow;

namespace {

constexpr int kScrollWidth = 300;
// The expected positions in the tables rest on this page size: PageUp from 12 gives 7, for
// example.
constexpr int kPageRows = 5;
constexpr int kTextRows = 20;
// A category and its twenty rows, five to a page: the last page starts at 16.
constexpr int kLastTop = 1 + kTextRows - kPageRows;

class GridScrollFixture : public GridWindowTest {
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a window that may not be there.
        if (HasFatalFailure())
            return;
        // The form has to be active and its events handled before a child can hold the focus,
        // which the arrow test checks.
        form->activate();
        app().processEvents();
        sizeGrid(kScrollWidth, measuredRowHeight() * kPageRows);
        addTextRows(kTextRows);
        // Without the bar and a page of exactly five rows, the positions in the case tables would
        // mean nothing, so the set-up stops here.
        ASSERT_TRUE(grid->isScrollBarShown());
        ASSERT_EQ(kPageRows, window->scrollPage());
    }
    // A thumb track takes an absolute position, so a test reaches its start in one step from
    // wherever the grid stands.
    void scrollTo(int position) { grid->onVScroll(ScrollAction::ThumbTrack, position); }
    // Position 0 is the category itself, so the numbers are off by one: position 7 has "row 6" at
    // the top.
    static std::string nameAt(int position) { return position == 0 ? "Rows" : "row " + std::to_string(position - 1); }
};

struct ScrollCase {
    const char* name;
    int start;
    ScrollAction action;
    // The target of a thumb track; the cases with other actions pass 0 here.
    int track;
    int position;
    bool upEnabled;
    bool downEnabled;
};

class GridScrollCodeTest : public GridScrollFixture, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(GridScrollCodeTest, MovesTheTopRowAndSetsTheArrows)
{
    const ScrollCase& c = GetParam();
    scrollTo(c.start);
    // Confirms the start first, so that a wrong result can be laid on the action and not on the
    // way there.
    ASSERT_EQ(c.start, window->scrollPosition());
    grid->onVScroll(c.action, c.track);
    EXPECT_EQ(c.position, window->scrollPosition());
    ASSERT_NE(nullptr, grid->getFocusedItem());
    // The focused item is the row at the top of the view. It changes with the scroll position
    // although nothing is selected here.
    EXPECT_EQ(nameAt(c.position), grid->getFocusedItem()->getName());
    // The up arrow is enabled above position 0 and the down arrow below kLastTop. At either end
    // one of them is off, and in between both are on.
    EXPECT_EQ(c.upEnabled, window->scrollArrowEnabled(ScrollArrow::Up));
    EXPECT_EQ(c.downEnabled, window->scrollArrowEnabled(ScrollArrow::Down));
}

// A page is five rows and the result is held between 0 and 16. PageUp from 3 would give -2 and
// stops at 0; PageDown from 14 would give 19 and stops at 16. LineDown from 15 just reaches 16,
// which switches the down arrow off.
INSTANTIATE_TEST_SUITE_P(
    Codes, GridScrollCodeTest,
    ::testing::Values(ScrollCase{"LineUpAtTheStart", 0, ScrollAction::LineUp, 0, 0, false, true},
                      ScrollCase{"LineUp", 4, ScrollAction::LineUp, 0, 3, true, true},
                      ScrollCase{"LineUpOntoTheStart", 1, ScrollAction::LineUp, 0, 0, false, true},
                      ScrollCase{"LineDown", 0, ScrollAction::LineDown, 0, 1, true, true},
                      ScrollCase{"LineDownOntoTheEnd", kLastTop - 1, ScrollAction::LineDown, 0, kLastTop, true, false},
                      ScrollCase{"LineDownAtTheEnd", kLastTop, ScrollAction::LineDown, 0, kLastTop, true, false},
                      ScrollCase{"PageUpStopsAtZero", 3, ScrollAction::PageUp, 0, 0, false, true},
                      ScrollCase{"PageUp", 12, ScrollAction::PageUp, 0, 7, true, true},
                      ScrollCase{"PageDown", 2, ScrollAction::PageDown, 0, 7, true, true},
                      ScrollCase{"PageDownStopsAtTheLastPage", 14, ScrollAction::PageDown, 0, kLastTop, true, false},
                      ScrollCase{"ThumbTrackBack", 9, ScrollAction::ThumbTrack, 2, 2, true, true},
                      ScrollCase{"OtherCodesChangeNothing", 6, ScrollAction::Other, 0, 6, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridScrollFixture, TheBarsOwnArrowsScrollTheRowsAndTakeTheFocus)
{
    // These steps go through the window's own scroll bar instead of calling onVScroll, so they
    // also cover the link between the two and the move of the focus.
    window->scroll(ScrollAction::LineDown);
    window->scroll(ScrollAction::LineDown);
    EXPECT_EQ(2, window->scrollPosition());
    EXPECT_EQ("row 1", grid->getFocusedItem()->getName());
    EXPECT_TRUE(window->hasFocus());
    // Brings the grid back to the start, which disables the up arrow for the next step.
    scrollTo(0);
    // A disabled arrow does nothing.
    window->scroll(ScrollAction::LineUp);
    EXPECT_EQ(0, window->scrollPosition());
}

struct WheelCase {
    const char* name;
    int start;
    // A notch is 120; a positive turn goes towards the start, a negative one towards the end.
    int delta;
    int position;
};

class GridWheelTest : public GridScrollFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(GridWheelTest, ScrollsWholeNotches)
{
    const WheelCase& c = GetParam();
    scrollTo(c.start);
    platform::ui::turnWheel(*window, c.delta);
    EXPECT_EQ(c.position, window->scrollPosition());
    EXPECT_EQ(nameAt(c.position), grid->getFocusedItem()->getName());
}

// One notch moves one row and the part of a notch left over is dropped: -180 is one and a half
// notches and moves from 5 to 6, while 60 moves nothing. The ends hold as they do for the bar: 360
// from position 1 would give -2 and stops at 0.
INSTANTIATE_TEST_SUITE_P(Deltas, GridWheelTest,
                         ::testing::Values(WheelCase{"HalfANotchScrollsNothing", 5, 60, 5},
                                           WheelCase{"TwoNotchesDown", 5, -240, 7},
                                           WheelCase{"OneNotchUp", 5, 120, 4},
                                           WheelCase{"UpStopsAtTheStart", 1, 360, 0},
                                           WheelCase{"DownStopsAtTheLastPage", kLastTop - 1, -360, kLastTop},
                                           WheelCase{"OneAndAHalfNotchesIsOne", 5, -180, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridScrollFixture, TheWheelGoesToTheEditorWhileTheSelectedRowIsBusy)
{
    // The grid takes ownership in the next line; the raw pointer is kept to look at the editor and
    // is good as long as the grid holds the feel.
    auto* feel = new RecordingFeel(grid.get());
    grid->registerFeel("recording", std::unique_ptr<JOZPropertyFeel>(feel));
    JOZPropertyItem* row = grid->getCategory(0)->getChild(1);
    // Must come before the selection, because selecting the row is what makes the feel open its
    // editor.
    row->setFeel(feel);
    grid->setSelectedItem(row);
    ASSERT_NE(nullptr, feel->editor);
    row->setBusy(true);
    platform::ui::turnWheel(*window, -120);
    // While the row is busy the grid stays where it is, and the editor receives the turn with its
    // delta unchanged.
    EXPECT_EQ(0, window->scrollPosition());
    EXPECT_EQ(std::vector<int>{-120}, feel->editor->wheels);
    row->setBusy(false);
    // The same turn again, now with the busy mark gone, scrolls the rows by one.
    platform::ui::turnWheel(*window, -120);
    EXPECT_EQ(1, window->scrollPosition());
}

// A grid of nested categories, a hot link and a check box, for hit tests.
class GridHitCodeFixture : public GridWindowTest {
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Tall enough for the seven rows without scrolling, so a row's index times the row height
        // gives its top.
        sizeGrid(kScrollWidth, kScrollWidth);
        grid->showDescription(true);
        // From the top down the rows come out as 0 Top, 1 Sub, 2 Nested, 3 deep, 4 Empty, 5 Link
        // and 6 checked. The row numbers in the hit cases rely on this order; adding an item here
        // shifts the ones after it.
        JOZCategoryItem* top = grid->addCategory(1, "Top", JOZCategoryItem::kNoImage);
        JOZCategoryItem* sub = top->addSubCategory(2, "Sub");
        JOZCategoryItem* nested = sub->addSubCategory(3, "Nested");
        texts.push_back("x");
        nested->addPropertyItem(4, "deep", JOZPropertyValue::kCStringType, PropertyStorage(&texts.back()));
        sub->addSubCategory(5, "Empty");
        top->addHotLink(6, "Link");
        texts.push_back("y");
        JOZPropertyItem* checked =
            top->addPropertyItem(7, "checked", JOZPropertyValue::kCStringType, PropertyStorage(&texts.back()));
        checked->setCheckBox(true, &tick);
    }
    // A member and not a local of SetUp, because the check box holds its address while the test
    // body runs.
    std::uint8_t tick = 1;
};

// Pane is a point two pixels below the description's top edge, which falls on the handle;
// PaneBelowHandle is the same point moved down by the handle's height.
enum class HitPlace { Splitter, ValueCell, NameCell, ExpandBox, CheckBox, Pane, PaneBelowHandle, BelowRows };

struct HitCase {
    const char* name;
    int row; // the row's index from the top; -1 for places without a row
    HitPlace place;
    int code;
};

class GridHitCodeTest : public GridHitCodeFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(GridHitCodeTest, AnswersTheCodeOfThePlace)
{
    const HitCase& c = GetParam();
    const int h = grid->getRowHeight();
    const int m = grid->getMarginWidth();
    const int s = grid->getSplitterPosition();
    // For the places without a row the index is -1 and this rectangle lies above the window; those
    // cases set a y of their own below.
    const Rect row{0, c.row * h, kScrollWidth, (c.row + 1) * h};
    const int middle = row.top + h / 2;
    int x = 0;
    int y = middle;
    switch (c.place) {
    case HitPlace::Splitter:
        // The splitter position is counted from the margin, not from the window's edge, so the
        // margin is added to reach it.
        x = m + s + 1;
        break;
    case HitPlace::ValueCell:
        x = m + s + 10;
        break;
    case HitPlace::NameCell:
        x = m + s / 3;
        break;
    case HitPlace::ExpandBox: {
        // The box's middle: inside the margin at the top level, further
        // right by a margin and a box per level below that.
        JOZPropertyItem* item = grid->hitTest(1, middle);
        ASSERT_NE(nullptr, item);
        // The cast holds because the expand box cases name rows 0, 1, 2 and 4, which are
        // categories. A case on another row would break it.
        const Rect box = grid->getExpandBoxRect(static_cast<JOZCategoryItem*>(item), row);
        // Square but for the odd pixel that halving the difference leaves.
        EXPECT_LE(std::abs(box.width() - box.height()), 1);
        x = (box.left + box.right) / 2;
        y = (box.top + box.bottom) / 2;
        break;
    }
    case HitPlace::CheckBox: {
        const Rect box = JOZPropertyItem::checkBoxRect(grid->getNameCellRect(row));
        x = (box.left + box.right) / 2;
        y = (box.top + box.bottom) / 2;
        break;
    }
    case HitPlace::Pane:
        x = kScrollWidth / 2;
        y = grid->getDescriptionRect().top + 2;
        break;
    case HitPlace::PaneBelowHandle:
        x = kScrollWidth / 2;
        y = grid->getDescriptionRect().top + JOZPropertiesCtrl::kDescriptionHandleHeight + 2;
        break;
    case HitPlace::BelowRows:
        x = kScrollWidth / 2;
        // Seven rows are shown, so the middle of the row band with index 8 meets no item.
        y = 8 * h + h / 2;
        break;
    }
    EXPECT_EQ(c.code, grid->hitTestCode(x, y)) << "at " << x << "," << y;
}

// An empty category still has a box rectangle but answers nowhere, as it has nothing to open. The
// splitter can be caught on categories and plain rows but not on a hot link, and a category's
// value side is no value cell.
INSTANTIATE_TEST_SUITE_P(
    Places, GridHitCodeTest,
    ::testing::Values(HitCase{"TopExpandBox", 0, HitPlace::ExpandBox, JOZPropertiesCtrl::kHitExpandBox},
                      HitCase{"SubCategoryExpandBox", 1, HitPlace::ExpandBox, JOZPropertiesCtrl::kHitExpandBox},
                      HitCase{"NestedExpandBox", 2, HitPlace::ExpandBox, JOZPropertiesCtrl::kHitExpandBox},
                      HitCase{"EmptyCategoryBox", 4, HitPlace::ExpandBox, JOZPropertiesCtrl::kHitNowhere},
                      HitCase{"CategoryValueSide", 0, HitPlace::ValueCell, JOZPropertiesCtrl::kHitNowhere},
                      HitCase{"CategorySplitter", 1, HitPlace::Splitter, JOZPropertiesCtrl::kHitSplitter},
                      HitCase{"RowValueCell", 3, HitPlace::ValueCell, JOZPropertiesCtrl::kHitValue},
                      HitCase{"RowSplitter", 3, HitPlace::Splitter, JOZPropertiesCtrl::kHitSplitter},
                      HitCase{"RowName", 3, HitPlace::NameCell, JOZPropertiesCtrl::kHitNowhere},
                      HitCase{"HotLinkSplitter", 5, HitPlace::Splitter, JOZPropertiesCtrl::kHitNowhere},
                      HitCase{"CheckBox", 6, HitPlace::CheckBox, JOZPropertiesCtrl::kHitCheckBox},
                      HitCase{"PaneHandle", -1, HitPlace::Pane, JOZPropertiesCtrl::kHitDescriptionHandle},
                      HitCase{"PaneBelowItsHandle", -1, HitPlace::PaneBelowHandle, JOZPropertiesCtrl::kHitNowhere},
                      HitCase{"EmptySpace", -1, HitPlace::BelowRows, JOZPropertiesCtrl::kHitNowhere}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridHitCodeFixture, NestedExpandBoxesStepRightByAMarginAndABox)
{
    const int h = grid->getRowHeight();
    const int m = grid->getMarginWidth();
    // All three categories are measured in the same row rectangle, so differences in the results
    // come from their depth alone.
    const Rect first{0, 0, kScrollWidth, h};
    const auto* top = grid->getCategory(0);
    const auto* sub = static_cast<const JOZCategoryItem*>(top->getChild(0));
    const auto* nested = static_cast<const JOZCategoryItem*>(sub->getChild(0));
    const Rect a = grid->getExpandBoxRect(top, first);
    const Rect b = grid->getExpandBoxRect(sub, first);
    const Rect c = grid->getExpandBoxRect(nested, first);
    EXPECT_EQ(JOZPropertiesCtrl::kExpandBoxInset, a.left);
    EXPECT_EQ(a.left + m, b.left);
    // The first step in is the margin alone; the next one is a box's width plus a fixed step.
    EXPECT_EQ(b.left + a.width() + JOZPropertiesCtrl::kExpandBoxStep, c.left);
    EXPECT_EQ(a.top, c.top);
}

} // namespace
