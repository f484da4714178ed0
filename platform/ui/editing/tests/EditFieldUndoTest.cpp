/*
 * Checks how an edit field treats typed characters: one undo restores the text that typing
 * replaced, undo leaves text set by the program alone, and a digits-only field drops other
 * characters.
 */
#include "platform/ui/editing/EditField.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using EditFieldUndoTest = UiTest;

void typeIntoEditField(platform::ui::EditField& edit, const std::string& keys)
{
    platform::ui::typeCharacters(edit, keys);
}

TEST_F(EditFieldUndoTest, UndoTakesBackTheLastTypedChangeAndKeepsTheProgramsText)
{
    platform::ui::Form form("Undo");
    form.setBounds(0, 0, 200, 60);
    platform::ui::EditField edit(form, 1070);
    edit.setBounds(0, 0, 100, 20);
    form.show();
    edit.setFocus();
    app().processEvents();

    edit.setText("1000");
    // With all of the text selected, the typed 500 replaces 1000 instead of joining it. The single
    // undo then has to bring back the whole 1000, not just remove the last 0.
    edit.selectAll();
    typeIntoEditField(edit, "500");
    ASSERT_EQ("500", edit.text());
    edit.undo();
    EXPECT_EQ("1000", edit.text());
    // Nothing typed since the program's text: nothing to take back.
    edit.setText("42");
    edit.undo();
    EXPECT_EQ("42", edit.text());
}

TEST_F(EditFieldUndoTest, ADigitsOnlyFieldDropsOtherKeys)
{
    platform::ui::Form form("Digits");
    form.setBounds(0, 0, 200, 60);
    platform::ui::EditField edit(form, 1070);
    edit.setBounds(0, 0, 100, 20);
    edit.setDigitsOnly(true);
    form.show();
    edit.setFocus();
    app().processEvents();
    typeIntoEditField(edit, "1a2-3");
    EXPECT_EQ("123", edit.text());
}

} // namespace
