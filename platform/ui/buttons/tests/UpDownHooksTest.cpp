/*
 * Checks the order in which pointer hooks and the change handler run around one mouse click, and
 * how a buddy edit follows the position. The first test writes all calls into one list, so a
 * single comparison covers their order, coordinates and positions.
 */
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/buttons/UpDown.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using UpDownHooksTest = UiTest;

TEST_F(UpDownHooksTest, AControllerSeesTheButtonAroundTheControlsOwnHandling)
{
    platform::ui::Form form("UpDown");
    form.setBounds(0, 0, 80, 60);
    platform::ui::UpDown arrows(form, 0, 10, 5);
    arrows.setBounds(10, 10, 16, 24);
    form.show();

    std::vector<std::string> seen;
    arrows.onChange([&](int position) { seen.push_back("change " + std::to_string(position)); });
    platform::ui::UpDown::PointerHooks hooks;
    hooks.pressed = [&](int x, int y) {
        // The position is part of the entry because it shows whether the step has happened yet: 5
        // at the press, 6 at the release.
        seen.push_back("press " + std::to_string(x) + "," + std::to_string(y) + " at " +
                       std::to_string(arrows.position()));
    };
    hooks.released = [&](int, int y) {
        seen.push_back("release " + std::to_string(y) + " at " + std::to_string(arrows.position()));
    };
    hooks.moved = [&](int, int y) { seen.push_back("move " + std::to_string(y)); };
    arrows.setPointerHooks(hooks);

    // y 3 lies in the upper half of the 24 high control, so this presses the up arrow.
    platform::ui::pressMouse(arrows, 8, 3);
    platform::ui::moveMouse(arrows, 8, 4);
    platform::ui::releaseMouse(arrows, 8, 3);
    // The press comes before the step, the release after it.
    const std::vector<std::string> expected = {"press 8,3 at 5", "move 4", "change 6", "release 3 at 6"};
    EXPECT_EQ(seen, expected);
}

TEST_F(UpDownHooksTest, AnIntegerBuddyShowsThePosition)
{
    platform::ui::Form form("UpDown");
    platform::ui::LineEdit edit(form);
    platform::ui::UpDown arrows(form, -3, 3, 2);
    arrows.setBuddy(&edit);
    EXPECT_EQ(edit.text(), "2");
    arrows.clickArrow(false);
    arrows.clickArrow(false);
    EXPECT_EQ(edit.text(), "0");
    // -9 is brought up to the minimum of -3, and the edit shows the clamped number.
    arrows.setPosition(-9);
    EXPECT_EQ(edit.text(), "-3");
    arrows.setBuddy(nullptr);
    // The position steps on without the edit, which keeps the last text written to it.
    arrows.clickArrow(true);
    EXPECT_EQ(edit.text(), "-3");
}

} // namespace
