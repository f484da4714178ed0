/*
 * Drives KeyMappingManager through its XML: it loads fixture files and strings, checks the
 * resulting profiles, bindings, current profile and accelerators, and saves a file that a second
 * manager reads back. Faulty input ends in one of three ways: a profile with a bad shortcut is
 * reported and left out, an unknown command or current profile is passed over without a message,
 * and a profile name already taken stops the load with an exception. Where messages matter,
 * ShownMessages is created before the load, so that it is in place when one is shown.
 */
#include "app/shell/keyboard/KeyMappingManager.h"

#include "app/shell/common/ApplicationTitle.h"
#include "app/views/CommandIds.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/shell/keyboard/tests/KeyMappingTestSupport.h"
#include "app/shell/keyboard/tests/profiles/ShippedKeyProfiles.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/keys/KeyTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using keymappingtest::bindingText;
using keymappingtest::command;
using keymappingtest::profileNames;
using keymappingtest::ShownMessages;
using platform::ui::VirtualKeys::kF1;

namespace {

constexpr const char* kStandardName = KeyMappingManager::kStandardProfileName;
constexpr const char* kUserDefinedName = keyprofilegen::kUserDefinedProfileName;

std::string keyboardFixture(const std::string& name)
{
    return (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "keyboard" / name).string();
}

// Every profile's bindings as key-press texts, in profile order.
std::vector<std::string> everyBinding(KeyMappingManager& manager)
{
    // Each entry names its place, as in "Zed/Create Key=Ctrl+Alt+Shift+#", so two managers can be
    // compared with a single EXPECT_EQ and a difference tells which profile and command it belongs
    // to.
    std::vector<std::string> all;
    for (const std::string& profile : profileNames(manager))
        for (const std::string& name : keyCommandNames())
            all.push_back(profile + "/" + name + "=" + bindingText(manager, profile, name));
    return all;
}

} // namespace

// The profiles bind the program's commands.
class KeyMappingFileTest : public ::testing::Test {
protected:
    // A fixture member, so the commands are there before a test body creates its manager or calls
    // command().
    keymappingtest::ProgramKeyCommands keyCommands;
};

TEST_F(KeyMappingFileTest, AValidFileAddsItsProfilesOverTheStandardOneAndMakesItsCurrentOneActive)
{
    ShownMessages messages;
    KeyMappingManager manager;
    manager.load(keyboardFixture("valid.xml"));
    EXPECT_TRUE(messages.texts.empty());
    // The names are expected in character order, where capitals come before small letters, so
    // 'kestrova Standard' stands after "Maya Keys".
    EXPECT_EQ(profileNames(manager), (std::vector<std::string>{"LightWave Keys", "Maya Keys", kStandardName}));
    EXPECT_EQ(manager.getCurrentProfileName(), "Maya Keys");
    EXPECT_EQ(bindingText(manager, "Maya Keys", "Pose Rotate"), "Shift+E");
    EXPECT_EQ(bindingText(manager, "Maya Keys", "Zoom In"), "Ctrl+Alt+NUM 8");
    EXPECT_EQ(bindingText(manager, "Maya Keys", "Help"), "F12");
    EXPECT_EQ(bindingText(manager, "Maya Keys", "Undo"), "Ctrl+Z");
    EXPECT_EQ(bindingText(manager, "LightWave Keys", "Undo"), "/");
    EXPECT_EQ(bindingText(manager, "LightWave Keys", "Help"), "F1");
    // Function key codes are consecutive, so kF1 + 11 is F12, the key Help has in the current
    // profile. F1 then has to give 0, the answer for a press that no command has, although
    // LightWave Keys still binds it: only the current profile feeds the accelerators.
    EXPECT_EQ(manager.getAcceleratorTable().commandFor(kF1 + 11, false, false, false), CommandIds::kHelp);
    EXPECT_EQ(manager.getAcceleratorTable().commandFor(kF1, false, false, false), 0);
}

