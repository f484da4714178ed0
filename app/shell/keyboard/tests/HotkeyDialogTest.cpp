/*
 * Drives the keyboard options dialog through its controls and handlers, then checks its lists, the
 * mapping manager and the profiles file. The fixture supplies a manager holding three profiles
 * beside the standard one, and a file path in a fresh folder. Tests either call OnInitDialog and
 * operate the controls directly, or install a dialog hook that plays the user's part before
 * DoModal runs, and put the previous hook back afterwards. Edits reach the manager at once, while
 * the file and the choice of current profile wait for OK. A second fixture repeats the save in a
 * child process over a read-only install.
 */
#include "app/shell/keyboard/HotkeyDialog.h"

#include "app/shell/keyboard/KeyboardOptions.h"
#include "app/shell/keyboard/tests/HotkeyDialogTestSupport.h"
#include "base/core/persist/FileProject.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/PreferencesLocation.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/ReadOnlyInstall.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

using namespace hotkeydialogtest;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

class HotkeyDialogTest : public HotkeyDialogFixture {};

// Which profiles the list shows, in which order and with which icon: the
// standard ones first, then the others by name, the first application name
// found deciding the icon, the program's for none (a profile Add Profile
// made is listed, so it can be renamed and deleted).
TEST_F(HotkeyDialogTest, ProfilesListedByNameWithTheirApplicationsIcons)
{
    // The image is the icon index of the row: 0 for the program's own, and in the table below 1
    // for LightWave, 2 for MotionBuilder, 3 for Maya, 4 for 3ds max and 5 for SOFTIMAGE|.
    struct Row {
        std::string name;
        int image;
    };
    // Two names are near misses that must get icon 0: "SOFTIMAGE XSI" lacks the bar and "maya
    // lower case" the capital. "Maya with LightWave keys" holds two application names and gets
    // LightWave's icon, so the position within the name does not decide.
    for (const char* name : {"kestrova User-Defined", "3ds max 8", "MotionBuilder 7", "SOFTIMAGE| XSI 5",
                             "Maya with LightWave keys", "maya lower case", "SOFTIMAGE XSI"})
        ASSERT_TRUE(manager.createProfile(name, kHotkeyStandardProfile));
    // The order after the two standard names is by character code: digits, then capitals, then
    // small letters, which puts "maya lower case" last. The space sorts before the bar, so
    // "SOFTIMAGE XSI" precedes "SOFTIMAGE| XSI 5".
    const std::vector<Row> expected = {
        {kHotkeyStandardProfile, 0}, {"kestrova User-Defined", 0},    {"3ds max 8", 4},
        {"Custom", 0},               {"LightWave Keys", 1},           {"Maya Classic", 3},
        {"Maya with LightWave keys", 1}, {"MotionBuilder 7", 2},      {"SOFTIMAGE XSI", 0},
        {"SOFTIMAGE| XSI 5", 5},     {"maya lower case", 0},
    };
    HotkeyDialog dialog(&manager, file);
    dialog.OnInitDialog();
    // Must stop the test on a mismatch, since the loop indexes the dialog's rows by the expected
    // count.
    ASSERT_EQ(expected.size(), dialog.profileRows().size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].name, dialog.profileRows()[i]) << i;
        EXPECT_EQ(expected[i].image, dialog.profileImages()[i]) << expected[i].name;
    }
    // The control must show the same rows in the same order, because a row index found in
    // profileRows() is used to choose in the control.
    EXPECT_EQ(dialog.profileRows(), dialog.dialog().items(HotkeyDialog::kProfileListId));
    // The current profile is selected and shown.
    EXPECT_EQ(0, dialog.dialog().selection(HotkeyDialog::kProfileListId));
    EXPECT_EQ(kHotkeyStandardProfile, dialog.displayedProfileName());
    const auto columns = dialog.dialog().columns(HotkeyDialog::kBindingListId);
    ASSERT_EQ(5u, columns.size());
    // A twentieth of the list's width, rounded to the nearest pixel: a width of 409 gives 419 / 20
    // = 20, and 410 gives 21. At a unit of 20 the command column is 140 wide and the Shift column
    // 40.
    const int unit = (dialog.dialog().clientWidth(HotkeyDialog::kBindingListId) + 10) / 20;
    EXPECT_EQ("Command", columns[0].title);
    EXPECT_EQ("Key", columns[4].title);
    EXPECT_EQ(7 * unit, columns[0].width);
    EXPECT_EQ(2 * unit, columns[3].width);
}

