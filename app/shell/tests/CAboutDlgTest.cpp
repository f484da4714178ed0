/*
 * Checks the About dialog in two ways: shown modelessly, where its texts, icons, colours and page
 * can be examined and its picture saved, and run modally, where a dialog hook presses OK. The
 * version is followed from the text the dialog object holds to the label drawn in the window. In
 * both cases OK has to end the dialog.
 */
#include "app/shell/CAboutDlg.h"
#include "app/shell/OrvActionApp.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/framework/HtmlPageDialog.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using CAboutDlgTest = UiTest;

TEST_F(CAboutDlgTest, ShowsTheLongVersionOverTheBlackPageWithTheColouredOk)
{
    CAboutDlg about;
    // The shown controls looked up below belong to the window, so it is created and shown and its
    // events are processed first.
    ASSERT_TRUE(about.dialog().createModeless());
    about.dialog().show();
    app().processEvents();

    EXPECT_EQ(CAboutDlg::kTemplateId, about.dialog().id());
    EXPECT_EQ("About Tavolant kestrova", about.dialog().title());
    EXPECT_EQ(OrvActionApp::kLongVersion, about.versionText());
    EXPECT_FALSE(about.dialog().bigIcon().empty());
    EXPECT_FALSE(about.dialog().smallIcon().empty());
    EXPECT_NE(nullptr, about.dialog().shownControl(platform::ui::HtmlPageDialog::kPageControlId));
    platform::ui::Widget* version = about.dialog().shownControl(CAboutDlg::kVersionId);
    ASSERT_NE(nullptr, version);
    ASSERT_NE(nullptr, about.shownVersionLabel());
    // versionText was checked above on the object. This checks the widget, which could still show
    // something else.
    EXPECT_EQ(OrvActionApp::kLongVersion, about.shownVersionLabel()->text());
    // The label must sit inside the control with the version's id, not merely somewhere in the
    // dialog.
    EXPECT_TRUE(about.shownVersionLabel()->isChildOf(*version));
    const platform::ui::ChildColors shownColours = platform::ui::ChildColors::of(*about.shownVersionLabel());
    EXPECT_EQ(platform::ui::Color::white(), shownColours.text);
    // With no background of its own, the white text relies on the page behind it being black,
    // which the bgcolor check below covers.
    EXPECT_FALSE(shownColours.background.has_value());
    ASSERT_NE(nullptr, about.okButton());
    EXPECT_EQ(0xFFFFFFu, about.okButton()->getTextColour());
    EXPECT_EQ(0x000000u, about.okButton()->getBackgroundColour());
    EXPECT_EQ(0x7F7F7Fu, about.okButton()->getDisabledTextColour());
    EXPECT_EQ(0x564F4Du, about.okButton()->getDisabledBackgroundColour());
    EXPECT_NE(std::string::npos, about.page().html().find("bgcolor=\"black\""));
    // The maker's name appears in the texts that carry it (the title and
    // the version label), never as a stand-in in the page.
    EXPECT_EQ(std::string::npos, about.page().html().find("Tavolant")) << about.page().html();

    const platform::ui::Image picture = about.dialog().render();
    const platform::ui::PixelBounds client = platform::ui::toPixels({0, 0, 250, 170});
    // The template's size is converted from dialog units to pixels and used as a lower bound, so a
    // larger picture passes but a cropped one fails.
    EXPECT_GE(picture.width(), client.width);
    EXPECT_GE(picture.height(), client.height);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Succeeds when the folder is already there, so repeated runs can write to the same place.
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "about.png");

    // The drawn button ends the dialog with OK.
    platform::ui::Widget* ok = about.dialog().shownControl(platform::ui::kDialogIdOk);
    ASSERT_NE(nullptr, ok);
    // The point is measured within the button, a little way in from its corner.
    platform::ui::clickMouse(*ok, 5, 5);
    EXPECT_TRUE(about.dialog().ended());
}

TEST_F(CAboutDlgTest, RunsModallyUntilOk)
{
    CAboutDlg about;
    // This runs while DoModal is blocked, so it proves that the version text is already set when
    // the dialog comes up, not just after it closes.
    const auto previous = platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
        EXPECT_EQ(OrvActionApp::kLongVersion, about.versionText());
        dialog.click(platform::ui::kDialogIdOk);
    });

    EXPECT_EQ(platform::ui::kDialogIdOk, about.DoModal());

    // The hook refers to the local dialog object, so it is replaced before that object goes away.
    platform::ui::setDialogHook(previous);
}

} // namespace
