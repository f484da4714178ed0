#include "platform/ui/Form.h"
#include "platform/ui/editing/EditField.h"

#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

using PersonKeysInTest = UiTest;

// A window that has just shown may not have the focus yet (the window
// system gives it a little later, or another window keeps it): keys meant
// for it still reach it, and no other window.
TEST_F(PersonKeysInTest, KeysReachTheNamedWindowWhileAnotherHasTheFocus)
{
    Form focused("Focused");
    focused.setBounds(0, 0, 200, 80);
    EditField focusedField(focused, 1001);
    focusedField.setBounds(0, 0, 100, 20);
    Form named("Named");
    named.setBounds(220, 0, 200, 80);
    EditField namedField(named, 1002);
    namedField.setBounds(0, 0, 100, 20);
    named.show();
    focused.show();
    namedField.setFocus();
    focusedField.setFocus();
    focused.activate();
    app().processEvents();
    ASSERT_TRUE(hasKeyboardFocus(focused)) << keyboardFocusDescription();

    EXPECT_TRUE(personKeysIn(namedField, "K"));
    EXPECT_TRUE(personKeysIn(named, "J"));
    app().processEvents();
    EXPECT_EQ("kj", namedField.text()) << "the window's focus control takes the keys";
    EXPECT_EQ("", focusedField.text());
}

TEST_F(PersonKeysInTest, NoKeysGoToAWindowNotShown)
{
    Form hidden("Hidden");
    EditField field(hidden, 1001);
    EXPECT_FALSE(personKeysIn(field, "K"));
    EXPECT_FALSE(personKeysIn(hidden, "K"));
    EXPECT_EQ("", field.text());
}

} // namespace
