/*
 * Checks when the tip for a cut-off value appears, where it is placed and what hides it. The
 * fixture builds a grid with one short and one long text value and replaces the screen list, so
 * that the work area's right edge can cut a text off as well as the column can. A table of cases
 * then moves the pointer once per case and compares the tip with a position worked out from the
 * row, the font and that edge. Further tests on the same rows cover hiding, tip height and
 * positions beyond 16 bits.
 */
#include "app/propgrid/JOZToolTipCtrl.h"
#include "app/propgrid/tests/GridWindowSupport.h"
#include "platform/ui/tooltips/TrackingToolTip.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <optional>

using platform::ui::ChildWindow;
using platform::ui::Rect;
using platform::ui::Screens;

namespace {

constexpr int kTipGridWidth = 300;
constexpr int kTipGridHeight = 200;
constexpr const char* kShortText = "short";
constexpr const char* kLongText = "A value far longer than the value column of this grid can show";

enum class TipRow { Category, Short, Long };
enum class TipPointer { InText, RightOfText, NameCell };
// The second choice puts the work area's right edge 10 pixels short of the text's end, so even a
// text that fits its column is cut off.
enum class TipWorkArea { Wide, EndsLeftOfTheText };
enum class TipPlace { Hidden, BelowTheText, LeftOfTheWorkAreaEdge };

// One line of the case table. The name becomes the end of the test's name, so it must be unique
// and hold only characters that GoogleTest accepts there.
struct TipCase {
    const char* name;
    TipRow row;
    TipPointer pointer;
    bool selectRow;
    bool tipsOn;
    TipWorkArea work;
    TipPlace expected;
};

class ValueTipRulesTest : public GridWindowTest, public ::testing::WithParamInterface<TipCase> {
protected:
    void SetUp() override
    {
        // Must come first: it creates the form, the grid and the window that the calls below use.
        GridWindowTest::SetUp();
        sizeGrid(kTipGridWidth, kTipGridHeight);
        category = grid->addCategory(1, "Rows", JOZCategoryItem::kNoImage);
        // The row keeps working on this string through its address. A deque does not move its
        // elements on push_back, so adding the second text leaves the first address valid.
        texts.push_back(kShortText);
        shortRow =
            category->addPropertyItem(2, "Short", JOZPropertyValue::kCStringType, PropertyStorage(&texts.back()));
        texts.push_back(kLongText);
        longRow = category->addPropertyItem(3, "Long", JOZPropertyValue::kCStringType, PropertyStorage(&texts.back()));
    }
    void TearDown() override
    {
        // The replaced list is reached through static calls, not through the fixture, so it is
        // dropped here to keep it out of later tests.
        Screens::replaceList(std::nullopt);
        GridWindowTest::TearDown();
    }
    // Only the right edge of the work area varies. The screen starts at -2000 and the edge may lie
    // beyond the screen's own 4000.
    static void useWorkArea(int right)
    {
        const Rect screen{-2000, -2000, 4000, 4000};
        Screens::replaceList(std::vector<Screens::Screen>{{screen, {screen.left, screen.top, right, screen.bottom}}});
    }

