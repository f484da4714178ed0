/*
 * These tests cover the in-place text edit: when typed text is written to the row's variable,
 * which messages the grid gets, and what the edit shows and selects afterwards. Each binds a local
 * variable to a row, opens the edit, changes its text and then leaves it by key or by focus.
 * Leaving is what commits: setText or typing alone changes only the edit. The log tells a changed
 * value ("changed", with the row's id) apart from focus that went elsewhere than the grid
 * ("loose"). The fixture's grid, window and outside window are the places the focus can go.
 */
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TextEditorCommitTest = EditorGridTest;

// How the edit is left after typing.
enum class TextEditLeave { Enter, Escape, ToGrid, ToOutside, ToNothing };

// One way of leaving: the text typed over "walk", what the variable must then hold, the whole log
// in order, and whether the grid still has an editor.
struct TextEditCase {
    const char* name;
    const char* typed;
    TextEditLeave leave;
    const char* stored;
    std::vector<std::string> messages;
    bool editorShownAfter;
};

TEST_F(TextEditorCommitTest, EachWayOfLeavingCommitsAndTellsAsTheTableSays)
{
    // When the focus leaves the grid altogether, the change is told before the loss of focus, and
    // the editor is closed. Retyping "walk" gives no change message, so the last case logs the
    // loss alone.
    const TextEditCase cases[] = {
        {"enter", "run", TextEditLeave::Enter, "run", {"changed 10 0 sent"}, true},
        {"escape commits as enter", "run", TextEditLeave::Escape, "run", {"changed 10 0 sent"}, true},
        {"focus to the grid", "run", TextEditLeave::ToGrid, "run", {"changed 10 0 sent"}, true},
        {"unchanged text tells nothing", "walk", TextEditLeave::Enter, "walk", {}, true},
        {"focus to a window outside", "run", TextEditLeave::ToOutside, "run",
         {"changed 10 0 sent", "loose outside sent"}, false},
        {"focus to no window", "walk", TextEditLeave::ToNothing, "walk", {"loose none sent"}, false},
    };
    for (const TextEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "walk";
        // The edit from the case before is bound to that case's text, so every case starts with
        // new rows and a new variable.
        grid->removeAllItems();
        category = grid->addCategory(1, "Editors", JOZCategoryItem::kNoImage);
        JOZPropertyItem* row = addRow(10, "Name", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &text);
        auto* edit = dynamic_cast<JOZPropInPlaceEdit*>(openEditor(row));
        ASSERT_NE(nullptr, edit);
        ASSERT_TRUE(edit->hasFocus());
        act([&] {
            // Selecting everything makes the typed characters replace "walk" instead of joining
            // it.
            edit->setSelection(0, JOZPropInPlaceEdit::kToEnd);
            platform::ui::typeCharacters(*edit, c.typed);
            switch (c.leave) {
            case TextEditLeave::Enter:
                platform::ui::pressKeys(*edit, "Return");
                break;
            case TextEditLeave::Escape:
                platform::ui::pressKeys(*edit, "Escape");
                break;
            case TextEditLeave::ToGrid:
                window->setFocus();
                break;
            case TextEditLeave::ToOutside:
                outside->setFocus();
                break;
            case TextEditLeave::ToNothing:
                // No window takes the focus here, so the edit's handler is called directly with
                // null for the window that gains it.
                edit->onKillFocus(nullptr);
                break;
            }
        });
        EXPECT_EQ(c.stored, text);
        EXPECT_EQ(c.messages, grid->log);
        EXPECT_EQ(c.editorShownAfter, grid->getEditor() != nullptr);
        // Only the keys are checked for this, since in the other cases the test itself decides
        // where the focus goes.
        if (c.leave == TextEditLeave::Enter || c.leave == TextEditLeave::Escape) {
            EXPECT_TRUE(window->hasFocus());
        }
    }
}