TEST_F(KeyMappingFileTest, AProfileWithABadShortcutIsReportedAndSkippedWhileTheOthersLoad)
{
    // Each fixture holds a faulty profile beside a good one named Kept. The message names the
    // profile, the kind of fault and the command, and it is compared exactly, down to the blank
    // before the line break.
    const struct {
        const char* fixture;
        const char* message;
    } kCases[] = {
        {"invalidShortcut.xml",
         "Error loading profile: Broken (Invalid Shortcut: Pose Rotate) \nProfile will not be loaded"},
        {"duplicateShortcut.xml",
         "Error loading profile: Clash (Duplicate Shortcut: Save Scene) \nProfile will not be loaded"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fixture);
        ShownMessages messages;
        KeyMappingManager manager;
        manager.load(keyboardFixture(c.fixture));
        // Comparing the whole list also shows that there was one message and no more.
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message});
        EXPECT_EQ(messages.captions, std::vector<std::string>{kApplicationTitle});
        EXPECT_EQ(profileNames(manager), (std::vector<std::string>{"Kept", kStandardName}));
        EXPECT_EQ(bindingText(manager, "Kept", "Help"), "F2");
    }
}

TEST_F(KeyMappingFileTest, AnUnknownCurrentProfileFallsBackToTheStandardOneSilently)
{
    ShownMessages messages;
    KeyMappingManager manager;
    manager.load(keyboardFixture("unknownCurrent.xml"));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(manager.getCurrentProfileName(), kStandardName);
    EXPECT_EQ(profileNames(manager), (std::vector<std::string>{"Maya Keys", kStandardName}));
    // F1 runs Help, so the accelerators follow the standard profile as well, not just the reported
    // name.
    EXPECT_EQ(manager.getAcceleratorTable().commandFor(kF1, false, false, false), CommandIds::kHelp);
}

TEST_F(KeyMappingFileTest, ABindingOfAnUnknownCommandIsSkippedAndTheRestOfItsProfileLoads)
{
    ShownMessages messages;
    KeyMappingManager manager;
    manager.load(keyboardFixture("unknownCommand.xml"));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(manager.getCurrentProfileName(), "Newer");
    EXPECT_EQ(bindingText(manager, "Newer", "Help"), "F2");
    // As many bindings as there are known commands: the unknown one neither added a record nor
    // cost the profile one.
    EXPECT_EQ(manager.getProfile("Newer").getBindings().size(), kKeyCommandCount);
}

TEST_F(KeyMappingFileTest, AFileWithoutProfilesLeavesTheStandardOneCurrent)
{
    KeyMappingManager manager;
    // Gives reset a profile to remove, so the list below shows that neither reset nor a load
    // without profiles leaves it behind.
    manager.createProfile("Dropped", kStandardName);
    manager.reset();
    manager.load(keyboardFixture("noProfiles.xml"));
    EXPECT_EQ(profileNames(manager), std::vector<std::string>{kStandardName});
    EXPECT_EQ(manager.getCurrentProfileName(), kStandardName);
}

TEST_F(KeyMappingFileTest, AProfileNameThatExistsAlreadyStopsTheLoad)
{
    KeyMappingManager twice;
    // Unlike a bad shortcut, a repeated name comes out as an exception, so a caller of load has to
    // be ready for it.
    EXPECT_EQ(testsupport::messageOf<DuplicateNameException>(
                  [&] { twice.load(keyboardFixture("duplicateProfileName.xml")); }),
              "KeyMapping with the name 'Twice' already exists.");

    // The standard profile exists before anything is loaded, so a file that uses its name once
    // clashes already, even with an empty KeyMapping element.
    KeyMappingManager standard;
    EXPECT_EQ(testsupport::messageOf<DuplicateNameException>([&] {
                  standard.loadFromString(std::string("<KeyboardProfiles currentMap=\"x\"><KeyMapping name=\"") +
                                          kStandardName + "\"/></KeyboardProfiles>");
              }),
              "KeyMapping with the name 'kestrova Standard' already exists.");
}

// The fixed command's binding is never written, so one read from a file
// would not survive the next save; it is not read either.
TEST_F(KeyMappingFileTest, TheFixedCommandKeepsItsBindingWhateverTheFileSays)
{
    ShownMessages messages;
    KeyMappingManager manager;
    // One profile rebinds both the fixed command and an ordinary one. Undo has to take its F6
    // while Save Scene stays on the standard Ctrl+S, which shows that the single binding is passed
    // over and not the whole profile.
    manager.loadFromString(
        "<KeyboardProfiles currentMap=\"Mine\"><KeyMapping name=\"Mine\">"
        "<KeyPress name=\"Save Scene\" ctrl=\"false\" shift=\"false\" alt=\"false\" key=\"F5\"/>"
        "<KeyPress name=\"Undo\" ctrl=\"false\" shift=\"false\" alt=\"false\" key=\"F6\"/>"
        "</KeyMapping></KeyboardProfiles>");
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(bindingText(manager, "Mine", "Save Scene"), "Ctrl+S");
    EXPECT_EQ(bindingText(manager, "Mine", "Undo"), "F6");
}