    JOZCategoryItem* category = nullptr;
    JOZPropertyItem* shortRow = nullptr;
    JOZPropertyItem* longRow = nullptr;
};

TEST_P(ValueTipRulesTest, ATipShowsOnlyAValueCutOffWhereThePointerRests)
{
    const TipCase& c = GetParam();
    JOZPropertyItem* item = c.row == TipRow::Category ? static_cast<JOZPropertyItem*>(category)
                            : c.row == TipRow::Short  ? shortRow
                                                      : longRow;
    // Done before the pointer moves, because the selection decides whether that move may show a
    // tip.
    if (c.selectRow)
        grid->setSelectedItem(item);
    grid->enableValueTips(c.tipsOn);
    const int h = grid->getRowHeight();
    const Rect row = grid->getItemRect(item);
    // The value cell starts 2 pixels past margin plus splitter: with a margin of 16 and a splitter
    // at 150 that is column 168.
    const Rect cell{row.left + grid->getMarginWidth() + grid->getSplitterPosition() + 2, row.top, row.right,
                    row.bottom};
    const platform::ui::Font& font = grid->getFont();
    // The category case takes the short text just to place the pointer; it expects no tip, so the
    // text is not compared.
    const std::string text = c.row == TipRow::Long ? kLongText : kShortText;
    const int textRight = cell.left + 2 + font.textExtent(text).width;
    const int y = row.top + h / 2;
    // The text starts 2 pixels into the cell, so the first choice lands 2 pixels inside it, the
    // second 4 pixels past its end, and the last in the name column.
    const int x = c.pointer == TipPointer::InText      ? cell.left + 4
                  : c.pointer == TipPointer::RightOfText ? textRight + 4
                                                         : cell.left - 20;
    const int screenTextRight = window->clientToScreen({textRight, row.top}).x;
    const int workRight = c.work == TipWorkArea::Wide ? screenTextRight + 1000 : screenTextRight - 10;
    useWorkArea(workRight);

    platform::ui::moveMouse(*window, x, y);

    JOZToolTipCtrl* tip = grid->getValueTip();
    // With tips off there is no tip control at all, which is a stronger result than a hidden one.
    if (!c.tipsOn) {
        EXPECT_EQ(nullptr, tip);
        return;
    }
    ASSERT_NE(nullptr, tip);
    if (c.expected == TipPlace::Hidden) {
        EXPECT_FALSE(tip->tip().active());
        return;
    }
    ASSERT_TRUE(tip->tip().active());
    EXPECT_EQ(text, tip->tip().text());
    const ChildWindow::Point textOnScreen = window->clientToScreen({cell.left + 2, row.top});
    // Normally the tip's left edge follows the start of the text. When the work area is too narrow
    // the tip is pushed left instead: for an edge at 500 and a text 30 wide, it starts at 470 less
    // the right gap.
    const int expectedX = c.expected == TipPlace::BelowTheText
                              ? textOnScreen.x - JOZPropertiesCtrl::kValueTipInsetX
                              : workRight - font.textExtent(text).width - JOZPropertiesCtrl::kValueTipRightGap;
    EXPECT_EQ(expectedX, tip->tip().left());
    EXPECT_EQ(textOnScreen.y - JOZPropertiesCtrl::kValueTipInsetY + h, tip->tip().top()) << "one row below";
}

// The cases expecting no tip mostly use a value that is cut off, by the column or by the work
// area, so that the pointer, the selection or the row's kind is what keeps the tip away.
// ShortValue is the plain case of a text that fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueTipRulesTest,
    ::testing::Values(
        TipCase{"LongValue", TipRow::Long, TipPointer::InText, false, true, TipWorkArea::Wide, TipPlace::BelowTheText},
        TipCase{"ShortValue", TipRow::Short, TipPointer::InText, false, true, TipWorkArea::Wide, TipPlace::Hidden},
        TipCase{"ShortValueBeyondTheWorkArea", TipRow::Short, TipPointer::InText, false, true,
                TipWorkArea::EndsLeftOfTheText, TipPlace::LeftOfTheWorkAreaEdge},
        TipCase{"RightOfTheText", TipRow::Short, TipPointer::RightOfText, false, true, TipWorkArea::EndsLeftOfTheText,
                TipPlace::Hidden},
        TipCase{"NameCell", TipRow::Long, TipPointer::NameCell, false, true, TipWorkArea::Wide, TipPlace::Hidden},
        TipCase{"SelectedRow", TipRow::Long, TipPointer::InText, true, true, TipWorkArea::Wide, TipPlace::Hidden},
        TipCase{"CategoryRow", TipRow::Category, TipPointer::InText, false, true, TipWorkArea::EndsLeftOfTheText,
                TipPlace::Hidden},
        TipCase{"TipsOff", TipRow::Long, TipPointer::InText, false, false, TipWorkArea::Wide, TipPlace::Hidden}),
    [](const ::testing::TestParamInfo<TipCase>& info) { return std::string(info.param.name); });

