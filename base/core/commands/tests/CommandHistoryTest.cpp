/*
 * Drives CommandHistory and MacroCommand with small commands that add a number to a shared
 * Document and write each call to its log. Most tests submit a few of them, step through undo,
 * redo, macros or merging, then compare the number, the log, the order of deletion and the
 * descriptions on the two lists. Faults make a chosen step throw, which shows what the history
 * keeps and what it takes back after an error. Listeners count how often they are told, apart for
 * history changes and document changes. The commands refer to the Document, so it has to outlive
 * the history that owns them.
 */
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/commands/MacroCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The data the test commands edit, and what happened to it.
struct Document {
    // Sum of the deltas in effect. The tests mostly give commands different decimal places, so the
    // digits tell which ones are applied: 1011 means the 1000, the 10 and the 1 are in and the 100
    // is not.
    int value = 0;
    Log log;
    // Names in the order in which their commands were destroyed, which shows both that an entry
    // was dropped and that entries went in the right order.
    std::vector<std::string> deleted;
};

// Which calls of an AddCommand throw. A test may change them through a raw pointer after the
// history has taken the command, so that a command that once worked fails later.
struct Faults {
    bool onExecute = false;
    bool onUndo = false;
    bool onRefresh = false;
};

// Adds its delta to the document; logs every call so order can be checked.
class AddCommand : public Command {
public:
    AddCommand(Document& doc, std::string name, int delta, int undoKind = kUndoable,
               BaseEventDispatcher* target = nullptr, int refreshArgument = 0)
        : Command(undoKind), m_doc(doc), m_name(std::move(name)), m_delta(delta)
    {
        setRefreshTarget(target);
        setRefreshArgument(refreshArgument);
    }
    // Writes to the document, so a command destroyed after its Document would touch a dead object.
    ~AddCommand() override { m_doc.deleted.push_back(m_name); }

    Faults faults;

    void execute() override
    {
        // Logged before the fault is checked, so a failing call still appears in the log while the
        // value stays as it was. A command that throws here has nothing of its own to take back.
        m_doc.log.push_back("do " + m_name);
        if (faults.onExecute)
            throw std::runtime_error("execute " + m_name);
        m_doc.value += m_delta;
    }
    void undo() override
    {
        // As in execute, a failing undo leaves its line in the log and its delta in the value.
        m_doc.log.push_back("undo " + m_name);
        if (faults.onUndo)
            throw std::runtime_error("undo " + m_name);
        m_doc.value -= m_delta;
    }
    std::string getDescription() const override { return m_name; }
    void refresh() override
    {
        m_doc.log.push_back("refresh " + m_name);
        if (faults.onRefresh)
            throw std::runtime_error("refresh " + m_name);
        // Reached only when no fault is set, so a failing refresh does not fire the command's
        // target.
        Command::refresh();
    }

private:
    Document& m_doc;
    std::string m_name;
    int m_delta;
};

// Adds its delta, then submits a follow-up command of its own to the
// history, as a creation selects what it made.
class SubmittingCommand : public AddCommand {
public:
    SubmittingCommand(Document& doc, std::string name, int delta, std::string followUp, int followUpDelta)
        : AddCommand(doc, std::move(name), delta), m_doc(doc), m_followUp(std::move(followUp)),
          m_followUpDelta(followUpDelta)
    {
    }

    // Makes execute throw once the follow-up has already run, when both edits are in the value but
    // the command has not finished.
    bool failsAfterFollowUp = false;

    void execute() override
    {
        AddCommand::execute();
        // Needs a living history, since the instance is used unchecked. A new follow-up is built
        // on each run, so a redo makes another one instead of running the old one again.
        CommandHistory::getInstance()->submit(std::make_unique<AddCommand>(m_doc, m_followUp, m_followUpDelta));
        if (failsAfterFollowUp)
            throw std::runtime_error("execute after " + m_followUp);
    }

private:
    Document& m_doc;
    std::string m_followUp;
    int m_followUpDelta;
};

// Changes which objects are selected: recorded and undone as every step,
// but the document keeps nothing of it.
class SelectCommand : public AddCommand {
public:
    using AddCommand::AddCommand;
    bool changesDocument() const override { return false; }
};

// A selection that, while it runs, submits an edit of its own.
class SelectThenEditCommand : public SelectCommand {
public:
    // The delta is 0, so whatever changes in the value comes from the submitted edit, which adds
    // 1.
    SelectThenEditCommand(Document& doc, std::string name) : SelectCommand(doc, std::move(name), 0), m_doc(doc) {}
    void execute() override
    {
        SelectCommand::execute();
        CommandHistory::getInstance()->submit(std::make_unique<AddCommand>(m_doc, "edit after select", 1));
    }

private:
    Document& m_doc;
};

// Turns each code a dispatcher sends into text such as "event 3", so that dispatches can be
// compared as a list, in order and number.
class CodeRecorder : public BaseEventListener {
public:
    explicit CodeRecorder(Log& log) : m_log(log) {}
    void onEvent(int code) override { m_log.push_back("event " + std::to_string(code)); }

private:
    Log& m_log;
};

// Counts the two notifications apart. The optional action runs inside historyChanged after the
// count went up, so a listener that unregisters itself there has still counted that call.
class CountingListener : public CommandHistoryChangedListener {
public:
    int calls = 0;
    int documentChanges = 0;
    std::function<void()> action;
    void historyChanged() override
    {
        ++calls;
        if (action)
            action();
    }
    void documentChanged() override { ++documentChanges; }
};

