/*
 * Checks UpdateAvailableDialog in three ways: shown modelessly so that it can be inspected and
 * clicked, used as a bare page without a window, and run modally to its end. An open hook collects
 * the addresses the page asks to open, and a dialog hook presses OK from inside the modal run.
 * Each case keeps the hook it replaces and puts it back as its last step, because hooks outlive
 * the dialog and the locals that they refer to.
 */
#include "app/shell/startup/UpdateAvailableDialog.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/PageLinkClick.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using UpdateAvailableDialogTest = UiTest;

TEST_F(UpdateAvailableDialogTest, ShowsItsPageWithTheColouredOkAndOpensTheUpdatePage)
{
    std::vector<std::string> opened;
    // The lambda writes into the local vector by reference, so it must not stay installed once
    // this case has returned.
    const auto previous = platform::ui::setOpenHook([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    UpdateAvailableDialog update("https://updates.test/newest");
    // Modeless creation hands control straight back, which lets the case inspect and click the
    // dialog. DoModal would return only after the dialog had ended.
    ASSERT_TRUE(update.dialog().createModeless());
    update.dialog().show();
    app().processEvents();

    EXPECT_EQ(798, update.dialog().id());
    EXPECT_EQ("Update Available", update.dialog().title());
    ASSERT_NE(nullptr, update.okButton());
    EXPECT_EQ(0xFFFFFFu, update.okButton()->getTextColour());
    EXPECT_EQ(0x000000u, update.okButton()->getBackgroundColour());
    EXPECT_EQ(0x7F7F7Fu, update.okButton()->getDisabledTextColour());
    EXPECT_EQ(0x564F4Du, update.okButton()->getDisabledBackgroundColour());
    const UpdateAvailableDialog::ControlColours colours = UpdateAvailableDialog::OnCtlColor();
    EXPECT_EQ(platform::ui::Color::white(), colours.text);
    // The text gets no background colour of its own. Only the brush is black.
    EXPECT_FALSE(colours.background.has_value());
    EXPECT_EQ(platform::ui::Color::black(), colours.brush);

    platform::ui::Widget* page = update.dialog().shownControl(platform::ui::HtmlPageDialog::kPageControlId);
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(platform::ui::clickPageLink(*page, "#update"));
    // Comparing the whole vector demands exactly one opening, so a click handled twice fails just
    // as a lost one does.
    EXPECT_EQ(std::vector<std::string>{"https://updates.test/newest"}, opened);

    const platform::ui::Image picture = update.dialog().render();
    EXPECT_GE(picture.width(), platform::ui::toPixels({0, 0, 277, 145}).width);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "update-available.png");

    platform::ui::Widget* ok = update.dialog().shownControl(platform::ui::kDialogIdOk);
    ASSERT_NE(nullptr, ok);
    platform::ui::clickMouse(*ok, 5, 5);
    // No modal call is waiting for a result here, so the ended flag is what shows that OK worked.
    EXPECT_TRUE(update.dialog().ended());
    platform::ui::setOpenHook(previous);
}

TEST_F(UpdateAvailableDialogTest, UpdateNowWithoutAnAddressOpensNothing)
{
    std::vector<std::string> opened;
    const auto previous = platform::ui::setOpenHook([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    UpdateAvailableDialog update("");
    // The dialog is never created here: the link goes straight to the page. It still counts as
    // handled, although the empty address leaves nothing to open.
    EXPECT_TRUE(update.page().clickLink(UpdateAvailableDialog::kUpdateLink));
    EXPECT_TRUE(opened.empty());
    platform::ui::setOpenHook(previous);
}

TEST_F(UpdateAvailableDialogTest, RunsModallyUntilOk)
{
    UpdateAvailableDialog update("");
    // The hook has to be in place before DoModal, which blocks until something ends the dialog.
    const auto previous =
        platform::ui::setDialogHook([](platform::ui::TemplateDialog& dialog) { dialog.click(platform::ui::kDialogIdOk); });
    EXPECT_EQ(platform::ui::kDialogIdOk, update.DoModal());
    platform::ui::setDialogHook(previous);
}

} // namespace
