/*
 * Checks where a grid with a window puts its rows area, cells, description pane, splitter and
 * scroll bar. The tests size the grid, add rows and compare the rectangles with values worked out
 * from the row height, margin and splitter. The category counts as row 0, so child n lies in row n
 * + 1, and the index arithmetic rests on that. Further tests cover the clamped pane height, layout
 * held back during an update, held keys and the moment at which the row height is measured.
 */
#include "app/propgrid/tests/GridWindowSupport.h"
#include "platform/ui/keys/KeyState.h"
#include "platform/ui/SystemMetrics.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ui::Rect;

namespace {

constexpr int kLayoutWidth = 300;
constexpr int kLayoutHeight = 200;
constexpr int kFewRows = 2;
constexpr int kManyRows = 40;

// The last two fields are the layout expected from the settings before them. rowCount leaves out
// the category, which takes one more row.
struct GeometryCase {
    const char* name;
    bool description;
    int rowCount;
    bool shaded;
    Rect rows;
    bool barShown;
};

class GridGeometryTest : public GridWindowTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GridGeometryTest, RowsCellsPaneAndBarLieWhereTheLayoutPutsThem)
{
    const GeometryCase& c = GetParam();
    sizeGrid(kLayoutWidth, kLayoutHeight);
    grid->setShadedStyle(c.shaded);
    grid->showDescription(c.description);
    JOZCategoryItem* category = addTextRows(c.rowCount);
    ASSERT_EQ(measuredRowHeight(), grid->getRowHeight());
    const int h = grid->getRowHeight();
    const int m = grid->getMarginWidth();
    const int s = grid->getSplitterPosition();
    EXPECT_EQ(kLayoutWidth / 2, s);

    EXPECT_EQ(c.rows, grid->getRowsRect());
    EXPECT_EQ(c.barShown, grid->isScrollBarShown());
    // With the default pane of 40 the rows end at 160 instead of 200. The bar reaches the window's
    // edge even in shaded style, where the rows keep one pixel clear.
    const int areaBottom = kLayoutHeight - (c.description ? grid->getDescriptionHeight() : 0);
    if (c.barShown) {
        EXPECT_EQ((Rect{kLayoutWidth - platform::ui::SystemMetrics::kVerticalScrollWidth, 0, kLayoutWidth,
                        areaBottom}),
                  window->scrollBarPlace());
    }
    EXPECT_EQ((Rect{0, kLayoutHeight - grid->getDescriptionHeight(), kLayoutWidth, kLayoutHeight}),
              grid->getDescriptionRect());

    // The second row: the first one under the category.
    JOZPropertyItem* second = category->getChild(0);
    const Rect row = grid->getItemRect(second);
    EXPECT_EQ((Rect{c.rows.left, c.rows.top + h, c.rows.right, c.rows.top + 2 * h}), row);
    // One pixel is left for the margin line and one between the two cells. With a margin of 16 and
    // the splitter at 150, a row starting at x = 0 has its name cell from 17 to 167 and its value
    // cell from 168 on.
    EXPECT_EQ((Rect{row.left + m + 1, row.top, row.left + m + 1 + s, row.bottom}), grid->getNameCellRect(row));
    EXPECT_EQ((Rect{row.left + m + s + 2, row.top, row.right, row.bottom}), grid->getValueCellRect(row));
    const Rect name = grid->getNameCellRect(row);
    EXPECT_EQ((Rect{name.right - 4 - platform::ui::SystemMetrics::kMenuCheckWidth, name.top + 1, name.right - 4,
                    name.top + 1 + platform::ui::SystemMetrics::kMenuCheckHeight}),
              JOZPropertyItem::checkBoxRect(name));

    // The last row is out of view exactly when the rows overflow.
    JOZPropertyItem* last = category->getChild(c.rowCount - 1);
    if (c.barShown) {
        EXPECT_EQ((Rect{-1, -1, -1, -1}), grid->getItemRect(last));
        const Rect any = grid->getAnyRowRect(last);
        EXPECT_EQ(c.rows.top + c.rowCount * h, any.top) << "measured past the rows area all the same";
    } else {
        EXPECT_EQ(grid->getAnyRowRect(last), grid->getItemRect(last));
    }
}

