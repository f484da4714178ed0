/*
 * Checks how a property grid without a window keeps its rows. SampleTree builds a small tree of
 * categories and rows, and the tests hide, collapse, expand, add or remove rows in it. They then
 * compare two chains: the one through the rows in tree order, which hiding and collapsing leave
 * alone, and the one through the rows on view, which has to be relinked. The selection and the top
 * row are checked too, since both must move when their row goes out of view. Other tests cover
 * settings, feels, value creation and the row geometry after onSize.
 */
#include "app/propgrid/JOZPropertyFeel.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/tests/GridTestSupport.h"
#include "platform/ui/SystemColors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::ui::Rect;
using platform::ui::SystemColors;
using Names = std::vector<std::string>;

namespace {

// A: x, Sub (s1, s2), z; B: b1. Identifiers 1.. in that order.
struct SampleTree {
    RecordingGrid grid;
    JOZCategoryItem* a = nullptr;
    JOZCategoryItem* sub = nullptr;
    JOZCategoryItem* b = nullptr;

    // Row z is added after Sub already has its own rows, so the grid has to link it behind s2 and
    // not directly behind Sub.
    SampleTree()
    {
        a = grid.addCategory(1, "A", JOZCategoryItem::kNoImage);
        a->addPropertyItem(2, "x", JOZPropertyValue::kIntType, PropertyStorage());
        sub = a->addSubCategory(3, "Sub");
        sub->addPropertyItem(4, "s1", JOZPropertyValue::kIntType, PropertyStorage());
        sub->addPropertyItem(5, "s2", JOZPropertyValue::kIntType, PropertyStorage());
        a->addPropertyItem(6, "z", JOZPropertyValue::kIntType, PropertyStorage());
        b = grid.addCategory(7, "B", JOZCategoryItem::kNoImage);
        b->addPropertyItem(8, "b1", JOZPropertyValue::kIntType, PropertyStorage());
    }
    // Walks the chain of getNextItem, which also holds hidden and collapsed rows, so a case can
    // hide a row and fetch it again. Callers use the result straight away, so the name has to be
    // one from the tree.
    JOZPropertyItem* row(const std::string& name) const
    {
        for (JOZPropertyItem* item = grid.getFirstItem(); item; item = item->getNextItem())
            if (item->getName() == name)
                return item;
        return nullptr;
    }
};

const Names kAllRows = {"A", "x", "Sub", "s1", "s2", "z", "B", "b1"};

TEST(GridObjectTest, AGridWithoutAWindowStartsWithItsInitialMembers)
{
    JOZPropertiesCtrl grid;
    EXPECT_EQ(JOZPropertiesCtrl::kDefaultMarginWidth, grid.getMarginWidth());
    EXPECT_EQ(16, grid.getMarginWidth());
    // Measuring the row height takes a window, so it stays at -1 here; the splitter stays at 0
    // until a size arrives.
    EXPECT_EQ(-1, grid.getRowHeight());
    EXPECT_EQ(0, grid.getSplitterPosition());
    EXPECT_EQ(40, grid.getDescriptionHeight());
    EXPECT_FALSE(grid.isDescriptionShown());
    EXPECT_EQ(0xC0C0C0u, grid.getFrameColour());
    EXPECT_EQ(SystemColors::get(SystemColors::kHighlight).toBgr(), grid.getSelectedBackgroundColour());
    EXPECT_EQ(SystemColors::get(SystemColors::kWindow).toBgr(), grid.getBackgroundColour());
    EXPECT_EQ(SystemColors::get(SystemColors::kHighlightText).toBgr(), grid.getSelectedTextColour());
    EXPECT_EQ(SystemColors::get(SystemColors::kWindowText).toBgr(), grid.getTextColour());
    EXPECT_FALSE(grid.isShadedStyle());
    EXPECT_FALSE(grid.isShadeSubCategories());
    EXPECT_FALSE(grid.isUpdating());
    // The standard keywords are registered from the start.
    EXPECT_EQ(StandardFeels::kCount, grid.getFeelCount());
    EXPECT_EQ(static_cast<unsigned>(StandardFeels::kCount) + 1, grid.getNextFeelId());
    EXPECT_EQ(nullptr, grid.getSelectedItem());
    EXPECT_EQ(nullptr, grid.getFirstItem());
    EXPECT_EQ(nullptr, grid.getFirstShownRow());
    EXPECT_EQ(nullptr, grid.getFocusedItem());
    EXPECT_EQ(nullptr, grid.getEditor());
}

TEST(GridObjectTest, SettersStoreColoursFlagsAndTheUpdatingState)
{
    JOZPropertiesCtrl grid;
    // Three different bytes, 0x33, 0x66 and 0x99, would show swapped channels as well as rounding
    // loss; a grey would hide a swap.
    grid.setFrameColour(0x336699);
    grid.setTextColour(0x010203);
    grid.setBackgroundColour(0x0A0B0C);
    grid.setSelectedBackgroundColour(0x202020);
    grid.setSelectedTextColour(0x303030);
    EXPECT_EQ(0x336699u, grid.getFrameColour()); // survives the HSL round trip
    EXPECT_EQ(0x010203u, grid.getTextColour());
    EXPECT_EQ(0x0A0B0Cu, grid.getBackgroundColour());
    EXPECT_EQ(0x202020u, grid.getSelectedBackgroundColour());
    EXPECT_EQ(0x303030u, grid.getSelectedTextColour());
    grid.setShadedStyle(true);
    grid.setShadeSubCategories(true);
    EXPECT_TRUE(grid.isShadedStyle());
    EXPECT_TRUE(grid.isShadeSubCategories());
    grid.beginUpdate();
    EXPECT_TRUE(grid.isUpdating());
    grid.endUpdate();
    EXPECT_FALSE(grid.isUpdating());
}

TEST(GridObjectTest, FeelsGetIdentifiersInRegistrationOrderAndKeywordsMatchExactly)
{
    JOZPropertiesCtrl grid;
    auto list = std::make_unique<JOZPropertyFeel>(&grid);
    JOZPropertyFeel* listFeel = list.get();
    grid.registerFeel("list", std::move(list));
    grid.registerFeel("edit", std::make_unique<JOZPropertyFeel>(&grid));
    const unsigned first = StandardFeels::kCount + 1;
    EXPECT_EQ(first, listFeel->getID());
    EXPECT_EQ(first + 1, grid.findFeel("edit")->getID());
    EXPECT_EQ(listFeel, grid.findFeel("list"));
    EXPECT_EQ(nullptr, grid.findFeel("List"));
    EXPECT_EQ(nullptr, grid.findFeel("slider"));

    auto again = std::make_unique<JOZPropertyFeel>(&grid);
    JOZPropertyFeel* replacement = again.get();
    grid.registerFeel("list", std::move(again));
    EXPECT_EQ(replacement, grid.findFeel("list"));
    // A replacement takes a fresh number instead of the old one: with list at first and edit at
    // first + 1, the new list feel gets first + 2.
    EXPECT_EQ(first + 2, replacement->getID());
    EXPECT_EQ(first, listFeel->getID()); // the earlier feel is still alive for rows that hold it
    EXPECT_EQ(StandardFeels::kCount, grid.getFeelCount());
}

TEST(GridObjectTest, CreateValueAsksTheFactoriesInOrder)
{
    JOZPropertiesCtrl grid;
    struct Case {
        int typeCode;
        bool made;
    };
    // Type codes 12 and 301 are taken by no factory and have to give null. The code goes into the
    // failure message, because a loop does not otherwise tell which case failed.
    for (const Case c : {Case{4, true}, Case{-3, true}, Case{12, false}, Case{100, true}, Case{300, true},
                         Case{301, false}}) {
        JOZPropertyValue* value = grid.createValue(9, c.typeCode, PropertyStorage());
        EXPECT_EQ(c.made, value != nullptr) << c.typeCode;
        if (value) {
            EXPECT_EQ(9u, value->getID());
            value->addRef();
            value->release();
        }
    }
}

TEST(GridObjectTest, RemoveAllItemsEmptiesBothChainsAndAdvancesTheGeneration)
{
    SampleTree tree;
    // Something must be selected first, or the check for a null selection at the end would pass
    // without removeAllItems clearing anything.
    tree.grid.setSelectedItem(tree.row("s1"));
    const unsigned before = tree.grid.getGeneration();
    tree.grid.removeAllItems();
    EXPECT_EQ(before + 1, tree.grid.getGeneration());
    EXPECT_EQ(0, tree.grid.getCategoryCount());
    EXPECT_TRUE(itemNames(tree.grid).empty());
    EXPECT_TRUE(shownNames(tree.grid).empty());
    EXPECT_EQ(nullptr, tree.grid.getSelectedItem());
    EXPECT_EQ(nullptr, tree.grid.getFocusedItem());
}

TEST(GridObjectTest, FindItemSearchesDepthFirstAndACategoryBeforeItsRows)
{
    JOZPropertiesCtrl grid;
    JOZCategoryItem* first = grid.addCategory(10, "first", JOZCategoryItem::kNoImage);
    JOZCategoryItem* inner = first->addSubCategory(11, "inner");
    // Two rows share identifier 20. The search goes down into inner before it reaches the later
    // row of first, so this one is found.
    inner->addPropertyItem(20, "deep twin", JOZPropertyValue::kIntType, PropertyStorage());
    first->addPropertyItem(20, "later twin", JOZPropertyValue::kIntType, PropertyStorage());
    JOZCategoryItem* second = grid.addCategory(30, "second", JOZCategoryItem::kNoImage);
    // Repeats the identifier of its own category, which is tested before its rows and wins. The
    // next row repeats 10, which the search has already met at the first category.
    second->addPropertyItem(30, "row like its category", JOZPropertyValue::kIntType, PropertyStorage());
    second->addPropertyItem(10, "row like the first category", JOZPropertyValue::kIntType, PropertyStorage());

    struct Case {
        std::uint32_t identifier;
        const char* expected;
    };
    for (const Case c : {Case{20, "deep twin"}, Case{30, "second"}, Case{10, "first"}, Case{11, "inner"}}) {
        const JOZPropertyItem* found = grid.findItem(c.identifier);
        ASSERT_NE(nullptr, found) << c.identifier;
        EXPECT_EQ(c.expected, found->getName()) << c.identifier;
    }
    EXPECT_EQ(nullptr, grid.findItem(99));
}

TEST(GridChainsTest, ARowAddedBehindASubCategoryLandsAfterItsWholeSubtreeInBothChains)
{
    SampleTree tree;
    EXPECT_EQ(kAllRows, itemNames(tree.grid));
    EXPECT_EQ(kAllRows, shownNames(tree.grid));
    // The first row added became the top of the view. getFocusedItem means that top row, not the
    // selected one.
    EXPECT_EQ(tree.row("A"), tree.grid.getFocusedItem());
    EXPECT_EQ(tree.sub, tree.row("z")->getPrevSibling());
    EXPECT_EQ(tree.row("z"), tree.sub->getNextSibling());
    EXPECT_EQ(tree.b, tree.a->getNextSibling());
}

// One action on a fresh SampleTree and the names that must then be on view. The name becomes part
// of the test's name, so it has to be unique and made of letters, digits or underscores.
struct ChainCase {
    const char* name;
    std::function<void(SampleTree&)> act;
    Names shown;
};

class ShownChainTest : public ::testing::TestWithParam<ChainCase> {};

// The complete chain is compared with kAllRows in each case: hiding and collapsing take rows out
// of view but must not drop or reorder them in the tree.
TEST_P(ShownChainTest, TheShownRowsFollowShowingHidingAndExpansion)
{
    SampleTree tree;
    GetParam().act(tree);
    EXPECT_EQ(GetParam().shown, shownNames(tree.grid));
    EXPECT_EQ(kAllRows, itemNames(tree.grid));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownChainTest,
    ::testing::Values(
        ChainCase{"HideRow", [](SampleTree& t) { t.row("s1")->setShown(false, false); },
                  {"A", "x", "Sub", "s2", "z", "B", "b1"}},
        ChainCase{"HideAndShowRow",
                  [](SampleTree& t) {
                      t.row("x")->setShown(false, false);
                      t.row("x")->setShown(true, false);
                  },
                  kAllRows},
        ChainCase{"HideLastRow", [](SampleTree& t) { t.row("b1")->setShown(false, false); },
                  {"A", "x", "Sub", "s1", "s2", "z", "B"}},
        ChainCase{"HideSubCategory", [](SampleTree& t) { t.sub->setShown(false, false); },
                  {"A", "x", "z", "B", "b1"}},
        ChainCase{"HideAndShowSubCategory",
                  [](SampleTree& t) {
                      t.sub->setShown(false, false);
                      t.sub->setShown(true, false);
                  },
                  kAllRows},
        ChainCase{"HideFirstCategory", [](SampleTree& t) { t.a->setShown(false, false); }, {"B", "b1"}},
        ChainCase{"HideAndShowFirstCategory",
                  [](SampleTree& t) {
                      t.a->setShown(false, false);
                      t.a->setShown(true, false);
                  },
                  kAllRows},
        ChainCase{"HideLastCategory", [](SampleTree& t) { t.b->setShown(false, false); },
                  {"A", "x", "Sub", "s1", "s2", "z"}},
        ChainCase{"CollapseSubCategory", [](SampleTree& t) { t.sub->setExpanded(false); },
                  {"A", "x", "Sub", "z", "B", "b1"}},
        ChainCase{"CollapseCategory", [](SampleTree& t) { t.a->setExpanded(false); }, {"A", "B", "b1"}},
        ChainCase{"CollapseLastCategory", [](SampleTree& t) { t.b->setExpanded(false); },
                  {"A", "x", "Sub", "s1", "s2", "z", "B"}},
        ChainCase{"CollapseBothThenExpandOuter",
                  [](SampleTree& t) {
                      // Sub stays collapsed on its own while A closes and opens around it, so
                      // opening A brings back x, Sub and z but not s1 and s2.
                      t.sub->setExpanded(false);
                      t.a->setExpanded(false);
                      t.a->setExpanded(true);
                  },
                  {"A", "x", "Sub", "z", "B", "b1"}},
        ChainCase{"CollapseAndExpandAll",
                  [](SampleTree& t) {
                      // If the collapse reached down to Sub but the expansion stopped at A, s1 and
                      // s2 would be missing from the expected full list.
                      t.a->setExpandedAll(false);
                      t.a->setExpandedAll(true);
                  },
                  kAllRows},
        ChainCase{"HideRowUnderCollapsedCategoryThenExpand",
                  [](SampleTree& t) {
                      t.sub->setExpanded(false);
                      // s2 is not on view at this point, so hiding it has to be remembered; it
                      // takes effect when Sub opens and brings back s1 alone.
                      t.row("s2")->setShown(false, false);
                      t.sub->setExpanded(true);
                  },
                  {"A", "x", "Sub", "s1", "z", "B", "b1"}},
        ChainCase{"HideRowUnderCollapsedCategory",
                  [](SampleTree& t) {
                      t.sub->setExpanded(false);
                      t.row("s2")->setShown(false, false);
                  },
                  {"A", "x", "Sub", "z", "B", "b1"}},
        ChainCase{"HideEveryRowOfSubCategory",
                  [](SampleTree& t) {
                      t.row("s1")->setShown(false, false);
                      t.row("s2")->setShown(false, false);
                      t.sub->setExpanded(false); // no shown row: nothing to collapse
                  },
                  {"A", "x", "Sub", "z", "B", "b1"}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST(GridChainsTest, ARowAddedToACollapsedCategoryJoinsTheShownRowsWhenItOpens)
{
    SampleTree tree;
    tree.sub->setExpanded(false);
    // The new row goes into the complete chain but must stay out of the shown one until Sub opens.
    tree.sub->addPropertyItem(9, "s3", JOZPropertyValue::kIntType, PropertyStorage());
    EXPECT_EQ((Names{"A", "x", "Sub", "z", "B", "b1"}), shownNames(tree.grid));
    tree.b->setExpanded(false);
    // B is the last category, so no shown row follows it. When it opens, b1 and b2 have to go on
    // at the end of the chain, while Sub's rows are fitted in before z.
    tree.b->addPropertyItem(10, "b2", JOZPropertyValue::kIntType, PropertyStorage());
    EXPECT_EQ((Names{"A", "x", "Sub", "z", "B"}), shownNames(tree.grid));
    tree.sub->setExpanded(true);
    tree.b->setExpanded(true);
    EXPECT_EQ((Names{"A", "x", "Sub", "s1", "s2", "s3", "z", "B", "b1", "b2"}), shownNames(tree.grid));
    EXPECT_EQ((Names{"A", "x", "Sub", "s1", "s2", "s3", "z", "B", "b1", "b2"}), itemNames(tree.grid));
}

TEST(GridChainsTest, CollapsingTheCategoryOfTheSelectedRowSelectsTheCategoryWithoutNotifying)
{
    SampleTree tree;
    tree.grid.setSelectedItem(tree.row("s2"));
    ASSERT_EQ(1, tree.grid.selectionChanges);
    tree.a->setExpanded(false);
    // s2 sits two levels down. The selection goes to A, the category that was closed, and not to
    // Sub, which went out of view as well.
    EXPECT_EQ(tree.a, tree.grid.getSelectedItem());
    EXPECT_TRUE(tree.a->isSelected());
    EXPECT_FALSE(tree.row("s2")->isSelected());
    EXPECT_EQ(1, tree.grid.selectionChanges);
    tree.a->setExpanded(true);
    EXPECT_EQ(tree.a, tree.grid.getSelectedItem());
}

TEST(GridChainsTest, HidingTheSelectedRowSelectsTheNextShownRowOrThePreviousAtTheEnd)
{
    struct Case {
        const char* hidden;
        const char* selected;
    };
    // x hands over to Sub, the next row. s2 is the last row of Sub, so the selection leaves that
    // category for z. b1 has no row after it, so the selection steps back to B.
    for (const Case c : {Case{"x", "Sub"}, Case{"s2", "z"}, Case{"b1", "B"}}) {
        SampleTree tree;
        tree.grid.setSelectedItem(tree.row(c.hidden));
        tree.row(c.hidden)->setShown(false, false);
        ASSERT_NE(nullptr, tree.grid.getSelectedItem()) << c.hidden;
        EXPECT_EQ(c.selected, tree.grid.getSelectedItem()->getName()) << c.hidden;
        EXPECT_TRUE(tree.grid.getSelectedItem()->isSelected()) << c.hidden;
        EXPECT_FALSE(tree.row(c.hidden)->isSelected()) << c.hidden;
    }
}

TEST(GridChainsTest, HidingTheTopRowMovesTheTopToTheNextShownRow)
{
    SampleTree tree;
    // A takes its whole subtree out of view, so the new top is B and not x, the row next to A in
    // the complete chain.
    tree.a->setShown(false, false);
    EXPECT_EQ(tree.b, tree.grid.getFocusedItem());
    EXPECT_EQ(tree.b, tree.grid.getFirstShownRow());
}

TEST(GridGeometryTest, TheSplitterKeepsItsShareAndRowsLieOneRowHeightApart)
{
    SampleTree tree;
    tree.grid.setRowHeight(18);
    tree.grid.onSize(400, 100);
    EXPECT_EQ(200, tree.grid.getSplitterPosition()); // names shown from the first size on
    tree.grid.onSize(600, 100);
    EXPECT_EQ(300, tree.grid.getSplitterPosition());

    // Rect holds left, top, right and bottom. Sub is the third row, so it runs from 2 * 18 = 36 to
    // 54. z is the sixth, from 90 to 108, and keeps its full rectangle although the height is 100.
    // B would begin at 108, past the end, and gets the -1 rectangle.
    EXPECT_EQ((Rect{0, 36, 600, 54}), tree.grid.getItemRect(tree.row("Sub")));
    EXPECT_EQ((Rect{0, 90, 600, 108}), tree.grid.getItemRect(tree.row("z"))); // cut off at the bottom
    EXPECT_EQ((Rect{-1, -1, -1, -1}), tree.grid.getItemRect(tree.row("B")));
    tree.grid.setShadedStyle(true);
    // The shaded style keeps one pixel free around the rows, so both side edges move in by one and
    // the row moves down by one.
    EXPECT_EQ((Rect{1, 1 + 36, 599, 1 + 54}), tree.grid.getItemRect(tree.row("Sub")));
}

TEST(GridGeometryTest, ASplitterBeyondTheWidthBecomesHalfOfWhatTheMarginLeaves)
{
    JOZPropertiesCtrl grid;
    grid.onSize(400, 100);
    grid.onSize(400, 100);
    // 200 of 400 scales to 10 of 20. With the margin of 16 that passes the right edge, so the
    // splitter becomes (20 - 16) / 2 = 2.
    grid.onSize(20, 100); // 10 + 16 > 20
    EXPECT_EQ(2, grid.getSplitterPosition());
}

} // namespace
