/*
 * Takes the application object through construction, start-up and a few commands, then checks what
 * it leaves behind: log files, document, frame, profile, pending command and message boxes. A test
 * calls makeApp() when it has to act between construction and InitInstance, and startApp() when it
 * wants both in one step. The fixture's hooks record message texts in questions and file dialog
 * requests in fileRequests, and JournalApp notes the start-up steps in its journal, so the checks
 * read these vectors. Tests that build several applications in a loop reset app and clear what was
 * recorded where a later round would count it.
 */
#include "app/shell/tests/OrvActionAppTestSupport.h"

#include "app/shell/document/OrvActionDocManager.h"
#include "app/shell/document/SceneDocumentString.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/commands/BaseEventListener.h"
#include "base/core/persist/LoadableFromXMLBase.h"
#include "platform/os/MessageHook.h"
#include "platform/os/Registry.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/framework/RecentFileList.h"
#include "runtime/OrvSEngine.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <semaphore.h>

namespace {

using namespace appshelltest;

// A file that cannot be opened gives an empty vector, so callers assert the size before they
// index. A final newline adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> startUpLogLines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Looks up the character in the world of the running engine, which shows that a scene was really
// loaded and not just its path noted. A missing engine, runtime engine or world gives false, so a
// failed start shows as a failed check and not as a crash.
bool sceneHolds(const std::string& character)
{
    OrvSEngine* engine = OrvActionDoc::getEngine();
    World* world = engine && engine->getRuntimeEngine() ? engine->getRuntimeEngine()->getWorld() : nullptr;
    return world && world->getScene().getCharacters().contains(character);
}

// Keeps the codes instead of a count, so one comparison checks both how often the event came and
// with which code.
class StartUpIdleCounter : public BaseEventListener {
public:
    void onEvent(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

using OrvActionAppStartUpTest = AppShellTest;

TEST_F(OrvActionAppStartUpTest, ConstructionOpensTheRunLogInTheProgramsFolderAndMakesItCurrent)
{
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    // Start away from the program's folder, so that finding it current afterwards proves that the
    // constructor changed it. TearDown puts the old folder back.
    fs::current_path(elsewhere);

    makeApp();

    // Both sides are made canonical because paths compare as text, and a temporary folder reached
    // through a symbolic link would otherwise differ from what the system reports.
    EXPECT_EQ(fs::canonical(programFolder), fs::canonical(fs::current_path()));
    const fs::path log = fs::absolute(programFolder / OrvActionApp::kLogFileName);
    EXPECT_EQ(log, Log::getInstance().getFileName());
    const auto lines = startUpLogLines(log);
    ASSERT_EQ(1u, lines.size());
    // The ": " ties the message to the place right after the time stamp, as in "12/16/26 21:00:00:
    // Created log file".
    EXPECT_NE(std::string::npos, lines[0].find(std::string(": ") + OrvActionApp::kCreatedLogLine));
    EXPECT_FALSE(app->isStarted());
    EXPECT_TRUE(app->isSplashWanted());
    EXPECT_EQ(OrvActionApp::kPendingNone, app->getPendingCommand());
}

TEST_F(OrvActionAppStartUpTest, AStartKeepsTheLastRunsLogBesideItsOwn)
{
    // The log a run that ended in a crash left in the program's folder.
    fs::create_directories(programFolder);
    // The unnamed stream is destroyed at the end of this statement, so the old log is written and
    // closed before the application is made.
    std::ofstream(programFolder / OrvActionApp::kLogFileName)
        << "12/16/26 21:00:00: Created log file\n12/16/26 21:00:05: the last line before a crash\n";
    EXPECT_EQ(OrvActionApp::kPreviousLogFileName, Log::previousRunFile(OrvActionApp::kLogFileName));

    makeApp();

    const auto previous = startUpLogLines(programFolder / OrvActionApp::kPreviousLogFileName);
    ASSERT_EQ(2u, previous.size());
    EXPECT_NE(std::string::npos, previous[1].find("the last line before a crash"));
    const auto lines = startUpLogLines(programFolder / OrvActionApp::kLogFileName);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(OrvActionApp::kCreatedLogLine));
}

TEST_F(OrvActionAppStartUpTest, TheLastRunsLogSurvivesTheLogsOwnFirstLineOfTheRun)
{
    // As in a real start: the log's first use writes "Start of run" into the
    // program folder's log before the application points it there.
    fs::create_directories(programFolder);
    const fs::path file = fs::absolute(programFolder / OrvActionApp::kLogFileName);
    std::ofstream(file) << "12/16/26 21:00:00: Created log file\n12/16/26 21:00:05: the last run's last line\n";
    // The log already points at the same file the constructor will choose, so the old log has to
    // be set aside although the name does not change.
    Log::getInstance().setFileName(file);
    Log::getInstance().write("Start of run");

    makeApp();

    const auto previous = startUpLogLines(programFolder / OrvActionApp::kPreviousLogFileName);
    // Still the two lines of the last run. "Start of run" is in neither file: setting the log
    // aside twice in one run would put that line here and lose the two that matter.
    ASSERT_EQ(2u, previous.size());
    EXPECT_NE(std::string::npos, previous[1].find("the last run's last line"));
    const auto lines = startUpLogLines(file);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(OrvActionApp::kCreatedLogLine));
}

TEST_F(OrvActionAppStartUpTest, StartUpRunsItsStepsInOrderAndAsksNothing)
{
    startApp();

    // onFileNew notes "started" once isStarted() is true, so the third entry shows a second File
    // New after the start event. JournalApp's signalStartEvent notes the event without calling the
    // base class.
    const std::vector<std::string> expected{"File New", "start event", "File New, started"};
    EXPECT_EQ(expected, app->journal);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(app->isStarted());
    EXPECT_EQ(OrvActionApp::kPendingNewScene, app->getPendingCommand());
    ASSERT_NE(nullptr, app->getProfile());
    EXPECT_EQ("Software\\Tavolant\\kestrova2.7.1.7332", app->getProfile()->keyPath());
    // The build version is process-wide. The fixture saves it in SetUp and restores it in
    // TearDown, so this start's value does not reach other tests.
    EXPECT_EQ(OrvActionApp::kProfileName, LoadableFromXMLBase::getBuildVersion());
    ASSERT_EQ(1u, app->getDocManager()->templates().size());
    EXPECT_EQ("kestrova PE Scenes (*.kps)", app->getDocManager()->templates().front()->getDocString(
                                                 platform::ui::SingleDocTemplate::DocString::FilterName));
    ASSERT_NE(nullptr, app->getDocument());
    EXPECT_EQ(OrvActionDoc::kSceneDocument, document().getDocumentKind());
    EXPECT_EQ(OrvActionDoc::kSceneDocument, document().getPreviousKind());
    EXPECT_FALSE(document().isModified());
    EXPECT_TRUE(frame().window().visible());
    ASSERT_NE(nullptr, frame().getRenderView());
    EXPECT_NE(nullptr, frame().getRenderView()->getWindow());
    EXPECT_EQ(&frame(), MainFrame::getInstance());
    // The mutex is made and left for others to see.
    sem_t* mutex = ::sem_open((std::string("/") + OrvActionApp::kMutexName).c_str(), 0);
    // Opened without O_CREAT, sem_open finds an existing semaphore or fails, so success proves
    // that start-up made it. Closing it afterwards gives up this test's handle and leaves the name
    // in place.
    EXPECT_NE(SEM_FAILED, mutex);
    if (mutex != SEM_FAILED)
        ::sem_close(mutex);
}

// The document, the frame and the welcome page reach the application
// through its services: the running application's own state, and nothing
// once it is gone.
TEST_F(OrvActionAppStartUpTest, TheShellSeesTheRunningApplicationThroughItsServices)
{
    // Asked before anything is made, which also shows that no application of an earlier test is
    // still registered.
    EXPECT_EQ(nullptr, ApplicationServices::getInstance());
    startApp();

    ApplicationServices* services = ApplicationServices::getInstance();
    ASSERT_NE(nullptr, services);
    EXPECT_EQ(app.get(), OrvActionApp::getInstance());
    EXPECT_TRUE(services->isStarted());
    EXPECT_EQ(ApplicationServices::kPendingNewScene, services->getPendingCommand());
    EXPECT_EQ(app->getProfile(), services->getProfile());
    ASSERT_NE(nullptr, services->getRecentFileList());
    EXPECT_EQ(app->getRecentFileList(), services->getRecentFileList());
    EXPECT_EQ(app->getProfile(), frame().getProfile()) << "the frame keeps its layout in the application's profile";

    // From here on services points to a destroyed object, so the checks go through the static
    // getters.
    app.reset();
    EXPECT_EQ(nullptr, ApplicationServices::getInstance());
    EXPECT_EQ(nullptr, OrvActionApp::getInstance());
}

TEST_F(OrvActionAppStartUpTest, NoSplashWithASlashOrADashStartsAsWithoutParameters)
{
    const struct {
        std::vector<std::string> parameters;
        bool splash;
    } cases[] = {{{}, true}, {{"/nosplash"}, false}, {{"-nosplash"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters.empty() ? "none" : c.parameters.front());
        startApp(c.parameters);
        EXPECT_EQ((std::vector<std::string>{"File New", "start event", "File New, started"}), app->journal);
        EXPECT_EQ(c.splash, app->isSplashWanted());
        // An empty path and no message show that the switch was not taken for the name of a scene
        // to open.
        EXPECT_TRUE(app->getDocument()->getPathName().empty());
        EXPECT_TRUE(questions.empty());
        // makeApp constructs the new application before the assignment destroys the old one.
        // Without this reset two of them would exist at once in the next round.
        app.reset();
    }
}

TEST_F(OrvActionAppStartUpTest, AFileOnTheCommandLineIsOpenedAfterTheStartEvent)
{
    const fs::path scene = copyOfBall();

    startApp({scene.string()});

    // Two entries, where a start without a file has three: opening the file takes the place of the
    // second File New.
    EXPECT_EQ((std::vector<std::string>{"File New", "start event"}), app->journal);
    EXPECT_EQ(scene, document().getPathName());
    EXPECT_TRUE(sceneHolds("Ball"));
    EXPECT_EQ(OrvActionDoc::kSceneDocument, document().getDocumentKind());
    // The File New of start-up left its command.
    EXPECT_EQ(OrvActionApp::kPendingNewScene, app->getPendingCommand());
    EXPECT_TRUE(questions.empty());
}

TEST_F(OrvActionAppStartUpTest, ARelativeFileOnTheCommandLineIsTakenFromTheFolderTheProgramStartedIn)
{
    const fs::path scene = copyOfBall();
    // Has to come before startApp, because the constructor makes the program's folder current.
    // Resolved after that, "ball.kps" would be looked for there and not in the folder that holds
    // the copy.
    fs::current_path(scene.parent_path());

    startApp({scene.filename().string()});

    EXPECT_EQ(fs::canonical(scene), fs::canonical(document().getPathName()));
    EXPECT_TRUE(sceneHolds("Ball"));
    EXPECT_TRUE(questions.empty());
}

TEST_F(OrvActionAppStartUpTest, AFileThatCannotBeOpenedLeavesTheWindowWithANewScene)
{
    const fs::path unreadable = dir / "unreadable.kps";
    // This file exists and has content, so opening it fails at a later stage than for the missing
    // one.
    std::ofstream(unreadable) << "<Scene releaseVersion=\"18\"><Engine numTicksToRun=\"-1\"/></Scene>";
    const struct {
        const char* name;
        fs::path file;
    } cases[] = {{"missing", dir / "missing.kps"}, {"unreadable", unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the application does not empty this vector, and the message of the first case
        // would be counted in the second.
        questions.clear();
        JournalApp& made = makeApp();

        // A file that fails to open does not fail the start: InitInstance still returns true and
        // the window stays.
        EXPECT_TRUE(made.InitInstance({c.file.string()}));

        ASSERT_EQ(1u, questions.size());
        EXPECT_NE(std::string::npos, questions[0].find(c.file.filename().string())) << questions[0];
        ASSERT_NE(nullptr, app->getMainFrame());
        EXPECT_TRUE(frame().window().visible());
        // The document must not keep the name of the file that failed, and the engine must be
        // initialised again for the new scene.
        EXPECT_EQ(fs::path(), document().getPathName());
        EXPECT_FALSE(document().isModified());
        EXPECT_TRUE(OrvActionDoc::getEngine()->isInitialised());
        app.reset();
    }
}

TEST_F(OrvActionAppStartUpTest, IdleTimeFiresTheEnginesIdleUpdate)
{
    startApp();
    StartUpIdleCounter counter;
    OrvActionDoc::getEngine()->addEventListener(OrvSEngine::IdleUpdate, &counter);

    EXPECT_FALSE(app->OnIdle(0));

    // The listener lives on this function's stack while the engine lasts until TearDown, so it has
    // to be removed before the test returns.
    OrvActionDoc::getEngine()->removeEventListener(OrvSEngine::IdleUpdate, &counter);
    EXPECT_EQ((std::vector<int>{0}), counter.codes);
}

TEST_F(OrvActionAppStartUpTest, ARecentFileIsOpenedAgainAsAnOpenScene)
{
    const fs::path scene = copyOfBall();
    startApp();
    // The profile lives in this test's temporary folder, so no entries of other runs stand in the
    // list and the first command id means this scene.
    app->getRecentFileList()->Add(scene);

    EXPECT_TRUE(app->OnCommand(platform::ui::RecentFileList::kFirstCommandId));

    EXPECT_EQ(scene, document().getPathName());
    EXPECT_TRUE(sceneHolds("Ball"));
    // Differs from a file on the command line, which leaves the New command of start-up pending.
    EXPECT_EQ(OrvActionApp::kPendingOpenScene, app->getPendingCommand());
    EXPECT_TRUE(questions.empty());
}

TEST_F(OrvActionAppStartUpTest, TheOpenSceneIsReadAgainFromDisk)
{
    const fs::path scene = copyOfBall();
    startApp({scene.string()});
    // Starts as the open document, so that a null pointer afterwards shows that matchDocType
    // cleared it. The template reports the file as already open but gives no document to hand
    // back, which leads to a fresh read.
    platform::ui::Document* match = &document();

    EXPECT_EQ(platform::ui::SingleDocTemplate::Confidence::YesAlreadyOpen,
              app->getDocManager()->templates().front()->matchDocType(scene, match));
    EXPECT_EQ(nullptr, match);

    // Held changes would survive if the open document were only handed back.
    document().setModifiedFlag(true);
    // The document object is reused: the address stays the same while its contents and modified
    // flag are replaced.
    EXPECT_EQ(&document(), app->getDocManager()->openDocumentFile(scene));
    EXPECT_FALSE(document().isModified());
    EXPECT_TRUE(sceneHolds("Ball"));
}

TEST_F(OrvActionAppStartUpTest, TheScenesFolderIsStoredBeforeFileOpen)
{
    const fs::path scenes = dir / "scenes";
    fs::create_directories(scenes);
    startApp();
    // Past the very first Open, which starts in the sample scenes.
    app->getProfile()->writeInt(OrvActionDocManager::kSettingsSection, OrvActionDocManager::kFirstTimeEntry, 0);
    // The empty answer makes the file hook return no choice, so the dialog counts as cancelled and
    // the test looks at the request alone.
    fileAnswers.push_back({});

    app->openScenesFrom(scenes.string());

    ASSERT_EQ(1u, fileRequests.size());
    EXPECT_EQ(scenes, fileRequests[0].folder);
    // The command was set before the dialog and stays set although the dialog was cancelled.
    EXPECT_EQ(OrvActionApp::kPendingOpenScene, app->getPendingCommand());
}

// A library's message, raised on the GUI thread or another one, becomes a
// message box on the GUI thread with its caption, text and icon. The raiser
// goes on before the box is shown (it may hold the engine's or the
// renderer's lock), except for the last resort's, after which the program
// ends.
TEST_F(OrvActionAppStartUpTest, ALibrarysMessageIsShownAsAMessageBoxOnTheGuiThread)
{
    struct Case {
        const char* name;
        bool fromAnotherThread;
        platform::os::MessageIcon icon;
        platform::ui::MessageIcon shownIcon;
        bool shownBeforeTheRaiserGoesOn;
    };
    const Case cases[] = {
        {"information on the GUI thread", false, platform::os::MessageIcon::Information,
         platform::ui::MessageIcon::Information, false},
        {"warning on the GUI thread", false, platform::os::MessageIcon::Warning, platform::ui::MessageIcon::Warning,
         false},
        {"error on the GUI thread", false, platform::os::MessageIcon::Error, platform::ui::MessageIcon::Error, true},
        {"information on another thread", true, platform::os::MessageIcon::Information,
         platform::ui::MessageIcon::Information, false},
        {"error on another thread", true, platform::os::MessageIcon::Error, platform::ui::MessageIcon::Error, false},
    };
    // InitInstance is not called: messages are already passed on once the application is
    // constructed.
    makeApp();
    const std::thread::id guiThread = std::this_thread::get_id();
    std::vector<platform::ui::MessageRequest> shown;
    std::vector<std::thread::id> shownOn;
    // Replaces the fixture's hook, so these messages go to shown and not to questions, along with
    // the thread each was shown on.
    platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        shownOn.push_back(std::this_thread::get_id());
        return platform::ui::MessageAnswer::Ok;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        shownOn.clear();
        const auto raise = [&c] { platform::os::showMessage("File Import Error", c.name, c.icon); };
        // The GUI thread is blocked in join here, so a raiser that waited for its box would hang
        // the test. That is why an error from another thread expects no box yet, unlike one raised
        // on the GUI thread.
        if (c.fromAnotherThread)
            std::thread(raise).join();
        else
            raise();
        // Counted before any events are processed: 1 for the error on the GUI thread, 0 in the
        // other four cases, whose boxes appear during the wait below.
        EXPECT_EQ(c.shownBeforeTheRaiserGoesOn ? 1u : 0u, shown.size());
        EXPECT_TRUE(waitFor([&] { return !shown.empty(); }));
        // Nothing else waits to be shown.
        platform::ui::Application::instance()->processEvents();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ("File Import Error", shown[0].caption);
        EXPECT_EQ(c.name, shown[0].text);
        EXPECT_EQ(c.shownIcon, shown[0].icon);
        EXPECT_EQ(platform::ui::MessageButtons::Ok, shown[0].buttons);
        EXPECT_EQ(guiThread, shownOn[0]);
    }
}

// A damaged settings store once started the program as a first start
// without a word and refused every later write: it is set aside, named
// once, and what the person changes is kept again.
TEST_F(OrvActionAppStartUpTest, ADamagedSettingsStoreIsNamedOnceAndStartedAnew)
{
    // The store is damaged between construction and InitInstance, because makeApp itself writes
    // the update address to the profile and needs a store that can be read.
    makeApp();
    const fs::path store = platform::os::registryHiveFile(platform::os::RegistryHive::CurrentUser);
    const std::string broken = "kestrova registry 1\nkey \"Software\n";
    TempDir::writeFile(store, broken);
    // The store set aside names no server of a test: the default one fails
    // at once.
    app->setUpdateCheckTimeout(std::chrono::milliseconds(1));
    EXPECT_TRUE(app->InitInstance({}));
    // The message may come after InitInstance has returned, so the test waits for it, then
    // processes what is left so that a second message would be counted.
    EXPECT_TRUE(waitFor([&] { return !questions.empty(); }));
    platform::ui::Application::instance()->processEvents();
    ASSERT_EQ(1u, questions.size());
    const std::string kept = platform::os::damagedRegistryHiveFile(platform::os::RegistryHive::CurrentUser).string();
    // A find result of 0 means that the message begins with this text.
    EXPECT_EQ(0u, questions[0].find(OrvActionApp::kSettingsDamagedText + store.string() + ": line 2"))
        << questions[0];
    EXPECT_NE(std::string::npos, questions[0].find(OrvActionApp::kSettingsStartedAnewText + kept + "'.")) << questions[0];
    // The damaged store is kept unchanged under its new name, so its contents can still be
    // recovered by hand.
    EXPECT_EQ(broken, TempDir::readFile(kept));
    EXPECT_TRUE(app->getProfile()->writeString("Paths", "Scenes", "/home/a/scenes"));
    EXPECT_EQ("/home/a/scenes", app->getProfile()->getString("Paths", "Scenes"));
    app.reset();

    // The second start runs on the store begun anew and must ask nothing. The front() below is
    // evaluated only if the check fails, when there is an entry to show.
    questions.clear();
    startApp();
    platform::ui::Application::instance()->processEvents();
    EXPECT_TRUE(questions.empty()) << questions.front();
}

} // namespace
