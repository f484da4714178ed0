/*
 * Tests a colour button, a check box and a static control, by their state and by the pixels they
 * paint. The state table drives a CColorCheck through its message handlers with no window. The
 * drawing tests paint a control into an in-memory image through drawCheck or drawButton, then
 * examine chosen pixels or the box that inkBoxOf finds around one colour. The later tests put
 * controls on a Form, so clicks and rendering pass through a window as well. Pixels are matched by
 * exact colour, so the searches rely on inks that differ from the colours around them.
 */
#include "app/controls/ButtonStyle.h"
#include "app/controls/CColorButton.h"
#include "app/controls/CColorCheck.h"
#include "app/controls/CColorStatic.h"
#include "app/controls/PanelLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::ui::Color;
using platform::ui::Image;

// The box around every pixel of a colour.
struct InkBox {
    // All four edges are inclusive: a single matching pixel at (5,3) gives left = right = 5 and
    // top = bottom = 3.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Scans the whole image for the exact ink and returns no value when not one pixel matches, so a
// caller can tell missing ink from ink at (0,0). Near shades, such as smoothed glyph edges, do not
// count.
std::optional<InkBox> inkBoxOf(const Image& image, Color ink)
{
    std::optional<InkBox> box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink) {
                // The first match seeds all four edges. Starting from zeros would pin left and top
                // to 0, because min can never raise them.
                if (!box)
                    box = InkBox{x, y, x, y};
                box->left = std::min(box->left, x);
                box->top = std::min(box->top, y);
                box->right = std::max(box->right, x);
                box->bottom = std::max(box->bottom, y);
            }
    return box;
}

// CColorCheck's state over its messages: each row is a sequence and the
// state after it.
struct CheckStep {
    // Only SetCheck and SetChecked read the argument; the handlers for the other two kinds take
    // none.
    enum Kind { ButtonUp, DoubleClick, SetCheck, SetChecked } kind;
    std::uintptr_t argument = 0;
};

// The steps run in order on a new control, and checked is the state required after the last one.
// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits.
struct CheckCase {
    const char* name;
    std::vector<CheckStep> steps;
    int checked;
};

class ColorCheckStateTable : public ::testing::TestWithParam<CheckCase> {};

// Calls the handlers directly, then reads the state through both isChecked and OnGetCheck, which
// must agree. States between the steps are not compared.
TEST_P(ColorCheckStateTable, KeepsItsOwnState)
{
    CColorCheck check;
    for (const CheckStep& step : GetParam().steps) {
        switch (step.kind) {
        case CheckStep::ButtonUp:
            check.OnLButtonUp();
            break;
        case CheckStep::DoubleClick:
            check.OnLButtonDblClk();
            break;
        case CheckStep::SetCheck:
            EXPECT_EQ(0, check.OnSetCheck(step.argument));
            break;
        // setChecked is stricter than the message: 2 leaves the control unchecked here, while
        // OnSetCheck(2) checks it.
        case CheckStep::SetChecked:
            check.setChecked(static_cast<int>(step.argument));
            break;
        }
    }
    EXPECT_EQ(GetParam().checked, check.isChecked());
    EXPECT_EQ(GetParam().checked, check.OnGetCheck());
}

