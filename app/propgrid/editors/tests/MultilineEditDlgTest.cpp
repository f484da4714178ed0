/*
 * Checks the dialog that edits a multi-line text over its grid row: its size and place, its line
 * ends, and how typing, keys, focus and completions act on it. The first tests call static helpers
 * with plain values. The others build a row on a kept string, open the dialog from the row's
 * button or by a typed letter, and compare the string before and after the dialog ends. The string
 * changes when the dialog finishes and not while it is open.
 */
#include "app/propgrid/autocomplete/QXCAutoCompleteEdit.h"
#include "app/propgrid/autocomplete/QXCAutoCompleteList.h"
#include "app/propgrid/editors/JOZPropInPlaceButton.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/propgrid/editors/QXCMultilineEditDlg.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/popups/PopupPane.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

using platform::ui::Rect;
using platform::ui::Screens;

namespace {

// Placement is computed from plain numbers, so no window is needed. The height counts in heights
// of the row, and the result is then pushed or cut to fit the work area.
TEST(MultilineEditDlgPlacement, SizeFollowsTheLinesAndStaysInTheWorkArea)
{
    struct PlaceCase {
        const char* name;
        Rect row;
        int lines;
        // The width of the longest line in pixels, not its number of characters.
        int longest;
        Rect work;
        Rect expected;
    };
    const Rect wide{0, 0, 1600, 1000};
    // The rows are 20 high, so four rows make 80 and eight make 160. A longest line of 400 gives a
    // width of 480, that is 80 more, even beyond the 350 that limits a wide row. A box from 950
    // would end at 1030, so it moves up to 920. With 60 lines the height stops at the work area's
    // 600. A longest line of 300 needs 380, so the left edge moves to 1600 - 380 = 1220.
    const PlaceCase cases[] = {
        {"one line: four rows, the row's width", {100, 100, 300, 120}, 1, 50, wide, {100, 100, 300, 180}},
        {"three lines: four rows", {100, 100, 300, 120}, 3, 50, wide, {100, 100, 300, 180}},
        {"four lines: eight rows", {100, 100, 300, 120}, 4, 50, wide, {100, 100, 300, 260}},
        {"a wide row is narrowed to 350", {100, 100, 700, 120}, 1, 50, wide, {100, 100, 450, 180}},
        {"a long line widens it", {100, 100, 300, 120}, 1, 400, wide, {100, 100, 580, 180}},
        {"moved up to end at the work area's bottom", {100, 950, 300, 970}, 1, 50, wide, {100, 920, 300, 1000}},
        {"on a lower screen whose work area starts further down", {100, 1950, 300, 1970}, 1, 50,
         {0, 1030, 1600, 2000}, {100, 1920, 300, 2000}},
        {"higher than the work area: as high as it", {100, 100, 300, 120}, 60, 50, {0, 50, 1600, 650},
         {100, 50, 300, 650}},
        {"moved left to end at the right edge", {1500, 100, 1590, 120}, 1, 300, wide, {1220, 100, 1600, 180}},
        {"wider than the work area: as wide as it", {10, 100, 300, 120}, 1, 2000, {0, 0, 800, 1000},
         {0, 100, 800, 180}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, QXCMultilineEditDlg::placement(c.row, c.lines, c.longest, c.work));
    }
}

TEST(MultilineEditDlgText, LineEndsAndTheLongestLine)
{
    struct TextCase {
        const char* text;
        const char* crLf;
        const char* longest;
    };
    // A lone \n becomes \r\n, while an existing pair is not doubled. Of two lines equally long the
    // first wins, so "same" and not "size". Carriage returns at the end of the text stay as they
    // are and do not count towards the longest line.
    const TextCase cases[] = {
        {"a\nbb\nc", "a\r\nbb\r\nc", "bb"},
        {"\nstart", "\r\nstart", "start"},
        {"kept\r\nalready", "kept\r\nalready", "already"},
        {"same\nsize", "same\r\nsize", "same"},
        {"x\n\n\nlongest\r\r", "x\r\n\r\n\r\nlongest\r\r", "longest"},
        {"", "", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.crLf, QXCMultilineEditDlg::withCrLf(c.text));
        EXPECT_EQ(c.longest, QXCMultilineEditDlg::longestLine(c.text));
    }
    QXCMultilineEditDlg dialog(nullptr);
    // Both ends of the selection travel in one packed value and must come apart again in the same
    // order, 3 and then 7.
    dialog.setSelection(QXCMultilineEditDlg::packSelection(3, 7));
    EXPECT_EQ(3, dialog.selectionStart());
    EXPECT_EQ(7, dialog.selectionEnd());
}

class MultilineEditDlgTest : public EditorGridTest {
protected:
    static constexpr std::uint32_t kTextId = 80;
    static constexpr std::uint32_t kNextId = 81;

