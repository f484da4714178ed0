/*
 * Runs ReloadCharacterDialog without a person at the screen: hooks set before DoModal() take the
 * place of the dialog loop, the message box and the file picker, press the controls and record
 * what was shown. The tests cover which source paths OK accepts, how the character name is
 * displayed, and what Browse puts into the source edit. Hooks are set through free functions and
 * outlive the code that set them, so each test using them creates a guard first. The last test
 * sets no hook and draws the dialog to a PNG file.
 */
#include "app/dialogs/character/ReloadCharacterDialog.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using RCD = ReloadCharacterDialog;

// Restores the real dialogs whatever a test leaves installed.
struct ReloadHooksGuard {
    // The hooks capture locals of a test by reference, so none may stay behind. The destructor
    // also runs when an ASSERT_ macro returns early.
    ~ReloadHooksGuard()
    {
        platform::ui::setDialogHook({});
        platform::ui::setMessageHook({});
        platform::ui::setFileHook({});
    }
};

TEST(ReloadCharacterDialogTest, OkWithoutAnExistingFileWarnsAndStaysOpen)
{
    ReloadHooksGuard guard;
    TempDir folder;
    const std::string missing = (folder / "gone.kpc").string();
    // The folder exists but is no regular file, so a check for mere existence would wrongly let it
    // through.
    for (const std::string& source : std::vector<std::string>{"", missing, folder.path().string()}) {
        std::vector<platform::ui::MessageRequest> shown;
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            shown.push_back(request);
            return platform::ui::MessageAnswer::Ok;
        });
        bool stayedOpen = false;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
            // A refused OK leaves ended() false. Cancel must follow, as it is what ends the dialog
            // and gives DoModal() its result.
            dialog.click(platform::ui::kDialogIdOk);
            stayedOpen = !dialog.ended();
            dialog.click(platform::ui::kDialogIdCancel);
        });
        RCD reload;
        reload.displayName = "Hero";
        reload.sourceFile = source;
        EXPECT_EQ(platform::ui::kDialogIdCancel, reload.DoModal()) << source;
        EXPECT_TRUE(stayedOpen) << source;
        ASSERT_EQ(1u, shown.size()) << source;
        EXPECT_EQ("File not found.\nPlease verify the correct filename was given.", shown[0].text);
        EXPECT_EQ(platform::ui::MessageButtons::Ok, shown[0].buttons);
    }
}

TEST(ReloadCharacterDialogTest, AnExistingFileClosesWithOkAndTheNameIsShownReadOnly)
{
    ReloadHooksGuard guard;
    TempDir folder;
    const auto file = folder / "hero.kpc";
    TempDir::writeFile(file, "x");
    std::string nameShown;
    // Starts as the opposite of the expected value, so a hook that never ran fails the test.
    bool nameEditable = true;
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
        nameShown = dialog.text(RCD::kCharacterEditId);
        nameEditable = dialog.isEnabled(RCD::kCharacterEditId);
        dialog.click(platform::ui::kDialogIdOk);
    });
    RCD reload;
    reload.displayName = "Hero";
    reload.sourceFile = file.string();
    EXPECT_EQ(platform::ui::kDialogIdOk, reload.DoModal());
    EXPECT_EQ("Hero", nameShown);
    EXPECT_FALSE(nameEditable);
    EXPECT_EQ(file.string(), reload.sourceFile);
}

TEST(ReloadCharacterDialogTest, BrowseTakesAnExistingFileAndIgnoresAMissingOne)
{
    ReloadHooksGuard guard;
    TempDir folder;
    const auto existing = folder / "other.kpc";
    TempDir::writeFile(existing, "x");
    // The second choice names a file that was never written; the edit starts empty and has to stay
    // so.
    const struct {
        std::filesystem::path chosen;
        std::string expected;
    } cases[] = {{existing, existing.string()}, {folder / "missing.kpc", ""}};
    for (const auto& c : cases) {
        std::optional<platform::ui::FileRequest> asked;
        // Plays a user who picked c.chosen. It returns the path even if no such file exists,
        // despite mustExist, so the dialog has to check for itself.
        platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
            asked = request;
            return std::optional<platform::ui::FileChoice>(platform::ui::FileChoice{c.chosen});
        });
        // Differs from both expected values, so an empty edit can't be confused with a hook that
        // did not run.
        std::string editAfterBrowse = "unset";
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
            dialog.click(RCD::kBrowseButtonId);
            editAfterBrowse = dialog.text(RCD::kSourceFileEditId);
            dialog.click(platform::ui::kDialogIdCancel);
        });
        RCD reload;
        reload.DoModal();
        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ("kestrova PE Characters (*.kpc)|*.kpc|All Files (*.*)|*.*||", asked->filter);
        EXPECT_EQ("KPC", asked->defaultExtension);
        EXPECT_TRUE(asked->mustExist);
        EXPECT_TRUE(asked->hideReadOnly);
        EXPECT_EQ(c.expected, editAfterBrowse);
    }
}

using ReloadCharacterDialogWindowTest = UiTest;

TEST_F(ReloadCharacterDialogWindowTest, ItIsDrawnForAPersonToLookAt)
{
    RCD reload;
    reload.displayName = "Hero";
    reload.sourceFile = "/characters/hero.kpc";
    const platform::ui::Image picture = reload.render();
    // Only the width is compared, against a 232 by 66 rectangle converted to pixels.
    EXPECT_GE(picture.width(), platform::ui::toPixels({0, 0, 232, 66}).width);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "reload-character-dialog.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "reload-character-dialog.png"));
    EXPECT_EQ(std::vector<std::string>{}, reload.dialog().unreadableTexts());
}

} // namespace
