/*
 * Checks the command that changes one property, both alone and through a CommandHistory. The
 * fixture binds a Dial's accessors to a value handle, and that handle serves as both the target
 * and the source of the old value. The tests follow a value through do, undo and redo, then look
 * at setters that throw. What matters there is whether the refused write still changed the
 * property: if it did, the history keeps the step, and if not, the history stays as it was.
 */
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/commands/CommandHistoryChangedListener.h"
#include "base/core/errors/QXException.h"
#include "base/expr/properties/ChangePropertyCommand.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Commands::ChangePropertyCommand;
using ExprParser::ValuePtr;
using namespace valuetest;

namespace {

// A property holder whose level refuses negative values after storing them
// halfway, as a setter that validates late would.
class Dial : public SymbolSource {
public:
    float getLevel() const { return level; }
    void setLevel(float value)
    {
        // Counted before the check, so a refused write counts as well.
        ++writes;
        if (value < 0.0f) {
            // The level moves from its old value to 0 before the throw. This side effect is what
            // makes the refused change worth undoing.
            level = 0.0f;
            throw QXException("Level must not be negative");
        }
        level = value;
    }
    // Checks before it stores, as a rename does.
    void setLevelCheckedFirst(float value)
    {
        // Unlike setLevel, a refusal here leaves the level as it was, so the command has nothing
        // to undo.
        ++writes;
        if (value > 100.0f)
            throw QXException("Level too high");
        level = value;
    }
    bool isOn() const { return on; }
    void setOn(bool value) { on = value; }

