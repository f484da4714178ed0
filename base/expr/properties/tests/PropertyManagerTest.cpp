/*
 * Drives a PropertyManager that turns selected objects into rows, using a schema, and shows those
 * rows in a control. The fixture wires the manager to a history, a notifier and a control that
 * counts its calls. Edits enter through the manager, become commands that change the probe, and
 * return through the notifier as a refresh of values or a full rebuild. The tests therefore look
 * at four places after an edit: the object, the history, the control's records and its counts.
 * Other cases cover refused input, containers, selection changes, paths used by expressions, and
 * the process-wide instance.
 */
#include "base/core/commands/CommandHistory.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/properties/TestControl.h"
#include "base/core/commands/CommandHistoryChangedListener.h"
#include "base/expr/properties/tests/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

using ExprParser::ValuePtr;
using Properties::PropertyManager;
using Properties::PropertyRow;
using Properties::TestControl;
using namespace propertytest;
using namespace valuetest;

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// Counts rebuilds and value refreshes.
class CountingControl : public TestControl {
public:
    // The manager clears the control when it rebuilds, so this count tells a rebuild from a mere
    // refresh of values. The call is still passed on, since the records must be built for the
    // tests to read.
    void clear() override
    {
        ++clears;
        TestControl::clear();
    }
    void updateValue(ItemHandle item, const ValuePtr& value) override
    {
        ++updates;
        TestControl::updateValue(item, value);
    }
    int clears = 0;
    int updates = 0;
};

class SelectionRecorder : public PropertySelectionListener {
public:
    // Stores the size of the selection at each call, so the vector shows both how often listeners
    // were told and with how many objects. The pointer is used unchecked and must not be null.
    void propertySelectionChanged(const UnsortedSet<PropertySource*>* selection) override
    {
        seen.push_back(selection->size());
    }
    std::vector<std::size_t> seen;
};

// The tests flip the flag while the manager holds the provider, to see that the answer is asked
// for afresh.
class ReadOnlySwitch : public PropertyManager::ReadOnlyProvider {
public:
    bool isReadOnly() override { return readOnly; }
    bool readOnly = true;
};

class PropertyManagerTest : public ::testing::Test {
protected:
    // The manager was constructed with the address of a schema that was still empty. The schema is
    // loaded and the control attached before any selection is made, because rows are built from
    // both.
    void SetUp() override
    {
        registerBindings();
        schema.load(kSchemaFile);
        manager.setControl(&control);
    }

    void show(PropertySource* source, bool subscribe = true)
    {
        manager.setSelection(&notifier, UnsortedSet<PropertySource*>{source}, subscribe);
    }

    // Each record as "<parent name>/<name>" and its value text.
    Lines lines() const
    {
        // A top record has no parent and stands under its bare name, "Probe", while a row below it
        // reads "Probe/size". Records keep their order, so comparing two results also compares the
        // order of the rows.
        Lines out;
        for (const auto& record : control.getRecords())
            out.emplace_back((record->parent ? record->parent->name + "/" : std::string()) + record->name,
                             record->valueText);
        return out;
    }

    // Gives the first row with this label. Labels repeat, as "name" does under both alpha and
    // beta, so the parent's label can narrow the search. A missing row throws, which lets tests
    // prove that a row does not exist.
    PropertyRow& row(const std::string& label, const std::string& parentLabel = "")
    {
        for (PropertyRow& r : manager.getRows()) {
            if (r.getDisplayLabel() == label && (parentLabel.empty() || (r.parent && r.parent->getDisplayLabel() == parentLabel)))
                return r;
        }
        throw std::runtime_error("no row " + label);
    }

    // The manager goes first: it leaves the notifier when destroyed.
    XMLSchema schema;
    CommandHistory history;
    BaseEventDispatcher notifier;
    CountingControl control;
    // Takes addresses of members declared above it. C++ destroys members in reverse order, so
    // those members are still alive while the manager is being destroyed.
    PropertyManager manager{&schema, &history};
    Probe probe;
};