// Gives each test a history of its own with the default limit and an empty Document. The listeners
// are not registered here: a test adds one at the point from which it wants to count.
class CommandHistoryTest : public ::testing::Test {
protected:
    std::unique_ptr<AddCommand> make(const std::string& name, int delta, int kind = Command::kUndoable)
    {
        return std::make_unique<AddCommand>(doc, name, delta, kind);
    }
    std::unique_ptr<AddCommand> failing(const std::string& name, int delta, Faults faults)
    {
        auto command = make(name, delta);
        command->faults = faults;
        return command;
    }
    void submit(const std::string& name, int delta, int kind = Command::kUndoable)
    {
        history.submit(make(name, delta, kind));
    }

    // Declared before the history, which tells its listeners when it goes.
    Document doc;
    CountingListener listener, first, second, third;
    // Last member, so it is destroyed first: the commands it deletes then still find the document
    // they write their names to.
    CommandHistory history;
};

// Written without the fixture, whose own history would already be the instance and make the first
// check fail.
TEST(CommandHistoryInstance, IsTheLivingHistory)
{
    EXPECT_EQ(CommandHistory::getInstance(), nullptr);
    {
        CommandHistory history;
        EXPECT_EQ(CommandHistory::getInstance(), &history);
        EXPECT_EQ(history.getMaxSize(), 1000u);
        EXPECT_FALSE(history.canUndo());
        EXPECT_FALSE(history.canRedo());
    }
    EXPECT_EQ(CommandHistory::getInstance(), nullptr);
}

TEST(CommandHistoryInstance, DestructorDeletesEveryEntryAndTellsListeners)
{
    Document doc;
    CountingListener listener;
    {
        CommandHistory history;
        history.addListener(&listener);
        history.submit(std::make_unique<AddCommand>(doc, "a", 1));
        history.submit(std::make_unique<AddCommand>(doc, "b", 1));
        // Moves "b" to the redo list while "a" stays on the undo list, so the two deletions
        // counted below cover both lists.
        history.undo();
        // Drops the calls from the two submits and the undo, leaving the one made by the
        // destructor to be counted.
        listener.calls = 0;
    }
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(doc.deleted.size(), 2u);
}

TEST_F(CommandHistoryTest, SubmitRunsRefreshesAndRecords)
{
    Log events;
    CodeRecorder recorder(events);
    BaseEventDispatcher target;
    target.addBaseListener(&recorder);
    // The refresh argument 3 is what the target's listeners receive as their code, hence "event 3"
    // below.
    history.submit(std::make_unique<AddCommand>(doc, "a", 5, Command::kUndoable, &target, 3));
    EXPECT_EQ(doc.value, 5);
    EXPECT_EQ(doc.log, (Log{"do a", "refresh a"}));
    EXPECT_EQ(events, (Log{"event 3"}));
    EXPECT_TRUE(history.canUndo());
    EXPECT_EQ(history.getNumUndo(), 1);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a"}));
}

TEST_F(CommandHistoryTest, UndoAndRedoMoveEntriesBetweenTheLists)
{
    submit("a", 1);
    submit("b", 10);
    submit("c", 100);
    doc.log.clear();

    history.undo();
    history.undo();
    // The three edits made 111; taking back 100 and then 10 leaves 1.
    EXPECT_EQ(doc.value, 1);
    EXPECT_EQ(doc.log, (Log{"undo c", "refresh c", "undo b", "refresh b"}));
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a"}));
    // The redo list is in order of undoing, so its last entry is the next one to be redone: "b"
    // here, although "c" stands first.
    EXPECT_EQ(history.getRedoDescriptions(), (Log{"c", "b"}));
    EXPECT_EQ(history.getNumRedo(), 2);

    doc.log.clear();
    history.redo();
    EXPECT_EQ(doc.value, 11);
    EXPECT_EQ(doc.log, (Log{"do b", "refresh b"}));
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a", "b"}));
    EXPECT_EQ(history.getRedoDescriptions(), (Log{"c"}));

    // A new edit drops what could have been redone.
    submit("d", 1000);
    EXPECT_FALSE(history.canRedo());
    // Only "c" was still waiting to be redone, since "b" had gone back to the undo list. Dropping
    // an entry also deletes its command.
    EXPECT_EQ(doc.deleted, (Log{"c"}));
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a", "b", "d"}));
}

TEST_F(CommandHistoryTest, UndoAndRedoOnEmptyListsDoNothing)
{
    history.addListener(&listener);
    history.undo();
    history.redo();
    // A call that finds nothing to move must not tell the listeners of a change.
    EXPECT_EQ(listener.calls, 0);
    EXPECT_TRUE(doc.log.empty());
}

TEST_F(CommandHistoryTest, RefreshViewsTellsTheListenersAndKeepsTheLists)
{
    submit("a", 1);
    history.addListener(&listener);
    history.addListener(&first);
    history.refreshViews();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a"}));
    // The log still holds just the lines of the submit: refreshing the views tells the history's
    // listeners and does not call the commands' own refresh.
    EXPECT_EQ(doc.log, (Log{"do a", "refresh a"}));
}

TEST_F(CommandHistoryTest, TheDefaultLimitKeepsTheNewestThousand)
{
    // One submit more than the limit of 1000, so exactly the oldest entry, "0", has to go.
    for (int i = 0; i < 1001; ++i)
        submit(std::to_string(i), 1);
    EXPECT_EQ(history.getNumUndo(), 1000);
    EXPECT_EQ(doc.deleted, (Log{"0"}));
    EXPECT_EQ(history.getUndoDescriptions().front(), "1");
    EXPECT_EQ(history.getUndoDescriptions().back(), "1000");
}

