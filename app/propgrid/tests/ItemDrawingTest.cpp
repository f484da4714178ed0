/*
 * Draws single grid rows into small images and checks them by pixel colour. The fixture sets up a
 * grid without a window, with a fixed row height and splitter, so cell edges are known columns.
 * Each test puts items under a category, changes state such as selection, focus, shading or
 * expansion, and draws again, since a picture shows the state at the moment of drawing. Fills and
 * lines are checked at exact pixels, while text is checked by counting pixels of its colour
 * against loose limits.
 */
#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZCategoryWithButtonsItem.h"
#include "app/propgrid/JOZHotLinkItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/tests/GridTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Rect;
using platform::ui::SystemColors;

namespace {

constexpr int kRowWidth = 300;
constexpr int kRowHeight = 18;
// With the margin of 16 and the splitter at 150: the name cell runs from 17
// to 167, the value cell from 168.
constexpr int kNameLeft = 17;
// An exclusive end: the cell's last column is 166, and column 167 carries the divider line.
constexpr int kNameRight = 167;
constexpr int kValueLeft = 168;

const Color kWhite = Color::white();
const Color kBlack = Color::black();
// Serves for the divider, for shaded category rows and for the well of a disabled check box.
const Color kFrame{192, 192, 192};
const Color kHighlight = SystemColors::get(SystemColors::kHighlight);

// Right and bottom edges are exclusive and the colour must match exactly, so a pixel blended with
// the background does not count.
int countPixels(const Image& image, const Rect& area, Color color)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (image.pixel(x, y) == color)
                ++count;
    return count;
}

// The leftmost column in the band that holds a pixel other than white.
int firstNonWhiteColumn(const Image& image, int from, int to)
{
    // Columns form the outer loop, so the first hit is the leftmost one whatever its height.
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != kWhite)
                return x;
    // A blank band gives -1, which lies left of any real column and so fails the lower limit in
    // the indent test.
    return -1;
}

class ItemDrawingTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        grid = std::make_unique<RecordingGrid>();
        // Set by hand to match the height of the images that the rows are drawn into.
        grid->setRowHeight(kRowHeight);
        // Sent twice because the first size just sets the splitter's base; the second brings it to
        // 150, half the width.
        grid->onSize(kRowWidth, 200);
        grid->onSize(kRowWidth, 200);
        top = grid->addCategory(1, "Body", JOZCategoryItem::kNoImage);
    }

    // The row is drawn at the origin of a fresh white image, so pixel positions are also positions
    // within the row, and nothing is left over from an earlier drawing.
    Image drawn(JOZPropertyItem* item) const
    {
        Image image(kRowWidth, kRowHeight);
        image.fill(kWhite);
        Canvas canvas(image);
        // A variable instead of a literal, so the check after the call can look at it again.
        bool separator = true;
        item->draw(canvas, {0, 0, kRowWidth, kRowHeight}, separator);
        EXPECT_TRUE(separator);
        return image;
    }

    std::unique_ptr<RecordingGrid> grid;
    JOZCategoryItem* top = nullptr;
};

TEST_F(ItemDrawingTest, APropertyRowsNameCellTakesItsColoursFromSelectionAndFocus)
{
    ASSERT_EQ(150, grid->getSplitterPosition());
    JOZPropertyItem* row = top->addPropertyItem(2, "Mass", grid->createValue(2, JOZPropertyValue::kIntType, {}));
    struct Case {
        bool selected;
        bool focus;
        Color paper;
        Color ink;
    };
    // The third case shows that selection counts only together with focus: a selected row without
    // it looks like an unselected one.
    for (const Case c : {Case{false, true, kWhite, kBlack}, Case{true, true, kHighlight, kWhite},
                         Case{true, false, kWhite, kBlack}}) {
        grid->setSelectedItem(c.selected ? row : nullptr);
        grid->setFocusWithin(c.focus);
        const Image image = drawn(row);
        // This pixel and the next lie in opposite corners of the name cell, away from the text, so
        // they show the fill.
        EXPECT_EQ(c.paper, image.pixel(kNameLeft + 1, 1)) << c.selected << c.focus;
        EXPECT_EQ(c.paper, image.pixel(kNameRight - 1, kRowHeight - 1)) << c.selected << c.focus;
        // The limit just proves that a name was drawn in this ink, without fixing the font's exact
        // shapes.
        EXPECT_GT(countPixels(image, {kNameLeft, 0, kNameRight, kRowHeight}, c.ink), 10) << c.selected << c.focus;
        EXPECT_EQ(kFrame, image.pixel(kNameRight, 5));
        EXPECT_EQ(kWhite, image.pixel(kValueLeft + 1, 1)); // the value cell keeps the grid's paper
        // The value "0" in the grid's text colour.
        EXPECT_GT(countPixels(image, {kValueLeft, 0, kRowWidth, kRowHeight}, kBlack), 3);
    }
}