    // Puts the shared screen list back and closes the editor while the grid and the strings it
    // writes to still exist.
    void TearDown() override
    {
        Screens::replaceList(std::nullopt);
        if (grid)
            grid->hideEditor();
        app().processEvents();
        EditorGridTest::TearDown();
    }
    // Starts over with two rows, the text row and one below it to move to. Editors and rows from
    // an earlier call must not be used afterwards.
    JOZPropInPlaceButton* open(const std::string& text)
    {
        grid->removeAllItems();
        category = grid->addCategory(1, "Editors", JOZCategoryItem::kNoImage);
        storage.push_back(text);
        row = addRow(kTextId, "Text", StandardFeels::kEditMultiLine, JOZPropertyValue::kCStringType,
                     &storage.back());
        storage.push_back("next");
        addRow(kNextId, "Next", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &storage.back());
        return dynamic_cast<JOZPropInPlaceButton*>(openEditor(row));
    }
    // Each open() keeps two strings, the text and then "next", so the text is the last but one. It
    // may be called only after open().
    std::string& value() { return storage[storage.size() - 2]; }

    JOZPropertyItem* row = nullptr;
    // A deque, because the rows point at these strings and adding more must not move them.
    std::deque<std::string> storage;
};

TEST_F(MultilineEditDlgTest, TheRowShowsItsFirstLineAndTheDialogTheWholeTextWithCrLf)
{
    JOZPropInPlaceButton* editor = open("first\nsecond");
    ASSERT_NE(nullptr, editor);
    // The cell shows a shortened text. It is read-only, so the shortened form cannot be edited and
    // written back over the whole value.
    EXPECT_EQ("first...", editor->edit()->text());
    EXPECT_TRUE(editor->edit()->readOnly());
    act([&] { editor->onButtonClicked(); });
    QXCMultilineEditDlg* dialog = editor->dialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(2, dialog->lineCount());
    EXPECT_EQ("first\r\nsecond", dialog->edit()->crLfText());
    EXPECT_FALSE(dialog->window()->hasFrame());
    EXPECT_TRUE(dialog->window()->isResizable());
    EXPECT_FALSE(row->isBusy());
    // A second press while it is open makes no second dialog.
    editor->onButtonClicked();
    EXPECT_EQ(dialog, editor->dialog());

    // Enter finishes the dialog. Nothing was typed, yet the value now has \r\n for its \n, and the
    // row is reported as changed once.
    act([&] { platform::ui::pressKeys(*dialog->edit(), "Return"); });
    EXPECT_EQ(nullptr, editor->dialog());
    EXPECT_EQ("first\r\nsecond", value());
    EXPECT_EQ(std::vector<std::string>{"changed " + std::to_string(kTextId) + " 0 sent"}, grid->log);
    EXPECT_FALSE(row->isBusy());
    EXPECT_EQ("first...", editor->edit()->text());
}

TEST_F(MultilineEditDlgTest, FinishingByKeyOrFocus)
{
    enum class End { Enter, Escape, FocusOutside };
    struct EndCase {
        const char* name;
        const char* typed;
        // Pressed after the typed text and before the ending. It must put in a line break and
        // leave the dialog open.
        bool controlEnterFirst;
        End end;
        const char* result;
    };
    const EndCase cases[] = {
        {"Enter keeps what was typed", "xy", false, End::Enter, "xyone"},
        {"Ctrl+Enter starts a line", "xy", true, End::Enter, "xy\r\none"},
        {"Escape gives the initial text back", "xy", false, End::Escape, "one"},
        {"leaving for another window keeps the text", "z", false, End::FocusOutside, "zone"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        JOZPropInPlaceButton* editor = open("one");
        ASSERT_NE(nullptr, editor);
        act([&] { editor->onButtonClicked(); });
        QXCMultilineEditDlg* dialog = editor->dialog();
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(dialog->edit()->hasFocus());
        // The caret goes to the start, so typed text lands in front: "xy" before "one" gives
        // "xyone", and with Ctrl+Enter in between "xy\r\none".
        dialog->edit()->setSelection(0, 0);
        act([&] {
            platform::ui::typeCharacters(*dialog->edit(), c.typed);
            if (c.controlEnterFirst)
                platform::ui::pressKeys(*dialog->edit(), "Ctrl+Return");
        });
        // Neither typing nor Ctrl+Enter may end the dialog. Only the action that follows does.
        ASSERT_NE(nullptr, editor->dialog());
        act([&] {
            switch (c.end) {
            case End::Enter:
                platform::ui::pressKeys(*dialog->edit(), "Return");
                break;
            case End::Escape:
                platform::ui::pressKeys(*dialog->edit(), "Escape");
                break;
            case End::FocusOutside:
                // The form is activated first, so that the focus then really moves to a widget in
                // another window than the dialog's.
                form->activate();
                outside->setFocus();
                break;
            }
        });
        EXPECT_EQ(nullptr, editor->dialog());
        EXPECT_EQ(c.result, value());
        // Escape too reports the row as changed (the focus's notice comes
        // from the event loop).
        ASSERT_FALSE(grid->log.empty());
        // Only the start of the line is compared. The last word tells how the notice was
        // delivered, and that differs between the endings.
        EXPECT_EQ(0u, grid->log.front().rfind("changed " + std::to_string(kTextId) + " 0 ", 0));
    }
}

TEST_F(MultilineEditDlgTest, ATypedLetterOpensTheDialogAndLandsInItWhileArrowsMoveRows)
{
    JOZPropInPlaceButton* editor = open("abc");
    ASSERT_NE(nullptr, editor);
    // Down belongs to the grid even while the row's edit has the keyboard, so it selects the next
    // row and opens no dialog.
    act([&] { platform::ui::pressKeys(*editor->edit(), "Down"); });
    EXPECT_EQ(nullptr, editor->dialog());
    ASSERT_NE(nullptr, grid->getSelectedItem());
    EXPECT_EQ(kNextId, grid->getSelectedItem()->getID());

    editor = open("abc");
    ASSERT_NE(nullptr, editor);
    act([&] { platform::ui::typeCharacters(*editor->edit(), "q"); });
    ASSERT_NE(nullptr, editor->dialog());
    // Three letters and the typed one make four. Where the "q" goes is left open: "qabc" and
    // "abcq" both pass, but "abc" must stay in one piece.
    EXPECT_EQ(4u, editor->dialog()->edit()->text().size());
    EXPECT_NE(std::string::npos, editor->dialog()->edit()->text().find('q'));
    EXPECT_NE(std::string::npos, editor->dialog()->edit()->text().find("abc"));
    // The row's text is untouched until the dialog finishes.
    EXPECT_EQ("abc", value());
}

// Offers two names for any prefix of them.
class DialogNamesSupplier : public QXCAutoCompleteSupplier {
public:
    void getCompletions(const std::string& prefix, std::vector<Completion>& completions, JOZPropertyItem* row,
                        const std::string&) override
    {
        // Keeps the row it was asked for, so the test can see that the dialog's edit passes on the
        // row set on the editor.
        rows.push_back(row);
        // The comparison is with the start of the name: "sp" offers both names and "spe" just
        // "speed". An empty prefix would offer both.
        for (const char* name : {"speed", "spin"})
            if (std::string(name).rfind(prefix, 0) == 0)
                completions.push_back({name, 0});
    }
    std::vector<JOZPropertyItem*> rows;
};

TEST_F(MultilineEditDlgTest, AClickOnACompletionAcceptsItAndTheDialogStaysOpen)
{
    // The test moves this clock itself, so the delay before the list appears passes at once and
    // without real waiting.
    platform::ui::WindowTimerClock clock;
    DialogNamesSupplier supplier;
    JOZPropInPlaceButton* editor = open("");
    ASSERT_NE(nullptr, editor);
    row->setAutoCompleteSupplier(&supplier);
    editor->setAutoCompleteSupplier(&supplier, row);
    act([&] { editor->onButtonClicked(); });
    QXCMultilineEditDlg* dialog = editor->dialog();
    ASSERT_NE(nullptr, dialog);
    QXCAutoCompleteEdit& edit = *dialog->edit();
    act([&] {
        platform::ui::typeCharacters(edit, "sp");
        // The delay runs from the typing, so the clock may be moved on only after the letters are
        // in.
        clock.advance(QXCAutoCompleteSupplier::kDefaultDelayMs);
    });
    ASSERT_TRUE(edit.isListVisible());
    // The row is handed back to the supplier.
    ASSERT_FALSE(supplier.rows.empty());
    EXPECT_EQ(row, supplier.rows.back());
    QXCAutoCompleteList& list = edit.list();
    act([&] {
        // One entry down and half of the next: with entries 18 high, y is 27, inside the second
        // entry, "spin".
        platform::ui::pressMouse(list, 4, list.itemHeight() + list.itemHeight() / 2);
        platform::ui::releaseMouse(list, 4, list.itemHeight() + list.itemHeight() / 2);
    });
    EXPECT_EQ("spin", edit.text());
    EXPECT_FALSE(edit.isListVisible());
    EXPECT_EQ(dialog, editor->dialog());
    EXPECT_TRUE(edit.hasFocus());
    // Accepting a completion changes the dialog's text alone. The grid hears nothing and the value
    // is still empty.
    EXPECT_TRUE(grid->log.empty());
    EXPECT_EQ("", value());
    // The supplier is local and goes at the end of this test, while the editor is hidden later, in
    // the teardown. The editor therefore lets go of it first.
    editor->setAutoCompleteSupplier(nullptr, nullptr);
}

TEST_F(MultilineEditDlgTest, TheDialogOpensOverTheRowInsideTheWorkArea)
{
    JOZPropInPlaceButton* editor = open("a\nb\nc\nd");
    ASSERT_NE(nullptr, editor);
    const Rect cell = editor->screenRect();
    // A work area that ends just below the row.
    const Rect work{cell.left - 500, cell.top - 500, cell.left + 1000, cell.bottom + 10};
    Screens::replaceList(std::vector<Screens::Screen>{{work, work}});
    // The work area is replaced before the press, because the dialog takes its place as it opens.
    act([&] { editor->onButtonClicked(); });
    ASSERT_NE(nullptr, editor->dialog());
    const Rect placed = editor->dialog()->window()->screenBounds();
    // Four lines ask for eight row heights, but just 10 are left below the cell. With a cell 20
    // high the dialog is 160 high and moves up until it ends at the work area's bottom.
    EXPECT_EQ(work.bottom, placed.bottom);
    EXPECT_EQ(cell.height() * 8, placed.height());
    EXPECT_EQ(cell.left, placed.left);
    // The edit fills the dialog.
    EXPECT_EQ(placed.width(), editor->dialog()->edit()->width());
    EXPECT_EQ(placed.height(), editor->dialog()->edit()->height());
}

} // namespace