TEST_F(CommandHistoryTest, SetMaxSizeTrimsTheOldestUndoEntriesOnly)
{
    for (int i = 0; i < 5; ++i)
        submit(std::to_string(i), 1);
    // Two undos leave "0", "1", "2" to undo and "4", "3" to redo.
    history.undo();
    history.undo();
    history.addListener(&listener);

    // The limit counts the undo list alone: three entries against 2 drop "0", and the two waiting
    // redo entries stay although there are four in all.
    history.setMaxSize(2);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"1", "2"}));
    EXPECT_EQ(history.getRedoDescriptions(), (Log{"4", "3"}));
    EXPECT_EQ(listener.calls, 1);

    history.setMaxSize(0);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.getNumRedo(), 2);
    // Redo moves an entry back, and the limit deletes it straight away.
    history.redo();
    EXPECT_FALSE(history.canUndo());
    // "1" and "2" went when the limit became 0, and "3" went right after its redo. "4" is still on
    // the redo list.
    EXPECT_EQ(doc.deleted, (Log{"0", "1", "2", "3"}));
}

TEST_F(CommandHistoryTest, AnUnlimitedHistoryNeverTrims)
{
    history.setMaxSize(CommandHistory::kUnlimited);
    // Goes well past the default limit, so trimming at 1000 would show in both checks.
    for (int i = 0; i < 1500; ++i)
        submit(std::to_string(i), 1);
    EXPECT_EQ(history.getNumUndo(), 1500);
    EXPECT_TRUE(doc.deleted.empty());
}

TEST_F(CommandHistoryTest, RunOnceCommandsLeaveTheHistoryAlone)
{
    submit("a", 1);
    submit("b", 1);
    history.undo();
    history.addListener(&listener);
    doc.log.clear();

    submit("goto", 10, Command::kRunOnce);
    // 1 from "a" plus 10; "b" is undone and adds nothing. The command is deleted as soon as it has
    // run, and unlike a recorded edit it leaves "b" ready for redo.
    EXPECT_EQ(doc.value, 11);
    EXPECT_EQ(doc.log, (Log{"do goto", "refresh goto"}));
    EXPECT_EQ(doc.deleted, (Log{"goto"}));
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a"}));
    EXPECT_EQ(history.getRedoDescriptions(), (Log{"b"}));
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(CommandHistoryTest, AnUnrecordedScopeRunsUndoableCommandsOnceAndKeepsTheListsAndTheMacro)
{
    submit("a", 1);
    submit("b", 1);
    history.undo();
    // Left open across the scope below, to show that unrecorded commands do not wait in the macro
    // but run at once.
    history.beginMacro("open");
    history.addListener(&listener);
    doc.log.clear();
    {
        CommandHistory::UnrecordedScope unrecorded(history);
        history.submit(std::make_unique<SelectCommand>(doc, "deselect", 10));
        submit("edit", 100);
    }
    // 1 from "a", then 10 and 100 applied inside the scope. Neither can be undone afterwards, so
    // both stay in the value to the end of the test.
    EXPECT_EQ(doc.value, 111);
    EXPECT_EQ(doc.log, (Log{"do deselect", "refresh deselect", "do edit", "refresh edit"}));
    EXPECT_EQ(doc.deleted, (Log{"deselect", "edit"}));
    EXPECT_EQ(listener.calls, 0);
    // Even "edit", which changes the document when recorded, is not reported as a document change
    // inside the scope.
    EXPECT_EQ(listener.documentChanges, 0);
    // Recording again once the scope has closed, into the macro still open.
    submit("c", 1000);
    history.endMacro();
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a", "open"}));
    // Recording the macro drops "b", which the unrecorded commands had left on the redo list.
    EXPECT_TRUE(history.getRedoDescriptions().empty());
    history.undo();
    // Undoing the macro takes back only the 1000 of "c", from 1111 to 111; undoing "a" then leaves
    // the unrecorded 110.
    EXPECT_EQ(doc.value, 111);
    history.undo();
    EXPECT_EQ(doc.value, 110);
}

TEST_F(CommandHistoryTest, AClearingCommandRunsThenEmptiesTheHistory)
{
    submit("a", 1);
    submit("b", 1);
    history.undo();
    // Switched on so that the end of the test can show that the clearing command switches it off.
    history.beginMergeMode();
    history.addListener(&listener);

    submit("reset", 10, Command::kClearsHistory);
    // The command's effect stays: 1 from "a" and 10 from "reset", with no entry left that could
    // take either back.
    EXPECT_EQ(doc.value, 11);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(listener.calls, 1);
    // The undo list is deleted before the redo list, and the clearing command itself goes last,
    // after it has run.
    EXPECT_EQ(doc.deleted, (Log{"a", "b", "reset"}));

    // Merge mode was reset: two later edits stay two entries.
    submit("c", 1);
    submit("d", 1);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"c", "d"}));
}

TEST_F(CommandHistoryTest, ClearDeletesEverythingIncludingAnOpenMacro)
{
    submit("a", 1);
    submit("b", 1);
    history.undo();
    history.beginMacro("pending");
    submit("in macro", 1);
    history.addListener(&listener);

    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    // Told once for the whole clear, although three commands in three different places are
    // deleted.
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(doc.deleted, (Log{"a", "b", "in macro"}));
    // The macro is gone: the next command runs at once.
    submit("c", 5);
    // 1 from "a" and 5 from "c". "b" had been undone, and "in macro" was deleted without ever
    // having run.
    EXPECT_EQ(doc.value, 6);
}

