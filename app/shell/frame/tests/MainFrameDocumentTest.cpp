/*
 * Checks how the frame follows its document and passes commands on, over recording services in
 * place of an engine. A test sets the document kind, edit context or failure text in the services,
 * calls the frame, and then reads menus, panes, command states or the journal of service calls.
 * The services are read when the frame is called, so they must be set before the call that depends
 * on them. Hooks and stream redirections reach beyond one frame and are put back by the test that
 * installs them.
 */
#include "app/shell/frame/tests/MainFrameTestSupport.h"

#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/commands/HelpCommands.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/BottomPanel.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/panels/rig/RigEditor.h"
#include "app/views/panels/rig/RigEditorFrame.h"
#include "app/views/panels/notes/SceneNotesEditor.h"
#include "app/views/panels/notes/SceneNotesFrame.h"
#include "app/views/panels/notes/SceneNotesEngine.h"
#include "app/views/timeline/Frame.h"
#include "platform/ui/editing/MultiLineEdit.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/docking/DockLayout.h"
#include "base/core/threads/SectionTimingProfile.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace mainframetest {

namespace {

constexpr int kDocScene = OrvActionDoc::kSceneDocument;
constexpr int kDocCharacter = OrvActionDoc::kCharacterDocument;
constexpr int kDocNothing = OrvActionDoc::kNothingLoaded;

// Which panes are shown, read from the frame's layout and bottom bar.
struct DocPaneState {
    // The order of these four flags matters, because the expected states and docPanesOf fill them
    // by position.
    bool motionTransfer;
    bool sceneNotes;
    bool timeline;
    bool bottomPanel;
    // Lets a test compare all four panes in one check, with the stream operator below naming them
    // when it fails.
    constexpr bool operator==(const DocPaneState&) const = default;
};

// Reads the state from two places: the dock layout answers for the three panes, while the bottom
// panel is judged by whether its window is visible.
DocPaneState docPanesOf(MainFrame& frame)
{
    platform::ui::DockLayout& layout = *frame.panes().getDockLayout();
    return {layout.paneShown(*frame.panes().getRigEditorFrame()->pane()), layout.paneShown(*frame.panes().getSceneNotesFrame()->pane()),
            layout.paneShown(frame.panes().getTimelineFrame()->pane()), frame.panes().getBottomPanel()->window()->visible()};
}

// Found by the test library through the type's namespace, so a failed comparison prints named
// flags instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const DocPaneState& state)
{
    return out << "{motion transfer " << state.motionTransfer << ", scene notes " << state.sceneNotes << ", timeline "
               << state.timeline << ", bottom panel " << state.bottomPanel << "}";
}

// A scene's notes as the engine would hand them over.
struct DocNotesScene : SceneNotesEngine {
    void getSceneNotes(bool& showOnOpen, std::string& text) const override
    {
        showOnOpen = show;
        text = notes;
    }
    // Keeps what is written back, so a later read returns the changed notes.
    void setSceneNotes(bool showOnOpen, const std::string& text) override
    {
        show = showOnOpen;
        notes = text;
    }
    bool show = false;
    std::string notes;
};

// Standard output goes to a string while it lives.
struct DocStdoutCapture {
    // Setting the new buffer returns the old one, which is kept for the destructor to put back.
    DocStdoutCapture() : before(std::cout.rdbuf(written.rdbuf())) {}
    // Runs before the members are destroyed, so standard output does not keep a buffer that is
    // about to go.
    ~DocStdoutCapture() { std::cout.rdbuf(before); }
    DocStdoutCapture(const DocStdoutCapture&) = delete;
    DocStdoutCapture& operator=(const DocStdoutCapture&) = delete;
    // Must stay declared ahead of before: members are built in this order, and the constructor
    // takes this stream's buffer while setting up before.
    std::ostringstream written;
    std::streambuf* before;
};

} // namespace

