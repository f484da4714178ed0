/*
 * Checks the dialog that asks for a rig group name: how a taken proposal is numbered, when OK is
 * enabled, what is shown and where, and what is written back to the request. Most tests install a
 * dialog hook, which gets the dialog while ask runs, acts on it and stores what it sees in locals
 * that are compared after ask returns. One test opens the real window without a hook and drives it
 * from inside the modal loop, and the last one draws the dialog to a picture file.
 */
#include "app/views/panels/rig/RigEditorAddRenameDialog.h"

#include "app/controls/CColorButton.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using NameDialog = RigEditorAddRenameDialog;
using Names = std::vector<std::string>;

// Restores the real dialogs whatever a test leaves installed.
struct RigNameDialogHookGuard {
    // Done in a destructor so that the hook also goes when an ASSERT leaves the test early. The
    // hooks capture locals by reference and must not outlive them.
    ~RigNameDialogHookGuard() { platform::ui::setDialogHook({}); }
};

TEST(RigEditorAddRenameDialogTest, ATakenProposalGetsTheFirstFreeCounter)
{
    struct Case {
        std::string proposal;
        Names existing;
        std::string expected;
    };
    // A free proposal is kept. A taken one gets a two-digit counter from 01 upwards in place of
    // any digits at its end: MotionTransferRigGroup01 with 01 and 02 taken becomes 03, and Run7
    // becomes Run01, not Run8.
    const std::vector<Case> cases{
        {"MotionTransferRigGroup01", {"MotionTransferRigGroup01", "MotionTransferRigGroup02"},
         "MotionTransferRigGroup03"},
        {"MotionTransferRigGroup01", {"Standard Motion Transfer"}, "MotionTransferRigGroup01"},
        {"Walk", {"Walk"}, "Walk01"},
        {"Walk", {"Walk", "Walk01", "Walk02"}, "Walk03"},
        // A copy's proposal.
        {"Copy of Walk", {"Walk", "Copy of Walk"}, "Copy of Walk01"},
        {"Run7", {"Run7"}, "Run01"},
    };
    for (const Case& c : cases) {
        NameDialog dialog;
        dialog.setExistingNames(c.existing);
        dialog.setGroupName(c.proposal, true);
        EXPECT_EQ(c.expected, dialog.getGroupName()) << c.proposal;
        // With false the name is taken as it stands, even if it exists already.
        dialog.setGroupName(c.proposal, false);
        EXPECT_EQ(c.proposal, dialog.getGroupName()) << c.proposal;
    }
}

TEST(RigEditorAddRenameDialogTest, OkIsEnabledOnlyForANameTheRigTypeCanTake)
{
    RigNameDialogHookGuard guard;
    struct Case {
        std::string typed;
        bool okEnabled;
    };
    // An empty name and an existing name are refused. The comparison is exact, so walk and Walk
    // with a space at its end both count as free beside Walk.
    const std::vector<Case> cases{
        {"Sprint", true},
        {"", false},
        {"Standard Motion Transfer", false},
        {"standard motion transfer", true},
        {"Walk", false},
        {"walk", true},
        {"Walk ", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a case fails if the hook never ran.
        bool enabled = !c.okEnabled;
        std::string kept;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            shown.typeText(NameDialog::kGroupNameEditId, c.typed);
            enabled = shown.isEnabled(platform::ui::kDialogIdOk);
            shown.click(platform::ui::kDialogIdOk);
            // A click on a disabled OK leaves the dialog open; Cancel then ends it and makes ask
            // return false.
            if (!shown.ended())
                shown.click(platform::ui::kDialogIdCancel);
        });
        RigGroupNameQuestion::Request request;
        request.title = "Add New Motion Transfer Rig Group";
        request.groupName = "Proposal";
        request.existingNames = {"Standard Motion Transfer", "Walk"};
        NameDialog dialog;
        const bool confirmed = dialog.ask(request);
        EXPECT_EQ(c.okEnabled, enabled) << c.typed;
        EXPECT_EQ(c.okEnabled, confirmed) << c.typed;
        // The name is written back on confirmation alone, so a refused case still finds Proposal
        // in the request.
        EXPECT_EQ(c.okEnabled ? c.typed : std::string("Proposal"), request.groupName) << c.typed;
    }
}