TEST_F(CommandHistoryTest, AMacroScopeRunsItsCommandsWhenItCloses)
{
    {
        CommandHistory::MacroScope scope(history, "Mirror Tool");
        submit("a", 1);
        submit("b", 10);
        submit("c", 100);
        // Inside the scope a submit only collects. Code that reads the document before the scope
        // closes still sees the old state.
        EXPECT_TRUE(doc.log.empty());
        EXPECT_FALSE(history.canUndo());
    }
    EXPECT_EQ(doc.value, 111);
    // There are no refresh lines because a macro fires the targets it collected, and these
    // commands have none.
    EXPECT_EQ(doc.log, (Log{"do a", "do b", "do c"}));
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"Mirror Tool"}));

    doc.log.clear();
    history.undo();
    EXPECT_EQ(doc.value, 0);
    EXPECT_EQ(doc.log, (Log{"undo c", "undo b", "undo a"}));
    doc.log.clear();
    history.redo();
    EXPECT_EQ(doc.value, 111);
    EXPECT_EQ(doc.log, (Log{"do a", "do b", "do c"}));
    // Deleted last to first, as undo runs: a later command may hold what an
    // earlier one owns.
    history.clear();
    EXPECT_EQ(doc.deleted, (std::vector<std::string>{"c", "b", "a"}));
}

// A command that submits another while it runs, alone or as the macro of a
// scope, makes one undo step with it: undo takes the follow-up back first,
// a redo runs the command, which makes its follow-up again, and no step
// leaves the follow-up behind when the command's entry is deleted.
TEST_F(CommandHistoryTest, ACommandSubmittedWhileAnotherRunsJoinsItsUndoStep)
{
    // Both ways have to give the same undo step; only its description and the refresh lines
    // differ.
    for (const bool inScope : {false, true}) {
        SCOPED_TRACE(inScope ? "in a scope" : "alone");
        // Done before the document is reset: the commands of the first pass write their names
        // while being deleted, and the next line wipes them. The assignment keeps the same object,
        // so references to it stay valid.
        history.clear();
        doc = Document();
        submit("earlier", 1000);
        // Undone at once to leave something on the redo list, which the new step has to drop.
        submit("undone", 10000);
        history.undo();
        const std::string step = inScope ? "Create and select" : "create";
        if (inScope) {
            CommandHistory::MacroScope scope(history, step);
            history.submit(std::make_unique<SubmittingCommand>(doc, "create", 1, "select", 10));
        } else {
            history.submit(std::make_unique<SubmittingCommand>(doc, "create", 1, "select", 10));
        }
        // A macro refreshes its targets rather than its commands.
        const Log refreshed = inScope ? Log{} : Log{"refresh create"};
        // The follow-up runs and refreshes inside the command's execute, so its lines come before
        // the refresh of the command that submitted it.
        Log done{"do create", "do select", "refresh select"};
        done.insert(done.end(), refreshed.begin(), refreshed.end());
        EXPECT_EQ(doc.value, 1011);
        // Compares the tail of the log, as the lines of the two earlier submits come before it.
        EXPECT_EQ(Log(doc.log.end() - static_cast<std::ptrdiff_t>(done.size()), doc.log.end()), done);
        EXPECT_EQ(history.getUndoDescriptions(), (Log{"earlier", step}));
        EXPECT_FALSE(history.canRedo());

        // Undone again right away, so that the redo list holds another entry while the step itself
        // is undone and redone.
        submit("later", 100);
        history.undo();
        doc.log.clear();
        history.undo();
        // 1011 without the follow-up's 10 and the command's 1.
        EXPECT_EQ(doc.value, 1000);
        Log undone{"undo select", "undo create"};
        // All undoing comes first, then the refreshes in forward order: the command, which is
        // silent as a macro, then its follow-up.
        undone.insert(undone.end(), refreshed.begin(), refreshed.end());
        undone.push_back("refresh select");
        EXPECT_EQ(doc.log, undone);
        EXPECT_EQ(history.getUndoDescriptions(), (Log{"earlier"}));
        EXPECT_EQ(history.getRedoDescriptions(), (Log{"later", step}));

        // The redo's follow-up joins the step again and leaves the redo
        // list alone; the old follow-up, already taken back, goes.
        doc.log.clear();
        doc.deleted.clear();
        history.redo();
        EXPECT_EQ(doc.value, 1011);
        // Just the old follow-up is deleted; the command object is kept and runs again, giving
        // 1000 + 1 + 10 once more.
        EXPECT_EQ(doc.deleted, (Log{"select"}));
        EXPECT_EQ(history.getUndoDescriptions(), (Log{"earlier", step}));
        // The follow-up submitted during the redo must not count as a new edit, or it would drop
        // "later" here.
        EXPECT_EQ(history.getRedoDescriptions(), (Log{"later"}));
        history.undo();
        EXPECT_EQ(doc.value, 1000);

        // Deleting the undone step deletes the follow-up before the command.
        doc.deleted.clear();
        submit("other", 100000);
        EXPECT_EQ(doc.deleted, (Log{"later", "select", "create"}));
    }
}