TEST_F(MainFrameTest, TheDocumentKindChoosesTheMenuBarThePanesAndTheToolbarSet)
{
    // Every case starts with the motion transfer editor and the scene notes
    // shown, so that a pane left alone shows as shown.
    const struct {
        const char* name;
        int kind;
        // The kind before this one. It decides whether the motion transfer editor is changed: a
        // scene after a character hides it, a scene after a scene leaves it shown.
        int previous;
        bool sceneMenu;
        // For example, {false, true, true, true} means that the motion transfer editor is hidden
        // while the scene notes, the timeline and the bottom panel are shown.
        DocPaneState panes;
        bool characterButtons;
    } kCases[] = {
        {"character from a scene", kDocCharacter, kDocScene, false, {true, false, false, false}, true},
        {"character from a character", kDocCharacter, kDocCharacter, false, {true, false, false, false}, true},
        {"scene from a character", kDocScene, kDocCharacter, true, {false, true, true, true}, false},
        {"scene from a scene", kDocScene, kDocScene, true, {true, true, true, true}, false},
        // Neither kind: the toolbar holds no buttons.
        {"nothing loaded yet", kDocNothing, kDocNothing, false, {true, true, false, false}, false},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.name);
        // Each case asks for a frame of its own, so that panes and menus set by one case do not
        // decide the next.
        MainFrame& made = makeFrame();
        platform::ui::DockLayout& layout = *made.panes().getDockLayout();
        layout.showPane(*made.panes().getRigEditorFrame()->pane(), true, false);
        layout.showPane(*made.panes().getSceneNotesFrame()->pane(), true, false);
        services->documentKind = entry.kind;
        services->previousKind = entry.previous;

        made.updateForDocumentKind();

        // The character menu bar is also the expected one when nothing is loaded, since only a
        // scene document brings the scene menu bar.
        EXPECT_EQ(entry.sceneMenu ? &made.getSceneMenu() : &made.getCharacterMenu(), made.getCurrentMenu());
        EXPECT_EQ(entry.panes, docPanesOf(made));
        const std::vector<std::string> tips = made.panes().getButtonPanel()->tooltips();
        // One tooltip from each set tells which buttons the toolbar holds. With nothing loaded
        // both searches must fail, which an empty toolbar gives.
        EXPECT_EQ(entry.characterButtons, std::find(tips.begin(), tips.end(), "Save Character") != tips.end());
        EXPECT_EQ(entry.kind == kDocScene, std::find(tips.begin(), tips.end(), "Save Scene") != tips.end());
    }
}

TEST_F(MainFrameTest, ACharacterDocumentLeavesTheMotionTransferEditorAsTheUserLeftIt)
{
    MainFrame& made = makeFrame();
    services->documentKind = kDocCharacter;
    services->previousKind = kDocScene;
    made.updateForDocumentKind();
    // Stands for the user closing the editor after the change from a scene to a character has been
    // handled.
    made.panes().getDockLayout()->showPane(*made.panes().getRigEditorFrame()->pane(), false, false);

    // Going from character to character is no change of kind, so the second update must not open
    // the closed editor again.
    services->previousKind = kDocCharacter;
    made.updateForDocumentKind();
    EXPECT_FALSE(docPanesOf(made).motionTransfer);
}

TEST_F(MainFrameTest, LeavingFullScreenBringsBackTheMenuBarOfTheDocumentKind)
{
    MainFrame& made = makeFrame();
    services->documentKind = kDocCharacter;
    made.updateForDocumentKind();
    // The same call enters and leaves full screen: the first takes the menu bar away and the
    // second brings it back.
    made.OnFullScreen();
    EXPECT_EQ(nullptr, made.getCurrentMenu());
    made.OnFullScreen();
    EXPECT_EQ(&made.getCharacterMenu(), made.getCurrentMenu());

    // A document set up during full screen shows its menu bar afterwards.
    made.OnFullScreen();
    services->documentKind = kDocScene;
    made.updateForDocumentKind();
    // The update must not put a menu bar on a full screen frame. The new choice shows only once
    // full screen ends.
    EXPECT_EQ(nullptr, made.getCurrentMenu());
    made.OnFullScreen();
    EXPECT_EQ(&made.getSceneMenu(), made.getCurrentMenu());
}

TEST_F(MainFrameTest, PairEditingWithoutAPairChangesNothingButTheName)
{
    // With no characters there is no pair for the context to edit. The list is declared first so
    // that it outlives the context built over it.
    QXData::CharacterEditContext::Characters none;
    QXData::CharacterEditContext context(none);
    MainFrame& made = makeFrame();
    services->editContext = &context;

    made.setEditedCharacterName("Walker");
    EXPECT_EQ("Walker", made.getEditedCharacterName());
    EXPECT_EQ("Walker", context.getName());

    // Makes the two names differ, so the refresh has to write the frame's name into the context
    // for the next check to hold.
    context.setName("Other");
    made.refreshCharacterEditState();
    EXPECT_EQ("Walker", context.getName()) << "the frame's name comes back";
    EXPECT_TRUE(context.isInactive());
    // The message is built only when the check fails, which means the journal has an entry, so
    // front() is not called on an empty journal.
    EXPECT_TRUE(services->journal.empty()) << services->journal.front();
}