TEST_F(KeyMappingFileTest, SavingMakesTheFoldersAndWhatItWritesLoadsBackTheSame)
{
    ShownMessages messages;
    KeyMappingManager manager;
    manager.load(keyboardFixture("valid.xml"));
    // Zed starts as a copy of LightWave Keys and then differs in one press that uses all three
    // modifiers. Being made current, it also has to appear in the file's currentMap.
    manager.createProfile("Zed", "LightWave Keys");
    manager.setBinding("Zed", &command("Create Key"), keymappingtest::keyPress(true, true, true, "#"));
    manager.setProfile("Zed");

    TempDir folder;
    // Two folders deep, and nothing here creates them, so save has to.
    const std::filesystem::path file = folder / "profiles/keyboard/defaultKeyMapping.xml";
    manager.save(file.string());
    const std::string text = TempDir::readFile(file);
    EXPECT_NE(text.find("<KeyboardProfiles currentMap=\"Zed\" releaseVersion=\"18\">"), std::string::npos) << text;
    // Pins the tabs, the attribute order and the sequence of commands. Import follows Open Scene
    // directly because Save Scene, which stands between them in the command order, is the fixed
    // command and is not written.
    EXPECT_NE(text.find("\t<KeyMapping name=\"LightWave Keys\">\n"
                        "\t\t<KeyPress name=\"New Scene\" ctrl=\"true\" shift=\"false\" alt=\"false\" key=\"N\"/>\n"
                        "\t\t<KeyPress name=\"Open Scene\" ctrl=\"true\" shift=\"false\" alt=\"false\" key=\"O\"/>\n"
                        "\t\t<KeyPress name=\"Import\""),
              std::string::npos)
        << text;
    // The standard profile must stay out of the file: its name is taken in each new manager, so a
    // file that held it would stop the next load with a DuplicateNameException.
    EXPECT_EQ(text.find(kStandardName), std::string::npos);
    EXPECT_EQ(text.find("Save Scene"), std::string::npos);
    EXPECT_LT(text.find("LightWave Keys"), text.find("Maya Keys"));
    // Searches for the name attribute, because a bare "Zed" would be found earlier, in currentMap
    // on the root element.
    EXPECT_LT(text.find("Maya Keys"), text.find("name=\"Zed\""));

    KeyMappingManager again;
    again.load(file.string());
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(again.getCurrentProfileName(), "Zed");
    // Covers more than the file holds: the standard profile and the press of Save Scene are not
    // written, so the second manager has to supply them itself.
    EXPECT_EQ(everyBinding(again), everyBinding(manager));
    EXPECT_EQ(bindingText(again, "Zed", "Create Key"), "Ctrl+Alt+Shift+#");
}

// The installed file brings the one profile a user may edit, a copy of the
// standard bindings, which the Keyboard dialog lists; it is byte for byte
// what the generator, a step of every build, writes from the command
// table's keys (kestrova_key_profiles in app/CMakeLists.txt).
TEST_F(KeyMappingFileTest, TheInstalledProfilesFileHoldsTheUserDefinedProfile)
{
    // Looks the file up through the system project instead of the fixture folder, so the test
    // reads the profiles file that is in place there.
    const std::string path = FileProject::getSystemProject().getImportPath(KeyMappingManager::kProfilesFileType,
                                                                           KeyMappingManager::kProfilesFileName);
    KeyMappingManager installed;
    installed.createProfile("Dropped", kStandardName);
    installed.reset();
    installed.load(path);
    EXPECT_EQ(profileNames(installed), (std::vector<std::string>{kStandardName, kUserDefinedName}));
    EXPECT_EQ(installed.getCurrentProfileName(), kStandardName);
    for (const std::string& name : keyCommandNames())
        EXPECT_EQ(bindingText(installed, kUserDefinedName, name), bindingText(installed, kStandardName, name)) << name;

    // Compares the texts themselves. A difference in white space or order, which the bindings
    // compared above would not show, counts here, and a changed default key needs the file
    // generated again.
    EXPECT_EQ(TempDir::readFile(path), keyprofilegen::shippedProfilesText())
        << path << " is not what the build's kestrova_key_profiles step writes";
}