// A command that fails after its follow-up ran leaves the history as it
// was: the follow-up is taken back and nothing is recorded.
TEST_F(CommandHistoryTest, ACommandFailingAfterItsFollowUpTakesTheFollowUpBack)
{
    submit("earlier", 1000);
    doc.log.clear();
    auto command = std::make_unique<SubmittingCommand>(doc, "create", 1, "select", 10);
    command->failsAfterFollowUp = true;
    EXPECT_THROW(history.submit(std::move(command)), std::runtime_error);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"earlier"}));
    // The follow-up is undone without a refresh, and "create" gets no undo, since it never
    // finished.
    EXPECT_EQ(doc.log, (Log{"do create", "do select", "refresh select", "undo select"}));
    EXPECT_EQ(doc.value, 1001) << "the failed command's own edit is its caller's to report";
}

TEST_F(CommandHistoryTest, NestedScopesJoinTheOutermostMacro)
{
    {
        CommandHistory::MacroScope outer(history, "Delete all events");
        submit("a", 1);
        {
            CommandHistory::MacroScope inner(history, "Delete character track events");
            submit("b", 10);
        }
        // Closing the inner scope runs nothing: "b" waits in the outer macro, and all three run
        // when the outermost scope closes.
        EXPECT_EQ(doc.value, 0);
        submit("c", 100);
    }
    EXPECT_EQ(doc.value, 111);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"Delete all events"}));
    history.undo();
    EXPECT_EQ(doc.value, 0);
}

TEST_F(CommandHistoryTest, AnEmptyScopeStillRecordsOneEntry)
{
    {
        CommandHistory::MacroScope scope(history, "Nothing");
    }
    // The entry has no commands in it, but it still takes a place on the undo list and can be
    // undone.
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"Nothing"}));
}

TEST_F(CommandHistoryTest, TheFirstCommandDecidesTheMacrosKindAndAClearingOneWins)
{
    submit("before", 1);
    {
        CommandHistory::MacroScope scope(history, "Go");
        // First in the macro, so the whole macro becomes run-once: "edit" runs with it but is not
        // recorded, although it could be undone on its own.
        submit("goto", 10, Command::kRunOnce);
        submit("edit", 100);
    }
    EXPECT_EQ(doc.value, 111);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before"}));
    // A macro deletes its commands last to first.
    EXPECT_EQ(doc.deleted, (Log{"edit", "goto"}));

    {
        CommandHistory::MacroScope scope(history, "Reset");
        submit("edit2", 1000);
        // Comes second and still decides the kind, unlike the edit after the run-once command
        // above. The value ends at 111 + 1000 + 10000, and "before" is gone from the history.
        submit("reset", 10000, Command::kClearsHistory);
    }
    EXPECT_EQ(doc.value, 11111);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(CommandHistoryTest, AScopeInterruptedByClearClosesQuietly)
{
    {
        CommandHistory::MacroScope outer(history, "Outer");
        {
            CommandHistory::MacroScope inner(history, "Inner");
            submit("dropped", 1);
            // Takes the macro away from under two open scopes. Their destructors still run later
            // and must then find nothing to close.
            history.clear();
        }
        submit("after clear", 10); // no macro any more: runs at once
        EXPECT_EQ(doc.value, 10);
    }
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"after clear"}));
    // A later scope groups as usual.
    {
        CommandHistory::MacroScope scope(history, "Later");
        submit("x", 100);
        submit("y", 1000);
    }
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"after clear", "Later"}));
    // 10 from the command after the clear, then 100 and 1000 from the later scope. "dropped" never
    // ran.
    EXPECT_EQ(doc.value, 1110);
}

TEST_F(CommandHistoryTest, EndMacroWithoutAnOpenMacroDoesNothing)
{
    // An end without a begin must not upset the nesting of the next scope, whose command still has
    // to wait until it closes.
    history.endMacro();
    {
        CommandHistory::MacroScope scope(history, "Grouped");
        submit("a", 1);
        EXPECT_EQ(doc.value, 0);
    }
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"Grouped"}));
}

TEST_F(CommandHistoryTest, ACommandFailingWhenTheScopeClosesThrowsFromTheScope)
{
    submit("before", 1);
    // The scope lives in a lambda so that it closes inside the checked statement. The error leaves
    // through the scope's destructor, which is possible only when that destructor is declared
    // noexcept(false).
    auto closeFailingScope = [&] {
        CommandHistory::MacroScope scope(history, "Broken");
        submit("a", 10);
        history.submit(failing("bad", 100, {.onExecute = true}));
    };
    EXPECT_THROW(closeFailingScope(), std::runtime_error);
    // The part that ran was taken back and nothing was recorded.
    EXPECT_EQ(doc.value, 1);
    // "a" brought the value from 1 to 11 and was undone when "bad" threw, so the entry from before
    // is the only one left.
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before"}));
}

TEST_F(CommandHistoryTest, AScopeLeftByAnErrorDoesNotEndTheProgram)
{
    auto failInsideScope = [&] {
        CommandHistory::MacroScope scope(history, "Interrupted");
        // Would throw on execution while the caller's error is already unwinding the stack. A
        // second exception leaving a destructor at that moment ends the program, so the caller's
        // error has to be the one that arrives.
        history.submit(failing("bad", 1, {.onExecute = true}));
        throw std::logic_error("caller failed");
    };
    EXPECT_THROW(failInsideScope(), std::logic_error);
    EXPECT_EQ(doc.value, 0);
    EXPECT_FALSE(history.canUndo());
    // The history is usable afterwards.
    submit("a", 1);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a"}));
}

