/*
 * Tests the window that lists the undo and redo entries, sets the limit of the history and clears
 * it. Each test fills a CommandHistory with commands that do nothing and then works the dialog by
 * keys, clicks or direct calls. A message hook answers the questions and records their wording.
 * Changes to the history only mark the lists as stale; they are rebuilt on painting, so tests call
 * OnPaint() before reading rows. A typed limit applies on Return, a spun one when the gesture
 * ends.
 */
#include "app/dialogs/UndoHistoryDialog.h"
#include "base/core/commands/CommandHistory.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using UHD = UndoHistoryDialog;

// A command with no effect beyond its name; kUndoable is passed so that the history keeps it as an
// entry that can be undone.
class NamedUndoHistoryCommand : public Command {
public:
    explicit NamedUndoHistoryCommand(std::string name) : Command(kUndoable), m_name(std::move(name)) {}
    void execute() override {}
    void undo() override {}
    std::string getDescription() const override { return m_name; }

private:
    std::string m_name;
};

// Submits count commands named in order, so the names tell which entries are left: a count of 3
// from 0 gives "edit 0", the oldest, to "edit 2". The history takes ownership of each one.
void recordUndoHistoryCommands(CommandHistory& history, int count, int firstNumber = 0)
{
    for (int i = 0; i < count; ++i)
        history.submit(std::make_unique<NamedUndoHistoryCommand>("edit " + std::to_string(firstNumber + i)));
}

// Collects the first column of each row. A row without columns becomes an empty string, so
// positions in the result still match rows in the list.
std::vector<std::string> undoHistoryRows(platform::ui::TemplateDialog& dialog, int list)
{
    std::vector<std::string> texts;
    for (const auto& row : dialog.rows(list))
        texts.push_back(row.empty() ? std::string() : row.front());
    return texts;
}

// Drops the hook when the test ends, also after a failed ASSERT, because the hooks refer to locals
// of the test.
struct UndoHistoryMessageGuard {
    ~UndoHistoryMessageGuard() { platform::ui::setMessageHook({}); }
};

using UndoHistoryDialogTest = UiTest;

TEST_F(UndoHistoryDialogTest, ALimitBelowTheEntriesAsksAndIsRefusedOrAccepted)
{
    UndoHistoryMessageGuard guard;
    // Refusing keeps all 600 entries and the limit of 1000; accepting cuts both to 500.
    const struct {
        platform::ui::MessageAnswer answer;
        int entries;
        std::string fieldText;
        std::uint32_t maxSize;
    } cases[] = {{platform::ui::MessageAnswer::No, 600, "1000", 1000},
                 {platform::ui::MessageAnswer::Yes, 500, "500", 500}};
    for (const auto& c : cases) {
        // The dialog is never handed the history, yet it shows and changes this one, so the tests
        // make the history before the dialog.
        CommandHistory history;
        recordUndoHistoryCommands(history, 600);
        UHD undoHistory;
        ASSERT_TRUE(undoHistory.Create());
        platform::ui::EditField* field = undoHistory.limitField();
        ASSERT_NE(nullptr, field);
        EXPECT_EQ("1000", field->text());
        EXPECT_TRUE(undoHistory.dialog().isChecked(UHD::kLimitUndoCheckId));
        std::vector<platform::ui::MessageRequest> asked;
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            asked.push_back(request);
            return c.answer;
        });
        undoHistory.show();
        field->setFocus();
        // Lets the change of focus take effect before keys are sent.
        app().processEvents();
        // The typed digits must replace the 1000 in the field, not be added to it.
        field->selectAll();
        platform::ui::typeCharacters(*field, "500");
        ASSERT_EQ("500", field->text());
        platform::ui::pressKeys(*field, "Return");
        // Exactly one question for the whole entry: typing the three digits asks nothing, only
        // Return does.
        ASSERT_EQ(1u, asked.size());
        // 600 entries against a limit of 500 leave 100 to delete.
        EXPECT_EQ("This will cause 100 items to be deleted from undo stack. Continue?", asked[0].text);
        EXPECT_EQ(platform::ui::MessageButtons::YesNo, asked[0].buttons);
        EXPECT_EQ(c.entries, history.getNumUndo());
        EXPECT_EQ(c.fieldText, field->text());
        EXPECT_EQ(c.maxSize, history.getMaxSize());
        // The typed number stays the value the spin button starts from.
        EXPECT_EQ(500, undoHistory.limitValue());
        undoHistory.hide();
        if (c.answer == platform::ui::MessageAnswer::Yes) {
            // The oldest entries go first, so "edit 0" to "edit 99" are gone.
            EXPECT_EQ("edit 100", history.getUndoDescriptions().front());
        }
    }
}

