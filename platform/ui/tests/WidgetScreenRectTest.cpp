/*
 * Checks that a nested panel's rectangle on the screen is its own offset added to its parent's.
 * The parent's rectangle is the reference, so the test doesn't depend on where the form is placed.
 */
#include "platform/ui/Form.h"
#include "platform/ui/Widget.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

class WidgetScreenRectTest : public UiTest {};

TEST_F(WidgetScreenRectTest, AControlsBoundsOnTheScreenFollowItsParents)
{
    platform::ui::Form form("place");
    form.setClientSize(200, 150);
    platform::ui::Panel outer(form);
    outer.setBounds(10, 10, 180, 130);
    platform::ui::Panel inner(static_cast<platform::ui::Widget&>(outer));
    inner.setBounds(30, 40, 100, 50);
    form.show();
    const platform::ui::Rect parent = outer.screenRect();
    const platform::ui::Rect child = inner.screenRect();
    EXPECT_EQ(180, parent.width());
    EXPECT_EQ(parent.left + 30, child.left);
    EXPECT_EQ(parent.top + 40, child.top);
    EXPECT_EQ(100, child.width());
    // Offset 40 plus height 50: the bottom is one past the last row.
    EXPECT_EQ(parent.top + 90, child.bottom);
}

} // namespace