TEST_F(CommandHistoryTest, MacroRefreshesEachTargetOnceWithTheLargestArgument)
{
    Log events;
    CodeRecorder recorder(events);
    BaseEventDispatcher first, second;
    first.addBaseListener(&recorder);
    // This recorder hears both targets, while the other one hears the second alone. Two events in
    // total with one from the second prove that each target fired once.
    second.addBaseListener(&recorder);
    Log secondEvents;
    CodeRecorder secondRecorder(secondEvents);
    second.addBaseListener(&secondRecorder);
    {
        CommandHistory::MacroScope scope(history, "Edit");
        history.submit(std::make_unique<AddCommand>(doc, "a", 1, Command::kUndoable, &first, 0));
        history.submit(std::make_unique<AddCommand>(doc, "b", 1, Command::kUndoable, &second, 1));
        history.submit(std::make_unique<AddCommand>(doc, "c", 1, Command::kUndoable, &first, 0));
    }
    // The commands' own refresh is not called one by one.
    EXPECT_EQ(doc.log, (Log{"do a", "do b", "do c"}));
    // The first target also gets 1, although its own commands asked for 0: the macro uses one
    // argument, the largest, for all its targets. Without joining equal targets there would be
    // three events.
    EXPECT_EQ(events, (Log{"event 1", "event 1"}));
    EXPECT_EQ(secondEvents, (Log{"event 1"}));

    events.clear();
    secondEvents.clear();
    history.undo();
    EXPECT_EQ(events, (Log{"event 1", "event 1"}));
    EXPECT_EQ(secondEvents, (Log{"event 1"}));
}

TEST(MacroCommand, CollectsTargetsOfNestedMacrosAndTheirKind)
{
    Document doc;
    Log events;
    CodeRecorder recorder(events);
    BaseEventDispatcher a, b;
    a.addBaseListener(&recorder);
    b.addBaseListener(&recorder);

    auto inner = std::make_unique<MacroCommand>("inner", Command::kUndoable);
    inner->add(std::make_unique<AddCommand>(doc, "x", 1, Command::kUndoable, &b, 2));
    inner->add(std::make_unique<AddCommand>(doc, "y", 1, Command::kClearsHistory, &a, 0));
    // One clearing command is enough to change the kind, even though the macro was made undoable
    // and began with an undoable command.
    EXPECT_EQ(inner->getUndoKind(), Command::kClearsHistory);

    MacroCommand outer("outer", Command::kUndoable);
    outer.add(std::make_unique<AddCommand>(doc, "z", 1, Command::kUndoable, &a, 0));
    outer.add(std::move(inner));
    EXPECT_EQ(outer.getUndoKind(), Command::kClearsHistory);
    // The largest of 0 from "z" and 2 from the inner macro, which had taken it from "x".
    EXPECT_EQ(outer.getRefreshArgument(), 2);
    // The inner macro counts as one command; its two parts are not added to the outer list, only
    // its refresh targets and its kind are taken over.
    EXPECT_EQ(outer.getNumCommands(), 2u);
    EXPECT_EQ(outer.getDescription(), "outer");

    outer.refresh();
    // a first (first seen through "z"), then b, each once.
    EXPECT_EQ(events, (Log{"event 2", "event 2"}));
    events.clear();
    // With the recorder gone from one target, the single event left shows that the other fires
    // exactly once, though both "z" and "y" name it.
    b.removeBaseListener(&recorder);
    outer.refresh();
    EXPECT_EQ(events, (Log{"event 2"}));
}

TEST(MacroCommand, AFailedStepPutsBackWhatAlreadyRan)
{
    Document doc;
    MacroCommand macro("m", Command::kUndoable);
    std::vector<AddCommand*> parts;
    for (auto [name, delta] : {std::pair{"a", 1}, std::pair{"b", 10}, std::pair{"c", 100}}) {
        auto command = std::make_unique<AddCommand>(doc, name, delta);
        // Stays valid after the move: the macro takes over the pointer and the command itself does
        // not move in memory.
        parts.push_back(command.get());
        macro.add(std::move(command));
    }

    parts[2]->faults.onExecute = true;
    EXPECT_THROW(macro.execute(), std::runtime_error);
    EXPECT_EQ(doc.value, 0);
    // "c" threw before adding its 100, so only "b" and "a" are undone, from 11 back to 0.
    EXPECT_EQ(doc.log, (Log{"do a", "do b", "do c", "undo b", "undo a"}));

    parts[2]->faults.onExecute = false;
    macro.execute();
    EXPECT_EQ(doc.value, 111);

    // Undo runs c, b, a; when a fails, c and b are done again.
    parts[0]->faults.onUndo = true;
    doc.log.clear();
    EXPECT_THROW(macro.undo(), std::runtime_error);
    // Undo went from 111 to 1, then "a" threw without subtracting. Doing "b" and "c" again adds 10
    // and 100, in their original order.
    EXPECT_EQ(doc.value, 111);
    EXPECT_EQ(doc.log, (Log{"undo c", "undo b", "undo a", "do b", "do c"}));
}

