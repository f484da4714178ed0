/*
 * Checks that the program's icons load at 32 and 16 pixels square and can be put on a dialog, and
 * that a folder without them is no error.
 */
#include "app/controls/ProgramIcons.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramIconsTest, TheProgramsDataHoldsABigAndASmallIcon)
{
    const ProgramIcons icons;
    const platform::ui::Image big = icons.big();
    const platform::ui::Image small = icons.small();
    EXPECT_EQ(32, big.width());
    EXPECT_EQ(32, big.height());
    EXPECT_EQ(16, small.width());
    EXPECT_EQ(16, small.height());

    platform::ui::TemplateDialog dialog({1, "Icons", 40, 20, {}});
    icons.applyTo(dialog);
    EXPECT_EQ(32, dialog.bigIcon().width());
    EXPECT_EQ(16, dialog.smallIcon().width());
}

TEST(ProgramIconsTest, AFolderWithoutThePicturesGivesNoIcons)
{
    TempDir empty;
    // Missing pictures come back as empty images, so a caller can simply test empty().
    const ProgramIcons icons(empty.path());
    EXPECT_TRUE(icons.big().empty());
    EXPECT_TRUE(icons.small().empty());
}

} // namespace
