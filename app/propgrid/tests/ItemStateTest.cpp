/*
 * Checks the state that grid rows carry: enabled or disabled, ticked check boxes, place in the
 * tree, open or closed categories, and references to shared values. Enabling runs down from a
 * category to its rows and sub-categories, while a row's check box is tied to a flag byte owned by
 * the caller, which is passed by address and must outlive its use by the row. Tests that care
 * about notifications use a recording grid and clear its list after the set-up; the others use the
 * plain control. No window is attached in these tests.
 */
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/tests/GridTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using StateEvents = std::vector<std::string>;

namespace {

// Reports its own deletion through a flag outside the object, since the object cannot be asked
// once it is gone.
class ReleaseWatchedValue : public JOZPropertyValue {
public:
    ReleaseWatchedValue(std::uint32_t identifier, bool& deleted)
        : JOZPropertyValue(identifier, kIntType), m_deleted(deleted)
    {
    }
    ~ReleaseWatchedValue() override { m_deleted = true; }

private:
    // Refers to the test's variable, which therefore has to outlive the value.
    bool& m_deleted;
};

TEST(ItemStateTest, ARowAddedToADisabledCategoryStartsDisabledAndACheckBoxTakesTheOwnersFlag)
{
    RecordingGrid grid;
    JOZCategoryItem* category = grid.addCategory(1, "C", JOZCategoryItem::kNoImage);
    category->setEnabled(false);
    JOZPropertyItem* row = category->addPropertyItem(2, "r", JOZPropertyValue::kIntType, PropertyStorage());
    EXPECT_FALSE(row->isEnabled());
    // Disabling the empty category records nothing, so this one entry comes from adding the row.
    EXPECT_EQ((StateEvents{"state r off"}), grid.events);

    struct Case {
        std::uint8_t flag;
        bool enabled;
    };
    // The row starts disabled, so flag 1 has to switch it on when the box is attached, and flag 0
    // then has to switch it off again.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        std::uint8_t flag = c.flag;
        row->setCheckBox(true, &flag);
        EXPECT_TRUE(row->hasCheckBox());
        EXPECT_EQ(c.enabled, row->isEnabled()) << int(c.flag);
        // The box is taken off before the local flag goes out of scope, as the row was given its
        // address.
        row->setCheckBox(false, nullptr);
    }
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct TickCase {
    const char* name;
    std::uint8_t flagBefore;
    bool tick;
    std::uint8_t flagAfter;
    StateEvents events;
};

class CheckBoxTickTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(CheckBoxTickTest, ATickWritesTheFlagAndSendsTheValuesChange)
{
    const TickCase& c = GetParam();
    RecordingGrid grid;
    JOZCategoryItem* category = grid.addCategory(1, "C", JOZCategoryItem::kNoImage);
    JOZPropertyItem* row = category->addPropertyItem(2, "r", grid.createValue(77, JOZPropertyValue::kIntType, {}));
    std::uint8_t flag = c.flagBefore;
    row->setCheckBox(true, &flag);
    // Drops whatever building the row and attaching the box recorded, leaving just the effect of
    // the tick.
    grid.events.clear();
    // Traced for the first case: the flag is 0 and the row disabled; enabling it writes 1 to the
    // flag, then sends "state r on", and "changed 77" for the value with identifier 77. The order
    // of the two messages is part of the check.
    row->setEnabled(c.tick);
    EXPECT_EQ(c.flagAfter, flag);
    EXPECT_EQ(c.tick, row->isEnabled());
    EXPECT_EQ(c.events, grid.events);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckBoxTickTest,
                         ::testing::Values(TickCase{"TickADisabledRow", 0, true, 1, {"state r on", "changed 77"}},
                                           TickCase{"UntickAnEnabledRow", 1, false, 0, {"state r off", "changed 77"}}),
                         [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

TEST(ItemStateTest, ARowWithoutACheckBoxOnlyTellsTheGrid)
{
    RecordingGrid grid;
    JOZCategoryItem* category = grid.addCategory(1, "C", JOZCategoryItem::kNoImage);
    JOZPropertyItem* row = category->addPropertyItem(2, "r", grid.createValue(77, JOZPropertyValue::kIntType, {}));
    grid.events.clear();
    // The row has a value just as in the tick test, but with no box there is no flag to write, so
    // no "changed 77" follows.
    row->setEnabled(false);
    EXPECT_EQ((StateEvents{"state r off"}), grid.events);
}

TEST(ItemStateTest, EnablingACategoryLeavesRowsWithAnUntickedBoxDisabledAndReachesSubCategories)
{
    RecordingGrid grid;
    JOZCategoryItem* category = grid.addCategory(1, "C", JOZCategoryItem::kNoImage);
    JOZPropertyItem* plain = category->addPropertyItem(2, "plain", JOZPropertyValue::kIntType, PropertyStorage());
    JOZPropertyItem* ticked = category->addPropertyItem(3, "ticked", JOZPropertyValue::kIntType, PropertyStorage());
    JOZPropertyItem* unticked = category->addPropertyItem(4, "unticked", JOZPropertyValue::kIntType, PropertyStorage());
    JOZCategoryItem* sub = category->addSubCategory(5, "sub");
    JOZPropertyItem* inner = sub->addPropertyItem(6, "inner", JOZPropertyValue::kIntType, PropertyStorage());
    std::uint8_t on = 1;
    std::uint8_t off = 0;
    ticked->setCheckBox(true, &on);
    unticked->setCheckBox(true, &off);

    category->setEnabled(false);
    // Disabling reaches every row in the table, whatever its flag. Enabling restores all but the
    // one whose flag is 0.
    struct Case {
        const JOZPropertyItem* row;
        bool afterDisable;
        bool afterEnable;
    };
    const Case cases[] = {{plain, false, true},  {ticked, false, true}, {unticked, false, false},
                          {sub, false, true},    {inner, false, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.afterDisable, c.row->isEnabled()) << c.row->getName();
    // Cleared between the two calls, so that the list below holds the messages of enabling alone.
    grid.events.clear();
    category->setEnabled(true);
    for (const Case& c : cases)
        EXPECT_EQ(c.afterEnable, c.row->isEnabled()) << c.row->getName();
    EXPECT_EQ(0, off); // the owner's flag is left alone
    // The unticked row is told "on" although it stays disabled: the message follows the category's
    // call, not the resulting state. The sub-category sends no entry of its own, but its inner row
    // does.
    EXPECT_EQ((StateEvents{"state plain on", "state ticked on", "state unticked on", "state inner on"}), grid.events);
}

TEST(ItemStateTest, DepthDescentAndIndentFollowTheTree)
{
    JOZPropertiesCtrl grid;
    JOZCategoryItem* top = grid.addCategory(1, "top", JOZCategoryItem::kNoImage);
    JOZCategoryItem* sub = top->addSubCategory(2, "sub");
    JOZPropertyItem* row = sub->addPropertyItem(3, "row", JOZPropertyValue::kIntType, PropertyStorage());
    JOZPropertyItem* link = top->addHotLink(4, "link");
    struct Case {
        const JOZPropertyItem* item;
        int depth;
        bool underTop;
        bool underSub;
    };
    // A row is not its own descendant, so top is not under top and sub is not under sub. The row
    // two levels down is under both.
    for (const Case c : {Case{top, 0, false, false}, Case{sub, 1, true, false}, Case{row, 2, true, true},
                         Case{link, 1, true, false}}) {
        EXPECT_EQ(c.depth, c.item->getDepth()) << c.item->getName();
        EXPECT_EQ(c.underTop, c.item->isDescendantOf(top)) << c.item->getName();
        EXPECT_EQ(c.underSub, c.item->isDescendantOf(sub)) << c.item->getName();
    }
    // The indent grows with the category's own depth: 0 for top at depth 0, one step for sub at
    // depth 1.
    EXPECT_EQ(0, top->getChildIndent());
    EXPECT_EQ(JOZCategoryItem::kIndentPerDepth, sub->getChildIndent());
    EXPECT_EQ(sub, top->getChild(0));
    EXPECT_EQ(link, top->getChild(1));
    // A position past the end or below zero gives null and does not throw.
    EXPECT_EQ(nullptr, top->getChild(2));
    EXPECT_EQ(nullptr, top->getChild(-1));
    EXPECT_EQ(nullptr, link->getFeel());
    EXPECT_EQ(" ", top->getValueText());
}

TEST(ItemStateTest, RowsHoldOneReferenceEachAndTheLastOneGoneDeletesTheValue)
{
    bool deleted = false;
    auto* value = new ReleaseWatchedValue(5, deleted);
    {
        JOZPropertiesCtrl grid;
        JOZCategoryItem* category = grid.addCategory(1, "C", JOZCategoryItem::kNoImage);
        category->addPropertyItem(2, "first", value, "a description");
        // A new value starts without references, so the first row brings the count to 1 and the
        // second to 2.
        EXPECT_EQ(1, value->refCount());
        JOZPropertyItem* second = category->addPropertyItem(3, "second", value);
        EXPECT_EQ(2, value->refCount());
        EXPECT_EQ("a description", category->getChild(0)->getDescription());
        EXPECT_EQ("", second->getDescription());
        // Giving up the value releases one reference. The first row still holds the other, so the
        // value stays alive.
        second->setValue(nullptr);
        EXPECT_EQ(1, value->refCount());
        EXPECT_FALSE(deleted);
        // Removes the last holder, which deletes the value; the pointer must not be used after
        // this. The check stands inside the block to show that the removal did it, not the grid's
        // destructor.
        grid.removeAllItems();
        EXPECT_TRUE(deleted);
    }
}

TEST(ItemStateTest, ADoubleClickTogglesEveryCategoryBelowButCategoryZeroStaysOpen)
{
    struct Case {
        std::uint32_t topId;
        bool topExpanded;
    };
    // Identifier 0 marks a top category that a double click cannot close. Both levels below end
    // closed in either case.
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        JOZPropertiesCtrl grid;
        JOZCategoryItem* top = grid.addCategory(c.topId, "top", JOZCategoryItem::kNoImage);
        JOZCategoryItem* sub = top->addSubCategory(10, "sub");
        JOZCategoryItem* deeper = sub->addSubCategory(11, "deeper");
        deeper->addPropertyItem(12, "row", JOZPropertyValue::kIntType, PropertyStorage());
        top->onLButtonDblClk(0, 0);
        EXPECT_EQ(c.topExpanded, top->isExpanded()) << c.topId;
        EXPECT_FALSE(sub->isExpanded()) << c.topId;
        EXPECT_FALSE(deeper->isExpanded()) << c.topId;
        if (c.topId == 0) {
            // With top open and sub closed, sub is the last name shown; deeper and its row are
            // hidden beneath it.
            EXPECT_EQ((std::vector<std::string>{"top", "sub"}), shownNames(grid));
        }
    }
}

TEST(ItemStateTest, RowsNeedTheirCategoryInAGridFirst)
{
    JOZCategoryItem loose(1, "loose", JOZCategoryItem::kNoImage);
    // The refused link must not remain as a child either, hence the count of 0 afterwards.
    EXPECT_THROW(loose.addHotLink(2, "link"), std::logic_error);
    EXPECT_EQ(0, loose.getChildCount());
}

} // namespace