TEST_F(TextEditorCommitTest, TheValuesOwnFormShowsAndOnlyARealChangeIsTold)
{
    std::int32_t number = 12;
    JOZPropertyItem* row = addRow(20, "Frames", StandardFeels::kEdit, JOZPropertyValue::kIntType, &number);
    auto* edit = dynamic_cast<JOZPropInPlaceEdit*>(openEditor(row));
    ASSERT_NE(nullptr, edit);
    act([&] {
        // "0012" differs from "12" as text but is the same number, so nothing is told and the edit
        // goes back to the value's own form. "0013" below is a real change: it stores 13 and shows
        // "13".
        edit->setText("0012");
        platform::ui::pressKeys(*edit, "Return");
    });
    EXPECT_EQ(12, number);
    EXPECT_EQ("12", edit->text());
    EXPECT_TRUE(grid->log.empty());

    // Return gave the focus to the grid; the edit takes it back so that the next Return is again a
    // way of leaving it.
    edit->setFocus();
    app().processEvents();
    act([&] {
        edit->setText("0013");
        platform::ui::pressKeys(*edit, "Return");
    });
    EXPECT_EQ(13, number);
    EXPECT_EQ("13", edit->text());
    EXPECT_EQ(std::vector<std::string>{"changed 20 0 sent"}, grid->log);
}

TEST_F(TextEditorCommitTest, ARefusedTextIsHandedInOnceAndTheEditorShowsTheRowsValueAgain)
{
    std::string name = "bob";
    JOZPropertyItem* row = addRow(35, "Name", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &name);
    // The owner refuses every change and puts the old text back in the row.
    grid->owner = [&](std::uint32_t) { row->getValue()->setText("bob"); };
    auto* edit = dynamic_cast<JOZPropInPlaceEdit*>(openEditor(row));
    ASSERT_NE(nullptr, edit);
    act([&] {
        edit->setSelection(0, JOZPropInPlaceEdit::kToEnd);
        // The text is handed in once, the owner puts "bob" back while handling the message, and
        // the edit must then reload from the row. If it kept "background", the next loss of focus
        // would hand the refused text in again.
        platform::ui::typeCharacters(*edit, "background");
        window->setFocus();
    });
    EXPECT_EQ(std::vector<std::string>{"changed 35 0 sent"}, grid->log);
    EXPECT_EQ("bob", name);
    EXPECT_EQ("bob", edit->text()) << "the editor shows what the row holds";

    // The focus comes and goes again (a menu, another pane): nothing more
    // is handed in.
    grid->log.clear();
    edit->setFocus();
    app().processEvents();
    act([&] { window->setFocus(); });
    // A loss to the outside window is told as loose, but without a change, because the edit and
    // the row agree.
    act([&] { edit->onKillFocus(outside.get()); });
    EXPECT_EQ("bob", name);
    EXPECT_EQ(std::vector<std::string>{"loose outside sent"}, grid->log);
}

TEST_F(TextEditorCommitTest, AfterTheRowsAreRemovedTheFocusLossWritesNothing)
{
    std::string text = "walk";
    JOZPropertyItem* row = addRow(30, "Name", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &text);
    auto* edit = dynamic_cast<JOZPropInPlaceEdit*>(openEditor(row));
    ASSERT_NE(nullptr, edit);
    // This text is pending: it has not been committed when the rows go.
    edit->setText("run");
    grid->removeAllItems();
    // The edit outlives the row it was opened for, so its focus handler has to cope with having no
    // row: it must neither write "run" nor tell the grid.
    act([&] { edit->onKillFocus(window); });
    EXPECT_EQ("walk", text);
    EXPECT_TRUE(grid->log.empty());
}

TEST_F(TextEditorCommitTest, AClickPlacesTheCaretAndTabbingInSelectsAll)
{
    std::string text = "forearm";
    JOZPropertyItem* row = addRow(40, "Name", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &text);
    auto* edit = dynamic_cast<JOZPropInPlaceEdit*>(openEditor(row));
    ASSERT_NE(nullptr, edit);
    // "forearm" has seven characters, so 0 to 7 is the whole text, selected on opening.
    EXPECT_EQ((JOZPropInPlaceEdit::Selection{0, 7}), edit->selection());

    window->setFocus();
    app().processEvents();
    // Leaving collapsed the selection to the start.
    EXPECT_EQ((JOZPropInPlaceEdit::Selection{0, 0}), edit->selection());
    // A click right of the text puts the caret at its end.
    const int x = edit->width() - 3;
    // The press comes before the focus and the release after it, as with a real click. With the
    // button down, gaining the focus must keep the caret where the press put it; without a press,
    // as below, it selects everything.
    platform::ui::pressMouse(*edit, x, 2);
    edit->setFocus();
    app().processEvents();
    EXPECT_EQ((JOZPropInPlaceEdit::Selection{7, 7}), edit->selection());
    platform::ui::releaseMouse(*edit, x, 2);

    window->setFocus();
    app().processEvents();
    edit->setFocus();
    app().processEvents();
    EXPECT_EQ((JOZPropInPlaceEdit::Selection{0, 7}), edit->selection());
}