TEST_F(HotkeyDialogTest, BindingRowsShowTheModifiersAndTheKey)
{
    // Has to come before OnInitDialog, which opens the dialog on the manager's current profile.
    manager.setProfile("Maya Classic");
    HotkeyDialog dialog(&manager, file);
    dialog.OnInitDialog();
    EXPECT_EQ("Maya Classic", dialog.displayedProfileName());
    EXPECT_EQ("Maya Classic", dialog.dialog().selectedText(HotkeyDialog::kProfileListId));
    const auto rows = dialog.dialog().rows(HotkeyDialog::kBindingListId);
    const auto& bindings = manager.getProfile("Maya Classic").getBindings();
    ASSERT_EQ(bindings.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KeyPressInfo& b = bindings[i];
        // Row i shows binding i. The cells run command, Ctrl, Alt, Shift, key, with an empty cell
        // for a modifier that is not held; this is not the order of the fields in KeyPressInfo.
        EXPECT_EQ((std::vector<std::string>{*b.command, b.ctrl ? "Ctrl" : "", b.alt ? "Alt" : "",
                                            b.shift ? "Shift" : "", b.key}),
                  rows[i]);
    }
    EXPECT_EQ(std::vector<int>{0}, dialog.dialog().selectedRows(HotkeyDialog::kBindingListId));
}

// "Edit Hotkey..." by the profile shown and the binding row selected; the
// selected row stays when another profile is shown.
TEST_F(HotkeyDialogTest, EditHotkeyEnabledByProfileAndRow)
{
    HotkeyDialog dialog(&manager, file);
    dialog.OnInitDialog();
    // The row count and the Save Scene row are read once, while the standard profile is shown, and
    // reused for the other two, so the profiles must list the same commands in the same order.
    const std::size_t rowCount = dialog.dialog().rows(HotkeyDialog::kBindingListId).size();
    const int saveRow = bindingRow(dialog, "Save Scene");
    for (const char* profile : {kHotkeyStandardProfile, "Maya Classic", "LightWave Keys"}) {
        dialog.dialog().choose(HotkeyDialog::kProfileListId, profileRow(dialog, profile));
        for (std::size_t row = 0; row < rowCount; ++row) {
            dialog.dialog().selectRows(HotkeyDialog::kBindingListId, {static_cast<int>(row)});
            // No row of the standard profile can be edited, and Save Scene can be edited in no
            // profile; the other rows of the other profiles can.
            const bool expected = std::string(profile) != kHotkeyStandardProfile && static_cast<int>(row) != saveRow;
            EXPECT_EQ(expected, dialog.dialog().isEnabled(HotkeyDialog::kEditHotkeyId)) << profile << " row " << row;
        }
    }
    // LightWave Keys is still shown from the last pass of the loop. Row 4 is chosen because it
    // differs from the initial row 0, so a selection reset by the profile change would show.
    dialog.dialog().selectRows(HotkeyDialog::kBindingListId, {4});
    dialog.dialog().choose(HotkeyDialog::kProfileListId, profileRow(dialog, "Maya Classic"));
    EXPECT_EQ(std::vector<int>{4}, dialog.dialog().selectedRows(HotkeyDialog::kBindingListId));
}