TEST_F(MainFrameTest, OutsidePairEditingTheScenesNotesComeBackAndShowThePaneWhenTheyAskTo)
{
    QXData::CharacterEditContext::Characters none;
    QXData::CharacterEditContext context(none);
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks);
        MainFrame& made = makeFrame();
        services->editContext = &context;
        DocNotesScene scene;
        scene.show = asks;
        scene.notes = "Shot 12: keep the left hand on the rail";
        made.panes().getSceneNotesEditor()->setEngine(&scene);
        // Hides the editor first, so that finding it visible below is the work of the update.
        made.panes().getSceneNotesEditor()->showWindow(false);

        made.updateSceneNotesForCharacterEdit();
        EXPECT_TRUE(made.panes().getSceneNotesEditor()->window()->visible());
        EXPECT_EQ(scene.notes, made.panes().getSceneNotesEditor()->notesText());
        // The editor window comes back in both rounds, but its dock pane is shown only in the
        // round where the scene asks for it.
        EXPECT_EQ(asks, docPanesOf(made).sceneNotes);
        // The scene lives for one round of the loop, so the editor must let go of it before the
        // round ends.
        made.panes().getSceneNotesEditor()->setEngine(nullptr);
    }
}

TEST_F(MainFrameTest, TheCommandsOfThePairAndOfInPlaceEditingEnableAndCheckByDocumentAndContext)
{
    QXData::CharacterEditContext::Characters none;
    QXData::CharacterEditContext context(none);
    using State = MainFrame::CommandState;
    // The forum row is the only one that expects a true flag. It keeps a getCommandState that
    // answers false to everything from passing.
    const struct {
        const char* name;
        int kind;
        bool withContext;
        int command;
        State expected;
    } kCases[] = {
        {"simulation member, no pair", kDocCharacter, true, CommandIds::kActivateSimulationCharacter,
         {false, false}},
        {"reference member, no pair", kDocCharacter, true, CommandIds::kActivateReferenceCharacter,
         {false, false}},
        {"simulation member, no scene", kDocCharacter, false, CommandIds::kActivateSimulationCharacter,
         {false, false}},
        {"simulation member in a scene", kDocScene, true, CommandIds::kActivateSimulationCharacter,
         {false, false}},
        {"end in-place edit, nothing edited", kDocScene, true, CommandIds::kEndCharacterInSceneEdit,
         {false, false}},
        {"end in-place edit, character document", kDocCharacter, true, CommandIds::kEndCharacterInSceneEdit,
         {false, false}},
        {"end in-place edit, no scene", kDocScene, false, CommandIds::kEndCharacterInSceneEdit, {false, false}},
        {"forum", kDocScene, true, CommandIds::kForum, {true, false}},
    };
    // One frame serves all rows while only the services change, so a state remembered from an
    // earlier row would show up as a failure.
    MainFrame& made = makeFrame();
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.name);
        services->documentKind = entry.kind;
        // A null context is how the services say that there is no scene.
        services->editContext = entry.withContext ? &context : nullptr;
        EXPECT_EQ(entry.expected, made.getCommandState(entry.command));
    }
}

TEST_F(MainFrameTest, SaveLayoutOnExitTwiceIsAsBeforeAndItsItemShowsTheFlag)
{
    MainFrame& made = makeFrame();
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start);
        // The flag's first value is not assumed: it is toggled only when it differs from the value
        // this round starts from.
        if (made.isSaveLayoutOnExit() != start)
            made.toggleSaveLayoutOnExit();
        ASSERT_EQ(start, made.isSaveLayoutOnExit());
        EXPECT_EQ(start, made.getCommandState(CommandIds::kToggleSaveLayoutOnExit).checked);
        // Starting from false, the first command gives true and the second false again. The other
        // round goes from true to false and back.
        made.OnCommand(CommandIds::kToggleSaveLayoutOnExit);
        EXPECT_EQ(!start, made.getCommandState(CommandIds::kToggleSaveLayoutOnExit).checked);
        made.OnCommand(CommandIds::kToggleSaveLayoutOnExit);
        EXPECT_EQ(start, made.isSaveLayoutOnExit());
    }
}

TEST_F(MainFrameTest, TheEngineCommandsReachTheEngineThroughTheServices)
{
    const struct {
        int command;
        const char* heard;
    } kCases[] = {
        {CommandIds::kToggleActiveCharacter, "switch active member"},
        {CommandIds::kActivateSimulationCharacter, "active member 0 selected"},
        {CommandIds::kActivateReferenceCharacter, "active member 1 selected"},
        {CommandIds::kEndCharacterInSceneEdit, "end in-place edit"},
        {CommandIds::kGraphViewProperties, "graph view properties"},
        {CommandIds::kVersionControl, "version control"},
    };
    MainFrame& made = makeFrame();
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.heard);
        // Emptied for each command, so that the comparison below also fails when a command makes a
        // second call or repeats an earlier one.
        services->journal.clear();
        EXPECT_TRUE(made.OnCommand(entry.command));
        EXPECT_EQ(std::vector<std::string>{entry.heard}, services->journal);
    }
}