TEST_F(CommandHistoryTest, AFailedSubmitLeavesTheListsAsTheyWere)
{
    submit("a", 1);
    submit("b", 10);
    history.undo();
    history.addListener(&listener);
    doc.deleted.clear();

    // The error comes once before and once after the edit has run; in both cases the redo list may
    // be dropped only when the whole submit has succeeded.
    for (Faults faults : {Faults{.onExecute = true}, Faults{.onRefresh = true}}) {
        EXPECT_THROW(history.submit(failing("bad", 100, faults)), std::runtime_error);
        EXPECT_EQ(history.getUndoDescriptions(), (Log{"a"}));
        EXPECT_EQ(history.getRedoDescriptions(), (Log{"b"}));
    }
    // The rejected command is deleted each time, while "b" remains available for redo.
    EXPECT_EQ(doc.deleted, (Log{"bad", "bad"}));
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(CommandHistoryTest, AFailedUndoOrRedoKeepsTheEntryWhereItWas)
{
    auto command = failing("a", 1, {.onUndo = true});
    // Usable for the whole test, because the history keeps the command alive on one list or the
    // other.
    AddCommand* a = command.get();
    history.submit(std::move(command));
    EXPECT_THROW(history.undo(), std::runtime_error);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a"}));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(doc.value, 1);

    a->faults.onUndo = false;
    history.undo();
    EXPECT_EQ(doc.value, 0);
    a->faults.onExecute = true;
    // The failed redo adds nothing and leaves the entry on the redo list, so it can be tried
    // again.
    EXPECT_THROW(history.redo(), std::runtime_error);
    EXPECT_EQ(history.getRedoDescriptions(), (Log{"a"}));
    EXPECT_FALSE(history.canUndo());

    // A failing refresh after a successful undo still moves the entry.
    a->faults = {.onRefresh = true};
    // By now the fault on execute is cleared as well, so the redo itself succeeds and only the
    // refresh throws. The entry has to follow the data, which has changed.
    EXPECT_THROW(history.redo(), std::runtime_error);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"a"}));
    EXPECT_EQ(doc.value, 1);
    EXPECT_TRUE(doc.deleted.empty());
}

TEST_F(CommandHistoryTest, MergeModeFoldsEditsIntoOneEntry)
{
    submit("before", 1000);
    history.beginMergeMode();
    for (int i = 1; i <= 5; ++i)
        submit("drag" + std::to_string(i), i);
    // The data is what the fifth edit alone makes of the state before the first.
    EXPECT_EQ(doc.value, 1005);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before", "drag5"}));
    EXPECT_EQ(doc.deleted, (Log{"drag1", "drag2", "drag3", "drag4"}));

    history.beginMergeMode(); // already on: still merging into drag5
    submit("drag6", 6);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before", "drag6"}));

    history.endMergeMode();
    submit("after", 10000);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before", "drag6", "after"}));
    history.undo();
    history.undo();
    // Takes back 10000 and then 6. The five earlier drags need no undo of their own, as each was
    // undone when the next replaced it.
    EXPECT_EQ(doc.value, 1000);
}

TEST_F(CommandHistoryTest, MergingIntoAnEmptyHistoryAppends)
{
    history.beginMergeMode();
    submit("a", 1);
    // Trims away the entry that the next edit would have merged into; the 1 it added stays in the
    // value.
    history.setMaxSize(0);
    history.setMaxSize(10);
    submit("b", 10);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"b"}));
    // "a" can no longer be taken back, so "b" is added on top: 1 + 10.
    EXPECT_EQ(doc.value, 11);
}

TEST_F(CommandHistoryTest, DiscardedCommandsDoNotDisturbAMerge)
{
    submit("before", 1000);
    history.beginMergeMode();
    submit("drag1", 1);
    submit("drag2", 2);
    submit("goto", 10, Command::kRunOnce);
    // 1000 + 2 from the latest drag + 10 from the run-once command, which is not part of the
    // merged entry.
    EXPECT_EQ(doc.value, 1012);
    submit("drag3", 3);
    // "drag2" is replaced by "drag3", a change from 2 to 3, with the 10 untouched.
    EXPECT_EQ(doc.value, 1013);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before", "drag3"}));
    history.undo();
    EXPECT_EQ(doc.value, 1010);
    history.undo();
    // What remains is the run-once edit, which has no entry.
    EXPECT_EQ(doc.value, 10);
}

TEST_F(CommandHistoryTest, UndoDuringAMergeStartsANewEntry)
{
    submit("earlier", 1000);
    history.beginMergeMode();
    submit("drag1", 1);
    // Takes away the entry being merged into. The newest entry is now "earlier", made before
    // merging began, and the next drag must not replace it.
    history.undo();
    submit("drag2", 2);
    // The earlier edit is neither reverted nor replaced.
    EXPECT_EQ(doc.value, 1002);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"earlier", "drag2"}));
    // Merging goes on from the new entry: "drag3" replaces "drag2" and the value becomes 1003.
    submit("drag3", 3);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"earlier", "drag3"}));

    history.undo();
    // A redone entry is not merged into either, even when it came from this same merge. "drag4" is
    // added to it, which gives 1003 + 4.
    history.redo();
    submit("drag4", 4);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"earlier", "drag3", "drag4"}));
    EXPECT_EQ(doc.value, 1007);
}

TEST_F(CommandHistoryTest, AFailedMergedSubmitLeavesTheHistoryAsBefore)
{
    submit("before", 1000);
    history.beginMergeMode();
    submit("drag1", 1);
    submit("drag2", 2);
    for (Faults faults : {Faults{.onExecute = true}, Faults{.onRefresh = true}}) {
        EXPECT_THROW(history.submit(failing("bad", 50, faults)), std::runtime_error);
        // "drag2" was undone to make room for the new edit and has to be done again. When the
        // refresh fails, the 50 is already in the value and has to come out first.
        EXPECT_EQ(doc.value, 1002);
        EXPECT_EQ(history.getUndoDescriptions(), (Log{"before", "drag2"}));
    }
    // Still merging into drag2, and one undo takes the whole drag back once.
    submit("drag3", 3);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before", "drag3"}));
    history.undo();
    // Had the restore run "drag2" twice or left part of "bad" behind, this undo would not land on
    // exactly 1000.
    EXPECT_EQ(doc.value, 1000);
    history.undo();
    EXPECT_EQ(doc.value, 0);
}

