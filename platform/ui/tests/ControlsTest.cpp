/*
 * Checks the form's ordinary controls, from labels and buttons to scroll boxes and track bars, by
 * calling them as the program would and as a user would. The two ways are kept apart: setters such
 * as setPosition or setChecked change a control silently, while click, moveTo, choose, typing and
 * simulated mouse input also call its handler. The tests therefore collect what the handlers hear
 * and compare it with the user's actions alone. Values outside a range are mostly expected to end
 * at its nearest end.
 */
#include "platform/ui/buttons/Button.h"
#include "platform/ui/buttons/CheckBox.h"
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/buttons/UpDown.h"
#include "platform/ui/Widget.h"

#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using namespace platform::ui;

using ControlsTest = UiTest;

TEST_F(ControlsTest, WidgetPlacementStateHintsAndTags)
{
    Form form("Widgets");
    Panel panel(form);
    panel.setBounds(5, 6, 100, 50);
    GroupBox group(panel, "Current Figure");
    Label label(group, "Scale");
    EXPECT_EQ(panel.left(), 5);
    EXPECT_EQ(panel.top(), 6);
    EXPECT_EQ(panel.width(), 100);
    EXPECT_EQ(panel.height(), 50);
    EXPECT_EQ(group.caption(), "Current Figure");
    label.setText("Size");
    EXPECT_EQ(label.text(), "Size");
    label.setHint("frame rate");
    EXPECT_EQ(label.hint(), "frame rate");
    label.setTag(4);
    EXPECT_EQ(label.tag(), 4);
    EXPECT_TRUE(label.visible());
    label.setVisible(false);
    EXPECT_FALSE(label.visible());
    group.setEnabled(false);
    // The label itself was never disabled. It answers for the group it lies in as well.
    EXPECT_FALSE(label.enabled()) << "a disabled group disables its controls";
    Bevel bevel(form);
    EXPECT_TRUE(bevel.visible());

    // A control whose window went first is simply gone.
    auto gone = std::make_unique<Form>("Gone");
    Label orphan(*gone, "x");
    // Takes the form away while the label object lives on. Reading from it afterwards has to give
    // empty answers, a width of 0 and no text.
    gone.reset();
    EXPECT_EQ(orphan.width(), 0);
    EXPECT_EQ(orphan.text(), "");
}

TEST_F(ControlsTest, ButtonsAndCheckBoxes)
{
    Form form("Buttons");
    Button button(form, "&Next Frame");
    EXPECT_EQ(button.caption(), "&Next Frame");
    int clicks = 0;
    button.onClick([&] { ++clicks; });
    button.click();
    clickMouse(button, 3, 3);
    // The click made by the program and the one made with the mouse both run the handler, hence
    // two.
    EXPECT_EQ(clicks, 2);
    button.setEnabled(false);
    // A disabled button ignores even the program's own click, so the count stays.
    button.click();
    EXPECT_EQ(clicks, 2);

    CheckBox repeat(form, "Repeat");
    std::vector<bool> seen;
    repeat.onClick([&](bool c) { seen.push_back(c); });
    repeat.setChecked(true);
    EXPECT_TRUE(repeat.checked());
    EXPECT_TRUE(seen.empty()) << "the program's change is not a click";
    // A click flips the state before the handler is called: the box was checked, so the handler
    // hears false.
    repeat.click();
    EXPECT_FALSE(repeat.checked());
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_EQ(repeat.caption(), "Repeat");
}