TEST_F(ItemDrawingTest, TheCheckBoxShowsTheFlagAndTheParentsState)
{
    std::uint8_t flag = 0;
    JOZPropertyItem* row = top->addPropertyItem(2, "Visible", grid->createValue(2, JOZPropertyValue::kIntType, {}));
    // The row is given the flag's address, so changing the variable is enough to change the next
    // drawing.
    row->setCheckBox(true, &flag);
    const Rect box = JOZPropertyItem::checkBoxRect({kNameLeft, 0, kNameRight, kRowHeight});
    // A square of 13 pixels, 1 below the row's top and ending 4 before the name cell does: 167 - 4
    // = 163 and 163 - 13 = 150.
    ASSERT_EQ((Rect{150, 1, 163, 14}), box);
    const Rect well{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    struct Case {
        std::uint8_t flag;
        bool parentEnabled;
        Color wellPaper;
        // Used as yes or no, not as an exact count: above zero means that some tick must be seen.
        int tickPixels;
    };
    for (const Case c : {Case{0, true, kWhite, 0}, Case{1, true, kWhite, 1}, Case{1, false, kFrame, 1}}) {
        flag = c.flag;
        // The category is disabled, not the row itself; the row's box must still turn grey while
        // its tick stays visible.
        top->setEnabled(c.parentEnabled);
        const Image image = drawn(row);
        EXPECT_EQ(c.wellPaper, image.pixel(well.left, well.top)) << int(c.flag) << c.parentEnabled;
        const Color tick = c.parentEnabled ? kBlack : SystemColors::get(SystemColors::kGrayText);
        EXPECT_EQ(c.tickPixels > 0, countPixels(image, well, tick) > 0) << int(c.flag) << c.parentEnabled;
    }
}

// Both rows bear the same name, so the blank space before the first letter is equal and drops out
// of the subtraction.
TEST_F(ItemDrawingTest, NamesIndentByTheDepthOfTheirCategory)
{
    JOZPropertyItem* shallow = top->addPropertyItem(2, "Mass", JOZPropertyValue::kIntType, PropertyStorage());
    JOZCategoryItem* sub = top->addSubCategory(3, "Sub");
    JOZPropertyItem* deep = sub->addPropertyItem(4, "Mass", JOZPropertyValue::kIntType, PropertyStorage());
    const int shallowInk = firstNonWhiteColumn(drawn(shallow), kNameLeft, kNameRight);
    const int deepInk = firstNonWhiteColumn(drawn(deep), kNameLeft, kNameRight);
    // Text starts 3 pixels into the cell and the first letter may begin up to 2 later, which
    // allows columns 20 to 22.
    EXPECT_GE(shallowInk, kNameLeft + 3);
    EXPECT_LE(shallowInk, kNameLeft + 3 + 2);
    EXPECT_EQ(JOZCategoryItem::kIndentPerDepth, deepInk - shallowInk);
}

TEST_F(ItemDrawingTest, ACategoryDrawsItsBoxBoldNameAndFillsByStyleAndSelection)
{
    // Named like its parent, so the count of black pixels differs by weight and not by letters.
    JOZCategoryItem* sub = top->addSubCategory(2, "Body");
    top->addPropertyItem(3, "Mass", JOZPropertyValue::kIntType, PropertyStorage());
    sub->addPropertyItem(4, "Mass", JOZPropertyValue::kIntType, PropertyStorage());
    // The box spans 4..13 by 5..14; its centre is (8, 9).
    Image image = drawn(top);
    EXPECT_EQ(kBlack, image.pixel(4, 5));
    EXPECT_EQ(kBlack, image.pixel(12, 13));
    EXPECT_EQ(kBlack, image.pixel(6, 9));   // the minus
    EXPECT_EQ(kWhite, image.pixel(8, 7));   // no stroke while expanded
    EXPECT_EQ(kFrame, image.pixel(kNameRight, 5));
    const int boldInk = countPixels(image, {kNameLeft, 0, kNameRight, kRowHeight}, kBlack);
    // At depth 1 the expand box moves 16 to the right and covers columns 20 to 28, inside the name
    // cell. Starting at 17 + 12 = 29 keeps its black out of the count.
    const int plainInk = countPixels(drawn(sub), {kNameLeft + 12, 0, kNameRight, kRowHeight}, kBlack);
    EXPECT_GT(boldInk, plainInk);
    // Collapsing adds the upright stroke, which turns the minus into a plus and blackens the pixel
    // above the centre.
    top->setExpanded(false);
    EXPECT_EQ(kBlack, drawn(top).pixel(8, 7));

    struct Case {
        bool shaded;
        bool selected;
        bool focus;
        Color name;
        Color value;
    };
    // With focus, selection highlights the name cell, and the value cell too if the style is
    // shaded. Without focus the name cell falls back to the frame colour even when unshaded,
    // unlike a property row, which turns white.
    for (const Case c : {Case{false, false, false, kWhite, kWhite}, Case{true, false, false, kFrame, kFrame},
                         Case{false, true, true, kHighlight, kWhite}, Case{true, true, true, kHighlight, kHighlight},
                         Case{true, true, false, kFrame, kFrame}, Case{false, true, false, kFrame, kWhite}}) {
        grid->setShadedStyle(c.shaded);
        grid->setSelectedItem(c.selected ? top : nullptr);
        grid->setFocusWithin(c.focus);
        image = drawn(top);
        EXPECT_EQ(c.name, image.pixel(kNameLeft + 1, 1)) << c.shaded << c.selected << c.focus;
        EXPECT_EQ(c.value, image.pixel(kRowWidth - 2, 1)) << c.shaded << c.selected << c.focus;
    }
}

TEST_F(ItemDrawingTest, CategoryValueTextAndANameAcrossTheWholeShadedRow)
{
    // Sixty wide letters overrun the 150 pixels of the name cell, so the name would reach the
    // value column unless cut.
    const std::string longName(60, 'W');
    JOZCategoryItem* category = grid->addCategory(9, longName, JOZCategoryItem::kNoImage);
    // Starts at 170, a little past the divider and the cell's edge.
    const Rect valueColumn{kValueLeft + 2, 0, kRowWidth, kRowHeight};
    EXPECT_EQ(0, countPixels(drawn(category), valueColumn, kBlack)); // cut at the name column
    category->setValueText("7 keys");
    EXPECT_GT(countPixels(drawn(category), valueColumn, kBlack), 10);
    grid->setShadedStyle(true);
    // The value text must be emptied first, or its black pixels would pass for the name running
    // on.
    category->setValueText("");
    const Image image = drawn(category);
    EXPECT_GT(countPixels(image, valueColumn, kBlack), 10);
}

TEST_F(ItemDrawingTest, AShadedSubCategoryGetsABlendBetweenFrameAndPaper)
{
    JOZCategoryItem* sub = top->addSubCategory(2, "Sub");
    sub->addPropertyItem(3, "Mass", JOZPropertyValue::kIntType, PropertyStorage());
    grid->setShadedStyle(true);
    // The shaded style alone leaves sub-categories on white paper; they need the second switch
    // below as well.
    EXPECT_EQ(kWhite, drawn(sub).pixel(kRowWidth - 2, 1)); // no shading asked for
    grid->setShadeSubCategories(true);
    // Equal parts make it a grey, and the limits place it strictly between 192 and 255, without
    // fixing the exact mix.
    const Color blend = drawn(sub).pixel(kRowWidth - 2, 1);
    EXPECT_EQ(blend.red, blend.green);
    EXPECT_EQ(blend.red, blend.blue);
    EXPECT_GT(blend.red, kFrame.red);
    EXPECT_LT(blend.red, kWhite.red);
    EXPECT_EQ(kWhite, drawn(sub).pixel(grid->getMarginWidth(), 1)); // the margin is left alone
    // The expand box of depth 1 sits one margin further right.
    EXPECT_EQ(kBlack, drawn(sub).pixel(4 + 16, 5));
}

TEST_F(ItemDrawingTest, ButtonLabelsOrTheCaptionFillTheValueColumn)
{
    const GridMessages& messages = GridMessages::get();
    // The category takes over the new item and hands back a pointer of a more general type. The
    // cast down is valid because the item was created with exactly this class.
    auto* both = static_cast<JOZCategoryWithButtonsItem*>(top->addItem(std::make_unique<JOZCategoryWithButtonsItem>(
        2, "Selection", true, "Clear", "Select", messages.clearSelectionClicked, messages.setSelectionClicked)));
    auto* one = static_cast<JOZCategoryWithButtonsItem*>(top->addItem(std::make_unique<JOZCategoryWithButtonsItem>(
        3, "Selection", false, "Clear", "Select", messages.clearSelectionClicked, messages.setSelectionClicked)));
    // This row was built without its first button, which leaves room in the value column for the
    // caption.
    one->setCaption("3 rows");
    EXPECT_EQ("[Clear]", both->getFirstLabel());
    EXPECT_EQ("[Select]", both->getSecondLabel());

    const Rect row{0, 0, kRowWidth, kRowHeight};
    const Rect first = both->firstButtonRect(row);
    const Rect second = both->secondButtonRect(row);
    // Both outer edges keep 3 pixels clear: the first button starts at 167 + 3 = 170 and the
    // second ends at 300 - 3 = 297.
    EXPECT_EQ(kNameRight + 3, first.left);
    EXPECT_EQ(kRowWidth - 3, second.right);
    EXPECT_LT(first.right, second.left);

    Image image = drawn(both);
    EXPECT_GT(countPixels(image, first, kHighlight), 5);
    EXPECT_GT(countPixels(image, second, kHighlight), 5);
    EXPECT_EQ(0, countPixels(image, {first.right + 1, 0, second.left, kRowHeight}, kHighlight));

    image = drawn(one);
    EXPECT_GT(countPixels(image, second, kHighlight), 5);
    // The rectangle comes from the row with two buttons and marks where a first label would stand
    // here.
    EXPECT_EQ(0, countPixels(image, first, kHighlight));
    EXPECT_GT(countPixels(image, {kValueLeft, 0, second.left, kRowHeight}, kBlack), 5); // the caption

    grid->setSelectedItem(both);
    grid->setFocusWithin(true);
    EXPECT_EQ(0, countPixels(drawn(both), second, kHighlight)); // in the selected text colour now
}

TEST_F(ItemDrawingTest, AHotLinkStandsAtTheRightEndInTheLinkColour)
{
    auto* link = static_cast<JOZHotLinkItem*>(top->addHotLink(2, "Reset pose"));
    // Only the right edge is fixed, at 297; the left one is just required to stay inside the value
    // column.
    const Rect at = link->linkRect({0, 0, kRowWidth, kRowHeight});
    EXPECT_EQ(kRowWidth - 3, at.right);
    EXPECT_GT(at.left, kValueLeft);
    const Image image = drawn(link);
    EXPECT_GT(countPixels(image, at, kHighlight), 10);
    // Stops one column short of the link, so the highlight colour must appear nowhere to its left.
    EXPECT_EQ(0, countPixels(image, {0, 0, at.left - 1, kRowHeight}, kHighlight));
    EXPECT_EQ(0, countPixels(image, {0, 0, kRowWidth, kRowHeight}, kFrame)); // no name column divider
}

} // namespace