TEST(RigEditorAddRenameDialogTest, TheDialogShowsItsRequestAndARenameOfTheSameNameStartsDisabled)
{
    RigNameDialogHookGuard guard;
    std::string title, character, rigType, edit;
    // Starts true, so the final check passes only if the hook has read a disabled button.
    bool okEnabled = true;
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        title = shown.title();
        character = shown.text(NameDialog::kCharacterNameId);
        rigType = shown.text(NameDialog::kRigTypeNameId);
        edit = shown.text(NameDialog::kGroupNameEditId);
        okEnabled = shown.isEnabled(platform::ui::kDialogIdOk);
        shown.click(platform::ui::kDialogIdCancel);
    });
    RigGroupNameQuestion::Request request;
    request.title = "Rename Motion Transfer Rig Group";
    request.characterDisplayName = "Hero";
    request.rigTypeName = "Standard Character Rig";
    request.groupName = "Walk";
    request.position = {120, 340};
    request.existingNames = {"Standard Motion Transfer", "Walk"};
    NameDialog dialog;
    EXPECT_FALSE(dialog.ask(request));
    EXPECT_EQ("Rename Motion Transfer Rig Group", title);
    EXPECT_EQ("Hero", character);
    EXPECT_EQ("Standard Character Rig", rigType);
    EXPECT_EQ("Walk", edit);
    // Walk is in the list of existing names itself, so the unchanged name counts as taken and OK
    // waits for an edit.
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ("Walk", request.groupName);
    EXPECT_EQ((RigGroupNameQuestion::ScreenPoint{120, 340}), dialog.getPosition());
}

TEST(RigEditorAddRenameDialogTest, TheDialogStandsAtThePointWithItsEditFocused)
{
    RigNameDialogHookGuard guard;
    // Optional, so that a dialog without a set position can be told from one that stands at a real
    // point.
    std::optional<platform::ui::TemplateDialog::ScreenPosition> position;
    int focus = 0;
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        position = shown.screenPosition();
        focus = shown.initialFocus();
        shown.click(platform::ui::kDialogIdCancel);
    });
    RigGroupNameQuestion::Request request;
    request.groupName = "Walk";
    request.position = {75, 210};
    NameDialog dialog;
    dialog.ask(request);
    // Must stop the test here, since the next check dereferences the optional.
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ((platform::ui::TemplateDialog::ScreenPosition{75, 210}), *position);
    EXPECT_EQ(NameDialog::kGroupNameEditId, focus);
}

class RigEditorAddRenameDialogWindow : public UiTest {};