TEST_F(ControlsTest, SpinEditReportsTypingAndEmptyText)
{
    Form form("Spin");
    SpinEdit scale(form, 0, 100000, 100);
    EXPECT_EQ(scale.value(), 100);
    std::vector<std::optional<int>> changes;
    scale.onChange([&](std::optional<int> v) { changes.push_back(v); });
    scale.setValue(50000);
    EXPECT_EQ(scale.value(), 50000);
    EXPECT_TRUE(changes.empty()) << "the program's change is not reported";
    // typeText replaces the whole text. An empty box has no current value, which the handler hears
    // as nullopt and not as zero.
    scale.typeText("");
    EXPECT_EQ(scale.currentValue(), std::nullopt);
    EXPECT_EQ(scale.text(), "");
    scale.typeText("250");
    EXPECT_EQ(scale.currentValue(), 250);
    // A step counts as the user's doing and is reported, as 250 + 1 = 251.
    scale.step(1);
    EXPECT_EQ(scale.value(), 251);
    EXPECT_EQ(changes, (std::vector<std::optional<int>>{std::nullopt, 250, 251}));
    // Typing back what the program set is still a change.
    scale.setValue(70);
    scale.typeText("250");
    EXPECT_EQ(changes.back(), 250);
    // One entry for each of empty, 250, 251 and 250 again. The value of 70 set in between is not
    // among them.
    EXPECT_EQ(changes.size(), 4u);
    SpinEdit small(form, 10, 20, 15);
    // The program's values are held to the range too, so 99 becomes the maximum, 20.
    small.setValue(99);
    EXPECT_EQ(small.value(), 20);
}

// What a box shows once the focus leaves it, or Return is pressed in it, is
// what its handler heard last: a number typed outside the range shows as the
// nearest end, and text without a number gives the last value back.
TEST_F(ControlsTest, ASpinEditLeftWithTypedTextShowsTheValueItsHandlerHeard)
{
    // Each row is one way of typing into and leaving a box that runs from 10 to 10000 and starts
    // at 400. A typed 5 ends as 10, but a 5 that is cleared again gives 400 back, so the number
    // below the range must not have replaced the last value on the way.
    const struct {
        const char* name;
        const char* typed; // after the box was emptied
        bool cleared;      // Backspace after typing
        const char* leave;
        const char* shown;
    } cases[] = {
        {"below the minimum, Tab", "5", false, "Tab", "10"},
        {"below the minimum, Return", "5", false, "Return", "10"},
        {"a number below the minimum cleared again", "5", true, "Tab", "400"},
        {"nothing typed", "", false, "Tab", "400"},
        {"inside the range", "50", false, "Tab", "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form form("Spin leave");
        form.setClientSize(200, 80);
        SpinEdit width(form, 10, 10000, 400);
        width.setBounds(8, 8, 100, 24);
        // Gives Tab a second field to move the focus to. Without one the first box might never be
        // left.
        SpinEdit height(form, 10, 10000, 300);
        height.setBounds(8, 40, 100, 24);
        // Starts at the box's own value, so that a row in which the handler is never called is
        // still compared with the right number.
        std::optional<int> heard = 400;
        width.onChange([&](std::optional<int> v) { heard = v; });
        form.show();
        form.activate();
        // Activation and focus arrive through the event loop, and the keys below depend on both,
        // so the test waits for each before it types.
        ASSERT_TRUE(waitFor([&] { return form.active(); }));
        width.setFocus();
        ASSERT_TRUE(waitFor([&] { return width.hasFocus(); }));

        // Emptied first, so that the characters typed next do not join the digits of 400.
        width.typeText("");
        typeCharacters(width, c.typed);
        if (c.cleared)
            pressKeys(width, "Backspace");
        pressKeys(width, c.leave);
        app().processEvents();
        // Only Tab moves the focus on. Return settles the text while the box is being used, so
        // nothing is asked of the focus there.
        if (std::string(c.leave) == "Tab") {
            EXPECT_TRUE(height.hasFocus());
        }
        EXPECT_EQ(width.text(), c.shown);
        EXPECT_EQ(heard, std::stoi(c.shown)) << "the handler heard what the box shows";
        EXPECT_EQ(width.value(), std::stoi(c.shown));
    }
}

TEST_F(ControlsTest, SpinEditTakesItsFont)
{
    Form form("Spin font");
    SpinEdit field(form, 0, 10, 0);
    field.setFont(Font::fromHeight("", -12));
    // The negative height given above comes out as its size in pixels without the sign.
    EXPECT_EQ(12, field.fontPixelSize());
}

// Where the digits of a one-digit number stand in a wide box: their dark
// pixels all left or all right of the box's middle.
TEST_F(ControlsTest, ASpinEditShowsItsNumberAtTheLeftOrRightEnd)
{
    constexpr int kBoxWidth = 200;
    constexpr int kBoxHeight = 24;
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "left");
        Form form("Spin alignment");
        form.setClientSize(kBoxWidth, kBoxHeight);
        SpinEdit field(form, 0, 10, 7);
        field.setBounds(0, 0, kBoxWidth, kBoxHeight);
        // Set only for the right-hand case, so the other pass checks the alignment a box has by
        // default.
        if (right)
            field.setRightAligned(true);
        EXPECT_EQ(right, field.isRightAligned());
        const Image picture = form.render();
        // The two ends start crossed over, at 200 and -1, so the first dark pixel sets both. If
        // none is found they stay crossed and the ASSERT_LE below stops the test.
        int leftmost = kBoxWidth;
        int rightmost = -1;
        // Held to the picture's real size, since the rendered form may be smaller than the box
        // asked for.
        for (int y = 0; y < std::min(kBoxHeight, picture.height()); ++y)
            for (int x = 0; x < std::min(kBoxWidth, picture.width()); ++x) {
                const Color c = picture.pixel(x, y);
                // The digit is drawn in black; the frame and arrows are grey.
                if (c.red < 64 && c.green < 64 && c.blue < 64) {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            }
        ASSERT_LE(leftmost, rightmost) << "no digit drawn";
        // The digit has to lie wholly in one half of the 200 pixels: its first column past 100 on
        // the right, or its last column before 100 on the left.
        if (right)
            EXPECT_GT(leftmost, kBoxWidth / 2);
        else
            EXPECT_LT(rightmost, kBoxWidth / 2);
    }
}

