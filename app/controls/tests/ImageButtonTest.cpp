/*
 * Checks how an image button picks and paints its bitmap, and how it reacts to hover, check and
 * clicks. One table runs the pure choice in ImageButtonLook::choose without a window; the drawing
 * tests write small bitmaps into a temporary folder, hand that folder to a CImageButton and look
 * at the pixels DrawItem painted. Pressed and disabled reach the button through the draw item,
 * while hover is state the button keeps between OnMouseMove and OnMouseLeave. The last tests
 * create the button on a form and work with its style, its posted command and real mouse events.
 */
#include "app/controls/ButtonStyle.h"
#include "app/controls/CImageButton.h"
#include "app/controls/ImageButtonLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ImagePixels.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ui::Color;
using platform::ui::Image;

// The ids of a button's five bitmaps, and of a vertical set.
constexpr ImageButtonLook::BitmapSet kLookBitmaps{1, 2, 3, 4, 5};
// The tens digit tells the sets apart: a result of 13 is the hot bitmap of the vertical set, 3
// that of the main set.
constexpr ImageButtonLook::BitmapSet kLookVertical{11, 12, 13, 14, 15};

// One row of the table: the arguments of choose, then the three results expected. A zero id in a
// set stands for a bitmap the button does not have, and the rows with a zero show which one takes
// its place.
struct LookCase {
    const char* name;
    ImageButtonLook::BitmapSet bitmaps;
    bool vertical;
    ImageButtonLook::BitmapSet verticalSet;
    // Filled by position in the rows: checked, hot, pressed, disabled, so St{false, true, true,
    // false} is hover while pressed.
    ImageButtonLook::State state;
    int width;
    int height;
    unsigned bitmap;
    // Expected when the hot bitmap is absent and the normal one has to show the hover by moving.
    bool hoverShift;
    bool emboss;
};

class ImageButtonLookTable : public ::testing::TestWithParam<LookCase> {};

TEST_P(ImageButtonLookTable, ChoosesTheBitmap)
{
    const LookCase& c = GetParam();
    const ImageButtonLook look =
        ImageButtonLook::choose(c.bitmaps, c.vertical, c.verticalSet, c.state, c.width, c.height);
    EXPECT_EQ(c.bitmap, look.bitmap);
    EXPECT_EQ(c.hoverShift, look.hoverShift);
    EXPECT_EQ(c.emboss, look.embossCaption);
}

using St = ImageButtonLook::State;
using Set = ImageButtonLook::BitmapSet;