TEST_F(PropertyManagerTest, RowsFollowTheSchemaAndFormatByKind)
{
    show(&probe);
    const Lines expected = {
        {"Probe", ""},
        // The caption names the next row and gets none itself; 12.345 with
        // two fraction digits.
        {"Probe/Strength", "12.35"},
        // A negative count is shown as 0 where only non-negative ones exist.
        {"Probe/size", "0"},
        {"Probe/offset", "-5"},
        {"Probe/on", "true"},
        {"Probe/mode", "second"},
        // A link shows nothing, and reading it did not run it.
        {"Probe/reset", ""},
        {"Probe/Settings", ""},
        {"Settings/gain", "0.5"},
        // The invisible child's rows sit under the parent's line.
        {"Probe/depth", "3"},
        {"Probe/Items", ""},
        {"Items/alpha", ""},
        {"alpha/name", "alpha"},
        {"alpha/weight", "1.0"},
        {"Items/beta", ""},
        {"beta/name", "beta"},
        {"beta/weight", "2.0"},
        {"Probe/Note", "hello"},
    };
    EXPECT_EQ(expected, lines());
    EXPECT_EQ(0, probe.resets);
    EXPECT_EQ("Probe", manager.getFirstDefinition()->getName());

    // The invisible ones exist as rows without a line of their own.
    PropertyRow& ghost = row("Ghost");
    // The hidden row borrows its parent's handle, and that is how its child, depth, ends up
    // directly under Probe in the lines above.
    EXPECT_EQ(ghost.parent->handle, ghost.handle);
    EXPECT_THROW(row("secret"), std::runtime_error);
    EXPECT_THROW(row("unbound"), std::runtime_error);
    EXPECT_THROW(row("Missing"), std::runtime_error);

    // Colour and enabled state come from the object through their tokens.
    PropertyRow& settings = row("Settings");
    EXPECT_TRUE(settings.hasColour);
    EXPECT_EQ(0x00FF00, settings.colour);
    EXPECT_TRUE(settings.enabled);
    // Rows without a colour or an enabled state say so: the flag is false, and the handle has
    // either no type or the restricted type.
    EXPECT_FALSE(row("gain").hasColour);
    EXPECT_TRUE(row("gain").enabledHandle.getType() == nullptr ||
                row("gain").enabledHandle.getType() == ExprParser::RestrictedType::instance());
}

TEST_F(PropertyManagerTest, FormatsRealsWithinTheirRestriction)
{
    show(&probe);
    PropertyRow& level = row("Strength");
    // Numbers handed over as reals are pulled into the row's range of 0 to 100 before two digits
    // are printed: -3 becomes 0.00 and 250 becomes 100.00. Typed text, further down, is treated
    // differently.
    const std::pair<float, const char*> cases[] = {
        {12.345f, "12.35"}, {-3.0f, "0.00"}, {250.0f, "100.00"}, {7.0f, "7.00"}};
    for (const auto& [value, text] : cases) {
        std::string out;
        manager.formatValue(level, ValuePtr(value), out);
        EXPECT_EQ(text, out) << value;
    }
    // The same string is reused for the calls that follow, so formatValue has to replace its
    // content and not append to it.
    std::string out;
    manager.formatValue(row("gain"), ValuePtr(0.25f), out);
    EXPECT_EQ("0.25", out);
    // An integer value of -5 shows as 0 in this row, while the typed text "-7" below stays visible
    // so that it can be refused.
    manager.formatValue(row("size"), intValue(-5), out);
    EXPECT_EQ("0", out);
    manager.formatValue(row("offset"), intValue(-5), out);
    EXPECT_EQ("-5", out);
    // Typed text: a whole number of the row's range shows as the number; any
    // other text stays as typed, to be refused, never 0 or the range's end.
    const std::pair<const char*, const char*> typed[] = {
        {" 12", "12"}, {"-5", "-5"}, {"abc", "abc"}, {"99999999999999", "99999999999999"}, {"2.5", "2.5"}};
    for (const auto& [text, shown] : typed) {
        manager.formatValue(row("offset"), ValuePtr(text), out);
        EXPECT_EQ(shown, out) << text;
    }
    manager.formatValue(row("size"), ValuePtr("-7"), out);
    EXPECT_EQ("-7", out) << "a count below 0 stays as typed, to be refused";
    manager.formatValue(level, ValuePtr("250"), out);
    EXPECT_EQ("250", out) << "a typed real beyond the row's bound stays as typed, to be refused";
    // Text that reads as a number within the range is formatted like one: 1e1 is 10 and shows as
    // 10.00.
    manager.formatValue(level, ValuePtr("1e1"), out);
    EXPECT_EQ("10.00", out);
    // A plain-text row shows the value as it is.
    level.plainText = true;
    manager.formatValue(level, ValuePtr("sin(t)"), out);
    EXPECT_EQ("sin(t)", out);
    // A key shows a new name only when no other element has it.
    PropertyRow& name = row("name", "alpha");
    manager.formatValue(name, ValuePtr("gamma"), out);
    EXPECT_EQ("gamma", out);
    manager.formatValue(name, ValuePtr("beta"), out);
    EXPECT_EQ("alpha", out);
}