// Messages with 1 or 2 check the control, 0 or 3 clear it. The rows for 0 and 3 send 1 first, so a
// handler that ignored them would fail. DoubleClickOnChecked runs through 1, 0, 0, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorCheckStateTable,
    ::testing::Values(CheckCase{"Initially", {}, 0}, CheckCase{"OneClick", {{CheckStep::ButtonUp}}, 1},
                      CheckCase{"TwoClicks", {{CheckStep::ButtonUp}, {CheckStep::ButtonUp}}, 0},
                      // A double-click's two releases toggle twice; the message itself changes nothing.
                      CheckCase{"DoubleClick",
                                {{CheckStep::ButtonUp}, {CheckStep::DoubleClick}, {CheckStep::ButtonUp}}, 0},
                      CheckCase{"DoubleClickOnChecked",
                                {{CheckStep::SetCheck, 1},
                                 {CheckStep::ButtonUp},
                                 {CheckStep::DoubleClick},
                                 {CheckStep::ButtonUp}},
                                1},
                      CheckCase{"SetCheckOne", {{CheckStep::SetCheck, 1}}, 1},
                      CheckCase{"SetCheckIndeterminate", {{CheckStep::SetCheck, 2}}, 1},
                      CheckCase{"SetCheckThree", {{CheckStep::SetCheck, 1}, {CheckStep::SetCheck, 3}}, 0},
                      CheckCase{"SetCheckZero", {{CheckStep::SetCheck, 1}, {CheckStep::SetCheck, 0}}, 0},
                      CheckCase{"SetCheckedTwo", {{CheckStep::SetChecked, 2}}, 0},
                      CheckCase{"ClickAfterSetCheck", {{CheckStep::SetCheck, 2}, {CheckStep::ButtonUp}}, 0}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

class ColorControlsTest : public UiTest {};

constexpr DeviceColour kCheckInk = rgbColour(0, 0, 200);

// Paints the control through DrawItem into a new 60 by 18 image. The white fill gives pixels the
// control leaves alone a known colour, which the samePixels comparisons need. The check state
// comes from the control, the disabled state and the text from the item.
Image drawCheck(CColorCheck& check, bool disabled)
{
    Image image(60, 18);
    image.fill(Color::white());
    platform::ui::Canvas canvas(image);
    OwnerDrawItem item;
    item.right = image.width();
    item.bottom = image.height();
    item.disabled = disabled;
    item.text = "Go";
    check.DrawItem(canvas, item);
    return image;
}

TEST_F(ColorControlsTest, CheckMarkFollowsTheCheckMessage)
{
    CColorCheck check;
    check.setInkColour(kCheckInk);
    const Image unchecked = drawCheck(check, false);
    check.OnSetCheck(CColorCheck::kIndeterminate);
    const Image indeterminate = drawCheck(check, false);
    // Sent while the mark is showing, so the picture can only match the first one again if 3
    // really clears the state.
    check.OnSetCheck(3);
    const Image three = drawCheck(check, false);

    // The mark runs through the middle of the box; the box is filled with its colour.
    const Color ink = toUiColor(kCheckInk);
    EXPECT_EQ(toUiColor(CColorCheck::kDefaultBoxColour), unchecked.pixel(7, 7));
    EXPECT_EQ(ink, indeterminate.pixel(7, 10));
    EXPECT_TRUE(three.samePixels(unchecked));
    EXPECT_FALSE(indeterminate.samePixels(unchecked));
    // Outline at (2,2)-(12,12) in the ink.
    EXPECT_EQ(ink, unchecked.pixel(2, 2));
    EXPECT_EQ(ink, unchecked.pixel(12, 12));
}

// The outline and the text share one ink, so the text is told apart by position alone: the search
// for it starts at kTextLeft, beyond the outline's last column, 12.
TEST_F(ColorControlsTest, CheckTextSitsRightOfTheBoxInTheDisabledInk)
{
    CColorCheck check;
    const DeviceColour disabledInk = rgbColour(0, 160, 0);
    check.setDisabledInkColour(disabledInk);
    const Image image = drawCheck(check, true);
    const auto box = inkBoxOf(image, toUiColor(disabledInk));
    ASSERT_TRUE(box.has_value());
    // The outline is in the disabled ink too; the text starts after the box.
    const platform::ui::Font font(PanelLook::kTypeface, PanelLook::kTextPoints);
    const int textWidth = font.textExtent("Go").width;
    // Starts one past the last column, so if no text is found it stays at 60 and the upper bound
    // below rejects it for any text narrower than 42 pixels.
    int textLeft = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = CColorCheck::kTextLeft; x < image.width(); ++x)
            if (image.pixel(x, y) == toUiColor(disabledInk))
                textLeft = std::min(textLeft, x);
    // The box (16, 1, w + 20, 15) centres the text: it starts 2 pixels in.
    const int boxWidth = textWidth + CColorCheck::kTextRightGap - CColorCheck::kTextLeft;
    // With the box running from 16 to w + 20, its width is w + 4, half the spare 4 is 2, and the
    // text starts at column 18.
    const int centredLeft = CColorCheck::kTextLeft + (boxWidth - textWidth) / 2;
    // A glyph's first full-colour pixel may lie a little right of where the text starts, so a
    // range one text width wide is accepted.
    EXPECT_GE(textLeft, centredLeft);
    EXPECT_LT(textLeft, centredLeft + textWidth);
    EXPECT_EQ(toUiColor(disabledInk), image.pixel(2, 2));
}

