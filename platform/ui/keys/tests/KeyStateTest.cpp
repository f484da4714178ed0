/*
 * Shows that an installed hook decides whether Alt counts as held, and that without one Alt is up
 * when no key is pressed. setAltKeyHook hands back the hook it replaces, which lets a test restore
 * it.
 */
#include "platform/ui/keys/KeyState.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::isAltKeyDown;
using platform::ui::setAltKeyHook;

TEST(KeyStateTest, TheHookAnswersWhileInstalledAndGivesTheKeyboardBack)
{
    bool held = true;
    // The hook reads held by reference, so it must be taken out again before that variable goes
    // out of scope.
    const platform::ui::AltKeyHook previous = setAltKeyHook([&held] { return held; });
    EXPECT_TRUE(isAltKeyDown());
    held = false;
    EXPECT_FALSE(isAltKeyDown());
    held = true;
    const platform::ui::AltKeyHook mine = setAltKeyHook(previous);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine()) << "the installed hook comes back to its installer";
    // No GUI application: no keyboard, so Alt is up.
    EXPECT_FALSE(isAltKeyDown());
}

class KeyStateUiTest : public UiTest {};

TEST_F(KeyStateUiTest, NoKeyHeldOnTheKeyboardIsAltUp)
{
    setAltKeyHook({});
    EXPECT_FALSE(isAltKeyDown());
    const platform::ui::AltKeyHook previous = setAltKeyHook([] { return true; });
    EXPECT_TRUE(isAltKeyDown()) << "the hook goes before a running application's keyboard";
    setAltKeyHook(previous);
}

} // namespace