TEST_F(PropertyManagerTest, EditsBecomeUndoableCommands)
{
    show(&probe);
    manager.propertyChanged(row("Strength"), ValuePtr(40.0f));
    EXPECT_EQ(40.0f, probe.level);
    // The description is made from the value the object held, 12.345, and not from the 12.35 that
    // the row displayed.
    EXPECT_EQ(std::vector<std::string>{"Change 12.345 To 40.0"}, history.getUndoDescriptions());
    // The notifier asked for a value refresh, which shows the new value.
    EXPECT_EQ("40.00", lines()[1].second);
    // Taken after the first edit. The count must be the same after the undo, which shows that a
    // plain value change updates the rows in place.
    const int clears = control.clears;

    // An edit equal to what is shown submits nothing.
    manager.propertyChanged(row("Strength"), ValuePtr(40.0f));
    EXPECT_EQ(1, history.getNumUndo());

    history.undo();
    EXPECT_EQ(12.345f, probe.level);
    EXPECT_EQ("12.35", lines()[1].second);
    EXPECT_EQ(clears, control.clears);

    manager.propertyChanged(row("on"), boolValue(false));
    EXPECT_FALSE(probe.on);
    // The undone step is replaced by the new one, so the last description is that of the check
    // box.
    EXPECT_EQ("Change true To false", history.getUndoDescriptions().back());
}

TEST_F(PropertyManagerTest, AStructureChangeRebuildsTheRows)
{
    show(&probe);
    const int clears = control.clears;
    // Unlike Strength, a change of gain rebuilds all rows, once for the edit and once more for its
    // undo.
    manager.propertyChanged(row("gain"), ValuePtr(0.75f));
    EXPECT_EQ(0.75f, probe.settings.gain);
    EXPECT_EQ(clears + 1, control.clears);
    history.undo();
    EXPECT_EQ(0.5f, probe.settings.gain);
    EXPECT_EQ(clears + 2, control.clears);
    // The row is looked up again, as the rebuild has made the rows anew.
    EXPECT_EQ("0.5", text(row("gain").value));
}

// Counts the steps that leave the document with unsaved changes.
class DocumentChangeCounter : public CommandHistoryChangedListener {
public:
    void historyChanged() override {}
    void documentChanged() override { ++changes; }
    int changes = 0;
};