// Paints the button into an 80 by 40 image. Nothing is filled in beforehand, so the background
// pixels the tests read must come from the button itself.
Image drawButton(const CColorButton& button, unsigned style, const std::string& text, bool pressed, bool disabled)
{
    Image image(80, 40);
    platform::ui::Canvas canvas(image);
    OwnerDrawItem item;
    item.right = image.width();
    item.bottom = image.height();
    item.selected = pressed;
    item.disabled = disabled;
    item.text = text;
    item.style = style;
    button.DrawItem(canvas, item);
    return image;
}

// dx and dy are how far the text's top left ink moves, in pixels, between the released and the
// pressed picture.
struct PressShiftCase {
    const char* name;
    unsigned style;
    int dx;
    int dy;
};

// UiTest is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second ::testing::Test base.
class ColorButtonPressTable : public UiTest, public ::testing::WithParamInterface<PressShiftCase> {};

TEST_P(ColorButtonPressTable, PressedTextMovesByAlignment)
{
    CColorButton button;
    const DeviceColour text = rgbColour(255, 255, 0);
    // The order is text, background, disabled text, disabled background, so the disabled pictures
    // below are searched for (128, 128, 128).
    button.setColours(text, rgbColour(0, 0, 0), rgbColour(128, 128, 128), rgbColour(60, 60, 60));
    const auto up = inkBoxOf(drawButton(button, GetParam().style, "T", false, false), toUiColor(text));
    const auto down = inkBoxOf(drawButton(button, GetParam().style, "T", true, false), toUiColor(text));
    // Stops here if either picture has no ink, because the lines below read both optionals.
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->left + GetParam().dx, down->left);
    EXPECT_EQ(up->top + GetParam().dy, down->top);
    // A disabled button is never shifted.
    const auto disabledUp = inkBoxOf(drawButton(button, GetParam().style, "T", false, true), toUiColor(rgbColour(128, 128, 128)));
    const auto disabledDown = inkBoxOf(drawButton(button, GetParam().style, "T", true, true), toUiColor(rgbColour(128, 128, 128)));
    ASSERT_TRUE(disabledUp && disabledDown);
    EXPECT_EQ(disabledUp->left, disabledDown->left);
    EXPECT_EQ(disabledUp->top, disabledDown->top);
}

// Pressing moves the text one pixel right in each row, but one down only for the top and bottom
// styles; style 0 and vertical centring keep the row.
INSTANTIATE_TEST_SUITE_P(Cases, ColorButtonPressTable,
                         ::testing::Values(PressShiftCase{"Top", ButtonStyle::kTop, 1, 1},
                                           PressShiftCase{"Centred", 0, 1, 0},
                                           PressShiftCase{"BottomLeft", ButtonStyle::kBottom | ButtonStyle::kLeft, 1, 1},
                                           PressShiftCase{"VerticalCentreRight",
                                                          ButtonStyle::kVerticalCentre | ButtonStyle::kRight, 1, 0}),
                         [](const ::testing::TestParamInfo<PressShiftCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ColorControlsTest, ButtonFillFrameAndTwoCentredLines)
{
    CColorButton button;
    const DeviceColour text = rgbColour(255, 255, 0);
    const DeviceColour background = rgbColour(0, 0, 90);
    button.setColours(text, background, rgbColour(128, 128, 128), rgbColour(60, 60, 60));
    // The trailing newline adds an empty second line, which pushes "A" up from the middle.
    const Image image = drawButton(button, ButtonStyle::kMultiLine | ButtonStyle::kCentre, "A\n", false, false);
    // setColours takes no frame colour, so the expected one is read back from the button.
    const Color frame = toUiColor(button.getFrameColour());
    // Cut corners: the corner pixel keeps the fill, the frame runs beside it.
    EXPECT_EQ(toUiColor(background), image.pixel(0, 0));
    EXPECT_EQ(frame, image.pixel(2, 0));
    // Middle of the left, right and bottom edges; 79 and 39 are the last column and row of the
    // image.
    EXPECT_EQ(frame, image.pixel(0, 20));
    EXPECT_EQ(frame, image.pixel(79, 20));
    EXPECT_EQ(frame, image.pixel(40, 39));
    // "A" is the first of two lines centred as a pair in the moved rectangle.
    const platform::ui::Font font(PanelLook::kTypeface, PanelLook::kTextPoints);
    const int h = font.textExtent("").height;
    // For a line height of 16, the pair leaves 40 - 32 = 8 rows, half is 4, and the shift of one
    // up gives 3, so the ink must stay within rows 3 to 18.
    const int firstTop = (40 - 2 * h) / 2 - 1;
    const auto ink = inkBoxOf(image, toUiColor(text));
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->top, firstTop);
    EXPECT_LT(ink->bottom, firstTop + h);
}