// A suite of its own for TEST_F tests that reuse the rows and the screen clean-up. They have no
// parameter, so GetParam must not be called in them.
class ValueTipTest : public ValueTipRulesTest {};

TEST_F(ValueTipTest, MovesAndPressesHideTheTipAndItsMarginsCentreTheText)
{
    // Far enough right that the work area plays no part, which leaves the column width as the
    // reason for the tip.
    useWorkArea(100000);
    grid->enableValueTips(true);
    JOZToolTipCtrl* tip = grid->getValueTip();
    ASSERT_NE(nullptr, tip);
    const Rect row = grid->getItemRect(longRow);
    const Rect cell = grid->getValueCellRect(row);
    const int y = row.top + row.height() / 2;
    platform::ui::moveMouse(*window, cell.left + 5, y);
    ASSERT_TRUE(tip->tip().active());

    // The tip is as high as the same text with no margins, plus the row's
    // spare height over the tip's base height, plus one pixel either side.
    platform::ui::TrackingToolTip bare(*window);
    // Needs the grid's font, or the two heights could not be compared. If this tip were 15 high
    // and the row 2 over the base height, the grid's tip would be 15 + 2 + 2 = 19.
    bare.setFont(grid->getFont());
    bare.setText(kLongText);
    bare.setMargins({});
    EXPECT_EQ(bare.height() + (row.height() - JOZPropertiesCtrl::kValueTipBaseHeight) + 2, tip->tip().height());

    platform::ui::moveMouse(*window, 5, y);
    EXPECT_FALSE(tip->tip().active()) << "a move elsewhere hides it";
    platform::ui::moveMouse(*window, cell.left + 5, y);
    ASSERT_TRUE(tip->tip().active());
    platform::ui::pressMouse(*window, cell.left + 5, y);
    EXPECT_FALSE(tip->tip().active()) << "a press hides it";
    // The press selected the row, and a selected row shows no tip.
    EXPECT_EQ(longRow, grid->getSelectedItem());
    platform::ui::moveMouse(*window, cell.left + 5, y);
    EXPECT_FALSE(tip->tip().active());
    // Clearing the selection lets the tip return, so that the right button has something to hide.
    grid->setSelectedItem(nullptr);
    platform::ui::moveMouse(*window, cell.left + 5, y);
    ASSERT_TRUE(tip->tip().active());
    platform::ui::pressMouse(*window, cell.left + 5, y, true);
    EXPECT_FALSE(tip->tip().active()) << "so does the right button";

    // Turning tips off takes the control away, so the tip pointer from above must not be used
    // after this.
    grid->enableValueTips(false);
    EXPECT_EQ(nullptr, grid->getValueTip());
}

TEST_F(ValueTipTest, TheTrackingPositionTravelsAsTwoSixteenBitHalves)
{
    // A desktop taller than 16 bits can count: the grid far down on it.
    constexpr int kFarDown = 40000;
    Screens::replaceList(std::vector<Screens::Screen>{{{0, 0, 4000, 2 * kFarDown}, {0, 0, 4000, 2 * kFarDown}}});
    // The form is moved instead of the grid, so the grid's client coordinates stay small and just
    // its screen position is large.
    form->setBounds(0, kFarDown, kFormSize, kFormSize);
    grid->enableValueTips(true);
    const Rect row = grid->getItemRect(longRow);
    const Rect cell = grid->getValueCellRect(row);
    platform::ui::moveMouse(*window, cell.left + 5, row.top + 2);
    JOZToolTipCtrl* tip = grid->getValueTip();
    ASSERT_TRUE(tip && tip->tip().active());
    const int unwrapped =
        window->clientToScreen({cell.left, row.top}).y - JOZPropertiesCtrl::kValueTipInsetY + grid->getRowHeight();
    // 32767 is the largest signed 16-bit value. Without this guard a position that still fits
    // would not show the wrap.
    ASSERT_GT(unwrapped, 32767);
    // The low 16 bits are read back as a signed number: 40010, for example, arrives as 40010 -
    // 65536 = -25526.
    EXPECT_EQ(unwrapped - 65536, tip->tip().top());
}

} // namespace
