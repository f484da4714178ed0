/*
 * Sets and clears a button's checked state from code and counts the handler calls made by a click.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

#include "UiTestSupport.h"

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
    // Just the handler call is asserted here; the checked state directly after the click is left
    // open.
    pencil.click();
    EXPECT_EQ(clicks, 1);
    pencil.setChecked(true); // the owner's update puts its state back
    EXPECT_TRUE(pencil.checked());
    pencil.setChecked(false);
    EXPECT_FALSE(pencil.checked());
}

} // namespace