// The rows fix the order of precedence. Checked beats hot and pressed (4 with all three set),
// disabled beats hot, and pressed beats hot. Missing bitmaps fall back: checked to pressed, then
// to normal; hot to normal with the shift. The vertical set is used only when the height is
// greater than the width, so 32 by 32 gives 1 but 2 by 32 gives 11. Inside it, a missing hot
// bitmap gives the vertical normal, checked takes 11 and not 14, and a set of zeros leaves the id
// chosen from the main set.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageButtonLookTable,
    ::testing::Values(
        LookCase{"Normal", kLookBitmaps, false, {}, St{}, 25, 21, 1, false, false},
        LookCase{"Pressed", kLookBitmaps, false, {}, St{false, false, true, false}, 25, 21, 2, false, false},
        LookCase{"PressedWithoutPressed", Set{1, 0, 3, 4, 5}, false, {}, St{false, false, true, false}, 25, 21, 1,
                 false, false},
        LookCase{"Checked", kLookBitmaps, false, {}, St{true, true, true, false}, 25, 21, 4, false, false},
        LookCase{"CheckedFallsToPressed", Set{1, 2, 3, 0, 5}, false, {}, St{true, false, false, false}, 25, 21, 2,
                 false, false},
        LookCase{"CheckedFallsToNormal", Set{1, 0, 3, 0, 5}, false, {}, St{true, false, false, false}, 25, 21, 1,
                 false, false},
        LookCase{"Disabled", kLookBitmaps, false, {}, St{false, true, false, true}, 25, 21, 5, false, false},
        LookCase{"DisabledWithoutBitmapEmbosses", Set{1, 2, 3, 4, 0}, false, {}, St{false, false, false, true}, 25,
                 21, 1, false, true},
        LookCase{"Hot", kLookBitmaps, false, {}, St{false, true, false, false}, 25, 21, 3, false, false},
        LookCase{"HotFallbackShifts", Set{1, 2, 0, 4, 5}, false, {}, St{false, true, false, false}, 25, 21, 1, true,
                 false},
        LookCase{"HoverWhilePressed", kLookBitmaps, false, {}, St{false, true, true, false}, 25, 21, 2, false,
                 false},
        LookCase{"VerticalOnlyWhenHigher", kLookBitmaps, true, kLookVertical, St{}, 32, 32, 1, false, false},
        LookCase{"VerticalNormal", kLookBitmaps, true, kLookVertical, St{}, 2, 32, 11, false, false},
        LookCase{"VerticalPressed", kLookBitmaps, true, kLookVertical, St{false, false, true, false}, 2, 32, 12,
                 false, false},
        LookCase{"VerticalHot", kLookBitmaps, true, kLookVertical, St{false, true, false, false}, 2, 32, 13, false,
                 false},
        LookCase{"VerticalDisabled", kLookBitmaps, true, kLookVertical, St{false, false, false, true}, 2, 32, 15,
                 false, false},
        LookCase{"VerticalHotFallsToVerticalNormal", kLookBitmaps, true, Set{11, 12, 0, 14, 15},
                 St{false, true, false, false}, 2, 32, 11, false, false},
        LookCase{"VerticalFallsToChosen", kLookBitmaps, true, Set{0, 0, 0, 0, 0}, St{false, false, true, false}, 2,
                 32, 2, false, false},
        LookCase{"VerticalCheckedTakesVerticalNormal", kLookBitmaps, true, kLookVertical,
                 St{true, false, false, false}, 2, 32, 11, false, false},
        // The toolbar's separator: one bitmap for all five, another for the vertical set.
        LookCase{"SeparatorHorizontalBar", Set{747, 747, 747, 747, 747}, true, Set{746, 746, 746, 746, 746}, St{}, 2,
                 32, 746, false, false},
        LookCase{"SeparatorVerticalBar", Set{747, 747, 747, 747, 747}, true, Set{746, 746, 746, 746, 746}, St{}, 32,
                 1, 747, false, false}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// Solid bitmaps written as the program's resources: id -> colour.
class ImageButtonTest : public UiTest {
protected:
    // The file name is the bare id, such as 3.bmp, which is how a button's bitmap id leads to its
    // picture.
    void writeBitmap(unsigned id, const Image& image) { image.saveBmpFile(m_folder.path() / (std::to_string(id) + ".bmp")); }
    void writeSolid(unsigned id, Color color)
    {
        Image image(16, 16);
        image.fill(color);
        writeBitmap(id, image);
    }
    BitmapResources resources() const { return BitmapResources(m_folder.path()); }

    // Paints the button into an image by calling DrawItem directly, so no form or window is
    // needed. Hover is not a parameter: call OnMouseMove or OnMouseLeave on the button first, and
    // the next draw shows it.
    Image draw(const CImageButton& button, int width, int height, bool pressed, bool disabled,
               const std::string& caption = {})
    {
        Image image(width, height);
        platform::ui::Canvas canvas(image);
        OwnerDrawItem item;
        item.right = width;
        item.bottom = height;
        item.selected = pressed;
        item.disabled = disabled;
        item.text = caption;
        button.DrawItem(canvas, item);
        return image;
    }

    TempDir m_folder;
};

const Color kNormalRed{200, 0, 0};
const Color kPressedGreen{0, 200, 0};
const Color kHotBlue{0, 0, 200};
const Color kDisabledCyan{0, 200, 200};

TEST_F(ImageButtonTest, DrawsTheChosenBitmapOverTheWholeButton)
{
    writeSolid(1, kNormalRed);
    writeSolid(2, kPressedGreen);
    writeSolid(3, kHotBlue);
    writeSolid(5, kDisabledCyan);
    // Arguments are the command id, then normal, pressed, hot, checked and disabled; the 0 means
    // no checked bitmap.
    CImageButton button(900, 1, 2, 3, 0, 5);
    button.setBitmapResources(resources());
    // The bitmap has 256 pixels and the button 525, so a full count needs the bitmap to cover more
    // than its own size.
    EXPECT_EQ(25 * 21, imagepixels::Count(draw(button, 25, 21, false, false), kNormalRed));
    EXPECT_EQ(25 * 21, imagepixels::Count(draw(button, 25, 21, true, false), kPressedGreen));
    EXPECT_EQ(25 * 21, imagepixels::Count(draw(button, 25, 21, false, true), kDisabledCyan));
    button.OnMouseMove();
    EXPECT_EQ(25 * 21, imagepixels::Count(draw(button, 25, 21, false, false), kHotBlue));
    button.OnMouseLeave();
    EXPECT_EQ(25 * 21, imagepixels::Count(draw(button, 25, 21, false, false), kNormalRed));
}

TEST_F(ImageButtonTest, HoverWithoutHotBitmapShiftsByOneBorder)
{
    // Two black columns and rows at the top left of a red bitmap.
    Image normal(16, 16);
    normal.fill(kNormalRed);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 2; ++j) {
            normal.setPixel(j, i, Color::black());
            normal.setPixel(i, j, Color::black());
        }
    writeBitmap(1, normal);
    CImageButton button(0, 1, 0, 0, 0, 0);
    button.setBitmapResources(resources());
    EXPECT_EQ(Color::black(), draw(button, 8, 8, false, false).pixel(0, 0));
    button.OnMouseMove();
    const Image lit = draw(button, 8, 8, false, false);
    // 16 * 1 / 8 = 2 pixels of the bitmap: the black edge is gone, the
    // button face shows where the bitmap ends.
    EXPECT_EQ(kNormalRed, lit.pixel(0, 0));
    // Each button pixel covers two of the bitmap, so the last one would read 7 * 2 + 2 = 16, one
    // past the last column, 15.
    EXPECT_EQ(platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonFace), lit.pixel(7, 7));
}