// The field takes digits only; an emptied field once limited the history to
// 0 entries and a number past 32 bits left it unlimited: a limit that is
// not one whole number the history can hold is refused naming the field and
// the text, the field shows the limit again, and the history keeps its
// limit and its entries.
TEST_F(UndoHistoryDialogTest, ALimitThatIsNoWholeNumberTheHistoryHoldsIsRefused)
{
    UndoHistoryMessageGuard guard;
    // 4294967296 is one more than 32 bits hold, and the twenty nines exceed even 64 bits, so the
    // second number also tests overflow while the text is being read.
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"", "Limit undo cannot be \"\": it must be one whole number."},
        {"4294967296", "Limit undo cannot be \"4294967296\": it must be a whole number from 0 to 4294967295."},
        {"99999999999999999999",
         "Limit undo cannot be \"99999999999999999999\": it must be a whole number from 0 to 4294967295."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CommandHistory history;
        recordUndoHistoryCommands(history, 20);
        UHD undoHistory;
        ASSERT_TRUE(undoHistory.Create());
        platform::ui::EditField* field = undoHistory.limitField();
        ASSERT_NE(nullptr, field);
        std::vector<platform::ui::MessageRequest> told;
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            told.push_back(request);
            // Yes would let a deletion through, so the 20 entries counted below show that none was
            // carried out.
            return platform::ui::MessageAnswer::Yes;
        });
        undoHistory.show();
        field->setFocus();
        app().processEvents();
        field->selectAll();
        // Deletes the selected text separately, because the empty case types no characters that
        // would replace it.
        platform::ui::pressKeys(*field, "Backspace");
        platform::ui::typeCharacters(*field, c.typed);
        ASSERT_EQ(c.typed, field->text());
        platform::ui::pressKeys(*field, "Return");
        ASSERT_EQ(1u, told.size());
        EXPECT_EQ(c.refusal, told[0].text);
        EXPECT_EQ("1000", field->text());
        EXPECT_EQ(1000u, history.getMaxSize());
        EXPECT_EQ(20, history.getNumUndo());
        // A refused text also resets the value behind the field, unlike a declined deletion, which
        // keeps the typed 500.
        EXPECT_EQ(1000, undoHistory.limitValue());
        undoHistory.hide();
    }
}

TEST_F(UndoHistoryDialogTest, UncheckingLimitUndoMakesTheHistoryUnlimitedAndRecheckingLimitsItAgain)
{
    CommandHistory history;
    recordUndoHistoryCommands(history, 3);
    UHD undoHistory;
    undoHistory.Create();
    // The box starts out checked, so the first click takes the limit away.
    undoHistory.dialog().click(UHD::kLimitUndoCheckId);
    EXPECT_EQ(CommandHistory::kUnlimited, history.getMaxSize());
    {
        // A second dialog on the same history must read the unlimited state from it: an empty
        // field and an unchecked box.
        UHD reopened;
        reopened.Create();
        EXPECT_EQ("", reopened.limitField()->text());
        EXPECT_FALSE(reopened.dialog().isChecked(UHD::kLimitUndoCheckId));
    }
    undoHistory.dialog().click(UHD::kLimitUndoCheckId);
    EXPECT_TRUE(undoHistory.dialog().isChecked(UHD::kLimitUndoCheckId));
    // Checking the box again gives the default limit; the field had no number to go back to.
    EXPECT_EQ(CommandHistory::kDefaultMaxSize, history.getMaxSize());
}