TEST_F(HotkeyDialogTest, RenamingByLabelEdit)
{
    // The list and the selection expected once the label edit has ended.
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        bool cancelled;
        std::vector<std::string> listed;
        std::string selected;
    };
    const std::vector<std::string> kept = {kHotkeyStandardProfile, "Custom", "LightWave Keys", "Maya Classic"};
    // A name already in use leaves the list alone but moves the selection: Maya Classic renamed to
    // LightWave Keys ends with LightWave Keys selected and shown. The standard profile keeps its
    // name whatever is typed.
    const std::vector<Case> cases = {
        {"renamed", "Maya Classic", "Maya Modern", false, {kHotkeyStandardProfile, "Custom", "LightWave Keys", "Maya Modern"},
         "Maya Modern"},
        {"to an existing name", "Maya Classic", "LightWave Keys", false, kept, "LightWave Keys"},
        {"unchanged", "Maya Classic", "Maya Classic", false, kept, "Maya Classic"},
        {"the standard profile", kHotkeyStandardProfile, "Maya Standard", false, kept, kHotkeyStandardProfile},
        {"to no application's name", "Maya Classic", "Mine", false,
         {kHotkeyStandardProfile, "Custom", "LightWave Keys", "Mine"}, "Mine"},
        {"cancelled", "Maya Classic", "Maya Classic", true, kept, "Maya Classic"},
    };
    for (const Case& c : cases) {
        // A manager for each case, since a successful rename would change the starting list of the
        // next one.
        KeyMappingManager fresh;
        for (const char* name : {"Maya Classic", "LightWave Keys", "Custom"})
            ASSERT_TRUE(fresh.createProfile(name, kHotkeyStandardProfile));
        HotkeyDialog dialog(&fresh, file);
        dialog.OnInitDialog();
        dialog.dialog().choose(HotkeyDialog::kProfileListId, profileRow(dialog, c.from));
        // Sets the editing state that onEndLabelEdit has to clear on every outcome, a refused or
        // cancelled edit included.
        dialog.onBeginLabelEdit();
        EXPECT_TRUE(dialog.editingProfileLabel());
        dialog.onEndLabelEdit(c.from, c.to, c.cancelled);
        EXPECT_FALSE(dialog.editingProfileLabel());
        EXPECT_EQ(c.listed, dialog.profileRows()) << c.name;
        EXPECT_EQ(c.selected, dialog.dialog().selectedText(HotkeyDialog::kProfileListId)) << c.name;
        EXPECT_EQ(c.selected, dialog.displayedProfileName()) << c.name;
    }
    // A refused rename is silent too: neither the name in use nor the standard profile brings up a
    // message box.
    EXPECT_TRUE(messages.texts.empty());
}

// A binding captured in "Edit Hotkey": stored, or refused with the exact
// message while the edited command keeps its binding.
TEST_F(HotkeyDialogTest, EditedBindingsStoredOrRefused)
{
    // Read from the fixture's manager, but valid for the fresh ones below, because both make Maya
    // Classic as a copy of the standard profile.
    const KeyPressInfo copy = manager.getProfile("Maya Classic").getBinding(&keymappingtest::command("Copy"));
    // An empty message means the captured key press is stored; the binding is what Undo must have
    // afterwards.
    struct Case {
        const char* name;
        platform::ui::HotKey captured;
        std::string message;
        std::string binding;
    };
    // A HotKey is key code, Ctrl, Alt, Shift, so F1 + 8 with true, false, true reads as
    // Ctrl+Shift+F9. Key code 0 is a press without a key, refused even with Ctrl and Alt held.
    // Undo keeps Ctrl+Z after both refusals.
    const std::vector<Case> cases = {
        {"stored", {VirtualKeys::kF1 + 8, true, false, true}, "", "Ctrl+Shift+F9"},
        {"duplicate", hotKeyOf(copy), "Shortcut already exists for the Copy command.\nPlease change this one first.",
         "Ctrl+Z"},
        {"no key", {0, true, true, false}, "Shortcut is not a valid Windows shortcut", "Ctrl+Z"},
    };
    for (const Case& c : cases) {
        KeyMappingManager fresh;
        ASSERT_TRUE(fresh.createProfile("Maya Classic", kHotkeyStandardProfile));
        // Made inside the loop so that the messages of one case are not counted in the next.
        keymappingtest::ShownMessages shown;
        HotkeyDialog dialog(&fresh, file);
        dialog.OnInitDialog();
        pick(dialog, "Maya Classic", "Undo");
        ASSERT_TRUE(dialog.dialog().isEnabled(HotkeyDialog::kEditHotkeyId));
        // Takes the place of the modal edit dialog and must be set before the click, which runs
        // it.
        dialog.setEditDialogRunner(capture(c.captured));
        dialog.dialog().click(HotkeyDialog::kEditHotkeyId);
        EXPECT_EQ(c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message}, shown.texts)
            << c.name;
        EXPECT_EQ(c.binding, keymappingtest::bindingText(fresh, "Maya Classic", "Undo")) << c.name;
        // The list shows the profile as it is now, the row still selected.
        const int row = bindingRow(dialog, "Undo");
        EXPECT_EQ(std::vector<int>{row}, dialog.dialog().selectedRows(HotkeyDialog::kBindingListId));
        const auto cells = dialog.dialog().rows(HotkeyDialog::kBindingListId)[static_cast<std::size_t>(row)];
        EXPECT_EQ(fresh.getProfile("Maya Classic").getBinding(&keymappingtest::command("Undo")).key, cells[4]);
    }
}