TEST_F(ControlsTest, ControlsReportThePointerComingAndGoing)
{
    Form form("Hover");
    Button button(form, "Go");
    SpinEdit field(form, 0, 10, 0);
    std::vector<std::string> heard;
    button.onHover([&](bool inside) { heard.push_back(std::string("button ") + (inside ? "in" : "out")); });
    field.onHover([&](bool inside) { heard.push_back(std::string("field ") + (inside ? "in" : "out")); });
    enterWidget(button);
    leaveWidget(button);
    enterWidget(field);
    leaveWidget(field);
    EXPECT_EQ((std::vector<std::string>{"button in", "button out", "field in", "field out"}), heard);
    // A new handler replaces the old one.
    heard.clear();
    button.onHover([&](bool) { heard.push_back("replaced"); });
    enterWidget(button);
    // One entry only, so the earlier handler is dropped and not called alongside the new one.
    EXPECT_EQ(std::vector<std::string>{"replaced"}, heard);
}

TEST_F(ControlsTest, ScrollBarsListsAndProgress)
{
    Form form("Lists");
    ScrollBar rate(form, true, 1, 100, 50);
    EXPECT_EQ(rate.position(), 50);
    EXPECT_EQ(rate.minimum(), 1);
    EXPECT_EQ(rate.maximum(), 100);
    std::vector<int> moved;
    rate.onChange([&](int p) { moved.push_back(p); });
    rate.setPosition(20);
    rate.moveTo(7);
    rate.moveTo(500);
    // The position of 20 set by the program is missing here, and the move to 500 is heard as 100,
    // the value it was held to.
    EXPECT_EQ(moved, (std::vector<int>{7, 100}));

    ComboBox types(form, false);
    types.setItems({"Stickman", "arm"});
    types.setSelectedIndex(0);
    types.addItem("leg");
    EXPECT_EQ(types.items(), (std::vector<std::string>{"Stickman", "arm", "leg"}));
    std::vector<int> chosen;
    types.onChange([&](int i) { chosen.push_back(i); });
    types.setSelectedIndex(1);
    EXPECT_TRUE(chosen.empty());
    types.choose(2);
    // There is no entry 9, so this choice is ignored: nothing is reported and "leg" stays
    // selected.
    types.choose(9);
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(types.text(), "leg");
    types.removeItem(2);
    EXPECT_EQ(types.items().size(), 2u);
    types.setItems({"Stickman"});
    // The new list has a single entry, and the selection is on it and not left at an index from
    // the old list.
    EXPECT_EQ(types.selectedIndex(), 0);

    ProgressBar progress(form, 0, 100);
    EXPECT_EQ(progress.position(), 0);
    progress.setPosition(40);
    EXPECT_EQ(progress.position(), 40);
}

