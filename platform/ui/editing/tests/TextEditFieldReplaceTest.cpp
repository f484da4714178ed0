/*
 * Runs TextEditField on the fixture's form through replacing a selection, undo, caret geometry and
 * the key press handler. The first two tests repeat their steps for a single-line and a multi-line
 * field, building a fresh field per case so that no text or undo history carries over. The last
 * drives simulated keys and checks both what the handler saw and what reached the text.
 */
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/TextEditField.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using platform::ui::TextEditField;

namespace {

using TextEditFieldReplaceTest = ShownFormTest;

struct ReplaceFormCase {
    const char* name;
    TextEditField::Lines lines;
};
const ReplaceFormCase kReplaceForms[] = {{"one line", TextEditField::Lines::Single},
                                         {"many lines", TextEditField::Lines::Multi}};

TEST_F(TextEditFieldReplaceTest, ReplacingTheSelectionIsOneUndoableStep)
{
    for (const ReplaceFormCase& c : kReplaceForms) {
        SCOPED_TRACE(c.name);
        TextEditField::Options options;
        options.lines = c.lines;
        TextEditField field(*form, 5, options);
        field.setText("x = abXYZ + 1");
        // Offsets 4 to 9 cover "abXYZ", the end being exclusive. The five letters of "value" then
        // end at 4 + 5 = 9, where the empty selection is expected.
        field.setSelection(4, 9);
        field.replaceSelection("value");
        EXPECT_EQ("x = value + 1", field.text());
        EXPECT_EQ((TextEditField::Selection{9, 9}), field.selection());
        EXPECT_TRUE(field.canUndo());
        // A single undo must bring back the old text; were removal and insertion two steps, it
        // would stop at "x =  + 1".
        field.undo();
        EXPECT_EQ("x = abXYZ + 1", field.text());
        // Without a selection it goes in at the caret.
        field.setSelection(0, 0);
        field.replaceSelection(">");
        EXPECT_EQ(">x = abXYZ + 1", field.text());
    }
}

TEST_F(TextEditFieldReplaceTest, TheCaretMovesWithTheTextAndALineIsOneLineOfTheFont)
{
    for (const ReplaceFormCase& c : kReplaceForms) {
        SCOPED_TRACE(c.name);
        TextEditField::Options options;
        options.lines = c.lines;
        TextEditField field(*form, 5, options);
        field.setBounds(0, 0, 250, 120);
        const platform::ui::Font font("DejaVu Sans", 10);
        field.setFont(font);
        // Offset 3 follows "abc" in both texts, still on the first line. Offset 5 lies beyond the
        // newline, so only the multi-line caret can move down.
        field.setText(c.lines == TextEditField::Lines::Multi ? "abc\nde" : "abcde");
        field.setSelection(0, 0);
        const TextEditField::Point start = field.caretPosition();
        field.setSelection(3, 3);
        const TextEditField::Point later = field.caretPosition();
        EXPECT_GT(later.x, start.x);
        EXPECT_EQ(start.y, later.y);
        EXPECT_EQ(font.textExtent("M").height, field.lineHeight());
        if (c.lines == TextEditField::Lines::Multi) {
            field.setSelection(5, 5);
            EXPECT_GT(field.caretPosition().y, start.y);
        }
    }
}

TEST_F(TextEditFieldReplaceTest, TheKeyPressCarriesControlAndTheTypedText)
{
    TextEditField field(*form, 5, TextEditField::Options{});
    field.setFocus();
    app().processEvents();
    // Empty until the handler runs, so each ASSERT_TRUE proves a call before the value is read.
    std::optional<TextEditField::KeyPress> seen;
    field.onKeyPress([&](const TextEditField::KeyPress& key) {
        seen = key;
        // True for Ctrl+Return and false for the plain "q", which must still reach the text.
        return key.control;
    });
    platform::ui::pressKeys(field, "Ctrl+Return");
    ASSERT_TRUE(seen);
    EXPECT_EQ(static_cast<unsigned>(platform::ui::VirtualKeys::kEnter), seen->virtualKey);
    EXPECT_TRUE(seen->control);
    // Without the reset, the Ctrl+Return record would satisfy the next check even if "q" were
    // never reported.
    seen.reset();
    platform::ui::typeCharacters(field, "q");
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->control);
    EXPECT_EQ("q", seen->text);
    EXPECT_EQ("q", field.text());
}

} // namespace