TEST_F(PropertyManagerTest, ARefusedChangeIsShownToThePersonAndIsNoChangeOfTheDocument)
{
    show(&probe);
    DocumentChangeCounter document;
    // Registered after the selection is shown, so the count covers the edits alone.
    history.addListener(&document);
    testing::internal::CaptureStdout();
    // A number, not typed text, is not checked against the row's range here. It reaches the
    // object, whose own refusal arrives as the plain sentence "Level out of range", without the
    // row's name.
    manager.propertyChanged(row("Strength"), ValuePtr(5000.0f));
    EXPECT_EQ("Level out of range\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(12.345f, probe.level);
    EXPECT_TRUE(history.getUndoDescriptions().empty()) << "a refused value leaves no step to undo";
    // The row shows what the object really holds; the view tells why.
    EXPECT_EQ("12.35", lines()[1].second);
    // The row's stored value is checked as well as its text, since a row that kept 5000 would
    // wrongly see the same edit as no change.
    EXPECT_EQ(12.345f, real(row("Strength").value));
    EXPECT_EQ(std::vector<std::string>{"Level out of range"}, control.refusals());
    EXPECT_EQ(0, document.changes) << "a refused value changes nothing the document keeps";

    // Handed in again (a second focus change), it is refused again and
    // still leaves nothing behind.
    testing::internal::CaptureStdout();
    manager.propertyChanged(row("Strength"), ValuePtr(5000.0f));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(2u, control.refusals().size());
    EXPECT_EQ(0, history.getNumUndo());
    EXPECT_EQ(0, document.changes);

    // A value taken is a change, and nothing is refused.
    manager.propertyChanged(row("Strength"), ValuePtr(50.0f));
    // The counter rises for the first time here, so both refusals before it went unnoticed by the
    // document.
    EXPECT_EQ(1, document.changes);
    EXPECT_EQ(2u, control.refusals().size());

    // A refusal after an undo keeps the step to redo.
    history.undo();
    testing::internal::CaptureStdout();
    manager.propertyChanged(row("Strength"), ValuePtr(5000.0f));
    testing::internal::GetCapturedStdout();
    // A new command normally drops the steps waiting for redo. A refused one must not, so the
    // undone change to 50 can still be redone.
    EXPECT_EQ(std::vector<std::string>{"Change 12.345 To 50.0"}, history.getRedoDescriptions());
    EXPECT_EQ(0, history.getNumUndo());
    // The counter is a local object and the history belongs to the fixture, which lives longer, so
    // it has to be taken off before the test ends.
    history.removeListener(&document);
}

// Text typed into each numeric row that the row cannot take: refused with
// a sentence naming the row and the text, the value and the history as they
// were, and the row showing its value again.
TEST_F(PropertyManagerTest, TypedNumbersTheRowCannotTakeAreRefusedNamingTheRowAndTheText)
{
    show(&probe);
    struct Case {
        const char* row;
        const char* text;
        const char* refusal;
    };
    // The sentence depends on what is wrong with the text. For Strength, "abc" is no number, "nan"
    // is not finite, and "1e40" lies outside 0 to 100. gain has no bounds of its own, so the
    // limits of a float are named instead, and size and offset ask for whole numbers within the
    // range of an int.
    const Case cases[] = {
        {"Strength", "abc", "Strength cannot be \"abc\": it must be one number"},
        {"Strength", "nan", "Strength cannot be \"nan\": it must be a finite number"},
        {"Strength", "-inf", "Strength cannot be \"-inf\": it must be a finite number"},
        {"Strength", "1e40", "Strength cannot be \"1e40\": it must be a number from 0 to 100"},
        {"Strength", "-1", "Strength cannot be \"-1\": it must be a number from 0 to 100"},
        {"Strength", "12abc", "Strength cannot be \"12abc\": it must be one number"},
        {"Strength", "0x10", "Strength cannot be \"0x10\": it must be one number"},
        {"gain", "1e40", "gain cannot be \"1e40\": it must be a number from -3.40282e+38 to 3.40282e+38"},
        {"gain", "", "gain cannot be \"\": it must be one number"},
        {"size", "-1", "size cannot be \"-1\": it must be a whole number from 0 to 2147483647"},
        {"size", "2.5", "size cannot be \"2.5\": it must be one whole number"},
        {"offset", "99999999999", "offset cannot be \"99999999999\": it must be a whole number from -2147483648 to "
                                   "2147483647"},
        {"offset", "nan", "offset cannot be \"nan\": it must be a whole number"},
        {"offset", "1e40", "offset cannot be \"1e40\": it must be one whole number"},
    };
    for (const Case& typed : cases) {
        SCOPED_TRACE(std::string(typed.row) + " " + typed.text);
        const Lines before = lines();
        const std::size_t refusals = control.refusals().size();
        std::string shown;
        // The text takes two steps: it is first formatted for display, then submitted in the form
        // shown. If formatting turned "abc" into 0 or "-1" into the lower bound, the second step
        // would accept it.
        manager.formatValue(row(typed.row), ValuePtr(typed.text), shown);
        EXPECT_EQ(typed.text, shown) << "the text stays as typed until it is refused";
        manager.propertyChanged(row(typed.row), ValuePtr(shown.c_str()));
        // Stops the test on a missing refusal, because the next line reads the last one.
        ASSERT_EQ(refusals + 1, control.refusals().size());
        EXPECT_EQ(typed.refusal, control.refusals().back());
        EXPECT_EQ(before, lines()) << "the rows show the values they had";
        EXPECT_EQ(0, history.getNumUndo());
    }
    EXPECT_EQ(12.345f, probe.level);
    // The row shows 0 for this count, but the object keeps -5: refusing an edit must not write the
    // displayed number back.
    EXPECT_EQ(-5, probe.size);
    EXPECT_EQ(-5, probe.offset);

    // A typed number of the row's range that the object itself refuses is
    // told in the same form, its reason on one line.
    testing::internal::CaptureStdout();
    // 13 passes the row's own check and is turned down by the object. Since the value was typed,
    // the object's reason is put behind the row's name and the text.
    manager.propertyChanged(row("offset"), ValuePtr("13"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("offset cannot be \"13\": The offset cannot be 13: the probe keeps it free", control.refusals().back());
    EXPECT_EQ(-5, probe.offset);
    EXPECT_EQ(0, history.getNumUndo());

    // Numbers the rows take are handed on as numbers, not re-read as text.
    manager.propertyChanged(row("Strength"), ValuePtr(" 1e1 "));
    EXPECT_EQ(10.0f, probe.level);
    manager.propertyChanged(row("offset"), ValuePtr("-2147483648"));
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
    // direct literal.
    EXPECT_EQ(-2147483647 - 1, probe.offset);
    manager.propertyChanged(row("size"), ValuePtr("+7"));
    EXPECT_EQ(7, probe.size);
    // One step for each accepted number; spaces around the text, an exponent and a leading plus
    // are no obstacle.
    EXPECT_EQ(3, history.getNumUndo());
}

TEST_F(PropertyManagerTest, KeyEditsInASetRenameTheElement)
{
    show(&probe);
    // The set type is a single shared object that logs its calls, so the log is emptied before use
    // and again at the end to keep tests apart.
    ItemSetType& set = ItemSetType::instance();
    set.calls.clear();
    manager.propertyChanged(row("name", "beta"), ValuePtr("gamma"));
    ASSERT_EQ(1u, set.calls.size());
    EXPECT_EQ("rename", set.calls[0].what);
    EXPECT_EQ(&notifier, set.calls[0].notifier);
    // The call must carry the element whose key was edited, beta at index 1, and not merely the
    // new text.
    EXPECT_EQ(probe.items[1].get(), set.calls[0].element);
    EXPECT_EQ("gamma", set.calls[0].text);
    EXPECT_EQ("gamma", probe.items[1]->name);
    // The container renames through its own command, not a property change.
    EXPECT_EQ(0, history.getNumUndo());
    set.calls.clear();
}

TEST_F(PropertyManagerTest, ContainerRowsAddAndRemoveThroughTheContainer)
{
    show(&probe);
    ItemSetType& set = ItemSetType::instance();
    set.calls.clear();
    PropertyRow& items = row("Items");
    PropertyRow& beta = row("beta");
    // The second argument is the row after which to add. The log shows beta's element for this
    // call and null for the next one, which gives no position.
    manager.addElement(items, &beta);
    manager.addElement(items, nullptr);
    manager.removeElement(items, beta);
    ASSERT_EQ(3u, set.calls.size());
    EXPECT_EQ("add", set.calls[0].what);
    // The text is the name of the element definition found for the container, which tells the set
    // what sort of element to make.
    EXPECT_EQ("Item", set.calls[0].text);
    EXPECT_EQ(probe.items[1].get(), set.calls[0].element);
    // The owner passed along is the object that holds the container, not the container or the
    // element.
    EXPECT_EQ(&probe, set.calls[0].owner);
    EXPECT_EQ(nullptr, set.calls[1].element);
    EXPECT_EQ("remove", set.calls[2].what);
    EXPECT_EQ(probe.items[1].get(), set.calls[2].element);
    EXPECT_EQ(&probe, set.calls[2].owner);
    EXPECT_EQ(&notifier, set.calls[2].notifier);
    set.calls.clear();
}

TEST_F(PropertyManagerTest, EnabledCheckBoxesSubmitACommandOnlyOnChange)
{
    show(&probe);
    PropertyRow& settings = row("Settings");
    // The box is already ticked, so nothing is submitted.
    manager.setEnabled(settings, true);
    EXPECT_EQ(0, history.getNumUndo());
    manager.setEnabled(settings, false);
    EXPECT_FALSE(probe.settings.enabled);
    EXPECT_EQ(std::vector<std::string>{"Change true To false"}, history.getUndoDescriptions());
    // The refresh that followed shows the state.
    EXPECT_FALSE(row("Settings").enabled);
    history.undo();
    EXPECT_TRUE(probe.settings.enabled);
}

TEST_F(PropertyManagerTest, PressingAButtonRunsItClearsTheHistoryAndRebuilds)
{
    show(&probe);
    // Puts one step into the history, so that the button has something to clear.
    manager.propertyChanged(row("offset"), intValue(4));
    ASSERT_EQ(1, history.getNumUndo());
    const int clears = control.clears;
    manager.pressButton(row("reset"));
    EXPECT_EQ(1, probe.resets);
    // The button's effect is not a command and cannot be undone, so the steps recorded before it
    // are dropped as well.
    EXPECT_EQ(0, history.getNumUndo());
    EXPECT_EQ(clears + 1, control.clears);
    // A refresh leaves links alone.
    notifier.dispatch(0);
    EXPECT_EQ(1, probe.resets);
}

TEST_F(PropertyManagerTest, SelectionsNotifiersAndListeners)
{
    SelectionRecorder listener;
    manager.addSelectionListener(&listener);
    Probe second("probe2");
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&probe, &second}, true);
    // Selecting two objects tells the listener once, with both of them, and not once per object.
    EXPECT_EQ(std::vector<std::size_t>{2}, listener.seen);
    EXPECT_EQ(2u, manager.getIterators().size());
    // The iterators keep the order in which the objects were given; getSelection below relies on
    // the same order.
    EXPECT_EQ(PropertyIterator(&second), manager.getIterators()[1]);

    // Equal iterators with the same notifier change nothing.
    const int clears = control.clears;
    manager.setIterators(&notifier, {PropertyIterator(&probe), PropertyIterator(&second)}, true);
    EXPECT_EQ(clears, control.clears);
    manager.setIterators(&notifier, {PropertyIterator(&second)}, true);
    EXPECT_EQ(clears + 1, control.clears);
    // Setting iterators also replaces the selection, here leaving one object.
    EXPECT_EQ(1u, manager.getSelection().size());
    EXPECT_EQ(&second, manager.getSelection()[0]);

    // A quiet selection neither tells nor rebuilds.
    manager.setSelectionQuietly(UnsortedSet<PropertySource*>{&probe});
    EXPECT_EQ(clears + 1, control.clears);
    // Still the single entry from the first selection: neither setIterators nor the quiet
    // selection told the listener.
    EXPECT_EQ(1u, listener.seen.size());

    // Events of another notifier are not heard after a change; unknown codes
    // are ignored.
    BaseEventDispatcher other;
    manager.setSelection(&other, UnsortedSet<PropertySource*>{&probe}, true);
    // Read after the selection is changed, because that change rebuilds the rows itself.
    const int after = control.clears;
    notifier.dispatch(1);
    other.dispatch(7);
    EXPECT_EQ(after, control.clears);
    // Code 1 asks for a rebuild. It is heard from the notifier now in use, while the same code
    // from the earlier notifier had no effect.
    other.dispatch(1);
    EXPECT_EQ(after + 1, control.clears);

    manager.detach();
    other.dispatch(1);
    EXPECT_EQ(after + 1, control.clears);
    // Detaching forgets the objects and the notifier together, so later events have nothing to act
    // on.
    EXPECT_TRUE(manager.getIterators().empty());
    EXPECT_EQ(nullptr, manager.getNotifier());

    // Without subscribing the notifier is kept but not heard.
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&probe}, false);
    const int quiet = control.clears;
    notifier.dispatch(1);
    EXPECT_EQ(quiet, control.clears);
    // The recorder is local and would be gone before the fixture's manager is.
    manager.removeSelectionListener(&listener);
}

