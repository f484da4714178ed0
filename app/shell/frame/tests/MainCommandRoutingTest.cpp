/*
 * Sends command ids through the main frame's router and checks where each one lands: in the
 * services' journal, in the frame's own state, in the view, or in the sink that stands for the
 * application. The fixture puts a frame over services that report a chosen document kind and a
 * mode whose permissions are a plain set of answers. A test sets the kind and the answers, then
 * asks for a command's state or executes it; the rules read both at that moment, so they have to
 * be set first. Further tests reach the same rules from a second thread and from opening menus.
 */
#include "app/shell/frame/tests/MainFrameTestSupport.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/ConsoleWnd.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/Menu.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/tests/support/PersonInput.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "runtime/modes/RuntimeEngineNotLoadedMode.h"
#include "scene/model/document/CharacterEditContext.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using mainframetest::MainFrameTest;
using mainframetest::RecordingFrameServices;

// The answers of a mode that the test sets, query by query.
enum class RoutedQuery {
    Cut,
    Copy,
    Paste,
    // Kept apart from Paste so that a rule asking the wrong query shows up: with Paste alone in
    // the set, kPasteObjects has to stay disabled.
    PasteObjects,
    Delete,
    Import,
    ResetPose,
    CameraTool,
    SelectionTool,
    JointTool,
    // Stored in the positive sense, while the mode's query asks whether the selection is empty. An
    // empty answer set therefore means that no character is selected.
    CharacterSelected,
    MassObjectSelected,
    StepFrames,
};

// Turns each overridden query into a lookup in the answer set, so a test can grant one permission
// at a time without loading a project into the engine or selecting anything. Queries not
// overridden here keep the base mode's behaviour.
class RoutingRecordingMode : public OrvSModes::RuntimeEngineNotLoadedMode {
public:
    // The base takes the engine's own mode manager as well as the engine, so the engine has to
    // exist before the mode is made.
    RoutingRecordingMode(OrvSEngine& engine) : RuntimeEngineNotLoadedMode(*engine.getModeManager(), engine) {}

    bool canCut() override { return says(RoutedQuery::Cut); }
    bool canCopy() override { return says(RoutedQuery::Copy); }
    bool canPaste() override { return says(RoutedQuery::Paste); }
    bool canPasteSpecial() override { return says(RoutedQuery::PasteObjects); }
    bool canDelete() override { return says(RoutedQuery::Delete); }
    bool canImport() override { return says(RoutedQuery::Import); }
    bool canResetPose() override { return says(RoutedQuery::ResetPose); }
    bool canSelectCameraTool() override { return says(RoutedQuery::CameraTool); }
    bool canSelectSelectionTool() override { return says(RoutedQuery::SelectionTool); }
    bool canSelectJointTool() override { return says(RoutedQuery::JointTool); }
    // The one inverted answer: with CharacterSelected in the set this returns false, without it
    // true.
    bool isCharacterSelectionEmpty() override { return !says(RoutedQuery::CharacterSelected); }
    bool hasSelectedMassObjects() override { return says(RoutedQuery::MassObjectSelected); }
    bool canStepFrames() override { return says(RoutedQuery::StepFrames); }

    // Tables replace the whole set for each row, so a permission granted in one row cannot leak
    // into the next. A query missing from the set is answered with no.
    std::set<RoutedQuery> answers;

private:
    bool says(RoutedQuery query) const { return answers.count(query) != 0; }
};

// Gives the command rules the test's mode and engine. The frame owns this object, while the
// fixture owns what it points to.
class RoutingFrameServices : public RecordingFrameServices {
public:
    OrvSMode* getCurrentMode() override { return mode; }
    OrvSEngine* getEngine() override { return engine; }

    // Both pointers are borrowed and stay null until SetUp fills them in, which it does before the
    // frame is built over these services.
    OrvSMode* mode = nullptr;
    OrvSEngine* engine = nullptr;
};

