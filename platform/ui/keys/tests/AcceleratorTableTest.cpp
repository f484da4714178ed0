/*
 * Covers how an accelerator table turns key presses and typed characters into command numbers,
 * first on the bare table and then through a form. The plain tests ask commandFor about virtual
 * keys and commandForCharacter about characters, where 0 means that no entry answers. The window
 * tests give a form a command sink and a table, simulate input on a button inside it, and compare
 * the commands that reached the sink, in their order.
 */
#include "platform/ui/keys/AcceleratorTable.h"

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::ui;

namespace {

constexpr int kVirtual = Accelerator::kVirtualKey;
// The command numbers all differ and none is 0, so a result tells which entry answered.
constexpr int kNewCommand = 57600;
constexpr int kPlayCommand = 33172;
constexpr int kSimulateCommand = 32778;
constexpr int kMirrorCommand = 33228;
constexpr int kZoomCommand = 116;

} // namespace

TEST(AcceleratorTableTest, AKeyAnswersOnlyWithExactlyItsModifiers)
{
    // Space stands in the table twice, plain and with Ctrl, so the flags alone must choose between
    // the two commands.
    const AcceleratorTable table({
        {kVirtual | Accelerator::kControl, VirtualKeys::kA + ('N' - 'A'), kNewCommand},
        {kVirtual, VirtualKeys::kSpace, kPlayCommand},
        {kVirtual | Accelerator::kControl, VirtualKeys::kSpace, kSimulateCommand},
        {kVirtual | Accelerator::kControl | Accelerator::kAlt, VirtualKeys::kLeft, kMirrorCommand},
    });
    // The rows that expect 0 miss an entry by one modifier: Ctrl+N answers, while N alone and
    // Ctrl+Shift+N do not. The last row asks for key 0, which no entry holds.
    const struct {
        int key;
        bool ctrl, alt, shift;
        int command;
    } kCases[] = {
        {VirtualKeys::kA + ('N' - 'A'), true, false, false, kNewCommand},
        {VirtualKeys::kA + ('N' - 'A'), false, false, false, 0},
        {VirtualKeys::kA + ('N' - 'A'), true, false, true, 0},
        {VirtualKeys::kSpace, false, false, false, kPlayCommand},
        {VirtualKeys::kSpace, true, false, false, kSimulateCommand},
        {VirtualKeys::kSpace, false, true, false, 0},
        {VirtualKeys::kLeft, true, true, false, kMirrorCommand},
        {VirtualKeys::kLeft, true, false, false, 0},
        {0, false, false, false, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(table.commandFor(c.key, c.ctrl, c.alt, c.shift), c.command)
            << c.key << " ctrl " << c.ctrl << " alt " << c.alt << " shift " << c.shift;
}

TEST(AcceleratorTableTest, EntriesWithAZeroFieldNeverAnswerAndTheFirstMatchWins)
{
    // The first three entries have a zero as key, command and flags in turn. F1 passes over the
    // second for its command 0 and over the third because, without kVirtualKey, that is a
    // character entry. The fourth answers, ahead of the fifth for the same key.
    const AcceleratorTable table({
        {kVirtual, 0, kPlayCommand},
        {kVirtual, VirtualKeys::kF1, 0},
        {0, VirtualKeys::kF1, kNewCommand},
        {kVirtual, VirtualKeys::kF1, kZoomCommand},
        {kVirtual, VirtualKeys::kF1, kSimulateCommand},
    });
    EXPECT_EQ(table.commandFor(VirtualKeys::kF1, false, false, false), kZoomCommand);
    // Key 0 equals the first entry's key field and still must not match it.
    EXPECT_EQ(table.commandFor(0, false, false, false), 0);
    EXPECT_EQ(AcceleratorTable().commandFor(VirtualKeys::kF1, false, false, false), 0);
}

// An entry without kVirtualKey stands for the character typed: its case
// counts, Alt must be as its flags say, and Ctrl's control characters are
// characters of their own; the virtual-key lookup never sees it.
TEST(AcceleratorTableTest, ACharacterCodeEntryAnswersTheCharacterTyped)
{
    constexpr char32_t kControlC = 3;
    // 'a' stands twice, told apart by Alt alone. The Shift and Control flags of the 'A' entry have
    // no say, as the lookup is given only the character and Alt.
    const AcceleratorTable table({
        {0, 'a', kPlayCommand},
        {Accelerator::kAlt, 'a', kMirrorCommand},
        {Accelerator::kShift | Accelerator::kControl, 'A', kNewCommand},
        {0, static_cast<int>(kControlC), kZoomCommand},
        {0, 'b', 0},
    });
    const struct {
        char32_t character;
        bool alt;
        int command;
    } kCases[] = {
        {'a', false, kPlayCommand}, {'a', true, kMirrorCommand}, {'A', false, kNewCommand}, {'A', true, 0},
        {kControlC, false, kZoomCommand}, {'b', false, 0}, {'c', false, 0}, {0, false, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(table.commandForCharacter(c.character, c.alt), c.command)
            << static_cast<unsigned>(c.character) << " alt " << c.alt;
    // kA is 65, the same number as 'A' in the third entry, yet commandFor passes over character
    // entries with or without Shift.
    EXPECT_EQ(table.commandFor(VirtualKeys::kA, false, false, false), 0);
    EXPECT_EQ(table.commandFor(VirtualKeys::kA, false, false, true), 0);
}

class AcceleratorWindowTest : public UiTest {};

TEST_F(AcceleratorWindowTest, ATypedCharacterReachesTheCommandSinkWhenNoKeyEntryAnswers)
{
    Form form("Accelerators");
    Button button(form, "Go");
    std::vector<int> commands;
    setCommandSink(form, [&](int command) { commands.push_back(command); });
    setAccelerators(form, AcceleratorTable({
                              {0, '?', kZoomCommand},
                              {0, 'n', kPlayCommand},
                              {kVirtual | Accelerator::kShift, VirtualKeys::kA + ('N' - 'A'), kNewCommand},
                          }));
    form.show();
    typeCharacters(button, "?");
    typeCharacters(button, "n");
    // No entry holds 'x', so the sink hears nothing and the expected list has no place for it.
    typeCharacters(button, "x");
    pressKeys(button, "Shift+N"); // the key's own entry answers first
    EXPECT_EQ(commands, (std::vector<int>{kZoomCommand, kPlayCommand, kNewCommand}));
}

TEST_F(AcceleratorWindowTest, AKeyPressReachesTheCommandSinkBeforeTheWindowAndAReplacedTableStopsAnswering)
{
    Form form("Accelerators");
    Button button(form, "Go");
    Form other("Elsewhere");
    Button elsewhere(other, "Other");
    std::vector<int> commands;
    int windowShortcuts = 0;
    // The same key as the table's Space entry: the counter shows whether the form's own shortcut
    // got the press, which must not happen while the table answers it.
    form.addShortcut("Space", [&] { ++windowShortcuts; });
    setCommandSink(form, [&](int command) { commands.push_back(command); });
    setAccelerators(form, AcceleratorTable({
                              {kVirtual, VirtualKeys::kSpace, kPlayCommand},
                              {kVirtual | Accelerator::kControl, VirtualKeys::kA + ('N' - 'A'), kNewCommand},
                              {kVirtual, VirtualKeys::kAdd, kZoomCommand},
                              {kVirtual | Accelerator::kControl | Accelerator::kAlt, VirtualKeys::kLeft, kMirrorCommand},
                          }));
    form.show();
    other.show();

    pressKeys(button, "Space");
    pressKeys(button, "Ctrl+N");
    pressKeys(button, "N");
    // This is the plus of the numeric pad, the key of kAdd. The plain "+" pressed next has another
    // code, so kZoomCommand is expected once only.
    pressKeys(button, "Num++");
    pressKeys(button, "+");
    pressKeys(button, "Ctrl+Alt+Left");
    pressKeys(elsewhere, "Space"); // another window's key
    EXPECT_EQ(commands, (std::vector<int>{kPlayCommand, kNewCommand, kZoomCommand, kMirrorCommand}));
    EXPECT_EQ(windowShortcuts, 0);

    commands.clear();
    // The new table takes the place of the whole old one. Space and Ctrl+N no longer give
    // commands, and the plain Space now falls through to the form's shortcut, which raises
    // windowShortcuts to 1.
    setAccelerators(form, AcceleratorTable({{kVirtual | Accelerator::kControl, VirtualKeys::kSpace, kSimulateCommand}}));
    pressKeys(button, "Space");
    pressKeys(button, "Ctrl+N");
    pressKeys(button, "Ctrl+Space");
    EXPECT_EQ(commands, std::vector<int>{kSimulateCommand});
    EXPECT_EQ(windowShortcuts, 1);
}