TEST_F(ColorControlsTest, DisabledButtonUsesDisabledColours)
{
    CColorButton button;
    button.setColours(rgbColour(255, 255, 0), rgbColour(0, 0, 90), rgbColour(200, 0, 0), rgbColour(0, 90, 0));
    const Image image = drawButton(button, 0, "X", false, true);
    EXPECT_EQ(toUiColor(rgbColour(0, 90, 0)), image.pixel(40, 2));
    // The frame of a disabled button takes the disabled text colour.
    EXPECT_EQ(toUiColor(rgbColour(200, 0, 0)), image.pixel(20, 0));
    // No pixel may keep the enabled text colour.
    EXPECT_EQ(0, imagepixels::Count(image, toUiColor(rgbColour(255, 255, 0))));
}

TEST_F(ColorControlsTest, ButtonWindowDrawsThroughTheHookAndReportsClicks)
{
    platform::ui::Form form("buttons");
    form.setClientSize(200, 100);
    CColorButton button;
    // The window has to exist before setBounds, clicks or rendering can use it.
    ASSERT_TRUE(button.OnCreate(form, "OK", ButtonStyle::kCentre, 1));
    button.setColours(rgbColour(255, 255, 255), rgbColour(0, 0, 0), rgbColour(127, 127, 127), rgbColour(86, 79, 77));
    button.window()->setBounds(10, 10, 60, 24);
    int clicks = 0;
    button.onClicked([&] { ++clicks; });
    platform::ui::clickMouse(*button.window(), 30, 12);
    EXPECT_EQ(1, clicks);
    const Image shown = button.window()->render();
    // Row 2 lies above the caption, so it shows the fill; the white pixels counted next are the
    // caption.
    EXPECT_EQ(Color::black(), shown.pixel(30, 2));
    EXPECT_GT(imagepixels::Count(shown, Color::white()), 0);
}

TEST_F(ColorControlsTest, CheckWindowTogglesOnClickAndDoubleClick)
{
    platform::ui::Form form("checks");
    CColorCheck check;
    check.PreSubclassWindow(form, "Loop");
    check.window()->setBounds(0, 0, 80, 16);
    platform::ui::clickMouse(*check.window(), 5, 5);
    EXPECT_EQ(1, check.isChecked());
    platform::ui::clickMouse(*check.window(), 5, 5);
    // The state goes 1, 0, then 1, so the simulated double-click must flip it, whereas the table's
    // DoubleClick step alone changes nothing.
    platform::ui::doubleClickMouse(*check.window(), 5, 5);
    EXPECT_EQ(1, check.isChecked());
}

TEST_F(ColorControlsTest, StaticShowsItsColours)
{
    platform::ui::Form form("statics");
    form.setClientSize(120, 40);
    CColorStatic label;
    label.create(form, "Frame");
    label.window()->setBounds(0, 0, 100, 20);
    const DeviceColour background = rgbColour(98, 102, 117);
    const DeviceColour text = rgbColour(255, 255, 255);
    label.setBackgroundColour(background);
    label.setTextColour(text);
    EXPECT_EQ(toUiColor(background), *label.CtlColor().background);
    EXPECT_EQ(toUiColor(text), label.CtlColor().text);
    const Image shown = form.render();
    // The label covers 100 * 20 = 2000 pixels of the form. More than 1000 must show the
    // background, which leaves room for the text.
    EXPECT_GT(imagepixels::Count(shown, toUiColor(background)), 100 * 20 / 2);
}

} // namespace