// A command the history can hold, doing nothing.
class RoutedIdleCommand : public Command {
public:
    // Marked undoable so that the history keeps it; submitting one is enough to make Undo
    // available. As execute and undo do nothing, the history's position is all that changes.
    RoutedIdleCommand() : Command(Command::kUndoable) {}
    void execute() override {}
    void undo() override {}
    std::string getDescription() const override { return "idle"; }
};

// The frame over recording services, a recording mode and an engine that
// is not loaded, over a copy of the fixture project.
class MainCommandRoutingTest : public MainFrameTest {
protected:
    // Builds from the bottom up: project, engine, mode, services, frame. Each of the last three
    // steps takes pointers or references to what was made before it.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // SetUp runs for each test, but the registration routine is static state of RuntimeEngine,
        // so the flag lets it be installed once per process.
        static std::once_flag registration;
        std::call_once(registration, [] { RuntimeEngine::setRegistrationRoutine(registerLibrariesUpToRuntime); });
        const std::filesystem::path fixture = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "engine";
        // Works on a copy so that the fixture directory is not the one opened. Copying without
        // options takes a file, or a directory with the files directly inside it; folders nested
        // deeper than that are not copied.
        for (const auto& entry : std::filesystem::directory_iterator(fixture))
            std::filesystem::copy(entry.path(), projectDir.path() / entry.path().filename());
        project = std::make_unique<FileProject>();
        project->load((projectDir.path() / "project.qxp").string());
        // Switched before the engine, the mode and the frame are constructed, so that they are all
        // made with graphics disabled.
        GraphicsSwitch::setGraphicsDisabled(true);
        engine = std::make_unique<OrvSEngine>();
        mode = std::make_unique<RoutingRecordingMode>(*engine);

        auto routing = std::make_unique<RoutingFrameServices>();
        // The raw pointer is taken before ownership moves into the setup and then the frame. It is
        // how the tests change the services afterwards, and it is valid for as long as the frame
        // lives.
        routed = routing.get();
        routed->mode = mode.get();
        routed->engine = engine.get();
        MainFrame::Setup setup;
        setup.caption = "kestrova";
        setup.services = std::move(routing);
        setup.profile = &profile;
        frame = std::make_unique<MainFrame>(std::move(setup));
        // The sink notes the id and runs nothing, so the tests can execute ids such as kExit
        // without leaving the program.
        frame->setCommandSink([this](int id) { application.push_back(id); });
    }

    // Takes things down in the reverse order of their making: the frame's services point at the
    // mode and the engine, and the mode was built on the engine.
    void TearDown() override
    {
        // Only a test that made a view has one here. The frame has to let go of it before it is
        // destroyed, and the view was given the frame's pointer, so it goes before the frame.
        if (view) {
            frame->setRenderView(nullptr);
            view.reset();
        }
        frame.reset();
        mode.reset();
        engine.reset();
        project.reset();
        MainFrameTest::TearDown();
    }

    // Changes what the services report, which is enough for state queries and execution. The tests
    // that look into the menu bar also call updateForDocumentKind.
    void setKind(int kind) { routed->documentKind = kind; }

    TempDir projectDir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<OrvSEngine> engine;
    std::unique_ptr<RoutingRecordingMode> mode;
    // Points into the services the frame owns, so it must not be used once TearDown has reset the
    // frame.
    RoutingFrameServices* routed = nullptr;
    std::unique_ptr<RenderView> view;
    // The ids the sink received, in order of arrival.
    std::vector<int> application;
};

