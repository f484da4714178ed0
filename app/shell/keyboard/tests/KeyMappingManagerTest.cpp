/*
 * Checks the command table and the profiles that KeyMappingManager builds on it, without reading a
 * file. The list of expected commands is the reference: a row's position in it is also its
 * position in keyCommandNames, in the standard profile's bindings and in the accelerator entries.
 * The commands belong to the process, while the profiles, the current one and the accelerator
 * table belong to a manager, so the tests create managers of their own. Profiles are created,
 * bound, renamed and removed by name, and setProfile picks the one whose presses the accelerator
 * table answers.
 */
#include "app/shell/keyboard/KeyMappingManager.h"

#include "app/views/CommandIds.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/shell/keyboard/tests/KeyMappingTestSupport.h"
#include "base/core/errors/NotFoundException.h"
#include "platform/ui/keys/KeyTable.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <string>
#include <vector>

using keymappingtest::bindingText;
using keymappingtest::command;
using keymappingtest::keyPress;
using keymappingtest::profileNames;
using platform::ui::Accelerator;
using platform::ui::KeyTable;

namespace {

constexpr const char* kStandard = KeyMappingManager::kStandardProfileName;

// One expected row. The ids are literal numbers, so a renumbered CommandIds constant fails the
// test instead of changing the expectation along with it.
struct StandardCommand {
    const char* name;
    int commandId;
    // The whole press as getKeyText writes it, with modifiers in the order Ctrl, Alt, Shift.
    const char* keyText;
};

// The commands in profile order, their ids and standard key presses.
const std::vector<StandardCommand>& standardCommands()
{
    // The order of the rows is part of the expectation, since row i is compared with entry i of
    // the manager's lists. A new command therefore has to be added at its place in the command
    // table and not simply at the end. The list is built on the first call and lives on, so
    // references to its rows stay valid.
    static const std::vector<StandardCommand> kCommands = {
        {"New Scene", 57600, "Ctrl+N"},
        {"Open Scene", 57601, "Ctrl+O"},
        {"Save Scene", 57603, "Ctrl+S"},
        {"Import", 291, "I"},
        {"Export", 133, "Ctrl+E"},
        {"Lock Layout", 183, "Ctrl+Shift+L"},
        {"Toggle Node View", 33033, "N"},
        {"Toggle Motion Transfer Editor", 33234, "M"},
        {"Toggle Display Mode", 33130, "Z"},
        {"Toggle Multiple Viewports", 105, "V"},
        {"Toggle Grid", 108, "G"},
        {"Toggle Strobing", 33105, "Ctrl+Shift+S"},
        {"Toggle Camera Tracking", 33041, "C"},
        {"Toggle Active Character", 33435, "Ctrl+TAB"},
        {"Perspective View", 111, "P"},
        {"Front/Back View", 114, "F"},
        {"Left/Right View", 33131, "L"},
        {"Top/Bottom View", 112, "T"},
        {"Custom View 1", 33135, "1"},
        {"Custom View 2", 33136, "2"},
        {"Custom View 3", 33137, "3"},
        {"Custom View 4", 33138, "4"},
        {"Zoom In", 116, "NUMPLUS"},
        {"Zoom Out", 117, "NUMSUB"},
        {"Focus Viewport", 107, "Ctrl+F"},
        {"Reset Viewport", 109, "Ctrl+R"},
        {"Full Screen", 185, "Ctrl+Shift+F"},
        {"Cut", 57635, "Ctrl+X"},
        {"Copy", 57634, "Ctrl+C"},
        {"Paste", 57637, "Ctrl+V"},
        {"Delete", 267, "DELETE"},
        {"Undo", 57643, "Ctrl+Z"},
        {"Redo", 57644, "Ctrl+Y"},
        {"Toggle Coordinate System", 106, "X"},
        {"Selection Tool", 32804, "R"},
        {"Move Tool", 32806, "Q"},
        {"Rotate Tool", 32807, "W"},
        {"Scale Tool", 32922, "E"},
        {"Pose Move", 33032, "A"},
        {"Pose Rotate", 33029, "S"},
        {"Mirror Left To Right", 33226, "Alt+LEFT"},
        {"Mirror Right To Left", 33227, "Alt+RIGHT"},
        {"Mirror Selected Left To Right", 33228, "Ctrl+Alt+LEFT"},
        {"Mirror Selected Right To Left", 33229, "Ctrl+Alt+RIGHT"},
        {"Simulate", 32778, "Ctrl+SPACE"},
        {"Play/Stop", 33172, "SPACE"},
        {"Play Backwards", 33173, "Alt+SPACE"},
        {"Go To Start Frame", 32784, "Ctrl+LEFT"},
        {"Go To End Frame", 32785, "Ctrl+RIGHT"},
        {"Go To Next Frame", 33103, "RIGHT"},
        {"Go To Previous Frame", 33104, "LEFT"},
        {"Reload Character", 33144, "Ctrl+L"},
        {"Create Key", 33080, "B"},
        {"Help", 57667, "F1"},
    };
    return kCommands;
}

// The key name at the end of a key-press text.
std::string keyNameOf(const std::string& keyText)
{
    // The last plus parts the modifiers from the key: "Ctrl+Alt+LEFT" gives "LEFT", and "NUMPLUS",
    // which has no plus sign, comes back whole. A text ending in a plus would give an empty name;
    // no row above does.
    const auto plus = keyText.rfind('+');
    return plus == std::string::npos ? keyText : keyText.substr(plus + 1);
}

} // namespace

