/*
 * Exercises the owner-drawn button and list box, fonts, a dock pane, child colours and tool tip
 * settings through simulated input and rendered pictures. A test builds its controls on a local
 * form, hangs lambdas on their hooks, then drives them with the mouse helpers or setters. Results
 * are read back from control state, from pixels of a rendered image, or from counters and vectors
 * the lambdas capture by reference. Several checks depend on what the earlier steps of the same
 * test left behind, so the order of the statements matters.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/editing/MultiLineEdit.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/lists/OwnerDrawListBox.h"
#include "platform/ui/tooltips/ToolTips.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ui::Color;
using platform::ui::Image;
using platform::ui::OwnerDrawButton;

class OwnerDrawnControlsTest : public UiTest {};

// Walks one button through press, drag off, release and click, so each check relies on the mouse
// state the previous step left.
TEST_F(OwnerDrawnControlsTest, DrawHookSeesPressedDisabledAndChecked)
{
    platform::ui::Form form("owner");
    OwnerDrawButton button(form, OwnerDrawButton::Kind::PushLikeCheck, "Play");
    button.setBounds(0, 0, 20, 10);
    std::vector<OwnerDrawButton::DrawState> seen;
    button.onDraw([&](platform::ui::Canvas& canvas, const OwnerDrawButton::DrawState& state) {
        seen.push_back(state);
        // The fill colour carries the pressed flag into the picture, so one pixel tells which
        // state the hook was given.
        canvas.setBrushColor(state.pressed ? Color{0, 255, 0} : Color{255, 0, 0});
        canvas.fillRect(0, 0, 20, 10);
    });
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Color{255, 0, 0}), button.render().pixel(5, 5));
    // The press has no release yet, which keeps the button down for the next two checks.
    platform::ui::pressMouse(button, 5, 5);
    EXPECT_TRUE(button.drawState().pressed);
    EXPECT_EQ((Color{0, 255, 0}), button.render().pixel(5, 5));
    // Dragged off, the button no longer counts as pressed.
    platform::ui::moveMouse(button, 50, 50);
    EXPECT_FALSE(button.drawState().pressed);
    int clicks = 0;
    // The handler goes on while the mouse is still down, before the release, so a click wrongly
    // raised at 50,50, outside the 20 by 10 button, would be counted.
    button.onClick([&] { ++clicks; });
    platform::ui::releaseMouse(button, 50, 50);
    EXPECT_EQ(0, clicks);
    // Clicks do not change a push-like button's check state; the program does.
    platform::ui::clickMouse(button, 5, 5);
    EXPECT_EQ(1, clicks);
    EXPECT_FALSE(button.checked());
    // Checked and disabled are set together to show that the draw state reports both at once.
    button.setChecked(true);
    button.setEnabled(false);
    EXPECT_TRUE(button.drawState().checked);
    EXPECT_TRUE(button.drawState().disabled);
}

TEST_F(OwnerDrawnControlsTest, HoverIsTrackedUntilThePointerLeaves)
{
    platform::ui::Form form("owner");
    OwnerDrawButton button(form, OwnerDrawButton::Kind::PushButton, "");
    button.setBounds(0, 0, 20, 10);
    int leaves = 0;
    button.onMouseLeave([&] { ++leaves; });
    platform::ui::hoverMouse(button, 3, 3);
    EXPECT_TRUE(button.hovered());
    // x 30 lies past the button's width of 20, so this move ends the hover and raises the leave.
    platform::ui::hoverMouse(button, 30, 3);
    EXPECT_FALSE(button.hovered());
    // A second move outside must not raise another leave, hence the count of one.
    platform::ui::hoverMouse(button, 40, 3);
    EXPECT_EQ(1, leaves);
}

TEST_F(OwnerDrawnControlsTest, FontMeasuresAndDrawsInExactInk)
{
    const platform::ui::Font tahoma("Tahoma", 8.5);
    const platform::ui::Font bold("Tahoma Bold", 8.5);
    EXPECT_FALSE(tahoma.bold());
    EXPECT_TRUE(bold.bold());
    // 8.5 * 96 / 72 is 11.33, which comes out as 11.
    EXPECT_EQ(11, tahoma.pixelSize()); // 8.5 points at 96 pixels an inch
    EXPECT_GT(tahoma.textExtent("Wide text").width, tahoma.textExtent("W").width);
    // An empty string still has the full line height, so callers can lay out blank text.
    EXPECT_EQ(tahoma.textExtent("").height, tahoma.textExtent("Aj").height);

    Image image(60, 20);
    image.fill(Color::white());
    platform::ui::Canvas canvas(image);
    tahoma.drawText(canvas, 10, 2, "Hi", Color{0, 0, 255});
    // The minima start at the image's size, past the last column and row, so the first ink pixel
    // replaces them. With no ink at all inkTop would stay at 20, which the upper bound on inkTop
    // below is there to notice.
    int inkLeft = image.width(), inkTop = image.height(), others = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Color c = image.pixel(x, y);
            if (c == Color{0, 0, 255}) {
                inkLeft = std::min(inkLeft, x);
                inkTop = std::min(inkTop, y);
            } else if (c != Color::white()) {
                // A pixel that is neither ink nor paper would come from blended glyph edges; the
                // text must be drawn in the exact colour.
                ++others;
            }
        }
    EXPECT_EQ(0, others);
    EXPECT_GE(inkLeft, 10);
    EXPECT_GE(inkTop, 2);
    EXPECT_LT(inkTop, 2 + tahoma.textExtent("Hi").height);

    // A box clips what does not fit.
    Image clipped(60, 20);
    clipped.fill(Color::white());
    platform::ui::Canvas clippedCanvas(clipped);
    // The box is 5 pixels wide, far too narrow for the text, so columns from 5 on must stay white.
    tahoma.drawTextInBox(clippedCanvas, {0, 0, 5, 20}, "Wide text", Color::black(),
                         platform::ui::Font::Align::Left, true);
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 5; x < clipped.width(); ++x)
            EXPECT_EQ(Color::white(), clipped.pixel(x, y));
}

TEST_F(OwnerDrawnControlsTest, ListBoxAsksItsOwnerForHeightsAndPictures)
{
    platform::ui::Form form("list");
    platform::ui::OwnerDrawListBox list(form);
    list.setBounds(0, 0, 100, 80);
    list.addItem("one");
    list.addItem("two");
    // Row 0 gets height 10 and row 1 gets 15, so the rows cover y 0 to 9 and y 10 to 24.
    list.onMeasureItem([](int index) { return 10 + 5 * index; });
    std::vector<std::string> drawn;
    list.onDrawItem([&](platform::ui::Canvas& canvas, const platform::ui::OwnerDrawListBox::ItemDraw& item) {
        drawn.push_back(item.text + ":" + std::to_string(item.height));
        canvas.setBrushColor(item.index == 0 ? Color{255, 0, 0} : Color{0, 0, 255});
        // The hook draws from 0,0 for both rows, so the canvas origin must sit at the row's own
        // corner. The pixel at y 20 is blue for that reason.
        canvas.fillRect(0, 0, item.width, item.height);
    });
    // Rendering is what calls the draw hook, once for each of the two rows and in order.
    const Image shown = list.render();
    EXPECT_EQ((std::vector<std::string>{"one:10", "two:15"}), drawn);
    EXPECT_EQ((Color{255, 0, 0}), shown.pixel(5, 5));
    EXPECT_EQ((Color{0, 0, 255}), shown.pixel(5, 20));
}

TEST_F(OwnerDrawnControlsTest, ListBoxReportsAPersonsSelectionAndDoubleClickButNotItsOwnChanges)
{
    platform::ui::Form form("list");
    platform::ui::OwnerDrawListBox list(form);
    list.setBounds(0, 0, 100, 80);
    // With rows 20 high, a click at y 30 lands on row 1 and one at y 5 on row 0.
    list.onMeasureItem([](int) { return 20; });
    std::vector<int> selections;
    std::vector<int> doubleClicks;
    list.onSelectionChanged([&](int index) { selections.push_back(index); });
    list.onDoubleClick([&](int index) { doubleClicks.push_back(index); });
    form.show();
    list.addItem("one");
    list.addItem("two");
    list.setSelected(0);
    EXPECT_TRUE(selections.empty()) << "the owner's own calls are not a person's choice";

    platform::ui::clickMouse(list, 10, 30);
    EXPECT_EQ((std::vector<int>{1}), selections);
    EXPECT_EQ(1, list.selected());
    // A double click is a click and a second press on the same row.
    platform::ui::clickMouse(list, 10, 5);
    platform::ui::doubleClickMouse(list, 10, 5);
    EXPECT_EQ((std::vector<int>{0}), doubleClicks);
    // The double click adds no selection entry, because the first click had already selected row
    // 0.
    EXPECT_EQ((std::vector<int>{1, 0}), selections);

    list.clear();
    EXPECT_EQ((std::vector<int>{1, 0}), selections) << "clearing is the owner's change";
}

TEST_F(OwnerDrawnControlsTest, PaneKeepsItsChildAtTheClientSize)
{
    platform::ui::Form form("pane");
    form.show();
    platform::ui::DockPane pane(form, "Output", 59402);
    platform::ui::MultiLineEdit text(pane, 123);
    pane.setChild(text);
    pane.setBounds(0, 0, 200, 100);
    // Greater than the height less one means at least the height of the text.
    EXPECT_GT(pane.captionHeight(), platform::ui::Font("Tahoma", 8.5).textExtent("Output").height - 1);
    EXPECT_EQ(200, text.width());
    EXPECT_EQ(100 - pane.captionHeight(), text.height());
    // A later resize must reach the child too, not just the first one after setChild.
    pane.setBounds(0, 0, 150, 60);
    EXPECT_EQ(150, text.width());
    text.append("a\nb");
    EXPECT_EQ(2, text.lineCount());
}

TEST_F(OwnerDrawnControlsTest, ChildColorsAndToolTipSettings)
{
    platform::ui::Form form("colours");
    platform::ui::MultiLineEdit text(form, 1);
    platform::ui::ChildColors::apply(text, {Color::white(), Color{98, 102, 117}});
    EXPECT_EQ(Color::white(), platform::ui::ChildColors::of(text).text);
    EXPECT_EQ((Color{98, 102, 117}), *platform::ui::ChildColors::of(text).background);
    // The second call replaces the whole setting: a missing background clears the earlier one
    // instead of keeping it.
    platform::ui::ChildColors::apply(text, {Color::black(), std::nullopt});
    EXPECT_FALSE(platform::ui::ChildColors::of(text).background.has_value());

    platform::ui::ToolTips::setDelay(form, 50);
    EXPECT_EQ(50, platform::ui::ToolTips::delay(form));
    EXPECT_FALSE(platform::ui::ToolTips::alwaysShown(form));
    platform::ui::ToolTips::setAlwaysShown(form, true);
    // The flag was set on the form but is asked of its child, so the setting must reach controls
    // inside the form.
    EXPECT_TRUE(platform::ui::ToolTips::alwaysShown(text));
}

} // namespace