// Covers the places a command can end: the services, the frame itself, an empty handler and the
// application. The sink's list is not cleared in between, so the comparison at the end also proves
// that the earlier ids did not reach the application.
TEST_F(MainCommandRoutingTest, EveryBuiltHandlerIsReachedThroughTheRouteAndTheApplicationGetsItsOwnIds)
{
    using namespace CommandIds;
    setKind(OrvActionDoc::kSceneDocument);
    struct Case {
        int id;
        std::string journal;
    };
    const std::vector<Case> toServices = {
        {kToggleActiveCharacter, "switch active member"},
        {kGraphViewProperties, "graph view properties"},
        {kVersionControl, "version control"},
        {kSaveSceneThroughMode, "save scene"},
    };
    for (const Case& c : toServices) {
        // Cleared for each id, so comparing with a list of exactly one entry also catches a
        // handler that calls a second service.
        routed->journal.clear();
        EXPECT_TRUE(frame->getCommandRouter().dispatch(c.id)) << c.id;
        EXPECT_EQ(std::vector<std::string>{c.journal}, routed->journal) << c.id;
    }

    // The frame's own state changes through its rows.
    const bool locked = frame->isLayoutLocked();
    // Compared with the value read before, not with a fixed one, so the check holds whichever
    // state the layout lock starts in.
    EXPECT_TRUE(frame->getCommandRouter().execute(kLockLayout));
    EXPECT_NE(locked, frame->isLayoutLocked());
    const bool saveOnExit = frame->isSaveLayoutOnExit();
    EXPECT_TRUE(frame->getCommandRouter().execute(kToggleSaveLayoutOnExit));
    EXPECT_NE(saveOnExit, frame->isSaveLayoutOnExit());
    // Leaving full screen does nothing outside it.
    EXPECT_TRUE(frame->getCommandRouter().execute(kLeaveFullScreen));
    // Being handled and having an effect are separate: execute returned true although the frame
    // was not in full screen and stays so.
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_TRUE(frame->getCommandRouter().execute(kFullScreen));
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_TRUE(frame->getCommandRouter().execute(kLeaveFullScreen));
    EXPECT_FALSE(frame->isFullScreen());

    // Empty handlers take their ids and do nothing.
    routed->journal.clear();
    // The true result tells an empty handler from an id without any handler, for which execute
    // returns false.
    for (int id : {kCharacterRigSetup, kIdleJointCommand1, kIdleJointCommand2, kIdleJointCommand3})
        EXPECT_TRUE(frame->getCommandRouter().execute(id)) << id;
    EXPECT_TRUE(routed->journal.empty());

    // The application's ids go on to it, the others never reach it.
    for (int id : {kNewScene, kOpenScene, kFirstRecentFile, kLastRecentFile, kNewCharacter, kOpenCharacter,
                   kSaveSceneItem, kAbout, kExit})
        EXPECT_TRUE(frame->getCommandRouter().execute(id)) << id;
    // Both ends of the recent file range were accepted above; one id past the end has no handler
    // and must not reach the sink.
    EXPECT_FALSE(frame->getCommandRouter().execute(kLastRecentFile + 1));
    // Compares the whole list, so order, duplicates and strays all count.
    EXPECT_EQ((std::vector<int>{kNewScene, kOpenScene, kFirstRecentFile, kLastRecentFile, kNewCharacter,
                                kOpenCharacter, kSaveSceneItem, kAbout, kExit}),
              application);
}

// Whether a posted command may run is decided when it leaves the queue, not when it is posted.
// Save Scene is posted while the document is a scene, where it is enabled, and comes up after the
// kind has changed.
TEST_F(MainCommandRoutingTest, ACommandPostedFromAnotherThreadRunsOnTheGuiThreadUnlessItIsDisabledThen)
{
    using namespace CommandIds;
    setKind(OrvActionDoc::kSceneDocument);
    MainFrameInterface& asViewsSeeIt = *frame;
    std::thread poster([&] {
        asViewsSeeIt.postCommand(kNewScene);
        asViewsSeeIt.postCommand(kSaveSceneItem);
    });
    // Joining first means that both posts are queued while the kind is still the scene's, and that
    // the list is not read while the other thread could be running.
    poster.join();
    EXPECT_TRUE(application.empty()) << "queued, not run by the poster";
    setKind(OrvActionDoc::kCharacterDocument);
    ASSERT_TRUE(waitFor([&] { return !application.empty(); }));
    // The wait ends with the first id to arrive. Handling the remaining events gives the second
    // command its turn, so its absence is a refusal and not a matter of timing.
    app().processEvents();
    // Save Scene is disabled in a character document by the time it runs.
    EXPECT_EQ(std::vector<int>{kNewScene}, application);
}