// No hook is installed here, so ask opens the real window and blocks in its modal loop. The posted
// function does all reading, typing and clicking from within that loop, and the checks run after
// ask has returned.
TEST_F(RigEditorAddRenameDialogWindow, APersonTypesANameAndConfirmsWithTheColourButton)
{
    RigGroupNameQuestion::Request request;
    request.title = "Rename Motion Transfer Rig Group";
    request.groupName = "Walk";
    request.position = {64, 48};
    request.existingNames = {"Standard Motion Transfer", "Walk"};
    NameDialog dialog;
    platform::ui::Rect frame;
    // Filled at first, so the check for an empty list fails if the posted function never read the
    // window.
    std::vector<std::string> unreadable{"not shown"};
    bool okAtFirst = true;
    bool okAfterTyping = false;
    std::string selected;
    DeviceColour buttonBackground = 0;
    platform::ui::Color labelText;
    platform::ui::Color editBackground;
    // Queued before the modal loop starts, so it runs inside it.
    platform::ui::GuiThread::post([&] {
        auto* window = dynamic_cast<platform::ui::Form*>(dialog.dialog().window());
        auto* ok = dynamic_cast<platform::ui::OwnerDrawButton*>(dialog.dialog().shownControl(platform::ui::kDialogIdOk));
        auto* edit = dynamic_cast<platform::ui::LineEdit*>(dialog.dialog().shownControl(NameDialog::kGroupNameEditId));
        platform::ui::Widget* label = dialog.dialog().shownControl(NameDialog::kCharacterLabelId);
        // The dialog must be ended on this path too, or the modal loop would go on and ask would
        // not return.
        if (!window || !ok || !edit || !label) {
            dialog.dialog().end(platform::ui::kDialogIdCancel);
            return;
        }
        frame = window->frameRect();
        unreadable = window->unreadableTexts();
        // The button state and the selected text are read before typing, which changes both.
        okAtFirst = ok->enabled();
        selected = edit->selectedText();
        labelText = platform::ui::ChildColors::of(*label).text;
        // An edit without a background of its own gives black, which then fails the comparison
        // below.
        editBackground = platform::ui::ChildColors::of(*edit).background.value_or(platform::ui::Color::black());
        if (const CColorButton* drawn = dialog.shownButton(platform::ui::kDialogIdOk))
            buttonBackground = drawn->getBackgroundColour();
        // Typed as a person types: the name replaces the selected text.
        edit->typeText("Sprint");
        okAfterTyping = ok->enabled();
        platform::ui::clickMouse(*ok, 5, 5);
        // Reached with the dialog still open only if the click did not confirm; ending it here
        // lets the test fail instead of hang.
        if (!dialog.dialog().ended())
            dialog.dialog().end(platform::ui::kDialogIdCancel);
    });
    EXPECT_TRUE(dialog.ask(request));
    // The message is evaluated only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(unreadable.empty()) << unreadable.front();
    EXPECT_EQ(64, frame.left);
    EXPECT_EQ(48, frame.top);
    // A rename offering the group's own name starts with OK disabled.
    EXPECT_FALSE(okAtFirst);
    EXPECT_EQ("Walk", selected);
    EXPECT_TRUE(okAfterTyping);
    EXPECT_EQ(rgbColour(77, 79, 86), buttonBackground);
    EXPECT_EQ(platform::ui::Color::white(), labelText);
    EXPECT_EQ((platform::ui::Color{98, 102, 117}), editBackground);
    EXPECT_EQ("Sprint", request.groupName);
}

TEST_F(RigEditorAddRenameDialogWindow, EnterConfirmsOnlyAValidName)
{
    RigNameDialogHookGuard guard;
    struct Case {
        std::string typed;
        bool confirmed;
    };
    // Walk is taken, so Enter has to leave the dialog open and the hook ends it with Cancel. Jog
    // is free, so Enter alone ends it and ask returns true.
    for (const Case& c : {Case{"Walk", false}, Case{"Jog", true}}) {
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            shown.typeText(NameDialog::kGroupNameEditId, c.typed);
            shown.pressKey(platform::ui::DialogKey::Enter);
            if (!shown.ended())
                shown.end(platform::ui::kDialogIdCancel);
        });
        RigGroupNameQuestion::Request request;
        request.groupName = "Proposal";
        request.existingNames = {"Walk"};
        NameDialog dialog;
        EXPECT_EQ(c.confirmed, dialog.ask(request)) << c.typed;
    }
}

class RigEditorAddRenameDialogRender : public UiTest {};

TEST_F(RigEditorAddRenameDialogRender, TheDialogIsDrawnToAPicture)
{
    NameDialog dialog;
    dialog.setTitle("Add New Motion Transfer Rig Group");
    dialog.setCharacterDisplayName("Hero");
    dialog.setRigTypeName("Standard Character Rig");
    dialog.setGroupName("MotionTransferRigGroup01", false);
    // Shown modeless, so no modal loop blocks the test and it can draw the dialog itself.
    ASSERT_TRUE(dialog.dialog().createModeless());
    const platform::ui::Image picture = dialog.dialog().render();
    EXPECT_GT(picture.width(), 0);
    EXPECT_EQ("Hero", dialog.dialog().text(NameDialog::kCharacterNameId));
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Does nothing if the folder is there already, so the test can be run again.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "rig-group-name-dialog.png";
    platform::ui::savePngFile(picture, file);
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace
