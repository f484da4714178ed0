/*
 * Checks how HotkeyEditDialog turns text into a key press, what its controls show, which keys it
 * takes before the hot-key control sees them, and that a bindable key survives the trip into the
 * control and back. The dialog tests keep one order: prepare stores the command, key press and
 * profile, OnInitDialog fills the controls from them, and only then are keys sent and the hot key
 * or result read. The last test creates no dialog: it presses keys in a bare HotKeyControl and
 * hands the control's text to the static parser.
 */
#include "app/shell/keyboard/HotkeyEditDialog.h"

#include "app/shell/keyboard/tests/HotkeyDialogTestSupport.h"
#include "base/core/errors/NotFoundException.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/keys/HotKeyControl.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/SimulateVirtualKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hotkeydialogtest::hotKeyOf;
using platform::ui::HotKey;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

// Takes the modifiers as ctrl, alt, shift, the order HotKey uses, and swaps the last two for
// keyPress, which wants ctrl, shift, alt. They are plain bools, so a mixed-up order still compiles
// and shows only as a wrong binding.
KeyPressInfo editedKeyPress(bool ctrl, bool alt, bool shift, const std::string& key)
{
    return keymappingtest::keyPress(ctrl, shift, alt, key);
}

// Leaves the command out of the comparison, since a parsed key press has none. The checks are
// EXPECTs, so one failing case reports each field that differs.
void expectSameKeyPress(const KeyPressInfo& expected, const KeyPressInfo& actual, const std::string& what)
{
    EXPECT_EQ(expected.ctrl, actual.ctrl) << what;
    EXPECT_EQ(expected.alt, actual.alt) << what;
    EXPECT_EQ(expected.shift, actual.shift) << what;
    EXPECT_EQ(expected.key, actual.key) << what;
}

TEST(HotkeyEditDialogTest, ParsesTheControlsText)
{
    struct Case {
        std::string text;
        KeyPressInfo expected;
    };
    // White space around a token is dropped but kept inside a key name, so " ALT + NUM 3\r\n"
    // gives alt and "NUM 3". Modifiers alone, an empty text and a lone plus are no error; they
    // leave the key empty.
    const std::vector<Case> cases = {
        {"CTRL+SHIFT+A", editedKeyPress(true, false, true, "A")},
        {" ALT + NUM 3\r\n", editedKeyPress(false, true, false, "NUM 3")},
        {"SHIFT+\tF1", editedKeyPress(false, false, true, "F1")},
        {"CTRL+ALT", editedKeyPress(true, true, false, "")},
        {"", editedKeyPress(false, false, false, "")},
        {"+", editedKeyPress(false, false, false, "")},
        {"DELETE", editedKeyPress(false, false, false, "DELETE")},
    };
    for (const Case& c : cases) {
        const KeyPressInfo parsed = HotkeyEditDialog::parseHotkeyText(c.text);
        expectSameKeyPress(c.expected, parsed, c.text);
        EXPECT_EQ(nullptr, parsed.command);
    }
}

TEST(HotkeyEditDialogTest, ShowsTheCommandItsBindingAndTheProfile)
{
    HotkeyEditDialog edit;
    edit.prepare("Lock Layout", editedKeyPress(true, true, true, "NUM DIVIDE"), "Maya Classic");
    edit.OnInitDialog();
    EXPECT_EQ("Command: Lock Layout", edit.dialog().text(HotkeyEditDialog::kCommandTextId));
    EXPECT_EQ("Current: Ctrl + Alt + Shift + NUM DIVIDE", edit.dialog().text(HotkeyEditDialog::kCurrentTextId));
    EXPECT_EQ("Profile: Maya Classic", edit.dialog().text(HotkeyEditDialog::kProfileTextId));
    EXPECT_EQ((HotKey{VirtualKeys::kDivide, true, true, true}), edit.hotKey());

    // Cancel keeps the binding prepared.
    edit.captureHotKey({VirtualKeys::kA, false, false, false});
    edit.dialog().pressKey(platform::ui::DialogKey::Escape);
    EXPECT_TRUE(edit.dialog().ended());
    expectSameKeyPress(editedKeyPress(true, true, true, "NUM DIVIDE"), edit.result(), "cancelled");

    HotkeyEditDialog unknown;
    unknown.prepare("Copy", editedKeyPress(true, false, false, "NO SUCH KEY"), "Maya Classic");
    // The unknown key name passes prepare and first fails here, so whoever opens the dialog has to
    // expect the exception from OnInitDialog.
    EXPECT_THROW(unknown.OnInitDialog(), NotFoundException);
}

