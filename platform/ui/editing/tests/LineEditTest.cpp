/*
 * Checks that a line edit starts empty, returns the text it was set to, and after typeText holds
 * just the typed multi-byte characters, not the old text too.
 */
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using LineEditTest = UiTest;

TEST_F(LineEditTest, HoldsSetAndTypedTextIncludingUtf8)
{
    platform::ui::Form form("Edit");
    platform::ui::LineEdit edit(form);
    EXPECT_EQ(edit.text(), "");
    edit.setText("Figure Type 1");
    EXPECT_EQ(edit.text(), "Figure Type 1");
    edit.typeText("歩く人");
    EXPECT_EQ(edit.text(), "歩く人");
    edit.setText("");
    EXPECT_EQ(edit.text(), "");
}

} // namespace