// The rectangles come from the 300 by 200 window: 16 less for the scroll bar, 40 less for the pane
// and one pixel on each side in shaded style. The last case has them together: 300 - 16 - 1 = 283
// and 200 - 40 - 1 = 159.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridGeometryTest,
    ::testing::Values(GeometryCase{"Plain", false, kFewRows, false, {0, 0, 300, 200}, false},
                      GeometryCase{"Description", true, kFewRows, false, {0, 0, 300, 160}, false},
                      GeometryCase{"ScrollBar", false, kManyRows, false, {0, 0, 284, 200}, true},
                      GeometryCase{"Shaded", false, kFewRows, true, {1, 1, 299, 199}, false},
                      GeometryCase{"Everything", true, kManyRows, true, {1, 1, 283, 159}, true}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST_F(GridWindowTest, AnyRowAboveTheTopItemLiesAboveTheRowsArea)
{
    sizeGrid(kLayoutWidth, kLayoutHeight);
    JOZCategoryItem* category = addTextRows(kManyRows);
    const int h = grid->getRowHeight();
    // Puts child 9, which is row 10, on top. Child 8 then ends at 0, and the category begins ten
    // row heights above the area.
    grid->setFocusedItem(category->getChild(9));
    EXPECT_EQ((Rect{0, -h, kLayoutWidth - platform::ui::SystemMetrics::kVerticalScrollWidth, 0}),
              grid->getAnyRowRect(category->getChild(8)));
    EXPECT_EQ(-10 * h, grid->getAnyRowRect(category).top);
    EXPECT_EQ((Rect{-1, -1, -1, -1}), grid->getItemRect(category->getChild(8)));
    category->getChild(5)->setShown(false, false);
    // A hidden row has no place among the rows, so even getAnyRowRect answers with -1.
    EXPECT_EQ((Rect{-1, -1, -1, -1}), grid->getAnyRowRect(category->getChild(5)));
}

struct PaneCase {
    const char* name;
    bool window;
    int asked;
    int kept;
};

class PaneHeightTest : public UiTest, public ::testing::WithParamInterface<PaneCase> {};

// A height of 5 is raised to 20. In a window of 200 the pane also has to leave 20 for the rows, so
// 500 becomes 180; without a window there is nothing to fit into and 500 stays.
TEST_P(PaneHeightTest, TheHeightKeptStaysWithinTheClamps)
{
    const PaneCase& c = GetParam();
    // Declared before the grid so that it is destroyed after it; the grid's window is a child of
    // this form.
    platform::ui::Form form("Grid");
    form.setBounds(0, 0, 400, 400);
    form.show();
    JOZPropertiesCtrl grid;
    if (c.window) {
        platform::ui::ChildWindow& window = grid.create(form);
        window.setBounds(0, 0, kLayoutWidth, kLayoutHeight);
        grid.showDescription(true);
    }
    EXPECT_EQ(c.kept, grid.setPaneHeight(c.asked));
    EXPECT_EQ(c.kept, grid.getDescriptionHeight());
    if (c.window) {
        EXPECT_EQ(kLayoutHeight - c.kept, grid.getRowsRect().bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PaneHeightTest,
                         ::testing::Values(PaneCase{"LowWithoutWindow", false, 5, 20},
                                           PaneCase{"HighWithoutWindow", false, 500, 500},
                                           PaneCase{"LowInWindow", true, 5, 20},
                                           PaneCase{"HighInWindow", true, 500, 180},
                                           PaneCase{"FitsInWindow", true, 75, 75}),
                         [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

// The entries of sizes and splitters pair up by position: splitters holds what must be read back
// after each size.
struct SplitterCase {
    const char* name;
    struct Size {
        int width;
        int height;
    };
    std::vector<Size> sizes;
    std::vector<int> splitters;
};

class SplitterScalingTest : public ::testing::TestWithParam<SplitterCase> {};

// Without a window the grid takes its sizes from its owner alone.
TEST_P(SplitterScalingTest, TheSplitterKeepsItsShareOfTheWidth)
{
    const SplitterCase& c = GetParam();
    JOZPropertiesCtrl grid;
    std::vector<int> splitters;
    for (const SplitterCase::Size& size : c.sizes) {
        grid.onSize(size.width, size.height);
        splitters.push_back(grid.getSplitterPosition());
    }
    EXPECT_EQ(c.splitters, splitters);
}

// A first size gives half, rounded down, and a later one scales the position: 150 of 301 becomes
// 150 * 600 / 301 = 299 at a width of 600. A size without height is passed over, so the splitter
// is still 0 after it and the next size counts as the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitterScalingTest,
    ::testing::Values(SplitterCase{"FirstSizeGivesHalf", {{400, 100}}, {200}},
                      SplitterCase{"ShareKeptOnGrowing", {{400, 100}, {200, 100}, {600, 100}}, {200, 100, 300}},
                      SplitterCase{"ShareTruncated", {{301, 100}, {600, 100}}, {150, 299}},
                      SplitterCase{"ZeroHeightIsNoSize", {{400, 0}, {400, 100}, {400, 100}}, {0, 200, 200}},
                      SplitterCase{"KeptClearOfTheRightEdge", {{20, 100}, {20, 100}}, {2, 2}}),
    [](const ::testing::TestParamInfo<SplitterCase>& info) { return std::string(info.param.name); });

TEST_F(GridWindowTest, GrowingAGridScrolledToItsEndBringsEarlierRowsIn)
{
    sizeGrid(kLayoutWidth, kLayoutHeight);
    JOZCategoryItem* category = addTextRows(kManyRows);
    const int h = grid->getRowHeight();
    const int shown = kManyRows + 1;
    // Scrolled to the end: the last page's first row on top.
    const int page = kLayoutHeight / h;
    // The top must be row shown - page, which is child shown - page - 1. With a row height of 20,
    // say, a page is 10 rows and the top is row 31, child 30, so that rows 31 to 40 fill the view.
    JOZPropertyItem* top = category->getChild(shown - page - 1);
    grid->setFocusedItem(top);
    grid->updateScrollBar();
    EXPECT_EQ(shown - page, window->scrollPosition());

    // Grows by exactly five rows, so the top must move back by five: in the same example from row
    // 31 to row 26, with 15 rows to a page.
    const int grownHeight = kLayoutHeight + 5 * h;
    sizeGrid(kLayoutWidth, grownHeight);
    const int grownPage = grownHeight / h;
    JOZPropertyItem* last = category->getChild(kManyRows - 1);
    EXPECT_EQ(category->getChild(shown - grownPage - 1), grid->getFocusedItem());
    EXPECT_EQ(grownPage * h, grid->getItemRect(last).bottom) << "no space is left below the last row";
    EXPECT_EQ(shown - grownPage, window->scrollPosition());
    EXPECT_EQ(grownPage, window->scrollPage());
}

TEST_F(GridWindowTest, TheScrollBarAppearsAndDisappearsWithTheRowCount)
{
    sizeGrid(kLayoutWidth, kLayoutHeight);
    const int h = grid->getRowHeight();
    const int capacity = kLayoutHeight / h;
    // One row fewer than fits, since the category takes a row too.
    JOZCategoryItem* category = addTextRows(capacity - 1);
    EXPECT_FALSE(grid->isScrollBarShown()) << "all " << capacity << " rows fit";

    texts.push_back("one too many");
    category->addPropertyItem(999, "overflow", JOZPropertyValue::kCStringType, PropertyStorage(&texts.back()));
    ASSERT_TRUE(grid->isScrollBarShown());
    EXPECT_EQ(capacity, window->scrollMaximum()) << "shown rows less one";
    EXPECT_EQ(capacity, window->scrollPage());
    EXPECT_EQ(0, window->scrollPosition());

    // This leaves as many shown rows as fit, so the bar goes and its numbers return to zero.
    category->getChild(0)->setShown(false, false);
    EXPECT_FALSE(grid->isScrollBarShown());
    EXPECT_EQ(0, window->scrollMaximum());
    EXPECT_EQ(0, window->scrollPage());
}

TEST_F(GridWindowTest, AnUpdateSuspendsPaintingAndEndsLaidOutAndRedrawn)
{
    sizeGrid(kLayoutWidth, kLayoutHeight);
    grid->beginUpdate();
    EXPECT_TRUE(window->updatesSuspended());
    // With the category these are 41 rows, too many for the area, but the bar has to wait for
    // endUpdate.
    addTextRows(kManyRows);
    EXPECT_FALSE(grid->isScrollBarShown()) << "no layout while updating";
    grid->endUpdate();
    EXPECT_FALSE(window->updatesSuspended());
    EXPECT_TRUE(grid->isScrollBarShown());
    EXPECT_EQ(kManyRows, window->scrollMaximum());
}

TEST_F(GridWindowTest, AHostingDialogKeepsTabAndEscapeWhileEitherIsHeld)
{
    platform::ui::HeldKey held = platform::ui::HeldKey::Tab;
    bool any = false;
    // The hook is shared by the program and captures two locals by reference, so the one found
    // here has to be put back before the test ends.
    const platform::ui::HeldKeyHook previous =
        platform::ui::setHeldKeyHook([&](platform::ui::HeldKey key) { return any && key == held; });
    EXPECT_TRUE(grid->wantsAllKeys());
    any = true;
    EXPECT_FALSE(grid->wantsAllKeys());
    held = platform::ui::HeldKey::Escape;
    EXPECT_FALSE(grid->wantsAllKeys());
    platform::ui::setHeldKeyHook(previous);
}

TEST_F(GridWindowTest, TheRowHeightIsMeasuredOnceWhenTheWindowIsMade)
{
    EXPECT_EQ(measuredRowHeight(), grid->getRowHeight());
    JOZPropertiesCtrl unmeasured;
    EXPECT_EQ(JOZPropertiesCtrl::kUnmeasuredRowHeight, unmeasured.getRowHeight()) << "no window, no measure";
    unmeasured.setRowHeight(JOZPropertiesCtrl::kUnmeasuredRowHeight);
    platform::ui::ChildWindow attached(*form);
    unmeasured.attachWindow(&attached);
    EXPECT_EQ(measuredRowHeight(), unmeasured.getRowHeight()) << "an attached window is set up the same way";
    // attached is declared after the grid and so destroyed before it; the grid has to let go of
    // the window first.
    unmeasured.attachWindow(nullptr);
}

// A grid whose measuring at creation finds nothing to measure with.
class UnmeasuredAtCreationGrid : public JOZPropertiesCtrl {
public:
    // Doing nothing leaves the height unmeasured when create has finished, so it is left to the
    // first paint.
    void initRowHeight() override {}
};

TEST_F(GridWindowTest, AGridFirstMeasuredWhenShownTakesTheSmallerPadding)
{
    UnmeasuredAtCreationGrid late;
    platform::ui::ChildWindow& lateWindow = late.create(*form);
    lateWindow.setBounds(0, 0, kLayoutWidth, kLayoutHeight);
    EXPECT_EQ(JOZPropertiesCtrl::kUnmeasuredRowHeight, late.getRowHeight());
    lateWindow.render();
    // The two ways of measuring differ in their padding, so the expected height takes off the one
    // used at creation and adds the one used when shown.
    EXPECT_EQ(measuredRowHeight() - JOZPropertiesCtrl::kCreatedRowPadding + JOZPropertiesCtrl::kShownRowPadding,
              late.getRowHeight());
}

} // namespace