TEST_F(HotkeyDialogTest, EditHotkeyTellsTheEditDialogWhatItEdits)
{
    HotkeyDialog dialog(&manager, file);
    dialog.OnInitDialog();
    pick(dialog, "LightWave Keys", "Lock Layout");
    std::string command;
    std::string current;
    std::string profile;
    // Notes the texts the edit dialog was given and answers Cancel, so the binding compared
    // further down must not change.
    dialog.setEditDialogRunner([&](HotkeyEditDialog& edit) {
        command = edit.commandText();
        current = edit.currentText();
        profile = edit.profileText();
        return platform::ui::kDialogIdCancel;
    });
    const std::string before = binding("LightWave Keys", "Lock Layout");
    // A double-click anywhere edits the selected binding.
    EXPECT_TRUE(dialog.PreTranslateDoubleClick());
    EXPECT_EQ("Command: Lock Layout", command);
    EXPECT_EQ("Ctrl + Shift + L", current);
    EXPECT_EQ("Profile: LightWave Keys", profile);
    EXPECT_EQ(before, binding("LightWave Keys", "Lock Layout"));

    // Not on the standard profile, though the click is still taken.
    command.clear();
    // Row 0 is the standard profile, which is listed first.
    dialog.dialog().choose(HotkeyDialog::kProfileListId, 0);
    EXPECT_TRUE(dialog.PreTranslateDoubleClick());
    // The runner would have filled the command again, so an empty one shows that no edit dialog
    // was run.
    EXPECT_EQ("", command);
    // F2 is the dialog's; other keys are not.
    EXPECT_TRUE(dialog.PreTranslateKeyDown(VirtualKeys::kF1 + 1));
    EXPECT_FALSE(dialog.PreTranslateKeyDown(VirtualKeys::kA));
}