TEST_F(UndoHistoryDialogTest, SpinStepsStopAtZeroGoingDownAndApplyWhenTheGestureEnds)
{
    UndoHistoryMessageGuard guard;
    // Accepting leaves limit 1 and one entry. Declining puts both the field and the value back to
    // 5, whereas a declined typed limit keeps its number as the value.
    const struct {
        platform::ui::MessageAnswer answer;
        std::int64_t limitAfter;
        int entriesAfter;
    } cases[] = {{platform::ui::MessageAnswer::Yes, 1, 1}, {platform::ui::MessageAnswer::No, 5, 3}};
    for (const auto& c : cases) {
        CommandHistory history;
        history.setMaxSize(5);
        recordUndoHistoryCommands(history, 3);
        UHD undoHistory;
        undoHistory.Create();
        // Seven steps down from 5 are two more than needed. The value stops at 0 and the extra
        // steps are not saved up, so a single step up gives 1.
        for (int i = 0; i < 7; ++i)
            undoHistory.spinDown(UHD::kLimitSpinId);
        EXPECT_EQ(0, undoHistory.limitValue());
        EXPECT_EQ("0", undoHistory.limitField()->text());
        undoHistory.spinUp(UHD::kLimitSpinId);
        EXPECT_EQ("1", undoHistory.limitField()->text());
        // Nothing is applied while the button is held.
        EXPECT_EQ(5u, history.getMaxSize());
        int questions = 0;
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            ++questions;
            // Three entries against the new limit of 1 leave 2 to delete.
            EXPECT_EQ("This will cause 2 items to be deleted from undo stack. Continue?", request.text);
            return c.answer;
        });
        // Stands for letting go of the button, which is when the limit is applied and the one
        // question is asked.
        undoHistory.spinEnded(UHD::kLimitSpinId);
        EXPECT_EQ(1, questions);
        EXPECT_EQ(c.limitAfter, undoHistory.limitValue());
        EXPECT_EQ(std::to_string(c.limitAfter), undoHistory.limitField()->text());
        EXPECT_EQ(c.entriesAfter, history.getNumUndo());
    }
    // A fresh history with the default limit shows that spinning up is not held at that limit:
    // five steps give the default plus 5.
    CommandHistory history;
    UHD unbounded;
    unbounded.Create();
    for (int i = 0; i < 5; ++i)
        unbounded.spinUp(UHD::kLimitSpinId);
    EXPECT_EQ(CommandHistory::kDefaultMaxSize + 5, unbounded.limitValue());
}

TEST_F(UndoHistoryDialogTest, ClearHistoryAsksWithNoAsTheDefault)
{
    UndoHistoryMessageGuard guard;
    for (const auto answer : {platform::ui::MessageAnswer::No, platform::ui::MessageAnswer::Yes}) {
        CommandHistory history;
        recordUndoHistoryCommands(history, 4);
        // Moves one of the four entries to the redo side, leaving 3 and 1, so the test can see
        // that clearing empties both stacks.
        history.undo();
        UHD undoHistory;
        undoHistory.Create();
        std::vector<platform::ui::MessageRequest> asked;
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            asked.push_back(request);
            return answer;
        });
        undoHistory.dialog().click(UHD::kClearHistoryId);
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ("Are you sure you want to clear all undo/redo history?", asked[0].text);
        // With No as the default button, answering without choosing keeps the history.
        EXPECT_EQ(platform::ui::MessageAnswer::No, asked[0].defaultButton);
        const bool cleared = answer == platform::ui::MessageAnswer::Yes;
        EXPECT_EQ(cleared ? 0 : 3, history.getNumUndo());
        EXPECT_EQ(cleared ? 0 : 1, history.getNumRedo());
        // The window is not shown in this test, so the paint that rebuilds the lists is called
        // directly.
        undoHistory.OnPaint();
        EXPECT_EQ(cleared ? 0u : 3u, undoHistory.dialog().rows(UHD::kUndoListId).size());
        EXPECT_EQ(cleared ? "Undo stack (0 items)" : "Undo stack (3 items)",
                  undoHistory.dialog().text(UHD::kUndoLabelId));
    }
}

