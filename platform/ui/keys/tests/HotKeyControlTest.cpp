/*
 * Covers a hot key as a value and the control that records one. The first two tests turn hot keys
 * into text, and into modifier flags and back, with no window at all. The fixture's tests put a
 * HotKeyControl on a form, give it keys by simulated presses, putKey or setHotKey, and read the
 * outcome from hotKey and text. The count of change reports tells a key the user entered from one
 * the program set.
 */
#include "platform/ui/keys/HotKeyControl.h"

#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/support/SimulateVirtualKey.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using platform::ui::Form;
using platform::ui::HotKey;
using platform::ui::HotKeyControl;
using platform::ui::KeyTable;
using platform::ui::VirtualKeyPress;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

// The number of keys a profile can bind (the table's keys less its three
// modifiers).
constexpr std::size_t kHotKeyBindableKeyCount = 86;
// Caps Lock, a key no profile binds.
constexpr int kHotKeyCapsLockCode = 20;

// Undoes the joining of a hot-key text: "CTRL+ALT+A" gives "CTRL", "ALT" and "A". An empty text
// gives no parts, since getline finds nothing to read. The split relies on no key name holding a
// "+".
std::vector<std::string> splitHotKeyText(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, '+'))
        parts.push_back(part);
    return parts;
}

// Gives each test a fresh form with one control on it; changes counts the control's reports and
// starts at 0.
class HotKeyControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<Form>("hot key");
        control = std::make_unique<HotKeyControl>(*form);
        control->onChange([this] { ++changes; });
    }
    void TearDown() override
    {
        // The control was built on the form, so it goes before the form does, and the base class
        // closes last: the reverse of SetUp.
        control.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<Form> form;
    std::unique_ptr<HotKeyControl> control;
    int changes = 0;
};

TEST(HotKeyTextTest, NamesJoinedInTheirOrder)
{
    struct Case {
        HotKey hotKey;
        std::string text;
    };
    // The names come in the fixed order Ctrl, Alt, Shift, key. With key 0 only the modifiers show,
    // and an empty hot key gives an empty text.
    const std::vector<Case> cases = {
        {{VirtualKeys::kA, true, false, true}, "CTRL+SHIFT+A"},
        {{VirtualKeys::kNumpad0 + 3, true, true, true}, "CTRL+ALT+SHIFT+NUM 3"},
        {{VirtualKeys::kF1, false, true, false}, "ALT+F1"},
        {{VirtualKeys::kBackslash, false, false, false}, "\\"},
        {{0, true, false, false}, "CTRL"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, HotKeyControl::textOf(c.hotKey)) << c.text;
}

// The modifier flags a hot key is stored with: one bit per modifier, and
// the extended-key bit for a key that shares its scan code with the pad's.
TEST(HotKeyFlagsTest, ModifiersAndTheExtendedKeyAsFlagBits)
{
    struct Case {
        HotKey hotKey;
        int flags;
    };
    // The extended bit is worked out from the key: Home and the pad's divide key bring it along.
    // NUM 7 and "/", which share their scan codes, go without it, so the stored flags keep each
    // pair apart.
    const std::vector<Case> cases = {
        {{VirtualKeys::kA, true, false, true}, HotKey::kControlFlag | HotKey::kShiftFlag},
        {{VirtualKeys::kF1, false, true, false}, HotKey::kAltFlag},
        {{VirtualKeys::kHome, true, true, true},
         HotKey::kControlFlag | HotKey::kAltFlag | HotKey::kShiftFlag | HotKey::kExtendedFlag},
        {{VirtualKeys::kNumpad0 + 7, false, false, false}, 0},
        {{VirtualKeys::kDivide, false, false, false}, HotKey::kExtendedFlag},
        {{VirtualKeys::kSlash, false, false, false}, 0},
        {{0, true, false, false}, HotKey::kControlFlag},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.flags, c.hotKey.modifierFlags()) << HotKeyControl::textOf(c.hotKey);
        // The way back needs the flags to agree with the key: fromFlags reads Home without its
        // extended bit as NUM 7, as the checks after the loop show.
        EXPECT_EQ(c.hotKey, HotKey::fromFlags(c.hotKey.key, c.flags)) << HotKeyControl::textOf(c.hotKey);
    }
    // Without the extended bit a shared scan code is the pad's key.
    EXPECT_EQ((HotKey{VirtualKeys::kNumpad0 + 7, true, false, false}),
              HotKey::fromFlags(VirtualKeys::kHome, HotKey::kControlFlag));
    EXPECT_EQ((HotKey{VirtualKeys::kSlash, false, false, false}), HotKey::fromFlags(VirtualKeys::kDivide, 0));
    // Every key of the table with every set of modifiers comes back as it was.
    for (const KeyTable::Key& key : KeyTable::keys()) {
        if (key.modifier)
            continue;
        // The numbers 0 to 7 stand for the sets of modifiers: bit 0 is Ctrl, bit 1 Alt and bit 2
        // Shift, so 5 is Ctrl with Shift.
        for (int modifiers = 0; modifiers < 8; ++modifiers) {
            const HotKey hotKey{key.code, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0};
            EXPECT_EQ(hotKey, HotKey::fromFlags(hotKey.key, hotKey.modifierFlags())) << key.name << " " << modifiers;
        }
    }
}

