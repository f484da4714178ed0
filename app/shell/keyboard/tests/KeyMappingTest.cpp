/*
 * Checks KeyMapping by itself: how a press is written as text, when it is valid, and how bindings
 * are added, changed, compared and copied. Bindings enter a profile in two ways. addBinding takes
 * a record that carries its command and files it in command order without asking whether the press
 * is taken, while setBinding changes the press of a command the profile has already, after
 * checking that it is valid and unique. A copy takes over only unique presses, so it can hold
 * fewer bindings than its source.
 */
#include "app/shell/keyboard/KeyMapping.h"

#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/shell/keyboard/KeyMappingManager.h"
#include "app/shell/keyboard/tests/KeyMappingTestSupport.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <string>

using keymappingtest::command;
using keymappingtest::keyPress;

TEST(KeyPressTextTest, ModifiersComeAsCtrlAltShiftThenTheKey)
{
    // The flags follow keyPress, with shift before alt, but the text puts Alt before Shift: false,
    // true, true with SPACE reads "Alt+Shift+SPACE". An empty key leaves the plus of the last
    // modifier standing, as in "Ctrl+".
    const struct {
        bool ctrl, shift, alt;
        const char* key;
        const char* text;
    } kCases[] = {
        {false, false, false, "Delete", "Delete"},
        {true, false, false, "N", "Ctrl+N"},
        {false, true, false, "N", "Shift+N"},
        {false, false, true, "LEFT", "Alt+LEFT"},
        {true, true, false, "L", "Ctrl+Shift+L"},
        {true, false, true, "RIGHT", "Ctrl+Alt+RIGHT"},
        {false, true, true, "SPACE", "Alt+Shift+SPACE"},
        {true, true, true, "F5", "Ctrl+Alt+Shift+F5"},
        {true, false, false, "", "Ctrl+"},
        {false, false, false, "", ""},
    };
    for (const auto& c : kCases) {
        // The old content shows that getKeyText replaces the string and does not append to it.
        std::string text = "left over";
        const std::string& returned = KeyMapping::getKeyText(keyPress(c.ctrl, c.shift, c.alt, c.key), text);
        EXPECT_EQ(text, c.text);
        // The reference returned is the caller's own string, so it is good only as long as that
        // string lives.
        EXPECT_EQ(&returned, &text);
    }
}