TEST_F(ControlsTest, ImageViewKeepsItsPictureAndReportsTheMouse)
{
    Form form("Image");
    ImageView view(form);
    Image picture(30, 20);
    // One pixel of its own colour sets this picture apart from a blank one of the same size, which
    // the comparison below could not tell otherwise.
    picture.setPixel(3, 4, Color{1, 2, 3});
    view.setImage(picture);
    // Gives the view the picture's size, 30 by 20. No bounds were set before.
    view.fitToImage();
    EXPECT_EQ(view.width(), 30);
    EXPECT_EQ(view.height(), 20);
    EXPECT_TRUE(view.image().samePixels(picture));
    std::vector<std::string> log;
    view.onMouseDown([&](int x, int y) { log.push_back("down " + std::to_string(x) + "," + std::to_string(y)); });
    view.onMouseMove([&](int x, int y) { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); });
    view.onMouseUp([&](int x, int y) { log.push_back("up " + std::to_string(x) + "," + std::to_string(y)); });
    int clicks = 0;
    view.onClick([&] { ++clicks; });
    moveMouse(view, 1, 1); // no button held: not reported
    pressMouse(view, 5, 6);
    moveMouse(view, 7, 8);
    releaseMouse(view, 7, 8);
    EXPECT_EQ(log, (std::vector<std::string>{"down 5,6", "move 7,8", "up 7,8"}));
    // The press and release inside the view also make one click, on top of the separate notices
    // for down and up.
    EXPECT_EQ(clicks, 1);
}

// A window of 200 x 100 filled by a scroll box of contents of that size.
struct ScrollingForm {
    ScrollingForm(int contentWidth, int contentHeight)
    {
        form.setClientSize(200, 100);
        box.setBounds(0, 0, 200, 100);
        box.setContentSize(contentWidth, contentHeight);
    }
    // The form is declared before the box because the box is built on it. Members are destroyed in
    // reverse order, so the box also goes first.
    Form form{"Scroll"};
    ScrollBox box{form};
};

TEST_F(ControlsTest, ScrollBoxHoldsContentAndScrollsToItsEnd)
{
    ScrollingForm scrolling(1000, 60);
    Form& form = scrolling.form;
    ScrollBox& box = scrolling.box;
    Label inside(box, "far");
    // Ends at 950, within the contents of 1000 but far beyond the 200 in sight.
    inside.setBounds(900, 0, 50, 20);
    form.show();
    app().processEvents();
    EXPECT_EQ(box.contentWidth(), 1000);
    EXPECT_EQ(box.scrollX(), 0);
    box.scrollToEnd();
    // The contents reach 1000 - 200 = 800 past what is in sight. The looser limit leaves room for
    // the toolkit's frame and bars.
    EXPECT_GT(box.scrollX(), 700);
    // Contents 60 high fit into the box, so going to the end moves nothing vertically.
    EXPECT_EQ(box.scrollY(), 0);
}