TEST_F(HotkeyDialogTest, OkMakesTheProfileCurrentWritesTheFileAndReadsItBack)
{
    HotkeyDialog dialog(&manager, file);
    // The hook acts on the dialog while DoModal runs: it edits Undo in Maya Classic, then presses
    // Enter for OK. It must be installed before DoModal.
    const auto previous = platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        pick(dialog, "Maya Classic", "Undo");
        // F1 + 9 with only Alt held, which reads as Alt+F10.
        dialog.setEditDialogRunner(capture({VirtualKeys::kF1 + 9, false, true, false}));
        shown.click(HotkeyDialog::kEditHotkeyId);
        shown.pressKey(platform::ui::DialogKey::Enter);
    });
    EXPECT_EQ(platform::ui::kDialogIdOk, dialog.DoModal());
    platform::ui::setDialogHook(previous);

    // OK makes the profile shown at that moment the current one; nothing here calls setProfile.
    EXPECT_EQ("Maya Classic", manager.getCurrentProfileName());
    EXPECT_EQ("Alt+F10", binding("Maya Classic", "Undo"));
    ASSERT_TRUE(std::filesystem::exists(file));
    // A second manager, so that what is compared comes from the file and not from memory.
    KeyMappingManager reread;
    reread.load(file);
    EXPECT_EQ("Maya Classic", reread.getCurrentProfileName());
    EXPECT_EQ("Alt+F10", keymappingtest::bindingText(reread, "Maya Classic", "Undo"));
    // The profile without an application name is kept too.
    EXPECT_EQ(keymappingtest::profileNames(manager), keymappingtest::profileNames(reread));
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(HotkeyDialogTest, EscapeKeepsTheEditsInMemoryOnly)
{
    // Deliberately not the profile edited below, so the last check can tell showing a profile from
    // making it current.
    manager.setProfile("LightWave Keys");
    HotkeyDialog dialog(&manager, file);
    const auto previous = platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        pick(dialog, "Maya Classic", "Undo");
        dialog.setEditDialogRunner(capture({VirtualKeys::kF1 + 9, false, true, false}));
        shown.click(HotkeyDialog::kEditHotkeyId);
        shown.pressKey(platform::ui::DialogKey::Escape);
    });
    EXPECT_EQ(platform::ui::kDialogIdCancel, dialog.DoModal());
    platform::ui::setDialogHook(previous);

    EXPECT_FALSE(std::filesystem::exists(file));
    // The edit went into the manager when the edit dialog was accepted, and Escape does not take
    // it back.
    EXPECT_EQ("Alt+F10", binding("Maya Classic", "Undo"));
    EXPECT_EQ("LightWave Keys", manager.getCurrentProfileName());
}

// A file that cannot be written: the edits stay and the reason is shown.
// The current profile renamed and the dialog left with Escape: it opens
// again on the profiles as they are.
TEST_F(HotkeyDialogTest, OpensAgainAfterTheCurrentProfileWasRenamed)
{
    manager.setProfile("Maya Classic");
    {
        // The inner scope destroys the first dialog before the second one opens on the same
        // manager.
        HotkeyDialog first(&manager, file);
        first.OnInitDialog();
        first.onEndLabelEdit("Maya Classic", "Maya Modern", false);
        first.dialog().pressKey(platform::ui::DialogKey::Escape);
    }
    HotkeyDialog again(&manager, file);
    EXPECT_NO_THROW(again.OnInitDialog());
    // Without OK the renamed profile was not made current, so the dialog opens on the standard
    // profile and not on Maya Modern.
    EXPECT_EQ(kHotkeyStandardProfile, again.displayedProfileName());
    EXPECT_EQ(again.dialog().rows(HotkeyDialog::kBindingListId).size(),
              manager.getProfile(kHotkeyStandardProfile).getBindings().size());
}

TEST_F(HotkeyDialogTest, AProfilesFileThatCannotBeWrittenLosesNothing)
{
    // A folder standing at the file's path makes the write fail whatever rights the user has.
    std::filesystem::create_directories(file);
    HotkeyDialog dialog(&manager, file);
    dialog.OnInitDialog();
    pick(dialog, "Maya Classic", "Undo");
    dialog.setEditDialogRunner(capture({VirtualKeys::kF1 + 9, false, true, false}));
    dialog.onEditHotkey();
    dialog.OnOK();
    // The failed write does not hold the dialog open: it ends, shows one message, and the profile
    // shown still becomes current.
    EXPECT_TRUE(dialog.dialog().ended());
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_EQ("Alt+F10", binding("Maya Classic", "Undo"));
    EXPECT_EQ("Maya Classic", manager.getCurrentProfileName());
}

// Installed where the data folder cannot be written: OK keeps the profiles
// in the state folder without a word, the shipped file stays as it was, and
// the profiles read back, then and at the next start, are the ones saved.
class HotkeyDialogReadOnlyInstallTest : public HotkeyDialogFixture {
protected:
    // Relative to the data folder. The child writes the shipped file there and names it in its
    // project, and the parent reads the real one from the same place.
    static constexpr const char* kShippedName = "keyboard/defaultKeyMapping.xml";