// The profiles bind the program's commands.
class KeyMappingManagerTest : public ::testing::Test {
protected:
    // Has to be in place before a manager is created, because the standard profile consists of
    // bindings for these commands.
    keymappingtest::ProgramKeyCommands keyCommands;
};

TEST_F(KeyMappingManagerTest, TheStandardProfileBindsEveryCommandAndItsAcceleratorsCarryTheIds)
{
    KeyMappingManager manager;
    const std::vector<StandardCommand>& expected = standardCommands();
    ASSERT_EQ(expected.size(), kKeyCommandCount);
    EXPECT_EQ(manager.getCurrentProfileName(), kStandard);
    EXPECT_EQ(profileNames(manager), std::vector<std::string>{kStandard});

    const KeyMapping& standard = manager.getProfile(kStandard);
    const std::vector<Accelerator>& accelerators = manager.getAcceleratorTable().entries();
    // The sizes are ASSERTs, because the loop indexes each of these lists with the same i and
    // would run past the end of a shorter one.
    ASSERT_EQ(standard.getBindings().size(), expected.size());
    ASSERT_EQ(accelerators.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const StandardCommand& c = expected[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyCommandNames()[i], c.name);
        const KeyPressInfo& binding = standard.getBindings()[i];
        // Compares addresses: the binding has to point at the very element of keyCommandNames, and
        // an equal string elsewhere would fail.
        EXPECT_EQ(binding.command, &keyCommandNames()[i]);
        std::string text;
        EXPECT_EQ(KeyMapping::getKeyText(binding, text), c.keyText);

        const Accelerator& entry = accelerators[i];
        EXPECT_EQ(entry.command, c.commandId);
        // The code is worked out from the expected text and not from the binding, so a wrong key
        // in the binding cannot vouch for the same wrong key in the accelerator.
        EXPECT_EQ(entry.key, KeyTable::keyCodeOf(keyNameOf(c.keyText)));
        // Without this, two zeros would pass the comparison above.
        EXPECT_NE(entry.key, 0);
        // kVirtualKey is set in each entry and the modifiers add their bits, so Ctrl+Shift+L needs
        // kVirtualKey, kControl and kShift together.
        EXPECT_EQ(entry.flags, Accelerator::kVirtualKey | (binding.ctrl ? Accelerator::kControl : 0) |
                                   (binding.alt ? Accelerator::kAlt : 0) | (binding.shift ? Accelerator::kShift : 0));
        EXPECT_EQ(manager.getCommandName(c.commandId), &keyCommandNames()[i]);
    }
    // SPACE serves three commands: alone it is Play/Stop, with Alt Play Backwards and with Ctrl
    // Simulate. The lookup has to weigh the modifiers as well as the key.
    EXPECT_EQ(manager.getAcceleratorTable().commandFor(platform::ui::VirtualKeys::kSpace, true, false, false),
              CommandIds::kSimulate);
}

