// The command table's rows read and run without a main frame: over a context
// of the command classes, recording frame services and a stand-in window.
#include "app/shell/frame/MainCommandMap.h"

#include "app/shell/commands/tests/CreateDisplayTestSupport.h"
#include "app/shell/commands/tests/RunEditTestSupport.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/frame/MainCommands.h"
#include "app/shell/frame/MainPaneTable.h"
#include "app/shell/frame/MainWindowCommands.h"
#include "app/shell/frame/tests/MainFrameTestSupport.h"
#include "app/shell/startup/GettingStartedPage.h"
#include "app/views/CommandIds.h"
#include "platform/ui/commands/CommandMap.h"
#include "platform/ui/commands/CommandUpdate.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace maincommandrowstest {

// The window's own commands noted in the journal it is given, its states
// set by the test; its document kind is the services'. What no row asks of
// it throws.
class StandInWindow : public MainWindowCommands {
public:
    // Both arguments are kept as references, so the services and the journal must outlive the
    // window. The fixture passes the services' own journal, which puts the window's calls and the
    // services' calls into one ordered list.
    StandInWindow(mainframetest::RecordingFrameServices& services, std::vector<std::string>& journal)
        : m_services(services), m_journal(journal)
    {
    }

    // The words pushed here and below are compared as whole strings by the tests, so a changed
    // word must be changed in the expectations too.
    void prepareForRun() override { m_journal.push_back("prepare run"); }
    void suspendViews() override { m_journal.push_back("suspend views"); }
    void resumeViews() override { m_journal.push_back("resume views"); }
    void refreshViewStatus() override { m_journal.push_back("view status"); }
    void requestViewRedraw() override { m_journal.push_back("redraw"); }
    void refreshNodeView(int index) override { m_journal.push_back("node view " + std::to_string(index)); }
    void invalidateTimeline() override { m_journal.push_back("timeline"); }
    void showPropertyEditor() override { m_journal.push_back("property editor"); }
    // The kind is read from the services at the moment of the call, so a test can change
    // documentKind between two commands without building the map again.
    bool isSceneDocument() override { return m_services.documentKind == OrvActionDoc::kSceneDocument; }
    bool isCharacterDocument() override { return m_services.documentKind == OrvActionDoc::kCharacterDocument; }
    MainFrameInterface& frameInterface() override { throw std::logic_error("no row asks for the frame interface"); }
    const platform::ui::Widget& dialogOwner() override { throw std::logic_error("no row asks for a dialog owner"); }
    WindowImageExportClient& imageExportClient() override { throw std::logic_error("no row exports images"); }

    // Toggling is only noted: shownPanes stays as it was, and a test that wants the pane shown
    // must put its id there itself.
    void OnTogglePane(int paneId) override { m_journal.push_back("toggle pane " + std::to_string(paneId)); }
    bool hasPane(int paneId) const override { return madePanes.count(paneId) != 0; }
    bool isPaneShown(int paneId) const override { return shownPanes.count(paneId) != 0; }
    void OnLockLayout() override { m_journal.push_back("lock layout"); }
    bool isLayoutLocked() const override { return layoutLocked; }
    void OnResetLayout() override { m_journal.push_back("reset layout"); }
    void OnRestoreLayout() override { m_journal.push_back("restore layout"); }
    void saveBarState() override { m_journal.push_back("save bar state"); }
    void toggleSaveLayoutOnExit() override { m_journal.push_back("save layout on exit"); }
    bool isSaveLayoutOnExit() const override { return saveLayoutOnExit; }
    // Like the toggles above, this leaves the fullScreen flag alone, so a test sets the flag
    // before it runs or reads a command that depends on it.
    void OnFullScreen() override { m_journal.push_back("full screen"); }
    bool isFullScreen() const override { return fullScreen; }
    GettingStartedPage& gettingStarted() override { return m_page; }
    // No view exists here, so a rule that asks for the view's state has to cope with null. The
    // camera tool's check mark below rests on this.
    RenderView* getRenderView() const override { return nullptr; }

