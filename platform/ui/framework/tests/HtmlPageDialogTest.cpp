/*
 * Shows a dialog with an HTML page, clicks links on the page's widget and checks that each click
 * runs the handler registered under its name. The dialog is created, shown and given a round of
 * event processing before the page widget is looked up by its id. The template's own label and
 * button must remain shown beside it.
 */
#include "platform/ui/framework/HtmlPageDialog.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/PageLinkClick.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

constexpr int kVersionLabelId = 1021;

// The "#" belongs to the address and not to the name: the link "#OpenScene" runs the handler
// registered as "OpenScene". The third link has no such name.
const char* const kAboutPageHtml = "<html><body bgcolor=\"black\"><p><a href=\"#OpenScene\">Open a scene</a></p>"
                          "<p><a href=\"#Tutorials\">Tutorials</a> <a href=\"https://example.org/\">site</a></p>"
                          "</body></html>";

DialogTemplate aboutPageTemplate()
{
    DialogTemplate page;
    page.id = 100;
    page.title = "About";
    page.width = 200;
    page.height = 120;
    DialogControlTemplate version;
    version.kind = DialogControlKind::Label;
    version.id = kVersionLabelId;
    version.text = "2.7.1.7332";
    version.bounds = {10, 90, 80, 10};
    page.controls.push_back(version);
    DialogControlTemplate ok;
    ok.kind = DialogControlKind::Button;
    ok.id = kDialogIdOk;
    ok.text = "OK";
    ok.bounds = {140, 96, 50, 14};
    page.controls.push_back(ok);
    return page;
}

using HtmlPageDialogTest = UiTest;

TEST_F(HtmlPageDialogTest, ClickedLinkReachesItsHandler)
{
    HtmlPageDialog about(aboutPageTemplate(), kAboutPageHtml);
    std::vector<std::string> clicked;
    about.onLinkClick("OpenScene", [&] { clicked.push_back("OpenScene"); });
    about.onLinkClick("Tutorials", [&] { clicked.push_back("Tutorials"); });
    ASSERT_TRUE(about.dialog().createModeless());
    about.dialog().show();
    app().processEvents();

    Widget* page = about.dialog().shownControl(HtmlPageDialog::kPageControlId);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(clickPageLink(*page, "#Tutorials"));
    ASSERT_TRUE(clickPageLink(*page, "#OpenScene"));
    // An outside address is no named element: nothing runs, nothing opens.
    ASSERT_TRUE(clickPageLink(*page, "https://example.org/"));
    // The order is that of the clicks, not of registration: Tutorials was registered second but
    // clicked first. The outside link added no entry.
    EXPECT_EQ(clicked, (std::vector<std::string>{"Tutorials", "OpenScene"}));

    // The template's controls lie over the page.
    EXPECT_NE(about.dialog().shownControl(kVersionLabelId), nullptr);
    EXPECT_NE(about.dialog().shownControl(kDialogIdOk), nullptr);
    EXPECT_EQ(about.dialog().text(kVersionLabelId), "2.7.1.7332");
    // Calls the handler lookup directly, without the page; a name that was never registered gives
    // false.
    EXPECT_FALSE(about.clickLink("Missing"));
}

} // namespace