// Contents that draw only what is in sight: the box says when the part in
// sight moves or changes size, and a view larger than its picture shows the
// picture where it is put.
TEST_F(ControlsTest, ScrollBoxReportsThePartInSightAndAViewShowsItsPictureThere)
{
    ScrollingForm scrolling(2000, 1000);
    Form& form = scrolling.form;
    ScrollBox& box = scrolling.box;
    ImageView view(box);
    // The view spans all of the contents, while the pictures it is given are only as large as the
    // box.
    view.setBounds(0, 0, 2000, 1000);
    int changes = 0;
    box.onViewChange([&] {
        ++changes;
        Image sight(box.width(), box.height());
        sight.fill(Color{0, 0, 200});
        // Puts the picture at the scroll position, so it lands on the part of the view now in
        // sight.
        view.setImage(sight, box.scrollX(), box.scrollY());
    });
    form.show();
    app().processEvents();
    // Showing the form may already have called the handler, so later counts are compared with this
    // one and not with zero.
    const int shown = changes;
    // Within reach on both axes, at most 2000 - 200 = 1800 and 1000 - 100 = 900, so the box must
    // arrive exactly there.
    box.scrollTo(1500, 700);
    app().processEvents();
    EXPECT_GT(changes, shown);
    EXPECT_EQ(box.scrollX(), 1500);
    EXPECT_EQ(box.scrollY(), 700);
    EXPECT_EQ(view.imageLeft(), 1500);
    EXPECT_EQ(view.imageTop(), 700);
    // The box sits at the form's corner, so this pixel is the point 1520,720 of the contents and
    // lies inside the picture put at 1500,700.
    EXPECT_EQ(form.render().pixel(20, 20), (Color{0, 0, 200})) << "the picture shows in sight";
    box.scrollTo(5000, 5000);
    EXPECT_LE(box.scrollX(), 2000 - 100) << "as far as the contents reach";
    const int scrolled = changes;
    // The box gets smaller without a call to scroll, and that alone must bring another notice.
    box.setBounds(0, 0, 150, 80);
    app().processEvents();
    EXPECT_GT(changes, scrolled) << "a smaller part in sight";
}

TEST_F(ControlsTest, CursorsAndPointer)
{
    Form form("Cursor");
    Label link(form, "web page");
    setCursor(link, CursorShape::Hand);
    setCursor(link, CursorShape::Arrow);
    setBusyCursor(true);
    // Undoes the call before it, so no busy cursor is left behind for later tests.
    setBusyCursor(false);
    warpPointer(40, 30);
    int x = 0, y = 0;
    pointerPosition(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
}

} // namespace

namespace {

using LinkTest = UiTest;

TEST_F(LinkTest, LinkLabelReportsClicks)
{
    platform::ui::Form form("Link");
    platform::ui::Label link(form, "web page");
    link.setTextColor(platform::ui::Color{0, 0, 255});
    link.setBounds(0, 0, 80, 20);
    int clicks = 0;
    link.onClick([&] { ++clicks; });
    platform::ui::clickMouse(link, 5, 5);
    // x = 500 lies far outside the label's width of 80.
    platform::ui::clickMouse(link, 500, 5); // released outside: no click
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

using SteppersTest = UiTest;

TEST_F(SteppersTest, UpDownStepsWithinItsRange)
{
    platform::ui::Form form("UpDown");
    platform::ui::UpDown arrows(form, 0, 3, 2);
    std::vector<int> seen;
    arrows.onChange([&](int p) { seen.push_back(p); });
    // Moves from 2 to 1 in silence. The first value heard is therefore the 2 of the first click
    // up, followed by 3.
    arrows.setPosition(1);
    EXPECT_EQ(arrows.position(), 1);
    arrows.clickArrow(true);
    arrows.clickArrow(true);
    arrows.clickArrow(true); // already at the top: no change
    arrows.clickArrow(false);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 2}));
    arrows.setPosition(-8);
    // A position below the range ends at its minimum, just as the clicks stopped at 3.
    EXPECT_EQ(arrows.position(), 0);
}

TEST_F(SteppersTest, TrackBarReportsTheUsersMoves)
{
    platform::ui::Form form("Track");
    platform::ui::TrackBar track(form, false, 1, 10, 5);
    std::vector<int> seen;
    track.onChange([&](int p) { seen.push_back(p); });
    track.setPosition(2);
    track.moveTo(8);
    // Beyond the maximum, so the track stops at 10 and its handler hears 10, not 99. The 2 set by
    // the program is not heard.
    track.moveTo(99);
    EXPECT_EQ(track.position(), 10);
    EXPECT_EQ(seen, (std::vector<int>{8, 10}));
}

} // namespace
