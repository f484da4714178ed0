/*
 * Drives the hotkey edit dialog and the keyboard options dialog through their shown windows, with
 * simulated key presses and mouse clicks. The dialogs are made modeless, so a test can press a key
 * and then look at the control, the dialog and the profile manager in turn. A change made in the
 * list is checked in both the manager's profiles and the list's rows. The fixture's message hook
 * records message boxes, so a test can also prove that none appeared. Screenshots are saved along
 * the way.
 */
#include "app/shell/keyboard/HotkeyDialog.h"
#include "app/shell/keyboard/HotkeyEditDialog.h"
#include "app/shell/keyboard/tests/HotkeyDialogTestSupport.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/keys/HotKeyControl.h"
#include "platform/ui/lists/IconListView.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/support/SimulateVirtualKey.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace hotkeydialogtest;
using platform::ui::HotKey;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

// The members are constructed in the order declared, and that order matters: the command keys and
// the message hook are in place before the manager is made, and both outlast it.
class KeyboardDialogsSmokeTest : public UiTest {
protected:
    keymappingtest::ProgramKeyCommands keyCommands;
    keymappingtest::ShownMessages messages;
    KeyMappingManager manager;
    TempDir folder;
    // Built from the folder, so it must stay declared after it.
    std::string file = (folder / "profiles.xml").string();
};

// Creating a folder that already exists is no error, so every test can call this without caring
// which one runs first.
void saveKeyboardScreenshot(platform::ui::TemplateDialog& dialog, const std::string& name)
{
    const std::filesystem::path screenshots = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(screenshots);
    platform::ui::savePngFile(dialog.render(), screenshots / name);
}

TEST_F(KeyboardDialogsSmokeTest, TheEditDialogsControlCapturesKeys)
{
    HotkeyEditDialog edit;
    // The flags of keyPress are Ctrl, Shift, Alt, so this starts the control at CTRL+Z.
    edit.prepare("Undo", keymappingtest::keyPress(true, false, false, "Z"), "Maya Classic");
    ASSERT_TRUE(edit.dialog().createModeless());
    edit.dialog().show();
    auto* control = dynamic_cast<platform::ui::HotKeyControl*>(edit.dialog().shownControl(HotkeyEditDialog::kHotKeyId));
    ASSERT_NE(nullptr, control);
    EXPECT_EQ("CTRL+Z", control->text());

    platform::ui::pressVirtualKey(*control, {VirtualKeys::kA, true, false, true});
    // The flags of a HotKey come in another order than those of keyPress: its second flag is Alt,
    // as the ALT+BACKSPACE below shows.
    EXPECT_EQ((HotKey{VirtualKeys::kA, true, false, true}), edit.hotKey());
    // The dialog puts Backspace in itself, with the modifiers held.
    platform::ui::pressVirtualKey(*control, {VirtualKeys::kBackspace, false, true, false});
    EXPECT_EQ((HotKey{VirtualKeys::kBackspace, false, true, false}), edit.hotKey());
    EXPECT_EQ("ALT+BACKSPACE", control->text());
    // Caps Lock changes nothing.
    platform::ui::pressKeys(*control, "CapsLock");
    EXPECT_EQ("ALT+BACKSPACE", control->text());
    saveKeyboardScreenshot(edit.dialog(), "hotkey-edit.png");

    // Enter presses OK, which reads the control.
    platform::ui::pressKeys(*control, "Return");
    // Stops here if the dialog is still open, because the result checked next is what OK took from
    // the control.
    ASSERT_TRUE(edit.dialog().ended());
    EXPECT_EQ("BACKSPACE", edit.result().key);
    EXPECT_TRUE(edit.result().alt);
    EXPECT_FALSE(edit.result().ctrl);
}