    // Made and shown are kept apart: a pane may be made yet hidden. Both sets start empty, so a
    // rule that needs a made pane finds none until a test inserts its id.
    std::set<int> madePanes;
    std::set<int> shownPanes;
    bool layoutLocked = false;
    bool saveLayoutOnExit = false;
    bool fullScreen = false;

private:
    mainframetest::RecordingFrameServices& m_services;
    std::vector<std::string>& m_journal;
    GettingStartedPage m_page{GettingStartedPage::Setup{}};
};

// The frame's map built from the rows over the context; the services'
// journal holds the window's calls and the run commands' too.
class MainCommandRowsTest : public ::testing::Test {
protected:
    MainCommandRowsTest()
    {
        // The run commands write to the same journal as the window, which is what lets a test see
        // their calls interleaved, as in suspend, undo, resume.
        commands.setRunEditServices(std::make_unique<runedittest::RecordingRunEditServices>(services.journal));
        // The map is filled in the constructor's body, when the services, the window and the
        // commands it is built over already exist.
        MainCommandMap::build(MainCommandContext{commands, services, window}, map);
    }

    // What the item of a command shows now: enabled, and checked when its
    // rule sets a check mark.
    platform::ui::CommandUpdate updateOf(int id)
    {
        // A fresh update for each question keeps an earlier answer from leaking in. The tests
        // compare its fields with a filled optional, so a rule that leaves a field unset fails
        // just as one that sets the wrong value does.
        platform::ui::CommandUpdate update;
        // An EXPECT is used because the function returns a value, which gtest's ASSERT macros do
        // not allow. After a failure the update is returned as it stands.
        EXPECT_TRUE(map.onUpdateCommand(id, update)) << "command " << id << " has no update rule";
        return update;
    }

    // Runs one command through the map and returns a copy of the calls it caused, so a later run
    // does not change a result already taken.
    std::vector<std::string> run(int id)
    {
        // Without this the result would also hold the calls of the commands run before, and the
        // comparisons with whole lists would fail.
        services.journal.clear();
        EXPECT_TRUE(map.onCommand(id)) << "command " << id << " has no handler";
        return services.journal;
    }

    // The order of these members matters: the window refers to the services and their journal, the
    // commands take the window and the services, and the map is built over them. Destruction runs
    // the other way, so the map goes first.
    mainframetest::RecordingFrameServices services;
    StandInWindow window{services, services.journal};
    MainCommands commands{window, services, MainCommands::Links{}};
    platform::ui::CommandMap map;
};

} // namespace maincommandrowstest

using maincommandrowstest::MainCommandRowsTest;

// One map serves all the cases. Only documentKind changes between them, which shows that a rule
// asks for the kind at each update and does not keep the one it was built with.
TEST_F(MainCommandRowsTest, ADocumentKindRuleFollowsTheKindTheServicesAnswer)
{
    using namespace CommandIds;
    constexpr int kScene = OrvActionDoc::kSceneDocument;
    constexpr int kCharacter = OrvActionDoc::kCharacterDocument;
    constexpr int kNothing = OrvActionDoc::kNothingLoaded;
    // Each case gives a command, the document kind to set and whether its item must be enabled.
    // Export, for example, is enabled for a scene but not for a character or when nothing is
    // loaded.
    const struct {
        int id;
        int kind;
        bool enabled;
    } cases[] = {
        {kExport, kScene, true},          {kExport, kCharacter, false},       {kExport, kNothing, false},
        {kMirrorLeftToRight, kScene, false}, {kMirrorLeftToRight, kCharacter, true},
        {kSaveCharacter, kCharacter, true}, {kSaveSceneItem, kCharacter, false},
        {kUndoHistory, kNothing, true},
        // Rules over the mode: no mode, nothing to import.
        {kImport, kScene, false},
        // A scene document in which the pane is made: none is here.
        {kToggleTimelineEditor, kScene, false},
    };
    for (const auto& c : cases) {
        services.documentKind = c.kind;
        EXPECT_EQ(std::optional<bool>(c.enabled), updateOf(c.id).enabled) << c.id << " in kind " << c.kind;
    }
    // The timeline editor's rule needs two things at once. With a scene but no pane the table
    // above expects false; with the pane made it turns true; and with the pane still made a
    // character document turns it false again.
    window.madePanes.insert(MainPaneTable::kTimelineEditorId);
    services.documentKind = kScene;
    EXPECT_EQ(std::optional<bool>(true), updateOf(kToggleTimelineEditor).enabled);
    services.documentKind = kCharacter;
    EXPECT_EQ(std::optional<bool>(false), updateOf(kToggleTimelineEditor).enabled);
}