    // In the death test's child; ends it.
    [[noreturn]] void saveAndReadBack(const std::string& shipped)
    {
        // The smallest project that maps the profiles' file type and name to the shipped file.
        const std::string projectText = std::string("<Project description=\"t\"><Imports><File type=\"")
                                        + KeyMappingManager::kProfilesFileType + "\" name=\""
                                        + KeyMappingManager::kProfilesFileName + "\" path=\"" + kShippedName
                                        + "\"/></Imports></Project>";
        const auto install = testsupport::enterReadOnlyInstall({{kShippedName, shipped}, {"project.qxp", projectText}});
        // Loaded before the dialog is made, because the dialog gets an empty file name and then
        // uses the project's profiles file.
        FileProject project;
        CHILD_CHECK(project.load((install.data / "project.qxp").string()));
        const std::string profilesFile =
            project.getImportPath(KeyMappingManager::kProfilesFileType, KeyMappingManager::kProfilesFileName);
        // As the main frame reads them at the start.
        KeyMappingManager installed;
        installed.load(PreferencesLocation::forReading(profilesFile));
        // A manager has the standard profile even before loading, so only a count above one shows
        // that the shipped file was read.
        const bool shippedRead = installed.getProfiles().size() > 1;
        installed.createProfile("Mine", kHotkeyStandardProfile);
        HotkeyDialog dialog(&installed, std::string());
        dialog.OnInitDialog();
        pick(dialog, "Mine", "Undo");
        dialog.setEditDialogRunner(capture({VirtualKeys::kF1 + 9, false, true, false}));
        dialog.onEditHotkey();
        dialog.OnOK();

        // Only the file name is kept under the program's state folder; the "keyboard" part of the
        // shipped path is dropped.
        const std::filesystem::path kept =
            install.state / PreferencesLocation::kProgramName / "defaultKeyMapping.xml";
        const bool keptWritten = std::filesystem::exists(kept);
        const bool shippedKept = TempDir::readFile(install.data / kShippedName) == shipped;
        const std::string readBack = savedProfile(installed);
        // Plays the next start: the same project path must now lead forReading to the kept copy
        // instead of the shipped file.
        KeyMappingManager restarted;
        restarted.load(PreferencesLocation::forReading(profilesFile));
        const std::string atRestart = savedProfile(restarted);
        const bool silent = messages.texts.empty();
        // The files are gone after this, so the results are gathered into locals before it and
        // checked after it.
        install.remove();
        CHILD_CHECK(shippedRead);
        CHILD_CHECK(silent);
        CHILD_CHECK(keptWritten);
        CHILD_CHECK(shippedKept);
        // The current profile's name, a space and the binding of Undo, as savedProfile joins them.
        CHILD_CHECK(readBack == "Mine Alt+F10");
        CHILD_CHECK(atRestart == "Mine Alt+F10");
        ::testsupport::endChildProcess(0);
    }

    // The current profile and the binding the dialog gave, or why not.
    static std::string savedProfile(KeyMappingManager& manager)
    {
        // An exception becomes the returned text, so it fails the comparison in the child instead
        // of ending it early.
        try {
            return manager.getCurrentProfileName() + " " + keymappingtest::bindingText(manager, "Mine", "Undo");
        } catch (const std::exception& error) {
            return error.what();
        }
    }
};

TEST_F(HotkeyDialogReadOnlyInstallTest, OkKeepsTheProfilesInTheStateFolderAndTheyAreReadBack)
{
    // In this style the child runs the test binary anew instead of going on from a fork, and the
    // changes made for the read-only install stay in that process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string shipped = TempDir::readFile(platform::os::SuiteFolders::find().data / kShippedName);
    EXPECT_EXIT(saveAndReadBack(shipped), ::testing::ExitedWithCode(0), "");
}

