/*
 * Checks how OrvSEngine opens, saves and creates documents by looking at what each call leaves in
 * the current FileProject, the running scene, the disk and the log. The fixture copies its files
 * into a temporary folder, so tests can delete and overwrite them freely. A test then builds the
 * engine, usually through makeEngine(), acts on it, and reads the outcome back through the small
 * helpers. The log file name, graphics switch and state folder variable are process-wide, so the
 * fixture sets them for one test and resets them afterwards.
 */
#include "runtime/tests/FacadeTestSupport.h"

#include "base/core/persist/FileProject.h"
#include "base/core/util/Log.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "runtime/OrvSEngine.h"
#include "runtime/PreferencesLocation.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

using facadetest::GraphicsScope;
using facadetest::ModeInputRenderer;
using facadetest::TestViewManager;
using facadetest::ViewManagerScope;
using runtimetest::StarterScope;

namespace {

// The facade fixture with the document fixture over it: a project naming
// three configurations, told apart by their descriptions, each reading its
// own scene ("Ball" for an opened scene's template, "Fresh" for new ones).
class DocumentFilesTest : public ::testing::Test {
protected:
    DocumentFilesTest()
    {
        runtimetest::installRegistration();
        // The order matters: "documents" is copied second with overwrite_existing, so where both
        // folders hold a file of the same name, its version is the one the tests load.
        for (const char* folder : {"facade", "documents"})
            for (const auto& entry : std::filesystem::directory_iterator(runtimetest::fixture(folder)))
                std::filesystem::copy(entry.path(), dir / entry.path().filename().string(),
                                      std::filesystem::copy_options::overwrite_existing);
        project = std::make_unique<FileProject>();
        project->load(file("project.qxp"));
        // The old name must be read before the next line redirects the log, because the destructor
        // puts it back.
        previousLog = Log::getInstance().getFileName();
        Log::getInstance().setFileName(dir / "run.log");
    }
    ~DocumentFilesTest() override
    {
        // The engine goes first, while the log still points into the temporary folder, so anything
        // logged during its shutdown stays out of the previous log.
        engine.reset();
        Log::getInstance().setFileName(previousLog);
    }