TEST_F(ImageButtonTest, DisabledWithoutBitmapEmbossesTheCaption)
{
    writeSolid(1, kNormalRed);
    CImageButton button(0, 1, 0, 0, 0, 0);
    button.setBitmapResources(resources());
    const Color grey = platform::ui::SystemColors::get(platform::ui::SystemColors::kGrayText);
    const Image embossed = draw(button, 40, 24, false, true, "W");
    EXPECT_GT(imagepixels::Count(embossed, Color::white()), 0);
    EXPECT_GT(imagepixels::Count(embossed, grey), 0);
    // Drawn enabled, the same caption has black and no white, so the white counted above comes
    // from the embossing.
    const Image enabled = draw(button, 40, 24, false, false, "W");
    EXPECT_EQ(0, imagepixels::Count(enabled, Color::white()));
    EXPECT_GT(imagepixels::Count(enabled, Color::black()), 0);
    // The white copy lies one pixel lower right of the grey one.
    int greyRight = 0, whiteRight = 0;
    // Finds the rightmost column of each colour. Both copies of the letter have the same shape, so
    // a shift of one pixel moves that column by one; only the horizontal part of the shift is
    // compared.
    for (int y = 0; y < embossed.height(); ++y)
        for (int x = 0; x < embossed.width(); ++x) {
            if (embossed.pixel(x, y) == grey)
                greyRight = std::max(greyRight, x);
            if (embossed.pixel(x, y) == Color::white())
                whiteRight = std::max(whiteRight, x);
        }
    EXPECT_EQ(greyRight + 1, whiteRight);
}