TEST_F(MainFrameTest, AFailedSceneSaveIsWrittenToTheOutputAndNothingElse)
{
    MainFrame& made = makeFrame();
    // Whatever the Output pane put under the stream, the test reads it here.
    DocStdoutCapture capture;
    std::ostringstream& written = capture.written;

    // A text here makes the recording service fail the save with that message, and an empty text
    // lets it succeed.
    services->saveSceneFailure = "Disk full: scene.orv";
    const bool taken = made.OnCommand(CommandIds::kSaveSceneThroughMode);
    const std::string failed = written.str();
    services->saveSceneFailure.clear();
    // Empties the captured text, so the second save is judged by its own output alone.
    written.str("");
    made.OnCommand(CommandIds::kSaveSceneThroughMode);
    const std::string succeeded = written.str();

    // The frame takes the command even though the save failed. The failure is reported in the
    // output and not by refusing the command.
    EXPECT_TRUE(taken);
    EXPECT_EQ("Disk full: scene.orv\n", failed);
    EXPECT_EQ("", succeeded);
    EXPECT_EQ((std::vector<std::string>{"save scene", "save scene"}), services->journal);
    // No message box was raised for the failure.
    EXPECT_TRUE(questions.empty());
}

// Forum opens the address of the settings, else the program's own; Help
// opens the read-me shipped beside the program. What no viewer opens is
// said in a message box naming the address or the file.
TEST_F(MainFrameTest, ForumAndHelpOpenTheirPagesOrSayWhyNot)
{
    std::vector<std::string> opened;
    bool viewerStarts = true;
    // The hook stands in for the system's viewer: it notes what was to be opened and answers
    // whether that worked. It uses local variables, so the previous hook goes back at the end.
    const auto previous = platform::ui::setOpenHook([&](const std::string& target) {
        opened.push_back(target);
        return viewerStarts;
    });
    MainFrame& made = makeFrame();

    made.OnCommand(CommandIds::kForum);
    // Written between two Forum commands on the same frame, so the second must read the settings
    // again and not reuse the first address.
    ASSERT_TRUE(profile.writeString(HelpCommands::kForumSection, HelpCommands::kForumAddressValue, "https://talk.test/"));
    made.OnCommand(CommandIds::kForum);
    made.OnCommand(CommandIds::kHelp);
    // The count is required before the entries are read by index.
    ASSERT_EQ(3u, opened.size());
    EXPECT_EQ(HelpCommands::kDefaultForumAddress, opened[0]);
    EXPECT_EQ("https://talk.test/", opened[1]);
    // Only the file name is compared, because the folder depends on where the program runs.
    EXPECT_EQ("README.md", std::filesystem::path(opened[2]).filename().string());
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[2])) << opened[2];
    EXPECT_TRUE(questions.empty());

    viewerStarts = false;
    made.OnCommand(CommandIds::kForum);
    made.OnCommand(CommandIds::kHelp);
    // The messages stand in the order of the commands. Each is the fixed text, then the address or
    // file that was tried, then a full stop.
    EXPECT_EQ((std::vector<std::string>{std::string(HelpCommands::kNoBrowserText) + "https://talk.test/.",
                                        std::string(HelpCommands::kNoHelpViewerText) + opened[2] + "."}),
              questions);
    platform::ui::setOpenHook(previous);
}

TEST_F(MainFrameTest, StartProfilerStartsTheProgramsProfileInMillisecondsIntoItsReport)
{
    MainFrame& made = makeFrame();
    SectionTimingProfile& timing = SectionTimingProfile::getInstance();
    // The profile is one object shared by the whole program, so it is filled with other values
    // first to show that the command replaces them.
    timing.setup({"Leftover"});
    timing.setName("old.html");
    EXPECT_TRUE(made.OnCommand(CommandIds::kStartProfiler));
    EXPECT_EQ((std::vector<std::string>{"Dynamics", "Collision", "Bridge", "StateMachine"}), timing.getSectionNames());
    // One total for each of the four sections, all starting from zero.
    EXPECT_EQ((std::vector<float>(4, 0.0f)), timing.getTotals());
    EXPECT_FLOAT_EQ(1000.0f, timing.getScale());
    EXPECT_EQ("Profiler.html", timing.getName());
}

TEST_F(MainFrameTest, AutoCreateConnectionsReachesTheMotionTransferEditor)
{
    MainFrame& made = makeFrame();
    // Turning it on and then off shows that both values arrive, whichever the editor began with.
    for (const bool on : {true, false}) {
        made.setAutoCreateConnections(on);
        EXPECT_EQ(on, made.panes().getRigEditor()->getAutoCreateConnections());
    }
}

} // namespace mainframetest