    float level = 1.0f;
    bool on = false;
    int writes = 0;
};

using LevelRW = ExprParser::ReadWriteMethodType<Dial, float, &Dial::getLevel, float, &Dial::setLevel>;
using CheckedLevelRW =
    ExprParser::ReadWriteMethodType<Dial, float, &Dial::getLevel, float, &Dial::setLevelCheckedFirst>;
using OnRW = ExprParser::ReadWriteMethodType<Dial, bool, &Dial::isOn, bool, &Dial::setOn>;

// Keeps the codes in order of arrival, so a test can check both their number and their values.
class Recorder : public BaseEventListener {
public:
    void onEvent(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

class ChangePropertyCommandTest : public ::testing::Test {
protected:
    void SetUp() override { registerStandardTypesOnce(); }

    // The handle refers to the fixture's dial and holds no copy: reading it calls the getter and
    // writing it calls the setter.
    ValuePtr bound(ExprParser::ValuePtrType* binding)
    {
        ValuePtr h;
        binding->bind(h, &dial);
        return h;
    }

    Dial dial;
    CommandHistory history;
};

TEST_F(ChangePropertyCommandTest, ChangesUndoesAndRedoesARealProperty)
{
    BaseEventDispatcher notifier;
    Recorder recorder;
    notifier.addBaseListener(&recorder);

    const ValuePtr level = bound(LevelRW::instance());
    // The 1 after the notifier is the code that the recorder receives.
    history.submit(std::make_unique<ChangePropertyCommand>(level, &notifier, 1, level, ValuePtr(2.5f)));
    EXPECT_EQ(2.5f, dial.level);
    ASSERT_EQ(1, history.getNumUndo());
    EXPECT_EQ(std::vector<std::string>{"Change 1.0 To 2.5"}, history.getUndoDescriptions());

    history.undo();
    EXPECT_EQ(1.0f, dial.level);
    history.redo();
    EXPECT_EQ(2.5f, dial.level);
    // Every do, undo and redo refreshes its target with the given argument.
    EXPECT_EQ((std::vector<int>{1, 1, 1}), recorder.codes);
}

TEST_F(ChangePropertyCommandTest, KeepsPlainCopiesOfTheValues)
{
    // The old value is read when the command is made, not when it is undone.
    const ValuePtr level = bound(LevelRW::instance());
    ChangePropertyCommand command(level, nullptr, 0, level, ValuePtr(4.0f));
    // Changed behind the command's back: an old value read late would be 7, not 1.
    dial.level = 7.0f;
    EXPECT_EQ(1.0f, real(command.getOldValue()));
    // The old value has the kind of a plain float, not that of the binding, so later changes of
    // the dial cannot reach it.
    EXPECT_EQ(kind(ValuePtr(0.0f)), kind(command.getOldValue()));
    command.execute();
    EXPECT_EQ(4.0f, dial.level);
    command.undo();
    EXPECT_EQ(1.0f, dial.level);
    EXPECT_EQ("Change 1.0 To 4.0", command.getDescription());
    EXPECT_EQ(Command::kUndoable, command.getUndoKind());
}

TEST_F(ChangePropertyCommandTest, DescribesABooleanToggle)
{
    const ValuePtr on = bound(OnRW::instance());
    history.submit(std::make_unique<ChangePropertyCommand>(on, nullptr, 0, on, boolValue(true)));
    EXPECT_TRUE(dial.on);
    EXPECT_EQ(std::vector<std::string>{"Change false To true"}, history.getUndoDescriptions());
}

TEST_F(ChangePropertyCommandTest, ARefusedValueIsPrintedAndTheCommandKept)
{
    const ValuePtr level = bound(LevelRW::instance());
    testing::internal::CaptureStdout();
    history.submit(std::make_unique<ChangePropertyCommand>(level, nullptr, 0, level, ValuePtr(-3.0f)));
    EXPECT_EQ("Level must not be negative\n", testing::internal::GetCapturedStdout());
    // The setter's own partial work stands; the history still holds the step.
    EXPECT_EQ(0.0f, dial.level);
    // One write shows that the command did not try to put the old value back after the refusal.
    EXPECT_EQ(1, dial.writes);
    ASSERT_EQ(1, history.getNumUndo());
    EXPECT_EQ(std::vector<std::string>{"Change 1.0 To -3.0"}, history.getUndoDescriptions());

    testing::internal::CaptureStdout();
    // Undo writes 1.0, which the setter accepts, so nothing is printed.
    history.undo();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(1.0f, dial.level);
    testing::internal::CaptureStdout();
    // Redo tries -3 again and is refused again, yet the step returns to the undo list.
    history.redo();
    EXPECT_EQ("Level must not be negative\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(1, history.getNumUndo());
}

TEST_F(ChangePropertyCommandTest, ARefusalThatChangedNothingLeavesNoStepAndKeepsTheRedoList)
{
    class DocumentChanges : public CommandHistoryChangedListener {
    public:
        void historyChanged() override {}
        void documentChanged() override { ++count; }
        int count = 0;
    } changes;
    history.addListener(&changes);
    const ValuePtr level = bound(CheckedLevelRW::instance());
    history.submit(std::make_unique<ChangePropertyCommand>(level, nullptr, 0, level, ValuePtr(2.0f)));
    history.undo();
    ASSERT_EQ(1, history.getNumRedo());
    // Taken after the submit and the undo, so that a later difference can come from the refused
    // commands alone.
    const int before = changes.count;

    testing::internal::CaptureStdout();
    history.submit(std::make_unique<ChangePropertyCommand>(level, nullptr, 0, level, ValuePtr(500.0f)));
    EXPECT_EQ("Level too high\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(1.0f, dial.level);
    EXPECT_EQ(0, history.getNumUndo()) << "nothing to undo";
    EXPECT_EQ(std::vector<std::string>{"Change 1.0 To 2.0"}, history.getRedoDescriptions());
    EXPECT_EQ(before, changes.count) << "no unsaved change";

    // The same in a macro: every command refused, no step.
    testing::internal::CaptureStdout();
    {
        // The macro ends with this block, so the counts are checked after it.
        CommandHistory::MacroScope macro(history, "Both");
        history.submit(std::make_unique<ChangePropertyCommand>(level, nullptr, 0, level, ValuePtr(300.0f)));
        history.submit(std::make_unique<ChangePropertyCommand>(level, nullptr, 0, level, ValuePtr(400.0f)));
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, history.getNumUndo());
    EXPECT_EQ(1, history.getNumRedo());
    // The listener is a local object and the history belongs to the fixture, which outlives it.
    history.removeListener(&changes);
}

} // namespace