TEST_F(KeyboardDialogsSmokeTest, TheProfileListRenamesByItsLabel)
{
    ASSERT_TRUE(manager.createProfile("Maya Classic", kHotkeyStandardProfile));
    ASSERT_TRUE(manager.createProfile("LightWave Keys", kHotkeyStandardProfile));
    HotkeyDialog dialog(&manager, file);
    ASSERT_TRUE(dialog.dialog().createModeless());
    dialog.dialog().show();
    auto* list = dynamic_cast<platform::ui::IconListView*>(dialog.dialog().shownControl(HotkeyDialog::kProfileListId));
    ASSERT_NE(nullptr, list);
    // Three rows are the standard profile and the two made above. Maya Classic was created first
    // but is found at row 2, so rows do not follow the order of creation.
    ASSERT_EQ(3u, list->items().size());
    EXPECT_EQ(6, list->imageCount());
    EXPECT_EQ(3, list->items()[2].image);
    EXPECT_EQ(0, list->selectedRow());
    saveKeyboardScreenshot(dialog.dialog(), "keyboard-options.png");

    // The person picks a profile in the list: its bindings are shown.
    list->setFocus();
    // Each Right moves the selection by one row, here from 0 to 1 to 2.
    platform::ui::pressVirtualKey(*list, {VirtualKeys::kRight, false, false, false});
    platform::ui::pressVirtualKey(*list, {VirtualKeys::kRight, false, false, false});
    ASSERT_EQ(2, list->selectedRow());
    EXPECT_EQ("Maya Classic", dialog.displayedProfileName());

    // F2 opens the label; Escape cancels it and leaves the dialog open.
    platform::ui::pressVirtualKey(*list, {VirtualKeys::kF1 + 1, false, false, false});
    ASSERT_TRUE(list->isEditingLabel());
    EXPECT_TRUE(dialog.editingProfileLabel());
    list->typeLabel("Maya Renamed");
    platform::ui::pressKeys(*list, "Escape");
    EXPECT_FALSE(list->isEditingLabel());
    // The open label took the Escape. The same key ends the dialog at the end of this test, when
    // no label is open.
    EXPECT_FALSE(dialog.dialog().ended());
    EXPECT_NE(nullptr, manager.getProfiles().find("Maya Classic"));

    // Enter ends it and renames the profile, the dialog still open.
    platform::ui::pressVirtualKey(*list, {VirtualKeys::kF1 + 1, false, false, false});
    ASSERT_TRUE(list->isEditingLabel());
    list->typeLabel("Maya Renamed");
    platform::ui::pressKeys(*list, "Return");
    EXPECT_FALSE(dialog.dialog().ended());
    EXPECT_NE(nullptr, manager.getProfiles().find("Maya Renamed"));
    // A rename replaces the entry in place of adding one: still three rows, with the renamed
    // profile selected at row 2.
    ASSERT_EQ(3u, list->items().size());
    EXPECT_EQ("Maya Renamed", list->items()[2].text);
    EXPECT_EQ(2, list->selectedRow());
    EXPECT_TRUE(messages.texts.empty());

    // A double-click on the list edits the selected binding.
    bool edited = false;
    // Stands in for running the edit dialog, so the double-click returns at once. It answers
    // Cancel, as a person backing out would.
    dialog.setEditDialogRunner([&edited](HotkeyEditDialog&) {
        edited = true;
        return platform::ui::kDialogIdCancel;
    });
    platform::ui::doubleClickMouse(*list, 2, 2);
    EXPECT_TRUE(edited);

    // Escape, no label open: the dialog ends.
    platform::ui::pressKeys(*list, "Escape");
    EXPECT_TRUE(dialog.dialog().ended());
}

// The person clicks "Add Profile", names the new profile by its label, and
// clicks "Delete Profile" to remove it again.
TEST_F(KeyboardDialogsSmokeTest, AddProfileAndDeleteProfileAreButtonsAPersonClicks)
{
    ASSERT_TRUE(manager.createProfile("Maya Classic", kHotkeyStandardProfile));
    HotkeyDialog dialog(&manager, file);
    ASSERT_TRUE(dialog.dialog().createModeless());
    dialog.dialog().show();
    auto* list = dynamic_cast<platform::ui::IconListView*>(dialog.dialog().shownControl(HotkeyDialog::kProfileListId));
    platform::ui::Widget* add = dialog.dialog().shownControl(HotkeyDialog::kAddProfileId);
    platform::ui::Widget* remove = dialog.dialog().shownControl(HotkeyDialog::kDeleteProfileId);
    // The pointers are used without further checks below, so a missing control has to end the test
    // here.
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, add);
    ASSERT_NE(nullptr, remove);
    EXPECT_TRUE(dialog.dialog().isVisible(HotkeyDialog::kAddProfileId));
    EXPECT_TRUE(dialog.dialog().isVisible(HotkeyDialog::kDeleteProfileId));
    // Each has room for its text on the dialog's bottom row.
    EXPECT_GT(add->width(), 0);
    EXPECT_GT(remove->width(), 0);
    EXPECT_TRUE(dialog.dialog().unreadableTexts().empty());

    // Clicks the middle of the button, which is why its width is checked first.
    platform::ui::clickMouse(*add, add->width() / 2, add->height() / 2);
    ASSERT_NE(nullptr, manager.getProfiles().find("New Profile01"));
    ASSERT_EQ(3u, list->items().size());
    // The added profile is also the selected one, so the F2 below opens its label and not that of
    // Maya Classic.
    EXPECT_EQ("New Profile01", list->items()[list->selectedRow()].text);
    saveKeyboardScreenshot(dialog.dialog(), "keyboard-options-profile-added.png");

    list->setFocus();
    // Function key codes follow one another, so kF1 + 1 is F2.
    platform::ui::pressVirtualKey(*list, {VirtualKeys::kF1 + 1, false, false, false});
    ASSERT_TRUE(list->isEditingLabel());
    list->typeLabel("My Keys");
    platform::ui::pressKeys(*list, "Return");
    EXPECT_NE(nullptr, manager.getProfiles().find("My Keys"));
    EXPECT_EQ("My Keys", list->items()[list->selectedRow()].text);

    platform::ui::clickMouse(*remove, remove->width() / 2, remove->height() / 2);
    EXPECT_EQ(nullptr, manager.getProfiles().find("My Keys"));
    // Back to the standard profile and Maya Classic: two rows at first, three after the add, two
    // after the delete.
    EXPECT_EQ(2u, list->items().size());
    EXPECT_FALSE(dialog.dialog().ended());
    // Neither the rename nor the delete put up a message box, so deleting asks for no confirmation
    // this way.
    EXPECT_TRUE(messages.texts.empty());
}

} // namespace
