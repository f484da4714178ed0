/*
 * Checks that a form's placement can be written and read back, and that hiding its decorations is
 * reversible. The placement test goes from normal to maximised and back, waiting after each change
 * because the window may take it on later. The decoration test follows the frame and the menu bar
 * together while the form stays visible.
 */
#include "platform/ui/docking/WindowPlacement.h"

#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

} // namespace

class WindowPlacementTest : public UiTest {};

TEST_F(WindowPlacementTest, APlacementSetIsThePlacementReadAndAMaximisedWindowKeepsItsRestoredRectangle)
{
    Form form("Placed");
    // The corners are left, top, right and bottom, so this window is 1124 - 100 = 1024 wide and
    // 818 - 50 = 768 high.
    const WindowPlacement normal{WindowPlacement::kShowNormal, {100, 50, 1124, 818}};
    setPlacement(form, normal, true);
    ASSERT_TRUE(waitFor([&] { return getPlacement(form) == normal; }))
        << getPlacement(form).normal.left << "," << getPlacement(form).normal.top << ","
        << getPlacement(form).normal.right << "," << getPlacement(form).normal.bottom << " state "
        << getPlacement(form).showState;

    // The rectangle differs from the one above, so a leftover normal rectangle cannot pass the
    // comparison below.
    const WindowPlacement maximised{WindowPlacement::kShowMaximized, {30, 40, 630, 440}};
    setPlacement(form, maximised, true);
    ASSERT_TRUE(waitFor([&] { return getPlacement(form).showState == WindowPlacement::kShowMaximized; }));
    EXPECT_EQ(maximised.normal, getPlacement(form).normal);

    setPlacement(form, normal, true);
    ASSERT_TRUE(waitFor([&] { return getPlacement(form) == normal; }));
}

TEST_F(WindowPlacementTest, DecorationsAndTheMenuBarGoAndComeBackWithThePlaceKept)
{
    Form form("Decorated");
    form.menuBar().addSubmenu("&File");
    form.setBounds(20, 30, 400, 300);
    form.show();
    ASSERT_TRUE(hasWindowDecorations(form));
    ASSERT_TRUE(menuBarShown(form));

    setWindowDecorations(form, false);
    EXPECT_FALSE(hasWindowDecorations(form));
    EXPECT_FALSE(menuBarShown(form));
    EXPECT_TRUE(form.visible());

    setWindowDecorations(form, true);
    EXPECT_TRUE(hasWindowDecorations(form));
    EXPECT_TRUE(menuBarShown(form));
    EXPECT_EQ(400, form.width());
    EXPECT_TRUE(form.visible());
}