// Bindings hold the addresses of the names read, so the commands read stay
// for the process: the same routine installed again changes nothing, another
// one is refused.
TEST_F(KeyMappingManagerTest, TheCommandsReadStayAndAnotherRoutineIsRefused)
{
    const std::string* playStop = KeyMappingManager::findCommand("Play/Stop");
    ASSERT_NE(playStop, nullptr);
    // The plus turns the captureless lambda into a plain function pointer, like the one passed on
    // the next line.
    EXPECT_THROW(setKeyCommandRoutine(+[] { return std::vector<KeyCommand>{}; }), std::logic_error);
    EXPECT_NO_THROW(setKeyCommandRoutine(&MainCommandMap::keyCommands));
    // The address is the same as before both calls, so a binding that holds it still points at a
    // living name.
    EXPECT_EQ(KeyMappingManager::findCommand("Play/Stop"), playStop);
    // Follows the name back to its definition: the string gives the index and the index gives the
    // row with the command id.
    EXPECT_EQ(keyCommandDefinition(keyCommandIndex(*playStop)).commandId, CommandIds::kPlayStop);
}

// Copying the standard profile keeps only the first of two equal key
// presses, so a default key given to two rows is refused when the table is
// read, naming the key and both commands, rather than dropped from the
// shipped profiles file.
TEST_F(KeyMappingManagerTest, ADefaultKeyGivenToTwoCommandsIsRefusedNamingBoth)
{
    const std::vector<KeyCommand> shipped = MainCommandMap::keyCommands();
    // Rows 0 and 1 are overwritten below, so they have to exist.
    ASSERT_GE(shipped.size(), 2u);
    EXPECT_NO_THROW(checkKeyCommands(shipped));

    struct Clash {
        const char* firstKey;
        const char* secondKey;
        const char* named;
    };
    // The second pair is one press written in two orders, so it is found only if the parsed
    // presses are compared and not the texts. The message then spells it the standard way, Ctrl
    // before Shift.
    for (const Clash c : {Clash{"F7", "F7", "F7"}, Clash{"Ctrl+Shift+F7", "Shift+Ctrl+F7", "Ctrl+Shift+F7"}}) {
        // Starts from the shipped table, where no command has F7, so the two changed rows are the
        // only clash in it.
        std::vector<KeyCommand> clashing = shipped;
        clashing[0].defaultKey = c.firstKey;
        clashing[1].defaultKey = c.secondKey;
        const std::string message = testsupport::messageOf<std::logic_error>([&] { checkKeyCommands(clashing); });
        // The words before the key keep "F7" from being found inside "Ctrl+Shift+F7", and the
        // blank after it marks where the key ends.
        EXPECT_NE(message.find(std::string("the default key ") + c.named + " "), std::string::npos) << message;
        EXPECT_NE(message.find(clashing[0].name), std::string::npos) << message;
        EXPECT_NE(message.find(clashing[1].name), std::string::npos) << message;
    }
    // The same key with other modifiers is another key press.
    std::vector<KeyCommand> distinct = shipped;
    distinct[0].defaultKey = "F7";
    distinct[1].defaultKey = "Shift+F7";
    EXPECT_NO_THROW(checkKeyCommands(distinct));
}

TEST_F(KeyMappingManagerTest, CommandsAreFoundByExactNameOrIdAndOnlySavingIsFixed)
{
    KeyMappingManager manager;
    // Index 45 is the place of Play/Stop in standardCommands, counted from 0.
    EXPECT_EQ(KeyMappingManager::findCommand("Play/Stop"), &keyCommandNames()[45]);
    // Other capitals, a trailing blank and the empty name each miss. A miss gives a null pointer
    // and no exception, so callers have to test for it.
    for (const char* name : {"play/stop", "Play/Stop ", "", "Fly Camera"})
        EXPECT_EQ(KeyMappingManager::findCommand(name), nullptr) << name;
    // 0 is also what commandFor gives for an unbound press, so it must not lead to a name.
    EXPECT_EQ(manager.getCommandName(0), nullptr);
    EXPECT_EQ(manager.getCommandName(33147), nullptr); // the menu's own Save Scene item
    for (const StandardCommand& c : standardCommands())
        EXPECT_EQ(KeyMappingManager::isRemappable(c.name), std::string(c.name) != "Save Scene") << c.name;
}

