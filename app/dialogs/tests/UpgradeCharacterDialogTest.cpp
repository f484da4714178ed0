/*
 * Drives the upgrade dialog through a hook that stands in for the user: DoModal runs the hook,
 * which reads the controls and then clicks OK, and the checks follow once DoModal has returned. A
 * table of type pairs covers when the upgrade button is enabled. A second test renders the dialog
 * without running it modally and leaves the picture in the screenshot folder.
 */
#include "app/dialogs/UpgradeCharacterDialog.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using UCD = UpgradeCharacterDialog;

// The hook is global to the dialogs and captures locals by reference, so it has to be cleared on
// every way out of the test.
struct ClearUpgradeDialogHook {
    ~ClearUpgradeDialogHook() { platform::ui::setDialogHook({}); }
};

TEST(UpgradeCharacterDialogTest, UpgradeIsOfferedOnlyWhileTheTypesDifferExactly)
{
    ClearUpgradeDialogHook clear;
    const struct {
        std::string current;
        std::string latest;
        bool offered;
    } cases[] = {{"Biped 3", "Biped 3", false}, {"Biped 2", "Biped 3", true}, {"biped 3", "Biped 3", true},
                 {"", "", false}};
    // "biped 3" against "Biped 3" differs only in case and still offers the upgrade, while two
    // empty types count as equal.
    for (const auto& c : cases) {
        UCD upgrade;
        upgrade.characterName = "hero01";
        upgrade.displayName = "Hero";
        upgrade.currentType = c.current;
        upgrade.latestType = c.latest;
        // Starts as the opposite of the expected value, and anyEditable as true, so a hook that is
        // not run fails the test.
        bool offered = !c.offered;
        std::string shown[3];
        bool anyEditable = true;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
            offered = dialog.isEnabled(UCD::kUpgradeButtonId);
            shown[0] = dialog.text(UCD::kCharacterEditId);
            shown[1] = dialog.text(UCD::kCurrentTypeEditId);
            shown[2] = dialog.text(UCD::kLatestTypeEditId);
            anyEditable = dialog.isEnabled(UCD::kCharacterEditId) || dialog.isEnabled(UCD::kCurrentTypeEditId) ||
                          dialog.isEnabled(UCD::kLatestTypeEditId);
            dialog.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ(platform::ui::kDialogIdOk, upgrade.DoModal());
        EXPECT_EQ(c.offered, offered) << c.current << " / " << c.latest;
        EXPECT_EQ("Hero", shown[0]);
        EXPECT_EQ(c.current, shown[1]);
        EXPECT_EQ(c.latest, shown[2]);
        EXPECT_FALSE(anyEditable);
    }
}

using UpgradeCharacterDialogWindowTest = UiTest;

TEST_F(UpgradeCharacterDialogWindowTest, ItIsDrawnForAPersonToLookAt)
{
    UCD upgrade;
    upgrade.displayName = "Hero";
    upgrade.currentType = "Biped 2";
    upgrade.latestType = "Biped 3";
    const platform::ui::Image picture = upgrade.render();
    EXPECT_GE(picture.width(), platform::ui::toPixels({0, 0, 232, 98}).width);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "upgrade-character-dialog.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "upgrade-character-dialog.png"));
}

} // namespace