TEST_F(MainCommandRoutingTest, TheViewTakesItsOwnCommandsFirstAndWithoutItThoseAreRoutedToNothing)
{
    using namespace CommandIds;
    setKind(OrvActionDoc::kSceneDocument);
    // Without a view these ids have no taker: the state is disabled and execute returns false.
    for (int id : {kFocusViewport, kResetViewport, kToggleCoordinateSystem, kOrthoLock}) {
        EXPECT_FALSE(frame->getCommandState(id).enabled) << id;
        EXPECT_FALSE(frame->getCommandRouter().execute(id)) << id;
    }
    // The view is made over the frame, but it joins the command route through setRenderView.
    // TearDown undoes both steps.
    view = std::make_unique<RenderView>(nullptr, frame.get());
    frame->setRenderView(view.get());
    for (int id : {kFocusViewport, kResetViewport, kToggleCoordinateSystem, kOrthoLock}) {
        EXPECT_TRUE(frame->getCommandState(id).enabled) << id;
        EXPECT_TRUE(frame->getCommandRouter().execute(id)) << id;
    }
    // The view's check mark answers for its own ids.
    EXPECT_EQ(false, frame->getCommandRouter().update(CommandIds::kMultiView).checked);
    EXPECT_TRUE(application.empty());
}

// Each row asks the router for one command's state in a given kind with given answers. An empty
// optional expects that the rule left that part untouched, which differs from setting it to false.
TEST_F(MainCommandRoutingTest, TheUpdateRulesFollowTheDocumentKindTheModesAnswersAndTheFramesState)
{
    using namespace CommandIds;
    using Kind = int;
    constexpr Kind scene = OrvActionDoc::kSceneDocument;
    constexpr Kind character = OrvActionDoc::kCharacterDocument;
    constexpr Kind nothingLoaded = OrvActionDoc::kNothingLoaded;
    struct Case {
        int id;
        Kind kind;
        std::set<RoutedQuery> answers;
        std::optional<bool> enabled;
        std::optional<bool> checked;
    };
    // Rows for one id come in groups that separate its conditions. kReloadCharacter needs a scene
    // and a selected character, so it fails with either one missing; kUpgradeCharacter needs the
    // selection in a scene but not in a character document.
    const std::vector<Case> cases = {
        // scene, character, always
        {kSaveSceneItem, scene, {}, true, std::nullopt},
        {kSaveSceneItem, character, {}, false, std::nullopt},
        {kSaveSceneSpare, nothingLoaded, {}, false, std::nullopt},
        {kSaveSceneAs, character, {}, false, std::nullopt},
        {kSaveCharacter, character, {}, true, std::nullopt},
        {kSaveCharacterAs, scene, {}, false, std::nullopt},
        {kSaveScene, character, {}, true, std::nullopt},
        {kBatchMode, character, {}, false, std::nullopt},
        {kAviTools, scene, {}, true, std::nullopt},
        {kResetLayout, character, {}, false, std::nullopt},
        {kSaveBarState, scene, {}, true, std::nullopt},
        {kRestoreLayout, character, {}, false, std::nullopt},
        {kStartProfiler, scene, {}, true, std::nullopt},
        {kIdleJointCommand2, character, {}, false, std::nullopt},
        {kCharacterRigSetup, nothingLoaded, {}, true, std::nullopt},
        {kDisplayOptions, character, {}, true, std::nullopt},
        // checked while
        {kLockLayout, scene, {}, true, false},
        {kFullScreen, character, {}, true, false},
        {kToggleSaveLayoutOnExit, scene, {}, true, true},
        // no change: the entry sets nothing
        {kForum, character, {}, std::nullopt, std::nullopt},
        {kGettingStarted, nothingLoaded, {}, std::nullopt, std::nullopt},
        // no entry: enabled while a handler exists
        {kHelp, nothingLoaded, {}, true, std::nullopt},
        {kStressTestTimeRuler, character, {}, true, std::nullopt},
        {kSaveSceneThroughMode, character, {}, true, std::nullopt},
        // mode queries, and the selection they look at
        {kEndCharacterInSceneEdit, scene, {}, false, std::nullopt},
        {kReloadCharacter, scene, {RoutedQuery::CharacterSelected}, true, std::nullopt},
        {kReloadCharacter, character, {RoutedQuery::CharacterSelected}, false, std::nullopt},
        {kReloadCharacter, scene, {}, false, std::nullopt},
        {kUpgradeCharacter, character, {}, true, std::nullopt},
        {kUpgradeCharacter, scene, {}, false, std::nullopt},
        {kUpgradeCharacter, scene, {RoutedQuery::CharacterSelected}, true, std::nullopt},
        {kEditCharacterInScene, scene, {RoutedQuery::CharacterSelected}, true, std::nullopt},
        {kEditCharacterInScene, character, {RoutedQuery::CharacterSelected}, false, std::nullopt},
        {kExportMovie, character, {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        setKind(c.kind);
        mode->answers = c.answers;
        // Asked through the router, not the map alone, because an id without an update entry gets
        // its enabled state from having a handler. kHelp is enabled that way, while kForum has an
        // entry that sets nothing and so stays empty.
        const platform::ui::CommandUpdate update = frame->getCommandRouter().update(c.id);
        EXPECT_EQ(c.enabled, update.enabled) << c.id << " in kind " << c.kind;
        EXPECT_EQ(c.checked, update.checked) << c.id << " in kind " << c.kind;
    }
}

TEST_F(MainCommandRoutingTest, TheRulesOfCommandsStillToComeAskTheModeAndTheEngine)
{
    using namespace CommandIds;
    // Their rows hold their rules already; the rules are read here as the
    // router will once the handlers are in.
    using Kind = int;
    constexpr Kind scene = OrvActionDoc::kSceneDocument;
    constexpr Kind character = OrvActionDoc::kCharacterDocument;
    struct Case {
        int id;
        Kind kind;
        std::set<RoutedQuery> answers;
        // A plain bool, since each of these rules has to decide: an update left empty matches
        // neither true nor false.
        bool enabled;
    };
    // Several rows grant a neighbouring permission to catch a rule that asks the wrong query: kCut
    // with Copy alone and kCameraTool with SelectionTool alone are disabled. kDecreaseStrobeRange
    // is refused in a character document even though the mode can step frames.
    const std::vector<Case> cases = {
        {kCut, scene, {RoutedQuery::Cut}, true},
        {kCut, scene, {RoutedQuery::Copy}, false},
        {kCopy, character, {RoutedQuery::Copy}, true},
        {kPaste, scene, {RoutedQuery::Paste}, true},
        {kPasteObjects, scene, {RoutedQuery::PasteObjects}, true},
        {kPasteObjects, scene, {RoutedQuery::Paste}, false},
        {kDelete, scene, {}, false},
        {kImport, character, {RoutedQuery::Import}, true},
        {kResetPose, scene, {RoutedQuery::ResetPose}, true},
        {kSelectionTool, scene, {RoutedQuery::SelectionTool}, true},
        {kCameraTool, scene, {RoutedQuery::SelectionTool}, false},
        {kCameraTool, scene, {RoutedQuery::CameraTool}, true},
        {kJointTool, scene, {RoutedQuery::JointTool}, true},
        {kCreateChildMassBox, scene, {}, true},
        {kCreateChildMassSphyl, scene, {RoutedQuery::MassObjectSelected}, false},
        {kIncreaseStrobeRange, scene, {RoutedQuery::StepFrames}, true},
        {kDecreaseStrobeRange, scene, {}, false},
        {kDecreaseStrobeRange, character, {RoutedQuery::StepFrames}, false},
        {kCreateForceEvent, character, {}, false},
        {kMirrorLeftToRight, character, {}, true},
        {kCharacterDocumentView, scene, {}, false},
        {kCreateCollisionBox, character, {}, true},
        {kUndo, scene, {}, false},
        {kToggleTimelineEditor, scene, {}, true},
        {kToggleTimelineEditor, character, {}, false},
    };
    // A map of the test's own, built from the frame's command context, so the rules can be asked
    // directly without the router looking for a handler.
    platform::ui::CommandMap rules;
    MainCommandMap::build(frame->commandContext(), rules);
    for (const Case& c : cases) {
        setKind(c.kind);
        mode->answers = c.answers;
        platform::ui::CommandUpdate update;
        // Stops the test when an id has no rule, as there would be no state to compare.
        ASSERT_TRUE(rules.onUpdateCommand(c.id, update)) << c.id;
        EXPECT_EQ(c.enabled, update.enabled) << c.id << " in kind " << c.kind;
    }

    // Undo and Redo follow the engine's history.
    setKind(scene);
    // One submitted command leaves something to undo and nothing to redo; undoing it below swaps
    // the two.
    engine->getCommandHistory().submit(std::make_unique<RoutedIdleCommand>());
    platform::ui::CommandUpdate undo;
    platform::ui::CommandUpdate redo;
    rules.onUpdateCommand(kUndo, undo);
    rules.onUpdateCommand(kRedo, redo);
    EXPECT_EQ(true, undo.enabled);
    EXPECT_EQ(false, redo.enabled);
    engine->getCommandHistory().undo();
    // The same update objects are used again, so the rules have to overwrite the earlier answers:
    // Undo goes from true to false, Redo from false to true.
    rules.onUpdateCommand(kUndo, undo);
    rules.onUpdateCommand(kRedo, redo);
    EXPECT_EQ(false, undo.enabled);
    EXPECT_EQ(true, redo.enabled);

    // Granularity is never checked; the panes follow their visibility.
    platform::ui::CommandUpdate granularity;
    rules.onUpdateCommand(kSelectionGranularity3, granularity);
    EXPECT_EQ(false, granularity.checked);
    // Hidden first and shown afterwards, so the check mark has to follow in both directions
    // whatever the console's visibility was at the start.
    frame->panes().getDockLayout()->showPane(*frame->panes().getConsole()->pane(), false, true);
    platform::ui::CommandUpdate output;
    rules.onUpdateCommand(kToggleOutput, output);
    EXPECT_EQ(false, output.checked);
    frame->panes().getDockLayout()->showPane(*frame->panes().getConsole()->pane(), true, true);
    rules.onUpdateCommand(kToggleOutput, output);
    EXPECT_EQ(true, output.checked);
}

// No pair is being edited here, so the pair commands are refused even in a character document,
// where they would otherwise have their place.
TEST_F(MainCommandRoutingTest, ThePairCommandsEnableAndCheckByTheMembersOfTheEditedPair)
{
    using namespace CommandIds;
    setKind(OrvActionDoc::kCharacterDocument);
    EXPECT_FALSE(frame->getCommandState(kToggleActiveCharacter).enabled);
    EXPECT_FALSE(frame->getCommandState(kActivateSimulationCharacter).enabled);
    EXPECT_FALSE(frame->getCommandRouter().execute(kActivateReferenceCharacter));
    // The refusal comes before any handler runs; otherwise a service call could have left an
    // entry.
    EXPECT_TRUE(routed->journal.empty());
}

TEST_F(MainCommandRoutingTest, AMenuBarAsksTheRouteWhenOneOfItsMenusOpens)
{
    using namespace CommandIds;
    setKind(OrvActionDoc::kCharacterDocument);
    // Brings the menu bar in line with the new document kind before the File menu is looked up.
    frame->updateForDocumentKind();
    platform::ui::Menu& file = *frame->window().menuBar().submenu("&File");
    // Opening the menu is what makes it ask for its items' states, so the entries are read after
    // this.
    file.popup(10, 10);
    ASSERT_TRUE(file.showing());
    // Starts empty so that an item missing from the menu fails the comparison instead of passing
    // as disabled.
    std::optional<bool> saveCharacter;
    std::optional<bool> importItem;
    for (const platform::ui::Menu::Entry& entry : file.entries()) {
        if (entry.id == kSaveCharacter)
            saveCharacter = entry.enabled;
        if (entry.id == kImport)
            importItem = entry.enabled;
    }
    EXPECT_EQ(true, saveCharacter);
    EXPECT_EQ(false, importItem) << "the mode does not allow import";
}

// Checks the empty list by state, by execution and in the menu, then fills the list and expects
// the same id to go through.
TEST_F(MainCommandRoutingTest, RecentFileIsDisabledAndNeverReachesTheApplicationWhileTheListIsEmpty)
{
    using namespace CommandIds;
    setKind(OrvActionDoc::kSceneDocument);
    routed->recentFiles.clear();
    EXPECT_FALSE(frame->getCommandState(kFirstRecentFile).enabled);
    EXPECT_FALSE(frame->getCommandRouter().execute(kFirstRecentFile));
    EXPECT_TRUE(application.empty());

    // The menu item greys as its menu opens.
    frame->updateForDocumentKind();
    platform::ui::Menu& file = *frame->window().menuBar().submenu("&File");
    file.popup(10, 10);
    std::optional<bool> recentItem;
    for (const platform::ui::Menu::Entry& entry : file.entries())
        if (entry.id == kFirstRecentFile)
            recentItem = entry.enabled;
    EXPECT_EQ(false, recentItem);

    // No rebuild follows, so the rule has to look at the services' list each time it is asked.
    routed->recentFiles = {"&1 ball.kps"};
    EXPECT_TRUE(frame->getCommandState(kFirstRecentFile).enabled);
    EXPECT_TRUE(frame->getCommandRouter().execute(kFirstRecentFile));
    // Holds a single id although execute was called twice: the refused attempt left nothing
    // behind.
    EXPECT_EQ(std::vector<int>{kFirstRecentFile}, application);
}

TEST_F(MainCommandRoutingTest, BothFileMenusShowEachRecentFileInOrderAndEachItemOpensItsOwnFile)
{
    using namespace CommandIds;
    // The items are chosen through the frame's window as a person would, so it has to be on
    // screen.
    frame->show();
    // The chosen caption is written without its ampersand, as it reads on screen. Each shown text
    // is the item's offset from kFirstRecentFile, its raw caption and a mark if greyed: the second
    // of three files is "1 &2 ball.kps" and sends kFirstRecentFile + 1.
    const struct {
        const char* name;
        std::vector<std::string> texts;
        const char* chosen;
        std::vector<int> sent;
        std::vector<std::string> shown;
    } cases[] = {
        {"three files", {"&1 walk.kps", "&2 ball.kps", "&3 fall.kps"}, "2 ball.kps", {kFirstRecentFile + 1},
         {"0 &1 walk.kps", "1 &2 ball.kps", "2 &3 fall.kps"}},
        {"one file", {"&1 fall.kps"}, "1 fall.kps", {kFirstRecentFile}, {"0 &1 fall.kps"}},
        {"none", {}, "Recent File", {}, {"0 Recent File (greyed)"}},
    };
    for (const int kind : {OrvActionDoc::kSceneDocument, OrvActionDoc::kCharacterDocument}) {
        setKind(kind);
        frame->updateForDocumentKind();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind == OrvActionDoc::kSceneDocument ? ", scene" : ", character"));
            // Just the list changes between cases, without a menu update from the test. As it
            // shrinks from three files to one to none, items left over from the longer list would
            // show up in the comparison.
            routed->recentFiles = c.texts;
            application.clear();
            // Choosing succeeds exactly where an id is expected. With an empty list the greyed
            // "Recent File" cannot be chosen and nothing is sent.
            EXPECT_EQ(!c.sent.empty(), platform::ui::chooseMenuItem(frame->window(), {"File", c.chosen}));
            EXPECT_EQ(c.sent, application);
            std::vector<std::string> shown;
            // Read after the choice above has opened the menu. The submenu is looked up again for
            // each case instead of keeping a pointer across updates.
            for (const platform::ui::Menu::Entry& entry : frame->window().menuBar().submenu("&File")->entries())
                if (entry.id >= kFirstRecentFile && entry.id <= kLastRecentFile)
                    shown.push_back(std::to_string(entry.id - kFirstRecentFile) + " " + entry.caption +
                                    (entry.enabled ? "" : " (greyed)"));
            EXPECT_EQ(c.shown, shown);
        }
    }
}

} // namespace