TEST_F(MainCommandRowsTest, ACheckMarkFollowsItsConditionAsItChanges)
{
    using namespace CommandIds;
    services.documentKind = OrvActionDoc::kSceneDocument;
    // Each case points at the window's own flag, so one loop can drive three different fields and
    // the rule reads the change through the window.
    const struct {
        int id;
        bool* state;
    } cases[] = {
        {kLockLayout, &window.layoutLocked},
        {kFullScreen, &window.fullScreen},
        {kToggleSaveLayoutOnExit, &window.saveLayoutOnExit},
    };
    // The flags start as false, so the sequence on, off, on makes each step a real change and
    // shows that the mark can both appear and go away again.
    for (const auto& c : cases)
        for (bool on : {true, false, true}) {
            *c.state = on;
            const platform::ui::CommandUpdate update = updateOf(c.id);
            EXPECT_EQ(std::optional<bool>(on), update.checked) << c.id;
            // The item must stay enabled in both states, or a setting once switched on could not
            // be switched off from the menu.
            EXPECT_EQ(std::optional<bool>(true), update.enabled) << c.id;
        }

    // A pane's item is checked while its pane is shown.
    EXPECT_EQ(std::optional<bool>(false), updateOf(kToggleOutput).checked);
    // Only the output pane is added. The node view's item, read after it, must stay unchecked,
    // which catches a rule that looks at the wrong pane or at whether the set is empty.
    window.shownPanes.insert(MainPaneTable::kOutputId);
    EXPECT_EQ(std::optional<bool>(true), updateOf(kToggleOutput).checked);
    EXPECT_EQ(std::optional<bool>(false), updateOf(kToggleNodeView).checked);

    // Without a view the tool is the camera.
    EXPECT_EQ(std::optional<bool>(true), updateOf(kCameraTool).checked);
    // A second tool is read as well, since a rule that checked the items of all tools would pass
    // the line above.
    EXPECT_EQ(std::optional<bool>(false), updateOf(kSelectionTool).checked);

    // The recent files' item is greyed while the list is empty.
    EXPECT_EQ(std::optional<bool>(true), updateOf(kFirstRecentFile).enabled);
    // The recording services start with recent files in their list, as the expectation above
    // needs, so the list has to be emptied here for the other case.
    services.recentFiles.clear();
    EXPECT_EQ(std::optional<bool>(false), updateOf(kFirstRecentFile).enabled);
}

// Whole lists are compared, so a row must make exactly the named call on the window: a second
// call, or one on the services, would fail too.
TEST_F(MainCommandRowsTest, TheWindowsOwnRowsRunOnTheWindow)
{
    using namespace CommandIds;
    using Calls = std::vector<std::string>;
    EXPECT_EQ(Calls{"lock layout"}, run(kLockLayout));
    EXPECT_EQ(Calls{"reset layout"}, run(kResetLayout));
    EXPECT_EQ(Calls{"restore layout"}, run(kRestoreLayout));
    EXPECT_EQ(Calls{"save bar state"}, run(kSaveBarState));
    EXPECT_EQ(Calls{"save layout on exit"}, run(kToggleSaveLayoutOnExit));
    EXPECT_EQ(Calls{"full screen"}, run(kFullScreen));
    // The pane's id is part of the call, so a row bound to another pane is told apart from the
    // right one.
    EXPECT_EQ(Calls{"toggle pane " + std::to_string(MainPaneTable::kNodeViewId)}, run(kToggleNodeView));
    // Leaving full screen switches it only while it is on.
    EXPECT_EQ(Calls{}, run(kLeaveFullScreen));
    window.fullScreen = true;
    EXPECT_EQ(Calls{"full screen"}, run(kLeaveFullScreen));
}