TEST_F(CommandHistoryTest, AMergedEntryThatCannotBeRestoredIsDropped)
{
    submit("before", 1000);
    history.beginMergeMode();
    auto drag = make("drag1", 1);
    AddCommand* dragged = drag.get();
    history.submit(std::move(drag));
    // Registered after both submits, so the one call counted below comes from the dropped entry.
    history.addListener(&listener);

    dragged->faults.onExecute = true; // cannot be redone
    // "drag1" is undone, "bad" fails, and doing "drag1" again fails too. The entry is then
    // deleted, so the raw pointer must not be used after this.
    EXPECT_THROW(history.submit(failing("bad", 50, {.onExecute = true})), std::runtime_error);
    // Neither drag is in the value, which matches the list: keeping an entry whose edit is not
    // applied would make a later undo subtract it once too often.
    EXPECT_EQ(doc.value, 1000);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before"}));
    EXPECT_EQ(listener.calls, 1);

    // The next edit starts a new entry instead of replacing "before".
    submit("drag2", 2);
    EXPECT_EQ(history.getUndoDescriptions(), (Log{"before", "drag2"}));
    history.undo();
    history.undo();
    EXPECT_EQ(doc.value, 0);
}

TEST_F(CommandHistoryTest, ListenersHearEveryChangeOnce)
{
    history.addListener(&first);
    // Registering twice must not make a listener hear each change twice.
    history.addListener(&first);
    history.addListener(&second);

    submit("a", 1);          // record
    history.undo();          // undo
    history.redo();          // redo
    // One entry is well within 5, so nothing is deleted, yet the listeners are told all the same.
    history.setMaxSize(5);   // trim
    history.clear();         // clear
    EXPECT_EQ(first.calls, 5);
    EXPECT_EQ(second.calls, 5);

    history.removeListener(&first);
    submit("b", 1);
    EXPECT_EQ(first.calls, 5);
    EXPECT_EQ(second.calls, 6);
}

TEST_F(CommandHistoryTest, ListenersHearOfEveryStepThatChangesTheDocumentAndOfNoOther)
{
    history.addListener(&listener);
    // The steps share one history and run in order, so a row such as "its undo" acts on what the
    // row before it recorded. Rows cannot be moved or removed on their own.
    const struct {
        const char* name;
        std::function<void()> step;
        int documentChanges;
    } kSteps[] = {
        {"an edit", [&] { submit("edit", 1); }, 1},
        {"its undo", [&] { history.undo(); }, 1},
        {"its redo", [&] { history.redo(); }, 1},
        {"a selection", [&] { history.submit(std::make_unique<SelectCommand>(doc, "select", 0)); }, 0},
        {"the selection's undo", [&] { history.undo(); }, 0},
        {"the selection's redo", [&] { history.redo(); }, 0},
        {"a run-once command", [&] { submit("frame", 0, Command::kRunOnce); }, 0},
        {"an edit that clears the history", [&] { submit("structure", 1, Command::kClearsHistory); }, 1},
        {"a macro of selections",
         [&] {
             // The macro closes at the end of the lambda, so its commands run, and any
             // notification comes, before the count is compared.
             CommandHistory::MacroScope macro(history, "selections");
             history.submit(std::make_unique<SelectCommand>(doc, "select a", 0));
             history.submit(std::make_unique<SelectCommand>(doc, "select b", 0));
         },
         0},
        {"a macro of a selection and an edit",
         [&] {
             CommandHistory::MacroScope macro(history, "select and edit");
             // One edit among the selections is enough to make the whole macro count, and it
             // counts once.
             history.submit(std::make_unique<SelectCommand>(doc, "select c", 0));
             submit("edit in macro", 1);
         },
         1},
        {"a selection that edits as it runs",
         [&] { history.submit(std::make_unique<SelectThenEditCommand>(doc, "select then edit")); }, 1},
        {"its undo", [&] { history.undo(); }, 1},
        {"an edit that fails", [&] { EXPECT_ANY_THROW(history.submit(failing("broken", 1, {true, false, false}))); },
         0},
        {"undo with nothing recorded", [&] { history.clear(); history.undo(); }, 0},
    };
    for (const auto& s : kSteps) {
        // The listener's count keeps growing over all the rows, so each row is judged by the
        // difference it makes.
        const int before = listener.documentChanges;
        s.step();
        EXPECT_EQ(s.documentChanges, listener.documentChanges - before) << s.name;
    }

    // A stream of merged edits is a change at each step.
    history.beginMergeMode();
    const int beforeMerge = listener.documentChanges;
    submit("spin 1", 1);
    submit("spin 2", 1);
    history.endMergeMode();
    // The second edit also takes the first one back on its way, but that inner undo is not
    // reported apart: two submits, two changes.
    EXPECT_EQ(2, listener.documentChanges - beforeMerge);
}

TEST_F(CommandHistoryTest, AListenerMayUnregisterWhileBeingTold)
{
    // Removes the listener from the list that is being walked at that moment; the ones after it
    // still have to be told.
    first.action = [&] { history.removeListener(&first); };
    // Runs at both submits. At the second one the listener to remove is already gone, which must
    // do no harm.
    second.action = [&] { history.removeListener(&third); };
    history.addListener(&first);
    history.addListener(&second);
    history.addListener(&third);
    submit("a", 1);
    submit("b", 1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 2);
    // Registered when the first notification began, but removed before its turn came, so it is
    // never called.
    EXPECT_EQ(third.calls, 0);
}

} // namespace