TEST_F(PropertyManagerTest, RebuildsOnlyOnTheThreadThatMadeIt)
{
    show(&probe);
    const int clears = control.clears;
    // The call from another thread returns without doing anything. Joining before the count is
    // read keeps the two threads from touching the control's counter at the same time.
    std::thread other([this] { manager.rebuild(); });
    other.join();
    EXPECT_EQ(clears, control.clears);
    manager.rebuild();
    EXPECT_EQ(clears + 1, control.clears);
}

TEST_F(PropertyManagerTest, ReadOnlyUnlessTheFirstDefinitionForcesWriting)
{
    ReadOnlySwitch provider;
    show(&probe);
    // With no provider set, the manager counts as writable.
    EXPECT_FALSE(manager.isReadOnly());
    manager.setReadOnlyProvider(&provider);
    EXPECT_TRUE(manager.isReadOnly());
    provider.readOnly = false;
    EXPECT_FALSE(manager.isReadOnly());
    provider.readOnly = true;
    Console console;
    show(&console);
    EXPECT_EQ("Console", manager.getFirstDefinition()->getName());
    // The provider still says read-only, but the definition of the console overrides it; what
    // counts is the first object shown.
    EXPECT_FALSE(manager.isReadOnly());
}

TEST_F(PropertyManagerTest, PathsNameThePropertiesForExpressions)
{
    show(&probe);
    PropertyManager::PathRecord record;
    ASSERT_TRUE(manager.makePathRecord(row("gain"), record));
    // A path starts with the object's name, followed by $data and then the properties down to the
    // row.
    EXPECT_EQ("probe1.$data.Settings.gain", PropertyManager::makePathText(record));
    ASSERT_TRUE(manager.makePathRecord(row("Strength"), record));
    // The last part is the property's own name, level, although the row is labelled Strength by
    // its caption. A path is therefore not changed by editing a caption.
    EXPECT_EQ("probe1.$data.level", PropertyManager::makePathText(record));
    // Every row belongs to the object shown by its top row.
    EXPECT_EQ(&probe, manager.getPropertySource(row("weight", "alpha")));

    const std::vector<std::string> parts{"probe1", "$data", "Settings", "gain"};
    // The index says where to begin in the parts: 2 skips "probe1" and "$data" and starts at
    // "Settings". The calls below pass 0 because their lists hold property names alone.
    EXPECT_EQ(0.5f, real(manager.getValueByPath(&probe, parts, 2)));
    // Ghost has no line in the control, yet it is still a step in the path.
    EXPECT_EQ(3, integer(manager.getValueByPath(&probe, {"Ghost", "depth"}, 0)));
    EXPECT_EQ("hello", text(manager.getValueByPath(&probe, {"Note"}, 0)));
    for (const std::vector<std::string>& missing :
         {std::vector<std::string>{"Settings", "nothing"}, {"Nowhere", "gain"}, {}}) {
        // An unknown last part, an unknown first part and an empty list all end in the restricted
        // type instead of a value.
        const ValuePtr value = manager.getValueByPath(&probe, missing, 0);
        EXPECT_TRUE(value.getType() == ExprParser::RestrictedType::instance()) << missing.size();
    }
}

