#pragma once

#include "app/shell/CrashRescue.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/OrvActionApp.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/startup/UpdateChecker.h"
#include "app/shell/KestrovaRegistration.h"
#include "app/shell/tests/ShippedSample.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/persist/LoadableFromXMLBase.h"
#include "base/core/util/Log.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/views/FrameView.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/UserInterfaceFlagScope.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appshelltest {

namespace fs = std::filesystem;

// The libraries up to the runtime, as the other window tests of this
// program register them; installed before the first engine.
inline void installShellRegistration()
{
    if (!RuntimeEngine::isRegistered())
        RuntimeEngine::setRegistrationRoutine(registerLibrariesUpToRuntime);
}

// A take of our own for File > Import: a three-joint chain with four frames
// of motion.
inline constexpr const char* kReachTake = "HIERARCHY\n"
                                          "ROOT Hips\n"
                                          "{\n"
                                          "\tOFFSET 0 0 0\n"
                                          "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                          "\tJOINT Spine\n"
                                          "\t{\n"
                                          "\t\tOFFSET 0 12 0\n"
                                          "\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
                                          "\t\tJOINT Neck\n"
                                          "\t\t{\n"
                                          "\t\t\tOFFSET 0 14 0\n"
                                          "\t\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
                                          "\t\t\tEnd Site\n"
                                          "\t\t\t{\n"
                                          "\t\t\t\tOFFSET 0 6 0\n"
                                          "\t\t\t}\n"
                                          "\t\t}\n"
                                          "\t}\n"
                                          "}\n"
                                          "MOTION\n"
                                          "Frames: 4\n"
                                          "Frame Time: 0.0333333\n"
                                          "0 90 0 0 0 0 0 0 0 0 0 0\n"
                                          "5 90 0 0 0 0 10 0 0 5 0 0\n"
                                          "10 90 0 0 0 0 20 0 0 10 0 0\n"
                                          "15 90 0 0 0 0 30 0 0 15 0 0\n";

// The scene fixture: one ball over the default environment.
inline fs::path ballScene()
{
    return fs::path(KESTROVA_TEST_DATA_DIR) / "shell" / "ball.kps";
}

// The application with the steps a test follows noted in order.
class JournalApp : public OrvActionApp {
public:
    using OrvActionApp::OrvActionApp;

    void onFileNew() override
    {
        journal.push_back(isStarted() ? "File New, started" : "File New");
        OrvActionApp::onFileNew();
    }

    std::vector<std::string> journal;

protected:
    void signalStartEvent() override { journal.push_back("start event"); }
};

// A started program's surroundings: the profile stores, the state folder
// and the program's folder in a temporary folder, the null renderer, and
// message boxes and file dialogs answered by the test. The current folder,
// the run log's file, the build text of XML saves and the user-interface
// flag are put back afterwards.
class AppShellTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        installShellRegistration();
        GraphicsSwitch::setGraphicsDisabled(true);
        fs::create_directories(programFolder);
        previousFolder = fs::current_path();
        previousLog = Log::getInstance().getFileName();
        previousBuildVersion = LoadableFromXMLBase::getBuildVersion();
        platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            questions.push_back(request.text);
            if (answers.empty())
                return platform::ui::MessageAnswer::Cancel;
            const platform::ui::MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        platform::ui::setFileHook([this](const platform::ui::FileRequest& request) {
            fileRequests.push_back(request);
            std::optional<platform::ui::FileChoice> choice;
            if (!fileAnswers.empty()) {
                if (!fileAnswers.front().empty()) {
                    choice.emplace();
                    choice->file = fileAnswers.front();
                }
                fileAnswers.pop_front();
            }
            // The real dialog runs its check of a confirmed name too.
            if (choice && request.onNameConfirmed && !request.onNameConfirmed(*choice))
                choice.reset();
            return choice;
        });
    }

    void TearDown() override
    {
        app.reset();
        platform::ui::setMessageHook({});
        platform::ui::setFileHook({});
        fs::current_path(previousFolder);
        Log::getInstance().setFileName(previousLog);
        LoadableFromXMLBase::setBuildVersion(previousBuildVersion);
        UiTest::TearDown();
    }

    // The application over the temporary program folder, without the
    // process-wide handlers; a crash ends nothing but is noted.
    JournalApp& makeApp()
    {
        app = std::make_unique<JournalApp>(programFolder, false);
        // Start-up's update check goes nowhere unless a test names a server.
        platform::ui::ApplicationProfile(OrvActionApp::kRegistryKey, OrvActionApp::kProfileName)
            .writeString(UpdateChecker::kSettingsSection, UpdateChecker::kUpdateUrlValue, "");
        app->getCrashRescue().setTerminator([this](int status) { endings.push_back(status); });
        return *app;
    }
    JournalApp& startApp(const std::vector<std::string>& parameters = {})
    {
        JournalApp& made = makeApp();
        EXPECT_TRUE(made.InitInstance(parameters));
        return made;
    }

    OrvActionDoc& document() { return *app->getDocument(); }
    MainFrame& frame() { return *app->getMainFrame(); }
    // Start-up on the sample scene with the OpenGL renderer, which reads
    // the materials and lights, and one frame drawn.
    void startOnTheSample()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        GraphicsSwitch::setGraphicsDisabled(false);
        startApp({ShippedSample::path().string()});
        ASSERT_NE(nullptr, app->getMainFrame());
        drawOneFrame();
    }
    void drawOneFrame()
    {
        platform::ui::FrameView* view = frame().getRenderView()->getWindow();
        const int shown = view->framesShown();
        frame().getRenderView()->requestRedraw();
        EXPECT_TRUE(waitFor([&] { return view->framesShown() > shown; })) << "the viewport draws a new frame";
    }
    // A copy of the ball scene in the temporary folder.
    fs::path copyOfBall(const std::string& name = "ball.kps")
    {
        const fs::path copy = dir / name;
        fs::copy_file(ballScene(), copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    ScopedEnv state{"XDG_STATE_HOME", (dir.path() / "state").string()};
    testsupport::UserInterfaceFlagScope interactive{false};
    fs::path programFolder = dir.path() / "program";
    fs::path previousFolder;
    fs::path previousLog;
    std::string previousBuildVersion;
    std::vector<std::string> questions;
    std::deque<platform::ui::MessageAnswer> answers;
    std::vector<platform::ui::FileRequest> fileRequests;
    // An empty path cancels the dialog.
    std::deque<fs::path> fileAnswers;
    std::vector<int> endings;
    std::unique_ptr<JournalApp> app;

    // Runs a program-level case and ends the process with 0 when every check
    // held. Such a case runs the program's own registration, once per
    // process, so it runs in a process of its own, which reports nothing of
    // its checks: they are gathered here and their failures written to
    // standard error, which the test shows when it fails. The case's output
    // ends with "the program passed" or "the program failed a check".
    [[noreturn]] void runInOwnProcessAndExit(const std::function<void()>& body)
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter gathering(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
            body();
        }
        bool failed = false;
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (!result.failed())
                continue;
            failed = true;
            std::cerr << (result.file_name() ? result.file_name() : "") << ":" << result.line_number() << ": "
                      << result.message() << std::endl;
        }
        if (app)
            app.reset();
        std::fflush(stdout);
        std::cerr << (failed ? "the program failed a check" : "the program passed") << std::endl;
        // Threads of the renderer and the runtime may still be winding down:
        // the process ends here, without running static destructors.
        ::testsupport::endChildProcess(failed ? 1 : 0);
    }
};

} // namespace appshelltest