// Every key a profile can bind, with each set of modifiers, pressed in the
// control: the control holds it and its text splits back into the same
// modifiers and key name.
TEST_F(HotKeyControlTest, EveryBindableKeyWithEveryModifierSetIsCaptured)
{
    std::size_t bindable = 0;
    for (const KeyTable::Key& key : KeyTable::keys()) {
        if (key.modifier)
            continue;
        ++bindable;
        for (int set = 0; set < 8; ++set) {
            const VirtualKeyPress press{key.code, (set & 1) != 0, (set & 2) != 0, (set & 4) != 0};
            // The count runs on through the whole test, so each press is measured from the value
            // just before it. A press with modifiers held must still give one report, not one for
            // each key.
            const int before = changes;
            platform::ui::pressVirtualKey(*control, press);
            const HotKey expected{key.code, press.ctrl, press.alt, press.shift};
            ASSERT_EQ(expected, control->hotKey()) << key.name << " set " << set;
            EXPECT_EQ(before + 1, changes) << key.name;
            const std::vector<std::string> parts = splitHotKeyText(control->text());
            ASSERT_FALSE(parts.empty());
            EXPECT_EQ(key.name, parts.back());
            std::string modifiers;
            // Stops before the last part, which is the key's name. For Ctrl+Shift+A this collects
            // "CTRL;SHIFT;", so a missing, extra or misplaced modifier shows in the comparison.
            for (std::size_t i = 0; i + 1 < parts.size(); ++i)
                modifiers += parts[i] + ";";
            EXPECT_EQ(std::string(press.ctrl ? "CTRL;" : "") + (press.alt ? "ALT;" : "") + (press.shift ? "SHIFT;" : ""),
                      modifiers)
                << key.name;
        }
    }
    // Shows that the loop met the full set of keys; a table that lost some would otherwise pass
    // with fewer rounds.
    EXPECT_EQ(kHotKeyBindableKeyCount, bindable);
}

TEST_F(HotKeyControlTest, ModifiersAloneWaitForAKeyAndOtherKeysPassOn)
{
    // A hot key set by the program is shown but not reported, so the count stays 0.
    control->setHotKey({VirtualKeys::kA, true, false, false});
    EXPECT_EQ(0, changes);
    EXPECT_EQ("CTRL+A", control->text());

    // Keys outside the table are not the control's.
    platform::ui::pressKeys(*control, "Return");
    platform::ui::pressKeys(*control, "Escape");
    platform::ui::pressKeys(*control, "CapsLock");
    EXPECT_EQ("CTRL+A", control->text());
    EXPECT_EQ(0, changes);
    // The result tells whether the control takes the key; Caps Lock is not in the table, so it is
    // refused.
    EXPECT_FALSE(control->putKey(kHotKeyCapsLockCode, false, false, false));

    // Shift arrives here as the key itself, with only Alt passed as held. The control records it
    // as the Shift modifier and leaves the key at 0, and this replaces the earlier CTRL+A.
    EXPECT_TRUE(control->putKey(VirtualKeys::kShift, false, true, false));
    EXPECT_EQ((HotKey{0, false, true, true}), control->hotKey());
    EXPECT_EQ("ALT+SHIFT", control->text());
    EXPECT_EQ(1, changes);

    EXPECT_TRUE(control->putKey(VirtualKeys::kDelete, false, true, true));
    EXPECT_EQ("ALT+SHIFT+DELETE", control->text());
}

TEST_F(HotKeyControlTest, TheProgramsSettingDropsAKeyOutsideTheTable)
{
    // A modifier given as the key is dropped and does not turn into its flag: Ctrl vanishes and
    // only Alt stays. putKey differs, as there a modifier key counts as held.
    control->setHotKey({VirtualKeys::kControl, false, true, false});
    EXPECT_EQ((HotKey{0, false, true, false}), control->hotKey());
    control->setHotKey({VirtualKeys::kEnter, true, false, false});
    EXPECT_EQ("CTRL", control->text());
    // kF1 + 11 is 123, the last function key of the table, so it is kept.
    control->setHotKey({VirtualKeys::kF1 + 11, false, false, false});
    EXPECT_EQ("F12", control->text());
}

} // namespace