// The keys the dialog puts into the control itself, with the modifiers
// held, and the lock keys it swallows.
TEST(HotkeyEditDialogTest, PreTranslatedKeysGoStraightIntoTheControl)
{
    struct Case {
        int key;
        bool taken;
        // Whether the pressed key becomes the hot key. If not, the prepared Ctrl+Z has to stay, as
        // for the lock keys, which are taken without being captured.
        bool captured;
    };
    const std::vector<Case> cases = {
        {VirtualKeys::kBackspace, true, true}, {VirtualKeys::kSpace, true, true},
        {VirtualKeys::kDelete, true, true},    {VirtualKeys::kF1, true, true},
        {VirtualKeys::kCapsLock, true, false}, {VirtualKeys::kNumLock, true, false},
        {VirtualKeys::kA, false, false},       {VirtualKeys::kF1 + 1, false, false},
    };
    for (const Case& c : cases) {
        // Bits 0, 1 and 2 of set stand for ctrl, alt and shift, so 0 to 7 covers each combination;
        // set 5, for example, is ctrl with shift.
        for (int set = 0; set < 8; ++set) {
            // A new dialog for each pass, so a key captured in the pass before cannot be mistaken
            // for the prepared one.
            HotkeyEditDialog edit;
            edit.prepare("Undo", editedKeyPress(true, false, false, "Z"), "Maya Classic");
            edit.OnInitDialog();
            const bool ctrl = set & 1, alt = set & 2, shift = set & 4;
            EXPECT_EQ(c.taken, edit.PreTranslateKeyDown(c.key, ctrl, alt, shift)) << c.key;
            const HotKey expected = c.captured ? HotKey{c.key, ctrl, alt, shift} : HotKey{VirtualKeys::kZ, true, false, false};
            EXPECT_EQ(expected, edit.hotKey()) << c.key << " set " << set;
        }
    }
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the test that needs the UiTest
// fixture has a suite of its own.
class HotkeyEditRoundTripTest : public UiTest {};

// Every key a binding can name, with each set of modifiers, pressed in the
// hot-key control, comes back from the control's text as that binding.
TEST_F(HotkeyEditRoundTripTest, EveryKeyWithEveryModifierSetParsesBack)
{
    platform::ui::Form form("round trip");
    platform::ui::HotKeyControl control(form);
    std::size_t keys = 0;
    for (const platform::ui::KeyTable::Key& key : platform::ui::KeyTable::keys()) {
        if (key.modifier)
            continue;
        ++keys;
        for (int set = 0; set < 8; ++set) {
            const KeyPressInfo binding = editedKeyPress(set & 1, set & 2, set & 4, key.name);
            platform::ui::pressVirtualKey(control, {key.code, binding.ctrl, binding.alt, binding.shift});
            // An ASSERT, because the text of a control that holds the wrong key would say nothing
            // about the parser.
            ASSERT_EQ(hotKeyOf(binding), control.hotKey()) << key.name;
            const KeyPressInfo parsed = HotkeyEditDialog::parseHotkeyText(control.text());
            expectSameKeyPress(binding, parsed, control.text());
            EXPECT_TRUE(parsed.isValid()) << control.text();
        }
    }
    // Fails when a non-modifier key joins or leaves the table, and shows that the loop did run: 86
    // keys with 8 modifier sets make 688 presses.
    EXPECT_EQ(86u, keys);
}

} // namespace
