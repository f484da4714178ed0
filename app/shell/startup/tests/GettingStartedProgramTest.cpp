/*
 * Runs the program's start and follows the welcome page and the update check through it. The demo
 * link is traced to the file dialog it asks for, and the update check talks to a loopback server
 * whose address is put in the profile before InitInstance(). The journal records the start-up
 * steps in order, so a test can tell whether the update dialog came up and at which point.
 */
#include "app/shell/startup/GettingStartedDialog.h"
#include "app/shell/startup/GettingStartedPage.h"
#include "app/shell/startup/UpdateAvailableDialog.h"
#include "app/shell/startup/UpdateChecker.h"
#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace appshelltest {

namespace {

fs::path gettingStartedFolderOf(const fs::path& folder)
{
    // Joining an empty name adds a trailing separator and normalising drops the dots, so spellings
    // of one folder compare equal: /a/./samples and /a/samples both become /a/samples/.
    return (folder / "").lexically_normal();
}

} // namespace

class GettingStartedProgramTest : public AppShellTest {
protected:
    // The program's profile, as start-up reads it.
    platform::ui::ApplicationProfile programProfile{OrvActionApp::kRegistryKey, OrvActionApp::kProfileName};
};

TEST_F(GettingStartedProgramTest, DemoScenesOpenTheSceneDialogInTheSamplesAndTheNextOpenStartsThere)
{
    startApp();
    GettingStartedDialog* welcome = frame().gettingStarted().getDialog();
    ASSERT_NE(nullptr, welcome) << "the page shows at the first start";
    ASSERT_TRUE(fileRequests.empty());
    const fs::path samples =
        gettingStartedFolderOf(FileProject::getInstance().getLocationPath(GettingStartedDialog::kSampleScenesLocation));
    // The trailing separator makes filename() of the path itself empty, so the folder's name is
    // taken from parent_path().
    EXPECT_EQ("samples", samples.parent_path().filename().string());

    EXPECT_TRUE(welcome->page().clickLink(GettingStartedDialog::kDemoLink));
    ASSERT_EQ(1u, fileRequests.size());
    EXPECT_FALSE(fileRequests[0].save);
    EXPECT_EQ(samples, gettingStartedFolderOf(fileRequests[0].folder));

    // The ordinary Open command, without the link: it must start in the folder that the link's
    // request used.
    app->onFileOpen();
    ASSERT_EQ(2u, fileRequests.size());
    EXPECT_EQ(samples, gettingStartedFolderOf(fileRequests[1].folder));
}

TEST_F(GettingStartedProgramTest, StartUpChecksForUpdatesAfterTheStartEventAndBeforeTheCommandLine)
{
    LoopbackHttpServer server;
    // 7400 is above the 7332 that the request reports below, so the dialog has to appear.
    server.answer(200, "7400\n");
    JournalApp& made = makeApp();
    programProfile.writeString(UpdateChecker::kSettingsSection, UpdateChecker::kUpdateUrlValue, server.url());
    // Clicks OK as soon as a dialog is handed over, so the modal run ends without a person.
    const auto previous = platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
        made.journal.push_back("dialog " + std::to_string(dialog.id()));
        dialog.click(platform::ui::kDialogIdOk);
    });

    EXPECT_TRUE(made.InitInstance({}));

    platform::ui::setDialogHook(previous);
    // 798 is UpdateAvailableDialog::kTemplateId; its place in the list is the order under test.
    EXPECT_EQ((std::vector<std::string>{"File New", "start event", "dialog 798", "File New, started"}), made.journal);
    ASSERT_EQ(1u, server.requests().size());
    const std::string id = programProfile.getString(UpdateChecker::kSettingsSection, UpdateChecker::kIdValue);
    EXPECT_FALSE(id.empty());
    EXPECT_EQ("m=" + id + "&b=7332", server.requests()[0].body);
}

TEST_F(GettingStartedProgramTest, StartUpGoesOnWhenTheServerNeverAnswers)
{
    LoopbackHttpServer server;
    server.neverAnswer();
    JournalApp& made = makeApp();
    programProfile.writeString(UpdateChecker::kSettingsSection, UpdateChecker::kUpdateUrlValue, server.url());
    // Far below the default of 5000 ms, so the test does not sit out the full wait.
    made.setUpdateCheckTimeout(std::chrono::milliseconds(300));

    EXPECT_TRUE(made.InitInstance({}));

    EXPECT_EQ((std::vector<std::string>{"File New", "start event", "File New, started"}), made.journal);
    // The request did arrive, so the failure logged comes from the missing answer and not from a
    // refused connection.
    EXPECT_EQ(1u, server.requests().size());
    EXPECT_NE(std::string::npos, TempDir::readFile(Log::getInstance().getFileName()).find(": FAILED.\n"));
}

} // namespace appshelltest