TEST_F(UndoHistoryDialogTest, TheListsAreRebuiltOnlyWhenPaintedAfterChanges)
{
    CommandHistory history;
    UHD undoHistory;
    undoHistory.Create();
    // Brings the lists up to date with the empty history first, so the staleness seen next can
    // come only from the new commands.
    undoHistory.OnPaint();
    EXPECT_FALSE(undoHistory.listsStale());
    recordUndoHistoryCommands(history, 3);
    EXPECT_TRUE(undoHistory.listsStale());
    // The history already holds three entries, but the list stays empty until it is painted.
    EXPECT_TRUE(undoHistory.dialog().rows(UHD::kUndoListId).empty());
    undoHistory.OnPaint();
    EXPECT_FALSE(undoHistory.listsStale());
    EXPECT_EQ((std::vector<std::string>{"edit 0", "edit 1", "edit 2"}),
              undoHistoryRows(undoHistory.dialog(), UHD::kUndoListId));
    EXPECT_EQ("Undo stack (3 items)", undoHistory.dialog().text(UHD::kUndoLabelId));
    EXPECT_EQ("Redo stack (0 items)", undoHistory.dialog().text(UHD::kRedoLabelId));

    // The latest command, "edit 2", moves from the undo list to the redo list, and both labels
    // follow.
    history.undo();
    undoHistory.OnPaint();
    EXPECT_EQ((std::vector<std::string>{"edit 0", "edit 1"}), undoHistoryRows(undoHistory.dialog(), UHD::kUndoListId));
    EXPECT_EQ((std::vector<std::string>{"edit 2"}), undoHistoryRows(undoHistory.dialog(), UHD::kRedoListId));
    EXPECT_EQ("Undo stack (2 items)", undoHistory.dialog().text(UHD::kUndoLabelId));
    EXPECT_EQ("Redo stack (1 items)", undoHistory.dialog().text(UHD::kRedoLabelId));
}

TEST_F(UndoHistoryDialogTest, EnterAndEscapeOutsideTheFieldLeaveTheWindowOpen)
{
    CommandHistory history;
    UHD undoHistory;
    undoHistory.Create();
    undoHistory.show();
    // These keys go to the dialog, not to the limit field, where Enter would apply a limit.
    undoHistory.dialog().pressKey(platform::ui::DialogKey::Enter);
    undoHistory.dialog().pressKey(platform::ui::DialogKey::Escape);
    EXPECT_FALSE(undoHistory.dialog().ended());
    EXPECT_TRUE(undoHistory.dialog().shown());
    undoHistory.hide();
}

TEST_F(UndoHistoryDialogTest, TabMovesTheFocusOnOnlyFromTheLimitField)
{
    CommandHistory history;
    UHD undoHistory;
    undoHistory.Create();
    undoHistory.show();
    platform::ui::EditField* field = undoHistory.limitField();
    platform::ui::Widget* clear = undoHistory.dialog().shownControl(UHD::kClearHistoryId);
    platform::ui::Widget* undoList = undoHistory.dialog().shownControl(UHD::kUndoListId);
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, clear);
    ASSERT_NE(nullptr, undoList);
    // Tab must do nothing on a button and on a list alike, so both go through the same steps.
    for (platform::ui::Widget* kept : {clear, undoList}) {
        kept->setFocus();
        // Focus may arrive only after events have run; sending Tab too early would prove nothing.
        ASSERT_TRUE(waitFor([&] { return kept->hasFocus(); }));
        platform::ui::pressKeys(*kept, "Tab");
        app().processEvents();
        EXPECT_TRUE(kept->hasFocus()) << "the focused control keeps the focus";
    }
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    platform::ui::pressKeys(*field, "Tab");
    app().processEvents();
    // The limit field is the exception: Tab takes the focus away from it.
    EXPECT_FALSE(field->hasFocus()) << "the field hands the focus on";
    undoHistory.hide();
}

TEST_F(UndoHistoryDialogTest, ItIsDrawnForAPersonToLookAt)
{
    CommandHistory history;
    recordUndoHistoryCommands(history, 4);
    // One undo leaves three undo rows and one redo row, so the picture shows entries in both
    // lists.
    history.undo();
    UHD undoHistory;
    undoHistory.Create();
    const platform::ui::Image picture = undoHistory.render();
    // Only the width is compared, as a lower bound converted from dialog units.
    EXPECT_GE(picture.width(), platform::ui::toPixels({0, 0, 237, 207}).width);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "undo-history-dialog.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "undo-history-dialog.png"));
    EXPECT_EQ(std::vector<std::string>{}, undoHistory.dialog().unreadableTexts());
}

} // namespace