TEST_F(ImageButtonTest, MissingBitmapLeavesTheFace)
{
    // Id 77 has no file in the folder. The button must still paint all 100 pixels in the face
    // colour instead of failing.
    CImageButton button(0, 77, 0, 0, 0, 0);
    button.setBitmapResources(resources());
    const Color face = platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonFace);
    EXPECT_EQ(10 * 10, imagepixels::Count(draw(button, 10, 10, false, false), face));
}

TEST_F(ImageButtonTest, CheckFollowsOnlyPushLikeButtons)
{
    platform::ui::Form form("buttons");
    CImageButton pushLike(1, 0, 0, 0, 0, 0);
    pushLike.create(form, "", ButtonStyle::kOwnerDraw | ButtonStyle::kPushLike);
    CImageButton plain(2, 0, 0, 0, 0, 0);
    plain.create(form, "", ButtonStyle::kOwnerDraw);
    EXPECT_EQ(0, pushLike.OnSetCheck(1));
    EXPECT_EQ(0, plain.OnSetCheck(1));
    EXPECT_EQ(1, pushLike.m_checked);
    EXPECT_EQ(0, plain.m_checked);
    // After 1 has set the check, 2 clears it, so m_checked does not simply take over the value
    // passed in.
    pushLike.OnSetCheck(2);
    EXPECT_EQ(0, pushLike.m_checked);
}

struct DoubleClickCase {
    const char* name;
    bool commandConstructor;
    std::vector<unsigned> posted;
};

// UiTest is already a GoogleTest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ImageButtonDoubleClickTable : public UiTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(ImageButtonDoubleClickTable, PostsItsCommandOnce)
{
    constexpr unsigned kPlayCommand = 32794;
    platform::ui::Form form("transport");
    std::vector<unsigned> posted;
    // The default constructor is given no command, and its row expects the button to post id 0 all
    // the same.
    std::unique_ptr<CImageButton> made = GetParam().commandConstructor
                                             ? std::make_unique<CImageButton>(kPlayCommand, 0, 0, 0, 0, 0)
                                             : std::make_unique<CImageButton>();
    made->create(form, "", ButtonStyle::kOwnerDraw);
    made->window()->setBounds(0, 0, 25, 21);
    made->setCommandTarget([&](unsigned id) { posted.push_back(id); });
    int clicks = 0;
    made->window()->onClick([&] { ++clicks; });
    // The click and the double click both count as clicks, giving 2, but together they post the
    // command a single time.
    platform::ui::clickMouse(*made->window(), 5, 5);
    platform::ui::doubleClickMouse(*made->window(), 5, 5);
    // Posted: nothing runs before the event loop does.
    EXPECT_TRUE(posted.empty());
    app().processEvents();
    EXPECT_EQ(GetParam().posted, posted);
    EXPECT_EQ(2, clicks);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageButtonDoubleClickTable,
                         ::testing::Values(DoubleClickCase{"CommandButton", true, {32794}},
                                           DoubleClickCase{"DefaultButtonPostsZero", false, {0}}),
                         [](const ::testing::TestParamInfo<DoubleClickCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ImageButtonTest, HoverAndLeaveThroughTheWindow)
{
    platform::ui::Form form("hover");
    form.show();
    CImageButton button(0, 1, 0, 3, 0, 0);
    button.create(form, "", ButtonStyle::kOwnerDraw);
    button.window()->setBounds(0, 0, 25, 21);
    platform::ui::hoverMouse(*button.window(), 4, 4);
    EXPECT_EQ(1, button.m_hover);
    // The point 200, 200 lies outside the 25 by 21 window, so it counts as leaving.
    platform::ui::hoverMouse(*button.window(), 200, 200);
    EXPECT_EQ(0, button.m_hover);
}

} // namespace
