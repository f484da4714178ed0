/*
 * Covers the everyday behaviour of TextEditField: text and selection in its several forms,
 * read-only mode, change notices, the owner's event handlers and horizontal scrolling. Each test
 * creates its fields on the fixture's form, sets them up through the public calls, then simulates
 * typing, keys or clicks and compares the result. Typing goes to a field that was given the focus
 * first, and where the order of focus events matters the test waits for the focus to arrive.
 */
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/TextEditField.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::ui::TextEditField;

namespace {

using TextEditFieldTest = ShownFormTest;

struct TextFieldFormCase {
    const char* name;
    TextEditField::Options options;
};

TEST_F(TextEditFieldTest, EachFormHoldsItsTextAndSelection)
{
    // The options are given by position: line form, password, read-only, then one more flag.
    // Swapping two of the booleans would still compile, so a change to the order of Options must
    // be followed here.
    const TextFieldFormCase cases[] = {
        {"single line", {}},
        {"many lines", {TextEditField::Lines::Multi, false, false, true}},
        {"password", {TextEditField::Lines::Single, true, false, true}},
    };
    for (const TextFieldFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditField field(*form, 7, c.options);
        EXPECT_EQ(7, field.controlId());
        EXPECT_EQ(c.options.lines == TextEditField::Lines::Multi, field.multiLine());
        EXPECT_EQ(c.options.password, field.password());
        field.setText("walk cycle");
        EXPECT_EQ("walk cycle", field.text());
        // kToEnd is stored as the real end, not as the marker: "walk cycle" has 10 characters, so
        // the selection reads back as 0 to 10.
        field.setSelection(0, TextEditField::kToEnd);
        EXPECT_EQ((TextEditField::Selection{0, 10}), field.selection());
        field.setSelection(5, 9);
        EXPECT_EQ((TextEditField::Selection{5, 9}), field.selection());
        field.setSelection(0, 0);
        EXPECT_EQ((TextEditField::Selection{0, 0}), field.selection());
        // Typing replaces the selection, as the user's keys do.
        field.setFocus();
        // Offsets 0 to 4 select "walk", so typing "r" leaves "r cycle".
        field.setSelection(0, 4);
        platform::ui::typeCharacters(field, "r");
        EXPECT_EQ("r cycle", field.text());
    }
}

TEST_F(TextEditFieldTest, ReadOnlyRefusesTypingButTakesTheProgramsText)
{
    TextEditField field(*form, 1, {TextEditField::Lines::Single, false, true, true});
    EXPECT_TRUE(field.readOnly());
    // setText works despite the read-only option; only the simulated typing below must leave the
    // text alone.
    field.setText("kept");
    field.setFocus();
    platform::ui::typeCharacters(field, "xyz");
    EXPECT_EQ("kept", field.text());
    field.setReadOnly(false);
    // Puts the caret after the four letters of "kept", so the typed "x" is appended.
    field.setSelection(4, 4);
    platform::ui::typeCharacters(field, "x");
    EXPECT_EQ("keptx", field.text());
}

TEST_F(TextEditFieldTest, QuietTextIsNotToldAndOtherChangesAre)
{
    for (const auto lines : {TextEditField::Lines::Single, TextEditField::Lines::Multi}) {
        TextEditField field(*form, 1, {lines, false, false, true});
        // The count is cumulative: 0 after the quiet text, 1 after setText, 2 after one typed
        // character. A quiet call that did notify would show at the first check.
        int changes = 0;
        field.onChange([&] { ++changes; });
        field.setTextQuietly("quiet");
        EXPECT_EQ("quiet", field.text());
        EXPECT_EQ(0, changes);
        field.setText("told");
        EXPECT_EQ(1, changes);
        field.setFocus();
        field.setSelection(4, 4);
        platform::ui::typeCharacters(field, "!");
        EXPECT_EQ(2, changes);
    }
}

TEST_F(TextEditFieldTest, TheOwnerSeesKeysPressesAndWhereTheFocusWent)
{
    TextEditField field(*form, 1, {});
    TextEditField other(*form, 2, {});
    other.setBounds(0, 40, 100, 20);
    std::vector<std::string> heard;
    // Returns true for Escape only, so Shift+Tab is recorded but answered with false.
    field.onKeyDown([&](unsigned key, bool shift) {
        heard.push_back("key " + std::to_string(key) + (shift ? " shift" : ""));
        return key == static_cast<unsigned>(platform::ui::VirtualKeys::kEscape);
    });
    field.onButtonDown([&] { heard.push_back("press"); });
    field.onFocusIn([&] { heard.push_back("in"); });
    // The handler receives the widget that gains the focus; comparing addresses tells the second
    // field from another target.
    field.onFocusOut([&](platform::ui::Widget* to) { heard.push_back(to == &other ? "out to other" : "out"); });
    field.setText("abc");
    form->activate();
    app().processEvents();
    platform::ui::clickMouse(field, 3, 3);
    // A press made by a test moves no focus by itself.
    field.setFocus();
    // Focus can arrive later than the call, so the test waits before sending keys; otherwise "in"
    // might be recorded after them.
    ASSERT_TRUE(waitFor([&] { return field.hasFocus(); }));
    platform::ui::pressKeys(field, "Escape");
    platform::ui::pressKeys(field, "Shift+Tab");
    other.setFocus();
    ASSERT_TRUE(waitFor([&] { return other.hasFocus(); }));
    // The click comes before the focus, hence "press" before "in". 27 is Escape and 9 is Tab.
    const std::vector<std::string> expected{"press", "in", "key 27", "key 9 shift", "out to other"};
    EXPECT_EQ(expected, heard);
}

TEST_F(TextEditFieldTest, TheCaretIsScrolledIntoViewAlongOneLine)
{
    TextEditField field(*form, 1, {});
    field.setFont(platform::ui::Font("MS Sans Serif", 8));
    field.setBounds(0, 0, 60, 20);
    // Eighty wide letters cannot fit in a field 60 wide, so showing the caret at offset 80 has to
    // scroll the start out of view.
    field.setText(std::string(80, 'w'));
    field.setSelection(80, 80);
    field.scrollCaretIntoView();
    EXPECT_GT(field.firstVisibleColumn(), 10);
    // Moving the caret home must scroll all the way back, not just part of it.
    field.setSelection(0, 0);
    field.scrollCaretIntoView();
    EXPECT_EQ(0, field.firstVisibleColumn());
}

} // namespace