// Covers rows that end in different places: the run commands, a command class that first asks the
// window a question, and the services. The list for undo stands in extra parentheses because its
// commas would otherwise split the macro's arguments.
TEST_F(MainCommandRowsTest, ACommandClassRowReachesItsClassAndAServicesRowTheServices)
{
    using namespace CommandIds;
    using Calls = std::vector<std::string>;
    // Undo runs in the run commands with the window's views held still.
    EXPECT_EQ((Calls{"suspend views", "undo", "resume views"}), run(kUndo));
    // The move tool asks the window for the document's kind.
    services.documentKind = OrvActionDoc::kSceneDocument;
    // The same command gives two results: the translate tool for a scene here and the reshape tool
    // once the kind is changed to a character.
    EXPECT_EQ(Calls{"translate tool"}, run(kMoveTool));
    services.documentKind = OrvActionDoc::kCharacterDocument;
    EXPECT_EQ(Calls{"reshape tool"}, run(kMoveTool));
    EXPECT_EQ(Calls{"switch active member"}, run(kToggleActiveCharacter));
    EXPECT_EQ(Calls{"version control"}, run(kVersionControl));
    EXPECT_EQ(Calls{"graph view properties"}, run(kGraphViewProperties));
}

namespace {

// What a create rule makes, in the recording services' words, at frame 10
// of a scene that shows every type, without wireframe.
std::vector<std::string> callsOfRule(const CreateDisplayRule& rule)
{
    using Shapes = createdisplaytest::RecordingCreateDisplayServices;
    // Must equal the currentFrame that the test below sets before each run, because the expected
    // event range is counted from it.
    constexpr int kFrame = 10;
    // The visitor picks a branch by the rule's type at compile time, so each branch may use
    // members that the other rule types do not have.
    return std::visit(
        [](const auto& what) -> std::vector<std::string> {
            using Rule = std::decay_t<decltype(what)>;
            if constexpr (std::is_same_v<Rule, CreateDisplayRules::Event>) {
                // An open event ignores its span and takes the fixed end. Otherwise the end is the
                // frame plus the span: a span of 5 gives 10 + 5 = 15, written as 10..15.
                const int end = what.openEnd ? CreateDisplayCommands::kOpenEventEnd : kFrame + what.span;
                return {"event " + std::to_string(what.kind) + " " + std::to_string(kFrame) + ".." +
                        std::to_string(end) + " row " + std::to_string(CreateDisplayCommands::kNewEventRow)};
            } else if constexpr (std::is_same_v<Rule, CreateDisplayRules::Object>) {
                using Family = CreateDisplayRules::Object::Family;
                // Whatever is neither mass nor collision is worded as fluid, so a further family
                // would need a word of its own here. Each word ends with the blank that parts it
                // from the shape.
                const char* family = what.family == Family::Mass        ? "mass "
                                     : what.family == Family::Collision ? "collision "
                                                                        : "fluid ";
                return {family + std::string(Shapes::shapeName(what.shape)) + (what.asChild ? " child" : "")};
            } else if constexpr (std::is_same_v<Rule, CreateDisplayRules::Joint>) {
                return {"joint " + std::to_string(what.kind)};
            } else if constexpr (std::is_same_v<Rule, CreateDisplayRules::Mirror>) {
                return {"mirror " + std::to_string(what.operation)};
            } else if constexpr (std::is_same_v<Rule, CreateDisplayRules::ToggleRenderable>) {
                // Toggling is expected as hiding because the test starts each row with no hidden
                // types, so the first toggle of a type can only hide it.
                return {"hide " + std::to_string(what.type)};
            } else {
                // Every type is shown already: only the hiding is seen.
                std::vector<std::string> calls;
                // Wireframe is off at the start of each row, so a rule that wants it needs one
                // toggle, and a rule without it expects no call. The toggle comes before the
                // hiding, and the order counts in the comparison.
                if (what.wireframe)
                    calls.push_back("toggle wireframe");
                for (int type : what.hidden)
                    calls.push_back("hide " + std::to_string(type));
                return calls;
            }
        },
        rule);
}

} // namespace

