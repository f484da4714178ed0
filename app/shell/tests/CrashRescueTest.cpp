#include "app/shell/tests/OrvActionAppTestSupport.h"

#include "platform/ui/GuiThread.h"
#include "platform/ui/framework/RecentFileList.h"
#include "runtime/OrvSEngine.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace appshelltest;
using platform::ui::MessageAnswer;

std::vector<std::string> crashLogLines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// How many lines of the run log tell of the caught exception with this text.
long caughtExceptionLines(const std::string& text)
{
    const std::vector<std::string> lines = crashLogLines(Log::getInstance().getFileName());
    const std::string wanted = std::string(": ") + CrashRescue::kCaughtExceptionLine + text;
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(wanted) != std::string::npos; });
}

using CrashRescueTest = AppShellTest;

TEST_F(CrashRescueTest, AnExceptionEscapingAHandlerRunsTheRescueAndEndsTheProgram)
{
    const std::string kNoSave = "(none)";
    const struct {
        const char* name;
        bool modified;
        std::optional<MessageAnswer> answer;
        // The backup's name, "(none)" to cancel the dialog.
        std::string backup;
        std::vector<std::string> shown;
        bool saved;
    } cases[] = {
        {"nothing modified", false, std::nullopt, kNoSave, {CrashRescue::kNothingToSaveText}, false},
        {"no", true, MessageAnswer::No, kNoSave, {CrashRescue::kSaveQuestionText}, false},
        {"yes, dialog cancelled",
         true,
         MessageAnswer::Yes,
         kNoSave,
         {CrashRescue::kSaveQuestionText, CrashRescue::kShutDownText},
         false},
        {"yes, saved",
         true,
         MessageAnswer::Yes,
         "rescued.kns",
         {CrashRescue::kSaveQuestionText, CrashRescue::kShutDownText},
         true},
        // The engine refuses a file of another kind: the rescue fails.
        {"a second exception during the save",
         true,
         MessageAnswer::Yes,
         "rescued.txt",
         {CrashRescue::kSaveQuestionText, CrashRescue::kSaveFailedText},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        fileRequests.clear();
        endings.clear();
        startApp();
        if (c.modified)
            OrvActionDoc::getEngine()->setSceneNotes(false, "changed before the crash");
        ASSERT_EQ(c.modified, document().isProjectModified());
        if (c.answer)
            answers.push_back(*c.answer);
        const fs::path backup = dir / c.backup;
        if (c.answer == MessageAnswer::Yes)
            fileAnswers.push_back(c.backup == kNoSave ? fs::path() : backup);
        // A call queued onto the GUI thread, handled as every window event
        // is (a mouse press unwound through the toolkit leaks its event
        // there, which a sanitizer build reports).
        const long loggedBefore = caughtExceptionLines("a handler failed");
        platform::ui::GuiThread::post([] { throw std::runtime_error("a handler failed"); });

        ASSERT_TRUE(waitFor([&] { return !endings.empty(); }));

        // What went wrong is in the run log.
        EXPECT_EQ(loggedBefore + 1, caughtExceptionLines("a handler failed"));
        EXPECT_EQ(c.shown, questions);
        EXPECT_EQ(std::vector<int>{CrashRescue::kCrashExitStatus}, endings);
        EXPECT_EQ(c.saved, fs::exists(backup) && c.backup != kNoSave);
        if (c.answer == MessageAnswer::Yes) {
            ASSERT_EQ(1u, fileRequests.size());
            EXPECT_EQ(document().getTitle() + "_backup.kns", fileRequests[0].fileName);
            EXPECT_EQ(CrashRescue::kBackupFilter, fileRequests[0].filter);
            EXPECT_TRUE(fileRequests[0].overwritePrompt);
            EXPECT_TRUE(fileRequests[0].save);
        } else {
            EXPECT_TRUE(fileRequests.empty());
        }
        const auto& recent = app->getRecentFileList()->GetFiles();
        EXPECT_EQ(c.saved, !recent.empty() && recent.front() == backup);
        answers.clear();
        fileAnswers.clear();
        app.reset();
    }
}

// An exception of no standard kind has no text to log: the line says so.
TEST_F(CrashRescueTest, AnExceptionWithoutTextIsLoggedAsUnknownBeforeTheRescue)
{
    startApp();
    testing::internal::CaptureStderr();
    platform::ui::GuiThread::post([] { throw 42; });

    ASSERT_TRUE(waitFor([&] { return !endings.empty(); }));
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_EQ(1, caughtExceptionLines("unknown exception"));
    EXPECT_NE(std::string::npos, told.find(std::string(CrashRescue::kCaughtExceptionLine) + "unknown exception"))
        << "standard error says it too: " << told;
    EXPECT_EQ(std::vector<std::string>{CrashRescue::kNothingToSaveText}, questions);
}

// In a child process, since the handlers end it: what a failure off the
// GUI thread leaves behind.
class CrashRescueProcessTest : public ::testing::Test {
protected:
#ifdef __SANITIZE_THREAD__
    // The thread sanitizer's runtime takes the fatal signals over and ends a
    // forked child that starts a thread, so the child cannot end as these
    // tests expect.
    void SetUp() override { GTEST_SKIP() << "not under the thread sanitizer"; }
#endif

    static void startChild(const fs::path& log)
    {
        CrashRescue::installProcessHandlers(log);
        Log::getInstance().setFileName(log);
        Log::getInstance().write(OrvActionApp::kCreatedLogLine);
    }

    TempDir dir;
    fs::path log = dir / OrvActionApp::kLogFileName;
};

TEST_F(CrashRescueProcessTest, AFatalSignalLeavesOneLineInTheRunLogAndNoBackup)
{
    EXPECT_EXIT(
        {
            startChild(log);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), std::string(CrashRescue::kFatalSignalLine) + std::to_string(SIGSEGV));

    const auto lines = crashLogLines(log);
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[1].find(std::string(": ") + CrashRescue::kFatalSignalLine +
                                               std::to_string(SIGSEGV)));
    // The same "MM/DD/YY HH:MM:SS: " start as every other line.
    EXPECT_EQ(lines[0].find(": "), lines[1].find(": "));
    EXPECT_EQ(lines[0][2], lines[1][2]);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename());
    EXPECT_EQ(std::vector<fs::path>{OrvActionApp::kLogFileName}, left);
}

TEST_F(CrashRescueProcessTest, AnExceptionEscapingAnotherThreadLeavesOneLineInTheRunLog)
{
    EXPECT_EXIT(
        {
            startChild(log);
            std::thread worker([] { throw std::runtime_error("worker failed"); });
            worker.join();
        },
        testing::ExitedWithCode(CrashRescue::kCrashExitStatus),
        std::string(CrashRescue::kUncaughtExceptionLine) + "worker failed");

    const auto lines = crashLogLines(log);
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos,
              lines[1].find(std::string(": ") + CrashRescue::kUncaughtExceptionLine + "worker failed"));
}

} // namespace
