/*
 * Tests what a form's key router is told about a pressed key and what its answer does with that
 * key. Each test builds a form, installs a router that records the KeyMessage values it receives,
 * then shows and activates the form. It moves the focus to a control and waits for the focus to
 * arrive before a key is simulated there. The assertions read the recorded messages, mainly the
 * latest one, and in the first test also the commands sent and the text left in the field.
 */
#include "platform/ui/keys/AcceleratorTable.h"

#include "platform/ui/buttons/Button.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/lists/TreeView.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::ui;

namespace {

constexpr int kRouterSaveCommand = 33147;
constexpr int kRouterCopyCommand = 57634;

// Notes every key press the form's router sees and hands each to the
// focused control.
void noteRoutedKeys(Form& form, std::vector<KeyMessage>& seen)
{
    // The lambda holds seen by reference, so the vector must still exist whenever a key is routed.
    setKeyRouter(form, [&seen](const KeyMessage& key) {
        seen.push_back(key);
        return KeyRoute::Control;
    });
}

} // namespace

class KeyRouterTest : public UiTest {};

TEST_F(KeyRouterTest, TheRouterSeesTheFocusAndDecidesWhetherTheAcceleratorsOrTheControlGetTheKey)
{
    Form form("Router");
    Button button(form, "Go");
    LineEdit edit(form);
    std::vector<int> commands;
    std::vector<KeyMessage> seen;
    // The router captures next by reference, so assigning it between presses changes the route
    // without installing a new router.
    KeyRoute next = KeyRoute::Accelerators;
    setCommandSink(form, [&](int command) { commands.push_back(command); });
    // A letter's key code is kA plus its distance from 'A': 18 for S and 2 for C. Both entries
    // need Ctrl, so a plain S or C matches neither.
    setAccelerators(form, AcceleratorTable({
                              {Accelerator::kVirtualKey | Accelerator::kControl, VirtualKeys::kA + ('S' - 'A'),
                               kRouterSaveCommand},
                              {Accelerator::kVirtualKey | Accelerator::kControl, VirtualKeys::kA + ('C' - 'A'),
                               kRouterCopyCommand},
                          }));
    setKeyRouter(form, [&](const KeyMessage& key) {
        seen.push_back(key);
        return next;
    });
    form.show();
    form.activate();
    edit.setFocus();
    // The focus may arrive late, and a key pressed before then would be reported with the wrong
    // focus.
    ASSERT_TRUE(waitFor([&] { return edit.hasFocus(); }));

    edit.setText("abc");
    pressKeys(edit, "Ctrl+S");
    // One message is expected for the whole chord, so Ctrl must not be reported as a key of its
    // own. The assertion also guards the reads of seen[0] below.
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(VirtualKeys::kA + ('S' - 'A'), seen[0].virtualKey);
    EXPECT_TRUE(seen[0].ctrl);
    EXPECT_FALSE(seen[0].alt);
    EXPECT_TRUE(seen[0].focusIsEdit);
    EXPECT_TRUE(seen[0].hasFocus);
    EXPECT_EQ(std::vector<int>{kRouterSaveCommand}, commands);

    next = KeyRoute::Control;
    pressKeys(edit, "Ctrl+C");
    // Ctrl+C is in the accelerator table, yet the list must still hold only the save command,
    // because the answer Control passes the table by.
    EXPECT_EQ(std::vector<int>{kRouterSaveCommand}, commands) << "the edit field keeps its copy key";

    next = KeyRoute::Consume;
    pressKeys(edit, "X");
    EXPECT_EQ("abc", edit.text()) << "a consumed key reaches nobody";

    button.setFocus();
    ASSERT_TRUE(waitFor([&] { return button.hasFocus(); }));
    next = KeyRoute::Accelerators;
    // The same chord as before now adds the copy command. The answer differs this time, not the
    // table, so commands grows from {33147} to {33147, 57634}.
    pressKeys(button, "Ctrl+C");
    EXPECT_FALSE(seen.back().focusIsEdit);
    EXPECT_FALSE(seen.back().focusKeepsPlainKeys);
    EXPECT_EQ((std::vector<int>{kRouterSaveCommand, kRouterCopyCommand}), commands);
}