// A creation or display command makes what its own row's rule says, and no
// two rows make the same thing.
TEST_F(MainCommandRowsTest, EachCreateRowRunsTheRuleWrittenInItsRow)
{
    auto recording = std::make_unique<createdisplaytest::RecordingCreateDisplayServices>();
    // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
    // object at its address, so the test can still read the journal while the commands own the
    // recorder.
    createdisplaytest::RecordingCreateDisplayServices& scene = *recording;
    commands.setCreateDisplayServices(std::move(recording));
    // Holds the call lists of the rows seen so far. Inserting a list that is already there reports
    // false, which is how two rows with the same effect are found.
    std::set<std::vector<std::string>> made;
    int ruled = 0;
    for (const std::vector<MainCommandRow>* list : {&MainCommandMap::rows(), &MainCommandMap::otherRows()})
        for (const MainCommandRow& entry : *list) {
            if (!entry.action.createRule)
                continue;
            ++ruled;
            // Each row starts from the state callsOfRule assumes. Without the reset, a type hidden
            // or a wireframe switched on by one row would change what the next row's toggles do.
            scene.currentFrame = 10;
            scene.hiddenTypes.clear();
            scene.wireframe = false;
            scene.journal.clear();
            // The returned list is dropped: it comes from the frame services' journal, while the
            // creation calls are read from the scene's. The call still checks that the command has
            // a handler.
            run(entry.first);
            const std::vector<std::string> expected = callsOfRule(*entry.action.createRule);
            EXPECT_EQ(expected, scene.journal) << "command " << entry.first;
            EXPECT_TRUE(made.insert(expected).second) << "command " << entry.first << " makes what another row makes";
        }
    // If no row carried a rule, the loops would compare nothing and the test would pass without
    // this line.
    EXPECT_GT(ruled, 0);
}

// Each pane of the pane table has one row that shows and hides it, checked
// while it is shown.
TEST_F(MainCommandRowsTest, EachPaneIsToggledByTheRowThatNamesIt)
{
    std::set<int> toggled;
    for (const MainCommandRow& entry : MainCommandMap::rows()) {
        const int pane = entry.action.pane;
        // Zero marks a row that names no pane.
        if (pane == 0)
            continue;
        EXPECT_TRUE(toggled.insert(pane).second) << "pane " << pane << " has a second row, " << entry.first;
        EXPECT_EQ(std::vector<std::string>{"toggle pane " + std::to_string(pane)}, run(entry.first)) << entry.first;
        services.documentKind = OrvActionDoc::kSceneDocument;
        // The sets are assigned, not added to, so this pane is the only one made and shown. A row
        // whose check mark follows another pane would then fail.
        window.madePanes = {pane};
        window.shownPanes.clear();
        EXPECT_EQ(std::optional<bool>(false), updateOf(entry.first).checked) << entry.first;
        window.shownPanes = {pane};
        EXPECT_EQ(std::optional<bool>(true), updateOf(entry.first).checked) << entry.first;
    }
    // Comparing the two whole sets works both ways: it finds a pane of the table that no row
    // toggles, and a row that names a pane the table lacks.
    std::set<int> panes;
    for (const MainPaneSpec& spec : MainPaneTable::panes())
        panes.insert(spec.controlId);
    EXPECT_EQ(panes, toggled);
}