// Names the probe for the resolver.
class Scene : public SymbolSource {
public:
    // Keeps the pointer without owning it, so the child has to outlive the scene.
    explicit Scene(SymbolSource* child) : m_child(child) {}
    SymbolSource* getChildSymbol(const std::string& name) override
    {
        return name == "probe1" ? m_child : nullptr;
    }

private:
    SymbolSource* m_child;
};

TEST_F(PropertyManagerTest, DataPathsResolveThroughTheManager)
{
    Scene scene(&probe);
    SymbolResolver resolver(&scene);
    // Nothing has been selected yet, so resolving a path does not depend on the rows being built.
    ValuePtr gain = resolver.resolveValue("probe1.$data.Settings.gain", nullptr, nullptr);
    ASSERT_TRUE(gain.getType()->isWritable());
    EXPECT_EQ(0.5f, real(gain));
    // Assigning through the resolved value writes into the probe itself; the new 0.125 is read
    // back through a record at the end.
    gain.getType()->assign(gain, ValuePtr(0.125f));
    EXPECT_EQ(0.125f, probe.settings.gain);
    // Here the path has no object name in front, and the probe passed as the second argument is
    // the place to start.
    EXPECT_EQ(12.345f, real(resolver.resolveValue("$data.level", &probe, nullptr)));
    EXPECT_EQ(ExprParser::RestrictedType::instance(),
              resolver.resolveValue("probe1.$data.Settings.none", nullptr, nullptr).getType());

    // A record without an object finds it by its full name.
    PropertyManager::PathRecord record;
    show(&probe);
    ASSERT_TRUE(manager.makePathRecord(row("gain"), record));
    EXPECT_EQ(0.125f, real(manager.getValueByRecord(record)));
}