TEST_F(TextEditorCommitTest, ReShowingKeepsTextBeingTypedAndOtherwiseTakesTheValues)
{
    std::string first = "walk";
    std::string second = "jump";
    JOZPropertyItem* a = addRow(50, "First", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &first);
    JOZPropertyItem* b = addRow(51, "Second", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &second);
    auto* edit = dynamic_cast<JOZPropInPlaceEdit*>(openEditor(a));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ("walk", edit->text());
    edit->setText("typed");
    JOZPropertyFeel* feel = grid->findFeel(StandardFeels::kEdit);
    // Shown again for the row it already edits, the edit keeps its uncommitted text instead of
    // reloading "walk".
    feel->showInPlaceWindow(grid->getValueCellRect(grid->getItemRect(a)), a);
    EXPECT_EQ("typed", edit->text());

    // This commits "typed" to the first row, so the edit has nothing pending when it is shown for
    // the second.
    window->setFocus();
    app().processEvents();
    EXPECT_EQ("typed", first);
    feel->showInPlaceWindow(grid->getValueCellRect(grid->getItemRect(b)), b);
    EXPECT_EQ("jump", edit->text());
    EXPECT_EQ((JOZPropInPlaceEdit::Selection{0, 4}), edit->selection());
}

TEST_F(TextEditorCommitTest, ThePasswordEditorHidesItsCharactersAndColoursComeFromTheGrid)
{
    std::string secret = "hunter2";
    JOZPropertyItem* row = addRow(60, "Password", StandardFeels::kEditPassword, JOZPropertyValue::kCStringType,
                                  &secret);
    // The colours are numbers with red in the lowest byte: 0x00FFEE is red 238, green 255, blue 0.
    // The edit must take both from the grid.
    grid->setBackgroundColour(0x00FFEE);
    grid->setTextColour(0x112233);
    auto* edit = dynamic_cast<JOZPropInPlaceEdit*>(openEditor(row));
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(edit->password());
    // Only the display is hidden; text() still gives the real characters, which is what a commit
    // needs.
    EXPECT_EQ("hunter2", edit->text());
    form->render();
    const platform::ui::ChildColors colors = platform::ui::ChildColors::of(*edit);
    EXPECT_EQ(platform::ui::Color::fromBgr(0x112233), colors.text);
    ASSERT_TRUE(colors.background.has_value());
    EXPECT_EQ(platform::ui::Color::fromBgr(0x00FFEE), *colors.background);
    // The plain edit feel, shown for the same row, gives an edit that hides nothing, so hiding
    // belongs to the feel and not to the row or its value.
    EXPECT_FALSE(dynamic_cast<JOZPropInPlaceEdit*>(
                     grid->findFeel(StandardFeels::kEdit)->showInPlaceWindow({0, 0, 10, 10}, row))
                     ->password());
}

TEST_F(TextEditorCommitTest, MovingToAnotherRowByKeyCommitsTheFirstAndOpensTheNext)
{
    std::string first = "walk";
    std::string second = "jump";
    JOZPropertyItem* a = addRow(70, "First", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &first);
    JOZPropertyItem* b = addRow(71, "Second", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &second);
    auto* edit = dynamic_cast<JOZPropInPlaceEdit*>(openEditor(a));
    ASSERT_NE(nullptr, edit);
    act([&] {
        edit->setSelection(0, JOZPropInPlaceEdit::kToEnd);
        platform::ui::typeCharacters(*edit, "run");
        // Down leaves the edit for the grid, which commits "run" to the first row and then selects
        // and opens the second.
        platform::ui::pressKeys(*edit, "Down");
    });
    EXPECT_EQ("run", first);
    EXPECT_EQ("jump", second);
    EXPECT_EQ(b, grid->getSelectedItem());
    // The same edit object serves both rows, so its item, text and selection all have to be
    // switched to the second row.
    ASSERT_EQ(edit, grid->getEditor());
    EXPECT_EQ(b, edit->getItem());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ("jump", edit->text());
    EXPECT_EQ((JOZPropInPlaceEdit::Selection{0, 4}), edit->selection());
    // The focus went from the edit to the grid, and no further.
    EXPECT_EQ(std::vector<std::string>{"changed 70 0 sent"}, grid->log);
}

} // namespace