TEST(KeyPressInfoTest, AnEmptyKeyOrAModifierHeldAsItsOwnModifierIsInvalid)
{
    // A modifier key is refused only under its own modifier: Shift with ctrl held is valid, and so
    // is Control with nothing held. The names are matched by case, so "SHIFT" with shift held
    // passes.
    const struct {
        bool ctrl, shift, alt;
        const char* key;
        bool valid;
    } kCases[] = {
        {false, false, false, "A", true},
        {false, false, false, "", false},
        {true, true, true, "", false},
        {false, true, false, "Shift", false},
        {false, false, true, "Alt", false},
        {true, false, false, "Control", false},
        {true, false, false, "Shift", true},
        {false, true, false, "Alt", true},
        {false, false, false, "Control", true},
        {false, true, false, "SHIFT", true},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(keyPress(c.ctrl, c.shift, c.alt, c.key).isValid(), c.valid)
            << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
}

class KeyMappingTest : public ::testing::Test {
protected:
    // The members are built in the order written, and each needs the one before: the commands, the
    // manager that binds them, and the copy of that manager's standard profile.
    keymappingtest::ProgramKeyCommands keyCommands;
    KeyMappingManager manager;
    KeyMapping profile{manager.getProfile(KeyMappingManager::kStandardProfileName), "Mine"};
};

TEST_F(KeyMappingTest, SetBindingAnswersForClashesAndInvalidPressesAndStoresTheRest)
{
    // The rows change one profile in turn. Ctrl+S belongs to Save Scene and A to Pose Move, so
    // both are refused, and Pose Rotate keeps its S until the fifth row stores Shift+S.
    const struct {
        const char* command;
        KeyPressInfo press;
        int result;
        const char* afterwards;
    } kCases[] = {
        {"Pose Rotate", keyPress(true, false, false, "S"), KeyMapping::kBindingNotUnique, "S"},
        {"Pose Rotate", keyPress(false, false, false, "A"), KeyMapping::kBindingNotUnique, "S"},
        {"Pose Rotate", keyPress(false, false, false, ""), KeyMapping::kBindingInvalid, "S"},
        {"Pose Rotate", keyPress(false, true, false, "Shift"), KeyMapping::kBindingInvalid, "S"},
        {"Pose Rotate", keyPress(false, true, false, "S"), KeyMapping::kBindingStored, "Shift+S"},
        // A command given the press it has already does not clash with itself.
        {"Help", keyPress(false, false, false, "F1"), KeyMapping::kBindingStored, "F1"},
        {"Help", keyPress(true, true, true, "F9"), KeyMapping::kBindingStored, "Ctrl+Alt+Shift+F9"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.command + std::string(" ") + c.press.key);
        KeyPressInfo press = c.press;
        press.command = nullptr; // as a captured key press arrives
        EXPECT_EQ(profile.setBinding(&command(c.command), press), c.result);
        std::string text;
        EXPECT_EQ(KeyMapping::getKeyText(profile.getBinding(&command(c.command)), text), c.afterwards);
    }
}

TEST_F(KeyMappingTest, UniquenessComparesEveryOtherRecordOfTheProfile)
{
    // The profile's own record does not clash with itself. An equal press built by keyPress
    // belongs to no command, so on the next line it clashes with Save Scene.
    const KeyPressInfo& save = profile.getBinding(&command("Save Scene"));
    EXPECT_TRUE(profile.isUnique(save));
    EXPECT_FALSE(profile.isUnique(keyPress(true, false, false, "S")));
    EXPECT_FALSE(profile.isUnique(keyPress(false, false, false, "SPACE")));
    EXPECT_TRUE(profile.isUnique(keyPress(false, true, false, "SPACE")));
    // Key names are compared by case, so "s" is not the "S" of Save Scene.
    EXPECT_TRUE(profile.isUnique(keyPress(true, false, false, "s")));
}

TEST_F(KeyMappingTest, BindingsStayInCommandOrderAndOnePerCommand)
{
    // Made from the manager and a name, not from another profile, so it starts without bindings.
    KeyMapping sparse(&manager, "Sparse");
    const char* const kAdded[] = {"Help", "New Scene", "Undo", "Import"};
    for (const char* name : kAdded) {
        // The four commands share F2, which addBinding accepts; only setBinding and copying look
        // for clashes.
        KeyPressInfo press = keyPress(false, false, false, "F2");
        press.command = &command(name);
        EXPECT_TRUE(sparse.addBinding(press, true));
    }
    std::vector<std::string> order;
    for (const KeyPressInfo& binding : sparse.getBindings())
        order.push_back(*binding.command);
    EXPECT_EQ(order, (std::vector<std::string>{"New Scene", "Import", "Undo", "Help"}));

    KeyPressInfo again = keyPress(false, false, false, "F3");
    again.command = &command("Undo");
    // The second argument picks how a command that is there already is refused: false gives a
    // false return, true an exception. The binding keeps its F2 either way.
    EXPECT_FALSE(sparse.addBinding(again, false));
    EXPECT_EQ(testsupport::messageOf<DuplicateNameException>([&] { sparse.addBinding(again, true); }),
              "KeyPressInfo with the name 'Undo' already exists.");
    EXPECT_EQ(sparse.getBinding(&command("Undo")).key, "F2");

    EXPECT_EQ(testsupport::messageOf<NotFoundException>([&] { sparse.getBinding(&command("Redo")); }),
              "KeyPressInfo with the name 'Redo' could not be found.");
    // setBinding changes records but does not add them, so it throws for Redo even though F4 is
    // free.
    EXPECT_EQ(testsupport::messageOf<NotFoundException>(
                  [&] { sparse.setBinding(&command("Redo"), keyPress(false, false, false, "F4")); }),
              "KeyPressInfo with the name 'Redo' could not be found.");
}

TEST_F(KeyMappingTest, ACopyTakesOverOnlyBindingsUniqueInTheCopy)
{
    KeyMapping clashing(&manager, "Clashing");
    for (const char* name : {"Undo", "Redo", "Help"}) {
        // Undo and Redo both get U and Help gets F1. The copy takes Undo first, finds U in use
        // when it comes to Redo and drops that, so two of the three remain. Comparing through
        // std::string compares the letters, where two plain char pointers would compare addresses.
        KeyPressInfo press = keyPress(false, false, false, name == std::string("Help") ? "F1" : "U");
        press.command = &command(name);
        clashing.addBinding(press, true);
    }
    const KeyMapping copy(clashing, "Copy");
    EXPECT_EQ(copy.getName(), "Copy");
    ASSERT_EQ(copy.getBindings().size(), 2u);
    EXPECT_EQ(*copy.getBindings()[0].command, "Undo");
    EXPECT_EQ(*copy.getBindings()[1].command, "Help");
    // The fixture's profile is a copy too and lost nothing, since no two standard presses are
    // equal.
    EXPECT_EQ(profile.getBindings().size(), kKeyCommandCount);
}