// Add Profile adds a copy of the standard profile under the next free "New
// Profile" name and shows it; Delete Profile removes the profile shown and
// is offered for every profile but the standard one.
TEST_F(HotkeyDialogTest, AddProfileShowsANewCopyAndDeleteProfileRemovesTheOneShown)
{
    manager.setProfile("Maya Classic");
    HotkeyDialog dialog(&manager, file);
    dialog.OnInitDialog();
    platform::ui::TemplateDialog& shown = dialog.dialog();
    EXPECT_TRUE(shown.isEnabled(HotkeyDialog::kAddProfileId));
    EXPECT_TRUE(shown.isEnabled(HotkeyDialog::kDeleteProfileId));

    // The number has two digits and counts up from 01; the second pass finds 01 taken and gets 02.
    for (const char* added : {"New Profile01", "New Profile02"}) {
        shown.click(HotkeyDialog::kAddProfileId);
        ASSERT_NE(nullptr, manager.getProfiles().find(added));
        EXPECT_EQ(added, shown.selectedText(HotkeyDialog::kProfileListId));
        EXPECT_EQ(added, dialog.displayedProfileName());
        EXPECT_EQ(0, dialog.profileImages()[static_cast<std::size_t>(profileRow(dialog, added))]);
        EXPECT_EQ(binding(kHotkeyStandardProfile, "Undo"), binding(added, "Undo"));
        EXPECT_TRUE(shown.isEnabled(HotkeyDialog::kDeleteProfileId));
    }

    // The standard profile cannot be deleted: the button is off, and asked
    // anyway the dialog says so.
    shown.choose(HotkeyDialog::kProfileListId, profileRow(dialog, kHotkeyStandardProfile));
    EXPECT_FALSE(shown.isEnabled(HotkeyDialog::kDeleteProfileId));
    // Called directly, because the disabled button offers no way to it.
    dialog.onDeleteProfile();
    EXPECT_EQ(std::vector<std::string>{"Can't delete kestrova Standard profile."}, messages.texts);

    // Deleting another profile selects the current one; deleting the
    // current one makes the standard profile current.
    shown.choose(HotkeyDialog::kProfileListId, profileRow(dialog, "New Profile01"));
    shown.click(HotkeyDialog::kDeleteProfileId);
    EXPECT_EQ(nullptr, manager.getProfiles().find("New Profile01"));
    EXPECT_EQ("Maya Classic", shown.selectedText(HotkeyDialog::kProfileListId));
    // Maya Classic is selected after the deletion above, so the same click now removes the current
    // profile.
    shown.click(HotkeyDialog::kDeleteProfileId);
    EXPECT_EQ(nullptr, manager.getProfiles().find("Maya Classic"));
    EXPECT_EQ(kHotkeyStandardProfile, manager.getCurrentProfileName());
    EXPECT_EQ(kHotkeyStandardProfile, shown.selectedText(HotkeyDialog::kProfileListId));
    EXPECT_EQ((std::vector<std::string>{kHotkeyStandardProfile, "Custom", "LightWave Keys", "New Profile02"}),
              dialog.profileRows());
    // Still the one refusal from above: the two deletions showed no message.
    EXPECT_EQ(1u, messages.texts.size());
}

TEST_F(HotkeyDialogTest, KeyboardOptionsRebuildTheAcceleratorsAfterOkOnly)
{
    for (const platform::ui::DialogKey key : {platform::ui::DialogKey::Enter, platform::ui::DialogKey::Escape}) {
        // The Enter pass writes the file, so it has to be removed or the Escape pass would find
        // it.
        std::filesystem::remove(file);
        int rebuilt = 0;
        const auto previous =
            platform::ui::setDialogHook([key](platform::ui::TemplateDialog& shown) { shown.pressKey(key); });
        // The null mode means there is no tool to select; the lambda counts the rebuilds, one
        // after OK and none after Escape.
        const int answer = runKeyboardOptions({&manager, nullptr, [&rebuilt] { ++rebuilt; }, file});
        platform::ui::setDialogHook(previous);
        const bool ok = key == platform::ui::DialogKey::Enter;
        EXPECT_EQ(ok ? platform::ui::kDialogIdOk : platform::ui::kDialogIdCancel, answer);
        EXPECT_EQ(ok ? 1 : 0, rebuilt);
        EXPECT_EQ(ok, std::filesystem::exists(file));
    }
}

} // namespace