TEST_F(PropertyManagerTest, TheFirstManagerIsTheProcessWideOne)
{
    EXPECT_EQ(&manager, PropertyManager::getInstance());
    {
        PropertyManager second(&schema, &history);
        // A later manager neither takes the place of the first one nor, when it is destroyed,
        // clears it.
        EXPECT_EQ(&manager, PropertyManager::getInstance());
    }
    EXPECT_EQ(&manager, PropertyManager::getInstance());
}

// Uses no fixture, because the fixture's own manager would already be the instance.
TEST(PropertyManagerLifetime, DestroyingTheInstanceClearsIt)
{
    XMLSchema schema;
    CommandHistory history;
    {
        PropertyManager manager(&schema, &history);
        EXPECT_EQ(&manager, PropertyManager::getInstance());
    }
    EXPECT_EQ(nullptr, PropertyManager::getInstance());
    // Without a control nothing is built.
    PropertyManager manager(&schema, &history);
    Probe probe;
    manager.setSelection(nullptr, UnsortedSet<PropertySource*>{&probe}, true);
    EXPECT_TRUE(manager.getRows().empty());
}

TEST_F(PropertyManagerTest, RecordPathsAreMadeUnique)
{
    Probe second("probe2");
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&probe, &second}, true);
    control.makeUniquePaths();
    std::vector<std::string> paths;
    for (const auto& record : control.getRecords())
        paths.push_back(TestControl::getPath(*record));
    // Each probe yields 18 records, so the second one starts at index 18, and its records sit 18
    // places after their twins: 13 and 31 are the same property.
    ASSERT_EQ(36u, paths.size());
    EXPECT_EQ("", paths[0]);
    EXPECT_EQ("Strength", paths[1]);
    EXPECT_EQ("Items.alpha.weight", paths[13]);
    // The top record has an empty path, so its twin is left with the bare number. In longer paths
    // the number goes to the very end, as in Items.alpha.weight1.
    EXPECT_EQ("1", paths[18]);
    EXPECT_EQ("Strength1", paths[19]);
    EXPECT_EQ("Items.alpha.weight1", paths[31]);
    std::vector<std::string> sorted = paths;
    // Sorting puts equal paths side by side, so finding no equal neighbours proves that no path
    // occurs twice.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
}

} // namespace