TEST_F(KeyMappingManagerTest, ProfilesAreCreatedFromTheirBaseOrTheStandardUnderFreeNames)
{
    KeyMappingManager manager;
    // Help serves as a marker: F2 in the standard profile and F3 in Base tell which of the two a
    // new profile was copied from, and the shipped F1 would mean neither.
    ASSERT_EQ(manager.setBinding(kStandard, &command("Help"), keyPress(false, false, false, "F2")),
              KeyMapping::kBindingStored);
    ASSERT_TRUE(manager.createProfile("Base", kStandard));
    ASSERT_EQ(manager.setBinding("Base", &command("Help"), keyPress(false, false, false, "F3")),
              KeyMapping::kBindingStored);
    // An unknown base is no error; the standard profile takes its place, so "From Nothing" shows
    // F2. A taken name is refused and the profile that holds it keeps its bindings: Base, asked
    // for again with the standard profile as its base, still shows F3.
    const struct {
        const char* name;
        const char* base;
        bool created;
        const char* help;
    } kCases[] = {
        {"From Base", "Base", true, "F3"},
        {"From Nothing", "No Such", true, "F2"},
        {"Base", kStandard, false, "F3"},
        {kStandard, "Base", false, "F2"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager.createProfile(c.name, c.base), c.created);
        EXPECT_EQ(bindingText(manager, c.name, "Help"), c.help);
    }
    EXPECT_EQ(profileNames(manager), (std::vector<std::string>{"Base", "From Base", "From Nothing", kStandard}));
}

TEST_F(KeyMappingManagerTest, RemovingTheCurrentProfileFallsBackToTheStandardOne)
{
    KeyMappingManager manager;
    manager.createProfile("Current", kStandard);
    manager.createProfile("Other", kStandard);
    manager.setBinding("Current", &command("Help"), keyPress(false, false, false, "F2"));
    manager.setProfile("Current");
    // kF1 + 1 is F2. This fixes the starting point, so the 0 found for the same key at the end is
    // the work of the removal.
    ASSERT_EQ(manager.getAcceleratorTable().commandFor(platform::ui::VirtualKeys::kF1 + 1, false, false, false),
              CommandIds::kHelp);

    // The rows share one manager and build on each other. The row that removes Current comes last,
    // because the rows before it expect it to be the current profile still.
    const struct {
        const char* name;
        bool removed;
        const char* current;
    } kCases[] = {
        {kStandard, false, "Current"},
        {"No Such", false, "Current"},
        {"Other", true, "Current"},
        {"Current", true, kStandard},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager.removeProfile(c.name), c.removed);
        EXPECT_EQ(manager.getCurrentProfileName(), c.current);
    }
    EXPECT_EQ(profileNames(manager), std::vector<std::string>{kStandard});
    // The accelerators were rebuilt from the standard profile.
    EXPECT_EQ(manager.getAcceleratorTable().commandFor(platform::ui::VirtualKeys::kF1 + 1, false, false, false), 0);
    EXPECT_EQ(manager.getAcceleratorTable().commandFor(platform::ui::VirtualKeys::kF1, false, false, false),
              CommandIds::kHelp);
}