    std::string file(const std::string& name) const { return (dir / name).string(); }
    // Needed before sceneHas() or anything else that follows getRuntimeEngine(). Tests that want
    // an engine without this explicit load construct OrvSEngine directly.
    void makeEngine()
    {
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
    }
    // Looks the entry up in the current project on each call. Call it again after a configuration
    // load rather than keeping the reference, since the load may replace the entries.
    FileProject::File& sceneEntry()
    {
        return FileProject::getInstance().findFile(FileProject::PROJECT_FILES, OrvSEngine::kSceneProjectFileType,
                                                   OrvSEngine::kSceneProjectFileName);
    }
    std::string description() { return FileProject::getInstance().getDescription(); }
    // Follows the engine, its runtime and the world without null checks, so the runtime must be
    // loaded.
    bool sceneHas(const std::string& character)
    {
        return engine->getRuntimeEngine()->getWorld()->getScene().getCharacters().contains(character);
    }
    // Every project file's path by type and name.
    std::map<std::string, std::string> projectFilePaths()
    {
        // Keys look like "Scene/name", so equal names under different types stay apart. Comparing
        // two of these maps reveals an added, removed or repointed entry, but not a change to an
        // entry's content.
        std::map<std::string, std::string> paths;
        for (const char* type : {"World", "Scene", "Engine", "Project"})
            for (const auto& [name, entry] : FileProject::getInstance().getFiles(FileProject::PROJECT_FILES, type))
                paths[std::string(type) + "/" + name] = entry.path;
        return paths;
    }
    std::string runLog()
    {
        // A log that has not been created yet reads as empty, so callers can search or compare it
        // without a check of their own.
        return std::filesystem::exists(dir / "run.log") ? TempDir::readFile(dir / "run.log") : std::string();
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the project
    // and engine that use its files.
    TempDir dir;
    TempDir stateHome;
    // Takes its value from stateHome, which therefore has to be declared above it.
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    std::unique_ptr<FileProject> project;
    std::filesystem::path previousLog;
    // Passing false turns graphics on for the test; the scope's destructor turns them off again.
    GraphicsScope graphics{false};
    ModeInputRenderer renderer;
    // Holds on to the renderer declared just above, so the two must keep this order.
    StarterScope starter{renderer};
    std::unique_ptr<OrvSEngine> engine;
};

TEST_F(DocumentFilesTest, ScenesAreKnownByTheirExtensionInAnyCase)
{
    makeEngine();
    for (const char* name : {"one.kps", "two.KPS", "three.Kns"}) {
        SCOPED_TRACE(name);
        // Each round opens a copy under a new name, so the path check below cannot pass on what
        // the previous round left behind.
        std::filesystem::copy_file(dir / "opened.kps", dir / name);

        engine->openFile(file(name));

        EXPECT_EQ("Scene import", description());
        EXPECT_EQ(file(name), sceneEntry().path);
        EXPECT_TRUE(sceneHas("Opened"));
        EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());
    }
}

TEST_F(DocumentFilesTest, AnActivatedSceneIsTakenAgainstTheCurrentFolder)
{
    makeEngine();
    // With no base given, the path is worked out from the process's current folder. The entry is
    // still expected to end up with the full path.
    const std::filesystem::path relative = std::filesystem::relative(dir / "opened.kps");
    ASSERT_TRUE(relative.is_relative());

    engine->activateScene(relative.string());

    EXPECT_EQ(file("opened.kps"), sceneEntry().path);
    EXPECT_TRUE(sceneHas("Opened"));
}

TEST_F(DocumentFilesTest, AProjectFileReplacesTheFileProjectAndReloadsTheRuntime)
{
    makeEngine();
    // Establishes the starting scene, so that finding "Fresh" later proves the runtime was
    // reloaded and not just the project.
    EXPECT_TRUE(sceneHas("Ball"));

    engine->openFile(file("sceneConfiguration.qxp"));

    EXPECT_EQ("New scene", description());
    // Appending an empty name adds a trailing separator, so a folder /tmp/x becomes /tmp/x/, the
    // form getBasePath() returns.
    EXPECT_EQ((dir.path() / "").string(), FileProject::getInstance().getBasePath());
    EXPECT_TRUE(sceneHas("Fresh"));
}

TEST_F(DocumentFilesTest, AnUnsupportedKindIsLoggedWhenOpenedAndRefusedEitherWay)
{
    makeEngine();
    const std::string character = file("walker.kpc");
    const auto pathsBefore = projectFilePaths();

    // A try block is used instead of EXPECT_THROW because the message is checked too. FAIL()
    // returns from the test rather than throwing, so the catch cannot swallow it.
    try {
        engine->openFile(character);
        FAIL() << "a character file was opened";
    } catch (const QXException& e) {
        EXPECT_STREQ("Unsupported file type", e.what());
    }
    EXPECT_NE(std::string::npos,
              runLog().find("Failed to load " + character + " because it is an unsupported file type"))
        << runLog();

    // Opening an unsupported file writes to the log but saving one does not, so the log is
    // captured between the two calls and must be the same afterwards.
    const std::string logAfterOpen = runLog();
    try {
        engine->saveFile(character);
        FAIL() << "a character file was saved";
    } catch (const QXException& e) {
        EXPECT_STREQ("Unsupported file type", e.what());
    }
    EXPECT_EQ(logAfterOpen, runLog());
    EXPECT_EQ("Documents", description());
    EXPECT_EQ(pathsBefore, projectFilePaths());
    EXPECT_TRUE(sceneHas("Ball"));
}

TEST_F(DocumentFilesTest, SavingBeforeTheEngineIsInitialisedDoesNothing)
{
    engine = std::make_unique<OrvSEngine>();
    // Unloading makes isInitialised() false, the state this test depends on; the assertion stops
    // the test if that does not hold.
    engine->unloadRuntime();
    ASSERT_FALSE(engine->isInitialised());
    const auto pathsBefore = projectFilePaths();

    // The list covers a scene, a project and an unsupported kind. Even saved.kpc must not throw
    // here, although it does once the runtime is loaded, so the initialised check has to come
    // before the file type is judged.
    for (const char* name : {"saved.kps", "saved.qxp", "saved.kpc"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStdout();
        EXPECT_NO_THROW(engine->saveFile(file(name)));
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        EXPECT_FALSE(std::filesystem::exists(dir / name));
    }
    EXPECT_EQ(pathsBefore, projectFilePaths());
}

TEST_F(DocumentFilesTest, SavingAProjectPrintsItsLineWritesTheLoadedFilesAndChangesNoEntry)
{
    makeEngine();
    QXData::SceneData& scene = engine->getRuntimeEngine()->getWorld()->getScene();
    // Ties the entry to the scene held by the running world, so the save has loaded content to
    // write for it.
    sceneEntry().content = &scene;
    scene.setDirty();
    // With the file gone, finding it after the save proves it was written and is not the fixture's
    // copy.
    std::filesystem::remove(dir / "scene.kps");
    const auto pathsBefore = projectFilePaths();

    testing::internal::CaptureStdout();
    engine->saveFile(file("copy.qxp"));
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_NE(std::string::npos,
              printed.find("Saving dependent files in FileProject (but not the actual .qxp file)\n"))
        << printed;
    EXPECT_EQ(pathsBefore, projectFilePaths());
    // The given name only selects a project save; no file of that name appears, while the scene
    // goes to its own entry's path.
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.qxp"));
    ASSERT_TRUE(std::filesystem::exists(dir / "scene.kps"));
    EXPECT_NE(std::string::npos, TempDir::readFile(dir / "scene.kps").find("\"Ball\""));
    EXPECT_FALSE(scene.isDirty());
}

TEST_F(DocumentFilesTest, SavingASceneRepointsItsEntryUnchangedAndWritesIt)
{
    makeEngine();
    QXData::SceneData& scene = engine->getRuntimeEngine()->getWorld()->getScene();
    sceneEntry().content = &scene;
    // The folder is made beforehand so that the saves do not rely on the engine to create it.
    std::filesystem::create_directory(dir / "saved");
    // Nothing here calls setDirty(), unlike the project save test, so a scene has to be written
    // even when the test has marked no change. The second name also tries the other extension in
    // upper case.
    for (const char* name : {"saved/first.kps", "saved/second.KNS"}) {
        SCOPED_TRACE(name);
        const std::string path = file(name);

        engine->saveFile(path);

        EXPECT_EQ(path, sceneEntry().path);
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_NE(std::string::npos, TempDir::readFile(path).find("\"Ball\""));
    }
}

TEST_F(DocumentFilesTest, NewDocumentsLoadTheirConfigurationAndAnOpenedSceneTheSceneOneAgain)
{
    makeEngine();

    engine->newCharacterEditingDocument();
    EXPECT_EQ("Character editing", description());
    EXPECT_TRUE(sceneHas("Fresh"));

    // Opening a scene in between replaces "Fresh", so finding it again after newSceneDocument()
    // shows a real reload.
    engine->openFile(file("opened.kps"));
    EXPECT_EQ("Scene import", description());
    EXPECT_TRUE(sceneHas("Opened"));

    engine->newSceneDocument();
    EXPECT_EQ("New scene", description());
    EXPECT_TRUE(sceneHas("Fresh"));
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());
}

TEST_F(DocumentFilesTest, AConfigurationWithoutTheSceneEntryRaisesNotFound)
{
    makeEngine();
    // Swaps the configuration in the current project without reloading the runtime, leaving
    // activateScene() with no entry to point at the file.
    FileProject::getInstance().load(file("sceneless.qxp"));

    EXPECT_THROW(engine->activateScene(file("opened.kps")), NotFoundException);
    // The description is unchanged because activateScene() works on the configuration in place,
    // whereas openFile() switches to the scene import one.
    EXPECT_EQ("No scene entry", description());
}

TEST_F(DocumentFilesTest, TheConfigurationLoadsEachReadTheirEntry)
{
    engine = std::make_unique<OrvSEngine>();
    // Pairs each load method with the description of the configuration it should bring in, called
    // through a member pointer in the loop.
    const struct {
        void (OrvSEngine::*load)();
        const char* description;
    } cases[] = {
        {&OrvSEngine::loadCharacterEditingProject, "Character editing"},
        {&OrvSEngine::loadNewSceneProject, "New scene"},
        {&OrvSEngine::loadSceneImportProject, "Scene import"},
    };
    for (const auto& c : cases) {
        (engine.get()->*c.load)();
        EXPECT_EQ(c.description, description());
    }
}

TEST_F(DocumentFilesTest, PreferencesGoWhereThePreferencesAreKept)
{
    // The creator has to be registered before the engine is built, or there would be no view
    // manager to receive the save.
    ViewManagerScope views;
    makeEngine();
    auto* viewManager = dynamic_cast<TestViewManager*>(engine->getViewManager());
    ASSERT_NE(nullptr, viewManager);
    std::filesystem::remove(dir / "versionControl.xml");

    engine->savePreferences();

    // The test view manager records paths instead of writing files, so its list is compared. Exact
    // equality also rules out a second save.
    EXPECT_EQ(std::vector<std::string>{PreferencesLocation::forWriting(file("preferences.xml"))}, viewManager->saves);
    EXPECT_TRUE(std::filesystem::exists(PreferencesLocation::forWriting(file("versionControl.xml"))));
}

TEST_F(DocumentFilesTest, WithoutAViewManagerOnlyTheVersionControlPreferencesAreWritten)
{
    makeEngine();
    // No ViewManagerScope is in place, so the engine has no view manager and savePreferences()
    // must cope with null.
    ASSERT_EQ(nullptr, engine->getViewManager());
    std::filesystem::remove(dir / "versionControl.xml");

    engine->savePreferences();

    EXPECT_TRUE(std::filesystem::exists(PreferencesLocation::forWriting(file("versionControl.xml"))));
}

TEST_F(DocumentFilesTest, ASceneOpenedChangedAndSavedThroughTheFacadeKeepsTheChange)
{
    makeEngine();
    engine->openFile(file("opened.kps"));
    ASSERT_TRUE(sceneHas("Opened"));
    engine->setSceneNotes(true, "changed before the save");

    engine->saveFile(file("saved.kps"));

    ASSERT_TRUE(std::filesystem::exists(dir / "saved.kps"));
    // Reopening from disk replaces the scene in memory, so the notes read below must have come
    // through the file.
    engine->openFile(file("saved.kps"));
    EXPECT_TRUE(sceneHas("Opened"));
    // Both variables start with values other than the expected ones, so the checks fail if
    // getSceneNotes() leaves them untouched.
    bool showOnOpen = false;
    std::string notes;
    engine->getSceneNotes(showOnOpen, notes);
    EXPECT_TRUE(showOnOpen);
    EXPECT_EQ("changed before the save", notes);
    EXPECT_FALSE(engine->getRuntimeEngine()->getWorld()->getScene().isDirty());
}

// A saved scene reopens with the views that were on screen when it was
// saved, whatever the views show in between.
TEST_F(DocumentFilesTest, ASavedSceneKeepsTheViewsOnScreen)
{
    makeEngine();
    engine->openFile(file("opened.kps"));
    ViewportLayout onScreen;
    onScreen.viewConfig = 0;
    // The values are uneven on purpose, with four different cameras and wireframe on in the second
    // view only, so a swapped or dropped view would show up.
    onScreen.activeView = 2;
    onScreen.cameraNames = {"Front", "Top", "Perspective", "Left"};
    onScreen.wireframe = {false, true, false, false};
    onScreen.valid = true;
    renderer.shownViews = onScreen;

    engine->saveFile(file("saved.kps"));
    // Clears the layout after the save; if it stayed, the checks below would pass even when the
    // file held no views.
    renderer.shownViews = ViewportLayout();
    engine->openFile(file("saved.kps"));

    const ViewportLayout& shown = renderer.shownViews;
    EXPECT_TRUE(shown.valid);
    EXPECT_EQ(onScreen.viewConfig, shown.viewConfig);
    EXPECT_EQ(onScreen.activeView, shown.activeView);
    EXPECT_EQ(onScreen.cameraNames, shown.cameraNames);
    EXPECT_EQ(onScreen.wireframe, shown.wireframe);
}

} // namespace