TEST_F(KeyRouterTest, AWindowThatKeepsPlainKeysSaysSoForItselfAndForTheFieldsInsideIt)
{
    Form form("Router");
    ChildWindow grid(form);
    grid.setBounds(0, 0, 200, 100);
    // The cell is a child of the grid, not of the form. Only the grid gets the flag below, so a
    // true value for the cell has to come from its parent.
    LineEdit cell(grid);
    cell.setBounds(10, 10, 100, 20);
    Button elsewhere(form, "Go");
    elsewhere.setBounds(0, 120, 80, 24);
    grid.keepPlainKeys(true);
    std::vector<KeyMessage> seen;
    noteRoutedKeys(form, seen);
    form.show();
    form.activate();
    const struct {
        const char* name;
        Widget* focus;
        bool keeps;
    } kCases[] = {{"the window itself", &grid, true},
                  {"a field inside it", &cell, true},
                  {"a control beside it", &elsewhere, false}};
    for (const auto& c : kCases) {
        c.focus->setFocus();
        ASSERT_TRUE(waitFor([&] { return c.focus->hasFocus(); })) << c.name;
        pressKeys(*c.focus, "N");
        ASSERT_FALSE(seen.empty()) << c.name;
        EXPECT_EQ(c.keeps, seen.back().focusKeepsPlainKeys) << c.name;
    }
    // The flag has to be read afresh for each key: clearing it must show in the next message with
    // the same router still installed.
    grid.keepPlainKeys(false);
    grid.setFocus();
    ASSERT_TRUE(waitFor([&] { return grid.hasFocus(); }));
    pressKeys(grid, "N");
    EXPECT_FALSE(seen.back().focusKeepsPlainKeys) << "no longer kept";
}

TEST_F(KeyRouterTest, ATreeSaysItIsAListAndWhichKeysTypeACharacter)
{
    Form form("Router");
    TreeView tree(form);
    tree.setBounds(0, 0, 200, 100);
    Button elsewhere(form, "Go");
    elsewhere.setBounds(0, 120, 80, 24);
    std::vector<KeyMessage> seen;
    noteRoutedKeys(form, seen);
    form.show();
    form.activate();
    const struct {
        const char* name;
        Widget* focus;
        // Typed as characters, else pressed as a key.
        const char* characters;
        // Each row sets just one of characters and keys. A null characters makes the loop press
        // keys instead.
        const char* keys;
        bool list;
        // This depends on the key and not on the focus: "n" counts beside the tree too, while a
        // blank does not count even though it is sent as a character.
        bool typed;
    } kCases[] = {{"a letter in the tree", &tree, "n", nullptr, true, true},
                  {"a digit in the tree", &tree, "1", nullptr, true, true},
                  {"a blank in the tree", &tree, " ", nullptr, true, false},
                  {"Delete in the tree", &tree, nullptr, "Delete", true, false},
                  {"a letter beside it", &elsewhere, "n", nullptr, false, true}};
    for (const auto& c : kCases) {
        c.focus->setFocus();
        ASSERT_TRUE(waitFor([&] { return c.focus->hasFocus(); })) << c.name;
        // Without this, a message left by the previous case could satisfy the checks of a case
        // whose key was never routed.
        seen.clear();
        if (c.characters)
            typeCharacters(*c.focus, c.characters);
        else
            pressKeys(*c.focus, c.keys);
        ASSERT_FALSE(seen.empty()) << c.name;
        EXPECT_EQ(c.list, seen.back().focusIsList) << c.name;
        EXPECT_EQ(c.typed, seen.back().typesCharacter) << c.name;
    }
}