TEST_F(KeyMappingManagerTest, RenamingKeepsTheBindingsAndRefusesTakenAndStandardNames)
{
    // The answer tells whether a name stood in the way, not whether a profile was renamed. An
    // unknown profile gives true and changes nothing, whereas a name in use gives false, even when
    // it is the profile's own. The standard profile can be neither the source nor the target.
    const struct {
        const char* from;
        const char* to;
        bool renamed;
        std::vector<std::string> names;
    } kCases[] = {
        {"Maya", "Maya 2", true, {"LightWave", "Maya 2", kStandard}},
        {"Maya", "Maya", false, {"LightWave", "Maya", kStandard}},
        {"No Such", "No Such", true, {"LightWave", "Maya", kStandard}},
        {"No Such", "Other", true, {"LightWave", "Maya", kStandard}},
        {"Maya", "LightWave", false, {"LightWave", "Maya", kStandard}},
        {"Maya", kStandard, false, {"LightWave", "Maya", kStandard}},
        {kStandard, "Renamed", false, {"LightWave", "Maya", kStandard}},
        {kStandard, kStandard, false, {"LightWave", "Maya", kStandard}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // A new manager for each row, so a rename in one cannot change what the next one finds.
        KeyMappingManager manager;
        manager.createProfile("Maya", kStandard);
        manager.createProfile("LightWave", kStandard);
        manager.setBinding("Maya", &command("Help"), keyPress(false, false, false, "F7"));
        manager.setProfile("Maya");
        EXPECT_EQ(manager.renameProfile(c.from, c.to), c.renamed);
        EXPECT_EQ(profileNames(manager), c.names);
        // The current name stays "Maya" in each row, the first included, where the profile itself
        // is then listed as "Maya 2".
        EXPECT_EQ(manager.getCurrentProfileName(), "Maya");
        // Only the first row moves the profile, so the binding is read under whichever of the two
        // names exists now.
        const std::string maya = manager.getProfiles().find("Maya") ? "Maya" : "Maya 2";
        EXPECT_EQ(bindingText(manager, maya, "Help"), "F7");
    }
}

TEST_F(KeyMappingManagerTest, UniqueProfileNamesTakeTheFirstFreeTwoDigitNumber)
{
    KeyMappingManager manager;
    // The digits at the end of the name are cut off, then 01, 02 and so on are tried until a name
    // is free. "Maya07" becomes "Maya", and with Maya01 and Maya02 taken the result is "Maya03".
    // This happens even if the name given was free. "2024" is digits only, so just "01" remains,
    // while an empty name stays empty.
    const struct {
        const char* name;
        std::vector<const char*> taken;
        const char* unique;
    } kCases[] = {
        {"New Profile", {}, "New Profile01"},
        {"New Profile", {"New Profile01"}, "New Profile02"},
        {"Maya07", {"Maya07"}, "Maya01"},
        {"Maya07", {}, "Maya01"},
        {"Maya07", {"Maya01", "Maya02"}, "Maya03"},
        {"", {}, ""},
        {"2024", {}, "01"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // One manager serves the whole table, so the names taken by the row before have to go
        // first.
        manager.reset();
        for (const char* taken : c.taken)
            manager.createProfile(taken, kStandard);
        // makeUniqueProfileName rewrites its argument, so it gets a string of its own.
        std::string name = c.name;
        manager.makeUniqueProfileName(name);
        EXPECT_EQ(name, c.unique);
    }
}

TEST_F(KeyMappingManagerTest, SettingABindingNeedsAKnownKeyAndAnExistingProfile)
{
    KeyMappingManager manager;
    manager.createProfile("Mine", kStandard);
    // Key names are matched by case: "num 0" is refused and "NUM 0" is stored. Plain SPACE is a
    // known key, but Mine copied it from the standard profile as the press of Play/Stop, so it is
    // not unique. The third flag of keyPress is alt, hence the "Alt+NUM 0" read back below.
    const struct {
        KeyPressInfo press;
        int result;
    } kCases[] = {
        {keyPress(false, false, false, "F13"), KeyMapping::kBindingInvalid},
        {keyPress(true, false, false, "CTRL"), KeyMapping::kBindingInvalid},
        {keyPress(false, false, false, "num 0"), KeyMapping::kBindingInvalid},
        {keyPress(false, false, false, "SPACE"), KeyMapping::kBindingNotUnique},
        {keyPress(false, false, true, "NUM 0"), KeyMapping::kBindingStored},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(manager.setBinding("Mine", &command("Create Key"), c.press), c.result) << c.press.key;
    EXPECT_EQ(bindingText(manager, "Mine", "Create Key"), "Alt+NUM 0");
    EXPECT_EQ(testsupport::messageOf<NotFoundException>([&] {
                  // A missing profile is an exception and not one of the result codes. There is no
                  // fallback to the standard profile here, as there is for the base of
                  // createProfile.
                  manager.setBinding("Gone", &command("Help"), keyPress(false, false, false, "F2"));
              }),
              "KeyMapping with the name 'Gone' could not be found.");
}

TEST_F(KeyMappingManagerTest, SetProfileFallsBackToTheStandardProfileAndResetLeavesOnlyIt)
{
    KeyMappingManager manager;
    manager.createProfile("Mine", kStandard);
    manager.setProfile("Mine");
    EXPECT_EQ(manager.getCurrentProfileName(), "Mine");
    // An unknown name does not leave the earlier choice in place: the standard profile takes over
    // from Mine.
    manager.setProfile("No Such");
    EXPECT_EQ(manager.getCurrentProfileName(), kStandard);
    manager.setProfile("");
    EXPECT_EQ(manager.getCurrentProfileName(), kStandard);
    manager.reset();
    EXPECT_EQ(profileNames(manager), std::vector<std::string>{kStandard});
    // The standard profile is still complete after the reset, not merely listed.
    EXPECT_EQ(manager.getProfile(kStandard).getBindings().size(), kKeyCommandCount);
}
