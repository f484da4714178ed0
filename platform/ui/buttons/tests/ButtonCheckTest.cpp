/*
 * Checks that a button's checked state follows the program and that its picture reads back pixel
 * for pixel.
 */
#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

using ButtonCheckTest = UiTest;

TEST_F(ButtonCheckTest, CheckedStateIsSetByTheProgram)
{
    Form form("Bar");
    Button pencil(form, "Pencil");
    EXPECT_FALSE(pencil.checked());
    int clicks = 0;
    pencil.onClick([&] { ++clicks; });
    pencil.setChecked(true);
    EXPECT_TRUE(pencil.checked());
    // Only the handler's count is checked after the click; the checked state is set again before
    // it is looked at.
    pencil.click();
    EXPECT_EQ(clicks, 1);
    pencil.setChecked(true); // the owner's update puts its state back
    EXPECT_TRUE(pencil.checked());
    pencil.setChecked(false);
    EXPECT_FALSE(pencil.checked());
}

} // namespace

namespace {

TEST_F(ButtonCheckTest, PictureIsShownAtItsOwnSize)
{
    Form form("Bar");
    Button tone(form, "");
    EXPECT_TRUE(tone.image().empty());
    Image cell(16, 15);
    // Unequal sides and one black pixel off the diagonal would reveal swapped axes or a mirrored
    // copy.
    cell.fill(Color::white());
    cell.setPixel(3, 4, Color::black());
    tone.setImage(cell);
    const Image shown = tone.image();
    ASSERT_EQ(shown.width(), 16);
    ASSERT_EQ(shown.height(), 15);
    EXPECT_TRUE(shown.samePixels(cell));
}

} // namespace
